// game/objects/obj_global/challenge_tables.cpp: the challenge targets and bonus-level
// thresholds, and their filling into the global arrays.
#include "objects/obj_global/challenge_tables.h"

#include "framework/game_code.h"

// Levels 1-8 world 1, 9-16 world 2, 17-24 world 3, 25-32 world 4, 33-40 the bonus levels.
const LevelTargets kLevelTargets[kGameLevelCount] = {
    {5, 3, 14, 7},     {5, 5, 22, 12},    {15, 16, 33, 15},  {0, 0, 46, 20},    {23, 23, 58, 30},   {15, 15, 31, 15},
    {20, 21, 43, 24},  {37, 55, 106, 50}, {11, 11, 61, 32},  {15, 16, 168, 100}, {18, 19, 50, 27},  {45, 46, 93, 55},
    {21, 23, 135, 60}, {10, 16, 127, 85}, {13, 14, 65, 40},  {36, 38, 60, 34},  {10, 13, 21, 15},   {21, 22, 44, 30},
    {6, 6, 34, 19},    {18, 18, 51, 36},  {8, 8, 33, 14},    {22, 27, 73, 58},  {11, 18, 27, 15},   {25, 25, 45, 37},
    {26, 26, 55, 30},  {43, 47, 90, 55},  {12, 14, 42, 35},  {26, 33, 46, 30},  {12, 12, 36, 13},   {16, 20, 28, 20},
    {1, 2, 70, 38},    {38, 38, 71, 32},  {0, 0, 33, 22},    {12, 12, 57, 30},  {32, 32, 160, 85},  {27, 29, 52, 31},
    {27, 27, 72, 40},  {13, 25, 40, 23},  {4, 4, 61, 40},    {16, 28, 44, 24},
};

const int32_t kBonusThresholds[kBonusLevelCount] = {8, 16, 24, 32, 40, 48, 56, 64};

namespace {
// The flat index of a two-index element [row, column].
constexpr int32_t Flat(int32_t row, int32_t column) { return row * 32000 + column; }

// Writes one row of a two-index global array from the last level to the first.
void FillRow(int32_t slot, int32_t row, int32_t LevelTargets::*field)
{
    for (int32_t i = kGameLevelCount - 1; i >= 0; --i)
        rvalue_set_real(array_lvalue(Game_Global(slot), Flat(row, i)), kLevelTargets[i].*field);
}
}  // namespace

void Challenges_Fill()
{
    FillRow(gv::time_challenges, 0, &LevelTargets::time1);
    FillRow(gv::jump_challenges, 0, &LevelTargets::jumps1);
    FillRow(gv::time_challenges, 1, &LevelTargets::time2);
    FillRow(gv::jump_challenges, 1, &LevelTargets::jumps2);
    for (int32_t k = kBonusLevelCount - 1; k >= 0; --k)
        rvalue_set_real(array_lvalue(Game_Global(gv::unlock_bonus_levels), k), kBonusThresholds[k]);
}
