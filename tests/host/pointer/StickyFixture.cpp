// The sticky-modifier fixture and its checks.
#include "StickyFixture.h"

#include <algorithm>
#include <ostream>

// The cell numbers are those of the full layout. The last field is a pointer to member, so a row
// names its release timer without needing a driver instance until a test applies it to one.
const MODIFIER_CASE kModifiers[3] = {
    {"Shift", 0x2A, EFI_LEFT_SHIFT_PRESSED, 36, mShiftKeyImage, mShiftLatchedKeyImage, true,
     &VIRTUAL_CONIN_PRIVATE::ShiftReleaseTimer},
    {"Ctrl", 0x1D, EFI_RIGHT_CONTROL_PRESSED, 52, mCtrlKeyImage, mCtrlLatchedKeyImage, false,
     &VIRTUAL_CONIN_PRIVATE::CtrlReleaseTimer},
    {"Alt", 0x38, EFI_RIGHT_ALT_PRESSED, 53, mAltKeyImage, mAltLatchedKeyImage, false,
     &VIRTUAL_CONIN_PRIVATE::AltReleaseTimer},
};

void PrintTo(const MODIFIER_CASE &Case, std::ostream *Out) { *Out << Case.Name; }

namespace {

// SpyBlt has the protocol's signature, with no room for a context argument, so it finds the
// running fixture here. BeforeEntry sets it and TearDown clears it.
StickyTest *gSpyOwner = nullptr;

std::string At(UINTN X, UINTN Y) { return "(" + std::to_string(X) + "," + std::to_string(Y) + ")"; }

}  // namespace

// Records the call first and forwards it afterwards, so the Shift state in the record is the one
// at the moment of the call, and a call the device refuses is recorded too.
EFI_STATUS EFIAPI StickyTest::SpyBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL *This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL *BltBuffer,
                                     EFI_GRAPHICS_OUTPUT_BLT_OPERATION BltOperation, UINTN SourceX, UINTN SourceY,
                                     UINTN DestinationX, UINTN DestinationY, UINTN Width, UINTN Height, UINTN Delta) {
  StickyTest *Self = gSpyOwner;
  SEEN_BLT Blt{BltOperation, DestinationX, DestinationY, Width, Height, BltBuffer, LiveShift(), {}};
  // In a read from the screen the source is the screen position and the destination lies in the
  // buffer, so X and Y are replaced to stay screen coordinates.
  if (BltOperation == EfiBltVideoToBltBuffer) {
    Blt.X = SourceX;
    Blt.Y = SourceY;
  }
  // Pixels are copied only for a whole cell in a tightly packed buffer, where Width * Height
  // pixels lie in one run. They are copied now because the caller may reuse its buffer after the
  // call. Other Blts keep Pixels empty, which CellWrites relies on.
  if (BltOperation == EfiBltBufferToVideo && BltBuffer != nullptr && Width == KEY_CELL_WIDTH &&
      Height == KEY_CELL_HEIGHT && SourceX == 0 && SourceY == 0 &&
      (Delta == 0 || Delta == Width * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL))) {
    Blt.Pixels.assign(BltBuffer, BltBuffer + Width * Height);
  }
  Self->Seen.push_back(Blt);
  // The hook runs before the device draws, so the screen still shows the old pixels. Its reference
  // lasts only until Seen grows, which a Blt made by the hook would cause.
  if (Self->OnBlt) {
    Self->OnBlt(Self->Seen.back());
  }
  return Self->DeviceBlt(This, BltBuffer, BltOperation, SourceX, SourceY, DestinationX, DestinationY, Width, Height,
                         Delta);
}

void StickyTest::BeforeEntry() {
  Sim::InstallGraphicsConsole(Gop, Text);
  Font.Install();
  Pointer.Install();
  // Save the device's function before replacing it; in the other order SpyBlt would forward to
  // itself without end.
  DeviceBlt = Gop.Interface()->Blt;
  Gop.Interface()->Blt = SpyBlt;
  gSpyOwner = this;
}

// The base teardown goes first because SpyBlt uses gSpyOwner without a null check, and a Blt
// during that teardown still needs it.
void StickyTest::TearDown() {
  DriverTest::TearDown();
  OnBlt = nullptr;
  gSpyOwner = nullptr;
}

void StickyTest::ClearLogs() {
  Gop.ClearBltLog();
  Pointer.ClearCalls();
  Sim::ClearCalls();
  Seen.clear();
}

// The logs are cleared last, so a test sees only what happens after the keyboard is up. A failed
// ASSERT returns from this function only, not from the calling test.
void StickyTest::ShowLayout(UINTN Layout) {
  ASSERT_EQ(Osk->InitializeKeyboard(Osk), EFI_SUCCESS);
  ASSERT_EQ(Osk->SetLayout(Osk, Layout), EFI_SUCCESS);
  ASSERT_EQ(Osk->ShowKeyboard(Osk), EFI_SUCCESS);
  ClearLogs();
}

EFI_STATUS StickyTest::ReadKey(EFI_KEY_DATA *Key) {
  EFI_KEY_DATA Ignored;
  return mVirtualConIn.TextInEx.ReadKeyStrokeEx(&mVirtualConIn.TextInEx, Key != nullptr ? Key : &Ignored);
}

std::string StickyTest::CellDiff(UINTN X, UINTN Y, const KEY_CAP_IMAGE *Picture, bool Pressed) {
  std::string Why = PixelsDiff(Gop.ReadRect((UINT32)X, (UINT32)Y, KEY_CELL_WIDTH, KEY_CELL_HEIGHT), Picture, Pressed);
  return Why.empty() ? Why : "cell at " + At(X, Y) + ": " + Why;
}

// Returns an empty string on a match, otherwise the first wrong pixel in row order.
std::string StickyTest::PixelsDiff(const std::vector<Sim::PIXEL> &Cell, const KEY_CAP_IMAGE *Picture, bool Pressed) {
  if (Cell.size() != KEY_CELL_WIDTH * KEY_CELL_HEIGHT) {
    return "not a whole cell";
  }
  for (UINTN Row = 0; Row < KEY_CELL_HEIGHT; Row++) {
    for (UINTN Column = 0; Column < KEY_CELL_WIDTH; Column++) {
      // From the edge inwards come two pixels of frame, a two-pixel ring, then the picture. At row
      // 3, column 10 the ring shows the legend colour when pressed and the face colour otherwise;
      // at row 1 it is border either way. The picture's outer four pixels are therefore never
      // compared.
      bool Frame = Row < 2 || Row >= KEY_CELL_HEIGHT - 2 || Column < 2 || Column >= KEY_CELL_WIDTH - 2;
      bool Centre = Row >= 4 && Row < KEY_CELL_HEIGHT - 4 && Column >= 4 && Column < KEY_CELL_WIDTH - 4;
      Sim::PIXEL Want = Frame     ? KEY_BORDER_COLOR
                        : Centre  ? Picture[Row * KEY_PICTURE_WIDTH + Column]
                        : Pressed ? KEY_LEGEND_COLOR
                                  : KEY_FACE_COLOR;
      const Sim::PIXEL &Got = Cell[Row * KEY_CELL_WIDTH + Column];
      if (!Sim::SameRgb(Got, Want)) {
        return "pixel " + At(Column, Row) + " is " + Sim::PixelText(Got) + " instead of " + Sim::PixelText(Want);
      }
    }
  }
  return "";
}

std::string StickyTest::LettersDiff(bool Upper) {
  for (UINT32 Number = 0; Number < mLetterKeyCount; Number++) {
    const LETTER_KEY_RECORD &Letter = Private->LetterKeys[Number];
    std::string Why = CellDiff(Letter.X, Letter.Y, Upper ? Letter.UpperImage : Letter.LowerImage, false);
    if (!Why.empty()) {
      return "letter record " + std::to_string(Number) + " (" + (Upper ? "upper" : "lower") + " case): " + Why;
    }
  }
  return "";
}

std::string StickyTest::ImageDiff() {
  std::string Why;
  if (!Gop.CompareRect((UINT32)Private->KeyboardX, (UINT32)Private->KeyboardY, (UINT32)Private->KeyboardWidth,
                       (UINT32)Private->KeyboardHeight, Private->KeyboardImage, 0, false, &Why)) {
    return "KeyboardImage differs from the screen: " + Why;
  }
  return "";
}

std::string StickyTest::PatternDiff(bool SkipKeyboard) {
  for (UINT32 Y = 0; Y < Gop.Height(); Y++) {
    for (UINT32 X = 0; X < Gop.Width(); X++) {
      bool Inside = SkipKeyboard && X >= Private->KeyboardX && X < Private->KeyboardX + Private->KeyboardWidth &&
                    Y >= Private->KeyboardY && Y < Private->KeyboardY + Private->KeyboardHeight;
      if (!Inside && !Sim::SamePixel(Gop.GetPixel(X, Y), Sim::GraphicsOutput::PatternPixel(X, Y))) {
        return "pixel " + At(X, Y) + " was drawn";
      }
    }
  }
  return "";
}

// Runs of Blts collapse into one B while each hide and show keeps its letter: hide, three Blts,
// show gives "HBS", and a further Blt outside the pair gives "HBSB".
std::string StickyTest::DrawSequence() const {
  struct EVENT {
    UINT64 Serial;
    char Kind;
  };
  std::vector<EVENT> Events;
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    Events.push_back({Blt.Serial, 'B'});
  }
  for (const Sim::PointerCallRecord &Call : Pointer.Calls()) {
    if (Call.Member == Sim::PointerMember::HideCursor || Call.Member == Sim::PointerMember::ShowCursor) {
      Events.push_back({Call.Serial, Call.Member == Sim::PointerMember::HideCursor ? 'H' : 'S'});
    }
  }
  // The two logs were appended one after the other; unsorted, "HBS" would come out as "BHS".
  std::sort(Events.begin(), Events.end(), [](const EVENT &A, const EVENT &B) { return A.Serial < B.Serial; });
  std::string Sequence;
  for (const EVENT &Event : Events) {
    if (Event.Kind != 'B' || Sequence.empty() || Sequence.back() != 'B') {
      Sequence += Event.Kind;
    }
  }
  return Sequence;
}

// The pointers lead into Seen, so they are valid only until the next Blt or ClearLogs.
std::vector<const SEEN_BLT *> StickyTest::CellWrites(UINTN X, UINTN Y) const {
  std::vector<const SEEN_BLT *> Writes;
  for (const SEEN_BLT &Blt : Seen) {
    if (!Blt.Pixels.empty() && Blt.X == X && Blt.Y == Y) {
      Writes.push_back(&Blt);
    }
  }
  return Writes;
}

size_t StickyTest::BltsSeen(EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation) const {
  return (size_t)std::count_if(Seen.begin(), Seen.end(),
                               [Operation](const SEEN_BLT &Blt) { return Blt.Operation == Operation; });
}
