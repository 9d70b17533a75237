// Geometry, position and image slots, and the capture of the keyboard area.
// Not built yet: these slots answer EFI_UNSUPPORTED until then.
#include "OnScreenKeyboardPrivate.h"

BOOLEAN mKeyboardMoved;

// Slot 6: folds what others drew over the keyboard into the saved background.
BOOLEAN EFIAPI UpdateSavedBackground(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return FALSE;
}

// Slot 8.
EFI_STATUS EFIAPI GetKeyboardSize(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINTN *Width, UINTN *Height) {
  (VOID) This;
  (VOID) Width;
  (VOID) Height;
  return EFI_UNSUPPORTED;
}

// Slot 9.
EFI_STATUS EFIAPI SetKeyboardPosition(ON_SCREEN_KEYBOARD_PROTOCOL *This, BOOLEAN UseDefault, UINTN Y, UINTN X) {
  (VOID) This;
  (VOID) UseDefault;
  (VOID) Y;
  (VOID) X;
  return EFI_UNSUPPORTED;
}

// Slot 10.
EFI_STATUS EFIAPI GetKeyboardPosition(ON_SCREEN_KEYBOARD_PROTOCOL *This, BOOLEAN Default, UINTN *Y, UINTN *X) {
  (VOID) This;
  (VOID) Default;
  (VOID) Y;
  (VOID) X;
  return EFI_UNSUPPORTED;
}

// Slot 11.
EFI_STATUS EFIAPI SetPointerDevice(ON_SCREEN_KEYBOARD_PROTOCOL *This, POINTER_DEVICE_PROTOCOL *PointerDevice) {
  (VOID) This;
  (VOID) PointerDevice;
  return EFI_UNSUPPORTED;
}

// Slot 14.
EFI_STATUS EFIAPI SetGraphicsOutput(ON_SCREEN_KEYBOARD_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_PROTOCOL *GraphicsOutput,
                                    BOOLEAN CallerManaged) {
  (VOID) This;
  (VOID) GraphicsOutput;
  (VOID) CallerManaged;
  return EFI_UNSUPPORTED;
}

// Slot 15.
EFI_STATUS EFIAPI RedrawKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}

// Slot 16.
EFI_STATUS EFIAPI GetKeyboardImage(ON_SCREEN_KEYBOARD_PROTOCOL *This, VOID **Buffer) {
  (VOID) This;
  (VOID) Buffer;
  return EFI_UNSUPPORTED;
}

VOID CaptureKeyboardArea(ON_SCREEN_KEYBOARD_PRIVATE *Private, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer) {
  (VOID) Private;
  (VOID) Buffer;
}
