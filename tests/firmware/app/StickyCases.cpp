// Sticky Shift, Ctrl and Alt, CapsLock and the key notifications in real
// firmware: taps played by the helper's pointer device latch the modifiers,
// the cells' looks are read back from the screen, keys are read through the
// driver's own handle and through the firmware's console splitter
// (gST->ConIn), the Shift release timer is the firmware's, and key
// notifications are registered through the splitter as the UEFI Shell
// registers its Ctrl+C and Ctrl+S.
#include "TapScript.h"

STATIC EFI_GUID mTextInExGuid = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL_GUID;

// Letter cells of the full layout.
#define Q_CELL 13u
#define S_CELL 26u
#define X_CELL 38u
#define C_CELL 39u

STATIC TAP_SCRIPT mStickyScript;
STATIC EFI_GRAPHICS_OUTPUT_BLT_PIXEL mCellPixels[CELL_WIDTH * CELL_HEIGHT];

// Top-left screen pixel of a cell of the full layout.
STATIC UINTN CellLeft(const TAP_SCRIPT *Script, UINTN Index) { return CellCentreX(Script, Index) - CELL_WIDTH / 2; }
STATIC UINTN CellTop(const TAP_SCRIPT *Script, UINTN Index) { return CellCentreY(Script, Index) - CELL_HEIGHT / 2; }

// A digest of what a cell shows on the screen (Blue, Green, Red of every
// pixel), to tell one picture from another without knowing the pictures.
STATIC UINT32 CellDigest(TAP_RUN *Run, const TAP_SCRIPT *Script, UINTN Index) {
  RigZero(mCellPixels, sizeof(mCellPixels));
  Run->Gop->Blt(Run->Gop, mCellPixels, EfiBltVideoToBltBuffer, CellLeft(Script, Index), CellTop(Script, Index), 0, 0,
                CELL_WIDTH, CELL_HEIGHT, 0);
  UINT32 Hash = 2166136261u;
  for (UINTN Pixel = 0; Pixel < CELL_WIDTH * CELL_HEIGHT; Pixel++) {
    const UINT8 Bytes[3] = {mCellPixels[Pixel].Blue, mCellPixels[Pixel].Green, mCellPixels[Pixel].Red};
    for (UINTN Byte = 0; Byte < 3; Byte++) {
      Hash = (Hash ^ Bytes[Byte]) * 16777619u;
    }
  }
  return Hash;
}

// TRUE when the cell is drawn pressed: the ring inside its frame, checked
// on all four sides.
STATIC BOOLEAN CellPressed(TAP_RUN *Run, const TAP_SCRIPT *Script, UINTN Index) {
  UINTN X = CellLeft(Script, Index);
  UINTN Y = CellTop(Script, Index);
  const UINTN Ring[4][2] = {{X + 2, Y + 2},
                            {X + CELL_WIDTH - 3, Y + 2},
                            {X + 2, Y + CELL_HEIGHT - 3},
                            {X + CELL_WIDTH - 3, Y + CELL_HEIGHT - 3}};
  for (UINTN Point = 0; Point < 4; Point++) {
    if (!SameColor(ReadPixel(Run->Gop, Ring[Point][0], Ring[Point][1]), kPressedRing)) {
      return FALSE;
    }
  }
  return TRUE;
}

// The same for the normal look: the face colour all round the ring.
STATIC BOOLEAN CellNormal(TAP_RUN *Run, const TAP_SCRIPT *Script, UINTN Index) {
  UINTN X = CellLeft(Script, Index);
  UINTN Y = CellTop(Script, Index);
  return (SameColor(ReadPixel(Run->Gop, X + 2, Y + 2), kFace) &&
          SameColor(ReadPixel(Run->Gop, X + CELL_WIDTH - 3, Y + CELL_HEIGHT - 3), kFace))
             ? TRUE
             : FALSE;
}

// Plays taps on the given cells of the full layout, a pause after each.
STATIC BOOLEAN PlayTaps(TAP_RUN *Run, TAP_SCRIPT *Script, const UINT8 *Cells, UINTN Count) {
  Script->Count = 0;
  for (UINTN Tap = 0; Tap < Count; Tap++) {
    AddTap(Script, Cells[Tap]);
  }
  return PlayScript(Run, Script);
}

// Taps on the listed cells; a failure ends the case's steps.
#define PLAY_TAPS(...)                                    \
  do {                                                    \
    const UINT8 Cells_[] = {__VA_ARGS__};                 \
    if (!PlayTaps(Run, Script, Cells_, sizeof(Cells_))) { \
      return;                                             \
    }                                                     \
  } while (0)

// Reads one key through the driver's own EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL.
STATIC EFI_STATUS ReadDriverKey(TAP_RUN *Run, EFI_KEY_DATA *Key) {
  RigZero(Key, sizeof(*Key));
  return Run->TextInEx->ReadKeyStrokeEx(Run->TextInEx, Key);
}

// Empties the ring of what an earlier case left, read through the splitter.
STATIC VOID DrainKeys(VOID) {
  EFI_INPUT_KEY Key;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *ConIn = gRigST->ConIn;
  for (UINTN Read = 0; Read < 32 && ConIn->ReadKeyStroke(ConIn, &Key) == EFI_SUCCESS; Read++) {
  }
}

// Shows the full layout at 800x600 with an empty ring and the script's
// geometry; FALSE after reporting a failure.
STATIC BOOLEAN StartStickyRun(TAP_RUN *Run, TAP_SCRIPT *Script) {
  if (!StartTapRun(Run, TRUE) || !StartScript(Run, Script)) {
    return FALSE;
  }
  DrainKeys();
  return TRUE;
}

// What a case does once the keyboard is shown; its first failed check ends it.
typedef VOID (*STICKY_STEPS)(TAP_RUN *Run, TAP_SCRIPT *Script);

// Runs a case's steps on a shown keyboard whose letters carry the
// firmware's glyphs in both cases (the helper paints them in the driver's
// colours: this firmware's font refuses the driver's request otherwise, and
// the letters would keep their stored pictures). Hides it again with
// CapsLock off whatever the steps did, so that the next case starts from the
// lock state of a fresh boot.
STATIC VOID RunStickyCase(STICKY_STEPS Steps) {
  TAP_RUN Run;
  RigZero(&Run, sizeof(Run));
  TAP_SCRIPT *Script = &mStickyScript;
  RIG_CONTROL_PROTOCOL *Control = gRigSession.Control;
  if (RigCheck(Control != NULL ? TRUE : FALSE, "the helper's RIG_CONTROL_PROTOCOL", __LINE__) &&
      RigCheckStatus(Control->PaintGlyphs(Control, TRUE), EFI_SUCCESS, "PaintGlyphs(TRUE)", __LINE__) &&
      StartStickyRun(&Run, Script)) {
    Steps(&Run, Script);
  }
  if (Run.TextInEx != NULL) {
    EFI_KEY_TOGGLE_STATE Off = EFI_TOGGLE_STATE_VALID | EFI_KEY_STATE_EXPOSED;
    Run.TextInEx->SetState(Run.TextInEx, &Off);
  }
  EndTapRun(&Run);
  if (Control != NULL) {
    Control->PaintGlyphs(Control, FALSE);
  }
}

// A tap on Shift latches it: its cell drawn latched and the letters upper
// case; the latched Shift types the capital, read through the console
// splitter, and that read releases it: the cell and the letters back as
// they were, the next letter lower case.
STATIC VOID StickyShiftLatchAndRead(TAP_RUN *Run, TAP_SCRIPT *Script) {
  const UINT32 ShiftNormal = CellDigest(Run, Script, SHIFT_CELL);
  const UINT32 QLower = CellDigest(Run, Script, Q_CELL);
  RIG_EXPECT(CellNormal(Run, Script, SHIFT_CELL), "Shift drawn normal after the show");

  PLAY_TAPS(SHIFT_CELL);
  RIG_EXPECT(CellPressed(Run, Script, SHIFT_CELL), "a tap on Shift draws its cell latched");
  RIG_EXPECT(CellDigest(Run, Script, SHIFT_CELL) != ShiftNormal, "the latched Shift picture");
  RIG_EXPECT(CellDigest(Run, Script, Q_CELL) != QLower, "the letters redrawn in the other case");
  EFI_INPUT_KEY Key;
  RIG_EXPECT_STATUS(gRigST->ConIn->ReadKeyStroke(gRigST->ConIn, &Key), EFI_NOT_READY, "the Shift tap queues no key");
  RIG_EXPECT(CellPressed(Run, Script, SHIFT_CELL), "a read that finds no key leaves Shift latched");

  PLAY_TAPS(Q_CELL);
  RIG_EXPECT(CellPressed(Run, Script, SHIFT_CELL), "Shift stays latched until the key is read");
  RIG_EXPECT(ExpectConInText("Q"), "the latched Shift types Q, read through gST->ConIn");
  RIG_EXPECT(CellNormal(Run, Script, SHIFT_CELL), "the read releases Shift: its cell normal");
  RIG_EXPECT_EQ(CellDigest(Run, Script, SHIFT_CELL), ShiftNormal, "the normal Shift picture back");
  RIG_EXPECT_EQ(CellDigest(Run, Script, Q_CELL), QLower, "the letters back in lower case");
  PLAY_TAPS(Q_CELL);
  RIG_EXPECT(ExpectConInText("q"), "the next letter lower case");
}

// The case around its steps.
VOID CaseStickyShiftLatchAndRead(VOID) { RunStickyCase(StickyShiftLatchAndRead); }

// CapsLock lights its key and draws the letters upper case (the pictures a
// latched Shift shows); with it on, letters type upper case, a latched
// Shift draws and types them lower case, and its release draws them upper
// case again; off again, the key and the letters look as at the start.
STATIC VOID CapsLockLightsAndLettersFollow(TAP_RUN *Run, TAP_SCRIPT *Script) {
  const UINT32 CapsNormal = CellDigest(Run, Script, CAPS_LOCK_CELL);
  const UINT32 QLower = CellDigest(Run, Script, Q_CELL);
  const UINT32 SLower = CellDigest(Run, Script, S_CELL);
  RIG_EXPECT(CellNormal(Run, Script, CAPS_LOCK_CELL), "CapsLock unlit after the show");
  PLAY_TAPS(SHIFT_CELL);
  const UINT32 QUpper = CellDigest(Run, Script, Q_CELL);
  const UINT32 SUpper = CellDigest(Run, Script, S_CELL);
  PLAY_TAPS(Q_CELL);
  RIG_EXPECT(ExpectConInText("Q"), "Shift and q");
  RIG_EXPECT(QUpper != QLower && SUpper != SLower, "upper-case letters look different");

  PLAY_TAPS(CAPS_LOCK_CELL);
  RIG_EXPECT(CellPressed(Run, Script, CAPS_LOCK_CELL), "CapsLock lit");
  RIG_EXPECT(CellDigest(Run, Script, CAPS_LOCK_CELL) != CapsNormal, "the lit CapsLock picture");
  RIG_EXPECT_EQ(CellDigest(Run, Script, Q_CELL), QUpper, "q drawn upper case with CapsLock on");
  RIG_EXPECT_EQ(CellDigest(Run, Script, S_CELL), SUpper, "s drawn upper case with CapsLock on");
  EFI_KEY_DATA Key;
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_SUCCESS, "the CapsLock key through the driver's handle");
  RigPrint("RIG info CapsLock key: scan %u char %u shift %x toggle %x\n", (UINTN)Key.Key.ScanCode,
           (UINTN)Key.Key.UnicodeChar, (UINTN)Key.KeyState.KeyShiftState, (UINTN)Key.KeyState.KeyToggleState);
  RIG_EXPECT(Key.Key.ScanCode == 0 && Key.Key.UnicodeChar == 0, "the CapsLock key has no character");
  RIG_EXPECT_EQ(Key.KeyState.KeyToggleState & (EFI_TOGGLE_STATE_VALID | EFI_CAPS_LOCK_ACTIVE),
                EFI_TOGGLE_STATE_VALID | EFI_CAPS_LOCK_ACTIVE, "its toggle state has CapsLock on");
  RIG_EXPECT(CellPressed(Run, Script, CAPS_LOCK_CELL), "CapsLock stays lit after its key is read");
  PLAY_TAPS(Q_CELL, S_CELL);
  RIG_EXPECT(ExpectConInText("QS"), "letters typed upper case with CapsLock on");

  PLAY_TAPS(SHIFT_CELL);
  RIG_EXPECT(CellPressed(Run, Script, SHIFT_CELL), "Shift latched with CapsLock on");
  RIG_EXPECT_EQ(CellDigest(Run, Script, Q_CELL), QLower, "a latched Shift draws the letters lower case");
  PLAY_TAPS(Q_CELL);
  RIG_EXPECT(ExpectConInText("q"), "Shift with CapsLock on types lower case");
  RIG_EXPECT_EQ(CellDigest(Run, Script, Q_CELL), QUpper, "released, the letters upper case again");

  PLAY_TAPS(CAPS_LOCK_CELL);
  RIG_EXPECT(CellNormal(Run, Script, CAPS_LOCK_CELL), "CapsLock unlit again");
  RIG_EXPECT_EQ(CellDigest(Run, Script, CAPS_LOCK_CELL), CapsNormal, "the unlit CapsLock picture back");
  RIG_EXPECT_EQ(CellDigest(Run, Script, Q_CELL), QLower, "q drawn lower case again");
  RIG_EXPECT_EQ(CellDigest(Run, Script, S_CELL), SLower, "s drawn lower case again");
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_SUCCESS, "the second CapsLock key");
  RIG_EXPECT_EQ(Key.KeyState.KeyToggleState & EFI_CAPS_LOCK_ACTIVE, 0, "its toggle state has CapsLock off");
  PLAY_TAPS(S_CELL);
  RIG_EXPECT(ExpectConInText("s"), "lower case again");
}

// The case around its steps.
VOID CaseCapsLockLightsAndLettersFollow(VOID) { RunStickyCase(CapsLockLightsAndLettersFollow); }

// Ctrl and Alt latch (their cells drawn latched) and stay latched while
// nothing is typed; the next key carries both and its read releases both.
// Then Ctrl alone, its key read through the console splitter.
STATIC VOID StickyCtrlAltReleaseAtRead(TAP_RUN *Run, TAP_SCRIPT *Script) {
  const UINT32 CtrlNormal = CellDigest(Run, Script, CTRL_CELL);
  const UINT32 AltNormal = CellDigest(Run, Script, ALT_CELL);
  RIG_EXPECT(CellNormal(Run, Script, CTRL_CELL) && CellNormal(Run, Script, ALT_CELL),
             "Ctrl and Alt drawn normal after the show");

  PLAY_TAPS(CTRL_CELL, ALT_CELL);
  RIG_EXPECT(CellPressed(Run, Script, CTRL_CELL), "Ctrl drawn latched");
  RIG_EXPECT(CellPressed(Run, Script, ALT_CELL), "Alt drawn latched");
  RIG_EXPECT(CellDigest(Run, Script, CTRL_CELL) != CtrlNormal, "the latched Ctrl picture");
  RIG_EXPECT(CellDigest(Run, Script, ALT_CELL) != AltNormal, "the latched Alt picture");
  EFI_KEY_DATA Key;
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_SUCCESS, "a partial keystroke while both are down");
  RIG_EXPECT(Key.Key.ScanCode == 0 && Key.Key.UnicodeChar == 0, "the partial keystroke has no key");
  RIG_EXPECT_EQ(Key.KeyState.KeyShiftState, EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED,
                "the partial keystroke's shift state");
  RIG_EXPECT(CellPressed(Run, Script, CTRL_CELL) && CellPressed(Run, Script, ALT_CELL),
             "reading a partial keystroke releases nothing");

  PLAY_TAPS(X_CELL);
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_SUCCESS, "the key through the driver's handle");
  RIG_EXPECT_EQ(Key.Key.UnicodeChar, 'x', "the key");
  RIG_EXPECT_EQ(Key.KeyState.KeyShiftState, EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED,
                "the key carries Ctrl and Alt");
  RIG_EXPECT(CellNormal(Run, Script, CTRL_CELL), "the read releases Ctrl: its cell normal");
  RIG_EXPECT(CellNormal(Run, Script, ALT_CELL), "the read releases Alt: its cell normal");
  RIG_EXPECT_EQ(CellDigest(Run, Script, CTRL_CELL), CtrlNormal, "the normal Ctrl picture back");
  RIG_EXPECT_EQ(CellDigest(Run, Script, ALT_CELL), AltNormal, "the normal Alt picture back");
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_NOT_READY, "nothing left: no partial keystroke either");

  PLAY_TAPS(CTRL_CELL, X_CELL);
  RIG_EXPECT(CellPressed(Run, Script, CTRL_CELL), "Ctrl latched again");
  RIG_EXPECT(ExpectConInText("x"), "the key with Ctrl through gST->ConIn");
  RIG_EXPECT(CellNormal(Run, Script, CTRL_CELL), "the splitter's read releases Ctrl");
  PLAY_TAPS(X_CELL);
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_SUCCESS, "the next key");
  RIG_EXPECT_EQ(Key.KeyState.KeyShiftState, EFI_SHIFT_STATE_VALID, "the next key has no modifier");
}

// The case around its steps.
VOID CaseStickyCtrlAltReleaseAtRead(VOID) { RunStickyCase(StickyCtrlAltReleaseAtRead); }

// A latched Shift left alone is released by its own timer, 5 seconds after
// the tap in the firmware's time (counted here with Stall, accepted from 4
// to 8 s for the emulation): the cell normal, the letters lower case,
// nothing queued, the next letter lower case.
STATIC VOID StickyShiftTimerRelease(TAP_RUN *Run, TAP_SCRIPT *Script) {
  const UINT32 ShiftNormal = CellDigest(Run, Script, SHIFT_CELL);
  const UINT32 QLower = CellDigest(Run, Script, Q_CELL);
  PLAY_TAPS(SHIFT_CELL);
  RIG_EXPECT(CellPressed(Run, Script, SHIFT_CELL), "Shift latched");
  UINTN Waited = 0;
  while (Waited < 10000 && CellPressed(Run, Script, SHIFT_CELL)) {
    gRigBS->Stall(50000);
    Waited += 50;
  }
  RigPrint("RIG info Shift released by its timer after about %u ms\n", Waited);
  RIG_EXPECT(Waited >= 4000 && Waited <= 8000, "the release timer fired about 5 s after the tap (4 to 8 s)");
  RIG_EXPECT(CellNormal(Run, Script, SHIFT_CELL), "the released Shift drawn normal");
  RIG_EXPECT_EQ(CellDigest(Run, Script, SHIFT_CELL), ShiftNormal, "the normal Shift picture");
  RIG_EXPECT_EQ(CellDigest(Run, Script, Q_CELL), QLower, "the letters lower case again");
  EFI_KEY_DATA Key;
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_NOT_READY, "the release queued nothing, no Shift left down");
  PLAY_TAPS(Q_CELL);
  RIG_EXPECT_STATUS(ReadDriverKey(Run, &Key), EFI_SUCCESS, "the next letter");
  RIG_EXPECT_EQ(Key.Key.UnicodeChar, 'q', "the next letter lower case");
}

// The case around its steps.
VOID CaseStickyShiftTimerRelease(VOID) { RunStickyCase(StickyShiftTimerRelease); }

// Calls of the notification functions registered through the splitter.
STATIC UINTN mCtrlCCalls;
STATIC UINTN mCtrlSCalls;

// Registered for Ctrl+C.
STATIC EFI_STATUS EFIAPI CountCtrlC(EFI_KEY_DATA *KeyData) {
  (VOID) KeyData;
  mCtrlCCalls++;
  return EFI_SUCCESS;
}

// Registered for Ctrl+S.
STATIC EFI_STATUS EFIAPI CountCtrlS(EFI_KEY_DATA *KeyData) {
  (VOID) KeyData;
  mCtrlSCalls++;
  return EFI_SUCCESS;
}

// The splitter's text input and the four registrations made through it.
STATIC EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *mSplitter;
STATIC VOID *mNotifyHandles[4];

// Key notifications registered through the console splitter the way the
// UEFI Shell registers its Ctrl+C and Ctrl+S (left and right Ctrl each):
// plain c and s fire none of them; Ctrl latched on the keyboard and c (or
// s) fires both of its registrations; unregistered, none fires.
STATIC VOID KeyNotifyCtrlCsThroughSplitter(TAP_RUN *Run, TAP_SCRIPT *Script) {
  RIG_EXPECT_STATUS(gRigBS->HandleProtocol(gRigST->ConsoleInHandle, &mTextInExGuid, (VOID **)&mSplitter), EFI_SUCCESS,
                    "the splitter's EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL");
  const UINT32 Shifts[2] = {EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED,
                            EFI_SHIFT_STATE_VALID | EFI_RIGHT_CONTROL_PRESSED};
  for (UINTN Entry = 0; Entry < 4; Entry++) {
    EFI_KEY_DATA Wanted;
    RigZero(&Wanted, sizeof(Wanted));
    Wanted.Key.UnicodeChar = Entry < 2 ? u'c' : u's';
    Wanted.KeyState.KeyShiftState = Shifts[Entry % 2];
    RIG_EXPECT_STATUS(
        mSplitter->RegisterKeyNotify(mSplitter, &Wanted, Entry < 2 ? CountCtrlC : CountCtrlS, &mNotifyHandles[Entry]),
        EFI_SUCCESS, "RegisterKeyNotify through the splitter");
  }
  mCtrlCCalls = 0;
  mCtrlSCalls = 0;

  PLAY_TAPS(C_CELL, S_CELL, C_CELL, S_CELL);
  RIG_EXPECT(ExpectConInText("cscs"), "plain c and s read through gST->ConIn");
  RigPrint("RIG info plain c, s: Ctrl+C calls %u, Ctrl+S calls %u\n", mCtrlCCalls, mCtrlSCalls);
  RIG_EXPECT_EQ(mCtrlCCalls, 0, "Ctrl+C notifications for plain c");
  RIG_EXPECT_EQ(mCtrlSCalls, 0, "Ctrl+S notifications for plain s");

  PLAY_TAPS(CTRL_CELL, C_CELL);
  RIG_EXPECT(ExpectConInText("c"), "Ctrl and c");
  PLAY_TAPS(CTRL_CELL, S_CELL);
  RIG_EXPECT(ExpectConInText("s"), "Ctrl and s");
  RigPrint("RIG info Ctrl+c, Ctrl+s: Ctrl+C calls %u, Ctrl+S calls %u\n", mCtrlCCalls, mCtrlSCalls);
  RIG_EXPECT_EQ(mCtrlCCalls, 2, "Ctrl+C notifications for Ctrl and c (left and right Ctrl entries)");
  RIG_EXPECT_EQ(mCtrlSCalls, 2, "Ctrl+S notifications for Ctrl and s");

  for (UINTN Entry = 0; Entry < 4; Entry++) {
    RIG_EXPECT_STATUS(mSplitter->UnregisterKeyNotify(mSplitter, mNotifyHandles[Entry]), EFI_SUCCESS,
                      "UnregisterKeyNotify through the splitter");
    mNotifyHandles[Entry] = NULL;
  }
  PLAY_TAPS(CTRL_CELL, C_CELL);
  RIG_EXPECT(ExpectConInText("c"), "Ctrl and c after the unregistration");
  RIG_EXPECT_EQ(mCtrlCCalls, 2, "no Ctrl+C notification after the unregistration");
}

// The case around its steps; registrations a failed step left are undone.
VOID CaseKeyNotifyCtrlCsThroughSplitter(VOID) {
  RunStickyCase(KeyNotifyCtrlCsThroughSplitter);
  for (UINTN Entry = 0; Entry < 4; Entry++) {
    if (mSplitter != NULL && mNotifyHandles[Entry] != NULL) {
      mSplitter->UnregisterKeyNotify(mSplitter, mNotifyHandles[Entry]);
      mNotifyHandles[Entry] = NULL;
    }
  }
}
