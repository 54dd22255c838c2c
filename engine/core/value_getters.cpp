// core/value_getters.cpp: REAL, PTR, I64, I32 and bool conversions of single values.
#include "core/value_getters.h"

#include "core/error.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "core/value_convert.h"

#include <cmath>
#include <cstdlib>

namespace {

// How many nested arrays a getter reads through before giving up (a self-containing array
// would otherwise be read through forever).
constexpr int kMaxArrayDepth = 32;

// Follows cell 0 of nested arrays to the first non-array value; null (reported under name)
// when the arrays nest too deep. A missing cell 0 is created as the number 0 (through the
// writable-cell operation); an existing one is read where it is, without copying a shared array.
RValue* LookThrough(RValue* v, const char* name)
{
    for (int depth = 0; rvalue_kind(v) == VALUE_ARRAY; ++depth) {
        if (depth == kMaxArrayDepth) {
            Error_Formatted("%s argument incorrect type %d", name, int(VALUE_ARRAY));
            return nullptr;
        }
        RValue* cell = rvalue_array_cell(v, 0);
        v = cell ? cell : array_lvalue(v, 0);
    }
    return v;
}

// The text of a string value, or null when it has none.
const char* TextOf(const RValue* v) { return v->pStr ? v->pStr->m_text : nullptr; }

// Reports an unset value or an unsuitable kind under the getter's name.
void KindError(const RValue* v, const char* name)
{
    if (rvalue_kind(v) == VALUE_UNSET)
        Error_Formatted("%s argument is unset", name);
    else
        Error_Formatted("%s argument incorrect type %d", name, int(rvalue_kind(v)));
}

// The text's leading integer in base, clamped to the 64-bit range; 0 without one.
int64_t TextInteger(const char* text, int base)
{
    return text ? std::strtoll(text, nullptr, base) : 0;
}

}  // namespace

double rvalue_real(RValue* v)
{
    if (!(v = LookThrough(v, "REAL")))
        return 0.0;
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return v->val;
    case VALUE_STRING: return TextOf(v) ? std::strtod(TextOf(v), nullptr) : 0.0;
    case VALUE_UNDEFINED: return 0.0;
    case VALUE_INT32: return double(v->v32);
    case VALUE_INT64: return double(v->v64);
    default: KindError(v, "REAL"); return 0.0;
    }
}

int64_t rvalue_ptr(RValue* v)
{
    if (!(v = LookThrough(v, "PTR")))
        return 0;
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return Value_DoubleToInt64(v->val);
    case VALUE_STRING: return TextInteger(TextOf(v), 16);
    case VALUE_UNDEFINED: return 0;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64:
    case VALUE_PTR:
    case VALUE_OBJECT: return v->v64;
    default: KindError(v, "PTR"); return 0;
    }
}

int64_t rvalue_int64(RValue* v)
{
    if (!(v = LookThrough(v, "I64")))
        return 0;
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return Value_DoubleToInt64(v->val);
    case VALUE_STRING: return TextInteger(TextOf(v), 10);
    case VALUE_UNDEFINED: return 0;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64:
    case VALUE_PTR: return v->v64;
    default: KindError(v, "I64"); return 0;
    }
}

int32_t rvalue_int32(RValue* v)
{
    if (!(v = LookThrough(v, "I32")))
        return 0;
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return Value_DoubleToInt32(v->val);
    case VALUE_STRING: return static_cast<int32_t>(static_cast<uint64_t>(TextInteger(TextOf(v), 10)));
    case VALUE_UNDEFINED: return 0;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64:
    case VALUE_PTR: return static_cast<int32_t>(static_cast<uint64_t>(v->v64));
    default: KindError(v, "I32"); return 0;
    }
}

bool rvalue_bool(RValue* v)
{
    if (!(v = LookThrough(v, "bool")))
        return false;
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return v->val > 0.5 || std::isnan(v->val);
    case VALUE_STRING: return TextOf(v) && std::strtod(TextOf(v), nullptr) > 0.5;
    case VALUE_UNDEFINED: return false;
    case VALUE_INT32: return v->v32 > 0;
    case VALUE_INT64: return v->v64 > 0;
    case VALUE_PTR: return static_cast<int32_t>(static_cast<uint64_t>(v->v64)) > 0;
    default: KindError(v, "bool"); return false;
    }
}
