// tests/game/level_routes_test.cpp: the levels of world 1 played from the game's own data file by
// recorded keyboard routes (tests/routes): from the level-start panel to the result dialog, with
// the orbs counted and the records found in the save.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "input/io_state.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"
#include "scripts/level/settle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {
// What a route shows besides a finish: the level's fewest jumps or its fastest finish (within
// [0.6, 1] of the one-player target, 0 for a target of 0; a two-player route within both of its
// targets), or its hidden model collected.
enum RouteMeasure { kFewestJumps = 1, kFastest = 2, kHiddenModel = 4 };

// One recorded run: the level (1-8), its route file, its orbs, the play mode, the room numbers of
// its moving platforms (0 ends the list), what it measures (RouteMeasure bits) and whether the level
// is laid out for a person (its routes pressed as a person presses keys, within 0.9 of its time
// targets, and still finished with every jump pressed two frames late).
struct RouteRun {
    int level;
    const char* route;
    double orbs;
    bool two;
    int moving[7] = {};
    int measures = 0;
    bool person = false;
};

class WorldOneRoute : public LevelRoute, public ::testing::WithParamInterface<RouteRun> {};

// The weather, critters and ground decals seen along a route: the most rain drops alive at once,
// the most leaves falling, the places the butterflies passed, and the dirt patches laid (their
// matrix 0.3 above their surface, shown in view 0).
struct RouteScenery {
    double drops = 0, leaves = 0, dirt = 0;
    std::set<std::pair<double, double>> butterflies;
    void Look(QXObjectBase* self)
    {
        drops = std::max(drops, Game_NativeReal(bn::instance_number, self, self, {25}));
        double falling = 0, laid = 0;
        Game_With(20, self, self, [&falling](QXObjectBase* l, QXObjectBase*) { falling += Game_True(Game_Instance(l, iv::falling)); });
        Game_With(34, self, self, [this](QXObjectBase* b, QXObjectBase*) {
            butterflies.insert({Game_BuiltinReal(b, bv::x), Game_BuiltinReal(b, bv::y)});
        });
        Game_With(21, self, self, [&laid](QXObjectBase* d, QXObjectBase*) {
            RValue* m = Game_Instance(d, iv::my_matrix);
            laid += rvalue_kind(m) == VALUE_ARRAY &&
                    std::fabs(rvalue_real(rvalue_array_ref(m, 14)) - rvalue_real(Game_Instance(d, iv::z)) - 0.3) < 1e-4 &&
                    rvalue_real(rvalue_array_ref(Game_Instance(d, iv::my_visible), 0)) > 0.5;
        });
        leaves = std::max(leaves, falling);
        dirt = std::max(dirt, laid);
    }
    // Rain in 1-5 and 1-7 (hundreds of drops), leaves in 1-8, butterflies flying in 1-2 and
    // 1-8, and the levels' dirt patches: one in 1-3, 1-4 and 1-6, nine in 1-8 (two patches, the lifts' three tracks and four gaps' earth).
    void Check(int level) const
    {
        const bool rain = level == 5 || level == 7, leafy = level == 8, flown = level == 2 || level == 8;
        EXPECT_EQ(drops > 100, rain) << drops;
        EXPECT_EQ(leaves > 0, leafy) << leaves;
        EXPECT_EQ(butterflies.size() > 30, flown) << butterflies.size();
        EXPECT_EQ(dirt, level == 8 ? 9 : level == 3 || level == 4 || level == 6 ? 1 : 0);
    }
};

constexpr int32_t kRouteSmallRock = 16;
// The sticks, big trees and small rocks each level of world 1 places (room numbers, as ranges).
struct DecorRange {
    int level, first, last;
};
constexpr DecorRange kWorldOneDecor[] = {
    {1, 855, 856},   {2, 894, 899},   {3, 929, 932},   {3, 936, 937},   {5, 1024, 1045}, {5, 1061, 1063},
    {6, 1099, 1108}, {7, 1155, 1159}, {8, 1203, 1227}, {8, 1233, 1244}, {8, 1248, 1250}, {8, 1255, 1256},
    {8, 1278, 1279}};

// Whether a hero meets an instance of object (overlaps it, or lies within 2 of its side, where
// a column pushes a hero that walks into it), and whether it stands on one's top.
void RouteDecorContact(QXObjectBase* self, int32_t object, bool& touched, bool& stoodOn)
{
    Game_With(kObjPlayer, self, self, [&](QXObjectBase* hero, QXObjectBase*) {
        Game_With(object, hero, hero, [&](QXObjectBase* column, QXObjectBase* h) {
            const double cx = Game_BuiltinReal(column, bv::x), cy = Game_BuiltinReal(column, bv::y);
            GameValue id(Game_BuiltinReal(h, bv::id));
            bool near = false;
            for (const auto& d : {std::pair{0, 0}, std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}}) {
                GameValue x(cx + d.first), y(cy + d.second);
                near = near || Game_CallReal(bf::place_meeting, column, h, {x.p(), y.p(), id.p()}) > 0.5;
            }
            if (!near)
                return;
            touched = true;
            if (!Level_Overlaps(column, h))
                return;
            const double top = rvalue_real(Game_Instance(column, iv::z)) + rvalue_real(Game_Instance(column, gv::height));
            stoodOn = stoodOn || std::fabs(rvalue_real(Game_Instance(h, iv::z)) - top) < 1e-6;
        });
    });
}

// Calls ride(hero) for each hero standing on the carrier's top (its feet at the top, inside its mask).
template <class Ride>
void RouteRiders(QXObjectBase* self, QXObjectBase* carrier, Ride ride)
{
    const double top = rvalue_real(Game_Instance(carrier, iv::z2));
    Game_With(kObjPlayer, self, self, [&](QXObjectBase* hero, QXObjectBase*) {
        if (std::fabs(rvalue_real(Game_Instance(hero, iv::z)) - top) < 1e-6 && Level_Overlaps(carrier, hero))
            ride(hero);
    });
}

// Each level of world 1 played alone by its routes, and by two players on the shared keyboard by
// its two-player route where it has one: the start panel, every orb, jumps on the HUD at the finish
// (the orbs on platforms need them, so a route that only walks fails; 1-4's carriers take the hero
// to its orbs without one), the result dialog and the level's records in each player's save
// (completed, jumps and time, under the mode's sections); the level's moving platforms travel
// meanwhile. A level laid out for a person is finished within 0.9 of its time targets, its keys
// pressed as a person presses them, its fastest and two-player routes finished with every jump
// pressed two frames late too.
TEST_P(WorldOneRoute, FinishesTheLevel)
{
    const RouteRun& run = GetParam();
    Start();
    Frames(2);
    std::map<int, std::set<std::pair<double, double>>> places;  // where each moving platform stood
    RouteScenery scenery;
    std::map<int, double> flowers;  // the most each of 1-2's flowers was squashed
    bool glided = false;            // a hero of 1-2 carried by a leaf parachute
    bool touchedTree = false, onTree = false;
    double rideFrom = 1e9, rideTo = -1e9;  // where a hero stood on 1-6's carrier 1109, west to east
    std::map<int, std::pair<std::set<double>, std::set<double>>> ridden;  // x and y of a hero on each of 1-4's carriers
    const Outcome o = Play(kRoomFirstLevel + run.level - 1, run.route, run.two, [&] {
        if (CInstance* carrier = run.level == 6 ? InstanceIdMap_Find(100000 + 1109) : nullptr)
            RouteRiders(self, carrier, [&](QXObjectBase* hero) {
                rideFrom = std::min(rideFrom, Game_BuiltinReal(hero, bv::x));
                rideTo = std::max(rideTo, Game_BuiltinReal(hero, bv::x));
            });
        for (int n : run.moving)
            if (CInstance* p = n ? InstanceIdMap_Find(100000 + n) : nullptr) {
                places[n].insert({Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y)});
                if (run.level == 4)
                    RouteRiders(self, p, [&](QXObjectBase* hero) {
                        ridden[n].first.insert(Game_BuiltinReal(hero, bv::x));
                        ridden[n].second.insert(Game_BuiltinReal(hero, bv::y));
                    });
            }
        for (int n = 894; run.level == 2 && n <= 899; ++n)
            if (CInstance* f = InstanceIdMap_Find(100000 + n))
                flowers[n] = std::max(flowers[n], rvalue_real(Game_Instance(f, iv::jiggle)));
        if (run.level == 2)
            Game_With(kObjPlayer, self, self, [&glided](QXObjectBase* h, QXObjectBase*) {
                glided = glided || Game_True(Game_Instance(h, iv::parachute_mode));
            });
        RouteDecorContact(self, kObjBigTree, touchedTree, onTree);
        scenery.Look(self);
    });
    scenery.Check(run.level);
    if (run.level == 2) {  // 1-2's routes are thrown on by five of its six flowers (one player comes
        // down onto the south row by a leaf, player 2 climbs onto it at its west end) and carried
        // over a gap by a leaf
        EXPECT_EQ(std::count_if(flowers.begin(), flowers.end(), [](const auto& f) { return f.second > 1.1; }), 5);
        EXPECT_TRUE(glided);
    }
    if (run.level == 5) {  // and 1-5's walks into a big tree on its way round to the south row
        EXPECT_TRUE(touchedTree);
    }
    if (run.level == 6) {  // 1-6's carrier takes the hero across its gap (128) from 1094 to 1095,
        EXPECT_GT(rideTo - rideFrom, 96) << rideFrom;
        std::set<double> grass;  // and its grass patches stand on platforms of 16, 32 and 64
        Game_With(kObjTallGrass, self, self, [&grass](QXObjectBase* g, QXObjectBase*) { grass.insert(rvalue_real(Game_Instance(g, iv::z))); });
        EXPECT_EQ(grass, (std::set<double>{16, 32, 64}));
    }
    // The level's sticks, trees and rocks have lived through it: made, placed, settled.
    for (const DecorRange& r : kWorldOneDecor)
        for (int n = r.first; r.level == run.level && n <= r.last; ++n) {
            CInstance* d = InstanceIdMap_Find(100000 + n);
            ASSERT_NE(d, nullptr) << n;
            const int32_t object = d->i_object ? d->i_object->index : -1;
            if (object != kObjStick && object != kObjBigTree && object != kRouteSmallRock)
                continue;  // a room may have made it something else
            EXPECT_EQ(rvalue_kind(Game_Instance(d, iv::z)), VALUE_NUMBER) << n;
            EXPECT_EQ(Game_BuiltinReal(d, bv::alarm, 0), -1) << n;  // settled
            const int32_t matrix = object == kObjBigTree ? iv::my_matrix_bottom : iv::my_matrix;
            EXPECT_EQ(rvalue_kind(Game_Instance(d, matrix)), VALUE_ARRAY) << n;
        }
    for (int n : run.moving) {
        if (n) {
            EXPECT_GT(places[n].size(), 30u) << "moving platform " << n;
        }
    }
    // Each of 1-4's carriers the run names takes a hero across the gap beside its track, from one
    // platform to the next (two players split the course, and neither rides 985); 971 takes it round
    // the east end of the fence between 997 and the top step 979, which abut.
    const std::map<int, double> kCarrierGaps = {{971, 32}, {984, 48}, {985, 32}, {986, 44}, {987, 40}, {988, 44}};
    for (int n : run.moving)
        if (const auto gap = kCarrierGaps.find(n); run.level == 4 && gap != kCarrierGaps.end()) {
            const auto& [xs, ys] = ridden[n];
            ASSERT_FALSE(xs.empty()) << "carrier " << n;
            EXPECT_GT(std::max(*xs.rbegin() - *xs.begin(), *ys.rbegin() - *ys.begin()), gap->second) << "carrier " << n;
        }
    ExpectFinished(o, run.orbs, run.level - 1, run.two, run.level != 4);  // 1-4 is won on its carriers alone
    // The level's scenery: its hidden model (a model route collects it), big rocks, bushes, berries
    // and vines in place, with the models they draw built.
    const struct {
        int hidden;
        double item;
        std::vector<int> rocks, bushes;
        int berries, vines;
    } kScenery[8] = {{878, 4, {}, {}, 0, 0},          {0, 0, {}, {}, 0, 0},
                     {946, 17, {945}, {}, 0, 0},      {0, 0, {}, {}, 6, 0},
                     {1066, 38, {}, {1064, 1065}, 0, 4}, {1112, 39, {}, {}, 0, 0},
                     {1169, 32, {}, {}, 6, 0},        {1257, 16, {}, {}, 0, 0}};
    const auto& scene = kScenery[run.level - 1];
    constexpr int32_t kObjHiddenModel = 45, kObjBush = 32, kObjBigRock = 38, kMaskOrb = 51;
    // A two-player route that measures the course is held to both two-player targets.
    const bool course = run.measures & (kFewestJumps | kFastest);
    ExpectWithinTargets(o, run.level - 1, run.two, run.two ? course : run.measures & kFewestJumps,
                        run.two ? course : run.measures & kFastest, run.person ? 0.9 : 1);
    if (run.measures & kHiddenModel) {
        EXPECT_EQ(InstanceIdMap_Find(100000 + scene.hidden), nullptr) << "collected";
        EXPECT_EQ(RouteIniValue(o.save1, std::string("HiddenModels") + (run.two ? "2" : "1"), std::to_string(int(scene.item))), "1");
    } else if (scene.hidden) {
        CInstance* model = InstanceIdMap_Find(100000 + scene.hidden);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->i_objindex, kObjHiddenModel);
        EXPECT_EQ(rvalue_real(Game_Instance(model, iv::item)), scene.item);
        EXPECT_EQ(model->i_maskindex, kMaskOrb) << "collectable";
        EXPECT_NE(rvalue_real(Game_Global(gv::mod_shine)), -1);
    }
    for (const auto& [ids, object, slot] : {std::tuple{&scene.rocks, kObjBigRock, gv::mod_big_rock},
                                            std::tuple{&scene.bushes, kObjBush, gv::mod_bush}}) {
        for (int id : *ids) {
            CInstance* i = InstanceIdMap_Find(100000 + id);
            ASSERT_NE(i, nullptr) << id;
            EXPECT_EQ(i->i_objindex, object) << id;
        }
        if (!ids->empty()) {
            EXPECT_NE(rvalue_real(Game_Global(slot)), -1) << object;
        }
    }
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjBlueBerry)}), scene.berries);
    EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjVine)}), scene.vines);
    if (scene.berries) {
        EXPECT_NE(rvalue_real(Game_Global(gv::mod_blue_berry)), -1);
    }
    if (scene.vines) {
        EXPECT_NE(rvalue_real(Game_Global(gv::mod_vine_1)), -1);
    }
    if (run.person) {
        ExpectPressedAsAPersonDoes(run.route);
        if (!(run.measures & kHiddenModel)) {  // the fastest route and the two-player one: every jump two frames late
            const Outcome late = Play(kRoomFirstLevel + run.level - 1, run.route, run.two, {}, false, 2);
            EXPECT_TRUE(late.resultShown) << "jumps two frames late";
            EXPECT_EQ(late.collected, run.orbs) << "jumps two frames late";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldOneRoute,
                         ::testing::Values(RouteRun{1, "level_1_1.route", 10, false, {}, kFewestJumps | kFastest, true},
                                           RouteRun{1, "level_1_1_model.route", 10, false, {}, kHiddenModel, true},
                                           RouteRun{1, "level_1_1_two.route", 10, true, {}, kFewestJumps | kFastest, true},
                                           RouteRun{2, "level_1_2.route", 7, false, {}, kFewestJumps | kFastest, true},
                                           RouteRun{2, "level_1_2_two.route", 7, true, {}, kFewestJumps | kFastest, true},
                                           RouteRun{3, "level_1_3.route", 10, false, {}, kFewestJumps | kFastest, true},
                                           RouteRun{3, "level_1_3_model.route", 10, false, {}, kHiddenModel, true},
                                           RouteRun{3, "level_1_3_two.route", 10, true, {}, kFewestJumps | kFastest, true},
                                           RouteRun{4, "level_1_4.route", 15, false, {971, 984, 985, 986, 987, 988}, kFewestJumps | kFastest, true},
                                           RouteRun{4, "level_1_4_two.route", 15, true, {971, 984, 986, 987, 988}, kFewestJumps | kFastest, true},
                                           RouteRun{5, "level_1_5.route", 12, false, {}, kFewestJumps | kFastest, true},
                                           RouteRun{5, "level_1_5_model.route", 12, false, {}, kHiddenModel, true},
                                           RouteRun{5, "level_1_5_two.route", 12, true, {}, kFewestJumps | kFastest, true},
                                           RouteRun{6, "level_1_6.route", 12, false, {1109}, kFewestJumps | kFastest, true},
                                           RouteRun{6, "level_1_6_model.route", 12, false, {1109}, kHiddenModel, true},
                                           RouteRun{6, "level_1_6_two.route", 12, true, {1109}, kFewestJumps | kFastest, true},
                                           RouteRun{7, "level_1_7.route", 12, false, {}, kFewestJumps | kFastest, true},
                                           RouteRun{7, "level_1_7_model.route", 12, false, {}, kHiddenModel, true},
                                           RouteRun{7, "level_1_7_two.route", 12, true, {}, kFewestJumps | kFastest, true},
                                           RouteRun{8, "level_1_8.route", 39, false, {1200, 1201, 1202}, kFewestJumps | kFastest, true},
                                           RouteRun{8, "level_1_8_model.route", 39, false, {1200, 1201, 1202}, kHiddenModel, true},
                                           RouteRun{8, "level_1_8_two.route", 39, true, {1200, 1201, 1202}, kFewestJumps | kFastest, true}),
                         [](const ::testing::TestParamInfo<RouteRun>& info) {
                             // "level_1_1_model.route" gives Level1_1Model
                             std::string extra = info.param.route + std::string("level_1_1").size();
                             extra = extra.substr(0, extra.find('.'));
                             if (extra.rfind("_two", 0) == 0)
                                 extra.erase(0, 4);
                             extra.erase(std::remove(extra.begin(), extra.end(), '_'), extra.end());
                             if (!extra.empty())
                                 extra[0] = char(std::toupper(extra[0]));
                             return "Level1_" + std::to_string(info.param.level) + (info.param.two ? "TwoPlayers" : "") + extra;
                         });

// The six-orb test level (tests/content/level_orbs.json, room 25 of its data file, with level 1's
// HUD code): after a wait the route walks east and jumps up three platforms of rising height
// with two orbs on each. Every orb is taken at its platform's height, with three jumps counted;
// the result dialog shows the run's jumps and whole seconds and, on a first finish, passes no
// earlier records; the save holds them under level 1's key, with the room as the recent level.
TEST_F(LevelRoute, SixOrbsOnThreePlatforms)
{
    Start(SQ_LEVEL_ORBS);
    Frames(2);
    Record("draw_text_ext_transformed_colour");  // the dialog's rows, as drawn
    std::map<double, double> orbHeights;         // each orb's height while free, by id
    double jumps = -1, levelTime = -1, dialogJumps = 0, dialogTime = 0;
    bool opened = false;
    const Outcome o = Play(kRoomFirstLevel, "level_orbs.route", false, [&] {
        Game_With(kObjOrb, self, self, [&orbHeights](QXObjectBase* orb, QXObjectBase*) {
            if (rvalue_real(Game_Instance(orb, iv::my_player)) == -1)
                orbHeights[Game_BuiltinReal(orb, bv::id)] = rvalue_real(Game_Instance(orb, iv::z));
        });
        QXObjectBase* d = Dialog();
        if (opened || !d || !Game_True(Game_Instance(d, iv::level_end)))
            return;
        opened = true;
        Game_With(kObjHud, self, self, [&](QXObjectBase* h, QXObjectBase*) {
            jumps = rvalue_real(Game_Instance(h, iv::jump_count));
            levelTime = rvalue_real(Game_Instance(h, iv::level_time));
        });
        dialogJumps = rvalue_real(Game_Instance(d, iv::best_jumps));
        dialogTime = rvalue_real(Game_Instance(d, iv::best_time));
        Calls().clear();
    }, true);
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, 6);
    EXPECT_EQ(o.collected, 6);
    std::multiset<double> heights;
    for (const auto& [id, z] : orbHeights)
        heights.insert(z);
    EXPECT_EQ(heights, (std::multiset<double>{32, 32, 64, 64, 88, 88}));
    ASSERT_TRUE(opened);
    EXPECT_EQ(jumps, 3);
    const int seconds = int(std::floor(levelTime));
    EXPECT_NE(seconds, int(jumps));  // the wait before the walk keeps the two rows apart
    EXPECT_EQ(dialogJumps, -1);
    EXPECT_EQ(dialogTime, -1);
    char timeRow[32];
    std::snprintf(timeRow, sizeof timeRow, "Time: %02d:%02d", seconds / 60, seconds % 60);
    for (const std::string& row : {std::string(timeRow), "Jumps: " + std::to_string(int(jumps))})
        EXPECT_TRUE(std::any_of(Calls().begin(), Calls().end(), [&row](const RecordedCall& c) {
            return c.name == "draw_text_ext_transformed_colour" && c.args.size() > 2 && c.args[2] == row;
        })) << row;
    EXPECT_EQ(RouteIniValue(o.save1, "Levels1", "0"), "1");
    EXPECT_EQ(RouteIniValue(o.save1, "LeastJumps1", "0"), std::to_string(int(jumps)));
    EXPECT_EQ(RouteIniValue(o.save1, "BestTimes1", "0"), std::to_string(seconds));
    EXPECT_EQ(RouteIniValue(o.save1, "Main", "RecentLevel"), std::to_string(kRoomFirstLevel));
}
}  // namespace

namespace {
constexpr int32_t kSolidsHero = 320006, kSolidsBlock = 320011, kSolidsRock = 320012;
}  // namespace

// The solids' test level (tests/content/level_solids.json, room 25 of its data file, with level
// 1's HUD code): the route jumps onto a ledge 32 high and pushes a block along it and off its end,
// where it hangs at its height; jumps onto a crumbling rock, which breaks under it; climbs two
// platforms and rides the moving platform across to the last one; three orbs on the way.
TEST_F(LevelRoute, PushRideAndBreak)
{
    Start(SQ_LEVEL_SOLIDS);
    Frames(2);
    bool placed = false, broke = false, carried = false;
    double blockX = 0, blockZ = -1;
    const Outcome o = Play(kRoomFirstLevel, "level_solids.route", false, [&] {
        CInstance* block = InstanceIdMap_Find(kSolidsBlock);
        CInstance* hero = InstanceIdMap_Find(kSolidsHero);
        if (!block || !hero)
            return;
        if (!placed) {  // the block stands on the ledge
            placed = true;
            Game_SetInstanceReal(block, iv::z, 32);
            Game_SetInstanceReal(block, iv::z2, 48);
            cll_Object_obj_pushable_block_Other_10(block, block);
        }
        blockX = Game_BuiltinReal(block, bv::x);
        blockZ = rvalue_real(Game_Instance(block, iv::z));
        if (CInstance* rock = InstanceIdMap_Find(kSolidsRock))
            broke = broke || Game_True(Game_Instance(rock, iv::is_crumbled));
        carried = carried || rvalue_real(Game_Instance(hero, iv::x_moving_platform)) != 0;
    });
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, 3);
    EXPECT_EQ(o.collected, 3);
    EXPECT_TRUE(o.resultShown);
    EXPECT_GT(blockX, 352);  // past the ledge's end (160 + 12 cells)
    EXPECT_EQ(blockZ, 32);   // and hanging at its height
    EXPECT_TRUE(broke);
    EXPECT_TRUE(carried);
}

namespace {
// The platforms of the winter test level are snowy, as a winter room's creation code makes them
// (before their room start builds their look).
void RouteSnowyPlatform(QXObjectBase* self, QXObjectBase* other)
{
    cll_Object_obj_platform_Create_0(self, other);
    Game_SetInstanceReal(self, iv::snow, 1);
}
const CompiledCodeEntry kRouteSnowyPlatform = {"obj_platform under snow", RouteSnowyPlatform, nullptr};
}  // namespace

// The winter test level (tests/content/level_winter.json: the six-orb level under snow, room 25 of
// its data file) played by the six-orb route on a snow level: the hero leaves footprints on the
// ground and on the tops of the platforms it climbs, each at the height it stood on.
TEST_F(LevelRoute, FootprintsInTheSnow)
{
    Start(SQ_LEVEL_WINTER);
    Frames(2);
    CEvent* create = Object_Get(kObjPlatform)->FindEvent(EV_CREATE, 0);
    ASSERT_TRUE(create && create->code);
    create->code->compiled = &kRouteSnowyPlatform;
    SetGlobal(gv::next_level_snow, 1);
    SetGlobal(gv::next_level_fog, 0);
    std::set<double> heights;  // where footprints lay
    double most = 0;
    const Outcome o = Play(kRoomFirstLevel, "level_orbs.route", false, [&] {
        most = std::max(most, Game_NativeReal(bn::instance_number, self, self, {27}));
        Game_With(27, self, self, [&heights](QXObjectBase* t, QXObjectBase*) { heights.insert(rvalue_real(Game_Instance(t, iv::z))); });
    });
    EXPECT_EQ(Global(gv::level_snow), 1);
    EXPECT_EQ(o.collected, 6);
    EXPECT_GE(most, 4);
    for (double top : {0.0, 32.0, 64.0, 88.0})
        EXPECT_TRUE(heights.count(top) || heights.count(top + 0.05)) << top;
    for (double z : heights)
        EXPECT_TRUE(z == 0 || z == 32 || z == 64 || z == 88 || std::fabs(z - std::round(z) - 0.05) < 1e-9) << z;
}

namespace {
constexpr int32_t kGlideHero = 330007, kGlideLeaf = 330014;
constexpr double kGlideWall = 400, kGlideLedge = 544, kGlideLanding = 704;  // the divider, the gap's two edges
}  // namespace

// The gliding test level (tests/content/level_glide.json, room 25 of its data file, with level 1's
// HUD code): the hero starts inside a top-down area and walks out of it; jumps onto a low
// platform into the teleporter above it and comes out at its partner beyond a wall it cannot
// cross, over a high platform; walks into the floating leaf at that platform's edge and glides
// over the gap to the last platform without touching the ground; an orb on each side.
TEST_F(LevelRoute, TeleportAndGlide)
{
    Start(SQ_LEVEL_GLIDE);
    Frames(2);
    bool topDownInside = false, topDownAfter = false, crossed = false, glided = false, touchedGap = false;
    double leafBack = 0;
    const Outcome o = Play(kRoomFirstLevel, "level_glide.route", false, [&] {
        CInstance* hero = InstanceIdMap_Find(kGlideHero);
        if (!hero)
            return;
        const double x = Game_BuiltinReal(hero, bv::x), z = rvalue_real(Game_Instance(hero, iv::z));
        GameValue topDown;
        Game_GetTargetSlot(int32_t(rvalue_real(Game_Instance(hero, iv::my_projection))), iv::top_down, topDown.p());
        const bool down = rvalue_real(topDown.p()) > 0.5;
        if (x < 100)
            topDownInside = topDownInside || down;
        else if (x > 130)
            topDownAfter = topDownAfter || down;
        crossed = crossed || x > kGlideWall;
        const bool gliding = rvalue_real(Game_Instance(hero, iv::parachute_mode)) > 0.5;
        if (x > kGlideLedge + 8 && x < kGlideLanding - 8) {
            glided = glided || gliding;
            touchedGap = touchedGap || z < 1;
        }
        if (CInstance* leaf = InstanceIdMap_Find(kGlideLeaf))
            leafBack = rvalue_real(Game_Instance(leaf, iv::disabled));
    });
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, 3);
    EXPECT_EQ(o.collected, 3);
    EXPECT_TRUE(o.resultShown);
    EXPECT_TRUE(topDownInside);
    EXPECT_FALSE(topDownAfter);
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(glided);
    EXPECT_FALSE(touchedGap);
    EXPECT_EQ(leafBack, 0);  // the leaf came back meanwhile
}

namespace {
constexpr int32_t kFlowersHero = 330006, kFlowersFlower = 330010, kFlowersDaisy = 330012;
}  // namespace

// The flowers' test level (tests/content/level_flowers.json, room 25 of its data file, with level
// 1's HUD code): the route jumps onto a bouncy flower, which throws the hero onto a platform 82
// high that a plain jump cannot reach (an orb there), walks off it, jumps onto a daisy (an orb on
// its head) and waits there until the daisy tips over and throws it off; the last orb lies beyond.
TEST_F(LevelRoute, BounceOnAFlowerAndRideADaisy)
{
    Start(SQ_LEVEL_FLOWERS);
    Frames(2);
    double highest = 0, flowerScale = 1;
    bool tipped = false, thrown = false;
    const Outcome o = Play(kRoomFirstLevel, "level_flowers.route", false, [&] {
        CInstance* hero = InstanceIdMap_Find(kFlowersHero);
        CInstance* flower = InstanceIdMap_Find(kFlowersFlower);
        CInstance* daisy = InstanceIdMap_Find(kFlowersDaisy);
        if (!hero || !flower || !daisy)
            return;
        const double z = rvalue_real(Game_Instance(hero, iv::z));
        highest = std::max(highest, z);
        flowerScale = std::max(flowerScale, rvalue_real(Game_Instance(flower, iv::jiggle)));
        const bool tipping = rvalue_real(Game_Instance(daisy, iv::tip_over)) == 1;
        tipped = tipped || tipping;
        thrown = thrown || (tipping && z < 32);
    });
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, 3);
    EXPECT_EQ(o.collected, 3);
    EXPECT_TRUE(o.resultShown);
    EXPECT_GT(highest, 82);
    EXPECT_GT(flowerScale, 1.1);
    EXPECT_TRUE(tipped);
    EXPECT_TRUE(thrown);
}

namespace {
constexpr int32_t kDecorHero = 330006, kDecorStick = 330020;
constexpr int32_t kDecorGrass[] = {330010, 330011, 330012};
}  // namespace

// The decor's test level (tests/content/level_decor.json, room 25 of its data file, with level 1's
// HUD code): the route walks east through three tall grass tufts, which bend under the hero and
// stand up again behind it, jumps onto a stick lying along the way, walks along its top and off
// its end, and takes the two orbs beyond.
TEST_F(LevelRoute, ThroughTallGrassAndOverAStick)
{
    Start(SQ_LEVEL_DECOR);
    Frames(2);
    double lowest[3] = {1, 1, 1}, last[3] = {0, 0, 0};
    bool onStick = false;
    double stickTop = -1;
    std::string trail;
    int frame = 0;
    const Outcome o = Play(kRoomFirstLevel, "level_decor.route", false, [&] {
        CInstance* hero = InstanceIdMap_Find(kDecorHero);
        CInstance* stick = InstanceIdMap_Find(kDecorStick);
        if (!hero || !stick)
            return;
        for (int i = 0; i < 3; ++i)
            if (CInstance* g = InstanceIdMap_Find(kDecorGrass[i])) {
                last[i] = rvalue_real(Game_Instance(g, iv::flatten));
                lowest[i] = std::min(lowest[i], last[i]);
            }
        stickTop = rvalue_real(Game_Instance(stick, iv::z)) + rvalue_real(Game_Instance(stick, gv::height));
        const double hz = rvalue_real(Game_Instance(hero, iv::z));
        onStick = onStick || (std::fabs(hz - stickTop) < 1e-6 && stickTop > 2);
        if (++frame % 10 == 0)
            trail += std::to_string(int(Game_BuiltinReal(hero, bv::x))) + "/" + std::to_string(hz) + " ";
    });
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, 2);
    EXPECT_EQ(o.collected, 2) << trail;
    EXPECT_TRUE(o.resultShown);
    EXPECT_DOUBLE_EQ(stickTop, 2.3);  // on the ground (from -0.5), 2.8 high
    EXPECT_TRUE(onStick) << trail;
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(lowest[i], 0.9) << "tuft " << i << " " << trail;
        EXPECT_EQ(last[i], 1) << "tuft " << i;  // upright again behind the hero
    }
}
