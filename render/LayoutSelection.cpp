// Layout selection (slot 7). Not built yet: answers EFI_UNSUPPORTED.
#include "core/OnScreenKeyboardPrivate.h"
#include "render/Render.h"

// Slot 7: switches the keyboard to another layout.
EFI_STATUS EFIAPI SetLayout(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINTN Layout) {
  (VOID) This;
  (VOID) Layout;
  return EFI_UNSUPPORTED;
}
