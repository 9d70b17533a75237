// Checks of the simulated devices where a fault of theirs would let a driver
// fault pass: Blt bounds and copies, glyph block ownership and colours, the
// pointer device's script and its forbidden slots.
#include "SimDevices.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Sim::PIXEL;

EFI_GUID kGopGuid = EFI_GRAPHICS_OUTPUT_PROTOCOL_GUID;
EFI_GUID kTextOutGuid = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL_GUID;

constexpr PIXEL kRed = Sim::MakePixel(0x00, 0x00, 0xFF);
// All four bytes are below 0x80, while the screen pattern keeps Red within 0x80 to 0xBF. A copied
// screen pixel can therefore not be mistaken for an untouched buffer pixel.
constexpr PIXEL kSentinel = Sim::MakePixel(0x11, 0x22, 0x33, 0x44);

// Byte equality of two pixel lists.
bool Same(const std::vector<PIXEL> &A, const std::vector<PIXEL> &B) {
  // The sizes are compared first, so memcmp does not read past the shorter list. The comparison
  // covers all bytes of a pixel, the reserved one included.
  return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(PIXEL)) == 0;
}

class SimDevices : public ::testing::Test {
 protected:
  // Tests create their devices as locals after this reset, so whatever those register or allocate
  // belongs to the current test.
  void SetUp() override { Sim::Reset(); }
};

// ---------------------------------------------------------------------------
// Graphics output
// ---------------------------------------------------------------------------

struct BltCase {
  const char *Name;
  EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation;
  // The order is that of the Blt parameters. In the wrapping cases a 32-bit sum looks valid:
  // 0xFFFFFF00 + 0x200 becomes 0x100, well below 800, and 0xFFFFFFFC + 8 becomes 4. The others
  // miss narrowly, such as 700 + 101 = 801.
  UINTN SourceX, SourceY, DestinationX, DestinationY, Width, Height;
};

// Rectangles that reach past an 800 x 600 screen, some only once the sums
// are not cut to 32 bits.
const BltCase kRefused[] = {
    {"fill x wraps", EfiBltVideoFill, 0, 0, 0xFFFFFF00u, 0, 0x200, 1},
    {"fill y wraps", EfiBltVideoFill, 0, 0, 0, 0xFFFFFFF0u, 1, 0x20},
    {"fill one column past", EfiBltVideoFill, 0, 0, 700, 0, 101, 1},
    {"fill one row past", EfiBltVideoFill, 0, 0, 0, 599, 1, 2},
    {"fill starts off screen", EfiBltVideoFill, 0, 0, 800, 0, 1, 1},
    {"fill zero width", EfiBltVideoFill, 0, 0, 0, 0, 0, 1},
    {"fill zero height", EfiBltVideoFill, 0, 0, 0, 0, 1, 0},
    {"to video x wraps", EfiBltBufferToVideo, 0, 0, 0xFFFFFF00u, 0, 0x200, 1},
    {"to video y wraps", EfiBltBufferToVideo, 0, 0, 0, 0xFFFFFFFFu, 1, 2},
    {"to video width past", EfiBltBufferToVideo, 0, 0, 790, 10, 11, 1},
    {"to video height past", EfiBltBufferToVideo, 0, 0, 0, 590, 1, 11},
    {"to buffer x wraps", EfiBltVideoToBltBuffer, 0xFFFFFF00u, 0, 0, 0, 0x200, 1},
    {"to buffer y wraps", EfiBltVideoToBltBuffer, 0, 0xFFFFFFF0u, 0, 0, 1, 0x20},
    {"to buffer width past", EfiBltVideoToBltBuffer, 790, 0, 0, 0, 11, 1},
    {"to buffer height past", EfiBltVideoToBltBuffer, 0, 590, 0, 0, 1, 11},
    {"video to video dest past", EfiBltVideoToVideo, 0, 0, 795, 0, 6, 1},
    {"video to video source wraps", EfiBltVideoToVideo, 0xFFFFFFFCu, 0, 0, 0, 8, 1},
};

// Runs each rectangle of kRefused against one shared screen. Since no case may change it, the
// snapshot taken once at the start serves as the reference for all of them.
TEST_F(SimDevices, BltRefusesRectanglesNotWhollyOnScreenAndWritesNothing) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  const std::vector<PIXEL> Before = Gop.Snapshot();
  for (const BltCase &C : kRefused) {
    SCOPED_TRACE(C.Name);
    // Large enough for any copy that a buggy bounds check would let through
    // within the first 0x200 x 0x20 pixels.
    std::vector<PIXEL> Buffer(0x200 * 0x20, kRed);
    Buffer[0] = kRed;
    // This operation writes to the buffer, so it is filled with a colour the screen pattern does
    // not contain, and any copied pixel stands out.
    if (C.Operation == EfiBltVideoToBltBuffer) {
      std::fill(Buffer.begin(), Buffer.end(), kSentinel);
    }
    const std::vector<PIXEL> BufferBefore = Buffer;
    // With the log emptied per case, entry 0 is the call just made.
    Gop.ClearBltLog();
    EFI_STATUS Status = G->Blt(G, Buffer.data(), C.Operation, C.SourceX, C.SourceY, C.DestinationX, C.DestinationY,
                               C.Width, C.Height, 0);
    EXPECT_EQ(EFI_INVALID_PARAMETER, Status);
    EXPECT_TRUE(Same(Gop.Snapshot(), Before)) << "the screen changed";
    EXPECT_EQ(0, std::memcmp(Buffer.data(), BufferBefore.data(), Buffer.size() * sizeof(PIXEL)))
        << "the buffer changed";
    // Refused calls are logged too, with their status and the arguments as passed; a coordinate
    // such as 0xFFFFFF00 must arrive in the log uncut.
    ASSERT_EQ(1u, Gop.BltLog().size());
    EXPECT_EQ(EFI_INVALID_PARAMETER, Gop.BltLog()[0].Status);
    EXPECT_EQ(C.DestinationX, Gop.BltLog()[0].DestinationX);
    EXPECT_EQ(C.Width, Gop.BltLog()[0].Width);
  }
}

TEST_F(SimDevices, BltAcceptsRectanglesTouchingTheLastRowAndColumn) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  // Blt takes a non-const pixel pointer, so the constant has to be copied into a variable first.
  PIXEL Color = kRed;
  // 799 + 1 = 800 and 599 + 1 = 600: the rectangle ends exactly on the edge, which is allowed. A
  // bounds check using "greater or equal" on the sums would fail here.
  EXPECT_EQ(EFI_SUCCESS, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 799, 599, 1, 1, 0));
  EXPECT_TRUE(Sim::SamePixel(kRed, Gop.GetPixel(799, 599)));
  std::vector<PIXEL> Row(800);
  EXPECT_EQ(EFI_SUCCESS, G->Blt(G, Row.data(), EfiBltVideoToBltBuffer, 0, 599, 0, 0, 800, 1, 0));
  // Row starts at screen column 0, so index 10 is column 10. Column 799 of this row was painted
  // red above and no longer shows the pattern.
  EXPECT_TRUE(Sim::SamePixel(Sim::GraphicsOutput::PatternPixel(10, 599), Row[10]));
}

TEST_F(SimDevices, BltNullBufferAndUnknownOperationAreRefused) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  const std::vector<PIXEL> Before = Gop.Snapshot();
  EXPECT_EQ(EFI_INVALID_PARAMETER, G->Blt(G, NULL, EfiBltVideoFill, 0, 0, 0, 0, 4, 4, 0));
  EXPECT_EQ(EFI_INVALID_PARAMETER, G->Blt(G, NULL, EfiBltBufferToVideo, 0, 0, 0, 0, 4, 4, 0));
  PIXEL Color = kRed;
  // Everything but the operation is valid here, so the refusal can come from nothing else. The
  // enum's Max value is the first one past the real operations.
  EXPECT_EQ(EFI_INVALID_PARAMETER, G->Blt(G, &Color, EfiGraphicsOutputBltOperationMax, 0, 0, 0, 0, 1, 1, 0));
  EXPECT_TRUE(Same(Gop.Snapshot(), Before));
}

TEST_F(SimDevices, BltFillWritesExactlyTheRectangle) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  PIXEL Color = Sim::MakePixel(1, 2, 3, 4);
  // A fill has no source rectangle and reads a single pixel, so the source position 77, 77 and the
  // odd Delta of 12345 must have no effect.
  ASSERT_EQ(EFI_SUCCESS, G->Blt(G, &Color, EfiBltVideoFill, 77, 77, 10, 20, 30, 5, 12345));
  // Counting 150 pixels on the whole screen and 150 within the rectangle proves both that it was
  // filled completely and that nothing was written elsewhere.
  EXPECT_EQ(30u * 5u, Gop.CountPixels(0, 0, 800, 600, Color, true));
  EXPECT_EQ(30u * 5u, Gop.CountPixels(10, 20, 30, 5, Color, true));
  // The neighbours keep the pattern.
  for (auto P :
       {std::make_pair(9u, 20u), std::make_pair(40u, 20u), std::make_pair(10u, 19u), std::make_pair(10u, 25u)}) {
    // The four points sit just outside the edges: 9 is left of column 10, 40 = 10 + 30 is right of
    // the last column, 19 is above row 20 and 25 = 20 + 5 is below the last row.
    EXPECT_TRUE(Sim::SamePixel(Sim::GraphicsOutput::PatternPixel(P.first, P.second), Gop.GetPixel(P.first, P.second)))
        << P.first << "," << P.second;
  }
  ASSERT_EQ(1u, Gop.BltLog().size());
  EXPECT_TRUE(Sim::SamePixel(Color, Gop.BltLog()[0].FillColor));
}

TEST_F(SimDevices, BltBufferToVideoHonoursSourceOffsetAndDelta) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  // A 20 x 10 buffer; its 6 x 3 sub-rectangle at (4, 2) goes to (100, 50).
  const UINT32 BufW = 20, BufH = 10;
  std::vector<PIXEL> Buffer(BufW * BufH);
  for (UINT32 i = 0; i < Buffer.size(); i++) {
    // Each pixel encodes its own index, which runs from 0 to 199, so a copy that starts at the
    // wrong place or uses the wrong row length gives different colours.
    Buffer[i] = Sim::MakePixel(static_cast<UINT8>(i), static_cast<UINT8>(i >> 8), 0x10, 0);
  }
  // Delta is the length of a buffer row in bytes, here 20 * 4 = 80, and not a count of pixels.
  ASSERT_EQ(EFI_SUCCESS, G->Blt(G, Buffer.data(), EfiBltBufferToVideo, 4, 2, 100, 50, 6, 3, BufW * 4));
  std::string Mismatch;
  // The first source pixel is at index 2 * 20 + 4 = 44. Passing the same 80-byte row length makes
  // the comparison step through the buffer as the copy did.
  EXPECT_TRUE(Gop.CompareRect(100, 50, 6, 3, &Buffer[2 * BufW + 4], BufW * 4, true, &Mismatch)) << Mismatch;
  // Column 106 = 100 + 6 and row 53 = 50 + 3 are the first ones beyond the target, so they must
  // still show the pattern.
  EXPECT_TRUE(Sim::SamePixel(Sim::GraphicsOutput::PatternPixel(106, 50), Gop.GetPixel(106, 50)));
  EXPECT_TRUE(Sim::SamePixel(Sim::GraphicsOutput::PatternPixel(100, 53), Gop.GetPixel(100, 53)));

  // Delta 0: rows are Width pixels long.
  std::vector<PIXEL> Packed(6 * 3);
  for (UINT32 i = 0; i < Packed.size(); i++) {
    Packed[i] = Sim::MakePixel(0x40, static_cast<UINT8>(i), 0x20, 0);
  }
  // With 6 pixels per row, row 1 starts at index 6 and row 2 at index 12. CompareRect below takes
  // a Delta of 0 in the same sense.
  ASSERT_EQ(EFI_SUCCESS, G->Blt(G, Packed.data(), EfiBltBufferToVideo, 0, 0, 200, 60, 6, 3, 0));
  EXPECT_TRUE(Gop.CompareRect(200, 60, 6, 3, Packed.data(), 0, true, &Mismatch)) << Mismatch;
}

TEST_F(SimDevices, BltVideoToBufferHonoursDestinationOffsetAndDelta) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  const UINT32 BufW = 16, BufH = 8;
  std::vector<PIXEL> Buffer(BufW * BufH, kSentinel);
  ASSERT_EQ(EFI_SUCCESS, G->Blt(G, Buffer.data(), EfiBltVideoToBltBuffer, 300, 400, 3, 2, 5, 4, BufW * 4));
  // The whole buffer is walked, not just the target, so that stray writes before, after or between
  // the copied rows are found as well.
  for (UINT32 Y = 0; Y < BufH; Y++) {
    for (UINT32 X = 0; X < BufW; X++) {
      bool Inside = X >= 3 && X < 8 && Y >= 2 && Y < 6;
      // Buffer position (3, 2) corresponds to screen position (300, 400), and the last copied one,
      // (7, 5), to (304, 403).
      PIXEL Want = Inside ? Sim::GraphicsOutput::PatternPixel(300 + X - 3, 400 + Y - 2) : kSentinel;
      EXPECT_TRUE(Sim::SamePixel(Want, Buffer[Y * BufW + X]))
          << X << "," << Y << ": " << Sim::PixelText(Buffer[Y * BufW + X]);
    }
  }
  // Delta 0 with a destination offset: rows of Width pixels.
  std::vector<PIXEL> Packed(4 * 3, kSentinel);
  // The row length is Width, 2 pixels, even though the column offset of 1 pushes each row past it.
  // The first screen pixel goes to index 1 * 2 + 1 = 3 and the last to 2 * 2 + 2 = 6; a row length
  // of 3 would put them elsewhere.
  ASSERT_EQ(EFI_SUCCESS, G->Blt(G, Packed.data(), EfiBltVideoToBltBuffer, 10, 10, 1, 1, 2, 2, 0));
  EXPECT_TRUE(Sim::SamePixel(kSentinel, Packed[0]));
  EXPECT_TRUE(Sim::SamePixel(Sim::GraphicsOutput::PatternPixel(10, 10), Packed[1 * 2 + 1]));
  EXPECT_TRUE(Sim::SamePixel(Sim::GraphicsOutput::PatternPixel(11, 11), Packed[2 * 2 + 2]));
}

TEST_F(SimDevices, PatternPixelsDifferAndNeverLookLikeKeyColours) {
  Sim::GraphicsOutput Gop(1280, 800);
  std::vector<PIXEL> All = Gop.Snapshot();
  std::vector<UINT32> Seen(All.size());
  for (size_t i = 0; i < All.size(); i++) {
    // This range keeps the pattern apart from the colours the tests draw with: kRed has 0xFF, and
    // the glyph colours of LegendRequest have no byte within it. Other tests rely on this when
    // they tell drawn pixels from untouched ones.
    ASSERT_GE(All[i].Red, 0x80);
    ASSERT_LE(All[i].Red, 0xBF);
    // The reserved byte is left out, so the pixels must differ in visible colour. Red has 64
    // allowed values, which leaves 64 * 65536 = 4194304 colours for the 1024000 pixels.
    Seen[i] = All[i].Blue | (All[i].Green << 8) | (All[i].Red << 16);
  }
  // Sorting brings equal values next to each other, so one pass over neighbours finds a duplicate
  // without comparing about a million pixels pairwise.
  std::sort(Seen.begin(), Seen.end());
  EXPECT_TRUE(std::adjacent_find(Seen.begin(), Seen.end()) == Seen.end());
}

TEST_F(SimDevices, ResolutionWrittenIntoModeInfoMovesTheBltBounds) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  PIXEL Color = kRed;
  EXPECT_EQ(EFI_INVALID_PARAMETER, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 900, 700, 10, 10, 0));
  // The resolution is changed by writing to the mode data through the protocol, with no call to
  // the simulation. Blt and Width() must read it from there each time and not keep the values
  // given at construction.
  G->Mode->Info->HorizontalResolution = 1024;
  G->Mode->Info->VerticalResolution = 768;
  G->Mode->Info->PixelsPerScanLine = 1024;
  EXPECT_EQ(EFI_SUCCESS, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 900, 700, 10, 10, 0));
  EXPECT_EQ(1024u, Gop.Width());
  EXPECT_EQ(100u, Gop.CountPixels(900, 700, 10, 10, kRed));
  G->Mode->Info->HorizontalResolution = 640;
  G->Mode->Info->VerticalResolution = 480;
  G->Mode->Info->PixelsPerScanLine = 640;
  // Shrinking counts as well: 635 + 6 = 641 is one column too many for 640, though it fitted the
  // previous resolution.
  EXPECT_EQ(EFI_INVALID_PARAMETER, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 635, 0, 6, 1, 0));

  // A scan line longer than the width: pixels stay where the screen shows them.
  Gop.SetResolution(100, 50, 128);
  EXPECT_EQ(128u, G->Mode->Info->PixelsPerScanLine);
  ASSERT_EQ(EFI_SUCCESS, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 99, 1, 1, 1, 0));
  // Rows in the frame buffer are 128 pixels apart, so (99, 1) is at index 1 * 128 + 99 = 227.
  // Using the visible width of 100 would give 199, which is in row 0.
  EXPECT_TRUE(Sim::SamePixel(kRed, Gop.FrameBuffer()[1 * 128 + 99]));
  // Column 100 exists in the 128-pixel scan line but is not visible; the bound is the horizontal
  // resolution, not the scan line length.
  EXPECT_EQ(EFI_INVALID_PARAMETER, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 100, 0, 1, 1, 0));
}

TEST_F(SimDevices, BltFaultsReturnTheirStatusAndWriteNothing) {
  Sim::GraphicsOutput Gop(800, 600);
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  PIXEL Color = kRed;
  // The count is 1-based and hits one call. The three fills go to columns 0, 1 and 2, so the
  // pattern left in column 1 shows that the failed one wrote nothing.
  Gop.FailNthBlt(2, EFI_DEVICE_ERROR);
  EXPECT_EQ(EFI_SUCCESS, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 0, 0, 1, 1, 0));
  EXPECT_EQ(EFI_DEVICE_ERROR, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 1, 0, 1, 1, 0));
  EXPECT_EQ(EFI_SUCCESS, G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 2, 0, 1, 1, 0));
  EXPECT_TRUE(Sim::SamePixel(Sim::GraphicsOutput::PatternPixel(1, 0), Gop.GetPixel(1, 0)));
  ASSERT_EQ(3u, Gop.BltLog().size());
  EXPECT_TRUE(Gop.BltLog()[1].Faulted);
  // Serial numbers rise in call order, which is what lets a test compare the order of entries from
  // different logs.
  EXPECT_LT(Gop.BltLog()[0].Serial, Gop.BltLog()[1].Serial);
}

TEST_F(SimDevices, GraphicsConsoleSharesOneHandle) {
  Sim::GraphicsOutput Gop(800, 600);
  Sim::TextOutput Text;
  EFI_HANDLE Handle = Sim::InstallGraphicsConsole(Gop, Text);
  ASSERT_NE(nullptr, Handle);
  // The shared handle is checked from both sides: the protocol database must find both interfaces
  // on it, and both devices must report it as their own.
  EXPECT_EQ(Gop.Interface(), Sim::InterfaceOn(Handle, &kGopGuid));
  EXPECT_EQ(Text.Interface(), Sim::InterfaceOn(Handle, &kTextOutGuid));
  EXPECT_EQ(Handle, Gop.Handle());
  EXPECT_EQ(Handle, Text.Handle());
}

// ---------------------------------------------------------------------------
// Text console
// ---------------------------------------------------------------------------

TEST_F(SimDevices, TextQueryModeFailureLeavesOutputsAlone) {
  Sim::TextOutput Text;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *T = Text.Interface();
  UINTN Columns = 0, Rows = 0;
  ASSERT_EQ(EFI_SUCCESS, T->QueryMode(T, 2, &Columns, &Rows));
  EXPECT_EQ(100u, Columns);
  EXPECT_EQ(31u, Rows);
  // The outputs are set to a value no mode returns, so a failing call that wrote to them would be
  // noticed below.
  Columns = Rows = 7;
  EXPECT_EQ(EFI_UNSUPPORTED, T->QueryMode(T, 3, &Columns, &Rows));
  // Counting starts when the failure is armed. Two QueryMode calls have already been made, yet 1
  // means the next one.
  Text.FailNthQueryMode(1, EFI_DEVICE_ERROR);
  EXPECT_EQ(EFI_DEVICE_ERROR, T->QueryMode(T, 0, &Columns, &Rows));
  EXPECT_EQ(7u, Columns);
  EXPECT_EQ(7u, Rows);
  EXPECT_FALSE(Text.Calls().back().Wrote);
  Text.SetSingleMode(128, 40);
  EXPECT_EQ(1, T->Mode->MaxMode);
  // Modes are numbered from 0 to MaxMode - 1, so after the switch to a single mode the current
  // mode must have become 0 for this query to succeed.
  ASSERT_EQ(EFI_SUCCESS, T->QueryMode(T, T->Mode->Mode, &Columns, &Rows));
  EXPECT_EQ(128u, Columns);
  EXPECT_EQ(40u, Rows);
}

// ---------------------------------------------------------------------------
// Glyph source
// ---------------------------------------------------------------------------

EFI_FONT_DISPLAY_INFO LegendRequest() {
  EFI_FONT_DISPLAY_INFO Info{};
  Info.ForegroundColor = Sim::MakePixel(0xFE, 0xFF, 0xFF, 0);
  Info.BackgroundColor = Sim::MakePixel(0x41, 0x32, 0x32, 0);
  // These flags ask for the system font and size, so the zeroed FontInfo part of the request needs
  // no values.
  Info.FontInfoMask = EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE;
  return Info;
}

TEST_F(SimDevices, GlyphImageAndBitmapAreSeparateBlocksInTheRequestedColours) {
  Sim::HiiFont Font;
  EFI_HII_FONT_PROTOCOL *F = Font.Interface();
  EFI_FONT_DISPLAY_INFO Info = LegendRequest();
  // Taken after the font device exists, so blocks it might hold itself do not count towards the
  // two that a glyph adds.
  size_t LiveBefore = Sim::LiveBlockCount();
  EFI_IMAGE_OUTPUT *Image = NULL;
  ASSERT_EQ(EFI_SUCCESS, F->GetGlyph(F, u'Q', &Info, &Image, NULL));
  ASSERT_NE(nullptr, Image);
  EXPECT_EQ(8, Image->Width);
  EXPECT_EQ(19, Image->Height);
  // FindLiveBlock succeeds for the start of a live pool block. Finding both pointers shows that
  // header and bitmap are separate blocks, which the caller has to free separately.
  const Sim::PoolBlock *ImageBlock = Sim::FindLiveBlock(Image);
  const Sim::PoolBlock *BitmapBlock = Sim::FindLiveBlock(Image->Image.Bitmap);
  ASSERT_NE(nullptr, ImageBlock);
  ASSERT_NE(nullptr, BitmapBlock);
  EXPECT_NE(ImageBlock->Address, BitmapBlock->Address);
  // 8 * 19 pixels of 4 bytes make 608 bytes; the bitmap has no padding at the end of a row.
  EXPECT_EQ(8u * 19u * 4u, BitmapBlock->Size);
  EXPECT_EQ(LiveBefore + 2, Sim::LiveBlockCount());

  std::vector<UINT8> Mask = Sim::GlyphPattern(u'Q');
  size_t Fore = 0;
  // The mask has one entry per pixel in the same row order as the bitmap, so a single index serves
  // both. Non-zero selects the foreground colour.
  for (size_t i = 0; i < Mask.size(); i++) {
    const PIXEL &P = Image->Image.Bitmap[i];
    EXPECT_TRUE(Sim::SamePixel(Mask[i] ? Info.ForegroundColor : Info.BackgroundColor, P)) << i;
    Fore += Mask[i] ? 1 : 0;
  }
  // Without this, a glyph with an empty mask would pass the loop above as plain background.
  EXPECT_GT(Fore, 0u);
  EXPECT_EQ(1u, Font.OutstandingImages());

  // Freeing only the image header leaves the image outstanding.
  PIXEL *Bitmap = Image->Image.Bitmap;
  // The bitmap address was saved before this free because it is stored in the header and must not
  // be read from there afterwards.
  EXPECT_EQ(EFI_SUCCESS, Sim::FreeBlock(Image));
  EXPECT_EQ(1u, Font.OutstandingImages());
  EXPECT_EQ(EFI_SUCCESS, Sim::FreeBlock(Bitmap));
  EXPECT_EQ(0u, Font.OutstandingImages());
  EXPECT_EQ(LiveBefore, Sim::LiveBlockCount());

  ASSERT_EQ(1u, Font.Requests().size());
  EXPECT_EQ(u'Q', Font.Requests()[0].Char);
  EXPECT_EQ(Info.FontInfoMask, Font.Requests()[0].FontInfoMask);
  // The request log also notes whether the caller's image pointer was null on entry, as GetGlyph
  // requires.
  EXPECT_TRUE(Font.Requests()[0].BltNullOnEntry);
}

TEST_F(SimDevices, GlyphSingleBlockModeHandsOutOneBlock) {
  Sim::HiiFont Font;
  Font.SetSingleBlockImages(true);
  EFI_HII_FONT_PROTOCOL *F = Font.Interface();
  EFI_FONT_DISPLAY_INFO Info = LegendRequest();
  size_t LiveBefore = Sim::LiveBlockCount();
  EFI_IMAGE_OUTPUT *Image = NULL;
  ASSERT_EQ(EFI_SUCCESS, F->GetGlyph(F, u'a', &Info, &Image, NULL));
  EXPECT_EQ(LiveBefore + 1, Sim::LiveBlockCount());
  // The bitmap lies inside the header's block and is no block of its own. Freeing it separately
  // would be a wrong free; the single free below releases both.
  EXPECT_EQ(nullptr, Sim::FindLiveBlock(Image->Image.Bitmap));
  EXPECT_EQ(reinterpret_cast<UINT8 *>(Image) + sizeof(EFI_IMAGE_OUTPUT),
            reinterpret_cast<UINT8 *>(Image->Image.Bitmap));
  EXPECT_EQ(EFI_SUCCESS, Sim::FreeBlock(Image));
  EXPECT_EQ(0u, Font.OutstandingImages());
}

TEST_F(SimDevices, GlyphSettingsDecideStatusImageAndSize) {
  Sim::HiiFont Font;
  EFI_HII_FONT_PROTOCOL *F = Font.Interface();
  EFI_FONT_DISPLAY_INFO Info = LegendRequest();
  Font.FailGlyph(u'A', EFI_NOT_FOUND);
  Sim::GlyphSetting Warn;
  Warn.Status = EFI_WARN_UNKNOWN_GLYPH;
  Font.SetGlyph(u'B', Warn);
  // This setting yields success without an image, so a caller cannot conclude from the status
  // alone that the pointer was set.
  Sim::GlyphSetting None;
  None.NoImage = true;
  Font.SetGlyph(u'C', None);
  Font.SetGlyphSize(u'D', 0, 0);
  Font.SetGlyphSize(u'E', 16, 20);

  size_t LiveBefore = Sim::LiveBlockCount();
  EFI_IMAGE_OUTPUT *Image = NULL;
  // The same Image variable serves the next call as well, which works because neither this failure
  // nor the success without an image sets it.
  EXPECT_EQ(EFI_NOT_FOUND, F->GetGlyph(F, u'A', &Info, &Image, NULL));
  EXPECT_EQ(nullptr, Image);
  EXPECT_EQ(EFI_SUCCESS, F->GetGlyph(F, u'C', &Info, &Image, NULL));
  EXPECT_EQ(nullptr, Image);
  EXPECT_EQ(LiveBefore, Sim::LiveBlockCount());

  // This status is a warning, not an error: an image comes with it, and its two blocks have to be
  // freed like those of a plain success.
  EXPECT_EQ(EFI_WARN_UNKNOWN_GLYPH, F->GetGlyph(F, u'B', &Info, &Image, NULL));
  ASSERT_NE(nullptr, Image);
  EXPECT_EQ(8, Image->Width);
  // The bitmap goes first because its address is read from the header, which the next line frees.
  Sim::FreeBlock(Image->Image.Bitmap);
  Sim::FreeBlock(Image);

  // Image still points to the freed header, and GetGlyph refuses a pointer that is not null, so it
  // must be cleared before each new request.
  Image = NULL;
  EXPECT_EQ(EFI_SUCCESS, F->GetGlyph(F, u'D', &Info, &Image, NULL));
  ASSERT_NE(nullptr, Image);
  EXPECT_EQ(0, Image->Width);
  EXPECT_EQ(0, Image->Height);
  // Even an empty image comes in two blocks that the caller frees.
  EXPECT_EQ(EFI_SUCCESS, Sim::FreeBlock(Image->Image.Bitmap));
  EXPECT_EQ(EFI_SUCCESS, Sim::FreeBlock(Image));

  Image = NULL;
  EXPECT_EQ(EFI_SUCCESS, F->GetGlyph(F, u'E', &Info, &Image, NULL));
  ASSERT_NE(nullptr, Image);
  EXPECT_EQ(16, Image->Width);
  EXPECT_EQ(20, Image->Height);
  std::vector<PIXEL> Want = Font.ExpectedBitmap(u'E', Info.ForegroundColor, Info.BackgroundColor);
  EXPECT_EQ(0, std::memcmp(Want.data(), Image->Image.Bitmap, Want.size() * sizeof(PIXEL)));
  Sim::FreeBlock(Image->Image.Bitmap);
  Sim::FreeBlock(Image);
  EXPECT_EQ(0u, Font.OutstandingImages());
  // The order is that of the calls, not of the settings above, and the requests that gave an error
  // or no image are listed too.
  EXPECT_EQ(u"ACBDE", Font.RequestedChars());
}

TEST_F(SimDevices, GlyphFixedColoursIgnoreTheRequest) {
  Sim::HiiFont Font;
  Sim::GlyphSetting Fixed;
  Fixed.FixedColors = true;
  Font.SetDefault(Fixed);
  EFI_HII_FONT_PROTOCOL *F = Font.Interface();
  EFI_FONT_DISPLAY_INFO Info = LegendRequest();
  EFI_IMAGE_OUTPUT *Image = NULL;
  // No setting was made for this character, so the default applies, and the colours asked for in
  // Info must not appear in the bitmap.
  ASSERT_EQ(EFI_SUCCESS, F->GetGlyph(F, u'W', &Info, &Image, NULL));
  size_t Requested = 0;
  for (size_t i = 0; i < 8u * 19u; i++) {
    Requested += Sim::SameRgb(Info.ForegroundColor, Image->Image.Bitmap[i]) ? 1 : 0;
  }
  EXPECT_EQ(0u, Requested);
  Sim::FreeBlock(Image->Image.Bitmap);
  Sim::FreeBlock(Image);
}

TEST_F(SimDevices, GlyphWithImageAlreadySetFailsTheTest) {
  Sim::HiiFont Font;
  EFI_HII_FONT_PROTOCOL *F = Font.Interface();
  EFI_FONT_DISPLAY_INFO Info = LegendRequest();
  // Held stands for an image the caller still owns. If GetGlyph overwrote the pointer, that image
  // could no longer be freed, so the call must report a failure and leave the pointer as it was.
  EFI_IMAGE_OUTPUT Held{};
  EFI_IMAGE_OUTPUT *Image = &Held;
  EFI_STATUS Status = EFI_SUCCESS;
  EXPECT_NONFATAL_FAILURE(Status = F->GetGlyph(F, u'X', &Info, &Image, NULL), "sim:");
  EXPECT_EQ(EFI_INVALID_PARAMETER, Status);
  EXPECT_EQ(&Held, Image);
}

TEST_F(SimDevices, GlyphPatternsOfPrintableCharactersDifferAt8x19) {
  std::vector<std::vector<UINT8>> Seen;
  // The range covers the 94 characters from '!' to '~'. Space is left out because its glyph is
  // blank and would fail the check for an empty glyph; it is tested after the loop.
  for (CHAR16 C = 0x21; C <= 0x7E; C++) {
    std::vector<UINT8> Mask = Sim::GlyphPattern(C);
    ASSERT_EQ(8u * 19u, Mask.size());
    // std::count returns a signed number, hence the cast of the size. The check fails when all
    // entries are 0, that is, when nothing is drawn.
    EXPECT_NE(std::count(Mask.begin(), Mask.end(), 0), static_cast<long>(Mask.size())) << "empty glyph " << C;
    for (size_t i = 0; i < Seen.size(); i++) {
      // Glyphs are stored in order from 0x21 on, so index i stands for character 0x21 + i in the
      // message.
      EXPECT_NE(Seen[i], Mask) << "glyphs " << (0x21 + i) << " and " << C << " are the same";
    }
    Seen.push_back(Mask);
  }
  std::vector<UINT8> Space = Sim::GlyphPattern(u' ');
  EXPECT_EQ(std::count(Space.begin(), Space.end(), 0), static_cast<long>(Space.size()));
  std::vector<UINT8> Other = Sim::GlyphPattern(0x263A);
  // A character outside the loop's range must still draw something, so that it cannot be mistaken
  // for a space.
  EXPECT_GT(std::count(Other.begin(), Other.end(), 1), 0);
}

// ---------------------------------------------------------------------------
// Pointer device
// ---------------------------------------------------------------------------

TEST_F(SimDevices, PointerReportsEachStateOnceThenZero) {
  Sim::PointerDevice Pointer;
  POINTER_DEVICE_PROTOCOL *P = Pointer.Interface();
  Pointer.Queue(POINTER_STATE_PRESSED, 10, 20);
  Pointer.Queue(POINTER_STATE_RELEASED, 30, 40);
  UINT32 State = 99, X = 0, Y = 0, Z = 0;
  // GetState takes the next event from the queue, and GetPosition then returns the position of the
  // event taken last. Asking for the position first would not give that of a waiting event.
  ASSERT_EQ(EFI_SUCCESS, P->GetState(P, &State));
  EXPECT_EQ(POINTER_STATE_PRESSED, State);
  ASSERT_EQ(EFI_SUCCESS, P->GetPosition(P, &X, &Y, &Z));
  EXPECT_EQ(10u, X);
  EXPECT_EQ(20u, Y);
  ASSERT_EQ(EFI_SUCCESS, P->GetState(P, &State));
  EXPECT_EQ(POINTER_STATE_RELEASED, State);
  for (int i = 0; i < 3; i++) {
    // Set again in every round, so that the 0 must come from this call and is not left over from
    // the one before.
    State = 99;
    ASSERT_EQ(EFI_SUCCESS, P->GetState(P, &State));
    EXPECT_EQ(0u, State);
  }
  // With the queue empty, the position stays that of the last event and does not fall back to
  // zero.
  ASSERT_EQ(EFI_SUCCESS, P->GetPosition(P, &X, &Y, &Z));
  EXPECT_EQ(30u, X);
  EXPECT_EQ(40u, Y);
  EXPECT_EQ(0u, Pointer.PendingEvents());
}

TEST_F(SimDevices, PointerErrorTakesNoEventAndWritesNothing) {
  Sim::PointerDevice Pointer;
  POINTER_DEVICE_PROTOCOL *P = Pointer.Interface();
  Pointer.Queue(POINTER_STATE_CLICKED, 5, 6);
  Pointer.SetStatus(Sim::PointerMember::GetState, EFI_DEVICE_ERROR);
  Pointer.SetStatus(Sim::PointerMember::GetPosition, EFI_NOT_READY);
  UINT32 State = 77, X = 77, Y = 77, Z = 77;
  EXPECT_EQ(EFI_DEVICE_ERROR, P->GetState(P, &State));
  EXPECT_EQ(EFI_NOT_READY, P->GetPosition(P, &X, &Y, &Z));
  EXPECT_EQ(77u, State);
  EXPECT_EQ(77u, X);
  EXPECT_EQ(77u, Y);
  // The failed GetState left the event in the queue, so once the statuses are cleared the same
  // click is delivered and not lost.
  EXPECT_EQ(1u, Pointer.PendingEvents());
  Pointer.ClearStatuses();
  ASSERT_EQ(EFI_SUCCESS, P->GetState(P, &State));
  EXPECT_EQ(POINTER_STATE_CLICKED, State);
}

TEST_F(SimDevices, PointerRecordsArgumentsAndCursorSwitch) {
  Sim::PointerDevice Pointer;
  POINTER_DEVICE_PROTOCOL *P = Pointer.Interface();
  EXPECT_TRUE(Pointer.CursorShown());
  P->HideCursor(P);
  // Hiding twice and showing once must leave the cursor visible: the device keeps a switch, not a
  // count of nested calls.
  P->HideCursor(P);
  EXPECT_FALSE(Pointer.CursorShown());
  P->ShowCursor(P);
  EXPECT_TRUE(Pointer.CursorShown());
  P->SetZone(P, 1, 2, 3, 4);
  P->SetRange(P, 0, 0, 800, 600);
  P->SetPointerMode(P, 5);
  // The trace lists the second and third value of this initialiser swapped: {10, 20, 30, 40}
  // appears as 10,30,20,40. Keep this in mind when changing the rectangles or the expected text.
  // Two equal entries check that duplicates are kept.
  BUTTON_RECT Rects[3] = {{10, 20, 30, 40}, {10, 20, 30, 40}, {50, 60, 70, 80}};
  P->SetButtonRects(P, Rects);

  BUTTON_RECT Zone{}, Range{}, Got[3]{};
  ASSERT_TRUE(Pointer.ZoneSet(&Zone));
  EXPECT_EQ(1u, Zone.Left);
  EXPECT_EQ(2u, Zone.Top);
  EXPECT_EQ(3u, Zone.Right);
  EXPECT_EQ(4u, Zone.Bottom);
  ASSERT_TRUE(Pointer.RangeSet(&Range));
  EXPECT_EQ(800u, Range.Right);
  EXPECT_EQ(600u, Range.Bottom);
  ASSERT_TRUE(Pointer.ButtonRectsSet(Got));
  EXPECT_EQ(0, std::memcmp(Rects, Got, sizeof(Got)));
  std::vector<std::string> Want = {"HideCursor",
                                   "HideCursor",
                                   "ShowCursor",
                                   "SetZone(1,2,3,4)",
                                   "SetRange(0,0,800,600)",
                                   "SetPointerMode(5)",
                                   "SetButtonRects(10,30,20,40;10,30,20,40;50,70,60,80)"};
  EXPECT_EQ(Want, Pointer.Trace());
  // The flag is the cursor state after the call took effect: entry 1 is the second HideCursor, and
  // entry 2 is the ShowCursor that turned it back on.
  EXPECT_FALSE(Pointer.Calls()[1].CursorShown);
  EXPECT_TRUE(Pointer.Calls()[2].CursorShown);
}

TEST_F(SimDevices, PointerForbiddenSlotsFailTheTest) {
  Sim::PointerDevice Pointer;
  POINTER_DEVICE_PROTOCOL *P = Pointer.Interface();
  struct {
    unsigned Slot;
    POINTER_DEVICE_UNUSED Member;
  } const Slots[] = {{0, P->Reserved0}, {1, P->Reserved1}, {3, P->Reserved3}, {7, P->Reserved7}, {10, P->Reserved10}};
  for (const auto &S : Slots) {
    SCOPED_TRACE(S.Slot);
    // The forbidden slots hold real functions instead of null, so a call to one becomes a reported
    // test failure and a log entry, not a crash.
    ASSERT_NE(nullptr, S.Member);
    EXPECT_NONFATAL_FAILURE(S.Member(P), "sim: pointer device slot");
    ASSERT_FALSE(Pointer.Calls().empty());
    EXPECT_EQ(Sim::PointerMember::Forbidden, Pointer.Calls().back().Member);
    EXPECT_EQ(S.Slot, Pointer.Calls().back().Slot);
  }
}

TEST_F(SimDevices, LogsRecordTheTplAndOrderOfCallsAcrossDevices) {
  Sim::GraphicsOutput Gop(800, 600);
  Sim::PointerDevice Pointer;
  Sim::HiiFont Font;
  EFI_GRAPHICS_OUTPUT_PROTOCOL *G = Gop.Interface();
  POINTER_DEVICE_PROTOCOL *P = Pointer.Interface();
  EFI_HII_FONT_PROTOCOL *F = Font.Interface();
  EFI_FONT_DISPLAY_INFO Info = LegendRequest();
  // RaiseTpl returns the previous level, which has to be restored before the glyph request: that
  // request is expected in the log at TPL_APPLICATION, the other two at TPL_NOTIFY.
  EFI_TPL Old = Sim::RaiseTpl(TPL_NOTIFY);
  P->HideCursor(P);
  PIXEL Color = kRed;
  G->Blt(G, &Color, EfiBltVideoFill, 0, 0, 0, 0, 1, 1, 0);
  Sim::RestoreTpl(Old);
  EFI_IMAGE_OUTPUT *Image = NULL;
  F->GetGlyph(F, u'Z', &Info, &Image, NULL);
  ASSERT_NE(nullptr, Image);
  Sim::FreeBlock(Image->Image.Bitmap);
  Sim::FreeBlock(Image);
  EXPECT_EQ(static_cast<EFI_TPL>(TPL_NOTIFY), Pointer.Calls()[0].Tpl);
  EXPECT_EQ(static_cast<EFI_TPL>(TPL_NOTIFY), Gop.BltLog()[0].Tpl);
  EXPECT_EQ(static_cast<EFI_TPL>(TPL_APPLICATION), Font.Requests()[0].Tpl);
  // The three devices draw their serial numbers from one sequence, so entries of separate logs can
  // be put in order: pointer, then Blt, then glyph.
  EXPECT_LT(Pointer.Calls()[0].Serial, Gop.BltLog()[0].Serial);
  EXPECT_LT(Gop.BltLog()[0].Serial, Font.Requests()[0].Serial);
}

}  // namespace
