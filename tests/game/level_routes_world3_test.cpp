// tests/game/level_routes_world3_test.cpp: the summer-night levels of world 3 played from the
// game's own data file by their recorded keyboard routes (tests/routes): from the level-start
// panel to the result dialog, with every orb taken, the records found in the save and, for the
// routes that measure a course, its jumps and time held to the level's challenge targets.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "objects/obj_global/challenge_tables.h"
#include "runner/room_switch.h"
#include "sqlevel/level_kinds.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {
constexpr int32_t kW3RoomFirst = kRoomFirstLevel + 16;  // rm_level_3_1
constexpr int32_t kW3RouteRainDrop = 25, kW3HiddenModel = 45;

// One recorded run: the level (1-8), its route file, the play mode, the numbers of the level's
// moving platforms (0 ends the list), whether the route collects the level's hidden model and
// whether it measures the course: a measuring one-player route finishes with jumps and seconds
// between 0.6 and 1 of the level's one-player targets, a two-player one within both of its; and
// whether the level is laid out for a person (its routes pressed as a person presses keys, within
// 0.9 of its time targets, and still finished with every jump pressed two frames late).
struct W3Run {
    int level;
    const char* route;
    bool two;
    int moving[8] = {};
    bool collects = false;
    bool measures = false;
    bool person = false;
};
// Each level's hidden model (its number in the room and its item; none in 3-5 and 3-7).
constexpr struct {
    int id;
    double item;
} kW3Hidden[8] = {{1727, 33}, {1779, 10}, {1823, 6}, {1873, 12}, {0, 0}, {1997, 34}, {0, 0}, {2101, 36}};
// Each level's orbs (3-2 has three more on the way to its green portal, 3-4 a tenth on the tower
// 1861, 3-5 a tenth riding the south hub's ferry and an eleventh on the walk into its yard portal).
constexpr double kW3Orbs[8] = {9, 12, 9, 10, 11, 9, 9, 9};
class WorldThreeRoute : public LevelRoute, public ::testing::WithParamInterface<W3Run> {};

// Each level played alone by its routes, and by two players on the shared keyboard where it has a
// two-player route: the start panel, all its orbs, jumps on the HUD, the result dialog and the
// level's records in each player's save, the recorded jumps and time within the level's targets
// where the route measures the course; the level's moving platforms travel meanwhile, each within
// its range, and the rain levels 3-3 and 3-6 rain (and only they). The level's hidden model waits
// in place with its item, or, where the route goes out of its way for it, is in the save. A level
// laid out for a person is finished within 0.9 of its time targets, its keys pressed as a person
// presses them, its fastest and two-player routes finished with every jump pressed two frames late
// too.
TEST_P(WorldThreeRoute, FinishesTheLevel)
{
    const W3Run& run = GetParam();
    Start();
    Frames(2);
    std::map<int, std::set<std::pair<double, double>>> places;  // where each moving platform stood
    double drops = 0;
    const Outcome o = Play(kW3RoomFirst + run.level - 1, run.route, run.two, [&] {
        for (int n : run.moving)
            if (CInstance* p = n ? InstanceIdMap_Find(100000 + n) : nullptr)
                places[n].insert({Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y)});
        drops = std::max(drops, Game_NativeReal(bn::instance_number, self, self, {double(kW3RouteRainDrop)}));
    });
    EXPECT_EQ(drops > 40, run.level == 3 || run.level == 6) << drops;
    // Each moving platform travelled, within the range it turns at (x_min to x_max, y_min to
    // y_max) where it has one.
    for (int n : run.moving) {
        if (!n)
            continue;
        SCOPED_TRACE(n);
        const std::set<std::pair<double, double>>& seen = places[n];
        EXPECT_GT(seen.size(), 10u);
        CInstance* p = InstanceIdMap_Find(100000 + n);
        ASSERT_NE(p, nullptr);
        const struct {
            const char *low, *high;
            bool x;
        } kRanges[] = {{"x_min", "x_max", true}, {"y_min", "y_max", false}};
        for (const auto& r : kRanges) {
            // A platform with no range along an axis keeps the -1 its Create stores there.
            const auto bound = [p](const char* name) { return LevelThing_Var(p, GameVariable_Slot(name, int32_t(std::strlen(name)))); };
            const double lo = bound(r.low), hi = bound(r.high);
            if (!(hi > 0))
                continue;
            const double extent = 16 * Stored(p, r.x ? "image_xscale" : "image_yscale");
            for (const auto& [x, y] : seen) {
                EXPECT_GE(r.x ? x : y, lo - 1e-6) << r.low;
                EXPECT_LE((r.x ? x : y) + extent, hi + 1e-6) << r.high;
            }
        }
    }
    ExpectFinished(o, kW3Orbs[run.level - 1], 16 + run.level - 1, run.two);
    if (run.measures) {
        ExpectWithinTargets(o, 16 + run.level - 1, run.two, true, true, run.person ? 0.9 : 1);
    }
    if (run.person) {
        ExpectPressedAsAPersonDoes(run.route);
        if (!run.collects) {  // the fastest route and the two-player one: every jump two frames late
            const Outcome late = Play(kW3RoomFirst + run.level - 1, run.route, run.two, {}, false, 2);
            EXPECT_TRUE(late.resultShown) << "jumps two frames late";
            EXPECT_EQ(late.collected, kW3Orbs[run.level - 1]) << "jumps two frames late";
        }
    }
    const auto& hidden = kW3Hidden[run.level - 1];
    if (!hidden.id)
        return;
    CInstance* model = InstanceIdMap_Find(100000 + hidden.id);
    const std::string item = std::to_string(int(hidden.item));
    if (run.collects) {
        EXPECT_EQ(model, nullptr) << "collected";
        EXPECT_EQ(RouteIniValue(o.save1, std::string("HiddenModels") + (run.two ? "2" : "1"), item), "1");
        return;
    }
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->i_objindex, kW3HiddenModel);
    EXPECT_EQ(Stored(model, "item"), hidden.item);
    EXPECT_EQ(RouteIniValue(o.save1, std::string("HiddenModels") + (run.two ? "2" : "1"), item), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldThreeRoute,
                         ::testing::Values(W3Run{1, "level_3_1.route", false, {}, false, true, true},
                                           W3Run{1, "level_3_1_fewest.route", false, {}, false, true, true},
                                           W3Run{1, "level_3_1_model.route", false, {}, true, false, true},
                                           W3Run{1, "level_3_1_two.route", true, {}, false, true, true},
                                           W3Run{2, "level_3_2.route", false, {1758, 1759, 1760, 1774}, false, true, true},
                                           W3Run{2, "level_3_2_model.route", false, {1758, 1759, 1760, 1774}, true, false, true},
                                           W3Run{2, "level_3_2_two.route", true, {1758, 1759, 1760, 1774}, false, true, true},
                                           W3Run{3, "level_3_3.route", false, {}, false, true, true},
                                           W3Run{3, "level_3_3_model.route", false, {}, true, false, true},
                                           W3Run{3, "level_3_3_two.route", true, {}, false, true, true},
                                           W3Run{4, "level_3_4.route", false, {1843, 1865, 1866}, false, true, true},
                                           W3Run{4, "level_3_4_model.route", false, {1843, 1865, 1866}, true, false, true},
                                           W3Run{4, "level_3_4_two.route", true, {1843, 1865, 1866}, false, true, true},
                                           W3Run{5, "level_3_5.route", false, {1906, 1907, 1924, 1925, 1926, 1927, 1928, 1929}, false, true, true},
                                           W3Run{5, "level_3_5_two.route", true, {1906, 1907, 1924, 1925, 1926, 1927, 1928, 1929}, false, true, true},
                                           W3Run{6, "level_3_6.route", false, {}, false, true, true},
                                           W3Run{6, "level_3_6_model.route", false, {}, true, false, true},
                                           W3Run{6, "level_3_6_two.route", true, {}, false, true, true},
                                           W3Run{7, "level_3_7.route", false, {2034}, false, true, true},
                                           W3Run{7, "level_3_7_two.route", true, {2034}, false, true, true},
                                           W3Run{8, "level_3_8.route", false, {}, false, true, true},
                                           W3Run{8, "level_3_8_model.route", false, {}, true, false, true},
                                           W3Run{8, "level_3_8_two.route", true, {}, false, true, true}),
                         [](const ::testing::TestParamInfo<W3Run>& info) {
                             const std::string name = "Level3_" + std::to_string(info.param.level);
                             return name + (info.param.two                              ? "TwoPlayers"
                                            : info.param.collects                       ? "HiddenModel"
                                            : std::strstr(info.param.route, "_fewest") ? "FewestJumps"
                                                                                        : "");
                         });
}  // namespace
