// tests/io/buffer_calls.h: builtin calls by name for the buffer, vertex, asynchronous and HTTP
// tests, with the error console recorded and reports never shown in a window.
#pragma once
#include "support/test_values.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

// Registers the buffer, vertex-format, vertex-buffer and HTTP builtins (once per process).
void BufferCalls_Register();
// Calls the builtin registered as name with argc values; its result.
Val BufferCalls_Invoke(const char* name, int argc, RValue* args);

// A copy of a value, for argument lists.
inline Val ToVal(const Val& v)
{
    Val x;
    rvalue_init_copy(&x.v, &v.v);
    return x;
}
inline Val ToVal(double d) { return Val(d); }
inline Val ToVal(int n) { return Val(double(n)); }
inline Val ToVal(const char* text) { return Val(text); }
inline Val ToVal(const std::string& text) { return Val(text.c_str()); }

// Calls builtins by name and records the error reports they make.
class BufferCaller {
public:
    BufferCaller();
    // Calls a builtin with numbers, texts and values as its arguments.
    template <class... A>
    Val Call(const char* name, const A&... a)
    {
        std::array<Val, sizeof...(A)> vals{ToVal(a)...};
        std::array<RValue, sizeof...(A) + 1> raw{};
        for (size_t i = 0; i < sizeof...(A); ++i)
            raw[i] = vals[i].v;
        return BufferCalls_Invoke(name, int(sizeof...(A)), raw.data());
    }
    // Calls a builtin and gives its numeric result as a double (-12345 for other kinds).
    template <class... A>
    double Num(const char* name, const A&... a)
    {
        Val r = Call(name, a...);
        switch (rvalue_kind(&r.v)) {
        case VALUE_NUMBER:
        case VALUE_BOOL: return r.v.val;
        case VALUE_INT32: return r.v.v32;
        case VALUE_INT64: return double(r.v.v64);
        default: return -12345;
        }
    }
    ErrorCapture errors_;
};

// A test that calls builtins.
class BufferBuiltinTest : public ::testing::Test, public BufferCaller {};
