// core/vblank_wait.cpp: the clock-driven vertical-blank count and the wait for it.
#include "core/vblank_wait.h"

#include "core/clock.h"

#include <cmath>

namespace {
double s_rate = 60;        // Hz; 0 or less: unknown
int64_t s_base = 0;        // clock reading at which s_baseCount held
uint32_t s_baseCount = 0;  // the count at s_base
uint32_t s_last = 0;       // the count seen when the previous wait ended
bool s_started = false;    // s_base has been taken

// The count at clock reading now. A reading before the base (the clock's base was taken again, as
// a relaunched game's start-up does) becomes the base, the count going on from where it stood.
uint32_t CountAt(int64_t now)
{
    if (!s_started || now < s_base) {
        s_started = true;
        s_base = now;
    }
    if (s_rate <= 0 || now <= s_base)
        return s_baseCount;
    return s_baseCount + uint32_t(uint64_t(double(now - s_base) * s_rate / 1000000.0));
}

// The first clock reading at which the count reaches target (the rate known, the count below it).
int64_t BlankTime(uint32_t target)
{
    const double blanks = double(int32_t(target - s_baseCount));
    int64_t t = s_base + int64_t(std::ceil(blanks * 1000000.0 / s_rate));
    while (int32_t(target - CountAt(t)) > 0)  // rounding: at most a step or two
        t++;
    return t;
}
}  // namespace

void VBlank_SetRate(double hz)
{
    const int64_t now = Time_Now();
    s_baseCount = CountAt(now);
    s_base = now;
    s_rate = hz > 0 ? hz : 0;
}

float VBlank_Rate() { return float(s_rate); }

uint32_t VBlank_Count() { return CountAt(Time_Now()); }

void VBlank_Reset()
{
    s_rate = 60;
    s_base = 0;
    s_baseCount = 0;
    s_last = 0;
    s_started = false;
}

void WaitForVsyncCount(int32_t frames)
{
    const int64_t t0 = Time_Now();
    // A last count ahead of the count now (the clock set back) is the count now: otherwise every
    // wait would last until the clock came back to where it was.
    if (int32_t(s_last - CountAt(t0)) > 0)
        s_last = CountAt(t0);
    const uint32_t target = s_last + uint32_t(frames);
    // The count is kept from the clock, so the time of the target blank is known: the sleep runs
    // up to it (the paced wait sleeps to that time and spins only its last moment).
    if (s_rate > 0 && int32_t(target - CountAt(t0)) > 0)
        Time_SleepUntil(BlankTime(target));
    while (int32_t(target - VBlank_Count()) > 0 && Time_Now() - t0 < 100000000)
        ;
    s_last = VBlank_Count();
}
