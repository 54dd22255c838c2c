// tests/game/hud_test.cpp: the orbs and the level controller in the hero test room (tests/content):
// orbs settling on solids, riding a moving platform, turning behind dialogs, flying to a hero and
// being collected (also while paused), the finish they arm; the HUD's icon spin and timers, the
// level start's records and "RecentLevel", and the records the finish writes into save-text
// fixtures. The HUD's and orbs' events are called directly on the room's instances.
#include "game_fixture.h"

#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "core/value_getters.h"
#include "runner/run_state.h"
#include "framework/game_code.h"
#include "scripts/level/model_set_rows.h"

#include <fstream>
#include <iterator>

namespace {
void HudStillCamera(QXObjectBase*, QXObjectBase*) {}
const CompiledCodeEntry kStillCamera = {"cll_Object_obj_projection_Other_10", HudStillCamera, nullptr};
constexpr int32_t kHudHero = 100001, kHudHud = 100002, kHudTree = 100021;
constexpr int32_t kHudStackIds[4] = {100010, 100011, 100012, 100013};  // four platforms at (600, 100)
constexpr double kHudStackX = 608, kHudStackY = 108;

// The value of key in section of an ini text, its quotes removed ("" when absent).
std::string IniValue(const std::string& ini, const std::string& section, const std::string& key)
{
    size_t at = ini.find("[" + section + "]");
    if (at == std::string::npos)
        return "";
    const size_t end = ini.find("\n[", at + 1);
    const size_t k = ini.find("\n" + key + "=", at);
    if (k == std::string::npos || (end != std::string::npos && k > end))
        return "";
    std::string v = ini.substr(k + key.size() + 2, ini.find('\n', k + 1) - (k + key.size() + 2));
    while (!v.empty() && v.back() == '\r')
        v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}
const CompiledCodeEntry kResultDialog = {"cll_Object_obj_hud_Other_10", cll_Object_obj_hud_Other_10, nullptr};
RValue* HudNoScript(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**) { return Game_ResultZero(result); }

class OrbTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        std::ifstream in(SQ_HERO_ROOMS, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(LoadGameBytes(file));
        StandInHud();  // the tests call the HUD's events themselves
        Object_Get(kObjProjection)->FindEvent(EV_OTHER, 10)->code->compiled = &kStillCamera;  // the camera stays
        for (int32_t slot : {gv::two_player, gv::cam_mouse, gv::pause, gv::fov, gv::in_menu_room, gv::dialog_exists,
                             gv::pause_for_dialog})
            SetGlobal(slot, 0);
        SetGlobal(gv::width, 1280);
        SetGlobal(gv::height, 720);
        ClearLevelModelGlobals();
        ASSERT_TRUE(StartGame());
        hero = InstanceIdMap_Find(kHudHero);
        hud = InstanceIdMap_Find(kHudHud);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hud, nullptr);
        SetGlobal(gv::lag, 1);
        SetGlobal(gv::effects_vol, 1);
        for (int i = 0; i < 4; ++i)
            Heights(kHudStackIds[i], 0, -100);  // out of the way unless a test raises them
        Game_SetInstanceReal(hud, iv::orbs_collected, 0);
        Game_SetInstanceReal(hud, iv::timer_stop, 0);
        Game_SetBuiltinReal(hud, bv::alarm, -1, 1);
        Game_SetInstanceReal(InstanceIdMap_Find(kHudTree), iv::z, 0);  // the big tree, out of the orbs' way
        Game_SetInstanceReal(InstanceIdMap_Find(kHudTree), gv::height, 16);
        PlaceHero(100, 100, 0);
        Calls().clear();
    }
    static void Heights(int32_t id, double z, double z2)
    {
        Game_SetInstanceReal(InstanceIdMap_Find(id), iv::z, z);
        Game_SetInstanceReal(InstanceIdMap_Find(id), iv::z2, z2);
    }
    void PlaceHero(double x, double y, double z)
    {
        Game_SetBuiltinReal(hero, bv::x, x);
        Game_SetBuiltinReal(hero, bv::y, y);
        Game_SetInstanceReal(hero, iv::z, z);
    }
    // A new orb at (x, y), its Create run.
    CInstance* Orb(double x, double y)
    {
        const double id = Game_NativeReal(bn::instance_create, self, self, {x, y, double(kObjOrb)});
        return InstanceIdMap_Find(int32_t(id));
    }
    static double Alarm(CInstance* i, int k) { return Game_BuiltinReal(i, bv::alarm, k); }
    int OrbSounds() const
    {
        int n = 0;
        for (const RecordedCall& c : Calls())
            if (c.name == "audio_play_sound" && !c.args.empty() && (c.args[0] == "0" || c.args[0] == "1"))
                ++n;
        return n;
    }
    CInstance* hero = nullptr;
    CInstance* hud = nullptr;
};
}  // namespace

// Settling: no solid keeps z and shadow 0.5; two solids give the higher top in either order; a
// claimed height of 128 over a top of 16 stays, its shadow at 16.5 and the camera test waived.
TEST_F(OrbTest, SettlesOnTheHighestTop)
{
    CInstance* alone = Orb(kHudStackX, kHudStackY);
    cll_Object_obj_orb_Alarm_0(alone, alone);
    EXPECT_EQ(Game_InstanceReal(alone, iv::z), 0);
    EXPECT_EQ(Game_InstanceReal(alone, iv::z_shadow), 0.5);
    for (bool higherFirst : {true, false}) {
        Heights(kHudStackIds[0], 0, higherFirst ? 40 : 16);
        Heights(kHudStackIds[1], 0, higherFirst ? 16 : 40);
        CInstance* orb = Orb(kHudStackX, kHudStackY);
        cll_Object_obj_orb_Alarm_0(orb, orb);
        EXPECT_EQ(Game_InstanceReal(orb, iv::z), 40) << higherFirst;
        EXPECT_EQ(Game_InstanceReal(orb, iv::z_shadow), 40.5) << higherFirst;
        EXPECT_EQ(Game_InstanceReal(orb, iv::skip_z_test), 0);
    }
    Heights(kHudStackIds[0], 0, 16);
    Heights(kHudStackIds[1], 0, -100);
    CInstance* high = Orb(kHudStackX, kHudStackY);
    Game_SetInstanceReal(high, iv::z, 128);
    Game_SetInstanceReal(high, iv::z_override, 1);
    cll_Object_obj_orb_Alarm_0(high, high);
    EXPECT_EQ(Game_InstanceReal(high, iv::z), 128);
    EXPECT_EQ(Game_InstanceReal(high, iv::z_shadow), 16.5);
    EXPECT_EQ(Game_InstanceReal(high, iv::skip_z_test), 1);
    // A platform elsewhere changes nothing.
    CInstance* away = Orb(300, 300);
    cll_Object_obj_orb_Alarm_0(away, away);
    EXPECT_EQ(Game_InstanceReal(away, iv::z), 0);
}

// A moving platform carries an orb only while the orb stands on its top; a claimed orb is not
// lifted; one that met no platform at its first end step never looks again.
TEST_F(OrbTest, RidesAMovingPlatformOnItsTop)
{
    CInstance* p = InstanceIdMap_Find(int32_t(Game_NativeReal(bn::instance_create, self, self, {400, 400, double(kObjMovingPlatform)})));
    ASSERT_NE(p, nullptr);
    Heights(int32_t(Game_BuiltinReal(p, bv::id)), 0, 32);
    Game_SetBuiltinReal(p, bv::xprevious, 396);
    Game_SetBuiltinReal(p, bv::yprevious, 400);
    CInstance* orb = Orb(408, 408);
    cll_Object_obj_orb_Step_2(orb, orb);  // lifted onto the top and carried by 4
    EXPECT_EQ(Game_InstanceReal(orb, iv::z), 32);
    EXPECT_EQ(Game_BuiltinReal(orb, bv::x), 412);
    EXPECT_EQ(Game_InstanceReal(orb, iv::on_moving_platform), 1);
    EXPECT_EQ(Game_InstanceReal(orb, iv::z_shadow_was), 32.5);
    Game_SetInstanceReal(orb, iv::z, 40);  // above the top: not carried
    cll_Object_obj_orb_Step_2(orb, orb);
    EXPECT_EQ(Game_BuiltinReal(orb, bv::x), 412);
    CInstance* claimed = Orb(408, 408);
    Game_SetInstanceReal(claimed, iv::z_override, 1);
    cll_Object_obj_orb_Step_2(claimed, claimed);
    EXPECT_EQ(Game_InstanceReal(claimed, iv::z), 0);
    EXPECT_EQ(Game_BuiltinReal(claimed, bv::x), 408);
    CInstance* far = Orb(100, 800);
    cll_Object_obj_orb_Step_2(far, far);
    EXPECT_EQ(Game_InstanceReal(far, iv::on_moving_platform), 0);
    Game_SetBuiltinReal(far, bv::x, 408);
    Game_SetBuiltinReal(far, bv::y, 408);
    cll_Object_obj_orb_Step_2(far, far);
    EXPECT_EQ(Game_InstanceReal(far, iv::z), 0);
}

// The turn stops behind the pause dialog only; an invisible orb neither turns nor is collected.
TEST_F(OrbTest, TurningAndVisibility)
{
    CInstance* orb = Orb(1500, 1500);
    Game_SetBuiltinReal(orb, bv::direction, 10);
    cll_Object_obj_orb_Step_0(orb, orb);
    EXPECT_EQ(Game_BuiltinReal(orb, bv::direction), 11);
    const double dialogId = Game_NativeReal(bn::instance_create, self, self, {0, 0, double(kObjDialog)});
    CInstance* dialog = InstanceIdMap_Find(int32_t(dialogId));
    RValue_SetString(Game_Global(gv::str_paused), "Paused");
    RValue_SetString(Game_Instance(dialog, iv::title), "Paused");
    cll_Object_obj_orb_Step_0(orb, orb);
    EXPECT_EQ(Game_BuiltinReal(orb, bv::direction), 11);
    RValue_SetString(Game_Instance(dialog, iv::title), "Level 3 Start");
    cll_Object_obj_orb_Step_0(orb, orb);
    EXPECT_EQ(Game_BuiltinReal(orb, bv::direction), 12);
    Game_SetBuiltinReal(orb, bv::visible, 0);
    PlaceHero(1500, 1500, 0);
    cll_Object_obj_orb_Step_0(orb, orb);
    EXPECT_EQ(Game_BuiltinReal(orb, bv::direction), 12);
    EXPECT_EQ(Game_InstanceReal(orb, iv::my_player), -1);
    EXPECT_NE(InstanceIdMap_Find(int32_t(Game_BuiltinReal(orb, bv::id))), nullptr);
}

// Collection, paused as well: the count, the finish armed exactly at orbs_level and once, the
// hero's jingle alarm only with effects on.
TEST_F(OrbTest, CollectionAndTheFinish)
{
    Game_SetInstanceReal(hud, iv::orbs_level, 2);
    SetGlobal(gv::pause, 1);  // orbs do not look at the pause
    CInstance* first = Orb(103, 100);
    cll_Object_obj_orb_Step_0(first, first);
    EXPECT_EQ(Game_InstanceReal(hud, iv::orbs_collected), 1);
    EXPECT_EQ(OrbSounds(), 1);
    EXPECT_EQ(Alarm(hud, 1), -1);
    SetGlobal(gv::effects_vol, 0);
    CInstance* last = Orb(100, 103);
    Game_SetBuiltinReal(hero, bv::alarm, -1, 4);
    cll_Object_obj_orb_Step_0(last, last);
    EXPECT_EQ(Game_InstanceReal(hud, iv::orbs_collected), 2);
    EXPECT_EQ(OrbSounds(), 1);              // silent
    EXPECT_EQ(Alarm(hero, 4), -1);          // no jingle alarm without effects
    EXPECT_EQ(Alarm(hud, 1), 75);           // but the level finishes
    EXPECT_EQ(Game_InstanceReal(hud, iv::timer_stop), 1);
    EXPECT_EQ(Game_GlobalReal(gv::pause), 1);
    Game_SetBuiltinReal(hud, bv::alarm, -1, 1);
    CInstance* extra = Orb(100, 97);
    cll_Object_obj_orb_Step_0(extra, extra);
    EXPECT_EQ(Game_InstanceReal(hud, iv::orbs_collected), 3);
    EXPECT_EQ(Alarm(hud, 1), -1);  // not armed again
    // With effects on, the last orb instance sets the hero's alarm 4.
    SetGlobal(gv::effects_vol, 1);
    Game_SetInstanceReal(hud, iv::orbs_collected, 0);
    Game_SetInstanceReal(hud, iv::orbs_level, 1);
    CInstance* only = Orb(100, 104);
    cll_Object_obj_orb_Step_0(only, only);
    EXPECT_EQ(Alarm(hero, 4), 15);
    EXPECT_EQ(Alarm(hud, 1), 75);
}

// At 60 frames per second the reach shrinks to 6.5 along the ground and the finish waits 150 steps.
TEST_F(OrbTest, DistancesFollowTheLag)
{
    SetGlobal(gv::lag, 0.5);
    Game_SetInstanceReal(hud, iv::orbs_level, 1);
    CInstance* near = Orb(106.4, 100);
    CInstance* far = Orb(106.6, 100);
    cll_Object_obj_orb_Step_0(far, far);
    EXPECT_EQ(Game_InstanceReal(far, iv::my_player), kHudHero);  // claimed, flying at 2 a step
    EXPECT_EQ(Game_BuiltinReal(far, bv::speed), 2);
    EXPECT_EQ(Alarm(far, 1), 12);
    EXPECT_EQ(Game_InstanceReal(hud, iv::orbs_collected), 0);
    Game_SetInstanceReal(hud, iv::orbs_level, 1);
    cll_Object_obj_orb_Step_0(near, near);
    EXPECT_EQ(Game_InstanceReal(hud, iv::orbs_collected), 1);
    EXPECT_EQ(Alarm(hud, 1), 150);
    // Alarm 1 of a claimed orb brings it onto the first hero.
    cll_Object_obj_orb_Alarm_1(far, far);
    EXPECT_EQ(Game_BuiltinReal(far, bv::x), 100);
}

// The HUD's icon spin wraps past 360 (361.5 to 1.5, 360 stays); the level time stands while
// paused; after the last orb the level time stops and the play time runs until a dialog opens.
TEST_F(OrbTest, HudSpinAndTimers)
{
    Game_SetInstanceReal(hud, iv::hud_icons_angle, 359.5);
    Game_SetInstanceReal(hud, iv::level_time, 0);
    Game_SetInstanceReal(hud, iv::level_time_2, 0);
    cll_Object_obj_hud_Step_1(hud, hud);
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::hud_icons_angle), 1.5);
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::level_time), 0.0333333333333333);
    Game_SetInstanceReal(hud, iv::hud_icons_angle, 358);
    SetGlobal(gv::pause, 1);
    SetGlobal(gv::dialog_exists, 1);
    cll_Object_obj_hud_Step_1(hud, hud);
    EXPECT_EQ(Game_InstanceReal(hud, iv::hud_icons_angle), 360);
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::level_time), 0.0333333333333333);
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::level_time_2), 0.0333333333333333);
    Game_SetInstanceReal(hud, iv::timer_stop, 1);
    SetGlobal(gv::dialog_exists, 0);
    cll_Object_obj_hud_Step_1(hud, hud);
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::level_time), 0.0333333333333333);
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::level_time_2), 2 * 0.0333333333333333);
}

namespace {
// The HUD and saves set up for the records: player 1's save is slot 1, player 2's slot 2.
class RecordsTest : public OrbTest {
protected:
    void SetUp() override
    {
        OrbTest::SetUp();
        if (HasFatalFailure())
            return;
        RValue_SetString(Game_Global(gv::str_save_file_name), "Spory_Quon_Save_%%");
        for (auto [slot, text] : {std::pair{gv::str_level_start, "Level %% Start"}, {gv::str_level_complete, "Level %% Complete"},
                                  {gv::str_ok, "OK"}, {gv::str_next_level, "Next Level"}, {gv::str_replay, "Replay Level"},
                                  {gv::str_quit_to_menu, "Quit to Menu"}})
            RValue_SetString(Game_Global(slot), text);
        SetGlobal(gv::user, 1);
        SetGlobal(gv::p2_save, 2);
        g_NeighbourScripts.calc_dialog_sizes = HudNoScript;  // no fonts here: the layout is the dialog tests'
        Object_Get(kObjHud)->FindEvent(EV_OTHER, 10)->code->compiled = &kResultDialog;  // the finish opens it
    }
    void TearDown() override
    {
        g_NeighbourScripts = NeighbourScripts_Compiled();
        OrbTest::TearDown();
    }
    // Finishes level `level` with the jumps and time given (Alarm 1); the newest dialog.
    CInstance* Finish(double level, double jumps, double time, double playTime = 0)
    {
        Game_SetInstanceReal(hud, iv::level, level);
        Game_SetInstanceReal(hud, iv::jump_count, jumps);
        Game_SetInstanceReal(hud, iv::level_time, time);
        Game_SetInstanceReal(hud, iv::level_time_2, playTime);
        cll_Object_obj_hud_Alarm_1(hud, hud);
        CInstance* dialog = nullptr;
        Game_With(kObjDialog, nullptr, nullptr, [&dialog](QXObjectBase* d, QXObjectBase*) {
            if (!dialog || Game_BuiltinReal(d, bv::id) > Game_BuiltinReal(dialog, bv::id))
                dialog = static_cast<CInstance*>(d);
        });
        return dialog;
    }
};
}  // namespace

// The finish of level 7: first 23 jumps in 84.9 s, then 23 in 80.2 s; a stored 0 is never beaten.
TEST_F(RecordsTest, LevelSevenTwice)
{
    CInstance* d = Finish(7, 23, 84.9, 100);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_jumps), -1);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_time), -1);
    EXPECT_EQ(Game_InstanceReal(d, iv::level_end), 1);
    EXPECT_EQ(ValueText(Game_Instance(d, iv::title)), "Level 7 Complete");
    std::string save = ReadSaveFile("Spory_Quon_Save_1");
    EXPECT_EQ(IniValue(save, "Levels1", "6"), "1") << save;
    EXPECT_EQ(IniValue(save, "LeastJumps1", "6"), "23") << save;
    EXPECT_EQ(IniValue(save, "BestTimes1", "6"), "84") << save;
    EXPECT_EQ(IniValue(save, "PlayTime1", "Total"), "100") << save;
    d = Finish(7, 23, 80.2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_jumps), 23);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_time), 84);
    save = ReadSaveFile("Spory_Quon_Save_1");
    EXPECT_EQ(IniValue(save, "LeastJumps1", "6"), "23") << save;
    EXPECT_EQ(IniValue(save, "BestTimes1", "6"), "80") << save;
    WriteSaveFile("Spory_Quon_Save_1", "[LeastJumps1]\n39=0\n[BestTimes1]\n39=2000000\n");
    d = Finish(40, 0, 5.5);  // bonus level 8: key 39
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_jumps), 0);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_time), 1000000);
    save = ReadSaveFile("Spory_Quon_Save_1");
    EXPECT_EQ(IniValue(save, "LeastJumps1", "39"), "0") << save;
    EXPECT_EQ(IniValue(save, "BestTimes1", "39"), "5") << save;
    EXPECT_EQ(IniValue(save, "Levels1", "39"), "1") << save;
}

// Two players write both saves' "2" sections, each against its own records; without a save for
// player 2 only player 1's changes.
TEST_F(RecordsTest, TwoPlayers)
{
    SetGlobal(gv::two_player, 1);
    WriteSaveFile("Spory_Quon_Save_2", "[LeastJumps2]\n0=10\n[BestTimes2]\n0=50\n");
    CInstance* d = Finish(1, 12, 40.5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_jumps), 10);  // player 2's former records
    EXPECT_EQ(Game_InstanceReal(d, iv::best_time), 50);
    const std::string one = ReadSaveFile("Spory_Quon_Save_1"), two = ReadSaveFile("Spory_Quon_Save_2");
    EXPECT_EQ(IniValue(one, "LeastJumps2", "0"), "12") << one;
    EXPECT_EQ(IniValue(two, "LeastJumps2", "0"), "10") << two;
    EXPECT_EQ(IniValue(two, "BestTimes2", "0"), "40") << two;
    EXPECT_EQ(IniValue(two, "Levels2", "0"), "1") << two;
    EXPECT_EQ(one.find("Levels1"), std::string::npos) << one;
    SetGlobal(gv::p2_save, 0);
    WriteSaveFile("Spory_Quon_Save_2", "");
    ASSERT_NE(Finish(2, 3, 4), nullptr);
    EXPECT_EQ(ReadSaveFile("Spory_Quon_Save_2"), "");
}

// The level start: stored records clamped and floored, "RecentLevel" the room, the title.
TEST_F(RecordsTest, LevelStartReadsTheRecords)
{
    WriteSaveFile("Spory_Quon_Save_1", "[LeastJumps1]\n4=-5\n[BestTimes1]\n4=83.7\n");
    Game_SetInstanceReal(hud, iv::level, 5);
    cll_Object_obj_hud_Other_4(hud, hud);
    CInstance* d = nullptr;
    Game_With(kObjDialog, nullptr, nullptr, [&d](QXObjectBase* s, QXObjectBase*) { d = static_cast<CInstance*>(s); });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_jumps), -1);
    EXPECT_EQ(Game_InstanceReal(d, iv::best_time), 83);
    EXPECT_EQ(Game_InstanceReal(d, iv::level_start), 1);
    EXPECT_EQ(ValueText(Game_Instance(d, iv::title)), "Level 5 Start");
    EXPECT_EQ(ValueText(Game_Instance(d, iv::text)), "###");
    const std::string save = ReadSaveFile("Spory_Quon_Save_1");
    EXPECT_EQ(IniValue(save, "Main", "RecentLevel"), "0") << save;  // the test room is room 0
}

namespace {
// The HUD's drawing with the text, picture and icon builtins recorded: which prompt, counters,
// icons and finish overlay a view gets. The English table is loaded (the Spanish one for its
// overlay text).
class HudDraw : public OrbTest {
protected:
    void SetUp() override
    {
        OrbTest::SetUp();
        if (HasFatalFailure())
            return;
        CallReal(cll_Script_scr_load_strings_en);
        for (const char* name : {"draw_text_ext_transformed", "draw_background_stretched", "d3d_transform_add_translation"})
            Record(name);
        SetGlobal(gv::s, 1);
        for (int32_t slot : {gv::gamepad_mode, gv::key_nav, gv::has_touch, gv::show_touch, gv::is_spanish})
            SetGlobal(slot, 0);
        SetGlobal(gv::gp_1, -1);
        Game_SetInstanceReal(hud, iv::orbs_collected, 3);
        Game_SetInstanceReal(hud, iv::orbs_level, 12);
        Game_SetInstanceReal(hud, iv::level_time, 65.4);
        Game_SetInstanceReal(hud, iv::tut_zoom, 1);
        Game_SetInstanceReal(hud, iv::tut_zooming, 1);
        Spots(-1, -1);
        Game_With(kObjProjection, nullptr, nullptr,
                  [](QXObjectBase* p, QXObjectBase*) { Game_SetInstanceReal(p, iv::show_player_view, 0); });
    }
    void Spots(double view0, double view1)
    {
        for (int v = 0; v < 2; ++v)
            rvalue_set_real(array_lvalue(Game_Instance(hud, iv::tutorial_spot), v), v == 0 ? view0 : view1);
    }
    static double Spot(CInstance* i, int v) { return rvalue_real(rvalue_array_ref(Game_Instance(i, iv::tutorial_spot), v)); }
    // The HUD of view v drawn; the distinct texts, in order.
    std::vector<std::string> Draw(int v)
    {
        Calls().clear();
        g_RunState.viewCurrent = v;
        Game_Script(cll_Script_scr_draw_hud, hud, hud);
        g_RunState.viewCurrent = 0;
        std::vector<std::string> texts;
        for (const RecordedCall& c : Calls())
            if (c.name == "draw_text_ext_transformed" && c.args.size() > 2 &&
                (texts.empty() || texts.back() != c.args[2]))
                texts.push_back(c.args[2]);
        return texts;
    }
    // Whether an icon was placed at (x, y) (its translation), in the last drawing.
    bool IconAt(double x, double y) const
    {
        for (const RecordedCall& c : Calls())
            if (c.name == "d3d_transform_add_translation" && c.args.size() == 3 && c.args[0] == ValueText(x) &&
                c.args[1] == ValueText(y))
                return true;
        return false;
    }
    static std::string ValueText(double v)
    {
        RValue r = {{0.0}, 0, VALUE_UNDEFINED};
        rvalue_set_real(&r, v);
        return ::ValueText(&r);
    }
};
}  // namespace

// The prompt of a view by its family: none for a spot of -1 (icons and counters still drawn);
// the keyboard's camera prompt with and without the mouse camera; the pad's; player 2's view
// always the pad's; prompts 5 and 6 from the other table whatever the family; the touch family's
// prompts 2 to 4 dropped for good.
TEST_F(HudDraw, PromptsByFamilyAndCounters)
{
    EXPECT_EQ(Draw(0), (std::vector<std::string>{"3/12", "01:05"}));
    EXPECT_TRUE(IconAt(75, 65));     // the orb icon
    EXPECT_TRUE(IconAt(1280 - 75, 70));  // the stopwatch
    const struct {
        double spot, camMouse, gamepad, twoPlayer, gp1;
        int view;
        const char* prompt;
    } kCases[] = {
        {2, 1, 0, 0, -1, 0, "Turn Camera:  Move Mouse or Q and E"},
        {2, 0, 0, 0, -1, 0, "Turn Camera:  Q and E"},
        {0, 0, 1, 0, -1, 0, "Walk:  Left joystick or D-pad"},
        {4, 0, 0, 1, -1, 1, "Pause:  Start or Select"},
        {4, 0, 0, 1, -1, 0, "Pause:  P, Escape, or Backspace"},
        {4, 0, 0, 1, 0, 0, "Pause:  Start or Select"},
        {5, 0, 1, 0, -1, 0, "Push the block."},
        {6, 1, 0, 0, -1, 0,
         "Jump at the leaf to use it as a parachute.#Hold forward/backward to go faster/slower.#Jump again to let go."},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.prompt);
        SetGlobal(gv::cam_mouse, k.camMouse);
        SetGlobal(gv::gamepad_mode, k.gamepad);
        SetGlobal(gv::two_player, k.twoPlayer);
        SetGlobal(gv::gp_1, k.gp1);
        Spots(k.spot, k.spot);
        const std::vector<std::string> texts = Draw(k.view);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), k.prompt);
    }
    // Touch: the camera prompt is dropped for good in its view, the other view keeps its own.
    SetGlobal(gv::two_player, 0);
    SetGlobal(gv::gamepad_mode, 0);
    SetGlobal(gv::has_touch, 1);
    SetGlobal(gv::show_touch, 1);
    Spots(3, 3);
    EXPECT_EQ(Draw(0), (std::vector<std::string>{"3/12", "01:05"}));
    EXPECT_EQ(Spot(hud, 0), -1);
    EXPECT_EQ(Spot(hud, 1), 3);
    // The walking prompt shows the square highlight and pulses it.
    Spots(0, -1);
    EXPECT_EQ(Draw(0).front(), "Walk:  Drag on the Left Side of the Screen");
    EXPECT_TRUE(Called("draw_background_stretched", {"127", "96", "480", "192", "192"}));
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::tut_zoom), 1.025);
    // A stopped timer: no prompt and no pulse.
    Game_SetInstanceReal(hud, iv::timer_stop, 1);
    EXPECT_EQ(Draw(0), (std::vector<std::string>{"3/12", "01:05"}));
    EXPECT_DOUBLE_EQ(Game_InstanceReal(hud, iv::tut_zoom), 1.025);
}

// Two players with the views side by side: view 0 the orb icon and no stopwatch, view 1 the
// stopwatch and no orb icon, and a prompt's lines broken within its own half of the screen;
// without side-by-side views the stopwatch in both and the prompt's lines as wide as the screen.
TEST_F(HudDraw, TwoPlayerIcons)
{
    // The width each prompt text of the last drawing was broken at.
    auto promptWidths = [this] {
        std::vector<std::string> widths;
        for (const RecordedCall& c : Calls())
            if (c.name == "draw_text_ext_transformed" && c.args.size() > 4 && c.args[2].rfind("Jump at", 0) == 0)
                widths.push_back(c.args[4]);
        return widths;
    };
    Spots(6, 6);
    Draw(0);
    EXPECT_EQ(promptWidths(), std::vector<std::string>(promptWidths().size(), "1280"));
    EXPECT_FALSE(promptWidths().empty());
    SetGlobal(gv::two_player, 1);
    Game_With(kObjProjection, nullptr, nullptr, [](QXObjectBase* p, QXObjectBase*) { Game_SetInstanceReal(p, iv::show_player_view, 1); });
    Draw(0);
    EXPECT_TRUE(IconAt(75, 65));
    EXPECT_FALSE(IconAt(1280 - 75, 70));
    Draw(1);
    EXPECT_FALSE(IconAt(75, 65));
    EXPECT_TRUE(IconAt(1280 - 75, 70));
    EXPECT_FALSE(promptWidths().empty());
    EXPECT_EQ(promptWidths(), std::vector<std::string>(promptWidths().size(), "635"));
    Game_With(kObjProjection, nullptr, nullptr, [](QXObjectBase* p, QXObjectBase*) { Game_SetInstanceReal(p, iv::show_player_view, 0); });
    Draw(0);
    EXPECT_TRUE(IconAt(1280 - 75, 70));
}

// The finish overlay until the result dialog opens: English the banner (background 134 centred,
// 512 x 99.5), Spanish the outlined text and no banner; with the dialog open neither, the HUD
// still drawn.
TEST_F(HudDraw, FinishOverlayByLanguage)
{
    Game_SetInstanceReal(hud, iv::timer_stop, 1);
    SetGlobal(gv::pause, 1);
    Calls().clear();
    cll_Object_obj_hud_Draw_0(hud, hud);
    EXPECT_TRUE(Called("draw_background_stretched", {"134", "384", "310.25", "512", "99.5"}));
    SetGlobal(gv::is_spanish, 1);
    CallReal(cll_Script_scr_load_strings_es);
    Calls().clear();
    cll_Object_obj_hud_Draw_0(hud, hud);
    EXPECT_FALSE(Called("draw_background_stretched", {"134", "384", "310.25", "512", "99.5"}));
    bool text = false;
    for (const RecordedCall& c : Calls())
        text = text || (c.name == "draw_text_ext_transformed" && c.args.size() > 2 && c.args[2] == "¡Nivel completado!");
    EXPECT_TRUE(text);
    SetGlobal(gv::dialog_exists, 1);
    const std::vector<std::string> texts = Draw(0);  // the HUD proper under the dialog
    Calls().clear();
    cll_Object_obj_hud_Draw_0(hud, hud);
    for (const RecordedCall& c : Calls())
        EXPECT_FALSE(c.name == "draw_text_ext_transformed" && c.args.size() > 2 && c.args[2] == "¡Nivel completado!");
    EXPECT_EQ(texts, (std::vector<std::string>{"3/12", "01:05"}));
}
