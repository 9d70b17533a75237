// The loaded driver on an 800x600 graphics console (80x25 text) that
// arrives after the driver's entry, so that its notifications know the
// console from the start, with a glyph source and a pointer device; the
// checks that the button and Delete-zone tests share.
#pragma once

#include "DriverHarness.h"
#include "SimDevices.h"
#include "SimKeyboardListener.h"

#include "conin/VirtualConIn.h"
#include "pointer/Pointer.h"
#include "render/pictures/KeyPictures.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A pointer-device or Boot Services call trace, as the simulated firmware
// writes it.
typedef std::vector<std::string> TRACE;

// A rectangle of screen pixels.
struct SCREEN_BOX {
  UINT32 X;
  UINT32 Y;
  UINT32 Width;
  UINT32 Height;
};

class ButtonsTest : public DriverTest {
 protected:
  void BeforeEntry() override;
  void SetUp() override;
  void TearDown() override;

  EFI_STATUS Initialize() { return Osk->InitializeKeyboard(Osk); }
  EFI_STATUS Show() { return Osk->ShowKeyboard(Osk); }
  EFI_STATUS Hide() { return Osk->HideKeyboard(Osk); }
  EFI_STATUS DrawButtons() { return Osk->DrawButtons(Osk); }
  EFI_STATUS ButtonAction(UINT8 Action) { return Osk->KeyboardButtonAction(Osk, Action); }
  EFI_STATUS EnableDelZone() { return Osk->EnableDelZone(Osk); }

  // A new screen: the resolution (framebuffer back to its pattern), the
  // text console's only mode, and the graphics output handed to the driver
  // as caller-managed or not.
  void UseScreen(UINT32 Width, UINT32 Height, UINTN Columns, UINTN Rows, BOOLEAN CallerManaged = FALSE);
  // One installation of a signal protocol, on a handle of its own.
  void InstallSignal(const EFI_GUID &Guid);

  // The part of the 54x40 Picture placed at (X, Y) (coordinates wrap) that
  // lies on the screen is there; Why names the first pixel that is not.
  bool ShowsButton(UINTN X, UINTN Y, const KEY_CAP_IMAGE *Picture, std::string *Why = nullptr);
  // Every pixel outside the boxes still holds the framebuffer's pattern.
  bool PatternOutside(const std::vector<SCREEN_BOX> &Boxes, std::string *Why = nullptr);
  // Blts that wrote to the screen, since the log was last cleared.
  size_t ScreenWrites();
  // Every key record waiting in the console input's ring, read out.
  std::vector<EFI_INPUT_KEY> ReadAllKeys();

  // Hands the driver a graphics output that forwards to the simulated one
  // and calls Hook(n) after the n-th Blt (from 1), as if the firmware ran
  // something in the middle of the driver's drawing.
  void InterceptBlts(std::function<void(unsigned)> Hook);

  // Set by a fixture whose console is installed before the entry, so that
  // no arrival notification sees it.
  bool ConsoleBeforeEntry = false;

  std::unique_ptr<Sim::GraphicsOutput> Gop;
  std::unique_ptr<Sim::TextOutput> TextOut;
  std::unique_ptr<Sim::HiiFont> Font;
  std::unique_ptr<Sim::PointerDevice> Pointer;

 private:
  struct INTERCEPTED_GOP {
    EFI_GRAPHICS_OUTPUT_PROTOCOL Protocol;  // first, so that This finds the record
    EFI_GRAPHICS_OUTPUT_PROTOCOL *Target;
    std::function<void(unsigned)> Hook;
    unsigned Count;
  };
  static EFI_STATUS EFIAPI InterceptedBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer,
                                          EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN SourceX, UINTN SourceY,
                                          UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height,
                                          UINTN Delta);
  std::unique_ptr<INTERCEPTED_GOP> Intercepted;
  int SignalInterface = 0;
};
