// platform/date_time.cpp: the C library's calendar functions (localtime_r, gmtime_r, mktime,
// timegm) and strftime_l with a locale object made from the environment for the call only.
#include "platform/date_time.h"

#include <climits>
#include <clocale>
#include <ctime>
#include <locale.h>

namespace {
// A tm taken apart, or false.
bool Split(int64_t seconds, bool utc, std::tm* tm)
{
    const time_t t = time_t(seconds);
    if (int64_t(t) != seconds)
        return false;
    return utc ? gmtime_r(&t, tm) != nullptr : localtime_r(&t, tm) != nullptr;
}
}  // namespace

// Takes a time apart.
bool Platform_DateSplit(int64_t seconds, bool utc, PlatformDate* out)
{
    std::tm tm{};
    if (!Split(seconds, utc, &tm))
        return false;
    out->year = int64_t(tm.tm_year) + 1900;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    out->second = tm.tm_sec;
    out->weekday = tm.tm_wday;
    out->yearDay = tm.tm_yday;
    return true;
}

// Puts a time together; a weekday left at -1 marks a failed conversion.
bool Platform_DateMake(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                       bool utc, int64_t* seconds)
{
    // Each field as the C library keeps it, in 64 bits (a year or month at the end of the int
    // range passes it once its offset is taken).
    const int64_t fields[6] = {year - 1900, month - 1, day, hour, minute, second};
    for (const int64_t f : fields)
        if (f < INT_MIN || f > INT_MAX)
            return false;
    std::tm tm{};
    tm.tm_year = int(fields[0]);
    tm.tm_mon = int(fields[1]);
    tm.tm_mday = int(fields[2]);
    tm.tm_hour = int(fields[3]);
    tm.tm_min = int(fields[4]);
    tm.tm_sec = int(fields[5]);
    tm.tm_isdst = -1;
    tm.tm_wday = -1;
    const time_t t = utc ? timegm(&tm) : mktime(&tm);
    if (t == time_t(-1) && tm.tm_wday == -1)
        return false;
    *seconds = int64_t(t);
    return true;
}

// Formats in the user's locale through a locale object of its own.
bool Platform_DateFormat(int64_t seconds, bool utc, const char* format, char* out, size_t size)
{
    std::tm tm{};
    if (size == 0 || !Split(seconds, utc, &tm))
        return false;
    locale_t user = newlocale(LC_ALL_MASK, "", locale_t(0));
    if (!user)
        user = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const size_t n = user ? strftime_l(out, size, format, &tm, user) : std::strftime(out, size, format, &tm);
    out[n < size ? n : size - 1] = '\0';
    if (user)
        freelocale(user);
    return true;
}

// time().
int64_t Platform_DateNow() { return int64_t(std::time(nullptr)); }
