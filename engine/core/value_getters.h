// core/value_getters.h: the older single-value conversions used by compiled code and the
// operators. They look through arrays (an array reads as its cell 0, created as the number 0
// when missing) and parse strings; unset and unsuitable kinds are reported, giving 0/false.
#pragma once
#include <cstdint>

struct RValue;

// v as a double (strings by the C text-to-double conversion of their leading number).
double rvalue_real(RValue* v);
// v as a pointer-sized integer (strings in base 16; ptr and object payloads as they are).
int64_t rvalue_ptr(RValue* v);
// v as an int64 (numbers truncated, strings in base 10 clamped to the 64-bit range).
int64_t rvalue_int64(RValue* v);
// v as an int32 (the low 32 bits of the int64 reading).
int32_t rvalue_int32(RValue* v);
// v as a truth value (numbers above 0.5 or NaN, integers above 0).
bool rvalue_bool(RValue* v);
