// tests/game/hero_test.cpp: the hero's movement in the hero test room (tests/content) on the
// injected clock, with lag set per test: the jump, fall and landing with their sounds, the
// collision rule for solids, the wall blocking of scr_hit_wall, steering, the analogue sticks, the
// pause hold, the timers, the facing, the glide onto a leaf and the same motion per second at 30
// and 60 frames per second. The input comes through the hero's variables, written in the Step
// phase by a test stand-in for the in-game input object.
#include "hero_fixture.h"

#include "core/value_getters.h"
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "sqroute/route.h"
#include "scripts/level/model_set_rows.h"

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

// A plain jump rises by a fifth of the way left each step, ten steps to about 42.85, with one
// count and one jump sound; the fall's speed grows by 0.35 to its cap of 5 in fifteen steps and
// the landing plays the landing sound and starts the squash.
TEST_F(HeroTest, JumpRiseFallAndLanding)
{
    Jump();
    EXPECT_NEAR(Get(iv::z_jump), 9.6, 1e-9);
    Frames(1);
    EXPECT_NEAR(Get(iv::z_jump), 9.6 + 7.68, 1e-9);
    Frames(1);
    EXPECT_NEAR(Get(iv::z_jump), 9.6 + 7.68 + 6.144, 1e-9);
    Frames(7);
    EXPECT_NEAR(Get(iv::z_jump), 42.85, 0.01);
    EXPECT_NEAR(Get(iv::z), Get(iv::z_jump), 1e-9);
    EXPECT_EQ(Get(iv::jump_or_fall), 1);
    EXPECT_EQ(Game_InstanceReal(Instance(kHudId), iv::jump_count), 1);
    EXPECT_EQ(Plays(kSndJump) + Plays(kSndJump2), 1);
    EXPECT_EQ(g_heroTracks, 1);
    Frames(1);  // the rise ends without a ceiling sound
    EXPECT_EQ(Get(iv::jump_or_fall), -1);
    EXPECT_NEAR(Get(iv::z_jump), 42.85, 0.01);
    EXPECT_EQ(Plays(kSndCeilingHit), 0);
    for (int n = 1; n <= 15; ++n) {
        Frames(1);
        EXPECT_NEAR(Get(iv::fall_gravity), std::min(0.35 * n, 5.0), 1e-9) << n;
    }
    EXPECT_EQ(Get(iv::jumping), 1);
    EXPECT_EQ(Plays(kSndLand), 0);
    Frames(1);
    EXPECT_EQ(Get(iv::jumping), 0);
    EXPECT_EQ(Get(iv::z), 0);
    EXPECT_EQ(Get(iv::z2), 16);
    EXPECT_EQ(Get(iv::landing_animation), 1);
    EXPECT_EQ(Plays(kSndLand), 1);
    EXPECT_EQ(g_heroTracks, 2);
}

// A bounce's boost 3 (as User Event 0 leaves the hero) rises twelve steps to about 74.5.
TEST_F(HeroTest, BoostedJumpRisesTwelveSteps)
{
    Game_SetInstanceReal(hero, iv::jumping, 1);
    Game_SetInstanceReal(hero, iv::jump_or_fall, 1);
    Game_SetInstanceReal(hero, iv::boost, 3);
    Frames(12);
    EXPECT_NEAR(Get(iv::z_jump), 74.5, 0.05);
    EXPECT_EQ(Get(iv::jump_or_fall), 1);
    Frames(1);
    EXPECT_EQ(Get(iv::jump_or_fall), -1);
    EXPECT_NEAR(Get(iv::z_jump), 74.5, 0.05);
    Frames(1);
    EXPECT_EQ(Get(iv::boost), 0);
}

// Under a leaf parachute the fall is a quarter as fast: its cap is 1.25 a step.
TEST_F(HeroTest, ParachuteFallCap)
{
    Place(kFieldX, kFieldY, 200);
    Game_SetInstanceReal(hero, iv::parachute_mode, 1);
    Game_SetInstanceReal(hero, iv::jumping, 1);
    Game_SetInstanceReal(hero, iv::jump_or_fall, -1);
    double before = 200;
    for (int n = 1; n <= 16; ++n) {
        Frames(1);
        EXPECT_NEAR(before - Get(iv::z), std::min(0.35 * n, 5.0) * 0.25, 1e-9) << n;
        before = Get(iv::z);
    }
    EXPECT_EQ(Get(iv::parachute_mode), 1);
}

// Walking off a ledge falls with no jump count and no jump sound; the landing plays the landing
// sound.
TEST_F(HeroTest, WalkingOffAnEdgeFalls)
{
    SolidHeights(kLedgeId, 0, 32);
    Place(125, 616, 32);  // on the ledge's right edge
    Frames(1);
    EXPECT_EQ(Get(iv::fall_to), 32);
    EXPECT_EQ(Get(iv::jumping), 0);
    g_heroInput = {0, 1, 1};  // right
    int steps = 0;
    while (Get(iv::jumping) == 0 && steps < 10) {
        Frames(1);
        ++steps;
    }
    ASSERT_EQ(Get(iv::jumping), 1);
    EXPECT_EQ(Get(iv::jump_or_fall), -1);
    EXPECT_EQ(Get(iv::z), 32);
    g_heroInput = {};
    const int landings = Plays(kSndLand);
    Frames(20);
    EXPECT_EQ(Get(iv::jumping), 0);
    EXPECT_EQ(Get(iv::z), 0);
    EXPECT_EQ(Game_InstanceReal(Instance(kHudId), iv::jump_count), 0);
    EXPECT_EQ(Plays(kSndJump) + Plays(kSndJump2), 0);
    EXPECT_EQ(Plays(kSndLand), landings + 1);
}

// A ceiling just above: the jump is counted with its sound, nothing rises, the ceiling sound plays
// and the hero lands again in the same step.
TEST_F(HeroTest, CeilingJustAbove)
{
    SolidHeights(kStackIds[0], 20, 36);
    for (int i = 1; i < 4; ++i)
        SolidHeights(kStackIds[i], 500, 516);
    Place(kStackX, kStackY, 0);
    Jump();
    EXPECT_EQ(Get(iv::hit_above), 20);
    EXPECT_EQ(Get(iv::z), 0);
    EXPECT_EQ(Get(iv::jumping), 0);
    EXPECT_EQ(Get(iv::jump_or_fall), 0);
    EXPECT_EQ(Get(iv::landing_animation), 1);
    EXPECT_EQ(Game_InstanceReal(Instance(kHudId), iv::jump_count), 1);
    EXPECT_EQ(Plays(kSndJump) + Plays(kSndJump2), 1);
    EXPECT_EQ(Plays(kSndCeilingHit), 1);
    EXPECT_EQ(Plays(kSndLand), 1);
    EXPECT_EQ(X(), kStackX);  // the ceiling is no wall
}

// The collision rule over the stack of platforms: floors, ceilings and the highest and lowest of
// them in either instance order, within the epsilon.
TEST_F(HeroTest, FloorsAndCeilings)
{
    const double eps = 1e-11;
    const struct {
        const char* what;
        double heroZ;
        double solids[4][2];  // z, z2 of the four platforms
        double fallTo, hitAbove;
    } kCases[] = {
        {"top at the feet is a floor", 32, {{16, 32 + eps}, {500, 516}, {500, 516}, {500, 516}}, 32 + eps, 500},
        {"bottom at the head is a ceiling", 0, {{16 - eps, 40}, {500, 516}, {500, 516}, {500, 516}}, 0, 16 - eps},
        {"two floors, higher first", 40, {{0, 30}, {0, 20}, {500, 516}, {500, 516}}, 30, 500},
        {"two floors, higher last", 40, {{0, 20}, {0, 30}, {500, 516}, {500, 516}}, 30, 500},
        {"two ceilings, lower first", 0, {{40, 50}, {60, 70}, {1000, 1016}, {1000, 1016}}, 0, 40},
        {"two ceilings, lower last", 0, {{60, 70}, {40, 50}, {1000, 1016}, {1000, 1016}}, 0, 40},
        {"floor and ceiling", 20, {{0, 20}, {36, 50}, {1000, 1016}, {1000, 1016}}, 20, 36},
    };
    for (const auto& c : kCases) {
        for (int i = 0; i < 4; ++i)
            SolidHeights(kStackIds[i], c.solids[i][0], c.solids[i][1]);
        Place(kStackX, kStackY, c.heroZ);
        Frames(1);
        EXPECT_EQ(Get(iv::fall_to), c.fallTo) << c.what;
        EXPECT_EQ(Get(iv::hit_above), c.hitAbove) << c.what;
        EXPECT_EQ(X(), kStackX) << c.what;
    }
    // With nothing under or over it the hero has the floor 0 and the ceiling 1000.
    Place(kFieldX, kFieldY, 50);
    Frames(1);
    EXPECT_EQ(Get(iv::fall_to), 0);
    EXPECT_EQ(Get(iv::hit_above), 1000);
}

// Walls push the hero back at every height, also one standing on a short snow wall; a platform
// at the hero's height pushes it back, one under its feet does not; a height wall is no solid for
// the hero.
TEST_F(HeroTest, WallsPushAtEveryHeight)
{
    const struct {
        const char* what;
        int32_t id;
        double z;
        bool pushed;
    } kCases[] = {
        {"wall", kHeroWallId, 0, true},           {"wall, far above", kHeroWallId, 300, true},
        {"snow wall", kSnowWallId, 0, true},  {"on a short snow wall", kShortWallId, 32, true},
        {"platform at its height", kStackIds[0], 8, true}, {"platform below its feet", kStackIds[0], 100, false},
        {"height wall", kHeroHeightWallId, 0, false},
    };
    for (int i = 1; i < 4; ++i)
        SolidHeights(kStackIds[i], 500, 516);
    for (const auto& c : kCases) {
        CInstance* solid = Instance(c.id);
        const double sx = Game_BuiltinReal(solid, bv::x) + 8, sy = Game_BuiltinReal(solid, bv::y) + 8;
        Place(sx - 20, sy, c.z);
        g_heroInput = {0, 1, 1};  // right, into the solid
        Frames(8);
        g_heroInput = {};
        Frames(1);
        EXPECT_EQ(X() + 6 > Game_BuiltinReal(solid, bv::x) + 1, !c.pushed) << c.what << " at x " << X();
    }
}

// Snow heaps and big trees collide as they are drawn: the hero's mask meets a heap at its base's edge
// but not in a corner its base cuts off (a plain heap's, then, at a scale of 4, the big heap's,
// whose footprint the wall takes at room start), and a tree at its round trunk but not in the
// corner of the trunk's box.
TEST_F(HeroTest, HeapsAndTreesCollideAsDrawn)
{
    CInstance* heap = Instance(kSnowWallId);
    CInstance* tree = Instance(kTreeId);
    // Whether the hero placed at an offset from a solid's place meets it.
    auto meets = [this](CInstance* solid, double dx, double dy) {
        Place(Game_BuiltinReal(solid, bv::x) + dx, Game_BuiltinReal(solid, bv::y) + dy, 0);
        return CInstance::CollisionInstance(hero, solid, true);
    };
    EXPECT_TRUE(meets(heap, -21, 0)) << "a plain heap's west side";
    EXPECT_FALSE(meets(heap, -20, -20)) << "a plain heap's north-west corner, cut off";
    EXPECT_TRUE(meets(tree, 12, 0)) << "a trunk's east side";
    EXPECT_FALSE(meets(tree, 13, 13)) << "the south-east corner of a trunk's box";
    Game_SetBuiltinReal(heap, bv::image_xscale, 4);
    Game_SetBuiltinReal(heap, bv::image_yscale, 4);
    cll_Object_obj_snow_wall_Other_4(heap, heap);
    EXPECT_EQ(Game_BuiltinReal(heap, bv::sprite_index), kSpriteSnowWallBig);
    EXPECT_TRUE(meets(heap, 69, 0)) << "a big heap's east side";
    EXPECT_FALSE(meets(heap, 66, -66)) << "a big heap's north-east corner, cut off";
}

// A stick and a big tree have their top at z + height, never z2; a stick floor clears on_ice
// (which an ice block may have set in the same step), a tree floor does not.
TEST_F(HeroTest, StickAndTreeTops)
{
    for (int32_t id : {kStickId, kTreeId}) {
        CInstance* plant = Instance(id);
        Game_SetInstanceReal(plant, iv::z, 10);
        Game_SetInstanceReal(plant, gv::height, 20);
        Game_SetInstanceReal(plant, iv::z2, 999);
    }
    g_heroInput.onIce = true;
    g_heroInput.control = 0;
    const struct {
        int32_t id;
        double onIce;
    } kCases[] = {{kStickId, 0}, {kTreeId, 1}};
    for (const auto& c : kCases) {
        CInstance* plant = Instance(c.id);
        const double in = c.id == kTreeId ? 0 : 8;  // to the middle: a tree's solid is centred on its place
        Place(Game_BuiltinReal(plant, bv::x) + in, Game_BuiltinReal(plant, bv::y) + in, 30);
        Frames(1);
        EXPECT_EQ(Get(iv::fall_to), 30) << c.id;
        EXPECT_EQ(Get(iv::on_ice), c.onIce) << c.id;
        Place(Game_BuiltinReal(plant, bv::x) + in, Game_BuiltinReal(plant, bv::y) + in, 0);
        Game_SetInstanceReal(hero, iv::z2, -5);  // a head under the bottom makes the plant a ceiling at z
        Frames(1);
        EXPECT_EQ(Get(iv::hit_above), 10) << c.id;
    }
}

// While paused the side of a solid pushes nothing (the hero keeps its speed), but floors and
// ceilings are still recorded.
TEST_F(HeroTest, PausedCollisionsRecordOnly)
{
    SolidHeights(kStackIds[0], 0, 30);   // a floor for a hero at 30
    SolidHeights(kStackIds[1], 50, 60);  // a ceiling
    SolidHeights(kStackIds[2], 20, 40);  // a side at the hero's height
    SolidHeights(kStackIds[3], 500, 516);
    Place(kStackX, kStackY, 30);
    Game_SetBuiltinReal(hero, bv::speed, 3);
    SetGlobal(gv::pause, 1);
    Frames(1);
    EXPECT_EQ(Get(iv::fall_to), 30);
    EXPECT_EQ(Get(iv::hit_above), 50);
    EXPECT_NE(Speed(), 0);
    EXPECT_EQ(X(), kStackX);
}

// scr_hit_wall against the long wall (x 1000 to 1015, y 700 to 763) for a hero 12 wide: back to
// the step's start, then the whole, half or no step on x and then on y.
TEST_F(HeroTest, HitWallSteps)
{
    CInstance* wall = Instance(kLongWallId);
    const struct {
        const char* what;
        double x, y, hspeed, vspeed, endX, endY;
    } kCases[] = {
        {"blocked whole step, free half step", 990, 730, 8, 0, 994, 730},
        {"half step blocked too", 992, 730, 8, 0, 992, 730},
        {"free step", 980, 730, 8, 0, 988, 730},
        {"corner: x whole, y half", 990, 690, 8, 8, 998, 694},
        {"corner: x whole, y none", 990, 692, 8, 8, 998, 692},
        {"from below, y half", 1008, 775, 0, -8, 1008, 771},
    };
    for (const auto& c : kCases) {
        Place(c.x, c.y, 0);
        Game_SetBuiltinReal(hero, bv::hspeed, c.hspeed);
        Game_SetBuiltinReal(hero, bv::vspeed, c.vspeed);
        Game_SetBuiltinReal(hero, bv::x, c.x + c.hspeed);
        Game_SetBuiltinReal(hero, bv::y, c.y + c.vspeed);
        RValue result{};
        cll_Script_scr_hit_wall(hero, wall, &result, 0, nullptr);
        EXPECT_EQ(rvalue_real(&result), 0) << c.what;
        EXPECT_EQ(X(), c.endX) << c.what;
        EXPECT_EQ(Y(), c.endY) << c.what;
        EXPECT_EQ(Speed(), 0) << c.what;
        EXPECT_EQ(Game_BuiltinReal(hero, bv::hspeed), 0) << c.what;
        EXPECT_EQ(Game_BuiltinReal(hero, bv::vspeed), 0) << c.what;
        // A second blocking solid in the same step adds nothing.
        cll_Script_scr_hit_wall(hero, Instance(kHeroWallId), &result, 0, nullptr);
        EXPECT_EQ(X(), c.x) << c.what;
        EXPECT_EQ(Y(), c.y) << c.what;
    }
    // A moving platform's carry stays.
    Place(990, 730, 0);
    Game_SetInstanceReal(hero, iv::x_moving_platform, 2);
    Game_SetInstanceReal(hero, iv::y_moving_platform, -3);
    RValue result{};
    cll_Script_scr_hit_wall(hero, wall, &result, 0, nullptr);
    EXPECT_EQ(X(), 992);
    EXPECT_EQ(Y(), 727);
}

// Steering: full input walks 3.5 x lag along the camera's yaw plus the input's direction less 90;
// keyboard diagonals keep full speed; control_speed above 1 counts as 1; friction = lag stops the
// hero within four frames.
TEST_F(HeroTest, SteeringRelativeToTheCamera)
{
    Game_SetInstanceReal(camera, iv::camera_direction, 30);
    const struct {
        double forward, sideways, control, controlDirection;
    } kCases[] = {
        {1, 0, 1, 90}, {1, 1, 1, 45}, {1, -1, 1, 135}, {-1, -1, 1, 225}, {-1, 1, 1, 315}, {0, 1, 2.5, 0},
    };
    for (double lag : {0.5, 1.0, 2.0}) {
        SetGlobal(gv::lag, lag);
        for (const auto& c : kCases) {
            Place(kFieldX, kFieldY, 0);
            g_heroInput = {c.forward, c.sideways, c.control};
            Frames(1);
            EXPECT_NEAR(Get(iv::control_direction), c.controlDirection, 1e-9) << lag;
            EXPECT_NEAR(Game_BuiltinReal(hero, bv::direction), std::fmod(c.controlDirection + 30 - 90 + 360, 360), 1e-3) << lag;
            EXPECT_NEAR(Speed(), 3.5 * lag, 1e-6) << lag;
            EXPECT_EQ(Get(iv::base_speed), 3.5);
            EXPECT_EQ(Game_BuiltinReal(hero, bv::friction), lag);
        }
    }
    SetGlobal(gv::lag, 1);
    Frames(1);
    g_heroInput = {};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GT(Speed(), 0) << n;
        Frames(1);
    }
    EXPECT_EQ(Speed(), 0);
}

// On ice without input the slide keeps 0.96^n of the steered speed (about half after 17 steps)
// and never stops; in the air over the ice the speed is kept.
TEST_F(HeroTest, IceSlide)
{
    g_heroInput = {1, 0, 1, false, true};
    Frames(1);
    g_heroInput.control = 0;
    for (int n = 1; n <= 17; ++n)
        Frames(1);
    EXPECT_NEAR(Speed(), 3.5 * std::pow(0.96, 17), 1e-5);
    EXPECT_NEAR(Speed() / 3.5, 0.5, 0.01);
    EXPECT_EQ(Game_BuiltinReal(hero, bv::friction), 0);
    Frames(200);
    EXPECT_GT(Speed(), 0);
    // In the air over ice.
    const double speed = Speed();
    Game_SetInstanceReal(hero, iv::z, 30);
    Game_SetInstanceReal(hero, iv::jumping, 1);
    Game_SetInstanceReal(hero, iv::jump_or_fall, -1);
    Frames(1);
    EXPECT_NEAR(Speed(), speed, 1e-6);
}

// Gliding decays 4 % a step but stays within 1.5 x lag and 3.5 x lag.
TEST_F(HeroTest, GlideSpeedBand)
{
    Game_SetInstanceReal(hero, iv::parachute_mode, 1);
    Game_SetBuiltinReal(hero, bv::speed, 3.5);
    Game_SetBuiltinReal(hero, bv::friction, 0);
    Frames(1);
    EXPECT_NEAR(Speed(), 3.5 * 0.96, 1e-5);
    EXPECT_EQ(Game_BuiltinReal(hero, bv::friction), 0);
    Frames(60);
    EXPECT_NEAR(Speed(), 1.5, 1e-6);
    Game_SetBuiltinReal(hero, bv::speed, 6);
    Frames(1);
    EXPECT_NEAR(Speed(), 3.5, 1e-6);
    SetGlobal(gv::lag, 2);
    Game_SetBuiltinReal(hero, bv::speed, 1);
    Frames(1);
    EXPECT_NEAR(Speed(), 3, 1e-6);
}

// The analogue sticks of the hero's gamepad: 0.3/0.3 is not in use, lh 0.4 steers sideways by
// about 0.302 at control 0.4, lv -1 is full forward; without gamepad slots every step sets
// gamepad_mode 0.
TEST_F(HeroTest, AnalogueSticks)
{
    SetGlobal(gv::gamepad_devices, 1);
    for (int32_t table : {gv::gp_axislh_2, gv::gp_axislv_2, gv::gp_axisrh_2}) {
        GameValue axis(double(table == gv::gp_axislh_2 ? 0 : table == gv::gp_axislv_2 ? 1 : 2));
        rvalue_assign(array_lvalue(Game_Global(table), 0), axis.p());
    }
    g_heroPad = true;
    CInstance* hud = Instance(kHudId);
    rvalue_set_real(array_lvalue(Game_Instance(hud, iv::tutorial_spot), 0), 0);
    const struct {
        double lh, lv;
        double forward, sideways, control, mode;
    } kCases[] = {
        {0.3, 0.3, 0, 0, 0, 0},
        {0.4, 0, 0, (0.4 - 0.14) * 1.16279069767442, 0.4, 1},
        {0, -1, 1, 0, 1, 1},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::gamepad_mode, 0);
        g_heroAxes[0] = c.lh;
        g_heroAxes[1] = c.lv;
        Frames(1);
        EXPECT_NEAR(Get(iv::forward), c.forward, 1e-9) << c.lh << " " << c.lv;
        EXPECT_NEAR(Get(iv::sideways), c.sideways, 1e-9) << c.lh << " " << c.lv;
        EXPECT_NEAR(Get(iv::control_speed), c.control, 1e-6) << c.lh << " " << c.lv;
        EXPECT_EQ(Game_GlobalReal(gv::gamepad_mode), c.mode) << c.lh << " " << c.lv;
    }
    EXPECT_NEAR((0.4 - 0.14) * 1.16279069767442, 0.302, 0.001);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(hud, iv::tutorial_spot), 0)), 1);  // moving done
    EXPECT_EQ(Game_InstanceReal(camera, iv::move_to_players_direction), 1);
    rvalue_set_real(array_lvalue(Game_Instance(hud, iv::tutorial_spot), 0), 2);
    // The right stick turns the camera.
    g_heroAxes[0] = g_heroAxes[1] = 0;
    g_heroAxes[2] = 0.5;
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_invert), 0), 1);
    rvalue_set_real(array_lvalue(Game_Global(gv::cam_manual_speed), 0), 1);
    Frames(1);
    EXPECT_NEAR(Game_InstanceReal(camera, iv::camera_direction), 90 - 2, 1e-9);
    EXPECT_EQ(Game_InstanceReal(camera, iv::move_to_players_direction), 0);
    EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(hud, iv::tutorial_spot), 0)), 3);  // turning done
    // No gamepad slots.
    SetGlobal(gv::gamepad_devices, 0);
    for (int n = 0; n < 3; ++n) {
        SetGlobal(gv::gamepad_mode, 1);
        Frames(1);
        EXPECT_EQ(Game_GlobalReal(gv::gamepad_mode), 0);
    }
}

// The pause hold keeps x, y, z and the animation; alarms 1 and 3 are held unless at 1 or less;
// after the pause the hero goes on at its pre-pause speed.
TEST_F(HeroTest, PauseHold)
{
    g_heroInput = {1, 0, 1};
    Frames(4);
    g_heroInput = {};
    const double x = X(), y = Y(), z = Get(iv::z), spot = Get(iv::hop_spot), zHop = Get(iv::z_hop);
    const double speed = Speed();
    Game_SetBuiltinReal(hero, bv::alarm, 1, 1);
    Game_SetBuiltinReal(hero, bv::alarm, 50, 3);
    Game_SetInstanceReal(hero, iv::can_play_jump_sound, 0);
    SetGlobal(gv::pause, 1);
    Frames(10);
    EXPECT_EQ(X(), x);
    EXPECT_EQ(Y(), y);
    EXPECT_EQ(Get(iv::z), z);
    EXPECT_EQ(Get(iv::hop_spot), spot);
    EXPECT_EQ(Get(iv::z_hop), zHop);
    EXPECT_EQ(Game_BuiltinReal(hero, bv::alarm, 3), 49);  // as the first paused step found it
    EXPECT_EQ(Get(iv::can_play_jump_sound), 1);  // alarm 1 at 1 fired during the pause
    EXPECT_LT(Speed(), speed);                   // friction went on meanwhile
    SetGlobal(gv::pause, 0);
    Frames(1);
    // The speed the first paused step saved (after that step's friction) is given back, although
    // friction brought the hero to rest meanwhile; it moves on from the next step.
    EXPECT_NEAR(Speed(), speed - 1, 1e-6);
    EXPECT_EQ(Get(iv::unpause_speed), -1000);
    Frames(1);
    EXPECT_NE(Y(), y);
}

// Timers: the first blink after 60 to 180 steps whatever the lag; re-arms of 30 to 90 steps at
// lag 2 and 120 to 360 at lag 0.5; no blink in the air; the jump sound's six steps; blink_frame
// within 0 to 2; finished voices forgotten.
TEST_F(HeroTest, Timers)
{
    for (double lag : {0.5, 2.0}) {
        SetGlobal(gv::lag, lag);
        for (int n = 0; n < 40; ++n) {
            cll_Object_obj_player_Create_0(hero, hero);
            const double first = Game_BuiltinReal(hero, bv::alarm, 3);
            EXPECT_GE(first, 60);
            EXPECT_LE(first, 180);
            cll_Object_obj_player_Alarm_3(hero, hero);
            const double next = Game_BuiltinReal(hero, bv::alarm, 3);
            EXPECT_GE(next, 60 / lag - 1) << lag;
            EXPECT_LE(next, 180 / lag + 1) << lag;
        }
    }
    SetGlobal(gv::lag, 1);
    Game_SetInstanceReal(hero, iv::blink_direction, 0);
    Game_SetInstanceReal(hero, iv::jumping, 1);
    cll_Object_obj_player_Alarm_3(hero, hero);
    EXPECT_EQ(Get(iv::blink_direction), 0);
    Game_SetInstanceReal(hero, iv::jumping, 0);
    cll_Object_obj_player_Alarm_3(hero, hero);
    EXPECT_EQ(Get(iv::blink_direction), 1);

    // The blink runs 0 .. 2 and back, clamped at both ends.
    Game_SetInstanceReal(hero, iv::blink_frame, 1.9);
    Frames(1);
    EXPECT_EQ(Get(iv::blink_frame), 2);
    EXPECT_EQ(Get(iv::blink_direction), -1);
    Frames(3);
    EXPECT_EQ(Get(iv::blink_frame), 0);
    EXPECT_EQ(Get(iv::blink_direction), 0);

    // The jump sound and track come at most once per six steps.
    Jump();
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(Get(iv::can_play_jump_sound), 0) << n;
        Frames(1);
    }
    EXPECT_EQ(Get(iv::can_play_jump_sound), 0);
    Frames(1);
    EXPECT_EQ(Get(iv::can_play_jump_sound), 1);

    // A voice that still plays is kept, a finished one forgotten.
    Game_SetInstanceReal(hero, iv::my_hop_sound, 7);
    Answer() = 1;
    Frames(1);
    EXPECT_EQ(Get(iv::my_hop_sound), 7);
    Answer() = 0;
    Frames(1);
    EXPECT_EQ(Get(iv::my_hop_sound), -1);
}

// Rooms 34 and 38 look down on a hero whose feet are below 48, not at 48.
TEST_F(HeroTest, TopDownRooms)
{
    const struct {
        double room, z, topDown;
    } kCases[] = {{kRoomLevel2_2, 47.5, 1}, {kRoomLevel2_6, 47.5, 1}, {kRoomLevel2_2, 48, 0}, {kRoomLevel2_2 + 1, 0, 0}};
    for (const auto& c : kCases) {
        SetRoom(c.room);
        Place(kFieldX, kFieldY, c.z);
        Frames(1);
        EXPECT_EQ(Game_InstanceReal(camera, iv::top_down), c.topDown) << c.room << " " << c.z;
    }
    SetRoom(NAN);
}

// The facing covers a fifth of the turn a step: a 90 degree turn within 0.05 after 35 steps (then
// equal), the short way across 0/360; pressing_jump runs 1, 0, -1.
TEST_F(HeroTest, FacingAndJumpControl)
{
    Game_SetBuiltinReal(hero, bv::direction, 90);
    Game_SetInstanceReal(hero, iv::animate_direction, 0);
    int steps = 0;
    while (Get(iv::animate_direction) != 90 && steps < 100) {
        Frames(1);
        ++steps;
    }
    EXPECT_EQ(steps, 35);
    Game_SetBuiltinReal(hero, bv::direction, 350);
    Game_SetInstanceReal(hero, iv::animate_direction, 10);
    Frames(1);
    EXPECT_NEAR(Get(iv::animate_direction), 6, 1e-9);

    g_heroInput.jump = true;
    Frames(1);
    g_heroInput.jump = false;
    EXPECT_EQ(Get(iv::pressing_jump), 0);
    Frames(1);
    EXPECT_EQ(Get(iv::pressing_jump), -1);
}

// A leaf 31 units away along x and 4 below is reached, and the hero snapped onto it, in the
// fifteenth step; z arrives in the second.
TEST_F(HeroTest, GlideOntoALeaf)
{
    CInstance* leaf = Instance(kLeafId);
    const double lx = Game_BuiltinReal(leaf, bv::x), ly = Game_BuiltinReal(leaf, bv::y);
    Game_SetInstanceReal(leaf, iv::z, 100);
    Game_SetInstanceReal(leaf, iv::disabled, 1);  // taken, as the pickup leaves it
    Place(lx + 31, ly, 104);
    Game_SetInstanceReal(hero, iv::move_to_object, kLeafId);
    Frames(2);
    EXPECT_EQ(Get(iv::z), 100);
    Frames(12);
    EXPECT_EQ(Get(iv::move_to_object), kLeafId);
    EXPECT_EQ(X(), lx + 3);
    Frames(1);
    EXPECT_EQ(Get(iv::move_to_object), -1);
    EXPECT_EQ(X(), lx);
    EXPECT_EQ(Y(), ly);
    EXPECT_EQ(Get(iv::z), 100);
}

// The same scripted walk and jump at lag 0.5 for 60 steps and at lag 1 for 30 ends within 1 unit
// of the same place and height.
TEST_F(HeroTest, SameMotionPerSecond)
{
    double end[2][3];
    int k = 0;
    for (double lag : {1.0, 0.5}) {
        SetGlobal(gv::lag, lag);
        Place(kFieldX, kFieldY + 400, 0);
        Game_SetBuiltinReal(hero, bv::direction, 0);
        Game_SetBuiltinReal(hero, bv::speed, 3.5 * lag);  // already walking
        Game_SetBuiltinReal(hero, bv::friction, lag);
        const int steps = int(30 / lag);
        for (int n = 0; n < steps; ++n) {
            g_heroInput = {0, 1, 1, n < 2 / lag};  // right, the jump held for 1/15 s
            Frames(1);
        }
        g_heroInput = {};
        end[k][0] = X();
        end[k][1] = Y();
        end[k][2] = Get(iv::z);
        ++k;
    }
    EXPECT_GT(end[0][0], kFieldX + 50);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(end[0][i], end[1][i], 1.0) << i;
}

// With effects_vol 0 no stride, jump, ceiling or landing sound starts (tracks are still left).
TEST_F(HeroTest, NoMovementSoundWithoutEffects)
{
    for (double effects : {1.0, 0.0}) {
        SetGlobal(gv::effects_vol, effects);
        Calls().clear();
        g_heroTracks = 0;
        SolidHeights(kStackIds[0], 20, 36);
        for (int i = 1; i < 4; ++i)
            SolidHeights(kStackIds[i], 500, 516);
        Place(kStackX, kStackY, 0);
        Jump();  // against the ceiling
        Frames(6);
        Place(kFieldX, kFieldY, 0);
        g_heroInput = {1, 0, 1};
        Frames(20);  // strides
        g_heroInput.jump = true;
        Frames(1);
        g_heroInput = {};
        Frames(40);  // a jump and its landing
        EXPECT_GT(g_heroTracks, 2) << effects;
        if (effects > 0)
            EXPECT_GT(Plays(), 3);
        else
            EXPECT_EQ(Plays(), 0);
    }
}

// The skating loop starts with a slide on ice without input, as loud as the effects at walking
// speed and fading with the slide, and stops when the hero steers again; the parachute loop starts
// with a glide and fades over 60 / lag milliseconds after it; with effects_vol 0 neither starts
// and a playing parachute voice is not faded.
TEST_F(HeroTest, SkatingAndParachuteLoops)
{
    g_heroInput = {1, 0, 1, false, true};
    Frames(1);
    g_heroInput.control = 0;
    Frames(1);  // sliding at 3.5 x 0.96
    EXPECT_TRUE(Called("audio_play_sound", {std::to_string(kSndIceSkate), "1", "1"}));
    EXPECT_TRUE(Called("audio_sound_gain", {"0", "0.96", "0"}));
    EXPECT_EQ(Get(iv::my_ice_sound), 0);
    Answer() = 1;  // the voice plays
    g_heroInput.control = 1;
    Frames(1);
    EXPECT_TRUE(Called("audio_stop_sound", {"0"}));

    g_heroInput = {};
    Calls().clear();
    Game_SetInstanceReal(hero, iv::parachute_mode, 1);
    Frames(1);
    EXPECT_TRUE(Called("audio_play_sound", {std::to_string(kSndParachute), "1", "1"}));
    EXPECT_EQ(Get(iv::my_parachute_sound), 1);
    Game_SetInstanceReal(hero, iv::parachute_mode, 0);
    SetGlobal(gv::lag, 2);
    Frames(1);
    EXPECT_TRUE(Called("audio_sound_gain", {"1", "0", "30"}));

    SetGlobal(gv::effects_vol, 0);
    Calls().clear();
    Frames(1);
    EXPECT_EQ(Plays(), 0);
    EXPECT_FALSE(Called("audio_sound_gain", {"1", "0", "30"}));
    Game_SetInstanceReal(hero, iv::parachute_mode, 1);
    g_heroInput = {1, 0, 1, false, true};
    Frames(1);
    g_heroInput.control = 0;
    Frames(2);
    EXPECT_EQ(Plays(), 0);
}

namespace {
// The hero driven by the game's own on-screen controls (their Step, query scripts and actions)
// from a keyboard route played back through the engine's input; the camera held still at yaw 90,
// a 128 x 128 platform 16 high up the room from the hero.
class HeroRoute : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        if (HasFatalFailure())
            return;
        Object_Get(kObjInGameInput)->FindEvent(EV_STEP, 0)->code->compiled = realInputStep;
        // The eight controls beside the room's one, as the game start makes them (off screen).
        const double kControls[9][2] = {{0, 64}, {1, 65}, {2, 66}, {3, 67}, {4, 68}, {6, 69}, {7, 70}, {8, 71}, {5, -1}};
        for (int i = 0; i < 9; ++i) {
            CInstance* c = i == 0 ? Instance(kInputId)
                                  : InstanceIdMap_Find(int32_t(Game_NativeReal(bn::instance_create, self, self,
                                                                                {-1000, -1000, double(kObjInGameInput)})));
            ASSERT_NE(c, nullptr);
            for (auto [slot, v] : {std::pair{iv::index, kControls[i][0]}, {iv::trigger, kControls[i][1]},
                                   {iv::disabled, 0.0}, {iv::for_touch, 0.0}})
                Game_SetInstanceReal(c, slot, v);
        }
        for (int32_t slot : {gv::two_player, gv::in_menu_room, gv::show_touch, gv::has_touch, gv::key_nav, gv::hud_exists})
            SetGlobal(slot, 0);
        SetGlobal(gv::gp_1, -1);
        SetGlobal(gv::gp_2, -1);
        for (int32_t slot : {gv::cam_invert, gv::cam_manual_speed})
            rvalue_set_real(array_lvalue(Game_Global(slot), 0), 1);
        SolidHeights(kStackIds[0], 0, 16);
        for (int i = 1; i < 4; ++i)
            SolidHeights(kStackIds[i], 500, 516);
        Game_SetBuiltinReal(Instance(kStackIds[0]), bv::image_xscale, 8);
        Game_SetBuiltinReal(Instance(kStackIds[0]), bv::image_yscale, 8);
    }
    void TearDown() override
    {
        IO_SetRecording("", false, false);
        HeroTest::TearDown();
    }
    // Plays the route at a frame rate from the hero at (640, 300); the end position and height.
    std::array<double, 3> Run(int fps)
    {
        std::ifstream in(std::string(SQ_TEST_ROUTES) + "/hero_platform.route");
        const std::string route((std::istreambuf_iterator<char>(in)), {});
        EXPECT_FALSE(route.empty());
        std::vector<uint8_t> frames;
        std::string error;
        EXPECT_TRUE(sqroute::Route_Build(route, fps, frames, error)) << error;
        const std::string path = SavePath("hero_route.rec");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(frames.data()), std::streamsize(frames.size()));
        SetGlobal(gv::lag, 30.0 / fps);
        Place(640, 300, 0);
        Game_SetBuiltinReal(hero, bv::direction, 90);
        Game_SetInstanceReal(camera, iv::camera_direction, 90);
        IO_SetRecording(path.c_str(), false, true);
        IO_Init();
        double turned = 90;
        for (size_t n = 0; n < frames.size() / kIoRecordSize; ++n) {
            Frames(1);
            turned = std::max(turned, Game_InstanceReal(camera, iv::camera_direction));
        }
        IO_SetRecording("", false, false);
        EXPECT_GT(turned, 100);  // the camera turned left on the way
        return {X(), Y(), Get(iv::z)};
    }
};
}  // namespace

// Two runs at 30 frames per second end at the same place on the platform; at 60 within 1 unit.
TEST_F(HeroRoute, WalkTurnAndJumpOntoThePlatform)
{
    const std::array<double, 3> first = Run(30);
    EXPECT_EQ(first[2], 16);
    EXPECT_LT(first[1], 228);  // over the platform (y 100 to 228)
    EXPECT_EQ(Run(30), first);
    const std::array<double, 3> fast = Run(60);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(fast[i], first[i], 1.0) << i;
}
