// tests/game/camera_test.cpp: the chase camera in the camera test room (tests/content): its
// Create and mouse look, the eye formula, the placement's follow, snap, wrap, pull-in and ease
// out, the parked start pose behind a level dialog, and the block occlusion walk.
#include "game_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "object/instance.h"
#include "objects/obj_player/hero.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {
constexpr int32_t kHeroId = 200001, kDialogId = 200003, kWallId = 200010, kHeightWallId = 200020;

double s_mouseGuiX = 0;  // the pointer's GUI x the input layer answers
RValue* MouseGuiX(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    rvalue_set_real(result, s_mouseGuiX);
    return result;
}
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
        Record("window_mouse_set");
        // What the global controller's game start would have set.
        for (int32_t slot : {gv::pause, gv::two_player, gv::is_odd_step, gv::dialog_exists, gv::fov, gv::view_range})
            SetGlobal(slot, 0);
        SetGlobal(gv::lag, 1);
        SetGlobal(gv::ratio, 16.0 / 9);
        SetGlobal(gv::width, 1280);
        for (int32_t slot : {gv::cam_mouse, gv::gp_1, gv::gp_2, gv::hud_exists, gv::effects_vol, gv::gamepad_devices})
            SetGlobal(slot, 0);
        for (int32_t slot : {gv::cam_auto_speed, gv::cam_invert, gv::cam_manual_speed})
            rvalue_set_real(array_lvalue(Game_Global(slot), 0), 1);
        ASSERT_TRUE(StartGame());
        hero = InstanceIdMap_Find(kHeroId);
        ASSERT_NE(hero, nullptr);
        camera = InstanceIdMap_Find(int32_t(Hero_Get(hero, iv::my_projection)));
        ASSERT_NE(camera, nullptr);
        Hero_SetBuiltin(hero, bv::x, 500);
        Hero_SetBuiltin(hero, bv::y, 400);
        Hero_SetBuiltin(hero, bv::speed, 0);
        Hero_SetBuiltin(hero, bv::direction, 0);
        Hero_Set(hero, iv::z, 0);
        Block(kWallId, 900, 40, 0, 0);
        Block(kHeightWallId, 900, 200, 0, 16);
        Calls().clear();
    }
    void TearDown() override
    {
        g_NeighbourScripts = NeighbourScripts_Compiled();
        GameTest::TearDown();
    }
    static void SetGlobal(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }
    double Cam(int32_t slot) const { return Hero_Get(camera, slot); }
    void SetCam(int32_t slot, double v) { Hero_Set(camera, slot, v); }
    // One placement (User Event 0) of the camera.
    void Place() { cll_Object_obj_projection_Other_10(camera, camera); }
    // A placement with auto-follow from yaw dir towards a hero facing heroDir, the obstacle pass
    // left out (odd step, previous step at full distance).
    double Turn(double dir, double heroDir, double heroSpeed = 0, double snap = 0)
    {
        SetCam(iv::camera_direction, dir);
        SetCam(iv::move_to_players_direction, 1);
        SetCam(iv::snap_cam, snap);
        Hero_SetBuiltin(hero, bv::direction, heroDir);
        Hero_SetBuiltin(hero, bv::speed, heroSpeed);
        Place();
        return Cam(iv::camera_direction);
    }
    // Puts a block's box at (x, y) with a height range.
    static void Block(int32_t id, double x, double y, double z, double z2)
    {
        CInstance* b = InstanceIdMap_Find(id);
        ASSERT_NE(b, nullptr);
        Hero_SetBuiltin(b, bv::x, x);
        Hero_SetBuiltin(b, bv::y, y);
        Hero_Set(b, iv::z, z);
        Hero_Set(b, iv::z2, z2);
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
    EXPECT_EQ(Cam(iv::my_player), kHeroId);
    EXPECT_EQ(Cam(iv::draw_distance), 1350);
    EXPECT_EQ(Cam(iv::walls), 1);
    EXPECT_EQ(Cam(iv::snow_walls), 0);
    EXPECT_EQ(Cam(iv::cam_start_dir), 315);
    cll_Object_obj_projection_Create_0(camera, camera);
    EXPECT_EQ(Cam(iv::cam_distance), 144);
    EXPECT_NEAR(Cam(iv::cam_x), 356, 1e-9);
    EXPECT_NEAR(Cam(iv::cam_z), 144 / 2.0 + 16, 1e-9);
    EXPECT_EQ(Cam(iv::my_player), -1);
    EXPECT_EQ(rvalue_real(Game_Global(gv::cur_proj)), Hero_Builtin(camera, bv::id));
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
    Hero_Set(hero, iv::z, 32);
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
    // The walk stops at the first candidate whose sight line clears the box: the eye at x 600.
    EXPECT_EQ(Cam(iv::cam_distance), 100);
    EXPECT_NEAR(Cam(iv::cam_x), 600, 1e-9);
    EXPECT_NEAR(Cam(iv::cam_z), 100 / 2.5 + 16, 1e-9);
    const double d = Cam(iv::cam_distance);

    Block(kHeightWallId, 600, 392, 500, 600);
    Place();
    EXPECT_EQ(Cam(iv::cam_distance), std::min(d + 6, 144.0));

    SetCam(iv::cam_distance, 20);
    SetCam(iv::cam_x, 520);
    SetCam(iv::cam_y, 400);
    GameValue top(600.0), id(Hero_Builtin(camera, bv::id));
    Game_Script(cll_Script_scr_camera_hit_block, InstanceIdMap_Find(kHeightWallId), camera, {top.p(), id.p()});
    EXPECT_EQ(Cam(iv::cam_distance), 20);
    EXPECT_EQ(Hero_Builtin(camera, bv::x), 520);
    EXPECT_EQ(Cam(iv::cam_x), 520);
}

// While the level-start dialog is open the eye is exactly the start pose, whatever the hero does.
TEST_F(CameraTest, ParkedBehindLevelDialog)
{
    SetGlobal(gv::dialog_exists, 1);
    Hero_Set(InstanceIdMap_Find(kDialogId), iv::level_start, 1);
    Hero_Set(InstanceIdMap_Find(kDialogId), iv::level_end, 0);
    SetCam(iv::cam_start_x, 12);
    SetCam(iv::cam_start_y, 34);
    SetCam(iv::cam_start_z, 56);
    SetCam(iv::cam_start_dir, 78);
    Hero_SetBuiltin(hero, bv::direction, 200);
    Frames(3);
    EXPECT_EQ(Cam(iv::show_player_view), 0);
    EXPECT_EQ(Cam(iv::cam_x), 12);
    EXPECT_EQ(Cam(iv::cam_y), 34);
    EXPECT_EQ(Cam(iv::cam_z), 56);
    EXPECT_EQ(Cam(iv::camera_direction), 78);
    Hero_Set(InstanceIdMap_Find(kDialogId), iv::level_start, 0);
    Place();
    EXPECT_EQ(Cam(iv::show_player_view), 1);
}
