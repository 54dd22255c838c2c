// game/scripts/progress/progress_read.h: the reads the progress scripts and the controller's
// recount share: a section of a play mode, a level key and the per-level rules.
#pragma once
#include "framework/game_code.h"
#include "io/ini_builtins.h"

#include <algorithm>
#include <cmath>
#include <string>

// The 32 hidden-model ids (also the keys of "HiddenModels" + mode).
inline constexpr int32_t kHiddenModelIds[32] = {0,  1,  4,  5,  6,  7,  10, 12, 13, 14, 15, 16, 17, 18, 19, 21,
                                                23, 25, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38, 39, 41, 42};

// ini_read_real of section + mode digit and a number key, clamped to lo..hi.
inline double Progress_Read(const char* section, int32_t mode, int32_t key, double def, double lo, double hi)
{
    const std::string s = section + std::to_string(mode);
    const double v = ini_read_real_native(s.c_str(), std::to_string(key).c_str(), def);
    return std::min(std::max(v, lo), hi);
}

// Whether level i counts as completed: the stored value clamped to 0..1, rounded half to even.
inline bool Progress_Completed(int32_t mode, int32_t i)
{
    return std::nearbyint(Progress_Read("Levels", mode, i, 0, 0, 1)) > 0.5;
}

// Whether a record (of "LeastJumps" or "BestTimes") beats its target in the row of the mode of
// a challenge table global: not above the target and not -1 (no record).
inline bool Progress_Beaten(const char* section, int32_t mode, int32_t i, int32_t table)
{
    const double record = std::floor(Progress_Read(section, mode, i, -1, -1, 1000000));
    RValue* cell = array_lvalue(Game_Global(table), (mode - 1) * 32000 + i);
    return !Game_Greater(record, rvalue_real(cell)) && !Game_Equal(record, -1);
}

// Adds the HUD's level_time_2 to the "PlayTime" + mode total of the open save document
// (scr_save_total_play_time's work on one save).
void Progress_AddPlayTime(QXObjectBase* self, QXObjectBase* other);

// The completion text of a fraction c (0 to 1): "0", the percentage rounded up to one decimal,
// "100" only when complete, and 99.9 (rounded down) from 0.999 on.
void Progress_CompletionText(QXObjectBase* self, QXObjectBase* other, double c, RValue* result);
