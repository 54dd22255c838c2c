// Bitmap blocks (TBitmap, BitmapLoader) and CBitmap32: strides, blocks made at the first lock,
// colour and gradient constructors, conversions with and without alpha, background removal and
// smoothing, stretching, regions and opaque bounds.
#include "core/mem.h"
#include "graphics/bitmap.h"
#include "graphics/bitmap32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
// Builds tiny bitmaps from known words, converts or changes them and reads whole pixels back. Make
// fills a locked TBitmap, CBitmap32 takes its pixels from that, and Pixel treats the result as
// rows of GetWidth words with no padding. A word holds alpha in its top byte, then red, green and
// blue, so the tests shift by 24 for alpha and mask with 0xFF for blue.
uint32_t Pixel(const CBitmap32& b, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(b.GetData(nullptr))[y * b.GetWidth() + x];
}
// A 32-bit TBitmap of w x h words.
std::unique_ptr<TBitmap> Make(int w, int h, const std::vector<uint32_t>& words)
{
    std::unique_ptr<TBitmap> b(TBitmap::Create());
    b->SetWidth(w);
    b->SetHeight(h);
    uint8_t* row = nullptr;
    // Both sizes must be set before this first lock, which makes the block from them. The copy
    // length comes from words, so that must hold no more than w * h entries.
    b->Lock(0, &row, nullptr);
    std::memcpy(row, words.data(), words.size() * 4);
    return b;
}
}  // namespace

TEST(TBitmap, StridesAndBlocks)
{
    std::unique_ptr<TBitmap> b(TBitmap::Create());
    EXPECT_EQ(b->GetPixelFormat(), 7);
    EXPECT_EQ(b->GetWidth(), 0);
    struct Case {
        // Strides are tight, not rounded up to 4 bytes: ten pixels take 5 bytes in format 2 and 30
        // in format 6.
        int format, stride;
    } cases[] = {{1, 1}, {2, 5}, {3, 10}, {5, 20}, {6, 30}, {7, 40}, {9, 40}};
    b->SetWidth(10);
    for (const Case& c : cases) {
        b->SetPixelFormat(c.format);
        EXPECT_EQ(b->Stride(), c.stride) << c.format;
    }
    b->SetWidth(100);
    b->SetPixelFormat(7);
    b->SetHeight(50);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    uint8_t* start = b->Lock(3, &row, &stride);
    // Row 3 starts 3 * 400 bytes in. The block is 400 * 50 = 20,000 pixel bytes and 52 more.
    EXPECT_EQ(row - start, 1200);
    EXPECT_EQ(b->BlockSize(), 20052);
    b->SetWidth(10);  // the block keeps its size
    EXPECT_EQ(b->Stride(), 40);
    EXPECT_EQ(b->BlockSize(), 20052);

    const uint8_t px[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    BitmapLoader loader(px, 2, 2);
    std::unique_ptr<TBitmap> f(loader.GetFrame(0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetWidth(), 2);
    EXPECT_EQ(f->Stride(), 8);
    EXPECT_EQ(std::memcmp(f->Lock(0, nullptr, nullptr), px, 16), 0);
    EXPECT_EQ(loader.GetFrame(1), nullptr);
}

TEST(CBitmap32, ConstructorsAndConversions)
{
    CBitmap32 one(0, -5, 0x0000FF);
    EXPECT_EQ(one.GetWidth(), 1);
    EXPECT_EQ(Pixel(one, 0, 0), 0xFFFF0000u);  // bytes blue, green, red = 0, 0, 255
    std::unique_ptr<CBitmap32> g(CBitmap32::FromGradient(4, 1, 0x000000, 0xFFFFFF, 0));
    // Each value is x * 255 / 4 rounded: 63.75 gives 64 and 191.25 gives 191, so the end colour
    // itself is not reached.
    const uint32_t columns[4] = {0, 64, 128, 191};
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(Pixel(*g, x, 0) & 0xFF, columns[x]);
    auto half = Make(2, 1, {0x80112233u, 0x00445566u});
    std::unique_ptr<CBitmap32> opaque(CBitmap32::FromTBitmap(half.get(), false, false));
    std::unique_ptr<CBitmap32> kept(CBitmap32::FromTBitmapAlpha(half.get(), false, false));
    EXPECT_EQ(Pixel(*opaque, 0, 0), 0xFF112233u);
    EXPECT_EQ(Pixel(*kept, 0, 0), 0x80112233u);
    std::unique_ptr<TBitmap> back(kept->ToTBitmap());
    EXPECT_EQ(back->GetWidth(), 2);
    // Background removal: the bottom-left colour goes transparent, then takes a neighbour's colour.
    auto bg = Make(3, 1, {0xFFFFFFFFu, 0xFF0000FFu, 0xFFFFFFFFu});
    std::unique_ptr<CBitmap32> cut(CBitmap32::FromTBitmap(bg.get(), true, false));
    EXPECT_EQ(Pixel(*cut, 0, 0), 0x000000FFu);
    EXPECT_EQ(Pixel(*cut, 1, 0), 0xFF0000FFu);
    CBitmap32 copy(*cut);
    EXPECT_EQ(Pixel(copy, 2, 0), 0x000000FFu);
    CBitmap32 invalid;
    CBitmap32 invalidCopy(invalid);
    EXPECT_FALSE(invalidCopy.IsValid());
}

TEST(CBitmap32, SmoothStretchRegionsAndBounds)
{
    // An opaque 3 x 3 block inside a transparent 5 x 5 area.
    std::vector<uint32_t> w(25, 0x00000000u);
    for (int y = 1; y < 4; y++)
        for (int x = 1; x < 4; x++)
            w[size_t(y * 5 + x)] = 0xFF808080u;
    // The bitmap from Make dies at the end of this statement, so the conversion has to take its
    // own copy of the pixels.
    std::unique_ptr<CBitmap32> b(CBitmap32::FromTBitmapAlpha(Make(5, 5, w).get(), false, false));
    b->SmoothEdges();
    EXPECT_EQ(Pixel(*b, 2, 2) >> 24, 255u);            // the centre keeps its alpha
    EXPECT_EQ(Pixel(*b, 2, 1) >> 24, 255u - 3 * 32);  // an edge pixel: three transparent neighbours
    EXPECT_EQ(Pixel(*b, 1, 1) >> 24, 255u - 5 * 32);  // a corner: five
    int32_t* r = b->GetOpaqueBounds();
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[3], 3);
    MemFree(r);
    std::unique_ptr<CBitmap32> clear(CBitmap32::FromTBitmapAlpha(Make(8, 8, std::vector<uint32_t>(64, 0)).get(), false, false));
    r = clear->GetOpaqueBounds();
    // With nothing opaque the low bounds end at 7, the last index, and the high one at 0, so low
    // above high means empty.
    EXPECT_EQ(r[0], 7);
    EXPECT_EQ(r[1], 7);
    EXPECT_EQ(r[2], 0);
    MemFree(r);
    std::vector<uint32_t> grid(16);
    for (int i = 0; i < 16; i++)
        grid[size_t(i)] = 0xFF000000u | uint32_t(i);
    std::unique_ptr<CBitmap32> s(CBitmap32::FromTBitmapAlpha(Make(4, 4, grid).get(), false, false));
    std::unique_ptr<CBitmap32> region(CBitmap32::FromRegion(s.get(), 1, 1, 3, 3));
    EXPECT_EQ(Pixel(*region, 0, 0) & 0xFF, 5u);
    // The last two arguments are a width and a height: 2 + 3 passes the four columns, and the
    // result is invalid rather than clipped.
    std::unique_ptr<CBitmap32> outside(CBitmap32::FromRegion(s.get(), 2, 0, 3, 1));
    EXPECT_FALSE(outside->IsValid());
    s->Stretch(2, 2);
    // Halving picks pixels without blending: target (1, 1) takes source (2, 2), which is 2 * 4 + 2
    // = 10.
    EXPECT_EQ(Pixel(*s, 1, 0) & 0xFF, 2u);
    EXPECT_EQ(Pixel(*s, 0, 1) & 0xFF, 8u);
    EXPECT_EQ(Pixel(*s, 1, 1) & 0xFF, 10u);
}
