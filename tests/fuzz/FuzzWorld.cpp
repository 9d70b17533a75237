// The fuzzer's world and its checks: the devices of one input, the shadow
// copies of the screens, the background model, the pool and state rules.
#include "FuzzWorld.h"

#include "SimDisplayMode.h"
#include "SimFontPolicy.h"
#include "SimKeyboardListener.h"

#include "render/layouts/KeyLayouts.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <set>

bool gFuzzTrace = false;
FUZZ_WORLD gWorld;

namespace {

// Screens an input can start on: both graphics outputs take one each.
constexpr UINT32 kStartScreens[][2] = {{800, 600}, {1024, 768}, {1280, 800}, {640, 480},
                                       {384, 228}, {383, 189},  {4096, 16},  {1, 1}};
constexpr size_t kStartScreenCount = sizeof(kStartScreens) / sizeof(kStartScreens[0]);

// State of the step being checked, as BeginStep found it.
struct STEP_START {
  bool Visible;
  FUZZ_RECT Keyboard;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop;
  std::vector<FUZZ_RECT> Buttons;  // a step may draw at the old places, then move them
  UINTN Layout;
  unsigned StepsSinceWholeCheck;
};
STEP_START mStart;

// The width, height and row stride of screen Index.
void ScreenSize(int Index, UINT32 *Width, UINT32 *Height, UINT32 *Stride) {
  Sim::GraphicsOutput &Gop = *gWorld.Gop[Index];
  *Width = Gop.Width();
  *Height = Gop.Height();
  *Stride = Gop.Interface()->Mode->Info->PixelsPerScanLine;
}

// Copies screen Index as it is now into Out, rows packed.
void CopyScreen(int Index, std::vector<Sim::PIXEL> &Out) {
  UINT32 Width, Height, Stride;
  ScreenSize(Index, &Width, &Height, &Stride);
  Out.resize((size_t)Width * Height);
  if (Out.empty()) {
    return;
  }
  const Sim::PIXEL *Frame = gWorld.Gop[Index]->FrameBuffer();
  for (UINT32 Row = 0; Row < Height; Row++) {
    std::memcpy(&Out[(size_t)Row * Width], &Frame[(size_t)Row * Stride], Width * sizeof(Sim::PIXEL));
  }
}

// TRUE when (X, Y) lies in any of Rects.
bool AnyHolds(const std::vector<FUZZ_RECT> &Rects, UINT32 X, UINT32 Y) {
  for (const FUZZ_RECT &Rect : Rects) {
    if (RectHolds(Rect, X, Y)) {
      return true;
    }
  }
  return false;
}

// The part of Rect that lies on a Width x Height screen (positions wrap),
// FALSE when none does.
bool ClipRect(const FUZZ_RECT &Rect, UINT32 Width, UINT32 Height, FUZZ_RECT *Clip) {
  UINT32 Edges[2][2];
  const UINT32 Starts[2] = {Rect.X, Rect.Y};
  const UINT32 Lengths[2] = {Rect.Width, Rect.Height};
  const UINT32 Sizes[2] = {Width, Height};
  for (int Axis = 0; Axis < 2; Axis++) {
    UINT64 First = Starts[Axis];
    UINT64 Last = First + Lengths[Axis];
    if (First >= Sizes[Axis]) {
      // Past the far edge, or wrapped from before the near one.
      UINT64 Skip = 0x100000000ull - First;
      if (Skip >= Lengths[Axis]) {
        return false;
      }
      First = 0;
      Last = Lengths[Axis] - Skip;
    }
    if (Last > Sizes[Axis]) {
      Last = Sizes[Axis];
    }
    if (Last <= First) {
      return false;
    }
    Edges[Axis][0] = (UINT32)First;
    Edges[Axis][1] = (UINT32)Last;
  }
  *Clip = FUZZ_RECT{Edges[0][0], Edges[1][0], Edges[0][1] - Edges[0][0], Edges[1][1] - Edges[1][0]};
  return true;
}

// TRUE when some pixel of the screen lies in both rectangles.
bool RectsMeet(const FUZZ_RECT &A, const FUZZ_RECT &B, UINT32 Width, UINT32 Height) {
  FUZZ_RECT ClipA, ClipB;
  if (!ClipRect(A, Width, Height, &ClipA) || !ClipRect(B, Width, Height, &ClipB)) {
    return false;
  }
  return ClipA.X < ClipB.X + ClipB.Width && ClipB.X < ClipA.X + ClipA.Width && ClipA.Y < ClipB.Y + ClipB.Height &&
         ClipB.Y < ClipA.Y + ClipA.Height;
}

// Compares screen Index with Expected (rows packed) at every pixel that no
// rectangle of Skip holds; What names the rule for the report.
void CompareScreen(int Index, const std::vector<Sim::PIXEL> &Expected, const std::vector<FUZZ_RECT> &Skip,
                   const char *What, const char *Step) {
  UINT32 Width, Height, Stride;
  ScreenSize(Index, &Width, &Height, &Stride);
  if (Expected.size() != (size_t)Width * Height) {
    FuzzFault("%s: screen %d changed its size to %ux%u during %s", What, Index, Width, Height, Step);
  }
  if (Expected.empty()) {
    return;
  }
  const Sim::PIXEL *Frame = gWorld.Gop[Index]->FrameBuffer();
  for (UINT32 Y = 0; Y < Height; Y++) {
    const Sim::PIXEL *Row = &Frame[(size_t)Y * Stride];
    const Sim::PIXEL *Want = &Expected[(size_t)Y * Width];
    if (std::memcmp(Row, Want, Width * sizeof(Sim::PIXEL)) == 0) {
      continue;
    }
    for (UINT32 X = 0; X < Width; X++) {
      if (!Sim::SamePixel(Row[X], Want[X]) && !AnyHolds(Skip, X, Y)) {
        FuzzFault("%s: screen %d pixel (%u,%u) is %s, expected %s, after %s", What, Index, X, Y,
                  Sim::PixelText(Row[X]).c_str(), Sim::PixelText(Want[X]).c_str(), Step);
      }
    }
  }
}

// Compares the pixels of Area on screen Index (wholly on it) with Expected
// (rows packed, the whole screen), leaving out those that Skip holds; on all
// four bytes, or on Blue, Green and Red alone (Rgb).
void CompareArea(int Index, const FUZZ_RECT &Area, const std::vector<Sim::PIXEL> &Expected,
                 const std::vector<FUZZ_RECT> &Skip, bool Rgb, const char *What, const char *Step) {
  UINT32 Width, Height, Stride;
  ScreenSize(Index, &Width, &Height, &Stride);
  const Sim::PIXEL *Frame = gWorld.Gop[Index]->FrameBuffer();
  std::vector<std::pair<UINT32, UINT32>> Gaps;
  for (UINT32 Y = Area.Y; Y < Area.Y + Area.Height; Y++) {
    const Sim::PIXEL *Row = &Frame[(size_t)Y * Stride];
    const Sim::PIXEL *Want = &Expected[(size_t)Y * Width];
    if (std::memcmp(&Row[Area.X], &Want[Area.X], Area.Width * sizeof(Sim::PIXEL)) == 0) {
      continue;
    }
    // The columns of this row that Skip holds, as runs on the screen.
    Gaps.clear();
    for (const FUZZ_RECT &Rect : Skip) {
      FUZZ_RECT Clip;
      if ((UINT32)(Y - Rect.Y) < Rect.Height && ClipRect(FUZZ_RECT{Rect.X, Y, Rect.Width, 1}, Width, Height, &Clip)) {
        Gaps.push_back({Clip.X, Clip.X + Clip.Width});
      }
    }
    for (UINT32 X = Area.X; X < Area.X + Area.Width; X++) {
      bool Skipped = false;
      for (const auto &Gap : Gaps) {
        if (X >= Gap.first && X < Gap.second) {
          X = Gap.second - 1;
          Skipped = true;
          break;
        }
      }
      if (Skipped) {
        continue;
      }
      bool Same = Rgb ? Sim::SameRgb(Row[X], Want[X]) : Sim::SamePixel(Row[X], Want[X]);
      if (!Same) {
        FuzzFault("%s: screen %d pixel (%u,%u) is %s, expected %s, after %s", What, Index, X, Y,
                  Sim::PixelText(Row[X]).c_str(), Sim::PixelText(Want[X]).c_str(), Step);
      }
    }
  }
}

// The rectangles that Blts wrote on screen Index in this step.
std::vector<FUZZ_RECT> WrittenRects(int Index) {
  std::vector<FUZZ_RECT> Out;
  for (const Sim::BltRecord &Blt : gWorld.Gop[Index]->BltLog()) {
    if (Blt.Status == EFI_SUCCESS && !Blt.Faulted && Blt.Operation != EfiBltVideoToBltBuffer) {
      Out.push_back(
          FUZZ_RECT{(UINT32)Blt.DestinationX, (UINT32)Blt.DestinationY, (UINT32)Blt.Width, (UINT32)Blt.Height});
    }
  }
  return Out;
}

// TRUE when Inner lies wholly in Outer.
bool RectInside(const FUZZ_RECT &Inner, const FUZZ_RECT &Outer) {
  UINT32 DX = Inner.X - Outer.X;
  UINT32 DY = Inner.Y - Outer.Y;
  return DX < Outer.Width && Inner.Width <= Outer.Width - DX && DY < Outer.Height && Inner.Height <= Outer.Height - DY;
}

// The two button rectangles at the places the context holds now.
void CurrentButtonRects(std::vector<FUZZ_RECT> &Out) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  Out.push_back(FUZZ_RECT{(UINT32)P->KeyboardButtonX, (UINT32)P->KeyboardButtonY, BUTTON_WIDTH, BUTTON_HEIGHT});
  Out.push_back(FUZZ_RECT{(UINT32)P->EscButtonX, (UINT32)P->EscButtonY, BUTTON_WIDTH, BUTTON_HEIGHT});
}

// The button rectangles at the places the step began and ended with.
void ButtonRects(std::vector<FUZZ_RECT> &Out) {
  Out.insert(Out.end(), mStart.Buttons.begin(), mStart.Buttons.end());
  CurrentButtonRects(Out);
}

// TRUE when a Blt of screen Index failed by an injected fault since the log
// was last cleared.
bool BltFaulted(int Index) {
  for (const Sim::BltRecord &Blt : gWorld.Gop[Index]->BltLog()) {
    if (Blt.Faulted) {
      return true;
    }
  }
  return false;
}

// A pointer field of the driver names a live block of at least Size bytes.
void CheckBlock(const VOID *Pointer, UINTN Size, const char *Field) {
  if (Pointer == NULL) {
    return;
  }
  const Sim::PoolBlock *Block = Sim::FindLiveBlock(Pointer);
  if (Block == NULL) {
    FuzzFault("%s names %p, which is no live pool block", Field, Pointer);
  }
  if (Block->Size < Size) {
    FuzzFault("%s is a block of %u bytes, but the keyboard needs %u", Field, (unsigned)Block->Size, (unsigned)Size);
  }
}

// The layout rules: the grid, the keyboard size and the working copy
// follow the layout that LayoutIndex names, and while the keyboard is shown
// the letter and modifier records name cells of it, at their places.
void CheckLayout(const char *Step) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  const KEY_LAYOUT *Layout = GetKeyLayout(P->LayoutIndex);
  if (P->LayoutIndex >= LAYOUT_COUNT || P->Columns != Layout->Columns || P->Rows != Layout->Rows) {
    FuzzFault("layout %u with a grid of %ux%u after %s", (unsigned)P->LayoutIndex, (unsigned)P->Columns,
              (unsigned)P->Rows, Step);
  }
  if (P->KeyboardWidth != P->Columns * P->CellWidth || P->KeyboardHeight != P->Rows * P->CellHeight) {
    FuzzFault("a keyboard of %ux%u for %ux%u cells of %ux%u after %s", (unsigned)P->KeyboardWidth,
              (unsigned)P->KeyboardHeight, (unsigned)P->Columns, (unsigned)P->Rows, (unsigned)P->CellWidth,
              (unsigned)P->CellHeight, Step);
  }
  UINTN Cells = P->Columns * P->Rows;
  if (mCurrentKeyMap != NULL && std::memcmp(mCurrentKeyMap, Layout->Table, Cells * sizeof(KEY_MAP_ENTRY)) != 0) {
    FuzzFault("the working copy is not the table of layout %u after %s", (unsigned)P->LayoutIndex, Step);
  }
  if (!P->KeyboardVisible || mCurrentKeyMap == NULL) {
    return;
  }
  // Where cell Index of the shown grid is.
  auto CellAt = [P](UINTN Index, UINTN X, UINTN Y) {
    return X == P->KeyboardX + (Index % P->Columns) * P->CellWidth &&
           Y == P->KeyboardY + (Index / P->Columns) * P->CellHeight;
  };
  for (UINT32 Number = 0; Number < mLetterKeyCount && Number < LETTER_KEY_COUNT; Number++) {
    const LETTER_KEY_RECORD &Letter = P->LetterKeys[Number];
    if (Letter.Index >= Cells || !IsLetterScanCode(mCurrentKeyMap[Letter.Index].MakeCode) ||
        !CellAt(Letter.Index, Letter.X, Letter.Y)) {
      FuzzFault("letter record %u names cell %u at (%d,%d), no letter of the shown grid, after %s", Number,
                Letter.Index, (int)Letter.X, (int)Letter.Y, Step);
    }
  }
  struct MODIFIER {
    bool Has;
    UINTN Index;
    UINTN X;
    UINTN Y;
    UINT8 MakeCode;
    const char *Name;
  } Modifiers[] = {
      {P->HasShiftKey != FALSE, mShiftKeyIndex, P->ShiftKeyX, P->ShiftKeyY, SCAN_CODE_LEFT_SHIFT, "Shift"},
      {P->HasCapsLockKey != FALSE, mCapsLockKeyIndex, P->CapsLockKeyX, P->CapsLockKeyY, SCAN_CODE_CAPS_LOCK,
       "CapsLock"},
      {P->LayoutIndex == LAYOUT_FULL, mCtrlKeyIndex, P->CtrlKeyX, P->CtrlKeyY, SCAN_CODE_CTRL, "Ctrl"},
      {P->LayoutIndex == LAYOUT_FULL, mAltKeyIndex, P->AltKeyX, P->AltKeyY, SCAN_CODE_ALT, "Alt"},
  };
  for (const MODIFIER &Modifier : Modifiers) {
    if (Modifier.Has && (Modifier.Index >= Cells || mCurrentKeyMap[Modifier.Index].MakeCode != Modifier.MakeCode ||
                         !CellAt(Modifier.Index, Modifier.X, Modifier.Y))) {
      FuzzFault("the %s record names cell %u at (%d,%d), not the shown %s cell, after %s", Modifier.Name,
                (unsigned)Modifier.Index, (int)Modifier.X, (int)Modifier.Y, Modifier.Name, Step);
    }
  }
}

// The rules on the driver's state that hold between any two steps.
void CheckState(const char *Step) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  if (Sim::CurrentTpl() != TPL_APPLICATION) {
    FuzzFault("TPL %u after %s, expected TPL_APPLICATION", (unsigned)Sim::CurrentTpl(), Step);
  }
  if (P->Protocol.KeyboardShown != P->KeyboardVisible) {
    FuzzFault("KeyboardShown %u but KeyboardVisible %u after %s", P->Protocol.KeyboardShown, P->KeyboardVisible, Step);
  }
  if (P->Hiding || P->LegendBuffer != NULL || mKeyNotifyDispatchDepth != 0 || mKeyNotifyPendingFree != NULL ||
      mButtonCursorHeld) {
    FuzzFault(
        "a call left its work half done after %s (Hiding %u, LegendBuffer %p, dispatch depth %u, pending "
        "%p, cursor held %u)",
        Step, P->Hiding, (void *)P->LegendBuffer, (unsigned)mKeyNotifyDispatchDepth, (void *)mKeyNotifyPendingFree,
        mButtonCursorHeld);
  }
  Sim::CheckPoolGuards();

  UINTN Pixels = P->KeyboardWidth * P->KeyboardHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  CheckBlock(P->SavedBackground, Pixels, "SavedBackground");
  CheckBlock(P->ScreenCapture, Pixels, "ScreenCapture");
  CheckBlock(P->KeyboardImage, Pixels, "KeyboardImage");
  UINTN Cell = P->CellWidth * P->CellHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  CheckBlock(P->CellBuffer, Cell, "CellBuffer");
  CheckBlock(P->WideKeyBuffer, 2 * Cell, "WideKeyBuffer");
  UINTN Legend = (UINTN)P->LegendWidth * P->LegendHeight * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  for (UINTN Index = 0; Index < LETTER_KEY_COUNT; Index++) {
    CheckBlock(P->LetterKeys[Index].UpperImage, Legend, "UpperImage");
    CheckBlock(P->LetterKeys[Index].LowerImage, Legend, "LowerImage");
  }
  CheckBlock(P->FontDisplayInfo, sizeof(EFI_FONT_DISPLAY_INFO), "FontDisplayInfo");
  CheckBlock(mCurrentKeyMap, P->Columns * P->Rows * sizeof(KEY_MAP_ENTRY), "mCurrentKeyMap");
  if (P->KeyboardVisible && (mCurrentKeyMap == NULL || P->KeyboardImage == NULL)) {
    FuzzFault("a keyboard is shown without its layout copy or image after %s", Step);
  }

  VIRTUAL_KEY_RECORD *Start = mVirtualConIn.RingStart;
  CheckBlock(Start, KEY_RING_BYTES, "RingStart");
  if (Start == NULL) {
    if (mVirtualConIn.RingHead != NULL || mVirtualConIn.RingTail != NULL) {
      FuzzFault("ring pointers without a ring after %s", Step);
    }
  } else if (mVirtualConIn.RingEnd != Start + KEY_RING_SLOTS || mVirtualConIn.RingHead < Start ||
             mVirtualConIn.RingHead >= mVirtualConIn.RingEnd || mVirtualConIn.RingTail < Start ||
             mVirtualConIn.RingTail >= mVirtualConIn.RingEnd) {
    FuzzFault("ring pointers outside the ring after %s", Step);
  }
  if (mVirtualConIn.ConInHandle != NULL &&
      (mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState & EFI_SHIFT_STATE_VALID) == 0) {
    FuzzFault("the live shift state lost its valid bit after %s", Step);
  }
  // Every record waiting in the ring is a copy of the live record, not yet read.
  if (Start != NULL) {
    for (VIRTUAL_KEY_RECORD *Slot = mVirtualConIn.RingHead; Slot != mVirtualConIn.RingTail;) {
      if (Slot->ReadMarkA != 0 || Slot->ReadMarkB != 0 || Slot->Reserved != 0) {
        FuzzFault("a record in the ring carries read marks %u, %u after %s", Slot->ReadMarkA, Slot->ReadMarkB, Step);
      }
      Slot = Slot + 1 == mVirtualConIn.RingEnd ? Start : Slot + 1;
    }
  }
  CheckLayout(Step);
}

// The pixel rule: on every screen, no Blt of the step changed a pixel
// outside what the step may draw; the shadows take in what the Blts wrote.
// Every so often the whole screens are compared with the shadows, so that
// a write that is no Blt is seen too.
void CheckScreens(const char *Step, bool Whole) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  std::vector<FUZZ_RECT> Allowed;
  if (mStart.Visible || P->KeyboardVisible || gWorld.Step.MayDrawKeyboard) {
    Allowed.push_back(mStart.Keyboard);
    Allowed.push_back(KeyboardRect());
    Allowed.insert(Allowed.end(), gWorld.Step.KeyboardRects.begin(), gWorld.Step.KeyboardRects.end());
  }
  if (gWorld.Step.MayDrawButtons) {
    ButtonRects(Allowed);
  }
  for (int Index = 0; Index < 2; Index++) {
    bool Current = ScreenOf(mStart.Gop) == Index || ScreenOf(P->Gop) == Index;
    std::vector<FUZZ_RECT> Skip = Current ? Allowed : std::vector<FUZZ_RECT>();
    UINT32 Width, Height, Stride;
    ScreenSize(Index, &Width, &Height, &Stride);
    std::vector<Sim::PIXEL> &Shadow = gWorld.Shadow[Index];
    const Sim::PIXEL *Frame = gWorld.Gop[Index]->FrameBuffer();
    for (const FUZZ_RECT &Written : WrittenRects(Index)) {
      bool Inside = false;
      for (const FUZZ_RECT &Rect : Skip) {
        Inside = Inside || RectInside(Written, Rect);
      }
      if (!Inside) {
        CompareArea(Index, Written, Shadow, Skip, false, "pixel changed outside the keyboard and button rectangles",
                    Step);
      }
      for (UINT32 Y = Written.Y; Y < Written.Y + Written.Height; Y++) {
        std::memcpy(&Shadow[(size_t)Y * Width + Written.X], &Frame[(size_t)Y * Stride + Written.X],
                    Written.Width * sizeof(Sim::PIXEL));
      }
    }
    if (Whole) {
      CompareScreen(Index, Shadow, {}, "pixel changed without a Blt", Step);
    }
  }
}

// The background rule: from a show that saved the screen to the hide, the
// screen outside the keyboard is the screen without it, the keyboard
// rectangle shows KeyboardImage, and the hide leaves the screen without it.
// Only what the step's Blts wrote and where the keyboard stood can differ
// from the last step, so only that is compared.
void CheckModel(const char *Step) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  FUZZ_MODEL &Model = gWorld.Model;
  int Screen = ScreenOf(P->Gop);
  bool Faulted = BltFaulted(0) || BltFaulted(1);
  if (!Model.Active) {
    bool Started = !mStart.Visible && P->KeyboardVisible && gWorld.Step.MayDrawKeyboard && !gWorld.Step.ModelBroken &&
                   !Faulted && !P->CallerManagedScreen && Screen >= 0 && ScreenOf(mStart.Gop) == Screen;
    if (!Started) {
      return;
    }
    Model.Active = true;
    Model.Screen = Screen;
    // The shadow still holds the screen as the step found it.
    Model.Background = gWorld.Shadow[Screen];
  } else if (gWorld.Step.ModelBroken || Faulted || P->CallerManagedScreen || Screen != Model.Screen ||
             (gWorld.Step.UnmodelledMerge && !Model.Foreign.empty())) {
    Model.Active = false;
    Model.Foreign.clear();
    return;
  }

  UINT32 Width, Height, Stride;
  ScreenSize(Model.Screen, &Width, &Height, &Stride);
  const Sim::PIXEL *Frame = gWorld.Gop[Model.Screen]->FrameBuffer();
  std::vector<FUZZ_RECT> Keyboard = gWorld.Step.KeyboardRects;
  Keyboard.push_back(mStart.Keyboard);
  Keyboard.push_back(KeyboardRect());
  if (gWorld.Step.MayDrawButtons) {
    // Buttons are part of the background, unless drawn over the keyboard.
    std::vector<FUZZ_RECT> Buttons;
    ButtonRects(Buttons);
    for (const FUZZ_RECT &Button : Buttons) {
      for (const FUZZ_RECT &Rect : Keyboard) {
        if (RectsMeet(Button, Rect, Width, Height)) {
          Model.Active = false;
          return;
        }
      }
      FUZZ_RECT Clip;
      if (ClipRect(Button, Width, Height, &Clip)) {
        for (UINT32 Y = Clip.Y; Y < Clip.Y + Clip.Height; Y++) {
          std::memcpy(&Model.Background[(size_t)Y * Width + Clip.X], &Frame[(size_t)Y * Stride + Clip.X],
                      Clip.Width * sizeof(Sim::PIXEL));
        }
      }
    }
  }

  std::vector<FUZZ_RECT> Areas = WrittenRects(Model.Screen);
  Areas.insert(Areas.end(), Keyboard.begin(), Keyboard.end());
  FUZZ_RECT Shown = KeyboardRect();
  std::vector<FUZZ_RECT> Skip;
  if (P->KeyboardVisible) {
    Skip.push_back(Shown);
  }
  for (const FUZZ_RECT &Area : Areas) {
    FUZZ_RECT Clip;
    if (ClipRect(Area, Width, Height, &Clip)) {
      // The merge keeps the Reserved byte of the keyboard's pixels: colours
      // count on Blue, Green and Red.
      CompareArea(Model.Screen, Clip, Model.Background, Skip, true,
                  P->KeyboardVisible ? "the screen beside the keyboard is not the background"
                                     : "the hide did not put the screen back",
                  Step);
    }
  }
  if (!P->KeyboardVisible) {
    Model.Active = false;
    Model.Foreign.clear();
    gWorld.ModelHides++;
    return;
  }
  FUZZ_RECT Clip;
  if (!ClipRect(Shown, Width, Height, &Clip)) {
    return;
  }
  for (UINT32 Y = Clip.Y; Y < Clip.Y + Clip.Height; Y++) {
    for (UINT32 X = Clip.X; X < Clip.X + Clip.Width; X++) {
      if (AnyHolds(Model.Foreign, X, Y)) {
        continue;
      }
      const Sim::PIXEL &Image = P->KeyboardImage[(size_t)(UINT32)(Y - Shown.Y) * Shown.Width + (UINT32)(X - Shown.X)];
      const Sim::PIXEL &Seen = Frame[(size_t)Y * Stride + X];
      if (!Sim::SameRgb(Image, Seen)) {
        FuzzFault(
            "KeyboardImage differs from the shown keyboard at screen (%u,%u): %s on screen, %s in the image, "
            "after %s",
            X, Y, Sim::PixelText(Seen).c_str(), Sim::PixelText(Image).c_str(), Step);
      }
    }
  }
}

// Records where the keyboard is at each show and hide (a step may show it
// at several places in turn), then does what the platform's listener was
// told to: draw the buttons, redraw or capture the keyboard, or hide it
// right after a show.
void ListenerHook(bool Shown) {
  gWorld.Step.KeyboardRects.push_back(KeyboardRect());
  if (gWorld.CallbackDepth >= 2) {
    return;
  }
  gWorld.CallbackDepth++;
  ON_SCREEN_KEYBOARD_PROTOCOL *Osk = gWorld.Osk;
  switch (gWorld.ListenerAction % 7) {
    case 1:
      gWorld.Step.MayDrawButtons = true;
      Osk->DrawButtons(Osk);
      break;
    case 2:
      // After a hide this puts the keyboard back on the screen, as asked:
      // the background model cannot follow that.
      gWorld.Step.MayDrawKeyboard = true;
      gWorld.Step.ModelBroken = gWorld.Step.ModelBroken || !Shown;
      Osk->RedrawKeyboard(Osk);
      break;
    case 3:
      gWorld.Step.UnmodelledMerge = true;
      Osk->UpdateSavedBackground(Osk);
      break;
    case 4:
      if (Shown) {
        gWorld.Step.MayDrawKeyboard = true;
        Osk->HideKeyboard(Osk);
      }
      break;
    case 5:
      // A show from inside a hide is left out: inside StopKeyboard it would
      // put back a keyboard whose buffers the stop then frees.
      if (!Shown) {
        gWorld.Step.MayDrawButtons = true;
        Osk->DrawButtons(Osk);
      }
      break;
    case 6: {
      // Room for the largest layout, as in the fuzzer's own call.
      UINTN Bytes = kLargestImageBytes;
      VOID *Buffer = std::malloc(Bytes);
      Osk->GetKeyboardImage(Osk, &Buffer);
      std::free(Buffer);
      break;
    }
    default: break;
  }
  gWorld.CallbackDepth--;
}

}  // namespace

// Reports a broken rule with the keyboard's state, and aborts.
void FuzzFault(const char *Format, ...) {
  std::fprintf(stderr, "fuzz: ");
  va_list Args;
  va_start(Args, Format);
  std::vfprintf(stderr, Format, Args);
  va_end(Args);
  std::fputc('\n', stderr);
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  if (P != NULL) {
    std::fprintf(stderr,
                 "fuzz: keyboard %s at (%d,%d) %ux%u, layout %u, screen %ux%u, caller-managed %u, initialized %u\n",
                 P->KeyboardVisible ? "shown" : "hidden", (int)P->KeyboardX, (int)P->KeyboardY,
                 (unsigned)P->KeyboardWidth, (unsigned)P->KeyboardHeight, (unsigned)P->LayoutIndex,
                 (unsigned)P->ScreenWidth, (unsigned)P->ScreenHeight, P->CallerManagedScreen, P->Initialized);
  }
  std::abort();
}

int ScreenOf(EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop) {
  for (int Index = 0; Index < 2; Index++) {
    if (Gop != NULL && gWorld.Gop[Index] != NULL && gWorld.Gop[Index]->Interface() == Gop) {
      return Index;
    }
  }
  return -1;
}

FUZZ_RECT KeyboardRect() {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  return FUZZ_RECT{(UINT32)P->KeyboardX, (UINT32)P->KeyboardY, (UINT32)P->KeyboardWidth, (UINT32)P->KeyboardHeight};
}

void ResyncShadows() {
  for (int Index = 0; Index < 2; Index++) {
    CopyScreen(Index, gWorld.Shadow[Index]);
  }
}

// Installs the graphics output and text console pair Index on one handle.
static void InstallConsole(int Index) {
  gWorld.ConsoleHandle[Index] = Sim::InstallGraphicsConsole(*gWorld.Gop[Index], *gWorld.Text[Index]);
}

bool CreateWorld(FUZZ_INPUT &In) {
  ResetFirmwareAndDriver();
  gWorld.Private = NULL;
  gWorld.Osk = NULL;
  gWorld.Model = FUZZ_MODEL{};
  gWorld.Step = FUZZ_STEP{};
  gWorld.Notifies.clear();
  gWorld.HookChange = 0;
  gWorld.ListenerAction = 0;
  gWorld.InterruptEvery = 0;
  gWorld.InterruptCountdown = 0;
  gWorld.CallbackDepth = 0;

  UINT8 Config = In.Byte();
  UINT8 Screens = In.Byte();
  UINT8 EntryChoice = In.Byte();
  size_t Starts[] = {Screens % kStartScreenCount, (Screens / kStartScreenCount) % kStartScreenCount};
  for (int Index = 0; Index < 2; Index++) {
    std::unique_ptr<Sim::GraphicsOutput> &Gop = gWorld.GopCache[Index][Starts[Index]];
    std::vector<Sim::PIXEL> &Pattern = gWorld.Pattern[Index][Starts[Index]];
    if (gWorld.Gop[Index] != NULL && gWorld.ModesChanged[Index]) {
      // Its modes are not those of a start any more.
      for (auto &Cached : gWorld.GopCache[Index]) {
        if (Cached.get() == gWorld.Gop[Index]) {
          Cached.reset();
        }
      }
    }
    gWorld.ModesChanged[Index] = false;
    if (!Gop) {
      Gop = std::make_unique<Sim::GraphicsOutput>(kStartScreens[Starts[Index]][0], kStartScreens[Starts[Index]][1]);
      Pattern.assign(Gop->FrameBuffer(),
                     Gop->FrameBuffer() + (size_t)Gop->Interface()->Mode->Info->PixelsPerScanLine * Gop->Height());
    } else {
      Gop->FailNthBlt(1, EFI_SUCCESS, 0);
      Gop->ClearBltLog();
      std::memcpy(Gop->FrameBuffer(), Pattern.data(), Pattern.size() * sizeof(Sim::PIXEL));
    }
    gWorld.Gop[Index] = Gop.get();
  }
  gWorld.Text[0] = std::make_unique<Sim::TextOutput>();
  gWorld.Text[1] = std::make_unique<Sim::TextOutput>();
  gWorld.Font = std::make_unique<Sim::HiiFont>();
  gWorld.Pointer[0] = std::make_unique<Sim::PointerDevice>();
  gWorld.Pointer[1] = std::make_unique<Sim::PointerDevice>();
  gWorld.Hook = std::make_unique<Sim::KeyReadHook>();
  gWorld.ConsoleHandle[0] = gWorld.ConsoleHandle[1] = NULL;

  // Bit 0 clear: the font, the pointer device and the console exist before
  // the entry (the usual case); the other bits add the optional services.
  bool Late = (Config & 0x01) != 0;
  if ((Config & 0x02) == 0) {
    gWorld.Font->Install();
  }
  if ((Config & 0x04) == 0) {
    gWorld.Pointer[0]->Install();
  }
  if ((Config & 0x08) != 0) {
    Sim::InstallDisplayMode((Config & 0x80) != 0 ? DISPLAY_MODE_KEY_CELLS_32X38 : 0);
  }
  if ((Config & 0x10) != 0) {
    gWorld.Hook->Install();
  }
  if ((Config & 0x20) != 0) {
    Sim::InstallFontPolicy({1, 2, 0}, (Config & 0x80) != 0 ? 3 : 2);
  }
  if ((Config & 0x40) != 0) {
    gWorld.Reader = std::make_unique<Sim::ConsoleReader>();
  }
  Sim::InstallKeyboardListener();
  Sim::SetListenerHook(ListenerHook);
  if (!Late) {
    InstallConsole(0);
  }

  gWorld.FirmwareBlocks.clear();
  for (const Sim::PoolBlock &Block : Sim::LiveBlocks()) {
    gWorld.FirmwareBlocks.push_back(Block.Address);
  }
  // Now and then a Boot Service fails inside the entry: the context's
  // allocation, the install, or the first or fifth registration.
  static const char *const EntryServices[] = {"AllocatePool", "InstallProtocolInterface", "CreateEvent",
                                              "RegisterProtocolNotify"};
  bool EntryFault = EntryChoice >= 0xF8;
  if (EntryFault) {
    Sim::FailNthCall(EntryServices[EntryChoice & 3], (EntryChoice & 4) ? 5 : 1, EFI_OUT_OF_RESOURCES);
  }
  size_t EventsBefore = Sim::OpenEventCount();
  DriverLoad Load = RunDriverEntry();
  Sim::ClearFaults();
  if (EFI_ERROR(Load.Status)) {
    // The firmware unloads the image: nothing of it may be left behind but
    // a context that another component may still hold.
    if (!EntryFault) {
      FuzzFault("the driver entry failed: %s", Sim::StatusName(Load.Status).c_str());
    }
    if (Sim::OpenEventCount() != EventsBefore) {
      FuzzFault("a failed entry left %u events open", (unsigned)(Sim::OpenEventCount() - EventsBefore));
    }
    for (const Sim::PoolBlock &Block : Sim::LiveBlocks()) {
      bool Firmware = false;
      for (const VOID *Known : gWorld.FirmwareBlocks) {
        Firmware = Firmware || Known == Block.Address;
      }
      if (!Firmware && Block.Address != Load.Private) {
        FuzzFault("a failed entry left pool block #%llu of %u bytes", (unsigned long long)Block.Serial,
                  (unsigned)Block.Size);
      }
    }
    FUZZ_TRACE("world: the entry failed with %s", Sim::StatusName(Load.Status).c_str());
    return false;
  }
  if (Load.Private == NULL) {
    if (!EntryFault) {
      FuzzFault("the driver entry published no context");
    }
    FUZZ_TRACE("world: the entry published no context");
    return false;
  }
  gWorld.Private = Load.Private;
  gWorld.Osk = &Load.Private->Protocol;
  if (Late) {
    InstallConsole(0);
  }
  ResyncShadows();
  FUZZ_TRACE("world: config 0x%02X, screens %ux%u and %ux%u", Config, gWorld.Gop[0]->Width(), gWorld.Gop[0]->Height(),
             gWorld.Gop[1]->Width(), gWorld.Gop[1]->Height());
  return true;
}

void DestroyWorld() {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  gWorld.InterruptEvery = 0;
  if (P != NULL) {
    Sim::ClearFaults();
    gWorld.Gop[0]->FailNthBlt(1, EFI_SUCCESS, 0);
    gWorld.Gop[1]->FailNthBlt(1, EFI_SUCCESS, 0);
    BeginStep();
    gWorld.Step.MayDrawKeyboard = true;
    bool Initialized = P->Initialized;
    gWorld.Osk->StopKeyboard(gWorld.Osk);
    CheckPool(Initialized);
    EndStep("the final StopKeyboard");
  }
  Sim::SetListenerHook(nullptr);
  gWorld.Reader.reset();
  gWorld.Hook.reset();
  gWorld.Font.reset();
  gWorld.Pointer[0].reset();
  gWorld.Pointer[1].reset();
  gWorld.Text[0].reset();
  gWorld.Text[1].reset();
  gWorld.Private = NULL;
  gWorld.Osk = NULL;
}

void BeginStep() {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  gWorld.Step = FUZZ_STEP{};
  mStart.Visible = P->KeyboardVisible;
  mStart.Keyboard = KeyboardRect();
  mStart.Gop = P->Gop;
  mStart.Layout = P->LayoutIndex;
  if (gWorld.InterruptEvery != 0) {
    // A tick inside the step may redraw between the prediction and a merge.
    gWorld.Step.UnmodelledMerge = true;
  }
  mStart.Buttons.clear();
  CurrentButtonRects(mStart.Buttons);
  for (int Index = 0; Index < 2; Index++) {
    gWorld.Gop[Index]->ClearBltLog();
    gWorld.Pointer[Index]->ClearCalls();
  }
  gWorld.Font->ClearRequests();
  Sim::ClearCalls();
}

void EndStep(const char *What) {
  // A layout toggle tapped inside the step merged the background too.
  if (gWorld.Private->LayoutIndex != mStart.Layout && !gWorld.Step.LayoutModelled) {
    gWorld.Step.UnmodelledMerge = true;
  }
  CheckState(What);
  bool Whole = ++mStart.StepsSinceWholeCheck >= 32;
  // The model first: a show's model starts from the shadow as the step
  // found it, before the pixel rule takes in the step's writes.
  CheckModel(What);
  CheckScreens(What, Whole);
  if (Whole) {
    mStart.StepsSinceWholeCheck = 0;
    CheckPool(false);
  }
  gWorld.Steps++;
}

void CheckPool(bool AfterStop) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  std::set<const VOID *> Allowed(gWorld.FirmwareBlocks.begin(), gWorld.FirmwareBlocks.end());
  Allowed.insert(P);
  // Registrations stay until unregistered, also those that a new
  // installation of the console input dropped from the list.
  for (const FUZZ_NOTIFY &Notify : gWorld.Notifies) {
    if (Notify.Registered) {
      Allowed.insert(Notify.Handle);
    }
  }
  if (AfterStop) {
    // A failed uninstall keeps the console input, with its ring.
    if (mVirtualConIn.ConInHandle != NULL) {
      Allowed.insert(mVirtualConIn.RingStart);
    }
  } else {
    const VOID *Fields[] = {P->SavedBackground, P->ScreenCapture,   P->KeyboardImage, P->CellBuffer,
                            P->WideKeyBuffer,   P->FontDisplayInfo, mCurrentKeyMap,   mVirtualConIn.RingStart};
    Allowed.insert(std::begin(Fields), std::end(Fields));
    for (UINTN Index = 0; Index < LETTER_KEY_COUNT; Index++) {
      Allowed.insert(P->LetterKeys[Index].UpperImage);
      Allowed.insert(P->LetterKeys[Index].LowerImage);
    }
  }
  for (const Sim::PoolBlock &Block : Sim::LiveBlocks()) {
    if (Allowed.count(Block.Address) == 0) {
      FuzzFault("pool block #%llu of %u bytes is held by nothing the driver keeps%s", (unsigned long long)Block.Serial,
                (unsigned)Block.Size, AfterStop ? " after StopKeyboard" : "");
    }
  }
}

bool PredictMerge(std::vector<Sim::PIXEL> &Merged, bool *Changed) {
  ON_SCREEN_KEYBOARD_PRIVATE *P = gWorld.Private;
  FUZZ_MODEL &Model = gWorld.Model;
  *Changed = false;
  if (!Model.Active || !P->KeyboardVisible || ScreenOf(P->Gop) != Model.Screen || P->KeyboardImage == NULL ||
      gWorld.Step.UnmodelledMerge) {
    return false;
  }
  Merged = Model.Background;
  if (P->ScreenCapture == NULL || P->SavedBackground == NULL) {
    // Nothing to capture into: no merge.
    return true;
  }
  UINT32 Width, Height, Stride;
  ScreenSize(Model.Screen, &Width, &Height, &Stride);
  FUZZ_RECT Shown = KeyboardRect();
  FUZZ_RECT Clip;
  if (!ClipRect(Shown, Width, Height, &Clip)) {
    return true;
  }
  const Sim::PIXEL *Frame = gWorld.Gop[Model.Screen]->FrameBuffer();
  for (UINT32 Y = Clip.Y; Y < Clip.Y + Clip.Height; Y++) {
    for (UINT32 X = Clip.X; X < Clip.X + Clip.Width; X++) {
      const Sim::PIXEL &Image = P->KeyboardImage[(size_t)(UINT32)(Y - Shown.Y) * Shown.Width + (UINT32)(X - Shown.X)];
      const Sim::PIXEL &Seen = Frame[(size_t)Y * Stride + X];
      if (!Sim::SameRgb(Image, Seen)) {
        Merged[(size_t)Y * Width + X] = Seen;
        *Changed = true;
      }
    }
  }
  return true;
}

void TakeMerge(std::vector<Sim::PIXEL> &Merged) {
  if (gWorld.Model.Active) {
    const std::vector<Sim::PIXEL> &Old = gWorld.Model.Background;
    bool Same = Merged.size() == Old.size() &&
                (Merged.empty() || std::memcmp(Merged.data(), Old.data(), Merged.size() * sizeof(Sim::PIXEL)) == 0);
    gWorld.ModelMerges += Same ? 0 : 1;
    gWorld.Model.Background.swap(Merged);
  }
}
