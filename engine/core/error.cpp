// core/error.cpp: reports errors on the error console.
#include "core/error.h"

#include "core/console.h"

#include <cstdarg>
#include <cstdio>

void Error_Show(const char* text, bool)
{
    g_ErrorConsole->Output("ERROR!!! :: %s\n", text ? text : "");
}

void runtime_error(const char* message, bool fatal) { Error_Show(message, fatal); }

void Error_Formatted(const char* format, ...)
{
    char text[1025];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    runtime_error(text, true);
}
