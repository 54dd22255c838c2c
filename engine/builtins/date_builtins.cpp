// builtins/date_builtins.cpp: the date builtins. Components are made and read in the selected
// zone (local time or UTC), shifts always in UTC. Years before 1900 and instants before 1970
// are kept as they are (only a conversion the platform refuses is an error), and the date texts
// are formatted in the user's locale without changing the process's locale.
#include "builtins/date_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/date_value.h"
#include "core/error.h"
#include "core/rvalue.h"

#include <cmath>
#include <cstdlib>

namespace {
// Days of each month of a common year.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Divisible by 4 and either by 400 or not by 100.
bool IsLeap(int64_t year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

// Days of a month (1..12) of a year.
int DaysInMonth(int64_t year, int month) { return month == 2 && IsLeap(year) ? 29 : kMonthDays[month - 1]; }

// Seconds since 1 January 00:00:00 of the date's year (32-bit, as the counts are kept).
int32_t SecondOfYear(const PlatformDate& d)
{
    int32_t days = d.day - 1;
    for (int m = 1; m < d.month; m++)
        days += DaysInMonth(d.year, m);
    return days * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

// Makes a date value from components in the selected zone; a refused conversion is the
// formatted error, with the value of one second before 1970.
double Make(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second)
{
    int64_t t;
    if (!Platform_DateMake(year, month, day, hour, minute, second, Date_IsUtc(), &t)) {
        Error_Formatted("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        t = -1;
    }
    return Date_FromSeconds(t);
}

// Hour, minute and second valid, compared as unsigned.
bool ValidTime(int32_t h, int32_t m, int32_t s) { return uint32_t(h) <= 23 && uint32_t(m) < 60 && uint32_t(s) < 60; }

// Year from 1970 on, month 1..12, day within the month.
bool ValidDate(int32_t y, int32_t m, int32_t d)
{
    return y >= 1970 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// Sign of a comparison: 1, -1 or 0.
double Compare(double a, double b) { return a > b ? 1 : a < b ? -1 : 0; }

// The fraction of a value (negative for negative values).
double TimeOf(double v) { return v - std::trunc(v); }

void F_Now(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, Date_FromSeconds(Platform_DateNow())); }

void F_CreateDatetime(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Make(arg_int32(a, 0), arg_int32(a, 1), arg_int32(a, 2), arg_int32(a, 3), arg_int32(a, 4), arg_int32(a, 5)));
}
void F_CreateDate(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Make(arg_int32(a, 0), arg_int32(a, 1), arg_int32(a, 2), 0, 0, 0));
}
// On day 0 of January 1900 (31 December 1899).
void F_CreateTime(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Make(1900, 1, 0, arg_int32(a, 0), arg_int32(a, 1), arg_int32(a, 2)));
}

void F_ValidDatetime(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const bool ok = ValidDate(arg_int32(a, 0), arg_int32(a, 1), arg_int32(a, 2)) && ValidTime(arg_int32(a, 3), arg_int32(a, 4), arg_int32(a, 5));
    rvalue_set_real(r, ok ? 1 : 0);
}
void F_ValidDate(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, ValidDate(arg_int32(a, 0), arg_int32(a, 1), arg_int32(a, 2)) ? 1 : 0);
}
void F_ValidTime(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, ValidTime(arg_int32(a, 0), arg_int32(a, 1), arg_int32(a, 2)) ? 1 : 0);
}

// date_inc_*: field F (0 year ... 6 second; 2 weeks) shifted in UTC; -1 when not taken apart.
template <int F>
void F_Inc(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    const double v = arg_real(a, 0);
    const int64_t n = arg_int32(a, 1);
    PlatformDate d;
    int64_t t;
    if (!Date_SplitIn(v, true, &d)) {
        rvalue_set_real(r, -1);
        return;
    }
    int64_t f[6] = {d.year, d.month, d.day, d.hour, d.minute, d.second};
    const int slot = F == 0 ? 0 : F == 1 ? 1 : F <= 3 ? 2 : F - 1;
    f[slot] += F == 2 ? 7 * n : n;
    if (!Platform_DateMake(f[0], f[1], f[2], f[3], f[4], f[5], true, &t)) {
        rvalue_set_real(r, -1);
        return;
    }
    rvalue_set_real(r, Date_FromSeconds(t));
}

// date_get_*: component F of the value in the selected zone; failure gives the fixed result.
template <int F>
void F_Get(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    PlatformDate d;
    const bool ok = Date_Split(arg_real(a, 0), &d);
    const bool ofYear = F == 2 || F >= 8;  // week and the of-year counts
    if (!ok) {
        rvalue_set_real(r, F >= 8 ? 0 : -1);
        return;
    }
    if (ofYear && d.year < 0) {
        rvalue_set_real(r, 0);
        return;
    }
    const int32_t s = SecondOfYear(d);
    double v = 0;
    switch (F) {
    case 0: v = double(d.year); break;
    case 1: v = d.month; break;
    case 2: v = (s / 86400 + 1) / 7; break;
    case 3: v = d.day; break;
    case 4: v = d.hour; break;
    case 5: v = d.minute; break;
    case 6: v = d.second; break;
    case 7: v = d.weekday; break;
    case 8: v = s / 86400 + 1; break;
    case 9: v = s / 3600; break;
    case 10: v = s / 60; break;
    default: v = s; break;
    }
    rvalue_set_real(r, v);
}

// date_*_span: |a - b| in years, months, weeks, days, hours, minutes or seconds.
template <int F>
void F_Span(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    static constexpr double kDivide[4] = {365.25, 30.4375, 7, 1};
    static constexpr double kMultiply[3] = {24, 1440, 86400};
    const double d = std::fabs(arg_real(a, 0) - arg_real(a, 1));
    rvalue_set_real(r, F < 4 ? d / kDivide[F] : d * kMultiply[F - 4]);
}

void F_CompareDatetime(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Compare(arg_real(a, 0), arg_real(a, 1)));
}
void F_CompareDate(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Compare(arg_int32(a, 0), arg_int32(a, 1)));
}
void F_CompareTime(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    rvalue_set_real(r, Compare(TimeOf(arg_real(a, 0)), TimeOf(arg_real(a, 1))));
}
void F_DateOf(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, arg_int32(a, 0)); }
void F_TimeOf(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, TimeOf(arg_real(a, 0))); }

// date_*_string: "%c", "%x" or "%X" in the user's locale; "invalid time" when not taken apart.
template <int F>
void F_String(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    static const char* const kFormats[3] = {"%c", "%x", "%X"};
    char text[1024];
    int64_t t;
    PlatformDate d;
    const double v = arg_real(a, 0);
    if (!Date_Split(v, &d) || !Date_ToSeconds(v, &t) || !Platform_DateFormat(t, Date_IsUtc(), kFormats[F], text, sizeof text))
        RValue_SetString(r, "invalid time");
    else
        RValue_SetString(r, text);
}

void F_DaysInMonth(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    PlatformDate d;
    rvalue_set_real(r, Date_Split(arg_real(a, 0), &d) ? DaysInMonth(d.year, d.month) : 0);
}
void F_DaysInYear(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    PlatformDate d;
    rvalue_set_real(r, Date_Split(arg_real(a, 0), &d) && IsLeap(d.year) ? 366 : 365);
}
void F_LeapYear(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    PlatformDate d;
    rvalue_set_real(r, Date_Split(arg_real(a, 0), &d) && IsLeap(d.year) ? 1 : 0);
}
void F_IsToday(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    PlatformDate d, now;
    const bool today = Date_Split(arg_real(a, 0), &d) && Date_SplitNow(&now) && d.year == now.year &&
                       d.month == now.month && d.yearDay == now.yearDay;
    rvalue_set_real(r, today ? 1 : 0);
}
void F_SetTimezone(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a)
{
    Date_SetUtc(arg_int32(a, 0) != 0);
    rvalue_set_real(r, 0);
}
void F_GetTimezone(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, Date_IsUtc() ? 1 : 0); }
}  // namespace

// Registers the builtins.
void RegisterDateBuiltins()
{
    struct Row {
        const char* name;
        TBuiltinFunction fn;
        int32_t argc;
    };
    static const Row kRows[] = {
        {"date_current_datetime", F_Now, 0},       {"date_current_date", F_Now, 0},
        {"date_current_time", F_Now, 0},           {"date_create_datetime", F_CreateDatetime, 6},
        {"date_create_date", F_CreateDate, 3},     {"date_create_time", F_CreateTime, 3},
        {"date_valid_datetime", F_ValidDatetime, 6}, {"date_valid_date", F_ValidDate, 3},
        {"date_valid_time", F_ValidTime, 3},       {"date_inc_year", F_Inc<0>, 2},
        {"date_inc_month", F_Inc<1>, 2},           {"date_inc_week", F_Inc<2>, 2},
        {"date_inc_day", F_Inc<3>, 2},             {"date_inc_hour", F_Inc<4>, 2},
        {"date_inc_minute", F_Inc<5>, 2},          {"date_inc_second", F_Inc<6>, 2},
        {"date_get_year", F_Get<0>, 1},            {"date_get_month", F_Get<1>, 1},
        {"date_get_week", F_Get<2>, 1},            {"date_get_day", F_Get<3>, 1},
        {"date_get_hour", F_Get<4>, 1},            {"date_get_minute", F_Get<5>, 1},
        {"date_get_second", F_Get<6>, 1},          {"date_get_weekday", F_Get<7>, 1},
        {"date_get_day_of_year", F_Get<8>, 1},     {"date_get_hour_of_year", F_Get<9>, 1},
        {"date_get_minute_of_year", F_Get<10>, 1}, {"date_get_second_of_year", F_Get<11>, 1},
        {"date_year_span", F_Span<0>, 2},          {"date_month_span", F_Span<1>, 2},
        {"date_week_span", F_Span<2>, 2},          {"date_day_span", F_Span<3>, 2},
        {"date_hour_span", F_Span<4>, 2},          {"date_minute_span", F_Span<5>, 2},
        {"date_second_span", F_Span<6>, 2},        {"date_compare_datetime", F_CompareDatetime, 2},
        {"date_compare_date", F_CompareDate, 2},   {"date_compare_time", F_CompareTime, 2},
        {"date_date_of", F_DateOf, 1},             {"date_time_of", F_TimeOf, 1},
        {"date_datetime_string", F_String<0>, 1},  {"date_date_string", F_String<1>, 1},
        {"date_time_string", F_String<2>, 1},      {"date_days_in_month", F_DaysInMonth, 1},
        {"date_days_in_year", F_DaysInYear, 1},    {"date_leap_year", F_LeapYear, 1},
        {"date_is_today", F_IsToday, 1},           {"date_set_timezone", F_SetTimezone, 1},
        {"date_get_timezone", F_GetTimezone, 0},
    };
    for (const Row& row : kRows)
        register_builtin(row.name, row.fn, row.argc);
}
