// core/vblank_wait.h: the display's vertical blanks counted from the engine clock and the
// refresh rate (SDL gives no blank callback), and the wait that holds a frame back until a number
// of blanks has passed since the previous frame was shown.
#pragma once
#include <cstdint>

// Sets the display's refresh rate in Hz (0 or less: unknown, the count stands still); the count
// goes on from its current value at the new rate.
void VBlank_SetRate(double hz);
// The refresh rate as single precision, 0 while unknown.
float VBlank_Rate();
// The number of vertical blanks so far.
uint32_t VBlank_Count();
// Restarts the count at 0 and forgets the last wait (60 Hz).
void VBlank_Reset();

// Returns once the count has reached the count seen at the end of the previous wait plus frames,
// or after 100 s: sleeps (Time_SleepUntil, which spins only its last moment) until the time of that
// blank, then spins on the clock while the count is still short (only an unknown rate, which
// stands the count still, leaves anything to spin). frames 0 returns at once and only takes over
// the current count.
void WaitForVsyncCount(int32_t frames);
