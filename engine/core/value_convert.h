// core/value_convert.h: numeric conversions shared by the value getters, argument readers and
// operators. Every double-to-integer conversion goes through here, so out-of-range and NaN
// inputs give the runtime's defined results instead of undefined behaviour.
#pragma once
#include <cstdint>

struct RValue;

// The double truncated toward zero; NaN and values outside the int64 range give INT64_MIN.
int64_t Value_DoubleToInt64(double d);
// The low 32 bits of Value_DoubleToInt64 (so 4294967297.0 gives 1 and NaN gives 0).
int32_t Value_DoubleToInt32(double d);
// The double rounded to single precision; beyond the float range it becomes an infinity.
float Value_DoubleToFloat(double d);
// Parses a whole text as a script number: white space trimmed, decimal, "Infinity" or
// hexadecimal "0x" forms; an empty text gives 0 and an unreadable one NaN.
double Value_ParseNumber(const char* text);
// The plain number conversion of a value: number and bool pass through, int32 and int64
// convert, null gives 0, undefined and objects NaN, strings parse; other kinds leave result.
void Value_ToNumber(RValue* result, const RValue* v);
