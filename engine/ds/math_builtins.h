// ds/math_builtins.h: registration of the math unit (math, random, conversion, type, array,
// string and geometry builtins), the win8_* stubs, and the typed entries that compiled code
// calls without the builtin table.
#pragma once
#include <cstdint>

struct RValue;

// Registers the math unit's 117 builtins in the start-up registration sequence.
void RegisterMathBuiltins();
// Registers every win8_* name on one builtin that reports the feature as unsupported.
void RegisterWin8Stubs();

// Typed entries: the same results as the builtins of the same names.
double random_native(double x);
double random_range_native(double a, double b);
int32_t irandom_native(int32_t n);
int32_t irandom_range_native(int32_t a, int32_t b);
double abs_native(double x);
double sign_native(double x);
// sin and cos in double precision, magnitudes below 1e-5 made 0.
double sin_native(double x);
double cos_native(double x);
double degtorad_native(double x);
// min, max and choose over count values; result is returned.
RValue* min_native(RValue* result, int count, RValue** values);
RValue* max_native(RValue* result, int count, RValue** values);
// count must be at least 1.
RValue* choose_native(RValue* result, int count, RValue** values);
float point_direction_native(float x1, float y1, float x2, float y2);
float lengthdir_x_native(float length, float direction);
float lengthdir_y_native(float length, float direction);

// The text of a value as the string builtin gives it, in a new block freed with MemFree.
char* ValueToText(const RValue* value);
