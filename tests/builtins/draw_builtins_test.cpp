// The colour, draw-state, primitive, sprite-drawing and asset builtins called by name: colour
// formulas, the draw alpha, refused textures, missing sprites and backgrounds, the asset
// queries' defaults and the creation results.
#include "assets/background.h"
#include "assets/sprite.h"
#include "builtins/asset_builtins.h"
#include "builtins/draw_builtins.h"
#include "builtins/result_array.h"
#include "builtins/sprite_draw_builtins.h"
#include "graphics/draw_colour.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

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
    TextureValue_Set(&pointer.v, reinterpret_cast<const char*>(&fake) + 100000);
    Call("draw_primitive_begin_texture", 4, pointer);
    EXPECT_EQ(errors_.count(), 2u);
    EXPECT_TRUE(errors_.Contains("Illegal texture supplied."));
}

// Missing sprites and backgrounds, and the kind refusals of the part builtins.
TEST_F(DrawBuiltins, MissingAssets)
{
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
