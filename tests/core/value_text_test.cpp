// tests/core/value_text_test.cpp: value text by kind, array texts with their recursion guard,
// the growable text buffer and StringBuilder.
#include "core/mem.h"
#include "core/refarray.h"
#include "core/string_builder.h"
#include "core/value_text.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A number is written as an integer when it is whole and fits int64, and with two decimals
// otherwise. -2^63 just fits, while 2^63 and 1e20 are whole but too large, so both end in ".00".
TEST(ValueText, ScalarTexts)
{
    struct Case {
        Val value;
        const char* text;
    } cases[] = {
        {Val(3.0), "3"},
        {Val(2.5), "2.50"},
        {Val(-0.5), "-0.50"},
        {Val(1e20), "100000000000000000000.00"},
        {Val(-9223372036854775808.0), "-9223372036854775808"},
        {Val(9223372036854775808.0), "9223372036854775808.00"},
        {Val(std::numeric_limits<double>::infinity()), "inf"},
        {Val(std::nan("")), "-9223372036854775808"},  // NaN takes the integer path
        {Val::Bool(true), "1"},
        {Val::Bool(false), "0"},
        {Val::I32(-42), "-42"},
        {Val::I64(INT64_MAX), "9223372036854775807"},
        {Val("text"), "text"},
        {Val(static_cast<const char*>(nullptr)), ""},
        {Val(), "undefined"},
        {Val::Kind(VALUE_OBJECT), "null"},
        {Val::Kind(VALUE_NULL), ""},
        {Val::Kind(VALUE_VEC3), ""},
        {Val::Kind(VALUE_ITERATOR), ""},
    };
    for (Case& c : cases)
        EXPECT_EQ(TextOf(&c.value.v), c.text);
    // The truth of a bool sits in val as a double, so it can hold NaN. Its text is then "0", the
    // same as for false, and not the integer text a NaN number gets.
    Val nanBool = Val::Bool(true);
    nanBool->val = std::nan("");
    EXPECT_EQ(TextOf(&nanBool.v), "0");
}

// Unset is a different kind from undefined: undefined has a text of its own, while unset gives an
// empty text and reports an error. The capture has to exist before the call to see that report.
TEST(ValueText, UnsetValueIsAnError)
{
    ErrorCapture errors;
    Val unset = Val::Kind(VALUE_UNSET);
    EXPECT_EQ(TextOf(&unset.v), "");
    EXPECT_TRUE(errors.Contains("STRING argument is unset"));
}

// Sets cell (row, column) of v to a copy of src.
void Put(RValue* v, int32_t row, int32_t column, const RValue* src) { Array_SetElement(v, src, row * 32000 + column); }

// Each row is written as "{ cells }, " with its comma even when it is the last, and the cells are
// joined by bare commas. That trailing separator is why two spaces stand before the closing brace,
// and why an array without rows comes out as "{  }".
TEST(ValueText, ArrayTexts)
{
    // Built by hand because a write through Put would already create a row.
    Val empty;
    empty->kind = VALUE_ARRAY;
    empty->pArr = RefArray_Create(&empty.v);
    EXPECT_EQ(TextOf(&empty.v), "{  }");

    // The value starts undefined; the first element write turns it into an array.
    Val row;
    for (int k = 1; k <= 3; ++k) {
        Val n{double(k)};
        Put(&row.v, 0, k - 1, &n.v);
    }
    EXPECT_EQ(TextOf(&row.v), "{ { 1,2,3 },  }");

    Val grid;
    Val s("a");
    Put(&grid.v, 0, 0, &s.v);
    // Index 1 * 32000 + 1 creates row 1 with two cells. The skipped cell (1, 0) is filled with 0,
    // and row 0 keeps its single cell, so rows may differ in length.
    Put(&grid.v, 1, 1, &s.v);
    EXPECT_EQ(TextOf(&grid.v), "{ { a }, { 0,a },  }");
}

TEST(ValueText, SelfContainingArrayTerminates)
{
    Val a;
    Val one(1.0);
    Put(&a.v, 0, 0, &one.v);
    Put(&a.v, 0, 1, &a.v);  // the array now holds itself in its second cell
    // The cell must share the array and not hold a copy, or the text below would not exercise the
    // recursion guard. The nested occurrence is then written as an empty array.
    ASSERT_EQ(a->pArr->rows[0].cells[1].pArr, a->pArr);
    EXPECT_EQ(TextOf(&a.v), "{ { 1,{  } },  }");
    rvalue_set_undefined(&a->pArr->rows[0].cells[1]);  // break the cycle so the array can be freed
}

// The guard against recursion also affects arrays that are merely shared. After a comma within a
// row the same array is written in full again, but at the start of the next row it still counts as
// visited and comes out as "{  }", although there is no cycle here.
TEST(ValueText, SharedArrayIsWrittenAgainAfterACommaButNotInTheNextRow)
{
    Val inner;
    Val seven(7.0);
    Put(&inner.v, 0, 0, &seven.v);

    Val sameRow;
    Put(&sameRow.v, 0, 0, &inner.v);
    Put(&sameRow.v, 0, 1, &inner.v);
    EXPECT_EQ(TextOf(&sameRow.v), "{ { { { 7 },  },{ { 7 },  } },  }");

    Val twoRows;
    Put(&twoRows.v, 0, 0, &inner.v);
    Put(&twoRows.v, 1, 0, &inner.v);
    EXPECT_EQ(TextOf(&twoRows.v), "{ { { { 7 },  } }, { {  } },  }");
}

TEST(ValueText, ToTextGrowsTheCallersBuffer)
{
    Val big(1e300);  // %.2f of it is over 300 characters
    // A null buffer with capacity 0 is a valid start: the first call allocates, and each call
    // updates all three variables, since growing may move the buffer.
    char* buffer = nullptr;
    char* cursor = nullptr;
    int32_t capacity = 0;
    rvalue_to_text(&cursor, &buffer, &capacity, &big.v);
    Val s(" tail");
    // Continues at the cursor, so the new text replaces the terminator left by the first call.
    rvalue_to_text(&cursor, &buffer, &capacity, &s.v);
    std::string text(buffer);
    // The cursor ends on the terminator, and the capacity has to exceed the text length to leave
    // room for it.
    EXPECT_EQ(text.size(), size_t(cursor - buffer));
    EXPECT_EQ(text.substr(text.size() - 8), ".00 tail");
    EXPECT_GT(capacity, int32_t(text.size()));
    // The buffer belongs to the caller and is released with MemFree; text holds its own copy.
    MemFree(buffer);
}

TEST(StringBuilder, AppendsGrowAndNullIsIgnored)
{
    StringBuilder b;
    // Text() gives an empty string even while no buffer is allocated, so callers need no null
    // check.
    EXPECT_STREQ(b.Text(), "");
    b.Append(nullptr);
    EXPECT_EQ(b.m_buffer, nullptr);
    b.Append("x");  // a first append of one byte still has room for the terminator
    EXPECT_STREQ(b.Text(), "x");
    EXPECT_GE(b.m_capacity, 2);
    std::string expected = "x";
    for (int k = 0; k < 200; ++k) {
        b.Append("abc");
        expected += "abc";
    }
    EXPECT_EQ(b.Text(), expected);
    EXPECT_EQ(b.m_length, int32_t(expected.size()));
    b.AppendN(b.m_buffer, b.m_length);  // its own text, while the buffer moves
    EXPECT_EQ(b.Text(), expected + expected);
    Val n(2.5);
    // Clear drops the text, so the value appended next stands alone. It is formatted by the same
    // rule as in the scalar cases.
    b.Clear();
    b.AppendValue(&n.v);
    EXPECT_STREQ(b.Text(), "2.50");
}

// Reserve takes the bytes wanted beyond the current length and keeps one more for the terminator.
// It does nothing if they fit, else grows to 3/2 of the capacity, or to 3/2 of length plus request
// if that is still too small. From empty, 3/2 of 0 cannot hold 10, so the result is 15.
TEST(StringBuilder, ReserveGrowsByHalfAgain)
{
    StringBuilder b;
    b.Reserve(10);
    EXPECT_EQ(b.m_capacity, 15);
    b.AppendN("0123456789", 10);
    b.Reserve(4);  // 15 - 1 - 10 = 4 free: no growth
    EXPECT_EQ(b.m_capacity, 15);
    b.Reserve(5);  // 3/2 of 15
    EXPECT_EQ(b.m_capacity, 22);
    b.Reserve(100);  // 3/2 of 22 is too small: 3/2 of 110
    EXPECT_EQ(b.m_capacity, 165);
}

}  // namespace
