// Prints what the driver keeps in memory: the size of its image (from the PE
// header of the file given, if any) and the pool it holds, by memory type, at
// each stage of its life on the simulated firmware (800x600 screen, 80x25
// text, a glyph source and a pointer device), every layout shown. Exits 1
// when a show and hide leave the pool larger than the previous ones did, or
// when StopKeyboard leaves more than the driver entry had: memory a platform
// would lose on every use.
//
//   osk_footprint [OnScreenKeyboard.efi]
#include "OnScreenKeyboard.h"
#include "SimBootServices.h"
#include "SimDevices.h"
#include "SimKeyboardListener.h"
#include "Uefi.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern "C" EFI_STATUS EFIAPI OnScreenKeyboardDriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

namespace {

// The pool that the driver holds: blocks made since the firmware was set up.
struct POOL_FIGURES {
  size_t Blocks = 0;
  size_t BootServicesBytes = 0;
  size_t RuntimeServicesBytes = 0;
  size_t LargestBlock = 0;
  size_t Total() const { return BootServicesBytes + RuntimeServicesBytes; }
};

// The blocks the simulated devices hold before the driver is loaded.
std::set<VOID *> gFirmwareBlocks;

// Adds up the live blocks that are not the devices' own.
POOL_FIGURES DriverPool() {
  POOL_FIGURES Figures;
  for (const Sim::PoolBlock &Block : Sim::LiveBlocks()) {
    if (gFirmwareBlocks.count(Block.Address) != 0) {
      continue;
    }
    Figures.Blocks++;
    (Block.Type == EfiRuntimeServicesData ? Figures.RuntimeServicesBytes : Figures.BootServicesBytes) += Block.Size;
    Figures.LargestBlock = Block.Size > Figures.LargestBlock ? Block.Size : Figures.LargestBlock;
  }
  return Figures;
}

// One line of the table.
void PrintRow(const std::string &Stage, const POOL_FIGURES &Figures) {
  std::printf("| %-38s | %6zu | %9zu | %7zu | %9zu |\n", Stage.c_str(), Figures.Blocks, Figures.BootServicesBytes,
              Figures.RuntimeServicesBytes, Figures.LargestBlock);
}

// The file size and SizeOfImage of a PE32 image; false when unreadable.
bool ReadImageSizes(const char *Path, size_t *FileSize, uint32_t *SizeOfImage) {
  std::ifstream File(Path, std::ios::binary);
  std::vector<unsigned char> Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
  auto Word32 = [&](size_t At) {
    return (uint32_t)Bytes[At] | (uint32_t)Bytes[At + 1] << 8 | (uint32_t)Bytes[At + 2] << 16 |
           (uint32_t)Bytes[At + 3] << 24;
  };
  if (Bytes.size() < 0x40 || Bytes[0] != 'M' || Bytes[1] != 'Z') {
    return false;
  }
  size_t Pe = Word32(0x3C);
  // The optional header follows the 4-byte signature and the 20-byte file header.
  if (Pe + 24 + 60 > Bytes.size() || Word32(Pe) != 0x00004550) {
    return false;
  }
  *FileSize = Bytes.size();
  *SizeOfImage = Word32(Pe + 24 + 56);
  return true;
}

// Reports why the measurement could not be made; the exit code.
int Fail(const std::string &What) {
  std::fprintf(stderr, "osk_footprint: %s\n", What.c_str());
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [OnScreenKeyboard.efi]\n", argv[0]);
    return 2;
  }
  if (argc == 2) {
    size_t FileSize = 0;
    uint32_t SizeOfImage = 0;
    if (!ReadImageSizes(argv[1], &FileSize, &SizeOfImage)) {
      return Fail(std::string("not a PE image: ") + argv[1]);
    }
    std::printf("%s: %zu bytes on disk; loaded: SizeOfImage %u bytes, %u pages of 4 KiB\n\n", argv[1], FileSize,
                SizeOfImage, (SizeOfImage + 4095u) / 4096u);
  }

  Sim::Reset();
  Sim::GraphicsOutput Gop(800, 600);
  Sim::TextOutput TextOut;
  TextOut.SetSingleMode(80, 25);
  Sim::HiiFont Font;
  Sim::PointerDevice Pointer;
  Sim::InstallGraphicsConsole(Gop, TextOut);
  Font.Install();
  Pointer.Install();
  Sim::InstallKeyboardListener();
  for (const Sim::PoolBlock &Block : Sim::LiveBlocks()) {
    gFirmwareBlocks.insert(Block.Address);
  }

  EFI_STATUS Status = OnScreenKeyboardDriverEntry(Sim::ImageHandle(), Sim::SystemTable());
  std::vector<EFI_HANDLE> Handles = Sim::HandlesWith(&gOnScreenKeyboardProtocolGuid);
  if (EFI_ERROR(Status) || Handles.size() != 1) {
    return Fail("driver entry: " + Sim::StatusName(Status));
  }
  auto *Keyboard =
      static_cast<ON_SCREEN_KEYBOARD_PROTOCOL *>(Sim::InterfaceOn(Handles[0], &gOnScreenKeyboardProtocolGuid));

  std::printf("Pool held by the driver (simulated firmware, 800x600, 80x25 text), in bytes:\n\n");
  std::printf("| %-38s | %6s | %9s | %7s | %9s |\n", "stage", "blocks", "boot data", "runtime", "largest");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(8, '-').c_str(),
              std::string(11, '-').c_str(), std::string(9, '-').c_str(), std::string(11, '-').c_str());
  const POOL_FIGURES AfterEntry = DriverPool();
  PrintRow("after the entry", AfterEntry);
  Status = Keyboard->InitializeKeyboard(Keyboard);
  if (EFI_ERROR(Status)) {
    return Fail("InitializeKeyboard: " + Sim::StatusName(Status));
  }
  PrintRow("after InitializeKeyboard", DriverPool());

  int Result = 0;
  for (UINTN Layout = 0; Layout < LAYOUT_COUNT; Layout++) {
    Keyboard->SetLayout(Keyboard, Layout);
    size_t HiddenBefore = 0;
    for (int Round = 0; Round < 2; Round++) {
      Status = Keyboard->ShowKeyboard(Keyboard);
      if (EFI_ERROR(Status)) {
        return Fail("ShowKeyboard: " + Sim::StatusName(Status));
      }
      POOL_FIGURES Shown = DriverPool();
      Keyboard->HideKeyboard(Keyboard);
      size_t Hidden = DriverPool().Total();
      if (Round == 0) {
        PrintRow("shown, layout " + std::to_string(Layout), Shown);
      } else if (Hidden > HiddenBefore) {
        std::fprintf(stderr, "osk_footprint: layout %u: a second show and hide left %zu bytes more\n", (unsigned)Layout,
                     Hidden - HiddenBefore);
        Result = 1;
      }
      HiddenBefore = Hidden;
    }
  }
  Keyboard->StopKeyboard(Keyboard);
  const POOL_FIGURES AfterStop = DriverPool();
  PrintRow("after StopKeyboard", AfterStop);
  if (AfterStop.Total() != AfterEntry.Total() || AfterStop.Blocks != AfterEntry.Blocks) {
    std::fprintf(stderr, "osk_footprint: StopKeyboard left %zu blocks of %zu bytes; the entry had %zu of %zu\n",
                 AfterStop.Blocks, AfterStop.Total(), AfterEntry.Blocks, AfterEntry.Total());
    Result = 1;
  }
  Sim::UninstallKeyboardListener();
  if (Sim::FailureCount() != 0) {
    return Fail("the simulated firmware reported " + std::to_string(Sim::FailureCount()) + " faults");
  }
  return Result;
}
