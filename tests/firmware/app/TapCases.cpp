// Taps on the shown keyboard in real firmware: the helper's pointer device
// plays a script, one step per poll of the driver's timer, and the keys come
// out of the driver's own console input and of the firmware's console
// splitter; the last case types a line into the UEFI Shell.
#include "KeyRecord.h"
#include "RigCases.h"

STATIC EFI_GUID mKeyboardGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
STATIC EFI_GUID mKeyRecordGuid = KEY_RECORD_PROTOCOL_GUID;
STATIC EFI_GUID mTextInExGuid = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL_GUID;

#define CELL_WIDTH  32u
#define CELL_HEIGHT 38u
#define COLUMNS     12u  // both the full and the symbols layout
#define FULL_ROWS    5u
#define SYMBOLS_ROWS 4u
#define FULL_TOGGLE    48u
#define SYMBOLS_TOGGLE 36u

#define STATE_IDLE      0u
#define STATE_RELEASED  2u
#define STATE_PRESSED   6u

STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kBorder = { 0x01, 0x00, 0x00, 0x00 };
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kFace = { 0x41, 0x32, 0x32, 0x00 };
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kHighlight = { 0xFF, 0xFF, 0xFF, 0x00 };

// Where a character is typed: the layout (0 full, 4 symbols) and the cell.
struct KEY_PLACE {
  CHAR8 Character;
  UINT8 Layout;
  UINT8 Index;
};

// Enter and Backspace are typed on whichever layout is shown.
#define ENTER_FULL      34u
#define ENTER_SYMBOLS   45u
#define BACKSPACE_FULL  23u
#define BACKSPACE_SYMBOLS 46u

STATIC const KEY_PLACE kPlaces[] = {
  { 'q', 0, 13 }, { 'w', 0, 14 }, { 'e', 0, 15 }, { 'r', 0, 16 }, { 't', 0, 17 }, { 'y', 0, 18 }, { 'u', 0, 19 },
  { 'i', 0, 20 }, { 'o', 0, 21 }, { 'p', 0, 22 }, { 'a', 0, 25 }, { 's', 0, 26 }, { 'd', 0, 27 }, { 'f', 0, 28 },
  { 'g', 0, 29 }, { 'h', 0, 30 }, { 'j', 0, 31 }, { 'k', 0, 32 }, { 'l', 0, 33 }, { 'z', 0, 37 }, { 'x', 0, 38 },
  { 'c', 0, 39 }, { 'v', 0, 40 }, { 'b', 0, 41 }, { 'n', 0, 42 }, { 'm', 0, 43 }, { ' ', 0, 50 },
  { '1', 4, 9 },  { '2', 4, 10 }, { '3', 4, 11 }, { '4', 4, 21 }, { '5', 4, 22 }, { '6', 4, 23 }, { '7', 4, 33 },
  { '8', 4, 34 }, { '9', 4, 35 }, { '0', 4, 47 }, { '!', 4, 1 },  { '+', 4, 8 },  { '-', 4, 20 }, { '=', 4, 19 },
  { '*', 4, 32 }, { '/', 4, 44 }, { '.', 4, 29 }, { ',', 4, 30 },
};

// A pointer script and the keyboard geometry it is written for.
struct TAP_SCRIPT {
  RIG_POINTER_STEP Steps[RIG_POINTER_SCRIPT_SIZE];
  UINTN Count;
  BOOLEAN Overflow;
  UINTN Layout;    // the layout shown when the steps so far have played
  UINTN KeyboardX;
  UINTN FullY;     // top of the full layout; the symbols layout is one row lower
};

STATIC TAP_SCRIPT mScript;

// Appends one step; a full script only notes the overflow.
STATIC VOID AddStep(TAP_SCRIPT *Script, UINT32 State, UINTN X, UINTN Y) {
  if (Script->Count >= RIG_POINTER_SCRIPT_SIZE) {
    Script->Overflow = TRUE;
    return;
  }
  RIG_POINTER_STEP *Step = &Script->Steps[Script->Count++];
  Step->State = State;
  Step->X = (UINT32)X;
  Step->Y = (UINT32)Y;
}

// Appends steps that report nothing: a pause of 20 ms each.
STATIC VOID AddIdle(TAP_SCRIPT *Script, UINTN Steps) {
  for (UINTN Step = 0; Step < Steps; Step++) {
    AddStep(Script, STATE_IDLE, 0, 0);
  }
}

// Screen position of the centre of a cell of the layout the script is at.
STATIC UINTN CellCentreX(const TAP_SCRIPT *Script, UINTN Index) {
  return Script->KeyboardX + (Index % COLUMNS) * CELL_WIDTH + CELL_WIDTH / 2;
}

// The same down the screen; the symbols layout has one row fewer, so its
// top is one row lower.
STATIC UINTN CellCentreY(const TAP_SCRIPT *Script, UINTN Index) {
  UINTN Top = Script->Layout == 4 ? Script->FullY + CELL_HEIGHT : Script->FullY;
  return Top + (Index / COLUMNS) * CELL_HEIGHT + CELL_HEIGHT / 2;
}

// A tap as a finger makes it: pressed, released on the same spot, a pause.
STATIC VOID AddTap(TAP_SCRIPT *Script, UINTN Index) {
  UINTN X = CellCentreX(Script, Index);
  UINTN Y = CellCentreY(Script, Index);
  AddStep(Script, STATE_PRESSED, X, Y);
  AddStep(Script, STATE_RELEASED, X, Y);
  AddIdle(Script, 1);
}

// A tap on the toggle cell of the layout the script is at.
STATIC VOID AddToggle(TAP_SCRIPT *Script) {
  AddTap(Script, Script->Layout == 0 ? FULL_TOGGLE : SYMBOLS_TOGGLE);
  Script->Layout = Script->Layout == 0 ? 4 : 0;
}

// Taps that type Text, switching layouts where a character needs it; FALSE
// for a character that no cell types.
STATIC BOOLEAN AddText(TAP_SCRIPT *Script, const CHAR8 *Text) {
  for (; *Text != '\0'; Text++) {
    if (*Text == '\r' || *Text == '\b') {
      BOOLEAN Enter = *Text == '\r' ? TRUE : FALSE;
      UINTN Index = Script->Layout == 0 ? (Enter ? ENTER_FULL : BACKSPACE_FULL)
                                        : (Enter ? ENTER_SYMBOLS : BACKSPACE_SYMBOLS);
      AddTap(Script, Index);
      continue;
    }
    const KEY_PLACE *Place = NULL;
    for (UINTN Entry = 0; Entry < sizeof(kPlaces) / sizeof(kPlaces[0]); Entry++) {
      if (kPlaces[Entry].Character == *Text) {
        Place = &kPlaces[Entry];
      }
    }
    if (Place == NULL) {
      return FALSE;
    }
    if (Place->Layout != Script->Layout) {
      AddToggle(Script);
    }
    AddTap(Script, Place->Index);
  }
  return TRUE;
}

// What the tap cases work with.
struct TAP_RUN {
  RIG_CONTROL_PROTOCOL *Control;
  OSK *Keyboard;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop;
  KEY_RECORD_PROTOCOL *KeyRecord;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL *TextInEx;
};

// Finds the protocols, readies and shows the keyboard in the full layout
// (SetScreen: at 800x600 first), with an empty pointer script.
STATIC BOOLEAN StartTapRun(TAP_RUN *Run, BOOLEAN SetScreen) {
  RigZero(Run, sizeof(*Run));
  Run->Control = gRigSession.Control;
  if (!RigCheck(Run->Control != NULL ? TRUE : FALSE, "the helper's RIG_CONTROL_PROTOCOL", __LINE__) ||
      !RigCheckStatus(gRigBS->LocateProtocol(&mKeyboardGuid, NULL, (VOID **)&Run->Keyboard), EFI_SUCCESS,
                      "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)", __LINE__) ||
      !RigCheckStatus(gRigBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Run->Gop), EFI_SUCCESS,
                      "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)", __LINE__)) {
    return FALSE;
  }
  if (SetScreen && !RigCheckStatus(Run->Control->SetScreenMode(Run->Control, 800, 600), EFI_SUCCESS,
                                   "SetScreenMode", __LINE__)) {
    return FALSE;
  }
  OSK *Keyboard = Run->Keyboard;
  if (!RigCheckStatus(Run->Control->ResetPointer(Run->Control, NULL, 0), EFI_SUCCESS, "ResetPointer", __LINE__) ||
      !RigCheckStatus(Keyboard->InitializeKeyboard(Keyboard), EFI_SUCCESS, "InitializeKeyboard", __LINE__) ||
      !RigCheckStatus(Keyboard->SetLayout(Keyboard, 0), EFI_SUCCESS, "SetLayout(0)", __LINE__) ||
      !RigCheckStatus(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard", __LINE__)) {
    return FALSE;
  }
  UINTN Count = 0;
  EFI_HANDLE *Handles = NULL;
  if (!RigCheckStatus(gRigBS->LocateHandleBuffer(ByProtocol, &mKeyRecordGuid, NULL, &Count, &Handles), EFI_SUCCESS,
                      "LocateHandleBuffer(KEY_RECORD_PROTOCOL)", __LINE__)) {
    return FALSE;
  }
  EFI_HANDLE ConIn = Handles[0];
  gRigBS->FreePool(Handles);
  return RigCheckStatus(gRigBS->HandleProtocol(ConIn, &mKeyRecordGuid, (VOID **)&Run->KeyRecord), EFI_SUCCESS,
                        "KEY_RECORD_PROTOCOL of the driver's handle", __LINE__) &&
         RigCheckStatus(gRigBS->HandleProtocol(ConIn, &mTextInExGuid, (VOID **)&Run->TextInEx), EFI_SUCCESS,
                        "EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL of the driver's handle", __LINE__);
}

// The script geometry of the shown full layout at its default place.
STATIC BOOLEAN StartScript(TAP_RUN *Run, TAP_SCRIPT *Script) {
  RigZero(Script, sizeof(*Script));
  UINTN X = 0;
  UINTN Y = 0;
  if (!RigCheckStatus(Run->Keyboard->GetKeyboardPosition(Run->Keyboard, FALSE, &Y, &X), EFI_SUCCESS,
                      "GetKeyboardPosition", __LINE__)) {
    return FALSE;
  }
  Script->KeyboardX = X;
  Script->FullY = Y;
  Script->Layout = 0;
  return TRUE;
}

// Gives the script to the helper and waits until the driver's polls have
// played it (about 20 ms a step); FALSE after reporting a time-out.
STATIC BOOLEAN PlayScript(TAP_RUN *Run, const TAP_SCRIPT *Script) {
  if (!RigCheck(Script->Overflow ? FALSE : TRUE, "pointer script fits the helper", __LINE__) ||
      !RigCheckStatus(Run->Control->ResetPointer(Run->Control, Script->Steps, Script->Count), EFI_SUCCESS,
                      "ResetPointer with the script", __LINE__)) {
    return FALSE;
  }
  const RIG_POINTER_STATE *Pointer = Run->Control->Pointer;
  for (UINTN Waited = 0; Waited < 20000 + 200 * Script->Count; Waited++) {
    if (Pointer->ScriptNext >= Pointer->ScriptCount) {
      return TRUE;
    }
    gRigBS->Stall(1000);
  }
  RigPrint("RIG info script at step %u of %u\n", (UINTN)Pointer->ScriptNext, (UINTN)Pointer->ScriptCount);
  return RigCheck(FALSE, "the driver's polls played the pointer script", __LINE__);
}

// One screen pixel read back through the graphics output.
STATIC EFI_GRAPHICS_OUTPUT_BLT_PIXEL ReadPixel(EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, UINTN X, UINTN Y) {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Pixel = { 0, 0, 0, 0 };
  Gop->Blt(Gop, &Pixel, EfiBltVideoToBltBuffer, X, Y, 0, 0, 1, 1, 0);
  return Pixel;
}

// Blue, Green and Red equal.
STATIC BOOLEAN SameColor(EFI_GRAPHICS_OUTPUT_BLT_PIXEL A, EFI_GRAPHICS_OUTPUT_BLT_PIXEL B) {
  return (A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red) ? TRUE : FALSE;
}

// The hidden keyboard and an empty script, whatever the case did.
STATIC VOID EndTapRun(TAP_RUN *Run) {
  if (Run->Keyboard != NULL && Run->Keyboard->KeyboardShown) {
    Run->Keyboard->HideKeyboard(Run->Keyboard);
  }
  if (Run->Control != NULL) {
    Run->Control->ResetPointer(Run->Control, NULL, 0);
  }
}

// Expects the characters of Text, in order, from ReadKeyStroke of the
// firmware's console splitter (gST->ConIn), and nothing after them.
STATIC BOOLEAN ExpectConInText(const CHAR8 *Text) {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *ConIn = gRigST->ConIn;
  for (const CHAR8 *Expected = Text; *Expected != '\0'; Expected++) {
    EFI_INPUT_KEY Key = { 0, 0 };
    EFI_STATUS Status = ConIn->ReadKeyStroke(ConIn, &Key);
    if (Status != EFI_SUCCESS || Key.UnicodeChar != (CHAR16)(UINT8)*Expected) {
      RigPrint("RIG info ConIn key %u of \"%a\": %r, char %u\n", (UINTN)(Expected - Text), Text, Status,
               (UINTN)Key.UnicodeChar);
      return RigCheck(FALSE, "keys read through gST->ConIn", __LINE__);
    }
  }
  EFI_INPUT_KEY Key = { 0, 0 };
  return RigCheckStatus(ConIn->ReadKeyStroke(ConIn, &Key), EFI_NOT_READY, "no further key through gST->ConIn",
                        __LINE__);
}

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
  const CHAR16 Expected[] = { u'o', u's', u'k', 0x0D, 0x08 };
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
  RIG_EXPECT(Token[0] != '\0', "a token on the command line");
  TAP_RUN Run;
  if (!StartTapRun(&Run, FALSE)) {
    EndTapRun(&Run);
    return;
  }
  TAP_SCRIPT *Script = &mScript;
  RIG_EXPECT(StartScript(&Run, Script), "script geometry");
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
