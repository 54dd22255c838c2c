// game/objects/obj_hud/start_and_finish.cpp: a level's start and finish. Room Start opens the
// level-start dialog with player 1's stored records and notes the level as the save's most
// recent one. Alarm 1, armed by the last orb, settles the heroes, writes the visit's play time
// and the result into each player's save in one write (the level completed, fewer jumps, a faster
// time) and opens the result dialog through User Event 0.
#include "objects/obj_hud/hud.h"

#include "framework/neighbour_scripts.h"
#include "scripts/level/level_draw.h"
#include "scripts/progress/progress_read.h"

namespace {
// A new obj_dialog at (0, 0), as a pointer (null when it could not be made).
QXObjectBase* NewDialog(QXObjectBase* self, QXObjectBase* other)
{
    const double id = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
    QXObjectBase* dialog = nullptr;
    Game_With(int32_t(id), self, other, [&dialog](QXObjectBase* d, QXObjectBase*) { dialog = d; });
    return dialog;
}

// The hero variables of a jump, hop or landing that the finish cancels.
constexpr int32_t kMotion[] = {iv::hopping, iv::hop_up_or_down, iv::hop_spot,           iv::z_hop,
                               iv::jumping, iv::jump_or_fall,   iv::z_jump,             iv::landing_animation,
                               iv::landing_animation_up};
}  // namespace

// Room Start: the level-start dialog with the stored records; "RecentLevel" becomes this room.
void cll_Object_obj_hud_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Other_4", 0);
    QXObjectBase* dialog = NewDialog(self, other);
    if (!dialog)
        return;
    const double level = Hud_Level(self);
    Hud_OpenSave(dialog, self, Game_Global(gv::user));
    const int32_t mode = Hud_Mode();
    Game_SetInstanceReal(dialog, iv::best_jumps, Hud_ReadRecord(dialog, self, "LeastJumps", mode, level));
    Game_SetInstanceReal(dialog, iv::best_time, Hud_ReadRecord(dialog, self, "BestTimes", mode, level));
    GameValue main("Main"), key("RecentLevel"), room(Game_BuiltinReal(dialog, bv::room));
    Game_Script(cll_Script_ini_write_real2, dialog, self, {main.p(), key.p(), room.p()});
    Hud_CloseSave(dialog, self);
    Hud_Title(dialog, self, gv::str_level_start, level, Game_Instance(dialog, iv::title));
    rvalue_assign(Game_Instance(dialog, iv::btn_positive), Game_Global(gv::str_ok));
    rvalue_assign_cstring(Game_Instance(dialog, iv::text), "###");
    Game_Script(g_NeighbourScripts.calc_dialog_sizes, dialog, self);
    Game_SetInstanceReal(dialog, iv::level_start, 1);
}

// Alarm 1: the finish. Heroes settled, each player's play time and records, the result dialog.
// Each player's save is written once, with the play time and the finish together, so that no
// moment keeps the one without the other.
void cll_Object_obj_hud_Alarm_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Alarm_1", 0);
    GameValue save;
    rvalue_assign(save.p(), Game_Global(gv::user));
    const int32_t count =
        Level_Whole(Game_GlobalReal(gv::two_player)) && Game_Greater(Game_GlobalReal(gv::p2_save), 0) ? 2 : 1;
    Game_With(kObjPlayer, self, other, [](QXObjectBase* hero, QXObjectBase*) {
        Game_SetInstanceReal(hero, iv::z, Game_InstanceReal(hero, iv::fall_to));
        Game_SetInstanceReal(hero, iv::z2, Game_InstanceReal(hero, iv::z) + 16);
        for (int32_t slot : kMotion)
            Game_SetInstanceReal(hero, slot, 0);
    });
    const double level = Hud_Level(self), jumps = Game_InstanceReal(self, iv::jump_count);
    const double seconds = std::floor(Game_InstanceReal(self, iv::level_time));
    for (int32_t pass = 0; pass < count; ++pass) {
        Hud_OpenSave(self, other, save.p());
        Progress_AddPlayTime(self, other);
        const int32_t mode = Hud_Mode();
        GameValue hidden(0.0);
        Game_SetBuiltinVar(self, bv::view_visible, hidden.p(), 1);
        const std::string key = Hud_String(self, other, level - 1);
        auto write = [&](const char* section, double value) {
            GameValue s((section + std::to_string(mode)).c_str()), k(key.c_str()), v(value);
            Game_Script(cll_Script_ini_write_real2, self, other, {s.p(), k.p(), v.p()});
        };
        write("Levels", 1);
        const double bestJumps = Hud_ReadRecord(self, other, "LeastJumps", mode, level);
        Game_SetInstanceReal(self, iv::local_best_jumps, bestJumps);
        if (Game_Less(jumps, bestJumps) || Game_Equal(bestJumps, -1))
            write("LeastJumps", jumps);
        const double bestTime = Hud_ReadRecord(self, other, "BestTimes", mode, level);
        Game_SetInstanceReal(self, iv::local_best_time, bestTime);
        if (Game_Equal(bestTime, -1) || Game_Less(seconds, bestTime))
            write("BestTimes", seconds);
        Hud_CloseSave(self, other);
        rvalue_assign(save.p(), Game_Global(gv::p2_save));
    }
    Game_NativeReal(bn::event_user, self, other, {0});
    Game_With(kObjPlayer, self, other, [](QXObjectBase* hero, QXObjectBase* o) {
        if (Game_True(Game_Instance(hero, iv::can_deactivate)))
            Game_Script(g_NeighbourScripts.deactivate_far_away_objects, hero, o);
    });
}

// User Event 0: the result dialog with the records as they stood before this finish; the cameras
// take it into account in the same step.
void cll_Object_obj_hud_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Other_10", 0);
    QXObjectBase* dialog = NewDialog(self, other);
    if (dialog) {
        Game_SetInstanceReal(dialog, iv::best_time, Hud_Get(iv::local_best_time));
        Game_SetInstanceReal(dialog, iv::best_jumps, Hud_Get(iv::local_best_jumps));
        Hud_Title(dialog, self, gv::str_level_complete, Hud_Level(self), Game_Instance(dialog, iv::title));
        rvalue_assign_cstring(Game_Instance(dialog, iv::text), "###");
        Game_SetInstanceReal(dialog, iv::image, -1);
        rvalue_assign(Game_Instance(dialog, iv::btn_positive), Game_Global(gv::str_next_level));
        rvalue_assign(Game_Instance(dialog, iv::btn_neutral), Game_Global(gv::str_replay));
        rvalue_assign(Game_Instance(dialog, iv::btn_negative), Game_Global(gv::str_quit_to_menu));
        Game_Script(g_NeighbourScripts.calc_dialog_sizes, dialog, self);
        Game_SetInstanceReal(dialog, iv::level_end, 1);
    }
    Game_With(kObjProjection, self, other,
              [](QXObjectBase* camera, QXObjectBase* o) { Game_NativeReal(bn::event_user, camera, o, {0}); });
}
