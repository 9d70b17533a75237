// Compile-time painting of the stored pictures. A builder returns a PICTURE
// value computed entirely by the compiler; KEY_PICTURE_PIXELS_n copies its
// pixels element by element into a brace list, so every named array is
// constant data in the image and nothing runs at load.
#pragma once

#include "KeyMap.h"
#include "render/KeyDrawing.h"
#include "render/pictures/KeyGlyphs.h"

namespace KeyArt {

typedef EFI_GRAPHICS_OUTPUT_BLT_PIXEL COLOR;

// A picture under construction, Width x Height pixels, rows packed.
template <UINTN Width, UINTN Height>
struct PICTURE {
  KEY_CAP_IMAGE Pixels[Width * Height];
};

// Button palette.
constexpr COLOR kButtonSide = {0xC9, 0xC5, 0xCB, 0x00};
constexpr COLOR kButtonDark = {0xB9, 0xB3, 0xBA, 0x00};
constexpr COLOR kButtonLight = {0xD9, 0xD7, 0xDC, 0x00};
constexpr COLOR kButtonPanel = {0x33, 0x00, 0x00, 0x00};
constexpr COLOR kButtonCream = {0xCC, 0xFF, 0xFF, 0x00};
constexpr COLOR kButtonGreen = {0x66, 0xCA, 0x33, 0x00};

// The colours of one key look: normal, or inverted for lit and latched keys.
struct KEY_LOOK {
  COLOR Frame;
  COLOR Face;
  COLOR Legend;
};
constexpr KEY_LOOK kNormalLook = {KEY_BORDER_COLOR, KEY_FACE_COLOR, KEY_LEGEND_COLOR};
constexpr KEY_LOOK kInvertedLook = {KEY_HIGHLIGHT_COLOR, KEY_LEGEND_COLOR, KEY_FACE_COLOR};

// Sides of a piece picture where the face runs to the edge.
constexpr UINT8 kOpenLeft = 1;
constexpr UINT8 kOpenRight = 2;

// Not constexpr on purpose: reaching it makes the compilation fail, so
// artwork that misses its place never builds.
inline void ArtworkOutOfPlace() {}

// Stops the compilation unless Ok holds.
constexpr void Require(bool Ok) {
  if (!Ok) {
    ArtworkOutOfPlace();
  }
}

// Fills columns X0..X1 of rows Y0..Y1 (both inclusive).
template <UINTN W, UINTN H>
constexpr void FillBox(PICTURE<W, H> &P, UINTN X0, UINTN Y0, UINTN X1, UINTN Y1, COLOR C) {
  Require(X0 <= X1 && X1 < W && Y0 <= Y1 && Y1 < H);
  for (UINTN Y = Y0; Y <= Y1; Y++) {
    for (UINTN X = X0; X <= X1; X++) {
      P.Pixels[Y * W + X] = C;
    }
  }
}

// The mask of one glyph; a glyph missing from the font stops the compilation.
constexpr const CHAR8 *GlyphMask(const KEY_FONT &Font, CHAR8 Code) {
  for (UINTN I = 0; I < Font.Count; I++) {
    if (Font.Glyphs[I].Code == Code) {
      return Font.Glyphs[I].Mask;
    }
  }
  Require(false);
  return "";
}

// Width of one glyph in pixels.
constexpr UINTN GlyphWidth(const KEY_FONT &Font, CHAR8 Code) {
  const CHAR8 *Mask = GlyphMask(Font, Code);
  UINTN Length = 0;
  while (Mask[Length] != 0) {
    Length++;
  }
  Require(Length % Font.Height == 0);
  return Length / Font.Height;
}

// Width of a line of text with Gap background columns between glyphs.
constexpr UINTN TextWidth(const KEY_FONT &Font, const CHAR8 *Text, UINTN Gap) {
  UINTN Width = 0;
  for (UINTN I = 0; Text[I] != 0; I++) {
    Width += (I == 0 ? 0 : Gap) + GlyphWidth(Font, Text[I]);
  }
  return Width;
}

// Paints the '#' cells of one glyph with its top-left pixel at (X, Y).
template <UINTN W, UINTN H>
constexpr void DrawGlyph(PICTURE<W, H> &P, const KEY_FONT &Font, CHAR8 Code, UINTN X, UINTN Y, COLOR C) {
  const CHAR8 *Mask = GlyphMask(Font, Code);
  const UINTN Width = GlyphWidth(Font, Code);
  Require(X + Width <= W && Y + Font.Height <= H);
  for (UINTN Row = 0; Row < Font.Height; Row++) {
    for (UINTN Column = 0; Column < Width; Column++) {
      if (Mask[Row * Width + Column] == '#') {
        P.Pixels[(Y + Row) * W + X + Column] = C;
      }
    }
  }
}

// Paints a line of text from (X, Y); lower-case glyphs drop by the font's
// LowerDrop so that they share the capitals' baseline.
template <UINTN W, UINTN H>
constexpr void DrawText(PICTURE<W, H> &P, const KEY_FONT &Font, const CHAR8 *Text, UINTN Gap, UINTN X, UINTN Y,
                        COLOR C) {
  for (UINTN I = 0; Text[I] != 0; I++) {
    const bool Lower = Text[I] >= 'a' && Text[I] <= 'z';
    DrawGlyph(P, Font, Text[I], X, Y + (Lower ? Font.LowerDrop : 0), C);
    X += GlyphWidth(Font, Text[I]) + Gap;
  }
}

// Paints a line of text centred between columns Left and Right (inclusive).
template <UINTN W, UINTN H>
constexpr void DrawTextCentred(PICTURE<W, H> &P, const KEY_FONT &Font, const CHAR8 *Text, UINTN Gap, UINTN Left,
                               UINTN Right, UINTN Y, COLOR C) {
  const UINTN Width = TextWidth(Font, Text, Gap);
  Require(Width <= Right - Left + 1);
  DrawText(P, Font, Text, Gap, Left + (Right - Left + 1 - Width) / 2, Y, C);
}

// Arrow directions: where the head points.
enum ARROW_DIRECTION { ArrowUp, ArrowDown, ArrowLeft, ArrowRight };

// Paints a filled arrow with a 2-pixel shaft. Tip and Tail are the first and
// last column (left, right) or row (up, down) along the arrow; Across is the
// first of the shaft's two columns or rows. The head widens by one pixel on
// each side per step, over HeadLength steps.
template <UINTN W, UINTN H>
constexpr void DrawArrow(PICTURE<W, H> &P, ARROW_DIRECTION Direction, UINTN Tip, UINTN Tail, UINTN Across,
                         UINTN HeadLength, COLOR C) {
  const bool Backwards = Direction == ArrowDown || Direction == ArrowRight;
  const UINTN Length = (Backwards ? Tip - Tail : Tail - Tip) + 1;
  for (UINTN Step = 0; Step < Length; Step++) {
    const UINTN Along = Backwards ? Tip - Step : Tip + Step;
    const UINTN Spread = Step < HeadLength ? Step : 0;
    const UINTN From = Across - Spread;
    const UINTN To = Across + 1 + Spread;
    if (Direction == ArrowLeft || Direction == ArrowRight) {
      FillBox(P, Along, From, Along, To, C);
    } else {
      FillBox(P, From, Along, To, Along, C);
    }
  }
}

// A key picture without legend: frame and face in the given look. Open names
// the sides where the face runs to the edge; BottomFrame is the number of
// frame rows at the bottom.
template <UINTN H>
constexpr PICTURE<KEY_PICTURE_WIDTH, H> KeyBase(const KEY_LOOK &Look, UINT8 Open = 0, UINTN BottomFrame = 2) {
  PICTURE<KEY_PICTURE_WIDTH, H> P{};
  FillBox(P, 0, 0, KEY_PICTURE_WIDTH - 1, H - 1, Look.Frame);
  FillBox(P, (Open & kOpenLeft) ? 0 : 2, 2, (Open & kOpenRight) ? KEY_PICTURE_WIDTH - 1 : KEY_PICTURE_WIDTH - 3,
          H - 1 - BottomFrame, Look.Face);
  return P;
}

}  // namespace KeyArt

// Pixel copies for the brace lists of the named arrays. A picture's pixel
// count is a multiple of 16; P is the hexadecimal index without its last digit.
#define KEY_PIXELS_16(Src, P)                                                                                  \
  Src[0x##P##0], Src[0x##P##1], Src[0x##P##2], Src[0x##P##3], Src[0x##P##4], Src[0x##P##5], Src[0x##P##6],     \
      Src[0x##P##7], Src[0x##P##8], Src[0x##P##9], Src[0x##P##A], Src[0x##P##B], Src[0x##P##C], Src[0x##P##D], \
      Src[0x##P##E], Src[0x##P##F]
#define KEY_PIXELS_256(Src, P)                                                                                \
  KEY_PIXELS_16(Src, P##0), KEY_PIXELS_16(Src, P##1), KEY_PIXELS_16(Src, P##2), KEY_PIXELS_16(Src, P##3),     \
      KEY_PIXELS_16(Src, P##4), KEY_PIXELS_16(Src, P##5), KEY_PIXELS_16(Src, P##6), KEY_PIXELS_16(Src, P##7), \
      KEY_PIXELS_16(Src, P##8), KEY_PIXELS_16(Src, P##9), KEY_PIXELS_16(Src, P##A), KEY_PIXELS_16(Src, P##B), \
      KEY_PIXELS_16(Src, P##C), KEY_PIXELS_16(Src, P##D), KEY_PIXELS_16(Src, P##E), KEY_PIXELS_16(Src, P##F)
#define KEY_PIXELS_1024(Src) \
  KEY_PIXELS_256(Src, 0), KEY_PIXELS_256(Src, 1), KEY_PIXELS_256(Src, 2), KEY_PIXELS_256(Src, 3)

// The copies by stored size, Width x Height, as the picture list names them.
// 32 x 37 = 0x4A0
#define KEY_PIXELS_32x37(Src)                                                                         \
  KEY_PIXELS_1024(Src), KEY_PIXELS_16(Src, 40), KEY_PIXELS_16(Src, 41), KEY_PIXELS_16(Src, 42),       \
      KEY_PIXELS_16(Src, 43), KEY_PIXELS_16(Src, 44), KEY_PIXELS_16(Src, 45), KEY_PIXELS_16(Src, 46), \
      KEY_PIXELS_16(Src, 47), KEY_PIXELS_16(Src, 48), KEY_PIXELS_16(Src, 49)
// 32 x 38 = 0x4C0
#define KEY_PIXELS_32x38(Src) KEY_PIXELS_32x37(Src), KEY_PIXELS_16(Src, 4A), KEY_PIXELS_16(Src, 4B)
// 32 x 39 = 0x4E0
#define KEY_PIXELS_32x39(Src) KEY_PIXELS_32x38(Src), KEY_PIXELS_16(Src, 4C), KEY_PIXELS_16(Src, 4D)
// 56 x 30 = 0x690
#define KEY_PIXELS_56x30(Src)                                                                         \
  KEY_PIXELS_1024(Src), KEY_PIXELS_256(Src, 4), KEY_PIXELS_256(Src, 5), KEY_PIXELS_16(Src, 60),       \
      KEY_PIXELS_16(Src, 61), KEY_PIXELS_16(Src, 62), KEY_PIXELS_16(Src, 63), KEY_PIXELS_16(Src, 64), \
      KEY_PIXELS_16(Src, 65), KEY_PIXELS_16(Src, 66), KEY_PIXELS_16(Src, 67), KEY_PIXELS_16(Src, 68)
// 54 x 40 = 0x870
#define KEY_PIXELS_54x40(Src)                                                                         \
  KEY_PIXELS_1024(Src), KEY_PIXELS_256(Src, 4), KEY_PIXELS_256(Src, 5), KEY_PIXELS_256(Src, 6),       \
      KEY_PIXELS_256(Src, 7), KEY_PIXELS_16(Src, 80), KEY_PIXELS_16(Src, 81), KEY_PIXELS_16(Src, 82), \
      KEY_PIXELS_16(Src, 83), KEY_PIXELS_16(Src, 84), KEY_PIXELS_16(Src, 85), KEY_PIXELS_16(Src, 86)

// Defines the named array of one picture-list entry from its builder call;
// the builder must paint exactly Width x Height pixels.
#define KEY_PICTURE_DEFINITION(Name, Width, Height, Builder)  \
  namespace {                                                 \
  constexpr KeyArt::PICTURE<Width, Height> k##Name = Builder; \
  }                                                           \
  constexpr KEY_CAP_IMAGE Name[Width * Height] = {KEY_PIXELS_##Width##x##Height(k##Name.Pixels)};
