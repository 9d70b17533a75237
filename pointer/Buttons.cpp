// The on-screen Esc and keyboard buttons and their signal protocols.
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"

// Draws the two buttons and hands their rectangles to the pointer device.
EFI_STATUS EFIAPI DrawButtons(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}

// Switches the keyboard button's look and shows or hides the keyboard.
EFI_STATUS EFIAPI KeyboardButtonAction(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINT8 Action) {
  (VOID) This;
  (VOID) Action;
  return EFI_UNSUPPORTED;
}

// Arrival of BUTTON_ACTIVE_PROTOCOL: the keyboard button takes its active look.
VOID EFIAPI ButtonActiveNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}

// Arrival of BUTTON_INACTIVE_PROTOCOL: the keyboard button takes its inactive
// look.
VOID EFIAPI ButtonInactiveNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}

// Arrival of ESCAPE_KEY_PROTOCOL: types Esc.
VOID EFIAPI EscapeKeyNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}
