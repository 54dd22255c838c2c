// tests/core/arg_readers_test.cpp: argument readers (conversions, edge values, error texts),
// arg_string's scratch texts, and the value getters.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/refarray.h"
#include "core/value_getters.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Runs the readers as the builtin "reader_test".
class ArgReaders : public ::testing::Test {
protected:
    // The readers get only a value and an index, so the builtin name in their error texts comes
    // from CurrentBuiltin. It points into the fixture, so TearDown has to clear it before record_
    // goes away.
    void SetUp() override { CurrentBuiltin = &record_; }
    void TearDown() override { CurrentBuiltin = nullptr; }
    BuiltinRecord record_ = {"reader_test", nullptr, -1, 0};
    ErrorCapture errors_;
};

TEST_F(ArgReaders, Int32Conversions)
{
    // The cases tell truncation from rounding: 3.9 gives 3 and -3.9 gives -3. The int64
    // 0x100000005 is 2^32 + 5, so keeping the low 32 bits leaves 5, where clamping would give
    // INT32_MAX.
    struct Case {
        Val arg;
        int32_t expected;
    } cases[] = {
        {Val(3.9), 3},
        {Val(-3.9), -3},
        {Val(4294967297.0), 1},  // through 64 bits, low 32 kept
        {Val(1e30), 0},          // out of the 64-bit range: the most negative value, low bits 0
        {Val(std::nan("")), 0},
        {Val("7"), 7},
        {Val("  0x10 "), 16},
        {Val("seven"), 0},  // NaN after the number conversion
        {Val(""), 0},
        {Val::Bool(true), 1},
        {Val::I64(0x100000005LL), 5},
        {Val::I32(-8), -8},
    };
    for (Case& c : cases)
        EXPECT_EQ(arg_int32(&c.arg.v, 0), c.expected) << TextOf(&c.arg.v);
    // Text that is no number reads as 0 without a report; errors are kept for kinds the reader
    // refuses.
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(ArgReaders, OtherNumberReaders)
{
    Val minus1(-1.0);
    Val big(1e30);
    Val str("2.5");
    Val i64 = Val::I64(INT64_MIN);
    // -1 wraps to 2^32 - 1 instead of being clamped to 0.
    EXPECT_EQ(arg_uint32(&minus1.v, 0), 4294967295u);
    // Out of range gives INT64_MIN, whose low 32 bits are all zero; that is why arg_int32 answers
    // 0 for the same 1e30.
    EXPECT_EQ(arg_int64(&big.v, 0), INT64_MIN);
    EXPECT_EQ(arg_int64(&str.v, 0), 2);
    EXPECT_EQ(arg_real(&str.v, 0), 2.5);
    // -2^63 is a power of two, so the double holds it exactly and the comparison needs no
    // tolerance.
    EXPECT_EQ(arg_real(&i64.v, 0), -9223372036854775808.0);
    Val huge(1e300);
    EXPECT_EQ(arg_float(&huge.v, 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(arg_float(&big.v, 0), 1e30f);
    Val justAbove(3.4028235e38);  // above FLT_MAX but rounds to it, not to infinity
    EXPECT_EQ(arg_float(&justAbove.v, 0), std::numeric_limits<float>::max());
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(ArgReaders, BoolEdges)
{
    // A number must be above 0.5 to be true, so 0.5 and -1 are false. NaN still counts as true,
    // which a plain val > 0.5 would not give, since that comparison is false for NaN.
    struct Case {
        Val arg;
        bool expected;
    } cases[] = {
        {Val(0.5), false}, {Val(0.51), true},      {Val(std::nan("")), true}, {Val::I32(-1), false},
        {Val::I32(2), true}, {Val::I64(1), true},  {Val::Bool(false), false},
    };
    for (Case& c : cases)
        EXPECT_EQ(arg_bool(&c.arg.v, 0), c.expected) << TextOf(&c.arg.v);
    // The kind decides as well as the number: NaN stored under the bool kind is false, while the
    // same NaN as a real is true.
    Val nanBool = Val::Bool(true);
    nanBool->val = std::nan("");
    EXPECT_FALSE(arg_bool(&nanBool.v, 0));
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(ArgReaders, ErrorTexts)
{
    Val args[3];
    args[1].v.kind = VALUE_UNDEFINED;
    RValue_InitString(&args[2].v, "1");
    // Lambdas without captures convert to one function pointer type, so readers with different
    // return types share a table. Each also checks the fallback returned after the error: 0, false
    // or nullptr, but -1 for number or pointer. Index 1 is reported as argument 2, because the
    // texts count from one.
    struct Case {
        const char* what;
        bool (*read)(const RValue*);
        const char* text;
    } cases[] = {
        {"int32", [](const RValue* a) { return arg_int32(a, 1) == 0; },
         "reader_test argument 2 incorrect type (undefined) expecting a Number (QXGI32)"},
        {"uint32", [](const RValue* a) { return arg_uint32(a, 1) == 0; },
         "reader_test argument 2 incorrect type (undefined) expecting a Number (QXGU32)"},
        {"int64", [](const RValue* a) { return arg_int64(a, 1) == 0; },
         "reader_test argument 2 incorrect type (undefined) expecting a Number"},
        {"real", [](const RValue* a) { return arg_real(a, 1) == 0.0; },
         "reader_test argument 2 incorrect type (undefined) expecting a Number (QXGR)"},
        {"float", [](const RValue* a) { return arg_float(a, 2) == 0.0f; },
         "reader_test argument 3 incorrect type (string) expecting a Number (QXGF)"},
        {"bool", [](const RValue* a) { return !arg_bool(a, 2); },
         "reader_test argument 3 incorrect type (string) expecting a Number (QXGB)"},
        {"string", [](const RValue* a) { return arg_string(a, 1) == nullptr; },
         "reader_test argument 2 incorrect type (undefined) expecting a String (QXGS)"},
        {"pointer", [](const RValue* a) { return arg_pointer(a, 2) == nullptr; },
         "reader_test argument 3 incorrect type (string) expecting a Pointer"},
        {"number or pointer", [](const RValue* a) { return arg_number_or_pointer(a, 1) == -1; },
         "reader_test argument 2 incorrect type (undefined) expecting a Number or Pointer"},
    };
    RValue flat[3] = {args[0].v, args[1].v, args[2].v};  // the contiguous argument array
    for (const Case& c : cases) {
        // Without this, a text left by an earlier case could satisfy the check.
        errors_.Clear();
        EXPECT_TRUE(c.read(flat)) << c.what;
        EXPECT_TRUE(errors_.Contains(c.text)) << c.what << ": " << (errors_.count() ? errors_.messages()[0] : "none");
    }
    // The shared kind table names only the kinds the number readers refuse.
    errors_.Clear();
    // A null pointer is refused for its kind; it is not read as the number 0.
    Val ptr;
    rvalue_set_ptr(&ptr.v, nullptr, false);
    arg_int32(&ptr.v, 0);
    Val unset = Val::Kind(VALUE_UNSET);
    arg_real(&unset.v, 0);
    EXPECT_TRUE(errors_.Contains("(ptr) expecting a Number (QXGI32)"));
    EXPECT_TRUE(errors_.Contains("(unknown) expecting a Number (QXGR)"));
}

TEST_F(ArgReaders, StringGivesOwnTextOrAScratchTextFreedAfterTheCall)
{
    Val s("own");
    // This compares addresses, not characters: a string hands out its own storage and needs no
    // scratch text.
    EXPECT_EQ(arg_string(&s.v, 0), s->pStr->m_text);
    Val none(static_cast<const char*>(nullptr));
    EXPECT_EQ(arg_string(&none.v, 0), nullptr);

    // The mark counts live scratch texts, so two converted numbers raise it by 2 and releasing to
    // the saved mark drops both. t3 and th must not be read after the release.
    size_t mark = arg_scratch_mark();
    Val three(3.0);
    Val half(0.5);
    const char* t3 = arg_string(&three.v, 0);
    const char* th = arg_string(&half.v, 0);
    // A whole number is written without decimals, a fraction with two.
    EXPECT_STREQ(t3, "3");
    EXPECT_STREQ(th, "0.50");
    EXPECT_EQ(arg_scratch_mark(), mark + 2);
    arg_scratch_release(mark);
    EXPECT_EQ(arg_scratch_mark(), mark);
}

TEST_F(ArgReaders, NumberOrPointerAndPointer)
{
    int target = 0;
    Val p;
    rvalue_set_ptr(&p.v, &target, false);
    Val n(-2.7);
    Val i = Val::I32(-5);
    EXPECT_EQ(arg_pointer(&p.v, 0), &target);
    EXPECT_EQ(arg_number_or_pointer(&p.v, 0), reinterpret_cast<int64_t>(&target));
    EXPECT_EQ(arg_number_or_pointer(&n.v, 0), -2);
    EXPECT_EQ(arg_number_or_pointer(&i.v, 0), -5);
    // -1 is both a valid number and the fallback of arg_number_or_pointer, so only the error count
    // shows that nothing was refused.
    EXPECT_EQ(errors_.count(), 0u);
}

// These getters take a value without an argument index, so their messages name the wanted type
// instead of a builtin and an argument position.
TEST(ValueGetters, ConversionsLookThroughArraysAndParseText)
{
    ErrorCapture errors;
    // Parsing stops at the first character that does not fit, so "2.5abc" is 2.5. Text too large
    // for 64 bits clamps to INT64_MAX, unlike the real 1e30, which arg_int64 turns into INT64_MIN.
    Val text("2.5abc");
    Val hex(" -0x1F");
    Val huge("99999999999999999999");
    Val empty;
    EXPECT_EQ(rvalue_real(&text.v), 2.5);
    EXPECT_EQ(rvalue_ptr(&hex.v), -31);
    EXPECT_EQ(rvalue_int64(&huge.v), INT64_MAX);
    EXPECT_EQ(rvalue_int32(&text.v), 2);
    EXPECT_TRUE(rvalue_bool(&text.v));
    EXPECT_EQ(rvalue_real(&empty.v), 0.0);  // undefined

    // The array starts without cells. A getter reads an array through its cell 0 and creates that
    // cell when it is missing, so even a read can change the array.
    empty->kind = VALUE_ARRAY;
    empty->pArr = RefArray_Create(&empty.v);
    EXPECT_EQ(rvalue_real(&empty.v), 0.0);
    ASSERT_EQ(empty->pArr->row_count, 1);  // reading made cell 0
    EXPECT_EQ(empty->pArr->rows[0].length, 1);

    Val nested;
    Val seven = Val::I32(7);
    // array_lvalue makes nested an array and yields its cell 0; storing at index 0 of that cell
    // makes it an array too. The 7 therefore sits two levels down.
    Array_SetElement(array_lvalue(&nested.v, 0), &seven.v, 0);
    EXPECT_EQ(rvalue_int64(&nested.v), 7);

    Val p;
    // The address is 2^32 + 2, so the int32 getter keeps 2. It points at nothing and is only read
    // as a number.
    rvalue_set_ptr(&p.v, reinterpret_cast<void*>(0x100000002), false);
    EXPECT_EQ(rvalue_int32(&p.v), 2);
    EXPECT_TRUE(rvalue_bool(&p.v));
    EXPECT_EQ(errors.count(), 0u);
}

TEST(ValueGetters, UnsetAndWrongKindsAreReported)
{
    ErrorCapture errors;
    // Unset is not undefined: undefined reads as 0 silently, unset also gives 0 but is reported.
    Val unset = Val::Kind(VALUE_UNSET);
    Val null = Val::Kind(VALUE_NULL);
    Val obj = Val::Kind(VALUE_OBJECT);
    // A made-up address, which works only as long as the getters return or refuse it without
    // following it.
    obj->ptr = reinterpret_cast<void*>(0x40);
    EXPECT_EQ(rvalue_int32(&unset.v), 0);
    EXPECT_TRUE(errors.Contains("I32 argument is unset"));
    EXPECT_EQ(rvalue_real(&null.v), 0.0);
    EXPECT_TRUE(errors.Contains("REAL argument incorrect type 12"));
    EXPECT_FALSE(rvalue_bool(&obj.v));
    EXPECT_TRUE(errors.Contains("bool argument incorrect type 6"));
    EXPECT_EQ(rvalue_ptr(&obj.v), 0x40);  // the one getter that reads objects
    EXPECT_EQ(rvalue_int64(&unset.v), 0);
    EXPECT_TRUE(errors.Contains("I64 argument is unset"));
}

TEST(ValueGetters, SelfContainingArrayIsNotReadForever)
{
    ErrorCapture errors;
    Val a;
    array_lvalue(&a.v, 0);
    Array_SetElement(&a.v, &a.v, 0);  // cell 0 holds the array itself
    // The cell must share the very same array; a copy would end the nesting and the test would
    // prove nothing.
    ASSERT_EQ(a->pArr->rows[0].cells[0].pArr, a->pArr);
    // The search through cell 0 has to give up at some point; it then reports the array kind and
    // answers 0.
    EXPECT_EQ(rvalue_real(&a.v), 0.0);
    EXPECT_TRUE(errors.Contains("REAL argument incorrect type 2"));
    rvalue_set_undefined(&a->pArr->rows[0].cells[0]);  // break the cycle so the array can be freed
}

}  // namespace
