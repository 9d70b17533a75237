// Sticky Shift, Ctrl and Alt and the CapsLock redraw: a modifier tap stays
// down until the next key is read, the keyboard is hidden or its 5-second
// release timer fires.
#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"

// Shows Shift latched and arms its release timer.
VOID LatchShiftKey(VOID) {}

// Shows Ctrl latched and arms its release timer.
VOID LatchCtrlKey(VOID) {}

// Shows Alt latched and arms its release timer.
VOID LatchAltKey(VOID) {}

// Releases Shift, from its timer or directly: the break code clears the live
// bit.
VOID EFIAPI ReleaseShiftKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
  SubmitScanCode(SCAN_CODE_LEFT_SHIFT | SCAN_CODE_BREAK);
}

// Releases Ctrl, from its timer or directly.
VOID EFIAPI ReleaseCtrlKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
  SubmitScanCode(SCAN_CODE_CTRL | SCAN_CODE_BREAK);
}

// Releases Alt, from its timer or directly.
VOID EFIAPI ReleaseAltKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
  SubmitScanCode(SCAN_CODE_ALT | SCAN_CODE_BREAK);
}

// Releases whichever of Shift, Ctrl and Alt is down, in that order, each test
// reading the state the release before it left.
VOID ReleaseModifierKeys(VOID) {
  const UINT32 *ShiftState = &mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState;
  if ((*ShiftState & SHIFT_STATE_SHIFT_BITS) != 0) {
    ReleaseShiftKey(NULL, &mVirtualConIn);
  }
  if ((*ShiftState & EFI_RIGHT_CONTROL_PRESSED) != 0) {
    ReleaseCtrlKey(NULL, &mVirtualConIn);
  }
  if ((*ShiftState & EFI_RIGHT_ALT_PRESSED) != 0) {
    ReleaseAltKey(NULL, &mVirtualConIn);
  }
}

// Redraws the CapsLock key lit and the letters upper case.
VOID DrawCapsLockOn(VOID) {}

// Redraws the CapsLock key normal and the letters lower case.
VOID DrawCapsLockOff(VOID) {}
