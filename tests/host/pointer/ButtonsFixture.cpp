// The button and Delete-zone fixture and its shared checks.
#include "ButtonsFixture.h"

void ButtonsTest::BeforeEntry() {
  Gop = std::make_unique<Sim::GraphicsOutput>(800, 600);
  TextOut = std::make_unique<Sim::TextOutput>();
  TextOut->SetSingleMode(80, 25);
  Font = std::make_unique<Sim::HiiFont>();
  Pointer = std::make_unique<Sim::PointerDevice>();
  Font->Install();
  Pointer->Install();
  if (ConsoleBeforeEntry) {
    Sim::InstallGraphicsConsole(*Gop, *TextOut);
  }
}

void ButtonsTest::SetUp() {
  DriverTest::SetUp();
  if (HasFatalFailure()) {
    return;
  }
  if (!ConsoleBeforeEntry) {
    Sim::InstallGraphicsConsole(*Gop, *TextOut);
    ASSERT_EQ(Private->Gop, Gop->Interface()) << "the graphics output's arrival was not seen";
    ASSERT_EQ(Private->TextOut, TextOut->Interface()) << "the text console's arrival was not seen";
  }
}

void ButtonsTest::TearDown() {
  DriverTest::TearDown();
  Pointer.reset();
  Font.reset();
  TextOut.reset();
  Gop.reset();
  Intercepted.reset();
}

void ButtonsTest::UseScreen(UINT32 Width, UINT32 Height, UINTN Columns, UINTN Rows, BOOLEAN CallerManaged) {
  Gop->SetResolution(Width, Height);
  TextOut->SetSingleMode(Columns, Rows);
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, Gop->Interface(), CallerManaged), EFI_SUCCESS);
}

void ButtonsTest::InstallSignal(const EFI_GUID &Guid) {
  ASSERT_NE(Sim::InstallProtocol(nullptr, &Guid, &SignalInterface), nullptr);
}

bool ButtonsTest::ShowsButton(UINTN X, UINTN Y, const KEY_CAP_IMAGE *Picture, std::string *Why) {
  for (UINT32 Row = 0; Row < BUTTON_HEIGHT; Row++) {
    UINT32 ScreenY = (UINT32)(Y + Row);
    for (UINT32 Column = 0; Column < BUTTON_WIDTH; Column++) {
      UINT32 ScreenX = (UINT32)(X + Column);
      if (ScreenX >= Gop->Width() || ScreenY >= Gop->Height()) {
        continue;
      }
      Sim::PIXEL Got = Gop->GetPixel(ScreenX, ScreenY);
      if (!Sim::SameRgb(Got, Picture[Row * BUTTON_WIDTH + Column])) {
        if (Why != nullptr) {
          *Why = "picture pixel (" + std::to_string(Column) + "," + std::to_string(Row) + ") at screen (" +
                 std::to_string(ScreenX) + "," + std::to_string(ScreenY) + ") is " + Sim::PixelText(Got) +
                 ", expected " + Sim::PixelText(Picture[Row * BUTTON_WIDTH + Column]);
        }
        return false;
      }
    }
  }
  return true;
}

bool ButtonsTest::PatternOutside(const std::vector<SCREEN_BOX> &Boxes, std::string *Why) {
  std::vector<Sim::PIXEL> Screen = Gop->Snapshot();
  UINT32 Width = Gop->Width();
  for (UINT32 Y = 0; Y < Gop->Height(); Y++) {
    for (UINT32 X = 0; X < Width; X++) {
      bool Inside = false;
      for (const SCREEN_BOX &Box : Boxes) {
        Inside = Inside || (X >= Box.X && X - Box.X < Box.Width && Y >= Box.Y && Y - Box.Y < Box.Height);
      }
      if (!Inside && !Sim::SamePixel(Screen[(size_t)Y * Width + X], Sim::GraphicsOutput::PatternPixel(X, Y))) {
        if (Why != nullptr) {
          *Why = "pixel (" + std::to_string(X) + "," + std::to_string(Y) + ") is " +
                 Sim::PixelText(Screen[(size_t)Y * Width + X]);
        }
        return false;
      }
    }
  }
  return true;
}

size_t ButtonsTest::ScreenWrites() {
  size_t Count = 0;
  for (const Sim::BltRecord &Blt : Gop->BltLog()) {
    Count += (Blt.Operation == EfiBltBufferToVideo || Blt.Operation == EfiBltVideoFill) ? 1 : 0;
  }
  return Count;
}

std::vector<EFI_INPUT_KEY> ButtonsTest::ReadAllKeys() {
  std::vector<EFI_INPUT_KEY> Keys;
  EFI_INPUT_KEY Key;
  while (mVirtualConIn.TextIn.ReadKeyStroke(&mVirtualConIn.TextIn, &Key) == EFI_SUCCESS) {
    Keys.push_back(Key);
  }
  return Keys;
}

EFI_STATUS EFIAPI ButtonsTest::InterceptedBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *Buffer,
                                              EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, UINTN SourceX, UINTN SourceY,
                                              UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height,
                                              UINTN Delta) {
  INTERCEPTED_GOP *Record = reinterpret_cast<INTERCEPTED_GOP *>(This);
  EFI_STATUS Status = Record->Target->Blt(Record->Target, Buffer, Operation, SourceX, SourceY, DestinationX,
                                          DestinationY, Width, Height, Delta);
  Record->Count++;
  if (Record->Hook) {
    Record->Hook(Record->Count);
  }
  return Status;
}

void ButtonsTest::InterceptBlts(std::function<void(unsigned)> Hook) {
  Intercepted = std::make_unique<INTERCEPTED_GOP>();
  Intercepted->Target = Gop->Interface();
  Intercepted->Protocol = *Gop->Interface();
  Intercepted->Protocol.Blt = InterceptedBlt;
  Intercepted->Hook = Hook;
  Intercepted->Count = 0;
  ASSERT_EQ(Osk->SetGraphicsOutput(Osk, &Intercepted->Protocol, FALSE), EFI_SUCCESS);
}
