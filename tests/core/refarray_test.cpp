// tests/core/refarray_test.cpp: array growth, copy on write, whole-value indices, the array
// index error record and the errors of compiled-code access.
#include "core/refarray.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

namespace {

// Cell index of (row, column).
constexpr int32_t Cell(int32_t row, int32_t column) { return row * ARRAY_ROW_STRIDE + column; }

// Makes v a one-row array holding the given numbers.
void FillRow(RValue* v, std::initializer_list<double> numbers)
{
    // Counts columns from 0. A small cell index always means row 0, so the numbers are appended to
    // one row, and the first write is what turns v into an array.
    int32_t c = 0;
    for (double d : numbers) {
        RValue n = {{d}, 0, VALUE_NUMBER};
        Array_SetElement(v, &n, c++);
    }
}

// With 32000 cells to a row, index 32005 is row 1, column 5. Row 0 has to exist for row 1 to
// follow it, but it stays empty and gets no cell block.
TEST(RefArray, WritingCell32005OfAnEmptyArrayGrowsTwoRows)
{
    Val a;
    Val seven(7.0);
    Array_SetElement(&a.v, &seven.v, 32005);
    ASSERT_EQ(a->kind, VALUE_ARRAY);
    RefArray* arr = a->pArr;
    // The array remembers the variable that wrote it. Later writes compare against this to decide
    // between writing in place and copying.
    EXPECT_EQ(arr->owner, &a.v);
    ASSERT_EQ(arr->row_count, 2);
    EXPECT_EQ(arr->rows[0].length, 0);
    EXPECT_EQ(arr->rows[0].cells, nullptr);
    ASSERT_EQ(arr->rows[1].length, 6);
    // The skipped columns 0 to 4 are filled with the number 0 and not left undefined.
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(arr->rows[1].cells[c].kind, VALUE_NUMBER);
        EXPECT_EQ(arr->rows[1].cells[c].val, 0.0);
    }
    EXPECT_EQ(arr->rows[1].cells[5].val, 7.0);
}

TEST(RefArray, WriteThroughACopyLeavesTheFirstValueAlone)
{
    Val a;
    FillRow(&a.v, {1, 2, 3});
    Val b;
    // Assigning shares the array and does not change its owner, which is still a.
    rvalue_assign(&b.v, &a.v);
    ASSERT_EQ(a->pArr, b->pArr);
    Val nine(9.0);
    // The write comes through b, which is not the owner, so b gets a copy of its own and becomes
    // that copy's owner. The count on the first array drops from 2 to 1.
    Array_SetElement(&b.v, &nine.v, 1);
    EXPECT_NE(a->pArr, b->pArr);
    EXPECT_EQ(a->pArr->refcount, 1);
    EXPECT_EQ(a->pArr->rows[0].cells[1].val, 2.0);
    EXPECT_EQ(b->pArr->rows[0].cells[1].val, 9.0);
    EXPECT_EQ(b->pArr->owner, &b.v);

    // The owner of an unshared array writes in place.
    RefArray* before = b->pArr;
    *array_lvalue(&b.v, 2) = nine.v;
    EXPECT_EQ(b->pArr, before);
    EXPECT_EQ(b->pArr->rows[0].cells[2].val, 9.0);
}

TEST(RefArray, CopyOnWriteSharesNestedStringsAndArrays)
{
    Val inner;
    FillRow(&inner.v, {5});
    Val text("shared");
    Val a;
    Array_SetElement(&a.v, &inner.v, 0);
    Array_SetElement(&a.v, &text.v, 1);
    Val b;
    rvalue_assign(&b.v, &a.v);
    *array_lvalue(&b.v, 2) = RValue{{1.0}, 0, VALUE_NUMBER};
    ASSERT_NE(a->pArr, b->pArr);
    EXPECT_EQ(b->pArr->rows[0].cells[0].pArr, inner->pArr);  // one level deep
    // The three references are inner itself, the cell in a and the cell in b's copy. The string is
    // counted the same way.
    EXPECT_EQ(inner->pArr->refcount, 3);
    EXPECT_EQ(text->pStr->m_refcount, 3);
}

TEST(RefArray, WholeValueIndexReadsAndReplacesTheWholeValue)
{
    Val a;
    FillRow(&a.v, {1, 2});
    Val out;
    // The whole-value index addresses no cell: it shares the array with out, as a plain assignment
    // would.
    EXPECT_TRUE(Array_GetElement(&out.v, &a.v, ARRAY_INDEX_WHOLE));
    EXPECT_EQ(out->pArr, a->pArr);

    // The same index works on a plain number and succeeds, where a cell index on a non-array is an
    // error.
    Val num(4.0);
    EXPECT_TRUE(Array_GetElement(&out.v, &num.v, ARRAY_INDEX_WHOLE));
    EXPECT_EQ(out->kind, VALUE_NUMBER);
    EXPECT_EQ(out->val, 4.0);

    Val s("whole");
    // Writing with it replaces the array itself by the string, not a cell of it.
    Array_SetElement(&a.v, &s.v, ARRAY_INDEX_WHOLE);
    EXPECT_EQ(StringOf(&a.v), "whole");
}

TEST(RefArray, OutOfRangeReadGivesZeroAndFillsTheErrorRecord)
{
    // Division truncates toward zero, so -2 splits into row 0 and column -2, not into row -1. A
    // row that does not exist is recorded with length -1, which sets it apart from an empty row
    // with length 0.
    struct Case {
        int32_t index;
        int32_t row, column, rowCount, rowLength;
    } cases[] = {
        {Cell(0, 5), 0, 5, 1, 3},   // past the row's end
        {Cell(1, 0), 1, 0, 1, -1},  // a row that does not exist
        {-2, 0, -2, 1, 3},          // negative column
    };
    Val a;
    FillRow(&a.v, {1, 2, 3});
    for (const Case& c : cases) {
        ArrayIndexError.raised = 0;
        // Starts as a string, to show that a failed read overwrites the result with the number 0
        // and does not leave the old value.
        Val out("previous");
        EXPECT_FALSE(Array_GetElement(&out.v, &a.v, c.index));
        EXPECT_EQ(out->kind, VALUE_NUMBER);
        EXPECT_EQ(out->val, 0.0);
        EXPECT_EQ(ArrayIndexError.raised, 1);
        EXPECT_EQ(ArrayIndexError.row, c.row);
        EXPECT_EQ(ArrayIndexError.column, c.column);
        EXPECT_EQ(ArrayIndexError.row_count, c.rowCount);
        EXPECT_EQ(ArrayIndexError.row_length, c.rowLength);
    }
}

TEST(RefArray, NegativeWriteRaisesTheErrorAndWritesNothing)
{
    Val a;
    FillRow(&a.v, {1});
    Val x(5.0);
    ArrayIndexError.raised = 0;
    // The index is -32003, which splits into row -1 and column -3. There is no such row, so the
    // recorded length is -1; the second write below hits row 0 and records its real length, 1.
    array_set_value(&a.v, &x.v, Cell(-1, 0) - 3);  // row -1
    EXPECT_EQ(ArrayIndexError.raised, 1);
    EXPECT_EQ(ArrayIndexError.row_length, -1);
    ArrayIndexError.raised = 0;
    array_set_value(&a.v, &x.v, -3);  // row 0, column -3
    EXPECT_EQ(ArrayIndexError.raised, 1);
    EXPECT_EQ(ArrayIndexError.row_length, 1);
    EXPECT_EQ(a->pArr->row_count, 1);
    EXPECT_EQ(a->pArr->rows[0].length, 1);
    EXPECT_EQ(a->pArr->rows[0].cells[0].val, 1.0);
}

TEST(RefArray, NegativeWritableCellIsReportedAndAScratchCellHandedOut)
{
    ErrorCapture errors;
    Val a;
    FillRow(&a.v, {1});
    // The caller gets no chance to check for failure, so a bad index still has to give a cell that
    // can be written.
    RValue* cell = array_lvalue(&a.v, -7);
    ASSERT_NE(cell, nullptr);
    RValue_SetString(cell, "discarded");  // compiled code writes through it unconditionally
    EXPECT_TRUE(errors.Contains("trying to write array index [0,-7], which is negative"));
    EXPECT_EQ(a->pArr->rows[0].length, 1);
    // The scratch cell is shared by all bad writes. It is emptied before it is handed out again,
    // so the string written above does not show up here.
    EXPECT_EQ(array_lvalue(&a.v, Cell(-2, 0)), cell);  // the same scratch cell, emptied
    EXPECT_EQ(cell->kind, VALUE_UNDEFINED);
}

TEST(RefArray, CompiledReadErrorsNameTheBoundsAndNeverGiveNull)
{
    ErrorCapture errors;
    Val a;
    FillRow(&a.v, {1, 2, 3});
    // Row 0 exists, so the column is blamed and the limit is the row's length, 3. For row 4 below,
    // the row is blamed and the limit is the row count, 1.
    RValue* cell = rvalue_array_ref(&a.v, 5);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->kind, VALUE_UNDEFINED);
    EXPECT_TRUE(errors.Contains("second index out of bounds request 0,5 maximum size is 3"));
    EXPECT_NE(rvalue_array_ref(&a.v, Cell(4, 0)), nullptr);
    EXPECT_TRUE(errors.Contains("first index out of bounds request 4 maximum size is 1"));

    Val num(2.0);
    // A non-array gives back the variable itself after the error, so the compiled code still has a
    // value to read.
    EXPECT_EQ(rvalue_array_ref(&num.v, 0), &num.v);
    EXPECT_TRUE(errors.Contains("trying to index variable that is not an array"));
    EXPECT_EQ(rvalue_array_ref(&a.v, 2)->val, 3.0);
}

TEST(RefArray, IndexingANonArrayCopiesTheWholeValueAfterTheError)
{
    ErrorCapture errors;
    Val s("abc");
    Val out;
    // Returns true although an error was reported, because out does receive a value; an
    // out-of-range read of a real array returns false.
    EXPECT_TRUE(Array_GetElement(&out.v, &s.v, 3));
    EXPECT_TRUE(errors.Contains("trying to index a variable which is not an array"));
    EXPECT_EQ(StringOf(&out.v), "abc");
}

TEST(RefArray, CellLookupForArrayCopy)
{
    ErrorCapture errors;
    Val a;
    FillRow(&a.v, {1, 2});
    EXPECT_EQ(rvalue_array_cell(&a.v, 1), &a->pArr->rows[0].cells[1]);
    // A missing cell is an ordinary answer here: the lookup returns null without an error and does
    // not grow the row. Only an unset variable is reported, as the last check shows.
    EXPECT_EQ(rvalue_array_cell(&a.v, 2), nullptr);
    EXPECT_EQ(rvalue_array_cell(&a.v, -1), nullptr);
    Val num(1.0);
    EXPECT_EQ(rvalue_array_cell(&num.v, 0), nullptr);
    EXPECT_EQ(errors.count(), 0u);
    Val unset = Val::Kind(VALUE_UNSET);
    EXPECT_EQ(rvalue_array_cell(&unset.v, 0), nullptr);
    EXPECT_TRUE(errors.Contains("ARRAY argument is unset"));
}

TEST(RefArray, StringVariableBecomesAnArrayWhenACellIsWritten)
{
    Val var("old");
    Val keeper;
    // Keeps the old string alive with a second reference, so that its count can still be read
    // after var has turned into an array.
    rvalue_assign(&keeper.v, &var.v);
    Val s("new");
    Array_SetElement(&var.v, &s.v, 0);
    ASSERT_EQ(var->kind, VALUE_ARRAY);
    EXPECT_EQ(var->pArr->row_count, 1);
    EXPECT_EQ(var->pArr->rows[0].length, 1);
    EXPECT_EQ(StringOf(&var->pArr->rows[0].cells[0]), "new");
    EXPECT_EQ(keeper->pStr->m_refcount, 1);  // the old string's reference was released
}

TEST(RefArray, WritingACellOfTheSameArrayIntoAGrowingRowIsSafe)
{
    Val a;
    Val s("moved");
    Array_SetElement(&a.v, &s.v, 0);
    // The source cell lives in the row block that this write reallocates.
    Array_SetElement(&a.v, &a->pArr->rows[0].cells[0], 200);
    EXPECT_EQ(StringOf(&a->pArr->rows[0].cells[200]), "moved");
    // Held by s, cell 0 and cell 200. The write must secure the source value before the row block
    // moves, or it would read freed memory.
    EXPECT_EQ(s->pStr->m_refcount, 3);
    // a[0] = a[0] keeps the cell.
    Array_SetElement(&a.v, &a->pArr->rows[0].cells[0], 0);
    EXPECT_EQ(StringOf(&a->pArr->rows[0].cells[0]), "moved");
}

}  // namespace
