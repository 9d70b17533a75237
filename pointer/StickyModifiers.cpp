// Sticky Shift, Ctrl and Alt and the CapsLock redraw. Not built yet.
#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"

VOID LatchShiftKey(VOID) {}
VOID LatchCtrlKey(VOID) {}
VOID LatchAltKey(VOID) {}
VOID EFIAPI ReleaseShiftKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}
VOID EFIAPI ReleaseCtrlKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}
VOID EFIAPI ReleaseAltKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}
VOID ReleaseModifierKeys(VOID) {}
VOID DrawCapsLockOn(VOID) {}
VOID DrawCapsLockOff(VOID) {}
