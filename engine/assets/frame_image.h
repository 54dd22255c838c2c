// assets/frame_image.h: a 32-bit image held in memory by a sprite frame or a background made
// at run time. Pixels are engine colours with alpha, 0xAABBGGRR (bytes R, G, B, A in memory),
// row by row from the top.
#pragma once
#include <cstdint>
#include <vector>

struct FrameImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

struct tagQXRECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A width x height image of one colour.
FrameImage FrameImage_Make(int32_t width, int32_t height, uint32_t colour);
// Gives the image width x height pixels (transparent black); false, the image left empty, when
// the memory cannot be had.
bool FrameImage_Allocate(FrameImage* image, int32_t width, int32_t height);
// The rectangle (x, y, width, height) of an image (outside pixels are transparent black).
FrameImage FrameImage_Part(const FrameImage& image, int32_t x, int32_t y, int32_t width, int32_t height);
// The image scaled to width x height by nearest pixel.
FrameImage FrameImage_Stretch(const FrameImage& image, int32_t width, int32_t height);
// Converted as a frame: keep alpha keeps the pixels; otherwise the image becomes opaque and,
// with transparent, every pixel of the bottom-left pixel's colour becomes transparent (smooth
// then halves the alpha of opaque pixels next to a removed one).
FrameImage FrameImage_Convert(const FrameImage& image, bool transparent, bool smooth, bool keepAlpha);
// The same conversion in place.
void FrameImage_ConvertInPlace(FrameImage* image, bool transparent, bool smooth, bool keepAlpha);
// The box of the pixels whose alpha is not 0; false (and an empty box) when there are none.
bool FrameImage_OpaqueBounds(const FrameImage& image, tagQXRECT* box);
// Each pixel's alpha becomes the brightness ((r + g + b) / 3) of the source pixel at the same
// place (the source scaled by nearest pixel when the sizes differ).
void FrameImage_SetAlphaFrom(FrameImage* image, const FrameImage& source);
