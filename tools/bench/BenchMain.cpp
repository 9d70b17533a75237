// The benchmark's scenarios: the driver on the simulated firmware (800x600
// graphics console with 80x25 text, glyph source, pointer device, keyboard
// listener), each scenario on a fresh firmware and a freshly loaded driver.
// Under callgrind (started with --collect-atstart=no) each measured stretch
// is collected alone and dumped under the scenario's name; tools/bench.sh
// then sums the instructions of the driver's functions in each dump.
//
// Prints one line per measured stretch on stdout:
//   scenario NAME FLOOR BOOT-SERVICES-CALLS
// FLOOR is a number of instructions computed from pixel counts, "measured"
// when the dump NAME.floor holds the reference code's run, or "-". A show
// also prints "cells NAME COUNT", the cells of its layout.
//
//   osk_bench [--runs N]
#include "DriverHarness.h"
#include "SimDevices.h"
#include "SimKeyboardListener.h"

#include "conin/ScanCodes.h"
#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"
#include "render/Render.h"
#include "render/layouts/KeyLayouts.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" VOID BenchReadPointer(POINTER_DEVICE_PROTOCOL *Pointer);

namespace {

constexpr UINT64 kTickUnits = 200000;  // one poll period, 20 ms

// Stops the run: a scenario that did not do what it measures would give a
// figure of nothing.
[[noreturn]] void Fail(const std::string &Scenario, const std::string &What) {
  std::fprintf(stderr, "osk_bench: %s: %s\n", Scenario.c_str(), What.c_str());
  std::exit(1);
}

// The devices and the loaded, initialized driver of one scenario.
struct Rig {
  Sim::GraphicsOutput Gop{800, 600};
  Sim::TextOutput Text;
  Sim::HiiFont Font;
  Sim::PointerDevice Pointer;
  ON_SCREEN_KEYBOARD_PRIVATE *Private = nullptr;
  ON_SCREEN_KEYBOARD_PROTOCOL *Osk = nullptr;
  std::string Name;

  explicit Rig(const std::string &ScenarioName) : Name(ScenarioName) {
    ResetFirmwareAndDriver();
    Text.SetSingleMode(80, 25);
    Sim::InstallGraphicsConsole(Gop, Text);
    Font.Install();
    Pointer.Install();
    Sim::InstallKeyboardListener();
    DriverLoad Load = RunDriverEntry();
    if (EFI_ERROR(Load.Status) || Load.Private == nullptr) {
      Fail(Name, "driver entry failed");
    }
    Private = Load.Private;
    Osk = &Private->Protocol;
    Check(Osk->InitializeKeyboard(Osk), "InitializeKeyboard");
    // A show and a hide of the full layout, so that what a show makes once
    // (scratch pictures, font settings, lookups) is made before any measure.
    Check(Osk->ShowKeyboard(Osk), "ShowKeyboard");
    Check(Osk->HideKeyboard(Osk), "HideKeyboard");
  }

  // A scenario on a firmware that saw a fault measured nothing worth having.
  ~Rig() {
    Sim::UninstallKeyboardListener();
    if (Sim::FailureCount() != 0) {
      Fail(Name, "the simulated firmware reported " + std::to_string(Sim::FailureCount()) + " faults");
    }
  }

  // Stops the run on a failed set-up step.
  void Check(EFI_STATUS Status, const char *What) {
    if (EFI_ERROR(Status)) {
      Fail(Name, std::string(What) + ": " + Sim::StatusName(Status));
    }
  }

  // Shows the full layout; its first letter cell.
  UINTN ShowFull() {
    Check(Osk->ShowKeyboard(Osk), "ShowKeyboard");
    return FirstLetterCell();
  }

  // Pixel counts that the floors are made of.
  UINTN KeyboardPixels() const { return Private->KeyboardWidth * Private->KeyboardHeight; }
  UINTN CellPixels() const { return Private->CellWidth * Private->CellHeight; }

  // The first letter cell of the shown layout.
  UINTN FirstLetterCell() {
    for (UINTN Index = 0; Index < Private->Columns * Private->Rows; Index++) {
      if (IsLetterScanCode(mCurrentKeyMap[Index].MakeCode)) {
        return Index;
      }
    }
    Fail(Name, "no letter cell");
  }
  // The top-left pixel of cell Index of the shown grid.
  UINT32 CellX(UINTN Index) const {
    return (UINT32)(Private->KeyboardX + (Index % Private->Columns) * Private->CellWidth);
  }
  UINT32 CellY(UINTN Index) const {
    return (UINT32)(Private->KeyboardY + (Index / Private->Columns) * Private->CellHeight);
  }

  // Queues State at the centre of cell Index; with Tick, one poll period.
  void QueueOnCell(UINT32 State, UINTN Index) {
    Pointer.Queue(State, CellX(Index) + (UINT32)Private->CellWidth / 2, CellY(Index) + (UINT32)Private->CellHeight / 2);
  }
  void TickOnCell(UINT32 State, UINTN Index) {
    QueueOnCell(State, Index);
    Sim::AdvanceTime(kTickUnits);
  }

  // The ring holds a key.
  bool KeyWaiting() const { return mVirtualConIn.RingHead != mVirtualConIn.RingTail; }
  // The face of cell Index shows the highlight colour on the screen.
  bool CellHighlighted(UINTN Index) {
    return Sim::SameRgb(Gop.GetPixel(CellX(Index) + KEY_FRAME_WIDTH, CellY(Index) + KEY_FRAME_WIDTH),
                        KEY_HIGHLIGHT_COLOR);
  }
};

// Collects Body alone, dumps it under Name and prints the scenario's line.
template <class BODY>
void Measure(const std::string &Name, const std::string &Floor, BODY &&Body) {
  size_t Before = Sim::Calls().size();
  CALLGRIND_TOGGLE_COLLECT;
  Body();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(Name.c_str());
  std::printf("scenario %s %s %zu\n", Name.c_str(), Floor.c_str(), Sim::Calls().size() - Before);
  std::fflush(stdout);
}

// Collects the floor's reference code alone, under Name.floor.
template <class BODY>
void MeasureFloor(const std::string &Name, BODY &&Body) {
  CALLGRIND_TOGGLE_COLLECT;
  Body();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT((Name + ".floor").c_str());
}

// A floor's text in the scenario line.
std::string Number(UINTN Value) { return std::to_string(Value); }

// One poll tick with the keyboard shown and no pointer event.
void IdleTick() {
  Rig R("idle_tick");
  R.ShowFull();
  Sim::AdvanceTime(kTickUnits);
  unsigned Polls = R.Pointer.CallCount(Sim::PointerMember::GetState);
  Measure(R.Name, "measured", [] { Sim::AdvanceTime(kTickUnits); });
  if (R.Pointer.CallCount(Sim::PointerMember::GetState) != Polls + 1) {
    Fail(R.Name, "not one tick");
  }
  MeasureFloor(R.Name, [&] { BenchReadPointer(R.Pointer.Interface()); });
}

// A release on a letter whose highlight is already off: the tick, the hit
// test, the translation and the key in the ring.
void TapToRing() {
  Rig R("tap_to_ring");
  UINTN Cell = R.ShowFull();
  R.TickOnCell(POINTER_STATE_PRESSED, Cell);
  SetKeyHighlight(R.Private, R.Private->HighlightX, R.Private->HighlightY, R.Private->CellWidth, R.Private->CellHeight,
                  FALSE);
  if (R.Private->HighlightShown || R.KeyWaiting()) {
    Fail(R.Name, "the press left a highlight or a key");
  }
  R.QueueOnCell(POINTER_STATE_RELEASED, Cell);
  Measure(R.Name, "-", [] { Sim::AdvanceTime(kTickUnits); });
  if (!R.KeyWaiting()) {
    Fail(R.Name, "no key in the ring");
  }
}

// The press highlight shown and removed on one letter cell.
void HighlightCell() {
  Rig R("highlight_cell");
  UINTN Cell = R.ShowFull();
  ON_SCREEN_KEYBOARD_PRIVATE *P = R.Private;
  // Where the poll timer puts the highlight of a press on the cell.
  P->HighlightX = R.CellX(Cell);
  P->HighlightY = R.CellY(Cell);
  bool ShownBetween = false;
  Measure(R.Name, Number(3 * R.CellPixels()), [&] {
    SetKeyHighlight(P, P->HighlightX, P->HighlightY, P->CellWidth, P->CellHeight, TRUE);
    // The harness's own instructions never count.
    ShownBetween = R.CellHighlighted(Cell);
    SetKeyHighlight(P, P->HighlightX, P->HighlightY, P->CellWidth, P->CellHeight, FALSE);
  });
  if (!ShownBetween || R.CellHighlighted(Cell)) {
    Fail(R.Name, "the highlight was not shown and removed");
  }
}

// One ReadKeyStroke of a key that a tap queued.
void ReadKey() {
  Rig R("read_key");
  UINTN Cell = R.ShowFull();
  R.TickOnCell(POINTER_STATE_PRESSED, Cell);
  R.TickOnCell(POINTER_STATE_RELEASED, Cell);
  EFI_INPUT_KEY Key = {0, 0};
  EFI_STATUS Status = EFI_NOT_READY;
  Measure(R.Name, "-", [&] { Status = mVirtualConIn.TextIn.ReadKeyStroke(&mVirtualConIn.TextIn, &Key); });
  if (Status != EFI_SUCCESS || Key.UnicodeChar == 0) {
    Fail(R.Name, "no key read");
  }
}

// A full show of Layout after a show and hide of the full layout.
void ShowLayout(UINTN Layout) {
  Rig R("show_layout_" + Number(Layout));
  R.Check(R.Osk->SetLayout(R.Osk, Layout), "SetLayout");
  EFI_STATUS Status = EFI_NOT_READY;
  Measure(R.Name, Number(3 * R.KeyboardPixels()), [&] { Status = R.Osk->ShowKeyboard(R.Osk); });
  R.Check(Status, "ShowKeyboard");
  std::printf("cells %s %u\n", R.Name.c_str(), (unsigned)(R.Private->Columns * R.Private->Rows));
}

// SetLayout from the full layout to the compact one while shown.
void SetLayoutShown() {
  Rig R("set_layout_shown");
  R.ShowFull();
  // The floor is that of showing the compact layout.
  UINTN CompactPixels = GetKeyLayout(LAYOUT_COMPACT)->Columns * GetKeyLayout(LAYOUT_COMPACT)->Rows * R.CellPixels();
  EFI_STATUS Status = EFI_NOT_READY;
  Measure(R.Name, Number(3 * CompactPixels), [&] { Status = R.Osk->SetLayout(R.Osk, LAYOUT_COMPACT); });
  R.Check(Status, "SetLayout");
  if (!R.Private->KeyboardVisible || R.Private->LayoutIndex != LAYOUT_COMPACT) {
    Fail(R.Name, "the compact layout is not shown");
  }
}

// A Shift latch and its release, each redrawing the Shift cell and the
// letters.
void ShiftLatchRelease() {
  Rig R("shift_latch_release");
  R.ShowFull();
  UINTN Letters = mLetterKeyCount;
  if (Letters == 0 || !R.Private->HasShiftKey) {
    Fail(R.Name, "no letters or no Shift cell");
  }
  UINT32 ShiftState = 0;
  Measure(R.Name, Number(3 * Letters * R.CellPixels()), [&] {
    SubmitScanCode(SCAN_CODE_LEFT_SHIFT);
    ShiftState = mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState;
    ReleaseModifierKeys();
  });
  if ((ShiftState & EFI_LEFT_SHIFT_PRESSED) == 0 ||
      (mVirtualConIn.CurrentKey.KeyData.KeyState.KeyShiftState & EFI_LEFT_SHIFT_PRESSED) != 0) {
    Fail(R.Name, "Shift was not latched and released");
  }
}

}  // namespace

int main(int argc, char **argv) {
  unsigned Runs = 1;
  for (int Index = 1; Index < argc; Index++) {
    if (std::strcmp(argv[Index], "--runs") == 0 && Index + 1 < argc) {
      Runs = (unsigned)std::atoi(argv[++Index]);
    } else {
      std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
      return 2;
    }
  }
  for (unsigned Run = 0; Run < Runs; Run++) {
    IdleTick();
    TapToRing();
    HighlightCell();
    ReadKey();
    for (UINTN Layout = 0; Layout < LAYOUT_COUNT; Layout++) {
      ShowLayout(Layout);
    }
    SetLayoutShown();
    ShiftLatchRelease();
  }
  return 0;
}
