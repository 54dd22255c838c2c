// core/random.cpp: WELL512a generator with LCG seeding.
#include "core/random.h"

namespace {
// The state seed 0 produces.
uint32_t s_words[16] = {38,    162,   567,   1890,  6210, 20317, 849, 2811,
                        9218,  30140, 32927, 42028, 6212, 20324, 872, 2886};
uint32_t s_index = 0;
int32_t s_seed = 0;
bool s_useOldVersion = false;
}  // namespace

// Word 0 from the signed LCG step, words 1 to 15 from unsigned steps; index back to 0.
void Random_SetSeed(int32_t seed)
{
    s_seed = seed;
    uint32_t lcg = uint32_t(seed) * 214013u + 2531011u;
    uint32_t x = uint32_t(int32_t(lcg) >> 16) & 0x7FFFFFFFu;
    s_words[0] = x;
    for (int i = 1; i < 16; ++i) {
        x = (x * 214013u + 2531011u) >> 16;
        s_words[i] = x;
    }
    s_index = 0;
}

// The seed last set.
int32_t Random_GetSeed() { return s_seed; }

// One WELL512a step.
uint32_t well512_next()
{
    uint32_t* w = s_words;
    uint32_t a = w[s_index];
    uint32_t c = w[(s_index + 13) & 15];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = w[(s_index + 9) & 15];
    c ^= c >> 11;
    a = w[s_index] = b ^ c;
    uint32_t d = a ^ ((a & 0x6D22169u) << 5);
    s_index = (s_index + 15) & 15;
    a = w[s_index];
    w[s_index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return w[s_index];
}

// Scaled output in [0, n).
double Random_Real(double n)
{
    double r = double(well512_next()) * (1.0 / 4294967296.0);
    return n == 1.0 ? r : r * n;
}

// Unsigned remainder by |n|.
int32_t Random_Int(int32_t n)
{
    uint32_t range = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    if (range == 0)
        return 0;
    return int32_t(well512_next() % range);
}

// Stores the switch.
void Random_SetUseOldVersion(bool flag) { s_useOldVersion = flag; }

// Reads the switch.
bool Random_GetUseOldVersion() { return s_useOldVersion; }
