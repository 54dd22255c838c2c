// graphics/image_pvrtc.h: PowerVR texture compression (PVRTC, first version) decoded to 32-bit
// RGBA in software, for texture pages stored in the legacy PVR container. Each 64-bit block
// holds a modulation word and two low-resolution colours (A and B); the two colour images are
// upscaled bilinearly over the block grid (wrapping at the edges) and every texel blends them by
// its modulation value. Blocks are 4 x 4 texels in the 4-bit mode and 8 x 4 in the 2-bit mode,
// stored in Morton (interleaved-bit) order, with at least 2 x 2 blocks in each direction.
#pragma once
#include <cstddef>
#include <cstdint>

// Bytes of compressed data a width x height image needs.
size_t PVRTC_DataSize(int32_t width, int32_t height, bool twoBit);
// Decodes width x height texels into rgba (width x height x 4 bytes, rows top to bottom).
// The data must hold PVRTC_DataSize bytes; false (rgba untouched) for a side of 0 or less.
bool DecodePVRTC(const uint8_t* data, bool twoBit, int32_t width, int32_t height, uint8_t* rgba);
