// platform/date_time.h: calendar conversions in the machine's local time zone or in UTC, and
// date and time texts in the user's locale, without touching the process's locale.
#pragma once
#include <cstddef>
#include <cstdint>

// A broken-down time: full year, month 1..12, day 1..31, hour, minute, second, weekday 0..6
// (0 Sunday), day of year 0..365.
struct PlatformDate {
    int64_t year;
    int month, day, hour, minute, second, weekday, yearDay;
};

// Seconds since 1 January 1970 UTC taken apart in UTC or local time; false when the time
// cannot be represented.
bool Platform_DateSplit(int64_t seconds, bool utc, PlatformDate* out);
// Components put together (out-of-range fields are normalised: month 13 is January of the next
// year, day 0 the last day of the month before), daylight saving decided by the platform in
// local time; false when a field does not fit the C library's (an int, the year less 1900 and
// the month less 1 included) or the conversion fails (one second before 1970 is a valid answer).
bool Platform_DateMake(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                       bool utc, int64_t* seconds);
// The time formatted with strftime's format in the user's locale (LANG, LC_*), at most
// size - 1 bytes; the process's own locale is left as it was. False when it cannot be taken apart.
bool Platform_DateFormat(int64_t seconds, bool utc, const char* format, char* out, size_t size);
// The current time in whole seconds since 1970.
int64_t Platform_DateNow();
