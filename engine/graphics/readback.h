// graphics/readback.h: pixels between the GPU and memory: the back buffer, textures and
// surfaces read into RGBA blocks (MemAlloc'd, rows packed; the caller frees them with MemFree),
// a block written into a surface, and one surface region drawn into another. Every operation
// flushes the vertex batch first and leaves the current render target bound.
#pragma once
#include <cstdint>

struct Texture;
class TBitmap;

// The back buffer's rectangle (window pixels, y down), rows top first; null when the device is
// not ready or the rectangle is empty.
uint8_t* GR_Screen_ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height);
// Reads the back buffer's rectangle, makes it opaque and writes it as a PNG at the name's
// save-area place; false when nothing was read or written.
bool GR_Screen_SavePNG(const char* name, int32_t x, int32_t y, int32_t width, int32_t height);
// One back-buffer pixel as 0xAABBGGRR; 0 when nothing could be read.
uint32_t GR_Screen_GetPixel(int32_t x, int32_t y);
// Clamps a rectangle to grab from the back buffer to the view bounds (x and y at least 0, the
// far edges within the bounds' width and height, in 64 bits); false when nothing is left.
bool GR_Screen_ClampGrab(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// The rectangle clamped to the view bounds as a new 32-bit bitmap, or null.
TBitmap* GR_Screen_GrabBitmap(int32_t x, int32_t y, int32_t width, int32_t height);
// A texture's rectangle from memory (when it has no GL texture or is scaled) or from the GPU.
uint8_t* GR_Texture_ReadPixels(Texture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// A surface texture's rectangle from its framebuffer, rows in framebuffer order (row y first:
// the surface's top row, since surfaces are drawn with y flipped).
uint8_t* GR_Surface_ReadPixels(Texture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
// Writes a width x height block into the texture at (x, y), clipped.
void GR_Surface_WritePixels(const uint8_t* pixels, Texture* texture, int32_t x, int32_t y, int32_t width,
                            int32_t height);
// Draws the source region into the destination at (x, y) under the current blend state.
void GR_Surface_Copy(Texture* dest, int32_t x, int32_t y, Texture* source, int32_t sx, int32_t sy, int32_t width,
                     int32_t height);
