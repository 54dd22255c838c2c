// tests/ds/array_test.cpp: the kind tests, typeof and the array builtins, which write through
// to the shared array.
#include "ds_fixture.h"

#include "core/refarray.h"

namespace {

using Arrays = DsTest;

// The tests look at the exact kind, not at whether the value is numeric: an int32 is not a real,
// and a plain number 1 is not a bool.
TEST_F(Arrays, KindTestsAndTypeof)
{
    Val i32 = Val::I32(5);
    EXPECT_EQ(Num("is_real", i32), 0);
    EXPECT_EQ(Num("is_int32", i32), 1);
    EXPECT_EQ(Num("is_bool", 1), 0);
    EXPECT_EQ(Num("is_matrix", Val::Kind(VALUE_VEC44)), 1);
    EXPECT_EQ(Num("is_undefined", Undefined()), 1);
    EXPECT_EQ(Str("typeof", 1), "number");
    EXPECT_EQ(Str("typeof", i32), "int32");
    EXPECT_EQ(Str("typeof", Undefined()), "undefined");
    EXPECT_EQ(Str("typeof", Val::Kind(VALUE_OBJECT)), "object");
}

TEST_F(Arrays, CreateShapes)
{
    Val empty = Call("array_create", 0);
    EXPECT_EQ(Num("array_length_1d", empty), 0);
    EXPECT_EQ(Num("array_height_2d", empty), 0);
    Val s("shared");
    Val three = Call("array_create", 3, s);
    EXPECT_EQ(Num("array_length_1d", three), 3);
    // The fill value is shared, not duplicated: the cell points at the same string object as s.
    EXPECT_EQ(three.v.pArr->rows[0].cells[2].pStr, s.v.pStr);
    // A row holds at most 32000 cells, so 40000 cells become one full row and a second of 8000.
    // Flat index 32000 is therefore row 1, column 0.
    Val big = Call("array_create", 40000);
    EXPECT_EQ(Num("array_height_2d", big), 2);
    EXPECT_EQ(Num("array_length_2d", big, 0), 32000);
    EXPECT_EQ(Num("array_length_2d", big, 1), 8000);
    EXPECT_EQ(Num("array_length_2d", big, -1), 0);
    EXPECT_EQ(Num("array_get", big, 32000), 0);
}

TEST_F(Arrays, WritesAreSeenThroughEveryHolder)
{
    Val a = Call("array_create", 3);
    Val alias;
    // Assigning an array value shares the array, so a write through alias shows up in a.
    rvalue_assign(&alias.v, &a.v);
    Call("array_set", alias, 1, "seen");
    EXPECT_EQ(Str("array_get", a, 1), "seen");
    // array_set_post returns the value before the write, here 0 for a missing cell. Writing index
    // 5 also stretches the row from 3 cells to 6.
    EXPECT_EQ(Num("array_set_post", a, 5, 9), 0);  // did not exist
    EXPECT_EQ(Num("array_get", a, 5), 9);
    // A negative index writes nothing, and the length stays 6.
    Call("array_set", a, -1, 4);
    EXPECT_EQ(Num("array_length_1d", a), 6);
    EXPECT_EQ(Num("array_get_2D", a, 3, 3), 0);
    // Row 1 did not exist before; the write creates it.
    Call("array_set_2D", a, 1, 2, 12);
    EXPECT_EQ(Num("array_get_2D", a, 1, 2), 12);
}

TEST_F(Arrays, OutOfRangeGetReportsTheIndex)
{
    Val a = Call("array_create", 3);
    ErrorCapture errors;
    EXPECT_EQ(Num("array_get", a, 5), 0);
    // The index is reported as row and column, the range as the number of rows and the length of
    // that row.
    EXPECT_TRUE(errors.Contains("array_get :: Index [0,5] out of range [1,3]"));
    // The second error reaches the capture only while reports are not suppressed, so the flag is
    // cleared again here.
    Error_SetReportsSuppressed(false);
    errors.Clear();
    // 64000 is 2 * 32000 + 0, hence [2,0]. Row 2 does not exist, so its length is given as -1.
    Call("array_get", a, 64000);
    EXPECT_TRUE(errors.Contains("array_get :: Index [2,0] out of range [1,-1]"));
}

TEST_F(Arrays, EqualsAndCopy)
{
    Val a = Call("array_create", 2, 1);
    Val b = Call("array_create", 2, 1);
    // Differs from 1 by 1e-11, which is within the tolerance, so the arrays still count as equal.
    Call("array_set", b, 1, 1.00000000001);
    Val eq = Call("array_equals", a, b);
    EXPECT_EQ(eq.v.kind, VALUE_BOOL);
    EXPECT_EQ(eq.v.val, 1);
    Call("array_set", b, 2, 3);
    EXPECT_EQ(Call("array_equals", a, b).v.val, 0);
    // Both inner arrays hold a single 0, so only their identity can tell them apart.
    Val inner1 = Call("array_create", 1), inner2 = Call("array_create", 1);
    Val x = Call("array_create", 1, inner1), y = Call("array_create", 1, inner2);
    EXPECT_EQ(Call("array_equals", x, y).v.val, 0);  // nested arrays by identity

    Val c = Call("array_create", 5);
    for (int i = 0; i < 5; ++i)
        Call("array_set", c, i, i + 1);
    // Source cells 0 to 2 and target cells 2 to 4 overlap in cell 2. A plain forward copy would
    // overwrite that cell before reading it and give "12121".
    Call("array_copy", c, 2, c, 0, 3);
    std::string cells;
    for (int i = 0; i < 5; ++i)
        cells += TextOf(&c.v.pArr->rows[0].cells[i]);
    EXPECT_EQ(cells, "12123");
    Val d = Call("array_create", 2, 9);
    // Only cell 4 of c, which now holds 3, is left to copy. The count is cut to that, and d keeps
    // its second cell.
    Call("array_copy", d, 0, c, 4, 1000000);  // past the end of the source: cells kept
    EXPECT_EQ(Num("array_get", d, 0), 3);
    EXPECT_EQ(Num("array_get", d, 1), 9);
}

} // namespace
