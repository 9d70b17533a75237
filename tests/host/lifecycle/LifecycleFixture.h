// A loaded driver beside an 800x600 graphics console (80x25 text), a glyph
// source, a pointer device and a keyboard listener, all installed before the
// driver's entry, and the checks that the show and hide tests share.
#pragma once

#include "DriverHarness.h"
#include "SimDevices.h"
#include "SimKeyboardListener.h"

#include "conin/VirtualConIn.h"
#include "render/Render.h"
#include "render/layouts/KeyLayouts.h"

#include <memory>
#include <string>
#include <vector>

class LifecycleTest : public DriverTest {
 protected:
  void BeforeEntry() override;
  void TearDown() override;

  EFI_STATUS Initialize() { return Osk->InitializeKeyboard(Osk); }
  EFI_STATUS Show() { return Osk->ShowKeyboard(Osk); }
  EFI_STATUS Hide() { return Osk->HideKeyboard(Osk); }
  EFI_STATUS Stop() { return Osk->StopKeyboard(Osk); }
  EFI_STATUS SetLayout(UINTN Layout) { return Osk->SetLayout(Osk, Layout); }

  // The rectangle still holds the framebuffer's starting pattern; Why names
  // the first pixel that does not.
  bool IsPattern(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, std::string *Why = nullptr);
  bool ScreenIsPattern(std::string *Why = nullptr) { return IsPattern(0, 0, Gop->Width(), Gop->Height(), Why); }
  // The keyboard rectangle on the screen equals KeyboardImage.
  bool ScreenShowsKeyboardImage(std::string *Why = nullptr);
  // Every cell of the Columns x Rows grid at the keyboard's place lies inside
  // one buffer-to-screen Blt of the log.
  bool EveryCellDrawn(std::string *Why = nullptr);
  // Blts of the log with this operation.
  size_t BltCount(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation);
  // LocateProtocol calls for Guid since Sim::Reset.
  size_t LocateCount(const EFI_GUID &Guid);
  // Pool blocks live now that were not in Before and are none of the
  // context's own drawing buffers (a leak); empty when there are none.
  std::vector<VOID *> StrayBlocksSince(const std::vector<Sim::PoolBlock> &Before);
  // Size of the pool block at Address, 0 when none starts there.
  UINTN BlockSize(const VOID *Address);

  std::unique_ptr<Sim::GraphicsOutput> Gop;
  std::unique_ptr<Sim::TextOutput> TextOut;
  std::unique_ptr<Sim::HiiFont> Font;
  std::unique_ptr<Sim::PointerDevice> Pointer;
};
