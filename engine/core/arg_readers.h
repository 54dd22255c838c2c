// core/arg_readers.h: the readers builtins use to take their arguments as native types. A
// wrong kind is reported through Error_Formatted as "<builtin> argument <n> incorrect type
// (<kind>) expecting ..." and the reader returns its default.
#pragma once
#include <cstddef>
#include <cstdint>

struct RValue;

// args[pos] as int32: numbers truncated through 64 bits (low 32 bits kept), strings and
// objects converted to a number first; tag QXGI32, default 0.
int32_t arg_int32(const RValue* args, int pos);
// args[pos] as uint32, with the conversions of arg_int32; tag QXGU32, default 0.
uint32_t arg_uint32(const RValue* args, int pos);
// args[pos] as int64: numbers truncated, int32 sign-extended, strings and objects converted.
int64_t arg_int64(const RValue* args, int pos);
// args[pos] as a double: int32 and int64 converted, strings and objects converted; tag QXGR.
double arg_real(const RValue* args, int pos);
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

// The current end of the scratch texts that arg_string makes for non-string arguments.
size_t arg_scratch_mark();
// Frees the scratch texts made since mark. The dispatcher brackets every builtin call with
// these; engine code that reads arguments outside a builtin call does the same.
void arg_scratch_release(size_t mark);
