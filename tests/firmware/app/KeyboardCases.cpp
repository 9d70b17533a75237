// The keyboard on a real firmware screen: for one screen mode and one
// layout, initialize, select the layout, show, check what is on the screen
// against the driver's own image and the key anatomy, hide, and check that
// the screen is back as it was. The checks read the screen back through the
// graphics output; the runner checks the screenshots as well.
#include "RigCases.h"

STATIC EFI_GUID mKeyboardGuid = ON_SCREEN_KEYBOARD_PROTOCOL_GUID;
STATIC EFI_GUID mGraphicsOutputGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;

STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kBorder = {0x01, 0x00, 0x00, 0x00};
STATIC const EFI_GRAPHICS_OUTPUT_BLT_PIXEL kFace = {0x41, 0x32, 0x32, 0x00};

#define CELL_WIDTH  32u
#define CELL_HEIGHT 38u

// What a cell is drawn as, beyond an ordinary one-cell key.
enum CELL_KIND {
  CellKey = 0,      // framed key
  CellBlank,        // solid frame colour
  CellPieceLeft,    // first cell of a Space or Backspace run: right side open
  CellPieceMiddle,  // both sides open
  CellPieceRight,   // last cell of a run: left side open
  CellEnterLeft,    // left cell of the double-width Enter (drawn 64 pixels wide)
  CellEnterRight    // right cell: covered by the left cell's picture
};

struct SPECIAL_CELL {
  UINT8 Index;
  UINT8 Kind;
};

// One layout: its grid and the cells that are not ordinary keys.
struct LAYOUT_FACTS {
  const CHAR8 *Name;
  UINTN Columns;
  UINTN Rows;
  const SPECIAL_CELL *Special;
  UINTN SpecialCount;
};

STATIC const SPECIAL_CELL kFullSpecial[] = {
    {34, CellEnterLeft},   {35, CellEnterRight}, {45, CellBlank}, {47, CellBlank}, {49, CellPieceLeft},
    {50, CellPieceMiddle}, {51, CellPieceRight}, {54, CellBlank}, {59, CellBlank},
};
STATIC const SPECIAL_CELL kNumPadSpecial[] = {
    {0, CellPieceLeft}, {1, CellPieceMiddle}, {2, CellPieceRight}, {18, CellEnterLeft}, {19, CellEnterRight},
};
STATIC const SPECIAL_CELL kMainBlockSpecial[] = {{50, CellPieceLeft}, {51, CellPieceRight}};
STATIC const SPECIAL_CELL kSymbolsSpecial[] = {{37, CellPieceLeft}, {38, CellPieceMiddle}, {39, CellPieceRight}};

#define COUNT_OF(Array) (sizeof(Array) / sizeof((Array)[0]))

STATIC const LAYOUT_FACTS kLayouts[5] = {
    {"full", 12, 5, kFullSpecial, COUNT_OF(kFullSpecial)},
    {"numpad", 4, 5, kNumPadSpecial, COUNT_OF(kNumPadSpecial)},
    {"compact", 10, 4, NULL, 0},
    {"main_block", 13, 4, kMainBlockSpecial, COUNT_OF(kMainBlockSpecial)},
    {"symbols", 12, 4, kSymbolsSpecial, COUNT_OF(kSymbolsSpecial)},
};

STATIC UINT8 CellKind(const LAYOUT_FACTS *Layout, UINTN Index) {
  for (UINTN Special = 0; Special < Layout->SpecialCount; Special++) {
    if (Layout->Special[Special].Index == Index) {
      return Layout->Special[Special].Kind;
    }
  }
  return CellKey;
}

STATIC BOOLEAN SameColor(EFI_GRAPHICS_OUTPUT_BLT_PIXEL A, EFI_GRAPHICS_OUTPUT_BLT_PIXEL B) {
  return (A.Blue == B.Blue && A.Green == B.Green && A.Red == B.Red) ? TRUE : FALSE;
}

// A screen-sized picture read back from the graphics output.
struct SCREEN_COPY {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixels;
  UINTN Width;
  UINTN Height;
};

STATIC EFI_STATUS ReadScreen(EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop, SCREEN_COPY *Copy) {
  return Gop->Blt(Gop, Copy->Pixels, EfiBltVideoToBltBuffer, 0, 0, 0, 0, Copy->Width, Copy->Height, 0);
}

// First pixel where two equally sized pictures differ in any byte, or Count.
STATIC UINTN FirstDifference(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *A, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *B,
                             UINTN Count) {
  const UINT32 *Left = reinterpret_cast<const UINT32 *>(A);
  const UINT32 *Right = reinterpret_cast<const UINT32 *>(B);
  for (UINTN Index = 0; Index < Count; Index++) {
    if (Left[Index] != Right[Index]) {
      return Index;
    }
  }
  return Count;
}

// A background that no drawing step produces by chance, so that a missed
// or misplaced restore shows.
STATIC VOID PaintPattern(SCREEN_COPY *Copy) {
  for (UINTN Y = 0; Y < Copy->Height; Y++) {
    for (UINTN X = 0; X < Copy->Width; X++) {
      EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Pixel = &Copy->Pixels[Y * Copy->Width + X];
      Pixel->Blue = (UINT8)(X * 7 + Y * 3);
      Pixel->Green = (UINT8)(X ^ Y);
      Pixel->Red = (UINT8)(Y * 5 + 0x40);
      Pixel->Reserved = 0;
    }
  }
}

// Checks that the screen rectangle (X, Y, Width x Height) has Color; on a
// mismatch reports the first wrong pixel and returns FALSE.
STATIC BOOLEAN ExpectArea(const SCREEN_COPY *Screen, UINTN CellIndex, const CHAR8 *What, UINTN X, UINTN Y, UINTN Width,
                          UINTN Height, EFI_GRAPHICS_OUTPUT_BLT_PIXEL Color) {
  for (UINTN Row = Y; Row < Y + Height; Row++) {
    for (UINTN Column = X; Column < X + Width; Column++) {
      EFI_GRAPHICS_OUTPUT_BLT_PIXEL Got = Screen->Pixels[Row * Screen->Width + Column];
      if (!SameColor(Got, Color)) {
        RigPrint("RIG info cell %u %a: pixel %u,%u is B%u G%u R%u, expected B%u G%u R%u\n", CellIndex, What, Column,
                 Row, (UINTN)Got.Blue, (UINTN)Got.Green, (UINTN)Got.Red, (UINTN)Color.Blue, (UINTN)Color.Green,
                 (UINTN)Color.Red);
        return FALSE;
      }
    }
  }
  return TRUE;
}

// Checks the frame and the face ring of one cell at (X, Y): the parts of a
// key that no legend or picture reaches. A blank cell is frame colour
// throughout; open sides of joined pieces carry the face colour over the
// frame columns; the double-width Enter is one 64-pixel key.
STATIC BOOLEAN ExpectCell(const SCREEN_COPY *Screen, UINTN Index, UINT8 Kind, UINTN X, UINTN Y) {
  const UINTN W = CELL_WIDTH;
  const UINTN H = CELL_HEIGHT;
  if (Kind == CellEnterRight) {
    return TRUE;  // checked with its left cell
  }
  if (Kind == CellBlank) {
    return ExpectArea(Screen, Index, "blank cell", X, Y, W, H, kBorder);
  }
  const UINTN KeyWidth = Kind == CellEnterLeft ? 2 * W : W;
  BOOLEAN LeftOpen = (Kind == CellPieceMiddle || Kind == CellPieceRight) ? TRUE : FALSE;
  BOOLEAN RightOpen = (Kind == CellPieceMiddle || Kind == CellPieceLeft) ? TRUE : FALSE;
  BOOLEAN Good =
      ExpectArea(Screen, Index, "top frame", X, Y, KeyWidth, 2, kBorder) &&
      ExpectArea(Screen, Index, "bottom frame", X, Y + H - 2, KeyWidth, 2, kBorder) &&
      ExpectArea(Screen, Index, "left side", X, Y + 2, 2, H - 4, LeftOpen ? kFace : kBorder) &&
      ExpectArea(Screen, Index, "right side", X + KeyWidth - 2, Y + 2, 2, H - 4, RightOpen ? kFace : kBorder) &&
      ExpectArea(Screen, Index, "face ring top", X + 2, Y + 2, KeyWidth - 4, 2, kFace) &&
      ExpectArea(Screen, Index, "face ring bottom", X + 2, Y + H - 4, KeyWidth - 4, 2, kFace) &&
      ExpectArea(Screen, Index, "face ring left", X + 2, Y + 4, 2, H - 8, kFace) &&
      ExpectArea(Screen, Index, "face ring right", X + KeyWidth - 4, Y + 4, 2, H - 8, kFace);
  if (Good && Kind == CellEnterLeft) {
    // No frame between the halves: the legend sits lower, rows 16..21.
    Good = ExpectArea(Screen, Index, "Enter middle", X + W - 2, Y + 2, 4, 14, kFace);
  }
  return Good;
}

// The screenshot checks that the runner makes: the keyboard's outer frame
// rows and every blank cell.
STATIC VOID ExpectShotKeyboard(const LAYOUT_FACTS *Layout, UINTN KeyboardX, UINTN KeyboardY) {
  UINTN Width = Layout->Columns * CELL_WIDTH;
  UINTN Height = Layout->Rows * CELL_HEIGHT;
  RigExpectShotFill("shown", KeyboardX, KeyboardY, Width, 2, kBorder);
  RigExpectShotFill("shown", KeyboardX, KeyboardY + Height - 2, Width, 2, kBorder);
  for (UINTN Index = 0; Index < Layout->Columns * Layout->Rows; Index++) {
    UINTN X = KeyboardX + (Index % Layout->Columns) * CELL_WIDTH;
    UINTN Y = KeyboardY + (Index / Layout->Columns) * CELL_HEIGHT;
    UINT8 Kind = CellKind(Layout, Index);
    if (Kind == CellBlank) {
      RigExpectShotFill("shown", X, Y, CELL_WIDTH, CELL_HEIGHT, kBorder);
    } else if (Kind == CellKey) {
      RigExpectShotFill("shown", X + 2, Y + 2, CELL_WIDTH - 4, 2, kFace);
    }
  }
}

// What one keyboard case works with.
struct KEYBOARD_RUN {
  UINT32 ScreenWidth;
  UINT32 ScreenHeight;
  UINTN LayoutIndex;
  const LAYOUT_FACTS *Layout;
  RIG_CONTROL_PROTOCOL *Control;
  OSK *Keyboard;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop;
  SCREEN_COPY Before;
  SCREEN_COPY Now;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image;
};

// The steps of one case; the first failed check ends them.
STATIC VOID RunKeyboardSteps(KEYBOARD_RUN *Run) {
  const LAYOUT_FACTS *Layout = Run->Layout;
  RIG_CONTROL_PROTOCOL *Control = Run->Control;
  OSK *Keyboard = Run->Keyboard;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = Run->Gop;
  const UINT32 ScreenWidth = Run->ScreenWidth;
  const UINT32 ScreenHeight = Run->ScreenHeight;
  SCREEN_COPY &Before = Run->Before;
  SCREEN_COPY &Now = Run->Now;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image = Run->Image;
  const UINTN KeyboardWidth = Layout->Columns * CELL_WIDTH;
  const UINTN KeyboardHeight = Layout->Rows * CELL_HEIGHT;
  // A patterned screen under the keyboard, read back as the firmware keeps it.
  PaintPattern(&Now);
  RIG_EXPECT_STATUS(Gop->Blt(Gop, Now.Pixels, EfiBltBufferToVideo, 0, 0, 0, 0, ScreenWidth, ScreenHeight, 0),
                    EFI_SUCCESS, "paint the background");
  RIG_EXPECT_STATUS(ReadScreen(Gop, &Before), EFI_SUCCESS, "read the screen before show");
  RIG_SCREENSHOT("before", ScreenWidth, ScreenHeight);

  RIG_EXPECT_STATUS(Keyboard->InitializeKeyboard(Keyboard), EFI_SUCCESS, "InitializeKeyboard");
  RIG_EXPECT_STATUS(Keyboard->SetLayout(Keyboard, Run->LayoutIndex), EFI_SUCCESS, "SetLayout while hidden");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, FALSE, "KeyboardShown before show");
  RIG_EXPECT_STATUS(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, TRUE, "KeyboardShown after show");

  // Size and place: the grid's cells, centred, bottom edge 38 pixels up.
  UINTN Width = 0;
  UINTN Height = 0;
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardSize(Keyboard, &Width, &Height), EFI_SUCCESS, "GetKeyboardSize");
  RIG_EXPECT_EQ(Width, KeyboardWidth, "keyboard width");
  RIG_EXPECT_EQ(Height, KeyboardHeight, "keyboard height");
  UINTN KeyboardX = 0;
  UINTN KeyboardY = 0;
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardPosition(Keyboard, FALSE, &KeyboardY, &KeyboardX), EFI_SUCCESS,
                    "GetKeyboardPosition");
  RIG_EXPECT_EQ(KeyboardX, (ScreenWidth >> 1) - (KeyboardWidth >> 1), "keyboard left");
  RIG_EXPECT_EQ(KeyboardY, ScreenHeight - KeyboardHeight - 38, "keyboard top");
  RigPrint("RIG info keyboard %a at %u,%u, %ux%u, screen %ux%u\n", Layout->Name, KeyboardX, KeyboardY, Width, Height,
           (UINTN)ScreenWidth, (UINTN)ScreenHeight);

  // The pointer device got the whole screen as its range.
  const RIG_POINTER_STATE *Pointer = Control->Pointer;
  RIG_EXPECT(Pointer->CallCounts[RigPointerSetRange] >= 1, "SetRange called by show");
  RIG_EXPECT_EQ(Pointer->ReservedCalls, 0, "calls of the pointer device's platform slots");

  // On the screen: the keyboard image exactly inside its rectangle, the
  // background untouched outside it.
  RIG_EXPECT_STATUS(ReadScreen(Gop, &Now), EFI_SUCCESS, "read the screen after show");
  RIG_EXPECT_STATUS(Keyboard->GetKeyboardImage(Keyboard, (VOID **)&Image), EFI_SUCCESS, "GetKeyboardImage");
  for (UINTN Row = 0; Row < ScreenHeight; Row++) {
    const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Line = &Now.Pixels[Row * ScreenWidth];
    const EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Old = &Before.Pixels[Row * ScreenWidth];
    BOOLEAN Inside = (Row >= KeyboardY && Row < KeyboardY + KeyboardHeight) ? TRUE : FALSE;
    if (!Inside) {
      UINTN Column = FirstDifference(Line, Old, ScreenWidth);
      RIG_EXPECT(Column == ScreenWidth, "screen outside the keyboard unchanged by show");
      continue;
    }
    RIG_EXPECT(FirstDifference(Line, Old, KeyboardX) == KeyboardX, "screen left of the keyboard unchanged by show");
    UINTN Right = KeyboardX + KeyboardWidth;
    RIG_EXPECT(FirstDifference(Line + Right, Old + Right, ScreenWidth - Right) == ScreenWidth - Right,
               "screen right of the keyboard unchanged by show");
    UINTN Column = FirstDifference(Line + KeyboardX, &Image[(Row - KeyboardY) * KeyboardWidth], KeyboardWidth);
    if (Column != KeyboardWidth) {
      RigPrint("RIG info screen and GetKeyboardImage differ at %u,%u\n", KeyboardX + Column, Row);
    }
    RIG_EXPECT(Column == KeyboardWidth, "keyboard rectangle on the screen equals GetKeyboardImage");
  }

  // Frames, faces and blank cells where the geometry puts them.
  for (UINTN Index = 0; Index < Layout->Columns * Layout->Rows; Index++) {
    UINTN X = KeyboardX + (Index % Layout->Columns) * CELL_WIDTH;
    UINTN Y = KeyboardY + (Index / Layout->Columns) * CELL_HEIGHT;
    RIG_EXPECT(ExpectCell(&Now, Index, CellKind(Layout, Index), X, Y), "key cell frame and face colours");
  }
  RIG_SCREENSHOT("shown", ScreenWidth, ScreenHeight);
  ExpectShotKeyboard(Layout, KeyboardX, KeyboardY);

  RIG_EXPECT_STATUS(Keyboard->HideKeyboard(Keyboard), EFI_SUCCESS, "HideKeyboard");
  RIG_EXPECT_EQ(Keyboard->KeyboardShown, FALSE, "KeyboardShown after hide");
  RIG_EXPECT_STATUS(ReadScreen(Gop, &Now), EFI_SUCCESS, "read the screen after hide");
  UINTN Difference = FirstDifference(Now.Pixels, Before.Pixels, (UINTN)ScreenWidth * ScreenHeight);
  if (Difference != (UINTN)ScreenWidth * ScreenHeight) {
    RigPrint("RIG info first difference after hide at %u,%u\n", Difference % ScreenWidth, Difference / ScreenWidth);
  }
  RIG_EXPECT(Difference == (UINTN)ScreenWidth * ScreenHeight, "hide puts the screen back byte for byte");
  RIG_SCREENSHOT("hidden", ScreenWidth, ScreenHeight);
  RigExpectShotsSame("before", "hidden");
  RIG_EXPECT_STATUS(Keyboard->HideKeyboard(Keyboard), EFI_NOT_FOUND, "second HideKeyboard");
}

// One screen mode and one layout: the platform's part (mode, pointer), the
// steps, and a hidden keyboard and freed buffers whatever the outcome, so
// that the next case starts clean.
STATIC VOID RunKeyboardCase(UINT32 ScreenWidth, UINT32 ScreenHeight, UINTN LayoutIndex) {
  KEYBOARD_RUN Run;
  RigZero(&Run, sizeof(Run));
  Run.ScreenWidth = ScreenWidth;
  Run.ScreenHeight = ScreenHeight;
  Run.LayoutIndex = LayoutIndex;
  Run.Layout = &kLayouts[LayoutIndex];
  Run.Control = gRigSession.Control;
  RIG_EXPECT(Run.Control != NULL, "the helper's RIG_CONTROL_PROTOCOL");
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mKeyboardGuid, NULL, (VOID **)&Run.Keyboard), EFI_SUCCESS,
                    "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)");
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Run.Gop), EFI_SUCCESS,
                    "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)");
  RIG_EXPECT_STATUS(Run.Control->SetScreenMode(Run.Control, ScreenWidth, ScreenHeight), EFI_SUCCESS, "SetScreenMode");
  RIG_EXPECT_EQ(Run.Gop->Mode->Info->HorizontalResolution, ScreenWidth, "screen width after SetMode");
  RIG_EXPECT_EQ(Run.Gop->Mode->Info->VerticalResolution, ScreenHeight, "screen height after SetMode");
  RIG_EXPECT_STATUS(Run.Control->ResetPointer(Run.Control, NULL, 0), EFI_SUCCESS, "ResetPointer");

  UINTN ScreenBytes = (UINTN)ScreenWidth * ScreenHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  UINTN ImageBytes = Run.Layout->Columns * CELL_WIDTH * Run.Layout->Rows * CELL_HEIGHT * 4;
  Run.Before.Width = Run.Now.Width = ScreenWidth;
  Run.Before.Height = Run.Now.Height = ScreenHeight;
  if (!EFI_ERROR(gRigBS->AllocatePool(EfiLoaderData, ScreenBytes, (VOID **)&Run.Before.Pixels)) &&
      !EFI_ERROR(gRigBS->AllocatePool(EfiLoaderData, ScreenBytes, (VOID **)&Run.Now.Pixels)) &&
      !EFI_ERROR(gRigBS->AllocatePool(EfiLoaderData, ImageBytes, (VOID **)&Run.Image))) {
    RunKeyboardSteps(&Run);
  } else {
    RigCheck(FALSE, "pool for the screen copies", __LINE__);
  }
  if (Run.Keyboard->KeyboardShown) {
    Run.Keyboard->HideKeyboard(Run.Keyboard);
  }
  if (Run.Image != NULL) {
    gRigBS->FreePool(Run.Image);
  }
  if (Run.Now.Pixels != NULL) {
    gRigBS->FreePool(Run.Now.Pixels);
  }
  if (Run.Before.Pixels != NULL) {
    gRigBS->FreePool(Run.Before.Pixels);
  }
}

VOID CaseKeyboard800x600Full(VOID) { RunKeyboardCase(800, 600, 0); }
VOID CaseKeyboard800x600NumPad(VOID) { RunKeyboardCase(800, 600, 1); }
VOID CaseKeyboard800x600Compact(VOID) { RunKeyboardCase(800, 600, 2); }
VOID CaseKeyboard800x600MainBlock(VOID) { RunKeyboardCase(800, 600, 3); }
VOID CaseKeyboard800x600Symbols(VOID) { RunKeyboardCase(800, 600, 4); }
VOID CaseKeyboard1024x768Full(VOID) { RunKeyboardCase(1024, 768, 0); }
VOID CaseKeyboard1024x768NumPad(VOID) { RunKeyboardCase(1024, 768, 1); }
VOID CaseKeyboard1024x768Compact(VOID) { RunKeyboardCase(1024, 768, 2); }
VOID CaseKeyboard1024x768MainBlock(VOID) { RunKeyboardCase(1024, 768, 3); }
VOID CaseKeyboard1024x768Symbols(VOID) { RunKeyboardCase(1024, 768, 4); }

// The picture of the keyboard for people: the full layout on an 800x600
// screen cleared to a blue on which the keyboard's dark frame shows.
VOID CaseKeyboardPicture(VOID) {
  RIG_CONTROL_PROTOCOL *Control = gRigSession.Control;
  RIG_EXPECT(Control != NULL, "the helper's RIG_CONTROL_PROTOCOL");
  OSK *Keyboard = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mKeyboardGuid, NULL, (VOID **)&Keyboard), EFI_SUCCESS,
                    "LocateProtocol(ON_SCREEN_KEYBOARD_PROTOCOL)");
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop = NULL;
  RIG_EXPECT_STATUS(gRigBS->LocateProtocol(&mGraphicsOutputGuid, NULL, (VOID **)&Gop), EFI_SUCCESS,
                    "LocateProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL)");
  RIG_EXPECT_STATUS(Control->SetScreenMode(Control, 800, 600), EFI_SUCCESS, "SetScreenMode");
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Backdrop = {0x80, 0x48, 0x20, 0};
  RIG_EXPECT_STATUS(Gop->Blt(Gop, &Backdrop, EfiBltVideoFill, 0, 0, 0, 0, 800, 600, 0), EFI_SUCCESS, "clear");
  RIG_EXPECT_STATUS(Keyboard->InitializeKeyboard(Keyboard), EFI_SUCCESS, "InitializeKeyboard");
  RIG_EXPECT_STATUS(Keyboard->SetLayout(Keyboard, 0), EFI_SUCCESS, "SetLayout");
  RIG_EXPECT_STATUS(Keyboard->ShowKeyboard(Keyboard), EFI_SUCCESS, "ShowKeyboard");
  BOOLEAN Shot = RigScreenshot("keyboard", 800, 600);
  RIG_EXPECT_STATUS(Keyboard->HideKeyboard(Keyboard), EFI_SUCCESS, "HideKeyboard");
  RIG_EXPECT(Shot, "screenshot taken");
  RigExpectShotFill("keyboard", 0, 0, 800, 372, Backdrop);
}
