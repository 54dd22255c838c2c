// graphics/texture_pvr.h: texture pages held in the legacy PVR container (a 52-byte header
// tagged "PVR!" at offset 44, then PVRTC data), decoded in software and uploaded as RGBA.
#pragma once
#include <cstddef>
#include <cstdint>

// What the engine reads of the legacy header.
struct PVRHeader {
    uint32_t headerSize = 0;  // offset of the compressed data
    int32_t width = 0, height = 0;
    bool twoBit = false;      // bits per pixel 2: the 2-bit mode, else the 4-bit mode
};

inline constexpr size_t kPVRHeaderSize = 52;

// True when the blob carries the "PVR!" tag.
bool PVR_IsPVR(const uint8_t* blob, size_t size);
// The header of a PVR blob whose data is all there; false for another blob, a size of 0 or
// above 8192 on a side, or compressed data that runs past the blob.
bool PVR_ReadHeader(const uint8_t* blob, size_t size, PVRHeader* out);
// Decodes the blob into a temporary RGBA image and uploads it as level 0 of the GL texture bound
// on the active unit; false (nothing uploaded) when PVR_ReadHeader refuses the blob.
bool Texture_UploadPVR(int32_t width, int32_t height, const uint8_t* blob, size_t size);
