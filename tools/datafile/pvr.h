// datafile/pvr.h: a small writer of texture pages in the legacy PVR container (52-byte header
// tagged "PVR!", then PVRTC blocks in Morton order), for pages that test the PVRTC decoder.
#pragma once
#include <cstdint>
#include <vector>

namespace datafile {

// One PVRTC block: its modulation word, two opaque colours given as 0xRRGGBB (colour A keeps
// 5-5-4 bits, colour B 5-5-5) and the mode flag (punch-through in the 4-bit mode, interpolated
// modulation in the 2-bit mode).
uint64_t Pvrtc_Block(uint32_t modulation, uint32_t rgbA, uint32_t rgbB, bool mode);
// The block grid of a width x height image: each side in blocks (4 x 4 texels, or 8 x 4 in the
// 2-bit mode) rounded up to a power of two, at least 2.
void Pvrtc_Grid(uint32_t width, uint32_t height, bool twoBit, uint32_t* columns, uint32_t* rows);
// A PVR page of width x height whose blocks are given row by row over the grid (empty when the
// count does not match it).
std::vector<uint8_t> Pvr_Texture(uint32_t width, uint32_t height, bool twoBit, const std::vector<uint64_t>& blocks);

}  // namespace datafile
