// core/clock.h: the engine's microsecond clock, sleeping with a margin, and timing records that
// turn a frame rate into frame periods. The time source can be replaced (tests of pacing code);
// by default it is the system's wall clock and sleep.
#pragma once
#include <cstdint>

// Takes the clock base (and the start time) from the current wall-clock time.
void Time_ResetBase();
// Microseconds since the clock base.
int64_t Time_Now();
// The wall-clock time in microseconds at which the base was taken (seeds randomize).
int64_t Time_GetStartTime();
// Waits n microseconds (at most 3 s): the system sleeps all but the sleep margin, the rest is
// spun on the clock. 0 or less returns at once.
void Time_Sleep(int64_t n);
// Time_Sleep under the name the main tick uses.
void Timing_Wait(int64_t n);
// The paced wait of a frame: waits until Time_Now() reads deadline (at most 3 s ahead; a
// deadline already passed returns at once). The system sleeps to the deadline less
// Time_PacingSpin(), on the real clock to an absolute time (a late wake-up is not carried into
// the wait), and the rest is spun on the clock.
void Time_SleepUntil(int64_t deadline);
// The microseconds a paced wait spins: the sleep margin once a margin was set (the command
// line, the game's options or a builtin asked for it), else 100.
int64_t Time_PacingSpin();

// The sleep margin in milliseconds (10 by default).
int Time_GetSleepMargin();
// Sets the sleep margin; negative values count as 0. The paced wait then spins that margin.
void Time_SetSleepMargin(int ms);
// Back to the default margin of 10 ms, not asked for (the paced wait spins its default).
void Time_ResetSleepMargin();

// Replaces the time source: now() gives wall-clock microseconds, sleep(us) suspends the thread.
// Null for either restores the real one.
void Time_SetSource(int64_t (*now)(), void (*sleep)(int64_t micros));

struct TimingRecord {
    int64_t elapsed = 0;  // total of the frame periods counted while not paused
    int64_t last = 0;     // clock reading (or computed time) of the last update
    bool paused = false;  // periods are not added to elapsed
    double rate = 0;      // frames per second; 0 or less measures real time between updates
    int64_t period = 0;   // length of the last frame in microseconds
};

// The game's timing record (game speed).
extern TimingRecord g_GameTiming;

// elapsed and period 0, not paused, last = Time_Now() with a positive rate, else 0.
void Timing_Reset(TimingRecord* t);
// Stores the rate, then resets the record.
void Timing_SetFrameRate(TimingRecord* t, double rate);
// Advances the record by one frame (a fixed step with a positive rate, else the real time).
void Timing_Update(TimingRecord* t);
// The rate when positive, else 1,000,000 / period when the period is positive, else 30.
double Timing_GetFrameRate(const TimingRecord* t);
