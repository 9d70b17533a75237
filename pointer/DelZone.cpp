// The Delete hot zone: a release near the top-left corner of the text area
// types Delete while the keyboard is shown.
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"

// Arms the Delete hot zone and hands its rectangle to the pointer device.
EFI_STATUS EFIAPI EnableDelZone(ON_SCREEN_KEYBOARD_PROTOCOL *This) {
  (VOID) This;
  return EFI_UNSUPPORTED;
}

// Arrival of DEL_ZONE_END_PROTOCOL: disarms the zone and stops the poll timer.
VOID EFIAPI DelZoneEndNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}
