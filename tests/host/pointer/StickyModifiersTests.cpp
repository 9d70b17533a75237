// Sticky Shift, Ctrl and Alt and the CapsLock redraw, driven through the key
// path as taps drive them: latched and released looks, the letter case, the
// three ways a modifier is released, and the cases where nothing may be drawn.
#include "StickyFixture.h"

#include <cstring>

namespace {

constexpr UINT32 kValid = EFI_SHIFT_STATE_VALID;
constexpr UINTN kShiftCell = 36;
constexpr UINTN kCtrlCell = 52;
constexpr UINTN kAltCell = 53;
constexpr UINTN kCapsLockCell = 24;

void Tap(UINT8 MakeCode) { SubmitScanCode(MakeCode); }

class ModifierTest : public StickyTest, public ::testing::WithParamInterface<MODIFIER_CASE> {
 protected:
  Sim::TimerInfo Timer() const { return Sim::GetTimer(mVirtualConIn.*GetParam().Timer); }
  std::string ModifierDiff(bool Latched) {
    const MODIFIER_CASE &M = GetParam();
    return CellDiff(M.Index, Latched ? M.Latched : M.Normal, Latched);
  }
};

TEST_P(ModifierTest, ATapLatchesTheCellAndAReadReleasesIt) {
  const MODIFIER_CASE &M = GetParam();
  ShowLayout(LAYOUT_FULL);
  ASSERT_EQ(mLetterKeyCount, 26u);
  const LETTER_KEY_RECORD &Q = Private->LetterKeys[0];

  Tap(M.MakeCode);
  EXPECT_EQ(LiveShift(), kValid | M.Bit);
  EXPECT_EQ(ModifierDiff(true), "");
  // A latched Shift shows the case the next letter will have; Ctrl and Alt
  // leave the letters alone.
  EXPECT_EQ(LettersDiff(M.Letters), "");
  EXPECT_EQ(CellWrites(Q.X, Q.Y).size(), M.Letters ? 1u : 0u);
  EXPECT_EQ(ImageDiff(), "");
  EXPECT_EQ(DrawSequence(), "HBS") << "one redraw with the cursor off the screen";
  EXPECT_TRUE(Timer().Armed);
  EXPECT_FALSE(Timer().Periodic);
  EXPECT_EQ(Timer().DueTime, Sim::Now() + kFiveSeconds);

  Tap(0x1E);
  ClearLogs();
  EFI_KEY_DATA Key;
  ASSERT_EQ(ReadKey(&Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, M.Bit == EFI_LEFT_SHIFT_PRESSED ? u'A' : u'a');
  EXPECT_EQ(LiveShift(), kValid);
  EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, M.MakeCode | 0x80) << "the break code was submitted";
  EXPECT_EQ(ModifierDiff(false), "");
  EXPECT_EQ(LettersDiff(false), "");
  EXPECT_EQ(CellWrites(Q.X, Q.Y).size(), M.Letters ? 1u : 0u);
  EXPECT_EQ(ImageDiff(), "");
  EXPECT_EQ(DrawSequence(), "HBS");
  EXPECT_FALSE(Timer().Armed);
  // The cell was redrawn while the bit was still set.
  std::vector<const SEEN_BLT *> Writes = CellWrites(CellX(M.Index), CellY(M.Index));
  ASSERT_EQ(Writes.size(), 1u);
  EXPECT_NE(Writes[0]->LiveShift & M.Bit, 0u);
}

TEST_P(ModifierTest, TheTimerReleasesFiveSecondsAfterTheLastTap) {
  const MODIFIER_CASE &M = GetParam();
  ShowLayout(LAYOUT_FULL);

  // One tap: still latched at 4.9 s, released at 5 s with nothing queued.
  Tap(M.MakeCode);
  Sim::AdvanceTime(kFiveSeconds - kTenthSecond);
  EXPECT_EQ(LiveShift(), kValid | M.Bit);
  EXPECT_EQ(ModifierDiff(true), "");
  ClearLogs();
  Sim::AdvanceTime(kTenthSecond);
  EXPECT_EQ(LiveShift(), kValid);
  EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, M.MakeCode | 0x80);
  EXPECT_EQ(ModifierDiff(false), "");
  EXPECT_EQ(LettersDiff(false), "");
  EXPECT_EQ(ImageDiff(), "");
  EXPECT_EQ(DrawSequence(), "HBS");
  EXPECT_FALSE(Timer().Armed) << "the timer that released is cancelled too";
  EXPECT_EQ(ReadKey(), EFI_NOT_READY);

  // A second tap 3 s after the first keeps it latched, redraws it and starts
  // the 5 s again: not released at 5 s from the first tap, nor 4.9 s after
  // the second, but 5 s after it.
  Tap(M.MakeCode);
  Sim::AdvanceTime(3 * kSecond);
  ClearLogs();
  Tap(M.MakeCode);
  EXPECT_EQ(LiveShift(), kValid | M.Bit) << "no tap unlatches";
  EXPECT_EQ(DrawSequence(), "HBS") << "each make runs the latch";
  EXPECT_EQ(ModifierDiff(true), "");
  EXPECT_EQ(LettersDiff(M.Letters), "");
  Sim::AdvanceTime(kFiveSeconds - kTenthSecond);
  EXPECT_EQ(LiveShift(), kValid | M.Bit);
  EXPECT_EQ(ModifierDiff(true), "");
  Sim::AdvanceTime(kTenthSecond);
  EXPECT_EQ(LiveShift(), kValid);
  EXPECT_EQ(ModifierDiff(false), "");
  EXPECT_FALSE(Timer().Armed);
}

TEST_P(ModifierTest, AHideReleasesBeforeTheBackgroundIsRestored) {
  const MODIFIER_CASE &M = GetParam();
  ShowLayout(LAYOUT_FULL);
  const LETTER_KEY_RECORD Q = Private->LetterKeys[0];
  Tap(M.MakeCode);
  ClearLogs();
  bool Restored = false;
  bool ArmedAtRestore = true;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Saved = Private->SavedBackground;
  OnBlt = [&](const SEEN_BLT &Blt) {
    if (Blt.Operation == EfiBltBufferToVideo && Blt.Buffer == Saved) {
      Restored = true;
      ArmedAtRestore = Timer().Armed;
    }
  };
  ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
  OnBlt = nullptr;

  ASSERT_TRUE(Restored);
  EXPECT_EQ(DrawSequence(), "HBSB") << "the release's bracketed redraw, then the restore";
  ASSERT_EQ(Seen.back().Buffer, Saved) << "nothing is drawn over the restored background";
  EXPECT_EQ(Seen.back().LiveShift, kValid) << "the break code comes before the restore";
  EXPECT_FALSE(ArmedAtRestore) << "the timer is cancelled before the restore";
  std::vector<const SEEN_BLT *> Writes = CellWrites(CellX(M.Index), CellY(M.Index));
  ASSERT_EQ(Writes.size(), 1u);
  EXPECT_EQ(PixelsDiff(Writes[0]->Pixels, M.Normal, false), "") << "redrawn normal before the restore";
  std::vector<const SEEN_BLT *> Letter = CellWrites(Q.X, Q.Y);
  ASSERT_EQ(Letter.size(), M.Letters ? 1u : 0u);
  if (M.Letters) {
    EXPECT_EQ(PixelsDiff(Letter[0]->Pixels, Q.LowerImage, false), "");
  }
  EXPECT_EQ(PatternDiff(false), "") << "the whole background is back";
}

INSTANTIATE_TEST_SUITE_P(Modifiers, ModifierTest, ::testing::ValuesIn(kModifiers),
                         [](const ::testing::TestParamInfo<MODIFIER_CASE> &Info) { return Info.param.Name; });

// A sequence of taps and reads from CapsLock off, what the keyboard shows
// afterwards and the letter that the next tap on Q types.
constexpr int kRead = -1;
struct CASE_ROW {
  const char *Name;
  std::vector<int> Steps;
  bool UpperLetters;
  bool ShiftLatched;
  bool CapsLockOn;
  CHAR16 NextQ;
};
void PrintTo(const CASE_ROW &Row, std::ostream *Out) { *Out << Row.Name; }

const CASE_ROW kCaseRows[] = {
    {"Shift", {0x2A}, true, true, false, u'Q'},
    {"ShiftRead", {0x2A, 0x1E, kRead}, false, false, false, u'q'},
    {"ShiftTwice", {0x2A, 0x2A}, true, true, false, u'Q'},
    {"CapsLock", {0x3A}, true, false, true, u'Q'},
    {"CapsLockTwice", {0x3A, 0x3A}, false, false, false, u'q'},
    {"CapsLockShift", {0x3A, 0x2A}, false, true, true, u'q'},
    {"CapsLockShiftRead", {0x3A, 0x2A, 0x1E, kRead}, true, false, true, u'Q'},
    // CapsLock decides the letters' look alone, also over a latched Shift,
    // though the next letter gets the case of both.
    {"ShiftCapsLock", {0x2A, 0x3A}, true, true, true, u'q'},
    // Reading the CapsLock record releases Shift in the CapsLock case.
    {"ShiftCapsLockRead", {0x2A, 0x3A, kRead}, true, false, true, u'Q'},
    {"CapsLockShiftCapsLock", {0x3A, 0x2A, 0x3A}, false, true, false, u'Q'},
    {"CapsLockShiftCapsLockRead", {0x3A, 0x2A, 0x3A, kRead}, false, false, false, u'q'},
};

class LetterCaseTest : public StickyTest, public ::testing::WithParamInterface<CASE_ROW> {};

TEST_P(LetterCaseTest, TheLettersShowTheCaseTheNextLetterGets) {
  const CASE_ROW &Row = GetParam();
  ShowLayout(LAYOUT_FULL);
  ASSERT_EQ(mLetterKeyCount, 26u);
  for (int Step : Row.Steps) {
    if (Step == kRead) {
      ASSERT_EQ(ReadKey(), EFI_SUCCESS);
    } else {
      Tap((UINT8)Step);
    }
  }
  EXPECT_EQ(LettersDiff(Row.UpperLetters), "");
  EXPECT_EQ(CellDiff(kShiftCell, Row.ShiftLatched ? mShiftLatchedKeyImage : mShiftKeyImage, Row.ShiftLatched), "");
  EXPECT_EQ(CellDiff(kCapsLockCell, Row.CapsLockOn ? mCapsLockOnKeyImage : mCapsLockKeyImage, Row.CapsLockOn), "");
  EXPECT_EQ((LiveShift() & EFI_LEFT_SHIFT_PRESSED) != 0, Row.ShiftLatched);
  EXPECT_EQ((LiveToggle() & EFI_CAPS_LOCK_ACTIVE) != 0, Row.CapsLockOn);
  EXPECT_EQ(ImageDiff(), "");
  Tap(0x10);
  EFI_KEY_DATA Key;
  EFI_KEY_DATA Last = {};
  while (ReadKey(&Key) == EFI_SUCCESS) {
    Last = Key;
  }
  EXPECT_EQ(Last.Key.UnicodeChar, Row.NextQ);
}

INSTANTIATE_TEST_SUITE_P(Cases, LetterCaseTest, ::testing::ValuesIn(kCaseRows),
                         [](const ::testing::TestParamInfo<CASE_ROW> &Info) { return Info.param.Name; });

TEST_F(StickyTest, OneReadReleasesShiftThenCtrlThenAlt) {
  ShowLayout(LAYOUT_FULL);
  Tap(0x38);
  Tap(0x1D);
  Tap(0x2E);
  Tap(0x2A);
  ClearLogs();
  EFI_KEY_DATA Key;
  ASSERT_EQ(ReadKey(&Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, u'c');
  EXPECT_EQ(Key.KeyState.KeyShiftState, kValid | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED);

  // Each cell is redrawn just before its break code: what the live state
  // holds at each redraw shows the order 0xAA, 0x9D, 0xB8, and that Ctrl's
  // break leaves Alt down (a partial keystroke).
  std::vector<const SEEN_BLT *> Shift = CellWrites(CellX(kShiftCell), CellY(kShiftCell));
  std::vector<const SEEN_BLT *> Ctrl = CellWrites(CellX(kCtrlCell), CellY(kCtrlCell));
  std::vector<const SEEN_BLT *> Alt = CellWrites(CellX(kAltCell), CellY(kAltCell));
  ASSERT_EQ(Shift.size(), 1u);
  ASSERT_EQ(Ctrl.size(), 1u);
  ASSERT_EQ(Alt.size(), 1u);
  EXPECT_LT(Shift[0], Ctrl[0]);
  EXPECT_LT(Ctrl[0], Alt[0]);
  EXPECT_EQ(Shift[0]->LiveShift, kValid | EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED);
  EXPECT_EQ(Ctrl[0]->LiveShift, kValid | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED);
  EXPECT_EQ(Alt[0]->LiveShift, kValid | EFI_RIGHT_ALT_PRESSED);
  EXPECT_EQ(LiveShift(), kValid);
  EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, 0xB8);
  EXPECT_EQ(DrawSequence(), "HBSHBSHBS");
  EXPECT_EQ(CellDiff(kShiftCell, mShiftKeyImage, false), "");
  EXPECT_EQ(CellDiff(kCtrlCell, mCtrlKeyImage, false), "");
  EXPECT_EQ(CellDiff(kAltCell, mAltKeyImage, false), "");
  EXPECT_EQ(ImageDiff(), "");
  for (EFI_EVENT Timer :
       {mVirtualConIn.ShiftReleaseTimer, mVirtualConIn.CtrlReleaseTimer, mVirtualConIn.AltReleaseTimer}) {
    EXPECT_FALSE(Sim::GetTimer(Timer).Armed);
  }
}

TEST_F(StickyTest, ReleaseModifierKeysWithNothingDownDoesNothing) {
  ShowLayout(LAYOUT_FULL);
  VIRTUAL_KEY_RECORD Before = mVirtualConIn.CurrentKey;
  ReleaseModifierKeys();
  EXPECT_TRUE(Seen.empty()) << "nothing is drawn";
  EXPECT_TRUE(Pointer.Calls().empty());
  EXPECT_TRUE(Sim::CallsTo("SetTimer").empty());
  EXPECT_EQ(std::memcmp(&Before, &mVirtualConIn.CurrentKey, sizeof(Before)), 0) << "no break code was submitted";
}

TEST_F(StickyTest, ShiftOfTheSymbolLayoutHasNeitherLookNorTimer) {
  ShowLayout(LAYOUT_SYMBOLS);
  ASSERT_FALSE(Private->HasShiftKey);
  // What the poll timer submits for '!': Shift, then the digit.
  Tap(0x2A);
  Tap(0x02);
  EXPECT_EQ(LiveShift(), kValid | EFI_LEFT_SHIFT_PRESSED);
  EXPECT_TRUE(Seen.empty());
  EXPECT_TRUE(Pointer.Calls().empty());
  EXPECT_TRUE(Sim::CallsTo("SetTimer").empty());
  EXPECT_FALSE(Sim::GetTimer(mVirtualConIn.ShiftReleaseTimer).Armed);

  EFI_KEY_DATA Key;
  ASSERT_EQ(ReadKey(&Key), EFI_SUCCESS);
  EXPECT_EQ(Key.Key.UnicodeChar, u'!');
  EXPECT_EQ(LiveShift(), kValid);
  EXPECT_TRUE(Seen.empty()) << "its release draws nothing";
  EXPECT_TRUE(Pointer.Calls().empty());

  // Released by a hide the same way: only the restore is drawn.
  Tap(0x2A);
  ClearLogs();
  ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
  EXPECT_EQ(LiveShift(), kValid);
  EXPECT_EQ(DrawSequence(), "B");
}

TEST_F(StickyTest, CapsLockOfALayoutWithoutItsCellDrawsNothingAndShiftFollowsIt) {
  ShowLayout(LAYOUT_MAIN_BLOCK);
  ASSERT_TRUE(Private->HasShiftKey);
  ASSERT_FALSE(Private->HasCapsLockKey);
  ASSERT_EQ(mLetterKeyCount, 26u);
  const LETTER_KEY_RECORD &Q = Private->LetterKeys[0];
  constexpr UINTN kMainBlockShiftCell = 49;

  Tap(0x3A);
  EXPECT_TRUE(Seen.empty());
  EXPECT_TRUE(Pointer.Calls().empty());
  EXPECT_EQ(LettersDiff(false), "") << "the letters keep their case";

  // A Shift latch draws the letters opposite to CapsLock: lower case.
  Tap(0x2A);
  EXPECT_EQ(CellDiff(kMainBlockShiftCell, mShiftLatchedKeyImage, true), "");
  EXPECT_EQ(CellWrites(Q.X, Q.Y).size(), 1u);
  EXPECT_EQ(LettersDiff(false), "");
  // Its release draws them by CapsLock: upper case.
  ReleaseModifierKeys();
  EXPECT_EQ(CellDiff(kMainBlockShiftCell, mShiftKeyImage, false), "");
  EXPECT_EQ(LettersDiff(true), "");
  EXPECT_EQ(ImageDiff(), "");
}

// SetState, from CapsLock off: a request that turns CapsLock on lights its
// key and draws the letters upper case, one that turns it off unlights it
// and draws them lower case, by CapsLock alone also over a latched Shift;
// a request that leaves CapsLock as it is draws nothing.
TEST_F(StickyTest, SetStateRedrawsCapsLockOnlyWhenItChanges) {
  ShowLayout(LAYOUT_FULL);
  ASSERT_EQ(mLetterKeyCount, 26u);
  struct {
    const char *What;
    bool ShiftLatched;
    EFI_KEY_TOGGLE_STATE Request;
    bool CapsLockOn;
    bool Drawn;
  } const Steps[] = {
      {"on", false, 0x84, true, true},
      {"on again with Num Lock", false, 0x86, true, false},
      {"off with Num Lock kept", false, 0x82, false, true},
      {"every lock off, CapsLock already off", false, 0xC0, false, false},
      {"on over a latched Shift", true, 0xC4, true, true},
      {"off over a latched Shift", true, 0xC0, false, true},
  };
  for (const auto &Step : Steps) {
    SCOPED_TRACE(Step.What);
    if (Step.ShiftLatched) {
      ReleaseModifierKeys();
      Tap(0x2A);
    }
    ClearLogs();
    EFI_KEY_TOGGLE_STATE Request = Step.Request;
    ASSERT_EQ(mVirtualConIn.TextInEx.SetState(&mVirtualConIn.TextInEx, &Request), EFI_SUCCESS);
    EXPECT_EQ((LiveToggle() & EFI_CAPS_LOCK_ACTIVE) != 0, Step.CapsLockOn);
    EXPECT_EQ(CellDiff(kCapsLockCell, Step.CapsLockOn ? mCapsLockOnKeyImage : mCapsLockKeyImage, Step.CapsLockOn), "");
    if (Step.Drawn) {
      EXPECT_EQ(DrawSequence(), "HBS") << "one redraw with the cursor off the screen";
      EXPECT_EQ(LettersDiff(Step.CapsLockOn), "");
      EXPECT_EQ(ImageDiff(), "");
    } else {
      EXPECT_TRUE(Seen.empty()) << "drawn although CapsLock did not change";
      EXPECT_TRUE(Pointer.Calls().empty());
    }
    if (Step.ShiftLatched) {
      EXPECT_EQ(CellDiff(kShiftCell, mShiftLatchedKeyImage, true), "") << "Shift stays latched";
      EXPECT_EQ(LiveShift(), kValid | EFI_LEFT_SHIFT_PRESSED);
    }
  }
}

// A letter whose lower-case glyph fails keeps its stored picture and fills
// no record; the next letters fill the records from there, so the last one
// is either never filled (a middle letter failed) or half made (the last).
struct FAILED_LETTER {
  const char *Name;
  CHAR16 Glyph;
  UINTN Index;  // its cell in layout 0
  const KEY_CAP_IMAGE *Stored;
};
void PrintTo(const FAILED_LETTER &Letter, std::ostream *Out) { *Out << Letter.Name; }

const FAILED_LETTER kFailedLetters[] = {
    {"A", u'a', 25, mLetterAKeyImage},
    {"M", u'm', 43, mLetterMKeyImage},
};

class FailedGlyphTest : public StickyTest, public ::testing::WithParamInterface<FAILED_LETTER> {};

TEST_P(FailedGlyphTest, LetterRedrawsWalkOnlyTheRecordsTheShowFilled) {
  const FAILED_LETTER &Letter = GetParam();
  Font.FailGlyph(Letter.Glyph);
  ShowLayout(LAYOUT_FULL);
  ASSERT_EQ(mLetterKeyCount, 25u);
  ASSERT_EQ(CellDiff(Letter.Index, Letter.Stored, false), "");
  const UINTN X = CellX(Letter.Index);
  const UINTN Y = CellY(Letter.Index);

  for (UINT8 Code : {0x2A, 0x3A, 0x3A}) {
    Tap(Code);
  }
  ReleaseModifierKeys();
  EXPECT_EQ(CellWrites(X, Y).size(), 0u) << "a cell without record is never redrawn";
  EXPECT_EQ(CellDiff(Letter.Index, Letter.Stored, false), "");
  EXPECT_EQ(PatternDiff(true), "") << "a record never filled was drawn";
  EXPECT_EQ(LettersDiff(false), "");
  EXPECT_EQ(ImageDiff(), "");
  for (const SEEN_BLT &Blt : Seen) {
    EXPECT_FALSE(Blt.Operation == EfiBltBufferToVideo && Blt.X == 0 && Blt.Y == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Letters, FailedGlyphTest, ::testing::ValuesIn(kFailedLetters),
                         [](const ::testing::TestParamInfo<FAILED_LETTER> &Info) { return Info.param.Name; });

// Situations in which the console input has no keyboard on the screen.
enum NO_SCREEN { NoKeyboardContext, InitializeFailed, NeverShown, ShownAndHidden };
class NoScreenTest : public StickyTest, public ::testing::WithParamInterface<NO_SCREEN> {
 protected:
  void TearDown() override {
    if (GetParam() == NoKeyboardContext) {
      UninstallVirtualConIn();
    }
    StickyTest::TearDown();
  }
};

TEST_P(NoScreenTest, TapsAndReleasesDrawNothingButTheStateComesBack) {
  switch (GetParam()) {
    case NoKeyboardContext:
      AttachDriverToSim();
      ASSERT_EQ(InstallVirtualConIn(nullptr), EFI_SUCCESS);
      break;
    case InitializeFailed:
      ASSERT_EQ(Pointer.Uninstall(), EFI_SUCCESS);
      ASSERT_EQ(Osk->InitializeKeyboard(Osk), EFI_NOT_FOUND);
      ASSERT_EQ(mVirtualConIn.Keyboard, Private);
      break;
    case NeverShown: ASSERT_EQ(Osk->InitializeKeyboard(Osk), EFI_SUCCESS); break;
    case ShownAndHidden:
      ShowLayout(LAYOUT_FULL);
      ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
      break;
  }
  ASSERT_NE(mVirtualConIn.CtrlReleaseTimer, nullptr);
  ClearLogs();

  for (UINT8 Code : {0x2A, 0x1D, 0x38, 0x3A, 0x3A}) {
    Tap(Code);
  }
  EXPECT_EQ(LiveShift(), kValid | EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED);
  // The release timers fire after 5 s: their break codes still come.
  Sim::AdvanceTime(kFiveSeconds);
  EXPECT_EQ(LiveShift() & (EFI_RIGHT_CONTROL_PRESSED | EFI_RIGHT_ALT_PRESSED), 0u);
  EXPECT_FALSE(Sim::GetTimer(mVirtualConIn.CtrlReleaseTimer).Armed);
  EXPECT_FALSE(Sim::GetTimer(mVirtualConIn.AltReleaseTimer).Armed);
  // A read releases the rest.
  Tap(0x2A);
  ASSERT_EQ(ReadKey(), EFI_SUCCESS);
  EXPECT_EQ(LiveShift(), kValid);

  EXPECT_TRUE(Seen.empty()) << "something was drawn";
  EXPECT_TRUE(Pointer.Calls().empty());
  EXPECT_EQ(PatternDiff(false), "");
}

std::string SituationName(const ::testing::TestParamInfo<NO_SCREEN> &Info) {
  const char *Names[] = {"NoKeyboardContext", "InitializeFailed", "NeverShown", "ShownAndHidden"};
  return Names[Info.param];
}

INSTANTIATE_TEST_SUITE_P(Situations, NoScreenTest,
                         ::testing::Values(NoKeyboardContext, InitializeFailed, NeverShown, ShownAndHidden),
                         SituationName);

TEST_F(StickyTest, WithoutPointerDeviceTheRedrawsMakeNoCursorCall) {
  ShowLayout(LAYOUT_FULL);
  POINTER_DEVICE_PROTOCOL *Device = Private->PointerDevice;
  Private->PointerDevice = nullptr;
  Tap(0x2A);
  Tap(0x1D);
  Tap(0x3A);
  EXPECT_EQ(CellDiff(kShiftCell, mShiftLatchedKeyImage, true), "");
  EXPECT_EQ(CellDiff(kCtrlCell, mCtrlLatchedKeyImage, true), "");
  EXPECT_EQ(CellDiff(kCapsLockCell, mCapsLockOnKeyImage, true), "");
  EXPECT_EQ(LettersDiff(true), "");
  ReleaseModifierKeys();
  EXPECT_EQ(CellDiff(kShiftCell, mShiftKeyImage, false), "");
  EXPECT_EQ(CellDiff(kCtrlCell, mCtrlKeyImage, false), "");
  EXPECT_EQ(ImageDiff(), "");
  EXPECT_TRUE(Pointer.Calls().empty());
  Private->PointerDevice = Device;
}

TEST_F(StickyTest, RedrawsRunAtNotifyLevelWhateverTheCallersLevel) {
  ShowLayout(LAYOUT_FULL);
  Tap(0x2A);
  Tap(0x1D);
  Tap(0x1E);
  ClearLogs();
  ASSERT_EQ(Sim::CurrentTpl(), static_cast<EFI_TPL>(TPL_APPLICATION));
  // From TPL_APPLICATION: a direct release, a read's releases, and the
  // CapsLock redraw and a latch as a SetState caller would reach them.
  ReleaseShiftKey(nullptr, &mVirtualConIn);
  ASSERT_EQ(ReadKey(), EFI_SUCCESS);
  ASSERT_EQ(LiveShift(), kValid);
  mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState |= EFI_CAPS_LOCK_ACTIVE;
  DrawCapsLockOn();
  mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState |= EFI_LEFT_SHIFT_PRESSED;
  LatchShiftKey();
  EXPECT_EQ(DrawSequence(), "HBSHBSHBSHBS");
  ASSERT_EQ(BltsSeen(EfiBltVideoToBltBuffer), 3u) << "the Shift and CapsLock redraws capture the keyboard";
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    EXPECT_EQ(Blt.Tpl, static_cast<EFI_TPL>(TPL_NOTIFY)) << Sim::BltOperationName(Blt.Operation);
  }
  for (const Sim::PointerCallRecord &Call : Pointer.Calls()) {
    EXPECT_EQ(Call.Tpl, static_cast<EFI_TPL>(TPL_NOTIFY)) << Sim::PointerMemberName(Call.Member);
  }
  EXPECT_EQ(Sim::CurrentTpl(), static_cast<EFI_TPL>(TPL_APPLICATION));
}

// Called as the poll timer would: a tap on the Shift cell.
VOID EFIAPI TapShiftNotify(EFI_EVENT Event, VOID *Context) {
  (VOID) Event;
  (VOID) Context;
  SubmitScanCode(0x2A);
}

TEST_F(StickyTest, ATapDuringAReadsReleaseWaitsForItAndStaysLatched) {
  ShowLayout(LAYOUT_FULL);
  Tap(0x2A);
  Tap(0x1E);
  // A tap due while the read redraws the letters.
  EFI_EVENT TapTimer = Sim::CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_NOTIFY, TapShiftNotify, nullptr);
  {
    Sim::FirmwareScope Firmware;
    ASSERT_EQ(Sim::BootServices()->SetTimer(TapTimer, TimerRelative, 1), EFI_SUCCESS);
  }
  ClearLogs();
  unsigned Writes = 0;
  OnBlt = [&](const SEEN_BLT &Blt) {
    if (Blt.Operation == EfiBltBufferToVideo && ++Writes == 3) {
      Sim::AdvanceTime(1);
    }
  };
  EFI_KEY_DATA Key;
  ASSERT_EQ(ReadKey(&Key), EFI_SUCCESS);
  OnBlt = nullptr;
  ASSERT_FALSE(Sim::GetTimer(TapTimer).Armed) << "the tap did not come";
  EXPECT_EQ(Key.Key.UnicodeChar, u'A');
  EXPECT_EQ(DrawSequence(), "HBSHBS") << "the latch waited until the release had drawn";
  EXPECT_EQ(LiveShift(), kValid | EFI_LEFT_SHIFT_PRESSED) << "the tap was lost";
  EXPECT_EQ(CellDiff(kShiftCell, mShiftLatchedKeyImage, true), "");
  EXPECT_EQ(LettersDiff(true), "");
  EXPECT_EQ(ImageDiff(), "");
  EXPECT_TRUE(Sim::GetTimer(mVirtualConIn.ShiftReleaseTimer).Armed);
  Sim::CloseEvent(TapTimer);
}

TEST_F(StickyTest, ShiftAndCapsLockRedrawsTakeTheWholeKeyboardIntoItsImage) {
  ShowLayout(LAYOUT_FULL);
  // Foreign drawing on the Esc cell: only a redraw that captures the whole
  // keyboard takes it into KeyboardImage; Ctrl and Alt change their cell only.
  const Sim::PIXEL Mark = Sim::MakePixel(0x10, 0x20, 0x30);
  const UINTN MarkX = CellX(0) + 12;
  const UINTN MarkY = CellY(0) + 12;
  const Sim::PIXEL *Imaged =
      &Private->KeyboardImage[(MarkY - Private->KeyboardY) * Private->KeyboardWidth + (MarkX - Private->KeyboardX)];
  struct {
    UINT8 MakeCode;
    bool Captures;
  } const Taps[] = {{0x1D, false}, {0x38, false}, {0x2A, true}, {0x3A, true}, {0x3A, true}};
  for (const auto &T : Taps) {
    SCOPED_TRACE("make code " + std::to_string(T.MakeCode));
    ReleaseModifierKeys();
    Gop.FillRect((UINT32)MarkX, (UINT32)MarkY, 1, 1, Mark);
    ClearLogs();
    Tap(T.MakeCode);
    EXPECT_EQ(BltsSeen(EfiBltVideoToBltBuffer), T.Captures ? 1u : 0u);
    EXPECT_EQ(Sim::SameRgb(*Imaged, Mark), T.Captures);
    Gop.SetPixel((UINT32)MarkX, (UINT32)MarkY, *Imaged);
    EXPECT_EQ(ImageDiff(), "") << "the redrawn cells reach KeyboardImage";
    Gop.SetPixel((UINT32)MarkX, (UINT32)MarkY, Mark);
  }
}

}  // namespace
