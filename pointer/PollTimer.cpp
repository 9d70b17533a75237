// The 20 ms poll timer and the key hit test: pointer events into key taps,
// the press highlight and the layout toggle cells.
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"

// One tick of the 20 ms poll timer; Context is the keyboard context.
VOID EFIAPI KeyboardPollTimerNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
}
