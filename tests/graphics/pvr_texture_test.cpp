// PVR texture pages: the PVRTC decoder (block order, modulation values, punch-through,
// translucent colours, both 2-bit modes), the header checks, and a page uploaded and drawn on a
// real OpenGL context.
#include "datafile/pvr.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/image_pvrtc.h"
#include "graphics/texture.h"
#include "graphics/texture_pvr.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <sstream>

#include <vector>

namespace {
using datafile::Pvrtc_Block;

// Decodes blocks given row by row over the grid of a width x height image.
std::vector<uint8_t> Decode(uint32_t w, uint32_t h, bool twoBit, const std::vector<uint64_t>& blocks)
{
    const std::vector<uint8_t> file = datafile::Pvr_Texture(w, h, twoBit, blocks);
    EXPECT_FALSE(file.empty());
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0xCD);
    PVRHeader header;
    EXPECT_TRUE(PVR_ReadHeader(file.data(), file.size(), &header));
    EXPECT_TRUE(DecodePVRTC(file.data() + header.headerSize, twoBit, int32_t(w), int32_t(h), rgba.data()));
    return rgba;
}
// The texel (x, y) as 0xRRGGBBAA.
uint32_t Texel(const std::vector<uint8_t>& rgba, uint32_t w, uint32_t x, uint32_t y)
{
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
// A block of one colour.
uint64_t Solid(uint32_t rgb) { return Pvrtc_Block(0, rgb, rgb, false); }
// Every texel of a 4-bit block given the same 2-bit value.
uint32_t Every(uint32_t v)
{
    uint32_t m = 0;
    for (int i = 0; i < 16; ++i)
        m |= v << (2 * i);
    return m;
}
}  // namespace

TEST(PVRTC, BlocksFollowMortonOrderAndColoursSitAtBlockCentres)
{
    // 16 x 8 in the 4-bit mode: a 4 x 2 grid, data order interleaving y (low bit) with x.
    const uint32_t colours[2][4] = {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF}};
    std::vector<uint64_t> blocks;
    for (const auto& row : colours)
        for (uint32_t c : row)
            blocks.push_back(Solid(c));
    const std::vector<uint8_t> rgba = Decode(16, 8, false, blocks);
    for (uint32_t by = 0; by < 2; ++by)
        for (uint32_t bx = 0; bx < 4; ++bx)
            EXPECT_EQ(Texel(rgba, 16, bx * 4 + 2, by * 4 + 2), colours[by][bx] << 8 | 0xFF) << bx << "," << by;
    // Half-way between two block centres the two colours mix (red and green).
    EXPECT_EQ(Texel(rgba, 16, 4, 2), 0x808000FFu);

    // The same order read straight from the bytes: block (x, y) of a 2 x 2 grid sits at 2x + y.
    std::vector<uint8_t> file = datafile::Pvr_Texture(8, 8, false, {Solid(0xFF0000), Solid(0x00FF00), Solid(0x0000FF),
                                                                   Solid(0xFFFFFF)});
    const uint64_t second = uint64_t(file[52 + 8]) | uint64_t(file[52 + 9]) << 8 | uint64_t(file[52 + 10]) << 16 |
                            uint64_t(file[52 + 11]) << 24 | uint64_t(file[52 + 12]) << 32 |
                            uint64_t(file[52 + 13]) << 40 | uint64_t(file[52 + 14]) << 48 | uint64_t(file[52 + 15]) << 56;
    EXPECT_EQ(second, Solid(0x0000FF));  // block (0, 1) second
}

TEST(PVRTC, ModulationBlendsTheTwoColours)
{
    // Black A, white B; column x of every block takes value x: 0, 3/8, 5/8 and all of B.
    uint32_t m = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            m |= uint32_t(x) << (2 * (y * 4 + x));
    const uint64_t b = Pvrtc_Block(m, 0x000000, 0xFFFFFF, false);
    const std::vector<uint8_t> rgba = Decode(8, 8, false, {b, b, b, b});
    const uint32_t expect[4] = {0x000000FF, 0x606060FF, 0x9F9F9FFF, 0xFFFFFFFF};
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(Texel(rgba, 8, x, 5), expect[x % 4]) << x;

    // Punch-through mode: value 2 is the half-way colour, fully transparent; 1 is half-way.
    const uint64_t p = Pvrtc_Block(Every(2), 0x000000, 0xFFFFFF, true);
    const std::vector<uint8_t> punched = Decode(8, 8, false, {p, p, p, p});
    EXPECT_EQ(Texel(punched, 8, 3, 3), 0x80808000u);
    const uint64_t half = Pvrtc_Block(Every(1), 0x000000, 0xFFFFFF, true);
    EXPECT_EQ(Texel(Decode(8, 8, false, {half, half, half, half}), 8, 3, 3), 0x808080FFu);
}

TEST(PVRTC, TranslucentColoursCarryTheirAlpha)
{
    // Colour B translucent: alpha 7 of 3 bits (14 of 15), white 4-bit channels.
    const uint64_t b = uint64_t(0x7FFFu << 16 | 0x8000u) << 32 | Every(3);
    const std::vector<uint8_t> rgba = Decode(8, 8, false, {b, b, b, b});
    EXPECT_EQ(Texel(rgba, 8, 1, 1), 0xFFFFFFEEu);
}

TEST(PVRTC, TwoBitModes)
{
    // Direct: one bit a texel, 8 x 4 blocks; the left half of each block is B.
    uint32_t direct = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            direct |= 1u << (y * 8 + x);
    const uint64_t d = Pvrtc_Block(direct, 0x000000, 0xFFFFFF, false);
    const std::vector<uint8_t> halves = Decode(16, 8, true, {d, d, d, d});
    EXPECT_EQ(Texel(halves, 16, 3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(halves, 16, 4, 2), 0x000000FFu);
    EXPECT_EQ(Texel(halves, 16, 11, 6), 0xFFFFFFFFu);

    // Interpolated: the stored texels (x + y even) of rows 0 and 2 are B, of rows 1 and 3 A;
    // the texels left out take their neighbours by the flags in bits 0 and 20: above and below
    // (both set), left and right (bit 20 clear), or all four (bit 0 clear).
    struct Case {
        uint32_t modulation;
        uint32_t x;
        uint32_t expect;
    };
    for (const Case& c : {Case{0x00FF00FFu, 1, 0x000000FFu}, Case{0x00EF00FFu, 1, 0xFFFFFFFFu},
                          Case{0x00FF00FEu, 3, 0x808080FFu}, Case{0x00FF00FFu, 2, 0xFFFFFFFFu}}) {
        const uint64_t b = Pvrtc_Block(c.modulation, 0x000000, 0xFFFFFF, true);
        EXPECT_EQ(Texel(Decode(16, 8, true, {b, b, b, b}), 16, c.x, 0), c.expect) << std::hex << c.modulation;
    }
    EXPECT_EQ(PVRTC_DataSize(4, 4, true), 32u);
    EXPECT_EQ(PVRTC_DataSize(4, 4, false), 32u);
    EXPECT_EQ(PVRTC_DataSize(64, 32, false), 16u * 8 * 8);
}

TEST(PVRTexturePage, HeaderIsCheckedAgainstTheData)
{
    const std::vector<uint64_t> red(4, Solid(0xFF0000));
    std::vector<uint8_t> file = datafile::Pvr_Texture(8, 8, false, red);
    PVRHeader h;
    ASSERT_TRUE(PVR_ReadHeader(file.data(), file.size(), &h));
    EXPECT_EQ(h.width, 8);
    EXPECT_EQ(h.height, 8);
    EXPECT_FALSE(h.twoBit);
    EXPECT_FALSE(PVR_ReadHeader(file.data(), file.size() - 1, &h));  // a block cut short
    std::vector<uint8_t> huge = file;
    huge[8] = 0;
    huge[9] = 0;
    huge[10] = 1;  // width 65536
    EXPECT_FALSE(PVR_ReadHeader(huge.data(), huge.size(), &h));
    std::vector<uint8_t> untagged = file;
    untagged[44] = 'X';
    EXPECT_FALSE(PVR_IsPVR(untagged.data(), untagged.size()));

    // A record over a PVR blob takes its size from the header and has no pixels to read back.
    TextureInfo info;
    Texture* t = Texture_CreateFromData(file.data(), int32_t(file.size()), &info, 0, false);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.format, kTexFormatRGBA);
    bool mustFree = true;
    EXPECT_EQ(Texture_GetPixels(t, &mustFree), nullptr);
    Texture_Free(t);
}

TEST(PVRTexturePage, UploadsOnFirstBindAndDraws)
{
    GLOffscreen gl;
    if (!gl.Open(32, 32))
        GTEST_SKIP() << gl.why;
    GPUState_Reset();
    GR_D3D_StartFrame();
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    // Four columns of blocks blue, four yellow: texels 2..14 are pure blue, 18..30 pure yellow
    // (the colours mix only between the block centres of unlike blocks). The entries take texels
    // well inside each run, so filtering never reaches a mixed texel.
    const uint64_t blue = Solid(0x0000FF), yellow = Solid(0xFFFF00);
    std::vector<uint64_t> blocks;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 8; ++column)
            blocks.push_back(column < 4 ? blue : yellow);
    const std::vector<uint8_t> file = datafile::Pvr_Texture(32, 8, false, blocks);
    const int32_t id = GR_Texture_CreateFromPage(file.data(), int32_t(file.size()), false, false);
    Texture* t = GR_Texture_GetTexture(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->glTexture, -1);
    QXTPageEntry left{4, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(id)};
    QXTPageEntry right{20, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(id)};
    EXPECT_TRUE(GR_TPE_DrawAt(4, 4, &left));
    EXPECT_TRUE(GR_TPE_DrawAt(16, 4, &right));
    VertexBatch_Flush();
    EXPECT_NE(t->glTexture, -1);
    // On a mismatch the whole row is shown, so a shifted or missing quad tells itself apart
    // from a wrong colour.
    auto row = [&gl](int y) {
        std::ostringstream text;
        for (int x = 0; x < 26; ++x)
            text << std::hex << gl.Pixel(x, y) << ' ';
        return text.str();
    };
    EXPECT_EQ(gl.Pixel(7, 7), 0x0000FFFFu) << row(7);
    EXPECT_EQ(gl.Pixel(19, 8), 0xFFFF00FFu) << row(8);

    // A page whose data is cut short is reported and stays without a GL texture.
    OutputCapture out;
    const std::vector<uint8_t> cut(file.begin(), file.end() - 8);
    const int32_t bad = GR_Texture_CreateFromPage(cut.data(), int32_t(cut.size()), false, false);
    ASSERT_NE(GR_Texture_GetTexture(bad), nullptr);
    Texture_EnsureUploaded(GR_Texture_GetTexture(bad), true, -1);
    EXPECT_EQ(GR_Texture_GetTexture(bad)->glTexture, -1);
    EXPECT_TRUE(out.Contains("FAILED"));
    GR_Texture_Free(bad);
    GR_Texture_Free(id);
    GR_D3D_EndFrame(false);
}
