// tests/io/builtin_fixture.h: the io area's builtins (file, ini, HTTP, JSON, zip, CSV, buffer,
// vertex and vertex-format builtins) registered once and called by name
// (support/builtin_calls.h), over the temporary save area and program folder of IoTest, with
// the output console and runtime errors recorded.
#pragma once
#include "core/error.h"
#include "io_fixture.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

// Registers the area's builtins once per process.
void IoBuiltins_Register();

class BuiltinTest : public IoTest, public BuiltinCaller {
protected:
    BuiltinTest();
    ~BuiltinTest() override;

    OutputCapture output_;
    ErrorCapture errors_;
};
