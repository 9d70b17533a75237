// Sticky Shift, Ctrl and Alt and the CapsLock redraw: a latch draws the
// modifier's cell latched and arms its 5-second release timer; a release
// draws it normal again, submits its break code and cancels the timer. The
// Shift and CapsLock redraws also redraw the letter legends.
#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"
#include "render/Render.h"
#include "render/pictures/KeyPictures.h"

// 5 seconds in units of 100 ns.
#define MODIFIER_RELEASE_DELAY 50000000u

// The keys this file draws.
enum STICKY_KEY { StickyShift, StickyCtrl, StickyAlt, StickyCapsLock };

// The console-input record a release timer or a direct release names.
STATIC VIRTUAL_CONIN_PRIVATE *ConInFromContext(VOID *Context) {
  return Context != NULL ? static_cast<VIRTUAL_CONIN_PRIVATE *>(Context) : &mVirtualConIn;
}

// The keyboard to draw on, or NULL while there is none on the screen: a key
// path used before a successful initialization, or a timer that fires after
// a hide, must draw nothing.
STATIC ON_SCREEN_KEYBOARD_PRIVATE *ShownKeyboard(VIRTUAL_CONIN_PRIVATE *ConIn) {
  ON_SCREEN_KEYBOARD_PRIVATE *Keyboard = ConIn->Keyboard;
  return Keyboard != NULL && Keyboard->KeyboardVisible ? Keyboard : NULL;
}

// TRUE while the live lock state has CapsLock on.
STATIC BOOLEAN CapsLockOn(VIRTUAL_CONIN_PRIVATE *ConIn) {
  return (ConIn->CurrentKey.KeyData.KeyState.KeyToggleState & EFI_CAPS_LOCK_ACTIVE) != 0;
}

// Arms a release timer for 5 seconds from now (replacing a pending trigger)
// or cancels it; a timer that could not be made is left alone.
STATIC VOID SetReleaseTimer(EFI_EVENT Timer, BOOLEAN Arm) {
  if (Timer != NULL) {
    gBS->SetTimer(Timer, Arm ? TimerRelative : TimerCancel, Arm ? MODIFIER_RELEASE_DELAY : 0);
  }
}

// Redraws every letter record the last full draw filled, in one case. Records
// past the count are stale or half made (a failed glyph) and stay untouched.
STATIC VOID DrawLetterKeys(ON_SCREEN_KEYBOARD_PRIVATE *Private, BOOLEAN Upper) {
  UINT32 Count = mLetterKeyCount < LETTER_KEY_COUNT ? mLetterKeyCount : LETTER_KEY_COUNT;
  for (UINT32 Number = 0; Number < Count; Number++) {
    const LETTER_KEY_RECORD *Letter = &Private->LetterKeys[Number];
    DrawKeyCap(Private, Upper ? Letter->UpperImage : Letter->LowerImage, Letter->X, Letter->Y, Letter->Index, FALSE);
  }
}

// Each key's looks and where the last show put its cell, by STICKY_KEY.
struct STICKY_KEY_CELL {
  const KEY_CAP_IMAGE *NormalImage;
  const KEY_CAP_IMAGE *DownImage;  // latched or lit, drawn pressed
  UINTN ON_SCREEN_KEYBOARD_PRIVATE::*X;
  UINTN ON_SCREEN_KEYBOARD_PRIVATE::*Y;
  UINTN *Index;
  BOOLEAN Letters;  // its redraws redraw the letters and capture the keyboard
};

STATIC constexpr STICKY_KEY_CELL mStickyKeyCells[] = {
    {mShiftKeyImage, mShiftLatchedKeyImage, &ON_SCREEN_KEYBOARD_PRIVATE::ShiftKeyX,
     &ON_SCREEN_KEYBOARD_PRIVATE::ShiftKeyY, &mShiftKeyIndex, TRUE},
    {mCtrlKeyImage, mCtrlLatchedKeyImage, &ON_SCREEN_KEYBOARD_PRIVATE::CtrlKeyX, &ON_SCREEN_KEYBOARD_PRIVATE::CtrlKeyY,
     &mCtrlKeyIndex, FALSE},
    {mAltKeyImage, mAltLatchedKeyImage, &ON_SCREEN_KEYBOARD_PRIVATE::AltKeyX, &ON_SCREEN_KEYBOARD_PRIVATE::AltKeyY,
     &mAltKeyIndex, FALSE},
    {mCapsLockKeyImage, mCapsLockOnKeyImage, &ON_SCREEN_KEYBOARD_PRIVATE::CapsLockKeyX,
     &ON_SCREEN_KEYBOARD_PRIVATE::CapsLockKeyY, &mCapsLockKeyIndex, TRUE},
};
static_assert(sizeof(mStickyKeyCells) / sizeof(mStickyKeyCells[0]) == StickyCapsLock + 1, "one cell per key");

// Draws a key's cell in its down look or its normal look, with the cursor
// off the screen. Shift and CapsLock also redraw the letters (latched Shift:
// the case opposite to CapsLock; CapsLock: its own state alone) and then
// take the whole keyboard into KeyboardImage.
STATIC VOID DrawStickyKey(ON_SCREEN_KEYBOARD_PRIVATE *Private, STICKY_KEY Key, BOOLEAN Down, BOOLEAN CapsLock) {
  const STICKY_KEY_CELL *Cell = &mStickyKeyCells[Key];
  POINTER_DEVICE_PROTOCOL *Pointer = Private->PointerDevice;
  if (Pointer != NULL) {
    Pointer->HideCursor(Pointer);
  }
  DrawKeyCap(Private, Down ? Cell->DownImage : Cell->NormalImage, Private->*Cell->X, Private->*Cell->Y, *Cell->Index,
             Down);
  if (Cell->Letters) {
    DrawLetterKeys(Private, Key == StickyShift ? Down != CapsLock : Down);
    CaptureKeyboardArea(Private, Private->KeyboardImage);
  }
  if (Pointer != NULL) {
    Pointer->ShowCursor(Pointer);
  }
}

// Shows a modifier latched and starts its 5 seconds, again on every make. A
// Shift of a layout without Shift cell gets neither look nor timer. Runs at
// TPL_NOTIFY whole, so no release of the same modifier and no other drawing
// on the scratch pictures comes in between.
STATIC VOID LatchModifier(STICKY_KEY Key, EFI_EVENT Timer) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  ON_SCREEN_KEYBOARD_PRIVATE *Keyboard = mVirtualConIn.Keyboard;
  if (Key != StickyShift || (Keyboard != NULL && Keyboard->HasShiftKey)) {
    Keyboard = ShownKeyboard(&mVirtualConIn);
    if (Keyboard != NULL) {
      DrawStickyKey(Keyboard, Key, TRUE, CapsLockOn(&mVirtualConIn));
    }
    SetReleaseTimer(Timer, TRUE);
  }
  gBS->RestoreTPL(OldTpl);
}

// Shows a modifier normal again while the keyboard is shown (Shift only where
// the layout has its cell), then brings the live state back with the break
// code, also when nothing was drawn, and cancels the timer last.
STATIC VOID ReleaseModifier(VIRTUAL_CONIN_PRIVATE *ConIn, STICKY_KEY Key, UINT8 MakeCode, EFI_EVENT *Timer) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  ON_SCREEN_KEYBOARD_PRIVATE *Keyboard = ShownKeyboard(ConIn);
  if (Keyboard != NULL && (Key != StickyShift || Keyboard->HasShiftKey)) {
    DrawStickyKey(Keyboard, Key, FALSE, CapsLockOn(ConIn));
  }
  SubmitScanCode(MakeCode | SCAN_CODE_BREAK);
  SetReleaseTimer(*Timer, FALSE);
  gBS->RestoreTPL(OldTpl);
}

// Redraws CapsLock and the letters for the lock state while the keyboard is
// shown and has a CapsLock cell; the Shift latch is not consulted.
STATIC VOID DrawCapsLock(BOOLEAN On) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
  ON_SCREEN_KEYBOARD_PRIVATE *Keyboard = ShownKeyboard(&mVirtualConIn);
  if (Keyboard != NULL && Keyboard->HasCapsLockKey) {
    DrawStickyKey(Keyboard, StickyCapsLock, On, On);
  }
  gBS->RestoreTPL(OldTpl);
}

// Called by the key path after a Shift make set the live bit.
VOID LatchShiftKey(VOID) { LatchModifier(StickyShift, mVirtualConIn.ShiftReleaseTimer); }

// Called by the key path after a Ctrl make set the live bit.
VOID LatchCtrlKey(VOID) { LatchModifier(StickyCtrl, mVirtualConIn.CtrlReleaseTimer); }

// Called by the key path after an Alt make set the live bit.
VOID LatchAltKey(VOID) { LatchModifier(StickyAlt, mVirtualConIn.AltReleaseTimer); }

// Shift release timer notify, and the direct release with Event NULL.
VOID EFIAPI ReleaseShiftKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  VIRTUAL_CONIN_PRIVATE *ConIn = ConInFromContext(Context);
  ReleaseModifier(ConIn, StickyShift, SCAN_CODE_LEFT_SHIFT, &ConIn->ShiftReleaseTimer);
}

// Ctrl release timer notify, and the direct release with Event NULL.
VOID EFIAPI ReleaseCtrlKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  VIRTUAL_CONIN_PRIVATE *ConIn = ConInFromContext(Context);
  ReleaseModifier(ConIn, StickyCtrl, SCAN_CODE_CTRL, &ConIn->CtrlReleaseTimer);
}

// Alt release timer notify, and the direct release with Event NULL.
VOID EFIAPI ReleaseAltKey(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  VIRTUAL_CONIN_PRIVATE *ConIn = ConInFromContext(Context);
  ReleaseModifier(ConIn, StickyAlt, SCAN_CODE_ALT, &ConIn->AltReleaseTimer);
}

// Releases whichever of Shift, Ctrl and Alt is down, in that order, each test
// reading the state the release before it left. No release timer can slip in
// between a test and its release.
VOID ReleaseModifierKeys(VOID) {
  EFI_TPL OldTpl = gBS->RaiseTPL(TPL_NOTIFY);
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
  gBS->RestoreTPL(OldTpl);
}

// Called after CapsLock turned on: the key lit and the letters upper case.
VOID DrawCapsLockOn(VOID) { DrawCapsLock(TRUE); }

// Called after CapsLock turned off: the key normal and the letters lower case.
VOID DrawCapsLockOff(VOID) { DrawCapsLock(FALSE); }
