// Fixture and expected pictures of the drawing tests.
#include "RenderFixture.h"

#include <sstream>

// Width is Columns * 32 and Height is Rows * 38, so a changed grid needs both updated: 13 columns
// by 4 rows gives 416x152.
const LayoutCase kLayouts[5] = {
    {LAYOUT_FULL, 12, 5, 384, 190, mFullKeyMap},       {LAYOUT_NUMPAD, 4, 5, 128, 190, mNumPadKeyMap},
    {LAYOUT_COMPACT, 10, 4, 320, 152, mCompactKeyMap}, {LAYOUT_MAIN_BLOCK, 13, 4, 416, 152, mMainBlockKeyMap},
    {LAYOUT_SYMBOLS, 12, 4, 384, 152, mSymbolsKeyMap},
};

namespace {

// Clears Reserved, so a source picture's fourth byte never reaches an expected cell; DiffPixels
// compares that byte by default.
PIXEL Rgb(const PIXEL &P) { return Sim::MakePixel(P.Blue, P.Green, P.Red, 0); }

// Nothing is clipped: a rectangle wider than the rest of the row spills into the next one, so
// callers keep it inside Target.
void Paint(Pixels &Target, UINTN Stride, UINTN X, UINTN Y, UINTN Width, UINTN Height, PIXEL Color) {
  for (UINTN Row = Y; Row < Y + Height; Row++) {
    for (UINTN Column = X; Column < X + Width; Column++) {
      Target[Row * Stride + Column] = Color;
    }
  }
}

}  // namespace

Pixels BlankCell() { return Pixels(kCellW * kCellH, KEY_BORDER_COLOR); }

// Built in layers, each over the last: border everywhere, face from 2 pixels in, then the
// picture's centre.
Pixels ExpectedCell(const KEY_CAP_IMAGE *Picture, UINT8 MakeCode, bool Pressed) {
  Pixels Cell = BlankCell();
  Paint(Cell, kCellW, 2, 2, kCellW - 4, kCellH - 4, Pressed ? KEY_LEGEND_COLOR : KEY_FACE_COLOR);
  // Rows 4 to 33 and columns 4 to 27 are copied to the same place, which leaves a 2-pixel ring of
  // face colour around them.
  for (UINTN Row = 4; Row < 34; Row++) {
    for (UINTN Column = 4; Column < 28; Column++) {
      Cell[Row * kCellW + Column] = Rgb(Picture[Row * 32 + Column]);
    }
  }
  // Only an unpressed key joins its neighbour; a pressed one keeps its whole frame.
  if (!Pressed && (MakeCode == 0x0E || MakeCode == 0x39)) {
    // The test pixel lies in the picture's own frame columns, outside the copied centre. A match
    // paints columns 30 and 31 over rows 2 to 35, so the top and bottom border stay.
    if (Sim::SameRgb(Picture[4 * 32 + 30], KEY_FACE_COLOR)) {
      Paint(Cell, kCellW, 30, 2, 2, kCellH - 4, KEY_FACE_COLOR);
    }
    if (Sim::SameRgb(Picture[4 * 32 + 0], KEY_FACE_COLOR)) {
      Paint(Cell, kCellW, 0, 2, 2, kCellH - 4, KEY_FACE_COLOR);
    }
  }
  return Cell;
}

Pixels ExpectedWideEnter() {
  UINTN Width = 2 * kCellW;
  Pixels Wide(Width * kCellH, KEY_BORDER_COLOR);
  Paint(Wide, Width, 2, 2, Width - 4, kCellH - 4, KEY_FACE_COLOR);
  // This picture is stored without a frame, 56 pixels per row, so it is shifted by 4 both ways: 4
  // + 56 + 4 = 64 and 4 + 30 + 4 = 38.
  for (UINTN Row = 0; Row < 30; Row++) {
    for (UINTN Column = 0; Column < 56; Column++) {
      Wide[(Row + 4) * Width + Column + 4] = Rgb(mEnterLegendImage[Row * 56 + Column]);
    }
  }
  return Wide;
}

Pixels ExpectedLegend(Sim::HiiFont &Font, CHAR16 Char) {
  Pixels Legend = BlankCell();
  Paint(Legend, kCellW, 2, 2, kCellW - 4, kCellH - 4, KEY_FACE_COLOR);
  Sim::GlyphSetting Setting = Font.SettingFor(Char);
  // A glyph too big for the cell leaves a plain key face. Returning here also keeps the unsigned
  // subtractions below from wrapping.
  if (Setting.Width > kCellW || Setting.Height > kCellH) {
    return Legend;
  }
  Pixels Glyph = Font.ExpectedBitmap(Char, KEY_LEGEND_COLOR, KEY_FACE_COLOR);
  // Division rounds down, so an odd spare pixel goes below or to the right: a glyph 19 high gets
  // Top 9, with 10 rows under it.
  UINTN Top = (kCellH - Setting.Height) / 2;
  UINTN Left = (kCellW - Setting.Width) / 2;
  for (UINTN Row = 0; Row < Setting.Height; Row++) {
    for (UINTN Column = 0; Column < Setting.Width; Column++) {
      const PIXEL &P = Glyph[Row * Setting.Width + Column];
      // Only stroke pixels are copied; the background of a glyph nearly as large as the cell would
      // otherwise paint over the border.
      if (Sim::SameRgb(P, KEY_LEGEND_COLOR)) {
        Legend[(Top + Row) * kCellW + Left + Column] = Rgb(P);
      }
    }
  }
  return Legend;
}

Pixels Block(const PIXEL *Buffer, UINTN Stride, UINTN X, UINTN Y, UINTN Width, UINTN Height) {
  Pixels Out;
  for (UINTN Row = 0; Row < Height; Row++) {
    for (UINTN Column = 0; Column < Width; Column++) {
      Out.push_back(Buffer[(Y + Row) * Stride + X + Column]);
    }
  }
  return Out;
}

// Width only turns an index into a position for the message: index 70 at width 32 is column 6, row
// 2. Buffers of different sizes are reported without comparing pixels.
std::string DiffPixels(const Pixels &Actual, const Pixels &Expected, UINTN Width, bool CompareReserved) {
  if (Actual.size() != Expected.size()) {
    return "size " + std::to_string(Actual.size()) + " instead of " + std::to_string(Expected.size());
  }
  size_t Count = 0;
  std::ostringstream First;
  for (size_t Index = 0; Index < Actual.size(); Index++) {
    bool Same =
        CompareReserved ? Sim::SamePixel(Actual[Index], Expected[Index]) : Sim::SameRgb(Actual[Index], Expected[Index]);
    if (!Same) {
      if (Count == 0) {
        First << "first at column " << Index % Width << " row " << Index / Width << ": "
              << Sim::PixelText(Actual[Index]) << " instead of " << Sim::PixelText(Expected[Index]);
      }
      Count++;
    }
  }
  if (Count == 0) {
    return "";
  }
  return std::to_string(Count) + " pixels differ, " + First.str();
}

bool SameGuid(const EFI_GUID &A, const EFI_GUID &B) { return std::memcmp(&A, &B, sizeof(EFI_GUID)) == 0; }

unsigned CallsFor(const char *Service, const EFI_GUID &Guid) {
  unsigned Count = 0;
  for (const Sim::CallRecord &Call : Sim::CallsTo(Service)) {
    if (SameGuid(Call.Guid, Guid)) {
      Count++;
    }
  }
  return Count;
}

// Blue tells the columns apart (31 * 7 = 217 does not wrap) and Red the rows. Height must be at
// least 5 when a face flag is set, because row 4 is written.
Pixels PatternPicture(UINTN Height, bool FaceLeft, bool FaceRight, UINT8 Seed) {
  Pixels Picture(32 * Height);
  for (UINTN Row = 0; Row < Height; Row++) {
    for (UINTN Column = 0; Column < 32; Column++) {
      // Red 0x80.. keeps every pixel off the key colours.
      Picture[Row * 32 + Column] =
          Sim::MakePixel((UINT8)(Column * 7 + Seed), (UINT8)(Row * 5 + Seed), (UINT8)(0x80 + Row), 0x5A);
    }
  }
  if (FaceLeft) {
    Picture[4 * 32 + 0] = KEY_FACE_COLOR;
  }
  if (FaceRight) {
    Picture[4 * 32 + 30] = KEY_FACE_COLOR;
  }
  return Picture;
}

// The simulated devices have to be installed before the driver's entry runs, so ReloadWithLayout
// calls this again after its reset.
void RenderTest::BeforeEntry() {
  Sim::InstallGraphicsConsole(Gop, Text);
  Font.Install();
  Pointer.Install();
}

// Writes the grid fields directly and builds nothing; the buffers get their size from the
// Initialize that follows.
void RenderTest::SelectLayoutBeforeInit(const LayoutCase &Layout) {
  Private->LayoutIndex = Layout.Index;
  Private->Columns = Layout.Columns;
  Private->Rows = Layout.Rows;
}

// A failed ASSERT leaves only this helper, so the calling test still runs on.
void RenderTest::Initialize() { ASSERT_EQ(Osk->InitializeKeyboard(Osk), EFI_SUCCESS); }

// The reset discards the loaded driver, so Private and Osk are fetched anew, and pointers a test
// took earlier are stale. The logs are cleared after the entry, so they start with the
// initialization.
void RenderTest::ReloadWithLayout(const LayoutCase &Layout) {
  ResetFirmwareAndDriver();
  BeforeEntry();
  Private = RunDriverEntry().Private;
  ASSERT_NE(Private, nullptr);
  Osk = &Private->Protocol;
  Font.ClearRequests();
  Gop.ClearBltLog();
  SelectLayoutBeforeInit(Layout);
  Initialize();
}

void RenderTest::Show() { ASSERT_EQ(Osk->ShowKeyboard(Osk), EFI_SUCCESS); }

// Cells count row by row from the current position: index 48 in a 12-column grid is column 0, row
// 4, which CellY puts 152 pixels down.
UINTN RenderTest::CellX(UINTN Index) const { return Private->KeyboardX + (Index % Private->Columns) * kCellW; }

UINTN RenderTest::CellY(UINTN Index) const { return Private->KeyboardY + (Index / Private->Columns) * kCellH; }

// Subtracting the keyboard position again leaves the offset inside the image, wherever the
// keyboard sits. Cells = 2 takes in the right neighbour, as for the wide Enter.
Pixels RenderTest::ImageCell(UINTN Index, UINTN Cells) {
  return Block(Private->KeyboardImage, Private->KeyboardWidth, CellX(Index) - Private->KeyboardX,
               CellY(Index) - Private->KeyboardY, Cells * kCellW, kCellH);
}

Pixels RenderTest::ScreenCell(UINTN Index, UINTN Cells) {
  return Gop.ReadRect((UINT32)CellX(Index), (UINT32)CellY(Index), (UINT32)(Cells * kCellW), (UINT32)kCellH);
}

// Needs the working copy that Initialize allocates, and a grid that still matches its size.
void RenderTest::FillKeyMap(KEY_MAP_ENTRY Entry) {
  for (UINTN Index = 0; Index < Private->Columns * Private->Rows; Index++) {
    mCurrentKeyMap[Index] = Entry;
  }
}

// Width 0 counts every width, 32 only single cells. Status is not looked at, so a refused Blt in
// the log counts too.
size_t RenderTest::DrawBlts(UINTN Width) {
  size_t Count = 0;
  for (const Sim::BltRecord &Blt : Gop.BltLog()) {
    if (Blt.Operation == EfiBltBufferToVideo && (Width == 0 || Blt.Width == Width)) {
      Count++;
    }
  }
  return Count;
}
