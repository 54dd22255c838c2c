// tests/game/level_routes_worldb_test.cpp: the bonus levels played from the game's own data file
// by recorded keyboard routes (tests/routes), entered from the bonus level select: from the
// level-start panel to the result dialog, with the orbs counted and the records in the save.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {
constexpr int32_t kObjButterfly = 34, kBonusRouteRainDrop = 25;

// One recorded run: the bonus level (1-8), its route file, its orbs, the play mode and the room
// numbers of its moving platforms (0 ends the list).
struct BonusRun {
    int level;
    const char* route;
    double orbs;
    bool two;
    int moving[3] = {};
};
class BonusRoute : public LevelRoute, public ::testing::WithParamInterface<BonusRun> {};

TEST_P(BonusRoute, FinishesTheLevel)
{
    const BonusRun& run = GetParam();
    Start();
    Frames(2);
    std::map<int, std::set<std::pair<double, double>>> places;  // where each moving platform stood
    std::set<std::pair<double, double>> butterflies;             // where the butterflies flew
    double drops = 0, leaves = 0;                                // the most rain drops and falling leaves at once
    const Outcome o = Play(kRoomFirstBonus + run.level - 1, run.route, run.two, [&] {
        for (int n : run.moving)
            if (CInstance* p = n ? InstanceIdMap_Find(100000 + n) : nullptr)
                places[n].insert({Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y)});
        Game_With(kObjButterfly, self, self, [&butterflies](QXObjectBase* b, QXObjectBase*) {
            butterflies.insert({Game_BuiltinReal(b, bv::x), Game_BuiltinReal(b, bv::y)});
            // inside the room
            EXPECT_GT(Game_BuiltinReal(b, bv::x), 16);
            EXPECT_LT(Game_BuiltinReal(b, bv::x), Game_BuiltinReal(b, bv::room_width) - 16);
            EXPECT_GT(Game_BuiltinReal(b, bv::y), 16);
            EXPECT_LT(Game_BuiltinReal(b, bv::y), Game_BuiltinReal(b, bv::room_height) - 16);
        });
        double falling = 0;
        Game_With(kObjFallenLeaf, self, self, [&falling](QXObjectBase* l, QXObjectBase*) { falling += Game_True(Game_Instance(l, iv::falling)); });
        leaves = std::max(leaves, falling);
        drops = std::max(drops, Game_NativeReal(bn::instance_number, self, self, {double(kBonusRouteRainDrop)}));
    });
    // Rain in b-2 and b-6, leaves falling in b-2, b-3 and b-7, butterflies flying their paths in
    // b-2 and b-7.
    const int l = run.level;
    EXPECT_EQ(drops > 50, l == 2 || l == 6) << drops;
    EXPECT_EQ(leaves > 0, l == 2 || l == 3 || l == 7) << leaves;
    EXPECT_EQ(butterflies.size() > 30, l == 2 || l == 7) << butterflies.size();
    for (int n : run.moving) {
        if (n) {
            EXPECT_GT(places[n].size(), 30u) << "moving platform " << n;
        }
    }
    EXPECT_TRUE(o.startShown);
    EXPECT_EQ(o.orbs, run.orbs);
    EXPECT_EQ(o.collected, run.orbs);
    EXPECT_GT(o.jumps, 0);
    EXPECT_TRUE(o.resultShown);
    const std::string mode = run.two ? "2" : "1", key = std::to_string(32 + run.level - 1);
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

INSTANTIATE_TEST_SUITE_P(Levels, BonusRoute,
                         ::testing::Values(BonusRun{1, "level_b_1.route", 9, false}, BonusRun{1, "level_b_1_two.route", 9, true},
                                           BonusRun{2, "level_b_2.route", 9, false}, BonusRun{3, "level_b_3.route", 9, false},
                                           BonusRun{4, "level_b_4.route", 9, false},
                                           BonusRun{5, "level_b_5.route", 9, false, {2840}},
                                           BonusRun{6, "level_b_6.route", 9, false, {2877, 2896}},
                                           BonusRun{7, "level_b_7.route", 9, false}, BonusRun{8, "level_b_8.route", 9, false}),
                         [](const ::testing::TestParamInfo<BonusRun>& info) {
                             return "LevelB_" + std::to_string(info.param.level) + (info.param.two ? "TwoPlayers" : "");
                         });
}  // namespace
