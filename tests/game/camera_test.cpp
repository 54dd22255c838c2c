// tests/game/camera_test.cpp: the chase camera in the camera test room (tests/content): its
// Create and mouse look, the eye formula, the placement's follow, snap, wrap, pull-in and ease
// out, the parked start pose behind a level dialog, and the block occlusion walk; and the hero's
// Draw event in each view (its model, blink frame, placement and shadow) beside the camera's.
#include "game_fixture.h"

#include "assets/sprite.h"
#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "object/instance.h"
#include "runner/run_state.h"
#include "graphics/vertex_builder.h"
#include "framework/game_code.h"
#include "support/mesh_check.h"

#include <cmath>
#include <tuple>
#include <fstream>
#include <iterator>

namespace {
constexpr int32_t kCameraHeroId = 200001, kDialogId = 200003, kWallId = 200010, kHeightWallId = 200020;

double s_mouseGuiX = 0;  // the pointer's GUI x the input layer answers
RValue* MouseGuiX(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    rvalue_set_real(result, s_mouseGuiX);
    return result;
}
void No(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 0); }
void DisplayWidth(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 1440); }

std::vector<uint8_t> CameraRooms()
{
    std::ifstream in(SQ_CAMERA_ROOMS, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class CameraTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_NeighbourScripts = NeighbourScripts_Compiled();
        g_NeighbourScripts.mouse_x_to_gui = MouseGuiX;
        const std::vector<uint8_t> file = CameraRooms();
        ASSERT_FALSE(file.empty()) << "no camera rooms at " << SQ_CAMERA_ROOMS;
        ASSERT_TRUE(LoadGameBytes(file));
        Stand("display_get_width", DisplayWidth);
        Stand("shaders_are_supported", No);  // the test room's data file has no shaders
        Record("window_mouse_set");
        // What the global controller's game start would have set.
        for (int32_t slot : {gv::pause, gv::two_player, gv::is_odd_step, gv::dialog_exists, gv::fov, gv::view_range})
            SetGlobal(slot, 0);
        SetGlobal(gv::lag, 1);
        SetGlobal(gv::ratio, 16.0 / 9);
        SetGlobal(gv::width, 1280);
        SetGlobal(gv::height, 720);
        for (int32_t slot : {gv::cam_mouse, gv::gp_1, gv::gp_2, gv::hud_exists, gv::effects_vol, gv::gamepad_devices})
            SetGlobal(slot, 0);
        for (int32_t slot : {gv::cam_auto_speed, gv::cam_invert, gv::cam_manual_speed})
            rvalue_set_real(array_lvalue(Game_Global(slot), 0), 1);
        StandInHud();  // the HUD object only holds its variables here
        // The room has no floor, so no level model set: its ice blocks draw models of -1 (nothing).
        ClearLevelModelGlobals();
        ASSERT_TRUE(StartGame());
        SetRoomDialogAside(kDialogId);  // the tests open and close dialogs themselves
        hero = InstanceIdMap_Find(kCameraHeroId);
        ASSERT_NE(hero, nullptr);
        camera = InstanceIdMap_Find(int32_t(Game_InstanceReal(hero, iv::my_projection)));
        ASSERT_NE(camera, nullptr);
        Game_SetBuiltinReal(hero, bv::x, 500);
        Game_SetBuiltinReal(hero, bv::y, 400);
        Game_SetBuiltinReal(hero, bv::speed, 0);
        Game_SetBuiltinReal(hero, bv::direction, 0);
        Game_SetInstanceReal(hero, iv::z, 0);
        Block(kWallId, 900, 40, 0, 0);
        Block(kHeightWallId, 900, 200, 0, 16);
        Calls().clear();
    }
    void TearDown() override
    {
        g_NeighbourScripts = NeighbourScripts_Compiled();
        GameTest::TearDown();
    }
    double Cam(int32_t slot) const { return Game_InstanceReal(camera, slot); }
    void SetCam(int32_t slot, double v) { Game_SetInstanceReal(camera, slot, v); }
    // One placement (User Event 0) of the camera.
    void Place() { cll_Object_obj_projection_Other_10(camera, camera); }
    // A placement with auto-follow from yaw dir towards a hero facing heroDir, the obstacle pass
    // left out (odd step, previous step at full distance).
    double Turn(double dir, double heroDir, double heroSpeed = 0, double snap = 0)
    {
        SetCam(iv::camera_direction, dir);
        SetCam(iv::move_to_players_direction, 1);
        SetCam(iv::snap_cam, snap);
        Game_SetBuiltinReal(hero, bv::direction, heroDir);
        Game_SetBuiltinReal(hero, bv::speed, heroSpeed);
        Place();
        return Cam(iv::camera_direction);
    }
    // Puts a block's box at (x, y) with a height range.
    static void Block(int32_t id, double x, double y, double z, double z2)
    {
        CInstance* b = InstanceIdMap_Find(id);
        ASSERT_NE(b, nullptr);
        Game_SetBuiltinReal(b, bv::x, x);
        Game_SetBuiltinReal(b, bv::y, y);
        Game_SetInstanceReal(b, iv::z, z);
        Game_SetInstanceReal(b, iv::z2, z2);
    }
    int MouseSets() const
    {
        int n = 0;
        for (const RecordedCall& c : Calls())
            n += c.name == "window_mouse_set";
        return n;
    }

    CInstance* hero = nullptr;
    CInstance* camera = nullptr;
};
}  // namespace

// Create: the full distance of the mode, the far distance from the room's size, the hero and the
// start pose; the provisional eye stands behind the first hero.
TEST_F(CameraTest, CreateValues)
{
    EXPECT_EQ(Cam(iv::my_player), kCameraHeroId);
    EXPECT_EQ(Cam(iv::draw_distance), 1350);
    EXPECT_EQ(Cam(iv::walls), 1);
    EXPECT_EQ(Cam(iv::snow_walls), 0);
    EXPECT_EQ(Cam(iv::cam_start_dir), 315);
    cll_Object_obj_projection_Create_0(camera, camera);
    EXPECT_EQ(Cam(iv::cam_distance), 144);
    EXPECT_NEAR(Cam(iv::cam_x), 356, 1e-9);
    EXPECT_NEAR(Cam(iv::cam_z), 144 / 2.0 + 16, 1e-9);
    EXPECT_EQ(Cam(iv::my_player), -1);
    EXPECT_EQ(rvalue_real(Game_Global(gv::cur_proj)), Game_BuiltinReal(camera, bv::id));
    SetGlobal(gv::two_player, 1);
    cll_Object_obj_projection_Create_0(camera, camera);
    EXPECT_EQ(Cam(iv::cam_distance), 150);
}

// Mouse look: 50 GUI pixels left of centre on a 1440-wide display turns by 4.8611 degrees and
// ends auto-follow; 2 pixels turn nothing; both re-centre the pointer; the first step after a
// pause re-centres without turning.
TEST_F(CameraTest, MouseLook)
{
    SetGlobal(gv::cam_mouse, 1);
    SetGlobal(gv::width, 1280);
    SetCam(iv::camera_direction, 10);
    SetCam(iv::move_to_players_direction, 1);
    SetCam(iv::just_unpaused, 0);
    s_mouseGuiX = 640 - 50;
    cll_Object_obj_projection_Step_1(camera, camera);
    EXPECT_NEAR(Cam(iv::camera_direction), 10 + 50.0 / 1440 * 400 * 0.35, 1e-9);
    EXPECT_NEAR(Cam(iv::camera_direction) - 10, 4.8611, 1e-4);
    EXPECT_EQ(Cam(iv::move_to_players_direction), 0);
    EXPECT_EQ(MouseSets(), 1);

    s_mouseGuiX = 640 - 2;
    cll_Object_obj_projection_Step_1(camera, camera);
    EXPECT_NEAR(Cam(iv::camera_direction), 10 + 50.0 / 1440 * 400 * 0.35, 1e-9);
    EXPECT_EQ(MouseSets(), 2);

    SetGlobal(gv::pause, 1);
    cll_Object_obj_projection_Step_1(camera, camera);
    EXPECT_EQ(Cam(iv::just_unpaused), 1);
    SetGlobal(gv::pause, 0);
    s_mouseGuiX = 0;
    const double before = Cam(iv::camera_direction);
    cll_Object_obj_projection_Step_1(camera, camera);
    EXPECT_EQ(Cam(iv::camera_direction), before);
    EXPECT_EQ(Cam(iv::just_unpaused), 0);
    EXPECT_EQ(MouseSets(), 3);
}

// Which camera takes the mouse: player 1's unless player 1 plays on the letter keys in two-player
// play; player 2's only while player 2 plays on the arrow keys.
TEST_F(CameraTest, MouseOwnership)
{
    SetGlobal(gv::cam_mouse, 1);
    s_mouseGuiX = 640 - 50;
    struct Case {
        double player, two, gp1, gp2;
        bool turns;
    };
    for (const Case& c : {Case{1, 0, -3, 0, true}, Case{1, 1, -3, 0, false}, Case{1, 1, 0, 0, true},
                          Case{2, 1, -3, 0, false}, Case{2, 1, -3, -4, true}}) {
        Game_SetInstanceReal(hero, iv::player, c.player);
        SetGlobal(gv::two_player, c.two);
        SetGlobal(gv::gp_1, c.gp1);
        SetGlobal(gv::gp_2, c.gp2);
        SetCam(iv::camera_direction, 10);
        SetCam(iv::just_unpaused, 0);
        cll_Object_obj_projection_Step_1(camera, camera);
        EXPECT_EQ(Game_Greater(Cam(iv::camera_direction), 10), c.turns) << c.player << " " << c.two << " " << c.gp1;
    }
}

// The eye formula for the table's cases.
TEST_F(CameraTest, EyeTable)
{
    struct Case {
        bool two;
        double d, angle, dir, x, y, z;
    };
    const Case cases[] = {
        {false, 144, 1, 0, 356, 400, 32 + 73.6},
        {false, 144, 1, 90, 500, 544, 32 + 73.6},
        {false, 144, 0.7, 0, 500 - 136.8072, 400, 32 + 253.6},
        {true, 150, 0.7, 0, 500 - 162.0114, 400, 32 + 308.5105},
    };
    Game_SetInstanceReal(hero, iv::z, 32);
    for (const Case& c : cases) {
        SetGlobal(gv::two_player, c.two ? 1 : 0);
        SetCam(iv::cam_distance, c.d);
        SetCam(iv::cam_angle, c.angle);
        SetCam(iv::camera_direction, c.dir);
        Game_Script(cll_Script_scr_set_chase_cam_cords, camera, camera);
        EXPECT_NEAR(Cam(iv::cam_x), c.x, 1e-4) << c.d << " " << c.angle << " " << c.dir;
        EXPECT_NEAR(Cam(iv::cam_y), c.y, 1e-4) << c.d << " " << c.angle << " " << c.dir;
        EXPECT_NEAR(Cam(iv::cam_z), c.z, 1e-4) << c.d << " " << c.angle << " " << c.dir;
    }
}

// The yaw's follow at lag 1: a still hero turns a camera 180 degrees off by -7.2, uncapped; one
// running at it turns nothing; a snap at 90 turns 18 and lands within 0.05, clearing the snap;
// auto-follow scales by the player's speed setting; the yaw wraps once.
TEST_F(CameraTest, FollowSnapAndWrap)
{
    SetGlobal(gv::is_odd_step, 1);
    SetCam(iv::old_cam_distance, 144);
    EXPECT_NEAR(Turn(180, 0), 180 - 7.2, 1e-9);
    EXPECT_EQ(Turn(180, 0, 5), 180);
    EXPECT_NEAR(Turn(0, 90, 5, 1), 18, 1e-9);
    EXPECT_EQ(Cam(iv::snap_cam), 1);
    EXPECT_EQ(Turn(89.96, 90, 5, 1), 90);
    EXPECT_EQ(Cam(iv::snap_cam), 0);
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_auto_speed), 0), 0.7);
    EXPECT_NEAR(Turn(0, 60, 1), 1.68, 1e-5);
    EXPECT_NEAR(Turn(0, 10, 1), 10.0 / 25 * 0.7, 1e-5);

    SetCam(iv::move_to_players_direction, 0);
    for (auto [from, to] : {std::pair{365.0, 5.0}, {-10.0, 350.0}, {360.0, 360.0}}) {
        SetCam(iv::camera_direction, from);
        Place();
        EXPECT_NEAR(Cam(iv::camera_direction), to, 1e-9) << from;
    }
}

// A wall between the hero and the eye pulls the distance in at once; once it is gone the camera
// eases back out 6 a step to the full distance, the eye recomputed each step.
TEST_F(CameraTest, WallPullInAndEaseOut)
{
    SetCam(iv::move_to_players_direction, 0);
    SetCam(iv::camera_direction, 180);  // the eye stands on the +x side of the hero
    SetCam(iv::cam_distance, 144);
    SetCam(iv::old_cam_distance, 144);
    Block(kWallId, 560, 392, 0, 0);  // its box starts at x 560: an eye at 560 just clears it
    Place();
    const double pulled = Cam(iv::cam_distance);
    EXPECT_EQ(pulled, 60);
    EXPECT_NEAR(Cam(iv::cam_x), 500 + pulled, 1e-9);
    Block(kWallId, 900, 40, 0, 0);
    for (double expected = 66; expected <= 144; expected += 6) {
        Place();
        EXPECT_EQ(Cam(iv::cam_distance), std::min(expected, 144.0));
        EXPECT_NEAR(Cam(iv::cam_x), 500 + Cam(iv::cam_distance), 1e-9);
    }
    Place();
    EXPECT_EQ(Cam(iv::cam_distance), 144);
    // Never below 20: a wall right at the hero's feet.
    Block(kWallId, 496, 392, 0, 0);
    Place();
    EXPECT_EQ(Cam(iv::cam_distance), 20);
    EXPECT_EQ(Cam(iv::old_cam_distance), 20);
}

// A tall block between hero and eye pulls the eye in front of it; a floating one above every
// candidate height is never adopted; at distance 20 the walk does not run.
TEST_F(CameraTest, BlockOcclusion)
{
    SetCam(iv::move_to_players_direction, 0);
    SetCam(iv::camera_direction, 180);
    SetCam(iv::old_cam_distance, 144);
    Block(kHeightWallId, 600, 392, 0, 200);  // box x 600 to 616, up to 200
    Place();
    // The walk stops at the first candidate whose sight line clears the box and its 5-unit
    // margin: the eye at x 595.
    EXPECT_EQ(Cam(iv::cam_distance), 95);
    EXPECT_NEAR(Cam(iv::cam_x), 595, 1e-9);
    EXPECT_NEAR(Cam(iv::cam_z), 95 / 2.5 + 16, 1e-9);
    const double d = Cam(iv::cam_distance);

    Block(kHeightWallId, 600, 392, 500, 600);
    Place();
    EXPECT_EQ(Cam(iv::cam_distance), std::min(d + 6, 144.0));

    SetCam(iv::cam_distance, 20);
    SetCam(iv::cam_x, 520);
    SetCam(iv::cam_y, 400);
    GameValue top(600.0), id(Game_BuiltinReal(camera, bv::id));
    Game_Script(cll_Script_scr_camera_hit_block, InstanceIdMap_Find(kHeightWallId), camera, {top.p(), id.p()});
    EXPECT_EQ(Cam(iv::cam_distance), 20);
    EXPECT_EQ(Game_BuiltinReal(camera, bv::x), 520);
    EXPECT_EQ(Cam(iv::cam_x), 520);
}

// While the level-start dialog is open the eye is exactly the start pose, whatever the hero does.
TEST_F(CameraTest, ParkedBehindLevelDialog)
{
    SetGlobal(gv::dialog_exists, 1);
    Game_SetInstanceReal(InstanceIdMap_Find(kDialogId), iv::level_start, 1);
    Game_SetInstanceReal(InstanceIdMap_Find(kDialogId), iv::level_end, 0);
    SetCam(iv::cam_start_x, 12);
    SetCam(iv::cam_start_y, 34);
    SetCam(iv::cam_start_z, 56);
    SetCam(iv::cam_start_dir, 78);
    Game_SetBuiltinReal(hero, bv::direction, 200);
    Frames(3);
    EXPECT_EQ(Cam(iv::show_player_view), 0);
    EXPECT_EQ(Cam(iv::cam_x), 12);
    EXPECT_EQ(Cam(iv::cam_y), 34);
    EXPECT_EQ(Cam(iv::cam_z), 56);
    EXPECT_EQ(Cam(iv::camera_direction), 78);
    Game_SetInstanceReal(InstanceIdMap_Find(kDialogId), iv::level_start, 0);
    Place();
    EXPECT_EQ(Cam(iv::show_player_view), 1);
}

// Closing the level-start panel starts play: each camera turns to its hero's facing, and over
// levels 2-2 and 2-6 it looks down at the top-down angle.
int s_culls = 0;
RValue* CountCull(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    ++s_culls;
    rvalue_set_real(result, 0);
    return result;
}

TEST_F(CameraTest, LevelStartPanelClosing)
{
    s_culls = 0;
    g_NeighbourScripts.deactivate_far_away_objects = CountCull;  // the culling pass has tests of its own
    for (double room : {34.0, 38.0, 27.0}) {
        SetRoom(room);
        if (room != 34.0)  // the room's own dialog first, then new ones
            Game_NativeReal(bn::instance_create, hero, hero, {0, 0, double(kObjDialog)});
        Game_SetTargetSlot(kObjDialog, iv::level_start, GameValue(1.0).p());
        SetCam(iv::cam_angle, 0.3);
        SetCam(iv::top_down, 0);
        SetCam(iv::camera_direction, 10);
        Game_SetBuiltinReal(hero, bv::direction, 135);
        Game_Script(cll_Script_scr_dismiss_dialog, hero, hero);
        EXPECT_EQ(Cam(iv::camera_direction), 135) << room;
        EXPECT_EQ(Cam(iv::cam_angle), room == 27 ? 0.3 : 0.7) << room;
        EXPECT_EQ(Cam(iv::top_down), room == 27 ? 0 : 1) << room;
    }
    EXPECT_EQ(s_culls, 3);
    SetRoom(std::nan(""));
}

namespace {
constexpr int32_t kTeleporters[3] = {200030, 200031, 200032};
constexpr int32_t kOrbId = 200040, kMushroomId = 200041, kButterflyId = 200042, kBigRockId = 200043,
                  kIceIds[2] = {200044, 200045};

class CullingTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        if (HasFatalFailure())
            return;
        // The camera stands in the room's top-left corner looking away from everything (-x).
        Aim(camera, 100, 100, 180);
        for (int32_t id : {kTeleporters[0], kTeleporters[1], kTeleporters[2], kOrbId, kMushroomId, kButterflyId,
                           kBigRockId, kIceIds[0], kIceIds[1]})
            Game_SetInstanceReal(InstanceIdMap_Find(id), iv::z, 0);
        Game_SetInstanceReal(InstanceIdMap_Find(kOrbId), iv::skip_z_test, 0);
        Game_SetBuiltinReal(InstanceIdMap_Find(kOrbId), bv::alarm, -1, 0);
        Pass();  // view_range settles
    }
    // Puts a camera's eye (and its own position) at (x, y), 100 up, looking along dir, unmoved.
    static void Aim(CInstance* cam, double x, double y, double dir)
    {
        Game_SetBuiltinReal(cam, bv::x, x);
        Game_SetBuiltinReal(cam, bv::y, y);
        for (auto [slot, v] : {std::pair{iv::cam_x, x}, {iv::cam_y, y}, {iv::cam_z, 100.0}, {iv::camera_direction, dir},
                               {iv::old_cam_x, x}, {iv::old_cam_y, y}, {iv::old_cam_z, 100.0}, {iv::old_cam_dir, dir},
                               {iv::cam_angle, 1.0}, {iv::cam_distance, 144.0}, {iv::top_down, 0.0},
                               {iv::show_player_view, 1.0}})
            Game_SetInstanceReal(cam, slot, v);
    }
    void Pass() { Game_Script(cll_Script_scr_deactivate_far_away_objects, camera, camera); }
    static double Visible(int32_t id) { return Game_BuiltinReal(InstanceIdMap_Find(id), bv::visible); }
    // Marks every object of the pass visible, so that a test that ran shows as 0 (no camera sees).
    static void MarkAll()
    {
        for (int32_t id : {kTeleporters[0], kTeleporters[1], kTeleporters[2], kOrbId, kMushroomId, kButterflyId,
                           kBigRockId, kIceIds[0], kIceIds[1]})
            Game_SetBuiltinReal(InstanceIdMap_Find(id), bv::visible, 1);
    }
    // The block test of one instance.
    static void BlockTest(int32_t id)
    {
        CInstance* i = InstanceIdMap_Find(id);
        Game_Script(cll_Script_scr_block_obj_behind_camera, i, i);
    }
    static double MyVisible(int32_t id, int32_t p)
    {
        return rvalue_real(rvalue_array_ref(Game_Instance(InstanceIdMap_Find(id), iv::my_visible), p));
    }
};
}  // namespace

// view_range: half the horizontal angle of the projection plus 20 degrees.
TEST_F(CullingTest, ViewRange)
{
    struct Case {
        double fov, ratio, range;
    };
    for (const Case& c : {Case{0, 16.0 / 9, 56.37}, Case{0, 4.0 / 3, 48.91}, Case{-1, 16.0 / 9, 53.96}}) {
        SetGlobal(gv::fov, c.fov);
        SetGlobal(gv::ratio, c.ratio);
        Pass();
        EXPECT_NEAR(rvalue_real(Game_Global(gv::view_range)), c.range, 0.01) << c.fov << " " << c.ratio;
    }
}

// Unmoved cameras and no moving platform: only the critters (and moving kinds) are re-tested; an
// idle orb and the small decor join them while a moving platform exists; everything after a
// camera moved, except an orb whose alarm 0 runs or that skips the height test; of the
// teleporters and ice blocks only the first visited stays visible.
TEST_F(CullingTest, WhatEachRunRetests)
{
    MarkAll();
    Pass();
    EXPECT_EQ(Visible(kButterflyId), 0);
    for (int32_t id : {kMushroomId, kOrbId, kBigRockId, kTeleporters[1], kIceIds[1]})
        EXPECT_EQ(Visible(id), 1) << id;

    MarkAll();
    const double platform = Game_NativeReal(bn::instance_create, camera, camera, {50, 50, double(kObjMovingPlatform)});
    Game_SetInstanceReal(InstanceIdMap_Find(int32_t(platform)), iv::z, 0);
    Pass();
    for (int32_t id : {kButterflyId, kMushroomId, kOrbId})
        EXPECT_EQ(Visible(id), 0) << id;
    for (int32_t id : {kBigRockId, kTeleporters[1], kIceIds[1]})
        EXPECT_EQ(Visible(id), 1) << id;

    MarkAll();
    Game_SetBuiltinReal(InstanceIdMap_Find(kOrbId), bv::alarm, 5, 0);
    SetCam(iv::old_cam_dir, 170);  // the camera turned in its last placement
    Pass();
    for (int32_t id : {kButterflyId, kMushroomId, kBigRockId})
        EXPECT_EQ(Visible(id), 0) << id;
    EXPECT_EQ(Visible(kOrbId), 1);
    // One teleporter and one ice block stay visible (the first in instance order), though no
    // camera sees any.
    EXPECT_EQ(Visible(kTeleporters[0]) + Visible(kTeleporters[1]) + Visible(kTeleporters[2]), 1);
    EXPECT_EQ(Visible(kIceIds[0]) + Visible(kIceIds[1]), 1);
    EXPECT_EQ(MyVisible(kIceIds[0], 0) + MyVisible(kIceIds[1], 0), 0);

    MarkAll();
    Game_SetBuiltinReal(InstanceIdMap_Find(kOrbId), bv::alarm, -1, 0);
    Game_SetInstanceReal(InstanceIdMap_Find(kOrbId), iv::skip_z_test, 1);
    Pass();
    EXPECT_EQ(Visible(kOrbId), 1);
}

// Two cameras of which only the second sees a block: visible, and my_visible by the heroes'
// players; the top-down far cut at 400 applies at tilt 0.7 only.
TEST_F(CullingTest, TwoCamerasAndTheTopDownCut)
{
    const double hero2 = Game_NativeReal(bn::instance_create, camera, camera, {100, 40, double(kObjPlayer)});
    CInstance* h2 = InstanceIdMap_Find(int32_t(hero2));
    ASSERT_NE(h2, nullptr);
    Game_SetInstanceReal(h2, iv::player, 2);
    Game_SetInstanceReal(h2, iv::z, 0);
    CInstance* cam2 = InstanceIdMap_Find(int32_t(Game_InstanceReal(h2, iv::my_projection)));
    ASSERT_NE(cam2, nullptr);
    Game_SetInstanceReal(cam2, iv::my_player, hero2);
    Aim(cam2, 100, 40, 0);  // looking along +x at the wall at (900, 40)
    Game_SetInstanceReal(InstanceIdMap_Find(kWallId), iv::z, 0);
    BlockTest(kWallId);
    EXPECT_EQ(Visible(kWallId), 1);
    EXPECT_EQ(MyVisible(kWallId, 0), 0);
    EXPECT_EQ(MyVisible(kWallId, 1), 1);

    Game_SetInstanceReal(cam2, iv::cam_angle, 0.7);
    BlockTest(kWallId);
    EXPECT_EQ(Visible(kWallId), 0);
    Game_SetInstanceReal(cam2, iv::cam_angle, 0.75);
    BlockTest(kWallId);
    EXPECT_EQ(Visible(kWallId), 1);
    // Within the near distance every direction is seen.
    Aim(cam2, 850, 40, 180);
    BlockTest(kWallId);
    EXPECT_EQ(MyVisible(kWallId, 1), 1);
}

// The small-object wedge widens by the object's size over 17, up to 85 degrees each side: with a
// view range of 75 the test room's 340-wide sprite sees at 84 degrees off the yaw, not at 86,
// and the mushroom without a sprite of its own sees only within the view range.
TEST_F(CullingTest, SmallObjectWedgeGrowsWithItsSprite)
{
    const int32_t wide = Sprite_Find("spr_wide_test");
    ASSERT_GE(wide, 0);
    CInstance* mushroom = InstanceIdMap_Find(kMushroomId);
    const double ownSprite = Game_BuiltinReal(mushroom, bv::sprite_index);
    const auto seenAt = [&](double sprite, double off) {
        SetGlobal(gv::view_range, 75);
        Game_SetBuiltinReal(mushroom, bv::sprite_index, sprite);
        // 300 from the eye at (100, 100), off degrees from its yaw of 180; the sprite's box stays
        // beyond the near distance.
        Game_SetBuiltinReal(mushroom, bv::x, 100 + 300 * std::cos((180 - off) * M_PI / 180));
        Game_SetBuiltinReal(mushroom, bv::y, 100 - 300 * std::sin((180 - off) * M_PI / 180));
        Game_Script(cll_Script_scr_small_object_behind_camera, mushroom, mushroom);
        return Visible(kMushroomId);
    };
    EXPECT_EQ(seenAt(wide, 84), 1);
    EXPECT_EQ(seenAt(wide, 86), 0);
    EXPECT_EQ(seenAt(wide, -84), 1);
    EXPECT_EQ(seenAt(ownSprite, 77), 0);
    EXPECT_EQ(seenAt(ownSprite, 73), 1);
}

// A level solid is seen by its whole footprint: a 96-unit platform (scale 6) whose top-left
// corner lies outside the arc while its body reaches in stays visible; by its corner alone (no
// sprite) it would not be.
TEST_F(CullingTest, BlockSeenByItsFootprint)
{
    CInstance* p = InstanceIdMap_Find(int32_t(Game_NativeReal(bn::instance_create, camera, camera, {-39, -161, double(kObjPlatform)})));
    ASSERT_NE(p, nullptr);
    Game_SetBuiltinReal(p, bv::image_xscale, 6);
    Game_SetBuiltinReal(p, bv::image_yscale, 6);
    EXPECT_EQ(Game_BuiltinReal(p, bv::sprite_width), 96);
    const int32_t id = int32_t(Game_BuiltinReal(p, bv::id));
    BlockTest(id);
    EXPECT_EQ(MyVisible(id, 0), 1);
    Game_SetBuiltinReal(p, bv::sprite_index, -1);
    BlockTest(id);
    EXPECT_EQ(MyVisible(id, 0), 0);
}

// The geometry scripts: a viewer inside the rectangle sees it; segments touching at an end meet,
// parallel and collinear ones never do.
TEST_F(CullingTest, GeometryScripts)
{
    EXPECT_EQ(CallReal(cll_Script_rectagle_in_arc, {50, 50, 0, 30, 0, 0, 100, 100}), 1);
    EXPECT_EQ(CallReal(cll_Script_rectagle_in_arc, {-200, 50, 0, 30, 0, 0, 100, 100}), 1);
    EXPECT_EQ(CallReal(cll_Script_rectagle_in_arc, {-200, 50, 180, 30, 0, 0, 100, 100}), 0);
    EXPECT_EQ(CallReal(cll_Script_rectagle_in_arc, {0, -300, 0, 30, 100, 0, 200, 100}), 0);
    EXPECT_EQ(CallReal(cll_Script_rectagle_in_arc, {0, -300, 0, 80, 100, 0, 200, 100}), 1);
    EXPECT_EQ(CallReal(cll_Script_line_intersects_line, {0, 0, 10, 0, 10, 0, 10, 10}), 1);
    EXPECT_EQ(CallReal(cll_Script_line_intersects_line, {0, 0, 10, 10, 0, 10, 10, 0}), 1);
    EXPECT_EQ(CallReal(cll_Script_line_intersects_line, {0, 0, 10, 0, 0, 5, 10, 5}), 0);
    EXPECT_EQ(CallReal(cll_Script_line_intersects_line, {0, 0, 10, 0, 5, 0, 15, 0}), 0);
    EXPECT_EQ(CallReal(cll_Script_line_intersects_line, {0, 0, 10, 0, 11, -5, 11, 5}), 0);
}

namespace {
void Yes(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 1); }

class CameraDrawTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        if (HasFatalFailure())
            return;
        Record("d3d_set_projection_ext");
        Record("d3d_set_fog");
        Stand("shaders_are_supported", Yes);
        Stand("shader_is_compiled", Yes);
        SetPlatform(1, 167796745);
        SetGlobal(gv::width, 1280);
        SetGlobal(gv::height, 720);
        for (int32_t slot : {gv::level_fog, gv::level_rain, gv::level_snow, gv::fog_set})
            SetGlobal(slot, 0);
        for (int32_t slot : {gv::brightness, gv::saturation, gv::contrast})
            SetGlobal(slot, 5);
        SetGlobal(gv::uni_shader_params, 7);
        SetGlobal(gv::uni_shader_params_passthrough, 9);
        Record("shader_set_uniform_matrix_array");
        Record("shader_set");
        Record("shader_reset");
        SetCam(iv::show_player_view, 1);
        SetCam(iv::cam_x, 356);
        SetCam(iv::cam_y, 400);
        SetCam(iv::cam_z, 105.6);
        Game_SetInstanceReal(hero, iv::z, 32);
        Game_SetInstanceReal(hero, iv::z_hop, 2);
        Game_SetInstanceReal(hero, iv::fall_to, 32);
        for (int32_t i = 8; i < 16; ++i)
            rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), i), -7);
        Calls().clear();
    }
    // The arguments of the last projection set, as numbers.
    std::vector<double> Projection() const
    {
        std::vector<double> args;
        for (const RecordedCall& c : Calls())
            if (c.name == "d3d_set_projection_ext") {
                args.clear();
                for (const std::string& a : c.args)
                    args.push_back(std::stod(a));
            }
        return args;
    }
    void Draw()
    {
        Calls().clear();
        cll_Object_obj_projection_Draw_0(camera, camera);
    }
    static double Param(int32_t i) { return rvalue_real(rvalue_array_ref(Game_Global(gv::shader_params), i)); }
    // The number of live vertex buffers.
    static int LiveBuffers()
    {
        int live = 0;
        for (int i = 0; i < vertex_buffer_table_capacity(); ++i)
            live += vertex_buffer_get(i) != nullptr;
        return live;
    }
};
}  // namespace

// The live view looks from the eye at 16 above the hero (1 less in y) with the fov's angle and
// the window's aspect, halved per view with two players; the start pose looks along the yaw.
TEST_F(CameraDrawTest, Projection)
{
    Draw();
    std::vector<double> p = Projection();
    ASSERT_EQ(p.size(), 13u);
    const std::vector<double> live = {356, 400, 105.6, 500, 399, 48, 0, 0, 1, 45, 1280.0 / 720, 7, 1350};
    for (size_t i = 0; i < 13; ++i)
        EXPECT_NEAR(p[i], live[i], 1e-4) << i;

    SetGlobal(gv::fov, -1);
    SetGlobal(gv::two_player, 1);
    Draw();
    p = Projection();
    ASSERT_EQ(p.size(), 13u);
    EXPECT_NEAR(p[9], 41.5, 1e-9);
    EXPECT_NEAR(p[10], 640.0 / 720, 1e-4);

    SetCam(iv::show_player_view, 0);
    SetCam(iv::camera_direction, 0);
    Draw();
    p = Projection();
    ASSERT_EQ(p.size(), 13u);
    EXPECT_NEAR(p[3], 357, 1e-9);
    EXPECT_NEAR(p[4], 400, 1e-9);
    EXPECT_NEAR(p[5], 105.3, 1e-9);
    EXPECT_NEAR(p[10], 1280.0 / 720, 1e-4);  // the parked view is full width

    // Player 2's camera draws nothing while parked, nor in a view not its own.
    Game_SetInstanceReal(hero, iv::player, 2);
    Draw();
    EXPECT_TRUE(Projection().empty());
    SetCam(iv::show_player_view, 1);
    Draw();
    EXPECT_TRUE(Projection().empty());
}

// The fog shader's camera and hero values: written from 10.6.9 on, not on 10.6.8; Draw Begin names
// the view's camera; every view ends with the fog off.
TEST_F(CameraDrawTest, ShaderParamsAndFogOff)
{
    SetPlatform(1, 167796744);
    Draw();
    EXPECT_EQ(Projection().size(), 13u);
    for (int32_t i = 8; i < 16; ++i)
        EXPECT_EQ(Param(i), -7) << i;
    SetPlatform(1, 167796745);
    Draw();
    const double expected[8] = {356, 400, 105.6, 1, 500, 400, 34, 28};
    for (int32_t i = 8; i < 16; ++i)
        EXPECT_NEAR(Param(i), expected[i - 8], 1e-9) << i;

    rvalue_set_real(Game_Global(gv::cur_proj), -1);
    cll_Object_obj_projection_Draw_72(camera, camera);
    EXPECT_EQ(rvalue_real(Game_Global(gv::cur_proj)), Game_BuiltinReal(camera, bv::id));
    Calls().clear();
    cll_Object_obj_projection_Draw_73(camera, camera);
    // With the fog shader in use, fog off binds the passthrough shader.
    EXPECT_TRUE(Called("shader_set", {std::to_string(kShaderPassthrough)}));
    EXPECT_EQ(rvalue_real(Game_Global(gv::fog_set)), 0);
}

// The sky's colours by the level's weather, floor and room, and the rebuild on a resize.
TEST_F(CameraDrawTest, SkyColours)
{
    const double id = Game_NativeReal(bn::instance_create, camera, camera, {0, 0, double(kObjBackground)});
    CInstance* sky = InstanceIdMap_Find(int32_t(id));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(Game_InstanceReal(sky, iv::my_buffer), -1);
    struct Case {
        double snow, rain, fog, room;
        uint32_t top, bottom;
    };
    const Case cases[] = {
        {0, 0, 1, 26, 2687247, 411078},    {0, 0, 1, 32, 2687247, 411078},     {0, 0, 0, 32, 3628253, 8200224},
        {0, 0, 0, 59, 3628253, 8200224},   {0, 0, 0, 63, 3628253, 8200224},    {0, 1, 1, 63, 2433042, 3945502},
        {0, 1, 0, 26, 8294213, 5989433},   {1, 0, 0, 26, 14938718, 12305958},
    };
    double previous = -1;
    int live = 0;
    for (const Case& c : cases) {
        SetGlobal(gv::level_snow, c.snow);
        SetGlobal(gv::level_rain, c.rain);
        SetGlobal(gv::level_fog, c.fog);
        SetRoom(c.room);
        cll_Object_obj_background_Other_10(sky, sky);
        const double handle = Game_InstanceReal(sky, iv::my_buffer);
        Mesh mesh;
        ASSERT_TRUE(Mesh_ReadVertexBuffer(int(handle), 6, &mesh)) << mesh.error;
        ASSERT_EQ(mesh.vertices.size(), 4u);
        EXPECT_EQ(mesh.vertices[0].colour & 0xFFFFFFu, c.top) << c.room;
        EXPECT_EQ(mesh.vertices[2].colour & 0xFFFFFFu, c.bottom) << c.room;
        EXPECT_NEAR(mesh.vertices[2].p.x, 1282, 1e-4);
        if (previous >= 0) {
            EXPECT_EQ(LiveBuffers(), live) << "the previous sky is destroyed";
        }
        previous = handle;
        live = LiveBuffers();
    }
    // With a snow floor only snow and fog count.
    Game_NativeReal(bn::instance_create, camera, camera, {0, 0, double(kObjSnowFloor)});
    for (auto [fog, top, bottom] : {std::tuple{1.0, 14536646u, 13613999u}, {0.0, 4535592u, 9189481u}}) {
        SetGlobal(gv::level_snow, 1);
        SetGlobal(gv::level_rain, 1);
        SetGlobal(gv::level_fog, fog);
        cll_Object_obj_background_Other_10(sky, sky);
        Mesh mesh;
        ASSERT_TRUE(Mesh_ReadVertexBuffer(int(Game_InstanceReal(sky, iv::my_buffer)), 6, &mesh)) << mesh.error;
        ASSERT_EQ(mesh.vertices.size(), 4u);
        EXPECT_EQ(mesh.vertices[0].colour & 0xFFFFFFu, top);
        EXPECT_EQ(mesh.vertices[2].colour & 0xFFFFFFu, bottom);
    }
    // A resize builds the quad at the new size.
    SetGlobal(gv::width, 800);
    cll_Object_obj_background_Other_10(sky, sky);
    Mesh mesh;
    ASSERT_TRUE(Mesh_ReadVertexBuffer(int(Game_InstanceReal(sky, iv::my_buffer)), 6, &mesh)) << mesh.error;
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_NEAR(mesh.vertices[2].p.x, 802, 1e-4);
    SetRoom(std::nan(""));
}

// With no camera at all nothing is seen: visible 0 everywhere, except the first teleporter and
// the first ice block, which draw their kinds.
TEST_F(CullingTest, NoCameraSeesNothing)
{
    Game_NativeReal(bn::instance_destroy, camera, camera, {});
    camera = nullptr;
    MarkAll();
    Game_Script(cll_Script_scr_deactivate_far_away_objects, hero, hero);
    // No camera moved and the view range is unchanged: only the critters were tested.
    EXPECT_EQ(Visible(kButterflyId), 0);
    EXPECT_EQ(Visible(kBigRockId), 1);
    SetGlobal(gv::fov, 2);  // a new view range re-tests everything
    MarkAll();
    Game_Script(cll_Script_scr_deactivate_far_away_objects, hero, hero);
    for (int32_t id : {kButterflyId, kMushroomId, kOrbId, kBigRockId})
        EXPECT_EQ(Visible(id), 0) << id;
    EXPECT_EQ(Visible(kTeleporters[0]) + Visible(kTeleporters[1]) + Visible(kTeleporters[2]), 1);
    EXPECT_EQ(Visible(kIceIds[0]) + Visible(kIceIds[1]), 1);
}

// The End Step fades a daisy-like flower whose top comes within 48 of the eye from below in this
// player's view; farther ones, and all in top-down areas, are left or reset.
TEST_F(CullingTest, FlowersNearTheEyeFade)
{
    const double id = Game_NativeReal(bn::instance_create, camera, camera, {110, 100, 55});  // obj_daisy
    CInstance* daisy = InstanceIdMap_Find(int32_t(id));
    ASSERT_NE(daisy, nullptr);
    Game_SetInstanceReal(daisy, iv::z, 60);
    Game_SetInstanceReal(daisy, gv::height, 10);
    rvalue_set_real(array_lvalue(Game_Instance(daisy, iv::my_visible), 0), 1);
    auto alpha = [daisy] { return rvalue_real(rvalue_array_ref(Game_Instance(daisy, iv::alpha), 0)); };
    cll_Object_obj_projection_Step_2(camera, camera);  // top 70, eye 100 up, 31.6 away
    EXPECT_EQ(alpha(), 0.5);
    EXPECT_EQ(Game_BuiltinReal(daisy, bv::depth), -26);
    Game_SetInstanceReal(daisy, iv::z, 10);  // top 20: 80 away
    cll_Object_obj_projection_Step_2(camera, camera);
    EXPECT_EQ(alpha(), 1);
    EXPECT_EQ(Game_BuiltinReal(daisy, bv::depth), 0);
    Game_SetInstanceReal(daisy, iv::z, 60);
    SetCam(iv::top_down, 1);
    cll_Object_obj_projection_Step_2(camera, camera);
    EXPECT_EQ(alpha(), 1);
}

namespace {
// The hero's Draw with its builtins recorded: each model a number of its own, so the submits
// name what was drawn.
class HeroDrawTest : public CameraDrawTest {
protected:
    void SetUp() override
    {
        CameraDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"vertex_submit", "matrix_build", "matrix_set", "d3d_transform_set_scaling",
                                 "d3d_transform_add_rotation_z", "d3d_transform_add_translation",
                                 "d3d_transform_set_rotation_z", "d3d_transform_add_scaling", "draw_enable_alphablend"})
            Record(name);
        const std::pair<int32_t, double> models[] = {{gv::mod_spory, 11},  {gv::mod_spory_blink_1, 12},  {gv::mod_spory_blink_2, 13},
                                                     {gv::mod_sporra, 21}, {gv::mod_sporra_blink_1, 22}, {gv::mod_sporra_blink_2, 23},
                                                     {gv::mod_leaf_parachute, 31}, {gv::mod_shadow, 41}};
        for (auto [slot, n] : models)
            SetGlobal(slot, n);
        Game_SetInstanceReal(hero, iv::player, 1);
        for (int32_t slot : {iv::blink_frame, iv::hop_spot, iv::z_hop, iv::parachute_mode, iv::parachute_x,
                             iv::parachute_y, iv::on_ice, iv::animate_direction})
            Game_SetInstanceReal(hero, slot, 0);
        Game_SetInstanceReal(hero, iv::z, 32);
        Game_SetInstanceReal(hero, iv::fall_to, 32);
        rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), 11), -7);
    }
    void TearDown() override
    {
        g_RunState.viewCurrent = 0;
        CameraDrawTest::TearDown();
    }
    // The hero's Draw in a view, with a fresh record.
    void DrawHero(int view)
    {
        g_RunState.viewCurrent = view;
        Calls().clear();
        cll_Object_obj_player_Draw_0(hero, hero);
    }
    // The models drawn, in order.
    std::vector<double> Submits() const
    {
        std::vector<double> models;
        for (const RecordedCall& c : Calls())
            if (c.name == "vertex_submit")
                models.push_back(std::stod(c.args.at(0)));
        return models;
    }
    // The arguments of the n-th call of a builtin (from 0) as numbers; none when it was not made.
    std::vector<double> Args(const std::string& name, int n = 0) const
    {
        for (const RecordedCall& c : Calls())
            if (c.name == name && n-- == 0) {
                std::vector<double> args;
                for (const std::string& a : c.args)
                    args.push_back(std::stod(a));
                return args;
            }
        return {};
    }
    // The shadow's scale, or -1 when no shadow was drawn.
    double ShadowScale() const
    {
        const std::vector<double> s = Args("d3d_transform_add_scaling");
        return Submits().empty() || Submits().back() != 41 || s.size() != 3 ? -1 : s[0];
    }
};
}  // namespace

// The blink frame picks the model: the open eyes at 0, the half-closed lids above 0 up to 1, the
// closed lids above 1; player 1 draws the first hero's models, any other player the second's.
TEST_F(HeroDrawTest, BlinkFramePicksTheModel)
{
    const struct {
        double player, blink, model;
    } cases[] = {{1, 0, 11}, {1, 0.8, 12}, {1, 1, 12}, {1, 1.6, 13}, {1, 2, 13},
                 {2, 0, 21}, {2, 0.8, 22}, {2, 1, 22}, {2, 1.6, 23}, {2, 2, 23}};
    for (const auto& c : cases) {
        Game_SetInstanceReal(hero, iv::player, c.player);
        Game_SetInstanceReal(hero, iv::blink_frame, c.blink);
        DrawHero(0);
        EXPECT_EQ(Submits(), std::vector<double>{c.model}) << c.player << " " << c.blink;
        EXPECT_EQ(Args("vertex_submit"), (std::vector<double>{c.model, 4, -1}));
    }
}

// The hop squash: scaled by (1 - hop/7, 1 - hop/7, 1 + hop/7), turned, moved up by a positive
// bounce only; gliding builds one tilted matrix and draws the parachute under it.
TEST_F(HeroDrawTest, PlacementSquashAndGlide)
{
    Game_SetInstanceReal(hero, iv::hop_spot, 3.5);
    Game_SetInstanceReal(hero, iv::animate_direction, 30);
    Game_SetInstanceReal(hero, iv::z_hop, -2);
    DrawHero(0);
    EXPECT_EQ(Args("d3d_transform_set_scaling"), (std::vector<double>{0.5, 0.5, 1.5}));
    EXPECT_EQ(Args("d3d_transform_add_rotation_z"), std::vector<double>{30});
    EXPECT_EQ(Args("d3d_transform_add_translation"), (std::vector<double>{500, 400, 32}));
    Game_SetInstanceReal(hero, iv::hop_spot, -7);
    Game_SetInstanceReal(hero, iv::z_hop, 3);
    DrawHero(0);
    EXPECT_EQ(Args("d3d_transform_set_scaling"), (std::vector<double>{2, 2, 0}));
    EXPECT_EQ(Args("d3d_transform_add_translation"), (std::vector<double>{500, 400, 35}));
    EXPECT_TRUE(Args("matrix_build").empty());

    Game_SetInstanceReal(hero, iv::parachute_mode, 1);
    Game_SetInstanceReal(hero, iv::parachute_x, 10);
    Game_SetInstanceReal(hero, iv::parachute_y, 20);
    Game_SetInstanceReal(hero, iv::hop_spot, 0);
    Game_SetInstanceReal(hero, iv::z_hop, 0);
    DrawHero(0);
    EXPECT_EQ(Args("matrix_build"), (std::vector<double>{500, 400, 32, 10, -20, 30, 1, 1, 1}));
    EXPECT_EQ(Args("matrix_set").at(0), 2);  // the world matrix
    EXPECT_TRUE(Args("d3d_transform_set_scaling").empty());
    EXPECT_EQ(Submits(), (std::vector<double>{11, 31}));
}

// The model shadow: none standing on a plain floor, always on ice (1 lower); half size at the
// floor, 0.3 at 12.8 above it, 0.1 from 25.6 up; drawn with alpha on, untilted while gliding.
TEST_F(HeroDrawTest, ShadowHeightAndIce)
{
    DrawHero(1);  // the other player's view, where the model shadow is drawn
    EXPECT_EQ(Submits(), std::vector<double>{11});
    const struct {
        double drop, hop, onIce, scale, height;
    } cases[] = {{0, 0, 1, 0.5, 31.4}, {12.8, 0, 0, 0.3, 32.4}, {10.8, 2, 0, 0.3, 32.4},
                 {25.6, 0, 0, 0.1, 32.4}, {40, 0, 0, 0.1, 32.4}, {0.5, 0, 0, 0.5 - 0.5 / 64, 32.4}, {0, 0.5, 0, 0.5 - 0.5 / 64, 32.4}};
    for (const auto& c : cases) {
        Game_SetInstanceReal(hero, iv::z, 32 + c.drop);
        Game_SetInstanceReal(hero, iv::z_hop, c.hop);
        Game_SetInstanceReal(hero, iv::on_ice, c.onIce);
        DrawHero(1);
        EXPECT_NEAR(ShadowScale(), c.scale, 1e-6) << c.drop << " " << c.hop;  // recorded to 6 decimals
        const std::vector<double> at = Args("d3d_transform_add_translation", 1);
        ASSERT_EQ(at.size(), 3u);
        EXPECT_NEAR(at[2], c.height, 1e-6);
        EXPECT_EQ(Args("draw_enable_alphablend"), std::vector<double>{1});
        EXPECT_EQ(Args("draw_enable_alphablend", 1), std::vector<double>{0});
    }
    // Just 0.4 up, no bounce, off the ice: no shadow.
    Game_SetInstanceReal(hero, iv::z, 32.4);
    Game_SetInstanceReal(hero, iv::on_ice, 0);
    Game_SetInstanceReal(hero, iv::z_hop, 0.4);
    DrawHero(1);
    EXPECT_EQ(Submits(), std::vector<double>{11});
    // Gliding: the shadow turns with the facing but is not tilted.
    Game_SetInstanceReal(hero, iv::z, 50);
    Game_SetInstanceReal(hero, iv::parachute_mode, 1);
    Game_SetInstanceReal(hero, iv::parachute_x, 15);
    Game_SetInstanceReal(hero, iv::animate_direction, 90);
    DrawHero(1);
    EXPECT_EQ(Submits(), (std::vector<double>{11, 31, 41}));
    EXPECT_EQ(Args("d3d_transform_set_rotation_z"), std::vector<double>{90});
}

// In its own view with the fog shader the hero draws no model shadow (the shader draws one) and
// tells the shader when its model is drawn; the other view, a system without shaders and 10.6.8
// draw the model shadow and leave the shader's flag alone.
TEST_F(HeroDrawTest, FogShaderShadowOnlyInTheOwnView)
{
    auto flag = [] { return rvalue_real(rvalue_array_ref(Game_Global(gv::shader_params), 11)); };
    Game_SetInstanceReal(hero, iv::on_ice, 1);
    DrawHero(0);
    EXPECT_EQ(Submits(), std::vector<double>{11});
    EXPECT_EQ(flag(), 1);

    rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), 11), -7);
    DrawHero(1);
    EXPECT_EQ(Submits(), (std::vector<double>{11, 41}));
    EXPECT_EQ(flag(), -7);

    Game_SetInstanceReal(hero, iv::player, 2);  // the second hero in its own view (1) and player 1's (0)
    DrawHero(1);
    EXPECT_EQ(Submits(), std::vector<double>{21});
    DrawHero(0);
    EXPECT_EQ(Submits(), (std::vector<double>{21, 41}));

    Game_SetInstanceReal(hero, iv::player, 1);
    rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), 11), -7);
    SetPlatform(1, 167796744);
    DrawHero(0);
    EXPECT_EQ(Submits(), (std::vector<double>{11, 41}));
    SetPlatform(1, 167796745);
    Stand("shaders_are_supported", No);
    DrawHero(0);
    EXPECT_EQ(Submits(), (std::vector<double>{11, 41}));
    EXPECT_EQ(flag(), -7);
}
