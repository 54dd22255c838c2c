// The colour, draw-state, primitive, sprite-drawing and asset builtins called by name: colour
// formulas, the draw alpha, refused textures, paths, missing sprites and backgrounds, the asset
// queries' defaults and the creation results, texture prefetch and flush.
#include "assets/background.h"
#include "assets/sprite.h"
#include "builtins/asset_builtins.h"
#include "builtins/draw_builtins.h"
#include "builtins/result_array.h"
#include "builtins/sprite_draw_builtins.h"
#include "graphics/draw_colour.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_device.h"
#include "object/path.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"
#include "datafile/png.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
class DrawBuiltins : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered =
            (RegisterDrawBuiltins(false), RegisterSpriteDrawBuiltins(false), RegisterSpriteBackgroundBuiltins(true), true);
        (void)registered;
        Sprite_Free();
        Background_Free();
    }
    void TearDown() override
    {
        Sprite_Free();
        Background_Free();
        GR_SetAlpha(1);
        GR_SetColour(0);
    }
    ErrorCapture errors_;
    OutputCapture out_;
};
}  // namespace

// Packing, components, HSV and merging.
TEST_F(DrawBuiltins, ColourFormulas)
{
    struct Case {
        const char* name;
        double a, b, c, expected;
    } cases[] = {
        {"make_colour_rgb", 255, 128, 0, 33023},   {"make_color_rgb", 300, 0, 0, 300},
        {"make_colour_hsv", 0, 255, 255, 255},     {"make_colour_hsv", 85, 255, 255, 65280},
        {"make_color_hsv", 0, 0, 128, 8421504},    {"merge_colour", 0, 16777215, 0.5, 8421504},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Num(c.name, c.a, c.b, c.c), c.expected) << c.name << " " << c.a;
    EXPECT_EQ(Num("colour_get_blue", 16711680), 255);
    EXPECT_EQ(Num("colour_get_red", -1), -1);
    EXPECT_EQ(Num("color_get_green", 0x1234), 0x12);
    EXPECT_EQ(Num("colour_get_hue", 65280), 85);
    EXPECT_EQ(Num("colour_get_value", 0x80), 128);
    // The typed entries of compiled code give the same.
    EXPECT_EQ(colour_get_red(-1), -1);
    EXPECT_EQ(colour_get_green(0x1234), 0x12);
    EXPECT_EQ(colour_get_blue(16711680), 255);
}

// The draw alpha is kept under later colours; clears and blend modes reach the back end.
TEST_F(DrawBuiltins, DrawState)
{
    Call("draw_set_alpha", 0.5);
    EXPECT_NEAR(Num("draw_get_alpha"), 127.0 / 255.0, 1e-6);
    Call("draw_set_alpha", 0);
    Call("draw_set_colour", 255);
    EXPECT_EQ(GR_GetColour(), 0x000000FFu);
    EXPECT_EQ(Num("draw_get_color"), 255);
    Call("draw_set_alpha_test_ref_value", 200);
    EXPECT_EQ(Num("draw_get_alpha_test_ref_value"), 200);
}

// Only texture ids, -1 and page entries of assets are textures; anything else is refused
// without ending the game.
TEST_F(DrawBuiltins, PrimitiveTextures)
{
    Call("draw_primitive_begin_texture", 4, -1);
    EXPECT_EQ(errors_.count(), 0u);
    Call("draw_primitive_begin_texture", 4, 20000);
    Val pointer;
    static const int fake = 0;
    TextureValue_Set(&pointer.v, reinterpret_cast<const char*>(&fake));  // a pointer to no page entry
    Call("draw_primitive_begin_texture", 4, pointer);
    EXPECT_EQ(errors_.count(), 2u);
    EXPECT_TRUE(errors_.Contains("Illegal texture supplied."));
}

// draw_path: one line strip, a vertex every four pixels of the path's length, stopping a step
// short of the end (closed paths take one vertex more); the start lands on (x, y) unless the
// path is drawn where it lies.
TEST_F(DrawBuiltins, PathsDrawAsLineStrips)
{
    struct Strip {
        int kind = 0, count = 0;
        std::vector<float> bytes;
    };
    static std::vector<Strip> strips;
    strips.clear();
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = [](int kind, void*, int format, int count) -> void* {
        strips.push_back({kind, count, std::vector<float>(size_t(format / 4 * count))});
        return strips.back().bytes.data();
    };
    d.batchFlush = [] {};
    VertexDevice_Install(&d);
    const int32_t open = Path_Add(), square = Path_Add(), dot = Path_Add();
    Path_Get(open)->AddPoint(0, 0, 100);
    Path_Get(open)->AddPoint(20, 0, 100);
    Path_Get(open)->SetClosed(false);
    for (const std::array<float, 2>& xy : {std::array<float, 2>{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        Path_Get(square)->AddPoint(xy[0], xy[1], 100);
    Path_Get(dot)->AddPoint(5, 5, 100);
    Call("draw_set_colour", 0xFF);
    Call("draw_path", open, 100, 50, false);
    Call("draw_path", square, 100, 50, true);
    Call("draw_path", dot, 0, 0, false);
    Call("draw_path", 99, 0, 0, false);
    VertexDevice_Install(nullptr);
    Path_FreeAll();
    EXPECT_TRUE(errors_.Contains("Trying to drawn non-existing path."));
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].kind, 3);
    ASSERT_EQ(strips[0].count, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(strips[0].bytes[size_t(k) * 4], 100.0f + 4.0f * float(k));
        EXPECT_FLOAT_EQ(strips[0].bytes[size_t(k) * 4 + 1], 50.0f);
    }
    uint32_t colour;
    std::memcpy(&colour, &strips[0].bytes[3], 4);
    EXPECT_EQ(colour, 0xFF0000FFu);
    ASSERT_EQ(strips[1].count, 11);  // closed: length 40, ten steps and one more vertex
    EXPECT_FLOAT_EQ(strips[1].bytes[0], 0.0f);
    EXPECT_FLOAT_EQ(strips[1].bytes[4], 40.0f / 11.0f);
}

// Missing sprites and backgrounds, and the kind refusals of the part builtins.
TEST_F(DrawBuiltins, MissingAssets)
{
    draw_sprite_native(nullptr, 3, 0, 0, 0);
    EXPECT_TRUE(errors_.Contains("Trying to draw non-existing sprite."));
    errors_.Clear();
    Call("draw_sprite", 3, 0, 0, 0);
    Call("draw_background", 0, 0, 0);
    EXPECT_TRUE(errors_.Contains("Trying to draw non-existing sprite."));
    EXPECT_TRUE(errors_.Contains("Trying to draw non-existing background."));
    Sprite_Get(Sprite_AddEmpty())->type = SPRITE_SKELETON;
    Call("draw_sprite_general", 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1);
    EXPECT_TRUE(errors_.Contains("draw_sprite_general: not supported for skeleton based sprites"));
}

// Query defaults, deletion and replacement of bad indices, creation results.
TEST_F(DrawBuiltins, AssetBuiltins)
{
    EXPECT_EQ(Num("sprite_get_precise", 5), -1);
    EXPECT_EQ(Num("sprite_delete", 5), -1);
    EXPECT_EQ(Num("sprite_replace", 5, "x.png", 1, 0, 0, 0, 0), -1);
    EXPECT_EQ(Str("sprite_get_name", 5), "<undefined>");
    EXPECT_EQ(errors_.count(), 0u);
    Background_AddEmpty();
    EXPECT_EQ(Num("background_create_gradient", 4, 2, 0, 0xFFFFFF, 0), 1);
    EXPECT_EQ(Num("background_get_width", 1), 4);
    EXPECT_EQ(Str("background_get_name", 1), "__newbackground1");
    EXPECT_EQ(Num("background_duplicate", 7), -1);
    EXPECT_TRUE(errors_.Contains("Trying to duplicate non-existing background."));
    EXPECT_EQ(Num("sprite_prefetch_multi", 3), -1);
    EXPECT_TRUE(out_.Contains("sprite_prefetch_multi: parameter should be array of sprite indices"));
    const int32_t s = int32_t(Num("sprite_create_from_screen", 0, 0, 4, 4, 0, 0, 0, 0));
    EXPECT_TRUE(Sprite_Exists(s));  // the index also when nothing could be captured
    Call("sprite_set_offset", s, 3, 4);
    EXPECT_EQ(Num("sprite_get_yoffset", s), 4);
    Call("sprite_merge", s, 9);
    EXPECT_TRUE(errors_.Contains("Cannot merge to or from non-existing sprite"));
}

// Each refusal of the sprite and background builtins: its message, on the error or the output
// console, and its result (NaN: none set), for a missing index, a vector sprite (0), a bitmap
// sprite whose frames are not held in memory (1), a skeleton sprite (2) and an empty background.
TEST_F(DrawBuiltins, AssetRefusals)
{
    Sprite_Get(Sprite_AddEmpty())->type = SPRITE_VECTOR;
    Sprite_Get(Sprite_AddEmpty())->numFrames = 1;
    Sprite_Get(Sprite_AddEmpty())->type = SPRITE_SKELETON;
    Sprite_Get(0)->numFrames = 1;
    Background_AddEmpty();
    const double none = std::nan("");
    const char* vector = "not supported for vector sprites";
    struct Case {
        const char* name;
        std::vector<BuiltinArg> args;
        bool error;  // else on the output console
        std::string said;
        double result;
    } cases[] = {
        {"sprite_get_speed", {9}, false, "Sprite id 9 not found", -1},
        {"sprite_get_speed_type", {9}, false, "Sprite id 9 not found", -1},
        {"sprite_set_speed", {9, 1, 0}, false, "Sprite id 9 not found", none},
        {"sprite_set_precise", {0, 1}, true,
         "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated", none},
        {"sprite_set_alpha_from_sprite", {0, 1}, true,
         "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite", none},
        {"sprite_set_alpha_from_sprite", {1, 0}, true,
         "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
         "vector sprite",
         none},
        {"sprite_collision_mask", {0, 0, 0, 0, 0, 0, 0, 0, 0}, true, std::string("sprite_collision_mask: ") + vector,
         none},
        {"sprite_add_from_screen", {0, 0, 0, 4, 4, 0, 0}, true,
         "sprite_add_from_screen: not supported with vector sprites", none},
        {"sprite_add_from_surface", {0, 0, 0, 0, 4, 4, 0, 0}, true,
         "sprite_add_from_surface: not supported with vector sprites", none},
        {"sprite_add_from_surface", {1, 0, 0, 0, 4, 4, 0, 0}, true,
         "sprite_add_from_surface() requires the destination sprite to have been duplicated", none},
        {"sprite_duplicate", {0}, true, std::string("sprite_duplicate: ") + vector, none},
        {"sprite_duplicate", {2}, true, "sprite_duplicate: not supported for skeleton based sprites", none},
        {"sprite_assign", {9, 1}, true, "Cannot assign to or from non-existing sprite", none},
        {"sprite_assign", {0, 1}, true,
         std::string("sprite_assign: ") + vector + " - destination sprite is a vector sprite", none},
        {"sprite_assign", {2, 0}, true, std::string("sprite_assign: ") + vector + " - source sprite is a vector sprite",
         none},
        {"sprite_merge", {1, 2}, true,
         "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite", none},
        {"sprite_save", {0, 0, "a.png"}, true, std::string("sprite_save: ") + vector, none},
        {"sprite_save", {1, 0, "a.png"}, false, "sprite_save() failed - no bitmap data available", none},
        {"sprite_save_strip", {0, "a.png"}, true, std::string("sprite_save_strip: ") + vector, none},
        {"sprite_save_strip", {1, "a.png"}, false, "sprite_save_strip() failed - Missing bitmap data", none},
        {"sprite_prefetch", {9}, false, "sprite_prefetch: Sprite id 9 not found", -1},
        {"sprite_flush", {0}, false, std::string("sprite_flush: ") + vector + " (sprite id 0)", -1},
        {"sprite_add_sprite", {0}, false, "unsupported function", -1},
        {"background_replace", {9, "a.png", 0, 0}, true, "Trying to replace non-existing background.", 0},
        {"background_delete", {9}, true, "Trying to delete non-existing background.", 0},
        {"background_assign", {9, 0}, true, "Error assigning a background.", none},
        {"background_save", {9, "a.png"}, true, "Trying to save non-existing background bitmap.", none},
        {"background_save", {0, "a.png"}, false, "background_save() failed - no bitmap data available", none},
        {"background_set_alpha_from_background", {0, 0}, false, "Both bitmaps need to be duplicated first", none},
    };
    for (Case& c : cases) {
        errors_.Clear();
        out_.Clear();
        const double result = Builtin_Number(Builtin_Call(c.name, c.args));
        EXPECT_TRUE((c.error ? errors_.Contains(c.said) : out_.Contains(c.said))) << c.name << ": " << c.said;
        if (std::isnan(c.result))
            EXPECT_TRUE(std::isnan(result)) << c.name;
        else
            EXPECT_EQ(result, c.result) << c.name;
    }
    EXPECT_EQ(Num("sprite_get_tpe", 0, 0), 0);
    EXPECT_EQ(Num("sprite_set_cache_size", 0, 0), 0);
    EXPECT_EQ(Sprite_Count(), 3);
}

// Prefetch uploads the textures of the pages a sprite's frames (or a background) lie on, flush
// releases their GL objects and keeps the data; the array forms handle each index in turn.
TEST_F(DrawBuiltins, PrefetchAndFlushMoveTexturesToAndFromTheDevice)
{
    GLOffscreen gl;
    if (!gl.Open(16, 16))
        GTEST_SKIP() << gl.why;
    const std::vector<uint8_t> red = datafile::Png_Solid(8, 8, 0xFF0000FF), blue = datafile::Png_Solid(8, 8, 0x0000FFFF);
    const int32_t spritePage = GR_Texture_CreateFromPage(red.data(), int32_t(red.size()), false, false);
    const int32_t backPage = GR_Texture_CreateFromPage(blue.data(), int32_t(blue.size()), false, false);
    QXTPageEntry frame{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(spritePage)};
    QXTPageEntry image{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(backPage)};
    CSprite* s = Sprite_Get(Sprite_AddEmpty());
    s->numFrames = 1;
    s->pageEntries = {&frame};
    Background_Get(Background_AddEmpty())->pageEntry = &image;
    Texture* st = GR_Texture_GetTexture(spritePage);
    Texture* bt = GR_Texture_GetTexture(backPage);
    ASSERT_EQ(st->glTexture, -1);

    EXPECT_EQ(Num("sprite_prefetch", 0), 0);
    EXPECT_NE(st->glTexture, -1);
    EXPECT_EQ(Num("sprite_flush", 0), 0);
    EXPECT_EQ(st->glTexture, -1);
    Val both;
    ResultArrayFromReals(&both.v, 2, 0.0, 7.0);
    EXPECT_EQ(Num("sprite_prefetch_multi", both), 0);
    EXPECT_NE(st->glTexture, -1);
    EXPECT_TRUE(out_.Contains("sprite_prefetch_multi: Sprite id 7 not found"));
    EXPECT_EQ(Num("sprite_flush_multi", both), 0);
    EXPECT_EQ(st->glTexture, -1);

    EXPECT_EQ(Num("background_prefetch", 0), 0);
    EXPECT_NE(bt->glTexture, -1);
    EXPECT_EQ(Num("background_flush_multi", both), 0);
    EXPECT_EQ(bt->glTexture, -1);
    EXPECT_EQ(Num("background_flush", 5), 0);
    EXPECT_TRUE(out_.Contains("background_flush: Background id 5 not found"));

    // A vector sprite is refused and ends the array form with -1.
    s->type = SPRITE_VECTOR;
    EXPECT_EQ(Num("sprite_prefetch", 0), -1);
    EXPECT_EQ(Num("sprite_prefetch_multi", both), -1);
    EXPECT_TRUE(out_.Contains("sprite_prefetch_multi: not supported for vector sprites (sprite id 0)"));
    EXPECT_EQ(st->glTexture, -1);
    s->type = SPRITE_BITMAP;
    s->pageEntries.clear();
    Background_Get(0)->pageEntry = nullptr;
    GR_Texture_Free(spritePage);
    GR_Texture_Free(backPage);
}
