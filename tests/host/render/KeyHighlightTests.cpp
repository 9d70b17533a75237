// SetKeyHighlight: the colour swap on the screen and in KeyboardImage, the
// widening over the runs of equal cells, the declined cells, the cursor
// switch, and what it does when it cannot read the key back or finds it
// redrawn.
#include "RenderFixture.h"

#include "pointer/Pointer.h"

namespace {

class HighlightTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Initialize();
  }
  // Shows the keyboard in Layout with a fresh log.
  void ShowLayout(UINTN Layout) {
    ASSERT_EQ(Osk->SetLayout(Osk, Layout), EFI_SUCCESS);
    Show();
    Gop.ClearBltLog();
    Pointer.ClearCalls();
  }
  // SetKeyHighlight as its callers make it: at the cell's place, one cell big.
  void Highlight(UINTN Index, BOOLEAN On) {
    Private->HighlightX = CellX(Index);
    Private->HighlightY = CellY(Index);
    SetKeyHighlight(Private, Private->HighlightX, Private->HighlightY, kCellW, kCellH, On);
  }
  Pixels Image() const {
    return Pixels(Private->KeyboardImage, Private->KeyboardImage + Private->KeyboardWidth * Private->KeyboardHeight);
  }
  // The screen's keyboard rectangle equals KeyboardImage.
  std::string ScreenVersusImage() {
    std::string Why;
    Gop.CompareRect((UINT32)Private->KeyboardX, (UINT32)Private->KeyboardY, (UINT32)Private->KeyboardWidth,
                    (UINT32)Private->KeyboardHeight, Private->KeyboardImage, 0, true, &Why);
    return Why;
  }
};

// What the highlight makes of a picture of the screen: face to highlight
// colour and legend to face inside the rectangle, Blue, Green and Red only.
Pixels Inverted(const Pixels &Screen, UINTN ScreenWidth, UINTN X, UINTN Y, UINTN Width, UINTN Height) {
  Pixels Out = Screen;
  for (UINTN Row = Y; Row < Y + Height; Row++) {
    for (UINTN Column = X; Column < X + Width; Column++) {
      PIXEL &P = Out[Row * ScreenWidth + Column];
      const PIXEL &To = Sim::SameRgb(P, KEY_FACE_COLOR)     ? KEY_HIGHLIGHT_COLOR
                        : Sim::SameRgb(P, KEY_LEGEND_COLOR) ? KEY_FACE_COLOR
                                                            : P;
      P = Sim::MakePixel(To.Blue, To.Green, To.Red, P.Reserved);
    }
  }
  return Out;
}

struct WideCase {
  const char *Name;
  UINTN Layout;
  UINTN Pressed;
  UINTN First;  // first cell of the highlighted rectangle
  UINTN Cells;
};
void PrintTo(const WideCase &Case, std::ostream *Out) { *Out << Case.Name; }

const WideCase kWide[] = {
    {"full_space_left", 0, 49, 49, 3},     {"full_space_middle", 0, 50, 49, 3}, {"full_space_right", 0, 51, 49, 3},
    {"full_enter_left", 0, 34, 34, 2},     {"full_enter_right", 0, 35, 34, 2},  {"full_letter", 0, 13, 13, 1},
    {"full_toggle", 0, 48, 48, 1},         {"full_f1_first_cell", 0, 0, 0, 1},  {"numpad_backspace_first", 1, 0, 0, 3},
    {"numpad_backspace_last", 1, 2, 0, 3}, {"numpad_enter", 1, 19, 18, 2},      {"numpad_last_cell_divide", 1, 3, 3, 1},
    {"main_block_space", 3, 51, 50, 2},    {"symbols_space", 4, 38, 37, 3},     {"symbols_semicolon", 4, 25, 25, 1},
    {"symbols_colon", 4, 26, 26, 1},       {"symbols_question", 4, 43, 43, 1},  {"symbols_slash", 4, 44, 44, 1},
    {"symbols_toggle", 4, 36, 36, 1},      {"symbols_last_cell", 4, 47, 47, 1},
};

class WideTest : public HighlightTest, public ::testing::WithParamInterface<WideCase> {};

// Shown: the key's whole rectangle swaps colours on the screen and in
// KeyboardImage, nothing else changes; removed: screen and image are as
// before, byte for byte.
TEST_P(WideTest, HighlightsTheWholeKeyAndRemovesIt) {
  const WideCase &Case = GetParam();
  ShowLayout(Case.Layout);
  Pixels Screen = Gop.Snapshot();
  Pixels ImageBefore = Image();
  UINTN X = CellX(Case.First);
  UINTN Y = CellY(Case.First);
  UINTN Width = Case.Cells * kCellW;
  Pixels Expected = Inverted(Screen, 800, X, Y, Width, kCellH);
  ASSERT_GT(Gop.CountPixels((UINT32)X, (UINT32)Y, (UINT32)Width, (UINT32)kCellH, KEY_FACE_COLOR), 0u);

  Highlight(Case.Pressed, TRUE);
  EXPECT_TRUE(Private->HighlightShown);
  EXPECT_EQ(DiffPixels(Gop.Snapshot(), Expected, 800), "");
  EXPECT_EQ(ScreenVersusImage(), "");
  ASSERT_EQ(Gop.BltLog().size(), 2u);
  const Sim::BltRecord &Read = Gop.BltLog()[0];
  EXPECT_EQ(Read.Operation, EfiBltVideoToBltBuffer);
  EXPECT_EQ(Read.SourceX, X);
  EXPECT_EQ(Read.SourceY, Y);
  EXPECT_EQ(Read.Width, Width);
  EXPECT_EQ(Read.Height, kCellH);

  Highlight(Case.Pressed, FALSE);
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_EQ(DiffPixels(Gop.Snapshot(), Screen, 800), "");
  EXPECT_EQ(DiffPixels(Image(), ImageBefore, Private->KeyboardWidth), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, WideTest, ::testing::ValuesIn(kWide),
                         [](const ::testing::TestParamInfo<WideCase> &Info) { return Info.param.Name; });

struct DeclinedCase {
  const char *Name;
  UINTN Layout;
  UINTN Index;
};
void PrintTo(const DeclinedCase &Case, std::ostream *Out) { *Out << Case.Name; }

class DeclinedTest : public HighlightTest, public ::testing::WithParamInterface<DeclinedCase> {};

// Blank, Shift, Ctrl, Alt and CapsLock cells get no highlight: nothing is
// allocated, read or drawn, the cursor is not touched, and the flag keeps
// its value either way.
TEST_P(DeclinedTest, NothingHappens) {
  ShowLayout(GetParam().Layout);
  unsigned Allocations = Sim::CallCount("AllocatePool");
  for (BOOLEAN Flag : {FALSE, TRUE}) {
    Private->HighlightShown = Flag;
    Highlight(GetParam().Index, !Flag);
    EXPECT_EQ(Private->HighlightShown, Flag);
  }
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_TRUE(Pointer.Calls().empty());
  EXPECT_EQ(Sim::CallCount("AllocatePool"), Allocations);
  Private->HighlightShown = FALSE;
}

INSTANTIATE_TEST_SUITE_P(Cells, DeclinedTest,
                         ::testing::Values(DeclinedCase{"full_caps_lock", 0, 24}, DeclinedCase{"full_shift", 0, 36},
                                           DeclinedCase{"full_ctrl", 0, 52}, DeclinedCase{"full_alt", 0, 53},
                                           DeclinedCase{"full_blank", 0, 45}, DeclinedCase{"full_last_blank", 0, 59},
                                           DeclinedCase{"compact_caps_lock", 2, 37},
                                           DeclinedCase{"compact_shift", 2, 38},
                                           DeclinedCase{"main_block_shift", 3, 49}),
                         [](const ::testing::TestParamInfo<DeclinedCase> &Info) { return Info.param.Name; });

// Neighbours past either end of the table count as other keys, however the
// memory beyond it looks: the copy's last records stand for a table cut
// short before cells that would match.
TEST_F(HighlightTest, NeighboursBeyondTheTableAreOtherKeys) {
  ShowLayout(0);
  for (UINTN Index : {47u, 48u, 49u}) {
    mCurrentKeyMap[Index] = mCurrentKeyMap[13];
  }
  Private->Rows = 4;
  Highlight(47, TRUE);
  Private->Rows = 5;
  ASSERT_EQ(Gop.BltLog().size(), 2u);
  EXPECT_EQ(Gop.BltLog()[0].SourceX, CellX(47));
  EXPECT_EQ(Gop.BltLog()[0].Width, kCellW);
}

// A cell with make code 0 and a character is a key, not a blank.
TEST_F(HighlightTest, MakeCodeZeroWithCharacterHighlights) {
  ShowLayout(0);
  mCurrentKeyMap[45].Character = 'x';
  Gop.FillRect((UINT32)CellX(45) + 2, (UINT32)CellY(45) + 2, 28, 34, KEY_FACE_COLOR);
  Highlight(45, TRUE);
  EXPECT_TRUE(Private->HighlightShown);
  Highlight(45, FALSE);
}

// The swap compares and writes Blue, Green and Red only: Reserved bytes
// stay, the frame colour and every other colour stay, and a pixel changes
// once (a face pixel shown does not then count as legend, nor one removed
// as face).
TEST_F(HighlightTest, SwapsBlueGreenRedOnly) {
  ShowLayout(0);
  UINT32 X = (UINT32)CellX(13);
  UINT32 Y = (UINT32)CellY(13);
  Gop.SetPixel(X + 2, Y + 2, Sim::MakePixel(0x41, 0x32, 0x32, 0x5A));
  Gop.SetPixel(X + 3, Y + 2, Sim::MakePixel(0xFE, 0xFF, 0xFF, 0x33));
  Gop.SetPixel(X + 4, Y + 2, Sim::MakePixel(0x10, 0x20, 0x30, 0x01));
  Gop.SetPixel(X + 5, Y + 2, Sim::MakePixel(0xFF, 0xFF, 0xFE, 0x00));
  Highlight(13, TRUE);
  EXPECT_TRUE(Sim::SamePixel(Gop.GetPixel(X + 2, Y + 2), Sim::MakePixel(0xFF, 0xFF, 0xFF, 0x5A)));
  EXPECT_TRUE(Sim::SamePixel(Gop.GetPixel(X + 3, Y + 2), Sim::MakePixel(0x41, 0x32, 0x32, 0x33)));
  EXPECT_TRUE(Sim::SamePixel(Gop.GetPixel(X + 4, Y + 2), Sim::MakePixel(0x10, 0x20, 0x30, 0x01)));
  EXPECT_TRUE(Sim::SamePixel(Gop.GetPixel(X + 5, Y + 2), Sim::MakePixel(0xFF, 0xFF, 0xFE, 0x00)));
  EXPECT_TRUE(Sim::SameRgb(Gop.GetPixel(X, Y), KEY_BORDER_COLOR));
  Highlight(13, FALSE);
  EXPECT_TRUE(Sim::SamePixel(Gop.GetPixel(X + 2, Y + 2), Sim::MakePixel(0x41, 0x32, 0x32, 0x5A)));
  EXPECT_TRUE(Sim::SamePixel(Gop.GetPixel(X + 3, Y + 2), Sim::MakePixel(0xFE, 0xFF, 0xFF, 0x33)));
  EXPECT_TRUE(Sim::SamePixel(Gop.GetPixel(X + 4, Y + 2), Sim::MakePixel(0x10, 0x20, 0x30, 0x01)));
}

// The cursor is hidden before the read and shown after the write; during a
// hide it stays hidden; without a pointer device the key is drawn all the
// same.
TEST_F(HighlightTest, CursorSwitchAroundTheRedraw) {
  ShowLayout(0);
  Highlight(13, TRUE);
  std::vector<Sim::PointerCallRecord> Calls = Pointer.Calls();
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].Member, Sim::PointerMember::HideCursor);
  EXPECT_EQ(Calls[1].Member, Sim::PointerMember::ShowCursor);
  ASSERT_EQ(Gop.BltLog().size(), 2u);
  EXPECT_LT(Calls[0].Serial, Gop.BltLog()[0].Serial);
  EXPECT_GT(Calls[1].Serial, Gop.BltLog()[1].Serial);
  EXPECT_EQ(Gop.BltLog()[0].Tpl, static_cast<EFI_TPL>(TPL_NOTIFY));

  Pointer.ClearCalls();
  Private->Hiding = TRUE;
  Highlight(13, FALSE);
  Private->Hiding = FALSE;
  EXPECT_EQ(Pointer.Trace(), std::vector<std::string>{"HideCursor"});
  EXPECT_FALSE(Pointer.CursorShown());

  Pointer.ClearCalls();
  Gop.ClearBltLog();
  Private->PointerDevice = nullptr;
  Highlight(13, TRUE);
  EXPECT_TRUE(Private->HighlightShown);
  EXPECT_EQ(Gop.BltLog().size(), 2u);
  Highlight(13, FALSE);
  EXPECT_TRUE(Pointer.Calls().empty());
  Private->PointerDevice = Pointer.Interface();
}

// A rectangle at or past the keyboard's right or bottom edge, or before
// its left or top edge, is outside: nothing happens.
TEST_F(HighlightTest, RectangleOutsideTheKeyboardDoesNothing) {
  ShowLayout(0);
  const UINTN Right = Private->KeyboardX + Private->KeyboardWidth;
  const UINTN Bottom = Private->KeyboardY + Private->KeyboardHeight;
  const UINTN Places[][2] = {{Right, Private->KeyboardY},
                             {Private->KeyboardX, Bottom},
                             {Private->KeyboardX - 1, Private->KeyboardY},
                             {Private->KeyboardX, Private->KeyboardY - 1}};
  Private->HighlightX = CellX(13);
  Private->HighlightY = CellY(13);
  for (const auto &Place : Places) {
    SetKeyHighlight(Private, Place[0], Place[1], kCellW, kCellH, TRUE);
  }
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_TRUE(Pointer.Calls().empty());
  EXPECT_FALSE(Private->HighlightShown);
}

// No graphics output, or no memory for the rectangle: nothing is drawn and
// the cursor stays as it is.
TEST_F(HighlightTest, NoScreenOrNoMemoryDrawsNothing) {
  ShowLayout(0);
  Sim::FailNthAllocation(1);
  Highlight(13, TRUE);
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_TRUE(Pointer.Calls().empty());

  EFI_GRAPHICS_OUTPUT_PROTOCOL *Screen = Private->Gop;
  Private->Gop = nullptr;
  Highlight(13, TRUE);
  Private->Gop = Screen;
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_TRUE(Pointer.Calls().empty());
}

// A key partly off the screen cannot be read back: nothing is written to
// the screen or into KeyboardImage (no memory that was never read), the
// flag keeps its value, the cursor is shown again, and the buffer is freed.
TEST_F(HighlightTest, FailedReadBackDrawsNothing) {
  ShowLayout(0);
  Pixels ImageBefore = Image();
  size_t Blocks = Sim::LiveBlockCount();
  // The screen shrinks under the shown keyboard: its last row (y 524 to
  // 561) now reaches past the bottom edge.
  Gop.SetResolution(800, 540);
  for (BOOLEAN Flag : {FALSE, TRUE}) {
    Private->HighlightShown = Flag;
    Highlight(56, !Flag);
    EXPECT_EQ(Private->HighlightShown, Flag);
  }
  ASSERT_EQ(Gop.BltLog().size(), 2u);
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    EXPECT_EQ(Blt.Operation, EfiBltVideoToBltBuffer);
    EXPECT_NE(Blt.Status, EFI_SUCCESS);
  }
  EXPECT_EQ(DiffPixels(Image(), ImageBefore, Private->KeyboardWidth), "");
  EXPECT_TRUE(Pointer.CursorShown());
  EXPECT_EQ(Sim::LiveBlockCount(), Blocks);
  Private->HighlightShown = FALSE;
}

// A key redrawn between its highlight and the removal (a latch, release or
// CapsLock redraw) no longer shows the highlight: the removal reads it,
// forgets the highlight and writes nothing, so the key does not turn white.
TEST_F(HighlightTest, RemovalOfARedrawnKeyOnlyForgetsTheHighlight) {
  ShowLayout(0);
  Pixels Screen = Gop.Snapshot();
  Pixels ImageBefore = Image();
  Highlight(13, TRUE);
  ASSERT_TRUE(Private->HighlightShown);
  // The key as a redraw leaves it: the picture before the highlight.
  Gop.WriteRect((UINT32)CellX(13), (UINT32)CellY(13), (UINT32)kCellW, (UINT32)kCellH,
                Block(ImageBefore.data(), Private->KeyboardWidth, CellX(13) - Private->KeyboardX,
                      CellY(13) - Private->KeyboardY, kCellW, kCellH)
                    .data());
  UpdateKeyboardImage(Private, CellX(13), CellY(13), kCellW, kCellH, ScreenCell(13).data());
  Gop.ClearBltLog();
  Highlight(13, FALSE);
  EXPECT_FALSE(Private->HighlightShown);
  ASSERT_EQ(Gop.BltLog().size(), 1u);
  EXPECT_EQ(Gop.BltLog()[0].Operation, EfiBltVideoToBltBuffer);
  EXPECT_EQ(DiffPixels(Gop.Snapshot(), Screen, 800), "");
  EXPECT_EQ(DiffPixels(Image(), ImageBefore, Private->KeyboardWidth), "");
  EXPECT_TRUE(Pointer.CursorShown());
}

// Without a layout copy, or for a cell beyond its records, nothing happens.
TEST_F(HighlightTest, NoLayoutCopyOrCellBeyondIt) {
  ShowLayout(0);
  KEY_MAP_ENTRY *Copy = mCurrentKeyMap;
  mCurrentKeyMap = nullptr;
  Highlight(13, TRUE);
  mCurrentKeyMap = Copy;
  Private->Rows = 4;
  Highlight(49, TRUE);
  Private->Rows = 5;
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_TRUE(Pointer.Calls().empty());
}

// The hide takes a shown highlight off before it restores the screen, with
// the cursor hidden by the removal and left so; KeyboardImage is left
// without the highlight.
TEST_F(HighlightTest, HideRemovesTheHighlightFirst) {
  ShowLayout(0);
  Pixels ImageBefore = Image();
  Highlight(13, TRUE);
  Gop.ClearBltLog();
  Pointer.ClearCalls();
  ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_EQ(DiffPixels(Image(), ImageBefore, Private->KeyboardWidth), "");
  ASSERT_GE(Gop.BltLog().size(), 3u);
  EXPECT_EQ(Gop.BltLog()[0].Operation, EfiBltVideoToBltBuffer);
  EXPECT_EQ(Gop.BltLog()[0].SourceX, CellX(13));
  EXPECT_EQ(Gop.BltLog()[1].DestinationX, CellX(13));
  EXPECT_EQ(Gop.BltLog().back().Width, Private->KeyboardWidth) << "the restore comes last";
  EXPECT_EQ(Pointer.Trace(), std::vector<std::string>{"HideCursor"});
  EXPECT_FALSE(Pointer.CursorShown());
}

}  // namespace
