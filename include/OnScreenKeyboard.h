// ON_SCREEN_KEYBOARD_PROTOCOL: the published control interface of the
// on-screen keyboard. Eighteen pointer-sized slots; slot 12 is data.
#pragma once

#include "PointerDevice.h"
#include "UefiBaseTypes.h"

// clang-format off
#define ON_SCREEN_KEYBOARD_PROTOCOL_GUID \
  { 0x96fd60f3, 0x0bc8, 0x4a11, { 0x84, 0xf1, 0x2e, 0xb1, 0xcb, 0x5b, 0xa5, 0xa3 } }
// clang-format on

OSK_EXTERN_C EFI_GUID gOnScreenKeyboardProtocolGuid;

typedef struct ON_SCREEN_KEYBOARD_PROTOCOL ON_SCREEN_KEYBOARD_PROTOCOL;
typedef ON_SCREEN_KEYBOARD_PROTOCOL OSK;

typedef EFI_STATUS(EFIAPI *OSK_OPERATION)(OSK *This);
typedef BOOLEAN(EFIAPI *OSK_UPDATE_SAVED_BACKGROUND)(OSK *This);
typedef EFI_STATUS(EFIAPI *OSK_SET_LAYOUT)(OSK *This, UINTN Layout);
typedef EFI_STATUS(EFIAPI *OSK_GET_KEYBOARD_SIZE)(OSK *This, UINTN *Width, UINTN *Height);
typedef EFI_STATUS(EFIAPI *OSK_SET_KEYBOARD_POSITION)(OSK *This, BOOLEAN UseDefault, UINTN Y, UINTN X);
typedef EFI_STATUS(EFIAPI *OSK_GET_KEYBOARD_POSITION)(OSK *This, BOOLEAN Default, UINTN *Y, UINTN *X);
typedef EFI_STATUS(EFIAPI *OSK_SET_POINTER_DEVICE)(OSK *This, POINTER_DEVICE_PROTOCOL *PointerDevice);
typedef EFI_STATUS(EFIAPI *OSK_SET_GRAPHICS_OUTPUT)(OSK *This, EFI_GRAPHICS_OUTPUT_PROTOCOL *GraphicsOutput,
                                                    BOOLEAN CallerManaged);
typedef EFI_STATUS(EFIAPI *OSK_GET_KEYBOARD_IMAGE)(OSK *This, VOID **Buffer);
typedef EFI_STATUS(EFIAPI *OSK_KEYBOARD_BUTTON_ACTION)(OSK *This, UINT8 Action);

struct ON_SCREEN_KEYBOARD_PROTOCOL {
  OSK_OPERATION InitializeKeyboard;                   // 0
  OSK_OPERATION EnableDelZone;                        // 1
  OSK_OPERATION KeyboardReserved;                     // 2
  OSK_OPERATION ShowKeyboard;                         // 3
  OSK_OPERATION HideKeyboard;                         // 4
  OSK_OPERATION DrawButtons;                          // 5
  OSK_UPDATE_SAVED_BACKGROUND UpdateSavedBackground;  // 6
  OSK_SET_LAYOUT SetLayout;                           // 7
  OSK_GET_KEYBOARD_SIZE GetKeyboardSize;              // 8
  OSK_SET_KEYBOARD_POSITION SetKeyboardPosition;      // 9
  OSK_GET_KEYBOARD_POSITION GetKeyboardPosition;      // 10
  OSK_SET_POINTER_DEVICE SetPointerDevice;            // 11
  BOOLEAN KeyboardShown;                              // 12: data, one byte of a pointer-sized slot
  UINT8 KeyboardShownPad[sizeof(VOID *) - 1];
  OSK_OPERATION StopKeyboard;                       // 13
  OSK_SET_GRAPHICS_OUTPUT SetGraphicsOutput;        // 14
  OSK_OPERATION RedrawKeyboard;                     // 15
  OSK_GET_KEYBOARD_IMAGE GetKeyboardImage;          // 16
  OSK_KEYBOARD_BUTTON_ACTION KeyboardButtonAction;  // 17
};
OSK_STATIC_ASSERT(sizeof(ON_SCREEN_KEYBOARD_PROTOCOL) == 72, "18 pointer-sized slots");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, InitializeKeyboard) == 0 * 4, "slot 0");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, EnableDelZone) == 1 * 4, "slot 1");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, KeyboardReserved) == 2 * 4, "slot 2");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, ShowKeyboard) == 3 * 4, "slot 3");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, HideKeyboard) == 4 * 4, "slot 4");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, DrawButtons) == 5 * 4, "slot 5");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, UpdateSavedBackground) == 6 * 4, "slot 6");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, SetLayout) == 7 * 4, "slot 7");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, GetKeyboardSize) == 8 * 4, "slot 8");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, SetKeyboardPosition) == 9 * 4, "slot 9");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, GetKeyboardPosition) == 10 * 4, "slot 10");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, SetPointerDevice) == 11 * 4, "slot 11");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, KeyboardShown) == 48, "slot 12 at byte 48");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, StopKeyboard) == 13 * 4, "slot 13");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, SetGraphicsOutput) == 14 * 4, "slot 14");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, RedrawKeyboard) == 15 * 4, "slot 15");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, GetKeyboardImage) == 16 * 4, "slot 16");
OSK_STATIC_ASSERT(OSK_OFFSET_OF(ON_SCREEN_KEYBOARD_PROTOCOL, KeyboardButtonAction) == 17 * 4, "slot 17");

// Layouts of SetLayout; any other value selects LAYOUT_FULL.
#define LAYOUT_FULL       0u
#define LAYOUT_NUMPAD     1u
#define LAYOUT_COMPACT    2u
#define LAYOUT_MAIN_BLOCK 3u
#define LAYOUT_SYMBOLS    4u
#define LAYOUT_COUNT      5u

// Actions of KeyboardButtonAction.
#define KEYBOARD_BUTTON_ACTION_SHOW 2u
#define KEYBOARD_BUTTON_ACTION_HIDE 3u
