// core/date_value.cpp: date values and the time-zone setting.
#include "core/date_value.h"

#include <cmath>

namespace {
bool s_utc = false;
}  // namespace

// The time-zone setting.
bool Date_IsUtc() { return s_utc; }

// Selects UTC or local time.
void Date_SetUtc(bool utc) { s_utc = utc; }

// Seconds to a date value.
double Date_FromSeconds(int64_t seconds) { return (double(seconds) + 0.5) / kSecondsPerDay + kDateUnixEpoch; }

// A date value to seconds.
bool Date_ToSeconds(double value, int64_t* seconds)
{
    const double s = std::floor((value - kDateUnixEpoch) * kSecondsPerDay);
    if (!(s > -9.0e18 && s < 9.0e18))
        return false;
    *seconds = int64_t(s);
    return true;
}

// Takes a value apart in a zone.
bool Date_SplitIn(double value, bool utc, PlatformDate* out)
{
    int64_t t;
    return Date_ToSeconds(value, &t) && Platform_DateSplit(t, utc, out);
}

// Takes a value apart in the selected zone.
bool Date_Split(double value, PlatformDate* out) { return Date_SplitIn(value, s_utc, out); }

// Takes now apart in the selected zone.
bool Date_SplitNow(PlatformDate* out) { return Platform_DateSplit(Platform_DateNow(), s_utc, out); }
