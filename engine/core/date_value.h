// core/date_value.h: date values (days since 30 December 1899 00:00 UTC, the fraction the time
// of day; 25569 is 1 January 1970) and the engine-wide choice of local time or UTC in which
// their components are made and read (the date builtins and the current_* variables).
#pragma once
#include "platform/date_time.h"

#include <cstdint>

constexpr double kDateUnixEpoch = 25569.0;
constexpr double kSecondsPerDay = 86400.0;

// Whether components are read and made in UTC (false: local time, the setting at start).
bool Date_IsUtc();
void Date_SetUtc(bool utc);
// The date value of whole seconds since 1970: (t + 0.5) / 86400 + 25569, the half second
// making the way back land on t.
double Date_FromSeconds(int64_t seconds);
// Whole seconds of a date value, rounded down so that instants before 1970 come back exactly;
// false for a value outside the representable range (or not a number).
bool Date_ToSeconds(double value, int64_t* seconds);
// A date value taken apart in the selected zone (or in UTC); false when it cannot be.
bool Date_Split(double value, PlatformDate* out);
bool Date_SplitIn(double value, bool utc, PlatformDate* out);
// The current time taken apart in the selected zone.
bool Date_SplitNow(PlatformDate* out);
