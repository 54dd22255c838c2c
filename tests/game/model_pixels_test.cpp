// tests/game/model_pixels_test.cpp: models of the model layer drawn on a real OpenGL context: the
// sky quad's gradient, a frozen fan drawn as a fan or as a list, and a legacy model drawn with
// the kind it recorded at (0, 0, 0).
#include "pixel_model_fixture.h"

#include "framework/game_code.h"
#include "graphics/vertex_builder.h"
#include "scripts/level/level_draw.h"

#include <cstdlib>

namespace {
constexpr int kModelWidth = 64, kModelHeight = 256;
constexpr uint32_t kBlack = 0x000000FFu;  // a pixel as 0xRRGGBBAA

class ModelPixels : public PixelModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        OpenPixels(kModelWidth, kModelHeight);
        if (IsSkipped())
            return;
        GR_D3D_SetProjectionOrtho(0, 0, kModelWidth, kModelHeight, 0);
    }
    // The square (8, 8) to (56, 56) in colour, built through the wrappers as a fan.
    double FanSquare(double colour)
    {
        const double model = RunReal(cll_Script_d3d_model_create_2);
        RunReal(cll_Script_d3d_model_primitive_begin_2, {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 6});
        for (const double* p : {kCorners[0], kCorners[1], kCorners[2], kCorners[3]})
            RunReal(cll_Script_d3d_model_vertex_color_2, {model, p[0], p[1], 0, colour, 1});
        RunReal(cll_Script_d3d_model_primitive_end_2, {model});
        return model;
    }
    // Draws a model through the wrapper.
    void Draw(double model, double kind) { RunReal(cll_Script_d3d_model_draw_2, {model, kind, -1}); }

    static constexpr double kCorners[4][2] = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};
};

// Channels of a pixel within tolerance of an engine colour (0xBBGGRR).
::testing::AssertionResult Near(uint32_t pixel, uint32_t colour, int tolerance)
{
    const int got[3] = {int(pixel >> 24), int((pixel >> 16) & 255), int((pixel >> 8) & 255)};
    const int want[3] = {int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "pixel 0x" << pixel << " against colour 0x" << colour;
    return ::testing::AssertionSuccess();
}
}  // namespace

// The sky quad from (-2, -2) past the far corner, drawn as a fan: colour A along the top row
// and colour B along the bottom, a blend between.
TEST_F(ModelPixels, SkyQuadShowsItsGradient)
{
    constexpr uint32_t A = 0x20C0F0, B = 0x802010;
    const double sky = RunReal(cll_Script_rectangle_colour_create, {-2, -2, kModelWidth + 2, kModelHeight + 2, A, A, B, B, 0});
    ASSERT_TRUE(vertex_buffer_get(int(sky))->frozen);
    Clear();
    Draw(sky, 6);
    for (int x : {0, kModelWidth / 2, kModelWidth - 1}) {
        EXPECT_TRUE(Near(At(x, 0), A, 4)) << x;
        EXPECT_TRUE(Near(At(x, kModelHeight - 1), B, 4)) << x;
    }
    EXPECT_FALSE(Near(At(kModelWidth / 2, kModelHeight / 2), A, 16));
    EXPECT_FALSE(Near(At(kModelWidth / 2, kModelHeight / 2), B, 16));
}

// The kind of each draw decides: four fan-built vertices drawn as a fan cover the square,
// drawn as a list only its first triangle.
TEST_F(ModelPixels, FrozenFanDrawnWithTheKindOfTheDraw)
{
    const double square = FanSquare(0x00FF00);
    Clear();
    Draw(square, 6);
    EXPECT_EQ(At(48, 16), 0x00FF00FFu);
    EXPECT_EQ(At(16, 48), 0x00FF00FFu);
    EXPECT_EQ(At(4, 4), kBlack);
    Clear();
    Draw(square, 4);
    EXPECT_EQ(At(48, 16), 0x00FF00FFu);
    EXPECT_EQ(At(16, 48), kBlack);
}

// On the legacy back end the model keeps the kind of its begin and is drawn at (0, 0, 0),
// whatever kind the draw names.
TEST_F(ModelPixels, LegacyModelDrawsItsRecordedKindAtTheOrigin)
{
    Os(9);
    const double square = FanSquare(0x0000FF);
    ASSERT_TRUE(LegacyLives(square));
    Clear();
    Draw(square, 4);
    EXPECT_EQ(At(48, 16), 0xFF0000FFu);
    EXPECT_EQ(At(16, 48), 0xFF0000FFu);
    EXPECT_EQ(At(4, 4), kBlack);
    EXPECT_EQ(At(60, 60), kBlack);
}

// The teleporter's burst and body drawn twice in one frame in two colours (the body takes the
// draw colour, the burst stays white) show each body in its own colour, and a third draw at half
// alpha shows its colour weaker.
TEST_F(ModelPixels, TeleporterBodiesKeepTheirDrawColours)
{
    RunReal(cll_Script_scr_mod_teleporter);
    RunReal(cll_Script_scr_mod_teleporter_effect);
    const double body = rvalue_real(Game_Global(gv::mod_teleporter)), burst = rvalue_real(Game_Global(gv::mod_teleporter_effect));
    const struct {
        double y;
        uint32_t colour;
        double alpha;
    } kDraws[] = {{48, 0x0000FF, 1}, {128, 0xFF0000, 1}, {208, 0x0000FF, 0.5}};
    Clear();
    RunReal(cll_Script_draw_allow_alpha, {1});
    for (const auto& d : kDraws) {
        Game_NativeReal(bn::draw_set_alpha, self, self, {d.alpha});
        GameValue m;
        Level_MatrixBuild(self, self, m.p(), {32, d.y, 0, 0, 0, 0, 1, 1, 1});
        Level_SetWorld(self, self, m.p());
        Draw(burst, 4);
        Game_CallNumbers(bf::draw_set_colour, self, self, {double(d.colour)});
        Game_CallNumbers(bf::d3d_model_draw, self, self, {body, 0, 0, 0, -1});
        Game_CallNumbers(bf::draw_set_colour, self, self, {16777215});
    }
    Game_NativeReal(bn::draw_set_alpha, self, self, {1});
    RunReal(cll_Script_draw_allow_alpha, {0});
    // A point of each body 5 to the side of its centre, clear of the burst's thin spikes.
    EXPECT_TRUE(Near(At(27, 48), 0x0000FF, 4));
    EXPECT_TRUE(Near(At(27, 128), 0xFF0000, 4));
    // Out in the outer shell alone, the half-alpha body is clearly dimmer than the opaque one.
    const int opaque = int(At(18, 48) >> 24), half = int(At(18, 208) >> 24);
    EXPECT_GT(half, 64);
    EXPECT_LT(half, opaque - 48);
    EXPECT_EQ(At(2, 48), kBlack);  // beyond the outer shell
}
