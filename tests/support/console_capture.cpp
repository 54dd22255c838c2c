// tests/support/console_capture.cpp: the recording console, and the error and output captures.
// While the error capture is installed every report leaves the reporter ready for the next one
// (a fatal report would otherwise silence the rest of the test), and no error window is shown.
#include "support/console_capture.h"

#include "core/error.h"
#include "core/pending_room.h"

#include <cstdarg>
#include <cstdio>

namespace {
struct SavedErrorState {
    bool headless, windows, suppressed;
};
SavedErrorState s_saved;

// Undoes what a fatal report does, so each case of a test starts afresh.
void ReopenReporter(const char*, bool)
{
    Error_SetReportsSuppressed(false);
    Run_SetPendingRoom(-1);
}
}  // namespace

ErrorCapture::ErrorCapture() : saved_(g_ErrorConsole)
{
    g_ErrorConsole = &recorder_;
    s_saved = {Error_GetHeadless(), Error_GetErrorWindows(), Error_GetReportsSuppressed()};
    Error_SetHeadless(true);
    Error_SetErrorWindows(false);
    Error_SetReportsSuppressed(false);
    Error_SetReportObserver(ReopenReporter);
}

ErrorCapture::~ErrorCapture()
{
    g_ErrorConsole = saved_;
    Error_SetReportObserver(nullptr);
    Error_SetHeadless(s_saved.headless);
    Error_SetErrorWindows(s_saved.windows);
    Error_SetReportsSuppressed(s_saved.suppressed);
    Run_SetPendingRoom(-1);
}

std::string ConsoleRecorder::Text() const
{
    std::string all;
    for (const std::string& line : lines_)
        all += line;
    return all;
}

bool ConsoleRecorder::Contains(const std::string& text) const
{
    for (const std::string& line : lines_)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void ConsoleRecorder::Output(const char* format, ...)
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
    lines_.push_back(text);
}
