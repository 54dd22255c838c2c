// tests/game/fallen_leaf_test.cpp: the fallen leaf in the hero test room: a placed leaf settles
// and bends like its family and never fades; a falling leaf finds its surface, falls and turns,
// lands (also on a moving platform, which it then rides) and shrinks away; its step holds on the
// pause and model dialogs and the finished level, not on global.pause; the spawner's leaves.
#include "hero_fixture.h"

#include "framework/game_assets.h"
#include "object/event.h"
#include "objects/obj_snow_fall/weather.h"
#include "objects/small_decor/small_decor.h"

#include <cmath>
#include <string>

namespace {
constexpr double kLeafX = 1400, kLeafY = 1500;

class FallenLeafTest : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        if (HasFatalFailure())
            return;
        for (auto [slot, text] : {std::pair{gv::str_paused, "Paused"}, {gv::str_new_model, "Model Discovered"},
                                  {gv::str_not_new_model, "Model Already Found"}}) {
            GameValue v(text);
            rvalue_assign(Game_Global(slot), v.p());
        }
        for (int32_t slot : {gv::is_odd_step, gv::pause_for_dialog, gv::dialog_exists})
            SetGlobal(slot, 0);
    }
    CInstance* Make(int32_t object, double x, double y)
    {
        return Instance(int32_t(Game_NativeReal(bn::instance_create, hero, hero, {x, y, double(object)})));
    }
    // A leaf at the test spot, falling from z or lying there.
    CInstance* Leaf(bool falling, double z = 0)
    {
        CInstance* l = Make(kObjFallenLeaf, kLeafX, kLeafY);
        Game_SetInstanceReal(l, iv::falling, falling ? 1 : 0);
        Game_SetInstanceReal(l, iv::z, z);
        SmallDecor_UserEvent(l, l);
        return l;
    }
    // A 16 x 16 solid of object centred on the test spot, its top at top.
    CInstance* Under(int32_t object, double top)
    {
        const double corner = object == kObjBigTree ? 0 : 8;  // a tree's solid is centred on its place
        CInstance* s = Make(object, kLeafX - corner, kLeafY - corner);
        Game_SetInstanceReal(s, iv::z, 0);
        Game_SetInstanceReal(s, iv::z2, top);
        if (object == kObjBigTree) {
            Game_SetInstanceReal(s, iv::z, 0);
            Game_SetInstanceReal(s, gv::height, top);
        }
        return s;
    }
    static void Event(CInstance* l, int32_t type, int32_t sub) { PerformEventOnInstance(l, l, type, sub); }
    static double Z(CInstance* l) { return Game_InstanceReal(l, iv::z); }
    static double Alpha(CInstance* l) { return Game_BuiltinReal(l, bv::image_alpha); }
    static double M(CInstance* l, int i) { return rvalue_real(rvalue_array_ref(Game_Instance(l, iv::my_matrix), i)); }
    bool Exists(CInstance* l)
    {
        return Game_NativeReal(bn::instance_exists, hero, hero, {Game_BuiltinReal(l, bv::id)}) > 0.5;
    }
};
}  // namespace

// Create: the family's values, not falling, fall_to 0, and the matrix at once, its mask turned
// with its model.
TEST_F(FallenLeafTest, CreateBuildsItsMatrix)
{
    CInstance* l = Make(kObjFallenLeaf, kLeafX, kLeafY);
    EXPECT_EQ(Game_InstanceReal(l, iv::falling), 0);
    EXPECT_EQ(Game_InstanceReal(l, iv::fall_to), 0);
    EXPECT_EQ(Game_InstanceReal(l, iv::flatten), 1);
    const double size = Game_BuiltinReal(l, bv::image_xscale);
    EXPECT_GE(size, 0.7);
    EXPECT_LT(size, 1.1);
    EXPECT_EQ(Game_BuiltinReal(l, bv::image_angle), Game_BuiltinReal(l, bv::direction));
    EXPECT_NEAR(M(l, 12), kLeafX, 1e-3);
    EXPECT_NEAR(M(l, 14), 0, 1e-6);
    EXPECT_NEAR(std::hypot(M(l, 0), M(l, 1)), size, 1e-5);
}

// A placed leaf over tops 16, 48 and 32 settles at 48; a hero at rest in it flattens it 0.8, 0.6,
// 0.4, 0.2 at 30 frames a second; it never fades, also after many steps.
TEST_F(FallenLeafTest, PlacedLeafSettlesBendsAndStays)
{
    for (double top : {16.0, 48.0, 32.0})
        Under(kObjPlatform, top);
    CInstance* l = Leaf(false);
    Event(l, EV_ALARM, 0);
    EXPECT_EQ(Z(l), 48);
    EXPECT_NEAR(M(l, 14), 48, 1e-5);
    Place(kLeafX, kLeafY, 48);
    for (double want : {0.8, 0.6, 0.4, 0.2, 0.2}) {
        Event(l, EV_STEP, 0);
        EXPECT_NEAR(Game_InstanceReal(l, iv::flatten), want, 1e-9);
    }
    for (int i = 0; i < 300; ++i)
        Event(l, EV_STEP, 0);
    EXPECT_EQ(Alpha(l), 1);
    EXPECT_TRUE(Exists(l));
}

// A falling leaf over a platform of top 48 and an ice block of top 64 lands at 64, one over only a
// big tree falls through it to the ground; until its alarm 0 it knows no surface but 0.
TEST_F(FallenLeafTest, FallingLeafFindsPlatformsAndIceNotTrees)
{
    const struct {
        std::vector<std::pair<int32_t, double>> under;
        double fallTo;
    } kCases[] = {{{{kObjPlatform, 48}, {kObjIce, 64}}, 64}, {{{kObjBigTree, 96}}, 0}, {{}, 0}};
    for (const auto& c : kCases) {
        std::vector<CInstance*> made;
        for (const auto& [object, top] : c.under)
            made.push_back(Under(object, top));
        CInstance* l = Leaf(true, 200);
        EXPECT_EQ(Game_InstanceReal(l, iv::fall_to), 0);
        Event(l, EV_ALARM, 0);
        EXPECT_EQ(Game_InstanceReal(l, iv::fall_to), c.fallTo);
        EXPECT_EQ(Z(l), 200);
        for (int i = 0; i < 200 && Game_InstanceReal(l, iv::falling) > 0.5; ++i)
            Event(l, EV_STEP, 0);
        EXPECT_EQ(Z(l), c.fallTo);
        EXPECT_NEAR(Alpha(l), 0.98, 1e-6);
        for (CInstance* m : made)
            Game_NativeDiscard(bn::instance_destroy, m, m);
        Game_NativeDiscard(bn::instance_destroy, l, l);
    }
}

// At 15 frames a second a leaf falls 4 and turns 6 degrees a step; landed, it shrinks as it
// fades. The engine keeps image_alpha in single precision: the 98th fading step leaves a few
// millionths, so the leaf goes in its 99th (at 30 frames a second its 197th, not its 196th).
TEST_F(FallenLeafTest, FallTurnAndLifeAtLag)
{
    for (const auto& [lag, life] : {std::pair{2.0, 99}, {1.0, 197}}) {
        SetGlobal(gv::lag, lag);
        CInstance* l = Leaf(true, 40);
        const double turn = Game_BuiltinReal(l, bv::direction), size = Game_BuiltinReal(l, bv::image_xscale);
        Event(l, EV_STEP, 0);
        EXPECT_EQ(Z(l), 40 - 2 * lag);
        EXPECT_NEAR(Game_BuiltinReal(l, bv::direction), turn + 3 * lag, 1e-9);
        EXPECT_NEAR(M(l, 14), 40 - 2 * lag, 1e-5);
        int steps = 0;
        while (Game_InstanceReal(l, iv::falling) > 0.5 && steps < 100) {
            Event(l, EV_STEP, 0);
            ++steps;
        }
        EXPECT_EQ(steps, int(19 / lag));
        EXPECT_EQ(Z(l), 0);
        int landed = 0;
        while (Exists(l) && landed < 400) {
            Event(l, EV_STEP, 0);
            ++landed;
            if (landed == 10) {
                EXPECT_NEAR(Game_BuiltinReal(l, bv::image_xscale), size - 10 * 0.005 * lag, 1e-6) << lag;
                EXPECT_NEAR(Alpha(l), 0.98 - 10 * 0.005 * lag, 1e-6) << lag;
            }
        }
        EXPECT_EQ(landed, life) << lag;
    }
    SetGlobal(gv::lag, 1);
}

// A falling leaf that a moving platform meets keeps looking for one until it lands; reaching the
// platform's top it lands (alpha 0.98), is carried, and fades while riding. A leaf the room placed
// rides without fading.
TEST_F(FallenLeafTest, LandsOnAndRidesAMovingPlatform)
{
    CInstance* l = Leaf(true, 40);
    Event(l, EV_STEP, 2);
    EXPECT_EQ(Game_InstanceReal(l, iv::on_moving_platform), -1);  // still looking while it falls
    CInstance* p = Under(kObjMovingPlatform, 24);
    for (int i = 0; i < 20 && Game_InstanceReal(l, iv::falling) > 0.5; ++i) {
        Event(l, EV_STEP, 0);
        Event(l, EV_STEP, 2);
    }
    EXPECT_EQ(Game_InstanceReal(l, iv::falling), 0);
    EXPECT_EQ(Z(l), 24);
    EXPECT_EQ(Game_InstanceReal(l, iv::on_moving_platform), 1);
    const double x = Game_BuiltinReal(l, bv::x), alpha = Alpha(l);
    EXPECT_LT(alpha, 1);
    Game_SetBuiltinReal(p, bv::xprevious, Game_BuiltinReal(p, bv::x));
    Game_SetBuiltinReal(p, bv::x, Game_BuiltinReal(p, bv::x) + 1.5);
    Event(l, EV_STEP, 2);
    Event(l, EV_STEP, 0);
    EXPECT_DOUBLE_EQ(Game_BuiltinReal(l, bv::x), x + 1.5);
    EXPECT_LT(Alpha(l), alpha);

    CInstance* placed = Leaf(false, 24);
    Game_SetBuiltinReal(placed, bv::x, Game_BuiltinReal(l, bv::x));
    Game_SetBuiltinReal(p, bv::xprevious, Game_BuiltinReal(p, bv::x));
    Game_SetBuiltinReal(p, bv::x, Game_BuiltinReal(p, bv::x) + 1);
    Event(placed, EV_STEP, 2);
    Event(placed, EV_STEP, 0);
    EXPECT_EQ(Game_InstanceReal(placed, iv::on_moving_platform), 1);
    EXPECT_EQ(Alpha(placed), 1);
}

// The leaf's step holds on the pause and model dialogs (the game paused for them) and on the
// finished level before its result dialog, falling and fading alike; another dialog, or
// global.pause alone, does not hold it.
TEST_F(FallenLeafTest, HoldsOnDialogsAndTheFinishedLevel)
{
    CInstance* dialog = Make(kObjDialog, 0, 0);
    const struct {
        double pauseForDialog;
        const char* title;
        double dialogExists, timerStop, pause;
        bool held;
    } kCases[] = {
        {1, "Paused", 1, 0, 0, true},  {1, "Model Discovered", 1, 0, 0, true}, {1, "Model Already Found", 1, 0, 0, true},
        {1, "Options", 1, 0, 0, false}, {0, "Paused", 0, 1, 0, true},           {0, "Paused", 1, 1, 0, false},
        {0, "Paused", 1, 0, 1, false},
    };
    for (const auto& c : kCases) {
        SetGlobal(gv::pause_for_dialog, c.pauseForDialog);
        SetGlobal(gv::dialog_exists, c.dialogExists);
        SetGlobal(gv::pause, c.pause);
        GameValue title(c.title), stop(c.timerStop);
        rvalue_assign(Game_Instance(dialog, iv::title), title.p());
        Game_SetTargetSlot(kObjHud, iv::timer_stop, stop.p());
        CInstance* falling = Leaf(true, 40);
        CInstance* fading = Leaf(false, 0);
        Game_SetBuiltinReal(fading, bv::image_alpha, 0.5);
        Event(falling, EV_STEP, 0);
        Event(fading, EV_STEP, 0);
        EXPECT_EQ(Z(falling), c.held ? 40 : 38) << c.title << " " << c.timerStop << " " << c.pause;
        EXPECT_NEAR(Alpha(fading), c.held ? 0.5 : 0.495, 1e-6) << c.title << " " << c.timerStop << " " << c.pause;
        Game_NativeDiscard(bn::instance_destroy, falling, falling);
        Game_NativeDiscard(bn::instance_destroy, fading, fading);
    }
}

// The spawner's leaves during play fall from its height with their matrix there at once.
TEST_F(FallenLeafTest, SpawnedLeavesStartAtTheSpawnHeight)
{
    CInstance* s = Make(kObjSnowFall, 0, 0);
    Game_SetInstanceReal(s, iv::spawned_object, kObjFallenLeaf);
    Game_SetInstanceReal(s, iv::spawn_speed, 30);
    Game_SetInstanceReal(s, iv::spawn_alarm, 29.5);
    Game_SetInstanceReal(s, iv::max_z, 300);
    const double before = Game_NativeReal(bn::instance_number, hero, hero, {double(kObjFallenLeaf)});
    cll_Object_obj_snow_fall_Step_0(s, s);
    ASSERT_EQ(Game_NativeReal(bn::instance_number, hero, hero, {double(kObjFallenLeaf)}), before + 1);
    Game_With(kObjFallenLeaf, hero, hero, [](QXObjectBase* l, QXObjectBase*) {
        EXPECT_EQ(Game_InstanceReal(l, iv::falling), 1);
        EXPECT_EQ(Game_InstanceReal(l, iv::z), 300);
        EXPECT_NEAR(rvalue_real(rvalue_array_ref(Game_Instance(l, iv::my_matrix), 14)), 300, 1e-4);
    });
}
