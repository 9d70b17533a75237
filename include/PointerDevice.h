// POINTER_DEVICE_PROTOCOL: the platform's pointer service. The driver reads
// event codes and positions from it, hides and shows its cursor around
// drawing, and hands it the screen range, the Delete zone and the button
// rectangles.
#pragma once

#include "UefiBaseTypes.h"

// clang-format off
#define POINTER_DEVICE_PROTOCOL_GUID \
  { 0xc7a7030c, 0xc3d8, 0x45ee, { 0xbe, 0xd9, 0x5d, 0x9e, 0x76, 0x76, 0x29, 0x53 } }
// clang-format on

OSK_EXTERN_C EFI_GUID gPointerDeviceProtocolGuid;

// Event codes reported by GetState; every other value, 0 included, is ignored.
#define POINTER_STATE_RELEASED  2u
#define POINTER_STATE_CLICKED   4u
#define POINTER_STATE_PRESSED   6u
#define POINTER_STATE_CANCELLED 9u

// Right and Bottom are one past the last column and row.
typedef struct BUTTON_RECT {
  UINT32 Left;
  UINT32 Right;
  UINT32 Top;
  UINT32 Bottom;
} BUTTON_RECT;
OSK_STATIC_ASSERT(sizeof(BUTTON_RECT) == 16, "BUTTON_RECT layout");

typedef struct POINTER_DEVICE_PROTOCOL POINTER_DEVICE_PROTOCOL;

typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_UNUSED)(POINTER_DEVICE_PROTOCOL *This);
typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_SET_ZONE)(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top,
                                                    UINT32 Right, UINT32 Bottom);
typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_CURSOR)(POINTER_DEVICE_PROTOCOL *This);
typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_GET_POSITION)(POINTER_DEVICE_PROTOCOL *This, UINT32 *X, UINT32 *Y, UINT32 *Z);
typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_SET_POINTER_MODE)(POINTER_DEVICE_PROTOCOL *This, UINT32 Mode);
typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_GET_STATE)(POINTER_DEVICE_PROTOCOL *This, UINT32 *State);
typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_SET_RANGE)(POINTER_DEVICE_PROTOCOL *This, UINT32 Left, UINT32 Top,
                                                     UINT32 Right, UINT32 Bottom);
typedef EFI_STATUS(EFIAPI *POINTER_DEVICE_SET_BUTTON_RECTS)(POINTER_DEVICE_PROTOCOL *This, BUTTON_RECT *Rects);

// Slots 0, 1, 3, 7 and 10 belong to the platform; the driver never calls them.
struct POINTER_DEVICE_PROTOCOL {
  POINTER_DEVICE_UNUSED Reserved0;
  POINTER_DEVICE_UNUSED Reserved1;
  POINTER_DEVICE_SET_ZONE SetZone;
  POINTER_DEVICE_UNUSED Reserved3;
  POINTER_DEVICE_CURSOR HideCursor;
  POINTER_DEVICE_CURSOR ShowCursor;
  POINTER_DEVICE_GET_POSITION GetPosition;
  POINTER_DEVICE_UNUSED Reserved7;
  POINTER_DEVICE_SET_POINTER_MODE SetPointerMode;
  POINTER_DEVICE_GET_STATE GetState;
  POINTER_DEVICE_UNUSED Reserved10;
  POINTER_DEVICE_SET_RANGE SetRange;
  POINTER_DEVICE_SET_BUTTON_RECTS SetButtonRects;
};
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, SetZone) == 0x08, "pointer device slot 2");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, HideCursor) == 0x10, "pointer device slot 4");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, ShowCursor) == 0x14, "pointer device slot 5");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, GetPosition) == 0x18, "pointer device slot 6");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, SetPointerMode) == 0x20, "pointer device slot 8");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, GetState) == 0x24, "pointer device slot 9");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, SetRange) == 0x2c, "pointer device slot 11");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(POINTER_DEVICE_PROTOCOL, SetButtonRects) == 0x30, "pointer device slot 12");
OSK_STATIC_ASSERT(sizeof(POINTER_DEVICE_PROTOCOL) == 13 * 4, "pointer device has 13 slots");
