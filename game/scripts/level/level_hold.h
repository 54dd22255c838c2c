// game/scripts/level/level_hold.h: the hold test of the level's moving scenery (weather, critters):
// the level stands still while the pause dialog or a hidden-model dialog is up with the game
// paused for it, or while the level is finished (the HUD's timer stopped) and no dialog is open
// yet. The pieces differ only in how they read global.pause_for_dialog.
#pragma once
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"
#include "scripts/dialog/dialog.h"

#include <cmath>

// How a piece reads global.pause_for_dialog: its whole part above 0, or the value above 0.5.
enum class HoldPause { Whole, Half };

// Whether the first dialog's title is the pause dialog's or a hidden-model dialog's.
inline bool Level_HoldingDialog()
{
    GameValue title;
    Dialog_First(iv::title, title.p());
    for (int32_t text : {gv::str_paused, gv::str_new_model, gv::str_not_new_model})
        if (Game_ValueEqual(title.p(), Game_Global(text)))
            return true;
    return false;
}

// Whether the level is on hold.
inline bool Level_Held(HoldPause pause)
{
    const double p = Hero_Global(gv::pause_for_dialog);
    if ((pause == HoldPause::Whole ? std::trunc(p) > 0 : p > 0.5) && Level_HoldingDialog())
        return true;
    if (Game_True(Game_Global(gv::dialog_exists)))
        return false;
    GameValue stop;
    Game_GetTargetSlot(kObjHud, iv::timer_stop, stop.p());
    return Hero_Holds(stop.p()) && std::trunc(rvalue_real(stop.p())) > 0;
}
