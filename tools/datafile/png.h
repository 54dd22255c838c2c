// datafile/png.h: a small PNG encoder (8-bit RGBA, zlib-compressed, no filtering) and the
// test-image helpers that make solid-colour and checker pages.
#pragma once
#include <cstdint>
#include <vector>

namespace datafile {

// Encodes width x height RGBA pixels (4 bytes each, rows top to bottom) as a PNG file, at zlib's
// compression level (1 fastest, 9 smallest).
std::vector<uint8_t> Png_Encode(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, int level = 9);
// A PNG of one colour; `rgba` is 0xRRGGBBAA.
std::vector<uint8_t> Png_Solid(uint32_t width, uint32_t height, uint32_t rgba);
// A PNG checkerboard of `cell`-pixel squares, starting with colour `a` at the top left.
std::vector<uint8_t> Png_Checker(uint32_t width, uint32_t height, uint32_t cell, uint32_t a,
                                 uint32_t b);

}  // namespace datafile
