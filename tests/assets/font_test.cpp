// tests/assets/font_test.cpp: the FONT chunk reader (first-word fields, empty slots, names,
// the code page), the font table's slots, sprite fonts, and FreeType fonts from DejaVu with
// their glyph cache: sizing, cell reuse within one frame (pixels), one-bit glyphs.
#include "assets/font.h"
#include "assets/sprite.h"
#include "assets/text.h"
#include "datafile/writer.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/readback.h"
#include "core/mem.h"
#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "io/save_area.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace {
const char* const kDejaVuDir = "/usr/share/fonts/truetype/dejavu";

// A data file image with the writer's FONT chunk; the payload's offset and length.
struct FontImage {
    std::vector<uint8_t> bytes;
    uint32_t payload = 0, length = 0;
};
FontImage BuildFonts(datafile::Writer& w)
{
    FontImage img;
    datafile::BuildInfo info;
    std::string error;
    EXPECT_TRUE(w.Build(img.bytes, error, &info)) << error;
    for (const auto& c : info.chunks)
        if (c.tag == "FONT") {
            img.payload = c.offset + 8;
            img.length = c.length;
        }
    return img;
}

// The DejaVu folder as the packaged files' folder (FreeType fonts are looked for there).
class DejaVu : public ::testing::Test {
protected:
    void SetUp() override
    {
        SaveArea_SetProgramDirectory(kDejaVuDir);
        Font_Init();
        g_FontAddAntiAlias = true;
        g_FontDynamicTextureSize = 1024;
    }
    void TearDown() override
    {
        Font_Init();
        SaveArea_Reset();
        g_FontAddAntiAlias = true;
        g_FontDynamicTextureSize = 1024;
    }
};
}  // namespace

// The first word's character set and anti-aliasing bytes apply only when non-zero; empty slots
// have no name; look-ups take the lowest index of a name; the code page ends the chunk.
TEST(FontChunk, RecordsSlotsAndCodePage)
{
    datafile::Writer w;
    w.chunk_order = {"FONT", "STRG"};
    datafile::Font a;
    a.name = "fnt";
    a.face = "Face A";
    a.first = 32;
    a.charset = 1;
    a.antialias = 1;  // top byte 2
    a.glyphs = {{65, 1, 2, 3, 15, 9, 0, {}}, {66, 0, 0, 3, 20, 9, 0, {{65, -1}}}};
    datafile::Font b = a;
    b.first = 65;
    b.charset = 0;
    b.antialias = -1;  // top byte 0
    b.glyphs.clear();
    w.AddFont(a);
    w.AddFont(std::nullopt);
    w.AddFont(b);
    w.code_page[200] = 0x25AF;
    FontImage img = BuildFonts(w);
    Font_Init();
    const char* why = nullptr;
    ASSERT_TRUE(Font_Load(img.bytes.data(), uint32_t(img.bytes.size()), img.payload, img.length, &why)) << why;
    ASSERT_EQ(Font_Count(), 3);
    CFontCL* f = Font_Get(0);
    EXPECT_EQ(f->first, 32);
    EXPECT_EQ(f->charset, 1);
    EXPECT_EQ(f->antiAlias, 1);
    EXPECT_STREQ(f->name, "Face A");
    EXPECT_EQ(f->lineHeight, 20);
    EXPECT_EQ(CFontCL_GetGlyph(f, 66)->kerningCount, 1);
    EXPECT_EQ(CFontCL_GetGlyph(f, 67), nullptr);
    CFontCL* g = Font_Get(2);
    EXPECT_EQ(g->first, 65);
    EXPECT_EQ(g->charset, 0);
    EXPECT_EQ(g->antiAlias, 0);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_STREQ(Font_GetName(1), "<undefined>");
    EXPECT_STREQ(Font_GetName(-1), "<undefined>");
    EXPECT_EQ(Font_Find("fnt"), 0);
    EXPECT_EQ(Font_CodePage(200), 0x25AF);
    EXPECT_EQ(Font_CodePage(65), 65);
    EXPECT_EQ(Font_CodePage(300), 300);  // past the table: the code itself
    EXPECT_TRUE(Font_Delete(0));
    EXPECT_EQ(Font_Find("fnt"), 2);
    EXPECT_FALSE(Font_Delete(0));
    Font_Init();
}

// A record pointing outside the file refuses the chunk instead of reading past it.
TEST(FontChunk, MalformedChunkRefused)
{
    datafile::Writer w;
    w.chunk_order = {"FONT", "STRG"};
    datafile::Font a;
    a.glyphs = {{65, 0, 0, 1, 1, 1, 0, {}}};
    w.AddFont(a);
    FontImage img = BuildFonts(w);
    const uint32_t record = img.bytes[img.payload + 4] | img.bytes[img.payload + 5] << 8;
    img.bytes[record + 44] = 0xF0;  // the glyph offset far past the end
    img.bytes[record + 47] = 0x7F;
    const char* why = nullptr;
    EXPECT_FALSE(Font_Load(img.bytes.data(), uint32_t(img.bytes.size()), img.payload, img.length, &why));
    EXPECT_NE(why, nullptr);
    EXPECT_FALSE(Font_Load(img.bytes.data(), uint32_t(img.bytes.size()), img.payload, 100, &why));
    Font_Init();
}

// Slots grow by five; run-time fonts are named by index; a deleted slot stays empty.
TEST_F(DejaVu, SlotsGrowAndKeepTheirIndex)
{
    datafile::Writer w;
    w.chunk_order = {"FONT", "STRG"};
    w.AddFont(datafile::Font{});
    w.AddFont(datafile::Font{});
    FontImage img = BuildFonts(w);
    const char* why = nullptr;
    ASSERT_TRUE(Font_Load(img.bytes.data(), uint32_t(img.bytes.size()), img.payload, img.length, &why));
    ASSERT_EQ(Font_Capacity(), 2);
    for (int32_t i = 2; i <= 4; ++i) {
        EXPECT_EQ(Font_Add("DejaVuSans.ttf", 10, false, false, 32, 127), i);
        EXPECT_EQ(std::string(Font_GetName(i)), "__newfont" + std::to_string(i));
        EXPECT_EQ(Font_Capacity(), 7);
    }
    EXPECT_TRUE(Font_Delete(3));
    EXPECT_EQ(Font_Add("DejaVuSans.ttf", 10, false, false, 32, 127), 5);
    EXPECT_FALSE(Font_Exists(3));
    EXPECT_FALSE(Font_Replace(9, "DejaVuSans.ttf", 10, false, false, 32, 127));
    EXPECT_TRUE(Font_Replace(2, "DejaVuSans.ttf", 20, true, false, -5, 400));
    EXPECT_EQ(Font_Get(2)->first, 0);
    EXPECT_EQ(Font_Get(2)->last, 255);
    EXPECT_STREQ(Font_GetName(2), "__newfont2");
}

// The cache sizing: 24 x 24 cells (gaps included) for 96 wanted glyphs halve 1024 to 256,
// which holds 121 cells of 20 x 20, limited to 96; a size too small for one cell is raised.
TEST(GlyphCache, Sizing)
{
    EXPECT_EQ(GlyphCache_TextureSize(24, 24, 96, 1024), 256);
    EXPECT_EQ(GlyphCache_CellCount(256, 256, 20, 20, 96), 96);
    EXPECT_EQ(GlyphCache_CellCount(256, 256, 20, 20, 500), 121);
    EXPECT_EQ(GlyphCache_TextureSize(24, 30, 96, 4), 30);
    EXPECT_EQ(GlyphCache_CellCount(4, 4, 20, 20, 96), 1);
}

// The cache texture never exceeds the largest texture, whatever size scripts start it from.
TEST(GlyphCache, NeverLargerThanTheLargestTexture)
{
    EXPECT_EQ(GlyphCache_MaxTextureSize(), 16384);  // no device: the decoders' limit
    EXPECT_LE(GlyphCache_TextureSize(13000, 13000, 1, 3 << 20), 16384);
    EXPECT_EQ(GlyphCache_TextureSize(24, 24, 96, 1 << 30), 256);
}

// A font file whose metrics make a cell wider than the largest texture (DejaVu with a maximum
// advance of 32767 units at one pixel a unit) is refused with a message and draws nothing,
// without its cache being made.
TEST_F(DejaVu, FaceWhoseCellsExceedTheLargestTextureIsRefused)
{
    std::ifstream in(std::string(kDejaVuDir) + "/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(ttf.size(), 1000u);
    auto u16 = [&ttf](size_t at) { return size_t(ttf[at]) << 8 | ttf[at + 1]; };
    auto put16 = [&ttf](size_t at, uint16_t v) { ttf[at] = uint8_t(v >> 8), ttf[at + 1] = uint8_t(v); };
    size_t patched = 0;
    for (size_t t = 0; t < u16(4); ++t) {
        const size_t record = 12 + 16 * t;
        const std::string tag(reinterpret_cast<const char*>(&ttf[record]), 4);
        const size_t at = u16(record + 8) << 16 | u16(record + 10);
        if (tag == "hhea")
            put16(at + 10, 0x7FFF), ++patched;  // advanceWidthMax (FreeType reads it signed)
        else if (tag == "head")
            put16(at + 18, 16), ++patched;  // unitsPerEm: 12 points at 96 dpi are one pixel a unit
    }
    ASSERT_EQ(patched, 2u);
    TempDir dir;
    std::ofstream(dir.path() + "/Wide.ttf", std::ios::binary)
        .write(reinterpret_cast<const char*>(ttf.data()), std::streamsize(ttf.size()));
    SaveArea_SetProgramDirectory(dir.path().c_str());
    OutputCapture capture;
    CFontCL* f = Font_Get(Font_Add("Wide.ttf", 12, false, false, 32, 127));
    ASSERT_NE(f, nullptr);
    EXPECT_NE(capture.Text().find("do not fit a texture of 16384 in Wide.ttf"), std::string::npos) << capture.Text();
    EXPECT_EQ(f->glyphCount, 0);
    EXPECT_EQ(f->glyphCache.texture, nullptr);
}

// A font file measures every character; glyphs are placed on first look-up; a missing file
// says so and gives a font that draws nothing.
TEST_F(DejaVu, FreeTypeFontMeasuresAndPlaces)
{
    CFontCL* f = Font_Get(Font_Add("DejaVuSans.ttf", 12, false, false, 32, 127));
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->glyphCount, 1000);
    EXPECT_EQ(f->antiAlias, 3);
    EXPECT_GT(f->lineHeight, 12);
    FontGlyph* m = CFontCL_GetGlyph(f, 'M');
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->x, 2);  // placed in a cell
    EXPECT_GT(m->shift, 0);
    EXPECT_GT(CFontCL_GetCharShift(f, 0x4E00), 0);  // a character DejaVu lacks takes U+25AF
    EXPECT_GE(f->textureId, 0);
    OutputCapture capture;
    CFontCL* missing = Font_Get(Font_Add("NoSuchFont.ttf", 12, false, false, 32, 127));
    EXPECT_NE(capture.Text().find("FreeType :: unable to find font file NoSuchFont.ttf"), std::string::npos);
    EXPECT_EQ(missing->glyphCount, 0);
    const uint16_t ab[] = {'A', 'B', 0};
    EXPECT_EQ(CFontCL_GetLineWidth(missing, ab), 0);
}

// Anti-aliasing off renders one-bit glyphs: every alpha of the cache is 0 or 255.
TEST_F(DejaVu, AntiAliasingOffGivesOneBitGlyphs)
{
    for (bool aa : {false, true}) {
        g_FontAddAntiAlias = aa;
        CFontCL* f = Font_Get(Font_Add("DejaVuSans.ttf", 14, false, false, 32, 127));
        for (uint16_t c : {'a', 'g', 'S', '@'})
            ASSERT_NE(CFontCL_GetGlyph(f, c), nullptr);
        Texture* t = f->glyphCache.texture;
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->pixels, nullptr);
        std::set<uint8_t> alphas;
        for (int64_t i = 0; i < int64_t(t->width) * t->height; ++i)
            alphas.insert(t->pixels[4 * i + 3]);
        if (aa)
            EXPECT_GT(alphas.size(), 2u);
        else
            EXPECT_EQ(alphas, (std::set<uint8_t>{0, 255}));
    }
}

// A sprite font of A, B, C on five frames gets a space as wide as the widest letter; a string
// with a space keeps it; characters past the frames are dropped; last = first + count.
TEST(SpriteFont, GlyphsFromFrames)
{
    Sprite_Free();
    Font_Init();
    CSprite* s = Sprite_Get(Sprite_AddEmpty());
    s->width = 12;
    s->height = 16;
    s->numFrames = 5;
    QXTPageEntry entries[5];
    for (int i = 0; i < 5; ++i) {
        entries[i] = QXTPageEntry{0, 0, int16_t(4 + i), 16, int16_t(i == 0 ? 3 : 0), 0, 12, 16, 12, 16, 0};
        s->pageEntries.push_back(&entries[i]);
    }
    CFontCL* f = Font_Get(Font_AddSpriteExt(0, "ABC", true, 2));
    ASSERT_EQ(f->glyphCount, 4);
    EXPECT_EQ(f->glyphs[0]->character, 32);
    EXPECT_EQ(CFontCL_GetGlyph(f, 'A')->offset, -3);  // extent 3..7 with separation 2
    EXPECT_EQ(CFontCL_GetGlyph(f, 'A')->shift, 6);
    EXPECT_EQ(CFontCL_GetCharShift(f, ' '), CFontCL_GetCharShift(f, 'C'));  // the widest letter
    EXPECT_EQ(f->first, 32);
    EXPECT_EQ(f->last, 36);
    CFontCL* spaced = Font_Get(Font_AddSpriteExt(0, "A C", false, 0));
    EXPECT_EQ(spaced->glyphCount, 3);
    EXPECT_EQ(CFontCL_GetCharShift(spaced, ' '), 12);
    s->numFrames = 3;
    CFontCL* cut = Font_Get(Font_AddSpriteExt(0, "ABCD ", false, 0));
    EXPECT_EQ(cut->glyphCount, 3);
    EXPECT_EQ(CFontCL_GetGlyph(cut, ' '), nullptr);
    // Consecutive codes from 65 for four frames.
    s->numFrames = 4;
    ASSERT_TRUE(Font_ReplaceSprite(0, 0, 65, false, 0));
    EXPECT_EQ(Font_Get(0)->first, 32);  // the appended space sorts first
    EXPECT_EQ(Font_Get(0)->glyphCount, 5);
    EXPECT_EQ(Font_Get(0)->last, 37);
    Font_Init();
    Sprite_Free();
}

// More distinct glyphs in one line than the cache has cells: every glyph still shows as itself,
// because a cell used in this frame is flushed before it is overwritten. The line (top band)
// matches the same letters drawn and flushed one by one (bottom band).
TEST_F(DejaVu, MoreGlyphsThanCellsStillRender)
{
    GLOffscreen gl;
    if (!gl.Open(160, 48))
        GTEST_SKIP() << gl.why;
    GPUState_Reset();
    GPUState_SetState(kRSBlendEnable, 1);
    GR_D3D_StartFrame();
    g_FontDynamicTextureSize = 16;  // raised to the least size: one cell
    const int32_t font = Font_Add("DejaVuSans.ttf", 12, false, false, 65, 66);
    CFontCL* f = Font_Get(font);
    ASSERT_LE(f->glyphCache.cellCount, 2);
    ASSERT_LE(f->lineHeight, 24);
    GR_Draw_Clear(0xFF000000u);
    GR_Text_SetFont(font);
    GR_SetColour(0xFFFFFF);
    char text[] = "HIJKLMNO";
    float pen = 4;
    for (const char* p = text; *p; ++p) {
        char one[2] = {*p, 0};
        GR_Text_Draw(one, -1, -1, pen, 24);
        VertexBatch_Flush();
        pen += float(CFontCL_GetCharShift(f, uint16_t(*p)));
    }
    GR_Text_Draw(text, -1, -1, 4, 0);
    uint8_t* px = GR_Screen_ReadPixels(0, 0, 160, 48);
    ASSERT_NE(px, nullptr);
    int lit = 0, differ = 0;
    for (int i = 0; i < 160 * 24; ++i) {
        lit += px[4 * i] > 128;
        differ += std::memcmp(px + 4 * i, px + 4 * (i + 160 * 24), 4) != 0;
    }
    MemFree(px);
    EXPECT_GT(lit, 40);
    EXPECT_LE(differ, 2);
    GR_D3D_EndFrame(false);
    GR_Text_End();
    GPUState_Reset();
}
