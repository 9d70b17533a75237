// Sticky keys and the Delete hot zone as the UEFI Shell reads them: the case
// starts from the Shell's startup.nsh, shows the keyboard, arms the zone and
// leaves a pointer script that types three command lines once the Shell is
// back at its prompt. It announces what each line must print; the runner
// finds the lines in the Shell's output and takes a screenshot, after which
// the taps type "reset -s".
#include "TapScript.h"

STATIC TAP_SCRIPT mShellScript;

// A line typed into the Shell and the output it must give, built up side by
// side; Full notes a line longer than its room.
struct SHELL_LINE {
  CHAR8 Output[64];
  UINTN Length;
  BOOLEAN Full;
};

// Appends Text to the expected output.
STATIC VOID ExpectOutput(SHELL_LINE *Line, const CHAR8 *Text, BOOLEAN Upper) {
  for (; *Text != '\0'; Text++) {
    if (Line->Length + 1 >= sizeof(Line->Output)) {
      Line->Full = TRUE;
      return;
    }
    CHAR8 Character = *Text;
    Line->Output[Line->Length++] =
        Upper && Character >= 'a' && Character <= 'z' ? (CHAR8)(Character - 0x20) : Character;
    Line->Output[Line->Length] = '\0';
  }
}

// Types Text and expects it in the output as typed (or in upper case).
STATIC BOOLEAN TypeAndExpect(TAP_SCRIPT *Script, SHELL_LINE *Line, const CHAR8 *Text, BOOLEAN Upper) {
  ExpectOutput(Line, Text, Upper);
  return AddText(Script, Text);
}

// Shift tapped, then a letter, typed as its capital; the pause lets the
// Shell read it (and so release Shift) before the next tap.
STATIC BOOLEAN TypeShifted(TAP_SCRIPT *Script, SHELL_LINE *Line, const CHAR8 *Letter) {
  AddFullTap(Script, SHIFT_CELL);
  ExpectOutput(Line, Letter, TRUE);
  BOOLEAN Typed = AddText(Script, Letter);
  AddIdle(Script, 5);
  return Typed;
}

// Enter, a pause while the Shell runs the line, and the announcement of
// what it must print.
STATIC BOOLEAN EndLine(TAP_SCRIPT *Script, SHELL_LINE *Line) {
  BOOLEAN Typed = AddText(Script, "\r");
  AddIdle(Script, 10);
  RigPrint("RIG shell-expect %a\n", Line->Output);
  return Typed && !Line->Full ? TRUE : FALSE;
}

// The zone's top-left corner as the driver gave it to the pointer device.
STATIC BOOLEAN FindZone(const RIG_POINTER_STATE *Pointer, UINTN *Left, UINTN *Top) {
  for (UINTN Index = 0; Index < Pointer->LogCount && Index < RIG_POINTER_LOG_SIZE; Index++) {
    if (Pointer->Log[Index].Member == RigPointerSetZone) {
      *Left = Pointer->Log[Index].Args[0];
      *Top = Pointer->Log[Index].Args[1];
      return TRUE;
    }
  }
  return FALSE;
}

// Started from the UEFI Shell with the token as argument. Three lines, each
// checked in what the Shell prints:
// - Shift latched before a letter types its capital ("echo <S>c TOKEN <C>s"
//   prints "ScTOKENCs"), and the c and s in it fire none of the Shell's
//   Ctrl+C and Ctrl+S notifications: the line runs whole and its output is
//   not held;
// - a release in the Delete hot zone types Delete into the Shell's line
//   editor ("echo TOKENxyz", two taps on the Left arrow, the zone, Enter
//   prints "TOKENxz": Backspace would have taken the x);
// - CapsLock on types letters upper case ("echo k <CapsLock>cs TOKEN" prints
//   "kCS" and the token in capitals); the screenshot, taken once the three
//   lines are printed, shows the CapsLock key lit and Shift normal.
// CapsLock is turned off again before "reset -s".
VOID CaseStickyKeysAndDelZoneIntoShell(VOID) {
  const CHAR8 *Token = gRigSession.ShellArgument;
  TAP_RUN Run;
  TAP_SCRIPT *Script = &mShellScript;
  if (!StartShellTapRun(&Run, Script)) {
    return;
  }
  RIG_EXPECT_STATUS(Run.Keyboard->EnableDelZone(Run.Keyboard), EFI_SUCCESS, "EnableDelZone");
  UINTN ZoneLeft = 0;
  UINTN ZoneTop = 0;
  RIG_EXPECT(FindZone(Run.Control->Pointer, &ZoneLeft, &ZoneTop), "SetZone in the pointer log");
  // Text column 1 of the zone's first text row, inside the part the driver
  // tests, as in the driver-handle case of the zone.
  const UINTN ZoneX = ZoneLeft + 8;
  const UINTN ZoneY = ZoneTop + 20;

  // The Shell reads keys once it is back at its prompt; keys tapped before
  // wait in the driver's ring.
  AddIdle(Script, 75);
  SHELL_LINE Line;
  RigZero(&Line, sizeof(Line));
  RIG_EXPECT(AddText(Script, "echo ") && TypeShifted(Script, &Line, "s") && TypeAndExpect(Script, &Line, "c", FALSE) &&
                 TypeAndExpect(Script, &Line, Token, FALSE) && TypeShifted(Script, &Line, "c") &&
                 TypeAndExpect(Script, &Line, "s", FALSE) && EndLine(Script, &Line),
             "script for the Shift line");

  RigZero(&Line, sizeof(Line));
  RIG_EXPECT(AddText(Script, "echo ") && TypeAndExpect(Script, &Line, Token, FALSE) && AddText(Script, "xyz"),
             "script for the Delete line");
  ExpectOutput(&Line, "xz", FALSE);
  AddFullTap(Script, LEFT_CELL);
  AddFullTap(Script, LEFT_CELL);
  AddStep(Script, STATE_PRESSED, ZoneX, ZoneY);
  AddStep(Script, STATE_RELEASED, ZoneX, ZoneY);
  AddIdle(Script, 1);
  RIG_EXPECT(EndLine(Script, &Line), "script for the end of the Delete line");

  RigZero(&Line, sizeof(Line));
  RIG_EXPECT(AddText(Script, "echo ") && TypeAndExpect(Script, &Line, "k", FALSE), "script for the CapsLock line");
  AddFullTap(Script, CAPS_LOCK_CELL);
  RIG_EXPECT(TypeAndExpect(Script, &Line, "cs", TRUE) && TypeAndExpect(Script, &Line, Token, TRUE), "script for it");
  if (Script->Layout != 0) {
    AddToggle(Script);  // the screenshot's checks are made on the full layout
  }
  RIG_EXPECT(EndLine(Script, &Line), "script for the end of the CapsLock line");
  AddStep(Script, RIG_POINTER_WAIT_FOR_RUNNER, 0, 0);
  const UINTN CapsX = CellCentreX(Script, CAPS_LOCK_CELL) - CELL_WIDTH / 2;
  const UINTN CapsY = CellCentreY(Script, CAPS_LOCK_CELL) - CELL_HEIGHT / 2;
  const UINTN ShiftX = CellCentreX(Script, SHIFT_CELL) - CELL_WIDTH / 2;
  const UINTN ShiftY = CellCentreY(Script, SHIFT_CELL) - CELL_HEIGHT / 2;
  RigExpectShotFill("shell", CapsX + 2, CapsY + 2, CELL_WIDTH - 4, 2, kPressedRing);
  RigExpectShotFill("shell", ShiftX + 2, ShiftY + 2, CELL_WIDTH - 4, 2, kFace);

  AddFullTap(Script, CAPS_LOCK_CELL);
  AddIdle(Script, 5);
  RIG_EXPECT(AddText(Script, "reset -s\r"), "script for reset");
  RIG_EXPECT(Script->Overflow ? FALSE : TRUE, "pointer script fits the helper");
  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, Script->Steps, Script->Count), EFI_SUCCESS,
                    "ResetPointer with the script");
  RigPrint("RIG info shell script of %u steps for token %a, keyboard at %u,%u, zone tapped at %u,%u\n", Script->Count,
           Token, Script->KeyboardX, Script->FullY, ZoneX, ZoneY);
}
