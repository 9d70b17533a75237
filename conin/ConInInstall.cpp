// Console-input record and installation. Not built yet.
#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"

VIRTUAL_CONIN_PRIVATE mVirtualConIn;

EFI_STATUS InstallVirtualConIn(ON_SCREEN_KEYBOARD_PRIVATE *Keyboard) {
  (VOID) Keyboard;
  return EFI_UNSUPPORTED;
}

EFI_STATUS UninstallVirtualConIn(VOID) { return EFI_SUCCESS; }
