// The lifecycle fixture and its shared checks.
#include "LifecycleFixture.h"

#include <cstring>

void LifecycleTest::BeforeEntry() {
  Gop = std::make_unique<Sim::GraphicsOutput>(800, 600);
  TextOut = std::make_unique<Sim::TextOutput>();
  TextOut->SetSingleMode(80, 25);
  Font = std::make_unique<Sim::HiiFont>();
  Pointer = std::make_unique<Sim::PointerDevice>();
  Sim::InstallGraphicsConsole(*Gop, *TextOut);
  Font->Install();
  Pointer->Install();
  Sim::InstallKeyboardListener();
}

void LifecycleTest::TearDown() {
  DriverTest::TearDown();
  Sim::UninstallKeyboardListener();
  Pointer.reset();
  Font.reset();
  TextOut.reset();
  Gop.reset();
}

bool LifecycleTest::IsPattern(UINT32 X, UINT32 Y, UINT32 Width, UINT32 Height, std::string *Why) {
  std::vector<Sim::PIXEL> Pixels = Gop->ReadRect(X, Y, Width, Height);
  for (UINT32 Row = 0; Row < Height; Row++) {
    for (UINT32 Column = 0; Column < Width; Column++) {
      const Sim::PIXEL &Pixel = Pixels[(size_t)Row * Width + Column];
      if (!Sim::SamePixel(Pixel, Sim::GraphicsOutput::PatternPixel(X + Column, Y + Row))) {
        if (Why != nullptr) {
          *Why =
              "pixel (" + std::to_string(X + Column) + "," + std::to_string(Y + Row) + ") is " + Sim::PixelText(Pixel);
        }
        return false;
      }
    }
  }
  return true;
}

bool LifecycleTest::ScreenShowsKeyboardImage(std::string *Why) {
  if (Private->KeyboardImage == nullptr) {
    if (Why != nullptr) {
      *Why = "no KeyboardImage";
    }
    return false;
  }
  return Gop->CompareRect((UINT32)Private->KeyboardX, (UINT32)Private->KeyboardY, (UINT32)Private->KeyboardWidth,
                          (UINT32)Private->KeyboardHeight, Private->KeyboardImage, 0, false, Why);
}

bool LifecycleTest::EveryCellDrawn(std::string *Why) {
  for (UINTN Row = 0; Row < Private->Rows; Row++) {
    for (UINTN Column = 0; Column < Private->Columns; Column++) {
      UINTN X = Private->KeyboardX + Column * KEY_CELL_WIDTH;
      UINTN Y = Private->KeyboardY + Row * KEY_CELL_HEIGHT;
      bool Covered = false;
      for (const Sim::BltRecord &Blt : Gop->BltLog()) {
        if (Blt.Operation == EfiBltBufferToVideo && Blt.DestinationX <= X && Blt.DestinationY <= Y &&
            X + KEY_CELL_WIDTH <= Blt.DestinationX + Blt.Width &&
            Y + KEY_CELL_HEIGHT <= Blt.DestinationY + Blt.Height && Blt.Width < Private->KeyboardWidth) {
          Covered = true;
          break;
        }
      }
      if (!Covered) {
        if (Why != nullptr) {
          *Why = "cell row " + std::to_string(Row) + " column " + std::to_string(Column) + " at (" + std::to_string(X) +
                 "," + std::to_string(Y) + ") was not drawn";
        }
        return false;
      }
    }
  }
  return true;
}

size_t LifecycleTest::BltCount(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation) {
  size_t Count = 0;
  for (const Sim::BltRecord &Blt : Gop->BltLog()) {
    Count += Blt.Operation == Operation ? 1 : 0;
  }
  return Count;
}

size_t LifecycleTest::LocateCount(const EFI_GUID &Guid) {
  size_t Count = 0;
  for (const Sim::CallRecord &Call : Sim::CallsTo("LocateProtocol")) {
    Count += std::memcmp(&Call.Guid, &Guid, sizeof(EFI_GUID)) == 0 ? 1 : 0;
  }
  return Count;
}

UINTN LifecycleTest::BlockSize(const VOID *Address) {
  const Sim::PoolBlock *Block = Sim::FindLiveBlock(Address);
  return Block != nullptr ? Block->Size : 0;
}

std::vector<VOID *> LifecycleTest::StrayBlocksSince(const std::vector<Sim::PoolBlock> &Before) {
  std::vector<VOID *> Stray;
  for (const Sim::PoolBlock &Block : Sim::LiveBlocks()) {
    bool Old = false;
    for (const Sim::PoolBlock &Earlier : Before) {
      Old = Old || Earlier.Address == Block.Address;
    }
    bool Own = Block.Address == Private->CellBuffer || Block.Address == Private->WideKeyBuffer ||
               Block.Address == Private->FontDisplayInfo;
    if (!Old && !Own) {
      Stray.push_back(Block.Address);
    }
  }
  return Stray;
}
