// game/scripts/level/level_hold.h: the hold test of the level's moving scenery (weather, critters):
// the level stands still while the pause dialog or a hidden-model dialog is up with the game
// paused for it, or while the level is finished (the HUD's timer stopped) and no dialog is open
// yet. The pieces differ only in how they read global.pause_for_dialog.
#pragma once
#include "scripts/level/level_batch.h"

// How a piece reads global.pause_for_dialog: its whole part above 0, or the value above 0.5.
enum class HoldPause { Whole, Half };

// Whether the level is on hold (the HUD's timer_stop counts by its whole part).
inline bool Level_Held(HoldPause pause)
{
    return Level_HeldByDialog(pause == HoldPause::Whole) || Level_HeldAfterFinish(true);
}
