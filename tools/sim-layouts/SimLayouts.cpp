// Draws each of the five layouts with the driver on the simulated firmware:
// an 800x600 screen with 80x25 text, a few lines of console text in the
// glyph source's own font, the keyboard shown over it. Writes the whole
// screen as OUTPUT_DIR/layout-N.png.
//
//   osk_sim_layouts OUTPUT_DIR
#include "OnScreenKeyboard.h"
#include "PngWriter.h"
#include "SimBootServices.h"
#include "SimDevices.h"
#include "SimKeyboardListener.h"
#include "Uefi.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Declared by hand so that main can call the driver's entry point directly; the C linkage has to
// match the definition or the program won't link.
extern "C" EFI_STATUS EFIAPI OnScreenKeyboardDriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

namespace {

// Sizes the name table and bounds the loop in main. Raising it without adding a name leaves a null
// entry, which DrawConsole would then append to a std::string.
constexpr UINTN kLayoutCount = 5;
constexpr UINT32 kScreenWidth = 800;
constexpr UINT32 kScreenHeight = 600;
constexpr UINT32 kTextColumns = 80;
constexpr UINT32 kTextRows = 25;
// The text area is 80 * 8 = 640 by 25 * 19 = 475 pixels. It must stay within the screen size,
// because DrawText subtracts it in unsigned arithmetic and a larger area would wrap round.
constexpr UINT32 kCharWidth = 8;
constexpr UINT32 kCharHeight = 19;
// The firmware console's colours: light grey on black.
constexpr Sim::PIXEL kConsoleBackground = {0x00, 0x00, 0x00, 0x00};
constexpr Sim::PIXEL kConsoleText = {0xAA, 0xAA, 0xAA, 0x00};

const char *const kLayoutNames[kLayoutCount] = {"full keyboard", "numeric pad", "digits and letters", "main block",
                                                "symbols"};

// Returns the exit code, so main can report and leave in one statement. Run-time failures give 1,
// wrong usage gives 2.
int Fail(const char *What, EFI_STATUS Status) {
  std::fprintf(stderr, "osk_sim_layouts: %s: %s\n", What, Sim::StatusName(Status).c_str());
  return 1;
}

// Writes Text at a text cell of the console, which is centred on the screen.
void DrawText(Sim::GraphicsOutput &Gop, UINT32 Column, UINT32 Row, const std::string &Text) {
  // With these sizes the console starts at x = (800 - 640) / 2 = 80 and y = (600 - 475) / 2 = 62,
  // the half pixel being dropped.
  const UINT32 OriginX = (kScreenWidth - kTextColumns * kCharWidth) / 2;
  const UINT32 OriginY = (kScreenHeight - kTextRows * kCharHeight) / 2;
  // Text past the last column is cut off, not wrapped. Row has no such limit, so callers keep it
  // below kTextRows.
  for (size_t Index = 0; Index < Text.size() && Column + Index < kTextColumns; Index++) {
    // Going through unsigned char stops sign extension: where char is signed, byte 0xE9 would
    // otherwise become 0xFFE9.
    std::vector<UINT8> Mask = Sim::GlyphPattern((CHAR16)(unsigned char)Text[Index], kCharWidth, kCharHeight);
    UINT32 Left = OriginX + (Column + (UINT32)Index) * kCharWidth;
    UINT32 Top = OriginY + Row * kCharHeight;
    for (UINT32 Y = 0; Y < kCharHeight; Y++) {
      for (UINT32 X = 0; X < kCharWidth; X++) {
        // Only set pixels are drawn, so old text would show through unless the background is
        // filled first, as DrawConsole does.
        if (Mask[Y * kCharWidth + X] != 0) {
          Gop.SetPixel(Left + X, Top + Y, kConsoleText);
        }
      }
    }
  }
}

// A console screen such as the keyboard would be shown over.
void DrawConsole(Sim::GraphicsOutput &Gop, UINTN Layout) {
  Gop.Fill(kConsoleBackground);
  const std::vector<std::string> Lines = {
      "UEFI Interactive Shell",
      "",
      "Mapping table",
      "      FS0: Alias(s):HD0b:;BLK1:",
      "          PciRoot(0x0)/Pci(0x1,0x1)/Ata(0x0)",
      "",
      "Shell> fs0:",
      "FS0:\\> echo On-screen keyboard, layout " + std::to_string(Layout) + ": " + kLayoutNames[Layout],
      "On-screen keyboard, layout " + std::to_string(Layout) + ": " + kLayoutNames[Layout],
      "FS0:\\> _",
  };
  for (UINT32 Row = 0; Row < Lines.size(); Row++) {
    DrawText(Gop, 0, Row, Lines[Row]);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string OutputDir = argv[1];
  // With an error code passed in, a failure to create the directory doesn't throw; an unusable
  // directory shows up later, when WritePng fails.
  std::error_code Error;
  std::filesystem::create_directories(OutputDir, Error);

  Sim::Reset();
  Sim::GraphicsOutput Gop(kScreenWidth, kScreenHeight);
  Sim::TextOutput TextOut;
  TextOut.SetSingleMode(kTextColumns, kTextRows);
  Sim::HiiFont Font;
  Sim::PointerDevice Pointer;
  Sim::InstallGraphicsConsole(Gop, TextOut);
  Font.Install();
  Pointer.Install();
  Sim::InstallKeyboardListener();

  EFI_STATUS Status = OnScreenKeyboardDriverEntry(Sim::ImageHandle(), Sim::SystemTable());
  if (EFI_ERROR(Status)) {
    return Fail("driver entry", Status);
  }
  std::vector<EFI_HANDLE> Handles = Sim::HandlesWith(&gOnScreenKeyboardProtocolGuid);
  // More than one handle is refused as well as none, since the code below drives Handles[0] alone.
  if (Handles.size() != 1) {
    std::fprintf(stderr, "osk_sim_layouts: no keyboard protocol\n");
    return 1;
  }
  auto *Keyboard =
      static_cast<ON_SCREEN_KEYBOARD_PROTOCOL *>(Sim::InterfaceOn(Handles[0], &gOnScreenKeyboardProtocolGuid));
  Status = Keyboard->InitializeKeyboard(Keyboard);
  if (EFI_ERROR(Status)) {
    return Fail("InitializeKeyboard", Status);
  }

  for (UINTN Layout = 0; Layout < kLayoutCount; Layout++) {
    Keyboard->SetLayout(Keyboard, Layout);
    DrawConsole(Gop, Layout);
    // Taken after the console is redrawn and before the keyboard appears, as this is what the
    // screen must equal once the keyboard is hidden.
    std::vector<Sim::PIXEL> Console = Gop.Snapshot();
    Status = Keyboard->ShowKeyboard(Keyboard);
    if (EFI_ERROR(Status)) {
      return Fail("ShowKeyboard", Status);
    }
    // Must come before HideKeyboard, or the picture would show only the console.
    std::vector<Sim::PIXEL> Pixels = Gop.Snapshot();
    Keyboard->HideKeyboard(Keyboard);
    // The picture is only worth having if the driver also takes it off cleanly.
    if (!Gop.CompareRect(0, 0, kScreenWidth, kScreenHeight, Console.data())) {
      std::fprintf(stderr, "osk_sim_layouts: layout %u: the hide did not restore the console\n", (unsigned)Layout);
      return 1;
    }

    std::vector<uint8_t> Rgb;
    // Three bytes a pixel, 800 * 600 * 3 = 1,440,000 in all; the fourth member of PIXEL is left
    // out.
    Rgb.reserve(Pixels.size() * 3);
    for (const Sim::PIXEL &Pixel : Pixels) {
      Rgb.push_back(Pixel.Red);
      Rgb.push_back(Pixel.Green);
      Rgb.push_back(Pixel.Blue);
    }
    std::string Path = OutputDir + "/layout-" + std::to_string(Layout) + ".png";
    if (!SimLayouts::WritePng(Path, Rgb, kScreenWidth, kScreenHeight)) {
      std::fprintf(stderr, "osk_sim_layouts: cannot write %s\n", Path.c_str());
      return 1;
    }
    std::printf("%s: %ux%u\n", Path.c_str(), (unsigned)kScreenWidth, (unsigned)kScreenHeight);
  }

  Keyboard->StopKeyboard(Keyboard);
  Sim::UninstallKeyboardListener();
  // Checked after the keyboard is stopped, so that faults counted during shutdown also fail the
  // run. The pictures are already written by then.
  if (Sim::FailureCount() != 0) {
    std::fprintf(stderr, "osk_sim_layouts: the simulated firmware reported %u faults\n", Sim::FailureCount());
    return 1;
  }
  return 0;
}
