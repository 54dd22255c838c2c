// core/console.cpp: console slots; output and error print to standard output.
#include "core/console.h"

#include <cstdarg>
#include <cstdio>

namespace {
struct DummyConsole final : tagIConsole {
    void Output(const char*, ...) override {}
};
struct TConsole final : tagIConsole {
    void Output(const char* format, ...) override
    {
        if (!format)
            return;
        va_list ap;
        va_start(ap, format);
        std::vprintf(format, ap);
        va_end(ap);
        std::fflush(stdout);
    }
};
DummyConsole s_debug;
TConsole s_output;
}  // namespace

tagIConsole* g_DebugConsole = &s_debug;
tagIConsole* g_OutputConsole = &s_output;
tagIConsole* g_ErrorConsole = &s_output;
