// A small PNG encoder for the layout pictures: 8-bit RGB, per-row filter
// choice, and a deflate stream of fixed-Huffman literals and run copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SimLayouts {

// Rgb holds Height rows of Width pixels, three bytes (R, G, B) each.
std::string EncodePng(const std::vector<uint8_t> &Rgb, uint32_t Width, uint32_t Height);
bool WritePng(const std::string &Path, const std::vector<uint8_t> &Rgb, uint32_t Width, uint32_t Height);

}  // namespace SimLayouts
