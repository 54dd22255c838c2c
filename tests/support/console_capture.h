// tests/support/console_capture.h: records what the error console receives while a test runs,
// so tests can check the engine's error texts.
#pragma once
#include "core/console.h"

#include <string>
#include <vector>

// Swaps g_ErrorConsole for a recording console for its lifetime.
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Every message written so far, in order.
    const std::vector<std::string>& messages() const { return messages_; }
    // True when some message contains text.
    bool Contains(const std::string& text) const;
    // The number of messages.
    size_t count() const { return messages_.size(); }
    // Forgets the messages so far.
    void Clear() { messages_.clear(); }

private:
    struct Recorder final : tagIConsole {
        ErrorCapture* owner = nullptr;
        void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    };
    Recorder recorder_;
    tagIConsole* saved_;
    std::vector<std::string> messages_;
};
