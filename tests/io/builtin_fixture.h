// tests/io/builtin_fixture.h: calls the file area's builtins by name, over the temporary
// save area and program folder of IoTest, recording console lines and runtime errors.
#pragma once
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "io/file_builtins.h"
#include "io_fixture.h"
#include "support/console_capture.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// A builtin argument: a number, a text, or undefined.
struct Arg {
    Arg(double d) : kind(VALUE_NUMBER), number(d) {}
    Arg(const char* s) : kind(s ? VALUE_STRING : VALUE_UNDEFINED), text(s ? s : "") {}
    Arg(const std::string& s) : kind(VALUE_STRING), text(s) {}
    uint32_t kind;
    double number = 0;
    std::string text;
};

// A builtin's result, freed with the object.
struct Result {
    RValue v{{0.0}, 0, VALUE_UNDEFINED};
    Result() = default;
    Result(const Result&) = delete;
    ~Result() { rvalue_destroy(&v); }
    double num() const { return rvalue_kind(&v) == VALUE_NUMBER ? v.val : -999999; }
    std::string str() const
    {
        return rvalue_kind(&v) == VALUE_STRING && v.pStr && v.pStr->m_text ? v.pStr->m_text : "";
    }
    bool undefined() const { return rvalue_kind(&v) == VALUE_UNDEFINED; }
};

// Keeps what the output console receives.
struct OutputRecorder final : tagIConsole {
    void Output(const char* format, ...) override
    {
        va_list ap;
        va_start(ap, format);
        char buf[8192];
        std::vsnprintf(buf, sizeof buf, format, ap);
        va_end(ap);
        text += buf;
    }
    std::string text;
};

class BuiltinTest : public IoTest {
protected:
    BuiltinTest()
    {
        static bool registered = (RegisterFileBuiltins(), true);
        (void)registered;
        savedOutput_ = g_OutputConsole;
        g_OutputConsole = &output_;
        Error_SetHeadless(true);
        Error_SetReportsSuppressed(false);
    }
    ~BuiltinTest() override
    {
        CloseAllFiles();
        Call("ini_close", {});
        g_OutputConsole = savedOutput_;
        Error_SetReportsSuppressed(false);
        Error_SetHeadless(false);
    }

    // Calls the builtin of that name; the result is written into out.
    void CallInto(Result& out, const char* name, std::vector<Arg> args)
    {
        int32_t index = -1;
        ASSERT_TRUE(find_function(name, &index)) << name;
        std::vector<RValue> values(args.size());
        std::vector<RValue*> pointers;
        for (size_t i = 0; i < args.size(); ++i) {
            values[i] = RValue{{0.0}, 0, VALUE_UNDEFINED};
            if (args[i].kind == VALUE_NUMBER)
                rvalue_set_real(&values[i], args[i].number);
            else if (args[i].kind == VALUE_STRING)
                RValue_SetString(&values[i], args[i].text.c_str());
            pointers.push_back(&values[i]);
        }
        Error_SetReportsSuppressed(false);
        Call_BuiltinFunction(nullptr, nullptr, &out.v, static_cast<int>(args.size()), index, pointers.data());
        for (RValue& v : values)
            rvalue_destroy(&v);
    }
    // Calls a builtin for its number result.
    double Num(const char* name, std::vector<Arg> args)
    {
        Result r;
        CallInto(r, name, std::move(args));
        return r.num();
    }
    // Calls a builtin for its text result.
    std::string Str(const char* name, std::vector<Arg> args)
    {
        Result r;
        CallInto(r, name, std::move(args));
        return r.str();
    }
    // Calls a builtin whose result does not matter.
    void Call(const char* name, std::vector<Arg> args)
    {
        Result r;
        CallInto(r, name, std::move(args));
    }

    OutputRecorder output_;
    ErrorCapture errors_;
    tagIConsole* savedOutput_ = nullptr;
};
