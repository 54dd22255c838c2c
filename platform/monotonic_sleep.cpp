// platform/monotonic_sleep.cpp: clock_nanosleep with TIMER_ABSTIME on CLOCK_MONOTONIC.
#include "platform/monotonic_sleep.h"

#include <cerrno>
#include <ctime>

// The monotonic clock in microseconds.
int64_t Platform_MonotonicMicros()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// An absolute sleep, resumed after signals.
void Platform_SleepUntilMonotonic(int64_t deadline)
{
    timespec t{};
    t.tv_sec = time_t(deadline / 1000000);
    t.tv_nsec = long(deadline % 1000000) * 1000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}
