// core/builtin_table.cpp: registration, lookup and the by-position dispatcher of builtins.
#include "core/builtin_table.h"

#include "core/arg_readers.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"

#include <cstring>

FunctionLookupHooks g_FunctionLookupHooks = {nullptr, nullptr, nullptr, nullptr};
const BuiltinRecord* CurrentBuiltin = nullptr;

namespace {
BuiltinRecord* s_table = nullptr;
int32_t s_count = 0;
int32_t s_capacity = 0;
constexpr int32_t kGrowth = 500;     // records added when the table is full
constexpr int kInlineArguments = 16;  // argument copies kept on the stack
}  // namespace

void register_builtin(const char* name, TBuiltinFunction function, int32_t argc, uint8_t flags)
{
    if (s_count == s_capacity) {
        s_capacity += kGrowth;
        s_table = static_cast<BuiltinRecord*>(MEM_REALLOC(s_table, size_t(s_capacity) * sizeof(BuiltinRecord)));
    }
    BuiltinRecord& r = s_table[s_count++];
    std::memset(&r, 0, sizeof r);
    if (name)
        std::strncpy(r.name, name, sizeof r.name - 1);
    r.function = function;
    r.argc = argc;
    r.flags = flags;
}

void replace_builtin(const char* name, TBuiltinFunction function)
{
    if (!name)
        return;
    for (int32_t i = 0; i < s_count; ++i) {
        if (std::strcmp(s_table[i].name, name) == 0) {
            s_table[i].function = function;
            return;
        }
    }
}

bool builtin_get_info(int32_t n, const char** name, TBuiltinFunction* function, int32_t* argc, uint8_t* flags)
{
    if (n < 0 || n >= s_count)
        return false;
    const BuiltinRecord& r = s_table[n];
    if (name)
        *name = r.name;
    if (function)
        *function = r.function;
    if (argc)
        *argc = r.argc;
    if (flags)
        *flags = r.flags;
    return true;
}

int32_t builtin_count() { return s_count; }

const BuiltinRecord* builtin_record(int32_t n) { return n >= 0 && n < s_count ? &s_table[n] : nullptr; }

int32_t function_argc(int32_t index)
{
    if (index >= FUNCTION_EXTENSION_BASE) {
        if (!g_FunctionLookupHooks.extension_argc)
            return FUNCTION_ARGC_NONE;
        return g_FunctionLookupHooks.extension_argc(index - FUNCTION_EXTENSION_BASE);
    }
    if (index >= FUNCTION_SCRIPT_BASE)
        return -1;
    if (index < 0 || index >= s_count)
        return FUNCTION_ARGC_NONE;
    return s_table[index].argc;
}

bool find_function(const char* name, int32_t* index)
{
    *index = -1;
    if (!name || !*name)
        return false;
    if (g_FunctionLookupHooks.find_script) {
        int32_t n = g_FunctionLookupHooks.find_script(name);
        if (n >= 0) {
            *index = n + FUNCTION_SCRIPT_BASE;
            return true;
        }
    }
    if (g_FunctionLookupHooks.find_extension) {
        int32_t n = g_FunctionLookupHooks.find_extension(name);
        if (n >= 0) {
            *index = n + FUNCTION_EXTENSION_BASE;
            return true;
        }
    }
    for (int32_t i = 0; i < s_count; ++i) {
        if (std::strcmp(s_table[i].name, name) == 0) {
            *index = i;
            return true;
        }
    }
    return false;
}

void free_builtins()
{
    MemFree(s_table);
    s_table = nullptr;
    s_count = 0;
    s_capacity = 0;
    CurrentBuiltin = nullptr;
}

RValue* Call_BuiltinFunction(QXObjectBase* self, QXObjectBase* other, RValue* result, int argc, int32_t index, RValue** args)
{
    if (index < 0 || index >= s_count || !s_table[index].function) {
        rvalue_set_undefined(result);
        Error_Formatted("Call_BuiltinFunction: no builtin function at index %d", index);
        return result;
    }
    if (argc < 0)
        argc = 0;
    // A call with fewer arguments than the builtin takes (a call by name from a script) gets
    // undefined values in the missing slots, so the builtin never reads past the array; the
    // builtin still sees the caller's count.
    int slots = argc < s_table[index].argc ? s_table[index].argc : argc;
    // Bitwise copies: the builtin shares the caller's payloads and must not free them.
    RValue inlineCopies[kInlineArguments];
    RValue* copies = slots <= kInlineArguments ? inlineCopies : static_cast<RValue*>(MEM_ALLOC(size_t(slots) * sizeof(RValue)));
    bool resultIsArgument = false;
    for (int k = 0; k < argc; ++k) {
        std::memcpy(static_cast<void*>(&copies[k]), args[k], sizeof(RValue));
        resultIsArgument = resultIsArgument || args[k] == result;
    }
    for (int k = argc; k < slots; ++k)
        copies[k] = RValue{{0.0}, 0, VALUE_UNDEFINED};
    // The result's old value is released before the call, unless it is also an argument
    // (x = f(x)): then it is kept alive until the call returns.
    RValue previous;
    std::memcpy(static_cast<void*>(&previous), result, sizeof(RValue));
    if (resultIsArgument) {
        if (rvalue_kind(&previous) == VALUE_ARRAY && previous.pArr && previous.pArr->owner == result)
            previous.pArr->owner = &previous;
        result->v64 = 0;
        result->flags = 0;
        result->kind = VALUE_UNDEFINED;
    } else {
        rvalue_set_undefined(result);
    }

    const BuiltinRecord* saved = CurrentBuiltin;
    CurrentBuiltin = &s_table[index];
    size_t scratch = arg_scratch_mark();
    if (!Error_GetCodeStopped())  // after a fatal report the running code's calls do nothing
        s_table[index].function(result, self, other, argc, copies);
    arg_scratch_release(scratch);
    CurrentBuiltin = saved;

    if (resultIsArgument)
        rvalue_destroy(&previous);
    if (copies != inlineCopies)
        MemFree(copies);
    return result;
}
