// The poll timer fixture.
#include "PollTimerFixture.h"

// The devices, installed before the driver loads.
void PollTimerTest::BeforeEntry() {
  Text.SetSingleMode(80, 25);
  Sim::InstallGraphicsConsole(Gop, Text);
  Font.Install();
  Pointer.Install();
  Sim::InstallKeyboardListener();
}

// A loaded, initialized driver with the full layout shown.
void PollTimerTest::SetUp() {
  DriverTest::SetUp();
  ASSERT_EQ(Osk->InitializeKeyboard(Osk), EFI_SUCCESS);
  ShowLayout(LAYOUT_FULL);
  ASSERT_EQ(Private->TextOriginX, kTextOriginX);
  ASSERT_EQ(Private->TextOriginY, kTextOriginY);
}

// The shared checks, then the listener is removed.
void PollTimerTest::TearDown() {
  DriverTest::TearDown();
  Sim::UninstallKeyboardListener();
}

// Shows Layout, with the device logs cleared.
void PollTimerTest::ShowLayout(UINTN Layout) {
  if (Private->KeyboardVisible) {
    ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
  }
  ASSERT_EQ(Osk->SetLayout(Osk, Layout), EFI_SUCCESS);
  ASSERT_EQ(Osk->ShowKeyboard(Osk), EFI_SUCCESS);
  Gop.ClearBltLog();
  Pointer.ClearCalls();
}

// Cell positions of the shown grid.
UINT32 PollTimerTest::CellX(UINTN Index) const {
  return (UINT32)(Private->KeyboardX + (Index % Private->Columns) * Private->CellWidth);
}

UINT32 PollTimerTest::CellY(UINTN Index) const {
  return (UINT32)(Private->KeyboardY + (Index / Private->Columns) * Private->CellHeight);
}

UINT32 PollTimerTest::CentreX(UINTN Index) const { return CellX(Index) + (UINT32)Private->CellWidth / 2; }

UINT32 PollTimerTest::CentreY(UINTN Index) const { return CellY(Index) + (UINT32)Private->CellHeight / 2; }

// One period of the clock with one event queued.
void PollTimerTest::Tick(UINT32 State, UINT32 X, UINT32 Y) {
  Pointer.Queue(State, X, Y);
  unsigned Before = Polls();
  Sim::AdvanceTime(kTickUnits);
  EXPECT_EQ(Polls(), Before + 1) << "one tick per 20 ms";
  EXPECT_EQ(Pointer.PendingEvents(), 0u);
}

// One period of the clock with nothing queued.
void PollTimerTest::Idle() {
  unsigned Before = Polls();
  Sim::AdvanceTime(kTickUnits);
  EXPECT_EQ(Polls(), Before + 1) << "one tick per 20 ms";
}

// Walks the ring from head to tail without taking anything.
std::vector<QueuedKey> PollTimerTest::Queued() const {
  std::vector<QueuedKey> Keys;
  for (const VIRTUAL_KEY_RECORD *Slot = mVirtualConIn.RingHead; Slot != nullptr && Slot != mVirtualConIn.RingTail;) {
    Keys.push_back(QueuedKey{Slot->RawScanCode, Slot->KeyData.Key.UnicodeChar, Slot->KeyData.Key.ScanCode,
                             (Slot->KeyData.KeyState.KeyShiftState & SHIFT_STATE_SHIFT_BITS) != 0});
    Slot++;
    if (Slot == mVirtualConIn.RingEnd) {
      Slot = mVirtualConIn.RingStart;
    }
  }
  return Keys;
}

// Empties the ring the way a reader does.
std::u16string PollTimerTest::ReadAllCharacters() {
  std::u16string Characters;
  EFI_INPUT_KEY Key;
  while (mVirtualConIn.TextIn.ReadKeyStroke(&mVirtualConIn.TextIn, &Key) == EFI_SUCCESS) {
    Characters.push_back(Key.UnicodeChar);
  }
  return Characters;
}

// The face pixel inside the frame tells the highlight.
bool PollTimerTest::CellHighlighted(UINTN Index) {
  return Sim::SameRgb(Gop.GetPixel(CellX(Index) + 2, CellY(Index) + 2), KEY_HIGHLIGHT_COLOR);
}

// The screen pixels of a run of cells.
std::vector<Sim::PIXEL> PollTimerTest::ReadCells(UINTN First, UINTN Cells) {
  return Gop.ReadRect(CellX(First), CellY(First), (UINT32)(Cells * Private->CellWidth), (UINT32)Private->CellHeight);
}

// Compared on all four bytes.
bool PollTimerTest::CellsShow(UINTN First, UINTN Cells, const std::vector<Sim::PIXEL> &Before, std::string *Why) {
  return Gop.CompareRect(CellX(First), CellY(First), (UINT32)(Cells * Private->CellWidth), (UINT32)Private->CellHeight,
                         Before.data(), 0, true, Why);
}

// Compared on Blue, Green and Red.
bool PollTimerTest::ScreenShowsKeyboardImage(std::string *Why) {
  return Gop.CompareRect((UINT32)Private->KeyboardX, (UINT32)Private->KeyboardY, (UINT32)Private->KeyboardWidth,
                         (UINT32)Private->KeyboardHeight, Private->KeyboardImage, 0, false, Why);
}
