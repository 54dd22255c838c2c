// core/refarray.h: script arrays: two-dimensional, growing, shared between values by reference
// count and copied on write. A cell index is row * 32000 + column (split by truncating
// division); ARRAY_INDEX_WHOLE means the whole value.
#pragma once
#include "core/rvalue.h"

#include <cstdint>

// The cell index that means "no index": the operation applies to the whole value.
constexpr int32_t ARRAY_INDEX_WHOLE = INT32_MIN;
// Columns per row in a cell index.
constexpr int32_t ARRAY_ROW_STRIDE = 32000;

// The array index error record: filled by failed reads and negative writes; callers clear
// `raised` before an access and report the error in their own words afterwards.
struct ArrayIndexErrorRecord {
    uint8_t raised;
    int32_t row;
    int32_t column;
    int32_t row_count;   // rows of the array (0 when there is no array)
    int32_t row_length;  // cells of the addressed row, -1 when that row does not exist
};
extern ArrayIndexErrorRecord ArrayIndexError;

// A new empty array with refcount 1 and the given owner.
RefArray* RefArray_Create(RValue* owner);
// A one-level copy owned by newOwner (cells shared by the copy rule); drops one reference
// from the source. Null gives null.
RefArray* RefArray_Copy(RefArray* array, RValue* newOwner);
// Grows the row table to at least rows rows (new rows empty).
void RefArray_GrowRows(RefArray* array, int32_t rows);
// Grows a row to at least length cells (new cells read as the number 0).
void RefArray_GrowRow(RefArray* array, int32_t row, int32_t length);

// Reads cell i of v into result (the whole value for ARRAY_INDEX_WHOLE); false and the
// number 0 on an index error, which fills ArrayIndexError.
bool Array_GetElement(RValue* result, RValue* v, int32_t i);
// Stores a copy of src in cell i of the array v holds, growing it; a negative row or column
// fills ArrayIndexError and writes nothing. No copy on write.
void array_set_value(RValue* v, const RValue* src, int32_t i);
// v[i] = src for the variable layer: makes v an array it owns when needed, copies a shared
// array first; ARRAY_INDEX_WHOLE replaces the whole value.
void Array_SetElement(RValue* v, const RValue* src, int32_t i);
// The writable cell i of v for compiled code (makes v an array, copies on write, grows).
// A negative index is reported and answered with a scratch cell, never null.
RValue* array_lvalue(RValue* v, int32_t i);
// The existing cell i of v for compiled code reading v[i]; never grows. Errors are reported
// and answered with v itself (not an array) or a scratch undefined cell, never null.
RValue* rvalue_array_ref(RValue* v, int32_t i);
// The existing cell i when v is an array and the cell exists, else null; an unset v reports
// "ARRAY argument is unset".
RValue* rvalue_array_cell(RValue* v, int32_t i);
