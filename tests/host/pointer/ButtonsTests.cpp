// The on-screen buttons: their places for both kinds of screen, the
// rectangles the pointer device gets, the cursor rule of DrawButtons, the
// three signal notifications and the actions of slot 17.
#include "ButtonsFixture.h"

namespace {

struct PLACE_CASE {
  const char *Name;
  UINT32 ScreenWidth;
  UINT32 ScreenHeight;
  UINTN Columns;
  UINTN Rows;
  BOOLEAN CallerManaged;
  UINTN KeyboardButtonX;
  UINTN EscButtonX;
  UINTN ButtonY;
  UINTN TextOriginX;
  UINTN TextOriginY;
};

const PLACE_CASE kPlaces[] = {
    {"800x600, 80x25", 800, 600, 80, 25, FALSE, 660, 602, 64, 80, 62},
    {"800x600, 100x31", 800, 600, 100, 31, FALSE, 740, 682, 7, 0, 5},
    {"1024x768, 128x40", 1024, 768, 128, 40, FALSE, 964, 906, 6, 0, 4},
    {"1024x768 caller-managed, 80x25", 1024, 768, 80, 25, TRUE, 962, 904, 77, 192, 146},
    {"1024x768 caller-managed, 128x40", 1024, 768, 128, 40, TRUE, 962, 904, 77, 0, 4},
};

std::string RectsText(UINTN KeyboardX, UINTN EscX, UINTN Y) {
  auto One = [&](UINTN X) {
    return std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(X + 54) + "," + std::to_string(Y + 40);
  };
  return "SetButtonRects(" + One(KeyboardX) + ";" + One(KeyboardX) + ";" + One(EscX) + ")";
}

// Serial numbers of the pointer-device calls to Member, in order.
std::vector<UINT64> SerialsOf(Sim::PointerDevice &Pointer, Sim::PointerMember Member) {
  std::vector<UINT64> Serials;
  for (const Sim::PointerCallRecord &Call : Pointer.CallsTo(Member)) {
    Serials.push_back(Call.Serial);
  }
  return Serials;
}

// Every screen write of the Blt log lies strictly between the two serials.
bool WritesBetween(Sim::GraphicsOutput &Gop, UINT64 After, UINT64 Before) {
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    if (Blt.Operation == EfiBltBufferToVideo && (Blt.Serial < After || Blt.Serial > Before)) {
      return false;
    }
  }
  return true;
}

TEST_F(ButtonsTest, PlacesRectanglesAndTextGeometryForBothKindsOfScreen) {
  for (const PLACE_CASE &Case : kPlaces) {
    SCOPED_TRACE(Case.Name);
    UseScreen(Case.ScreenWidth, Case.ScreenHeight, Case.Columns, Case.Rows, Case.CallerManaged);
    // A fresh first call each time: no stored place to test the cursor by.
    Private->EscButtonX = 0;
    Private->EscButtonY = 0;
    Pointer->MoveTo(Case.EscButtonX + 5, Case.ButtonY + 5);
    Pointer->ClearCalls();
    Gop->ClearBltLog();

    ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
    EXPECT_EQ(Private->KeyboardButtonX, Case.KeyboardButtonX);
    EXPECT_EQ(Private->KeyboardButtonY, Case.ButtonY);
    EXPECT_EQ(Private->EscButtonX, Case.EscButtonX);
    EXPECT_EQ(Private->EscButtonY, Case.ButtonY);
    EXPECT_EQ(Private->ScreenWidth, Case.ScreenWidth);
    EXPECT_EQ(Private->ScreenHeight, Case.ScreenHeight);
    EXPECT_EQ(Private->TextColumns, Case.Columns);
    EXPECT_EQ(Private->TextRows, Case.Rows);
    EXPECT_EQ(Private->TextOriginX, Case.TextOriginX);
    EXPECT_EQ(Private->TextOriginY, Case.TextOriginY);

    std::string Why;
    EXPECT_TRUE(ShowsButton(Case.KeyboardButtonX, Case.ButtonY, mKeyboardButtonInactiveImage, &Why)) << Why;
    EXPECT_TRUE(ShowsButton(Case.EscButtonX, Case.ButtonY, mEscButtonImage, &Why)) << Why;
    EXPECT_TRUE(PatternOutside({{(UINT32)Case.KeyboardButtonX, (UINT32)Case.ButtonY, 54, 40},
                                {(UINT32)Case.EscButtonX, (UINT32)Case.ButtonY, 54, 40}},
                               &Why))
        << Why;
    EXPECT_EQ(ScreenWrites(), 2u);
    // The first call finds no buttons under the pointer, so the cursor stays.
    EXPECT_EQ(Pointer->Trace(), TRACE({RectsText(Case.KeyboardButtonX, Case.EscButtonX, Case.ButtonY)}));
    EXPECT_TRUE(Pointer->CursorShown());
    Gop->FillPattern();
  }
}

TEST_F(ButtonsTest, CursorIsHiddenOnlyNearTheButtonsOfThePreviousCallAndStaysHidden) {
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);  // Esc button at (602, 64), so the bounds are x >= 591, y <= 104
  struct CURSOR_CASE {
    UINT32 X;
    UINT32 Y;
    bool Hidden;
  };
  const CURSOR_CASE Cases[] = {
      {610, 70, true},  {591, 70, true},   {590, 70, false}, {799, 0, true},
      {610, 104, true}, {610, 105, false}, {0, 0, false},    {20, 599, false},
  };
  for (const CURSOR_CASE &Case : Cases) {
    SCOPED_TRACE("pointer at " + std::to_string(Case.X) + "," + std::to_string(Case.Y));
    Pointer->SetCursorShown(true);
    Pointer->MoveTo(Case.X, Case.Y);
    Pointer->ClearCalls();
    Gop->ClearBltLog();
    ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
    std::vector<UINT64> Hides = SerialsOf(*Pointer, Sim::PointerMember::HideCursor);
    ASSERT_EQ(Hides.size(), Case.Hidden ? 1u : 0u);
    EXPECT_EQ(Pointer->CallCount(Sim::PointerMember::ShowCursor), 0u);
    EXPECT_EQ(Pointer->CursorShown(), !Case.Hidden);
    if (Case.Hidden) {
      // Hidden before the buttons are drawn over it.
      EXPECT_TRUE(WritesBetween(*Gop, Hides[0], ~0ull));
    }
  }
}

TEST_F(ButtonsTest, ButtonSignalsSwitchTheLookInsideTheCursorPairShownOrHidden) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  for (bool Shown : {false, true}) {
    SCOPED_TRACE(Shown ? "keyboard shown" : "keyboard hidden");
    if (Shown) {
      ASSERT_EQ(Show(), EFI_SUCCESS);
    }
    struct SIGNAL_CASE {
      const EFI_GUID *Guid;
      BOOLEAN Active;
      const KEY_CAP_IMAGE *Picture;
    };
    const SIGNAL_CASE Signals[] = {
        {&gButtonActiveProtocolGuid, TRUE, mKeyboardButtonActiveImage},
        {&gButtonActiveProtocolGuid, TRUE, mKeyboardButtonActiveImage},
        {&gButtonInactiveProtocolGuid, FALSE, mKeyboardButtonInactiveImage},
    };
    for (const SIGNAL_CASE &Signal : Signals) {
      Pointer->ClearCalls();
      Gop->ClearBltLog();
      InstallSignal(*Signal.Guid);
      EXPECT_EQ(Private->KeyboardButtonActive, Signal.Active);
      std::string Why;
      EXPECT_TRUE(ShowsButton(660, 64, Signal.Picture, &Why)) << Why;
      EXPECT_TRUE(ShowsButton(602, 64, mEscButtonImage, &Why)) << Why;
      EXPECT_EQ(ScreenWrites(), 1u);
      ASSERT_EQ(Pointer->Trace(), TRACE({"HideCursor", "ShowCursor"}));
      EXPECT_TRUE(WritesBetween(*Gop, SerialsOf(*Pointer, Sim::PointerMember::HideCursor)[0],
                                SerialsOf(*Pointer, Sim::PointerMember::ShowCursor)[0]));
      EXPECT_EQ(Private->KeyboardVisible, Shown);
    }
  }
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(ButtonsTest, EscapeSignalTypesOneEscInsideTheCursorPairShownOrHidden) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  for (bool Shown : {false, true}) {
    SCOPED_TRACE(Shown ? "keyboard shown" : "keyboard hidden");
    if (Shown) {
      ASSERT_EQ(Show(), EFI_SUCCESS);
    }
    Pointer->ClearCalls();
    Gop->ClearBltLog();
    InstallSignal(gEscapeKeyProtocolGuid);
    EXPECT_EQ(Pointer->Trace(), TRACE({"HideCursor", "ShowCursor"}));
    EXPECT_EQ(ScreenWrites(), 0u);
    // The make code alone: the last code submitted is the make.
    EXPECT_EQ(mVirtualConIn.CurrentKey.RawScanCode, SCAN_CODE_ESC);
    std::vector<EFI_INPUT_KEY> Keys = ReadAllKeys();
    ASSERT_EQ(Keys.size(), 1u);
    EXPECT_EQ(Keys[0].ScanCode, SCAN_ESC);
    EXPECT_EQ(Keys[0].UnicodeChar, 0);
  }
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(ButtonsTest, SignalsBeforeTheFirstDrawButtonsDrawAtTheOriginAndDrawButtonsKeepsTheLook) {
  // Not initialized: no pointer device yet, so no cursor calls at all.
  InstallSignal(gButtonActiveProtocolGuid);
  std::string Why;
  EXPECT_TRUE(Private->KeyboardButtonActive);
  EXPECT_TRUE(ShowsButton(0, 0, mKeyboardButtonActiveImage, &Why)) << Why;
  EXPECT_TRUE(Pointer->Calls().empty());

  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  InstallSignal(gButtonInactiveProtocolGuid);
  EXPECT_FALSE(Private->KeyboardButtonActive);
  EXPECT_TRUE(ShowsButton(0, 0, mKeyboardButtonInactiveImage, &Why)) << Why;
  EXPECT_EQ(Pointer->Trace(), TRACE({"HideCursor", "ShowCursor"}));

  InstallSignal(gButtonActiveProtocolGuid);
  Gop->FillPattern();
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  EXPECT_TRUE(Private->KeyboardButtonActive);
  EXPECT_TRUE(ShowsButton(660, 64, mKeyboardButtonActiveImage, &Why)) << Why;
}

TEST_F(ButtonsTest, DrawButtonsFindsThePointerDeviceOrAnswersNotFoundWithoutDrawing) {
  // Not initialized: DrawButtons looks the device up itself.
  ASSERT_EQ(Private->PointerDevice, nullptr);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  EXPECT_EQ(Private->PointerDevice, Pointer->Interface());

  Private->PointerDevice = nullptr;
  Pointer->Uninstall();
  Pointer->ClearCalls();
  Gop->ClearBltLog();
  EXPECT_EQ(DrawButtons(), EFI_NOT_FOUND);
  EXPECT_EQ(ScreenWrites(), 0u);
  EXPECT_TRUE(Pointer->Calls().empty());
}

class ButtonsWithoutArrivalsTest : public ButtonsTest {
 protected:
  ButtonsWithoutArrivalsTest() { ConsoleBeforeEntry = true; }
};

TEST_F(ButtonsWithoutArrivalsTest, NoTextConsoleOrGraphicsOutputMeansNotFoundAndSignalsOnlySetTheFlag) {
  // Neither is known: the console came before the driver.
  EXPECT_EQ(DrawButtons(), EFI_NOT_FOUND);
  InstallSignal(gButtonActiveProtocolGuid);
  EXPECT_TRUE(Private->KeyboardButtonActive);
  EXPECT_EQ(ButtonAction(3), EFI_SUCCESS);
  EXPECT_FALSE(Private->KeyboardButtonActive);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Pointer->Calls().empty());

  // Initialize finds the graphics output but not the text console; only a
  // show's search does.
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  EXPECT_EQ(DrawButtons(), EFI_NOT_FOUND);
  EXPECT_TRUE(Gop->BltLog().empty());
  EXPECT_TRUE(Pointer->Calls().empty());
  ASSERT_EQ(Show(), EFI_SUCCESS);
  ASSERT_EQ(Hide(), EFI_SUCCESS);
  EXPECT_EQ(DrawButtons(), EFI_SUCCESS);
}

TEST_F(ButtonsTest, ActionTwoShowsTheKeyboardWithTheButtonGreenInsideOneCursorPair) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  Pointer->ClearCalls();
  Gop->ClearBltLog();
  EXPECT_EQ(ButtonAction(2), EFI_SUCCESS);
  EXPECT_TRUE(Private->KeyboardVisible);
  EXPECT_TRUE(Private->KeyboardButtonActive);
  std::string Why;
  EXPECT_TRUE(ShowsButton(660, 64, mKeyboardButtonActiveImage, &Why)) << Why;
  ASSERT_EQ(Pointer->Trace(), TRACE({"HideCursor", "SetRange(0,0,800,600)", "ShowCursor"}));
  EXPECT_TRUE(WritesBetween(*Gop, SerialsOf(*Pointer, Sim::PointerMember::HideCursor)[0],
                            SerialsOf(*Pointer, Sim::PointerMember::ShowCursor)[0]));
  EXPECT_TRUE(Pointer->CursorShown());

  // Again while shown: the button is drawn, the show returns at once, and the
  // result is that of ShowCursor.
  Pointer->ClearCalls();
  Gop->ClearBltLog();
  Pointer->SetStatus(Sim::PointerMember::ShowCursor, EFI_DEVICE_ERROR);
  EXPECT_EQ(ButtonAction(2), EFI_DEVICE_ERROR);
  EXPECT_EQ(ScreenWrites(), 1u);
  EXPECT_EQ(Pointer->CallCount(Sim::PointerMember::HideCursor), 1u);
  EXPECT_EQ(Pointer->CallCount(Sim::PointerMember::ShowCursor), 1u);
  Pointer->ClearStatuses();
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(ButtonsTest, ActionThreeHidesTheKeyboardWithTheButtonCreamAndPassesNoNotFound) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  ASSERT_EQ(ButtonAction(2), EFI_SUCCESS);
  Pointer->ClearCalls();
  EXPECT_EQ(ButtonAction(3), EFI_SUCCESS);
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->KeyboardButtonActive);
  std::string Why;
  EXPECT_TRUE(ShowsButton(660, 64, mKeyboardButtonInactiveImage, &Why)) << Why;
  EXPECT_TRUE(PatternOutside({{660, 64, 54, 40}, {602, 64, 54, 40}}, &Why)) << Why;
  EXPECT_EQ(Pointer->Trace().front(), "HideCursor");
  EXPECT_EQ(Pointer->Trace().back(), "ShowCursor");
  EXPECT_TRUE(Pointer->CursorShown());

  // Hidden already: HideKeyboard's EFI_NOT_FOUND stays inside.
  InstallSignal(gButtonActiveProtocolGuid);
  Pointer->ClearCalls();
  EXPECT_EQ(ButtonAction(3), EFI_SUCCESS);
  EXPECT_FALSE(Private->KeyboardButtonActive);
  EXPECT_TRUE(ShowsButton(660, 64, mKeyboardButtonInactiveImage, &Why)) << Why;
  EXPECT_EQ(Pointer->Trace(), TRACE({"HideCursor", "ShowCursor"}));
}

TEST_F(ButtonsTest, OtherActionsOnlyHideAndShowTheCursor) {
  ASSERT_EQ(Initialize(), EFI_SUCCESS);
  ASSERT_EQ(DrawButtons(), EFI_SUCCESS);
  for (bool Shown : {false, true}) {
    if (Shown) {
      ASSERT_EQ(ButtonAction(2), EFI_SUCCESS);
    }
    for (UINT8 Action : {0, 1, 4, 17, 255}) {
      SCOPED_TRACE("action " + std::to_string(Action) + (Shown ? ", shown" : ", hidden"));
      Pointer->ClearCalls();
      Gop->ClearBltLog();
      Pointer->SetStatus(Sim::PointerMember::ShowCursor, EFI_UNSUPPORTED);
      EXPECT_EQ(ButtonAction(Action), EFI_UNSUPPORTED);
      Pointer->ClearStatuses();
      EXPECT_EQ(Pointer->Trace(), TRACE({"HideCursor", "ShowCursor!EFI_UNSUPPORTED"}));
      EXPECT_TRUE(Gop->BltLog().empty());
      EXPECT_EQ(Private->KeyboardVisible, Shown);
      EXPECT_EQ(Private->KeyboardButtonActive, Shown);
    }
  }
  ASSERT_EQ(Hide(), EFI_SUCCESS);
}

TEST_F(ButtonsTest, WithoutPointerDeviceActionsSkipTheCursorAndSucceed) {
  // Not initialized: no device, and the show is refused before it looks.
  for (UINT8 Action : {2, 3, 9}) {
    EXPECT_EQ(ButtonAction(Action), EFI_SUCCESS) << "action " << (int)Action;
  }
  EXPECT_TRUE(Pointer->Calls().empty());
  EXPECT_FALSE(Private->KeyboardVisible);
  EXPECT_FALSE(Private->KeyboardButtonActive);
  std::string Why;
  EXPECT_TRUE(ShowsButton(0, 0, mKeyboardButtonInactiveImage, &Why)) << Why;
}

}  // namespace
