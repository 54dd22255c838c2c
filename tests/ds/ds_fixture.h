// tests/ds/ds_fixture.h: calling the area's builtins by name as compiled code would, with the
// containers, precision and epsilon reset around every test, and capture of console lines.
#pragma once
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "ds/ds_compare.h"
#include "ds/ds_handles.h"
#include "ds/ds_register.h"
#include "ds/epsilon.h"
#include "ds/math_builtins.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

// One builtin argument: a number, a text (owned), or a borrowed value.
struct Arg {
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    bool owned = false;

    Arg(double d) { rvalue_set_real(&v, d); }
    Arg(int n) { rvalue_set_real(&v, n); }
    Arg(const char* text) : owned(true) { RValue_InitString(&v, text); }
    Arg(const std::string& text) : owned(true) { RValue_InitString(&v, text.c_str()); }
    Arg(const Val& x) : v(x.v) {}
    Arg(const RValue& x) : v(x) {}
    ~Arg()
    {
        if (owned)
            rvalue_destroy(&v);
    }
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
};

// Records what the output console receives while it lives.
class OutputCapture {
    ErrorCapture quiet_;  // error reports stay out of the test log

public:
    OutputCapture() : saved_(g_OutputConsole) { recorder_.owner = this; g_OutputConsole = &recorder_; }
    ~OutputCapture() { g_OutputConsole = saved_; }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    struct Recorder final : tagIConsole {
        OutputCapture* owner = nullptr;
        void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
        {
            char buf[1024];
            va_list ap;
            va_start(ap, format);
            std::vsnprintf(buf, sizeof buf, format, ap);
            va_end(ap);
            owner->lines_.push_back(buf);
        }
    };
    Recorder recorder_;
    tagIConsole* saved_;
    std::vector<std::string> lines_;
};

// Registers the area's builtins once; resets the containers and tolerances around each test.
class DsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        int32_t index;
        if (!find_function("ds_exists", &index)) {
            RegisterDsBuiltins();
            RegisterMathBuiltins();
            RegisterWin8Stubs();
        }
    }
    void SetUp() override
    {
        Error_SetHeadless(true);
        Error_SetReportsSuppressed(false);
        DsFreeAll();
        SetDsPrecision(1e-8);
        g_MathEpsilon = 1e-10;
        RegisterDsGridFastPaths(true);
    }
    void TearDown() override
    {
        DsFreeAll();
        Error_SetReportsSuppressed(false);
    }

public:
    // Calls builtin name with the arguments; the result value.
    template <class... A>
    static Val Call(const char* name, A&&... a)
    {
        int32_t index = -1;
        EXPECT_TRUE(find_function(name, &index)) << name;
        Arg args[] = {Arg(a)..., Arg(0)};
        RValue* ptrs[sizeof...(A) + 1];
        for (size_t i = 0; i < sizeof...(A); ++i)
            ptrs[i] = &args[i].v;
        Val result;
        if (index >= 0)
            Call_BuiltinFunction(nullptr, nullptr, &result.v, static_cast<int>(sizeof...(A)), index, ptrs);
        return result;
    }
    // The number a builtin returns (NaN when it returns no number).
    template <class... A>
    static double Num(const char* name, A&&... a)
    {
        Val r = Call(name, std::forward<A>(a)...);
        return rvalue_kind(&r.v) == VALUE_NUMBER ? r.v.val : std::nan("");
    }
    // The text a builtin returns ("" when it returns no string).
    template <class... A>
    static std::string Str(const char* name, A&&... a)
    {
        Val r = Call(name, std::forward<A>(a)...);
        return StringOf(&r.v);
    }
};

// A value of the undefined kind.
inline Val Undefined() { return Val(); }
