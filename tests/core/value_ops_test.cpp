// tests/core/value_ops_test.cpp: the compound operators by kind pair (result kinds, integer
// promotion, error texts), the binary and native-operand forms, increments, and equality
// within the math epsilon.
#include "core/epsilon.h"
#include "core/refarray.h"
#include "core/value_ops.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

// A value to build for a case.
struct Desc {
    uint32_t kind;
    double d = 0;
    int64_t n = 0;
    const char* s = nullptr;
};
Desc Num(double d) { return {VALUE_NUMBER, d}; }
Desc Boo(double d) { return {VALUE_BOOL, d}; }
Desc I32(int32_t n) { return {VALUE_INT32, 0, n}; }
Desc I64(int64_t n) { return {VALUE_INT64, 0, n}; }
Desc Str(const char* s) { return {VALUE_STRING, 0, 0, s}; }
Desc Kind(uint32_t k) { return {k}; }

// Builds the value a description gives.
Val Make(const Desc& s)
{
    switch (s.kind) {
    case VALUE_NUMBER: return Val(s.d);
    case VALUE_BOOL: {
        Val v = Val::Bool(false);
        v->val = s.d;
        return v;
    }
    case VALUE_INT32: return Val::I32(int32_t(s.n));
    case VALUE_INT64: return Val::I64(s.n);
    case VALUE_STRING: return Val(s.s);
    case VALUE_ARRAY: {
        Val v;
        rvalue_set_real(array_lvalue(&v.v, 0), 1.0);
        return v;
    }
    default: return Val::Kind(s.kind);
    }
}

// The compound operator of an operator text.
RValue* (*OpOf(const std::string& op))(RValue*, RValue*)
{
    if (op == "+=")
        return rvalue_add_assign;
    if (op == "-=")
        return rvalue_sub_assign;
    if (op == "*=")
        return rvalue_mul_assign;
    return rvalue_div_assign;
}

struct OpCase {
    const char* op;
    Desc left, right;
    uint32_t kind;       // kind of the left value afterwards
    const char* text;    // its text afterwards
    const char* error;   // expected error text, or null for none
};

TEST(ValueOps, CompoundOperatorTable)
{
    const OpCase cases[] = {
        // Numbers convert the right side with REAL (strings parsed, arrays through cell 0).
        {"+=", Num(1), Str("2.5"), VALUE_NUMBER, "3.50", nullptr},
        {"+=", Num(1), Kind(VALUE_ARRAY), VALUE_NUMBER, "2", nullptr},
        {"+=", Num(1), Kind(VALUE_UNDEFINED), VALUE_NUMBER, "1", nullptr},
        {"-=", Num(1), I64(3), VALUE_NUMBER, "-2", nullptr},
        {"*=", Boo(1), Num(0), VALUE_BOOL, "0", nullptr},  // a bool left side keeps its kind
        {"/=", Num(1), Num(0), VALUE_NUMBER, "inf", nullptr},
        // Strings concatenate only with strings.
        {"+=", Str("ab"), Str("cd"), VALUE_STRING, "abcd", nullptr},
        {"+=", Str("ab"), Str(nullptr), VALUE_STRING, "ab", nullptr},
        {"+=", Str("ab"), Num(1), VALUE_STRING, "ab", "unable to add a number to string"},
        {"+=", Str("ab"), I32(1), VALUE_STRING, "ab", "unable to add a number to string"},
        {"+=", Str("ab"), Kind(VALUE_ARRAY), VALUE_STRING, "ab",
         "invalid type for += lhs=ab (type=1), rhs={ { 1 },  } (type=2)"},
        {"-=", Str("ab"), Num(1), VALUE_STRING, "ab", "invalid type for -= lhs=ab (type=1), rhs=1 (type=0)"},
        {"*=", Str("ab"), Num(2), VALUE_STRING, "ab", "invalid type for *= lhs=ab (type=1), rhs=2 (type=0)"},
        {"/=", Str("ab"), Num(2), VALUE_STRING, "ab", "invalid type for /= lhs=ab (type=1), rhs=2 (type=0)"},
        {"+=", Kind(VALUE_UNDEFINED), Num(2), VALUE_UNDEFINED, "undefined",
         "invalid type for += lhs=undefined (type=5), rhs=2 (type=0)"},
        // += and -= keep an integer left side integer.
        {"+=", I32(7), Num(2.9), VALUE_INT32, "9", nullptr},
        {"+=", I32(INT32_MAX), I32(1), VALUE_INT32, "-2147483648", nullptr},
        {"-=", I32(7), Str("2"), VALUE_INT32, "5", nullptr},
        {"+=", I64(INT64_MAX), I32(1), VALUE_INT64, "-9223372036854775808", nullptr},
        // *= and /= keep it integer only for integer right sides; int64 wins.
        {"*=", I32(-3), I64(2), VALUE_INT64, "-6", nullptr},
        {"*=", I32(65536), I32(65536), VALUE_INT32, "0", nullptr},
        {"*=", I32(3), Num(0.5), VALUE_NUMBER, "1.50", nullptr},
        {"*=", I64(3), I32(-2), VALUE_INT64, "-6", nullptr},
        {"*=", I64(3), Num(2), VALUE_NUMBER, "6", nullptr},
        {"/=", I32(7), I32(2), VALUE_INT32, "3", nullptr},
        {"/=", I32(-7), I32(2), VALUE_INT32, "-3", nullptr},
        {"/=", I32(7), Num(2), VALUE_NUMBER, "3.50", nullptr},
        {"/=", I32(7), I64(2), VALUE_INT64, "3", nullptr},
        {"/=", I64(-9), I32(2), VALUE_INT64, "-4", nullptr},
        {"/=", I64(9), Num(2), VALUE_NUMBER, "4.50", nullptr},
        // Integer division by zero and overflow are reported, never trapped.
        {"/=", I32(7), I32(0), VALUE_INT32, "7", "integer division by zero (7 / 0)"},
        {"/=", I32(7), I64(0), VALUE_INT32, "7", "integer division by zero (7 / 0)"},
        {"/=", I64(7), I32(0), VALUE_INT64, "7", "integer division by zero (7 / 0)"},
        {"/=", I32(INT32_MIN), I32(-1), VALUE_INT32, "-2147483648", "integer division overflow (-2147483648 / -1)"},
        {"/=", I64(INT64_MIN), I64(-1), VALUE_INT64, "-9223372036854775808",
         "integer division overflow (-9223372036854775808 / -1)"},
        {"/=", I32(INT32_MIN), I64(-1), VALUE_INT64, "2147483648", nullptr},
        // Other left kinds are type errors whatever the right side.
        {"*=", Kind(VALUE_NULL), Num(1), VALUE_NULL, "", "invalid type for *= lhs= (type=12), rhs=1 (type=0)"},
    };
    for (const OpCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " case expecting " + c.text);
        ErrorCapture errors;
        Val left = Make(c.left);
        Val right = Make(c.right);
        OpOf(c.op)(&left.v, &right.v);
        EXPECT_EQ(rvalue_kind(&left.v), c.kind);
        EXPECT_EQ(TextOf(&left.v), c.text);
        if (c.error) {
            EXPECT_TRUE(errors.Contains(c.error)) << (errors.count() ? errors.messages()[0] : "no error");
        } else {
            EXPECT_EQ(errors.count(), 0u) << errors.messages()[0];
        }
    }
}

TEST(ValueOps, ConcatenationLeavesSharersWithTheOldText)
{
    Val a("ab");
    Val shared;
    rvalue_assign(&shared.v, &a.v);
    Val cd("cd");
    rvalue_add_assign(&a.v, &cd.v);
    EXPECT_EQ(StringOf(&a.v), "abcd");
    EXPECT_EQ(StringOf(&shared.v), "ab");
    rvalue_add_assign(&a.v, &a.v);  // x += x
    EXPECT_EQ(StringOf(&a.v), "abcdabcd");
}

// A run of appends grows the text in place, its block doubling (a few dozen blocks for 100,000
// appends, not one a step); a value that shares the text mid-run keeps what it had.
TEST(ValueOps, AppendsGrowTheTextInPlace)
{
    Val text("");
    Val letter("x");
    Val shared;
    std::string expected;
    int blocks = 0;
    const char* block = nullptr;
    for (int i = 0; i < 100000; ++i) {
        rvalue_add_assign(&text.v, &letter.v);
        expected += 'x';
        if (text.v.pStr->m_text != block) {
            block = text.v.pStr->m_text;
            ++blocks;
        }
        if (i == 50000)
            rvalue_assign(&shared.v, &text.v);
    }
    EXPECT_EQ(StringOf(&text.v), expected);
    EXPECT_EQ(StringOf(&shared.v), expected.substr(0, 50001));
    EXPECT_LE(blocks, 40);
    rvalue_add_assign(&text.v, &text.v);  // x += x, within its own block or not
    EXPECT_EQ(StringOf(&text.v), expected + expected);
}

TEST(ValueOps, NativeOperandForms)
{
    ErrorCapture errors;
    Val i = Val::I32(7);
    rvalue_add_assign_real(&i.v, 2.9);
    EXPECT_EQ(TextOf(&i.v), "9");
    rvalue_add_assign_real(&i.v, NAN);  // truncates to 0, no trap
    EXPECT_EQ(TextOf(&i.v), "9");
    Val l = Val::I64(1);
    rvalue_add_assign_int(&l.v, -3);
    EXPECT_EQ(TextOf(&l.v), "-2");
    Val s("ab");
    rvalue_add_assign_cstring(&s.v, "cd");
    rvalue_add_assign_cstring(&s.v, nullptr);
    EXPECT_EQ(StringOf(&s.v), "abcd");
    EXPECT_EQ(errors.count(), 0u);

    rvalue_add_assign_int(&s.v, 1);
    EXPECT_TRUE(errors.Contains("unable to add a number to string"));
    Val n(1.0);
    rvalue_add_assign_cstring(&n.v, "x");
    EXPECT_TRUE(errors.Contains("unable to add a string to a number"));
    errors.Clear();
    Val u;  // other left kinds: nothing, silently
    rvalue_add_assign_int(&u.v, 1);
    rvalue_add_assign_real(&u.v, 1.0);
    rvalue_add_assign_cstring(&u.v, "x");
    EXPECT_EQ(u->kind, VALUE_UNDEFINED);
    EXPECT_EQ(errors.count(), 0u);

    rvalue_assign_cstring(&n.v, "now text");
    EXPECT_EQ(StringOf(&n.v), "now text");
}

TEST(ValueOps, BinaryFormsFollowTheirCompoundOperators)
{
    Val r("old result");
    Val i = Val::I32(7);
    Val two(2.0);
    rvalue_add_real(&r.v, &i.v, 2.9);  // int32 + number stays int32
    EXPECT_EQ(rvalue_kind(&r.v), VALUE_INT32);
    EXPECT_EQ(TextOf(&r.v), "9");
    rvalue_mul_real(&r.v, &i.v, 1.5);  // int32 * number is a number
    EXPECT_EQ(TextOf(&r.v), "10.50");
    rvalue_mul_int(&r.v, &i.v, 2);
    EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER);
    rvalue_add_int(&r.v, &i.v, 2);
    EXPECT_EQ(rvalue_kind(&r.v), VALUE_INT32);
    int_add_rvalue(&r.v, 1, &i.v);  // a native left side always gives a number
    EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER);
    EXPECT_EQ(TextOf(&r.v), "8");
    real_div_rvalue(&r.v, 1.0, &two.v);
    EXPECT_EQ(TextOf(&r.v), "0.50");
    rvalue_add_float(&r.v, &two.v, 0.25f);
    EXPECT_EQ(TextOf(&r.v), "2.25");
    rvalue_sub(&r.v, &i.v, &two.v);
    EXPECT_EQ(TextOf(&r.v), "5");
    EXPECT_EQ(TextOf(&i.v), "7");  // operands unchanged

    Val a("a");
    Val b("b");
    rvalue_add(&a.v, &a.v, &b.v);  // the result may be an operand
    EXPECT_EQ(StringOf(&a.v), "ab");
}

TEST(ValueOps, IncrementDecrementAndPostForms)
{
    ErrorCapture errors;
    Val n(1.5);
    rvalue_increment(&n.v);
    EXPECT_EQ(n->val, 2.5);
    Val i = Val::I32(INT32_MAX);
    rvalue_increment(&i.v);
    EXPECT_EQ(i->v32, INT32_MIN);
    Val l = Val::I64(0);
    rvalue_decrement(&l.v);
    EXPECT_EQ(l->v64, -1);

    Val old;
    Val p = Val::I32(4);
    rvalue_post_increment(&old.v, &p.v);
    EXPECT_EQ(old->v32, 4);
    EXPECT_EQ(p->v32, 5);
    rvalue_post_decrement(&old.v, &p.v);
    EXPECT_EQ(old->v32, 5);
    EXPECT_EQ(p->v32, 4);
    EXPECT_EQ(errors.count(), 0u);

    Val u;
    rvalue_increment(&u.v);
    EXPECT_TRUE(errors.Contains("invalid type for ++ lhs=undefined (type=5), rhs=undefined (type=5)"));
    rvalue_decrement(&u.v);
    EXPECT_TRUE(errors.Contains("invalid type for -- lhs=undefined (type=5), rhs=undefined (type=5)"));
}

TEST(ValueOps, EqualityWithinTheEpsilon)
{
    double saved = g_MathEpsilon;
    Val n(0.30000000000000004);
    EXPECT_TRUE(rvalue_equals_real(&n.v, 0.3));
    g_MathEpsilon = 0.0;
    EXPECT_FALSE(rvalue_equals_real(&n.v, 0.3));
    g_MathEpsilon = saved;

    Val one("1");
    Val i = Val::I32(1);
    Val l = Val::I64(1);
    Val b = Val::Bool(true);
    Val arr = Make(Kind(VALUE_ARRAY));
    Val u;
    EXPECT_FALSE(rvalue_equals_int(&one.v, 1));
    EXPECT_TRUE(rvalue_equals_int(&i.v, 1));
    EXPECT_TRUE(rvalue_equals_int(&l.v, 1));
    EXPECT_TRUE(rvalue_equals_int(&b.v, 1));
    EXPECT_FALSE(rvalue_equals_int(&arr.v, 1));
    EXPECT_FALSE(rvalue_equals_int(&u.v, 0));
}

}  // namespace
