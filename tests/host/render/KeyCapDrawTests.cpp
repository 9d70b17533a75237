// Key cell drawing: every kind of cell on the screen and in KeyboardImage,
// the double-width Enter, the joined pieces, and the calls that must draw
// nothing.
#include "RenderFixture.h"

namespace {

constexpr UINTN kCell = 13;  // row 1, column 1 of the 12x5 grid

class KeyCapDrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Initialize();
    Gop.ClearBltLog();
  }
  // Draws cell Index with Entry as its record and checks screen and image.
  void DrawAndExpect(UINTN Index, const KEY_MAP_ENTRY &Entry, const KEY_CAP_IMAGE *Picture, bool Pressed,
                     const Pixels &Expected) {
    mCurrentKeyMap[Index] = Entry;
    DrawKeyCap(Private, Picture, CellX(Index), CellY(Index), Index, Pressed);
    EXPECT_EQ(DiffPixels(ScreenCell(Index), Expected, kCellW), "") << "screen";
    EXPECT_EQ(DiffPixels(ImageCell(Index), Expected, kCellW), "") << "KeyboardImage";
    EXPECT_EQ(DrawBlts(kCellW), 1u);
  }
};

struct CellCase {
  const char *Name;
  UINT8 MakeCode;
  bool FaceLeft;
  bool FaceRight;
  bool Pressed;
};

// Frame, face and centre of ordinary keys; the joined frame columns of the
// Space and Backspace pieces; the pressed look, which never joins.
TEST_F(KeyCapDrawTest, EachKindOfCellOnScreenAndInImage) {
  const CellCase Cases[] = {
      {"plain key", 0x1E, false, false, false},
      {"plain key, face at the test pixels", 0x1E, true, true, false},
      {"one-cell Backspace", 0x0E, false, false, false},
      {"Backspace left piece", 0x0E, false, true, false},
      {"Space middle piece", 0x39, true, true, false},
      {"Space right piece", 0x39, true, false, false},
      {"pressed modifier", 0x2A, false, false, true},
      {"pressed Space piece", 0x39, true, true, true},
  };
  for (const CellCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Pixels Picture = PatternPicture(kCellH, Case.FaceLeft, Case.FaceRight);
    Pixels Expected = ExpectedCell(Picture.data(), Case.MakeCode, Case.Pressed);
    if (!Case.Pressed && Case.MakeCode == 0x39 && Case.FaceLeft) {
      // The joined columns really are face, between frame rows.
      EXPECT_TRUE(Sim::SamePixel(Expected[20 * kCellW + 0], KEY_FACE_COLOR));
    }
    Gop.ClearBltLog();
    DrawAndExpect(kCell, {Picture.data(), Case.MakeCode, 0, 0}, Picture.data(), Case.Pressed, Expected);
  }
}

// A blank cell is a solid border block, its picture not even read; pressed,
// the same record is drawn as a key.
TEST_F(KeyCapDrawTest, BlankCellIsSolidBorder) {
  DrawAndExpect(kCell, {NULL, 0, 0, 0}, NULL, false, BlankCell());
  Pixels Picture = PatternPicture();
  Gop.ClearBltLog();
  DrawAndExpect(kCell, {NULL, 0, 0, 0}, Picture.data(), true, ExpectedCell(Picture.data(), 0, true));
}

// Stored pictures of 37 and 39 rows are read as 38 rows: rows 4..33 land on
// the same rows of the cell, nothing is shifted.
TEST_F(KeyCapDrawTest, ShortAndTallPicturesDrawnLike38Rows) {
  for (UINTN Height : {37u, 39u}) {
    SCOPED_TRACE(Height);
    Pixels Picture = PatternPicture(Height);
    Gop.ClearBltLog();
    DrawAndExpect(kCell, {Picture.data(), 0x3E, 0, 0}, Picture.data(), false,
                  ExpectedCell(Picture.data(), 0x3E, false));
  }
  Gop.ClearBltLog();
  DrawAndExpect(kCell, {mF4KeyImage, 0x3E, 0, 0}, mF4KeyImage, false, ExpectedCell(mF4KeyImage, 0x3E, false));
  Gop.ClearBltLog();
  DrawAndExpect(kCell, {mShiftKeyImage, 0x2A, 0, 0}, mShiftKeyImage, false, ExpectedCell(mShiftKeyImage, 0x2A, false));
  Gop.ClearBltLog();
  DrawAndExpect(kCell, {mShiftLatchedKeyImage, 0x2A, 0, 0}, mShiftLatchedKeyImage, true,
                ExpectedCell(mShiftLatchedKeyImage, 0x2A, true));
}

// A cell with a Character is read with the legend size.
TEST_F(KeyCapDrawTest, LegendCellReadWithLegendSize) {
  Pixels Legend = PatternPicture(kCellH, false, false, 3);
  DrawAndExpect(kCell, {mLetterQKeyImage, 0x10, 'Q', 0}, Legend.data(), false,
                ExpectedCell(Legend.data(), 0x10, false));
}

// The two-cell Enter: drawn once from the wide picture at the first cell of
// a full draw, nothing at the second, an ordinary cell outside a full draw.
TEST_F(KeyCapDrawTest, DoubleWidthEnterOncePerFullDraw) {
  Pixels Picture = PatternPicture();
  mCurrentKeyMap[34] = {Picture.data(), 0x1C, 0, 0};
  mCurrentKeyMap[35] = {Picture.data(), 0x1C, 0, 0};

  mEnterDrawState = 0;
  DrawKeyCap(Private, Picture.data(), CellX(35), CellY(35), 35, FALSE);
  EXPECT_EQ(DiffPixels(ScreenCell(35), ExpectedCell(Picture.data(), 0x1C, false), kCellW), "");
  EXPECT_EQ(mEnterDrawState, 0);

  Gop.ClearBltLog();
  mEnterDrawState = 1;
  DrawKeyCap(Private, NULL, CellX(34), CellY(34), 34, TRUE);
  EXPECT_EQ(mEnterDrawState, 2);
  ASSERT_EQ(DrawBlts(), 1u);
  EXPECT_EQ(Gop.BltLog()[0].Width, 2 * kCellW);
  EXPECT_EQ(DiffPixels(ScreenCell(34, 2), ExpectedWideEnter(), 2 * kCellW), "");
  EXPECT_EQ(DiffPixels(ImageCell(34, 2), ExpectedWideEnter(), 2 * kCellW), "");

  Gop.FillRect((UINT32)CellX(35), (UINT32)CellY(35), 32, 38, Sim::MakePixel(1, 2, 3));
  Pixels ImageBefore = ImageCell(35);
  DrawKeyCap(Private, Picture.data(), CellX(35), CellY(35), 35, TRUE);
  DrawKeyCap(Private, Picture.data(), CellX(34), CellY(34), 34, FALSE);
  EXPECT_EQ(DrawBlts(), 1u) << "state 2 draws nothing";
  EXPECT_EQ(DiffPixels(ImageCell(35), ImageBefore, kCellW), "");
}

// A neighbour in the next row counts; one past the last cell does not exist.
TEST_F(KeyCapDrawTest, EnterNeighboursAcrossRowsAndTableEnds) {
  Pixels Picture = PatternPicture();
  mCurrentKeyMap[23] = {Picture.data(), 0x1C, 0, 0};
  mCurrentKeyMap[24] = {Picture.data(), 0x1C, 0, 0};
  mEnterDrawState = 1;
  DrawKeyCap(Private, Picture.data(), CellX(23), CellY(23), 23, FALSE);
  EXPECT_EQ(mEnterDrawState, 2);
  EXPECT_EQ(DrawBlts(2 * kCellW), 1u);

  Gop.ClearBltLog();
  mEnterDrawState = 1;
  mCurrentKeyMap[58] = {Picture.data(), 0x39, 0, 0};
  DrawAndExpect(59, {Picture.data(), 0x1C, 0, 0}, Picture.data(), false, ExpectedCell(Picture.data(), 0x1C, false));
  EXPECT_EQ(mEnterDrawState, 1);
}

// Calls that must draw nothing at all, neither on the screen nor in the image.
TEST_F(KeyCapDrawTest, DrawsNothingWithoutWhatItNeeds) {
  Pixels Picture = PatternPicture();
  struct Case {
    const char *Name;
    UINTN CellWidth;
    UINTN CellHeight;
    const KEY_CAP_IMAGE *Picture;
    UINTN Index;
    UINT8 Character;
    UINT16 LegendWidth;
    bool NoKeyMap;
  } Cases[] = {
      {"cells 31 wide", 31, 38, Picture.data(), kCell, 0, 32, false},
      {"cells 37 high", 32, 37, Picture.data(), kCell, 0, 32, false},
      {"no picture", 32, 38, NULL, kCell, 0, 32, false},
      {"index past the grid", 32, 38, Picture.data(), 60, 0, 32, false},
      {"no working copy", 32, 38, Picture.data(), kCell, 0, 32, true},
      {"legend size 0", 32, 38, Picture.data(), kCell, 'Q', 0, false},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    Private->CellWidth = C.CellWidth;
    Private->CellHeight = C.CellHeight;
    Private->LegendWidth = C.LegendWidth;
    mCurrentKeyMap[kCell] = {Picture.data(), 0x1E, C.Character, 0};
    KEY_MAP_ENTRY *KeyMap = mCurrentKeyMap;
    if (C.NoKeyMap) {
      mCurrentKeyMap = NULL;
    }
    std::memset(Private->KeyboardImage, 0x33, Private->KeyboardWidth * Private->KeyboardHeight * 4);
    Gop.ClearBltLog();
    DrawKeyCap(Private, C.Picture, CellX(kCell), CellY(kCell), C.Index, FALSE);
    mCurrentKeyMap = KeyMap;
    EXPECT_EQ(Gop.BltLog().size(), 0u);
    Pixels Untouched(Private->KeyboardWidth * Private->KeyboardHeight, Sim::MakePixel(0x33, 0x33, 0x33, 0x33));
    EXPECT_EQ(DiffPixels(Pixels(Private->KeyboardImage,
                                Private->KeyboardImage + Private->KeyboardWidth * Private->KeyboardHeight),
                         Untouched, Private->KeyboardWidth),
              "");
  }
  Private->CellWidth = 32;
  Private->CellHeight = 38;
  Private->LegendWidth = 32;
}

// A scratch picture that cannot be allocated: nothing drawn, the Enter
// state kept, and the next call tries again.
TEST_F(KeyCapDrawTest, FailedScratchAllocationDrawsNothingAndRetries) {
  Pixels Picture = PatternPicture();
  mCurrentKeyMap[34] = {Picture.data(), 0x1C, 0, 0};
  mCurrentKeyMap[35] = {Picture.data(), 0x1C, 0, 0};
  ASSERT_EQ(Private->CellBuffer, nullptr);
  for (unsigned Nth : {1u, 2u}) {
    SCOPED_TRACE(Nth == 1 ? "CellBuffer" : "WideKeyBuffer");
    FreeKeyboardBuffers(Private);
    Private->Columns = 12;
    AllocateKeyboardBuffers(Private, 32, 38);
    mCurrentKeyMap[34] = {Picture.data(), 0x1C, 0, 0};
    mCurrentKeyMap[35] = {Picture.data(), 0x1C, 0, 0};
    mEnterDrawState = 1;
    Gop.ClearBltLog();
    Sim::FailNthAllocation(Nth);
    DrawKeyCap(Private, NULL, CellX(34), CellY(34), 34, FALSE);
    Sim::ClearFaults();
    EXPECT_EQ(Gop.BltLog().size(), 0u);
    EXPECT_EQ(mEnterDrawState, 1);
    DrawKeyCap(Private, NULL, CellX(34), CellY(34), 34, FALSE);
    EXPECT_EQ(mEnterDrawState, 2);
    EXPECT_EQ(DiffPixels(ImageCell(34, 2), ExpectedWideEnter(), 2 * kCellW), "");
  }
}

// Without a graphics output the cell still reaches KeyboardImage.
TEST_F(KeyCapDrawTest, NoGraphicsOutputStillUpdatesImage) {
  Pixels Picture = PatternPicture();
  mCurrentKeyMap[kCell] = {Picture.data(), 0x1E, 0, 0};
  Private->Gop = NULL;
  DrawKeyCap(Private, Picture.data(), CellX(kCell), CellY(kCell), kCell, FALSE);
  Private->Gop = Gop.Interface();
  EXPECT_EQ(Gop.BltLog().size(), 0u);
  EXPECT_EQ(DiffPixels(ImageCell(kCell), ExpectedCell(Picture.data(), 0x1E, false), kCellW), "");
}

// Blocks wholly inside the keyboard are copied, edges included; a block that
// reaches out, starts outside, or whose size would wrap a sum is not.
TEST_F(KeyCapDrawTest, UpdateKeyboardImageBounds) {
  const UINTN KW = Private->KeyboardWidth;
  const UINTN KH = Private->KeyboardHeight;
  struct Case {
    const char *Name;
    UINTN OffsetX;  // from KeyboardX, wrapping
    UINTN OffsetY;
    UINTN Width;
    UINTN Height;
    bool Copied;
  } Cases[] = {
      {"top left", 0, 0, 32, 38, true},
      {"touching right and bottom", KW - 32, KH - 38, 32, 38, true},
      {"whole keyboard", 0, 0, KW, KH, true},
      {"one past the right", KW - 31, 0, 32, 38, false},
      {"one past the bottom", 0, KH - 37, 32, 38, false},
      {"left of the keyboard", (UINTN)-1, 0, 32, 38, false},
      {"above the keyboard", 0, (UINTN)-1, 32, 38, false},
      {"width wraps the sum", 100, 0, (UINTN)0 - 128, 1, false},
      {"height wraps the sum", 0, 100, 1, (UINTN)0 - 128, false},
      {"starts at the right edge", KW, 0, 1, 1, false},
  };
  Pixels Source(KW * KH, Sim::MakePixel(9, 8, 7, 6));
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    std::memset(Private->KeyboardImage, 0, KW * KH * 4);
    UpdateKeyboardImage(Private, Private->KeyboardX + C.OffsetX, Private->KeyboardY + C.OffsetY, C.Width, C.Height,
                        Source.data());
    size_t Written = 0;
    for (UINTN Index = 0; Index < KW * KH; Index++) {
      Written += Sim::SamePixel(Private->KeyboardImage[Index], Source[0]) ? 1 : 0;
    }
    EXPECT_EQ(Written, C.Copied ? C.Width * C.Height : 0u);
    if (C.Copied) {
      EXPECT_TRUE(Sim::SamePixel(Private->KeyboardImage[C.OffsetY * KW + C.OffsetX], Source[0]));
    }
  }
  std::memset(Private->KeyboardImage, 0, KW * KH * 4);
  UpdateKeyboardImage(Private, Private->KeyboardX, Private->KeyboardY, 32, 38, NULL);
  EXPECT_EQ(Private->KeyboardImage[0].Blue, 0);

  // A keyboard reaching past the left and top screen edges: the cells drawn
  // at screen columns and rows from 0 on belong to it as much as the others.
  const UINTN X = Private->KeyboardX;
  const UINTN Y = Private->KeyboardY;
  Private->KeyboardX = (UINTN)0 - 40;
  Private->KeyboardY = (UINTN)0 - 30;
  std::memset(Private->KeyboardImage, 0, KW * KH * 4);
  UpdateKeyboardImage(Private, 24, 8, 32, 38, Source.data());
  EXPECT_EQ(DiffPixels(Block(Private->KeyboardImage, KW, 64, 38, 32, 38), Pixels(32 * 38, Source[0]), 32), "");
  UpdateKeyboardImage(Private, (UINTN)0 - 72, 8, 32, 38, Source.data());
  EXPECT_TRUE(Sim::SamePixel(Private->KeyboardImage[38 * KW], Sim::MakePixel(0, 0, 0, 0))) << "left of the keyboard";
  Private->KeyboardX = X;
  Private->KeyboardY = Y;
  EXPECT_TRUE(Sim::CheckPoolGuards());
}

// ---------------------------------------------------------------------------
// Full draws of the built-in layouts
// ---------------------------------------------------------------------------

class FullDrawTest : public RenderTest, public ::testing::WithParamInterface<LayoutCase> {};

// Every cell of a shown layout, on the screen and in KeyboardImage, is the
// cell its record asks for: legend, letter (lower case), stored picture,
// blank block, or a half of the wide Enter.
TEST_P(FullDrawTest, EveryCellAsItsRecordAsks) {
  const LayoutCase &Layout = GetParam();
  SelectLayoutBeforeInit(Layout);
  Initialize();
  Show();
  for (UINTN Index = 0; Index < Layout.Columns * Layout.Rows; Index++) {
    SCOPED_TRACE("cell " + std::to_string(Index));
    const KEY_MAP_ENTRY &Entry = Layout.Table[Index];
    bool LeftEnter =
        Entry.MakeCode == 0x1C && Index + 1 < Layout.Columns * Layout.Rows && Layout.Table[Index + 1].MakeCode == 0x1C;
    bool RightEnter = Entry.MakeCode == 0x1C && Index > 0 && Layout.Table[Index - 1].MakeCode == 0x1C;
    Pixels Expected;
    if (LeftEnter || RightEnter) {
      Expected = Block(ExpectedWideEnter().data(), 2 * kCellW, LeftEnter ? 0 : kCellW, 0, kCellW, kCellH);
    } else if (Entry.MakeCode == 0 && Entry.Character == 0) {
      Expected = BlankCell();
    } else if (Entry.Character != 0) {
      bool Letter = IsLetterScanCode(Entry.MakeCode);
      Pixels Legend = ExpectedLegend(Font, (CHAR16)(Letter ? Entry.Character + 0x20 : Entry.Character));
      Expected = ExpectedCell(Legend.data(), Entry.MakeCode, false);
    } else {
      Expected = ExpectedCell(Entry.Picture, Entry.MakeCode, false);
    }
    EXPECT_EQ(DiffPixels(ImageCell(Index), Expected, kCellW), "") << "KeyboardImage";
    EXPECT_EQ(DiffPixels(ScreenCell(Index), Expected, kCellW), "") << "screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FullDrawTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase> &Info) {
                           return "Layout" + std::to_string(Info.param.Index);
                         });

// One continuous face over the pieces of long keys: no frame columns between
// the pieces, frame columns at the two ends; one-cell Backspaces keep theirs.
TEST_F(RenderTest, LongKeysShowOneContinuousFace) {
  struct Case {
    UINTN Layout;
    UINTN First;
    UINTN Cells;
  } Cases[] = {{0, 49, 3}, {4, 37, 3}, {3, 50, 2}, {1, 0, 3}, {0, 23, 1}, {2, 29, 1}, {3, 12, 1}, {4, 46, 1}};
  for (const Case &C : Cases) {
    SCOPED_TRACE("layout " + std::to_string(C.Layout) + " cell " + std::to_string(C.First));
    ReloadWithLayout(kLayouts[C.Layout]);
    Show();
    UINT8 MakeCode = kLayouts[C.Layout].Table[C.First].MakeCode;
    ASSERT_TRUE(MakeCode == 0x39 || MakeCode == 0x0E) << "not a Space or Backspace cell";
    Pixels Key = ImageCell(C.First, C.Cells);
    UINTN Width = C.Cells * kCellW;
    for (UINTN Row = 2; Row < kCellH - 2; Row++) {
      EXPECT_TRUE(Sim::SameRgb(Key[Row * Width + 0], KEY_BORDER_COLOR)) << "left end, row " << Row;
      EXPECT_TRUE(Sim::SameRgb(Key[Row * Width + Width - 1], KEY_BORDER_COLOR)) << "right end, row " << Row;
      for (UINTN Join = 1; Join < C.Cells; Join++) {
        for (UINTN Column = Join * kCellW - 2; Column < Join * kCellW + 2; Column++) {
          EXPECT_TRUE(Sim::SameRgb(Key[Row * Width + Column], KEY_FACE_COLOR))
              << "between pieces, row " << Row << " column " << Column;
        }
      }
    }
    for (UINTN Column = 0; Column < Width; Column++) {
      EXPECT_TRUE(Sim::SameRgb(Key[Column], KEY_BORDER_COLOR)) << "top frame, column " << Column;
      EXPECT_TRUE(Sim::SameRgb(Key[(kCellH - 1) * Width + Column], KEY_BORDER_COLOR)) << "bottom frame";
    }
  }
}

// The wide Enter of layouts 0 and 1 is written once per show, a second show
// writes it again.
TEST_F(RenderTest, WideEnterWrittenOncePerShow) {
  for (UINTN Layout : {0u, 1u}) {
    SCOPED_TRACE(Layout);
    ReloadWithLayout(kLayouts[Layout]);
    for (int Show = 0; Show < 2; Show++) {
      Gop.ClearBltLog();
      ASSERT_EQ(Osk->ShowKeyboard(Osk), EFI_SUCCESS);
      EXPECT_EQ(DrawBlts(2 * kCellW), 1u);
      EXPECT_EQ(DrawBlts(kCellW), Layout == 0 ? 58u : 18u);
      Osk->HideKeyboard(Osk);
    }
  }
}

}  // namespace
