// Geometry, position and image slots, the background merge, and the
// clipped keyboard rectangle at every screen edge.
#include "RenderFixture.h"

#include <algorithm>

namespace {

const PIXEL kWindow = Sim::MakePixel(0x10, 0x20, 0x30, 0x00);

class SlotsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Initialize();
  }
  Pixels ScreenKeyboard() {
    return Gop.ReadRect((UINT32)Private->KeyboardX, (UINT32)Private->KeyboardY, (UINT32)Private->KeyboardWidth,
                        (UINT32)Private->KeyboardHeight);
  }
  Pixels ImagePixels() {
    return Pixels(Private->KeyboardImage, Private->KeyboardImage + Private->KeyboardWidth * Private->KeyboardHeight);
  }
  Pixels PatternOf(UINTN X, UINTN Y, UINTN Width, UINTN Height) {
    Pixels Out;
    for (UINTN Row = 0; Row < Height; Row++) {
      for (UINTN Column = 0; Column < Width; Column++) {
        Out.push_back(Sim::GraphicsOutput::PatternPixel((UINT32)(X + Column), (UINT32)(Y + Row)));
      }
    }
    return Out;
  }
  void ExpectNoRefusedBlt() {
    for (const Sim::BltRecord &Blt : Gop.BltLog()) {
      EXPECT_EQ(Blt.Status, EFI_SUCCESS) << Sim::BltOperationName(Blt.Operation) << " at " << Blt.DestinationX << ","
                                         << Blt.DestinationY << " " << Blt.Width << "x" << Blt.Height;
    }
  }
};

TEST_F(SlotsTest, SizeAndPositionReadouts) {
  UINTN Width = 0;
  UINTN Height = 0;
  EXPECT_EQ(Osk->GetKeyboardSize(Osk, NULL, &Height), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Osk->GetKeyboardSize(Osk, &Width, NULL), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Osk->GetKeyboardSize(Osk, &Width, &Height), EFI_SUCCESS);
  EXPECT_EQ(Width, 384u);
  EXPECT_EQ(Height, 190u);
  UINTN X = 1;
  UINTN Y = 1;
  EXPECT_EQ(Osk->GetKeyboardPosition(Osk, TRUE, NULL, &X), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Osk->GetKeyboardPosition(Osk, TRUE, &Y, NULL), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Osk->GetKeyboardPosition(Osk, TRUE, &Y, &X), EFI_SUCCESS);
  EXPECT_EQ(X, 0u) << "no geometry yet";
  EXPECT_EQ(Y, 0u);
  Show();
  Osk->HideKeyboard(Osk);
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, 11, 22), EFI_SUCCESS);
  Osk->GetKeyboardPosition(Osk, TRUE, &Y, &X);
  EXPECT_EQ(X, 208u);
  EXPECT_EQ(Y, 372u);
  Osk->GetKeyboardPosition(Osk, FALSE, &Y, &X);
  EXPECT_EQ(X, 22u);
  EXPECT_EQ(Y, 11u);
}

// The fit test on 800x600 with a 384x190 keyboard, free of wrap-around.
TEST_F(SlotsTest, SetKeyboardPositionFitTest) {
  EXPECT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, 0, 0), EFI_INVALID_PARAMETER) << "screen size not known yet";
  Show();
  Osk->HideKeyboard(Osk);
  struct Case {
    UINTN X;
    UINTN Y;
    BOOLEAN UseDefault;
    EFI_STATUS Status;
  } Cases[] = {
      {416, 410, FALSE, EFI_SUCCESS},
      {417, 0, FALSE, EFI_INVALID_PARAMETER},
      {0, 411, FALSE, EFI_INVALID_PARAMETER},
      {0xFFFFFF00, 0, FALSE, EFI_INVALID_PARAMETER},
      {0, 0xFFFFFF00, FALSE, EFI_INVALID_PARAMETER},
      {0xFFFFFFFF, 0xFFFFFFFF, FALSE, EFI_INVALID_PARAMETER},
      {801, 0, FALSE, EFI_INVALID_PARAMETER},
      {417, 0, TRUE, EFI_INVALID_PARAMETER},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::to_string(C.X) + "," + std::to_string(C.Y));
    Private->KeyboardX = 1;
    Private->KeyboardY = 1;
    EXPECT_EQ(Osk->SetKeyboardPosition(Osk, C.UseDefault, C.Y, C.X), C.Status);
    if (C.Status != EFI_SUCCESS) {
      EXPECT_EQ(Private->KeyboardX, 1u);
      EXPECT_EQ(Private->KeyboardY, 1u);
    } else {
      EXPECT_EQ(Private->KeyboardX, C.X);
      EXPECT_EQ(Private->KeyboardY, C.Y);
    }
  }
}

// Same position: nothing changes, not even with UseDefault; otherwise
// UseDefault goes to the default and leaves mKeyboardMoved as it was.
TEST_F(SlotsTest, SetKeyboardPositionSameAndDefault) {
  Show();
  Osk->HideKeyboard(Osk);
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, TRUE, Private->KeyboardY, Private->KeyboardX), EFI_SUCCESS);
  EXPECT_FALSE(mKeyboardMoved);
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, 10, 10), EFI_SUCCESS);
  EXPECT_TRUE(mKeyboardMoved);
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, TRUE, 0, 0), EFI_SUCCESS);
  EXPECT_EQ(Private->KeyboardX, 208u);
  EXPECT_EQ(Private->KeyboardY, 372u);
  EXPECT_TRUE(mKeyboardMoved);
}

TEST_F(SlotsTest, PointerDeviceAndGraphicsOutputSlots) {
  POINTER_DEVICE_PROTOCOL *Device = Private->PointerDevice;
  EXPECT_EQ(Osk->SetPointerDevice(Osk, NULL), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Private->PointerDevice, Device);
  Sim::PointerDevice Other;
  EXPECT_EQ(Osk->SetPointerDevice(Osk, Other.Interface()), EFI_SUCCESS);
  EXPECT_EQ(Private->PointerDevice, Other.Interface());
  Private->PointerDevice = Device;

  EXPECT_EQ(Osk->SetGraphicsOutput(Osk, Gop.Interface(), TRUE), EFI_SUCCESS);
  EXPECT_TRUE(Private->CallerManagedScreen);
  EXPECT_EQ(Osk->SetGraphicsOutput(Osk, NULL, TRUE), EFI_SUCCESS);
  EXPECT_EQ(Private->Gop, nullptr);
  EXPECT_FALSE(Private->CallerManagedScreen);
}

// RedrawKeyboard puts the last image on the screen while hidden, without
// showing; with no image or no graphics output it draws nothing.
TEST_F(SlotsTest, RedrawKeyboard) {
  Show();
  Pixels Drawn = ImagePixels();
  Osk->HideKeyboard(Osk);
  EXPECT_EQ(DiffPixels(ScreenKeyboard(), PatternOf(208, 372, 384, 190), 384, false), "");
  EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
  EXPECT_EQ(DiffPixels(ScreenKeyboard(), Drawn, 384, false), "");
  EXPECT_FALSE(Osk->KeyboardShown);
  EXPECT_FALSE(Private->KeyboardVisible);

  Gop.ClearBltLog();
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image = Private->KeyboardImage;
  Private->KeyboardImage = NULL;
  EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
  Private->KeyboardImage = Image;
  Private->Gop = NULL;
  EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
  Private->Gop = Gop.Interface();
  EXPECT_EQ(Gop.BltLog().size(), 0u);
}

// Slot 15 draws only a keyboard that a show drew: nothing after the
// initialization, after a layout change while hidden or after a stop (fresh
// pool), and again once a show has drawn into the new image.
TEST_F(SlotsTest, RedrawDrawsOnlyAnImageThatAShowDrew) {
  const Pixels Screen = PatternOf(0, 0, 800, 600);
  Gop.ClearBltLog();
  EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
  EXPECT_EQ(Gop.BltLog().size(), 0u) << "after InitializeKeyboard";

  for (UINTN Layout : {LAYOUT_COMPACT, LAYOUT_NUMPAD}) {
    SCOPED_TRACE("layout " + std::to_string(Layout));
    Show();
    Pixels Drawn = ImagePixels();
    Osk->HideKeyboard(Osk);
    Gop.ClearBltLog();
    EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
    EXPECT_EQ(Gop.BltLog().size(), 1u);
    EXPECT_EQ(DiffPixels(ScreenKeyboard(), Drawn, Private->KeyboardWidth, false), "");
    Gop.FillPattern();

    ASSERT_EQ(Osk->SetLayout(Osk, Layout), EFI_SUCCESS);
    Gop.ClearBltLog();
    EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
    EXPECT_EQ(Gop.BltLog().size(), 0u) << "after SetLayout while hidden";
    EXPECT_EQ(DiffPixels(Gop.Snapshot(), Screen, 800, false), "");
  }

  Show();
  Osk->HideKeyboard(Osk);
  Osk->StopKeyboard(Osk);
  Initialize();
  Gop.ClearBltLog();
  EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
  EXPECT_EQ(Gop.BltLog().size(), 0u) << "after a stop and a new initialization";
}

TEST_F(SlotsTest, GetKeyboardImage) {
  Show();
  Pixels Copy(384 * 190, Sim::MakePixel(1, 1, 1, 1));
  VOID *Buffer = Copy.data();
  VOID *Null = NULL;
  EXPECT_EQ(Osk->GetKeyboardImage(Osk, NULL), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Osk->GetKeyboardImage(Osk, &Null), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Osk->GetKeyboardImage(Osk, &Buffer), EFI_SUCCESS);
  EXPECT_EQ(DiffPixels(Copy, ImagePixels(), 384), "");
  Osk->StopKeyboard(Osk);
  Pixels Untouched(384 * 190, Sim::MakePixel(1, 1, 1, 1));
  Copy = Untouched;
  Buffer = Copy.data();
  EXPECT_EQ(Osk->GetKeyboardImage(Osk, &Buffer), EFI_NOT_READY);
  EXPECT_EQ(DiffPixels(Copy, Untouched, 384), "");
}

// One poll period passes at the first Boot Services call once armed: a timer
// interrupt at that point of the driver's work.
bool mTickArmed = false;
void TickAtFirstCall(const char *Service) {
  (void)Service;
  if (mTickArmed) {
    mTickArmed = false;
    Sim::AdvanceTime(200000);
  }
}

// A graphics output that forwards to the simulated one and lets one poll
// period pass inside the first Blt once armed, as a timer interrupt would.
struct TICKING_GOP {
  EFI_GRAPHICS_OUTPUT_PROTOCOL Protocol;  // first, so that This finds the record
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Target;
};
EFI_STATUS EFIAPI TickingBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer,
                             EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN SourceX, UINTN SourceY,
                             UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height, UINTN Delta) {
  TickAtFirstCall("Blt");
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Target = reinterpret_cast<TICKING_GOP *>(This)->Target;
  return Target->Blt(Target, Buffer, Operation, SourceX, SourceY, DestinationX, DestinationY, Width, Height, Delta);
}

// A tap on the "123" cell, taken by a tick that comes in the middle of slot
// 15 or 16, replaces KeyboardImage; neither slot may use the image it took
// before the tick: the freed block (filled with the sim's freed byte) must
// reach neither the screen nor the caller's buffer.
TEST_F(SlotsTest, ImageSlotsTakeTheImageWholeAgainstALayoutSwitchOfATick) {
  const PIXEL Freed =
      Sim::MakePixel(Sim::kFreedFillByte, Sim::kFreedFillByte, Sim::kFreedFillByte, Sim::kFreedFillByte);
  auto FreedPixels = [&](const Pixels &Seen) {
    return std::count_if(Seen.begin(), Seen.end(), [&](const PIXEL &P) { return Sim::SamePixel(P, Freed); });
  };
  TICKING_GOP Ticking{*Gop.Interface(), Gop.Interface()};
  Ticking.Protocol.Blt = TickingBlt;
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, &Ticking.Protocol, FALSE), EFI_SUCCESS);
  struct Case {
    const char *Slot;
    bool InsideBlt;  // the tick comes inside the Blt, else at the first Boot Services call
  } Cases[] = {{"RedrawKeyboard", true}, {"GetKeyboardImage", false}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Slot);
    if (Private->LayoutIndex != LAYOUT_FULL) {
      ASSERT_EQ(Osk->SetLayout(Osk, LAYOUT_FULL), EFI_SUCCESS);
    }
    Show();
    Pointer.Queue(POINTER_STATE_RELEASED, (UINT32)(CellX(48) + 16), (UINT32)(CellY(48) + 19));
    Pixels Copy(384 * 190, Sim::MakePixel(1, 2, 3, 4));
    VOID *Buffer = Copy.data();
    mTickArmed = true;
    if (C.InsideBlt) {
      EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
    } else {
      Sim::SetCallHook(TickAtFirstCall);
      EXPECT_EQ(Osk->GetKeyboardImage(Osk, &Buffer), EFI_SUCCESS);
      Sim::SetCallHook(nullptr);
      EXPECT_EQ(FreedPixels(Copy), 0) << "the copy came from the freed image";
    }
    EXPECT_FALSE(mTickArmed) << "the tick did not come";
    EXPECT_EQ(Private->LayoutIndex, LAYOUT_SYMBOLS) << "the tick did not switch layouts";
    EXPECT_EQ(FreedPixels(Gop.Snapshot()), 0) << "the freed image reached the screen";
    Osk->HideKeyboard(Osk);
  }
}

// Slot 6 through the merge: nothing drawn over the keyboard keeps the old
// background; a window drawn over part of it stays after the hide.
TEST_F(SlotsTest, UpdateSavedBackgroundKeepsForeignDrawing) {
  Show();
  Pixels Saved(Private->SavedBackground, Private->SavedBackground + 384 * 190);
  EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
  EXPECT_EQ(DiffPixels(Pixels(Private->SavedBackground, Private->SavedBackground + 384 * 190), Saved, 384, false), "");

  Gop.FillRect(200, 400, 100, 50, kWindow);  // 8 columns and 28 rows outside the keyboard
  EXPECT_TRUE(Osk->UpdateSavedBackground(Osk));
  Osk->HideKeyboard(Osk);
  EXPECT_EQ(Gop.CountPixels(208, 400, 92, 50, kWindow), 92u * 50u) << "the window stays";
  EXPECT_EQ(Gop.CountPixels(208, 372, 384, 190, kWindow), 92u * 50u) << "old background elsewhere";
  EXPECT_TRUE(Sim::SameRgb(Gop.GetPixel(591, 561), Sim::GraphicsOutput::PatternPixel(591, 561)));
}

// Slot 6 without what it needs: FALSE, nothing captured or merged.
TEST_F(SlotsTest, UpdateSavedBackgroundWithoutBuffersOrScreen) {
  Show();
  Gop.FillRect(208, 372, 10, 10, kWindow);
  Pixels Saved(Private->SavedBackground, Private->SavedBackground + 384 * 190);
  Gop.ClearBltLog();
  Private->Gop = NULL;
  EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
  Private->Gop = Gop.Interface();
  EXPECT_EQ(Gop.BltLog().size(), 0u);
  EXPECT_EQ(DiffPixels(Pixels(Private->SavedBackground, Private->SavedBackground + 384 * 190), Saved, 384), "");

  // A capture the graphics output refused holds no screen to merge.
  Gop.ClearBltLog();
  Gop.FailNthBlt(1, EFI_DEVICE_ERROR);
  EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
  ASSERT_EQ(Gop.BltLog().size(), 1u);
  EXPECT_TRUE(Gop.BltLog()[0].Faulted);
  EXPECT_EQ(DiffPixels(Pixels(Private->SavedBackground, Private->SavedBackground + 384 * 190), Saved, 384), "");

  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Background = Private->SavedBackground;
  Private->SavedBackground = NULL;
  EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
  Private->SavedBackground = Background;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Image = Private->KeyboardImage;
  Private->KeyboardImage = NULL;
  EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
  Private->KeyboardImage = Image;
  EXPECT_EQ(DiffPixels(Pixels(Private->SavedBackground, Private->SavedBackground + 384 * 190), Saved, 384), "");
  Osk->HideKeyboard(Osk);
  EXPECT_EQ(DiffPixels(ScreenKeyboard(), PatternOf(208, 372, 384, 190), 384, false), "") << "the old background";
}

// The merge pixel by pixel: a difference in Blue, Green or Red is a change;
// Reserved alone is not; a match takes the saved colour and keeps the
// captured Reserved byte.
TEST_F(SlotsTest, MergeComparesBlueGreenRed) {
  Show();
  const UINTN Count = 384 * 190;
  struct Case {
    const char *Name;
    PIXEL Capture;
    PIXEL Image;
    bool Changed;
    PIXEL Merged;
  } Cases[] = {
      {"same", {1, 2, 3, 0}, {1, 2, 3, 0}, false, {7, 8, 9, 0}},
      {"Reserved differs", {1, 2, 3, 0x44}, {1, 2, 3, 0}, false, {7, 8, 9, 0x44}},
      {"Blue differs", {0, 2, 3, 0}, {1, 2, 3, 0}, true, {0, 2, 3, 0}},
      {"Green differs", {1, 0, 3, 0}, {1, 2, 3, 0}, true, {1, 0, 3, 0}},
      {"Red differs", {1, 2, 0, 0}, {1, 2, 3, 0}, true, {1, 2, 0, 0}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    for (UINTN Index = 0; Index < Count; Index++) {
      Private->ScreenCapture[Index] = Sim::MakePixel(1, 2, 3, 0);
      Private->KeyboardImage[Index] = Sim::MakePixel(1, 2, 3, 0);
      Private->SavedBackground[Index] = Sim::MakePixel(7, 8, 9, 0x66);
    }
    Private->ScreenCapture[Count - 1] = C.Capture;
    Private->KeyboardImage[Count - 1] = C.Image;
    EXPECT_EQ(MergeSavedBackground(Private, Count * 4), C.Changed ? TRUE : FALSE);
    EXPECT_TRUE(Sim::SamePixel(Private->SavedBackground[Count - 1], C.Merged))
        << Sim::PixelText(Private->SavedBackground[Count - 1]);
    EXPECT_TRUE(Sim::SamePixel(Private->ScreenCapture[Count - 1], C.Merged));
    EXPECT_TRUE(Sim::SamePixel(Private->SavedBackground[0], Sim::MakePixel(7, 8, 9, 0)));
  }
  Private->SavedBackground[0] = Sim::MakePixel(7, 8, 9, 0x66);
  Private->ScreenCapture[0] = Sim::MakePixel(0, 0, 0, 0);
  EXPECT_FALSE(MergeSavedBackground(Private, 0));
  EXPECT_TRUE(Sim::SamePixel(Private->SavedBackground[0], Sim::MakePixel(7, 8, 9, 0x66)));
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Capture = Private->ScreenCapture;
  Private->ScreenCapture = NULL;
  EXPECT_FALSE(MergeSavedBackground(Private, Count * 4));
  Private->ScreenCapture = Capture;
  EXPECT_TRUE(Sim::SamePixel(Private->SavedBackground[0], Sim::MakePixel(7, 8, 9, 0x66)));
  Osk->HideKeyboard(Osk);
}

// The key cells and slot 6's capture run at TPL_NOTIFY, where no timer's
// redraw can come between their steps.
TEST_F(SlotsTest, CellDrawsAndTheSlot6CaptureRunAtNotify) {
  Gop.ClearBltLog();
  Show();
  size_t Cells = 0;
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    if (Blt.Operation == EfiBltBufferToVideo && Blt.Width < Private->KeyboardWidth) {
      EXPECT_EQ(Blt.Tpl, static_cast<EFI_TPL>(TPL_NOTIFY)) << "cell at " << Blt.DestinationX << "," << Blt.DestinationY;
      Cells++;
    }
  }
  EXPECT_EQ(Cells, 58u + 1u) << "58 cells and the wide Enter";
  Gop.ClearBltLog();
  EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
  ASSERT_EQ(Gop.BltLog().size(), 1u);
  EXPECT_EQ(Gop.BltLog()[0].Operation, EfiBltVideoToBltBuffer);
  EXPECT_EQ(Gop.BltLog()[0].Tpl, static_cast<EFI_TPL>(TPL_NOTIFY));
  Osk->HideKeyboard(Osk);
}

// One drawing call clips against and draws on the graphics output it was
// handed, whatever the context's Gop says by then: another screen, or none.
TEST_F(SlotsTest, ABlockIsClippedAndDrawnOnTheGraphicsOutputHandedIn) {
  Sim::GraphicsOutput Small(320, 200);
  ASSERT_EQ(Small.Width(), 320u);
  Pixels Block(32 * 38, kWindow);
  for (EFI_GRAPHICS_OUTPUT_PROTOCOL *InContext : {Small.Interface(), (EFI_GRAPHICS_OUTPUT_PROTOCOL *)NULL}) {
    SCOPED_TRACE(InContext != NULL ? "another screen in the context" : "none in the context");
    Private->Gop = InContext;
    Gop.FillPattern();
    Gop.ClearBltLog();
    Small.ClearBltLog();
    EXPECT_EQ(BltScreenBlock(Private, Gop.Interface(), Block.data(), EfiBltBufferToVideo, 780, 580, 32, 38),
              EFI_SUCCESS);
    EXPECT_TRUE(Small.BltLog().empty());
    ASSERT_EQ(Gop.BltLog().size(), 1u);
    EXPECT_EQ(Gop.BltLog()[0].Width, 20u);
    EXPECT_EQ(Gop.BltLog()[0].Height, 20u);
    EXPECT_EQ(Gop.CountPixels(780, 580, 20, 20, kWindow), 20u * 20u);
  }
  Private->Gop = Gop.Interface();
}

// ---------------------------------------------------------------------------
// A keyboard that reaches past a screen edge
// ---------------------------------------------------------------------------

struct EdgeCase {
  const char *Name;
  UINT32 ScreenWidth;  // screen after the keyboard was placed
  UINT32 ScreenHeight;
  UINTN X;  // keyboard position (wrapping values lie left or above)
  UINTN Y;
};

// Show, redraw, merge and hide touch only the part of the keyboard that is
// on the screen, through Blts of that part with rows of KeyboardWidth pixels.
TEST_F(SlotsTest, ClippedAtEveryEdge) {
  const EdgeCase Cases[] = {
      {"right edge", 500, 600, 208, 100},           {"bottom edge", 800, 450, 208, 372},
      {"right and bottom", 500, 450, 208, 372},     {"left edge", 800, 600, (UINTN)0 - 40, 100},
      {"top edge", 800, 600, 100, (UINTN)0 - 30},   {"top left corner", 800, 600, (UINTN)0 - 40, (UINTN)0 - 30},
      {"wholly off the screen", 150, 90, 208, 100},
  };
  // The keyboard as drawn wholly on the screen: what every clipped show must
  // put on the screen and into KeyboardImage, wherever it sits.
  Show();
  const Pixels Reference = ImagePixels();
  ASSERT_NE(DiffPixels(Reference, PatternOf(208, 372, 384, 190), 384, false), "");
  Osk->HideKeyboard(Osk);
  for (const EdgeCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    Gop.SetResolution(800, 600);
    mKeyboardMoved = TRUE;
    Private->KeyboardX = C.X;
    Private->KeyboardY = C.Y;
    Gop.SetResolution(C.ScreenWidth, C.ScreenHeight);
    Gop.ClearBltLog();
    Show();
    ASSERT_EQ(Private->KeyboardX, C.X);

    // The visible part of the rectangle, in keyboard and screen coordinates.
    UINTN SkipX = C.X > 0x80000000u ? (UINTN)0 - C.X : 0;
    UINTN SkipY = C.Y > 0x80000000u ? (UINTN)0 - C.Y : 0;
    UINTN ScreenX = SkipX ? 0 : C.X;
    UINTN ScreenY = SkipY ? 0 : C.Y;
    UINTN VisibleW = ScreenX >= C.ScreenWidth ? 0 : std::min<UINTN>(384 - SkipX, C.ScreenWidth - ScreenX);
    UINTN VisibleH = ScreenY >= C.ScreenHeight ? 0 : std::min<UINTN>(190 - SkipY, C.ScreenHeight - ScreenY);

    ExpectNoRefusedBlt();
    for (const Sim::BltRecord &Blt : Gop.BltLog()) {
      if (Blt.Width == 384 - SkipX || Blt.Width == VisibleW) {
        if (Blt.Buffer == Private->SavedBackground || Blt.Buffer == Private->KeyboardImage) {
          EXPECT_EQ(Blt.Delta, 384u * 4u);
        }
      }
    }
    size_t Captures = 0;
    for (const Sim::BltRecord &Blt : Gop.BltLog()) {
      Captures += Blt.Operation == EfiBltVideoToBltBuffer ? 1 : 0;
    }
    EXPECT_EQ(Captures, VisibleW && VisibleH ? 2u : 0u) << "background and image, or nothing";

    EXPECT_EQ(DiffPixels(ImagePixels(), Reference, 384, false), "") << "KeyboardImage";
    if (VisibleW && VisibleH) {
      // The visible part of every cell, those cut by an edge included, is drawn.
      Pixels Visible = Block(Reference.data(), 384, SkipX, SkipY, VisibleW, VisibleH);
      EXPECT_EQ(DiffPixels(Gop.ReadRect((UINT32)ScreenX, (UINT32)ScreenY, (UINT32)VisibleW, (UINT32)VisibleH), Visible,
                           VisibleW, false),
                "");
      // Nothing drawn over it: the part off the screen, never captured, is
      // no change.
      EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
      // A foreign drawing over the visible part is merged, and survives the hide.
      Gop.SetPixel((UINT32)ScreenX, (UINT32)ScreenY, kWindow);
      EXPECT_TRUE(Osk->UpdateSavedBackground(Osk));
      Gop.ClearBltLog();
      EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
      ASSERT_EQ(Gop.BltLog().size(), 1u);
      const Sim::BltRecord &Redraw = Gop.BltLog()[0];
      EXPECT_EQ(Redraw.SourceX, SkipX);
      EXPECT_EQ(Redraw.SourceY, SkipY);
      EXPECT_EQ(Redraw.DestinationX, ScreenX);
      EXPECT_EQ(Redraw.DestinationY, ScreenY);
      EXPECT_EQ(Redraw.Width, VisibleW);
      EXPECT_EQ(Redraw.Height, VisibleH);
      EXPECT_EQ(Redraw.Delta, 384u * 4u);
      Gop.SetPixel((UINT32)ScreenX, (UINT32)ScreenY, kWindow);
    } else {
      EXPECT_FALSE(Osk->UpdateSavedBackground(Osk));
      EXPECT_EQ(Osk->RedrawKeyboard(Osk), EFI_SUCCESS);
    }
    Gop.ClearBltLog();
    Osk->HideKeyboard(Osk);
    ExpectNoRefusedBlt();
    if (VisibleW && VisibleH) {
      Pixels After = Gop.ReadRect((UINT32)ScreenX, (UINT32)ScreenY, (UINT32)VisibleW, (UINT32)VisibleH);
      Pixels Before = PatternOf(ScreenX, ScreenY, VisibleW, VisibleH);
      Before[0] = kWindow;
      EXPECT_EQ(DiffPixels(After, Before, VisibleW, false), "") << "restored, with the foreign pixel kept";
    } else {
      EXPECT_EQ(Gop.BltLog().size(), 0u);
    }
    EXPECT_TRUE(Sim::CheckPoolGuards());
  }
}

// A keyboard left on a screen that became smaller: the capture follows the
// live screen size, not the one recorded at the show.
TEST_F(SlotsTest, ScreenModeChangeWhileShown) {
  ASSERT_EQ(Osk->SetKeyboardPosition(Osk, FALSE, 0, 0), EFI_INVALID_PARAMETER);
  Show();
  Gop.SetResolution(400, 450);
  Gop.ClearBltLog();
  EXPECT_TRUE(Osk->UpdateSavedBackground(Osk)) << "the new screen no longer shows the keyboard";
  Osk->RedrawKeyboard(Osk);
  Osk->HideKeyboard(Osk);
  ExpectNoRefusedBlt();
  EXPECT_EQ(Gop.BltLog().size(), 3u);
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    EXPECT_EQ(Blt.Width, 400u - 208u);
    EXPECT_EQ(Blt.Height, 450u - 372u);
  }
}

}  // namespace
