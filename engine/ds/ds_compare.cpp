// ds/ds_compare.cpp: value comparison by pairs of kinds, and the ds precision.
#include "ds/ds_compare.h"

#include "core/rvalue.h"
#include "core/value_convert.h"
#include "core/value_getters.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Orders two values of possibly different kinds and reads values as plain numbers. RValue_Compare
// picks a rule from the pair of kinds and hands over to a helper for tolerance, integer or string
// order; the tolerance is the caller's epsilon, for which containers pass this global. Ds_ScalarOf
// looks through nested arrays to a first cell, and Ds_ValueReal and Ds_ValueInt32 build on it so
// that reading never changes the value.
double g_DsPrecision = 1e-8;

namespace {

// Equal within epsilon (a NaN difference included), else ordered by the sign of d.
int ByTolerance(double d, double epsilon)
{
    // A difference of exactly epsilon still counts as equal. Equality does not chain: with 1e-8, 0
    // equals 0.8e-8 and that equals 1.6e-8, but 0 orders before 1.6e-8.
    if (std::fabs(d) > epsilon)
        return d < 0 ? -1 : 1;
    return 0;
}

// Exact integer order (no wrap-around, so the extremes order correctly).
int ByInteger(int64_t a, int64_t b)
{
    if (a == b)
        return 0;
    return a < b ? -1 : 1;
}

// Two string values: missing records never match; a missing text counts as empty.
int CompareStrings(const RValue* a, const RValue* b)
{
    if (!a->pStr || !b->pStr)
        return 1;
    const char* ta = a->pStr->m_text;
    const char* tb = b->pStr->m_text;
    if (ta && tb) {
        int c = std::strcmp(ta, tb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // At most one text is present here; if it has characters the answer is 1 whichever side it is
    // on.
    const char* other = ta ? ta : tb;
    return (!other || other[0] == '\0') ? 0 : 1;
}

} // namespace

int RValue_Compare(const RValue* a, const RValue* b, double epsilon)
{
    uint32_t ka = rvalue_kind(a), kb = rvalue_kind(b);
    bool aReal = ka == VALUE_NUMBER || ka == VALUE_BOOL;
    bool bReal = kb == VALUE_NUMBER || kb == VALUE_BOOL;
    if (aReal && bReal)
        return ByTolerance(a->val - b->val, epsilon);
    // Both sides are narrowed to float, so large values lose digits: the number 16777216 and the
    // int32 16777217 compare equal.
    if (ka == VALUE_NUMBER && kb == VALUE_INT32)
        return ByTolerance(static_cast<double>(static_cast<float>(a->val) - static_cast<float>(b->v32)), epsilon);
    if (ka == VALUE_INT32 && kb == VALUE_NUMBER)
        return ByTolerance(static_cast<double>(static_cast<float>(a->v32) - static_cast<float>(b->val)), epsilon);
    if (ka == VALUE_INT32 && kb == VALUE_INT32)
        return ByInteger(a->v32, b->v32);
    if (ka == VALUE_BOOL && kb == VALUE_INT32)
        return ByInteger(Value_DoubleToInt32(a->val), b->v32);
    if (ka == VALUE_INT32 && kb == VALUE_BOOL)
        return ByInteger(a->v32, Value_DoubleToInt32(b->val));
    // The real side is converted to int64 first, so epsilon plays no part.
    if (aReal && kb == VALUE_INT64)
        return ByInteger(Value_DoubleToInt64(a->val), b->v64);
    if (ka == VALUE_INT64 && bReal)
        return ByInteger(a->v64, Value_DoubleToInt64(b->val));
    if (ka == VALUE_INT32 && kb == VALUE_INT64)
        return ByInteger(a->v32, b->v64);
    if (ka == VALUE_INT64 && kb == VALUE_INT32)
        return ByInteger(a->v64, b->v32);
    if (ka == VALUE_INT64 && kb == VALUE_INT64)
        return ByInteger(a->v64, b->v64);
    if (ka == kb) {
        switch (ka) {
        case VALUE_STRING:
            return CompareStrings(a, b);
        case VALUE_ARRAY:
            return (a->pArr && a->pArr == b->pArr) ? 0 : 1;
        case VALUE_PTR: {
            uintptr_t pa = reinterpret_cast<uintptr_t>(a->ptr), pb = reinterpret_cast<uintptr_t>(b->ptr);
            if (pa == pb)
                return 0;
            return pa < pb ? 1 : -1;  // the lower address orders after
        }
        case VALUE_UNDEFINED:
            return 0;
        default:
            break;
        }
    }
    // A number against a string gives -1, and the swapped pair gives 1. Other unmatched pairs,
    // such as a bool and a string, give 1 both ways round, so callers cannot rely on swapped
    // arguments giving the opposite sign.
    return ka == VALUE_NUMBER ? -1 : 1;
}

void SetDsPrecision(double x)
{
    // A negative tolerance would make even a difference of 0 exceed it, and equal numbers would
    // compare as 1.
    g_DsPrecision = std::fabs(x);
}

RValue Ds_ScalarOf(const RValue* v)
{
    RValue plain = *v;
    plain.kind &= VALUE_KIND_MASK;
    // The depth limit ends the walk for an array that contains itself; a value still an array
    // after 64 steps becomes undefined below.
    for (int depth = 0; plain.kind == VALUE_ARRAY && depth < 64; ++depth) {
        const RefArray* a = plain.pArr;
        if (!a || a->row_count < 1 || a->rows[0].length < 1)
            return RValue{{0.0}, 0, VALUE_UNDEFINED};
        plain = a->rows[0].cells[0];
        plain.kind &= VALUE_KIND_MASK;
    }
    if (plain.kind == VALUE_ARRAY)
        return RValue{{0.0}, 0, VALUE_UNDEFINED};
    return plain;
}

double Ds_ValueReal(const RValue* v)
{
    uint32_t k = rvalue_kind(v);
    if (k == VALUE_NUMBER || k == VALUE_BOOL)
        return v->val;
    RValue plain = Ds_ScalarOf(v);  // a bitwise view: the getters only read non-array values
    return rvalue_real(&plain);
}

int32_t Ds_ValueInt32(const RValue* v)
{
    RValue plain = Ds_ScalarOf(v);
    return rvalue_int32(&plain);
}
