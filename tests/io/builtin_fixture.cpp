// tests/io/builtin_fixture.cpp: registration and clean-up of the io builtin tests.
#include "builtin_fixture.h"

#include "graphics/vertex_builtins.h"
#include "graphics/vertex_format_builtins.h"
#include "io/buffer_builtins.h"
#include "io/file_builtins.h"

// In the start-up order: the file area (which also registers HTTP), then buffers, vertex
// buffers and vertex formats.
void IoBuiltins_Register()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterFileBuiltins();
    RegisterBufferBuiltins();
    RegisterVertexBufferConversions();
    RegisterBufferCompressionBuiltins();
    RegisterVertexBuiltins();
    VertexFormat_Register();
}

// Headless: no error windows.
BuiltinTest::BuiltinTest()
{
    IoBuiltins_Register();
    Error_SetHeadless(true);
    Error_SetReportsSuppressed(false);
}

// Closes what a test left open.
BuiltinTest::~BuiltinTest()
{
    CloseAllFiles();
    Call("ini_close");
    Error_SetReportsSuppressed(false);
    Error_SetHeadless(false);
}
