// Taps on the shown keyboard in real firmware: the helper's pointer device
// plays a script, one step per poll of the driver's timer, and the keys come
// out of the driver's own console input and of the firmware's console
// splitter; the last case types a line into the UEFI Shell.
#include "TapScript.h"

STATIC TAP_SCRIPT mScript;

// The driver polls its pointer device every 20 ms while the keyboard is
// shown, and not at all while it is hidden (counted against the firmware's
// Stall, with room for the emulation).
VOID CaseTapsPollAt20ms(VOID) {
  TAP_RUN Run;
  if (StartTapRun(&Run, TRUE)) {
    const RIG_POINTER_STATE *Pointer = Run.Control->Pointer;
    UINTN Before = Pointer->CallCounts[RigPointerGetState];
    gRigBS->Stall(2000000);
    UINTN Shown = Pointer->CallCounts[RigPointerGetState] - Before;
    RIG_EXPECT_STATUS(Run.Keyboard->HideKeyboard(Run.Keyboard), EFI_SUCCESS, "HideKeyboard");
    Before = Pointer->CallCounts[RigPointerGetState];
    gRigBS->Stall(1000000);
    UINTN Hidden = Pointer->CallCounts[RigPointerGetState] - Before;
    RigPrint("RIG info GetState calls: %u in 2 s shown, %u in 1 s hidden\n", Shown, Hidden);
    RIG_EXPECT(Shown >= 60 && Shown <= 130, "about 100 polls in 2 s while shown (60 to 130)");
    RIG_EXPECT_EQ(Hidden, 0, "polls while hidden");
    RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerGetPosition], Pointer->CallCounts[RigPointerGetState],
                  "each poll reads the position too");
  }
  EndTapRun(&Run);
}

// Taps type keys: a held press shows the highlight on the screen and the
// release takes it off and sends the key; letters, Enter and Backspace read
// through the driver's own handle; digits and symbols of the symbols layout
// (a shifted one typed ahead of an unshifted one) read through the
// firmware's console splitter.
STATIC VOID TypeKeys(TAP_RUN *Run) {
  TAP_SCRIPT *Script = &mScript;
  RIG_EXPECT(StartScript(Run, Script), "script geometry");
  const UINTN QX = Script->KeyboardX + 1 * CELL_WIDTH;
  const UINTN QY = Script->FullY + 1 * CELL_HEIGHT;
  AddStep(Script, STATE_PRESSED, QX + CELL_WIDTH / 2, QY + CELL_HEIGHT / 2);
  RIG_EXPECT(PlayScript(Run, Script), "press on q");
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Face = ReadPixel(Run->Gop, QX + 2, QY + 2);
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Neighbour = ReadPixel(Run->Gop, QX + CELL_WIDTH + 2, QY + 2);
  RigPrint("RIG info pressed q: face B%u G%u R%u\n", (UINTN)Face.Blue, (UINTN)Face.Green, (UINTN)Face.Red);
  RIG_EXPECT(SameColor(Face, kHighlight), "the pressed key shows the highlight on the screen");
  RIG_EXPECT(SameColor(Neighbour, kFace), "the key beside it does not");
  RIG_EXPECT(Run->Control->Pointer->CursorShown, "the cursor is back after the highlight");
  VIRTUAL_KEY_RECORD Record;
  RIG_EXPECT_STATUS(Run->KeyRecord->ReadKeyRecord(Run->KeyRecord, &Record), EFI_NOT_READY,
                    "nothing sent while pressed");

  Script->Count = 0;
  AddStep(Script, STATE_RELEASED, QX + CELL_WIDTH / 2, QY + CELL_HEIGHT / 2);
  AddIdle(Script, 1);
  RIG_EXPECT(PlayScript(Run, Script), "release on q");
  RIG_EXPECT(SameColor(ReadPixel(Run->Gop, QX + 2, QY + 2), kFace), "the release takes the highlight off");
  RIG_EXPECT_STATUS(Run->KeyRecord->ReadKeyRecord(Run->KeyRecord, &Record), EFI_SUCCESS, "ReadKeyRecord");
  RIG_EXPECT_EQ(Record.RawScanCode, 0x10, "RawScanCode of q");
  RIG_EXPECT_EQ(Record.KeyData.Key.UnicodeChar, 'q', "q read through KEY_RECORD_PROTOCOL");

  Script->Count = 0;
  RIG_EXPECT(AddText(Script, "osk\r\b"), "script for letters, Enter and Backspace");
  RIG_EXPECT(PlayScript(Run, Script), "taps on letters, Enter and Backspace");
  const CHAR16 Expected[] = {u'o', u's', u'k', 0x0D, 0x08};
  for (UINTN Index = 0; Index < sizeof(Expected) / sizeof(Expected[0]); Index++) {
    EFI_KEY_DATA Key;
    RIG_EXPECT_STATUS(Run->TextInEx->ReadKeyStrokeEx(Run->TextInEx, &Key), EFI_SUCCESS,
                      "ReadKeyStrokeEx of the driver's handle");
    RIG_EXPECT_EQ(Key.Key.UnicodeChar, Expected[Index], "key read through the driver's own handle");
  }

  Script->Count = 0;
  RIG_EXPECT(AddText(Script, "!1+-=/*.,2790"), "script for the symbols layout");
  AddToggle(Script);
  RIG_EXPECT(AddText(Script, "z\r"), "script back on the full layout");
  RIG_EXPECT(PlayScript(Run, Script), "taps on the symbols layout");
  RIG_EXPECT(ExpectConInText("!1+-=/*.,2790z\r"), "keys through the console splitter");
}

// The case around TypeKeys: at 800x600, hidden again at the end.
VOID CaseTapsTypeKeys(VOID) {
  TAP_RUN Run;
  if (StartTapRun(&Run, TRUE)) {
    TypeKeys(&Run);
  }
  EndTapRun(&Run);
}

// Expects the keyboard shown in a layout of Rows rows, its image on the
// screen where the default place puts it.
STATIC BOOLEAN ExpectShownLayout(TAP_RUN *Run, UINTN Rows, UINTN FullY) {
  UINTN Width = 0;
  UINTN Height = 0;
  UINTN X = 0;
  UINTN Y = 0;
  Run->Keyboard->GetKeyboardSize(Run->Keyboard, &Width, &Height);
  Run->Keyboard->GetKeyboardPosition(Run->Keyboard, FALSE, &Y, &X);
  RigPrint("RIG info keyboard %ux%u at %u,%u\n", Width, Height, X, Y);
  return RigCheck(Run->Keyboard->KeyboardShown, "keyboard shown after the toggle", __LINE__) &&
         RigCheckEqual(Width, COLUMNS * CELL_WIDTH, "keyboard width", __LINE__) &&
         RigCheckEqual(Height, Rows * CELL_HEIGHT, "keyboard height", __LINE__) &&
         RigCheckEqual(Y, FullY + (FULL_ROWS - Rows) * CELL_HEIGHT, "keyboard top", __LINE__) &&
         RigCheck(SameColor(ReadPixel(Run->Gop, X + 2, Y + 2), kFace), "a key face at the new place", __LINE__);
}

// The toggle cells switch between the full and the symbols layout inside
// the driver's poll, and the polls go on on the new layout.
VOID CaseTapsToggleLayouts(VOID) {
  TAP_RUN Run;
  if (StartTapRun(&Run, TRUE)) {
    TAP_SCRIPT *Script = &mScript;
    if (StartScript(&Run, Script)) {
      UINTN FullY = Script->FullY;
      AddToggle(Script);
      if (PlayScript(&Run, Script) && ExpectShownLayout(&Run, SYMBOLS_ROWS, FullY)) {
        UINTN Polls = Run.Control->Pointer->CallCounts[RigPointerGetState];
        gRigBS->Stall(200000);
        RigCheck(Run.Control->Pointer->CallCounts[RigPointerGetState] > Polls ? TRUE : FALSE,
                 "polls go on after the switch", __LINE__);
        Script->Count = 0;
        AddToggle(Script);
        if (PlayScript(&Run, Script) && ExpectShownLayout(&Run, FULL_ROWS, FullY)) {
          VIRTUAL_KEY_RECORD Record;
          RigCheckStatus(Run.KeyRecord->ReadKeyRecord(Run.KeyRecord, &Record), EFI_NOT_READY,
                         "the toggle cells send no key", __LINE__);
        }
      }
    }
  }
  EndTapRun(&Run);
}

// Started from the UEFI Shell with the token as argument: shows the
// keyboard over the Shell's screen and arms a script that, once the Shell
// is at its prompt, types "echo TOKEN" and Enter, waits while the runner
// takes its screenshot, then types "reset -s" and Enter, which powers off.
// The runner finds the token in the Shell's output on the serial log.
VOID CaseTapsTypeIntoShell(VOID) {
  const CHAR8 *Token = gRigSession.ShellArgument;
  TAP_RUN Run;
  TAP_SCRIPT *Script = &mScript;
  if (!StartShellTapRun(&Run, Script)) {
    return;
  }
  // The Shell reads keys once it is back at its prompt; keys tapped before
  // wait in the driver's ring.
  AddIdle(Script, 25);
  RIG_EXPECT(AddText(Script, "echo "), "script for echo");
  RIG_EXPECT(AddText(Script, Token), "script for the token");
  RIG_EXPECT(AddText(Script, "\r"), "script for Enter");
  AddStep(Script, RIG_POINTER_WAIT_FOR_RUNNER, 0, 0);
  // On the screenshot: the keyboard as shown once the line is typed, its
  // frame along the top and a key face, no highlight left on it.
  UINTN Top = Script->Layout == 4 ? Script->FullY + CELL_HEIGHT : Script->FullY;
  RigExpectShotFill("shell", Script->KeyboardX, Top, COLUMNS * CELL_WIDTH, 2, kBorder);
  RigExpectShotFill("shell", Script->KeyboardX + CELL_WIDTH + 2, Top + CELL_HEIGHT + 2, CELL_WIDTH - 4, 2, kFace);
  AddIdle(Script, 5);
  RIG_EXPECT(AddText(Script, "reset -s\r"), "script for reset");
  RIG_EXPECT(Script->Overflow ? FALSE : TRUE, "pointer script fits the helper");
  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, Script->Steps, Script->Count), EFI_SUCCESS,
                    "ResetPointer with the script");
  RigPrint("RIG info shell script of %u steps for token %a, keyboard at %u,%u\n", Script->Count, Token,
           Script->KeyboardX, Script->FullY);
}
