// game/objects/obj_global/room_events.cpp: obj_global's Room Start, Room End and Game End: the
// level flags move on, the frame rate follows the setting, fog goes off, the looping effects stop
// and the progress of the current save is recounted from its file; the game's end leaves nothing.
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "scripts/progress/progress_read.h"

namespace {
// Recounts completed levels, beaten challenges and collected models from the current save.
void RecountProgress(QXObjectBase* self, QXObjectBase* other)
{
    GameValue name;
    RValue* user = Game_Global(gv::user);
    cll_Script_save_file_name(self, other, name.p(), 1, &user);
    if (Game_CallReal(bf::file_exists, self, other, {name.p()}) <= 0.5)
        return;
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
    const int32_t mode = Game_True(Game_Global(gv::two_player)) ? 2 : 1;
    rvalue_set_real(Game_Global(gv::completed_levels_total), 40);
    for (int32_t i = 39; i >= 0; --i) {
        const bool completed = Progress_Completed(mode, i);
        rvalue_set_real(array_lvalue(Game_Global(gv::completed_levels), i), completed ? 1 : 0);
        if (!completed)
            rvalue_set_real(Game_Global(gv::completed_levels_total), i);
        rvalue_set_real(array_lvalue(Game_Global(gv::least_jump_trophy), i),
                        Progress_Beaten("LeastJumps", mode, i, gv::jump_challenges) ? 1 : 0);
        rvalue_set_real(array_lvalue(Game_Global(gv::time_trial), i),
                        Progress_Beaten("BestTimes", mode, i, gv::time_challenges) ? 1 : 0);
    }
    GameValue m{double(mode)};
    RValue* args[1] = {m.p()};
    cll_Script_scr_get_hidden_models_collected_count(self, other, Game_Instance(self, iv::models_collected), 1, args);
    GameValue zero(0.0);
    Game_Script(cll_Script_close_savefile, self, other, {zero.p()});
}
}  // namespace

// Room Start.
void cll_Object_obj_global_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Other_4", 0);
    rvalue_assign(Game_Global(gv::next_level_snow), Game_Global(gv::level_snow));
    rvalue_assign(Game_Global(gv::next_level_fog), Game_Global(gv::level_fog));
    Game_Script(cll_Script_scr_fix_html_room_change_flicker, self, other);
    g_NeighbourScripts.room_is_menu(self, other, Game_Global(gv::in_menu_room), 0, nullptr);
    Game_SetBuiltinVar(self, bv::room_speed, Game_Global(gv::max_fps));
}

// Room End.
void cll_Object_obj_global_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Other_5", 0);
    rvalue_assign(Game_Global(gv::level_snow), Game_Global(gv::next_level_snow));
    rvalue_assign(Game_Global(gv::level_fog), Game_Global(gv::next_level_fog));
    rvalue_set_real(Game_Global(gv::level_rain), 0);
    rvalue_set_real(Game_Instance(self, iv::new_room), 2);
    if (Game_Equal(Game_BuiltinReal(self, bv::room), kRoomCompanyLogo))
        rvalue_set_real(Game_Instance(self, iv::trans_time), 3.75 / rvalue_real(Game_Global(gv::lag)));
    GameValue zero(0.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {zero.p(), zero.p()});
    RecountProgress(self, other);
    const struct {
        double sound;
        const char* name;
    } kLooping[] = {{10, "snd_ice_skate"}, {9, "snd_stone"}, {13, "snd_parachute"}};
    for (const auto& l : kLooping) {
        GameValue sound(l.sound), name(l.name);
        Game_Script(cll_Script_audio_stop_sound_2, self, other, {sound.p(), name.p()});
    }
}

// Game End: the controller holds nothing that outlasts the game (the engine frees the models,
// sounds and files with its areas), so there is nothing to undo.
void cll_Object_obj_global_Other_3(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_global_Other_3", 0);
}
