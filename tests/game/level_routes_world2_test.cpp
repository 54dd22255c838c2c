// tests/game/level_routes_world2_test.cpp: the winter levels (world 2) played from the game's own
// data file by recorded keyboard routes (tests/routes): from the level-start panel to the result
// dialog, with the orbs counted, the records found in the save, the moving platforms moving and the
// top-down rooms' cameras looking down; and the way into the world from the last level of world 1.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "objects/obj_player/hero.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {
// One recorded run: the level (1-8 of world 2), its route file, its orbs, the play mode, the room
// numbers of its moving platforms (0 ends the list), whether it measures the course against the
// level's targets, the item of the hidden model the route collects (-1: none) and whether it is
// a person's route (see below).
struct W2Run {
    int level;
    const char* route;
    double orbs;
    bool two;
    int moving[7] = {};
    bool measures = false;
    int item = -1;
    bool person = false;
};
class WorldTwoRoute : public LevelRoute, public ::testing::WithParamInterface<W2Run> {};

// The cameras of a room played top-down below 48 (2-2 and 2-6), watched frame by frame in play:
// each hero's camera looks down exactly while its feet were below 48 as the step began, its tilt
// moves 0.05 a step (lag 1) towards 0.7 looking down and towards 1 again, and its eye stands
// where the chase camera's formula puts it for that tilt and distance, with two players' spread.
struct TopDownWatch {
    std::map<double, std::pair<double, double>> before;  // each player's feet and tilt after the frame before
    int lookingDown = 0, level = 0, wrongFlag = 0, wrongStep = 0, wrongEye = 0;

    void Frame(QXObjectBase* self, bool twoPlayer)
    {
        if (Game_GlobalReal(gv::dialog_exists) > 0.5 || Game_GlobalReal(gv::pause) > 0.5) {
            before.clear();  // the cameras are parked or held while a dialog is open or the game paused
            return;
        }
        Game_With(kObjPlayer, self, self, [&](QXObjectBase* hero, QXObjectBase*) {
            const double player = Game_InstanceReal(hero, iv::player), z = Game_InstanceReal(hero, iv::z);
            const double a = Hero_CameraGet(hero, iv::cam_angle), d = Hero_CameraGet(hero, iv::cam_distance);
            const bool down = Hero_CameraGet(hero, iv::top_down) > 0.5;
            if (const auto was = before.find(player); was != before.end()) {
                wrongFlag += down != (was->second.first < 48);
                const double step = (down ? -0.05 : 0.05) * Game_GlobalReal(gv::lag);
                wrongStep += std::fabs(a - std::clamp(was->second.second + step, 0.7, 1.0)) > 1e-9;
            }
            const double k = twoPlayer ? 0.38 : 0.25, lift = twoPlayer ? 600 + (1 - a) * 3.334 * 175 : 600;
            const double hx = Game_BuiltinReal(hero, bv::x), hy = Game_BuiltinReal(hero, bv::y);
            wrongEye += std::fabs(Hero_CameraGet(hero, iv::cam_z) - (z + d / 2.5 + 16 - (a - 1) * lift)) > 1e-6 ||
                        std::fabs(std::hypot(Hero_CameraGet(hero, iv::cam_x) - hx, Hero_CameraGet(hero, iv::cam_y) - hy) -
                                  d * (a + (1 - a) * 3.334 * k)) > 1e-6;
            lookingDown += down && a == 0.7;
            level += !down && a == 1;
            before[player] = {z, a};
        });
    }
};

constexpr int32_t kW2FirstRoom = kRoomFirstLevel + 8;  // rm_level_2_1

// Each winter level played alone by its routes, and by two players on the shared keyboard by its
// two-player route where it has one: the start panel, every orb, jumps on the HUD (the orb on the
// low platform needs one), the result dialog and the level's records in each player's save under
// the mode's sections (levels 9-16, keys 8-15); the level's moving platforms travel meanwhile, snow
// falls, and in the two-player runs player 2's hero walks on the arrows; in the top-down rooms the
// cameras look down as the chase camera's rules say (TopDownWatch).
TEST_P(WorldTwoRoute, FinishesTheLevel)
{
    const W2Run& run = GetParam();
    Start();
    Frames(2);
    std::map<int, std::set<std::pair<double, double>>> places;  // where each moving platform stood
    double flakes = 0, secondFrom = -1, secondMoved = 0;  // how far player 2's hero went from its start
    SetGlobal(gv::next_level_snow, 1);  // the winter look, as the level select and Next Level set it
    SetGlobal(gv::next_level_fog, 1);
    const bool topDown = run.level == 2 || run.level == 6;
    TopDownWatch cameras;
    const Outcome o = Play(kW2FirstRoom + run.level - 1, run.route, run.two, [&] {
        if (topDown)
            cameras.Frame(self, run.two);
        for (int n : run.moving)
            if (CInstance* p = n ? InstanceIdMap_Find(kFirstInstanceId + n) : nullptr)
                places[n].insert({Game_BuiltinReal(p, bv::x), Game_BuiltinReal(p, bv::y)});
        flakes = std::max(flakes, Game_NativeReal(bn::instance_number, self, self, {24}));
        Game_With(kObjPlayer, self, self, [&](QXObjectBase* h, QXObjectBase*) {
            if (rvalue_real(Game_Instance(h, iv::player)) != 2)
                return;
            const double x = Game_BuiltinReal(h, bv::x);
            secondFrom = secondFrom < 0 ? x : secondFrom;
            secondMoved = std::max(secondMoved, std::fabs(x - secondFrom));
        });
    });
    EXPECT_EQ(secondMoved > 50, run.two) << secondMoved;  // on the arrows in two-player mode
    for (int n : run.moving) {
        if (n) {  // 2-7's shuttle 1607 has the shortest run: 30 units, slowly
            EXPECT_GT(places[n].size(), 24u) << "moving platform " << n;
        }
    }
    EXPECT_GT(flakes, 0);
    if (topDown) {
        EXPECT_EQ(cameras.wrongFlag, 0);
        EXPECT_EQ(cameras.wrongStep, 0);
        EXPECT_EQ(cameras.wrongEye, 0);
        EXPECT_GT(cameras.lookingDown, 1200);  // twenty seconds and more of play, looking down
        EXPECT_EQ(cameras.level > 0, run.level == 6);  // level again only on 2-6's lookout, at 48
    }
    ExpectFinished(o, run.orbs, 8 + run.level - 1, run.two);
    // The figures the records keep against the level's targets: a one-player route between 0.6
    // and 1 of each (the course asks that much of the fastest and most sparing player), a
    // two-player route within both.
    if (run.measures) {
        ExpectWithinTargets(o, 8 + run.level - 1, run.two);
    }
    if (run.item >= 0) {
        EXPECT_EQ(rvalue_real(rvalue_array_ref(Game_Global(gv::collected_models), run.item)), 1);
    }
    // A person's route: keys held and spaced as fingers press them; a measuring route (the fastest
    // or the fewest jumps alone, or the two players') leaves a person a tenth of the time target and
    // still finishes with every jump pressed two frames late.
    if (run.person) {
        ExpectPressedAsAPersonDoes(run.route);
        if (run.measures) {
            ExpectWithinTargets(o, 8 + run.level - 1, run.two, false, true, 0.9);
            const Outcome late = Play(kW2FirstRoom + run.level - 1, run.route, run.two, {}, false, 2);
            ExpectFinished(late, run.orbs, 8 + run.level - 1, run.two);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldTwoRoute,
                         ::testing::Values(W2Run{1, "level_2_1.route", 18, false, {1320}, true, -1, true},
                                           W2Run{1, "level_2_1_hidden.route", 18, false, {1320}, false, 13, true},
                                           W2Run{1, "level_2_1_two.route", 18, true, {1320}, true, -1, true},
                                           W2Run{2, "level_2_2.route", 54, false, {}, true, -1, true},
                                           W2Run{2, "level_2_2_two.route", 54, true, {}, true, -1, true},
                                           W2Run{3, "level_2_3.route", 14, false, {}, true, -1, true},
                                           W2Run{3, "level_2_3_hidden.route", 14, false, {}, false, 37, true},
                                           W2Run{3, "level_2_3_two.route", 14, true, {}, true, -1, true},
                                           W2Run{4, "level_2_4.route", 22, false, {}, true, -1, true},
                                           W2Run{4, "level_2_4_two.route", 22, true, {}, true, -1, true},
                                           W2Run{5, "level_2_5.route", 24, false, {}, true, -1, true},
                                           W2Run{5, "level_2_5_hidden.route", 24, false, {}, true, 5, true},
                                           W2Run{5, "level_2_5_two.route", 24, true, {}, true, -1, true},
                                           W2Run{6, "level_2_6.route", 19, false, {}, true, -1, true},
                                           W2Run{6, "level_2_6_fewest.route", 19, false, {}, true, -1, true},
                                           W2Run{6, "level_2_6_two.route", 19, true, {}, true, -1, true},
                                           W2Run{7, "level_2_7.route", 29, false, {1607, 1608, 1609, 1610, 1611, 1612}, true, -1, true},
                                           W2Run{7, "level_2_7_hidden.route", 29, false, {1607, 1608, 1609, 1610, 1611, 1612}, true, 31, true},
                                           W2Run{7, "level_2_7_two.route", 29, true, {1607, 1608, 1609, 1610, 1611, 1612}, true, -1, true},
                                           W2Run{8, "level_2_8.route", 35, false, {1668}, true, -1, true},
                                           W2Run{8, "level_2_8_hidden.route", 35, false, {1668}, false, 7, true},
                                           W2Run{8, "level_2_8_two.route", 35, true, {1668}, true, -1, true}),
                         [](const ::testing::TestParamInfo<W2Run>& info) {
                             return "Level2_" + std::to_string(info.param.level) + (info.param.two ? "TwoPlayers" : "") +
                                    (info.param.item >= 0 ? "HiddenModel" : "") +
                                    (std::strstr(info.param.route, "_fewest") ? "FewestJumps" : "");
                         });
}  // namespace

namespace {
class WorldTwoEntry : public LevelRoute {};

// After the last level of a world, the result dialog's Next Level (Enter, its first button) fades
// into the next world's first level under that world's look (winter: snow and fog; summer night:
// fog; winter night: snow), where the level-start dialog of its level opens over one hero.
TEST_F(WorldTwoEntry, NextLevelAfterAWorldsLastLevelOpensTheNextWorld)
{
    Start();
    Frames(2);
    SetUpPlayers(false);
    const struct {
        int last;              // the finished level's room, from the first level's
        double snow, fog;      // the look after
        const char* title;
    } kCases[] = {{7, 1, 1, "Level 9 Start"}, {15, 0, 1, "Level 17 Start"}, {23, 1, 0, "Level 25 Start"}};
    double snow = 0, fog = 0;  // the look of world 1
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        SetGlobal(gv::button_crumbs, 3);  // the menus' trail down to the level select, as the player came
        SetGlobal(gv::next_level_snow, snow);
        SetGlobal(gv::next_level_fog, fog);
        SwitchRoom(kRoomFirstLevel + c.last);
        std::string error;
        PlayRoute("1.5 vk_enter down\n1.6 vk_enter up\n2.0 end\n", error);
        ASSERT_EQ(error, "");
        QXObjectBase* hud = nullptr;
        Game_With(kObjHud, self, self, [&hud](QXObjectBase* h, QXObjectBase*) { hud = h; });
        ASSERT_NE(hud, nullptr);
        cll_Object_obj_hud_Alarm_1(hud, hud);  // the finish, as the last orb arms it
        QXObjectBase* result = Dialog();
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(Game_True(Game_Instance(result, iv::level_end)));
        PlayRoute("0.5 vk_enter down\n0.6 vk_enter up\n4.0 end\n", error);
        ASSERT_EQ(error, "");
        ASSERT_EQ(Run_RoomIndex(), kRoomFirstLevel + c.last + 1);
        EXPECT_EQ(Global(gv::level_snow), c.snow);
        EXPECT_EQ(Global(gv::level_fog), c.fog);
        QXObjectBase* start = Dialog();
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(Game_True(Game_Instance(start, iv::level_start)));
        EXPECT_EQ(ValueText(Game_Instance(start, iv::title)), c.title);
        EXPECT_EQ(Game_NativeReal(bn::instance_number, self, self, {double(kObjPlayer)}), 1);
        snow = c.snow;
        fog = c.fog;
    }
}

class WorldTwoWayBack : public LevelRoute {};

// 2-7: a hero who falls from the heights climbs back within a few seconds, not by the start's
// stair: from the snow under the shuttles' row (the low platform west of the bridge, its flower,
// whose bounce reaches the bridge, and the bridge's flower onto the tree of 200, 1615); from the
// snow east of the bridge (the stumps of 33 and 66 against its east side, then the same flower);
// and from the ridge's end up to the ledge of 235 (the stumps of 135 and 170 beside the lift 1612,
// which runs alongside the ledge 1593, or on up the still stump of 200 against the ledge).
TEST_F(WorldTwoWayBack, FromTheSnowAndTheRidgeBackOntoTheHeights)
{
    struct Box {
        double x0, x1, y0, y1, z;  // a stretch of a top (or of the snow) at its height
        bool Holds(double hx, double hy, double hz) const { return hx > x0 && hx < x1 && hy > y0 && hy < y1 && hz == z; }
    };
    const struct {
        const char* route;
        Box from, to;
    } kCases[] = {
        {"level_2_7_back.route", {600, 964, 340, 420, 0}, {964, 1012, 340, 400, 200}},
        {"level_2_7_back_east.route", {1120, 1200, 440, 520, 0}, {964, 1012, 340, 400, 200}},
        {"level_2_7_back_west.route", {552, 600, 588, 652, 100}, {504, 600, 340, 468, 235}},
        {"level_2_7_back_stair.route", {552, 600, 588, 652, 100}, {504, 600, 340, 468, 235}},
    };
    Start();
    Frames(2);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.route);
        SetGlobal(gv::next_level_snow, 1);
        SetGlobal(gv::next_level_fog, 1);
        int frame = 0, from = -1, up = -1;  // the last frame the hero stood at the start of the way, then the top
        Play(kW2FirstRoom + 6, c.route, false, [&] {
            ++frame;
            Game_With(kObjPlayer, self, self, [&](QXObjectBase* h, QXObjectBase*) {
                const double x = Game_BuiltinReal(h, bv::x), y = Game_BuiltinReal(h, bv::y);
                const double z = rvalue_real(Game_Instance(h, iv::z));
                if (up < 0 && c.from.Holds(x, y, z))
                    from = frame;
                if (from >= 0 && up < 0 && c.to.Holds(x, y, z))
                    up = frame;
            });
        });
        ASSERT_GE(from, 0);
        ASSERT_GT(up, from);
        EXPECT_LT(up - from, 8 * 60) << "frames from the way's foot to the top";
    }
}
}  // namespace
