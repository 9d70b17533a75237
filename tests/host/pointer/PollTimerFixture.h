// A shown keyboard beside an 800x600 graphics console (80x25 text, so the
// text origin is 80, 62), a glyph source, a scripted pointer device and a
// keyboard listener; ticks of the poll timer driven through the simulated
// firmware's clock, and what reaches the key ring.
#pragma once

#include "DriverHarness.h"
#include "SimDevices.h"
#include "SimKeyboardListener.h"

#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"
#include "render/Render.h"

#include <string>
#include <vector>

constexpr UINT64 kTickUnits = 200000;  // 20 ms in 100 ns units
constexpr UINT32 kTextOriginX = 80;
constexpr UINT32 kTextOriginY = 62;

// One record as it stands in the ring.
struct QueuedKey {
  UINT8 RawScanCode;
  CHAR16 UnicodeChar;
  UINT16 ScanCode;
  bool Shifted;  // the record carries a Shift bit
};

class PollTimerTest : public DriverTest {
 protected:
  void BeforeEntry() override;
  void SetUp() override;
  void TearDown() override;

  // Switches the hidden keyboard to Layout and shows it.
  void ShowLayout(UINTN Layout);
  // The centre and the top-left pixel of cell Index of the shown grid.
  UINT32 CentreX(UINTN Index) const;
  UINT32 CentreY(UINTN Index) const;
  UINT32 CellX(UINTN Index) const;
  UINT32 CellY(UINTN Index) const;

  // One tick of the timer with State at X, Y queued on the pointer device;
  // checks that exactly one tick ran and took the event.
  void Tick(UINT32 State, UINT32 X, UINT32 Y);
  void TickOnCell(UINT32 State, UINTN Index) { Tick(State, CentreX(Index), CentreY(Index)); }
  // One tick with nothing queued.
  void Idle();

  // The ring's records, oldest first, left in place.
  std::vector<QueuedKey> Queued() const;
  // Reads every record through ReadKeyStroke; the characters.
  std::u16string ReadAllCharacters();
  // The cell's face (inside the frame) shows the highlight colour.
  bool CellHighlighted(UINTN Index);
  // The screen rectangle of cells [First, First + Cells) equals Before.
  bool CellsShow(UINTN First, UINTN Cells, const std::vector<Sim::PIXEL> &Before, std::string *Why = nullptr);
  std::vector<Sim::PIXEL> ReadCells(UINTN First, UINTN Cells);
  // The keyboard rectangle on the screen equals KeyboardImage.
  bool ScreenShowsKeyboardImage(std::string *Why = nullptr);
  // Live shift state of the console input.
  UINT32 LiveShiftState() const { return mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState; }
  unsigned Polls() const { return Pointer.CallCount(Sim::PointerMember::GetState); }

  Sim::GraphicsOutput Gop{800, 600};
  Sim::TextOutput Text;
  Sim::HiiFont Font;
  Sim::PointerDevice Pointer;
};
