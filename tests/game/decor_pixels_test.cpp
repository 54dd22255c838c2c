// tests/game/decor_pixels_test.cpp: the model viewer and the hidden model's glow drawn on a real
// OpenGL context: the first hero seen from the viewer's start eye, nothing for a number without
// an entry, and the glow facing its camera, clear up close and lost in the night fog's black far
// away.
#include "model_fixture.h"

#include "framework/game_code.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "object/instance.h"
#include "support/gl_offscreen.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr int kDecorWidth = 128, kDecorHeight = 96;
void DecorPixelsNo(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0); }

class DecorPixels : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        Stand("shaders_are_supported", DecorPixelsNo);
        if (!gl_.OpenFrame3D(kDecorWidth, kDecorHeight))
            GTEST_SKIP() << gl_.why;
        for (int32_t i = 0; i < bf::kCount; ++i)
            if (std::strncmp(g_GameBuiltins[i].name, "d3d_", 4) == 0)
                ModelTest_UseEngineEntry(g_GameBuiltins[i].name);
        Game_CallDiscard(bf::d3d_start, self, self);  // as the game's start does
        Game_CallNumbers(bf::cll_release_mode, self, self, {1});
        for (int32_t slot : {gv::fov, gv::level_fog, gv::level_snow, gv::level_rain, gv::two_player, gv::gamepad_mode,
                             gv::key_nav, gv::pause})
            rvalue_set_real(Game_Global(slot), 0);
        rvalue_set_real(Game_Global(gv::ratio), double(kDecorWidth) / kDecorHeight);
        rvalue_set_real(Game_Global(gv::width), kDecorWidth);
        rvalue_set_real(Game_Global(gv::height), kDecorHeight);
        rvalue_set_real(Game_Global(gv::s), 1);
        // A touch screen flag that is set but not whole: no hint is drawn over the model.
        rvalue_set_real(Game_Global(gv::has_touch), 0.7);
        rvalue_set_real(Game_Global(gv::show_touch), 0.7);
    }
    void TearDown() override
    {
        if (g_GRDevice.ready) {
            Game_CallNumbers(bf::cll_release_mode, self, self, {0});
            GR_D3D_EndFrame(false);
            GPUState_Reset();
        }
        ModelTest::TearDown();
    }
    static void Clear() { GR_Clear(0xFF000000u, 0, 3, 1.0f); }
    // Pixels of the box that are not black (any channel above 24).
    int Lit(int x1, int y1, int x2, int y2)
    {
        VertexBatch_Flush();
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                const uint32_t p = gl_.Pixel(x, y);
                n += (p >> 24) > 24 || ((p >> 16) & 255) > 24 || ((p >> 8) & 255) > 24;
            }
        return n;
    }
    GLOffscreen gl_;
};
}  // namespace

// The viewer on number 17 shows the first hero in the middle of the screen from its start eye;
// on number 2 (no entry) nothing.
TEST_F(DecorPixels, ViewerShowsTheFirstHero)
{
    rvalue_set_real(Game_Global(gv::viewed_model), 17);
    cll_Object_obj_model_viewer_Create_0(self, self);
    cll_Object_obj_model_viewer_Other_4(self, self);
    Clear();
    cll_Object_obj_model_viewer_Draw_0(self, self);
    const int centre = Lit(kDecorWidth / 2 - 16, kDecorHeight / 2 - 16, kDecorWidth / 2 + 16, kDecorHeight / 2 + 16);
    EXPECT_GT(centre, 200);
    EXPECT_EQ(Lit(0, 0, 8, 8), 0);
    EXPECT_EQ(Lit(kDecorWidth - 8, kDecorHeight - 8, kDecorWidth, kDecorHeight), 0);
    cll_Object_obj_model_viewer_Other_5(self, self);
    rvalue_set_real(Game_Global(gv::viewed_model), 2);
    cll_Object_obj_model_viewer_Other_4(self, self);
    Clear();
    cll_Object_obj_model_viewer_Draw_0(self, self);
    EXPECT_EQ(Lit(0, 0, kDecorWidth, kDecorHeight), 0);
    cll_Object_obj_model_viewer_Other_5(self, self);
}

namespace {
// The level test room (tests/content) drawn on a real OpenGL context, with a camera stand-in.
class GlowPixels : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(LoadLevelTestRoom());
        ASSERT_TRUE(StartGame());
        camera = InstanceIdMap_Find(300002);
        ASSERT_NE(camera, nullptr);
        SetGlobal(gv::cur_proj, 300002);
        if (!gl_.OpenFrame3D(kDecorWidth, kDecorHeight))
            GTEST_SKIP() << gl_.why;
        for (int32_t i = 0; i < bf::kCount; ++i)
            if (std::strncmp(g_GameBuiltins[i].name, "d3d_", 4) == 0)
                ModelTest_UseEngineEntry(g_GameBuiltins[i].name);
        Game_CallDiscard(bf::d3d_start, camera, camera);
        Game_CallNumbers(bf::cll_release_mode, camera, camera, {1});
    }
    void TearDown() override
    {
        if (g_GRDevice.ready) {
            Game_CallNumbers(bf::cll_release_mode, camera, camera, {0});
            Game_CallDiscard(bf::d3d_end, camera, camera);
            GR_D3D_EndFrame(false);
            GPUState_Reset();
        }
        GameTest::TearDown();
    }
    // Pixels of the box that are not black (any channel above 24).
    int Lit(int x1, int y1, int x2, int y2)
    {
        VertexBatch_Flush();
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                const uint32_t p = gl_.Pixel(x, y);
                n += (p >> 24) > 24 || ((p >> 16) & 255) > 24 || ((p >> 8) & 255) > 24;
            }
        return n;
    }
    // Pixels of the box near the glow's yellow (224, 205, 73).
    int Yellow(int x1, int y1, int x2, int y2)
    {
        VertexBatch_Flush();
        return gl_.CountNear(x1, y1, x2, y2, 224, 205, 73, 40);
    }
    static void Clear() { GR_Clear(0xFF000000u, 0, 3, 1.0f); }
    GLOffscreen gl_;
    CInstance* camera = nullptr;
};
}  // namespace

// The glow of a hidden model at night in the fog: turned to face the eye, bright yellow at its
// centre up close, and black (the fog's colour) beyond the fog's end at 400; without fog the
// same far glow stays yellow.
TEST_F(GlowPixels, GlowUnderNightFog)
{
    Game_Script(cll_Script_scr_mod_shine, camera, camera);
    const double id = Game_NativeReal(bn::instance_create, camera, camera, {0, 0, 45});
    CInstance* model = InstanceIdMap_Find(int32_t(id));
    ASSERT_NE(model, nullptr);
    Game_SetInstanceReal(model, iv::z, 20);
    Game_SetInstanceReal(model, iv::item, 2);
    struct Eye {
        double distance, fog, fov;
        bool yellow;
    };
    for (const Eye& e : {Eye{30, 1, 60, true}, Eye{600, 1, 4, false}, Eye{600, 0, 4, true}}) {
        // The eye east of the point 2.5 to the model's -x side, at the model's height.
        const double ex = -2.5 + e.distance, ey = 0, ez = 20;
        Game_SetInstanceReal(camera, iv::cam_x, ex);
        Game_SetInstanceReal(camera, iv::cam_y, ey);
        Game_SetInstanceReal(camera, iv::cam_z, ez);
        rvalue_set_real(Game_Global(gv::level_fog), e.fog);
        Game_CallNumbers(bf::d3d_set_projection_ext, camera, camera,
                         {ex, ey, ez, -2.5, 0, 20, 0, 0, 1, e.fov, double(kDecorWidth) / kDecorHeight, 1, 2000});
        Game_Script(cll_Script_d3d_fog_enabled, camera, camera, {GameValue(0.0).p(), GameValue(0.0).p()});
        Clear();
        Game_CallNumbers(bf::d3d_set_culling, camera, camera, {0});
        cll_Object_obj_hidden_model_Draw_0(model, model);
        const int yellow = Yellow(kDecorWidth / 2 - 4, kDecorHeight / 2 - 4, kDecorWidth / 2 + 4, kDecorHeight / 2 + 4);
        EXPECT_EQ(yellow > 0, e.yellow) << e.distance << " fog " << e.fog << ": " << yellow << " yellow pixels";
    }
    Game_Script(cll_Script_d3d_fog_enabled, camera, camera, {GameValue(0.0).p(), GameValue(0.0).p()});
}
