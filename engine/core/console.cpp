// core/console.cpp: console slots, the printing console and the error-stream console.
#include "core/console.h"
#include "core/debug_tags.h"

#include "core/mem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t kFileCopyBytes = 4096;
constexpr size_t kErrStreamStart = 102400;
constexpr size_t kScratchBytes = 16384;

// Command-line settings; fixed buffers so that logging during exit never touches a destroyed
// object.
bool s_headless = false;
char s_debugOutputFile[4096];
char s_outputFile[4096];
char s_lastOutput[kFileCopyBytes];

DummyConsole s_dummy;
TConsole s_output(true);
TConsole s_debugPrinting(false);

// Copies a file name setting, empty for none.
void SetName(char (&dst)[4096], const char* src)
{
    std::snprintf(dst, sizeof dst, "%s", src ? src : "");
}

// Appends text to a file opened for this one message; an unopenable file gets nothing.
void AppendToFile(const char* path, const char* text)
{
    if (FILE* f = std::fopen(path, "a+")) {
        std::fprintf(f, "%s", text);
        std::fclose(f);
    }
}
}  // namespace

tagIConsole* g_DebugConsole = &s_dummy;
tagIConsole* g_OutputConsole = &s_output;
tagIConsole* g_ErrorConsole = &s_output;

// Records the switches and points the debug slot at a printing console when it has a file.
void Console_Configure(bool headless, const char* debugOutputFile, const char* outputFile)
{
    s_headless = headless;
    SetName(s_debugOutputFile, debugOutputFile);
    SetName(s_outputFile, outputFile);
    g_DebugConsole = s_debugOutputFile[0] ? static_cast<tagIConsole*>(&s_debugPrinting) : &s_dummy;
}

// Prints whole to standard output, then appends a cut copy to this console's file.
void TConsole::Output(const char* format, ...)
{
    if (!format)
        return;
    va_list ap;
    va_start(ap, format);
    if (!s_headless) {
        va_list copy;
        va_copy(copy, ap);
        std::vprintf(format, copy);
        va_end(copy);
    }
    char text[kFileCopyBytes];
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    std::fflush(stdout);
    if (this == &s_output)  // the message only, not the whole buffer, on every line printed
        std::snprintf(s_lastOutput, sizeof s_lastOutput, "%s", text);
    if (g_DebugConsoleCopy)
        Debug_AppendConsole(text);
    const char* file = useDebugFile ? s_debugOutputFile : s_outputFile;
    if (file[0])
        AppendToFile(file, text);
}

// The output console's last message.
const char* Console_LastOutput() { return s_lastOutput; }

// Reports a skeleton-animation runtime error.
void Console_SpineError(const char* message)
{
    g_OutputConsole->Output("Spine Error:%s\n", message ? message : "");
}

// Starts with an empty text of 102,400 bytes.
TErrStreamConsole::TErrStreamConsole()
    : text_(static_cast<char*>(MemAlloc(kErrStreamStart, __FILE__, __LINE__, true))),
      capacity_(text_ ? kErrStreamStart : 0)
{
}

// Frees the text.
TErrStreamConsole::~TErrStreamConsole() { MemFree(text_); }

// Formats into the shared scratch text, then appends.
void TErrStreamConsole::Output(const char* format, ...)
{
    if (!format)
        return;
    static char scratch[kScratchBytes];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(scratch, sizeof scratch, format, ap);
    va_end(ap);
    if (n > 0)
        AppendBytes(scratch, n < int(kScratchBytes) ? size_t(n) : kScratchBytes - 1);
}

// Appends a whole text.
void TErrStreamConsole::Append(const char* text)
{
    if (text)
        AppendBytes(text, std::strlen(text));
}

// Grows to the new length plus the old capacity plus 1024 when the text would not fit.
void TErrStreamConsole::AppendBytes(const char* bytes, size_t n)
{
    if (length_ + n + 2 >= capacity_) {
        size_t capacity = n + capacity_ + 1024;
        char* grown = static_cast<char*>(MemRealloc(text_, capacity, __FILE__, __LINE__));
        if (!grown)
            return;
        text_ = grown;
        capacity_ = capacity;
    }
    std::memcpy(text_ + length_, bytes, n);
    length_ += n;
    text_[length_] = 0;
}
