// core/value_ops.h: the operators compiled code evaluates expressions with: compound
// assignment for every pair of kinds, increment and decrement, the binary forms built on them,
// and equality with a native number within the math epsilon. Type mismatches are reported
// ("invalid type for += lhs=... (type=...), rhs=... (type=...)") and leave the left value as
// it was. Results of the binary forms and post-increments are assigned: pass a value that
// holds something (undefined for a fresh one).
#pragma once
#include <cstdint>

struct RValue;

// left += right: numbers add REAL(right); strings concatenate with strings; int32 and int64
// add the right side converted to their width (wrapping).
RValue* rvalue_add_assign(RValue* left, RValue* right);
// left -= right, by the rules of +=; strings are a type error.
RValue* rvalue_sub_assign(RValue* left, RValue* right);
// left *= right: integer sides stay integer only with an integer right side (int64 wins).
RValue* rvalue_mul_assign(RValue* left, RValue* right);
// left /= right: IEEE for numbers; integer quotients truncate; integer division by zero or
// overflow is reported.
RValue* rvalue_div_assign(RValue* left, RValue* right);

// left += n for a native integer; other left kinds than number, string, int32, int64 unchanged.
RValue* rvalue_add_assign_int(RValue* left, int32_t n);
// left += x for a native number (integer left sides add x truncated to their width).
RValue* rvalue_add_assign_real(RValue* left, double x);
// left += text: strings append it; numbers report "unable to add a string to a number".
RValue* rvalue_add_assign_cstring(RValue* left, const char* text);
// left = text (a new string value holding a copy), whatever left held.
RValue* rvalue_assign_cstring(RValue* left, const char* text);

// ++v: numbers add 1.0, integers 1 (wrapping); other kinds report "++".
RValue* rvalue_increment(RValue* v);
// --v, as ++v.
RValue* rvalue_decrement(RValue* v);
// result = v, then ++v.
RValue* rvalue_post_increment(RValue* result, RValue* v);
// result = v, then --v.
RValue* rvalue_post_decrement(RValue* result, RValue* v);

// result = a op b through the compound operators on a copy of a.
RValue* rvalue_add(RValue* result, RValue* a, RValue* b);
RValue* rvalue_sub(RValue* result, RValue* a, RValue* b);
RValue* rvalue_mul(RValue* result, RValue* a, RValue* b);
RValue* rvalue_div(RValue* result, RValue* a, RValue* b);
// result = a op x for a native number right side (+ truncates for integer a).
RValue* rvalue_add_real(RValue* result, RValue* a, double x);
RValue* rvalue_sub_real(RValue* result, RValue* a, double x);
RValue* rvalue_mul_real(RValue* result, RValue* a, double x);
RValue* rvalue_div_real(RValue* result, RValue* a, double x);
// result = a + f for a single-precision right side (widened).
RValue* rvalue_add_float(RValue* result, RValue* a, float f);
// result = a op n for a native integer right side (- and * take it as a number).
RValue* rvalue_add_int(RValue* result, RValue* a, int32_t n);
RValue* rvalue_sub_int(RValue* result, RValue* a, int32_t n);
RValue* rvalue_mul_int(RValue* result, RValue* a, int32_t n);
// result = x op b for a native number left side (the result is a number or a type error).
RValue* real_add_rvalue(RValue* result, double x, RValue* b);
RValue* real_sub_rvalue(RValue* result, double x, RValue* b);
RValue* real_mul_rvalue(RValue* result, double x, RValue* b);
RValue* real_div_rvalue(RValue* result, double x, RValue* b);
// result = n op b for a native integer left side, taken as a number.
RValue* int_add_rvalue(RValue* result, int32_t n, RValue* b);
RValue* int_sub_rvalue(RValue* result, int32_t n, RValue* b);
RValue* int_mul_rvalue(RValue* result, int32_t n, RValue* b);

// True when v is a number, int32, int64 or bool within the math epsilon of n.
bool rvalue_equals_int(const RValue* v, int32_t n);
// True when v is a number, int32, int64 or bool within the math epsilon of x.
bool rvalue_equals_real(const RValue* v, double x);
