// The tap cases' shared steps: pointer scripts of taps on the full and the
// symbols layout, the run that shows the keyboard for them, and reading
// back what they did (screen pixels, keys through the console splitter).
#include "TapScript.h"

STATIC EFI_GUID mKeyboardGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
STATIC EFI_GUID mKeyRecordGuid = KEY_RECORD_PROTOCOL_GUID;
STATIC EFI_GUID mTextInExGuid = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL_GUID;

// Where a character is typed: the layout (0 full, 4 symbols) and the cell.
struct KEY_PLACE {
  CHAR8 Character;
  UINT8 Layout;
  UINT8 Index;
};

// Enter and Backspace are typed on whichever layout is shown.
#define ENTER_FULL        34u
#define ENTER_SYMBOLS     45u
#define BACKSPACE_FULL    23u
#define BACKSPACE_SYMBOLS 46u

STATIC const KEY_PLACE kPlaces[] = {
    {'q', 0, 13}, {'w', 0, 14}, {'e', 0, 15}, {'r', 0, 16}, {'t', 0, 17}, {'y', 0, 18}, {'u', 0, 19}, {'i', 0, 20},
    {'o', 0, 21}, {'p', 0, 22}, {'a', 0, 25}, {'s', 0, 26}, {'d', 0, 27}, {'f', 0, 28}, {'g', 0, 29}, {'h', 0, 30},
    {'j', 0, 31}, {'k', 0, 32}, {'l', 0, 33}, {'z', 0, 37}, {'x', 0, 38}, {'c', 0, 39}, {'v', 0, 40}, {'b', 0, 41},
    {'n', 0, 42}, {'m', 0, 43}, {' ', 0, 50}, {'1', 4, 9},  {'2', 4, 10}, {'3', 4, 11}, {'4', 4, 21}, {'5', 4, 22},
    {'6', 4, 23}, {'7', 4, 33}, {'8', 4, 34}, {'9', 4, 35}, {'0', 4, 47}, {'!', 4, 1},  {'+', 4, 8},  {'-', 4, 20},
    {'=', 4, 19}, {'*', 4, 32}, {'/', 4, 44}, {'.', 4, 29}, {',', 4, 30},
};

// Appends one step; a full script only notes the overflow.
VOID AddStep(TAP_SCRIPT *Script, UINT32 State, UINTN X, UINTN Y) {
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
VOID AddIdle(TAP_SCRIPT *Script, UINTN Steps) {
  for (UINTN Step = 0; Step < Steps; Step++) {
    AddStep(Script, STATE_IDLE, 0, 0);
  }
}

// Screen position of the centre of a cell of the layout the script is at.
UINTN CellCentreX(const TAP_SCRIPT *Script, UINTN Index) {
  return Script->KeyboardX + (Index % COLUMNS) * CELL_WIDTH + CELL_WIDTH / 2;
}

// The same down the screen; the symbols layout has one row fewer, so its
// top is one row lower.
UINTN CellCentreY(const TAP_SCRIPT *Script, UINTN Index) {
  UINTN Top = Script->Layout == 4 ? Script->FullY + CELL_HEIGHT : Script->FullY;
  return Top + (Index / COLUMNS) * CELL_HEIGHT + CELL_HEIGHT / 2;
}

// A tap as a finger makes it: pressed, released on the same spot, a pause.
VOID AddTap(TAP_SCRIPT *Script, UINTN Index) {
  UINTN X = CellCentreX(Script, Index);
  UINTN Y = CellCentreY(Script, Index);
  AddStep(Script, STATE_PRESSED, X, Y);
  AddStep(Script, STATE_RELEASED, X, Y);
  AddIdle(Script, 1);
}

// A tap on the toggle cell of the layout the script is at.
VOID AddToggle(TAP_SCRIPT *Script) {
  AddTap(Script, Script->Layout == 0 ? FULL_TOGGLE : SYMBOLS_TOGGLE);
  Script->Layout = Script->Layout == 0 ? 4 : 0;
}

// A tap on a cell of the full layout, switching to it first if needed.
VOID AddFullTap(TAP_SCRIPT *Script, UINTN Index) {
  if (Script->Layout != 0) {
    AddToggle(Script);
  }
  AddTap(Script, Index);
}

// Taps that type Text, switching layouts where a character needs it; FALSE
// for a character that no cell types.
BOOLEAN AddText(TAP_SCRIPT *Script, const CHAR8 *Text) {
  for (; *Text != '\0'; Text++) {
    if (*Text == '\r' || *Text == '\b') {
      BOOLEAN Enter = *Text == '\r' ? TRUE : FALSE;
      UINTN Index =
          Script->Layout == 0 ? (Enter ? ENTER_FULL : BACKSPACE_FULL) : (Enter ? ENTER_SYMBOLS : BACKSPACE_SYMBOLS);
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

// Finds the protocols, readies and shows the keyboard in the full layout
// (SetScreen: at 800x600 first), with an empty pointer script.
BOOLEAN StartTapRun(TAP_RUN *Run, BOOLEAN SetScreen) {
  RigZero(Run, sizeof(*Run));
  Run->Control = gRigSession.Control;
  if (!RigCheck(Run->Control != NULL ? TRUE : FALSE, "the helper's RIG_CONTROL_PROTOCOL", __LINE__) ||
      !RigCheckStatus(gRigBS->LocateProtocol(&mKeyboardGuid, NULL, (VOID **)&Run->Keyboard), EFI_SUCCESS,
                      "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)", __LINE__) ||
      !RigCheckStatus(gRigBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Run->Gop), EFI_SUCCESS,
                      "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)", __LINE__)) {
    return FALSE;
  }
  if (SetScreen &&
      !RigCheckStatus(Run->Control->SetScreenMode(Run->Control, 800, 600), EFI_SUCCESS, "SetScreenMode", __LINE__)) {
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

// A case started from the UEFI Shell: its token on the command line, the
// keyboard shown over the Shell's screen in the full layout, the script's
// geometry; FALSE after reporting a failure.
BOOLEAN StartShellTapRun(TAP_RUN *Run, TAP_SCRIPT *Script) {
  RigZero(Run, sizeof(*Run));
  if (!RigCheck(gRigSession.ShellArgument[0] != '\0' ? TRUE : FALSE, "a token on the command line", __LINE__)) {
    return FALSE;
  }
  if (!StartTapRun(Run, FALSE)) {
    EndTapRun(Run);
    return FALSE;
  }
  return StartScript(Run, Script);
}

// The script geometry of the shown full layout at its default place.
BOOLEAN StartScript(TAP_RUN *Run, TAP_SCRIPT *Script) {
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
BOOLEAN PlayScript(TAP_RUN *Run, const TAP_SCRIPT *Script) {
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
EFI_GRAPHICS_OUTPUT_BLT_PIXEL ReadPixel(EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, UINTN X, UINTN Y) {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Pixel = {0, 0, 0, 0};
  Gop->Blt(Gop, &Pixel, EfiBltVideoToBltBuffer, X, Y, 0, 0, 1, 1, 0);
  return Pixel;
}

// Blue, Green and Red equal.
BOOLEAN SameColor(EFI_GRAPHICS_OUTPUT_BLT_PIXEL A, EFI_GRAPHICS_OUTPUT_BLT_PIXEL B) {
  return (A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red) ? TRUE : FALSE;
}

// The hidden keyboard and an empty script, whatever the case did.
VOID EndTapRun(TAP_RUN *Run) {
  if (Run->Keyboard != NULL && Run->Keyboard->KeyboardShown) {
    Run->Keyboard->HideKeyboard(Run->Keyboard);
  }
  if (Run->Control != NULL) {
    Run->Control->ResetPointer(Run->Control, NULL, 0);
  }
}

// Expects the characters of Text, in order, from ReadKeyStroke of the
// firmware's console splitter (gST->ConIn), and nothing after them.
BOOLEAN ExpectConInText(const CHAR8 *Text) {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *ConIn = gRigST->ConIn;
  for (const CHAR8 *Expected = Text; *Expected != '\0'; Expected++) {
    EFI_INPUT_KEY Key = {0, 0};
    EFI_STATUS Status = ConIn->ReadKeyStroke(ConIn, &Key);
    if (Status != EFI_SUCCESS || Key.UnicodeChar != (CHAR16)(UINT8)*Expected) {
      RigPrint("RIG info ConIn key %u of \"%a\": %r, char %u\n", (UINTN)(Expected - Text), Text, Status,
               (UINTN)Key.UnicodeChar);
      return RigCheck(FALSE, "keys read through gST->ConIn", __LINE__);
    }
  }
  EFI_INPUT_KEY Key = {0, 0};
  return RigCheckStatus(ConIn->ReadKeyStroke(ConIn, &Key), EFI_NOT_READY, "no further key through gST->ConIn",
                        __LINE__);
}
