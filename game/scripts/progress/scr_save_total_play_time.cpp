// game/scripts/progress/scr_save_total_play_time.cpp: scr_save_total_play_time: adds the level
// time of the HUD to the total play time of the player's save, and of the second player's own
// save in two-player play.
#include "framework/game_assets.h"
#include "scripts/progress/progress_read.h"

void Progress_AddPlayTime(QXObjectBase* self, QXObjectBase* other)
{
    const int32_t mode = Game_True(Game_Global(gv::two_player)) ? 2 : 1;
    const std::string section = "PlayTime" + std::to_string(mode);
    // Only the stored part is clamped, not the sum: 999990 plus 30 is written as 1000020 and read
    // back as 1000000 next time.
    const double stored = std::min(std::max(ini_read_real_native(section.c_str(), "Total", 0), 0.0), 1000000.0);
    GameValue levelTime;
    Game_GetTargetSlot(kObjHud, iv::level_time_2, levelTime.p());
    GameValue sec(section.c_str()), key("Total"), total(stored + rvalue_real(levelTime.p()));
    // This changes only the open document; the caller must close it with a true argument for the
    // file to be written. level_time_2 is not reset here, so a repeated call adds the same time
    // again.
    Game_Script(cll_Script_ini_write_real2, self, other, {sec.p(), key.p(), total.p()});
}

// () -> 0.
RValue* cll_Script_scr_save_total_play_time(QXObjectBase* self, QXObjectBase* other, RValue* result,
                                            [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_save_total_play_time", 0);
    Game_ResultZero(result);
    GameValue slot;
    rvalue_assign(slot.p(), Game_Global(gv::user));
    // A p2_save of 0 is left out; save_file_name would turn slot 0 into the temporary file.
    const bool bothSaves = rvalue_int64(Game_Global(gv::two_player)) >= 1 && Game_Greater(rvalue_real(Game_Global(gv::p2_save)), 0);
    for (int32_t n = bothSaves ? 2 : 1; n > 0; --n) {
        GameValue name;
        RValue* s = slot.p();
        cll_Script_save_file_name(self, other, name.p(), 1, &s);
        Game_Script(cll_Script_open_savefile, self, other, {name.p()});
        Progress_AddPlayTime(self, other);
        GameValue one(1.0);
        // 1 writes the document to current_file, which open_savefile set, so each save is finished
        // before the next is opened.
        Game_Script(cll_Script_close_savefile, self, other, {one.p()});
        // Changes the local copy only, so the global user keeps its slot.
        rvalue_assign(slot.p(), Game_Global(gv::p2_save));
    }
    return result;
}
