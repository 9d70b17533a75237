// Platform services that the driver consumes but does not own: the display
// mode query, the legend font policy, the keyboard listener, the key-read
// hook, and the signal protocols whose installation alone is the message.
#pragma once

#include "KeyRecord.h"
#include "UefiBaseTypes.h"

// clang-format off
#define DISPLAY_MODE_PROTOCOL_GUID \
  { 0x8a91b1e1, 0x56c7, 0x4adc, { 0xab, 0xeb, 0x1c, 0x2c, 0xa1, 0x72, 0x9e, 0xff } }
#define LEGEND_FONT_POLICY_GUID \
  { 0x365c7b31, 0xea68, 0x4c82, { 0xbb, 0x00, 0x65, 0x39, 0x2f, 0x47, 0x78, 0x3b } }
#define KEYBOARD_LISTENER_PROTOCOL_GUID \
  { 0x890df583, 0x0d14, 0x4c82, { 0x99, 0x6d, 0xe5, 0xea, 0xe8, 0xca, 0x90, 0x5e } }
#define KEY_READ_HOOK_PROTOCOL_GUID \
  { 0xb295bd1c, 0x63e3, 0x48e3, { 0xb2, 0x65, 0xf7, 0xdf, 0xa2, 0x07, 0x01, 0x23 } }
#define BUTTON_ACTIVE_PROTOCOL_GUID \
  { 0x1172381f, 0x7ae6, 0x4652, { 0x8d, 0x85, 0xb6, 0x51, 0x69, 0x7b, 0xe3, 0xcf } }
#define BUTTON_INACTIVE_PROTOCOL_GUID \
  { 0xd3431c06, 0x2b4c, 0x4337, { 0x93, 0x34, 0xff, 0xd9, 0xc0, 0x55, 0x15, 0x21 } }
#define ESCAPE_KEY_PROTOCOL_GUID \
  { 0xd78ebe23, 0x7413, 0x43b9, { 0x9d, 0x94, 0x44, 0x21, 0x6f, 0x04, 0xbb, 0x51 } }
#define DEL_ZONE_END_PROTOCOL_GUID \
  { 0x71202eee, 0x5f53, 0x40d9, { 0xab, 0x3d, 0x9e, 0x0c, 0x26, 0xd9, 0x66, 0x57 } }
// clang-format on

OSK_EXTERN_C EFI_GUID gDisplayModeProtocolGuid;
OSK_EXTERN_C EFI_GUID gLegendFontPolicyGuid;
OSK_EXTERN_C EFI_GUID gKeyboardListenerProtocolGuid;
OSK_EXTERN_C EFI_GUID gKeyReadHookProtocolGuid;
OSK_EXTERN_C EFI_GUID gButtonActiveProtocolGuid;
OSK_EXTERN_C EFI_GUID gButtonInactiveProtocolGuid;
OSK_EXTERN_C EFI_GUID gEscapeKeyProtocolGuid;
OSK_EXTERN_C EFI_GUID gDelZoneEndProtocolGuid;

// The driver calls slot 10 only, with no arguments at all, not even This.
typedef UINTN(EFIAPI *DISPLAY_MODE_GET_DISPLAY_MODE)(VOID);
typedef struct DISPLAY_MODE_PROTOCOL {
  VOID *Reserved[10];
  DISPLAY_MODE_GET_DISPLAY_MODE GetDisplayMode;
} DISPLAY_MODE_PROTOCOL;
OSK_STATIC_ASSERT(OSK_OFFSET_OF(DISPLAY_MODE_PROTOCOL, GetDisplayMode) == 40, "GetDisplayMode is slot 10");
OSK_STATIC_ASSERT(sizeof(DISPLAY_MODE_PROTOCOL) == 44, "display mode protocol ends at slot 10");

// The display mode that forces 32x38 key cells.
#define DISPLAY_MODE_KEY_CELLS_32X38 5u

// Read as data: WordCount 16-bit words from the start are examined.
typedef struct LEGEND_FONT_POLICY {
  UINT16 Words[10];
  UINT16 WordCount;
} LEGEND_FONT_POLICY;
OSK_STATIC_ASSERT(OSK_OFFSET_OF(LEGEND_FONT_POLICY, WordCount) == 0x14, "WordCount at byte 0x14");
OSK_STATIC_ASSERT(sizeof(LEGEND_FONT_POLICY) == 0x16, "legend font policy layout");

typedef struct KEYBOARD_LISTENER_PROTOCOL KEYBOARD_LISTENER_PROTOCOL;
struct KEYBOARD_LISTENER_PROTOCOL {
  EFI_STATUS(EFIAPI *OnKeyboardShown)(KEYBOARD_LISTENER_PROTOCOL *This);
  EFI_STATUS(EFIAPI *OnKeyboardHidden)(KEYBOARD_LISTENER_PROTOCOL *This);
};
OSK_STATIC_ASSERT(OSK_OFFSET_OF(KEYBOARD_LISTENER_PROTOCOL, OnKeyboardHidden) == 4, "listener layout");
OSK_STATIC_ASSERT(sizeof(KEYBOARD_LISTENER_PROTOCOL) == 8, "listener layout");

typedef struct KEY_READ_HOOK_PROTOCOL KEY_READ_HOOK_PROTOCOL;
struct KEY_READ_HOOK_PROTOCOL {
  EFI_STATUS(EFIAPI *OnKeyRead)(KEY_READ_HOOK_PROTOCOL *This, VIRTUAL_KEY_RECORD *Record);
};
OSK_STATIC_ASSERT(sizeof(KEY_READ_HOOK_PROTOCOL) == 4, "key-read hook has one slot");
