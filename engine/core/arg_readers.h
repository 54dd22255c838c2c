// core/arg_readers.h: the readers builtins use to take their arguments as native types. A
// wrong kind is reported through Error_Formatted as "<builtin> argument <n> incorrect type
// (<kind>) expecting ..." and the reader returns its default.
#pragma once
#include "core/rvalue.h"

#include <cstddef>
#include <cstdint>

// arg_real of an argument that is not a number (the reader's general part).
double arg_real_converted(const RValue* args, int pos);

// args[pos] as int32: numbers truncated through 64 bits (low 32 bits kept), strings and
// objects converted to a number first; tag QXGI32, default 0.
int32_t arg_int32(const RValue* args, int pos);
// args[pos] as uint32, with the conversions of arg_int32; tag QXGU32, default 0.
uint32_t arg_uint32(const RValue* args, int pos);
// args[pos] as int64: numbers truncated, int32 sign-extended, strings and objects converted.
int64_t arg_int64(const RValue* args, int pos);
// args[pos] as a double: int32 and int64 converted, strings and objects converted; tag QXGR.
// A number is read inline (the common case); every other kind takes arg_real_converted.
inline double arg_real(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    return rvalue_kind(v) == VALUE_NUMBER ? v->val : arg_real_converted(args, pos);
}
// args[pos] rounded to single precision; strings are not accepted; tag QXGF.
float arg_float(const RValue* args, int pos);
// args[pos] as a truth value: a number above 0.5 (NaN true), an integer above 0, a bool not 0
// (NaN false); strings are not accepted; tag QXGB.
bool arg_bool(const RValue* args, int pos);
// args[pos] as text: a string's own text (null when it has none); a number, int32, int64, bool
// or object as a new text that stays valid until the builtin call returns; tag QXGS, default null.
const char* arg_string(const RValue* args, int pos);
// args[pos] as a pointer (ptr values only); default null.
void* arg_pointer(const RValue* args, int pos);
// args[pos] as a pointer-sized integer from a number, ptr, int64 or int32; default -1.
int64_t arg_number_or_pointer(const RValue* args, int pos);

// The number of scratch texts arg_string has made and not yet freed (read inline: the
// dispatcher marks and releases around every builtin call, and most calls make none).
extern size_t g_ArgScratchCount;
// Frees the scratch texts past mark (arg_scratch_release's slow part).
void arg_scratch_free(size_t mark);
// The current end of the scratch texts that arg_string makes for non-string arguments.
inline size_t arg_scratch_mark() { return g_ArgScratchCount; }
// Frees the scratch texts made since mark. The dispatcher brackets every builtin call with
// these; engine code that reads arguments outside a builtin call does the same.
inline void arg_scratch_release(size_t mark)
{
    if (g_ArgScratchCount > mark)
        arg_scratch_free(mark);
}
