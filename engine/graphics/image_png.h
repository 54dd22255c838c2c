// graphics/image_png.h: PNG images in memory turned into 32-bit RGBA pixels through libpng (every
// colour type and bit depth: grey and palettes expanded, transparency chunks made alpha, 16-bit
// channels reduced to 8), the size read from the header alone, the halving of decoded texture
// pages under the global texture scale, and the box resampler that halves them.
#pragma once
#include <cstddef>
#include <cstdint>

// The global texture scale (1 at start; texture_global_scale sets it to a power of two).
extern int32_t g_TextureScale;

// Decodes a PNG held in memory into RGBA rows of width x 4 bytes, top row first. The module
// holds the image until FreePNGImage (a later call releases the earlier image first: every
// call decodes its own data). With scaling allowed and a texture scale above 1 the image is
// halved per factor of two while both sides are at least 2. Width and height receive the size,
// -1 x -1 on failure (a message on the output console; null pixels).
uint8_t* ReadPNGImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height, bool scalingAllowed);
// Releases the held image (nothing when none is held).
void FreePNGImage();
// Where a decoder puts an image: asked once its size is known, the block of width x height x 4
// bytes for it (null when none can be had: the decode then fails with a message).
using ImageAllocate = uint8_t* (*)(void* user, int32_t width, int32_t height);
// Decodes a PNG straight into the block allocate gives (no texture scale, nothing held); false
// when it does not decode, the block (when one was given) staying the caller's.
bool PNG_DecodeInto(const uint8_t* data, size_t size, ImageAllocate allocate, void* user, int32_t* width,
                    int32_t* height);
// Reads only the header: the image's size; false (sizes untouched) when the data is no PNG.
bool PNG_GetSize(const uint8_t* data, size_t size, int32_t* width, int32_t* height);
// True when the data starts with the PNG signature.
bool PNG_IsPNG(const uint8_t* data, size_t size);
// Resamples 32-bit pixels with 16.16 fixed-point steps, each destination pixel the truncated
// average of the 2 x 2 source block at its stepped position; destination may be the source.
void ScaleImageBox(int32_t dstWidth, int32_t dstHeight, uint8_t* dst, int32_t srcWidth, int32_t srcHeight,
                   const uint8_t* src);
