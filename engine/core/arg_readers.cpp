// core/arg_readers.cpp: argument readers, their error texts and arg_string's scratch texts.
#include "core/arg_readers.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/script_hooks.h"
#include "core/value_convert.h"
#include "core/value_text.h"

#include <cmath>
#include <vector>

namespace {

std::vector<char*> s_scratch;  // texts arg_string made for non-string arguments

// The running builtin's name for error texts.
const char* BuiltinName() { return CurrentBuiltin ? CurrentBuiltin->name : "<no builtin>"; }

// The kind names of the number and string readers: only the kinds they refuse are named.
const char* ShortKindName(const RValue* v)
{
    switch (rvalue_kind(v)) {
    case VALUE_ARRAY: return "array";
    case VALUE_PTR: return "ptr";
    case VALUE_VEC3: return "vec3";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_VEC4: return "vec4";
    case VALUE_VEC44: return "vec44";
    case VALUE_ACCESSOR: return "accessor";
    case VALUE_NULL: return "null";
    case VALUE_ITERATOR: return "iterator";
    default: return "unknown";
    }
}

// Reports a wrong argument kind: "<builtin> argument <pos+1> incorrect type (<kind>) expecting <what>".
void ArgError(int pos, const char* kindName, const char* expecting)
{
    Error_Formatted("%s argument %d incorrect type (%s) expecting %s", BuiltinName(), pos + 1, kindName, expecting);
}

// True for the kinds that the number readers convert through the script runtime first.
bool NeedsToNumber(const RValue* v)
{
    uint32_t k = rvalue_kind(v);
    return k == VALUE_STRING || k == VALUE_OBJECT;
}

// Reads a number, bool, int32 or int64 as an int64 (doubles truncated); false otherwise.
bool IntegerOf(const RValue* v, int64_t* out)
{
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: *out = Value_DoubleToInt64(v->val); return true;
    case VALUE_INT32: *out = v->v32; return true;
    case VALUE_INT64: *out = v->v64; return true;
    default: return false;
    }
}

// Reads a number, bool, int32 or int64 as a double; false otherwise.
bool RealOf(const RValue* v, double* out)
{
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: *out = v->val; return true;
    case VALUE_INT32: *out = double(v->v32); return true;
    case VALUE_INT64: *out = double(v->v64); return true;
    default: return false;
    }
}

// The integer of an argument for the integer readers, converting strings and objects first.
bool ConvertedInteger(const RValue* v, int64_t* out)
{
    if (!NeedsToNumber(v))
        return IntegerOf(v, out);
    RValue n = {{0.0}, 0, VALUE_UNDEFINED};
    g_ScriptObjectHooks.to_number(&n, v);
    bool ok = IntegerOf(&n, out);
    rvalue_set_undefined(&n);
    return ok;
}

}  // namespace

int32_t arg_int32(const RValue* args, int pos)
{
    int64_t n;
    if (ConvertedInteger(&args[pos], &n))
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n)));
    ArgError(pos, ShortKindName(&args[pos]), "a Number (QXGI32)");
    return 0;
}

uint32_t arg_uint32(const RValue* args, int pos)
{
    int64_t n;
    if (ConvertedInteger(&args[pos], &n))
        return static_cast<uint32_t>(static_cast<uint64_t>(n));
    ArgError(pos, ShortKindName(&args[pos]), "a Number (QXGU32)");
    return 0;
}

int64_t arg_int64(const RValue* args, int pos)
{
    int64_t n;
    if (ConvertedInteger(&args[pos], &n))
        return n;
    ArgError(pos, ShortKindName(&args[pos]), "a Number");
    return 0;
}

// arg_real of an argument that is not a number.
double arg_real_converted(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    double d;
    if (!NeedsToNumber(v)) {
        if (RealOf(v, &d))
            return d;
    } else {
        RValue n = {{0.0}, 0, VALUE_UNDEFINED};
        g_ScriptObjectHooks.to_number(&n, v);
        bool ok = RealOf(&n, &d);
        rvalue_set_undefined(&n);
        if (ok)
            return d;
    }
    ArgError(pos, ShortKindName(v), "a Number (QXGR)");
    return 0.0;
}

float arg_float(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: return Value_DoubleToFloat(v->val);
    case VALUE_INT32: return float(v->v32);
    case VALUE_INT64: return float(v->v64);
    default: break;
    }
    ArgError(pos, rvalue_kind_name(v), "a Number (QXGF)");
    return 0.0f;
}

bool arg_bool(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER: return v->val > 0.5 || std::isnan(v->val);
    case VALUE_INT32: return v->v32 > 0;
    case VALUE_INT64: return v->v64 > 0;
    case VALUE_BOOL: return v->val != 0.0 && !std::isnan(v->val);
    default: break;
    }
    ArgError(pos, rvalue_kind_name(v), "a Number (QXGB)");
    return false;
}

const char* arg_string(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    switch (rvalue_kind(v)) {
    case VALUE_STRING:
        return v->pStr ? v->pStr->m_text : nullptr;
    case VALUE_NUMBER:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_OBJECT: {
        int32_t capacity = 16;
        char* text = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
        char* cursor = text;
        text[0] = '\0';
        rvalue_to_text(&cursor, &text, &capacity, v);
        s_scratch.push_back(text);
        g_ArgScratchCount = s_scratch.size();
        return text;
    }
    default:
        break;
    }
    ArgError(pos, ShortKindName(v), "a String (QXGS)");
    return nullptr;
}

void* arg_pointer(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    if (rvalue_kind(v) == VALUE_PTR)
        return v->ptr;
    ArgError(pos, rvalue_kind_name(v), "a Pointer");
    return nullptr;
}

int64_t arg_number_or_pointer(const RValue* args, int pos)
{
    const RValue* v = &args[pos];
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER: return Value_DoubleToInt64(v->val);
    case VALUE_PTR:
    case VALUE_INT64: return v->v64;
    case VALUE_INT32: return v->v32;
    default: break;
    }
    ArgError(pos, rvalue_kind_name(v), "a Number or Pointer");
    return -1;
}

size_t g_ArgScratchCount = 0;

// Frees the scratch texts past mark.
void arg_scratch_free(size_t mark)
{
    while (s_scratch.size() > mark) {
        MemFree(s_scratch.back());
        s_scratch.pop_back();
    }
    g_ArgScratchCount = s_scratch.size();
}
