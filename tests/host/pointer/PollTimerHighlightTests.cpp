// The press highlight as the poll timer moves it: press, hold and release;
// click; slide; release outside the keyboard; cancel; blank and modifier
// cells; the tick without a pointer device; a removal after a redraw.
#include "PollTimerFixture.h"

#include "render/pictures/KeyPictures.h"

namespace {

// Reads of the screen (the highlight's read-back) since the log was cleared.
size_t Reads(Sim::GraphicsOutput &Gop) {
  size_t Count = 0;
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    Count += Blt.Operation == EfiBltVideoToBltBuffer ? 1 : 0;
  }
  return Count;
}

// The first PRESSED tick highlights, later ones leave the highlight alone;
// the release removes it, restoring the key, and sends the key.
TEST_F(PollTimerTest, PressHoldRelease) {
  std::vector<Sim::PIXEL> Before = ReadCells(13, 1);
  TickOnCell(POINTER_STATE_PRESSED, 13);
  EXPECT_TRUE(Private->HighlightShown);
  EXPECT_TRUE(CellHighlighted(13));
  EXPECT_EQ(Private->HighlightX, CellX(13));
  EXPECT_EQ(Private->HighlightY, CellY(13));
  std::string Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  size_t Drawn = Gop.BltLog().size();
  for (int Tick = 0; Tick < 5; Tick++) {
    TickOnCell(POINTER_STATE_PRESSED, 13);
  }
  EXPECT_EQ(Gop.BltLog().size(), Drawn) << "a shown highlight is not drawn again";
  EXPECT_TRUE(Queued().empty());

  TickOnCell(POINTER_STATE_RELEASED, 13);
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_TRUE(CellsShow(13, 1, Before, &Why)) << Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  EXPECT_EQ(ReadAllCharacters(), u"q");
  // The timer itself makes no cursor call: each one belongs to a redraw.
  EXPECT_EQ(Pointer.CallCount(Sim::PointerMember::HideCursor), 2u);
  EXPECT_EQ(Pointer.CallCount(Sim::PointerMember::ShowCursor), 2u);
}

// A click sends the key and highlights it in the same tick; the next tick
// takes the highlight off, whatever it reads.
TEST_F(PollTimerTest, ClickFlashesForOneTick) {
  std::vector<Sim::PIXEL> Before = ReadCells(34, 2);
  TickOnCell(POINTER_STATE_CLICKED, 34);
  EXPECT_TRUE(CellHighlighted(34));
  EXPECT_TRUE(CellHighlighted(35)) << "the two-cell Enter is highlighted whole";
  EXPECT_EQ(mHighlightFlashPending, 1);
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].RawScanCode, 0x1C);
  Idle();
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_EQ(mHighlightFlashPending, 0);
  std::string Why;
  EXPECT_TRUE(CellsShow(34, 2, Before, &Why)) << Why;
  EXPECT_EQ(Queued().size(), 1u);
}

// A click while another key is highlighted sets the flash all the same and
// sends the clicked key; the shown highlight stays where it is until the
// next tick takes it off.
TEST_F(PollTimerTest, ClickWhileAnotherKeyIsHighlighted) {
  TickOnCell(POINTER_STATE_PRESSED, 14);
  TickOnCell(POINTER_STATE_CLICKED, 13);
  EXPECT_TRUE(CellHighlighted(14));
  EXPECT_FALSE(CellHighlighted(13));
  EXPECT_EQ(Private->HighlightX, CellX(14));
  EXPECT_EQ(mHighlightFlashPending, 1);
  TickOnCell(POINTER_STATE_PRESSED, 15);
  EXPECT_FALSE(CellHighlighted(14));
  EXPECT_TRUE(CellHighlighted(15)) << "the flash tick removes first, then the press highlights";
  EXPECT_EQ(ReadAllCharacters(), u"q");
}

// Pressed on one key, slid, released on another: the highlight stays on
// the first, the release removes it there and sends the second.
TEST_F(PollTimerTest, SlideSendsTheKeyUnderTheRelease) {
  std::vector<Sim::PIXEL> First = ReadCells(13, 1);
  std::vector<Sim::PIXEL> Second = ReadCells(14, 1);
  TickOnCell(POINTER_STATE_PRESSED, 13);
  TickOnCell(POINTER_STATE_PRESSED, 14);
  EXPECT_TRUE(CellHighlighted(13));
  EXPECT_FALSE(CellHighlighted(14));
  TickOnCell(POINTER_STATE_RELEASED, 14);
  std::string Why;
  EXPECT_TRUE(CellsShow(13, 1, First, &Why)) << Why;
  EXPECT_TRUE(CellsShow(14, 1, Second, &Why)) << Why;
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_EQ(ReadAllCharacters(), u"w");
}

// A release outside the keyboard leaves the highlight on screen and sends
// nothing; presses meanwhile draw no new one; the next release inside
// removes it.
TEST_F(PollTimerTest, ReleaseOutsideLeavesTheHighlight) {
  std::vector<Sim::PIXEL> First = ReadCells(13, 1);
  TickOnCell(POINTER_STATE_PRESSED, 13);
  Tick(POINTER_STATE_RELEASED, 10, 10);
  EXPECT_TRUE(Private->HighlightShown);
  EXPECT_TRUE(CellHighlighted(13));
  EXPECT_TRUE(Queued().empty());
  Gop.ClearBltLog();
  TickOnCell(POINTER_STATE_PRESSED, 20);
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_FALSE(CellHighlighted(20));
  EXPECT_EQ(Private->HighlightX, CellX(13));
  TickOnCell(POINTER_STATE_RELEASED, 20);
  std::string Why;
  EXPECT_TRUE(CellsShow(13, 1, First, &Why)) << Why;
  EXPECT_EQ(ReadAllCharacters(), u"i");
}

// A cancel inside the keyboard removes the highlight and sends nothing; a
// cancel outside it changes nothing.
TEST_F(PollTimerTest, CancelRemovesTheHighlightAndSendsNothing) {
  std::vector<Sim::PIXEL> Before = ReadCells(13, 1);
  TickOnCell(POINTER_STATE_PRESSED, 13);
  Tick(POINTER_STATE_CANCELLED, 10, 10);
  EXPECT_TRUE(CellHighlighted(13));
  TickOnCell(POINTER_STATE_CANCELLED, 40);
  EXPECT_FALSE(Private->HighlightShown);
  std::string Why;
  EXPECT_TRUE(CellsShow(13, 1, Before, &Why)) << Why;
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
}

// Blank cells get no highlight: nothing is read or drawn, the cursor is
// left alone, and each pressed tick asks again to the same end; the release
// sends make code 0.
TEST_F(PollTimerTest, BlankCellNeverHighlights) {
  for (int Tick = 0; Tick < 3; Tick++) {
    TickOnCell(POINTER_STATE_PRESSED, 45);
  }
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_TRUE(Pointer.Trace().empty());
  TickOnCell(POINTER_STATE_RELEASED, 45);
  ASSERT_EQ(Queued().size(), 1u);
  EXPECT_EQ(Queued()[0].RawScanCode, 0);
  EXPECT_EQ(Queued()[0].UnicodeChar, 0);
}

// With the pointer device gone, a tick only takes off a shown highlight,
// without any cursor call, and reads nothing.
TEST_F(PollTimerTest, NoPointerDeviceOnlyRemovesTheHighlight) {
  std::vector<Sim::PIXEL> Before = ReadCells(13, 1);
  TickOnCell(POINTER_STATE_PRESSED, 13);
  ASSERT_TRUE(Private->HighlightShown);
  Private->PointerDevice = nullptr;
  Pointer.ClearCalls();
  Pointer.Queue(POINTER_STATE_RELEASED, CentreX(14), CentreY(14));
  Sim::AdvanceTime(kTickUnits);
  EXPECT_FALSE(Private->HighlightShown);
  std::string Why;
  EXPECT_TRUE(CellsShow(13, 1, Before, &Why)) << Why;
  EXPECT_TRUE(Pointer.Calls().empty());
  Gop.ClearBltLog();
  Sim::AdvanceTime(kTickUnits);
  EXPECT_TRUE(Gop.BltLog().empty());
  EXPECT_TRUE(Queued().empty());
  Private->PointerDevice = Pointer.Interface();
}

// A redraw of the highlighted key between the highlight and its removal (a
// latch, release or CapsLock redraw does that) leaves nothing to invert:
// the removal only forgets the highlight, and the key stays as redrawn on
// the screen and in KeyboardImage instead of turning white.
TEST_F(PollTimerTest, RemovalAfterARedrawLeavesTheKeyAsRedrawn) {
  std::vector<Sim::PIXEL> Before = ReadCells(0, 1);
  TickOnCell(POINTER_STATE_PRESSED, 0);
  ASSERT_TRUE(CellHighlighted(0));
  DrawKeyCap(Private, mF1KeyImage, CellX(0), CellY(0), 0, FALSE);
  Gop.ClearBltLog();
  TickOnCell(POINTER_STATE_RELEASED, 0);
  EXPECT_FALSE(Private->HighlightShown);
  std::string Why;
  EXPECT_TRUE(CellsShow(0, 1, Before, &Why)) << Why;
  EXPECT_TRUE(ScreenShowsKeyboardImage(&Why)) << Why;
  EXPECT_EQ(Reads(Gop), 1u);
  EXPECT_EQ(Gop.BltLog().size(), 1u) << "nothing written back";
  EXPECT_EQ(Queued().size(), 1u);
}

// A hide while a key is highlighted removes the highlight before it puts
// the screen back, so KeyboardImage is left without it.
TEST_F(PollTimerTest, HideRemovesTheTimersHighlight) {
  std::vector<Sim::PIXEL> Image(Private->KeyboardImage,
                                Private->KeyboardImage + Private->KeyboardWidth * Private->KeyboardHeight);
  TickOnCell(POINTER_STATE_PRESSED, 13);
  ASSERT_TRUE(Private->HighlightShown);
  ASSERT_EQ(Osk->HideKeyboard(Osk), EFI_SUCCESS);
  EXPECT_FALSE(Private->HighlightShown);
  EXPECT_TRUE(std::equal(Image.begin(), Image.end(), Private->KeyboardImage,
                         [](const Sim::PIXEL &A, const Sim::PIXEL &B) { return Sim::SamePixel(A, B); }));
  EXPECT_FALSE(Pointer.CursorShown()) << "the hide leaves the cursor hidden";
}

}  // namespace
