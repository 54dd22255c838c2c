// Image decoding and encoding: the PNG suite against its expected pixels, texture-scale
// halving, PNG files written into the save area and read back, JPEG (grey, truncated, corrupt)
// and GIF (transparency, animation, damage) decoded from memory.
#include "../io/io_fixture.h"
#include "core/mem.h"
#include "datafile/png.h"
#include "graphics/image_codecs.h"
#include "graphics/image_png.h"
#include "support/shared_testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <jpeglib.h>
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

// A JPEG of w x h with the given components (1 grey, 3 RGB) of value v.
std::vector<uint8_t> MakeJpeg(int w, int h, int components, uint8_t v)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * size_t(components), v);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

// A GIF of frames (each w x h indices), eight colours, index transparent marked (or -1).
std::vector<uint8_t> MakeGif(int w, int h, const std::vector<std::vector<uint8_t>>& frames, int transparent)
{
    static std::vector<uint8_t> s_out;
    s_out.clear();
    int error = 0;
    GifFileType* g = EGifOpen(nullptr,
                              [](GifFileType*, const GifByteType* data, int n) {
                                  s_out.insert(s_out.end(), data, data + n);
                                  return n;
                              },
                              &error);
    GifColorType colours[8];
    for (int i = 0; i < 8; i++)
        colours[i] = GifColorType{GifByteType(i * 30), GifByteType(i * 20), GifByteType(i * 10)};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    EGifPutScreenDesc(g, w, h, 3, 0, map);
    for (const auto& f : frames) {
        GraphicsControlBlock gcb{0, false, 0, transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(g, 0, 0, w, h, false, nullptr);
        for (int y = 0; y < h; y++)
            EGifPutLine(g, const_cast<GifPixelType*>(f.data() + y * w), w);
    }
    GifFreeMapObject(map);
    EGifCloseFile(g, &error);
    return s_out;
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
