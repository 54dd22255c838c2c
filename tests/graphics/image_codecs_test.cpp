// Image decoding and encoding: the PNG suite against its expected pixels, texture-scale
// halving, PNG files written into the save area and read back, JPEG (grey, truncated, corrupt)
// and GIF (transparency, animation, interlacing, damage) decoded from memory, and the size
// limits that refuse hostile headers before their pixels are allocated.
#include "../io/io_fixture.h"
#include "core/mem.h"
#include "datafile/png.h"
#include "graphics/image_codecs.h"
#include "graphics/image_png.h"
#include "support/console_capture.h"
#include "support/image_files.h"
#include "support/shared_testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
// The numbers of a JSON array file.
std::vector<int> ReadNumbers(const std::string& path)
{
    std::ifstream f(path);
    std::vector<int> out;
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    int v = 0;
    bool in = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            in = true;
        } else if (in) {
            out.push_back(v);
            v = 0;
            in = false;
        }
    }
    return out;
}

}  // namespace

TEST(PngDecode, SuiteImagesGiveTheirExpectedPixels)
{
    std::string why;
    const std::string dir = SharedTestData_Path("pngsuite", &why);
    if (dir.empty())
        GTEST_SKIP() << why;
    // Colour types and depths: grey 1-16 bits, RGB 8 and 16, palettes 1-8 bits (with tRNS),
    // grey and RGB with alpha, interlaced; 16-bit images against their 8-bit reduction.
    const char* const kCases[][2] = {
        {"basn0g01", "basn0g01"}, {"basn0g02", "basn0g02"}, {"basn0g04", "basn0g04"}, {"basn0g08", "basn0g08"},
        {"basn0g16", "basn0g16_to8"}, {"basn2c08", "basn2c08"}, {"basn2c16", "basn2c16_to8"},
        {"basn3p01", "basn3p01"}, {"basn3p08", "basn3p08"}, {"basn4a08", "basn4a08"}, {"basn6a08", "basn6a08"},
        {"basn6a16", "basn6a16"}, {"basi3p08", "basi3p08"}, {"basi6a08", "basi6a08"},
        {"tbbn3p08", "tbbn3p08"}, {"tp1n3p08", "tp1n3p08"}, {"tbbn0g04", "tbbn0g04"}, {"s01n3p01", "s01n3p01"},
    };
    for (const auto& c : kCases) {
        const std::vector<uint8_t> png = ReadBytes(dir + "/png/" + c[0] + ".png");
        std::vector<int> want = ReadNumbers(dir + "/json/" + c[1] + ".json");
        if (*std::max_element(want.begin(), want.end()) > 255)  // 16-bit values: their high bytes
            for (int& v : want)
                v >>= 8;
        int32_t w = 0, h = 0;
        const uint8_t* px = ReadPNGImage(png.data(), png.size(), &w, &h, false);
        ASSERT_NE(px, nullptr) << c[0];
        ASSERT_EQ(size_t(w) * size_t(h) * 4, want.size()) << c[0];
        int bad = 0;
        for (size_t i = 0; i < want.size(); i++)
            bad += std::abs(int(px[i]) - want[i]) > 1;
        EXPECT_EQ(bad, 0) << c[0];
        FreePNGImage();
    }
    // The deliberately corrupt files are refused without a crash.
    int refused = 0, total = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/png")) {
        if (e.path().filename().string()[0] != 'x')
            continue;
        const std::vector<uint8_t> png = ReadBytes(e.path().string());
        int32_t w = 0, h = 0;
        total++;
        refused += ReadPNGImage(png.data(), png.size(), &w, &h, false) == nullptr && w == -1 && h == -1;
        FreePNGImage();
    }
    EXPECT_GT(total, 0);
    EXPECT_EQ(refused, total);
}

TEST(PngDecode, EachCallDecodesItsOwnDataAndTheScaleHalves)
{
    const std::vector<uint8_t> red = datafile::Png_Solid(4, 2, 0xFF0000FF), blue = datafile::Png_Solid(2, 2, 0x0000FFFF);
    int32_t w, h;
    ReadPNGImage(red.data(), red.size(), &w, &h, false);
    const uint8_t* second = ReadPNGImage(blue.data(), blue.size(), &w, &h, false);  // no FreePNGImage between
    EXPECT_EQ(w, 2);
    EXPECT_EQ(second[2], 255);  // blue, not the red image held before
    FreePNGImage();
    EXPECT_TRUE(PNG_GetSize(red.data(), red.size(), &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_FALSE(PNG_GetSize(red.data(), 7, &w, &h));

    struct Case {
        int32_t scale, w, h, wantW, wantH;
    } cases[] = {{4, 256, 128, 64, 32}, {2, 256, 128, 128, 64}, {3, 256, 128, 128, 64}, {8, 3, 1, 3, 1}, {1, 8, 8, 8, 8}};
    for (const Case& c : cases) {
        g_TextureScale = c.scale;
        const std::vector<uint8_t> png = datafile::Png_Checker(uint32_t(c.w), uint32_t(c.h), 2, 0xFFFFFFFF, 0x000000FF);
        ASSERT_NE(ReadPNGImage(png.data(), png.size(), &w, &h, true), nullptr);
        EXPECT_EQ(w, c.wantW) << c.scale;
        EXPECT_EQ(h, c.wantH) << c.scale;
        ReadPNGImage(png.data(), png.size(), &w, &h, false);
        EXPECT_EQ(w, c.w);  // scaling not allowed
        FreePNGImage();
    }
    g_TextureScale = 1;
}

TEST(PngDecode, BoxScaleAveragesTwoByTwo)
{
    const uint8_t src[16] = {0, 0, 0, 0, 4, 8, 12, 16, 8, 16, 24, 32, 3, 3, 3, 3};  // 2 x 2
    uint8_t out[4];
    ScaleImageBox(1, 1, out, 2, 2, src);
    EXPECT_EQ(out[0], 3);  // (0 + 4 + 8 + 3) >> 2
    EXPECT_EQ(out[3], 12); // (0 + 16 + 32 + 3) >> 2
}

class PngSave : public IoTest {};

TEST_F(PngSave, RoundTripsIntoMissingFolders)
{
    const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 128};
    ASSERT_EQ(Graphics_SavePNG("shots/new/a.png", px, 2, 1), 1);
    const std::vector<uint8_t> file = ReadBytes(Save("shots/new/a.png"));
    int32_t w, h;
    const uint8_t* back = ReadPNGImage(file.data(), file.size(), &w, &h, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 8), std::vector<uint8_t>(px, px + 8));
    FreePNGImage();
    EXPECT_EQ(Graphics_SavePNG("/no/such/place/a.png", px, 2, 1), 0);  // outside the save area
}

TEST(JpegDecode, GreyTruncatedAndCorrupt)
{
    const std::vector<uint8_t> grey = MakeJpeg(16, 8, 1, 100);
    int32_t w = 0, h = 0;
    uint8_t* px = ReadJPEGImage(grey.data(), grey.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    EXPECT_NEAR(px[0], 100, 2);
    EXPECT_EQ(px[0], px[1]);
    EXPECT_EQ(px[0], px[2]);
    EXPECT_EQ(px[3], 255);
    MemFree(px);
    const std::vector<uint8_t> rgb = MakeJpeg(8, 8, 3, 200);
    // A file cut inside its header gives none; one cut in its data still ends (the process
    // survives either way, and nothing past the data is read).
    for (size_t cut : {size_t(3), size_t(20), rgb.size() / 2, rgb.size() - 2}) {
        std::vector<uint8_t> part(rgb.begin(), rgb.begin() + long(cut));
        part.shrink_to_fit();
        uint8_t* p = ReadJPEGImage(part.data(), part.size(), &w, &h);
        if (cut < 100) {
            EXPECT_EQ(p, nullptr) << cut;
        }
        MemFree(p);
    }
    std::vector<uint8_t> damaged = rgb;
    for (size_t i = 30; i < damaged.size() - 2; i += 7)
        damaged[i] ^= 0x5A;
    MemFree(ReadJPEGImage(damaged.data(), damaged.size(), &w, &h));
    SUCCEED();
}

TEST(GifDecode, TransparencyFirstFrameAndDamage)
{
    std::vector<uint8_t> f1(16, 2), f2(16, 7);
    f1[5] = 5;
    const std::vector<uint8_t> gif = MakeGif(4, 4, {f1, f2}, 5);
    int32_t w = 0, h = 0;
    uint8_t* px = ReadGIFImage(gif.data(), gif.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(px[0], 60);      // colour 2 of the first frame, not 7 of the second
    EXPECT_EQ(px[5 * 4 + 3], 0);  // index 5: transparent
    MemFree(px);
    for (size_t cut : {size_t(5), size_t(13), gif.size() / 2}) {
        std::vector<uint8_t> part(gif.begin(), gif.begin() + long(cut));
        part.shrink_to_fit();
        EXPECT_EQ(ReadGIFImage(part.data(), part.size(), &w, &h), nullptr) << cut;
    }
    uint8_t* decoded = Image_Decode(gif.data(), gif.size(), &w, &h);
    EXPECT_NE(decoded, nullptr);
    MemFree(decoded);
}

// An interlaced frame's lines land on their own rows: the same pixels as the plain frame.
TEST(GifDecode, InterlacedLinesLandOnTheirRows)
{
    std::vector<uint8_t> frame(5 * 11);
    for (size_t i = 0; i < frame.size(); i++)
        frame[i] = uint8_t(i / 5 % 8);  // row y holds colour y mod 8
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> plain = MakeGif(5, 11, {frame}, -1), interlaced = MakeGif(5, 11, {frame}, -1, true);
    uint8_t* a = ReadGIFImage(plain.data(), plain.size(), &w, &h);
    uint8_t* b = ReadGIFImage(interlaced.data(), interlaced.size(), &w, &h);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 5 * 11 * 4), std::vector<uint8_t>(b, b + 5 * 11 * 4));
    EXPECT_EQ(a[(10 * 5) * 4], 60);  // row 10: colour 2
    MemFree(a);
    MemFree(b);
}

// Headers that promise more than 16384 pixels a side (or 2^28 in all) are refused before any
// pixel memory is taken: the 35-byte GIF of 65535 x 65535, the JPEG of 65500 x 65500, sizes just
// past a side's limit; and a PNG text chunk claiming 1.95 GB is skipped unread, so the file
// fails at once where it ends instead of libpng clearing 2 GB first.
TEST(ImageLimits, HugeHeadersRefusedBeforeAllocating)
{
    int32_t w = 0, h = 0;
    OutputCapture output;
    const std::vector<uint8_t> gif = HostileGif(), jpeg = HostileJpeg(), png = HostilePng();
    ASSERT_EQ(gif.size(), 35u);
    for (const std::vector<uint8_t>* file : {&gif, &jpeg, &png}) {
        EXPECT_EQ(Image_Decode(file->data(), file->size(), &w, &h), nullptr);
    }
    EXPECT_EQ(ReadPNGImage(png.data(), png.size(), &w, &h, false), nullptr);
    EXPECT_NE(output.Text().find("GIF: an image of 65535 x 65535 is larger than the decoders allow"), std::string::npos);
    EXPECT_NE(output.Text().find("JPEG: an image of 65500 x 65500 is larger than the decoders allow"), std::string::npos);

    const std::vector<uint8_t> edgeGif = MakeGif(16384, 1, {std::vector<uint8_t>(16384, 1)}, -1);
    const std::vector<uint8_t> wideGif = MakeGif(16385, 1, {std::vector<uint8_t>(16385, 1)}, -1);
    const std::vector<uint8_t> edgeJpeg = MakeJpeg(16384, 1, 1, 9), wideJpeg = MakeJpeg(16385, 1, 1, 9);
    for (const auto* file : {&edgeGif, &edgeJpeg}) {
        uint8_t* px = Image_Decode(file->data(), file->size(), &w, &h);
        EXPECT_NE(px, nullptr);
        EXPECT_EQ(w, 16384);
        MemFree(px);
    }
    for (const auto* file : {&wideGif, &wideJpeg})
        EXPECT_EQ(Image_Decode(file->data(), file->size(), &w, &h), nullptr);
    EXPECT_FALSE(Image_SizeAllowed(16384, 16384, "test"));  // 2^28 pixels: past the bound a game starts with
    EXPECT_TRUE(Image_SizeAllowed(16384, 4096, "test"));
    Image_SetMaxPixels(kImageMaxPixels);
    EXPECT_TRUE(Image_SizeAllowed(16384, 16384, "test"));
    EXPECT_FALSE(Image_SizeAllowed(16384, 16385, "test"));
    EXPECT_FALSE(Image_SizeAllowed(0, 1, "test"));
    Image_SetMaxPixels(kImageDefaultMaxPixels);
}

// A few bytes declaring a 16384 x 16384 image (a 35-byte GIF, a 156-byte JPEG, a PNG of its
// header alone) are refused by the pixel bound before anything is allocated; a game may lower
// or raise the bound (never past 2^28 pixels), and images within it decode as before.
TEST(ImageLimits, ThePixelBoundIsTheGames)
{
    ASSERT_EQ(Image_MaxPixels(), kImageDefaultMaxPixels);
    int32_t w = 0, h = 0;
    struct Case {
        const char* format;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {{"GIF", DeclaringGif(16384, 16384)}, {"JPEG", DeclaringJpeg(16384, 16384)},
                          {"PNG", DeclaringPng(16384, 16384)}};
    for (const Case& c : cases) {
        OutputCapture output;
        EXPECT_EQ(Image_Decode(c.file.data(), c.file.size(), &w, &h), nullptr) << c.format;
        EXPECT_TRUE(output.Contains(std::string(c.format) + ": an image of 16384 x 16384 is larger than the decoders "
                                                            "allow (at most 67108864 pixels)"))
            << output.Text();
    }
    const std::vector<uint8_t> eight = MakeJpeg(8, 8, 1, 40), nine = MakeJpeg(9, 8, 1, 40);
    Image_SetMaxPixels(64);
    uint8_t* px = Image_Decode(eight.data(), eight.size(), &w, &h);
    EXPECT_NE(px, nullptr);
    MemFree(px);
    EXPECT_EQ(Image_Decode(nine.data(), nine.size(), &w, &h), nullptr);
    Image_SetMaxPixels(0);
    EXPECT_EQ(Image_MaxPixels(), 1);
    Image_SetMaxPixels(int64_t(1) << 40);
    EXPECT_EQ(Image_MaxPixels(), kImageMaxPixels);
    Image_SetMaxPixels(kImageDefaultMaxPixels);
}

namespace {
// A decode target that counts its requests and gives a block of its own, or none.
struct ImageTarget {
    bool give = true;
    int asked = 0;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pixels;
    static uint8_t* Allocate(void* user, int32_t w, int32_t h)
    {
        auto* t = static_cast<ImageTarget*>(user);
        t->asked++;
        t->w = w, t->h = h;
        if (!t->give)
            return nullptr;
        t->pixels.assign(size_t(w) * size_t(h) * 4, 0xEE);
        return t->pixels.data();
    }
};
}  // namespace

// Each format decodes straight into the one block its caller gives, asked for once with the
// image's size and holding the same pixels the decoder's own block would; a caller that has no
// memory to give gets a failure said on the output console, never an end of the process.
TEST(ImageLimits, DecodesIntoTheCallersBlockOnceOrFailsWithoutOne)
{
    struct Case {
        const char* format;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {{"GIF", MakeGif(5, 3, {std::vector<uint8_t>(15, 2)}, 2)},
                          {"JPEG", MakeJpeg(6, 4, 3, 90)},
                          {"PNG", datafile::Png_Solid(7, 2, 0xFF00FF80u)}};
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        uint8_t* own = Image_Decode(c.file.data(), c.file.size(), &w, &h);
        ASSERT_NE(own, nullptr) << c.format;
        ImageTarget target;
        int32_t tw = 0, th = 0;
        ASSERT_TRUE(Image_DecodeInto(c.file.data(), c.file.size(), ImageTarget::Allocate, &target, &tw, &th))
            << c.format;
        EXPECT_EQ(target.asked, 1) << c.format;
        EXPECT_EQ((std::pair{target.w, target.h}), (std::pair{w, h})) << c.format;
        EXPECT_EQ((std::pair{tw, th}), (std::pair{w, h})) << c.format;
        EXPECT_EQ(target.pixels, std::vector<uint8_t>(own, own + size_t(w) * size_t(h) * 4)) << c.format;
        MemFree(own);

        OutputCapture output;
        ImageTarget none;
        none.give = false;
        EXPECT_FALSE(Image_DecodeInto(c.file.data(), c.file.size(), ImageTarget::Allocate, &none, &tw, &th))
            << c.format;
        EXPECT_EQ(none.asked, 1) << c.format;
        EXPECT_TRUE(output.Contains(std::string(c.format) + ": out of memory for an image of ")) << output.Text();
    }
}
