// tests/assets/text_test.cpp: line splitting and word wrapping, block measuring, the placement
// of aligned lines (recorded through a vertex device), vertex alpha and corner colours, the
// U+25AF fallback, long lines drawn in pieces, and the debug font with its letters' pixels.
#include "assets/font.h"
#include "assets/text.h"
#include "core/mem.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/perf.h"
#include "graphics/readback.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "support/batch_recorder.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using V24 = BatchVertexUV;
std::vector<std::vector<V24>>& s_runs = BatchRecorder_Runs();

// Every quad recorded, in order.
std::vector<const V24*> Quads()
{
    std::vector<const V24*> q;
    for (const auto& run : s_runs)
        for (size_t i = 0; i + 6 <= run.size(); i += 6)
            q.push_back(&run[i]);
    return q;
}

// A font of characters 32..126 with advance 10 (and '.' of 5), 8 x 15 rectangles, on a texture;
// optionally with a U+25AF glyph of advance 7.
int32_t MakeFont(bool fallback)
{
    static const std::vector<uint8_t> pixels(64 * 64 * 4, 255);
    CFontCL* f = CFontCL_New();
    f->name = strdup("test");
    f->textureId = GR_Texture_CreateFromPixels(64, 64, pixels.data(), 64 * 64 * 4);
    f->ownsGlyphs = true;
    for (int c = 32; c <= 126; ++c)
        f->ownedGlyphs.push_back(FontGlyph{uint16_t(c), 0, 0, 8, 15, int16_t(c == '.' ? 5 : 10), 0, 0});
    if (fallback)
        f->ownedGlyphs.push_back(FontGlyph{0x25AF, 0, 0, 6, 15, 7, 0, 0});
    f->glyphCount = int32_t(f->ownedGlyphs.size());
    f->glyphs = new FontGlyph*[size_t(f->glyphCount)];
    for (int32_t i = 0; i < f->glyphCount; ++i)
        f->glyphs[i] = &f->ownedGlyphs[size_t(i)];
    f->lineHeight = 15;
    return Font_AddSlot(f);
}

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        BatchRecorder_Install();
        Font_Init();
        font_ = MakeFont(false);
        GR_Text_Reset();
        GR_Text_SetFont(font_);
    }
    void TearDown() override
    {
        VertexDevice_Install(nullptr);
        GR_Text_End();
        Font_Init();
    }
    // The lines of a text as ASCII texts.
    static std::vector<std::string> Split(const std::string& text, int32_t width)
    {
        std::string copy = text;
        TextLines lines;
        GR_Text_GetFont();
        GR_Text_SplitLines(copy.data(), width, lines);
        std::vector<std::string> out;
        for (size_t i = 0; i < lines.Count(); ++i) {
            std::string s;
            for (const uint16_t* p = lines.Line(i); *p; ++p)
                s += char(*p);
            out.push_back(s);
        }
        return out;
    }
    int32_t font_ = -1;
};
}  // namespace

// Line breaks, wrapping at spaces, exact fits, long words and widths that hold nothing.
TEST_F(Text, SplittingAndWrapping)
{
    using L = std::vector<std::string>;
    struct Case {
        const char* text;
        int32_t width;
        L lines;
    } cases[] = {
        {"AB\r\nCD", -1, {"AB", "CD"}},
        {"AB\n\rCD", -1, {"AB", "CD"}},
        {"AB\r\rCD", -1, {"AB", "", "CD"}},
        {"AB\r", -1, {"AB"}},
        {"\nX", -1, {"", "X"}},
        {"ABCDEFGHIJ", 100, {"ABCDEFGHIJ"}},                // exactly 100 fits
        {"ABCD EFGHIJKL", 100, {"ABCD", "EFGHIJKL"}},
        {"ABC   EFGHIJKL", 100, {"ABC", "  EFGHIJKL"}},     // leading spaces stay, unmeasured
        {"ABCDEFGHIJKLMNO", 100, {"ABCDEFGHIJKLMNO"}},      // a word longer than the width
        {"AB   ", 100, {"AB"}},
        {"AB CD", 0, {}},                                   // width 0 holds nothing
        {"\nAB CD", 0, {""}},
        {"AB\r\nCD EF", 10000000, {"AB", "CD EF"}},         // not wrapped
        {"", 100, {}},
        // A first glyph wider than the width takes its word and the text goes on.
        {"AB CD", 5, {"AB", "CD"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Split(c.text, c.width), c.lines) << c.text << " @" << c.width;
    char a15[] = "ABCDEFGHIJKLMNO";
    EXPECT_EQ(GR_Text_Width(a15, 100), 150);
}

// Heights of blocks, widths of the widest line, alignment values outside 0..2.
TEST_F(Text, Measuring)
{
    char three[] = "A\nB\nC";
    EXPECT_EQ(GR_Text_Height(three, -1, -1), 45);
    EXPECT_EQ(GR_Text_Height(three, 20, -1), 55);
    char empty[] = "";
    EXPECT_EQ(GR_Text_Height(empty, -1, -1), 0);
    EXPECT_EQ(GR_Text_Width(empty, -1), 0);
    char lines[] = "AB\nABCD\nA";
    EXPECT_EQ(GR_Text_Width(lines, -1), 40);
    GR_Text_SetHAlign(5);
    EXPECT_EQ(GR_Text_GetHAlign(), 0);
    GR_Text_SetVAlign(2);
    EXPECT_EQ(GR_Text_GetVAlign(), 2);
    GR_Text_SetFont(99);  // no such font: the debug font
    EXPECT_EQ(GR_Text_GetFontIndex(), -1);
    EXPECT_EQ(GR_Text_GetFont()->glyphCount, 105);
}

// Centre alignment of a 5-pixel line: 2 left flat, 2.5 transformed; middle alignment of three
// lines of 15: 22 up flat, 22.5 transformed.
TEST_F(Text, AlignmentPlacement)
{
    GR_Text_SetHAlign(1);
    char dot[] = ".";
    GR_Text_Draw(dot, -1, -1, 100, 50);
    GR_Text_DrawTransformed(dot, -1, -1, 100, 50, 1, 1, 0);
    auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_FLOAT_EQ(q[0][0].x, 98);
    EXPECT_FLOAT_EQ(q[1][0].x, 97.5f);
    s_runs.clear();
    GR_Text_SetHAlign(0);
    GR_Text_SetVAlign(1);
    char three[] = "A\nB\nC";
    GR_Text_Draw(three, 15, -1, 0, 100);
    GR_Text_DrawTransformed(three, 15, -1, 0, 100, 1, 1, 0);
    q = Quads();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_FLOAT_EQ(q[0][0].y, 78);
    EXPECT_FLOAT_EQ(q[2][0].y, 108);
    EXPECT_FLOAT_EQ(q[3][0].y, 77.5f);
}

// Alpha bytes truncate and clamp; corner ids mark the four corners.
TEST_F(Text, VertexColours)
{
    EXPECT_EQ(Text_AlphaByte(1.5f), 255u);
    EXPECT_EQ(Text_AlphaByte(-0.2f), 0u);
    EXPECT_EQ(Text_AlphaByte(0.999f), 254u);
    CFontCL* f = Font_Get(font_);
    const uint16_t a[] = {'A', 0};
    CFontCL_DrawLine(f, a, 0x123456, 0, 0, 0.999f);
    g_CornerIds = true;
    CFontCL_DrawLine(f, a, 0x123457, 0, 0, 1);
    g_CornerIds = false;
    auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0][0].colour, 0xFE123456u);
    // top-left, top-right, bottom-right, bottom-right, bottom-left, top-left
    const uint32_t tl = 0xFF123456u;
    const uint32_t expect[6] = {tl, tl + 1, tl + 0x10000, tl + 0x10000, 0xFF133457u, tl};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(q[1][i].colour, expect[i]) << i;
}

// A character the font lacks takes the U+25AF glyph, drawn and measured; without one it is
// skipped.
TEST_F(Text, FallbackGlyph)
{
    const uint16_t text[] = {'A', 0x4E00, 0};
    EXPECT_EQ(CFontCL_GetLineWidth(Font_Get(font_), text), 10);
    const int32_t withFallback = MakeFont(true);
    EXPECT_EQ(CFontCL_GetLineWidth(Font_Get(withFallback), text), 17);
    CFontCL_DrawLine(Font_Get(withFallback), text, 0, 0, 0, 1);
    EXPECT_EQ(Quads().size(), 2u);
    EXPECT_EQ(CFontCL_GetLineWidth(Font_Get(font_), nullptr), 0);
}

// A font's own scale applies to the plain line draw, not to the transformed one or to measuring.
TEST_F(Text, FontScale)
{
    CFontCL* f = Font_Get(font_);
    f->scaleX = f->scaleY = 2;
    const uint16_t ab[] = {'A', 'B', 0};
    CFontCL_DrawLine(f, ab, 0, 0, 0, 1);
    CFontCL_DrawLineTransformed(f, ab, 0, 0, 0, 1, 1, 0, 1);
    auto q = Quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_FLOAT_EQ(q[1][0].x, 20);
    EXPECT_FLOAT_EQ(q[1][1].x - q[1][0].x, 16);
    EXPECT_FLOAT_EQ(q[3][0].x, 10);
    EXPECT_EQ(CFontCL_GetLineWidth(f, ab), 20);
}

// A line of more glyphs than one batch reservation holds is drawn whole, in pieces.
TEST_F(Text, LongLineDrawnInPieces)
{
    std::string line(kVertexBatchMaxVertices / 6 + 100, 'A');
    GR_Text_Draw(line.data(), -1, -1, 0, 0);
    EXPECT_GE(s_runs.size(), 2u);
    EXPECT_EQ(Quads().size(), line.size());
    EXPECT_FLOAT_EQ(Quads().back()[0].x, float(10 * (line.size() - 1)));
}

// The gradient runs along the line by advance: "AB" of advances 10 and 30.
TEST_F(Text, GradientByAdvance)
{
    CFontCL* f = Font_Get(font_);
    f->ownedGlyphs['B' - 32].shift = 30;
    const uint16_t ab[] = {'A', 'B', 0};
    CFontCL_DrawLineColour(f, ab, 0x000000, 0x0000FF, 0x0000FF, 0x000000, 0, 0, 1);
    auto q = Quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0][0].colour & 0xFF, 0u);
    EXPECT_EQ(q[0][1].colour & 0xFF, 64u);  // 25% of the way
    EXPECT_EQ(q[1][0].colour & 0xFF, 64u);
    EXPECT_EQ(q[1][1].colour & 0xFF, 255u);
}

// The debug font: characters 32 to 136, its line height the tallest glyph; tabs step to 64.
TEST_F(Text, DebugFontAndTabs)
{
    GR_Text_SetFont(-1);
    CFontCL* d = GR_Text_GetFont();
    EXPECT_EQ(d->glyphCount, 105);
    EXPECT_EQ(d->first, 32);
    EXPECT_EQ(d->last, 136);
    int32_t tallest = 0;
    for (int32_t i = 0; i < d->glyphCount; ++i)
        tallest = std::max<int32_t>(tallest, d->glyphs[i]->h);
    EXPECT_EQ(d->lineHeight, tallest);
    EXPECT_EQ(GR_Debug_DrawText(0xFFFFFFFFu, "\t", -1, 0, 0, 1, 1), 0);
    EXPECT_EQ(GR_Debug_DrawText(0xFFFFFFFFu, "\t", -1, 1, 0, 1, 1), 63);
    const int32_t w = GR_Debug_TextWidth("AB", -1);
    EXPECT_EQ(GR_Debug_DrawText(0xFFFFFFFFu, "AB\tC", 2, 0, 0, 1, 1), w);
}

// The debug font draws letters, not boxes: 'A' and 'B' through draw_text each light part of
// their 12 x 14 cell, differ from each other, and 'A' stands on two legs (its bottom row is lit
// at the sides and clear between them) where 'B' has a full left stem.
TEST(DebugFont, LettersHaveTheirOwnShapes)
{
    GLOffscreen gl;
    if (!gl.Open(64, 32))
        GTEST_SKIP() << gl.why;
    GPUState_Reset();
    GPUState_SetState(kRSBlendEnable, 1);
    GR_D3D_StartFrame();
    GR_Clear(0xFF000000u, 0, 1, 1.0f);
    GR_Text_Reset();
    GR_Text_SetFont(-1);
    GR_SetColour(0xFFFFFF);
    char a[] = "A", b[] = "B";
    GR_Text_Draw(a, -1, -1, 0, 0);
    GR_Text_Draw(b, -1, -1, 32, 0);
    VertexBatch_Flush();
    uint8_t* px = GR_Screen_ReadPixels(0, 0, 64, 14);
    ASSERT_NE(px, nullptr);
    const auto lit = [px](int x, int y) { return px[4 * (y * 64 + x)] > 128; };
    int litA = 0, litB = 0, differ = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 12; ++x) {
            litA += lit(x, y);
            litB += lit(32 + x, y);
            differ += lit(x, y) != lit(32 + x, y);
        }
    EXPECT_GT(litA, 20);
    EXPECT_LT(litA, 12 * 14 / 2);
    EXPECT_GT(litB, 20);
    EXPECT_LT(litB, 12 * 14 * 3 / 4);
    EXPECT_GE(differ, 12);
    EXPECT_TRUE(lit(0, 13) && lit(9, 13));
    EXPECT_FALSE(lit(4, 13) || lit(5, 13));
    for (int y = 0; y < 14; ++y)
        EXPECT_TRUE(lit(32, y)) << y;
    MemFree(px);
    GR_D3D_EndFrame(false);
    GR_Text_End();
    GPUState_Reset();
}
