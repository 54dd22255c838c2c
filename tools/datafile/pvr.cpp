// datafile/pvr.cpp: PVR texture pages.
#include "datafile/pvr.h"

#include <cstddef>

namespace datafile {
namespace {
// Appends the low byte first whatever the host's byte order: 52 becomes 34 00 00 00 in hex.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
// Smallest power of two that is at least `v`, and never below 2: 1 gives 2, 5 gives 8.
uint32_t Side(uint32_t v)
{
    uint32_t p = 2;
    while (p < v)
        p *= 2;
    return p;
}
// Bits of y and x interleaved over the shorter side (y lower), the longer side's rest above.
uint32_t Morton(uint32_t x, uint32_t y, uint32_t columns, uint32_t rows)
{
    // Both sides must be powers of two for the indices to be unique. With 8 columns and 2 rows, x
    // = 5, y = 1 interleaves one bit of each to 3, then adds (5 >> 1) << 2 = 8, giving 11.
    const uint32_t shorter = columns < rows ? columns : rows;
    uint32_t index = 0, shift = 0;
    for (uint32_t bit = 1; bit < shorter; bit <<= 1, ++shift) {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
    }
    return index | ((columns > rows ? x : y) >> shift) << (2 * shift);
}
}  // namespace

uint64_t Pvrtc_Block(uint32_t modulation, uint32_t rgbA, uint32_t rgbB, bool mode)
{
    auto channel = [](uint32_t rgb, int shift, int bits) { return ((rgb >> shift) & 0xFF) >> (8 - bits); };
    // Bit 15 marks the colour opaque. Blue of A keeps 4 bits and moves up one, leaving bit 0 for
    // the mode flag, so white becomes 0xFFFE.
    const uint32_t a = 0x8000u | channel(rgbA, 16, 5) << 10 | channel(rgbA, 8, 5) << 5 | channel(rgbA, 0, 4) << 1;
    const uint32_t b = 0x8000u | channel(rgbB, 16, 5) << 10 | channel(rgbB, 8, 5) << 5 | channel(rgbB, 0, 5);
    const uint32_t colours = b << 16 | a | (mode ? 1u : 0u);
    return uint64_t(colours) << 32 | modulation;
}

void Pvrtc_Grid(uint32_t width, uint32_t height, bool twoBit, uint32_t* columns, uint32_t* rows)
{
    const uint32_t w = twoBit ? 8 : 4;
    *columns = Side((width + w - 1) / w);
    *rows = Side((height + 3) / 4);
}

std::vector<uint8_t> Pvr_Texture(uint32_t width, uint32_t height, bool twoBit, const std::vector<uint64_t>& blocks)
{
    uint32_t columns, rows;
    Pvrtc_Grid(width, height, twoBit, &columns, &rows);
    // This check also keeps every Morton index below inside `ordered`.
    if (blocks.size() != size_t(columns) * rows)
        return {};
    std::vector<uint8_t> out;
    const uint32_t bpp = twoBit ? 2 : 4;
    // Header: size, height, width, mip levels, flags (PVRTC 2 or 4 bpp), data size, bits per
    // pixel, the four channel masks, the tag, surface count.
    const uint32_t dataSize = uint32_t(blocks.size() * 8);
    // Height comes before width. These 11 words, the tag and the surface count make up the 52
    // bytes.
    for (uint32_t v : {52u, height, width, 0u, twoBit ? 0x18u : 0x19u, dataSize, bpp, 0u, 0u, 0u, 0u})
        Put32(out, v);
    out.insert(out.end(), {'P', 'V', 'R', '!'});
    Put32(out, 1);
    std::vector<uint64_t> ordered(blocks.size());
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < columns; ++x)
            ordered[Morton(x, y, columns, rows)] = blocks[size_t(y) * columns + x];
    // The low half goes first, so each block's modulation word precedes its colours.
    for (uint64_t b : ordered) {
        Put32(out, uint32_t(b));
        Put32(out, uint32_t(b >> 32));
    }
    return out;
}

}  // namespace datafile
