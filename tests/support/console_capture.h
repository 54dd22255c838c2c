// tests/support/console_capture.h: records what the error and output consoles receive while a
// test runs, so tests can check the engine's texts.
#pragma once
#include "core/console.h"

#include <string>
#include <vector>

// A console that keeps every message written to it, formatted, one entry a call.
class ConsoleRecorder final : public tagIConsole {
public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // Every message written so far, in order.
    const std::vector<std::string>& lines() const { return lines_; }
    // Every message, joined.
    std::string Text() const;
    // True when some message contains text.
    bool Contains(const std::string& text) const;
    // Forgets the messages so far.
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// Swaps g_ErrorConsole for a recording console for its lifetime. While it is installed every
// report leaves the reporter ready for the next one and no error window is shown.
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Every message written so far, in order.
    const std::vector<std::string>& messages() const { return recorder_.lines(); }
    // True when some message contains text.
    bool Contains(const std::string& text) const { return recorder_.Contains(text); }
    // The number of messages.
    size_t count() const { return recorder_.lines().size(); }
    // Forgets the messages so far.
    void Clear() { recorder_.Clear(); }

private:
    ConsoleRecorder recorder_;
    tagIConsole* saved_;
};

// Swaps g_OutputConsole for a recording console for its lifetime.
class OutputCapture {
public:
    OutputCapture() : saved_(g_OutputConsole) { g_OutputConsole = &recorder_; }
    ~OutputCapture() { g_OutputConsole = saved_; }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Every line written so far, in order (one entry a call).
    const std::vector<std::string>& lines() const { return recorder_.lines(); }
    // Everything written, joined.
    std::string Text() const { return recorder_.Text(); }
    // True when some line contains text.
    bool Contains(const std::string& text) const { return recorder_.Contains(text); }
    // Forgets the lines so far.
    void Clear() { recorder_.Clear(); }

private:
    ConsoleRecorder recorder_;
    tagIConsole* saved_;
};
