// What a tap sends: the cell's make code, the implicit Shift of the symbols
// layout, modifier and blank cells, the two layout toggle cells switching
// inside the timer's own notify function, the event codes that act, the
// keyboard's edges, and the guards against a missing or short layout copy.
#include "PollTimerFixture.h"

#include "render/layouts/KeyLayouts.h"

namespace {

struct TapCase {
  const char *Name;
  UINTN Layout;
  UINTN Index;
  UINT8 RawScanCode;
  CHAR16 UnicodeChar;
  UINT16 ScanCode;
  bool Shifted;  // the queued record carries Shift
};
void PrintTo(const TapCase &Case, std::ostream *Out) { *Out << Case.Name; }

const TapCase kTaps[] = {
    {"full_q", LAYOUT_FULL, 13, 0x10, u'q', 0, false},
    {"full_space_middle", LAYOUT_FULL, 50, 0x39, u' ', 0, false},
    {"full_enter_right_half", LAYOUT_FULL, 35, 0x1C, 0x0D, 0, false},
    {"full_backspace", LAYOUT_FULL, 23, 0x0E, 0x08, 0, false},
    {"full_f1", LAYOUT_FULL, 0, 0x3B, 0, SCAN_F1, false},
    {"full_blank", LAYOUT_FULL, 45, 0x00, 0, 0, false},
    {"symbols_bang", LAYOUT_SYMBOLS, 1, 0x02, u'!', 0, true},
    {"symbols_one", LAYOUT_SYMBOLS, 9, 0x02, u'1', 0, false},
    {"symbols_plus", LAYOUT_SYMBOLS, 8, 0x4E, u'+', 0, false},
    {"symbols_minus", LAYOUT_SYMBOLS, 20, 0x4A, u'-', 0, false},
    {"symbols_colon", LAYOUT_SYMBOLS, 26, 0x27, u':', 0, true},
    {"symbols_semicolon", LAYOUT_SYMBOLS, 25, 0x27, u';', 0, false},
    {"symbols_question", LAYOUT_SYMBOLS, 43, 0x35, u'?', 0, true},
    {"symbols_slash", LAYOUT_SYMBOLS, 44, 0x35, u'/', 0, false},
    {"symbols_tilde", LAYOUT_SYMBOLS, 0, 0x29, u'~', 0, true},
    {"symbols_grave", LAYOUT_SYMBOLS, 12, 0x29, u'`', 0, false},
    {"symbols_enter", LAYOUT_SYMBOLS, 45, 0x1C, 0x0D, 0, false},
    {"main_block_48_is_a_key", LAYOUT_MAIN_BLOCK, 48, 0x35, u'/', 0, false},
    {"main_block_36", LAYOUT_MAIN_BLOCK, 36, 0x28, u'\'', 0, false},
    {"numpad_backspace", LAYOUT_NUMPAD, 0, 0x0E, 0x08, 0, false},
    {"compact_enter", LAYOUT_COMPACT, 39, 0x1C, 0x0D, 0, false},
};

class TapTest : public PollTimerTest, public ::testing::WithParamInterface<std::tuple<TapCase, UINT32>> {};

// A release or a click on a cell queues exactly its key, with Shift only
// for the shifted characters of the symbols layout, and leaves no Shift
// down behind it.
TEST_P(TapTest, QueuesTheCellsKey) {
  const TapCase &Case = std::get<0>(GetParam());
  UINT32 State = std::get<1>(GetParam());
  ShowLayout(Case.Layout);
  TickOnCell(State, Case.Index);
  std::vector<QueuedKey> Keys = Queued();
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0].RawScanCode, Case.RawScanCode);
  EXPECT_EQ(Keys[0].UnicodeChar, Case.UnicodeChar);
  EXPECT_EQ(Keys[0].ScanCode, Case.ScanCode);
  EXPECT_EQ(Keys[0].Shifted, Case.Shifted);
  EXPECT_EQ(LiveShiftState() & SHIFT_STATE_SHIFT_BITS, 0u) << "a Shift left down after the tap";
  // The last byte of the tap: the Shift's break right after a shifted character.
  EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, Case.Shifted ? 0xAA : Case.RawScanCode);
  EXPECT_EQ(Private->LayoutIndex, Case.Layout);
  EXPECT_EQ(ReadAllCharacters(), std::u16string(1, Case.UnicodeChar));
}

INSTANTIATE_TEST_SUITE_P(Cells, TapTest,
                         ::testing::Combine(::testing::ValuesIn(kTaps),
                                            ::testing::Values(POINTER_STATE_RELEASED, POINTER_STATE_CLICKED)),
                         [](const ::testing::TestParamInfo<std::tuple<TapCase, UINT32>> &Info) {
                           return std::string(std::get<0>(Info.param).Name) +
                                  (std::get<1>(Info.param) == POINTER_STATE_RELEASED ? "_released" : "_clicked");
                         });

// Keys tapped ahead of the reader keep their own Shift: "!" then "1" read
// as "!1", not "!!".
TEST_F(PollTimerTest, ShiftedSymbolDoesNotShiftTheKeysTappedAfterIt) {
  ShowLayout(LAYOUT_SYMBOLS);
  TickOnCell(POINTER_STATE_RELEASED, 1);
  TickOnCell(POINTER_STATE_RELEASED, 9);
  TickOnCell(POINTER_STATE_CLICKED, 2);
  Idle();
  TickOnCell(POINTER_STATE_RELEASED, 10);
  std::vector<QueuedKey> Keys = Queued();
  ASSERT_EQ(Keys.size(), 4u);
  EXPECT_TRUE(Keys[0].Shifted);
  EXPECT_FALSE(Keys[1].Shifted);
  EXPECT_TRUE(Keys[2].Shifted);
  EXPECT_FALSE(Keys[3].Shifted);
  EXPECT_EQ(ReadAllCharacters(), u"!1@2");
}

// The implicit Shift belongs to the symbols layout alone: a shifted
// character on a cell of the full layout is sent as its make code only.
TEST_F(PollTimerTest, FullLayoutMakesNoShiftTest) {
  mCurrentKeyMap[13].Character = '!';
  TickOnCell(POINTER_STATE_RELEASED, 13);
  std::vector<QueuedKey> Keys = Queued();
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0].RawScanCode, 0x10);
  EXPECT_FALSE(Keys[0].Shifted);
  EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, 0x10);
}

struct ModifierCase {
  const char *Name;
  UINTN Layout;
  UINTN Index;
  UINT8 MakeCode;
  UINT32 LiveBit;
};
void PrintTo(const ModifierCase &Case, std::ostream *Out) { *Out << Case.Name; }

class ModifierCellTest : public PollTimerTest, public ::testing::WithParamInterface<ModifierCase> {};

// Shift, Ctrl and Alt cells send their make code, which sets the live bit
// and queues nothing; the cell gets no press highlight.
TEST_P(ModifierCellTest, SendsTheMakeCodeWithoutHighlight) {
  const ModifierCase &Case = GetParam();
  ShowLayout(Case.Layout);
  TickOnCell(POINTER_STATE_PRESSED, Case.Index);
  EXPECT_FALSE(Private->HighlightShown);
  TickOnCell(POINTER_STATE_RELEASED, Case.Index);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, Case.MakeCode);
  EXPECT_NE(LiveShiftState() & Case.LiveBit, 0u);
  EXPECT_FALSE(Private->HighlightShown);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ModifierCellTest,
    ::testing::Values(ModifierCase{"full_shift", LAYOUT_FULL, 36, 0x2A, EFI_LEFT_SHIFT_PRESSED},
                      ModifierCase{"full_ctrl", LAYOUT_FULL, 52, 0x1D, EFI_RIGHT_CONTROL_PRESSED},
                      ModifierCase{"full_alt", LAYOUT_FULL, 53, 0x38, EFI_RIGHT_ALT_PRESSED},
                      ModifierCase{"compact_shift", LAYOUT_COMPACT, 38, 0x2A, EFI_LEFT_SHIFT_PRESSED},
                      ModifierCase{"main_block_shift", LAYOUT_MAIN_BLOCK, 49, 0x2A, EFI_LEFT_SHIFT_PRESSED}),
    [](const ::testing::TestParamInfo<ModifierCase> &Info) { return Info.param.Name; });

// The CapsLock cell toggles CapsLock and queues its key.
TEST_F(PollTimerTest, CapsLockCellTogglesAndQueues) {
  TickOnCell(POINTER_STATE_RELEASED, 24);
  std::vector<QueuedKey> Keys = Queued();
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0].RawScanCode, 0x3A);
  EXPECT_NE(mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState & EFI_CAPS_LOCK_ACTIVE, 0u);
  EXPECT_FALSE(Private->HighlightShown);
}

// Stands in for slot 7 to see that the toggle cells call through the table.
std::vector<UINTN> gSlot7Layouts;
EFI_STATUS EFIAPI RecordingSetLayout(ON_SCREEN_KEYBOARD_PROTOCOL *This, UINTN Layout) {
  gSlot7Layouts.push_back(Layout);
  return SetLayout(This, Layout);
}

// The "123" cell of the full layout and the "abc" cell of the symbols
// layout switch layouts through slot 7 inside the timer's notify function,
// which cancels and re-arms its own timer; the next ticks act on the new
// layout. The toggle sends nothing and its highlight is gone first.
TEST_F(PollTimerTest, ToggleCellsSwitchLayoutsFromInsideTheTick) {
  gSlot7Layouts.clear();
  Private->Protocol.SetLayout = RecordingSetLayout;
  unsigned Shows = Sim::ListenerShownCount();

  TickOnCell(POINTER_STATE_PRESSED, 48);
  EXPECT_TRUE(CellHighlighted(48)) << "the toggle cells highlight";
  Sim::ClearCalls();
  TickOnCell(POINTER_STATE_RELEASED, 48);
  EXPECT_EQ(gSlot7Layouts, std::vector<UINTN>{LAYOUT_SYMBOLS});
  // Inside the tick: the hide cancels this very timer, the show arms it again.
  std::vector<std::pair<UINT32, UINT64>> TimerCalls;
  for (const Sim::CallRecord &Call : Sim::CallsTo("SetTimer")) {
    if (Call.Event == Private->PollTimerEvent) {
      TimerCalls.push_back({Call.Type, Call.Value});
    }
  }
  EXPECT_EQ(TimerCalls, (std::vector<std::pair<UINT32, UINT64>>{{TimerCancel, 0}, {TimerPeriodic, kTickUnits}}));
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_SYMBOLS);
  EXPECT_EQ(Private->Rows, 4u);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_EQ(Sim::ListenerShownCount(), Shows + 1);
  std::string Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  Sim::TimerInfo Timer = Sim::GetTimer(Private->PollTimerEvent);
  EXPECT_TRUE(Timer.Armed);
  EXPECT_TRUE(Timer.Periodic);
  EXPECT_EQ(Timer.DueTime, Sim::Now() + kTickUnits);
  EXPECT_TRUE(Queued().empty());
  EXPECT_EQ(Sim::CurrentTpl(), static_cast<EFI_TPL>(TPL_APPLICATION));

  // The re-armed timer ticks on the new grid.
  TickOnCell(POINTER_STATE_RELEASED, 1);
  TickOnCell(POINTER_STATE_CLICKED, 36);
  EXPECT_EQ(gSlot7Layouts, (std::vector<UINTN>{LAYOUT_SYMBOLS, LAYOUT_FULL}));
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_FULL);
  EXPECT_EQ(Private->Rows, 5u);
  TickOnCell(POINTER_STATE_RELEASED, 13);
  EXPECT_EQ(ReadAllCharacters(), u"!q");
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
}

// Pressing a toggle cell only highlights it; the other layouts' cell 48 and
// 36 are keys, and layout 4's cell 48 does not exist.
TEST_F(PollTimerTest, PressedToggleCellDoesNotSwitch) {
  for (int Tick = 0; Tick < 3; Tick++) {
    TickOnCell(POINTER_STATE_PRESSED, 48);
  }
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_FULL);
  TickOnCell(POINTER_STATE_CANCELLED, 48);
  EXPECT_EQ(Private->LayoutIndex, LAYOUT_FULL);
  EXPECT_TRUE(Queued().empty());
}

// Every event code other than 2, 4, 6 and 9 is ignored: a tick that reads
// one only takes off the highlight of an earlier click.
class IgnoredStateTest : public PollTimerTest, public ::testing::WithParamInterface<UINT32> {};

TEST_P(IgnoredStateTest, OnlyTheFlashIsRemoved) {
  TickOnCell(POINTER_STATE_CLICKED, 13);
  ASSERT_TRUE(CellHighlighted(13));
  ASSERT_EQ(mHighlightFlashPending, 1);
  ASSERT_EQ(ReadAllCharacters(), u"q");
  TickOnCell(GetParam(), 14);
  EXPECT_FALSE(CellHighlighted(13));
  EXPECT_FALSE(CellHighlighted(14));
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_EQ(mHighlightFlashPending, 0);
  EXPECT_TRUE(Queued().empty());
  TickOnCell(GetParam(), 14);
  EXPECT_FALSE(CellHighlighted(14));
  EXPECT_TRUE(Queued().empty());
}

INSTANTIATE_TEST_SUITE_P(Codes, IgnoredStateTest,
                         ::testing::Values(0u, 1u, 3u, 5u, 7u, 8u, 10u, 0x82u, 0x80000002u, 0xFFFFFFFFu));

// No auto-repeat: a key held pressed sends nothing however long.
TEST_F(PollTimerTest, HeldKeySendsNothing) {
  for (int Tick = 0; Tick < 50; Tick++) {
    TickOnCell(POINTER_STATE_PRESSED, 13);
  }
  EXPECT_TRUE(Queued().empty());
  TickOnCell(POINTER_STATE_RELEASED, 13);
  EXPECT_EQ(ReadAllCharacters(), u"q");
}

struct EdgeCase {
  const char *Name;
  INT32 DeltaX;  // from KeyboardX (or KeyboardRight when FromRight)
  INT32 DeltaY;
  bool FromRight;
  bool FromBottom;
  bool Inside;
  UINT8 RawScanCode;
};
void PrintTo(const EdgeCase &Case, std::ostream *Out) { *Out << Case.Name; }

class EdgeTest : public PollTimerTest, public ::testing::WithParamInterface<EdgeCase> {};

// The keyboard's rectangle (the main block here) is KeyboardX to
// KeyboardRight - 1 by KeyboardY to KeyboardBottom - 1: a release on its
// edge pixels sends the corner keys, one pixel beyond sends nothing.
TEST_P(EdgeTest, ReleaseAtTheEdge) {
  const EdgeCase &Case = GetParam();
  ShowLayout(LAYOUT_MAIN_BLOCK);
  UINT32 X = (UINT32)((Case.FromRight ? Private->KeyboardRight : Private->KeyboardX) + Case.DeltaX);
  UINT32 Y = (UINT32)((Case.FromBottom ? Private->KeyboardBottom : Private->KeyboardY) + Case.DeltaY);
  Tick(POINTER_STATE_RELEASED, X, Y);
  std::vector<QueuedKey> Keys = Queued();
  if (!Case.Inside) {
    EXPECT_TRUE(Keys.empty());
    return;
  }
  ASSERT_EQ(Keys.size(), 1u);
  EXPECT_EQ(Keys[0].RawScanCode, Case.RawScanCode);
}

INSTANTIATE_TEST_SUITE_P(Pixels, EdgeTest,
                         ::testing::Values(EdgeCase{"top_left", 0, 0, false, false, true, 0x02},
                                           EdgeCase{"top_right", -1, 0, true, false, true, 0x0E},
                                           EdgeCase{"bottom_left", 0, -1, false, true, true, 0x2C},
                                           EdgeCase{"bottom_right", -1, -1, true, true, true, 0x39},
                                           EdgeCase{"cell_boundary", 32, 38, false, false, true, 0x11},
                                           EdgeCase{"right_is_outside", 0, 0, true, false, false, 0},
                                           EdgeCase{"bottom_is_outside", 0, 0, false, true, false, 0},
                                           EdgeCase{"left_of_it", -1, 0, false, false, false, 0},
                                           EdgeCase{"above_it", 0, -1, false, false, false, 0}),
                         [](const ::testing::TestParamInfo<EdgeCase> &Info) { return Info.param.Name; });

// A hidden keyboard is not polled, and a shown one is polled every 20 ms.
TEST_F(PollTimerTest, PollsFiftyTimesASecondWhileShown) {
  unsigned Before = Polls();
  Sim::AdvanceTime(50 * kTickUnits);
  EXPECT_EQ(Polls(), Before + 50);
  ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
  Before = Polls();
  Pointer.Queue(POINTER_STATE_RELEASED, CentreX(13), CentreY(13));
  Sim::AdvanceTime(50 * kTickUnits);
  EXPECT_EQ(Polls(), Before);
  EXPECT_TRUE(Queued().empty());
}

// A tick that finds the keyboard marked hidden (a tick between a show's
// arming and its flags) takes no key action.
TEST_F(PollTimerTest, TickOnAKeyboardNotMarkedVisibleDoesNothing) {
  Private->KeyboardVisible = FALSE;
  TickOnCell(POINTER_STATE_PRESSED, 13);
  EXPECT_FALSE(Private->HighlightShown);
  TickOnCell(POINTER_STATE_RELEASED, 13);
  EXPECT_TRUE(Queued().empty());
  Private->KeyboardVisible = TRUE;
}

// Without a layout copy, or with a cell beyond the copy's records, a tap
// sends nothing and draws no highlight (the copy of a failed allocation, a
// grid that no longer matches the keyboard drawn).
TEST_F(PollTimerTest, NoLayoutCopyOrCellBeyondItSendsNothing) {
  KEY_MAP_ENTRY *Copy = mCurrentKeyMap;
  mCurrentKeyMap = nullptr;
  TickOnCell(POINTER_STATE_PRESSED, 13);
  EXPECT_FALSE(Private->HighlightShown);
  TickOnCell(POINTER_STATE_RELEASED, 13);
  TickOnCell(POINTER_STATE_CLICKED, 13);
  EXPECT_TRUE(Queued().empty());
  mCurrentKeyMap = Copy;

  // The drawn keyboard keeps its five rows; the grid says four.
  Private->Rows = 4;
  TickOnCell(POINTER_STATE_PRESSED, 49);
  EXPECT_FALSE(Private->HighlightShown);
  TickOnCell(POINTER_STATE_RELEASED, 49);
  EXPECT_TRUE(Queued().empty());
  Private->Rows = 5;
  TickOnCell(POINTER_STATE_RELEASED, 49);
  EXPECT_EQ(ReadAllCharacters(), u" ");
}

}  // namespace
