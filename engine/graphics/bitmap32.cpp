// graphics/bitmap32.cpp: CBitmap32.
#include "graphics/bitmap32.h"

#include "graphics/bitmap.h"

#include "core/mem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Zero-filled pixels of a size; valid.
void CBitmap32::Allocate(int32_t w, int32_t h)
{
    // Any earlier block is released first, so this also works on a bitmap that already has pixels.
    // Callers make sure that both sides are at least 1.
    MemFree(pixels_);
    width_ = w;
    height_ = h;
    size_ = w * h * 4;
    pixels_ = static_cast<uint8_t*>(MemAlloc(size_t(size_), __FILE__, __LINE__, true));
    valid_ = true;
}

// Filled with a colour.
CBitmap32::CBitmap32(int32_t w, int32_t h, uint32_t colour)
{
    Allocate(w < 1 ? 1 : w, h < 1 ? 1 : h);
    // Swaps the outer bytes of the colour and forces full alpha: 0x112233 becomes the word
    // 0xFF332211, which lies in little-endian memory as 11 22 33 FF.
    const uint32_t word = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF) | 0xFF000000u;
    auto* p = reinterpret_cast<uint32_t*>(pixels_);
    for (int64_t i = 0; i < int64_t(width_) * height_; i++)
        p[i] = word;
}

// A copy.
CBitmap32::CBitmap32(const CBitmap32& o)
{
    // A copy of an invalid bitmap stays empty and invalid.
    if (!o.valid_)
        return;
    Allocate(o.width_, o.height_);
    std::memcpy(pixels_, o.pixels_, size_t(size_));
}

// Frees the pixels.
CBitmap32::~CBitmap32()
{
    MemFree(pixels_);
    pixels_ = nullptr;
    valid_ = false;
    size_ = 0;
}

// A rectangle of a source.
CBitmap32* CBitmap32::FromRegion(const CBitmap32* src, int32_t x, int32_t y, int32_t w, int32_t h)
{
    auto* b = new CBitmap32();
    // The sums are made in 64 bits, so a large x plus w cannot wrap round and pass as inside. A
    // rejected rectangle still returns an object, which the caller must delete.
    if (!src || !src->valid_ || x < 0 || y < 0 || w < 1 || h < 1 || int64_t(x) + w > src->width_ ||
        int64_t(y) + h > src->height_)
        return b;
    b->Allocate(w, h);
    for (int32_t r = 0; r < h; r++)
        std::memcpy(b->pixels_ + size_t(r) * size_t(w) * 4,
                    src->pixels_ + (size_t(y + r) * size_t(src->width_) + size_t(x)) * 4, size_t(w) * 4);
    return b;
}

// A gradient through a 24-bit TBitmap.
CBitmap32* CBitmap32::FromGradient(int32_t width, int32_t height, uint32_t c1, uint32_t c2, int32_t kind)
{
    TBitmap* tb = TBitmap::Create();
    const int32_t w = std::max(width, 1), h = std::max(height, 1);
    // Three bytes a pixel are enough, because FromTBitmap sets every alpha to 255 at the end. The
    // format and size must be set before Lock allocates the rows.
    tb->SetPixelFormat(6);
    tb->SetWidth(w);
    tb->SetHeight(h);
    uint8_t* row0 = nullptr;
    int32_t stride = 0;
    tb->Lock(0, &row0, &stride);
    auto put = [&](int32_t x, int32_t y, double t) {
        uint8_t* p = row0 + int64_t(y) * stride + int64_t(x) * 3;
        for (int ch = 0; ch < 3; ch++) {
            const double a = double(c1 >> (8 * ch) & 0xFF), b = double(c2 >> (8 * ch) & 0xFF);
            // The low byte of the colour lands in the last of the three bytes, giving the same
            // blue, green, red order as the filled constructor. Rounding keeps both end colours
            // exact at t = 0 and t = 1.
            p[2 - ch] = uint8_t(std::lrint(t * b + (1 - t) * a));
        }
    };
    // With a side below 1 nothing is drawn, and the zeroed rows become opaque black, at least one
    // pixel in size.
    if (width >= 1 && height >= 1) {
        const double half = double(std::min(w, h) / 2);
        for (int32_t y = 0; y < h && kind != 3; y++)
            for (int32_t x = 0; x < w; x++) {
                double t = 0;
                switch (kind) {
                // t stops short of 1: a width of 4 gives 0, 0.25, 0.5 and 0.75, so the last column
                // is not quite the second colour.
                case 0: t = double(x) / w; break;
                case 1: t = double(y) / h; break;
                case 2: t = double(std::min({x, w - 1 - x, y, h - 1 - y})) / half; break;
                // Distance to the nearer side over half the width: a width of 5 gives 0, 0.5, 1,
                // 0.5, 0, while a width of 4 gives 0, 0.5, 0.5, 0.
                case 4: t = double(std::min(x, w - 1 - x)) / double(w / 2); break;
                case 5: t = double(std::min(y, h - 1 - y)) / double(h / 2); break;
                // An unknown kind writes no pixel and ends up black.
                default: continue;
                }
                put(x, y, t);
            }
        if (kind == 3) {
            // The first colour goes everywhere first, since the corners lie outside even the
            // largest ellipse.
            for (int32_t y = 0; y < h; y++)
                for (int32_t x = 0; x < w; x++)
                    put(x, y, 0);
            // Draws filled ellipses from the outside in, each one pixel smaller on every side and
            // painted over the one before, so a pixel keeps the t of the smallest ellipse that
            // holds it. As i stays below half the shorter side, both radii are at least 1 and the
            // divisions below are sound.
            for (int32_t i = 0; i < std::min(w, h) / 2; i++) {
                const double t = double(i) / half;
                const double rx = double(w - 2 * i) / 2, ry = double(h - 2 * i) / 2;
                for (int32_t y = i; y <= h - 1 - i; y++)
                    for (int32_t x = i; x <= w - 1 - i; x++) {
                        const double dx = x - w / 2.0, dy = y - h / 2.0;
                        if (dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1)
                            put(x, y, t);
                    }
            }
        }
    }
    tb->Unlock();
    CBitmap32* b = FromTBitmap(tb, false, false);
    delete tb;
    return b;
}

// Opaque conversion.
CBitmap32* CBitmap32::FromTBitmap(IBitmap* bm, bool removeBackground, bool smooth)
{
    auto* b = new CBitmap32();
    if (!bm)
        return b;
    TBitmap* copy = nullptr;
    // Assign copies the format of a TBitmap too, so one of 16 bits or fewer fails the second test
    // and the result is invalid. Another IBitmap class leaves the copy at its default format 7 and
    // size 0, which passes.
    if (bm->GetPixelFormat() != 6 && bm->GetPixelFormat() != 7) {
        copy = TBitmap::Create();
        copy->Assign(bm);
        bm = copy;
        if (bm->GetPixelFormat() != 6 && bm->GetPixelFormat() != 7) {
            delete copy;
            return b;
        }
    }
    const int32_t w = bm->GetWidth(), h = bm->GetHeight();
    if (w > 0 && h > 0) {
        b->Allocate(w, h);
        const int bpp = bm->GetPixelFormat() == 6 ? 3 : 4;
        for (int32_t y = 0; y < h; y++) {
            uint8_t* row = nullptr;
            bm->Lock(y, &row, nullptr);
            for (int32_t x = 0; x < w; x++) {
                uint8_t* o = b->pixels_ + (size_t(y) * size_t(w) + size_t(x)) * 4;
                // Three bytes are copied in source order, so no channels are swapped; a fourth
                // source byte is ignored.
                std::memcpy(o, row + size_t(x) * size_t(bpp), 3);
                o[3] = 255;
            }
            bm->Unlock();
        }
    } else {
        // An empty source gives a bitmap that is valid but has no pixels, which is why the methods
        // below test the sides as well as valid_.
        b->valid_ = true;
        b->width_ = w > 0 ? w : 0;
        b->height_ = h > 0 ? h : 0;
    }
    delete copy;
    b->Clean(removeBackground, smooth);
    return b;
}

// Alpha-keeping conversion.
CBitmap32* CBitmap32::FromTBitmapAlpha(IBitmap* bm, bool removeBackground, bool smooth)
{
    auto* b = new CBitmap32();
    // Only format 7 has an alpha byte to keep. Here an empty source gives an invalid bitmap,
    // unlike in FromTBitmap.
    if (!bm || bm->GetPixelFormat() != 7)
        return b;
    const int32_t w = bm->GetWidth(), h = bm->GetHeight();
    if (w <= 0 || h <= 0)
        return b;
    b->Allocate(w, h);
    for (int32_t y = 0; y < h; y++) {
        uint8_t* row = nullptr;
        bm->Lock(y, &row, nullptr);
        std::memcpy(b->pixels_ + size_t(y) * size_t(w) * 4, row, size_t(w) * 4);
        bm->Unlock();
    }
    b->Clean(removeBackground, smooth);
    return b;
}

// One of the two conversions.
CBitmap32* CBitmap32::FromTBitmapEx(IBitmap* bm, bool removeBackground, bool smooth, bool keepAlpha)
{
    return keepAlpha ? FromTBitmapAlpha(bm, removeBackground, smooth) : FromTBitmap(bm, removeBackground, smooth);
}

// The clean-up steps of the conversions.
void CBitmap32::Clean(bool removeBackground, bool smooth)
{
    if (!removeBackground)
        return;
    // The order matters: the first step makes the transparent pixels that the other two look for,
    // and bleeding picks neighbours by their alpha, so it runs before smoothing lowers it. Without
    // removeBackground, smooth has no effect.
    RemoveBackground();
    BleedTransparent();
    if (smooth)
        SmoothEdges();
}

// The bottom-left pixel's colour becomes transparent everywhere.
void CBitmap32::RemoveBackground()
{
    if (!valid_ || width_ == 0 || height_ == 0)
        return;
    // Row 0 is the top, so the last row holds the bottom-left pixel. Alpha is left out of the
    // comparison, and writing the bare key clears it while keeping the colour.
    const uint32_t key = At(0, height_ - 1) & 0xFFFFFF;
    auto* p = reinterpret_cast<uint32_t*>(pixels_);
    for (int64_t i = 0; i < int64_t(width_) * height_; i++)
        if ((p[i] & 0xFFFFFF) == key)
            p[i] = key;
}

// Transparent pixels take the colour of a neighbour with alpha.
void CBitmap32::BleedTransparent()
{
    if (!valid_ || width_ == 0 || height_ == 0)
        return;
    for (int32_t y = 0; y < height_; y++)
        for (int32_t x = 0; x < width_; x++) {
            uint32_t& p = At(x, y);
            // The alpha is the top byte of the word, so a value above 0xFFFFFF means any alpha
            // other than 0.
            if (p > 0xFFFFFF)
                continue;
            const uint32_t* n = nullptr;
            if (x > 0 && At(x - 1, y) > 0xFFFFFF)
                n = &At(x - 1, y);
            else if (x + 1 < width_ && At(x + 1, y) > 0xFFFFFF)
                n = &At(x + 1, y);
            else if (y > 0 && At(x, y - 1) > 0xFFFFFF)
                n = &At(x, y - 1);
            else if (y + 1 < height_ && At(x, y + 1) > 0xFFFFFF)
                n = &At(x, y + 1);
            // The colour is taken without its alpha, so a filled pixel does not count as a source
            // for the next one. The colour spreads by one pixel only, whatever the scan order.
            if (n)
                p = *n & 0xFFFFFF;
        }
}

// Pixels around each transparent one lose 32 of alpha.
void CBitmap32::SmoothEdges()
{
    if (!valid_ || width_ == 0 || height_ == 0)
        return;
    for (int32_t y = 0; y < height_; y++)
        for (int32_t x = 0; x < width_; x++) {
            if (At(x, y) > 0xFFFFFF)
                continue;
            for (int32_t yy = std::max(0, y - 1); yy <= std::min(height_ - 1, y + 1); yy++)
                for (int32_t xx = std::max(0, x - 1); xx <= std::min(width_ - 1, x + 1); xx++) {
                    uint32_t& q = At(xx, yy);
                    // The test keeps the subtraction from borrowing below zero. The loss adds up
                    // per transparent neighbour: a pixel on a straight edge touches three and
                    // falls from 255 to 159, a lone one touches eight and stops at 31. As this
                    // works in place, a pixel that reaches 0 before the scan gets to it counts as
                    // transparent in turn.
                    if ((q >> 24) >= 32)
                        q -= 32u << 24;
                }
        }
}

// Nearest-below resampling.
void CBitmap32::Stretch(int32_t w, int32_t h)
{
    if (!valid_ || (w == width_ && h == height_) || w < 1 || h < 1)
        return;
    auto* np = static_cast<uint8_t*>(MemAlloc(size_t(w) * size_t(h) * 4, __FILE__, __LINE__, true));
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            // Rounds down to the source pixel: 4 columns shrunk to 2 take columns 0 and 2, and 2
            // stretched to 4 take 0, 0, 1, 1. The old pixels are read throughout, so they are
            // freed only after the loop.
            const int64_t sx = int64_t(x) * width_ / w, sy = int64_t(y) * height_ / h;
            if (sx < width_ && sy < height_)
                std::memcpy(np + (size_t(y) * size_t(w) + size_t(x)) * 4, pixels_ + (size_t(sy) * size_t(width_) + size_t(sx)) * 4, 4);
        }
    MemFree(pixels_);
    pixels_ = np;
    width_ = w;
    height_ = h;
    size_ = w * h * 4;
}

// Alpha from another bitmap's brightness.
void CBitmap32::SetAlphaFrom(const CBitmap32* o)
{
    if (!o || !valid_ || !o->valid_)
        return;
    const int32_t w = std::min(width_, o->width_), h = std::min(height_, o->height_);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint8_t* p = pixels_ + (size_t(y) * size_t(width_) + size_t(x)) * 4;
            const uint8_t* q = o->pixels_ + (size_t(y) * size_t(o->width_) + size_t(x)) * 4;
            const int32_t v = (q[0] + q[1] + q[2]) / 3;
            // Alpha is only ever lowered: 200 against a pixel of 255, 0, 0 becomes 85, but 50
            // stays 50. The plain average gives the same result for either colour byte order.
            p[3] = uint8_t(std::min<int32_t>(p[3], v));
        }
}

// The box of the pixels with alpha.
int32_t* CBitmap32::GetOpaqueBounds() const
{
    auto* r = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * 4, __FILE__, __LINE__, true));
    if (!valid_ || width_ == 0 || height_ == 0)
        return r;
    // Starts with the box inside out so that the first pixel found sets all four sides; right and
    // bottom are inclusive. With no such pixel it stays that way, so a transparent 4 x 3 bitmap
    // gives {3, 2, 0, 0}.
    r[0] = width_ - 1;
    r[1] = height_ - 1;
    const auto* p = reinterpret_cast<const uint32_t*>(pixels_);
    for (int32_t y = 0; y < height_; y++)
        for (int32_t x = 0; x < width_; x++)
            if (p[int64_t(y) * width_ + x] > 0xFFFFFF) {
                r[0] = std::min(r[0], x);
                r[1] = std::min(r[1], y);
                r[2] = std::max(r[2], x);
                r[3] = std::max(r[3], y);
            }
    return r;
}

// A 32-bit TBitmap copy.
TBitmap* CBitmap32::ToTBitmap() const
{
    return valid_ ? TBitmap_FromPixels(pixels_, width_, height_) : nullptr;
}
