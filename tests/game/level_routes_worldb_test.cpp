// tests/game/level_routes_worldb_test.cpp: the bonus levels played from the game's own data file
// by recorded keyboard routes (tests/routes): from the level-start panel to the result dialog,
// with the orbs counted and the records in the save; each also entered from the bonus
// level select and left by the result dialog's Next Level.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "objects/obj_player/hero.h"
#include "object/instance.h"
#include "runner/room_switch.h"
#include "runner/runner_app.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {
constexpr int32_t kBonusRouteButterfly = 34, kBonusRouteRainDrop = 25;

// One recorded run: the bonus level (1-8), its route file, its orbs, the play mode, the room
// numbers of its moving platforms (0 ends the list), whether the level is laid out as a course
// sized to its challenges, the item of the hidden model the route collects (null: none), and
// whether the level is laid out for a person (its routes pressed as a person presses keys, within
// 0.9 of its time targets, and still finished with every jump pressed two frames late).
struct BonusRun {
    int level;
    const char* route;
    double orbs;
    bool two;
    int moving[3] = {};
    bool course = false;
    const char* model = nullptr;
    bool person = false;
};
class BonusRoute : public LevelRoute, public ::testing::WithParamInterface<BonusRun> {
protected:
    // A run's challenge target in its mode (jump_challenges or time_challenges).
    static double Target(int32_t slot, const BonusRun& run)
    {
        return rvalue_real(array_lvalue(Game_Global(slot), (run.two ? 32000 : 0) + 32 + run.level - 1));
    }
};

// Each bonus level played alone by its routes, and some also by two players on the shared keyboard:
// the start panel, every orb, jumps on the HUD (none where the level is won without one), the
// result dialog and the level's records under its key (32-39) in each player's save; its moving
// platforms travel, and its weather and critters show as the room's spawners and paths make them;
// a level laid out as a course is finished within its targets, and a route's hidden model is kept;
// a level laid out for a person within 0.9 of its time target, its keys pressed as a person
// presses them, its fastest and two-player routes finished with every jump two frames late too.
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
        Game_With(kBonusRouteButterfly, self, self, [&butterflies](QXObjectBase* b, QXObjectBase*) {
            butterflies.insert({Game_BuiltinReal(b, bv::x), Game_BuiltinReal(b, bv::y)});
            // the path lies inside the room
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
    if (l == 2 || l == 3 || l == 7) {  // the spawners' leaves have their model (a leaf is placed)
        EXPECT_NE(rvalue_real(Game_Global(gv::mod_fallen_leaf)), -1);
    }
    for (int n : run.moving) {
        if (n) {
            EXPECT_GT(places[n].size(), 30u) << "moving platform " << n;
        }
    }
    ExpectFinished(o, run.orbs, 32 + run.level - 1, run.two, !run.course || Target(gv::jump_challenges, run) > 0);
    if (run.course && !run.model) {
        // A one-player route finishes within the level's targets and at 0.6 of them or above (a
        // target of 0 jumps held at 0); a two-player route within the two-player targets. (The
        // detour for a hidden model may cost more.)
        const std::string mode = run.two ? "2" : "1", key = std::to_string(32 + run.level - 1);
        EXPECT_EQ(std::stod("0" + RouteIniValue(o.save1, "LeastJumps" + mode, key)), o.jumps);
        EXPECT_GT(std::stod("0" + RouteIniValue(o.save1, "BestTimes" + mode, key)), 0);
        ExpectWithinTargets(o, 32 + run.level - 1, run.two, true, true, run.person ? 0.9 : 1);
    }
    if (run.model) {
        EXPECT_EQ(RouteIniValue(o.save1, std::string("HiddenModels") + (run.two ? "2" : "1"), run.model), "1") << o.save1;
    }
    if (run.person) {
        ExpectPressedAsAPersonDoes(run.route);
        if (!run.model) {  // the fastest route and the two-player one: every jump two frames late
            const Outcome late = Play(kRoomFirstBonus + run.level - 1, run.route, run.two, {}, false, 2);
            EXPECT_TRUE(late.resultShown) << "jumps two frames late";
            EXPECT_EQ(late.collected, run.orbs) << "jumps two frames late";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BonusRoute,
                         ::testing::Values(BonusRun{1, "level_b_1.route", 13, false, {}, true, nullptr, true},
                                           BonusRun{1, "level_b_1_model.route", 13, false, {}, true, "1", true},
                                           BonusRun{1, "level_b_1_two.route", 13, true, {}, true, nullptr, true},
                                           BonusRun{2, "level_b_2.route", 17, false, {}, true, nullptr, true},
                                           BonusRun{2, "level_b_2_model.route", 17, false, {}, true, "15", true},
                                           BonusRun{2, "level_b_2_two.route", 17, true, {}, true, nullptr, true},
                                           BonusRun{3, "level_b_3.route", 50, false, {}, true, nullptr, true},
                                           BonusRun{3, "level_b_3_model.route", 50, false, {}, true, "41", true},
                                           BonusRun{3, "level_b_3_two.route", 50, true, {}, true, nullptr, true},
                                           BonusRun{4, "level_b_4.route", 25, false, {}, true, nullptr, true},
                                           BonusRun{4, "level_b_4_model.route", 25, false, {}, true, "0", true},
                                           BonusRun{4, "level_b_4_two.route", 25, true, {}, true, nullptr, true},
                                           BonusRun{5, "level_b_5.route", 23, false, {2840}, true, nullptr, true},
                                           BonusRun{5, "level_b_5_model.route", 23, false, {2840}, true, "14", true},
                                           BonusRun{5, "level_b_5_two.route", 23, true, {2840}, true, nullptr, true},
                                           BonusRun{6, "level_b_6.route", 12, false, {2877, 2896}, true, nullptr, true},
                                           BonusRun{6, "level_b_6_model.route", 12, false, {2877, 2896}, true, "18", true},
                                           BonusRun{6, "level_b_6_two.route", 12, true, {2877, 2896}, true, nullptr, true},
                                           BonusRun{7, "level_b_7.route", 22, false, {}, true, nullptr, true},
                                           BonusRun{7, "level_b_7_model.route", 22, false, {}, true, "42", true},
                                           BonusRun{7, "level_b_7_two.route", 22, true, {}, true, nullptr, true},
                                           BonusRun{8, "level_b_8.route", 16, false, {}, true, nullptr, true},
                                           BonusRun{8, "level_b_8_two.route", 16, true, {}, true, nullptr, true}),
                         [](const ::testing::TestParamInfo<BonusRun>& info) {
                             return "LevelB_" + std::to_string(info.param.level) + (info.param.two ? "TwoPlayers" : "") +
                                    (info.param.model ? "HiddenModel" : "");
                         });
}  // namespace

namespace {
class BonusMaze : public LevelRoute {};

// b-7's maze lies under a top-down area, the yard with the start dais outside it. Played by the
// route that leaves the maze for the yard's grove and comes back, the hero's camera looks down
// exactly while the hero is inside the area, its tilt moves 0.05 a step (lag 1) towards 0.7 inside
// and 1 outside, and its eye stands where the chase camera's formula puts it for that tilt and
// distance (at 0.7 180 higher than at 1, and 0.95 as far out).
TEST_F(BonusMaze, TheCameraLooksDownOverTheMaze)
{
    Start();
    Frames(2);
    double area[4] = {}, top = 0;  // the area's box and its top
    double tilt = -1;              // the tilt after the frame before (-1: not watched)
    int inside = 0, backOut = 0, wrongFlag = 0, wrongStep = 0, wrongEye = 0;
    Play(kRoomFirstBonus + 6, "level_b_7_model.route", false, [&] {
        QXObjectBase* hero = nullptr;
        Game_With(kObjPlayer, self, self, [&hero](QXObjectBase* h, QXObjectBase*) { hero = h; });
        Game_With(kObjTopDownArea, self, self, [&](QXObjectBase* a, QXObjectBase*) {
            const double x = Game_BuiltinReal(a, bv::x), y = Game_BuiltinReal(a, bv::y);
            area[0] = x, area[1] = y, area[2] = x + 16 * Game_BuiltinReal(a, bv::image_xscale);
            area[3] = y + 16 * Game_BuiltinReal(a, bv::image_yscale), top = Game_InstanceReal(a, iv::z2);
        });
        if (!hero || Game_GlobalReal(gv::dialog_exists) > 0.5 || Game_GlobalReal(gv::pause) > 0.5) {
            tilt = -1;  // the camera is parked or held while a dialog is open or the game paused
            return;
        }
        const double hx = Game_BuiltinReal(hero, bv::x), hy = Game_BuiltinReal(hero, bv::y), hz = Game_InstanceReal(hero, iv::z);
        const double a = Hero_CameraGet(hero, iv::cam_angle), d = Hero_CameraGet(hero, iv::cam_distance);
        const bool down = Hero_CameraGet(hero, iv::top_down) > 0.5;
        // The hero's mask (12 across) clearly in the area or clearly out of it.
        const bool in = hx - 8 >= area[0] && hx + 8 <= area[2] && hy - 8 >= area[1] && hy + 8 <= area[3] && hz + 16 < top;
        const bool out = hx + 8 < area[0] || hx - 8 > area[2] || hy + 8 < area[1] || hy - 8 > area[3];
        wrongFlag += (in && !down) || (out && down);
        if (tilt >= 0)
            wrongStep += std::fabs(a - std::clamp(tilt + (down ? -0.05 : 0.05) * Game_GlobalReal(gv::lag), 0.7, 1.0)) > 1e-9;
        const double reach = d * (a + (1 - a) * 3.334 * 0.25);
        wrongEye += std::fabs(Hero_CameraGet(hero, iv::cam_z) - (hz + d / 2.5 + 16 - (a - 1) * 600)) > 1e-6 ||
                    std::fabs(std::hypot(Hero_CameraGet(hero, iv::cam_x) - hx, Hero_CameraGet(hero, iv::cam_y) - hy) - reach) > 1e-6;
        inside += in && a == 0.7;
        backOut += inside > 0 && out && a == 1;
        tilt = a;
    });
    EXPECT_EQ(wrongFlag, 0);
    EXPECT_EQ(wrongStep, 0);
    EXPECT_EQ(wrongEye, 0);
    EXPECT_GT(inside, 600);  // ten seconds and more in the maze, looking down
    EXPECT_GT(backOut, 60);  // a second and more in the yard after it, the camera level again
}
}  // namespace

namespace {
class BonusEntry : public LevelRoute {};

// From the bonus level select of a save with all 64 challenges beaten (every bonus button open):
// each level's button leads into it and marks it played in this mode. For the first and the last
// (each level's own route is played whole by its route test) the route then finishes it, its
// records land under its key (32, 39), and the result dialog's Next Level (the focused button,
// taken with Enter) leads on to the next bonus level, and from b-8 back to the bonus select.
TEST_F(BonusEntry, FromTheBonusSelectThroughTheLevel)
{
    Start();
    Frames(2);
    std::string save = "[Settings]\nName=\"TEST\"\n[Main]\ncom.tavogames.sporyquon=\"1\"\n[LeastJumps1]\n";
    for (int l = 0; l < 40; ++l)
        save += std::to_string(l) + "=\"0\"\n";
    save += "[BestTimes1]\n";
    for (int l = 0; l < 24; ++l)
        save += std::to_string(l) + "=\"0\"\n";
    for (int level = 1; level <= 8; ++level) {
        // Next Level: the next bonus level, after the last the bonus select.
        const struct {
            int level;
            int32_t next;
        } run = {level, level < 8 ? kRoomFirstBonus + level : kRoomLevelSelectBonus};
        SCOPED_TRACE(run.level);
        WriteSaveFile("Spory_Quon_Save_1", save);
        SetGlobal(gv::user, 1);
        SetGlobal(gv::two_player, 0);
        SetGlobal(gv::p2_save, 0);
        SetGlobal(gv::pause_for_transition, 0);  // no fade left from the run before
        SetGlobal(gv::pause, 0);
        SwitchRoom(kRoomLevelSelectBonus);
        QXObjectBase* button = nullptr;
        int open = 0;
        Game_With(kObjButton, self, self, [&](QXObjectBase* b, QXObjectBase*) {
            const double index = rvalue_real(Game_Instance(b, iv::index));
            open += index >= 1 && index <= 8 && !Game_True(Game_Instance(b, iv::disabled));
            if (index == run.level)
                button = b;
        });
        EXPECT_EQ(open, 8);
        ASSERT_NE(button, nullptr);
        rvalue_set_real(Game_Instance(button, iv::pressed), 1);
        cll_Object_obj_button_Other_10(button, button);
        rvalue_set_real(Game_Instance(button, iv::pressed), 0);
        const int32_t room = kRoomFirstBonus + run.level - 1;
        for (int k = 0; k < 300 && Run_RoomIndex() != room; ++k)
            Frames(1);
        ASSERT_EQ(Run_RoomIndex(), room);
        EXPECT_EQ(RouteIniValue(ReadSaveFile("Spory_Quon_Save_1"), "BonusLevelsPlayed1", std::to_string(run.level - 1)), "1");
        if (run.level != 1 && run.level != 8)
            continue;
        std::ifstream in(std::string(SQ_TEST_ROUTES) + "/level_b_" + std::to_string(run.level) + ".route");
        std::string route((std::istreambuf_iterator<char>(in)), {});
        // the route's last line (its end) gives way to Next Level half a second later
        const size_t last = route.rfind('\n', route.rfind(" end")) + 1;
        const double end = std::stod(route.substr(last));
        route = route.substr(0, last) + std::to_string(end + 0.5) + " vk_enter down\n" + std::to_string(end + 0.6) + " vk_enter up\n" +
                std::to_string(end + 5) + " end\n";
        std::string error;
        bool result = false;
        const double fps = AtGamePace();
        // The camera settings the route was steered with (this save stores none: a new save's).
        LevelRun_ApplySettings(false, LevelRun_RouteSettings(route, LevelRunSettings::NewSave));
        const std::vector<int32_t> rooms = PlayRoute(
            route, error,
            [&] {
                if (QXObjectBase* d = Dialog())
                    result = result || Game_True(Game_Instance(d, iv::level_end));
            },
            fps, true);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(result);
        EXPECT_EQ(Run_RoomIndex(), run.next);
        const std::string saved = ReadSaveFile("Spory_Quon_Save_1"), key = std::to_string(31 + run.level);
        EXPECT_EQ(RouteIniValue(saved, "Levels1", key), "1") << saved;
        EXPECT_NE(RouteIniValue(saved, "LeastJumps1", key), "");
        EXPECT_NE(RouteIniValue(saved, "BestTimes1", key), "");
    }
}
}  // namespace

namespace {
class BonusStairs : public LevelRoute {};

// The hidden model that floats high over b-5's flower (152) crowns a stair of the room's platforms:
// the hero put at the stair's foot walks and jumps up it, the flower at its top bounces it up to the
// model, which the save records under its item in this mode. (b-6's, at 200 over the tree beside its
// climb, is collected by its own route.)
TEST_F(BonusStairs, HighHiddenModelsCanBeReached)
{
    Start();
    Frames(2);
    const struct {
        int level;
        double x, y;  // the stair's foot
        int hidden;
        const char* item;
    } kStairs[] = {{5, 64, 140, 2817, "14"}};
    for (const auto& s : kStairs) {
        SCOPED_TRACE(s.level);
        int frame = 0;
        double highest = 0;
        const Outcome o = Play(kRoomFirstBonus + s.level - 1, "level_b_stairs.route", false, [&] {
            Game_With(kObjPlayer, self, self, [&](QXObjectBase* hero, QXObjectBase*) {
                if (++frame == 70) {  // the panel closed
                    GameValue x(s.x), y(s.y);
                    Game_SetBuiltinVar(hero, bv::x, x.p());
                    Game_SetBuiltinVar(hero, bv::y, y.p());
                }
                highest = std::max(highest, rvalue_real(Game_Instance(hero, iv::z)));
            });
        });
        EXPECT_EQ(InstanceIdMap_Find(100000 + s.hidden), nullptr) << "collected, the hero as high as " << highest;
        EXPECT_EQ(RouteIniValue(o.save1, "HiddenModels1", s.item), "1");
    }
}
}  // namespace
