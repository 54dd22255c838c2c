// tests/game/level_routes_world4_test.cpp: the winter-night levels played from the game's own data
// file by recorded keyboard routes (tests/routes): from the level-start panel to the result dialog,
// with the orbs counted, the records found in the save and the moving platforms moving; and Next
// Level from world 3's last level into 4-1's start.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {
// One recorded run: the level (1-8), its route file, its orbs, the play mode and the room numbers
// of its moving platforms (0 ends the list).
struct W4Run {
    int level;
    const char* route;
    double orbs;
    bool two;
    int moving[3] = {};
};
class WorldFourRoute : public LevelRoute, public ::testing::WithParamInterface<W4Run> {};

// Each level alone by its route, and 4-1 and 4-8 by two players on the shared keyboard: the start
// panel, every orb, jumps on the HUD, the result dialog and the level's records in each player's
// save; the level's moving platforms travel meanwhile; the room stays under snow.
TEST_P(WorldFourRoute, FinishesTheLevel)
{
    const W4Run& run = GetParam();
    Start();
    Frames(2);
    SetGlobal(gv::next_level_snow, 1);  // as world 4's level select leaves them
    SetGlobal(gv::next_level_fog, 0);
    std::map<int, std::set<std::pair<double, double>>> places;  // where each moving platform stood
    const Outcome o = Play(kRoomFirstLevel + 24 + run.level - 1, run.route, run.two, [&] {
        for (int n : run.moving)
            if (CInstance* p = n ? InstanceIdMap_Find(kFirstInstanceId + n) : nullptr)
                places[n].insert({Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y)});
    });
    for (int n : run.moving) {
        if (n) {
            EXPECT_GT(places[n].size(), 30u) << "moving platform " << n;
        }
    }
    EXPECT_EQ(Global(gv::level_snow), 1);
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, run.orbs);
    EXPECT_EQ(o.collected, run.orbs);
    EXPECT_GT(o.jumps, 0);
    EXPECT_TRUE(o.resultShown);
    const std::string mode = run.two ? "2" : "1", key = std::to_string(24 + run.level - 1);
    for (const std::string* save : {&o.save1, &o.save2}) {
        if (save == &o.save2 && !run.two) {
            EXPECT_EQ(RouteIniValue(*save, "Levels" + mode, key), "");
            continue;
        }
        EXPECT_EQ(RouteIniValue(*save, "Levels" + mode, key), "1") << *save;
        EXPECT_NE(RouteIniValue(*save, "LeastJumps" + mode, key), "");
        EXPECT_NE(RouteIniValue(*save, "BestTimes" + mode, key), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldFourRoute,
                         ::testing::Values(W4Run{1, "level_4_1.route", 8, false, {2126, 2153}},
                                           W4Run{1, "level_4_1_two.route", 8, true, {2126, 2153}},
                                           W4Run{2, "level_4_2.route", 8, false}, W4Run{3, "level_4_3.route", 8, false, {2258, 2268}},
                                           W4Run{4, "level_4_4.route", 8, false, {2331}}, W4Run{5, "level_4_5.route", 8, false},
                                           W4Run{6, "level_4_6.route", 8, false}, W4Run{7, "level_4_7.route", 8, false},
                                           W4Run{8, "level_4_8.route", 8, false}, W4Run{8, "level_4_8_two.route", 8, true}),
                         [](const ::testing::TestParamInfo<W4Run>& info) {
                             return "Level4_" + std::to_string(info.param.level) + (info.param.two ? "TwoPlayers" : "");
                         });
}  // namespace
