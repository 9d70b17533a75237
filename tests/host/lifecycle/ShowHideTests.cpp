// ShowKeyboard and HideKeyboard: flags, poll timer, geometry, the full draw
// with its modifier cell records, the listener, and their failures.
#include "LifecycleFixture.h"

#include "pointer/Pointer.h"
#include "render/pictures/KeyPictures.h"

#include <cstring>

namespace {

using ShowHideTest = LifecycleTest;

// A picture's drawn centre (24x30 of 32x38) against the cell at X, Y.
bool CellShowsPictureCentre(Sim::GraphicsOutput &Gop, UINTN X, UINTN Y, const KEY_CAP_IMAGE *Picture) {
  for (UINT32 Row = 4; Row < KEY_PICTURE_HEIGHT - 4; Row++) {
    for (UINT32 Column = 4; Column < KEY_PICTURE_WIDTH - 4; Column++) {
      if (!Sim::SameRgb(Gop.GetPixel((UINT32)X + Column, (UINT32)Y + Row), Picture[Row * KEY_PICTURE_WIDTH + Column])) {
        return false;
      }
    }
  }
  return true;
}

// The 2-pixel frame of the cell at X, Y in the border colour, and the
// 2-pixel ring of face around the picture centre in Face.
bool CellHasFrameAndFace(Sim::GraphicsOutput &Gop, UINTN X, UINTN Y, const EFI_GRAPHICS_OUTPUT_BLT_PIXEL &Face) {
  for (UINT32 Row = 0; Row < KEY_CELL_HEIGHT; Row++) {
    for (UINT32 Column = 0; Column < KEY_CELL_WIDTH; Column++) {
      bool Centre = Row >= 4 && Row < KEY_CELL_HEIGHT - 4 && Column >= 4 && Column < KEY_CELL_WIDTH - 4;
      bool Frame = Row < 2 || Row >= KEY_CELL_HEIGHT - 2 || Column < 2 || Column >= KEY_CELL_WIDTH - 2;
      if (!Centre &&
          !Sim::SameRgb(Gop.GetPixel((UINT32)X + Column, (UINT32)Y + Row), Frame ? KEY_BORDER_COLOR : Face)) {
        return false;
      }
    }
  }
  return true;
}

// Buffer-to-screen Blts of one cell at X, Y.
size_t CellBlts(Sim::GraphicsOutput &Gop, UINTN X, UINTN Y) {
  size_t Count = 0;
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    Count += (Blt.Operation == EfiBltBufferToVideo && Blt.DestinationX == X && Blt.DestinationY == Y &&
              Blt.Width == KEY_CELL_WIDTH)
                 ? 1
                 : 0;
  }
  return Count;
}

TEST_F(ShowHideTest, ShowDrawsArmsAndTellsThenHideUndoesIt) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  // The listener is told last: after a show has armed the timer and marked
  // the keyboard shown, after a hide has cancelled it and put the screen back.
  struct AtCall {
    bool Shown, TimerArmed, ScreenRestored;
    bool operator==(const AtCall &Other) const {
      return Shown == Other.Shown && TimerArmed == Other.TimerArmed && ScreenRestored == Other.ScreenRestored;
    }
  };
  std::vector<AtCall> AtCalls;
  Sim::SetListenerHook([&](bool) {
    AtCalls.push_back(AtCall{Private->Protocol.KeyboardShown != 0,
                             Private->PollTimerEvent != nullptr && Sim::GetTimer(Private->PollTimerEvent).Armed,
                             ScreenIsPattern()});
  });
  Gop->ClearBltLog();
  Pointer->ClearCalls();

  std::string Why;
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_TRUE(Private->Protocol.KeyboardShown);
  EXPECT_TRUE(EveryCellDrawn(&Why)) << Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  EXPECT_EQ(Private->LegendBuffer, nullptr);
  // The full draw is not bracketed by cursor calls; only the range is given.
  ASSERT_EQ(Pointer->Calls().size(), 1u);
  const Sim::PointerCallRecord &Range = Pointer->Calls()[0];
  EXPECT_EQ(Range.Member, Sim::PointerMember::SetRange);
  EXPECT_EQ(Range.Left, 0u);
  EXPECT_EQ(Range.Top, 0u);
  EXPECT_EQ(Range.Right, 800u);
  EXPECT_EQ(Range.Bottom, 600u);

  ASSERT_NE(Private->PollTimerEvent, nullptr);
  Sim::EventInfo Timer = Sim::GetEvent(Private->PollTimerEvent);
  EXPECT_EQ(Timer.Type, EVT_TIMER | EVT_NOTIFY_SIGNAL);
  EXPECT_EQ(Timer.NotifyTpl, static_cast<EFI_TPL>(TPL_NOTIFY));
  EXPECT_EQ(Timer.NotifyFunction, &KeyboardPollTimerNotify);
  EXPECT_EQ(Timer.NotifyContext, Private);
  EXPECT_TRUE(Timer.Timer.Armed);
  EXPECT_TRUE(Timer.Timer.Periodic);
  EXPECT_EQ(Timer.Timer.Period, 200000u);
  EXPECT_EQ(Sim::ListenerShownCount(), 1u);

  // A tick runs harmlessly while the keyboard is up.
  Sim::AdvanceTime(200000);
  EXPECT_EQ(Sim::GetEvent(Private->PollTimerEvent).NotifyCount, 1u);

  EXPECT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_FALSE(Private->Hiding);
  EXPECT_FALSE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);
  // The hide itself leaves the cursor alone.
  EXPECT_EQ(Pointer->Trace().size(), 1u);
  ASSERT_EQ(AtCalls.size(), 2u);
  EXPECT_TRUE((AtCalls[0] == AtCall{true, true, false}));
  EXPECT_TRUE((AtCalls[1] == AtCall{false, false, true}));
  for (const Sim::ListenerCall &Call : Sim::ListenerCalls()) {
    EXPECT_TRUE(Call.ThisMatched);
  }
}

TEST_F(ShowHideTest, SecondShowAndSecondHideDoNothing) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Gop->ClearBltLog();
  Pointer->ClearCalls();
  Sim::ClearCalls();
  EXPECT_EQ(Show(), EFI_SUCCESS);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Pointer->Calls().empty());
  EXPECT_TRUE(Sim::Calls().empty());
  EXPECT_EQ(Sim::ListenerShownCount(), 1u);

  ASSERT_EQ(Hide(), EFI_SUCCESS);
  Gop->ClearBltLog();
  Sim::ClearCalls();
  EXPECT_EQ(Hide(), EFI_NOT_FOUND);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Sim::Calls().empty());
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);
  EXPECT_TRUE(ScreenIsPattern());
}

TEST_F(ShowHideTest, ShowHideShowArmsTheSameTimerEvent) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  const unsigned EventsBefore = Sim::CallCount("CreateEvent");
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EFI_EVENT Timer = Private->PollTimerEvent;
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_EQ(Private->PollTimerEvent, Timer);
  EXPECT_TRUE(Sim::IsOpenEvent(Timer));
  Sim::AdvanceTime(10 * 200000);
  EXPECT_EQ(Sim::GetEvent(Timer).NotifyCount, 0u);

  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Sim::CallCount("CreateEvent"), EventsBefore + 1);
  EXPECT_EQ(Private->PollTimerEvent, Timer);
  EXPECT_TRUE(Sim::GetTimer(Timer).Armed);
  EXPECT_EQ(Sim::GetTimer(Timer).DueTime, Sim::Now() + 200000);
  EXPECT_EQ(Sim::ListenerShownCount(), 2u);
  EXPECT_EQ(Hide(), EFI_SUCCESS);
}

struct GeometryCase {
  UINT32 ScreenWidth, ScreenHeight;
  UINTN TextColumns, TextRows;
  UINTN Layout;
  UINTN TextOriginX, TextOriginY, KeyboardX, KeyboardY, KeyboardRight, KeyboardBottom;
};

class ShowGeometryTest : public LifecycleTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ShowGeometryTest, TextOriginAndDefaultPlace) {
  const GeometryCase &Case = GetParam();
  Gop->SetResolution(Case.ScreenWidth, Case.ScreenHeight);
  TextOut->SetSingleMode(Case.TextColumns, Case.TextRows);
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(SetLayout(Case.Layout), EFI_SUCCESS);
  Gop->ClearBltLog();
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->ScreenWidth, Case.ScreenWidth);
  EXPECT_EQ(Private->ScreenHeight, Case.ScreenHeight);
  EXPECT_EQ(Private->TextColumns, Case.TextColumns);
  EXPECT_EQ(Private->TextRows, Case.TextRows);
  EXPECT_EQ(Private->TextOriginX, Case.TextOriginX);
  EXPECT_EQ(Private->TextOriginY, Case.TextOriginY);
  EXPECT_EQ(Private->DefaultKeyboardX, Case.KeyboardX);
  EXPECT_EQ(Private->DefaultKeyboardY, Case.KeyboardY);
  EXPECT_EQ(Private->KeyboardX, Case.KeyboardX);
  EXPECT_EQ(Private->KeyboardY, Case.KeyboardY);
  EXPECT_EQ(Private->KeyboardRight, Case.KeyboardRight);
  EXPECT_EQ(Private->KeyboardBottom, Case.KeyboardBottom);
  BUTTON_RECT Range;
  ASSERT_TRUE(Pointer->RangeSet(&Range));
  EXPECT_EQ(Range.Right, Case.ScreenWidth);
  EXPECT_EQ(Range.Bottom, Case.ScreenHeight);
  std::string Why;
  EXPECT_TRUE(EveryCellDrawn(&Why)) << Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  // Nothing outside the keyboard was touched.
  EXPECT_TRUE(IsPattern(0, 0, Case.ScreenWidth, (UINT32)Case.KeyboardY, &Why)) << Why;
  EXPECT_TRUE(IsPattern(0, (UINT32)Case.KeyboardBottom, Case.ScreenWidth,
                        Case.ScreenHeight - (UINT32)Case.KeyboardBottom, &Why))
      << Why;
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShowGeometryTest,
    ::testing::Values(GeometryCase{800, 600, 80, 25, LAYOUT_FULL, 80, 62, 208, 372, 592, 562},
                      GeometryCase{1024, 768, 128, 40, LAYOUT_MAIN_BLOCK, 0, 4, 304, 578, 720, 730},
                      GeometryCase{1280, 800, 100, 31, LAYOUT_NUMPAD, 240, 105, 576, 572, 704, 762}),
    [](const ::testing::TestParamInfo<GeometryCase> &Info) {
      return std::to_string(Info.param.ScreenWidth) + "x" + std::to_string(Info.param.ScreenHeight);
    });

struct ModifierCase {
  UINTN Layout;
  BOOLEAN HasShift, HasCapsLock;
  UINTN ShiftIndex, CapsLockIndex;  // checked when the layout has the key
};

class ModifierRecordTest : public LifecycleTest, public ::testing::WithParamInterface<ModifierCase> {};

// The records of a layout, after the full layout has set Ctrl and Alt.
TEST_P(ModifierRecordTest, ShowRecordsTheModifierCells) {
  const ModifierCase &Case = GetParam();
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(mCtrlKeyIndex, 52u);
  EXPECT_EQ(mAltKeyIndex, 53u);
  const UINTN CtrlX = Private->CtrlKeyX, CtrlY = Private->CtrlKeyY;
  EXPECT_EQ(CtrlX, Private->KeyboardX + 4 * KEY_CELL_WIDTH);
  EXPECT_EQ(CtrlY, Private->KeyboardY + 4 * KEY_CELL_HEIGHT);
  EXPECT_EQ(Private->AltKeyX, Private->KeyboardX + 5 * KEY_CELL_WIDTH);
  ASSERT_EQ(Hide(), EFI_SUCCESS);

  ASSERT_EQ(SetLayout(Case.Layout), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->HasShiftKey, Case.HasShift);
  EXPECT_EQ(Private->HasCapsLockKey, Case.HasCapsLock);
  const UINTN Columns = Private->Columns;
  if (Case.HasShift) {
    EXPECT_EQ(mShiftKeyIndex, Case.ShiftIndex);
    EXPECT_EQ(Private->ShiftKeyX, Private->KeyboardX + (Case.ShiftIndex % Columns) * KEY_CELL_WIDTH);
    EXPECT_EQ(Private->ShiftKeyY, Private->KeyboardY + (Case.ShiftIndex / Columns) * KEY_CELL_HEIGHT);
  }
  if (Case.HasCapsLock) {
    EXPECT_EQ(mCapsLockKeyIndex, Case.CapsLockIndex);
    EXPECT_EQ(Private->CapsLockKeyX, Private->KeyboardX + (Case.CapsLockIndex % Columns) * KEY_CELL_WIDTH);
    EXPECT_EQ(Private->CapsLockKeyY, Private->KeyboardY + (Case.CapsLockIndex / Columns) * KEY_CELL_HEIGHT);
  }
  if (Case.Layout != LAYOUT_FULL) {
    // Only the full layout has Ctrl and Alt; their records stay.
    EXPECT_EQ(mCtrlKeyIndex, 52u);
    EXPECT_EQ(mAltKeyIndex, 53u);
    EXPECT_EQ(Private->CtrlKeyX, CtrlX);
    EXPECT_EQ(Private->CtrlKeyY, CtrlY);
  }
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ModifierRecordTest,
                         ::testing::Values(ModifierCase{LAYOUT_FULL, TRUE, TRUE, 36, 24},
                                           ModifierCase{LAYOUT_NUMPAD, FALSE, FALSE, 0, 0},
                                           ModifierCase{LAYOUT_COMPACT, TRUE, TRUE, 38, 37},
                                           ModifierCase{LAYOUT_MAIN_BLOCK, TRUE, FALSE, 49, 0},
                                           ModifierCase{LAYOUT_SYMBOLS, FALSE, FALSE, 0, 0}),
                         [](const ::testing::TestParamInfo<ModifierCase> &Info) {
                           return "Layout" + std::to_string(Info.param.Layout);
                         });

TEST_F(ShowHideTest, CapsLockOnDrawsUpperCaseLettersAndTheLitCapsLockCell) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  for (bool CapsLock : {false, true}) {
    SCOPED_TRACE(CapsLock ? "CapsLock on" : "CapsLock off");
    UINT8 &Toggle = mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState;
    Toggle = CapsLock ? (UINT8)(Toggle | EFI_CAPS_LOCK_ACTIVE) : (UINT8)(Toggle & ~EFI_CAPS_LOCK_ACTIVE);
    Gop->ClearBltLog();
    ASSERT_EQ(Show(), EFI_SUCCESS);
    // The full layout has all 26 letters.
    ASSERT_EQ(mLetterKeyCount, 26u);
    for (UINT32 Index = 0; Index < mLetterKeyCount; Index++) {
      const LETTER_KEY_RECORD &Letter = Private->LetterKeys[Index];
      EXPECT_TRUE(CellShowsPictureCentre(*Gop, Letter.X, Letter.Y, CapsLock ? Letter.UpperImage : Letter.LowerImage))
          << "letter cell " << (unsigned)Letter.Index;
    }
    const UINTN X = Private->CapsLockKeyX, Y = Private->CapsLockKeyY;
    EXPECT_EQ(CellBlts(*Gop, X, Y), CapsLock ? 2u : 1u);
    EXPECT_TRUE(CellShowsPictureCentre(*Gop, X, Y, CapsLock ? mCapsLockOnKeyImage : mCapsLockKeyImage));
    // Lit, the cell has the pressed look: a light face around the picture.
    EXPECT_TRUE(CellHasFrameAndFace(*Gop, X, Y, CapsLock ? KEY_LEGEND_COLOR : KEY_FACE_COLOR));
    std::string Why;
    EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
    ASSERT_EQ(Hide(), EFI_SUCCESS);
  }
}

TEST_F(ShowHideTest, CallerManagedScreenIsNeitherSavedNorRestored) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, Gop->Interface(), TRUE), EFI_SUCCESS);
  Gop->ClearBltLog();
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(BltCount(EfiBltVideoToBltBuffer), 0u);
  std::string Why;
  EXPECT_TRUE(EveryCellDrawn(&Why)) << Why;
  // Each cell still reaches the image through the cell drawing.
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  std::vector<Sim::PIXEL> Drawn = Gop->Snapshot();

  Gop->ClearBltLog();
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Gop->CompareRect(0, 0, 800, 600, Drawn.data()));
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
}

// A text console of its own, without a graphics output, comes first in the
// handle list; both exist before the driver loads.
class SerialConsoleFirstTest : public LifecycleTest {
 protected:
  void BeforeEntry() override {
    Serial = std::make_unique<Sim::TextOutput>();
    Serial->Install();
    LifecycleTest::BeforeEntry();
  }
  void TearDown() override {
    LifecycleTest::TearDown();
    Serial.reset();
  }
  std::unique_ptr<Sim::TextOutput> Serial;
};

TEST_F(SerialConsoleFirstTest, TextConsoleWithoutGraphicsOutputIsPassedOver) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Private->TextOut, nullptr);
  const std::vector<Sim::PoolBlock> Blocks = Sim::LiveBlocks();
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->TextOut, TextOut->Interface());
  EXPECT_TRUE(Serial->CallsTo("QueryMode").empty());
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(StrayBlocksSince(Blocks).empty()) << "the handle buffer is freed";
}

TEST_F(ShowHideTest, NoTextConsoleWithGraphicsOutputFindsNothing) {
  ASSERT_EQ(TextOut->Uninstall(), EFI_SUCCESS);
  TextOut->Install();
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  const std::vector<Sim::PoolBlock> Blocks = Sim::LiveBlocks();
  Gop->ClearBltLog();
  EXPECT_EQ(Show(), EFI_NOT_FOUND);
  EXPECT_EQ(Private->TextOut, nullptr);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Private->PollTimerEvent, nullptr);
  EXPECT_EQ(Sim::ListenerShownCount(), 0u);
  EXPECT_TRUE(StrayBlocksSince(Blocks).empty()) << "the handle buffer is freed";
  // The screen size was taken before the text console was looked for.
  EXPECT_EQ(Private->ScreenWidth, 800u);
  EXPECT_EQ(Hide(), EFI_NOT_FOUND);
}

TEST_F(ShowHideTest, MissingInterfacesAreReportedBeforeAnythingIsDrawn) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  // No graphics output at all: the one given is dropped and none is installed.
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, nullptr, FALSE), EFI_SUCCESS);
  ASSERT_EQ(Gop->Uninstall(), EFI_SUCCESS);
  EXPECT_EQ(Show(), EFI_NOT_FOUND);
  EXPECT_EQ(Private->Gop, nullptr);
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Private->PollTimerEvent, nullptr);
  Gop->Install(TextOut->Handle());

  ASSERT_EQ(Font->Uninstall(), EFI_SUCCESS);
  Gop->ClearBltLog();
  EXPECT_EQ(Show(), EFI_NOT_FOUND);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_EQ(Sim::ListenerShownCount(), 0u);

  Font->Install();
  EXPECT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->HiiFont, Font->Interface());
  EXPECT_EQ(Hide(), EFI_SUCCESS);
}

// A graphics output without a current mode, or without its information,
// has no screen: the show refuses it as it refuses a missing one.
TEST_F(ShowHideTest, GraphicsOutputWithoutModeInformationIsRefused) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE *Mode = Gop->Interface()->Mode;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION *Info = Mode->Info;
  for (bool NoMode : {true, false}) {
    SCOPED_TRACE(NoMode ? "no Mode" : "no Info");
    if (NoMode) {
      Gop->Interface()->Mode = NULL;
    } else {
      Mode->Info = NULL;
    }
    Gop->ClearBltLog();
    Pointer->ClearCalls();
    EXPECT_EQ(Show(), EFI_NOT_FOUND);
    Gop->Interface()->Mode = Mode;
    Mode->Info = Info;
    EXPECT_TRUE(Gop->BltLog().empty());
    EXPECT_TRUE(Pointer->Calls().empty());
    EXPECT_FALSE(Private->KeyboardVisible);
    EXPECT_FALSE(Private->Protocol.KeyboardShown);
    EXPECT_EQ(Private->PollTimerEvent, nullptr);
    EXPECT_EQ(Sim::ListenerShownCount(), 0u);
  }
  EXPECT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern());
}

TEST_F(ShowHideTest, ListenerFoundLateIsToldAndTheFirstOneIsKept) {
  Sim::UninstallKeyboardListener();
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(Show(), EFI_SUCCESS);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_EQ(mKeyboardListener, nullptr);

  Sim::InstallKeyboardListener();
  EXPECT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);
  EXPECT_EQ(mKeyboardListener, Sim::KeyboardListenerInterface());

  // A second listener installed later is not looked for.
  static unsigned OtherCalls;
  OtherCalls = 0;
  static KEYBOARD_LISTENER_PROTOCOL Other = {
      [](KEYBOARD_LISTENER_PROTOCOL *) -> EFI_STATUS { return ++OtherCalls, EFI_SUCCESS; },
      [](KEYBOARD_LISTENER_PROTOCOL *) -> EFI_STATUS { return ++OtherCalls, EFI_SUCCESS; }};
  EFI_HANDLE OtherHandle = Sim::InstallProtocol(nullptr, &gKeyboardListenerProtocolGuid, &Other);
  Sim::ClearCalls();
  EXPECT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_EQ(LocateCount(gKeyboardListenerProtocolGuid), 0u);
  EXPECT_EQ(Sim::ListenerShownCount(), 1u);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 2u);
  EXPECT_EQ(OtherCalls, 0u);
  Sim::UninstallProtocol(OtherHandle, &gKeyboardListenerProtocolGuid, &Other);
}

// The screen holds the pattern again and nothing of a show is left.
TEST_F(ShowHideTest, FailedCreateEventPutsTheBackgroundBack) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  Sim::FailNthCall("CreateEvent", 1, EFI_OUT_OF_RESOURCES);
  Pointer->ClearCalls();
  std::string Why;
  EXPECT_EQ(Show(), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Private->PollTimerEvent, nullptr);
  EXPECT_EQ(Pointer->CallCount(Sim::PointerMember::SetRange), 0u);
  EXPECT_EQ(Sim::ListenerShownCount(), 0u);
  EXPECT_EQ(Hide(), EFI_NOT_FOUND);

  // The next show saves the real background, so its hide gives it back.
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_NE(Private->PollTimerEvent, nullptr);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
}

TEST_F(ShowHideTest, FailedCreateEventOnCallerManagedScreenRestoresNothing) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, Gop->Interface(), TRUE), EFI_SUCCESS);
  Sim::FailNthCall("CreateEvent", 1, EFI_OUT_OF_RESOURCES);
  Gop->ClearBltLog();
  EXPECT_EQ(Show(), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(BltCount(EfiBltVideoToBltBuffer), 0u);
  std::string Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  EXPECT_FALSE(Private->KeyboardVisible);
}

TEST_F(ShowHideTest, FailedSetTimerShowsUnpolledAndHideSkipsTheCancel) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  Sim::FailNthCall("SetTimer", 1, EFI_DEVICE_ERROR);
  const unsigned EventsBefore = Sim::CallCount("CreateEvent");
  EXPECT_EQ(Show(), EFI_DEVICE_ERROR);
  EXPECT_EQ(Sim::CallCount("CreateEvent"), EventsBefore + 1);
  EFI_EVENT Closed = Sim::CallsTo("CreateEvent").back().Event;
  EXPECT_FALSE(Sim::IsOpenEvent(Closed));
  EXPECT_EQ(Private->PollTimerEvent, nullptr);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_TRUE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Pointer->CallCount(Sim::PointerMember::SetRange), 1u);
  EXPECT_EQ(Sim::ListenerShownCount(), 1u);

  const unsigned TimersBefore = Sim::CallCount("SetTimer");
  std::string Why;
  EXPECT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_EQ(Sim::CallCount("SetTimer"), TimersBefore);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);

  // The next show makes a new event.
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Sim::CallCount("CreateEvent"), EventsBefore + 2);
  EXPECT_TRUE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(ShowHideTest, FailedTimerCancelIsReportedAndTheHideCompletes) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Sim::FailNthCall("SetTimer", 1, EFI_DEVICE_ERROR);
  std::string Why;
  EXPECT_EQ(Hide(), EFI_DEVICE_ERROR);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);
}

// A QueryMode that fails leaves the text grid of the last show, and the
// geometry follows it.
TEST_F(ShowHideTest, FailedQueryModeKeepsThePreviousTextGrid) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  ASSERT_EQ(Private->TextColumns, 80u);
  ASSERT_EQ(Private->TextRows, 25u);
  TextOut->SetSingleMode(100, 31);
  TextOut->FailNthQueryMode(1, EFI_DEVICE_ERROR);
  TextOut->ClearCalls();
  EXPECT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(TextOut->CallsTo("QueryMode").size(), 1u);
  EXPECT_EQ(Private->TextColumns, 80u);
  EXPECT_EQ(Private->TextRows, 25u);
  EXPECT_EQ(Private->TextOriginX, 80u);
  EXPECT_EQ(Private->TextOriginY, 62u);
  EXPECT_EQ(Hide(), EFI_SUCCESS);
}

// The hide puts back only a background that its show saved: not after a
// failed capture, not after the show of a caller-managed screen whose
// caller handed the screen back while it was shown.
TEST_F(ShowHideTest, HideRestoresOnlyABackgroundItsShowSaved) {
  enum class Way { FailedCapture, CallerManagedUntilShown };
  for (Way Case : {Way::FailedCapture, Way::CallerManagedUntilShown}) {
    SCOPED_TRACE(Case == Way::FailedCapture ? "failed capture" : "caller-managed until shown");
    ASSERT_EQ(Initialize(), EFI_SUCCESS);
    Gop->FillPattern();
    if (Case == Way::FailedCapture) {
      Gop->FailNthBlt(1, EFI_DEVICE_ERROR);
    } else {
      ASSERT_EQ(Osk->SetGraphicsOutput(Osk, Gop->Interface(), TRUE), EFI_SUCCESS);
    }
    ASSERT_EQ(Show(), EFI_SUCCESS);
    if (Case == Way::CallerManagedUntilShown) {
      ASSERT_EQ(Osk->SetGraphicsOutput(Osk, Gop->Interface(), FALSE), EFI_SUCCESS);
    }
    std::string Why;
    ASSERT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
    std::vector<Sim::PIXEL> Shown = Gop->Snapshot();

    Gop->ClearBltLog();
    EXPECT_EQ(Hide(), EFI_SUCCESS);
    EXPECT_EQ(BltCount(EfiBltBufferToVideo), 0u);
    EXPECT_TRUE(Gop->CompareRect(0, 0, 800, 600, Shown.data(), 0, true, &Why)) << Why;
    EXPECT_FALSE(Private->KeyboardVisible);
    EXPECT_EQ(Stop(), EFI_SUCCESS);
  }
}

// A restore that the graphics output refuses still ends the hide.
TEST_F(ShowHideTest, FailedRestoreStillCompletesTheHide) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  Gop->ClearBltLog();
  Gop->FailNthBlt(1, EFI_DEVICE_ERROR);
  EXPECT_EQ(Hide(), EFI_SUCCESS);
  ASSERT_EQ(Gop->BltLog().size(), 1u);
  EXPECT_TRUE(Gop->BltLog()[0].Faulted);
  EXPECT_EQ(Gop->BltLog()[0].Buffer, Private->SavedBackground);
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_FALSE(Private->Hiding);
  EXPECT_FALSE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);
}

// Each way of having nothing to draw from.
enum class NotReady {
  BeforeInitialize,
  AfterFailedInitialize,
  AfterStop,
  NoLayoutCopy,
  NoSavedBackground,
  NoImage,
  ZeroSize
};

class ShowNotReadyTest : public LifecycleTest, public ::testing::WithParamInterface<NotReady> {};

TEST_P(ShowNotReadyTest, DrawsNothingAndSetsNoFlag) {
  switch (GetParam()) {
    case NotReady::BeforeInitialize: break;
    case NotReady::AfterFailedInitialize:
      // Buffers made and the graphics output found, but no pointer device
      // then; it arrives before the show.
      ASSERT_EQ(Pointer->Uninstall(), EFI_SUCCESS);
      ASSERT_EQ(Initialize(), EFI_NOT_FOUND);
      Pointer->Install();
      break;
    case NotReady::AfterStop:
      ASSERT_EQ(Initialize(), EFI_SUCCESS);
      ASSERT_EQ(Stop(), EFI_SUCCESS);
      break;
    case NotReady::NoLayoutCopy:
    case NotReady::NoSavedBackground:
    case NotReady::NoImage:
      // The layout change allocates the copy, then SavedBackground,
      // ScreenCapture and KeyboardImage.
      ASSERT_EQ(Initialize(), EFI_SUCCESS);
      Sim::FailNthAllocation(GetParam() == NotReady::NoLayoutCopy        ? 1
                             : GetParam() == NotReady::NoSavedBackground ? 2
                                                                         : 4);
      ASSERT_EQ(SetLayout(LAYOUT_COMPACT), EFI_SUCCESS);
      break;
    case NotReady::ZeroSize:
      ASSERT_EQ(Initialize(), EFI_SUCCESS);
      Private->KeyboardWidth = 0;
      break;
  }
  Gop->ClearBltLog();
  Pointer->ClearCalls();
  const unsigned EventsBefore = Sim::CallCount("CreateEvent");
  const unsigned TimersBefore = Sim::CallCount("SetTimer");
  EXPECT_EQ(Show(), EFI_NOT_READY);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Pointer->Calls().empty());
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Sim::CallCount("CreateEvent"), EventsBefore);
  EXPECT_EQ(Sim::CallCount("SetTimer"), TimersBefore);
  EXPECT_EQ(Sim::ListenerShownCount(), 0u);
  EXPECT_TRUE(ScreenIsPattern());
  EXPECT_EQ(Hide(), EFI_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowNotReadyTest,
                         ::testing::Values(NotReady::BeforeInitialize, NotReady::AfterFailedInitialize,
                                           NotReady::AfterStop, NotReady::NoLayoutCopy, NotReady::NoSavedBackground,
                                           NotReady::NoImage, NotReady::ZeroSize),
                         [](const ::testing::TestParamInfo<NotReady> &Info) -> std::string {
                           switch (Info.param) {
                             case NotReady::BeforeInitialize: return "BeforeInitialize";
                             case NotReady::AfterFailedInitialize: return "AfterFailedInitialize";
                             case NotReady::AfterStop: return "AfterStop";
                             case NotReady::NoLayoutCopy: return "NoLayoutCopy";
                             case NotReady::NoSavedBackground: return "NoSavedBackground";
                             case NotReady::NoImage: return "NoImage";
                             case NotReady::ZeroSize: return "ZeroSize";
                           }
                           return "Unknown";
                         });

// What the show itself neither draws with nor restores from does not stop
// it: the scratch capture of slot 6, and the background of a screen that
// its caller manages.
TEST_F(ShowHideTest, ShowsWithoutBuffersItDoesNotUse) {
  struct Case {
    const char *What;
    unsigned FailedAllocation;  // of the layout change: copy, background, capture, image
    BOOLEAN CallerManaged;
  } Cases[] = {{"no ScreenCapture", 3, FALSE}, {"no SavedBackground, caller-managed screen", 2, TRUE}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_EQ(Initialize(), EFI_SUCCESS);
    ASSERT_EQ(Osk->SetGraphicsOutput(Osk, Gop->Interface(), C.CallerManaged), EFI_SUCCESS);
    Sim::FailNthAllocation(C.FailedAllocation);
    ASSERT_EQ(SetLayout(Private->LayoutIndex == LAYOUT_COMPACT ? LAYOUT_FULL : LAYOUT_COMPACT), EFI_SUCCESS);
    Sim::ClearFaults();
    ASSERT_EQ(C.FailedAllocation == 3, Private->ScreenCapture == nullptr);
    ASSERT_EQ(C.FailedAllocation == 2, Private->SavedBackground == nullptr);
    Gop->FillPattern();

    std::string Why;
    EXPECT_EQ(Show(), EFI_SUCCESS);
    EXPECT_TRUE(Private->KeyboardVisible);
    EXPECT_TRUE(EveryCellDrawn(&Why)) << Why;
    EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
    EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
    std::vector<Sim::PIXEL> Shown = Gop->Snapshot();
    EXPECT_EQ(Hide(), EFI_SUCCESS);
    if (C.CallerManaged) {
      EXPECT_TRUE(Gop->CompareRect(0, 0, 800, 600, Shown.data(), 0, true, &Why)) << Why;
    } else {
      EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
    }
    EXPECT_EQ(Stop(), EFI_SUCCESS);
  }
}

TEST_F(ShowHideTest, MovedKeyboardKeepsItsCornerAcrossModesAndLayouts) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, 100, 50), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern());

  std::string Why;
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->KeyboardX, 50u);
  EXPECT_EQ(Private->KeyboardY, 100u);
  EXPECT_EQ(Private->KeyboardRight, 50u + 384u);
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  ASSERT_EQ(Hide(), EFI_SUCCESS);

  Gop->SetResolution(1024, 768);
  TextOut->SetSingleMode(128, 40);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->KeyboardX, 50u);
  EXPECT_EQ(Private->KeyboardY, 100u);
  EXPECT_EQ(Private->DefaultKeyboardX, 320u);
  EXPECT_EQ(Private->DefaultKeyboardY, 540u);

  ASSERT_EQ(SetLayout(LAYOUT_NUMPAD), EFI_SUCCESS);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_EQ(Private->KeyboardX, 50u);
  EXPECT_EQ(Private->KeyboardY, 100u);
  EXPECT_EQ(Private->KeyboardRight, 50u + 128u);
  EXPECT_EQ(Private->KeyboardBottom, 100u + 190u);
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
}

TEST_F(ShowHideTest, SetKeyboardPositionReShowsAVisibleKeyboard) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EFI_EVENT Timer = Private->PollTimerEvent;
  // Someone draws over the keyboard's top-left cell; the move keeps it.
  const Sim::PIXEL Red = Sim::MakePixel(0, 0, 0xFF);
  Gop->FillRect(208, 372, 10, 10, Red);

  std::string Why;
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, 20, 10), EFI_SUCCESS);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_TRUE(Private->Protocol.KeyboardShown);
  EXPECT_EQ(Private->KeyboardX, 10u);
  EXPECT_EQ(Private->KeyboardY, 20u);
  EXPECT_EQ(Private->PollTimerEvent, Timer);
  EXPECT_TRUE(Sim::GetTimer(Timer).Armed);
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  EXPECT_EQ(Gop->CountPixels(208, 372, 10, 10, Red), 100u);
  EXPECT_TRUE(IsPattern(218, 372, 384 - 10, 190, &Why)) << Why;
  EXPECT_TRUE(IsPattern(208, 382, 10, 180, &Why)) << Why;
  ASSERT_EQ(Sim::ListenerCalls().size(), 3u);
  EXPECT_FALSE(Sim::ListenerCalls()[1].Shown);
  EXPECT_TRUE(Sim::ListenerCalls()[2].Shown);

  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(IsPattern(0, 0, 800, 372, &Why)) << Why;
}

}  // namespace

namespace {

// A screen smaller than the keyboard and its margin: the default place wraps
// above the screen, and only the part on the screen is drawn and put back.
TEST_F(ShowHideTest, ScreenSmallerThanTheKeyboardIsClipped) {
  Gop->SetResolution(320, 200);
  TextOut->SetSingleMode(40, 10);
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->KeyboardY, (UINTN)(200 - 190 - 38));
  EXPECT_FALSE(ScreenIsPattern());
  for (const Sim::BltRecord &Blt : Gop->BltLog()) {
    EXPECT_FALSE(EFI_ERROR(Blt.Status)) << Sim::BltOperationName(Blt.Operation) << " at " << Blt.DestinationX << ","
                                        << Blt.DestinationY;
  }
  std::string Why;
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(ScreenIsPattern(&Why)) << Why;
  EXPECT_EQ(Sim::FailureCount(), 0u);
}

}  // namespace

namespace {

// The graphics output taken away while shown: the hide restores nothing and
// still completes; the next show finds the graphics output again.
TEST_F(ShowHideTest, HideWithoutGraphicsOutputCompletes) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, nullptr, FALSE), EFI_SUCCESS);
  Gop->ClearBltLog();
  EXPECT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->Protocol.KeyboardShown);
  EXPECT_FALSE(Sim::GetTimer(Private->PollTimerEvent).Armed);
  EXPECT_EQ(Sim::ListenerHiddenCount(), 1u);

  // The keyboard left on the screen becomes the next show's background.
  std::vector<Sim::PIXEL> Left = Gop->Snapshot();
  ASSERT_EQ(Show(), EFI_SUCCESS);
  EXPECT_EQ(Private->Gop, Gop->Interface());
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_TRUE(Gop->CompareRect(0, 0, 800, 600, Left.data()));
}

}  // namespace
