// tests/game/flowers_test.cpp: bouncy flowers, daisies, flower stems and their leaves in the hero
// test room: the hero's bounce window and its boosted jump, the daisy's head and its push while
// tipping, the stem's wall and shove, two heroes pushing apart; the flower's settling, riding,
// bounce timeline and leaves; the daisy's shaking, tipping and swinging back at both lags.
#include "hero_fixture.h"

#include "core/refarray.h"
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {
// The heights (cell 14) of the world matrices matrix_set was given.
std::vector<double> g_flowerWorldHeights;
void FlowersTestMatrixSet(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(result, 0);
    if (argc == 2 && rvalue_real(&args[0]) == 2)
        g_flowerWorldHeights.push_back(std::round(rvalue_real(rvalue_array_ref(&args[1], 14)) * 1000) / 1000);
}

// A free part of the room for the flowers the tests make.
constexpr double kFlowerX = 1400, kFlowerY = 1400;

class FlowersTest : public HeroTest {
protected:
    // A new instance of object at (x, y) with its Create run (a platform also put through its room
    // start, which closes the model its Create opened).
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
    // A flower (or daisy) of a height at z, through its room start.
    CInstance* Flower(int32_t object, double height = 32, double z = 0, double x = kFlowerX, double y = kFlowerY)
    {
        CInstance* f = Make(object, x, y);
        Game_SetInstanceReal(f, gv::height, height);
        Game_SetInstanceReal(f, iv::z, z);
        if (object == kObjBouncyFlower)
            cll_Object_obj_bouncy_flower_Other_4(f, f);
        else
            cll_Object_obj_daisy_Other_4(f, f);
        return f;
    }
    // A solid under (x, y) from z to z2: a 16 x 16 footprint centred there.
    CInstance* Under(int32_t object, double z, double z2, double x = kFlowerX, double y = kFlowerY)
    {
        CInstance* s = Make(object, x - 8, y - 8);
        Game_SetInstanceReal(s, iv::z, z);
        Game_SetInstanceReal(s, iv::z2, z2);
        return s;
    }
    void DestroyAll(int32_t object)
    {
        Game_With(object, hero, hero, [](QXObjectBase* s, QXObjectBase* o) { Game_NativeDiscard(bn::instance_destroy, s, o); });
    }
    // The first instance of an object (null when none).
    CInstance* First(int32_t object)
    {
        CInstance* found = nullptr;
        Game_With(object, hero, hero, [&found](QXObjectBase* s, QXObjectBase*) {
            if (!found)
                found = static_cast<CInstance*>(s);
        });
        return found;
    }
    // The hero at height z with fall_to and hit_above as a Begin Step leaves them, on the ground.
    void Fresh(double z)
    {
        Game_SetInstanceReal(hero, iv::z, z);
        Game_SetInstanceReal(hero, iv::z2, z + 16);
        Game_SetInstanceReal(hero, iv::fall_to, 0);
        Game_SetInstanceReal(hero, iv::hit_above, 1000);
        for (int32_t slot : {iv::jumping, iv::jump_or_fall, iv::boost, iv::above_flower, iv::z_jump})
            Game_SetInstanceReal(hero, slot, 0);
        Game_SetInstanceReal(hero, iv::my_flower, -1);
    }
    // Cell i of a matrix held in an instance variable (or in cell `cell` of an array of them).
    static double Cell(CInstance* s, int32_t slot, int32_t i, int32_t cell = -1)
    {
        RValue* m = Game_Instance(s, slot);
        if (cell >= 0)
            m = rvalue_array_ref(m, cell);
        return rvalue_real(rvalue_array_ref(m, i));
    }
    static double Bx(CInstance* i) { return Game_BuiltinReal(i, bv::x); }
};

// The flower's head as a solid and the bounce: feet from 5 below the top up to it bounce (in the
// same step as the floor when exactly on it), 6 below do not; above the top it is only a floor,
// over the head a ceiling; paused, only ceiling and floor. The bounce: a rising jump, boost 3, z at
// least fall_to + 0.1, the sound while effects sound, and the flower's timeline from its start.
TEST_F(FlowersTest, HeroBouncesWithinFiveOfTheHeadTop)
{
    CInstance* flower = Flower(kObjBouncyFlower);
    const double id = Game_BuiltinReal(flower, bv::id);
    const struct {
        const char* what;
        double z;
        bool paused;
        double effects;
        bool bounce, wall;
        double fallTo, hitAbove, zAfter;
    } kCases[] = {
        {"feet on the top", 32, false, 1, true, false, 32, 1000, 32.1},
        {"feet 5 into the head", 27, false, 1, true, true, 0, 1000, 27},
        {"feet 6 into the head", 26, false, 1, false, true, 0, 1000, 26},
        {"feet above the top", 32.5, false, 1, false, false, 32, 1000, 32.5},
        {"head under it", 10, false, 1, false, false, 0, 32, 10},
        {"paused on the top", 32, true, 1, false, false, 32, 1000, 32},
        {"paused under it", 10, true, 1, false, false, 0, 32, 10},
        {"effects off", 32, false, 0, true, false, 32, 1000, 32.1},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::pause, c.paused ? 1 : 0);
        SetGlobal(gv::effects_vol, c.effects);
        Place(kFlowerX, kFlowerY, c.z);
        Fresh(c.z);
        Game_SetBuiltinReal(hero, bv::speed, 2);
        Game_SetBuiltinReal(flower, bv::timeline_running, 0);
        Game_SetBuiltinReal(flower, bv::timeline_position, 4);
        Calls().clear();
        cll_Object_obj_player_Collision_54(hero, flower);
        EXPECT_EQ(Get(iv::fall_to), c.fallTo) << c.what;
        EXPECT_EQ(Get(iv::hit_above), c.hitAbove) << c.what;
        EXPECT_EQ(Get(iv::above_flower), c.fallTo == 32 ? 1 : 0) << c.what;
        EXPECT_EQ(Get(iv::my_flower), c.bounce || c.fallTo == 32 ? id : -1) << c.what;
        EXPECT_EQ(Speed(), c.wall ? 0 : 2) << c.what;  // the wall stops the hero
        EXPECT_NEAR(Get(iv::z), c.zAfter, 1e-9) << c.what;
        EXPECT_EQ(Get(iv::jumping), c.bounce ? 1 : 0) << c.what;
        EXPECT_EQ(Get(iv::jump_or_fall), c.bounce ? 1 : 0) << c.what;
        EXPECT_EQ(Get(iv::boost), c.bounce ? 3 : 0) << c.what;
        EXPECT_EQ(Game_BuiltinReal(flower, bv::timeline_running), c.bounce ? 1 : 0) << c.what;
        EXPECT_EQ(Game_BuiltinReal(flower, bv::timeline_position), c.bounce ? 0 : 4) << c.what;
        EXPECT_EQ(Plays(2), c.bounce && c.effects > 0 ? 1 : 0) << c.what;
    }
}

// A hero falling onto the head from above it lands there in its End Step (the collision found the
// head as its floor) and is thrown up by the boosted jump, far above where a plain jump goes; the
// head springs meanwhile.
TEST_F(FlowersTest, LandingOnTheHeadThrowsTheHeroHigh)
{
    CInstance* flower = Flower(kObjBouncyFlower);
    Frames(1);  // settled, with its stem
    Place(kFlowerX, kFlowerY, 34);
    Game_SetInstanceReal(hero, iv::jumping, 1);
    Game_SetInstanceReal(hero, iv::jump_or_fall, -1);
    Game_SetInstanceReal(hero, iv::fall_gravity, 3);
    double highest = 0, lowestHead = 10, highestHead = 0;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        highest = std::max(highest, Get(iv::z));
        lowestHead = std::min(lowestHead, Game_InstanceReal(flower, iv::jiggle));
        highestHead = std::max(highestHead, Game_InstanceReal(flower, iv::jiggle));
    }
    EXPECT_GT(highest, 32 + 70);  // a plain jump rises at most 48
    EXPECT_NEAR(highestHead, 1.2, 1e-9);
    EXPECT_NEAR(lowestHead, 0.95, 1e-9);
    EXPECT_EQ(Game_InstanceReal(flower, iv::jiggle), 1);
    EXPECT_EQ(Plays(2), 1);
}

// The bounce timeline, its moments one step apart: the head's vertical scale (jiggle, and the
// head matrix's z scale) runs 1.2, 1.0, 1.15, 1.0, 1.1, 1.0, 0.95, 1, then the timeline stops.
// Paused in the middle, the scale holds and the sequence goes on after; a restart in mid-bounce
// (two heroes in one frame) goes back to the first moment without resetting the scale.
TEST_F(FlowersTest, BounceTimelineScalesTheHead)
{
    CInstance* flower = Flower(kObjBouncyFlower);
    Frames(1);
    auto bounce = [&] {
        Game_SetInstanceReal(hero, iv::my_flower, Game_BuiltinReal(flower, bv::id));
        cll_Object_obj_player_Other_10(hero, hero);
        Place(kFieldX, kFieldY, 0);
    };
    auto scale = [&] {
        EXPECT_NEAR(Cell(flower, iv::my_matrix_top, 10), Game_InstanceReal(flower, iv::jiggle), 1e-6);
        return Game_InstanceReal(flower, iv::jiggle);
    };
    bounce();
    const double kScales[] = {1.2, 1.0, 1.15, 1.0, 1.1, 1.0, 0.95, 1};
    for (int k = 0; k < 8; ++k) {
        if (k == 3) {
            SetGlobal(gv::pause, 1);
            const double held = scale(), at = Game_BuiltinReal(flower, bv::timeline_position);
            Frames(3);
            EXPECT_NEAR(scale(), held, 1e-9);
            EXPECT_LE(Game_BuiltinReal(flower, bv::timeline_position), at + 1);
            SetGlobal(gv::pause, 0);
        }
        Frames(1);
        EXPECT_NEAR(scale(), kScales[k], 1e-9) << "step " << k;
        EXPECT_EQ(Game_BuiltinReal(flower, bv::timeline_running), k < 7 ? 1 : 0) << "step " << k;
    }
    Frames(2);  // at rest nothing changes
    EXPECT_EQ(scale(), 1);
    bounce();
    Frames(3);
    ASSERT_NEAR(scale(), 1.15, 1e-9);
    bounce();
    bounce();
    EXPECT_EQ(Game_BuiltinReal(flower, bv::timeline_position), 0);
    EXPECT_NEAR(scale(), 1.15, 1e-9);
    Frames(1);
    EXPECT_NEAR(scale(), 1.35, 1e-9);
}

// Settling in the first step: on the highest top above z among the platforms (and, for the bouncy
// flower, moving platforms) that meet it; not with z_override. The stem stands from z to 5 below
// the head's top either way; a flower that rose is rebuilt there (its head drawn where it holds).
TEST_F(FlowersTest, FlowersSettleAndLeaveTheirStem)
{
    const struct {
        const char* what;
        int32_t kind;
        double platformTops[2];  // -1: none
        double movingTop;        // -1: none
        double overrideZ;        // -1: no override
        double z;
    } kCases[] = {
        {"two platforms", kObjBouncyFlower, {64, 96}, -1, -1, 96},
        {"platform over a moving one", kObjBouncyFlower, {64, -1}, 32, -1, 64},
        {"moving platform alone", kObjBouncyFlower, {-1, -1}, 48, -1, 48},
        {"top not above it", kObjBouncyFlower, {0, -1}, -1, -1, 0},
        {"override", kObjBouncyFlower, {64, -1}, -1, 10, 10},
        {"daisy: platforms only", kObjDaisy, {64, -1}, 96, -1, 64},
        {"daisy on the ground", kObjDaisy, {-1, -1}, 48, -1, 0},
    };
    for (const auto& c : kCases) {
        for (double top : c.platformTops)
            if (top >= 0)
                Under(kObjPlatform, top - 16, top);
        if (c.movingTop >= 0)
            Under(kObjMovingPlatform, c.movingTop - 16, c.movingTop);
        CInstance* f = Flower(c.kind, 32, c.overrideZ >= 0 ? c.overrideZ : 0);
        if (c.overrideZ >= 0)
            Game_SetInstanceReal(f, iv::z_override, 1);
        const double headBefore = Cell(f, iv::my_matrix_top, 14);
        if (c.kind == kObjBouncyFlower)
            cll_Object_obj_bouncy_flower_Alarm_0(f, f);
        else
            cll_Object_obj_daisy_Alarm_0(f, f);
        EXPECT_EQ(Game_InstanceReal(f, iv::z), c.z) << c.what;
        const bool rebuilt = c.z != (c.overrideZ >= 0 ? c.overrideZ : 0);
        EXPECT_EQ(Cell(f, iv::my_matrix_top, 14), rebuilt ? c.z + 30 : headBefore) << c.what;
        CInstance* stem = First(kObjFlowerStem);
        ASSERT_NE(stem, nullptr) << c.what;
        EXPECT_EQ(Bx(stem), kFlowerX) << c.what;
        EXPECT_EQ(Game_InstanceReal(stem, iv::z), c.z) << c.what;
        EXPECT_EQ(Game_InstanceReal(stem, iv::z2), c.z + 27) << c.what;
        for (int32_t kind : {kObjPlatform, kObjMovingPlatform, kObjBouncyFlower, kObjDaisy, kObjFlowerStem})
            DestroyAll(kind);
    }
}

// Riding a moving platform in the End Step: lifted to its top (not with z_override) and carried by
// its displacement while standing on it, rebuilt where it went; with z_override only while the top
// equals its z; one that met no moving platform at its first look never looks again. The stem
// rides only standing exactly on the top and keeps the last carry it recorded.
TEST_F(FlowersTest, FlowersAndStemsRideMovingPlatforms)
{
    CInstance* platform = Under(kObjMovingPlatform, 0, 16);
    auto move = [&](double dx) {
        Game_SetBuiltinReal(platform, bv::xprevious, Bx(platform));
        Game_SetBuiltinReal(platform, bv::x, Bx(platform) + dx);
    };
    CInstance* flower = Flower(kObjBouncyFlower);
    move(2);
    cll_Object_obj_bouncy_flower_Step_2(flower, flower);
    EXPECT_EQ(Game_InstanceReal(flower, iv::on_moving_platform), 1);
    EXPECT_EQ(Game_InstanceReal(flower, iv::z), 16);
    EXPECT_EQ(Bx(flower), kFlowerX + 2);
    EXPECT_EQ(Cell(flower, iv::my_matrix_top, 12), kFlowerX + 2);
    // With z_override at 10 it is not lifted nor carried; at the top's height it rides.
    CInstance* held = Flower(kObjDaisy, 32, 10);
    Game_SetInstanceReal(held, iv::z_override, 1);
    move(2);
    cll_Object_obj_daisy_Step_2(held, held);
    EXPECT_EQ(Game_InstanceReal(held, iv::on_moving_platform), 1);
    EXPECT_EQ(Game_InstanceReal(held, iv::z), 10);
    EXPECT_EQ(Bx(held), kFlowerX);
    Game_SetInstanceReal(platform, iv::z2, 10);
    move(2);
    cll_Object_obj_daisy_Step_2(held, held);
    EXPECT_EQ(Bx(held), kFlowerX + 2);
    // Far from every moving platform: looked at once.
    CInstance* apart = Flower(kObjBouncyFlower, 32, 0, kFlowerX - 300, kFlowerY);
    cll_Object_obj_bouncy_flower_Step_2(apart, apart);
    EXPECT_EQ(Game_InstanceReal(apart, iv::on_moving_platform), 0);
    Game_SetBuiltinReal(platform, bv::x, kFlowerX - 308);
    cll_Object_obj_bouncy_flower_Step_2(apart, apart);
    EXPECT_EQ(Bx(apart), kFlowerX - 300);
    // The stem: carried at the top's height, not a unit above it (its carry then kept).
    Game_SetBuiltinReal(platform, bv::x, kFlowerX - 8);
    CInstance* stem = Make(kObjFlowerStem, kFlowerX, kFlowerY);
    Game_SetInstanceReal(stem, iv::z, 10);
    move(1.5);
    cll_Object_obj_flower_stem_Step_2(stem, stem);
    EXPECT_EQ(Game_InstanceReal(stem, iv::x_moving_platform), 1.5);
    EXPECT_EQ(Bx(stem), kFlowerX + 1.5);
    Game_SetInstanceReal(stem, iv::z, 11);
    move(3);
    cll_Object_obj_flower_stem_Step_2(stem, stem);
    EXPECT_EQ(Game_InstanceReal(stem, iv::on_moving_platform), 1);
    EXPECT_EQ(Game_InstanceReal(stem, iv::x_moving_platform), 1.5);
    EXPECT_EQ(Bx(stem), kFlowerX + 1.5);
}

// One leaf per full 32 of height, halfway up its part of the stem split in n + 1: none at 31 or a
// hair below 32, one at z + 8 at 32. Each leaf keeps its angle across rebuilds (riding); only a
// room start draws new ones. They are drawn from the highest down.
TEST_F(FlowersTest, LeavesAlongTheStem)
{
    const struct {
        double height;
        std::vector<double> heights;  // leaf i's height above z, i from 1
    } kCases[] = {
        {31, {}},
        {32 - 1e-11, {}},
        {32, {8}},
        {63, {15.75}},
        {64, {64.0 / 3 / 2, 32}},
        {96, {12, 36, 60}},
        {128, {12.8, 38.4, 64, 89.6}},
    };
    for (const auto& c : kCases) {
        CInstance* f = Flower(kObjBouncyFlower, c.height, 5);
        RValue* leaves = Game_Instance(f, iv::my_matrix_leaves);
        if (c.heights.empty()) {
            EXPECT_NE(rvalue_kind(leaves), VALUE_ARRAY) << c.height;
        } else {  // cells 1 to n only
            ASSERT_EQ(rvalue_kind(leaves), VALUE_ARRAY) << c.height;
            RValue* first = rvalue_array_cell(leaves, 0);
            EXPECT_TRUE(!first || rvalue_kind(first) != VALUE_ARRAY) << c.height;
            EXPECT_EQ(rvalue_array_cell(leaves, int32_t(c.heights.size()) + 1), nullptr) << c.height;
        }
        for (size_t i = 1; i <= c.heights.size(); ++i) {
            EXPECT_NEAR(Cell(f, iv::my_matrix_leaves, 14, int32_t(i)), 5 + c.heights[i - 1], 1e-4) << c.height << " " << i;
            const double turn = Level_Entry(f, iv::random_rotation, int32_t(i) - 1) * M_PI / 180;
            EXPECT_NEAR(Cell(f, iv::my_matrix_leaves, 0, int32_t(i)), 1.25 * std::cos(turn), 1e-6) << c.height << " " << i;
            EXPECT_NEAR(Cell(f, iv::my_matrix_leaves, 10, int32_t(i)), 1.25, 1e-9) << c.height << " " << i;
        }
        DestroyAll(kObjBouncyFlower);
    }
    CInstance* f = Flower(kObjDaisy, 96, 0);
    std::vector<double> angles, cells;
    for (int32_t i = 1; i <= 3; ++i) {
        angles.push_back(Level_Entry(f, iv::random_rotation, i - 1));
        cells.push_back(Cell(f, iv::my_matrix_leaves, 1, i));
    }
    Game_SetBuiltinReal(f, bv::x, kFlowerX + 40);
    cll_Object_obj_daisy_Other_10(f, f);
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(Level_Entry(f, iv::random_rotation, i - 1), angles[size_t(i) - 1]);
        EXPECT_EQ(Cell(f, iv::my_matrix_leaves, 1, i), cells[size_t(i) - 1]);
        EXPECT_EQ(Cell(f, iv::my_matrix_leaves, 12, i), kFlowerX + 40);
    }
    cll_Object_obj_daisy_Other_4(f, f);
    int changed = 0;
    for (int32_t i = 1; i <= 3; ++i)
        changed += Level_Entry(f, iv::random_rotation, i - 1) != angles[size_t(i) - 1];
    EXPECT_GT(changed, 0);
    // Drawn from the highest leaf down: the heights of the world matrices set, in order.
    g_flowerWorldHeights.clear();
    Stand("matrix_set", FlowersTestMatrixSet);
    GameValue result;
    cll_Script_scr_draw_flower_leaves(f, f, result.p(), 0, nullptr);
    EXPECT_EQ(g_flowerWorldHeights, (std::vector<double>{60, 36, 12}));
}

enum class FlowerHeroMove { Off, Stays, Circles };

// The daisy's course from one touch: whether the hero jumps off at once, stays, or circles the
// daisy, the shaking lasts 30 steps at lag 1 (the 30th starts the tipping, with snd_daisy once,
// whatever the effects volume), then 9 steps of 8 degrees tipping and 9 swinging back to exactly
// upright; at lag 2, 15 steps and 5 of 16 degrees. No shaking starts while it tips or swings.
TEST_F(FlowersTest, DaisyShakesTipsAndSwingsBack)
{
    const struct {
        const char* what;
        double lag;
        FlowerHeroMove hero;
        int tipStep, phase;  // the step that starts the tipping, the steps of each phase
        double degrees;      // per tipping step
    } kCases[] = {
        {"lands and jumps off", 1, FlowerHeroMove::Off, 30, 9, 8},
        {"stays on the head", 1, FlowerHeroMove::Stays, 30, 9, 8},
        {"circles the daisy", 1, FlowerHeroMove::Circles, 30, 9, 8},
        {"lag 2", 2, FlowerHeroMove::Off, 15, 5, 16},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::lag, c.lag);
        SetGlobal(gv::effects_vol, 0);
        CInstance* daisy = Flower(kObjDaisy);
        Place(kFlowerX, kFlowerY, 32);
        Calls().clear();
        const int end = c.tipStep + 2 * c.phase - 1;  // the last swinging step
        double tilt = 0;
        for (int step = 1; step <= end; ++step) {
            if (step == 2 && c.hero == FlowerHeroMove::Off)
                Place(kFlowerX + 30, kFlowerY, 0);
            if (step >= 2 && c.hero == FlowerHeroMove::Circles) {
                const double a = step * 20 * M_PI / 180;
                Place(kFlowerX + 10 * std::cos(a), kFlowerY + 10 * std::sin(a), 40);
            }
            cll_Object_obj_daisy_Step_0(daisy, daisy);
            const double tip = Game_InstanceReal(daisy, iv::tip_over);
            const double tx = Game_InstanceReal(daisy, iv::tipping_x), ty = Game_InstanceReal(daisy, iv::tipping_y);
            const std::string at = std::string(c.what) + " step " + std::to_string(step);
            if (step < c.tipStep) {
                EXPECT_EQ(tip, 0) << at;
                EXPECT_EQ(Game_InstanceReal(daisy, iv::shaking), 1) << at;
                EXPECT_NEAR(Game_InstanceReal(daisy, iv::shake_alarm), (step + 1) * c.lag, 1e-9) << at;
            } else {
                EXPECT_EQ(Game_InstanceReal(daisy, iv::shake_alarm), -1) << at;
                EXPECT_EQ(Game_InstanceReal(daisy, iv::shaking), 0) << at;
                const bool tipping = step < c.tipStep + c.phase;
                EXPECT_EQ(tip, step == end ? 0 : tipping && step < c.tipStep + c.phase - 1 ? 1 : -1) << at;
                if (c.hero != FlowerHeroMove::Circles) {
                    const int k = tipping ? step - c.tipStep + 1 : end - step;
                    EXPECT_NEAR(std::hypot(tx, ty), k * c.degrees, 1e-6) << at;
                }
                tilt = std::max(tilt, std::hypot(tx, ty));
            }
        }
        EXPECT_EQ(Game_InstanceReal(daisy, iv::tipping_x), 0) << c.what;
        EXPECT_EQ(Game_InstanceReal(daisy, iv::tipping_y), 0) << c.what;
        EXPECT_GT(tilt, c.phase * c.degrees * 0.5) << c.what;
        EXPECT_EQ(Plays(7), 1) << c.what;
        // Upright again: a hero on the head starts the counter anew.
        Place(kFlowerX, kFlowerY, 32);
        cll_Object_obj_daisy_Step_0(daisy, daisy);
        EXPECT_EQ(Game_InstanceReal(daisy, iv::shake_alarm), 2 * c.lag) << c.what;
        DestroyAll(kObjDaisy);
    }
}

// The touch that starts the shaking needs the feet at the head's top within the epsilon and the
// masks meeting; an idle daisy visited by a hero off its head settles its shake; paused, nothing.
TEST_F(FlowersTest, DaisyTouchIsExact)
{
    CInstance* daisy = Flower(kObjDaisy);
    const struct {
        const char* what;
        double dx, z;
        bool paused;
        bool starts;
    } kCases[] = {
        {"on the top", 0, 32, false, true},
        {"a hair above", 0, 32 + 1e-11, false, true},
        {"on a floor just above", 0, 32.001, false, false},
        {"at the top's height, apart", 40, 32, false, false},
        {"paused", 0, 32, true, false},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::pause, c.paused ? 1 : 0);
        for (int32_t slot : {iv::shake_x, iv::shake_y})
            Game_SetInstanceReal(daisy, slot, 2);
        Game_SetInstanceReal(daisy, iv::shaking, 1);
        Game_SetInstanceReal(daisy, iv::shake_alarm, -1);
        Game_SetInstanceReal(daisy, iv::my_player, -1);
        Place(kFlowerX + c.dx, kFlowerY, c.z);
        cll_Object_obj_daisy_Step_0(daisy, daisy);
        EXPECT_EQ(Game_InstanceReal(daisy, iv::shake_alarm), c.starts ? 2 : -1) << c.what;
        EXPECT_EQ(Game_InstanceReal(daisy, iv::my_player), c.starts ? kHeroTestHero : -1) << c.what;
        EXPECT_EQ(Game_InstanceReal(daisy, iv::shaking), c.starts || c.paused ? 1 : 0) << c.what;
        if (!c.starts) {
            EXPECT_EQ(Game_InstanceReal(daisy, iv::shake_x), c.paused ? 2 : 0) << c.what;
        }
    }
}

// The hero on a daisy: upright or swinging back its head is a solid (floor, ceiling, wall); while
// it tips it holds nobody, and a hero across its height within 16 of its centre gets speed
// -5 x lag towards it (moving away); paused, nothing.
TEST_F(FlowersTest, HeroOnADaisy)
{
    CInstance* daisy = Flower(kObjDaisy);
    const struct {
        const char* what;
        double tip, lag, dx, z;
        bool paused;
        double fallTo, hitAbove, speed;
    } kCases[] = {
        {"upright, above", 0, 1, 0, 40, false, 32, 1000, 2},
        {"swinging back, above", -1, 1, 0, 40, false, 32, 1000, 2},
        {"upright, under", 0, 1, 0, 10, false, 0, 32, 2},
        {"upright, across", 0, 1, 0, 20, false, 0, 1000, 0},
        {"tipping, on the top", 1, 1, 10, 32, false, 0, 1000, -5},
        {"tipping, on the top at lag 2", 1, 2, 10, 32, false, 0, 1000, -10},
        {"tipping, across", 1, 1, 10, 20, false, 0, 1000, -5},
        {"tipping, 16 away", 1, 1, 16, 32, false, 0, 1000, 2},
        {"tipping, above", 1, 1, 10, 40, false, 0, 1000, 2},
        {"paused", 0, 1, 0, 40, true, 0, 1000, 2},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::lag, c.lag);
        SetGlobal(gv::pause, c.paused ? 1 : 0);
        Game_SetInstanceReal(daisy, iv::tip_over, c.tip);
        Place(kFlowerX + c.dx, kFlowerY, c.z);
        Fresh(c.z);
        Game_SetBuiltinReal(hero, bv::speed, 2);
        Game_SetBuiltinReal(hero, bv::direction, 90);
        cll_Object_obj_player_Collision_55(hero, daisy);
        EXPECT_EQ(Get(iv::fall_to), c.fallTo) << c.what;
        EXPECT_EQ(Get(iv::hit_above), c.hitAbove) << c.what;
        EXPECT_NEAR(Speed(), c.speed, 1e-9) << c.what;
        if (c.speed < 0) {  // headed for the centre at a negative speed: away from it
            EXPECT_NEAR(Game_BuiltinReal(hero, bv::hspeed), -c.speed, 1e-9) << c.what;
        }
    }
}

// A stem across the hero's heights is a wall; a hero still meeting it is shoved by twice the
// stem's carry where that frees it (forwards, else backwards), not at all on a still platform;
// above it, its top is a floor. The carry comes from the stem's ride on a moving platform.
TEST_F(FlowersTest, StemWallsAndShoves)
{
    const struct {
        const char* what;
        double carry, z;
        bool paused, ridden;
        double x, fallTo;
    } kCases[] = {
        {"still", 0, 0, false, false, 8, 0},
        {"carried forwards", 1.5, 0, false, false, 11, 0},
        {"carried backwards", -1.5, 0, false, false, 11, 0},
        {"not enough to free", 0.5, 0, false, false, 8, 0},
        {"ridden on a moving platform", 0, 0, false, true, 11, 0},
        {"above it", 1.5, 30, false, false, 8, 27},
        {"paused", 1.5, 0, true, false, 8, 0},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::pause, c.paused ? 1 : 0);
        CInstance* stem = Make(kObjFlowerStem, kFlowerX, kFlowerY);
        Game_SetInstanceReal(stem, iv::z2, 27);
        Game_SetInstanceReal(stem, iv::x_moving_platform, c.carry);
        double stemX = kFlowerX;
        if (c.ridden) {
            CInstance* platform = Under(kObjMovingPlatform, -16, 0);
            Game_SetBuiltinReal(platform, bv::xprevious, Bx(platform) - 1.5);
            cll_Object_obj_flower_stem_Step_2(stem, stem);
            stemX += 1.5;
            ASSERT_EQ(Bx(stem), stemX);
        }
        Place(stemX + 8, kFlowerY, c.z);
        Fresh(c.z);
        cll_Object_obj_player_Collision_56(hero, stem);
        EXPECT_EQ(X() - stemX, c.x) << c.what;
        EXPECT_EQ(Get(iv::fall_to), c.fallTo) << c.what;
        DestroyAll(kObjFlowerStem);
        DestroyAll(kObjMovingPlatform);
    }
}

// Two heroes: the other is a solid (a head to stand on, feet to bump), and closer than 12 at one
// height both are pushed away from each other at 3 x lag; of two stacked heroes only the upper one
// slides off; paused, nothing.
TEST_F(FlowersTest, HeroesPushEachOtherApart)
{
    CInstance* other = Instance(int32_t(Game_NativeReal(bn::instance_create, hero, hero, {kFlowerX, kFlowerY, double(kObjPlayer)})));
    const struct {
        const char* what;
        double gap, otherZ, lag;
        bool paused;
        double heroSpeed, otherSpeed;  // hspeed: the hero to the left, the other to the right
        double heroFallTo, otherFallTo, heroHitAbove;
    } kCases[] = {
        {"side by side", 8, 0, 1, false, -3, 3, 0, 0, 1000},
        {"side by side at lag 2", 8, 0, 2, false, -6, 6, 0, 0, 1000},
        {"12 apart", 12, 0, 1, false, 0, 0, 0, 0, 1000},
        {"the other on its head", 4, 16, 1, false, 0, 3, 0, 16, 16},
        {"the other far above", 4, 40, 1, false, 0, 0, 0, 16, 40},
        {"paused", 8, 0, 1, true, 0, 0, 0, 0, 1000},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::lag, c.lag);
        SetGlobal(gv::pause, c.paused ? 1 : 0);
        for (CInstance* h : {hero, other}) {
            const bool self = h == hero;
            const double z = self ? 0 : c.otherZ;
            for (auto [slot, v] : {std::pair{bv::x, kFlowerX + (self ? 0 : c.gap)}, {bv::y, kFlowerY}, {bv::speed, 0.0}})
                Game_SetBuiltinReal(h, slot, v);
            Game_SetBuiltinReal(h, bv::xprevious, Game_BuiltinReal(h, bv::x));
            Game_SetBuiltinReal(h, bv::yprevious, kFlowerY);
            Game_SetInstanceReal(h, iv::z, z);
            Game_SetInstanceReal(h, iv::z2, z + 16);
            Game_SetInstanceReal(h, iv::fall_to, 0);
            Game_SetInstanceReal(h, iv::hit_above, 1000);
        }
        cll_Object_obj_player_Collision_39(hero, other);
        cll_Object_obj_player_Collision_39(other, hero);
        EXPECT_NEAR(Game_BuiltinReal(hero, bv::hspeed), c.heroSpeed, 1e-9) << c.what;
        EXPECT_NEAR(Game_BuiltinReal(other, bv::hspeed), c.otherSpeed, 1e-9) << c.what;
        EXPECT_EQ(Get(iv::fall_to), c.heroFallTo) << c.what;
        EXPECT_EQ(Game_InstanceReal(other, iv::fall_to), c.otherFallTo) << c.what;
        EXPECT_EQ(Get(iv::hit_above), c.heroHitAbove) << c.what;
    }
}
}  // namespace

namespace {
// The Draw of a flower or daisy: nothing where its view hides it; the head (opaque, or the
// see-through model between alpha blending on and off) at the head's matrix, as a list; the stem
// as a strip; the leaves as lists. The daisy's head shows both faces (culling off around it) while
// it tips or swings, or shakes (its whole part at least 1).
TEST_F(FlowersTest, FlowersDrawTheirPieces)
{
    for (const char* name : {"vertex_submit", "draw_enable_alphablend", "d3d_set_culling"})
        Record(name);
    for (auto [slot, v] : {std::pair{gv::mod_red_flower, 11}, {gv::mod_red_flower_transparent, 12}, {gv::mod_flower_stem, 13},
                           {gv::mod_leaf, 14}, {gv::mod_daisy, 21}, {gv::mod_daisy_transparent, 22}})
        SetGlobal(slot, v);
    const std::vector<std::string> kStemAndLeaf = {"vertex_submit 13 5", "vertex_submit 14 4"};
    const struct {
        const char* what;
        int32_t kind;
        double visible, alpha, tip, shaking;
        std::vector<std::string> head;  // the calls before the stem; none at all when empty
    } kCases[] = {
        {"flower", kObjBouncyFlower, 1, 1, 0, 0, {"vertex_submit 11 4"}},
        {"flower, hidden", kObjBouncyFlower, 0, 1, 0, 0, {}},
        {"flower, see-through", kObjBouncyFlower, 1, 0.5, 0, 0,
         {"draw_enable_alphablend 1", "vertex_submit 12 4", "draw_enable_alphablend 0"}},
        {"daisy", kObjDaisy, 1, 1, 0, 0, {"vertex_submit 21 4"}},
        {"daisy, shaking a little", kObjDaisy, 1, 1, 0, 0.9, {"vertex_submit 21 4"}},
        {"daisy, tipping", kObjDaisy, 1, 1, 1, 0, {"d3d_set_culling 0", "vertex_submit 21 4", "d3d_set_culling 1"}},
        {"daisy, swinging back", kObjDaisy, 1, 1, -1, 0, {"d3d_set_culling 0", "vertex_submit 21 4", "d3d_set_culling 1"}},
        {"daisy, shaking, see-through", kObjDaisy, 1, 0.5, 0, 1,
         {"d3d_set_culling 0", "draw_enable_alphablend 1", "vertex_submit 22 4", "draw_enable_alphablend 0", "d3d_set_culling 1"}},
    };
    for (const auto& c : kCases) {
        CInstance* f = Flower(c.kind);
        rvalue_set_real(array_lvalue(Game_Instance(f, iv::my_visible), 0), c.visible);
        rvalue_set_real(array_lvalue(Game_Instance(f, iv::alpha), 0), c.alpha);
        if (c.kind == kObjDaisy) {
            Game_SetInstanceReal(f, iv::tip_over, c.tip);
            Game_SetInstanceReal(f, iv::shaking, c.shaking);
        }
        Calls().clear();
        if (c.kind == kObjBouncyFlower)
            cll_Object_obj_bouncy_flower_Draw_0(f, f);
        else
            cll_Object_obj_daisy_Draw_0(f, f);
        std::vector<std::string> want = c.head;
        if (!want.empty())
            want.insert(want.end(), kStemAndLeaf.begin(), kStemAndLeaf.end());
        std::vector<std::string> got;
        for (const RecordedCall& call : Calls())
            got.push_back(call.name + " " + (call.args.empty() ? "" : call.args[0]) +
                          (call.name == "vertex_submit" && call.args.size() > 1 ? " " + call.args[1] : ""));
        EXPECT_EQ(got, want) << c.what;
        DestroyAll(c.kind);
    }
}
}  // namespace
