// tests/io/buffer_calls.cpp: builtin calls by name for the io tests.
#include "buffer_calls.h"

#include "core/builtin_table.h"
#include "core/error.h"
#include "graphics/vertex_format_builtins.h"
#include "io/buffer_builtins.h"
#include "io/http_builtins.h"
#include "io/vertex_builtins.h"

// Once per process.
void BufferCalls_Register()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterBufferBuiltins();
    RegisterVertexBuiltins();
    VertexFormat_Register();
    RegisterHttpBuiltins();
}

// Through the dispatcher, with reports reopened first.
Val BufferCalls_Invoke(const char* name, int argc, RValue* args)
{
    int32_t index = -1;
    EXPECT_TRUE(find_function(name, &index)) << name;
    Val result;
    if (index < 0)
        return result;
    RValue* ptrs[16];
    for (int i = 0; i < argc && i < 16; ++i)
        ptrs[i] = &args[i];
    Error_SetReportsSuppressed(false);
    Call_BuiltinFunction(nullptr, nullptr, &result.v, argc, index, ptrs);
    return result;
}

// Headless: no error windows.
BufferCaller::BufferCaller()
{
    BufferCalls_Register();
    Error_SetHeadless(true);
}
