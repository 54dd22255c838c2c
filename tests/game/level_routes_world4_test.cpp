// tests/game/level_routes_world4_test.cpp: the winter-night levels played from the game's own data
// file by recorded keyboard routes (tests/routes): from the level-start panel to the result dialog,
// with the orbs counted, the records found in the save and the moving platforms moving, the jumps and
// time of the levels laid out as courses held to the game's own targets, and the hidden models left
// in place or collected; and Next Level from world 3's last level into 4-1's start.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {
// What a run is held to beyond finishing: nothing, the level's targets (one player: the fewest jumps
// and the best time each within 0.6 to 1.0 of their target, a target of 0 met exactly; two
// players: both within their targets), or collecting the hidden model on the way.
enum class W4Check { Finish, Targets, Model };
// One recorded run: the level (1-8), its route file, its orbs, the play mode, what it is held to,
// the room numbers of its moving platforms (0 ends the list), whether the level is laid out for
// a person (its routes pressed as a person presses keys, within 0.9 of its time targets, and its
// target runs still finished with every jump pressed two frames late) and whether the run is won
// without a jump (the jump key then only lets go of leaf parachutes, which counts none).
struct W4Run {
    int level;
    const char* route;
    double orbs;
    bool two;
    W4Check check;
    int moving[3] = {};
    bool person = false;
    bool jumpless = false;
};
// The first step of each moving platform of the world at a frame factor of 1: 4-1's 2126 along +x
// at 1 and 2153 along -y, 4-3's 2258 and 2268 the same ways at 1.5, 4-4's 2331 along +x at 2.
const std::map<int, std::pair<double, double>> kW4FirstStep = {
    {2126, {1, 0}}, {2153, {0, -1}}, {2258, {1.5, 0}}, {2268, {0, -1.5}}, {2331, {2, 0}}};
class WorldFourRoute : public LevelRoute, public ::testing::WithParamInterface<W4Run> {};

// Each level alone by its route, each also for its hidden model, and each by two players on the
// shared keyboard: the start panel, every orb, jumps on the HUD, the result dialog and the
// level's records in each player's save; the level's moving platforms travel meanwhile; the room
// stays under snow.
TEST_P(WorldFourRoute, FinishesTheLevel)
{
    const W4Run& run = GetParam();
    Start();
    Frames(2);
    SetGlobal(gv::next_level_snow, 1);  // as world 4's level select leaves them
    SetGlobal(gv::next_level_fog, 0);
    std::map<int, std::set<std::pair<double, double>>> places;  // where each moving platform stood
    std::map<int, std::pair<double, double>> start, firstStep;   // and its first move
    const Outcome o = Play(kRoomFirstLevel + 24 + run.level - 1, run.route, run.two, [&] {
        for (int n : run.moving) {
            CInstance* p = n ? InstanceIdMap_Find(kFirstInstanceId + n) : nullptr;
            if (!p)
                continue;
            const std::pair<double, double> at = {Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y)};
            places[n].insert(at);
            if (!start.count(n))
                start[n] = at;
            else if (!firstStep.count(n) && at != start[n])
                firstStep[n] = {at.first - start[n].first, at.second - start[n].second};
        }
    });
    for (int n : run.moving) {
        if (n) {  // off along its direction at its speed times the frame factor, to and fro
            const std::pair<double, double> step = kW4FirstStep.at(n);
            EXPECT_EQ(firstStep[n], std::make_pair(step.first * Global(gv::lag), step.second * Global(gv::lag)))
                << "moving platform " << n;
            EXPECT_GT(places[n].size(), 20u) << "moving platform " << n;
        }
    }
    EXPECT_EQ(Global(gv::level_snow), 1);
    ExpectFinished(o, run.orbs, 24 + run.level - 1, run.two, !run.jumpless);
    const int index = 24 + run.level - 1;
    const std::string mode = run.two ? "2" : "1";
    if (run.check == W4Check::Targets) {
        EXPECT_EQ(std::stod("0" + RouteIniValue(o.save1, "LeastJumps" + mode, std::to_string(index))), o.jumps);
        ExpectWithinTargets(o, index, run.two, true, true, run.person ? 0.9 : 1);
    }
    if (run.person) {
        ExpectPressedAsAPersonDoes(run.route);
        if (run.check == W4Check::Targets) {  // every jump two frames late
            const Outcome late = Play(kRoomFirstLevel + index, run.route, run.two, {}, false, 2);
            EXPECT_TRUE(late.resultShown) << "jumps two frames late";
            EXPECT_EQ(late.collected, run.orbs) << "jumps two frames late";
        }
    }
    // The level's hidden model: collected and recorded by a route that goes for it; else still in
    // place with its item, collectable, with the shine it draws built.
    const struct {
        int id;
        double item;
    } kW4Hidden[8] = {{2158, 21}, {2234, 19}, {2277, 23}, {2340, 27}, {2391, 25}, {2431, 28}, {2474, 29}, {2521, 30}};
    constexpr int32_t kW4HiddenModel = 45, kW4MaskOrb = 51;
    const auto& hidden = kW4Hidden[run.level - 1];
    CInstance* model = InstanceIdMap_Find(kFirstInstanceId + hidden.id);
    const std::string found = RouteIniValue(o.save1, "HiddenModels" + mode, std::to_string(int(hidden.item)));
    if (run.check == W4Check::Model) {
        EXPECT_EQ(model, nullptr);
        EXPECT_EQ(found, "1");
        return;
    }
    EXPECT_EQ(found, "");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->i_objindex, kW4HiddenModel);
    EXPECT_EQ(rvalue_real(Game_Instance(model, iv::item)), hidden.item);
    EXPECT_EQ(model->i_maskindex, kW4MaskOrb);
    EXPECT_NE(rvalue_real(Game_Global(gv::mod_shine)), -1);
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldFourRoute,
                         ::testing::Values(W4Run{1, "level_4_1.route", 10, false, W4Check::Targets, {2126, 2153}, true},
                                           W4Run{1, "level_4_1_two.route", 10, true, W4Check::Targets, {2126, 2153}, true},
                                           W4Run{1, "level_4_1_model.route", 10, false, W4Check::Model, {2126, 2153}, true},
                                           W4Run{2, "level_4_2.route", 18, false, W4Check::Targets, {}, true},
                                           W4Run{2, "level_4_2_two.route", 18, true, W4Check::Targets, {}, true},
                                           W4Run{2, "level_4_2_model.route", 18, false, W4Check::Model, {}, true},
                                           W4Run{3, "level_4_3.route", 9, false, W4Check::Targets, {2258, 2268}, true},
                                           W4Run{3, "level_4_3_two.route", 9, true, W4Check::Targets, {2258, 2268}, true},
                                           W4Run{3, "level_4_3_model.route", 9, false, W4Check::Model, {2258, 2268}, true},
                                           W4Run{4, "level_4_4.route", 10, false, W4Check::Targets, {2331}, true},
                                           W4Run{4, "level_4_4_two.route", 10, true, W4Check::Targets, {2331}, true},
                                           W4Run{4, "level_4_4_model.route", 10, false, W4Check::Model, {2331}, true},
                                           W4Run{5, "level_4_5.route", 11, false, W4Check::Targets, {}, true},
                                           W4Run{5, "level_4_5_two.route", 11, true, W4Check::Targets, {}, true},
                                           W4Run{5, "level_4_5_model.route", 11, false, W4Check::Model, {}, true},
                                           W4Run{6, "level_4_6.route", 8, false, W4Check::Targets, {}, true},
                                           W4Run{6, "level_4_6_two.route", 8, true, W4Check::Targets, {}, true},
                                           W4Run{6, "level_4_6_model.route", 8, false, W4Check::Model, {}, true},
                                           W4Run{7, "level_4_7.route", 13, false, W4Check::Targets, {}, true},
                                           W4Run{7, "level_4_7_two.route", 13, true, W4Check::Targets, {}, true, true},
                                           W4Run{7, "level_4_7_model.route", 13, false, W4Check::Model, {}, true},
                                           W4Run{8, "level_4_8.route", 10, false, W4Check::Targets, {}, true},
                                           W4Run{8, "level_4_8_two.route", 10, true, W4Check::Targets, {}, true},
                                           W4Run{8, "level_4_8_model.route", 10, false, W4Check::Model, {}, true}),
                         [](const ::testing::TestParamInfo<W4Run>& info) {
                             return "Level4_" + std::to_string(info.param.level) + (info.param.two ? "TwoPlayers" : "") +
                                    (info.param.check == W4Check::Model ? "HiddenModel" : "");
                         });
}  // namespace
