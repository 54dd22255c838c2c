// tests/builtins/text_builtins_test.cpp: the text and font builtins called by name: measuring
// with the debug font, alignment and font selection, bad font and sprite indices with their
// messages, the font settings, and any value drawn as its text.
#include "assets/font.h"
#include "assets/sprite.h"
#include "assets/text.h"
#include "builtins/text_builtins.h"
#include "graphics/perf.h"
#include "graphics/vertex_device.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
int s_quads = 0;
std::vector<uint8_t> s_sink;
void* CountAlloc(int, void*, int, int count)
{
    s_quads += count / 6;
    s_sink.resize(size_t(count) * 24);
    return s_sink.data();
}
void NoFlush() {}

class TextBuiltins : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterTextBuiltins(), RegisterFontBuiltins(), true);
        (void)registered;
        Font_Init();
        Sprite_Free();
        GR_Text_Reset();
        VertexDevice d = VertexDevice_Get();
        d.batchAlloc = CountAlloc;
        d.batchFlush = NoFlush;
        VertexDevice_Install(&d);
        s_quads = 0;
    }
    void TearDown() override
    {
        VertexDevice_Install(nullptr);
        GR_Text_End();
        Font_Init();
        g_FontAddAntiAlias = true;
        g_FontDynamicTextureSize = 1024;
    }
    ErrorCapture errors_;
    OutputCapture out_;
};
}  // namespace

// The debug font measures: empty texts are 0, two lines twice the line height, a separation of
// 30 adds 30; a missing font selects the debug font.
TEST_F(TextBuiltins, MeasuringWithTheDebugFont)
{
    Call("draw_set_font", 7);
    const double line = GR_Text_GetFont()->lineHeight;
    EXPECT_EQ(Num("string_width", ""), 0);
    EXPECT_EQ(Num("string_height", ""), 0);
    EXPECT_EQ(Num("string_height", "A\nB"), 2 * line);
    EXPECT_EQ(Num("string_height_ext", "A\nB", 30, -1), line + 30);
    EXPECT_EQ(Num("string_width", "AB"), GR_Debug_TextWidth("AB", -1));
    EXPECT_EQ(Num("string_width_ext", "AB AB", -1, 1), GR_Debug_TextWidth("AB", -1));
    Call("draw_set_halign", 5);
    EXPECT_EQ(GR_Text_GetHAlign(), 0);
    Call("draw_set_valign", 1);
    EXPECT_EQ(GR_Text_GetVAlign(), 1);
    // The typed entries of compiled code do the same.
    draw_set_halign_native(2);
    EXPECT_EQ(GR_Text_GetHAlign(), 2);
    draw_set_halign_native(-1);
    EXPECT_EQ(GR_Text_GetHAlign(), 0);
    draw_set_valign_native(3);
    EXPECT_EQ(GR_Text_GetVAlign(), 0);
    draw_set_valign_native(2);
    EXPECT_EQ(GR_Text_GetVAlign(), 2);
    draw_set_font_native(99);
    EXPECT_EQ(GR_Text_GetFontIndex(), -1);
    GR_Text_SetVAlign(0);
}

// A number is drawn as its digits; every variant draws through the current font.
TEST_F(TextBuiltins, DrawVariants)
{
    Call("draw_text", 0, 0, 42);
    EXPECT_EQ(s_quads, 2);
    Call("draw_text_ext", 0, 0, "AB CD", -1, 1);
    Call("draw_text_transformed", 0, 0, "AB", 2, 2, 30);
    Call("draw_text_ext_transformed", 0, 0, "AB", -1, -1, 1, 1, 0);
    EXPECT_EQ(s_quads, 2 + 4 + 2 + 2);
    s_quads = 0;
    Call("draw_text_colour", 0, 0, "AB", 255, 255, 255, 255, 1);
    Call("draw_text_ext_color", 0, 0, "AB", -1, -1, 255, 255, 255, 255, 1);
    Call("draw_text_transformed_colour", 0, 0, "AB", 1, 1, 10, 255, 255, 255, 255, 1);
    Call("draw_text_ext_transformed_color", 0, 0, "AB", -1, -1, 1, 1, 10, 255, 255, 255, 255, 1);
    EXPECT_EQ(s_quads, 8);
}

// Font queries of a bad index answer their defaults; missing sprites and fonts are reported.
TEST_F(TextBuiltins, FontQueriesAndMisuse)
{
    EXPECT_EQ(Num("font_exists", 0), 0);
    EXPECT_EQ(Str("font_get_name", 0), "<undefined>");
    EXPECT_EQ(Str("font_get_fontname", 0), "");
    EXPECT_EQ(Num("font_get_size", 0), 0);
    EXPECT_EQ(Num("font_get_first", 0), -1);
    EXPECT_EQ(Num("font_get_last", 0), -1);
    EXPECT_EQ(Num("font_add_sprite", 3, 32, 1, 0), -1);
    EXPECT_TRUE(errors_.Contains("Trying to create font from non-existing sprite."));
    EXPECT_EQ(Num("font_delete", 0), 0);
    EXPECT_TRUE(errors_.Contains("Trying to delete non-existing font."));
    EXPECT_EQ(Num("font_replace_sprite", 0, 3, 32, 1, 0), 0);
    EXPECT_TRUE(errors_.Contains("Trying to replace non-existing font."));
    EXPECT_TRUE(errors_.Contains("Trying to replace font from non-existing sprite."));
    // A sprite font through the builtins.
    CSprite* s = Sprite_Get(Sprite_AddEmpty());
    s->numFrames = 3;
    const double font = Num("font_add_sprite_ext", 0, "xyz", 0, 1);
    EXPECT_EQ(font, 0);
    EXPECT_EQ(Str("font_get_name", 0), "__newfont0");
    EXPECT_EQ(Num("font_get_last", 0), 32 + 4);
    EXPECT_EQ(Num("font_delete", 0), 1);
    EXPECT_EQ(Num("font_set_cache_size", 0, 10), 0);
    Sprite_Free();  // the sprite this test added
}

// The anti-alias and texture-size settings.
TEST_F(TextBuiltins, FontSettings)
{
    EXPECT_EQ(Num("font_add_get_enable_aa"), 1);
    Call("font_add_enable_aa", 0);
    EXPECT_EQ(Num("font_add_get_enable_aa"), 0);
    Call("font_set_dynamic_texture_size", 256);
    EXPECT_EQ(Num("font_get_dynamic_texture_size"), 256);
    Call("show_debug_overlay", 1);
    EXPECT_TRUE(g_PerfOverlayFlags & kPerfTiming);
    Call("show_debug_overlay", 0);
    EXPECT_FALSE(g_PerfOverlayFlags & kPerfTiming);
}
