// Pointer interaction: the poll timer, sticky modifiers and the CapsLock
// redraw, the Delete hot zone and the on-screen buttons.
#pragma once

#include "Uefi.h"
#include "OnScreenKeyboard.h"

// Poll timer.
VOID EFIAPI KeyboardPollTimerNotify(EFI_EVENT Event, VOID *Context);
// Set by a click; the next tick removes the highlight and clears it.
extern UINT8 mHighlightFlashPending;

// Sticky modifiers, called from the key path.
VOID LatchShiftKey(VOID);
VOID LatchCtrlKey(VOID);
VOID LatchAltKey(VOID);
// Notify functions of the three release timers; Context is mVirtualConIn.
VOID EFIAPI ReleaseShiftKey(EFI_EVENT Event, VOID *Context);
VOID EFIAPI ReleaseCtrlKey(EFI_EVENT Event, VOID *Context);
VOID EFIAPI ReleaseAltKey(EFI_EVENT Event, VOID *Context);
// Releases each latched Shift, Ctrl and Alt.
VOID ReleaseModifierKeys(VOID);
// CapsLock redraws.
VOID DrawCapsLockOn(VOID);
VOID DrawCapsLockOff(VOID);

// Delete hot zone.
EFI_STATUS EFIAPI EnableDelZone(ON_SCREEN_KEYBOARD_PROTOCOL *This);
VOID EFIAPI DelZoneEndNotify(EFI_EVENT Event, VOID *Context);

// On-screen buttons.
EFI_STATUS EFIAPI DrawButtons(ON_SCREEN_KEYBOARD_PROTOCOL *This);
EFI_STATUS EFIAPI KeyboardButtonAction(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINT8 Action);
VOID EFIAPI ButtonActiveNotify(EFI_EVENT Event, VOID *Context);
VOID EFIAPI ButtonInactiveNotify(EFI_EVENT Event, VOID *Context);
VOID EFIAPI EscapeKeyNotify(EFI_EVENT Event, VOID *Context);
