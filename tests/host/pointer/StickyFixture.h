// A shown keyboard for the sticky-modifier tests: an 800x600 graphics
// console, a glyph source and a pointer device, with a spy on the graphics
// output's Blt that sees the live key state at every screen write and can act
// in the middle of a redraw (a timer due while a read releases a modifier).
#pragma once

#include "DriverHarness.h"
#include "SimDevices.h"

#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"
#include "render/Render.h"
#include "render/layouts/KeyLayouts.h"
#include "render/pictures/KeyPictures.h"

#include <functional>
#include <string>
#include <vector>

// Times in the firmware's 100 ns units.
constexpr UINT64 kSecond = 10000000;
constexpr UINT64 kFiveSeconds = 5 * kSecond;
constexpr UINT64 kTenthSecond = kSecond / 10;

// One write of the screen or read of it, seen by the spy before it happens.
struct SEEN_BLT {
  EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation;
  UINTN X;  // destination, or source of a read
  UINTN Y;
  UINTN Width;
  UINTN Height;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer;
  UINT32 LiveShift;                // the live KeyShiftState at the call
  std::vector<Sim::PIXEL> Pixels;  // what a one-cell write puts on the screen
};

class StickyTest : public DriverTest {
 protected:
  void BeforeEntry() override;
  void TearDown() override;

  // InitializeKeyboard, the layout, ShowKeyboard; then every log is cleared.
  void ShowLayout(UINTN Layout);
  // All logs (Blts, spy, pointer calls, Boot Services calls) cleared.
  void ClearLogs();

  static UINT32 LiveShift() { return mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState; }
  static UINT8 LiveToggle() { return mVirtualConIn.CurrentKey.KeyData.KeyState.KeyToggleState; }
  // One key read through ReadKeyStrokeEx.
  static EFI_STATUS ReadKey(EFI_KEY_DATA *Key = nullptr);

  // Top-left screen pixel of cell Index of the shown grid.
  UINTN CellX(UINTN Index) const { return Private->KeyboardX + (Index % Private->Columns) * KEY_CELL_WIDTH; }
  UINTN CellY(UINTN Index) const { return Private->KeyboardY + (Index / Private->Columns) * KEY_CELL_HEIGHT; }
  // "" when the screen cell at X, Y shows Picture drawn as a key: frame,
  // face ring in the pressed or normal colour, the picture's centre.
  std::string CellDiff(UINTN X, UINTN Y, const KEY_CAP_IMAGE *Picture, bool Pressed);
  // The same for a 32x38 cell's pixels.
  static std::string PixelsDiff(const std::vector<Sim::PIXEL> &Cell, const KEY_CAP_IMAGE *Picture, bool Pressed);
  std::string CellDiff(UINTN Index, const KEY_CAP_IMAGE *Picture, bool Pressed) {
    return CellDiff(CellX(Index), CellY(Index), Picture, Pressed);
  }
  // "" when each letter record the last show filled shows its upper-case
  // (Upper) or lower-case picture.
  std::string LettersDiff(bool Upper);
  // "" when KeyboardImage equals the keyboard rectangle on the screen.
  std::string ImageDiff();
  // "" when the screen still shows the starting pattern, all of it or
  // (SkipKeyboard) all but the keyboard rectangle.
  std::string PatternDiff(bool SkipKeyboard);

  // Cursor calls and screen accesses since the logs were cleared, in order:
  // H for HideCursor, S for ShowCursor, B for a run of Blts. One bracketed
  // redraw reads "HBS".
  std::string DrawSequence() const;
  // Blts of the spy's log that wrote one cell at X, Y.
  std::vector<const SEEN_BLT *> CellWrites(UINTN X, UINTN Y) const;
  size_t BltsSeen(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation) const;

  Sim::GraphicsOutput Gop{800, 600};
  Sim::TextOutput Text;
  Sim::HiiFont Font;
  Sim::PointerDevice Pointer;

  // The spy: every Blt is recorded here, then OnBlt (if set) runs, then the
  // device does the Blt.
  std::vector<SEEN_BLT> Seen;
  std::function<void(const SEEN_BLT &)> OnBlt;

 private:
  static EFI_STATUS EFIAPI SpyBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                                  EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX, UINTN SourceY,
                                  UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height, UINTN Delta);
  decltype(EFI_GRAPHICS_OUTPUT_PROTOCOL::Blt) DeviceBlt = nullptr;
};

// The three sticky modifiers of layout 0.
struct MODIFIER_CASE {
  const char *Name;
  UINT8 MakeCode;
  UINT32 Bit;
  UINTN Index;  // cell index in layout 0
  const KEY_CAP_IMAGE *Normal;
  const KEY_CAP_IMAGE *Latched;
  bool Letters;  // its redraws redraw the letters and capture the keyboard
  EFI_EVENT VIRTUAL_CONIN_PRIVATE::*Timer;
};
extern const MODIFIER_CASE kModifiers[3];
void PrintTo(const MODIFIER_CASE &Case, std::ostream *Out);
