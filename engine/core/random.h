// core/random.h: the engine's one pseudo-random generator (WELL512a over sixteen 32-bit words,
// seeded through a linear congruential generator). Reproducible from a seed; the game starts
// from the state that seed 0 gives. Main thread only.
#pragma once
#include <cstdint>

// Seeds the generator and keeps the seed.
void Random_SetSeed(int32_t seed);
// The last seed set (0 at start).
int32_t Random_GetSeed();
// The next 32-bit output.
uint32_t well512_next();
// A real in [0, n): the next output times 2^-32, times n unless n is exactly 1.
double Random_Real(double n);
// The next output modulo |n|, so 0 to |n| - 1; 0 for n == 0 (no draw is taken).
int32_t Random_Int(int32_t n);
// The old-version switch of random_use_old_version (stored, read by nothing else).
void Random_SetUseOldVersion(bool flag);
bool Random_GetUseOldVersion();
