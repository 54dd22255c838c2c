// core/refarray.cpp: array records, growth, copy on write, element reads and writes, and the
// array index error record.
#include "core/refarray.h"

#include "core/error.h"
#include "core/mem.h"

#include <cstring>

ArrayIndexErrorRecord ArrayIndexError;

namespace {

// The cell handed to compiled code when an index names no cell; emptied on every use.
RValue s_scratchCell = {{0.0}, 0, VALUE_UNDEFINED};

// The scratch cell, emptied.
RValue* ScratchCell()
{
    rvalue_set_undefined(&s_scratchCell);
    return &s_scratchCell;
}

// Splits a cell index into row and column by truncating division.
inline void SplitIndex(int32_t i, int32_t* row, int32_t* column)
{
    *row = i / ARRAY_ROW_STRIDE;
    *column = i % ARRAY_ROW_STRIDE;
}

// The length of a row, or -1 when the row does not exist.
int32_t RowLength(const RefArray* a, int32_t row)
{
    if (!a || !a->rows || row < 0 || row >= a->row_count)
        return -1;
    return a->rows[row].length;
}

// Fills the array index error record for a failed access of (row, column).
void RaiseIndexError(const RefArray* a, int32_t row, int32_t column)
{
    ArrayIndexError.raised = 1;
    ArrayIndexError.row = row;
    ArrayIndexError.column = column;
    ArrayIndexError.row_count = a ? a->row_count : 0;
    ArrayIndexError.row_length = RowLength(a, row);
}

// The existing cell (row, column), or null.
RValue* ExistingCell(RefArray* a, int32_t row, int32_t column)
{
    int32_t length = RowLength(a, row);
    if (column < 0 || column >= length)
        return nullptr;
    return &a->rows[row].cells[column];
}

// Frees every cell, the rows and the record of an array whose last reference is gone.
void FreeArray(RefArray* a)
{
    for (int32_t r = 0; r < a->row_count; ++r) {
        ArrayRow& row = a->rows[r];
        for (int32_t c = 0; c < row.length; ++c)
            rvalue_set_undefined(&row.cells[c]);
        MemFree(row.cells);
    }
    MemFree(a->rows);
    MemFree(a);
}

// Makes v an array value holding a new array that v owns (its old payload released).
void MakeOwnedArray(RValue* v)
{
    if (rvalue_holds_ref(v))
        rvalue_free(v);
    v->flags &= ~VALUE_FLAG_OWNED;
    v->kind = VALUE_ARRAY;
    v->pArr = RefArray_Create(v);
}

// Gives v an array it may write: a new one, or a copy of a shared array it does not own.
void PrepareWrite(RValue* v)
{
    if (rvalue_kind(v) != VALUE_ARRAY || !v->pArr)
        MakeOwnedArray(v);
    else if (v->pArr->owner != v && v->pArr->refcount != 1)
        v->pArr = RefArray_Copy(v->pArr, v);
}

// The cell of index i in v's array, growing rows and cells to reach it; null (with the array
// index error raised) for a negative row or column.
RValue* CellForWrite(RValue* v, int32_t i)
{
    RefArray* a = v->pArr;
    int32_t row, column;
    SplitIndex(i, &row, &column);
    if (row >= a->row_count)
        RefArray_GrowRows(a, row + 1);
    if (row < 0 || column < 0) {
        RaiseIndexError(a, row, column);
        return nullptr;
    }
    RefArray_GrowRow(a, row, column + 1);
    return &a->rows[row].cells[column];
}

// array_set_value with a source already held (its reference is consumed either way).
void SetHeld(RValue* v, RValue* held, int32_t i)
{
    RValue* cell = CellForWrite(v, i);
    if (!cell) {
        rvalue_free(held);
        return;
    }
    if (rvalue_holds_ref(cell))
        rvalue_free(cell);
    rvalue_adopt(cell, held);
}

}  // namespace

void RefArray_Release(RValue* v)
{
    RefArray* a = v->pArr;
    --a->refcount;
    if (a->owner == v)
        a->owner = nullptr;
    if (a->refcount <= 0) {
        FreeArray(a);
        v->pArr = nullptr;
    }
}

RefArray* RefArray_Create(RValue* owner)
{
    RefArray* a = static_cast<RefArray*>(MEM_CALLOC(sizeof(RefArray)));
    a->refcount = 1;
    a->owner = owner;
    return a;
}

void RefArray_GrowRows(RefArray* a, int32_t rows)
{
    if (rows <= a->row_count)
        return;
    a->rows = static_cast<ArrayRow*>(MEM_REALLOC(a->rows, size_t(rows) * sizeof(ArrayRow)));
    std::memset(a->rows + a->row_count, 0, size_t(rows - a->row_count) * sizeof(ArrayRow));
    a->row_count = rows;
}

void RefArray_GrowRow(RefArray* a, int32_t row, int32_t length)
{
    ArrayRow& r = a->rows[row];
    if (length <= r.length)
        return;
    r.cells = static_cast<RValue*>(MEM_REALLOC(r.cells, size_t(length) * sizeof(RValue)));
    // Zero bytes are the number 0.
    std::memset(static_cast<void*>(r.cells + r.length), 0, size_t(length - r.length) * sizeof(RValue));
    r.length = length;
}

RefArray* RefArray_Copy(RefArray* array, RValue* newOwner)
{
    if (!array)
        return nullptr;
    RefArray* c = RefArray_Create(newOwner);
    RefArray_GrowRows(c, array->row_count);
    for (int32_t r = 0; r < array->row_count; ++r) {
        const ArrayRow& src = array->rows[r];
        if (src.length <= 0)
            continue;
        RefArray_GrowRow(c, r, src.length);
        for (int32_t k = 0; k < src.length; ++k)
            rvalue_init_copy(&c->rows[r].cells[k], &src.cells[k]);
    }
    if (--array->refcount <= 0)
        FreeArray(array);
    return c;
}

bool Array_GetElement(RValue* result, RValue* v, int32_t i)
{
    if (rvalue_kind(v) != VALUE_ARRAY) {
        if (i != ARRAY_INDEX_WHOLE)
            Error_Formatted("trying to index a variable which is not an array");
        rvalue_assign(result, v);
        return true;
    }
    RefArray* a = v->pArr;
    if (a && !a->owner)
        a->owner = v;
    if (i == ARRAY_INDEX_WHOLE) {
        rvalue_assign(result, v);
        return true;
    }
    int32_t row, column;
    SplitIndex(i, &row, &column);
    RValue* cell = ExistingCell(a, row, column);
    if (!cell) {
        RaiseIndexError(a, row, column);
        rvalue_set_real(result, 0.0);
        return false;
    }
    rvalue_assign(result, cell);
    return true;
}

void array_set_value(RValue* v, const RValue* src, int32_t i)
{
    if (rvalue_kind(v) != VALUE_ARRAY || !v->pArr)
        return;
    RValue held;
    rvalue_hold(&held, src);
    SetHeld(v, &held, i);
}

void Array_SetElement(RValue* v, const RValue* src, int32_t i)
{
    if (i == ARRAY_INDEX_WHOLE) {
        if (rvalue_kind(v) == VALUE_ARRAY && rvalue_kind(src) == VALUE_ARRAY && src->pArr && !src->pArr->owner)
            src->pArr->owner = const_cast<RValue*>(src);
        rvalue_assign(v, src);
        return;
    }
    // Hold the source first: it may live in the array that is copied or grown below.
    RValue held;
    rvalue_hold(&held, src);
    PrepareWrite(v);
    SetHeld(v, &held, i);
}

RValue* array_lvalue(RValue* v, int32_t i)
{
    if (i == ARRAY_INDEX_WHOLE)
        return v;
    PrepareWrite(v);
    RValue* cell = CellForWrite(v, i);
    if (!cell) {
        Error_Formatted("trying to write array index [%d,%d], which is negative", ArrayIndexError.row,
                        ArrayIndexError.column);
        return ScratchCell();
    }
    return cell;
}

RValue* rvalue_array_ref(RValue* v, int32_t i)
{
    if (rvalue_kind(v) != VALUE_ARRAY || !v->pArr) {
        Error_Formatted("trying to index variable that is not an array");
        return v;
    }
    if (i == ARRAY_INDEX_WHOLE)
        return v;
    RefArray* a = v->pArr;
    if (!a->owner)
        a->owner = v;
    int32_t row, column;
    SplitIndex(i, &row, &column);
    if (row < 0 || row >= a->row_count) {
        Error_Formatted("first index out of bounds request %d maximum size is %d", row, a->row_count);
        return ScratchCell();
    }
    RValue* cell = ExistingCell(a, row, column);
    if (!cell) {
        Error_Formatted("second index out of bounds request %d,%d maximum size is %d", row, column, RowLength(a, row));
        return ScratchCell();
    }
    return cell;
}

RValue* rvalue_array_cell(RValue* v, int32_t i)
{
    uint32_t k = rvalue_kind(v);
    if (k == VALUE_UNSET) {
        Error_Formatted("ARRAY argument is unset");
        return nullptr;
    }
    if (k != VALUE_ARRAY || !v->pArr)
        return nullptr;
    int32_t row, column;
    SplitIndex(i, &row, &column);
    return ExistingCell(v->pArr, row, column);
}
