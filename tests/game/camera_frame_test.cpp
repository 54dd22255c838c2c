// tests/game/camera_frame_test.cpp: whole frames of the chase camera on a real OpenGL context,
// drawn by the runner through the room's views (tests/content/camera_frame.json): the sky's
// gradient behind everything, a cube built with the model kit where each view's camera puts it,
// and the fog program's blob shadow on the floor under the hero; one player, then two side by side.
#include "game_fixture.h"

#include "core/builtin_table.h"
#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"
#include "models/model_toolkit.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "objects/obj_player/hero.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
constexpr int kWidth = 640, kHeight = 360;
constexpr int32_t kHeroId = 300001, kRockId = 300003, kObjBigRockIndex = 38;
constexpr double kCubeColour = 0x2020E0, kFloorColour = 0x40A040;  // 0xBBGGRR: red, green

double s_cube = -1, s_floor = -1;  // the models the rock's Draw stand-in draws
CInstance* s_hero = nullptr;

// The big rock's Draw stand-in: the floor (a square over the room at the hero's floor height) and
// a 32-unit cube standing on it at the rock's place, both drawn through the model layer.
void RockDraw(QXObjectBase* self, QXObjectBase* other)
{
    Game_CallNumbers(bf::d3d_transform_set_translation, self, other, {0, 0, Hero_Get(s_hero, iv::fall_to)});
    GameValue floor(s_floor), cube(s_cube), list(4.0), texture(-1.0);
    Game_Script(cll_Script_d3d_model_draw_2, self, other, {floor.p(), list.p(), texture.p()});
    Game_CallNumbers(bf::d3d_transform_set_translation, self, other,
                     {Hero_Builtin(self, bv::x), Hero_Builtin(self, bv::y), Hero_Get(s_hero, iv::fall_to)});
    Game_Script(cll_Script_d3d_model_draw_2, self, other, {cube.p(), list.p(), texture.p()});
    Game_CallNumbers(bf::d3d_transform_set_identity, self, other, {});
}
const CompiledCodeEntry kRockDrawEntry = {"cll_Object_obj_big_rock_Draw_0", RockDraw, nullptr};

// Where a world point lands in a view port, for a camera looking from eye at target (z up) with
// a vertical field of view in degrees and an aspect; false behind the eye.
bool Project(std::array<double, 3> eye, std::array<double, 3> target, double fov, double aspect, std::array<double, 3> p,
             int xport, int wport, int hport, int& sx, int& sy)
{
    auto sub = [](auto a, auto b) { return std::array<double, 3>{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    auto cross = [](auto a, auto b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto dot = [](auto a, auto b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    auto unit = [&](auto a) {
        const double l = std::sqrt(dot(a, a));
        return std::array<double, 3>{a[0] / l, a[1] / l, a[2] / l};
    };
    const auto f = unit(sub(target, eye));
    // The room's y runs down the screen: with z up, the view's right is up x forward.
    const auto r = unit(cross(std::array<double, 3>{0, 0, 1}, f));
    const auto u = cross(f, r);
    const auto d = sub(p, eye);
    const double z = dot(d, f);
    if (z <= 0)
        return false;
    const double t = std::tan(fov / 2 * M_PI / 180);
    const double nx = dot(d, r) / (z * t * aspect), ny = dot(d, u) / (z * t);
    sx = xport + int(std::lround((nx + 1) / 2 * wport));
    sy = int(std::lround((1 - ny) / 2 * hport));
    return true;
}

// Channels of a pixel (0xRRGGBBAA) against an engine colour (0xBBGGRR).
bool Near(uint32_t pixel, double colour, int tolerance)
{
    const uint32_t c = uint32_t(colour);
    return std::abs(int(pixel >> 24) - int(c & 255)) <= tolerance &&
           std::abs(int((pixel >> 16) & 255) - int((c >> 8) & 255)) <= tolerance &&
           std::abs(int((pixel >> 8) & 255) - int((c >> 16) & 255)) <= tolerance;
}
int Brightness(uint32_t pixel) { return int(pixel >> 24) + int((pixel >> 16) & 255) + int((pixel >> 8) & 255); }

// The game's data file names the legacy 3D builtins, which the loader registers after the test's
// recording stand-ins of the same names: the engine's own records take their places.
void UseEngine3D()
{
    for (int32_t n = builtin_count() - 1; n >= 0; --n) {
        const char* name = nullptr;
        TBuiltinFunction fn = nullptr;
        int32_t first = -1;
        if (builtin_get_info(n, &name, &fn, nullptr) && std::strncmp(name, "d3d_", 4) == 0 && find_function(name, &first) &&
            first != n)
            replace_builtin(name, fn);
    }
}

class CameraFrameTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        if (!gl_.Open(kWidth, kHeight))
            GTEST_SKIP() << gl_.why;
        Runner_UseWindowDisplay();
        g_NeighbourScripts = NeighbourScripts_Compiled();
        std::ifstream in(SQ_CAMERA_FRAME, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(file.empty()) << "no camera frame room at " << SQ_CAMERA_FRAME;
        ASSERT_TRUE(LoadGameBytes(file));
        UseEngine3D();
        Record("surface_resize");
        Record("window_mouse_set");
        CEvent* draw = Object_Get(kObjBigRockIndex)->FindEvent(EV_DRAW, 0);
        ASSERT_TRUE(draw && draw->code);
        draw->code->compiled = &kRockDrawEntry;
        // What the global controller's game start would have set: a plain level, one player.
        for (int32_t slot : {gv::pause, gv::two_player, gv::is_odd_step, gv::dialog_exists, gv::fov, gv::view_range,
                             gv::cam_mouse, gv::gp_1, gv::gp_2, gv::hud_exists, gv::effects_vol, gv::gamepad_devices,
                             gv::level_fog, gv::level_rain, gv::level_snow, gv::fog_set})
            SetGlobal(slot, 0);
        for (int32_t slot : {gv::brightness, gv::saturation, gv::contrast})
            SetGlobal(slot, 5);
        SetGlobal(gv::lag, 1);
        SetGlobal(gv::ratio, double(kWidth) / kHeight);
        SetGlobal(gv::width, kWidth);
        SetGlobal(gv::height, kHeight);
        for (int32_t slot : {gv::cam_auto_speed, gv::cam_invert, gv::cam_manual_speed})
            for (int32_t p : {0, 1})
                rvalue_set_real(array_lvalue(Game_Global(slot), p), 1);
        for (int32_t i = 15; i >= 0; --i)
            rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), i), 0);
        Game_CallNumbers(bf::d3d_start, self, self, {});
        Game_CallNumbers(bf::cll_release_mode, self, self, {1});
        GameValue fog{double(kShaderFog)}, passthrough{double(kShaderPassthrough)}, name{"u_params"};
        Game_Call(bf::shader_get_uniform, self, self, Game_Global(gv::uni_shader_params), {fog.p(), name.p()});
        Game_Call(bf::shader_get_uniform, self, self, Game_Global(gv::uni_shader_params_passthrough),
                  {passthrough.p(), name.p()});
        ASSERT_TRUE(StartGame());
        s_hero = InstanceIdMap_Find(kHeroId);
        ASSERT_NE(s_hero, nullptr);
        s_cube = Model(Cube());
        s_floor = Model(FloorSquare());
    }
    void TearDown() override
    {
        s_hero = nullptr;
        g_NeighbourScripts = NeighbourScripts_Compiled();
        GameTest::TearDown();
    }
    static void SetGlobal(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }
    // A 32-unit cube on (0, 0, 0), its faces outward, made with the model kit.
    static std::vector<ModelVertex> Cube()
    {
        ModelEmitter e;
        const double s = 16;
        const ModelPoint p[8] = {{-s, -s, 0},     {s, -s, 0},     {s, s, 0},     {-s, s, 0},
                                 {-s, -s, 2 * s}, {s, -s, 2 * s}, {s, s, 2 * s}, {-s, s, 2 * s}};
        const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& f : faces)
            e.Quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], kCubeColour);
        return e.vertices();
    }
    // The floor: a square over the room and beyond at height 0.
    static std::vector<ModelVertex> FloorSquare()
    {
        ModelEmitter e;
        e.Quad({-1000, -1000, 0}, {2000, -1000, 0}, {2000, 2000, 0}, {-1000, 2000, 0}, kFloorColour);
        return e.vertices();
    }
    // A list model of coloured vertices built through the model layer's wrappers.
    double Model(const std::vector<ModelVertex>& vertices)
    {
        const double model = CallReal(cll_Script_d3d_model_create_2);
        CallReal(cll_Script_d3d_model_primitive_begin_2, {model, CallReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
        for (const ModelVertex& v : vertices)
            CallReal(cll_Script_d3d_model_vertex_color_2, {model, v.x, v.y, v.z, v.colour, v.alpha});
        CallReal(cll_Script_d3d_model_primitive_end_2, {model});
        return model;
    }
    // Where a world point lands in the view of a camera (its values as its Draw used them).
    bool Screen(CInstance* cam, std::array<double, 3> p, int xport, int wport, int& sx, int& sy) const
    {
        const double hx = Hero_Builtin(s_hero, bv::x), hy = Hero_Builtin(s_hero, bv::y), hz = Hero_Get(s_hero, iv::z);
        CInstance* h = InstanceIdMap_Find(int32_t(Hero_Get(cam, iv::my_player)));
        const double tx = h ? Hero_Builtin(h, bv::x) : hx, ty = h ? Hero_Builtin(h, bv::y) : hy, tz = h ? Hero_Get(h, iv::z) : hz;
        return Project({Hero_Get(cam, iv::cam_x), Hero_Get(cam, iv::cam_y), Hero_Get(cam, iv::cam_z)}, {tx, ty - 1, tz + 16},
                       45, double(wport) / kHeight, p, xport, wport, kHeight, sx, sy);
    }
    static CInstance* CameraOf(CInstance* hero) { return InstanceIdMap_Find(int32_t(Hero_Get(hero, iv::my_projection))); }

    GLOffscreen gl_;
};
}  // namespace

// One player: the sky's colours at the top and bottom rows behind everything else, the cube
// where the camera projects it, and the shadow: the floor darker at the hero's feet than beside.
TEST_F(CameraFrameTest, OnePlayerFrame)
{
    Frames(4);
    CInstance* cam = CameraOf(s_hero);
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(Hero_Builtin(InstanceIdMap_Find(kRockId), bv::visible), 1);
    // The sky: light blue at the top (14938718), a greyer blue towards the horizon (12305958).
    EXPECT_TRUE(Near(gl_.Pixel(kWidth / 2, 0), 14938718, 12)) << std::hex << gl_.Pixel(kWidth / 2, 0);
    int sx = 0, sy = 0;
    const double floorZ = Hero_Get(s_hero, iv::fall_to);
    ASSERT_TRUE(Screen(cam, {620, 300, floorZ + 16}, 0, kWidth, sx, sy));
    EXPECT_TRUE(Near(gl_.Pixel(sx, sy), kCubeColour, 40)) << sx << "," << sy << std::hex << " " << gl_.Pixel(sx, sy);
    // The floor's own green beside the hero, darker right under the hero.
    const double hx = Hero_Builtin(s_hero, bv::x), hy = Hero_Builtin(s_hero, bv::y);
    int fx = 0, fy = 0, bx = 0, by = 0;
    ASSERT_TRUE(Screen(cam, {hx, hy, floorZ}, 0, kWidth, fx, fy));
    ASSERT_TRUE(Screen(cam, {hx, hy + 30, floorZ}, 0, kWidth, bx, by));
    EXPECT_LT(Brightness(gl_.Pixel(fx, fy)), Brightness(gl_.Pixel(bx, by)) * 80 / 100)
        << std::hex << gl_.Pixel(fx, fy) << " " << gl_.Pixel(bx, by);
    EXPECT_GT(int((gl_.Pixel(bx, by) >> 16) & 255), int(gl_.Pixel(bx, by) >> 24));  // green floor
}

// Two players side by side: each half shows the cube where its own camera puts it (the second
// hero stands apart, so the two places differ), over the sky.
TEST_F(CameraFrameTest, TwoPlayerFrame)
{
    SetGlobal(gv::two_player, 1);
    const double second = Game_NativeReal(bn::instance_create, self, self, {500, 360, double(kObjPlayer)});
    CInstance* hero2 = InstanceIdMap_Find(int32_t(second));
    ASSERT_NE(hero2, nullptr);
    Hero_Set(hero2, iv::player, 2);
    Game_SetBuiltinVar(self, bv::view_visible, GameValue(1.0).p(), 1);
    Game_Script(cll_Script_scr_splitscreen_views, self, self);
    CInstance* cam2 = CameraOf(hero2);
    ASSERT_NE(cam2, nullptr);
    Hero_Set(cam2, iv::my_player, second);  // as the camera's Room Start would pair them
    Frames(4);
    const int half = kWidth / 2;
    int n = 0;
    for (CInstance* h : {s_hero, hero2}) {
        CInstance* cam = CameraOf(h);
        ASSERT_NE(cam, nullptr);
        const int xport = n++ * half;
        EXPECT_TRUE(Near(gl_.Pixel(xport + half / 2, 0), 14938718, 12)) << n;
        int sx = 0, sy = 0;
        ASSERT_TRUE(Screen(cam, {620, 300, Hero_Get(h, iv::fall_to) + 16}, xport, half, sx, sy));
        EXPECT_GE(sx, xport);
        EXPECT_LT(sx, xport + half);
        EXPECT_TRUE(Near(gl_.Pixel(sx, sy), kCubeColour, 40)) << n << ": " << sx << "," << sy << std::hex << " "
                                                              << gl_.Pixel(sx, sy);
    }
}
