// platform/monotonic_sleep.h: the system's monotonic clock and a sleep to an absolute time on
// it, which signals do not lengthen (an interrupted sleep resumes towards the same deadline).
#pragma once
#include <cstdint>

// Microseconds of the monotonic clock (an arbitrary origin; never set back).
int64_t Platform_MonotonicMicros();
// Sleeps until the monotonic clock reads at least deadline (returns at once when it already
// does).
void Platform_SleepUntilMonotonic(int64_t deadline);
