// game/scripts/level/level_batch.h: what the level objects drawn as one far-to-near batch per
// view (ice blocks, teleporters) and the animated ones that wait behind a dialog share: the
// camera of the view, the batch flags and the hold test (the fog switches are level_effects.h's).
#pragma once
#include "framework/game_assets.h"
#include "scripts/dialog/dialog.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/level_effects.h"

// The camera of the view being drawn: the view's own in a two-player game, else the first.
inline int32_t Level_ViewCamera()
{
    return Game_Greater(Game_GlobalReal(gv::two_player), 0.5) ? int32_t(Game_GlobalReal(gv::cur_proj)) : kObjProjection;
}
// A variable of a camera (an instance or an object's first instance) as a number.
inline double Level_CameraOf(int32_t camera, int32_t slot)
{
    GameValue v;
    Game_GetTargetSlot(camera, slot, v.p());
    return rvalue_real(v.p());
}

// A batch's start in the view being drawn: false when the view's entry of the two-view flags
// (a global array) is already set, else sets it and answers true.
inline bool Level_BatchStart(QXObjectBase* self, int32_t flags)
{
    RValue* drawn = array_lvalue(Game_Global(flags), int32_t(Game_BuiltinReal(self, bv::view_current)));
    if (Game_Greater(rvalue_real(drawn), 0.5))
        return false;
    rvalue_set_real(drawn, 1);
    return true;
}
// Both views' flags cleared (entry 1, then 0): at creation, and after the frame once view 0 drew
// (whenDrawn).
inline void Level_BatchClear(int32_t flags, bool whenDrawn)
{
    if (whenDrawn && !Game_Greater(rvalue_real(rvalue_array_ref(Game_Global(flags), 0)), 0.5))
        return;
    for (int32_t v : {1, 0})
        rvalue_set_real(array_lvalue(Game_Global(flags), v), 0);
}

// A value as a number for a flag test: one that holds nothing (never set, or read through an
// object with no instance) compares as no number, so it counts as not set.
inline double Level_Flag(RValue* v) { return Game_Holds(v) ? rvalue_real(v) : 0; }

// The hold test's first part: the pause dialog or a hidden-model dialog is open (whole: the
// dialog flag counts by its whole part, else above 0.5).
inline bool Level_HeldByDialog(bool whole = false)
{
    const double open = Level_Flag(Game_Global(gv::pause_for_dialog));
    if (whole ? !Level_Whole(open) : !Game_Greater(open, 0.5))
        return false;
    GameValue title;
    Dialog_First(iv::title, title.p());
    for (int32_t text : {gv::str_paused, gv::str_new_model, gv::str_not_new_model})
        if (Game_ValueEqual(title.p(), Game_Global(text)))
            return true;
    return false;
}
// Its second part: the level is finished (the first HUD's timer_stop) and its result dialog is
// not open yet (whole: timer_stop counts by its whole part, else above 0.5).
inline bool Level_HeldAfterFinish(bool whole = false)
{
    if (Game_Greater(Level_Flag(Game_Global(gv::dialog_exists)), 0.5))
        return false;
    GameValue stop;
    Game_GetTargetSlot(kObjHud, iv::timer_stop, stop.p());
    const double s = Level_Flag(stop.p());
    return whole ? Level_Whole(s) : Game_Greater(s, 0.5);
}
