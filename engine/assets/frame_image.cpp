// assets/frame_image.cpp: the in-memory frame images of run-time sprites and backgrounds.
#include "assets/frame_image.h"

#include <algorithm>
#include <new>

// One colour everywhere.
FrameImage FrameImage_Make(int32_t width, int32_t height, uint32_t colour)
{
    FrameImage f;
    // A negative size counts as 0, so the casts to size_t below cannot turn it into a huge pixel
    // count.
    f.width = std::max(width, 0);
    f.height = std::max(height, 0);
    // The factors are widened before they are multiplied: 50000 x 50000 is 2.5 billion, beyond
    // int32_t.
    f.pixels.assign(size_t(f.width) * size_t(f.height), colour);
    return f;
}

// Pixels of the size, or an empty image when they cannot be had.
bool FrameImage_Allocate(FrameImage* image, int32_t width, int32_t height)
{
    *image = FrameImage{};
    try {
        image->pixels.resize(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The size is set only once the pixels exist, so after a failure the image is still 0 x 0 and
    // matches its empty pixel list.
    image->width = std::max(width, 0);
    image->height = std::max(height, 0);
    return true;
}

// A rectangle of an image.
FrameImage FrameImage_Part(const FrameImage& image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    FrameImage f = FrameImage_Make(width, height, 0);
    for (int32_t r = 0; r < f.height; ++r)
        for (int32_t c = 0; c < f.width; ++c) {
            // In 64 bits, since x + c may pass the int32_t range when the rectangle starts near
            // its end.
            const int64_t sx = int64_t(x) + c, sy = int64_t(y) + r;
            if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height)
                f.pixels[size_t(r) * size_t(f.width) + size_t(c)] = image.pixels[size_t(sy * image.width + sx)];
        }
    return f;
}

// Nearest-pixel scaling.
FrameImage FrameImage_Stretch(const FrameImage& image, int32_t width, int32_t height)
{
    if (image.width == width && image.height == height)
        return image;
    FrameImage f = FrameImage_Make(width, height, 0);
    // There is no pixel to sample, so the result stays transparent black at the size asked for.
    if (image.width <= 0 || image.height <= 0)
        return f;
    for (int32_t r = 0; r < f.height; ++r)
        for (int32_t c = 0; c < f.width; ++c) {
            // Rounds down to a source pixel: 3 columns stretched to 6 read columns 0, 0, 1, 1, 2,
            // 2. As c stays below f.width, sx stays below image.width.
            const int64_t sx = int64_t(c) * image.width / f.width, sy = int64_t(r) * image.height / f.height;
            f.pixels[size_t(r) * size_t(f.width) + size_t(c)] = image.pixels[size_t(sy * image.width + sx)];
        }
    return f;
}

// Frame conversion with background removal and smoothing.
FrameImage FrameImage_Convert(const FrameImage& image, bool transparent, bool smooth, bool keepAlpha)
{
    FrameImage f = image;
    FrameImage_ConvertInPlace(&f, transparent, smooth, keepAlpha);
    return f;
}

// In place: smoothing only halves opaque pixels and only looks for transparent ones, so the
// pixels it has changed never change its later decisions.
void FrameImage_ConvertInPlace(FrameImage* image, bool transparent, bool smooth, bool keepAlpha)
{
    FrameImage& f = *image;
    // The empty test must come before the key is read: without pixels there is no bottom-left one.
    if (keepAlpha || f.pixels.empty())
        return;
    // The first pixel of the last row. Its alpha is masked off, so pixels match by colour alone.
    const uint32_t key = f.pixels[size_t(f.height - 1) * size_t(f.width)] & 0xFFFFFFu;
    // Removed pixels keep their colour and lose only their alpha; the others become fully opaque
    // whatever alpha they had, so 0x80FF0000 turns into 0xFFFF0000.
    for (uint32_t& p : f.pixels)
        p = (transparent && (p & 0xFFFFFFu) == key) ? (p & 0xFFFFFFu) : (p | 0xFF000000u);
    if (!transparent || !smooth)
        return;
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            uint32_t& p = f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
            if ((p >> 24) == 0)
                continue;
            bool edge = false;
            for (int k = 0; k < 4 && !edge; ++k) {
                // k picks the right, left, lower and upper neighbour in turn. Places outside the
                // image are skipped, so the border alone does not make a pixel an edge.
                const int32_t nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                if (nx >= 0 && ny >= 0 && nx < f.width && ny < f.height)
                    edge = (f.pixels[size_t(ny) * size_t(f.width) + size_t(nx)] >> 24) == 0;
            }
            if (edge)
                p = (p & 0xFFFFFFu) | 0x7F000000u;
        }
}

// Opaque bounds.
bool FrameImage_OpaqueBounds(const FrameImage& image, tagQXRECT* box)
{
    // The starting values lie outside the image on the far side, so the first opaque pixel
    // replaces all four; r still being -1 afterwards means none was found.
    int32_t l = image.width, t = image.height, r = -1, b = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (image.pixels[size_t(y) * size_t(image.width) + size_t(x)] >> 24) {
                // Both ends are inclusive: a single opaque pixel at (3, 2) gives the box 3, 2, 3,
                // 2.
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    if (r < 0) {
        *box = tagQXRECT{};
        return false;
    }
    *box = tagQXRECT{l, t, r, b};
    return true;
}

// Alpha from the source's brightness.
void FrameImage_SetAlphaFrom(FrameImage* image, const FrameImage& source)
{
    // A copy at the target's own size, so index i means the same place in both images. An empty
    // source comes back as transparent black and makes the whole target transparent.
    const FrameImage s = FrameImage_Stretch(source, image->width, image->height);
    if (s.pixels.size() != image->pixels.size())
        return;
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const uint32_t p = s.pixels[i];
        // The sum is at most 765, so the result fits the alpha byte: 255, 128 and 0 give 383 / 3 =
        // 127.
        const uint32_t bright = ((p & 255) + ((p >> 8) & 255) + ((p >> 16) & 255)) / 3;
        image->pixels[i] = (image->pixels[i] & 0xFFFFFFu) | bright << 24;
    }
}
