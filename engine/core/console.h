// core/console.h: the three console slots (debug, output, error) through which all engine
// logging goes, each with one printf-style Output, and the error-stream console in which
// error reports are assembled.
#pragma once
#include <cstddef>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    // Every console answers true.
    virtual bool IsConsole() const { return true; }
    // Formats and writes one message.
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Discards every message.
struct DummyConsole final : tagIConsole {
    void Output(const char*, ...) override __attribute__((format(printf, 2, 3))) {}
};

// Prints to standard output (unless headless) and appends a copy of at most 4095 characters to
// a log file: the -debugoutput file when useDebugFile is set, else the -output file.
struct TConsole final : tagIConsole {
    explicit constexpr TConsole(bool useDebugFile) : useDebugFile(useDebugFile) {}
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool useDebugFile;
};

// Collects formatted messages in one growing text (main thread only; the scratch text that
// Output formats into is shared).
class TErrStreamConsole final : public tagIConsole {
public:
    // An empty text of 102,400 bytes from the memory manager.
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    // Appends the message (cut to 16,383 characters).
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Appends a text whole, without formatting.
    void Append(const char* text);
    // The collected text (never null).
    const char* Text() const { return text_ ? text_ : ""; }
    size_t Length() const { return length_; }
    size_t Capacity() const { return capacity_; }

private:
    void AppendBytes(const char* bytes, size_t n);
    char* text_;
    size_t capacity_;
    size_t length_ = 0;
};

// Load-time and diagnostic logs; discards everything unless -debugoutput names a file.
extern tagIConsole* g_DebugConsole;
// Run-time logs, warnings and failures.
extern tagIConsole* g_OutputConsole;
// Error reports and device errors (the same object as the output console).
extern tagIConsole* g_ErrorConsole;

// Wires the slots from the command line: headless stops standard output; a debug-output file
// makes the debug console print and makes output and error messages append to that file; an
// output file receives the debug console's messages. Null or empty names mean none.
void Console_Configure(bool headless, const char* debugOutputFile, const char* outputFile);
// The last message the output console printed (cut to 4095 characters; empty before the first):
// a start-up failure repeats on standard error the reason it printed there.
const char* Console_LastOutput();
// The skeleton-animation runtime's error callback: "Spine Error:%s\n" on the output console.
void Console_SpineError(const char* message);
