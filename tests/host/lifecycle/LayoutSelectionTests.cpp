// SetLayout: grids, buffers and working copy, and the re-show of a visible
// keyboard.
#include "LifecycleFixture.h"

#include "SimDisplayMode.h"

#include <cstring>
#include <limits>

namespace {

using LayoutSelectionTest = LifecycleTest;

TEST_F(LayoutSelectionTest, CurrentIndexReturnsAtOnce) {
  Sim::InstallDisplayMode(0);
  Sim::ClearCalls();
  EXPECT_EQ(SetLayout(LAYOUT_FULL), EFI_SUCCESS);
  EXPECT_TRUE(Sim::Calls().empty());
  EXPECT_EQ(Sim::DisplayModeQueryCount(), 0u);

  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(SetLayout(LAYOUT_MAIN_BLOCK), EFI_SUCCESS);
  KEY_MAP_ENTRY *Copy = mCurrentKeyMap;
  const unsigned Queries = Sim::DisplayModeQueryCount();
  Sim::ClearCalls();
  EXPECT_EQ(SetLayout(LAYOUT_MAIN_BLOCK), EFI_SUCCESS);
  EXPECT_TRUE(Sim::Calls().empty());
  EXPECT_EQ(Sim::DisplayModeQueryCount(), Queries);
  EXPECT_EQ(mCurrentKeyMap, Copy);
}

TEST_F(LayoutSelectionTest, WhileHiddenOnlyRebuildsTheBuffers) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  Gop->ClearBltLog();
  Pointer->ClearCalls();
  ASSERT_EQ(SetLayout(LAYOUT_SYMBOLS), EFI_SUCCESS);
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_SYMBOLS);
  EXPECT_EQ(Private->Columns, 12u);
  EXPECT_EQ(Private->Rows, 4u);
  EXPECT_EQ(Private->KeyboardWidth, 384u);
  EXPECT_EQ(Private->KeyboardHeight, 152u);
  for (EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer :
       {Private->SavedBackground, Private->ScreenCapture, Private->KeyboardImage}) {
    EXPECT_EQ(BlockSize(Buffer), 384u * 152u * 4u);
  }
  EXPECT_EQ(BlockSize(mCurrentKeyMap), 48u * sizeof(KEY_MAP_ENTRY));
  EXPECT_EQ(std::memcmp(mCurrentKeyMap, mSymbolsKeyMap, sizeof(mSymbolsKeyMap)), 0);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Pointer->Calls().empty());
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Sim::ListenerCalls().size(), 0u);

  // The next show draws the new layout.
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->KeyboardX, 208u);
  EXPECT_EQ(Private->KeyboardY, 410u);
  std::string Why;
  EXPECT_TRUE(EveryCellDrawn(&Why)) << Why;
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
}

TEST_F(LayoutSelectionTest, BeforeInitializeRecordsTheLayoutForIt) {
  ASSERT_EQ(SetLayout(LAYOUT_COMPACT), EFI_SUCCESS);
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_COMPACT);
  EXPECT_EQ(Private->KeyboardWidth, 0u);
  EXPECT_EQ(Private->SavedBackground, nullptr);
  EXPECT_EQ(Private->ScreenCapture, nullptr);
  EXPECT_EQ(Private->KeyboardImage, nullptr);
  EXPECT_EQ(BlockSize(mCurrentKeyMap), 40u * sizeof(KEY_MAP_ENTRY));

  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(Private->KeyboardWidth, 320u);
  EXPECT_EQ(Private->KeyboardHeight, 152u);
  EXPECT_EQ(BlockSize(Private->KeyboardImage), 320u * 152u * 4u);
  EXPECT_EQ(std::memcmp(mCurrentKeyMap, mCompactKeyMap, sizeof(mCompactKeyMap)), 0);
}

// Visible layout 0 to the numeric pad on 800x600.
TEST_F(LayoutSelectionTest, WhileShownHidesChangesAndShowsInsideOneCursorHide) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EFI_EVENT Timer = Private->PollTimerEvent;
  // Drawing over the keyboard before the change is kept by the hide.
  const Sim::PIXEL Green = Sim::MakePixel(0, 0xFF, 0);
  Gop->FillRect(210, 380, 8, 8, Green);
  Gop->ClearBltLog();
  Pointer->ClearCalls();
  std::vector<EFI_TPL> ListenerTpls;
  Sim::SetListenerHook([&](bool) { ListenerTpls.push_back(Sim::CurrentTpl()); });

  ASSERT_EQ(SetLayout(LAYOUT_NUMPAD), EFI_SUCCESS);
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_NUMPAD);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_TRUE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Private->KeyboardWidth, 128u);
  EXPECT_EQ(Private->KeyboardHeight, 190u);
  EXPECT_EQ(Private->KeyboardX, 336u);
  EXPECT_EQ(Private->KeyboardY, 372u);
  EXPECT_EQ(std::memcmp(mCurrentKeyMap, mNumPadKeyMap, sizeof(mNumPadKeyMap)), 0);
  EXPECT_EQ(Private->PollTimerEvent, Timer);
  EXPECT_TRUE(Sim::GetTimer(Timer).Armed);

  std::string Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  EXPECT_EQ(Gop->CountPixels(210, 380, 8, 8, Green), 64u);
  EXPECT_TRUE(IsPattern(218, 372, 336 - 218, 190, &Why)) << Why;
  EXPECT_TRUE(IsPattern(464, 372, 592 - 464, 190, &Why)) << Why;

  // One cursor hide before the keyboard is captured and one show after it
  // is drawn again; nothing else touches the cursor.
  std::vector<Sim::PointerCallRecord> Cursor;
  for (const Sim::PointerCallRecord &Call : Pointer->Calls()) {
    if (Call.Member == Sim::PointerMember::HideCursor || Call.Member == Sim::PointerMember::ShowCursor) {
      Cursor.push_back(Call);
    }
  }
  ASSERT_EQ(Cursor.size(), 2u);
  EXPECT_EQ(Cursor[0].Member, Sim::PointerMember::HideCursor);
  EXPECT_EQ(Cursor[1].Member, Sim::PointerMember::ShowCursor);
  ASSERT_FALSE(Gop->BltLog().empty());
  EXPECT_LT(Cursor[0].Serial, Gop->BltLog().front().Serial);
  EXPECT_GT(Cursor[1].Serial, Gop->BltLog().back().Serial);
  EXPECT_TRUE(Pointer->CursorShown());

  ASSERT_EQ(Sim::ListenerCalls().size(), 3u);
  EXPECT_FALSE(Sim::ListenerCalls()[1].Shown);
  EXPECT_TRUE(Sim::ListenerCalls()[2].Shown);
  // No poll tick can come in between: the change runs at the timer's level.
  EXPECT_EQ(ListenerTpls, std::vector<EFI_TPL>({TPL_NOTIFY, TPL_NOTIFY}));

  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(IsPattern(218, 372, 800 - 218, 228, &Why)) << Why;
}

class LayoutAboveFourTest : public LifecycleTest, public ::testing::WithParamInterface<UINTN> {};

TEST_P(LayoutAboveFourTest, SelectsTheFullLayoutAndRedrawsIt) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Gop->ClearBltLog();
  ASSERT_EQ(SetLayout(GetParam()), EFI_SUCCESS);
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_FULL);
  EXPECT_EQ(Private->Columns, 12u);
  EXPECT_EQ(Private->Rows, 5u);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_EQ(Sim::ListenerShownCount(), 2u);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);
  std::string Why;
  EXPECT_TRUE(EveryCellDrawn(&Why)) << Why;
  EXPECT_EQ(std::memcmp(mCurrentKeyMap, mFullKeyMap, sizeof(mFullKeyMap)), 0);

  // From another layout too.
  ASSERT_EQ(SetLayout(LAYOUT_NUMPAD), EFI_SUCCESS);
  ASSERT_EQ(SetLayout(GetParam()), EFI_SUCCESS);
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_FULL);
  EXPECT_EQ(Private->KeyboardWidth, 384u);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
}

INSTANTIATE_TEST_SUITE_P(Values, LayoutAboveFourTest,
                         ::testing::Values((UINTN)5, (UINTN)7, std::numeric_limits<UINTN>::max()),
                         [](const ::testing::TestParamInfo<UINTN> &Info) {
                           return "Layout" + std::to_string(Info.param);
                         });

TEST_F(LayoutSelectionTest, HideInsideReleasesALatchedShift) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  UINT32 &ShiftState = mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState;
  ShiftState |= EFI_LEFT_SHIFT_PRESSED;
  ASSERT_EQ(SetLayout(LAYOUT_SYMBOLS), EFI_SUCCESS);
  EXPECT_EQ(ShiftState & EFI_LEFT_SHIFT_PRESSED, 0u);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(LayoutSelectionTest, EveryLayoutShowsAndHidesCleanly) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  size_t Blocks = 0;
  for (UINTN Layout : {LAYOUT_FULL, LAYOUT_NUMPAD, LAYOUT_COMPACT, LAYOUT_MAIN_BLOCK, LAYOUT_SYMBOLS, LAYOUT_FULL}) {
    SCOPED_TRACE("layout " + std::to_string(Layout));
    ASSERT_EQ(SetLayout(Layout), EFI_SUCCESS);
    Gop->ClearBltLog();
    ASSERT_EQ(Show(), EFI_SUCCESS);
    std::string Why;
    EXPECT_TRUE(EveryCellDrawn(&Why)) << Why;
    EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
    EXPECT_EQ(Private->LegendBuffer, nullptr);
    ASSERT_EQ(Hide(), EFI_SUCCESS);
    EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
    // What the first draw made stays; nothing piles up after it.
    if (Blocks == 0) {
      Blocks = Sim::LiveBlockCount();
    }
    EXPECT_EQ(Sim::LiveBlockCount(), Blocks);
  }
}

}  // namespace
