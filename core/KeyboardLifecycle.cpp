// Keyboard lifecycle: initialize, stop, show and hide.
// Not built yet: these slots answer EFI_UNSUPPORTED until then.
#include "OnScreenKeyboardPrivate.h"

KEYBOARD_LISTENER_PROTOCOL *mKeyboardListener;
UINTN mShiftKeyIndex;
UINTN mCtrlKeyIndex;
UINTN mAltKeyIndex;
UINTN mCapsLockKeyIndex;

// Slot 0: readies the keyboard for showing.
EFI_STATUS EFIAPI InitializeKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}

// Slot 13: undoes a successful initialization.
EFI_STATUS EFIAPI StopKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}

// Slot 3: puts the keyboard on the screen and starts polling.
EFI_STATUS EFIAPI ShowKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}

// Slot 4: stops polling and restores the screen under the keyboard.
EFI_STATUS EFIAPI HideKeyboard(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}
