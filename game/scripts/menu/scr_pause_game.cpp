// game/scripts/menu/scr_pause_game.cpp: scr_pause_game: toggles the level pause: opens the pause
// dialog with the jump count and the level's stored records, or closes it and resumes the music;
// a room change's pause and the level-complete panel are left alone.
#include "framework/game_assets.h"
#include "scripts/audio/sound_lists.h"
#include "scripts/progress/progress_read.h"

#include <cmath>

namespace {
// A record of the level (key: level - 1) in a section of the mode: -1 when none, at most 1000000.
double Record(const char* section, int32_t mode, int32_t key)
{
    return std::floor(Progress_Read(section, mode, key, -1, -1, 1000000));
}

// The pause dialog's texts and records, in the new dialog's context.
void FillPauseDialog(QXObjectBase* s, QXObjectBase* o)
{
    rvalue_assign(Game_Instance(s, iv::title), Game_Global(gv::str_paused));
    GameValue jumps, count, line, placeholder("%%"), hash("#");
    Game_GetTargetSlot(kObjHud, iv::jump_count, jumps.p());
    Game_Call(bf::string, s, o, count.p(), {jumps.p()});
    Game_Call(bf::string_replace, s, o, line.p(), {Game_Global(gv::str_current_jumps), placeholder.p(), count.p()});
    RValue* text = Game_Instance(s, iv::text);
    rvalue_assign(text, hash.p());
    rvalue_add_assign(text, line.p());
    rvalue_set_real(Game_Instance(s, iv::image), -1);

    GameValue slot, name, level;
    rvalue_assign(slot.p(), Game_Global(gv::user));
    RValue* arg = slot.p();
    cll_Script_save_file_name(s, o, name.p(), 1, &arg);
    Game_Script(cll_Script_open_savefile, s, o, {name.p()});
    const int32_t mode = Game_True(Game_Global(gv::two_player)) ? 2 : 1;
    Game_GetTargetSlot(kObjHud, iv::level, level.p());
    const int32_t key = int32_t(rvalue_real(level.p())) - 1;
    rvalue_set_real(Game_Instance(s, iv::best_jumps), Record("LeastJumps", mode, key));
    rvalue_set_real(Game_Instance(s, iv::best_time), Record("BestTimes", mode, key));
    GameValue noWrite(0.0);
    Game_Script(cll_Script_close_savefile, s, o, {noWrite.p()});

    rvalue_assign(Game_Instance(s, iv::btn_positive), Game_Global(gv::str_resume));
    rvalue_assign(Game_Instance(s, iv::btn_neutral), Game_Global(gv::str_restart));
    rvalue_assign(Game_Instance(s, iv::btn_negative), Game_Global(gv::str_quit_level));
    Game_Script(cll_Script_scr_calc_dialog_sizes, s, o);
}
}  // namespace

// () -> 0.
RValue* cll_Script_scr_pause_game(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_pause_game", 0);
    Game_ResultZero(result);
    if (Game_True(Game_Global(gv::pause))) {
        GameValue levelEnd;
        Game_GetTargetSlot(kObjDialog, iv::level_end, levelEnd.p());
        if (Game_Equal(rvalue_real(Game_Global(gv::pause_for_dialog)), 1) && !Game_True(levelEnd.p())) {
            Game_Script(cll_Script_scr_resume_music, self, other);
            Game_Script(cll_Script_scr_dismiss_dialog, self, other);
        }
        return result;
    }
    if (Game_Greater(rvalue_real(Game_Global(gv::music_vol)), 0)) {
        for (const GameSound& s : kMusicTracks) {
            GameValue index(double(s.index)), name(s.name);
            Game_Script(cll_Script_audio_pause_sound_2, self, other, {index.p(), name.p()});
        }
    }
    const double id = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
    Game_With(int32_t(id), self, other, FillPauseDialog);
    return result;
}
