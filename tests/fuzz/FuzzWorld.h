// The fuzzer's world: the driver loaded on the simulated firmware with two
// graphics consoles, two pointer devices and the platform's other services;
// the shadow copies of both screens; and the checks made after every step.
// FuzzSteps.cpp turns the bytes of an input into steps on this world.
#pragma once

#include "DriverHarness.h"
#include "SimConsoleReader.h"
#include "SimDevices.h"
#include "SimKeyReadHook.h"

#include "conin/VirtualConIn.h"
#include "core/OnScreenKeyboardPrivate.h"
#include "pointer/Pointer.h"
#include "render/Render.h"
#include "render/layouts/KeyLayouts.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Prints one line of the step trace (FUZZ_TRACE=1 in the environment).
extern bool gFuzzTrace;
#define FUZZ_TRACE(...)                  \
  do {                                   \
    if (gFuzzTrace) {                    \
      std::fprintf(stderr, __VA_ARGS__); \
      std::fputc('\n', stderr);          \
    }                                    \
  } while (0)

// Reports a broken rule of the driver and crashes, so that libFuzzer keeps
// the input.
[[noreturn]] void FuzzFault(const char *Format, ...) __attribute__((format(printf, 1, 2)));

// The size of the largest keyboard image: the widest grid by the tallest.
constexpr size_t kLargestImageBytes =
    MAIN_BLOCK_COLUMNS * KEY_CELL_WIDTH * FULL_ROWS * KEY_CELL_HEIGHT * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);

// The bytes of one input, read from the front; 0 once they run out.
class FUZZ_INPUT {
 public:
  FUZZ_INPUT(const UINT8 *Data, size_t Size) : mData(Data), mSize(Size) {}
  bool Done() const { return mNext >= mSize; }
  UINT8 Byte() { return mNext < mSize ? mData[mNext++] : 0; }
  UINT16 U16() { return (UINT16)(Byte() | (Byte() << 8)); }
  UINT32 U32() { return (UINT32)U16() | ((UINT32)U16() << 16); }
  bool Bit() { return (Byte() & 1) != 0; }
  // One of Count choices.
  unsigned Pick(unsigned Count) { return Byte() % Count; }

 private:
  const UINT8 *mData;
  size_t mSize;
  size_t mNext = 0;
};

// A rectangle of screen pixels; positions wrap at 2^32 as the driver's do.
struct FUZZ_RECT {
  UINT32 X;
  UINT32 Y;
  UINT32 Width;
  UINT32 Height;
};

// TRUE when (X, Y) lies in Rect, with the driver's wrapping positions.
inline bool RectHolds(const FUZZ_RECT &Rect, UINT32 X, UINT32 Y) {
  return (UINT32)(X - Rect.X) < Rect.Width && (UINT32)(Y - Rect.Y) < Rect.Height;
}

// One key notification the fuzzer registered: the handle the driver gave
// and what its function does when it runs.
struct FUZZ_NOTIFY {
  VOID *Handle;
  UINT8 Action;
  bool Registered;  // not yet unregistered with success
};

// What the step now running may draw besides a shown keyboard, and what
// has happened in it that the background model cannot follow.
struct FUZZ_STEP {
  bool MayDrawKeyboard;
  bool MayDrawButtons;
  bool ModelBroken;
  bool LayoutModelled;                   // the step's layout change and its merge are the model's
  bool UnmodelledMerge;                  // a merge ran that the model did not predict
  std::vector<FUZZ_RECT> KeyboardRects;  // every place the keyboard was shown or hidden at
};

// The screen as the keyboard has not been on it, followed from a show of a
// keyboard that saves its background to the hide that puts it back.
struct FUZZ_MODEL {
  bool Active;
  int Screen;  // which of the two graphics outputs
  std::vector<Sim::PIXEL> Background;
  std::vector<FUZZ_RECT> Foreign;  // drawn by others over the shown keyboard
};

struct FUZZ_WORLD {
  Sim::GraphicsOutput *Gop[2];  // from GopCache, by the input's start screens
  bool ModesChanged[2];         // by the input now running: the next one builds its output anew
  // Building a framebuffer costs more than the rest of an input's start,
  // so the outputs of each start size outlive the inputs, with a copy of
  // how each framebuffer starts.
  std::unique_ptr<Sim::GraphicsOutput> GopCache[2][8];
  std::vector<Sim::PIXEL> Pattern[2][8];
  std::unique_ptr<Sim::TextOutput> Text[2];
  std::unique_ptr<Sim::HiiFont> Font;
  std::unique_ptr<Sim::PointerDevice> Pointer[2];
  std::unique_ptr<Sim::KeyReadHook> Hook;
  std::unique_ptr<Sim::ConsoleReader> Reader;
  EFI_HANDLE ConsoleHandle[2];
  ON_SCREEN_KEYBOARD_PRIVATE *Private;
  ON_SCREEN_KEYBOARD_PROTOCOL *Osk;
  std::vector<Sim::PIXEL> Shadow[2];
  FUZZ_MODEL Model;
  FUZZ_STEP Step;
  std::vector<FUZZ_NOTIFY> Notifies;
  std::vector<VOID *> FirmwareBlocks;  // live before the driver's entry
  UINT8 HookChange;                    // what the key-read hook does to a record
  UINT8 ListenerAction;                // what the keyboard listener does when told
  unsigned InterruptEvery;             // Boot Services calls between timer interrupts; 0 none
  unsigned InterruptCountdown;
  unsigned CallbackDepth;
  unsigned long long Steps;
  unsigned long long ModelHides;   // hides whose screen the model checked whole
  unsigned long long ModelMerges;  // merges of drawing by others that the model predicted
};

extern FUZZ_WORLD gWorld;

// Builds the world for one input from its first three bytes and runs the
// entry; FALSE when the entry failed (as it may when told to), after
// checking that it left nothing behind.
bool CreateWorld(FUZZ_INPUT &In);
// Ends the input: stops the keyboard, checks the pool, drops every device.
void DestroyWorld();

// The index of the simulated graphics output behind Gop, or -1.
int ScreenOf(EFI_GRAPHICS_OUTPUT_PROTOCOL *Gop);
// The keyboard rectangle as the context holds it now.
FUZZ_RECT KeyboardRect();
// Takes both screens as they are now as the shadow copies.
void ResyncShadows();
// Before a step: notes the state that the checks compare with.
void BeginStep();
// After a step: every rule the world checks.
void EndStep(const char *What);
// Live pool blocks against the ones the driver may hold; AfterStop: only
// what a stop keeps.
void CheckPool(bool AfterStop);
// What a merge of the screen as it is now into the saved background gives
// (Changed: anything but the keyboard showed); FALSE when the background
// model does not follow the keyboard now. TakeMerge makes it the model's.
bool PredictMerge(std::vector<Sim::PIXEL> &Merged, bool *Changed);
void TakeMerge(std::vector<Sim::PIXEL> &Merged);
