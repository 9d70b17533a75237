// Keyboard buffers, their sizes for each layout, the geometry of the buffer
// step, and the display mode that forces 32x38 cells.
#include "RenderFixture.h"

namespace {

constexpr UINTN kLegendBytes = 32 * 38 * 4;

UINTN BlockSize(const VOID *Address) {
  const Sim::PoolBlock *Block = Sim::FindLiveBlock(Address);
  return Block != NULL ? Block->Size : 0;
}

class BuffersTest : public RenderTest, public ::testing::WithParamInterface<LayoutCase> {};

// Each layout: keyboard size, the three pixel buffers, the working copy of
// its table and the 52 letter pictures; all of it freed again, once.
TEST_P(BuffersTest, SizesAndFreeForLayout) {
  const LayoutCase &Layout = GetParam();
  ReloadWithLayout(Layout);
  EXPECT_EQ(Private->KeyboardWidth, Layout.Width);
  EXPECT_EQ(Private->KeyboardHeight, Layout.Height);
  EXPECT_EQ(Private->LegendWidth, 32);
  EXPECT_EQ(Private->LegendHeight, 38);
  for (VOID *Buffer :
       {(VOID *)Private->SavedBackground, (VOID *)Private->ScreenCapture, (VOID *)Private->KeyboardImage}) {
    EXPECT_EQ(BlockSize(Buffer), Layout.Width * Layout.Height * 4);
  }
  ASSERT_EQ(BlockSize(mCurrentKeyMap), Layout.Columns * Layout.Rows * 8);
  EXPECT_EQ(std::memcmp(mCurrentKeyMap, Layout.Table, Layout.Columns * Layout.Rows * 8), 0);
  for (const LETTER_KEY_RECORD &Letter : Private->LetterKeys) {
    EXPECT_EQ(BlockSize(Letter.UpperImage), kLegendBytes);
    EXPECT_EQ(BlockSize(Letter.LowerImage), kLegendBytes);
  }

  Show();
  Osk->HideKeyboard(Osk);
  ASSERT_NE(Private->CellBuffer, nullptr);
  ASSERT_NE(Private->FontDisplayInfo, nullptr);
  size_t Before = Sim::LiveBlockCount();
  std::vector<VOID *> Order = {mCurrentKeyMap,         Private->SavedBackground, Private->ScreenCapture,
                               Private->KeyboardImage, Private->CellBuffer,      Private->WideKeyBuffer};
  for (const LETTER_KEY_RECORD &Letter : Private->LetterKeys) {
    Order.push_back(Letter.UpperImage);
    Order.push_back(Letter.LowerImage);
  }
  Order.push_back(Private->FontDisplayInfo);
  size_t FreesBefore = Sim::CallsTo("FreePool").size();
  FreeKeyboardBuffers(Private);
  // 4 buffers + 2 scratch pictures + 52 letter pictures + the settings.
  EXPECT_EQ(Before - Sim::LiveBlockCount(), 4u + 2u + 52u + 1u);
  std::vector<VOID *> Freed;
  std::vector<Sim::CallRecord> Calls = Sim::CallsTo("FreePool");
  for (size_t Index = FreesBefore; Index < Calls.size(); Index++) {
    Freed.push_back(Calls[Index].Pointer);
  }
  EXPECT_EQ(Freed, Order) << "freed in order";
  EXPECT_EQ(mCurrentKeyMap, nullptr);
  EXPECT_EQ(Private->SavedBackground, nullptr);
  EXPECT_EQ(Private->ScreenCapture, nullptr);
  EXPECT_EQ(Private->KeyboardImage, nullptr);
  EXPECT_EQ(Private->CellBuffer, nullptr);
  EXPECT_EQ(Private->WideKeyBuffer, nullptr);
  EXPECT_EQ(Private->FontDisplayInfo, nullptr);
  EXPECT_EQ(Private->LetterKeys[25].LowerImage, nullptr);
  EXPECT_EQ(Private->LayoutIndex, Layout.Index);
  EXPECT_EQ(Private->KeyboardWidth, Layout.Width);
  unsigned Frees = Sim::CallCount("FreePool");
  FreeKeyboardBuffers(Private);
  EXPECT_EQ(Sim::CallCount("FreePool"), Frees) << "a second free frees nothing";
}

INSTANTIATE_TEST_SUITE_P(Layouts, BuffersTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase> &Info) {
                           return "Layout" + std::to_string(Info.param.Index);
                         });

// Existing buffers are kept; missing ones (a failed allocation) are made by
// the next call.
TEST_F(RenderTest, AllocationKeepsAndRetries) {
  Sim::FailNthAllocation(2);  // ScreenCapture
  Initialize();
  EXPECT_EQ(Private->ScreenCapture, nullptr);
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Saved = Private->SavedBackground;
  KEY_MAP_ENTRY *KeyMap = mCurrentKeyMap;
  AllocateKeyboardBuffers(Private, 32, 38);
  EXPECT_NE(Private->ScreenCapture, nullptr);
  EXPECT_EQ(Private->SavedBackground, Saved);
  EXPECT_EQ(mCurrentKeyMap, KeyMap);
}

// The geometry of the buffer step: 800x600, 80x25 text, grid 12x5; left out
// without a text console.
TEST_F(RenderTest, BufferStepGeometry) {
  Initialize();
  EXPECT_EQ(Private->ScreenWidth, 0u) << "no text console yet: no geometry";
  FreeKeyboardBuffers(Private);
  Private->TextOut = Text.Interface();
  Private->KeyboardX = 5;
  Private->KeyboardY = 7;
  mKeyboardMoved = TRUE;
  AllocateKeyboardBuffers(Private, 32, 38);
  EXPECT_EQ(Private->TextColumns, 80u);
  EXPECT_EQ(Private->TextRows, 25u);
  EXPECT_EQ(Private->ScreenWidth, 800u);
  EXPECT_EQ(Private->ScreenHeight, 600u);
  EXPECT_EQ(Private->TextOriginX, 80u);
  EXPECT_EQ(Private->TextOriginY, 62u);
  EXPECT_EQ(Private->DefaultKeyboardX, 208u);
  EXPECT_EQ(Private->DefaultKeyboardY, 372u);
  EXPECT_EQ(Private->KeyboardX, 208u) << "a moved keyboard goes back to the default";
  EXPECT_EQ(Private->KeyboardY, 372u);
  EXPECT_TRUE(mKeyboardMoved);
}

// While the keyboard is visible the buffer step leaves it where it is, so
// the hide restores the rectangle that the show saved.
TEST_F(RenderTest, BufferStepLeavesVisibleKeyboardInPlace) {
  Initialize();
  Show();
  Osk->HideKeyboard(Osk);
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, 20, 30), EFI_SUCCESS);
  Show();
  AllocateKeyboardBuffers(Private, 32, 38);
  EXPECT_EQ(Private->KeyboardX, 30u);
  EXPECT_EQ(Private->KeyboardY, 20u);
  EXPECT_EQ(Private->DefaultKeyboardX, 208u);
  Osk->HideKeyboard(Osk);
  std::string Mismatch;
  Pixels Pattern;
  for (UINT32 Y = 0; Y < 600; Y++) {
    for (UINT32 X = 0; X < 800; X++) {
      Pattern.push_back(Sim::GraphicsOutput::PatternPixel(X, Y));
    }
  }
  EXPECT_EQ(DiffPixels(Gop.Snapshot(), Pattern, 800, false), "") << "the screen is as before the show";
}

// Display mode 5 forces 32x38 cells and builds the buffers for them when
// they were made for another size; any other mode, or none, changes nothing.
TEST_F(RenderTest, DisplayModeFiveForces32x38Cells) {
  Sim::InstallDisplayMode(5);
  ASSERT_EQ(Private->CellWidth, 0u);
  QueryKeyCellSize(Private);
  EXPECT_EQ(Private->CellWidth, 32u);
  EXPECT_EQ(Private->CellHeight, 38u);
  EXPECT_EQ(Private->KeyboardWidth, 384u);
  EXPECT_EQ(BlockSize(Private->KeyboardImage), 384u * 190u * 4u);
  EXPECT_NE(mCurrentKeyMap, nullptr);
  EXPECT_EQ(Sim::DisplayModeQueryCount(), 1u);

  unsigned Allocations = Sim::CallCount("AllocatePool");
  unsigned Frees = Sim::CallCount("FreePool");
  QueryKeyCellSize(Private);
  EXPECT_EQ(Sim::CallCount("AllocatePool"), Allocations) << "already 32x38";
  EXPECT_EQ(Sim::CallCount("FreePool"), Frees);
  EXPECT_EQ(CallsFor("LocateProtocol", gDisplayModeProtocolGuid), 1u) << "found once, then kept";
}

TEST_F(RenderTest, OtherDisplayModesChangeNothing) {
  Sim::InstallDisplayMode(4);
  Private->CellWidth = 16;
  QueryKeyCellSize(Private);
  EXPECT_EQ(Private->CellWidth, 16u);
  EXPECT_EQ(Private->KeyboardImage, nullptr);
  EXPECT_EQ(Sim::DisplayModeQueryCount(), 1u);

  Sim::UninstallDisplayMode();
  mDisplayModeProtocol = NULL;
  QueryKeyCellSize(Private);
  QueryKeyCellSize(Private);
  EXPECT_EQ(CallsFor("LocateProtocol", gDisplayModeProtocolGuid), 3u) << "looked up at each call while absent";
  EXPECT_EQ(Private->CellWidth, 16u);
  EXPECT_EQ(Private->KeyboardImage, nullptr);
}

}  // namespace
