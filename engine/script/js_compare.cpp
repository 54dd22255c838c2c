// script/js_compare.cpp: the three comparisons of the runtime: the abstract relational
// comparison (strings by code point, everything else by number, NaN giving undefined), strict
// equality (the number kinds and bool as one group) and loose equality with its conversions.
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"

#include <cmath>
#include <cstring>

namespace {
const char* TextOf(const RValue* v) { return v->pStr && v->pStr->m_text ? v->pStr->m_text : ""; }

// The number, int32, int64 and bool kinds compare as numbers in strict equality.
bool InNumberGroup(uint32_t k)
{
    return k == VALUE_NUMBER || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
}

// A value of the number group as a double.
double GroupNumber(const RValue* v)
{
    return rvalue_kind(v) == VALUE_NUMBER ? v->val : rvalue_real(const_cast<RValue*>(v));
}

// The code point at *p with the masking decoder of the comparison; advances p.
uint32_t NextCodePoint(const unsigned char** p)
{
    const unsigned char* s = *p;
    const uint32_t lead = *s++;
    uint32_t c;
    int more;
    if (lead < 0x80) {
        c = lead, more = 0;
    } else if (lead & 0x10) {
        c = lead & 7, more = 3;
    } else if (lead & 0x20) {
        c = lead & 15, more = 2;
    } else {
        c = lead & 31, more = 1;
    }
    for (; more > 0 && *s; more--)
        c = (c << 6) | (*s++ & 0x3F);
    *p = s;
    return c;
}

// px < py for two texts: prefixes first, then the first differing code point.
bool TextLess(const char* px, const char* py)
{
    const size_t nx = std::strlen(px), ny = std::strlen(py);
    if (ny <= nx && std::memcmp(px, py, ny) == 0)
        return false;
    if (nx < ny && std::memcmp(px, py, nx) == 0)
        return true;
    auto* a = reinterpret_cast<const unsigned char*>(px);
    auto* b = reinterpret_cast<const unsigned char*>(py);
    while (*a && *b) {
        const uint32_t ca = NextCodePoint(&a), cb = NextCodePoint(&b);
        if (ca != cb)
            return ca < cb;
    }
    return false;  // invalid texts whose decoded code points never differ
}
}  // namespace

// x < y: number 1 or 0 in the result, undefined when a NaN took part.
int JS_CompareRelational(RValue* result, const RValue* x, const RValue* y, bool leftFirst)
{
    result->kind = VALUE_NUMBER;
    RValue px = JS_Unset(), py = JS_Unset();
    int status = 0;
    auto convert = [&](RValue* out, const RValue* in, bool left) {
        const int code = F_JS_ToPrimitive(out, in, 0);
        if (code == 1)
            JS_ThrowTypeError(left ? "Comparison failed to convert left argument to primitive value." : "");
        return code;
    };
    if (leftFirst) {
        status = convert(&px, x, true);
        if (status == 0)
            status = convert(&py, y, false);
    } else {
        status = convert(&py, y, false);
        if (status == 0)
            status = convert(&px, x, true);
    }
    if (status != 0) {
        rvalue_destroy(&px);
        rvalue_destroy(&py);
        return status;
    }
    bool less;
    if (rvalue_kind(&px) == VALUE_STRING && rvalue_kind(&py) == VALUE_STRING) {
        less = TextLess(TextOf(&px), TextOf(&py));
    } else {
        RValue nx = JS_Unset(), ny = JS_Unset();
        F_JS_ToNumber(&nx, &px);
        F_JS_ToNumber(&ny, &py);
        const double a = rvalue_kind(&nx) == VALUE_NUMBER ? nx.val : JS_NaN();
        const double b = rvalue_kind(&ny) == VALUE_NUMBER ? ny.val : JS_NaN();
        rvalue_destroy(&nx);
        rvalue_destroy(&ny);
        if (std::isnan(a) || std::isnan(b)) {
            rvalue_destroy(&px);
            rvalue_destroy(&py);
            *result = JS_Undefined();
            return 0;
        }
        less = a < b;  // +0 == -0 and the infinities order as numbers
    }
    rvalue_destroy(&px);
    rvalue_destroy(&py);
    result->val = less ? 1.0 : 0.0;
    return 0;
}

// ===: the number group by value (NaN unequal, two zeros equal), texts by bytes, objects by
// identity; the engine-only kinds never equal.
bool JS_StrictEquals(const RValue* x, const RValue* y)
{
    const uint32_t kx = rvalue_kind(x), ky = rvalue_kind(y);
    if (kx != ky && !(InNumberGroup(kx) && InNumberGroup(ky)))
        return false;
    if (InNumberGroup(kx)) {
        const double a = GroupNumber(x), b = GroupNumber(y);
        return !std::isnan(a) && !std::isnan(b) && a == b;
    }
    switch (kx) {
    case VALUE_STRING: return std::strcmp(TextOf(x), TextOf(y)) == 0;
    case VALUE_OBJECT: return x->pObj == y->pObj;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return true;
    default: return false;
    }
}

// ==: the same-kind table, then one conversion step at a time. int32 and int64 operands (the
// interpreter's integer results) compare as the numbers they hold, so an int32 7 == 7; the
// other engine-only kinds (arrays, pointers, vectors, accessors, iterators) equal nothing.
int JS_LooseEquals(RValue* result, const RValue* x, const RValue* y)
{
    RValue held[4] = {JS_Unset(), JS_Unset(), JS_Unset(), JS_Unset()};
    int used = 0;
    int status = 0;
    RValue nx, ny;
    if (rvalue_kind(x) == VALUE_INT32 || rvalue_kind(x) == VALUE_INT64)
        nx = RValue{{GroupNumber(x)}, 0, VALUE_NUMBER}, x = &nx;
    if (rvalue_kind(y) == VALUE_INT32 || rvalue_kind(y) == VALUE_INT64)
        ny = RValue{{GroupNumber(y)}, 0, VALUE_NUMBER}, y = &ny;
    for (;;) {
        const uint32_t kx = rvalue_kind(x), ky = rvalue_kind(y);
        double answer = 0;
        const RValue* convertIn = nullptr;
        bool left = false, toPrimitive = false;
        const char* failure = nullptr;
        if (kx == ky) {
            switch (kx) {
            case VALUE_NUMBER: answer = (!std::isnan(x->val) && !std::isnan(y->val) && x->val == y->val) ? 1 : 0; break;
            case VALUE_STRING: answer = std::strcmp(TextOf(x), TextOf(y)) == 0; break;
            case VALUE_UNDEFINED:
            case VALUE_NULL: answer = 1; break;
            case VALUE_OBJECT: answer = x->pObj == y->pObj; break;
            case VALUE_BOOL: answer = x->val == y->val; break;
            default: answer = 0; break;
            }
        } else if ((kx == VALUE_UNDEFINED && ky == VALUE_NULL) || (kx == VALUE_NULL && ky == VALUE_UNDEFINED)) {
            answer = 1;
        } else if (kx == VALUE_NUMBER && ky == VALUE_STRING) {
            convertIn = y, failure = "Failed to convert right-hand-side of == to a number.";
        } else if (kx == VALUE_STRING && ky == VALUE_NUMBER) {
            convertIn = x, left = true, failure = "Failed to convert left-hand-side of == to a number.";
        } else if (kx == VALUE_BOOL) {
            convertIn = x, left = true, failure = "Failed to convert left-hand-side of == to a number.";
        } else if (ky == VALUE_BOOL) {
            convertIn = y, failure = "Failed to convert right-hand-side of == to a number.";
        } else if ((kx == VALUE_NUMBER || kx == VALUE_STRING) && ky == VALUE_OBJECT) {
            convertIn = y, toPrimitive = true, failure = "Failed to convert right-hand-side of == to a primitive.";
        } else if (kx == VALUE_OBJECT && (ky == VALUE_NUMBER || ky == VALUE_STRING)) {
            convertIn = x, left = true, toPrimitive = true,
            failure = "Failed to convert left-hand-side of == to a primitive.";
        }
        if (!convertIn) {
            result->val = answer;
            break;
        }
        if (used == 4) {  // never reached: each step leaves a primitive or a number
            result->val = 0;
            break;
        }
        RValue* out = &held[used++];
        status = toPrimitive ? F_JS_ToPrimitive(out, convertIn, 0) : F_JS_ToNumber(out, convertIn);
        if (status == 1)
            JS_ThrowTypeError(failure);
        if (status != 0)
            break;
        (left ? x : y) = out;
    }
    for (RValue& h : held)
        rvalue_destroy(&h);
    return status;
}
