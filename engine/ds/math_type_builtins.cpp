// ds/math_type_builtins.cpp: the kind tests, typeof, and the array builtins, which work on the
// shared array their argument holds (never a private copy).
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/epsilon.h"
#include "core/error.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "ds/builtin_args.h"
#include "ds/ds_compare.h"
#include "ds/math_unit.h"

namespace {

// Most cells array_create makes (2 GiB of values).
constexpr int32_t kMaxArrayCells = 1 << 27;

// Kind tests: 1 when the whole kind word is Kind.
template <uint32_t Kind>
void IsKind(DS_BUILTIN_ARGS)
{
    // Compares the raw kind field, while the array builtins below go through rvalue_kind. The
    // answer is a real 1 or 0, not a bool value as array_equals gives.
    rvalue_set_real(result, args[0].kind == Kind ? 1 : 0);
}

void TypeOf(DS_BUILTIN_ARGS)
{
    RValue_SetString(result, rvalue_kind_name(&args[0]));
}

// The array a value holds, or null.
RefArray* ArrayOf(const RValue* v)
{
    // Null stands both for a value that is not an array and for an array value without storage, so
    // callers that must tell them apart test the kind themselves.
    return rvalue_kind(v) == VALUE_ARRAY ? v->pArr : nullptr;
}

// The flat cell index of row r, column c; false when it lies outside the 32-bit index range.
bool FlatIndex(int64_t r, int64_t c, int32_t* index)
{
    // Worked out in 64 bits, so a large row cannot overflow before the range test. Row and column
    // are not tested separately: column ARRAY_ROW_STRIDE + 2 of row 0 is the same index as column
    // 2 of row 1.
    int64_t i = r * ARRAY_ROW_STRIDE + c;
    if (i < INT32_MIN + 1 || i > INT32_MAX)
        return false;
    *index = static_cast<int32_t>(i);
    return true;
}

// The cell at a flat index, or null when it does not exist.
RValue* CellAt(RefArray* a, int32_t i, int32_t* row, int32_t* column)
{
    *row = i / ARRAY_ROW_STRIDE;
    *column = i % ARRAY_ROW_STRIDE;
    // Division truncates toward zero, so index -1 gives row 0, column -1 and index
    // -ARRAY_ROW_STRIDE gives row -1, column 0; both negative tests are needed. The row is checked
    // before rows[*row] is read. Row and column are set even when the answer is null, because
    // array_get reports them.
    if (!a || *row < 0 || *row >= a->row_count || *column < 0 || *column >= a->rows[*row].length)
        return nullptr;
    // Points into the array's own storage, not at a copy.
    return &a->rows[*row].cells[*column];
}

void Length1d(DS_BUILTIN_ARGS)
{
    // Only row 0 is measured. A value that is not an array, or an array without rows, answers 0
    // and raises no error.
    RefArray* a = ArrayOf(&args[0]);
    rvalue_set_real(result, (a && a->row_count > 0) ? a->rows[0].length : 0);
}

void Length2d(DS_BUILTIN_ARGS)
{
    RefArray* a = ArrayOf(&args[0]);
    int32_t r = arg_int32(args, 1);
    rvalue_set_real(result, (a && r >= 0 && r < a->row_count) ? a->rows[r].length : 0);
}

void Height2d(DS_BUILTIN_ARGS)
{
    // Any argument count other than 1 is treated like a value that is not an array and answers 0.
    RefArray* a = argc == 1 ? ArrayOf(&args[0]) : nullptr;
    rvalue_set_real(result, a ? a->row_count : 0);
}

void ArrayGet(DS_BUILTIN_ARGS)
{
    // Here result is left as the caller prepared it; only a bad index on a real array reaches the
    // error below.
    if (rvalue_kind(&args[0]) != VALUE_ARRAY)
        return;
    RefArray* a = args[0].pArr;
    int32_t row, column;
    if (RValue* c = CellAt(a, arg_int32(args, 1), &row, &column)) {
        rvalue_assign(result, c);
        return;
    }
    // Set before the error is raised, so result already holds a number if Error_Formatted returns.
    rvalue_set_real(result, 0);
    int32_t rows = a ? a->row_count : 0;
    // A length of -1 marks a row that does not exist. For an array of one row with 3 cells, index
    // -1 is reported as [0,-1] out of range [1,3].
    int32_t length = (a && row >= 0 && row < rows) ? a->rows[row].length : -1;
    Error_Formatted("array_get :: Index [%d,%d] out of range [%d,%d]", row, column, rows, length);
}

void ArrayGet2D(DS_BUILTIN_ARGS)
{
    if (argc != 3 || rvalue_kind(&args[0]) != VALUE_ARRAY)
        return;
    int32_t i, row, column;
    // CellAt runs only when the index fits. Unlike array_get, a missing cell answers 0 without an
    // error.
    RValue* c = FlatIndex(arg_int32(args, 1), arg_int32(args, 2), &i) ? CellAt(args[0].pArr, i, &row, &column) : nullptr;
    if (c)
        rvalue_assign(result, c);
    else
        rvalue_set_real(result, 0);
}

// The checks of the set forms: argument 0 an array, then the argument count.
bool SetArgumentsOk(const RValue* args, int argc, int want, const char* name)
{
    // The kind is tested before the count, so a call wrong in both ways reports only the kind.
    if (rvalue_kind(&args[0]) != VALUE_ARRAY) {
        Error_Formatted("%s :: argument 0 is not an array", name);
        return false;
    }
    if (argc != want) {
        Error_Formatted("%s :: takes %d arguments", name, want);
        return false;
    }
    return true;
}

// What a set form answers: nothing, the new value, or the cell's old value.
enum SetAnswer { kNothing, kNew, kOld };

// Writes value into cell index of the array argument 0 holds; negative rows or columns write
// nothing.
void SetCell(RValue* result, RValue* args, int32_t index, const RValue* value, SetAnswer answer)
{
    int32_t row, column;
    // The old value has to be fetched before the write replaces it. A cell that does not exist yet
    // answers 0.
    if (answer == kOld) {
        RValue* old = CellAt(args[0].pArr, index, &row, &column);
        if (old)
            rvalue_assign(result, old);
        else
            rvalue_set_real(result, 0);
    }
    // Writes through the argument's own array, so other holders of that array see the change. With
    // kNothing, result is not touched at all.
    array_set_value(&args[0], value, index);
    if (answer == kNew)
        rvalue_assign(result, value);
}

// Answer is fixed at compile time, so array_set, array_set_pre and array_set_post share this body;
// their error messages all say array_set.
template <SetAnswer Answer>
void ArraySet(DS_BUILTIN_ARGS)
{
    if (SetArgumentsOk(args, argc, 3, "array_set"))
        SetCell(result, args, arg_int32(args, 1), &args[2], Answer);
}

template <SetAnswer Answer>
void ArraySet2D(DS_BUILTIN_ARGS)
{
    if (!SetArgumentsOk(args, argc, 4, "array_set_2d"))
        return;
    int32_t r = arg_int32(args, 1), c = arg_int32(args, 2), i;
    // The signs must be tested before the two are joined: row 1 with column -1 would become index
    // ARRAY_ROW_STRIDE - 1, which belongs to row 0.
    if (r < 0 || c < 0 || !FlatIndex(r, c, &i)) {  // nothing is written
        // The answer keeps its usual form although no cell changes: 0 for the old value, or the
        // value that was passed in.
        if (Answer == kOld)
            rvalue_set_real(result, 0);
        else if (Answer == kNew)
            rvalue_assign(result, &args[3]);
        return;
    }
    SetCell(result, args, i, &args[3], Answer);
}

void ArrayEquals(DS_BUILTIN_ARGS)
{
    // False is set first, so every early return below answers false; only a full pass over both
    // arrays reaches the true at the end.
    rvalue_set_bool(result, false);
    if (argc != 2) {
        Error_Formatted("array_equals :: takes 2 arguments");
        return;
    }
    for (int k = 0; k < 2; ++k) {
        if (rvalue_kind(&args[k]) != VALUE_ARRAY) {
            Error_Formatted("array_equals :: argument %d is not an array", k);
            return;
        }
    }
    const RefArray* a = args[0].pArr;
    const RefArray* b = args[1].pArr;
    // An array without storage counts as having 0 rows, so it equals an empty one, and the loop
    // then never touches either pointer.
    int32_t rows = a ? a->row_count : 0;
    if (rows != (b ? b->row_count : 0))
        return;
    // Row lengths are compared before the cells, which keeps column c inside both rows. Cells are
    // equal when RValue_Compare says so under the script's epsilon, not only when they match bit
    // for bit.
    for (int32_t r = 0; r < rows; ++r) {
        if (a->rows[r].length != b->rows[r].length)
            return;
        for (int32_t c = 0; c < a->rows[r].length; ++c)
            if (RValue_Compare(&a->rows[r].cells[c], &b->rows[r].cells[c], g_MathEpsilon) != 0)
                return;
    }
    rvalue_set_bool(result, true);
}

void ArrayCreate(DS_BUILTIN_ARGS)
{
    // Registered with a count of -1, so argc is tested here before any argument is read; a call
    // without arguments makes an empty array.
    int32_t n = argc >= 1 ? arg_int32(args, 0) : 0;
    rvalue_set_undefined(result);
    result->kind = VALUE_ARRAY;
    result->pArr = RefArray_Create(result);
    // The array already exists at this point, so a size of 0 or less, or one that is too large,
    // still leaves an empty array in result.
    if (n <= 0)
        return;
    if (n > kMaxArrayCells) {
        runtime_error("array_create :: too many cells", false);
        return;
    }
    if (argc >= 2) {
        // Goes from the last cell down, so the first write to a row already reaches its full
        // length and the later ones land inside it.
        for (int32_t i = n - 1; i >= 0; --i)
            array_set_value(result, &args[1], i);
    } else {
        // The last cell of every row, last row first: each row grows once, to its full length,
        // and every cell reads 0.
        RValue zero = {{0.0}, 0, VALUE_NUMBER};
        // Each step jumps to the last column of the row before. With a stride S above 2 and n = S
        // + 3, last takes S + 2, then S - 1, then -1, which ends the loop after two writes.
        for (int32_t last = n - 1; last >= 0; last = (last / ARRAY_ROW_STRIDE) * ARRAY_ROW_STRIDE - 1)
            array_set_value(result, &zero, last);
    }
}

void ArrayCopy(DS_BUILTIN_ARGS)
{
    if (argc != 5) {
        Error_Formatted("array_copy :: takes 5 arguments");
        return;
    }
    if (rvalue_kind(&args[0]) != VALUE_ARRAY) {
        Error_Formatted("array_copy :: argument 0 is not an array");
        return;
    }
    if (rvalue_kind(&args[2]) != VALUE_ARRAY) {
        Error_Formatted("array_copy :: argument 2 is not an array");
        return;
    }
    // Widened to 64 bits so that -src, src + k and dest + k below cannot overflow.
    int64_t dest = arg_int32(args, 1), src = arg_int32(args, 3), length = arg_int32(args, 4);
    RefArray* from = args[2].pArr;
    if (length <= 0 || !from)
        return;
    // Only indices that can hold a source cell are visited, last first.
    int64_t lo = src < 0 ? -src : 0;
    // The last k that still falls inside the source's rows. It keeps a huge length from looping
    // over indices with no cells: with one row and src 5, k stops at ARRAY_ROW_STRIDE - 6, or at
    // length - 1 if that is smaller.
    int64_t hi = static_cast<int64_t>(from->row_count) * ARRAY_ROW_STRIDE - src - 1;
    if (hi > length - 1)
        hi = length - 1;
    for (int64_t k = hi; k >= lo; --k) {
        int32_t row, column;
        RValue* cell = CellAt(from, static_cast<int32_t>(src + k), &row, &column);
        // Gaps behind short source rows leave the destination cell as it was. Destinations out of
        // range are skipped one by one: with dest -1, k = 0 is dropped and k = 1 goes to cell 0.
        if (cell && dest + k >= 0 && dest + k <= INT32_MAX)
            array_set_value(&args[0], cell, static_cast<int32_t>(dest + k));
    }
}

} // namespace

void MathBuiltins_RegisterKinds()
{
    // The kind is a template argument, so each name gets its own function with the comparison
    // built in.
    register_builtin("is_real", IsKind<VALUE_NUMBER>, 1);
    register_builtin("is_string", IsKind<VALUE_STRING>, 1);
    register_builtin("is_array", IsKind<VALUE_ARRAY>, 1);
    register_builtin("is_ptr", IsKind<VALUE_PTR>, 1);
    register_builtin("is_vec3", IsKind<VALUE_VEC3>, 1);
    register_builtin("is_undefined", IsKind<VALUE_UNDEFINED>, 1);
    register_builtin("is_int32", IsKind<VALUE_INT32>, 1);
    register_builtin("is_vec4", IsKind<VALUE_VEC4>, 1);
    register_builtin("is_matrix", IsKind<VALUE_VEC44>, 1);
    register_builtin("is_int64", IsKind<VALUE_INT64>, 1);
    register_builtin("is_bool", IsKind<VALUE_BOOL>, 1);
    register_builtin("typeof", TypeOf, 1);
}

void MathBuiltins_RegisterArrays()
{
    register_builtin("array_length_1d", Length1d, 1);
    register_builtin("array_length_2d", Length2d, 2);
    register_builtin("array_height_2d", Height2d, 1);
    register_builtin("array_get", ArrayGet, 2);
    register_builtin("array_get_2D", ArrayGet2D, 3);
    register_builtin("array_set", ArraySet<kNothing>, 3);
    register_builtin("array_set_pre", ArraySet<kNew>, 3);
    register_builtin("array_set_post", ArraySet<kOld>, 3);
    register_builtin("array_set_2D", ArraySet2D<kNothing>, 4);
    register_builtin("array_set_2D_pre", ArraySet2D<kNew>, 4);
    register_builtin("array_set_2D_post", ArraySet2D<kOld>, 4);
    register_builtin("array_equals", ArrayEquals, 2);
    // The count -1 goes with the argc tests in ArrayCreate, where both the size and the fill value
    // may be left out.
    register_builtin("array_create", ArrayCreate, -1);
    register_builtin("array_copy", ArrayCopy, 5);
}
