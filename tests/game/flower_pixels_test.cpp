// tests/game/flower_pixels_test.cpp: a bouncy flower and a daisy of the hero test room drawn by
// their own Draw events on a real OpenGL context, seen from the side (a view turning the room's
// heights onto the picture's rows, six pixels a unit, the room's x along the picture's x): the
// head of a bouncing flower stands taller than at rest, and a tipped daisy leans towards the hero
// that set it tipping.
#include "hero_fixture.h"

#include "framework/game_assets.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "scripts/level/level_draw.h"
#include "support/gl_offscreen.h"

#include <cmath>

namespace {
constexpr int kFlowerPixelsSize = 512;
constexpr double kFlowerPixelsX = 200, kFlowerPixelsY = 0;

// A pixel drawn: its column, row and colour (0xRRGGBBAA).
struct FlowerPixel {
    int x, y;
    uint32_t rgba;
};

class FlowerPixels : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!gl_.OpenFrame3D(kFlowerPixelsSize, kFlowerPixelsSize))
            GTEST_SKIP() << gl_.why;
        GR_D3D_SetProjectionOrtho(0, 0, kFlowerPixelsSize, kFlowerPixelsSize, 0);
        // The side view in place of the ortho view's look-at: the flower's x onto the middle column,
        // heights onto rows about the middle row, the room's y into the depth range.
        GameValue view;
        Level_MatrixBuild(hero, hero, view.p(), {-6 * kFlowerPixelsX, 0, 16000, 90, 0, 0, 6, 6, 6});
        GameValue kind(0.0);
        Game_CallDiscard(bf::matrix_set, hero, hero, {kind.p(), view.p()});
        Game_CallNumbers(bf::cll_release_mode, hero, hero, {1});
        const struct {
            int32_t slot;
            CompiledScriptFn script;
            double alpha;
        } kModels[] = {{gv::mod_red_flower, cll_Script_scr_mod_red_flower, 1},
                       {gv::mod_daisy, cll_Script_scr_mod_daisy, 1},
                       {gv::mod_flower_stem, cll_Script_scr_mod_flower_stem, -1},
                       {gv::mod_leaf, cll_Script_scr_mod_leaf, -1}};
        for (const auto& m : kModels) {
            GameValue a(m.alpha), result;
            RValue* args[1] = {a.p()};
            m.script(hero, hero, result.p(), m.alpha < 0 ? 0 : 1, args);
            if (m.alpha >= 0)
                rvalue_assign(Game_Global(m.slot), result.p());
        }
    }
    void TearDown() override
    {
        if (g_GRDevice.ready) {
            GR_D3D_EndFrame(false);
            GPUState_Reset();
        }
        HeroTest::TearDown();
    }
    // A flower (or daisy) of height 31 (no leaf), unturned, through its room start.
    CInstance* Make(int32_t object)
    {
        CInstance* f = Instance(int32_t(Game_NativeReal(bn::instance_create, hero, hero, {kFlowerPixelsX, kFlowerPixelsY, double(object)})));
        Game_SetInstanceReal(f, gv::height, 31);
        Game_SetBuiltinReal(f, bv::direction, 0);
        Game_NativeReal(bn::event_user, f, f, {0});
        return f;
    }
    // The pixels of one Draw of the instance on black.
    std::vector<FlowerPixel> Drawn(CInstance* f, int32_t object)
    {
        GR_Clear(0xFF000000u, 0, 3, 1.0f);
        if (object == kObjBouncyFlower)
            cll_Object_obj_bouncy_flower_Draw_0(f, f);
        else
            cll_Object_obj_daisy_Draw_0(f, f);
        VertexBatch_Flush();
        std::vector<FlowerPixel> out;
        for (int y = 0; y < kFlowerPixelsSize; ++y)
            for (int x = 0; x < kFlowerPixelsSize; ++x)
                if (const uint32_t p = gl_.Pixel(x, y); (p & 0xFFFFFF00u) != 0)
                    out.push_back({x, y, p});
        return out;
    }
    static int Red(uint32_t p) { return int(p >> 24); }
    static int Green(uint32_t p) { return int((p >> 16) & 255); }
    static int Blue(uint32_t p) { return int((p >> 8) & 255); }
    GLOffscreen gl_;
};

// The rows the pixels matching a test span (0 when none).
template <class Test>
int FlowerPixelsRows(const std::vector<FlowerPixel>& pixels, Test test)
{
    int lo = 1 << 20, hi = -1;
    for (const auto& p : pixels)
        if (test(p.rgba)) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
    return hi < 0 ? 0 : hi - lo + 1;
}
}  // namespace

// The red petals of a head at the bounce's tallest scale span more rows than at rest.
TEST_F(FlowerPixels, BouncingHeadStandsTaller)
{
    CInstance* flower = Make(kObjBouncyFlower);
    auto red = [](uint32_t p) { return Red(p) > 100 && Green(p) < 60 && Blue(p) < 60; };
    const int rest = FlowerPixelsRows(Drawn(flower, kObjBouncyFlower), red);
    Game_SetInstanceReal(flower, iv::jiggle, 1.2);
    cll_Object_obj_bouncy_flower_Other_10(flower, flower);
    const int bouncing = FlowerPixelsRows(Drawn(flower, kObjBouncyFlower), red);
    EXPECT_GT(rest, 10);
    EXPECT_GE(bouncing, rest + 3);  // 3 units of petal heights, 20 percent taller at 6 pixels a unit
}

// A daisy tipped by a hero east of it leans towards the hero: its white petals rise on the west
// and sink on the east; upright they are level.
TEST_F(FlowerPixels, TippedDaisyLeansTowardsTheHero)
{
    CInstance* daisy = Make(kObjDaisy);
    Place(kFlowerPixelsX + 40, kFlowerPixelsY, 0);
    Game_SetInstanceReal(daisy, iv::my_player, kHeroTestHero);
    Game_SetInstanceReal(daisy, iv::tip_over, 1);
    for (int step = 0; step < 4; ++step)
        cll_Object_obj_daisy_Step_0(daisy, daisy);
    // The lean: the mean column of the white pixels lower down in the room against those higher
    // up (the stem, running down to the ground, tells which way the picture's rows go).
    auto lean = [&](const std::vector<FlowerPixel>& pixels) {
        std::vector<FlowerPixel> white;
        double allRows = 0;
        for (const FlowerPixel& p : pixels) {
            allRows += p.y;
            if (Red(p.rgba) > 200 && Green(p.rgba) > 200 && Blue(p.rgba) > 200)
                white.push_back(p);
        }
        if (white.empty())
            return 0.0;
        int lo = 1 << 20, hi = -1;
        double whiteRows = 0;
        for (const FlowerPixel& p : white) {
            lo = std::min(lo, p.y), hi = std::max(hi, p.y);
            whiteRows += p.y;
        }
        const bool rowsGoDown = allRows / double(pixels.size()) > whiteRows / double(white.size());
        const double middle = (lo + hi) / 2.0;
        double low = 0, high = 0;
        int nLow = 0, nHigh = 0;
        for (const FlowerPixel& p : white)
            ((p.y > middle) == rowsGoDown ? (low += p.x, ++nLow) : (high += p.x, ++nHigh));
        return (nLow ? low / nLow : 0) - (nHigh ? high / nHigh : 0);
    };
    const double tipped = lean(Drawn(daisy, kObjDaisy));
    for (int32_t slot : {iv::tipping_x, iv::tipping_y, iv::shake_x, iv::shake_y, iv::tip_over})
        Game_SetInstanceReal(daisy, slot, 0);
    cll_Object_obj_daisy_Other_10(daisy, daisy);
    const double upright = lean(Drawn(daisy, kObjDaisy));
    EXPECT_LT(std::fabs(upright), 3);
    EXPECT_GT(tipped, 20);  // lower on the hero's side
}
