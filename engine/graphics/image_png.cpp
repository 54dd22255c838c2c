// graphics/image_png.cpp: PNG decoding through libpng from memory.
#include "graphics/image_png.h"

#include "core/console.h"
#include "graphics/image_codecs.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

int32_t g_TextureScale = 1;

namespace {
// The held image.
uint8_t* s_pixels = nullptr;
png_bytep* s_rows = nullptr;

// The memory source: bytes after the signature, never read past the end.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// libpng's read callback over the memory source.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (!src || length > src->size - src->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, src->data + src->position, length);
    src->position += length;
}

// libpng's messages go to the output console instead of standard error.
void OnError(png_structp png, png_const_charp message)
{
    g_OutputConsole->Output("libpng: %s\n", message);
    png_longjmp(png, 1);
}
// Warnings are dropped.
void OnWarning(png_structp, png_const_charp) {}

// The most libpng may take in one block: an ancillary chunk's data (a text, a profile) is read
// whole, and libpng only warns about a chunk longer than its limit before allocating and
// clearing it, so a 240-byte file claiming a 2 GB text would cost 2 GB. A refused block makes
// libpng skip the chunk; row buffers of the widest image allowed are far smaller.
constexpr png_alloc_size_t kBlockMax = 8000000;
png_voidp LimitedAlloc(png_structp, png_alloc_size_t size) { return size <= kBlockMax ? std::malloc(size) : nullptr; }
void LimitedFree(png_structp, png_voidp block) { std::free(block); }

// Halves the held image in place while the scale asks for it.
void ApplyTextureScale(int32_t* w, int32_t* h)
{
    int32_t s = g_TextureScale;
    while (s > 1 && *w >= 2 && *h >= 2) {
        ScaleImageBox(*w / 2, *h / 2, s_pixels, *w, *h, s_pixels);
        *w /= 2;
        *h /= 2;
        const bool more = s > 3;
        s /= 2;
        if (!more)
            break;
    }
}

// The held image's block, from malloc.
uint8_t* AllocateHeld(void*, int32_t w, int32_t h)
{
    s_pixels = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(h) * 4));
    return s_pixels;
}

// The decode proper, the pixels into the block allocate gives once the size is known; false
// after a libpng error (structures destroyed, the block and the row list kept for the caller
// to free).
bool Decode(const uint8_t* data, size_t size, int32_t* outW, int32_t* outH, bool headerOnly, ImageAllocate allocate,
            void* user)
{
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning, nullptr,
                                               LimitedAlloc, LimitedFree);
    if (!png)
        return false;
    png_set_chunk_malloc_max(png, kBlockMax);
    png_set_user_limits(png, png_uint_32(kImageMaxSide), png_uint_32(kImageMaxSide));
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemorySource src{data, size, 8};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, ReadFromMemory);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (headerOnly) {
        *outW = int32_t(w);
        *outH = int32_t(h);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    if (!Image_SizeAllowed(w, h, "PNG"))
        png_error(png, "the image is too large");
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16)
        png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (trns)
        png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!trns && (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_PALETTE))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != size_t(w) * 4)
        png_error(png, "unexpected row size after the transforms");
    s_rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    uint8_t* pixels = s_rows ? allocate(user, int32_t(w), int32_t(h)) : nullptr;
    if (!pixels) {
        g_OutputConsole->Output("PNG: out of memory for an image of %u x %u\n", unsigned(w), unsigned(h));
        png_error(png, "out of memory");
    }
    for (png_uint_32 y = 0; y < h; y++)
        s_rows[y] = pixels + rowBytes * y;
    png_read_image(png, s_rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(s_rows);
    s_rows = nullptr;
    *outW = int32_t(w);
    *outH = int32_t(h);
    return true;
}
}  // namespace

// Decodes into the caller's block.
bool PNG_DecodeInto(const uint8_t* data, size_t size, ImageAllocate allocate, void* user, int32_t* width,
                    int32_t* height)
{
    if (!PNG_IsPNG(data, size))
        return false;
    int32_t w = -1, h = -1;
    const bool ok = Decode(data, size, &w, &h, false, allocate, user);  // the held image is not touched
    std::free(s_rows);
    s_rows = nullptr;
    if (!ok) {
        g_OutputConsole->Output("ReadPNG :: a PNG error occured\n");
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// Signature test.
bool PNG_IsPNG(const uint8_t* data, size_t size) { return data && size >= 8 && png_sig_cmp(data, 0, 8) == 0; }

// Decodes.
uint8_t* ReadPNGImage(const uint8_t* data, size_t size, int32_t* width, int32_t* height, bool scalingAllowed)
{
    FreePNGImage();
    *width = *height = -1;
    if (!PNG_IsPNG(data, size)) {
        g_OutputConsole->Output("Not a PNG\n");
        g_OutputConsole->Output("ReadPNG :: a PNG error occured\n");
        return nullptr;
    }
    int32_t w = -1, h = -1;
    if (!Decode(data, size, &w, &h, false, AllocateHeld, nullptr)) {
        FreePNGImage();
        g_OutputConsole->Output("ReadPNG :: a PNG error occured\n");
        return nullptr;
    }
    if (scalingAllowed)
        ApplyTextureScale(&w, &h);
    *width = w;
    *height = h;
    return s_pixels;
}

// Releases the held image.
void FreePNGImage()
{
    std::free(s_pixels);
    std::free(s_rows);
    s_pixels = nullptr;
    s_rows = nullptr;
}

// The header's size.
bool PNG_GetSize(const uint8_t* data, size_t size, int32_t* width, int32_t* height)
{
    if (!PNG_IsPNG(data, size)) {
        g_OutputConsole->Output("Not a PNG\n");
        return false;
    }
    int32_t w, h;
    uint8_t* keep = s_pixels;  // a header read never touches the held image
    png_bytep* keepRows = s_rows;
    const bool ok = Decode(data, size, &w, &h, true, AllocateHeld, nullptr);
    s_pixels = keep;
    s_rows = keepRows;
    if (!ok) {
        g_OutputConsole->Output("getTextureInfo :: a PNG error occured\n");
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

// 2 x 2 box average with 16.16 steps.
void ScaleImageBox(int32_t dw, int32_t dh, uint8_t* dst, int32_t sw, int32_t sh, const uint8_t* src)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const uint32_t stepX = uint32_t((int64_t(sw) << 16) / dw), stepY = uint32_t((int64_t(sh) << 16) / dh);
    uint32_t fy = 0;
    for (int32_t y = 0; y < dh; y++, fy += stepY) {
        const int32_t sy = int32_t(fy >> 16), sy2 = sy + 1 < sh ? sy + 1 : sy;
        uint32_t fx = 0;
        for (int32_t x = 0; x < dw; x++, fx += stepX) {
            const int32_t sx = int32_t(fx >> 16), sx2 = sx + 1 < sw ? sx + 1 : sx;
            const uint8_t* a = src + (size_t(sy) * size_t(sw) + size_t(sx)) * 4;
            const uint8_t* b = src + (size_t(sy) * size_t(sw) + size_t(sx2)) * 4;
            const uint8_t* c = src + (size_t(sy2) * size_t(sw) + size_t(sx)) * 4;
            const uint8_t* d = src + (size_t(sy2) * size_t(sw) + size_t(sx2)) * 4;
            uint8_t out[4];
            for (int k = 0; k < 4; k++)
                out[k] = uint8_t((a[k] + b[k] + c[k] + d[k]) >> 2);
            std::memcpy(dst + (size_t(y) * size_t(dw) + size_t(x)) * 4, out, 4);
        }
    }
}
