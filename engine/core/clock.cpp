// core/clock.cpp: clock base, margin sleep, the paced wait to a deadline and timing records.
#include "core/clock.h"

#include "platform/monotonic_sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
constexpr int64_t kMaxSleep = 3000000;
constexpr int kDefaultMarginMs = 10;
// The spin of a paced wait while no sleep margin was asked for: the absolute sleep itself
// wakes within a few tens of microseconds of its deadline.
constexpr int64_t kDefaultPacingSpin = 100;

// The system's wall clock in microseconds.
int64_t RealNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// The system's microsecond sleep.
void RealSleep(int64_t micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

std::atomic<int64_t (*)()> s_now{RealNow};
std::atomic<void (*)(int64_t)> s_sleep{RealSleep};
std::atomic<int64_t> s_base{0};
std::atomic<int> s_sleepMargin{kDefaultMarginMs};
std::atomic<bool> s_marginGiven{false};
}  // namespace

TimingRecord g_GameTiming;

// Installs a time source (null restores the real clock or sleep).
void Time_SetSource(int64_t (*now)(), void (*sleep)(int64_t))
{
    s_now = now ? now : RealNow;
    s_sleep = sleep ? sleep : RealSleep;
}

// Base and start time become the current wall-clock time.
void Time_ResetBase() { s_base = s_now.load()(); }

// Wall clock less the base.
int64_t Time_Now() { return s_now.load()() - s_base; }

// The wall-clock time of the last Time_ResetBase.
int64_t Time_GetStartTime() { return s_base; }

// Sleeps all but the margin, then spins to the deadline (or until the clock is set back).
void Time_Sleep(int64_t n)
{
    if (n <= 0)
        return;
    if (n > kMaxSleep)
        n = kMaxSleep;
    int64_t start = Time_Now();
    int64_t margin = int64_t(s_sleepMargin) * 1000;
    if (n > margin)
        s_sleep.load()(n - margin);
    for (;;) {
        int64_t t = Time_Now();
        if (t >= start + n || t < start)
            break;
    }
}

// The main tick's name for Time_Sleep.
void Timing_Wait(int64_t n) { Time_Sleep(n); }

// The spun end of a paced wait: the sleep margin once one was given, else the default spin.
int64_t Time_PacingSpin() { return s_marginGiven ? int64_t(s_sleepMargin) * 1000 : kDefaultPacingSpin; }

// Sleeps to the deadline less the pacing spin (on the real clock an absolute sleep on the
// monotonic clock, so a late wake-up is not added to the wait), then spins to it (or until the
// clock is set back).
void Time_SleepUntil(int64_t deadline)
{
    const int64_t start = Time_Now();
    if (deadline <= start)
        return;
    if (deadline - start > kMaxSleep)
        deadline = start + kMaxSleep;
    const int64_t sleepFor = deadline - start - Time_PacingSpin();
    if (sleepFor > 0) {
        void (*sleep)(int64_t) = s_sleep.load();
        if (sleep == RealSleep)
            Platform_SleepUntilMonotonic(Platform_MonotonicMicros() + sleepFor);
        else
            sleep(sleepFor);
    }
    for (;;) {
        const int64_t t = Time_Now();
        if (t >= deadline || t < start)
            break;
    }
}

// Reads the margin.
int Time_GetSleepMargin() { return s_sleepMargin; }

// Sets the margin, never below 0; a margin set is one asked for.
void Time_SetSleepMargin(int ms)
{
    s_sleepMargin = ms < 0 ? 0 : ms;
    s_marginGiven = true;
}

// The default margin, not asked for.
void Time_ResetSleepMargin()
{
    s_sleepMargin = kDefaultMarginMs;
    s_marginGiven = false;
}

// Restarts the record's totals from now.
void Timing_Reset(TimingRecord* t)
{
    t->elapsed = 0;
    t->period = 0;
    t->paused = false;
    t->last = t->rate > 0 ? Time_Now() : 0;
}

// New rate, restarted totals.
void Timing_SetFrameRate(TimingRecord* t, double rate)
{
    t->rate = rate;
    Timing_Reset(t);
}

// One frame: fixed step at a positive rate, else the time since the last update.
void Timing_Update(TimingRecord* t)
{
    int64_t now = Time_Now();
    if (t->rate > 0) {
        double step = 1000000.0 / t->rate;  // a tiny rate must not overflow the conversion
        now = t->last + (step < 1e15 ? int64_t(step) : int64_t(1e15));
    }
    t->period = now - t->last;
    if (!t->paused)
        t->elapsed += t->period;
    t->last = now;
}

// The record's frames per second.
double Timing_GetFrameRate(const TimingRecord* t)
{
    if (t->rate > 0)
        return t->rate;
    if (t->period > 0)
        return 1000000.0 / double(t->period);
    return 30.0;
}
