// builtins/result_array.cpp: one-row array results and texture values.
#include "builtins/result_array.h"

#include "core/arg_readers.h"
#include "graphics/texture_table.h"

#include "core/refarray.h"
#include "core/rvalue.h"

#include <cstdarg>

// Makes result an array value owning a new empty array.
static RefArray* NewArrayResult(RValue* result)
{
    rvalue_set_undefined(result);
    result->kind = VALUE_ARRAY;
    result->pArr = RefArray_Create(result);
    return result->pArr;
}

// Each variadic argument is read as a double, so a caller must write 1.0 rather than 1; an int
// there is undefined behaviour.
void ResultArrayFromReals(RValue* result, int count, ...)
{
    NewArrayResult(result);
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        RValue v = {{va_arg(ap, double)}, 0, VALUE_NUMBER};
        array_set_value(result, &v, i);
    }
    va_end(ap);
}

// Sixteen number cells.
void ResultArrayFromMatrix(RValue* result, const float* m)
{
    NewArrayResult(result);
    for (int i = 0; i < 16; ++i) {
        RValue v = {{double(m[i])}, 0, VALUE_NUMBER};
        array_set_value(result, &v, i);
    }
}

// A cell that is only a number still needs its second argument, a null const char*, or the later
// pairs are read out of step.
void ResultArrayFromValues(RValue* result, int count, ...)
{
    NewArrayResult(result);
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; ++i) {
        // Separate statements fix the reading order, number before text.
        double number = va_arg(ap, double);
        const char* text = va_arg(ap, const char*);
        RValue v = {{number}, 0, VALUE_NUMBER};
        if (text)
            RValue_SetString(&v, text);
        array_set_value(result, &v, i);
        // Runs on every pass, so a string made for this cell is released before v goes out of
        // scope.
        rvalue_destroy(&v);
    }
    va_end(ap);
}

void TextureValue_Set(RValue* result, const void* pageEntryOrId)
{
    rvalue_set_ptr(result, const_cast<void*>(pageEntryOrId), false);
}

// With a count of 10, -1 and 0 to 10 are ids, while 11 and -2 go on to the page-entry lookup.
bool TextureValue_IsId(int64_t value, int64_t textureIdCount)
{
    return value == -1 || (value >= 0 && value <= textureIdCount);
}

// The texture a texture argument names.
int32_t TextureValue_Resolve(const RValue* args, int pos, const QXTPageEntry** entry)
{
    // Cleared first, so the returns for an id or an unknown pointer leave the caller with null.
    if (entry)
        *entry = nullptr;
    const int64_t v = arg_number_or_pointer(args, pos);
    if (TextureValue_IsId(v, GR_Texture_Count()))
        return int32_t(v);
    const QXTPageEntry* e = TPE_Find(reinterpret_cast<const void*>(uintptr_t(v)));
    if (!e)
        return -1;
    if (entry)
        *entry = e;
    return e->texture;
}
