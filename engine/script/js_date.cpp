// script/js_date.cpp: Date objects: the constructor called and constructed, Date.now,
// Date.UTC, Date.parse and Date.prototype.toISOString, over the day arithmetic of time values
// (milliseconds since 1970-01-01T00:00:00 UTC; the runtime has no local time zone).
#include "core/arg_readers.h"
#include "object/context_stack.h"
#include "object/object_base.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {
constexpr double kMsPerDay = 86400000.0;
constexpr double kMaxTime = 8.64e15;  // the largest time value's magnitude
// First day of each month in a common year.
const int kMonthStart[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// x modulo n with the sign of n.
double Modulo(double x, double n)
{
    const double r = std::fmod(x, n);
    return r < 0 ? r + n : r;
}

double Day(double t) { return std::floor(t / kMsPerDay); }

double DayFromYear(double y)
{
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double TimeFromYear(double y) { return kMsPerDay * DayFromYear(y); }

double DaysInYear(double y)
{
    if (std::fmod(y, 4) != 0)
        return 365;
    if (std::fmod(y, 100) != 0)
        return 366;
    return std::fmod(y, 400) != 0 ? 365 : 366;
}

// The largest whole year whose start is at or before t.
double YearFromTime(double t)
{
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    while (TimeFromYear(y) > t)
        y--;
    while (TimeFromYear(y + 1) <= t)
        y++;
    return y;
}

int InLeapYear(double t) { return DaysInYear(YearFromTime(t)) == 366 ? 1 : 0; }

double DayWithinYear(double t) { return Day(t) - DayFromYear(YearFromTime(t)); }

// The start of month m (0-11) within a year, leap day added from March on.
double MonthStart(int m, int leap) { return kMonthStart[m] + (m >= 2 ? leap : 0); }

int MonthFromTime(double t)
{
    const double d = DayWithinYear(t);
    const int leap = InLeapYear(t);
    int m = 0;
    while (m < 11 && d >= MonthStart(m + 1, leap))
        m++;
    return m;
}

double DateFromTime(double t)
{
    const int m = MonthFromTime(t);
    return DayWithinYear(t) - MonthStart(m, InLeapYear(t)) + 1;
}

double MakeTime(double h, double m, double s, double ms)
{
    if (!std::isfinite(h) || !std::isfinite(m) || !std::isfinite(s) || !std::isfinite(ms))
        return JS_NaN();
    return std::floor(h) * 3600000 + std::floor(m) * 60000 + std::floor(s) * 1000 + std::floor(ms);
}

double MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return JS_NaN();
    const double ym = std::floor(year) + std::floor(std::floor(month) / 12);
    const int mn = int(Modulo(std::floor(month), 12));
    return DayFromYear(ym) + MonthStart(mn, DaysInYear(ym) == 366 ? 1 : 0) + std::floor(date) - 1;
}

double MakeDate(double day, double time)
{
    if (!std::isfinite(day) || !std::isfinite(time))
        return JS_NaN();
    return day * kMsPerDay + time;
}

double TimeClip(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > kMaxTime)
        return JS_NaN();
    return std::floor(t);
}

// The clock in whole seconds, as milliseconds.
double Now() { return double(std::time(nullptr)) * 1000.0; }

// The time value of components; a missing argument takes its default (the year 0, so 1900;
// the month 0; the day 1; the rest 0); years 0 to 99 are 1900 to 1999.
double TimeOfComponents(int argc, RValue* args)
{
    double c[7] = {0, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < argc && i < 7; i++)
        c[i] = arg_real(args, i);
    if (c[0] >= 0 && c[0] <= 99)
        c[0] += 1900;
    return TimeClip(MakeDate(MakeDay(c[0], c[1], c[2]), MakeTime(c[3], c[4], c[5], c[6])));
}

// Reads n ASCII digits at *p (advancing past them); false, and nothing read, when not there.
bool Digits(const char** p, int n, int* value)
{
    int v = 0;
    for (int i = 0; i < n; i++) {
        const char c = (*p)[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *p += n;
    *value = v;
    return true;
}

// A separator followed by n digits.
bool Part(const char** p, char separator, int n, int* value)
{
    if (**p != separator)
        return false;
    const char* q = *p + 1;
    if (!Digits(&q, n, value))
        return false;
    *p = q;
    return true;
}

// A new Date object holding a time value.
void NewDate(RValue* result, double time)
{
    rvalue_set_undefined(result);
    QXObjectBase* d = JS_NewPlainObject(result);
    ContextStackScope receiving(d);
    d->classText = "Date";
    d->prototype = g_JS.datePrototype;
    JS_SetNumber(d, "[[PrimitiveValue]]", time, 0);
}

// The time value new Date(...) gives for its arguments.
double ConstructedTime(int argc, RValue* args)
{
    if (argc <= 0)
        return Now();
    if (argc == 1) {
        if (rvalue_kind(&args[0]) == VALUE_STRING)
            return JS_DateParseText(args[0].pStr && args[0].pStr->m_text ? args[0].pStr->m_text : "");
        return arg_real(args, 0);
    }
    const double t = TimeOfComponents(argc, args);
    return g_JSException.raised ? 0 : t;
}
}  // namespace

// Date.parse's scan: four digits of year, then month, day, "T" hours, minutes, seconds,
// milliseconds and a "+hh[:mm]" or "-hh[:mm]" offset, each part only after all before it;
// the rest (a final "Z" among it) is ignored.
double JS_DateParseText(const char* text)
{
    const char* p = text ? text : "";
    int year = 0, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0, offsetHours = 0, offsetMinutes = 0;
    int sign = 0;
    if (!Digits(&p, 4, &year))
        return 0;
    if (Part(&p, '-', 2, &month) && Part(&p, '-', 2, &day) && Part(&p, 'T', 2, &hours) &&
        Part(&p, ':', 2, &minutes) && Part(&p, ':', 2, &seconds) && Part(&p, '.', 3, &ms) && (*p == '+' || *p == '-')) {
        const int s = *p == '+' ? 1 : -1;
        const char* q = p + 1;
        if (Digits(&q, 2, &offsetHours)) {
            sign = s;
            Part(&q, ':', 2, &offsetMinutes);
        }
    }
    const double offset = sign * (offsetHours * 3600000.0 + offsetMinutes * 60000.0);
    return MakeDate(MakeDay(year, month - 1, day), MakeTime(hours, minutes, seconds, ms)) - offset;
}

// Date(...) called: the ToString of the Date the arguments make.
void JS_DateCall(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    RValue date = JS_Unset();
    NewDate(&date, ConstructedTime(argc, args));
    ContextStackScope holding(date.pObj);
    RValue text = JS_Unset();
    if (F_JS_ToString(&text, &date) == 0) {
        rvalue_set_undefined(result);
        *result = text;
    } else {
        rvalue_destroy(&text);
    }
}

// new Date(...).
void JS_DateConstruct(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    NewDate(result, ConstructedTime(argc, args));
}

void JS_DateNow(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(result, Now()); }

void JS_DateUTC(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    rvalue_set_real(result, TimeOfComponents(argc, args));
}

void JS_DateParse(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    const char* text = argc > 0 ? arg_string(args, 0) : "";
    rvalue_set_real(result, JS_DateParseText(text));
}

// "YYYY-MM-DDTHH:MM:SS.mmmZ"; a time value that is not a valid date throws RangeError.
void JS_DateToISOString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    RValue time;
    JS_GetOwnProperty(self, &time, "[[PrimitiveValue]]");
    if (!self || JS_IsUnset(&time)) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    const double t = rvalue_kind(&time) == VALUE_NUMBER ? time.val : JS_NaN();
    if (!std::isfinite(t) || std::fabs(t) > kMaxTime) {
        JS_ThrowRangeError("Invalid time value");
        return;
    }
    char text[1024];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int32_t(YearFromTime(t)),
                  MonthFromTime(t) + 1, int32_t(DateFromTime(t)), int32_t(Modulo(std::floor(t / 3600000), 24)),
                  int32_t(Modulo(std::floor(t / 60000), 60)), int32_t(Modulo(std::floor(t / 1000), 60)),
                  int32_t(Modulo(t, 1000)));
    rvalue_set_undefined(result);
    RValue_InitString(result, text);
}
