// Buttons that reach past the screen's edges, and signals that arrive in the
// middle of the buttons' own drawing or of a show inside slot 17.
#include "ButtonsFixture.h"

namespace {

struct EDGE_CASE {
  const char *Name;
  UINT32 ScreenWidth;
  UINT32 ScreenHeight;
  UINTN Columns;
  UINTN Rows;
  BOOLEAN CallerManaged;
  UINTN KeyboardButtonX;  // as stored: wrapped where it lies left of the screen
  UINTN EscButtonX;
  UINTN ButtonY;
  BUTTON_RECT KeyboardRect;  // Left, Right, Top, Bottom of the on-screen part
  BUTTON_RECT EscRect;
};

const EDGE_CASE kEdges[] = {
    // Text area at the left edge: R = 90, so R - 118 wraps below 0.
    {"100x200, 10x5", 100, 200, 10, 5, FALSE, 30, (UINTN)0 - 28, 54, {30, 84, 54, 94}, {0, 26, 54, 94}},
    // Caller-managed screen narrower than 120 pixels.
    {"caller-managed 100x200", 100, 200, 10, 5, TRUE, 38, (UINTN)0 - 20, 77, {38, 92, 77, 117}, {0, 34, 77, 117}},
    // The Esc button wholly off the screen, the keyboard button partly.
    {"caller-managed 40x200", 40, 200, 4, 5, TRUE, (UINTN)0 - 22, (UINTN)0 - 80, 77, {0, 32, 77, 117}, {0, 0, 0, 0}},
    // Both cut by the bottom edge.
    {"caller-managed 300x100", 300, 100, 30, 4, TRUE, 238, 180, 77, {238, 292, 77, 100}, {180, 234, 77, 100}},
};

SCREEN_BOX BoxOf(const BUTTON_RECT &Rect) {
  return SCREEN_BOX{Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top};
}

std::string RectText(const BUTTON_RECT &Rect) {
  return std::to_string(Rect.Left) + "," + std::to_string(Rect.Top) + "," + std::to_string(Rect.Right) + "," +
         std::to_string(Rect.Bottom);
}

// No Blt of the log reaches past the screen, and each succeeded.
bool BltsOnScreen(Sim::GraphicsOutput &Gop, std::string *Why) {
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    bool Inside = Blt.DestinationX + Blt.Width <= Gop.Width() && Blt.DestinationY + Blt.Height <= Gop.Height() &&
                  Blt.DestinationX < Gop.Width() && Blt.DestinationY < Gop.Height();
    if (!Inside || EFI_ERROR(Blt.Status)) {
      *Why = "Blt at " + std::to_string(Blt.DestinationX) + "," + std::to_string(Blt.DestinationY) + " size " +
             std::to_string(Blt.Width) + "x" + std::to_string(Blt.Height) + ": " + Sim::StatusName(Blt.Status);
      return false;
    }
  }
  return true;
}

TEST_F(ButtonsTest, ButtonsPastTheScreenEdgesDrawTheirOnScreenPartAndGiveItsRectangle) {
  for (const EDGE_CASE &Case : kEdges) {
    SCOPED_TRACE(Case.Name);
    UseScreen(Case.ScreenWidth, Case.ScreenHeight, Case.Columns, Case.Rows, Case.CallerManaged);
    Private->KeyboardButtonActive = FALSE;
    Pointer->ClearCalls();
    Gop->ClearBltLog();

    ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
    EXPECT_EQ(Private->KeyboardButtonX, Case.KeyboardButtonX);
    EXPECT_EQ(Private->EscButtonX, Case.EscButtonX);
    EXPECT_EQ(Private->EscButtonY, Case.ButtonY);
    std::string Why;
    EXPECT_TRUE(BltsOnScreen(*Gop, &Why)) << Why;
    EXPECT_TRUE(ShowsButton(Case.KeyboardButtonX, Case.ButtonY, mKeyboardButtonInactiveImage, &Why)) << Why;
    EXPECT_TRUE(ShowsButton(Case.EscButtonX, Case.ButtonY, mEscButtonImage, &Why)) << Why;
    EXPECT_TRUE(PatternOutside({BoxOf(Case.KeyboardRect), BoxOf(Case.EscRect)}, &Why)) << Why;
    EXPECT_EQ(Pointer->Trace().back(), "SetButtonRects(" + RectText(Case.KeyboardRect) + ";" +
                                           RectText(Case.KeyboardRect) + ";" + RectText(Case.EscRect) + ")");

    // A signal draws at the stored, wrapped place with the same clipping.
    Gop->ClearBltLog();
    InstallSignal(gButtonActiveProtocolGuid);
    EXPECT_TRUE(BltsOnScreen(*Gop, &Why)) << Why;
    EXPECT_TRUE(ShowsButton(Case.KeyboardButtonX, Case.ButtonY, mKeyboardButtonActiveImage, &Why)) << Why;
    EXPECT_TRUE(PatternOutside({BoxOf(Case.KeyboardRect), BoxOf(Case.EscRect)}, &Why)) << Why;
  }
}

TEST_F(ButtonsTest, SignalInTheMiddleOfALookChangeLeavesPictureAndFlagAgreeing) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  // Slot 17 draws the cream button; the green signal lands right after that
  // Blt, before the flag is written. It comes last, so it wins whole.
  bool Sent = false;
  InterceptBlts([&](unsigned) {
    if (!Sent) {
      Sent = true;
      InstallSignal(gButtonActiveProtocolGuid);
    }
  });
  EXPECT_EQ(ButtonAction(3), EFI_SUCCESS);
  ASSERT_TRUE(Sent);
  std::string Why;
  EXPECT_TRUE(Private->KeyboardButtonActive);
  EXPECT_TRUE(ShowsButton(660, 64, mKeyboardButtonActiveImage, &Why)) << Why;
}

TEST_F(ButtonsTest, SignalDuringTheShowOfSlot17LeavesTheCursorHiddenUntilItsEnd) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  Pointer->ClearCalls();
  // The cream signal lands among the key cells of the full draw.
  unsigned SentAt = 0;
  InterceptBlts([&](unsigned Count) {
    if (SentAt == 0 && Count == 12) {
      SentAt = Count;
      InstallSignal(gButtonInactiveProtocolGuid);
    }
  });
  EXPECT_EQ(ButtonAction(2), EFI_SUCCESS);
  ASSERT_EQ(SentAt, 12u);
  EXPECT_TRUE(Private->KeyboardVisible);
  // One pair around everything: the signal did not show the cursor halfway.
  EXPECT_EQ(Pointer->Trace(), TRACE({"HideCursor", "SetRange(0,0,800,600)", "ShowCursor"}));
  EXPECT_FALSE(Private->KeyboardButtonActive);
  std::string Why;
  EXPECT_TRUE(ShowsButton(660, 64, mKeyboardButtonInactiveImage, &Why)) << Why;
  EXPECT_FALSE(mButtonCursorHeld);

  // Once slot 17 is over, a signal brackets its drawing again.
  Pointer->ClearCalls();
  InstallSignal(gButtonActiveProtocolGuid);
  EXPECT_EQ(Pointer->Trace(), TRACE({"HideCursor", "ShowCursor"}));
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(ButtonsTest, SignalDuringDrawButtonsLeavesTheCursorHiddenAsDrawButtonsLeavesIt) {
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  Pointer->MoveTo(620, 80);  // over the Esc button: the next call hides the cursor
  Pointer->ClearCalls();
  bool Sent = false;
  InterceptBlts([&](unsigned) {
    if (!Sent) {
      Sent = true;
      InstallSignal(gButtonActiveProtocolGuid);
    }
  });
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  ASSERT_TRUE(Sent);
  EXPECT_EQ(Pointer->Trace(), TRACE({"HideCursor", "SetButtonRects(660,64,714,104;660,64,714,104;602,64,656,104)"}));
  EXPECT_FALSE(Pointer->CursorShown());
  std::string Why;
  EXPECT_TRUE(Private->KeyboardButtonActive);
  EXPECT_TRUE(ShowsButton(660, 64, mKeyboardButtonActiveImage, &Why)) << Why;
  EXPECT_TRUE(ShowsButton(602, 64, mEscButtonImage, &Why)) << Why;
}

}  // namespace
