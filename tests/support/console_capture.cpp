// tests/support/console_capture.cpp: the recording error console.
#include "support/console_capture.h"

#include <cstdarg>
#include <cstdio>

ErrorCapture::ErrorCapture() : saved_(g_ErrorConsole)
{
    recorder_.owner = this;
    g_ErrorConsole = &recorder_;
}

ErrorCapture::~ErrorCapture() { g_ErrorConsole = saved_; }

bool ErrorCapture::Contains(const std::string& text) const
{
    for (const std::string& m : messages_)
        if (m.find(text) != std::string::npos)
            return true;
    return false;
}

void ErrorCapture::Recorder::Output(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), size_t(n) + 1, format, ap);
    va_end(ap);
    owner->messages_.push_back(text);
}
