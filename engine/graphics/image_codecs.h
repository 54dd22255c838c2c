// graphics/image_codecs.h: PNG files written into the save area from RGBA blocks, and JPEG and
// GIF images held in memory decoded into RGBA blocks (MemAlloc'd, rows top first; the caller
// frees them with MemFree). Corrupt or truncated data gives none, never a read outside the data
// and never an end of the process.
#pragma once
#include "graphics/image_png.h"

#include <cstddef>
#include <cstdint>

// The largest image the decoders make: 16384 pixels a side, and in all the bound a game sets
// (Image_SetMaxPixels: 2^26 pixels, 256 MB of pixels, unless it changes it; never above 2^28).
// A file whose header asks for more is refused before anything is allocated for its pixels.
inline constexpr int64_t kImageMaxSide = 16384;
inline constexpr int64_t kImageMaxPixels = int64_t(1) << 28;
inline constexpr int64_t kImageDefaultMaxPixels = int64_t(1) << 26;
// True when a width x height image (both above 0) lies within the limits; otherwise false with
// "<format>: an image of <w> x <h> is larger than the decoders allow (at most <n> pixels)" on
// the output console.
bool Image_SizeAllowed(int64_t width, int64_t height, const char* format);
// Sets the bound on an image's pixels (kept within 1 .. kImageMaxPixels), and reads it.
void Image_SetMaxPixels(int64_t pixels);
int64_t Image_MaxPixels();
// Decodes a PNG, JPEG or GIF by its first bytes straight into the block allocate gives once the
// size is known (one copy of the pixels, in their final place); false when the data does not
// decode, the block (when one was given) staying the caller's.
bool Image_DecodeInto(const uint8_t* data, size_t length, ImageAllocate allocate, void* user, int32_t* width,
                      int32_t* height);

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
