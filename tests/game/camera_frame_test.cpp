// tests/game/camera_frame_test.cpp: whole frames of the chase camera on a real OpenGL context,
// drawn by the runner through the room's views (tests/content/camera_frame.json): the sky's
// gradient behind everything, a cube built with the model kit where each view's camera puts it,
// and the fog program's blob shadow on the floor under the hero; one player, then two side by side.
// Then the heroes themselves, built by their model scripts and drawn by their Draw event: their
// cap colours, the landing squash, the blink frames, and both heroes in each half of a frame.
// Last, level 1-1 of the game's own data file behind its start panel and in play.
#include "game_fixture.h"
#include "level_rooms_support.h"

#include "core/builtin_table.h"
#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"
#include "graphics/d3d_mode.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/opaque_draws.h"
#include "graphics/shader_program.h"
#include "graphics/shader_table.h"
#include "graphics/vertex_batch.h"
#include "models/model_toolkit.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "runner/frame.h"
#include "runner/room.h"
#include "runner/room_draw.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/run_state.h"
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
    Game_CallNumbers(bf::d3d_transform_set_translation, self, other, {0, 0, Game_InstanceReal(s_hero, iv::fall_to)});
    GameValue floor(s_floor), cube(s_cube), list(4.0), texture(-1.0);
    Game_Script(cll_Script_d3d_model_draw_2, self, other, {floor.p(), list.p(), texture.p()});
    Game_CallNumbers(bf::d3d_transform_set_translation, self, other,
                     {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(s_hero, iv::fall_to)});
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

// The globals of every model the hero's Draw event draws.
constexpr int32_t kHeroModels[] = {gv::mod_spory,        gv::mod_spory_blink_1,  gv::mod_spory_blink_2, gv::mod_sporra,
                                   gv::mod_sporra_blink_1, gv::mod_sporra_blink_2, gv::mod_leaf_parachute, gv::mod_shadow};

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
        // A room without a level's model set: the heroes' models are not built.
        for (int32_t slot : kHeroModels)
            SetGlobal(slot, -1);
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
        if (g_GRDevice.ready) {  // the 3D mode and GPU state back as a fresh device has them, for the next test
            Game_CallNumbers(bf::cll_release_mode, self, self, {0});
            GR_D3D_ResetMode();
            GPUState_Reset();
        }
        GameTest::TearDown();
    }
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
        const double hx = Game_BuiltinReal(s_hero, bv::x), hy = Game_BuiltinReal(s_hero, bv::y), hz = Game_InstanceReal(s_hero, iv::z);
        CInstance* h = InstanceIdMap_Find(int32_t(Game_InstanceReal(cam, iv::my_player)));
        const double tx = h ? Game_BuiltinReal(h, bv::x) : hx, ty = h ? Game_BuiltinReal(h, bv::y) : hy, tz = h ? Game_InstanceReal(h, iv::z) : hz;
        return Project({Game_InstanceReal(cam, iv::cam_x), Game_InstanceReal(cam, iv::cam_y), Game_InstanceReal(cam, iv::cam_z)}, {tx, ty - 1, tz + 16},
                       45, double(wport) / kHeight, p, xport, wport, kHeight, sx, sy);
    }
    static CInstance* CameraOf(CInstance* hero) { return InstanceIdMap_Find(int32_t(Game_InstanceReal(hero, iv::my_projection))); }
    // A two-player game: the second hero at (500, y) with its camera, the views split; null
    // when the hero or its camera is missing.
    CInstance* SecondPlayer(double y)
    {
        SetGlobal(gv::two_player, 1);
        const double second = Game_NativeReal(bn::instance_create, self, self, {500, y, double(kObjPlayer)});
        CInstance* hero2 = InstanceIdMap_Find(int32_t(second));
        if (!hero2)
            return nullptr;
        Game_SetInstanceReal(hero2, iv::player, 2);
        Game_SetBuiltinVar(self, bv::view_visible, GameValue(1.0).p(), 1);
        Game_Script(cll_Script_scr_splitscreen_views, self, self);
        CInstance* cam2 = CameraOf(hero2);
        if (!cam2)
            return nullptr;
        Game_SetInstanceReal(cam2, iv::my_player, second);  // as the camera's Room Start would pair them
        return hero2;
    }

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
    ASSERT_EQ(Game_BuiltinReal(InstanceIdMap_Find(kRockId), bv::visible), 1);
    // The sky: light blue at the top (14938718), a greyer blue towards the horizon (12305958).
    EXPECT_TRUE(Near(gl_.Pixel(kWidth / 2, 0), 14938718, 12)) << std::hex << gl_.Pixel(kWidth / 2, 0);
    int sx = 0, sy = 0;
    const double floorZ = Game_InstanceReal(s_hero, iv::fall_to);
    ASSERT_TRUE(Screen(cam, {620, 300, floorZ + 16}, 0, kWidth, sx, sy));
    EXPECT_TRUE(Near(gl_.Pixel(sx, sy), kCubeColour, 40)) << sx << "," << sy << std::hex << " " << gl_.Pixel(sx, sy);
    // The floor's own green beside the hero, darker right under the hero.
    const double hx = Game_BuiltinReal(s_hero, bv::x), hy = Game_BuiltinReal(s_hero, bv::y);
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
    CInstance* hero2 = SecondPlayer(360);
    ASSERT_NE(hero2, nullptr);
    Frames(4);
    const int half = kWidth / 2;
    int n = 0;
    for (CInstance* h : {s_hero, hero2}) {
        CInstance* cam = CameraOf(h);
        ASSERT_NE(cam, nullptr);
        const int xport = n++ * half;
        EXPECT_TRUE(Near(gl_.Pixel(xport + half / 2, 0), 14938718, 12)) << n;
        int sx = 0, sy = 0;
        ASSERT_TRUE(Screen(cam, {620, 300, Game_InstanceReal(h, iv::fall_to) + 16}, xport, half, sx, sy));
        EXPECT_GE(sx, xport);
        EXPECT_LT(sx, xport + half);
        EXPECT_TRUE(Near(gl_.Pixel(sx, sy), kCubeColour, 40)) << n << ": " << sx << "," << sy << std::hex << " "
                                                              << gl_.Pixel(sx, sy);
    }
}

namespace {
// The heroes' models built by their scripts, as a level's model set builds them.
void BuildHeroModels(QXObjectBase* self)
{
    for (CompiledScriptFn script : {cll_Script_scr_mod_spory, cll_Script_scr_mod_spory_blink_1, cll_Script_scr_mod_spory_blink_2,
                                    cll_Script_scr_mod_sporra, cll_Script_scr_mod_sporra_blink_1,
                                    cll_Script_scr_mod_sporra_blink_2, cll_Script_scr_mod_shadow})
        Game_Script(script, self, self);
}

// The hero drawn by its Draw event alone, on black, seen from in front of it (from +x, 60 away,
// a narrow field), in the other player's view: no fog shader takes part.
class HeroPixels : public CameraFrameTest {
protected:
    void SetUp() override
    {
        CameraFrameTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        BuildHeroModels(self);
        for (int32_t slot : {iv::blink_frame, iv::hop_spot, iv::z_hop, iv::parachute_mode, iv::on_ice,
                             iv::animate_direction})
            Game_SetInstanceReal(s_hero, slot, 0);
        Game_SetInstanceReal(s_hero, iv::z, 0);
        Game_SetInstanceReal(s_hero, iv::fall_to, 0);
        Game_SetInstanceReal(s_hero, iv::player, 1);
        g_RunState.viewCurrent = 1;
    }
    void TearDown() override
    {
        g_RunState.viewCurrent = 0;
        CameraFrameTest::TearDown();
    }
    // Clears the frame and looks at (500, 300, 5.5) from 60 in front.
    void Begin()
    {
        GPUState_Reset();
        GR_D3D_ResetMode();
        GR_D3D_StartFrame();
        Game_CallNumbers(bf::d3d_start, self, self, {});
        GR_Clear(0xFF000000u, 0, 3, 1.0f);
        Game_CallNumbers(bf::d3d_set_projection_ext, self, self,
                         {kEye[0], kEye[1], kEye[2], kAt[0], kAt[1], kAt[2], 0, 0, 1, kFov, double(kWidth) / kHeight, 1, 1000});
    }
    // Draws a hero with its event and flushes.
    void DrawHero(CInstance* hero)
    {
        cll_Object_obj_player_Draw_0(hero, hero);
        VertexBatch_Flush();
    }
    // Where a world point lands.
    static std::pair<int, int> At(std::array<double, 3> p)
    {
        int sx = 0, sy = 0;
        EXPECT_TRUE(Project(kEye, kAt, kFov, double(kWidth) / kHeight, p, 0, kWidth, kHeight, sx, sy));
        return {sx, sy};
    }
    // The box of pixels that are not black: left, top, right, bottom.
    std::array<int, 4> Silhouette() const
    {
        std::array<int, 4> box = {kWidth, kHeight, -1, -1};
        for (int y = 0; y < kHeight; y += 1)
            for (int x = 0; x < kWidth; x += 1)
                if (Brightness(gl_.Pixel(x, y)) > 30) {
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
                }
        return box;
    }
    // The summed brightness of the pixels inside the projected box of a world-space box.
    int64_t BoxBrightness(std::array<double, 3> lo, std::array<double, 3> hi) const
    {
        int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
        for (int i = 0; i < 8; ++i) {
            const auto [sx, sy] = At({i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]});
            x0 = std::min(x0, sx), y0 = std::min(y0, sy), x1 = std::max(x1, sx), y1 = std::max(y1, sy);
        }
        int64_t sum = 0;
        for (int y = std::max(y0, 0); y <= std::min(y1, kHeight - 1); ++y)
            for (int x = std::max(x0, 0); x <= std::min(x1, kWidth - 1); ++x)
                sum += Brightness(gl_.Pixel(x, y));
        return sum;
    }

    static constexpr std::array<double, 3> kEye = {560, 300, 8}, kAt = {500, 300, 5.5};
    static constexpr double kFov = 20;
};
}  // namespace

// Side by side, each hero shows its own cap: the first hero's rim band violet (blue above red),
// the second hero's orange (red far above blue).
TEST_F(HeroPixels, EachHeroShowsItsCapColours)
{
    const double second = Game_NativeReal(bn::instance_create, self, self, {500, 315, double(kObjPlayer)});
    CInstance* hero2 = InstanceIdMap_Find(int32_t(second));
    ASSERT_NE(hero2, nullptr);
    Game_SetBuiltinReal(s_hero, bv::y, 285);
    for (int32_t slot : {iv::blink_frame, iv::hop_spot, iv::z_hop, iv::parachute_mode, iv::on_ice, iv::animate_direction,
                         iv::z, iv::fall_to})
        Game_SetInstanceReal(hero2, slot, 0);
    Game_SetInstanceReal(hero2, iv::player, 2);
    Begin();
    DrawHero(s_hero);
    DrawHero(hero2);
    const auto [x1, y1] = At({506.5, 285, 8.1});
    const auto [x2, y2] = At({506.5, 315, 8.1});
    const uint32_t first = gl_.Pixel(x1, y1), other = gl_.Pixel(x2, y2);
    const auto r = [](uint32_t p) { return int(p >> 24); };
    const auto b = [](uint32_t p) { return int((p >> 8) & 255); };
    EXPECT_GT(b(first), r(first) + 50) << std::hex << first;
    EXPECT_GT(r(other), b(other) + 100) << std::hex << other;
}

// The landing squash (a negative hop_spot) draws the hero wider and flatter than standing.
TEST_F(HeroPixels, SquashIsWiderAndFlatter)
{
    Begin();
    DrawHero(s_hero);
    const std::array<int, 4> standing = Silhouette();
    ASSERT_GE(standing[2], 0) << "no hero drawn";
    Game_SetInstanceReal(s_hero, iv::hop_spot, -2);
    Begin();
    DrawHero(s_hero);
    const std::array<int, 4> squashed = Silhouette();
    EXPECT_GT(squashed[2] - squashed[0], (standing[2] - standing[0]) * 11 / 10);
    EXPECT_LT(squashed[3] - squashed[1], (standing[3] - standing[1]) * 9 / 10);
}

// The blink frames darken the +y eye: half-closed lids over its ends, closed lids over all of it.
TEST_F(HeroPixels, BlinkFramesDarkenTheEyes)
{
    const std::array<double, 3> lo = {502.34, 300.1, 2.9}, hi = {503.56, 302.5, 6.9};
    int64_t sums[3] = {};
    for (int frame = 0; frame < 3; ++frame) {
        Game_SetInstanceReal(s_hero, iv::blink_frame, frame);
        Begin();
        DrawHero(s_hero);
        sums[frame] = BoxBrightness(lo, hi);
    }
    EXPECT_LT(sums[1], sums[0] * 99 / 100);
    EXPECT_LT(sums[2], sums[1] * 97 / 100) << sums[0] << " " << sums[1];
}

// A gliding hero in the air, seen from its side over a grey ground: the hero and the parachute
// each lean the same way with the glide's tilt (drawn apart, each one's picture moves the same
// way when the tilt turns round), while the shadow on the ground keeps its place and width.
TEST_F(HeroPixels, GlideTiltsHeroAndParachuteShadowStaysFlat)
{
    Game_Script(cll_Script_scr_mod_leaf_parachute, self, self);
    Game_SetInstanceReal(s_hero, iv::parachute_mode, 1);
    Game_SetInstanceReal(s_hero, iv::z, 12);
    constexpr std::array<double, 3> eye = {640, 300, 14}, at = {500, 300, 14};
    constexpr double fov = 30;
    const auto screen = [&](std::array<double, 3> p) {
        int sx = 0, sy = 0;
        EXPECT_TRUE(Project(eye, at, fov, double(kWidth) / kHeight, p, 0, kWidth, kHeight, sx, sy));
        return std::pair{sx, sy};
    };
    constexpr uint32_t kGrey = 0xFF808080u, kGreyPixel = 0x808080FFu;  // as cleared, as read back
    // Renders at a sideways tilt with the named models only; the mean column of the pixels that
    // differ from the grey from row y0 to y1, and their leftmost and rightmost columns.
    struct Band {
        double mean = 0;
        int left = kWidth, right = -1;
    };
    const auto render = [&](double tilt, bool hero, bool chute, int y0, int y1) {
        std::vector<double> kept;
        for (int32_t slot : kHeroModels)
            kept.push_back(Game_GlobalReal(slot));
        for (int32_t slot : kHeroModels)
            if ((slot == gv::mod_leaf_parachute && !chute) || (slot != gv::mod_leaf_parachute && slot != gv::mod_shadow && !hero))
                SetGlobal(slot, -1);
        Game_SetInstanceReal(s_hero, iv::parachute_x, tilt);
        GPUState_Reset();
        GR_D3D_ResetMode();
        GR_D3D_StartFrame();
        Game_CallNumbers(bf::d3d_start, self, self, {});
        GR_Clear(kGrey, 0, 3, 1.0f);
        Game_CallNumbers(bf::d3d_set_projection_ext, self, self,
                         {eye[0], eye[1], eye[2], at[0], at[1], at[2], 0, 0, 1, fov, double(kWidth) / kHeight, 1, 1000});
        DrawHero(s_hero);
        for (size_t i = 0; i < std::size(kHeroModels); ++i)
            SetGlobal(kHeroModels[i], kept[i]);
        Band band;
        double sum = 0, count = 0;
        for (int y = std::max(y0, 0); y <= std::min(y1, kHeight - 1); ++y)
            for (int x = 0; x < kWidth; ++x)
                if (std::abs(Brightness(gl_.Pixel(x, y)) - Brightness(kGreyPixel)) > 24) {
                    sum += x, count += 1;
                    band.left = std::min(band.left, x), band.right = std::max(band.right, x);
                }
        band.mean = count > 0 ? sum / count : -1;
        return band;
    };
    const int above = screen({500, 300, 60}).second, feet = screen({500, 300, 10}).second;
    const int groundTop = screen({500, 300, 3}).second, groundBottom = screen({500, 300, -2}).second;
    const Band heroLeft = render(25, true, false, above, feet), heroRight = render(-25, true, false, above, feet);
    const Band chuteLeft = render(25, false, true, above, feet), chuteRight = render(-25, false, true, above, feet);
    ASSERT_GE(heroLeft.mean, 0);
    ASSERT_GE(chuteLeft.mean, 0);
    const double heroShift = heroLeft.mean - heroRight.mean, chuteShift = chuteLeft.mean - chuteRight.mean;
    EXPECT_GT(std::fabs(heroShift), 2);
    EXPECT_GT(std::fabs(chuteShift), 4);
    EXPECT_EQ(heroShift > 0, chuteShift > 0) << heroShift << " " << chuteShift;
    const Band shadowLeft = render(25, true, true, groundTop, groundBottom);
    const Band shadowRight = render(-25, true, true, groundTop, groundBottom);
    ASSERT_GE(shadowLeft.right, 0) << "no shadow on the ground";
    EXPECT_NEAR(shadowLeft.left, shadowRight.left, 1);
    EXPECT_NEAR(shadowLeft.right, shadowRight.right, 1);
}

// Two players: each half of the frame shows both heroes, each in its own cap colour, where that
// half's camera puts them.
TEST_F(CameraFrameTest, TwoPlayerFrameShowsBothHeroes)
{
    BuildHeroModels(self);
    CInstance* hero2 = SecondPlayer(330);
    ASSERT_NE(hero2, nullptr);
    Frames(4);
    const int half = kWidth / 2;
    int n = 0;
    for (CInstance* h : {s_hero, hero2}) {
        CInstance* cam = CameraOf(h);
        ASSERT_NE(cam, nullptr);
        const int xport = n++ * half;
        for (CInstance* shown : {s_hero, hero2}) {
            int sx = 0, sy = 0;
            const double hx = Game_BuiltinReal(shown, bv::x), hy = Game_BuiltinReal(shown, bv::y);
            ASSERT_TRUE(Screen(cam, {hx - 2, hy, Game_InstanceReal(shown, iv::z) + 11}, xport, half, sx, sy));
            ASSERT_GE(sx, xport);
            ASSERT_LT(sx, xport + half);
            const uint32_t p = gl_.Pixel(sx, sy);
            const int r = int(p >> 24), g = int((p >> 16) & 255), b = int((p >> 8) & 255);
            if (shown == s_hero)
                EXPECT_TRUE(b > g + 40 && b > r) << "view " << n << " first hero " << std::hex << p;
            else
                EXPECT_TRUE(r > g && r > b + 60) << "view " << n << " second hero " << std::hex << p;
        }
    }
}

namespace {
const CompiledCodeEntry kHudDraw = {"cll_Object_obj_hud_Draw_0", cll_Object_obj_hud_Draw_0, nullptr};

// The HUD in whole frames over the scene, as the HUD object draws it after the view's 3D objects
// (its other events stand aside; the test holds its state): the orb and stopwatch models built
// by their scripts, 3 of 12 orbs in 65.4 s, no prompt.
class HudFrame : public CameraFrameTest {
protected:
    void SetUp() override
    {
        CameraFrameTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (CompiledScriptFn script : {cll_Script_scr_mod_orb, cll_Script_scr_mod_orb_outline,
                                        cll_Script_scr_mod_stop_watch_shaded, cll_Script_scr_mod_stop_watch_outline})
            Game_Script(script, self, self);
        SetGlobal(gv::s, 1);
        for (int32_t slot : {gv::show_touch, gv::has_touch, gv::gamepad_mode, gv::key_nav, gv::is_spanish})
            SetGlobal(slot, 0);
        StandInHud();
        Object_Get(kObjHud)->FindEvent(EV_DRAW, 0)->code->compiled = &kHudDraw;
        hud = InstanceIdMap_Find(int32_t(Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjHud)})));
        ASSERT_NE(hud, nullptr);
        for (auto [slot, v] : {std::pair{iv::orbs_collected, 3.0}, {iv::orbs_level, 12.0}, {iv::level_time, 65.4},
                               {iv::timer_stop, 0.0}, {iv::hud_icons_angle, 0.0}, {iv::current_mouse, -1.0}})
            Game_SetInstanceReal(hud, slot, v);
        for (int v = 0; v < 2; ++v)
            rvalue_set_real(array_lvalue(Game_Instance(hud, iv::tutorial_spot), v), -1);
    }
    // How many pixels of a box are near white (every other column).
    int White(int x1, int y1, int x2, int y2) const { return gl_.CountNear(x1, y1, x2, y2, 255, 255, 255, 30); }
    // The orb icon at (75, 65): its green centre, the black ring 3 pixels wide round its radius
    // of 30, the scene beyond it.
    void ExpectOrbIcon(int left) const
    {
        const uint32_t centre = gl_.Pixel(left + 75, 65);
        EXPECT_GT(int((centre >> 16) & 255), int(centre >> 24) + 40) << std::hex << centre;  // green
        EXPECT_TRUE(Near(gl_.Pixel(left + 75 + 31, 65), 0, 40)) << std::hex << gl_.Pixel(left + 75 + 31, 65);
        EXPECT_TRUE(Near(gl_.Pixel(left + 75, 65 - 31), 0, 40)) << std::hex << gl_.Pixel(left + 75, 65 - 31);
        EXPECT_FALSE(Near(gl_.Pixel(left + 75 + 38, 65), 0, 40)) << std::hex << gl_.Pixel(left + 75 + 38, 65);
    }
    // Whether the stopwatch's face covers (x, 70): a light grey, unlike the sky and the floor.
    bool WatchAt(int x) const
    {
        const uint32_t p = gl_.Pixel(x, 70);
        const int r = int(p >> 24), g = int((p >> 16) & 255), b = int((p >> 8) & 255);
        return std::min({r, g, b}) > 140 && std::max({r, g, b}) - std::min({r, g, b}) < 24;
    }
    CInstance* hud = nullptr;
};
}  // namespace

// One player: the orb icon in its ring and the count top left, the stopwatch and the time top
// right, over the sky.
TEST_F(HudFrame, OnePlayerLayout)
{
    Frames(3);
    ExpectOrbIcon(0);
    EXPECT_GT(White(125, 8, 225, 32), 20);                  // "3/12", left-aligned at 125
    EXPECT_GT(White(kWidth - 245, 8, kWidth - 125, 32), 20);  // "01:05", right-aligned at W - 125
    EXPECT_EQ(White(235, 8, kWidth - 255, 32), 0);           // nothing between them
    EXPECT_EQ(White(kWidth - 120, 8, kWidth, 32), 0);
    EXPECT_TRUE(WatchAt(kWidth - 75)) << std::hex << gl_.Pixel(kWidth - 75, 70);
}

// Two players side by side: one layout across both halves, so the left view shows the orb icon
// and the count, the right view the stopwatch and the time.
TEST_F(HudFrame, TwoPlayerHalves)
{
    ASSERT_NE(SecondPlayer(360), nullptr);
    Frames(3);
    ExpectOrbIcon(0);
    EXPECT_GT(White(125, 8, 225, 32), 20);
    EXPECT_GT(White(kWidth - 245, 8, kWidth - 125, 32), 20);
    EXPECT_TRUE(WatchAt(kWidth - 75)) << std::hex << gl_.Pixel(kWidth - 75, 70);
    EXPECT_FALSE(WatchAt(kWidth / 2 - 75)) << std::hex << gl_.Pixel(kWidth / 2 - 75, 70);  // not in the left view
}


namespace {
constexpr int kGameWidth = 1024, kGameHeight = 768;  // the game's window
constexpr int32_t kObjTreeWall = 60;

// The game's own data file on a real context, entered into 1-1 as a player enters it: from the
// world 1 level select through the room change's fade. What the first frame the player sees
// whole (the fade over) shows behind the level-start dialog.
class LevelFrame : public LevelRoomTest {
protected:
    void SetUp() override
    {
        LevelRoomTest::SetUp();
        if (!gl_.Open(kGameWidth, kGameHeight))
            GTEST_SKIP() << gl_.why;
        Runner_UseWindowDisplay();
        ASSERT_TRUE(StartOwnGame(UseEngine3D));
    }
    void TearDown() override
    {
        if (g_GRDevice.ready) {
            Game_CallNumbers(bf::cll_release_mode, self, self, {0});
            GR_D3D_ResetMode();
            GPUState_Reset();
        }
        LevelRoomTest::TearDown();
    }
    // Enters 1-1 (or a level from its world's select) as save 1 (and save 2 for player 2), by the
    // level button's room change; runs frames until its fade is over. False when the room never
    // settles.
    bool EnterFirstLevel(bool twoPlayer) { return EnterLevel(kRoomFirstLevel, twoPlayer); }
    bool EnterLevel(int32_t room, bool twoPlayer, int32_t select = kRoomLevelSelect1)
    {
        SetUpPlayers(twoPlayer);
        SwitchRoom(select);
        Frames(2);
        GameValue level{double(room)};
        Game_Script(cll_Script_room_goto_2, self, self, {level.p()});
        for (int i = 0; i < 300; ++i) {
            Frames(1);
            if (Run_RoomIndex() == room && !Game_True(Game_Global(gv::pause_for_transition)))
                return true;
        }
        return false;
    }
    // A level entered, its start panel closed and the picture settings at their middle (so the
    // frame goes straight to the window), two frames on; false when it does not get there.
    bool EnterInPlay(int32_t room, bool twoPlayer, int32_t select)
    {
        if (!EnterLevel(room, twoPlayer, select) || !CloseStartPanel())
            return false;
        for (int32_t slot : {gv::brightness, gv::saturation, gv::contrast})
            SetGlobal(slot, 5);
        Frames(2);
        return true;
    }
    // The level-start panel closed as its OK closes it; false when there is no OK or the panel stays.
    bool CloseStartPanel()
    {
        QXObjectBase* ok = nullptr;
        Game_With(kObjButton, self, self, [&ok](QXObjectBase* b, QXObjectBase*) {
            if (Game_ValueEqual(Game_Instance(b, iv::text), Game_Global(gv::str_ok)))
                ok = b;
        });
        if (!ok)
            return false;
        rvalue_set_real(Game_Instance(ok, iv::pressed), 1);
        cll_Object_obj_button_Other_10(ok, ok);
        return Game_NativeReal(bn::instance_exists, self, self, {double(kObjDialog)}) == 0;
    }
    // The room drawn once more as it stands (no step runs), read back whole.
    std::vector<uint32_t> DrawnAgain()
    {
        GR_D3D_StartFrame();
        Room_Draw();
        GR_D3D_EndFrame(false);
        return gl_.Frame();
    }
    bool SurfaceOn() { return Game_CallReal(bf::application_surface_is_enabled, self, self) > 0.5; }
    void SetSurface(bool on)
    {
        GameValue v(on ? 1.0 : 0.0);
        Game_CallDiscard(bf::application_surface_draw_enable, self, self, {v.p()});
        Game_CallDiscard(bf::application_surface_enable, self, self, {v.p()});
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }
    // Where a world point lands in the window, seen from 1-1's start pose (715, 627, 150, looking
    // along 136 degrees, 0.3 down per unit, the whole window wide): false when behind or outside.
    static bool AtStart(std::array<double, 3> p, int& sx, int& sy)
    {
        const double r = 136 / 180.0 * M_PI;
        const std::array<double, 3> eye = {715, 627, 150};
        return Project(eye, {eye[0] + std::cos(r), eye[1] - std::sin(r), eye[2] - 0.3}, 45, double(kGameWidth) / kGameHeight, p,
                       0, kGameWidth, kGameHeight, sx, sy) &&
               sx >= 8 && sx < kGameWidth - 8 && sy >= 8 && sy < kGameHeight - 8;
    }
    // Whether a window point lies under the dialog's panel (the middle of the window, with room).
    static bool UnderPanel(int x, int y) { return x > kPanel[0] && x < kPanel[2] && y > kPanel[1] && y < kPanel[3]; }
    static constexpr int kPanel[4] = {150, 236, 875, 535};  // left, top, right, bottom, with room
    // How many pixels of a box (every other column and row) a colour test accepts, and out of how many.
    template <class Test>
    std::pair<int, int> Count(int x1, int y1, int x2, int y2, Test test) const
    {
        int hits = 0, all = 0;
        for (int y = std::max(y1, 0); y < std::min(y2, kGameHeight); y += 2)
            for (int x = std::max(x1, 0); x < std::min(x2, kGameWidth); x += 2, ++all)
                hits += test(gl_.Pixel(x, y)) ? 1 : 0;
        return {hits, all};
    }
    static int R(uint32_t p) { return int(p >> 24); }
    static int G(uint32_t p) { return int((p >> 16) & 255); }
    static int B(uint32_t p) { return int((p >> 8) & 255); }
    // The grass floor and the grass tops: green well above red and blue (the sky is as blue as green).
    static bool Grass(uint32_t p) { return G(p) > R(p) + 12 && G(p) > B(p) + 12; }
    // The snow floor at night: a blue-grey, blue over green over red.
    static bool Snow(uint32_t p) { return B(p) > R(p) + 5 && B(p) >= G(p) && G(p) >= R(p); }
    // The platforms' earth sides: red over green over blue.
    static bool Earth(uint32_t p) { return R(p) > G(p) && G(p) > B(p) + 12 && R(p) > B(p) + 30; }

    GLOffscreen gl_;
};
class LevelFramePlayers : public LevelFrame, public ::testing::WithParamInterface<bool> {};
class LevelInPlay : public LevelFramePlayers {};
}  // namespace

// 1-1 behind its level-start panel, alone and with two players (whose start shows player 1's
// camera over the whole window): the grass floor below the panel, each platform that stands
// clear of the panel in its earth colour where the start camera puts it, and each tree wall
// clear of the panel where it stands (the sky there if it were missing); the panel over the middle.
TEST_P(LevelFramePlayers, FirstLevelBehindItsStartPanel)
{
    ASSERT_TRUE(EnterFirstLevel(GetParam()));
    bool panel = false;
    Game_With(kObjDialog, self, self, [&panel](QXObjectBase* d, QXObjectBase*) {
        panel = panel || rvalue_real(Game_Instance(d, iv::level_start)) == 1;
    });
    ASSERT_TRUE(panel);
    GameValue second;
    Game_GetBuiltinVar(self, bv::view_visible, second.p(), 1);
    EXPECT_EQ(rvalue_real(second.p()), 0);  // the window is player 1's until the panel closes
    Game_With(kObjProjection, self, self, [](QXObjectBase* c, QXObjectBase*) {
        ASSERT_EQ(Game_InstanceReal(static_cast<CInstance*>(c), iv::show_player_view), 0);
    });

    // The floor: grass across the lower band, below the panel.
    const auto [grass, band] = Count(0, 560, kGameWidth, kGameHeight, Grass);
    EXPECT_GT(grass, band * 6 / 10) << grass << " of " << band;
    // The panel over the middle: its own plain green, no floor texture.
    const uint32_t middle = gl_.Pixel(kGameWidth / 2 - 250, 420);
    EXPECT_LT(std::abs(int(middle) - int(gl_.Pixel(kGameWidth / 2 - 240, 424))), 0x04040400) << std::hex << middle;

    int platforms = 0;
    Game_With(kObjPlatform, self, self, [&](QXObjectBase* q, QXObjectBase*) {
        CInstance* p = static_cast<CInstance*>(q);
        const double cx = Game_BuiltinReal(p, bv::x) + 16 * Game_BuiltinReal(p, bv::image_xscale);
        const double cy = Game_BuiltinReal(p, bv::y) + 16 * Game_BuiltinReal(p, bv::image_yscale);
        const double top = Game_InstanceReal(p, iv::z2);
        int tx, ty, bx, by;
        // The plain steps (top 16) show too thin a side at this distance, and may stand behind others;
        // a side the panel's edge cuts is not clear of it.
        if (top <= 16 || !AtStart({cx, cy, top}, tx, ty) || !AtStart({cx, cy, top - 12}, bx, by) ||
            UnderPanel(tx, ty) || UnderPanel(bx, by))
            return;
        ++platforms;
        const int bottom = by + 6 < kPanel[1] || bx + 8 < kPanel[0] || bx - 8 > kPanel[2] ? by + 6 : kPanel[1];
        EXPECT_GT(Count(bx - 8, ty - 2, bx + 8, bottom, Earth).first, 4)
            << "platform at " << cx << "," << cy << " top " << top << " seen at " << bx << "," << by;
    });
    EXPECT_GE(platforms, 1);

    int walls = 0;
    Game_With(kObjTreeWall, self, self, [&](QXObjectBase* q, QXObjectBase*) {
        CInstance* w = static_cast<CInstance*>(q);
        int sx, sy;
        if (!AtStart({Game_BuiltinReal(w, bv::x), Game_BuiltinReal(w, bv::y), Game_InstanceReal(w, iv::z) + 45}, sx, sy) ||
            UnderPanel(sx, sy))
            return;
        ++walls;
        const uint32_t at = gl_.Pixel(sx, sy);
        EXPECT_TRUE(G(at) > B(at) + 15) << "tree wall at " << Game_BuiltinReal(w, bv::x) << "," << Game_BuiltinReal(w, bv::y)
                                       << " seen at " << sx << "," << sy << ": " << std::hex << at;
    });
    EXPECT_GE(walls, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelFramePlayers, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "TwoPlayers" : "OnePlayer"; });

// Then in play (the panel closed as its OK closes it): each player's camera draws its own port
// (the window, or its half of it), its hero in its cap colour where that camera puts it, with the
// grass floor below.
TEST_P(LevelInPlay, FirstLevelInPlay)
{
    const bool two = GetParam();
    ASSERT_TRUE(EnterFirstLevel(two));
    ASSERT_TRUE(CloseStartPanel());
    Frames(2);
    const int wport = two ? kGameWidth / 2 : kGameWidth;
    int heroes = 0;
    Game_With(kObjPlayer, self, self, [&](QXObjectBase* q, QXObjectBase*) {
        CInstance* h = static_cast<CInstance*>(q);
        const int player = int(Game_InstanceReal(h, iv::player));
        CInstance* cam = InstanceIdMap_Find(int32_t(Game_InstanceReal(h, iv::my_projection)));
        ASSERT_NE(cam, nullptr);
        EXPECT_EQ(Game_InstanceReal(cam, iv::show_player_view), 1);
        ++heroes;
        const int xport = (player - 1) * wport;
        const double hx = Game_BuiltinReal(h, bv::x), hy = Game_BuiltinReal(h, bv::y), hz = Game_InstanceReal(h, iv::z);
        int sx = 0, sy = 0;
        ASSERT_TRUE(Project({Game_InstanceReal(cam, iv::cam_x), Game_InstanceReal(cam, iv::cam_y), Game_InstanceReal(cam, iv::cam_z)}, {hx, hy - 1, hz + 16},
                            45, double(wport) / kGameHeight, {hx - 2, hy, hz + 11}, xport, wport, kGameHeight, sx, sy));
        ASSERT_TRUE(sx >= xport && sx < xport + wport) << player;
        const uint32_t p = gl_.Pixel(sx, sy);
        if (player == 1)
            EXPECT_TRUE(B(p) > G(p) + 40 && B(p) > R(p)) << "player 1's cap at " << sx << "," << sy << ": " << std::hex << p;
        else
            EXPECT_TRUE(R(p) > G(p) && R(p) > B(p) + 60) << "player 2's cap at " << sx << "," << sy << ": " << std::hex << p;
        const auto [grass, band] = Count(xport, kGameHeight - 120, xport + wport, kGameHeight, Grass);
        EXPECT_GT(grass, band * 6 / 10) << "player " << player << ": " << grass << " of " << band;
    });
    EXPECT_EQ(heroes, two ? 2 : 1);
}

// Alone and with two players (player 2's camera finds its hero, the room's placed 845, by id).
INSTANTIATE_TEST_SUITE_P(Modes, LevelInPlay, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "TwoPlayers" : "OnePlayer"; });

// From 1-3's start the camera turned a full circle (east, north, west, south) sees the room's
// boundary walls of trees and grass on the side it looks at: hiding that side's walls changes the
// picture above the horizon (a wall turned away from the room shows nothing from inside).
TEST_F(LevelFrame, BoundaryWallsShowAllAround)
{
    constexpr int32_t kWalls[] = {59, 60};  // obj_grass_wall, obj_tree_wall
    const int32_t room = kRoomFirstLevel + 2;
    ASSERT_TRUE(EnterLevel(room, false));
    const double w = Room_Get(room)->width, h = Room_Get(room)->height;
    ASSERT_TRUE(CloseStartPanel());
    CInstance* camera = nullptr;
    Game_With(kObjPlayer, self, self, [&camera](QXObjectBase* p, QXObjectBase*) {
        if (Game_InstanceReal(static_cast<CInstance*>(p), iv::player) == 1)
            camera = InstanceIdMap_Find(int32_t(Game_InstanceReal(static_cast<CInstance*>(p), iv::my_projection)));
    });
    ASSERT_NE(camera, nullptr);
    // The side of the room a wall closes: 'E', 'N', 'W' or 'S' (the way a camera direction of 0,
    // 90, 180 or 270 degrees looks).
    const auto side = [w, h](QXObjectBase* wall) {
        const double x = Game_BuiltinReal(wall, bv::x), y = Game_BuiltinReal(wall, bv::y);
        const bool alongX = std::fabs(std::cos(Game_BuiltinReal(wall, bv::image_angle) * M_PI / 180)) > 0.5;
        return alongX ? (y < h / 2 ? 'N' : 'S') : (x < w / 2 ? 'W' : 'E');
    };
    // The big trees of the ring stand between the start and the walls: hidden, so that only the
    // walls count, wherever the trees stand.
    Game_With(kObjBigTree, self, self, [](QXObjectBase* tree, QXObjectBase*) {
        GameValue v(0.0);
        Game_SetBuiltinVar(tree, bv::visible, v.p());
    });
    for (const auto& [direction, looked] : {std::pair{0.0, 'E'}, {90.0, 'N'}, {180.0, 'W'}, {270.0, 'S'}}) {
        std::vector<uint32_t> frames[2];
        for (int hidden = 0; hidden < 2; ++hidden) {
            for (int32_t object : kWalls)
                Game_With(object, self, self, [&, hidden](QXObjectBase* wall, QXObjectBase*) {
                    GameValue v(hidden && side(wall) == looked ? 0.0 : 1.0);
                    Game_SetBuiltinVar(wall, bv::visible, v.p());
                });
            Game_SetInstanceReal(camera, iv::camera_direction, direction);
            Frames(1);
            for (int y = 0; y < kGameHeight / 2; y += 4)
                for (int x = 0; x < kGameWidth; x += 4)
                    frames[hidden].push_back(gl_.Pixel(x, y));
        }
        int changed = 0;
        for (size_t i = 0; i < frames[0].size(); ++i)
            changed += frames[0][i] != frames[1][i] ? 1 : 0;
        EXPECT_GT(changed, int(frames[0].size()) / 50) << "looking " << looked;
    }
}

// The application surface only where it changes the picture: in play alone with the picture
// settings at their middle the game draws the level straight to the window (no surface), and the
// same frame drawn into the surface and copied through its adjustment shader is the same picture,
// pixel for pixel. Split screen keeps the surface (a surface is drawn upside down, and an edge
// that falls exactly on a row of pixel centres, as one of the right half's HUD does, fills the
// row on one side of it in the window and on the other in the surface). With the brightness
// raised the surface is on, and the picture differs.
TEST_P(LevelInPlay, SurfaceOnlyWhereItChangesThePicture)
{
    ASSERT_TRUE(EnterFirstLevel(GetParam()));
    ASSERT_TRUE(CloseStartPanel());
    for (int32_t slot : {gv::brightness, gv::saturation, gv::contrast})
        SetGlobal(slot, 5);
    Frames(2);
    const bool two = GetParam();
    EXPECT_EQ(SurfaceOn(), two);
    SetSurface(false);
    const std::vector<uint32_t> direct = DrawnAgain();
    SetSurface(true);
    const std::vector<uint32_t> throughSurface = DrawnAgain();
    ASSERT_TRUE(SurfaceOn());
    if (!two)
        EXPECT_EQ(Differing(direct, throughSurface), 0);
    else
        EXPECT_LT(Differing(direct, throughSurface), 64);
    SetSurface(false);
    EXPECT_EQ(Differing(direct, DrawnAgain()), 0);  // the frame itself is drawn the same each time

    SetGlobal(gv::brightness, 8);
    Frames(1);
    EXPECT_TRUE(SurfaceOn());
    const std::vector<uint32_t> brighter = DrawnAgain();
    SetGlobal(gv::brightness, 5);
    const std::vector<uint32_t> neutralOnSurface = DrawnAgain();
    EXPECT_GT(Differing(brighter, neutralOnSurface), int(brighter.size()) / 4);
}

// The fog programs drawn through their variants (the base texture taken as white where a model
// has none, the neutral picture settings written in, mixing in the plain fog, no shadow away from
// the hero, no fog nearer than its start, no alpha test for opaque draws) give the frame the
// programs give themselves, pixel for pixel: in 1-1 (the plain fog's glow) and 3-1 (the fog
// level's mix).
TEST_P(LevelInPlay, ShaderVariantsDrawTheProgramsPicture)
{
    const struct {
        int32_t level, select, shader;  // the level, its world's select, the fog program only it draws with
    } kLevels[] = {{kRoomFirstLevel, kRoomLevelSelect1, kShaderPlainFog}, {kRoomFirstLevel + 16, kRoomLevelSelect1 + 2, kShaderFog}};
    for (auto [level, select, fog] : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(EnterInPlay(level, GetParam(), select));
        const std::vector<uint32_t> variants = DrawnAgain();
        // variants in use; without the shadow; without the fog; without the alpha test
        int built = 0, withoutShadow = 0, withoutFog = 0, withoutAlphaTest = 0;
        for (int32_t shader : {fog, fog + 1})
            if (const ShaderProgram* p = Shader_GetProgram(Shader_Get(shader)->programId))
                for (size_t set = 1; set <= p->variants.size(); set++) {
                    if (!p->variants[set - 1].program)
                        continue;
                    ++built;
                    for (size_t i = 0; i < p->switches.size(); i++) {
                        if (!(set & (size_t(1) << i)))
                            continue;
                        if (p->switches[i].opaque)
                            ++withoutAlphaTest;
                        else if (p->switches[i].region)
                            ++(p->switches[i].define.empty() ? withoutShadow : withoutFog);
                    }
                }
        EXPECT_GT(built, 0);
        EXPECT_GT(withoutShadow, 0);
        EXPECT_GT(withoutFog, 0);
        EXPECT_GT(withoutAlphaTest, 0);
        Shader_SetVariants(false);
        const std::vector<uint32_t> programs = DrawnAgain();
        Shader_SetVariants(true);
        EXPECT_EQ(Differing(variants, programs), 0);
    }
}

// The opaque draws held back and drawn nearest first, the large ones in parts each with the
// variant its pixels allow, give the frame they give drawn in the game's order one by one, pixel
// for pixel: 1-1 (the grass floor under the hero in parts), 2-3 (snow walls side by side and
// overlapping, in fog), 3-2 (the night floor's patch over its black underlay) and 4-1 (platforms
// behind big trunks).
TEST_P(LevelInPlay, HeldOpaqueDrawsDrawTheGamesPicture)
{
    const struct {
        int32_t level, select;
    } kLevels[] = {{kRoomFirstLevel, kRoomLevelSelect1},
                   {kRoomFirstLevel + 10, kRoomLevelSelect1 + 1},
                   {kRoomFirstLevel + 17, kRoomLevelSelect1 + 2},
                   {kRoomFirstLevel + 24, kRoomLevelSelect1 + 3}};
    for (auto [level, select] : kLevels) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(EnterInPlay(level, GetParam(), select));
        const std::vector<uint32_t> held = DrawnAgain();
        OpaqueDraws_SetOn(false);
        const std::vector<uint32_t> inOrder = DrawnAgain();
        OpaqueDraws_SetOn(true);
        EXPECT_EQ(Differing(held, inOrder), 0);
    }
}

namespace {
// Sets the depth of every instance of the objects and files them at once, as the end of a phase does.
void CameraFrameSetDepth(QXObjectBase* self, std::initializer_list<int32_t> objects, double depth)
{
    for (int32_t object : objects)
        Game_With(object, self, self, [depth](QXObjectBase* i, QXObjectBase*) {
            GameValue d(depth);
            Game_SetBuiltinVar(i, bv::depth, d.p());
        });
    Run_ApplyDeferredChanges();
}
}  // namespace

// The level's draw order: the solid pass (floor, platforms, walls, at depth 0) first, the sky
// next where nothing stands, then the heroes and orbs with their blended shadows, and the ice, so
// a shadow lands on ground already drawn. The window's clear colour then shows nowhere: recoloured,
// it changes no pixel. Put back at depth 0 among the solids (instances at one depth draw newest
// first), an orb's shadow draws before the platform or floor under it, writes its depth over the
// bare window and keeps the ground from being drawn there: the clear colour shows in blotches.
TEST_P(LevelInPlay, ShadowsFallOnTheGroundDrawnBeforeThem)
{
    ASSERT_TRUE(EnterFirstLevel(GetParam()));
    ASSERT_TRUE(CloseStartPanel());
    Frames(2);
    CRoom* room = Run_Room();
    ASSERT_NE(room, nullptr);
    const bool shown = room->showColour;
    const int32_t colour = room->colour;
    const auto clearShows = [this, room] {
        room->showColour = true;
        room->colour = 0xFF00FF;
        const std::vector<uint32_t> magenta = DrawnAgain();
        room->colour = 0x00FF00;
        const std::vector<uint32_t> green = DrawnAgain();
        return Differing(magenta, green);
    };
    EXPECT_EQ(clearShows(), 0);
    CameraFrameSetDepth(self, {kObjPlayer, kObjOrb, kObjOrbShadow, kObjIce}, 0);
    EXPECT_GT(clearShows(), 100) << "the shadows drawn before the ground";
    room->showColour = shown;
    room->colour = colour;
}

// The sky drawn at the far depth after the solid pass gives the frame it gave drawn before
// everything (the sky object moved in front of the solids), pixel for pixel; without the sky what
// shows of it changes.
TEST_P(LevelInPlay, SkyAfterTheSolidsIsTheSkyDrawnFirst)
{
    ASSERT_TRUE(EnterFirstLevel(GetParam()));
    ASSERT_TRUE(CloseStartPanel());
    Frames(2);
    const std::vector<uint32_t> last = DrawnAgain();
    CameraFrameSetDepth(self, {kObjBackground}, 1000);
    const std::vector<uint32_t> first = DrawnAgain();
    EXPECT_EQ(Differing(last, first), 0);
    Game_With(kObjBackground, self, self, [](QXObjectBase* sky, QXObjectBase*) {
        GameValue off(0.0);
        Game_SetBuiltinVar(sky, bv::visible, off.p());
    });
    EXPECT_GT(Differing(last, DrawnAgain()), 2000);
}

// The first frame of 3-1 behind its start panel, entered after a day level or a night one (its
// floor forces the night fog either way): the dark sky, the black underlay that fills the ground
// beyond the camera's grass patch (the right edge at mid height, past the course), and the
// patch's grass below.
TEST_F(LevelFrame, NightLevelShowsFogAndUnderlay)
{
    const auto black = [](uint32_t p) { return R(p) < 12 && G(p) < 12 && B(p) < 12; };
    const auto bright = [](uint32_t p) { return R(p) + G(p) + B(p) > 400; };
    for (double fog : {0.0, 1.0}) {
        SCOPED_TRACE(fog);
        SetGlobal(gv::level_fog, fog);
        SetGlobal(gv::next_level_fog, fog);
        ASSERT_TRUE(EnterLevel(kRoomFirstLevel + 16, false));
        EXPECT_EQ(Game_GlobalReal(gv::level_fog), 1);
        const auto [under, side] = Count(kGameWidth - 140, 400, kGameWidth, 520, black);
        EXPECT_GT(under, side * 9 / 10) << under << " of " << side;
        EXPECT_EQ(Count(300, 60, 720, 120, bright).first, 0);
        const auto [grass, band] = Count(0, 700, kGameWidth, kGameHeight, Grass);
        EXPECT_GT(grass, band / 3) << grass << " of " << band;
    }
}

// 4-1 entered from world 4's level select, behind its level-start panel: the camera holds the
// room's start pose, below the panel the snow floor and the snowy tops of the course show across a
// good part of the lower band (its steps and towers stand in the rest), and the snow falls.
TEST_F(LevelFrame, WinterNightLevelBehindItsStartPanel)
{
    ASSERT_TRUE(EnterLevel(kRoomFirstLevel + 24, false, kRoomLevelSelect1 + 3));
    EXPECT_EQ(rvalue_real(Game_Global(gv::level_snow)), 1);
    int cameras = 0;
    Game_With(kObjProjection, self, self, [&cameras](QXObjectBase* q, QXObjectBase*) {
        CInstance* c = static_cast<CInstance*>(q);
        ++cameras;
        EXPECT_EQ(Game_InstanceReal(c, iv::cam_x), 338);
        EXPECT_EQ(Game_InstanceReal(c, iv::cam_y), 121);
        EXPECT_EQ(Game_InstanceReal(c, iv::cam_z), 365);
        EXPECT_EQ(std::fmod(Game_InstanceReal(c, iv::camera_direction) + 360, 360), 311);
    });
    EXPECT_EQ(cameras, 1);
    const auto [snow, band] = Count(0, 560, kGameWidth, kGameHeight, Snow);
    EXPECT_GT(snow, band * 3 / 10) << snow << " of " << band;
    EXPECT_GE(Game_NativeReal(bn::instance_number, self, self, {24}), 80);  // its falling snow (obj_snow_flake)
}

// b-6 after a snowy day: the first frame after the fade is a rainy night without snow. The rain
// drops are drawn (hiding them changes the picture), and drawn under the night fog: the same frame
// without fog is another picture, most of the rain's own pixels included.
TEST_F(LevelFrame, BonusSixOpensWithRainUnderFog)
{
    constexpr int32_t kRainDrop = 25;
    SetGlobal(gv::next_level_snow, 1);
    SetGlobal(gv::next_level_fog, 0);
    ASSERT_TRUE(EnterLevel(kRoomFirstBonus + 5, false, kRoomLevelSelectBonus));
    EXPECT_EQ(Global(gv::level_snow), 0);
    EXPECT_EQ(Global(gv::level_fog), 1);
    EXPECT_EQ(Global(gv::level_rain), 1);
    ASSERT_GT(Game_NativeReal(bn::instance_number, self, self, {double(kRainDrop)}), 50);
    const std::vector<uint32_t> first = DrawnAgain();
    const auto showRain = [this](double shown) {
        Game_With(kRainDrop, self, self, [shown](QXObjectBase* drop, QXObjectBase*) {
            GameValue v(shown);
            Game_SetBuiltinVar(drop, bv::visible, v.p());
        });
    };
    showRain(0);
    const std::vector<uint32_t> dry = DrawnAgain();
    showRain(1);
    EXPECT_GT(Differing(first, dry), 200);
    SetGlobal(gv::level_fog, 0);
    const std::vector<uint32_t> clear = DrawnAgain();
    SetGlobal(gv::level_fog, 1);
    EXPECT_GT(Differing(first, clear), int(first.size()) / 20);
    int rain = 0, fogged = 0;  // the rain's own pixels: most of them change without the fog
    for (size_t i = 0; i < first.size() && i < dry.size() && i < clear.size(); ++i)
        if (first[i] != dry[i]) {
            ++rain;
            fogged += first[i] != clear[i];
        }
    EXPECT_GT(fogged, rain / 2) << rain;
}
