// tests/game/solid_kinds_test.cpp: the solids that do more than stand, in the hero test room:
// the hero on ice (the landing window and the slide's start), on pushable blocks (no ceiling,
// rider), carried by moving platforms (the free axis only, exact standing) and breaking crumbling
// rocks (the hop, the chunks by scale, rising heroes); the pushable block's pushes, slide, stops
// and prompt; the moving platform's turns at heroes, obstacles and its range; the rock's reform
// and the chunks' pause.
#include "hero_fixture.h"

#include "framework/game_assets.h"

#include <cmath>
#include <set>
#include <vector>

namespace {
// A free part of the room for the solids the tests make.
constexpr double kSolidsX = 1400, kSolidsY = 1200;

class SolidsTest : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        if (HasFatalFailure())
            return;
        for (int v : {0, 1})  // no prompt showing, as the HUD's level start leaves it
            rvalue_set_real(array_lvalue(Game_Instance(Instance(kHudId), iv::tutorial_spot), v), -1);
    }
    // A new instance of object at (x, y) with its Create run, scaled (a platform also put through
    // its room start, which closes the model its Create opened).
    CInstance* Make(int32_t object, double x, double y, double xs = 1, double ys = 1)
    {
        const double id = Game_NativeReal(bn::instance_create, hero, hero, {x, y, double(object)});
        CInstance* i = Instance(int32_t(id));
        Game_SetBuiltinReal(i, bv::image_xscale, xs);
        Game_SetBuiltinReal(i, bv::image_yscale, ys);
        if (object == kObjPlatform)
            cll_Object_obj_platform_Other_4(i, i);
        return i;
    }
    int Count(int32_t object) { return int(Game_NativeReal(bn::instance_number, hero, hero, {double(object)})); }
    void DestroyAll(int32_t object)
    {
        Game_With(object, hero, hero, [](QXObjectBase* s, QXObjectBase* o) { Game_NativeDiscard(bn::instance_destroy, s, o); });
    }
    // The hero at height z with fall_to and hit_above as a Begin Step leaves them.
    void Fresh(double z)
    {
        Game_SetInstanceReal(hero, iv::z, z);
        Game_SetInstanceReal(hero, iv::z2, z + 16);
        Game_SetInstanceReal(hero, iv::fall_to, 0);
        Game_SetInstanceReal(hero, iv::hit_above, 1000);
    }
    static double Bx(CInstance* i) { return Game_BuiltinReal(i, bv::x); }
    static double By(CInstance* i) { return Game_BuiltinReal(i, bv::y); }
};

// The ice collision: on_ice only once the feet are within 6 lag of the top; a slow landing
// (should_slide) is nudged to at least 1 lag with the slide's base, a fast one keeps its speed,
// and should_slide clears either way; nothing past the rule while paused.
TEST_F(SolidsTest, HeroOnIce)
{
    CInstance* ice = Make(kObjIce, kSolidsX, kSolidsY);
    const struct {
        const char* what;
        double lag, z, speed;
        bool slide, paused;
        bool onIce;
        double speedAfter;
    } kCases[] = {
        {"feet 6 above", 1, 22, 0, false, false, true, 0},
        {"feet 6.5 above", 1, 22.5, 0, false, false, false, 0},
        {"feet 12 above at lag 2", 2, 28, 0, false, false, true, 0},
        {"feet 12.5 above at lag 2", 2, 28.5, 0, false, false, false, 0},
        {"slow landing", 1, 16, 0.25, true, false, true, 1.25},
        {"slow landing at lag 0.5", 0.5, 16, 0.25, true, false, true, 0.75},
        {"fast landing", 1, 16, 2.5, true, false, true, 2.5},
        {"paused", 1, 16, 0.25, true, true, false, 0.25},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::lag, c.lag);
        SetGlobal(gv::pause, c.paused ? 1 : 0);
        Fresh(c.z);
        Game_SetBuiltinReal(hero, bv::speed, c.speed);
        Game_SetInstanceReal(hero, iv::should_slide, c.slide ? 1 : 0);
        Game_SetInstanceReal(hero, iv::on_ice, 0);
        Game_SetInstanceReal(hero, iv::base_speed, 3);
        cll_Object_obj_player_Collision_49(hero, ice);
        EXPECT_EQ(Get(iv::fall_to), 16) << c.what;
        EXPECT_EQ(Get(iv::on_ice), c.onIce ? 1 : 0) << c.what;
        EXPECT_NEAR(Speed(), c.speedAfter, 1e-6) << c.what;
        EXPECT_EQ(Get(iv::should_slide), c.slide && !c.paused ? 0 : c.slide) << c.what;
        EXPECT_EQ(Get(iv::base_speed), c.speedAfter > c.speed ? 1 : 3) << c.what;
    }
    // Marked ice over the hero turns its camera top-down.
    SetGlobal(gv::pause, 0);
    SetGlobal(gv::lag, 1);
    Game_SetInstanceReal(ice, iv::z, 40);
    Game_SetInstanceReal(ice, iv::z2, 56);
    Game_SetInstanceReal(ice, iv::top_down, 1);
    Game_SetInstanceReal(camera, iv::top_down, 0);
    Fresh(0);
    cll_Object_obj_player_Collision_49(hero, ice);
    EXPECT_EQ(Get(iv::hit_above), 40);
    EXPECT_EQ(Game_InstanceReal(camera, iv::top_down), 1);
}

// A pushable block is never a ceiling; below the feet it is a floor that clears on_ice and notes
// on_pushable; a hero on its top becomes its rider and leaves its camera to the block.
TEST_F(SolidsTest, HeroOnAPushableBlock)
{
    CInstance* block = Make(kObjPushableBlock, kSolidsX, kSolidsY);
    Game_SetInstanceReal(block, iv::z, 20);
    Game_SetInstanceReal(block, iv::z2, 36);
    Fresh(0);
    cll_Object_obj_player_Collision_50(hero, block);
    EXPECT_EQ(Get(iv::hit_above), 1000);
    EXPECT_EQ(Get(iv::fall_to), 0);
    Fresh(40);
    Game_SetInstanceReal(hero, iv::on_ice, 1);
    cll_Object_obj_player_Collision_50(hero, block);
    EXPECT_EQ(Get(iv::fall_to), 36);
    EXPECT_EQ(Get(iv::on_ice), 0);
    EXPECT_EQ(Get(iv::on_pushable), 1);
    EXPECT_EQ(Game_InstanceReal(block, iv::my_player), -1);  // in the air: no rider
    Fresh(36);
    Game_SetInstanceReal(hero, iv::update_cam, 1);
    cll_Object_obj_player_Collision_50(hero, block);
    EXPECT_EQ(Game_InstanceReal(block, iv::my_player), kHeroTestHero);
    EXPECT_EQ(Get(iv::update_cam), 0);
}

// A platform moving diagonally carries a hero standing exactly on it along both axes, along the
// free axis only when a wall (collides_with_walls) or a platform at the hero's height is in the
// way of the other, and not at all when the hero is one unit above it.
TEST_F(SolidsTest, MovingPlatformCarry)
{
    const double px = kSolidsX, py = kSolidsY, hx = px + 32, hy = py + 32;
    CInstance* platform = Make(kObjMovingPlatform, px, py, 4, 4);
    Game_SetInstanceReal(platform, iv::z2, 16);
    Game_SetInstanceReal(platform, iv::my_speed, 2);
    Game_SetInstanceReal(platform, iv::x_max, 100000);  // bounded without a minimum: it never turns
    Game_SetBuiltinReal(platform, bv::direction, 315);
    CInstance* wall = Make(kObjWall, hx + 6.5, hy - 40, 1, 5);
    CInstance* low = Make(kObjPlatform, hx - 60, hy + 6.5, 8, 1);  // under the hero's feet band
    Game_SetInstanceReal(low, iv::z, 0);
    Game_SetInstanceReal(low, iv::z2, 16);
    const double d = 2 * std::cos(M_PI / 4);
    const struct {
        const char* what;
        double walls, heroZ, lowZ;
        double dx, dy;
    } kCases[] = {
        {"free", 0, 16, 100, d, d},
        {"into a wall, walls ignored", 0, 16, 100, d, d},
        {"into a wall", 1, 16, 100, 0, d},
        {"over a platform at its height", 0, 16, 16, d, 0},
        {"one unit above", 0, 17, 100, 0, 0},
    };
    for (const auto& c : kCases) {
        const bool wallNear = std::string(c.what).find("wall") != std::string::npos;
        Game_SetBuiltinReal(wall, bv::y, wallNear ? hy - 40 : -500);
        Game_SetInstanceReal(low, iv::z, c.lowZ);
        Game_SetInstanceReal(low, iv::z2, c.lowZ + 16);
        Game_SetInstanceReal(platform, iv::collides_with_walls, c.walls);
        Game_SetBuiltinReal(platform, bv::x, px);
        Game_SetBuiltinReal(platform, bv::y, py);
        Place(hx, hy, c.heroZ);
        Frames(1);
        const double ex = Bx(platform) - px, ey = By(platform) - py;
        EXPECT_NEAR(ex, d, 1e-4) << c.what;
        if (!wallNear || c.walls > 0) {  // (carried into a wall, the wall's own push follows)
            EXPECT_NEAR(X() - hx, c.dx == 0 ? 0 : ex, 1e-4) << c.what;
            EXPECT_NEAR(Y() - hy, c.dy == 0 ? 0 : ey, 1e-4) << c.what;
        }
        EXPECT_NEAR(Get(iv::x_moving_platform), c.dx == 0 ? 0 : ex, 1e-4) << c.what;
        EXPECT_NEAR(Get(iv::y_moving_platform), c.dy == 0 ? 0 : ey, 1e-4) << c.what;
    }
}

// A crumbling rock breaks under a hero landing on it (not under one rising through it): the
// hero's hop with its sound, the rock broken for 105 steps, 9 chunks per mean scale (at least 9,
// at most 36: a rock scaled 1e5 would make 900000) from the rock's footprint towards its centre;
// a broken rock is no floor, ceiling or wall.
TEST_F(SolidsTest, HeroBreaksACrumblingRock)
{
    const struct {
        double xs, ys;
        int chunks;
    } kScales[] = {{1, 1, 9}, {2, 1, 13}, {2, 2, 18}, {0.5, 0.5, 9}, {4, 4, 36}, {1e5, 1e5, 36}};
    for (const auto& c : kScales) {
        CInstance* rock = Make(kObjCrumblingRock, kSolidsX, kSolidsY, c.xs, c.ys);
        Fresh(24);
        Game_SetInstanceReal(hero, iv::jump_or_fall, 1);  // rising through it
        cll_Object_obj_player_Collision_52(hero, rock);
        EXPECT_EQ(Game_InstanceReal(rock, iv::is_crumbled), 0);
        Game_SetInstanceReal(hero, iv::jump_or_fall, -1);
        Calls().clear();
        cll_Object_obj_player_Collision_52(hero, rock);
        EXPECT_EQ(Game_InstanceReal(rock, iv::is_crumbled), 1);
        EXPECT_EQ(Game_InstanceReal(rock, iv::crumble_alarm), 105);
        EXPECT_EQ(Plays(kSndCrumbleRock), 1);
        EXPECT_EQ(Get(iv::jump_or_fall), 1);
        EXPECT_EQ(Get(iv::jumping), 1);
        EXPECT_EQ(Get(iv::boost), -1);
        EXPECT_NEAR(Get(iv::z), 24.1, 1e-9);
        EXPECT_EQ(Count(kObjRockChunk), c.chunks) << c.xs << " x " << c.ys;
        const double w = 24 * c.xs, h = 24 * c.ys;  // the rock is 24 across per scale step
        Game_With(kObjRockChunk, hero, hero, [&](QXObjectBase* chunk, QXObjectBase*) {
            const double x = Game_BuiltinReal(chunk, bv::x), y = Game_BuiltinReal(chunk, bv::y);
            EXPECT_GE(x, kSolidsX);
            EXPECT_LT(x, kSolidsX + w);
            EXPECT_GE(y, kSolidsY);
            EXPECT_LT(y, kSolidsY + h);
            const double z = Game_InstanceReal(chunk, iv::z);
            EXPECT_GE(z, 0);
            EXPECT_LT(z, 24);
            const double toCentre = std::atan2(-(kSolidsY + h / 2 - y), kSolidsX + w / 2 - x) * 180 / M_PI;
            EXPECT_NEAR(std::remainder(Game_BuiltinReal(chunk, bv::direction) - toCentre, 360), 0, 1e-3);
        });
        // Broken: the same hero across it meets nothing.
        Fresh(10);
        const double x = X();
        cll_Object_obj_player_Collision_52(hero, rock);
        EXPECT_EQ(Get(iv::fall_to), 0);
        EXPECT_EQ(Get(iv::hit_above), 1000);
        EXPECT_EQ(X(), x);
        DestroyAll(kObjRockChunk);
        Game_NativeDiscard(bn::instance_destroy, rock, rock);
    }
    // With the effects silent the hop is the same, without the sound.
    CInstance* rock = Make(kObjCrumblingRock, kSolidsX, kSolidsY);
    SetGlobal(gv::effects_vol, 0);
    Fresh(24);
    Game_SetInstanceReal(hero, iv::jump_or_fall, 0);
    Calls().clear();
    cll_Object_obj_player_Collision_52(hero, rock);
    EXPECT_EQ(Game_InstanceReal(rock, iv::is_crumbled), 1);
    EXPECT_EQ(Plays(), 0);
}

// A broken rock counts down by lag (not while paused), does not reform while a hero stands in its
// space, and reforms in the first step the space is free.
TEST_F(SolidsTest, CrumblingRockReforms)
{
    CInstance* rock = Make(kObjCrumblingRock, kSolidsX, kSolidsY);
    Game_SetInstanceReal(rock, iv::is_crumbled, 1);
    Game_SetInstanceReal(rock, iv::crumble_alarm, 105);
    SetGlobal(gv::pause, 1);
    Frames(10);
    EXPECT_EQ(Game_InstanceReal(rock, iv::crumble_alarm), 105);
    SetGlobal(gv::pause, 0);
    Place(kSolidsX + 8, kSolidsY + 30, 0);  // its box within 16 of the rock's
    Frames(110);
    EXPECT_EQ(Game_InstanceReal(rock, iv::is_crumbled), 1);
    EXPECT_NEAR(Game_InstanceReal(rock, iv::crumble_alarm), 0.1, 1e-9);
    Place(kSolidsX + 8, kSolidsY + 60, 0);
    Frames(1);
    EXPECT_EQ(Game_InstanceReal(rock, iv::is_crumbled), 0);
    EXPECT_EQ(Game_InstanceReal(rock, iv::crumble_alarm), 0);
    // A hero far above the rock's space does not hold it either.
    Game_SetInstanceReal(rock, iv::is_crumbled, 1);
    Game_SetInstanceReal(rock, iv::crumble_alarm, 1);
    Place(kSolidsX + 8, kSolidsY + 8, 24 + 64.5);
    Game_SetInstanceReal(hero, iv::fall_to, 200);
    Frames(1);
    EXPECT_EQ(Game_InstanceReal(rock, iv::is_crumbled), 0);
}

// Chunks keep their place while paused and fly on with their speed after it; they shrink and are
// gone by their scale or below height -8.
TEST_F(SolidsTest, RockChunksPauseAndEnd)
{
    CInstance* chunk = Make(kObjRockChunk, kSolidsX, kSolidsY);
    Game_SetInstanceReal(chunk, iv::z, 500);
    Game_SetBuiltinReal(chunk, bv::direction, 0);
    Frames(1);
    const double x = Bx(chunk), speed = Game_BuiltinReal(chunk, bv::speed);
    EXPECT_NEAR(speed, 1.97, 1e-6);
    SetGlobal(gv::pause, 1);
    Frames(5);
    EXPECT_EQ(Bx(chunk), x);
    EXPECT_EQ(Game_BuiltinReal(chunk, bv::speed), 0);
    SetGlobal(gv::pause, 0);
    Frames(1);
    EXPECT_NEAR(Bx(chunk) - x, speed - 0.03, 1e-3);
    Frames(30);
    EXPECT_EQ(Count(kObjRockChunk), 0);
    CInstance* low = Make(kObjRockChunk, kSolidsX, kSolidsY);
    Game_SetInstanceReal(low, iv::z, -4);
    Frames(2);
    EXPECT_EQ(Count(kObjRockChunk), 0);
}

// The pushes by heading, at the block's left side or its top-left corner: within 60 degrees of an
// axis (exactly 60 does not), for a hero steering on the ground at the block's heights only.
TEST_F(SolidsTest, PushingABlock)
{
    // The block stands centred on its place, its footprint's top-left corner at (left, top).
    const double left = kSolidsX, top = kSolidsY, bx = left + 8, by = top + 8;
    CInstance* block = Make(kObjPushableBlock, bx, by);
    const struct {
        const char* what;
        double heading, hx, hy, control, z, fallTo;
        double dx, dy;
    } kCases[] = {
        {"heading 0 at the left side", 0, left - 7, top + 8, 1, 0, 0, 3, 0},
        {"59 degrees off", 59, left - 7, top + 8, 1, 0, 0, 3, 0},
        {"301 degrees", 301, left - 7, top + 8, 1, 0, 0, 3, 0},
        {"exactly 60 off", 60, left - 7, top + 8, 1, 0, 0, 0, 0},
        {"exactly 60 off the other way", 300, left - 7, top + 8, 1, 0, 0, 0, 0},
        {"standing still", 0, left - 7, top + 8, 0, 0, 0, 0, 0},
        {"in the air", 0, left - 7, top + 8, 1, 5, 0, 0, 0},
        {"above its top", 0, left - 7, top + 8, 1, 16, 16, 0, 0},
        {"heading 315 at the corner", 315, left - 1.5, top - 4.5, 1, 0, 0, 3, 3},
    };
    for (const auto& c : kCases) {
        for (auto [bvar, v] : {std::pair{bv::x, bx}, {bv::y, by}, {bv::xprevious, bx}, {bv::yprevious, by}})
            Game_SetBuiltinReal(block, bvar, v);
        Game_SetInstanceReal(block, iv::h_speed, 0);
        Game_SetInstanceReal(block, iv::v_speed, 0);
        Place(c.hx, c.hy, c.z);
        Game_SetInstanceReal(hero, iv::fall_to, c.fallTo);
        Game_SetInstanceReal(hero, iv::control_speed, c.control);
        Game_SetBuiltinReal(hero, bv::direction, c.heading);
        cll_Object_obj_pushable_block_Step_2(block, block);
        EXPECT_EQ(Bx(block) - bx, c.dx) << c.what;
        EXPECT_EQ(By(block) - by, c.dy) << c.what;
        EXPECT_EQ(Game_InstanceReal(block, iv::h_speed), c.dx) << c.what;
        EXPECT_EQ(Game_InstanceReal(block, iv::v_speed), c.dy) << c.what;
    }
}

// A released block slides 2.7, 2.4 ... 0.3 times lag over nine End Steps (13.5 at lag 1, 6.75 at
// lag 0.5) and rests in the tenth; paused, it stays.
TEST_F(SolidsTest, ReleasedBlockSlides)
{
    CInstance* block = Make(kObjPushableBlock, kSolidsX, kSolidsY);
    for (double lag : {1.0, 0.5}) {
        SetGlobal(gv::lag, lag);
        Game_SetBuiltinReal(block, bv::x, kSolidsX);
        Game_SetInstanceReal(block, iv::h_speed, 3);
        SetGlobal(gv::pause, 1);
        cll_Object_obj_pushable_block_Step_2(block, block);
        EXPECT_EQ(Bx(block), kSolidsX);
        SetGlobal(gv::pause, 0);
        for (int i = 0; i < 9; ++i)
            cll_Object_obj_pushable_block_Step_2(block, block);
        EXPECT_NEAR(Bx(block) - kSolidsX, 13.5 * lag, 1e-3) << lag;
        EXPECT_NEAR(Game_InstanceReal(block, iv::h_speed), 0.3, 1e-9);
        cll_Object_obj_pushable_block_Step_2(block, block);
        EXPECT_EQ(Game_InstanceReal(block, iv::h_speed), 0);
        EXPECT_NEAR(Bx(block) - kSolidsX, 13.5 * lag, 1e-3) << lag;
    }
}

// A block sliding into a platform's side stops where it stood at the frame's start, its rider
// moved back with it; a platform under it never stops it; the first movement with the push
// prompt showing clears the prompt in both views.
TEST_F(SolidsTest, BlockStopsAtAPlatform)
{
    // The block stands centred on its place, its footprint's top-left corner at (left, top).
    const double left = kSolidsX, top = kSolidsY, bx = left + 8, by = top + 8;
    CInstance* block = Make(kObjPushableBlock, bx, by);
    CInstance* side = Make(kObjPlatform, left + 17, top);
    Game_SetInstanceReal(side, iv::z, 0);
    Game_SetInstanceReal(side, iv::z2, 32);
    CInstance* under = Make(kObjPlatform, left - 16, top, 4, 1);
    Game_SetInstanceReal(under, iv::z, -16);
    Game_SetInstanceReal(under, iv::z2, 0);
    CInstance* hud = Instance(kHudId);
    for (int v : {0, 1})
        rvalue_set_real(array_lvalue(Game_Instance(hud, iv::tutorial_spot), v), 5);
    Place(bx, by, 16);
    Game_SetInstanceReal(block, iv::my_player, kHeroTestHero);
    Game_SetInstanceReal(block, iv::h_speed, 3);
    cll_Object_obj_pushable_block_Step_2(block, block);
    EXPECT_EQ(Bx(block), bx);
    EXPECT_EQ(Game_InstanceReal(block, iv::h_speed), 0);
    EXPECT_NEAR(X(), bx, 1e-9);
    for (int v : {0, 1})
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(hud, iv::tutorial_spot), v)), 5);  // it never moved
    // Away from the side platform it slides over the one beneath and ends the prompt.
    Game_SetBuiltinReal(side, bv::y, top + 100);
    Game_SetInstanceReal(block, iv::h_speed, 3);
    cll_Object_obj_pushable_block_Step_2(block, block);
    EXPECT_NEAR(Bx(block), bx + 2.7, 1e-3);
    EXPECT_NEAR(X(), bx + 2.7, 1e-3);
    for (int v : {0, 1})
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(hud, iv::tutorial_spot), v)), -1);
}

// The moving platform's own motion: still at my_speed 0; turned by a hero in its path at its
// heights (one step behind the frame's start), not by one on its top; free mode turns at a wall
// 3 units behind the step's start at my_speed 1.5; two platforms meeting both turn; paused it
// stands.
TEST_F(SolidsTest, MovingPlatformTurns)
{
    const double px = kSolidsX, py = kSolidsY;
    CInstance* platform = Make(kObjMovingPlatform, px, py);
    Frames(5);
    EXPECT_EQ(Bx(platform), px);
    Game_SetInstanceReal(platform, iv::my_speed, 1.5);
    Frames(2);
    EXPECT_NEAR(Bx(platform), px + 3, 1e-6);
    // A wall 0.5 beyond its next step: back by 1.5, then 1.5 the other way.
    CInstance* wall = Make(kObjWall, px + 3 + 16 + 1, py);
    Frames(1);
    EXPECT_NEAR(Bx(platform), px, 1e-6);
    EXPECT_EQ(Game_InstanceReal(platform, iv::my_speed), -1.5);
    Game_NativeDiscard(bn::instance_destroy, wall, wall);
    // A hero in its way at its heights turns it; one on its top does not.
    Game_SetBuiltinReal(platform, bv::x, px);
    Place(px - 6.5, py + 8, 16);
    Game_SetInstanceReal(hero, iv::fall_to, 16);
    Frames(1);
    EXPECT_EQ(Game_InstanceReal(platform, iv::my_speed), -1.5);
    Place(px - 6.5, py + 8, 0);
    Game_SetInstanceReal(hero, iv::fall_to, 0);
    Frames(1);
    EXPECT_EQ(Game_InstanceReal(platform, iv::my_speed), 1.5);
    EXPECT_NEAR(Bx(platform), px - 1.5 + 1.5, 1e-6);
    Place(kFieldX, kFieldY, 0);
    // Two platforms meeting head on both turn.
    CInstance* other = Make(kObjMovingPlatform, px + 16 + 1, py);
    Game_SetInstanceReal(other, iv::my_speed, -1.5);
    Frames(1);
    EXPECT_EQ(Game_InstanceReal(platform, iv::my_speed), -1.5);
    EXPECT_EQ(Game_InstanceReal(other, iv::my_speed), 1.5);
    // Paused, it stands, so riders move 0.
    SetGlobal(gv::pause, 1);
    const double x = Bx(platform);
    Frames(3);
    EXPECT_EQ(Bx(platform), x);
    EXPECT_EQ(Game_BuiltinReal(platform, bv::xprevious), x);
}

// Bounded mode with x_min 1416, x_max 1544 at scale 4: the left edge stays within 1416..1480 and
// turns a step before it would leave; x_max alone never turns it.
TEST_F(SolidsTest, MovingPlatformRange)
{
    CInstance* platform = Make(kObjMovingPlatform, 1440, 1600, 4, 1);
    Game_SetInstanceReal(platform, iv::my_speed, 1.25);
    Game_SetInstanceReal(platform, iv::x_min, 1416);
    Game_SetInstanceReal(platform, iv::x_max, 1544);
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        lo = std::min(lo, Bx(platform));
        hi = std::max(hi, Bx(platform));
    }
    EXPECT_GE(lo, 1416);
    EXPECT_LE(hi, 1480);
    EXPECT_LT(lo, 1416 + 2.5);
    EXPECT_GT(hi, 1480 - 2.5);
    Game_SetInstanceReal(platform, iv::x_min, -1);
    Game_SetBuiltinReal(platform, bv::x, 1470);
    Game_SetInstanceReal(platform, iv::my_speed, 1.25);
    Frames(40);
    EXPECT_NEAR(Bx(platform), 1470 + 50, 1e-3);
}

// A hero riding a lift (band 48..64, running north to a terrace of top 64 and back) walks onto the
// terrace at the lift's own height when it steps off at the north end: it never drops below 64
// and ends on the terrace. Stepping off while the lift is still far off leaves it over the gap:
// it drops, and the terrace, its top now above the hero's feet, holds it back at its edge.
TEST_F(SolidsTest, StepOffALiftOntoALevelTerrace)
{
    const struct {
        const char* what;
        int walkAt;  // the step in which the hero starts to walk north
        bool across;
    } kCases[] = {{"at the lift's north end", 30, true}, {"with the gap still open", 10, false}};
    for (const auto& c : kCases) {
        CInstance* lift = Make(kObjMovingPlatform, 1400, 1672, 4, 2);  // 64 x 32
        Game_SetInstanceReal(lift, iv::z, 48);
        Game_SetInstanceReal(lift, iv::z2, 64);
        Game_SetInstanceReal(lift, iv::my_speed, 2);
        Game_SetBuiltinReal(lift, bv::direction, 90);
        Game_SetInstanceReal(lift, iv::y_min, 1600);
        Game_SetInstanceReal(lift, iv::y_max, 1704);
        CInstance* terrace = Make(kObjPlatform, 1400, 1400, 4, 12.5);  // its south edge at y 1600
        Game_SetInstanceReal(terrace, iv::z, 0);
        Game_SetInstanceReal(terrace, iv::z2, 64);
        Place(1432, 1690, 64);
        Game_SetInstanceReal(hero, iv::fall_to, 64);
        double lowest = 64;
        for (int i = 0; i < 70; ++i) {
            if (i == c.walkAt)
                g_heroInput = {1, 0, 1};  // forward: north
            Frames(1);
            lowest = std::min(lowest, Get(iv::z));
        }
        g_heroInput = {};
        if (c.across) {
            EXPECT_EQ(lowest, 64) << c.what;
            EXPECT_EQ(Get(iv::fall_to), 64) << c.what;
            EXPECT_LT(Y(), 1600 - 64) << c.what;  // well onto the terrace
        } else {
            EXPECT_LT(Get(iv::z), 64) << c.what;
            EXPECT_GT(Y(), 1600) << c.what;  // held south of the terrace's edge
        }
        Game_NativeDiscard(bn::instance_destroy, lift, lift);
        Game_NativeDiscard(bn::instance_destroy, terrace, terrace);
        Place(kFieldX, kFieldY, 0);
        Frames(1);
    }
}
}  // namespace
