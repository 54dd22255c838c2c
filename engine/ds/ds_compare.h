// ds/ds_compare.h: the one three-way comparison of two values, and the ds precision with which
// every container compares numbers.
#pragma once
#include "core/rvalue.h"

#include <cstdint>


// The tolerance of container comparisons (1e-8 at start, always stored as an absolute value).
extern double g_DsPrecision;

// -1 when a orders before b, 0 when equal, 1 when after or when the pair has no order.
// Numbers and bools compare within epsilon; integers exactly; strings by bytes; arrays and
// pointers by identity; a number orders before every other kind but the numeric ones.
int RValue_Compare(const RValue* a, const RValue* b, double epsilon);
// Stores abs(x) as the ds precision.
void SetDsPrecision(double x);

// v seen through arrays: the first cell of the first row, repeatedly (undefined for an empty
// array), as a bitwise view that holds no reference of its own.
RValue Ds_ScalarOf(const RValue* v);
// v as a number the way the value getters read it (numbers and bools as they are, integers
// converted, strings by their leading number, arrays by their first cell, undefined 0), without
// ever changing v or the array it holds.
double Ds_ValueReal(const RValue* v);
// v as an int32 the way the value getters read it, without changing v.
int32_t Ds_ValueInt32(const RValue* v);
