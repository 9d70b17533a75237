// Shared set-up of the drawing tests: a driver loaded beside an 800x600
// graphics console, a glyph source and a pointer device, plus the expected
// pictures of key cells and legends built from the drawing rules.
#pragma once

#include "DriverHarness.h"
#include "SimDevices.h"
#include "SimDisplayMode.h"
#include "SimFontPolicy.h"
#include "conin/VirtualConIn.h"
#include "render/Render.h"
#include "render/layouts/KeyLayouts.h"
#include "render/pictures/KeyPictures.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using Sim::PIXEL;
typedef std::vector<PIXEL> Pixels;

constexpr UINTN kCellW = 32;
constexpr UINTN kCellH = 38;

// A layout's grid, keyboard size and table.
struct LayoutCase {
  UINTN Index;
  UINTN Columns;
  UINTN Rows;
  UINTN Width;
  UINTN Height;
  const KEY_MAP_ENTRY *Table;
};
extern const LayoutCase kLayouts[5];
inline void PrintTo(const LayoutCase &Layout, std::ostream *Out) { *Out << "layout " << Layout.Index; }

// The cell built from a 32-wide picture the way a key is drawn: frame,
// face (or the light face when Pressed), the picture's centre, and for
// Backspace and Space the joined frame columns.
Pixels ExpectedCell(const KEY_CAP_IMAGE *Picture, UINT8 MakeCode, bool Pressed);
// A cell all in the border colour.
Pixels BlankCell();
// The 64x38 double-width Enter.
Pixels ExpectedWideEnter();
// The 32x38 legend picture of Char as the glyph source would draw it now.
Pixels ExpectedLegend(Sim::HiiFont &Font, CHAR16 Char);

// Width x Height block of a buffer with Stride pixels per row.
Pixels Block(const PIXEL *Buffer, UINTN Stride, UINTN X, UINTN Y, UINTN Width, UINTN Height);
// "" when equal (all four bytes, or Blue/Green/Red only), else where they differ.
std::string DiffPixels(const Pixels &Actual, const Pixels &Expected, UINTN Width, bool CompareReserved = true);

bool SameGuid(const EFI_GUID &A, const EFI_GUID &B);
// Calls of a Boot Services member for one protocol since Reset.
unsigned CallsFor(const char *Service, const EFI_GUID &Guid);

// A picture with a distinct value at every pixel and a nonzero Reserved
// byte, never equal to a key colour; optionally with the face colour at
// the two join test pixels (row 4, columns 0 and 30).
Pixels PatternPicture(UINTN Height = kCellH, bool FaceLeft = false, bool FaceRight = false, UINT8 Seed = 0);

class RenderTest : public DriverTest {
 protected:
  void BeforeEntry() override;

  // The driver's grid set to a layout before InitializeKeyboard builds the buffers.
  void SelectLayoutBeforeInit(const LayoutCase &Layout);
  void Initialize();
  // A fresh firmware and driver load, then the layout and InitializeKeyboard.
  void ReloadWithLayout(const LayoutCase &Layout);
  void Show();
  // Cell Index of the keyboard's grid: its top-left screen position.
  UINTN CellX(UINTN Index) const;
  UINTN CellY(UINTN Index) const;
  // The cell in KeyboardImage and on the screen.
  Pixels ImageCell(UINTN Index, UINTN Cells = 1);
  Pixels ScreenCell(UINTN Index, UINTN Cells = 1);
  // Sets every record of the working copy to Entry.
  void FillKeyMap(KEY_MAP_ENTRY Entry);
  // Number of BufferToVideo Blts since the log was cleared.
  size_t DrawBlts(UINTN Width = 0);

  Sim::GraphicsOutput Gop{800, 600};
  Sim::TextOutput Text;
  Sim::HiiFont Font;
  Sim::PointerDevice Pointer;
};
