// graphics/image_codecs.h: PNG files written into the save area from RGBA blocks, and JPEG and
// GIF images held in memory decoded into RGBA blocks (MemAlloc'd, rows top first; the caller
// frees them with MemFree). Corrupt or truncated data gives none, never a read outside the data
// and never an end of the process.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes width x height RGBA pixels as an 8-bit RGBA PNG at the name's save-area place,
// creating missing folders; 1 when written, 0 otherwise (libpng failures are logged).
int Graphics_SavePNG(const char* name, const uint8_t* pixels, int32_t width, int32_t height);
// The first image of a JPEG (grey, RGB or CMYK components) or null.
uint8_t* ReadJPEGImage(const uint8_t* data, size_t length, int32_t* width, int32_t* height);
// The first frame of a GIF over its logical screen (the graphic-control extension's
// transparent index gives alpha 0), or null.
uint8_t* ReadGIFImage(const uint8_t* data, size_t length, int32_t* width, int32_t* height);
// Decodes a PNG, JPEG or GIF by its first bytes into a new block, or null.
uint8_t* Image_Decode(const uint8_t* data, size_t length, int32_t* width, int32_t* height);
