// core/value_ops.cpp: compound assignment by left and right kind, increment and decrement, the
// binary forms, and equality within the math epsilon.
#include "core/value_ops.h"

#include "core/epsilon.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/string_builder.h"
#include "core/value_convert.h"
#include "core/value_getters.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Reports "invalid type for <op> lhs=<text> (type=<kind>), rhs=<text> (type=<kind>)".
void TypeError(const char* op, const RValue* left, const RValue* right)
{
    // Both builders are locals so that the pointers Text() returns stay valid until
    // Error_Formatted has formatted them.
    StringBuilder lhs, rhs;
    lhs.AppendValue(left);
    rhs.AppendValue(right);
    Error_Formatted("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, lhs.Text(), int(rvalue_kind(left)),
                    rhs.Text(), int(rvalue_kind(right)));
}

// Wrapping 32-bit and 64-bit arithmetic.
inline int32_t Add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
// The sum is done in unsigned arithmetic because signed overflow is undefined in C++:
// Sub32(INT32_MIN, 1) gives INT32_MAX.
inline int32_t Sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
// The low 32 bits of the product are kept, so 65536 * 65536 gives 0.
inline int32_t Mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
inline int64_t Add64(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
inline int64_t Sub64(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
inline int64_t Mul64(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

// a / b truncated, into *q; division by zero and the most negative value divided by -1 are
// reported (the latter gives the most negative value, as wrapping would); false leaves *q.
bool Divide64(int64_t a, int64_t b, int64_t* q)
{
    if (b == 0) {
        Error_Formatted("integer division by zero (%lld / 0)", static_cast<long long>(a));
        return false;
    }
    // The true quotient, 2^63, does not fit an int64, and the plain division below would be
    // undefined.
    if (b == -1 && a == INT64_MIN) {
        Error_Formatted("integer division overflow (%lld / -1)", static_cast<long long>(a));
        *q = a;
        // True although an error was reported: *q holds a usable quotient, so the caller stores
        // it.
        return true;
    }
    *q = a / b;
    return true;
}

// The 32-bit form of Divide64.
bool Divide32(int32_t a, int32_t b, int32_t* q)
{
    if (b == 0) {
        Error_Formatted("integer division by zero (%d / 0)", a);
        return false;
    }
    if (b == -1 && a == INT32_MIN) {
        Error_Formatted("integer division overflow (%d / -1)", a);
        *q = a;
        return true;
    }
    *q = a / b;
    return true;
}

// Makes left an int64 value holding n.
inline void SetInt64(RValue* left, int64_t n)
{
    // Overwrites the payload without releasing it, so left must not hold a reference; the callers
    // here pass only int32 or int64 values.
    left->v64 = n;
    left->kind = VALUE_INT64;
}

// Makes left a number value holding d.
inline void SetNumber(RValue* left, double d)
{
    left->val = d;
    left->kind = VALUE_NUMBER;
}

// Appends n bytes of text to left's string. A text that no other value shares grows in place
// within its block, which doubles when full, so a run of appends costs time linear in the
// result; a shared text is copied first, as the other holders keep theirs.
void AppendToString(RValue* left, const char* text, size_t n)
{
    RefString* old = left->pStr;
    const size_t la = old && old->m_text ? size_t(old->m_length) : 0;
    // Keeps need, la + n + 1, at INT32_MAX or below, so length and capacity both fit the record's
    // int32 fields. On failure left keeps its text.
    if (la + n >= size_t(INT32_MAX)) {
        Error_Formatted("string too long");
        return;
    }
    // The extra byte is the terminator. With "ab" and 3 more bytes need is 6: a block of capacity
    // 6 or more is reused, otherwise a sole holder gets 12 bytes and a shared text 6.
    const size_t need = la + n + 1;
    if (old && old->m_text && old->m_refcount == 1 && size_t(old->m_capacity) >= need) {
        std::memmove(old->m_text + la, text, n);  // text may be this very string
        old->m_text[la + n] = '\0';
        old->m_length = int32_t(la + n);
        return;
    }
    // A fresh block for a shared text; twice the need for one this value alone holds.
    const size_t capacity = old && old->m_refcount == 1 ? std::min(2 * need, size_t(INT32_MAX)) : need;
    char* joined = static_cast<char*>(MEM_ALLOC(capacity));
    if (la)
        std::memcpy(joined, old->m_text, la);
    if (n)
        std::memcpy(joined + la, text, n);
    joined[la + n] = '\0';
    RefString* record = RefString::Adopt(joined, int32_t(la + n));
    // Stores the real block size, which Adopt is not told; the in-place test above relies on it to
    // find the spare room.
    record->m_capacity = int32_t(capacity);
    // The old string is let go only now, after both copies, since text may point into it. The new
    // record is attached afterwards because this call resets left.
    rvalue_set_undefined(left);
    left->pStr = record;
    left->kind = VALUE_STRING;
}

// True for the kinds that "unable to add a number to string" names.
bool IsNumeric(const RValue* v)
{
    // A ptr is not in the list, so adding one to a string reports the general type error instead.
    uint32_t k = rvalue_kind(v);
    return k == VALUE_NUMBER || k == VALUE_BOOL || k == VALUE_INT32 || k == VALUE_INT64;
}

// Adds or subtracts 1 (sign +1 or -1), reporting op for kinds that have no arithmetic.
RValue* Step(RValue* v, int sign, const char* op)
{
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    // Only the payload changes and the kind stays, so a bool holding 1.0 steps up to 2.0 and is
    // still a bool.
    case VALUE_BOOL: v->val += sign; break;
    case VALUE_INT32: v->v32 = Add32(v->v32, sign); break;
    case VALUE_INT64: v->v64 = Add64(v->v64, sign); break;
    // A step has no right side, so the report shows v as both lhs and rhs.
    default: TypeError(op, v, v); break;
    }
    return v;
}

// Moves the computed temporary t into result, releasing result's old value.
RValue* Finish(RValue* result, RValue* t)
{
    // The calculation is over by now, so result may be the same value as either operand. Its old
    // reference has to go first, as the adoption below replaces the payload.
    if (rvalue_holds_ref(result))
        rvalue_free(result);
    rvalue_adopt(result, t);
    return result;
}

// result = (a op b) computed on a copy of a.
RValue* Binary(RValue* result, const RValue* a, RValue* b, RValue* (*op)(RValue*, RValue*))
{
    RValue t;
    // The compound operator changes its left side, so it works on t and a stays as it was. After a
    // type error t is still the copy of a, and result receives that: "abc" - 2 reports and gives
    // "abc".
    rvalue_init_copy(&t, a);
    op(&t, b);
    return Finish(result, &t);
}

// result = a op x for a native number right side.
RValue* BinaryReal(RValue* result, const RValue* a, double x, RValue* (*op)(RValue*, RValue*))
{
    // The right side has number kind, so an integer a follows the operator's rule for numbers:
    // int32 5 minus 2.7 gives int32 3, while 5 times 2.7 gives the number 13.5.
    RValue right = {{x}, 0, VALUE_NUMBER};
    return Binary(result, a, &right, op);
}

}  // namespace

// The left kind alone picks the arithmetic and is kept: int32 5 += 2.9 gives 7, but number 2.9 +=
// int32 5 gives 7.9. The right side is not const because the getters may create a missing cell 0
// in an array.
RValue* rvalue_add_assign(RValue* left, RValue* right)
{
    switch (rvalue_kind(left)) {
    case VALUE_NUMBER:
    case VALUE_BOOL:
        left->val += rvalue_real(right);
        break;
    case VALUE_STRING:
        // Tests the right side's own kind, without looking through arrays, so an array whose cell
        // 0 is a string is a type error here.
        if (rvalue_kind(right) == VALUE_STRING) {
            const RefString* r = right->pStr;
            // A string without a record or text counts as empty, and the stored length is used
            // instead of searching for the terminator.
            AppendToString(left, r && r->m_text ? r->m_text : "", r && r->m_text ? size_t(r->m_length) : 0);
        } else if (IsNumeric(right)) {
            Error_Formatted("unable to add a number to string");
        } else {
            TypeError("+=", left, right);
        }
        break;
    case VALUE_INT32:
        // Only the low 32 bits of a wider right side count: adding the int64 4294967297 adds 1.
        left->v32 = Add32(left->v32, rvalue_int32(right));
        break;
    case VALUE_INT64:
        left->v64 = Add64(left->v64, rvalue_int64(right));
        break;
    default:
        TypeError("+=", left, right);
        break;
    }
    return left;
}

RValue* rvalue_sub_assign(RValue* left, RValue* right)
{
    switch (rvalue_kind(left)) {
    case VALUE_NUMBER:
    case VALUE_BOOL:
        left->val -= rvalue_real(right);
        break;
    case VALUE_INT32:
        // The right side is truncated before subtracting, so int32 10 -= 0.9 stays 10.
        left->v32 = Sub32(left->v32, rvalue_int32(right));
        break;
    case VALUE_INT64:
        left->v64 = Sub64(left->v64, rvalue_int64(right));
        break;
    default:
        TypeError("-=", left, right);
        break;
    }
    return left;
}

// Unlike += and -=, the right kind can change the left kind. The int32 product 2000000000 * 2
// wraps to -294967296, whereas an int64 2 on the right gives the int64 4000000000. A right side
// that is neither int32 nor int64, even an array with an integer in cell 0, is read by rvalue_real
// and makes left a number.
RValue* rvalue_mul_assign(RValue* left, RValue* right)
{
    uint32_t rk = rvalue_kind(right);
    switch (rvalue_kind(left)) {
    case VALUE_NUMBER:
    case VALUE_BOOL:
        left->val *= rvalue_real(right);
        break;
    case VALUE_INT32:
        if (rk == VALUE_INT64)
            SetInt64(left, Mul64(left->v32, right->v64));
        else if (rk == VALUE_INT32)
            left->v32 = Mul32(left->v32, right->v32);
        else
            SetNumber(left, double(left->v32) * rvalue_real(right));
        break;
    case VALUE_INT64:
        if (rk == VALUE_INT64)
            left->v64 = Mul64(left->v64, right->v64);
        else if (rk == VALUE_INT32)
            left->v64 = Mul64(left->v64, right->v32);
        else
            SetNumber(left, double(left->v64) * rvalue_real(right));
        break;
    default:
        TypeError("*=", left, right);
        break;
    }
    return left;
}

RValue* rvalue_div_assign(RValue* left, RValue* right)
{
    uint32_t rk = rvalue_kind(right);
    switch (rvalue_kind(left)) {
    case VALUE_NUMBER:
    case VALUE_BOOL:
        // A zero divisor is not reported here: the result is an infinity, or NaN for 0 / 0.
        left->val /= rvalue_real(right);
        break;
    case VALUE_INT32:
        if (rk == VALUE_INT64) {
            // The quotient goes through a local so that left changes to int64 only on success;
            // after a division by zero it is still the same int32.
            int64_t q;
            if (Divide64(left->v32, right->v64, &q))
                SetInt64(left, q);
        } else if (rk == VALUE_INT32) {
            // The result flag can be ignored, as q is left's own payload and a failed division
            // does not write it. -7 / 2 gives -3.
            Divide32(left->v32, right->v32, &left->v32);
        } else {
            // int32 7 / 2.0 gives the number 3.5, and a zero read from such a right side gives an
            // infinity or NaN without a report.
            SetNumber(left, double(left->v32) / rvalue_real(right));
        }
        break;
    case VALUE_INT64:
        if (rk == VALUE_INT64 || rk == VALUE_INT32)
            Divide64(left->v64, rk == VALUE_INT64 ? right->v64 : right->v32, &left->v64);
        else
            SetNumber(left, double(left->v64) / rvalue_real(right));
        break;
    default:
        TypeError("/=", left, right);
        break;
    }
    return left;
}

// Kinds outside the switch pass silently, where rvalue_add_assign would report a type error. n is
// added to an int64 without going through a double, so large values stay exact.
RValue* rvalue_add_assign_int(RValue* left, int32_t n)
{
    switch (rvalue_kind(left)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: left->val += n; break;
    case VALUE_STRING: Error_Formatted("unable to add a number to string"); break;
    case VALUE_INT32: left->v32 = Add32(left->v32, n); break;
    case VALUE_INT64: left->v64 = Add64(left->v64, n); break;
    default: break;
    }
    return left;
}

RValue* rvalue_add_assign_real(RValue* left, double x)
{
    switch (rvalue_kind(left)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: left->val += x; break;
    case VALUE_STRING: Error_Formatted("unable to add a number to string"); break;
    // Truncation is toward zero: 7 += -1.9 adds -1 and gives 6. NaN adds 0 here, but INT64_MIN in
    // the int64 case below.
    case VALUE_INT32: left->v32 = Add32(left->v32, Value_DoubleToInt32(x)); break;
    case VALUE_INT64: left->v64 = Add64(left->v64, Value_DoubleToInt64(x)); break;
    default: break;
    }
    return left;
}

RValue* rvalue_add_assign_cstring(RValue* left, const char* text)
{
    switch (rvalue_kind(left)) {
    // A null text appends nothing; the result is still a string.
    case VALUE_STRING: AppendToString(left, text ? text : "", text ? std::strlen(text) : 0); break;
    case VALUE_NUMBER:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64: Error_Formatted("unable to add a string to a number"); break;
    default: break;
    }
    return left;
}

RValue* rvalue_assign_cstring(RValue* left, const char* text)
{
    RValue_SetString(left, text);
    return left;
}

RValue* rvalue_increment(RValue* v) { return Step(v, 1, "++"); }

RValue* rvalue_decrement(RValue* v) { return Step(v, -1, "--"); }

RValue* rvalue_post_increment(RValue* result, RValue* v)
{
    // The old value must be saved before the step: with v at 5, result gets 5 and v becomes 6. For
    // a kind without arithmetic the step reports "++", and result still holds v's value.
    rvalue_assign(result, v);
    Step(v, 1, "++");
    return result;
}

RValue* rvalue_post_decrement(RValue* result, RValue* v)
{
    rvalue_assign(result, v);
    Step(v, -1, "--");
    return result;
}

RValue* rvalue_add(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, rvalue_add_assign); }
RValue* rvalue_sub(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, rvalue_sub_assign); }
RValue* rvalue_mul(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, rvalue_mul_assign); }
RValue* rvalue_div(RValue* result, RValue* a, RValue* b) { return Binary(result, a, b, rvalue_div_assign); }

// Uses the native-number assignment directly, not BinaryReal, so an a of undefined is copied to
// result without a report; rvalue_sub_real and the others below report it.
RValue* rvalue_add_real(RValue* result, RValue* a, double x)
{
    RValue t;
    rvalue_init_copy(&t, a);
    rvalue_add_assign_real(&t, x);
    return Finish(result, &t);
}

RValue* rvalue_sub_real(RValue* result, RValue* a, double x) { return BinaryReal(result, a, x, rvalue_sub_assign); }
RValue* rvalue_mul_real(RValue* result, RValue* a, double x) { return BinaryReal(result, a, x, rvalue_mul_assign); }
RValue* rvalue_div_real(RValue* result, RValue* a, double x) { return BinaryReal(result, a, x, rvalue_div_assign); }

RValue* rvalue_add_float(RValue* result, RValue* a, float f) { return rvalue_add_real(result, a, double(f)); }

RValue* rvalue_add_int(RValue* result, RValue* a, int32_t n)
{
    RValue t;
    rvalue_init_copy(&t, a);
    rvalue_add_assign_int(&t, n);
    return Finish(result, &t);
}

// An int32 fits a double exactly, so subtraction converts it back without loss and an integer a
// keeps its kind. In rvalue_mul_int an integer a becomes a number: int32 3 times 4 gives 12.0.
RValue* rvalue_sub_int(RValue* result, RValue* a, int32_t n) { return BinaryReal(result, a, double(n), rvalue_sub_assign); }
RValue* rvalue_mul_int(RValue* result, RValue* a, int32_t n) { return BinaryReal(result, a, double(n), rvalue_mul_assign); }

// With a number on the left, b is read by rvalue_real, so strings are parsed and not joined: 1 +
// "2" gives 3.0.
RValue* real_add_rvalue(RValue* result, double x, RValue* b)
{
    RValue left = {{x}, 0, VALUE_NUMBER};
    return Binary(result, &left, b, rvalue_add_assign);
}

RValue* real_sub_rvalue(RValue* result, double x, RValue* b)
{
    RValue left = {{x}, 0, VALUE_NUMBER};
    return Binary(result, &left, b, rvalue_sub_assign);
}

RValue* real_mul_rvalue(RValue* result, double x, RValue* b)
{
    RValue left = {{x}, 0, VALUE_NUMBER};
    return Binary(result, &left, b, rvalue_mul_assign);
}

// Takes the number branch of the division, so an int32 0 in b gives an infinity or NaN, not the
// integer division report.
RValue* real_div_rvalue(RValue* result, double x, RValue* b)
{
    RValue left = {{x}, 0, VALUE_NUMBER};
    return Binary(result, &left, b, rvalue_div_assign);
}

// Since n becomes a double, an int64 b does too and may be rounded beyond 2^53: 9007199254740993
// is read as 9007199254740992.
RValue* int_add_rvalue(RValue* result, int32_t n, RValue* b) { return real_add_rvalue(result, double(n), b); }
RValue* int_sub_rvalue(RValue* result, int32_t n, RValue* b) { return real_sub_rvalue(result, double(n), b); }
RValue* int_mul_rvalue(RValue* result, int32_t n, RValue* b) { return real_mul_rvalue(result, double(n), b); }

bool rvalue_equals_real(const RValue* v, double x)
{
    double d;
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: d = v->val; break;
    case VALUE_INT32: d = double(v->v32); break;
    case VALUE_INT64: d = double(v->v64); break;
    // Strings, arrays and other kinds are unequal without a report; nothing is parsed or looked
    // through.
    default: return false;
    }
    // A difference of exactly the epsilon still counts as equal. NaN on either side makes the
    // comparison false.
    return std::fabs(d - x) <= g_MathEpsilon;
}

bool rvalue_equals_int(const RValue* v, int32_t n) { return rvalue_equals_real(v, double(n)); }
