// The simulated firmware's built-in glyphs: a foreground mask per character,
// what the glyph source hands out unless a test sets its own.
#pragma once

#include "Uefi.h"

#include <vector>

namespace Sim {

constexpr UINT16 kDefaultGlyphWidth = 8;
constexpr UINT16 kDefaultGlyphHeight = 19;

// The built-in foreground pattern of Char at Width x Height, row by row
// (nonzero = foreground): a 5x7 font for 0x21..0x7E scaled into the cell with
// a margin (at 8x19 every printable character differs and is not empty),
// nothing for space, a pattern derived from the code for other characters.
std::vector<UINT8> GlyphPattern(CHAR16 Char, UINT16 Width = kDefaultGlyphWidth, UINT16 Height = kDefaultGlyphHeight);

}  // namespace Sim
