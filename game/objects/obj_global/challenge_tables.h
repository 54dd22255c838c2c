// game/objects/obj_global/challenge_tables.h: the least-jumps and best-time targets of every
// level for one and two players, and the challenge counts that unlock the bonus levels.
#pragma once
#include <cstdint>

constexpr int32_t kGameLevelCount = 40;
constexpr int32_t kBonusLevelCount = 8;

// One level's targets: least jumps and best time in whole seconds, for one and two players.
struct LevelTargets {
    int32_t jumps1, jumps2, time1, time2;
};
extern const LevelTargets kLevelTargets[kGameLevelCount];
extern const int32_t kBonusThresholds[kBonusLevelCount];

// Fills jump_challenges, time_challenges (rows 0 and 1 at flat indices i and 32000 + i) and
// unlock_bonus_levels, highest index first (the controller's game start does this once).
void Challenges_Fill();
