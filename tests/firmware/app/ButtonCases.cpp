// The on-screen buttons and the Delete hot zone in real firmware: where
// DrawButtons puts the buttons and what the pointer device gets, the three
// signal protocols installed the way a platform would, slot 17, and the
// zone's arming and end. Button pixels are read back through the graphics
// output and checked against the button anatomy; keys are read through the
// driver's own console-input handle.
#include "KeyRecord.h"
#include "PlatformServices.h"
#include "RigCases.h"

STATIC EFI_GUID mKeyboardGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
STATIC EFI_GUID mTextOutGuid = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL_GUID;
STATIC EFI_GUID mTextInGuid = EFI_SIMPLE_TEXT_INPUT_PROTOCOL_GUID;
STATIC EFI_GUID mKeyRecordGuid = KEY_RECORD_PROTOCOL_GUID;
STATIC EFI_GUID mButtonActiveGuid = BUTTON_ACTIVE_PROTOCOL_GUID;
STATIC EFI_GUID mButtonInactiveGuid = BUTTON_INACTIVE_PROTOCOL_GUID;
STATIC EFI_GUID mEscapeKeyGuid = ESCAPE_KEY_PROTOCOL_GUID;
STATIC EFI_GUID mDelZoneEndGuid = DEL_ZONE_END_PROTOCOL_GUID;

#define BUTTON_W 54u
#define BUTTON_H 40u

// The button palette.
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kSide = {0xC9, 0xC5, 0xCB, 0};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kDark = {0xB9, 0xB3, 0xBA, 0};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kLight = {0xD9, 0xD7, 0xDC, 0};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kPanel = {0x33, 0x00, 0x00, 0};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kCream = {0xCC, 0xFF, 0xFF, 0};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kGreen = {0x66, 0xCA, 0x33, 0};

// The keys of the small keyboard on the keyboard button: left, top, right,
// bottom, inclusive.
STATIC const UINT8 kButtonKeys[13][4] = {
    {6, 7, 11, 12},  {15, 7, 20, 12},  {24, 7, 29, 12},  {33, 7, 38, 12},  {42, 7, 47, 12},
    {6, 17, 13, 22}, {16, 17, 21, 22}, {24, 17, 29, 22}, {32, 17, 37, 22}, {40, 17, 47, 22},
    {6, 27, 11, 32}, {18, 27, 35, 32}, {42, 27, 47, 32},
};

enum BUTTON_KIND { ButtonEsc, ButtonKeyboardActive, ButtonKeyboardInactive };

// What one case works with.
struct BUTTON_RUN {
  RIG_CONTROL_PROTOCOL *Control;
  OSK *Keyboard;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *TextOut;  // the console the driver draws beside
  UINTN TextOriginX;
  UINTN TextOriginY;
  UINTN TextRight;
  // Where the buttons belong beside that text area.
  UINTN KeyboardX;
  UINTN EscX;
  UINTN ButtonY;
  UINTN GetStatesAtEnd;  // GetState calls right after the zone's end
};

STATIC BOOLEAN SamePixel(EFI_GRAPHICS_OUTPUT_BLT_PIXEL A, EFI_GRAPHICS_OUTPUT_BLT_PIXEL B) {
  return (A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red) ? TRUE : FALSE;
}

// Checks one box of a 54x40 button read back from the screen.
STATIC BOOLEAN ExpectBox(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Button, const CHAR8 *What, UINTN Left, UINTN Top,
                         UINTN Right, UINTN Bottom, EFI_GRAPHICS_OUTPUT_BLT_PIXEL Color) {
  for (UINTN Y = Top; Y <= Bottom; Y++) {
    for (UINTN X = Left; X <= Right; X++) {
      EFI_GRAPHICS_OUTPUT_BLT_PIXEL Got = Button[Y * BUTTON_W + X];
      if (!SamePixel(Got, Color)) {
        RigPrint("RIG info button %a: pixel %u,%u is B%u G%u R%u, expected B%u G%u R%u\n", What, X, Y, (UINTN)Got.Blue,
                 (UINTN)Got.Green, (UINTN)Got.Red, (UINTN)Color.Blue, (UINTN)Color.Green, (UINTN)Color.Red);
        return FALSE;
      }
    }
  }
  return TRUE;
}

// Reads the button at (X, Y) off the screen and checks its anatomy: sides,
// bands, panel, the lower bands that tell Esc from the keyboard button, and
// the colour of the keyboard button's keys.
STATIC BOOLEAN ExpectButtonAt(BUTTON_RUN *Run, UINTN X, UINTN Y, BUTTON_KIND Kind) {
  STATIC EFI_GRAPHICS_OUTPUT_BLT_PIXEL Button[BUTTON_W * BUTTON_H];
  if (EFI_ERROR(Run->Gop->Blt(Run->Gop, Button, EfiBltVideoToBltBuffer, X, Y, 0, 0, BUTTON_W, BUTTON_H, 0))) {
    RigPrint("RIG info button at %u,%u cannot be read back\n", X, Y);
    return FALSE;
  }
  BOOLEAN Good = ExpectBox(Button, "left side", 0, 0, 1, BUTTON_H - 1, kSide) &&
                 ExpectBox(Button, "right side", 52, 0, 53, BUTTON_H - 1, kSide) &&
                 ExpectBox(Button, "top dark band", 2, 0, 51, 1, kDark) &&
                 ExpectBox(Button, "top light band", 2, 2, 51, 3, kLight) &&
                 ExpectBox(Button, "panel top", 4, 4, 49, 6, kPanel);
  if (!Good) {
    return FALSE;
  }
  if (Kind == ButtonEsc) {
    return ExpectBox(Button, "Esc lower dark band", 2, 35, 51, 36, kDark) &&
           ExpectBox(Button, "Esc lower light band", 2, 37, 51, 38, kLight) &&
           ExpectBox(Button, "Esc last row", 2, 39, 51, 39, kDark);
  }
  Good = ExpectBox(Button, "keyboard lower dark band", 2, 36, 51, 37, kDark) &&
         ExpectBox(Button, "keyboard lower light band", 2, 38, 51, 39, kLight);
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Keys = Kind == ButtonKeyboardActive ? kGreen : kCream;
  for (UINTN Key = 0; Good && Key < 13; Key++) {
    Good = ExpectBox(Button, Kind == ButtonKeyboardActive ? "green key" : "cream key", kButtonKeys[Key][0],
                     kButtonKeys[Key][1], kButtonKeys[Key][2], kButtonKeys[Key][3], Keys);
  }
  return Good;
}

// The Want interface of the first handle that carries Carrying (and Also,
// when given): how the driver finds its text console, and how a console
// reader finds the driver's console input.
STATIC VOID *FindInterface(EFI_GUID *Carrying, EFI_GUID *Want, EFI_GUID *Also) {
  UINTN Count = 0;
  EFI_HANDLE *Handles = NULL;
  if (EFI_ERROR(gRigBS->LocateHandleBuffer(ByProtocol, Carrying, NULL, &Count, &Handles))) {
    return NULL;
  }
  VOID *Found = NULL;
  for (UINTN Index = 0; Index < Count && Found == NULL; Index++) {
    VOID *Interface = NULL;
    if (!EFI_ERROR(gRigBS->HandleProtocol(Handles[Index], Want, &Interface)) &&
        (Also == NULL || !EFI_ERROR(gRigBS->OpenProtocol(Handles[Index], Also, NULL, NULL, Handles[Index],
                                                         EFI_OPEN_PROTOCOL_TEST_PROTOCOL)))) {
      Found = Interface;
    }
  }
  gRigBS->FreePool(Handles);
  return Found;
}

// The platform's part before a case: the protocols, the screen mode, a
// fresh pointer log, a driver that knows its text console (its show finds
// it) and a screen cleared to a colour no button has.
STATIC BOOLEAN PrepareRun(BUTTON_RUN *Run, UINT32 Width, UINT32 Height) {
  RigZero(Run, sizeof(*Run));
  Run->Control = gRigSession.Control;
  if (!RigCheck(Run->Control != NULL ? TRUE : FALSE, "the helper's RIG_CONTROL_PROTOCOL", __LINE__) ||
      !RigCheckStatus(gRigBS->LocateProtocol(&mKeyboardGuid, NULL, (VOID **)&Run->Keyboard), EFI_SUCCESS,
                      "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)", __LINE__) ||
      !RigCheckStatus(gRigBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Run->Gop), EFI_SUCCESS,
                      "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)", __LINE__) ||
      !RigCheckStatus(Run->Control->SetScreenMode(Run->Control, Width, Height), EFI_SUCCESS, "SetScreenMode",
                      __LINE__)) {
    return FALSE;
  }
  OSK *Keyboard = Run->Keyboard;
  if (!RigCheckStatus(Keyboard->InitializeKeyboard(Keyboard), EFI_SUCCESS, "InitializeKeyboard", __LINE__) ||
      !RigCheckStatus(Keyboard->SetGraphicsOutput(Keyboard, Run->Gop, FALSE), EFI_SUCCESS, "SetGraphicsOutput",
                      __LINE__) ||
      !RigCheckStatus(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard", __LINE__) ||
      !RigCheckStatus(Keyboard->HideKeyboard(Keyboard), EFI_SUCCESS, "HideKeyboard", __LINE__)) {
    return FALSE;
  }
  Run->TextOut =
      static_cast<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *>(FindInterface(&mTextOutGuid, &mTextOutGuid, &mGraphicsOutputGuid));
  if (!RigCheck(Run->TextOut != NULL ? TRUE : FALSE, "a text console beside a graphics output", __LINE__)) {
    return FALSE;
  }
  UINTN Columns = 0;
  UINTN Rows = 0;
  Run->TextOut->QueryMode(Run->TextOut, (UINTN)Run->TextOut->Mode->Mode, &Columns, &Rows);
  Run->TextOriginX = (Width - Columns * 8) >> 1;
  Run->TextOriginY = (Height - Rows * 19) >> 1;
  Run->TextRight = Run->TextOriginX + Columns * 8;
  Run->KeyboardX = Run->TextRight - 60;
  Run->EscX = Run->TextRight - 118;
  Run->ButtonY = Run->TextOriginY + 2;
  RigPrint("RIG info screen %ux%u, text %ux%u at %u,%u\n", (UINTN)Width, (UINTN)Height, Columns, Rows, Run->TextOriginX,
           Run->TextOriginY);
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Backdrop = {0x20, 0x60, 0x10, 0};
  if (!RigCheckStatus(Run->Gop->Blt(Run->Gop, &Backdrop, EfiBltVideoFill, 0, 0, 0, 0, Width, Height, 0), EFI_SUCCESS,
                      "clear the screen", __LINE__)) {
    return FALSE;
  }
  return RigCheckStatus(Run->Control->ResetPointer(Run->Control, NULL, 0), EFI_SUCCESS, "ResetPointer", __LINE__);
}

// Counts the logged pointer-device calls of Member from index From on.
STATIC UINTN CountLogged(const RIG_POINTER_STATE *Pointer, UINTN From, UINT32 Member) {
  UINTN Count = 0;
  for (UINTN Index = From; Index < Pointer->LogCount && Index < RIG_POINTER_LOG_SIZE; Index++) {
    Count += Pointer->Log[Index].Member == Member ? 1 : 0;
  }
  return Count;
}

// One installation of a signal protocol on a new handle, undone afterwards
// so that the database does not grow from case to case.
STATIC EFI_STATUS InstallSignal(EFI_GUID *Guid) {
  EFI_HANDLE Handle = NULL;
  EFI_STATUS Status = gRigBS->InstallProtocolInterface(&Handle, Guid, EFI_NATIVE_INTERFACE, NULL);
  if (!EFI_ERROR(Status)) {
    gRigBS->UninstallProtocolInterface(Handle, Guid, NULL);
  }
  return Status;
}

// The driver's console input, as a console reader of its handle finds it.
STATIC EFI_SIMPLE_TEXT_INPUT_PROTOCOL *FindDriverTextIn(VOID) {
  return static_cast<EFI_SIMPLE_TEXT_INPUT_PROTOCOL *>(FindInterface(&mKeyRecordGuid, &mTextInGuid, NULL));
}

// Reads and drops every key waiting; returns how many there were.
STATIC UINTN DrainKeys(EFI_SIMPLE_TEXT_INPUT_PROTOCOL *TextIn) {
  UINTN Count = 0;
  EFI_INPUT_KEY Key;
  while (!EFI_ERROR(TextIn->ReadKeyStroke(TextIn, &Key))) {
    Count++;
  }
  return Count;
}

// Ends the armed zone with an installation of DEL_ZONE_END_PROTOCOL while
// the keyboard is shown: the keyboard stays on the screen as it was (the
// runner compares the screenshots), then it is hidden.
STATIC BOOLEAN EndZoneKeepsKeyboard(BUTTON_RUN *Run) {
  OSK *Keyboard = Run->Keyboard;
  if (!RigScreenshot("armed", 800, 600) ||
      !RigCheckStatus(InstallSignal(&mDelZoneEndGuid), EFI_SUCCESS, "install DEL_ZONE_END_PROTOCOL", __LINE__)) {
    return FALSE;
  }
  Run->GetStatesAtEnd = Run->Control->Pointer->CallCounts[RigPointerGetState];
  gRigBS->Stall(200000);
  if (!RigCheckEqual(Keyboard->KeyboardShown, TRUE, "KeyboardShown after the end", __LINE__) ||
      !RigScreenshot("ended", 800, 600)) {
    return FALSE;
  }
  RigExpectShotsSame("armed", "ended");
  return RigCheckStatus(Keyboard->HideKeyboard(Keyboard), EFI_SUCCESS, "HideKeyboard", __LINE__);
}

// DrawButtons on an 800x600 screen beside the driver's text area: both
// buttons where the geometry puts them, their rectangles at the pointer
// device, the screenshot agreeing.
VOID CaseButtonsDrawn800x600(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 800, 600)) {
    return;
  }
  OSK *Keyboard = Run.Keyboard;
  const RIG_POINTER_STATE *Pointer = Run.Control->Pointer;
  RIG_EXPECT(Run.TextRight >= 118 && Run.TextRight <= 800 && Run.ButtonY + BUTTON_H <= 600,
             "the buttons fit on the screen");
  RIG_EXPECT_STATUS(InstallSignal(&mButtonInactiveGuid), EFI_SUCCESS, "install BUTTON_INACTIVE_PROTOCOL");
  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, NULL, 0), EFI_SUCCESS, "ResetPointer");

  RIG_EXPECT_STATUS(Keyboard->DrawButtons(Keyboard), EFI_SUCCESS, "DrawButtons");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.KeyboardX, Run.ButtonY, ButtonKeyboardInactive),
             "keyboard button, cream, at R - 60");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.EscX, Run.ButtonY, ButtonEsc), "Esc button at R - 118");
  RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerSetButtonRects], 1, "SetButtonRects calls");
  RIG_EXPECT_EQ(Pointer->ReservedCalls, 0, "calls of the pointer device's platform slots");
  const BUTTON_RECT *Rects = Pointer->ButtonRects;
  for (UINTN Index = 0; Index < 3; Index++) {
    UINTN Left = Index < 2 ? Run.KeyboardX : Run.EscX;
    RIG_EXPECT_EQ(Rects[Index].Left, Left, "button rectangle left");
    RIG_EXPECT_EQ(Rects[Index].Right, Left + BUTTON_W, "button rectangle right");
    RIG_EXPECT_EQ(Rects[Index].Top, Run.ButtonY, "button rectangle top");
    RIG_EXPECT_EQ(Rects[Index].Bottom, Run.ButtonY + BUTTON_H, "button rectangle bottom");
  }
  RIG_SCREENSHOT("buttons", 800, 600);
  RigExpectShotFill("buttons", Run.KeyboardX, Run.ButtonY, 2, BUTTON_H, kSide);
  RigExpectShotFill("buttons", Run.EscX + 52, Run.ButtonY, 2, BUTTON_H, kSide);
  RigExpectShotFill("buttons", Run.KeyboardX + 18, Run.ButtonY + 27, 18, 6, kCream);
  RigExpectShotFill("buttons", Run.EscX + 2, Run.ButtonY + 35, 50, 2, kDark);
  // Nothing else drawn: the backdrop between and around the buttons.
  RigExpectShotFill("buttons", Run.EscX + BUTTON_W, Run.ButtonY, 4, BUTTON_H, {0x20, 0x60, 0x10, 0});
  RigExpectShotFill("buttons", 0, Run.ButtonY + BUTTON_H, 800, 600 - Run.ButtonY - BUTTON_H, {0x20, 0x60, 0x10, 0});
}

// With a caller-managed 1024x768 screen the buttons stand at fixed places
// near its top right, whatever the text mode.
VOID CaseButtonsDrawn1024x768CallerManaged(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 1024, 768)) {
    return;
  }
  OSK *Keyboard = Run.Keyboard;
  RIG_EXPECT_STATUS(Keyboard->SetGraphicsOutput(Keyboard, Run.Gop, TRUE), EFI_SUCCESS,
                    "SetGraphicsOutput, caller-managed");
  EFI_STATUS Status = Keyboard->DrawButtons(Keyboard);
  // Back to a screen the driver manages, whatever the checks find.
  Keyboard->SetGraphicsOutput(Keyboard, Run.Gop, FALSE);
  RIG_EXPECT_STATUS(Status, EFI_SUCCESS, "DrawButtons");
  RIG_EXPECT(ExpectButtonAt(&Run, 962, 77, ButtonKeyboardInactive), "keyboard button at (962, 77)");
  RIG_EXPECT(ExpectButtonAt(&Run, 904, 77, ButtonEsc), "Esc button at (904, 77)");
  const BUTTON_RECT *Rects = Run.Control->Pointer->ButtonRects;
  RIG_EXPECT(Rects[0].Left == 962 && Rects[0].Right == 1016 && Rects[0].Top == 77 && Rects[0].Bottom == 117,
             "keyboard button rectangle");
  RIG_EXPECT(Rects[1].Left == 962 && Rects[1].Right == 1016, "second keyboard button rectangle");
  RIG_EXPECT(Rects[2].Left == 904 && Rects[2].Right == 958 && Rects[2].Top == 77 && Rects[2].Bottom == 117,
             "Esc button rectangle");
  RIG_SCREENSHOT("buttons", 1024, 768);
  RigExpectShotFill("buttons", 962 + 6, 77 + 7, 6, 6, kCream);
  RigExpectShotFill("buttons", 904, 77, 2, BUTTON_H, kSide);
}

// The two button signals switch the keyboard button's look, each inside a
// hide and show of the cursor; the Esc button stays.
VOID CaseButtonSignalsSwitchLook(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 800, 600)) {
    return;
  }
  OSK *Keyboard = Run.Keyboard;
  const RIG_POINTER_STATE *Pointer = Run.Control->Pointer;
  RIG_EXPECT_STATUS(Keyboard->DrawButtons(Keyboard), EFI_SUCCESS, "DrawButtons");

  UINTN Logged = Pointer->LogCount;
  RIG_EXPECT_STATUS(InstallSignal(&mButtonActiveGuid), EFI_SUCCESS, "install BUTTON_ACTIVE_PROTOCOL");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.KeyboardX, Run.ButtonY, ButtonKeyboardActive),
             "keyboard button green after the signal");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.EscX, Run.ButtonY, ButtonEsc), "Esc button unchanged");
  RIG_EXPECT_EQ(CountLogged(Pointer, Logged, RigPointerHideCursor), 1, "HideCursor calls of the signal");
  RIG_EXPECT_EQ(CountLogged(Pointer, Logged, RigPointerShowCursor), 1, "ShowCursor calls of the signal");
  RIG_EXPECT(Pointer->CursorShown, "cursor shown after the signal");
  RIG_SCREENSHOT("active", 800, 600);
  RigExpectShotFill("active", Run.KeyboardX + 6, Run.ButtonY + 7, 6, 6, kGreen);

  Logged = Pointer->LogCount;
  RIG_EXPECT_STATUS(InstallSignal(&mButtonInactiveGuid), EFI_SUCCESS, "install BUTTON_INACTIVE_PROTOCOL");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.KeyboardX, Run.ButtonY, ButtonKeyboardInactive),
             "keyboard button cream after the signal");
  RIG_EXPECT_EQ(CountLogged(Pointer, Logged, RigPointerHideCursor), 1, "HideCursor calls of the signal");
  RIG_EXPECT_EQ(CountLogged(Pointer, Logged, RigPointerShowCursor), 1, "ShowCursor calls of the signal");

  // A redraw keeps the look the signals left.
  RIG_EXPECT_STATUS(InstallSignal(&mButtonActiveGuid), EFI_SUCCESS, "install BUTTON_ACTIVE_PROTOCOL again");
  RIG_EXPECT_STATUS(Keyboard->DrawButtons(Keyboard), EFI_SUCCESS, "DrawButtons again");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.KeyboardX, Run.ButtonY, ButtonKeyboardActive), "keyboard button still green");
  RIG_EXPECT_STATUS(InstallSignal(&mButtonInactiveGuid), EFI_SUCCESS, "install BUTTON_INACTIVE_PROTOCOL again");
}

// Installing ESCAPE_KEY_PROTOCOL types one Esc into the driver's console
// input, with the keyboard hidden.
VOID CaseEscapeSignalTypesEsc(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 800, 600)) {
    return;
  }
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *TextIn = FindDriverTextIn();
  RIG_EXPECT(TextIn != NULL, "the driver's console input");
  DrainKeys(TextIn);
  RIG_EXPECT_STATUS(InstallSignal(&mEscapeKeyGuid), EFI_SUCCESS, "install ESCAPE_KEY_PROTOCOL");
  EFI_INPUT_KEY Key = {0xFFFF, 0xFFFF};
  RIG_EXPECT_STATUS(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS, "ReadKeyStroke after the signal");
  RIG_EXPECT_EQ(Key.ScanCode, SCAN_ESC, "ScanCode");
  RIG_EXPECT_EQ(Key.UnicodeChar, 0, "UnicodeChar");
  RIG_EXPECT_STATUS(TextIn->ReadKeyStroke(TextIn, &Key), EFI_NOT_READY, "no second key");
  RIG_EXPECT_EQ(Run.Control->Pointer->CallCounts[RigPointerHideCursor], 1, "HideCursor calls");
  RIG_EXPECT_EQ(Run.Control->Pointer->CallCounts[RigPointerShowCursor], 1, "ShowCursor calls");
}

// Slot 17 shows the keyboard with the button green and hides it with the
// button cream, putting the screen back; the cursor is shown at the end.
VOID CaseKeyboardButtonActionShowsHides(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 800, 600)) {
    return;
  }
  OSK *Keyboard = Run.Keyboard;
  const RIG_POINTER_STATE *Pointer = Run.Control->Pointer;
  RIG_EXPECT_STATUS(Keyboard->DrawButtons(Keyboard), EFI_SUCCESS, "DrawButtons");
  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, NULL, 0), EFI_SUCCESS, "ResetPointer");
  RIG_SCREENSHOT("before", 800, 600);

  RIG_EXPECT_STATUS(Keyboard->KeyboardButtonAction(Keyboard, KEYBOARD_BUTTON_ACTION_SHOW), EFI_SUCCESS,
                    "KeyboardButtonAction(2)");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, TRUE, "KeyboardShown after action 2");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.KeyboardX, Run.ButtonY, ButtonKeyboardActive),
             "keyboard button green after action 2");
  RIG_EXPECT(Pointer->LogCount >= 3 && Pointer->Log[0].Member == RigPointerHideCursor &&
                 Pointer->Log[Pointer->LogCount - 1].Member == RigPointerShowCursor,
             "action 2 starts with HideCursor and ends with ShowCursor");
  RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerSetRange], 1, "SetRange of the show");
  RIG_EXPECT(Pointer->CursorShown, "cursor shown after action 2");
  UINTN KeyboardLeft = 0;
  UINTN KeyboardTop = 0;
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardPosition(Keyboard, FALSE, &KeyboardTop, &KeyboardLeft), EFI_SUCCESS,
                    "GetKeyboardPosition");
  RIG_SCREENSHOT("shown", 800, 600);
  RigExpectShotFill("shown", KeyboardLeft, KeyboardTop, 12 * 32, 2, {0x01, 0x00, 0x00, 0});

  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, NULL, 0), EFI_SUCCESS, "ResetPointer");
  RIG_EXPECT_STATUS(Keyboard->KeyboardButtonAction(Keyboard, KEYBOARD_BUTTON_ACTION_HIDE), EFI_SUCCESS,
                    "KeyboardButtonAction(3)");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, FALSE, "KeyboardShown after action 3");
  RIG_EXPECT(ExpectButtonAt(&Run, Run.KeyboardX, Run.ButtonY, ButtonKeyboardInactive),
             "keyboard button cream after action 3");
  RIG_EXPECT(Pointer->LogCount >= 1 && Pointer->Log[0].Member == RigPointerHideCursor,
             "action 3 starts with HideCursor");
  RIG_EXPECT(Pointer->Log[Pointer->LogCount - 1].Member == RigPointerShowCursor, "action 3 ends with ShowCursor");
  RIG_SCREENSHOT("hidden", 800, 600);
  RigExpectShotsSame("before", "hidden");

  // Hidden already: the hide's EFI_NOT_FOUND is not passed on.
  RIG_EXPECT_STATUS(Keyboard->KeyboardButtonAction(Keyboard, KEYBOARD_BUTTON_ACTION_HIDE), EFI_SUCCESS,
                    "KeyboardButtonAction(3) while hidden");
  RIG_EXPECT_STATUS(Keyboard->KeyboardButtonAction(Keyboard, 7), EFI_SUCCESS, "KeyboardButtonAction(7)");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, FALSE, "KeyboardShown after action 7");
}

// The zone's arming hands the pointer device the zone and mode 5; a second
// arming only shows the cursor; an installation of DEL_ZONE_END_PROTOCOL
// leaves the shown keyboard on the screen as it was.
VOID CaseDelZoneArmedAndEnded(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 800, 600)) {
    return;
  }
  OSK *Keyboard = Run.Keyboard;
  const RIG_POINTER_STATE *Pointer = Run.Control->Pointer;
  RIG_EXPECT_STATUS(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard");
  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, NULL, 0), EFI_SUCCESS, "ResetPointer");
  RIG_EXPECT_STATUS(Keyboard->EnableDelZone(Keyboard), EFI_SUCCESS, "EnableDelZone");
  RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerSetZone], 1, "SetZone calls");
  RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerSetPointerMode], 1, "SetPointerMode calls");
  UINTN Zone = Pointer->LogCount;
  for (UINTN Index = 0; Index < Pointer->LogCount && Index < RIG_POINTER_LOG_SIZE; Index++) {
    if (Pointer->Log[Index].Member == RigPointerSetZone) {
      Zone = Index;
    }
  }
  RIG_EXPECT(Zone < Pointer->LogCount, "SetZone in the log");
  const UINT32 *Args = Pointer->Log[Zone].Args;
  RIG_EXPECT_EQ(Args[0], Run.TextOriginX, "zone left");
  RIG_EXPECT_EQ(Args[1], Run.TextOriginY, "zone top");
  RIG_EXPECT_EQ(Args[2], Run.TextOriginX + 128, "zone right");
  RIG_EXPECT_EQ(Args[3], Run.TextOriginY + 76, "zone bottom");
  RIG_EXPECT(Zone + 1 < Pointer->LogCount && Pointer->Log[Zone + 1].Member == RigPointerSetPointerMode &&
                 Pointer->Log[Zone + 1].Args[0] == 5,
             "SetPointerMode(5) right after SetZone");

  RIG_EXPECT_STATUS(Keyboard->EnableDelZone(Keyboard), EFI_SUCCESS, "second EnableDelZone");
  RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerSetZone], 1, "no second SetZone");
  RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerShowCursor], 1, "the second arming shows the cursor");

  EndZoneKeepsKeyboard(&Run);
}

// Needs the poll timer's reads: while shown and armed the driver polls the
// pointer device; after DEL_ZONE_END_PROTOCOL it stops, the keyboard still
// on the screen as it was.
VOID CaseDelZoneEndStopsPolling(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 800, 600)) {
    return;
  }
  OSK *Keyboard = Run.Keyboard;
  const RIG_POINTER_STATE *Pointer = Run.Control->Pointer;
  RIG_EXPECT_STATUS(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard");
  RIG_EXPECT_STATUS(Keyboard->EnableDelZone(Keyboard), EFI_SUCCESS, "EnableDelZone");
  UINTN Before = Pointer->CallCounts[RigPointerGetState];
  gRigBS->Stall(200000);
  UINTN Polled = Pointer->CallCounts[RigPointerGetState];
  RIG_EXPECT(Polled > Before, "GetState calls grow while the keyboard is shown");
  if (!EndZoneKeepsKeyboard(&Run)) {
    return;
  }
  RIG_EXPECT_EQ(Pointer->CallCounts[RigPointerGetState], Run.GetStatesAtEnd, "GetState calls after the end");
}

// Needs the poll timer's zone test: a release inside the armed zone types
// Delete into the driver's console input.
VOID CaseDelZoneReleaseTypesDelete(VOID) {
  BUTTON_RUN Run;
  if (!PrepareRun(&Run, 800, 600)) {
    return;
  }
  OSK *Keyboard = Run.Keyboard;
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL *TextIn = FindDriverTextIn();
  RIG_EXPECT(TextIn != NULL, "the driver's console input");
  RIG_EXPECT_STATUS(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard");
  RIG_EXPECT_STATUS(Keyboard->EnableDelZone(Keyboard), EFI_SUCCESS, "EnableDelZone");
  DrainKeys(TextIn);
  // A release 8 pixels right of and 20 below the text origin: text column
  // 1, text row 0 of the zone.
  RIG_POINTER_STEP Release = {POINTER_STATE_RELEASED, (UINT32)Run.TextOriginX + 8, (UINT32)Run.TextOriginY + 20};
  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, &Release, 1), EFI_SUCCESS, "ResetPointer with a release");
  gRigBS->Stall(200000);
  RIG_EXPECT_EQ(Run.Control->Pointer->ScriptNext, 1, "the release was read");
  EFI_INPUT_KEY Key = {0xFFFF, 0xFFFF};
  RIG_EXPECT_STATUS(TextIn->ReadKeyStroke(TextIn, &Key), EFI_SUCCESS, "ReadKeyStroke after the release");
  RIG_EXPECT_EQ(Key.ScanCode, SCAN_DELETE, "ScanCode");
  RIG_EXPECT_EQ(Key.UnicodeChar, 0, "UnicodeChar");
  RIG_EXPECT_STATUS(InstallSignal(&mDelZoneEndGuid), EFI_SUCCESS, "install DEL_ZONE_END_PROTOCOL");
  RIG_EXPECT_STATUS(Keyboard->HideKeyboard(Keyboard), EFI_SUCCESS, "HideKeyboard");
}
