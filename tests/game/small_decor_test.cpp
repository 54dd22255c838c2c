// tests/game/small_decor_test.cpp: the small decor family in the hero test room: the random turn
// and size, settling on the highest support (platforms, and big trees for the mushroom), riding
// moving platforms, bending under heroes and recovering, and the cached matrix.
#include "hero_fixture.h"

#include "framework/game_assets.h"
#include "object/event.h"
#include "object/game_object.h"
#include "objects/small_decor/small_decor.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr int32_t kDecorRock = 16, kDecorMushroom = 17, kDecorFlower = 18, kDecorGrass = 19;
// A free part of the room, away from the fixture's solids.
constexpr double kDecorX = 1400, kDecorY = 1500;

class SmallDecorTest : public HeroTest {
protected:
    // A new instance with its Create run at (x, y); a platform also through its room start.
    CInstance* Make(int32_t object, double x, double y)
    {
        const double id = Game_NativeReal(bn::instance_create, hero, hero, {x, y, double(object)});
        CInstance* i = Instance(int32_t(id));
        if (object == kObjPlatform)
            cll_Object_obj_platform_Other_4(i, i);
        return i;
    }
    // A decor of the member at the test spot, with its room start run (its first matrix).
    CInstance* Decor(int32_t object)
    {
        CInstance* d = Make(object, kDecorX, kDecorY);
        SmallDecor_UserEvent(d, d);
        return d;
    }
    // A 16 x 16 solid of the object centred on the test spot, its top at top.
    CInstance* Support(int32_t object, double top, double dx = 0)
    {
        CInstance* s = Make(object, kDecorX - 8 + dx, kDecorY - 8);
        Game_SetInstanceReal(s, iv::z, 0);
        Game_SetInstanceReal(s, iv::z2, top);
        return s;
    }
    static void Alarm(CInstance* d) { PerformEventOnInstance(d, d, EV_ALARM, 0); }
    static void EndStep(CInstance* d) { PerformEventOnInstance(d, d, EV_STEP, 2); }
    static void Step(CInstance* d) { PerformEventOnInstance(d, d, EV_STEP, 0); }
    static double Z(CInstance* d) { return Game_InstanceReal(d, iv::z); }
    // Entry i of the cached matrix.
    static double M(CInstance* d, int i) { return rvalue_real(rvalue_array_ref(Game_Instance(d, iv::my_matrix), i)); }
};

// Create: a turn in [0, 360), a size in the member's range on both axes, flatten on the members
// that bend, snow on those with a variant, alarm 0 in 2 steps, not yet searched for moving
// platforms, shown in view 0 and in view 1 only in a two-player game.
TEST_F(SmallDecorTest, CreateGivesTurnSizeAndFlags)
{
    const struct {
        int32_t object;
        double lo, hi;
        bool bends, snow;
    } kMembers[] = {{kDecorRock, 0.4, 1.0, false, false},
                    {kDecorMushroom, 0.7, 1.1, true, true},
                    {kDecorFlower, 1.4, 2.2, true, false},
                    {kDecorGrass, 0.7, 1.1, true, true}};
    for (double two : {0.0, 1.0}) {
        SetGlobal(gv::two_player, two);
        for (const auto& m : kMembers)
            for (int k = 0; k < 8; ++k) {
                CInstance* d = Make(m.object, kDecorX, kDecorY);
                const double xs = Game_BuiltinReal(d, bv::image_xscale), dir = Game_BuiltinReal(d, bv::direction);
                EXPECT_GE(xs, m.lo) << m.object;
                EXPECT_LT(xs, m.hi) << m.object;
                EXPECT_EQ(Game_BuiltinReal(d, bv::image_yscale), xs) << m.object;
                EXPECT_GE(dir, 0);
                EXPECT_LT(dir, 360);
                EXPECT_EQ(Z(d), 0);
                EXPECT_EQ(Game_InstanceReal(d, iv::z_override), 0);
                EXPECT_EQ(Game_InstanceReal(d, iv::on_moving_platform), -1);
                EXPECT_EQ(Game_BuiltinReal(d, bv::alarm, 0), 2);
                EXPECT_EQ(rvalue_kind(Game_Instance(d, iv::flatten)) == VALUE_NUMBER, m.bends) << m.object;
                EXPECT_EQ(rvalue_kind(Game_Instance(d, iv::snow)) == VALUE_NUMBER, m.snow) << m.object;
                EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(d, iv::my_visible), 0)), 1);
                EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Instance(d, iv::my_visible), 1)), two);
                Game_NativeDiscard(bn::instance_destroy, d, d);
            }
    }
}

// Alarm 0 settles on the highest overlapping top in any order, ignores tops at or below the
// starting height and, with z_override, keeps the height the room gave; only the mushroom also
// settles on big trees. With nothing raising it the room start's matrix stays.
TEST_F(SmallDecorTest, SettlesOnTheHighestSupport)
{
    const struct {
        const char* what;
        int32_t object;
        std::vector<double> tops;
        double tree;  // top of a big tree over the spot, 0 for none
        bool keep;    // z_override with z 128
        double z;
    } kCases[] = {
        {"nothing under it", kDecorGrass, {}, 0, false, 0},
        {"16, 48, 32", kDecorGrass, {16, 48, 32}, 0, false, 48},
        {"48, 16, 32", kDecorRock, {48, 16, 32}, 0, false, 48},
        {"32, 16, 48", kDecorFlower, {32, 16, 48}, 0, false, 48},
        {"tops 0 and below", kDecorMushroom, {0, -8}, 0, false, 0},
        {"z_override at 128", kDecorGrass, {16, 200}, 0, true, 128},
        {"mushroom on a tree", kDecorMushroom, {16}, 32, false, 32},
        {"tall grass ignores the tree", kDecorGrass, {16}, 32, false, 16},
        {"rock ignores the tree", kDecorRock, {16}, 32, false, 16},
        {"mushroom on a platform above the tree", kDecorMushroom, {40}, 32, false, 40},
    };
    for (const auto& c : kCases) {
        std::vector<CInstance*> made;
        for (double t : c.tops)
            made.push_back(Support(kObjPlatform, t));
        if (c.tree > 0) {
            CInstance* tree = Make(kObjBigTree, kDecorX, kDecorY);  // its solid centred on its place
            Game_SetInstanceReal(tree, iv::z, 0);
            Game_SetInstanceReal(tree, gv::height, c.tree);
            made.push_back(tree);
        }
        CInstance* d = Decor(c.object);
        if (c.keep) {
            Game_SetInstanceReal(d, iv::z_override, 1);
            Game_SetInstanceReal(d, iv::z, 128);
            SmallDecor_UserEvent(d, d);
        }
        const double before = M(d, 14);
        Alarm(d);
        EXPECT_EQ(Z(d), c.z) << c.what;
        EXPECT_EQ(M(d, 14), c.z) << c.what;  // the matrix follows the height
        if (c.tops.empty() || c.keep) {
            EXPECT_EQ(M(d, 14), before) << c.what;
        }
        made.push_back(d);
        for (CInstance* i : made)
            Game_NativeDiscard(bn::instance_destroy, i, i);
    }
}

// The end step: a decor on a moving platform is lifted to its top and carried by exactly the
// platform's displacement every step; only the first overlapping platform counts; z_override
// keeps the height and the place though the platform is noted; one no moving platform overlaps at
// its first end step never searches again.
TEST_F(SmallDecorTest, RidesMovingPlatforms)
{
    // Two moving platforms on the spot: the one the with order visits first (top 16) is followed.
    CInstance* a = Support(kObjMovingPlatform, 16);
    CInstance* b = Support(kObjMovingPlatform, 16, 2);
    QXObjectBase* lead = nullptr;
    Game_With(kObjMovingPlatform, hero, hero, [&lead](QXObjectBase* s, QXObjectBase*) {
        if (!lead)
            lead = s;
    });
    CInstance* first = lead == a ? a : b;
    CInstance* second = lead == a ? b : a;
    Game_SetInstanceReal(second, iv::z2, 40);
    Game_SetBuiltinReal(second, bv::x, Game_BuiltinReal(first, bv::x) + 2);
    CInstance* d = Decor(kDecorGrass);
    const double moves[][2] = {{1.5, 0}, {0, -2.25}, {-0.5, 0.75}};
    double x = kDecorX, y = kDecorY;
    for (const auto& m : moves) {
        for (CInstance* p : {first, second}) {
            Game_SetBuiltinReal(p, bv::xprevious, Game_BuiltinReal(p, bv::x));
            Game_SetBuiltinReal(p, bv::yprevious, Game_BuiltinReal(p, bv::y));
        }
        Game_SetBuiltinReal(first, bv::x, Game_BuiltinReal(first, bv::x) + m[0]);
        Game_SetBuiltinReal(first, bv::y, Game_BuiltinReal(first, bv::y) + m[1]);
        Game_SetBuiltinReal(second, bv::x, Game_BuiltinReal(second, bv::x) + 7);  // never followed
        EndStep(d);
        x += m[0];
        y += m[1];
        EXPECT_EQ(Z(d), 16);
        EXPECT_DOUBLE_EQ(Game_BuiltinReal(d, bv::x), x);
        EXPECT_DOUBLE_EQ(Game_BuiltinReal(d, bv::y), y);
        EXPECT_NEAR(M(d, 12), x, 1e-3);  // the matrix follows the place
        EXPECT_EQ(Game_InstanceReal(d, iv::on_moving_platform), 1);
        Game_SetBuiltinReal(second, bv::x, Game_BuiltinReal(first, bv::x) + 2);
        Game_SetBuiltinReal(second, bv::y, Game_BuiltinReal(first, bv::y));
    }
    // Above the top it is not carried (but stays noted).
    Game_SetInstanceReal(d, iv::z, 20);
    Game_SetBuiltinReal(first, bv::xprevious, Game_BuiltinReal(first, bv::x));
    Game_SetBuiltinReal(first, bv::x, Game_BuiltinReal(first, bv::x) + 1);
    EndStep(d);
    EXPECT_DOUBLE_EQ(Game_BuiltinReal(d, bv::x), x);

    // z_override at 128: noted, neither lifted nor carried.
    Game_SetBuiltinReal(first, bv::xprevious, Game_BuiltinReal(first, bv::x));
    CInstance* kept = Make(kDecorMushroom, Game_BuiltinReal(first, bv::x) + 8, Game_BuiltinReal(first, bv::y) + 8);
    Game_SetInstanceReal(kept, iv::z_override, 1);
    Game_SetInstanceReal(kept, iv::z, 128);
    const double keptX = Game_BuiltinReal(kept, bv::x);
    Game_SetBuiltinReal(first, bv::x, Game_BuiltinReal(first, bv::x) + 1);
    EndStep(kept);
    Alarm(kept);
    EXPECT_EQ(Z(kept), 128);
    EXPECT_EQ(Game_BuiltinReal(kept, bv::x), keptX);
    EXPECT_EQ(Game_InstanceReal(kept, iv::on_moving_platform), 1);

    // Nothing under it at its first end step: never searched again.
    CInstance* alone = Make(kDecorRock, kDecorX + 300, kDecorY);
    EndStep(alone);
    EXPECT_EQ(Game_InstanceReal(alone, iv::on_moving_platform), 0);
    Game_SetBuiltinReal(first, bv::xprevious, kDecorX + 300 - 8);
    Game_SetBuiltinReal(first, bv::x, kDecorX + 300 - 7);
    Game_SetBuiltinReal(first, bv::y, kDecorY - 8);
    EndStep(alone);
    EXPECT_EQ(Game_BuiltinReal(alone, bv::x), kDecorX + 300);
    EXPECT_EQ(Z(alone), 0);
}

// The step: each hero within reach in height bends the plant by its rate per step down to its
// floor, where it holds; untouched it recovers by its rate to exactly 1. Two heroes bend twice as
// fast; a hero out of reach in height, a pause, or an invisible plant leaves it as it is; at rest
// it looks only on even steps.
TEST_F(SmallDecorTest, BendsUnderHeroesAndRecovers)
{
    const struct {
        const char* what;
        int32_t object;
        double heroDz;  // the hero's height above the plant, NaN: no hero there
        int steps;
        std::vector<double> flatten;  // after each step
    } kCases[] = {
        {"tall grass", kDecorGrass, 0, 6, {0.8, 0.6, 0.4, 0.2, 0.2, 0.2}},
        {"mushroom", kDecorMushroom, 0, 3, {0.9, 0.8, 0.8}},
        {"blue flower", kDecorFlower, -15.5, 8, {0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.4, 0.4}},
        {"mushroom, hero 8 above", kDecorMushroom, 8, 2, {1, 1}},
        {"mushroom, hero 8 below", kDecorMushroom, -8, 2, {1, 1}},
        {"mushroom, hero 7.5 above", kDecorMushroom, 7.5, 1, {0.9}},
        {"blue flower, hero 16 above", kDecorFlower, 16, 1, {1}},
    };
    for (const auto& c : kCases) {
        CInstance* d = Decor(c.object);
        Place(kDecorX, kDecorY, c.heroDz);
        for (int s = 0; s < c.steps; ++s) {
            Step(d);
            EXPECT_NEAR(Game_InstanceReal(d, iv::flatten), c.flatten[size_t(s)], 1e-9) << c.what << " step " << s;
            EXPECT_NEAR(M(d, 10), Game_BuiltinReal(d, bv::image_xscale) * Game_InstanceReal(d, iv::flatten), 1e-5) << c.what;
        }
        Place(kFieldX, kFieldY, 0);
        Game_NativeDiscard(bn::instance_destroy, d, d);
    }

    // Recovery of the tall grass after the hero leaves: 4 steps back to exactly 1, then at rest.
    CInstance* grass = Decor(kDecorGrass);
    Place(kDecorX, kDecorY, 0);
    for (int s = 0; s < 4; ++s)
        Step(grass);
    Place(kFieldX, kFieldY, 0);
    for (double want : {0.4, 0.6, 0.8, 1.0}) {
        Step(grass);
        EXPECT_NEAR(Game_InstanceReal(grass, iv::flatten), want, 1e-9);
    }
    Step(grass);
    EXPECT_EQ(Game_InstanceReal(grass, iv::flatten), 1);

    // Paused, or made invisible by the culling: frozen in its squash, also with a hero in it.
    Place(kDecorX, kDecorY, 0);
    Step(grass);
    for (int frozen : {0, 1}) {
        SetGlobal(gv::pause, frozen == 0 ? 1.7 : 0);  // the pause flag counts truncated
        Game_SetBuiltinReal(grass, bv::visible, frozen == 0 ? 1 : 0);
        for (double heroAt : {kDecorX, kFieldX}) {
            Place(heroAt, kDecorY, 0);
            Step(grass);
            EXPECT_NEAR(Game_InstanceReal(grass, iv::flatten), 0.8, 1e-9) << frozen;
        }
    }
    SetGlobal(gv::pause, 0);
    Game_SetBuiltinReal(grass, bv::visible, 1);

    // At rest, an odd step does not look; a squashed plant goes on on odd steps.
    CInstance* rest = Decor(kDecorMushroom);
    Place(kDecorX, kDecorY, 0);
    SetGlobal(gv::is_odd_step, 1);
    Step(rest);
    EXPECT_EQ(Game_InstanceReal(rest, iv::flatten), 1);
    SetGlobal(gv::is_odd_step, 0);
    Step(rest);
    SetGlobal(gv::is_odd_step, 1);
    Step(rest);
    EXPECT_NEAR(Game_InstanceReal(rest, iv::flatten), 0.8, 1e-9);
    SetGlobal(gv::is_odd_step, 0);

    // At lag 2 the rate doubles.
    CInstance* fast = Decor(kDecorGrass);
    SetGlobal(gv::lag, 2);
    Step(fast);
    EXPECT_NEAR(Game_InstanceReal(fast, iv::flatten), 0.6, 1e-9);
    SetGlobal(gv::lag, 1);

    // A small rock has no step at all.
    EXPECT_EQ(Object_Get(kDecorRock)->FindEvent(EV_STEP, 0), nullptr);
}

// Two heroes in one plant bend it twice as fast.
TEST_F(SmallDecorTest, TwoHeroesBendTwiceAsFast)
{
    const double second = Game_NativeReal(bn::instance_create, hero, hero, {kDecorX, kDecorY, double(kObjPlayer)});
    CInstance* other = Instance(int32_t(second));
    Game_SetInstanceReal(other, iv::z, 0);
    CInstance* d = Decor(kDecorGrass);
    Place(kDecorX, kDecorY, 0);
    Step(d);
    EXPECT_NEAR(Game_InstanceReal(d, iv::flatten), 0.6, 1e-9);
    Step(d);
    EXPECT_NEAR(Game_InstanceReal(d, iv::flatten), 0.2, 1e-9);
}
}  // namespace

namespace {
// The draws of one draw event: each model drawn (vertex_submit's model) and the culling switches,
// in order, as "model <handle>" and "culling <on>".
std::vector<std::string> SmallDecorDrawCalls()
{
    std::vector<std::string> out;
    for (const RecordedCall& c : GameTest::Calls())
        if ((c.name == "vertex_submit" || c.name == "d3d_set_culling") && !c.args.empty())
            out.push_back((c.name == "vertex_submit" ? "model " : "culling ") + c.args[0]);
    return out;
}
}  // namespace

// Draw: the member's model (the snow form when snow is set) in a view that sees it, the thin
// members with culling off around it; nothing in a view whose flag is clear.
TEST_F(SmallDecorTest, DrawsItsModelInTheViewsThatSeeIt)
{
    Record("vertex_submit");
    Record("d3d_set_culling");
    const double plain = 901, snowy = 902;
    const struct {
        int32_t object, model, snowModel;
        bool thin;
    } kMembers[] = {{kDecorRock, gv::mod_rock, -1, false},
                    {kDecorMushroom, gv::mod_mushroom, gv::mod_mushroom_snow, false},
                    {kDecorFlower, gv::mod_blue_flower, -1, true},
                    {kDecorGrass, gv::mod_tall_grass, gv::mod_tall_grass_snow, true}};
    for (const auto& m : kMembers)
        for (bool snow : {false, true}) {
            if (snow && m.snowModel < 0)
                continue;
            SetGlobal(m.model, plain);
            if (m.snowModel >= 0)
                SetGlobal(m.snowModel, snowy);
            CInstance* d = Decor(m.object);
            if (m.snowModel >= 0)
                Game_SetInstanceReal(d, iv::snow, snow ? 1 : 0);
            for (bool shown : {true, false}) {  // view 0 is drawn: its flag decides
                rvalue_set_real(array_lvalue(Game_Instance(d, iv::my_visible), 0), shown ? 1 : 0);
                Calls().clear();
                PerformEventOnInstance(d, d, EV_DRAW, 0);
                std::vector<std::string> want;
                if (shown) {
                    const std::string model = "model " + std::to_string(int(snow ? snowy : plain));
                    want = m.thin ? std::vector<std::string>{"culling 0", model, "culling 1"} : std::vector<std::string>{model};
                }
                EXPECT_EQ(SmallDecorDrawCalls(), want) << m.object << " snow " << snow << " shown " << shown;
            }
            Game_NativeDiscard(bn::instance_destroy, d, d);
        }
}
