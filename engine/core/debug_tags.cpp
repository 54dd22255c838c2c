// core/debug_tags.cpp: the tag array of the current update period, the console capture and the
// interpreter switches.
#include "core/debug_tags.h"

#include "core/console.h"
#include "core/mem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

DebugSwitches g_DebugSwitches;
bool g_DebugConsoleCopy = false;

namespace {
bool s_on = false;
DebugEventTag* s_tags = nullptr;
int32_t s_count = 0;
int32_t s_capacity = 64;
bool s_overflowReported = false;
char* s_capture = nullptr;
int32_t s_captureUsed = 0;
int32_t s_captureSize = 0;
}  // namespace

void Debug_SetEventTagsOn(bool on) { s_on = on; }
bool Debug_EventTagsOn() { return s_on; }

// Grows the array by doubling; the text formatted into 512 bytes.
void Debug_AddEventTag(int32_t kind, const char* format, ...)
{
    if (s_count >= kDebugTagLimit) {
        if (!s_overflowReported)
            g_ErrorConsole->Output("Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n",
                                   kDebugTagLimit);
        s_overflowReported = true;
        return;
    }
    if (!s_tags) {
        s_tags = static_cast<DebugEventTag*>(MemAlloc(sizeof(DebugEventTag) * size_t(s_capacity), __FILE__, __LINE__, true));
    } else if (s_count + 1 >= s_capacity) {
        s_capacity *= 2;
        auto* grown = static_cast<DebugEventTag*>(MemAlloc(sizeof(DebugEventTag) * size_t(s_capacity), __FILE__, __LINE__, true));
        std::memcpy(grown, s_tags, sizeof(DebugEventTag) * size_t(s_count));
        MemFree(s_tags);
        s_tags = grown;
    }
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    text[sizeof text - 1] = 0;
    const size_t n = std::strlen(text);
    auto* copy = static_cast<char*>(MemAlloc(n + 1, __FILE__, __LINE__, false));
    std::memcpy(copy, text, n + 1);
    s_tags[s_count++] = DebugEventTag{kind, copy};
}

int32_t Debug_EventTagCount() { return s_count; }
const DebugEventTag* Debug_EventTag(int32_t index) { return index >= 0 && index < s_count ? &s_tags[index] : nullptr; }

// Every text released; the array stays for the next period.
void Debug_ClearEventTags()
{
    for (int32_t i = 0; i < s_count; i++)
        MemFree(s_tags[i].text);
    s_count = 0;
    s_overflowReported = false;
}

// Every text released; the count kept.
void Debug_FreeEventTags()
{
    for (int32_t i = 0; i < s_count; i++) {
        MemFree(s_tags[i].text);
        s_tags[i].text = nullptr;
    }
}

// One console text appended, or dropped whole when it does not fit.
void Debug_AppendConsole(const char* text)
{
    if (!text)
        return;
    if (!s_capture) {
        s_capture = static_cast<char*>(MemAlloc(kDebugCaptureBytes, __FILE__, __LINE__, true));
        s_captureUsed = 0;
        s_captureSize = kDebugCaptureBytes;
    }
    const size_t n = std::strlen(text);
    if (size_t(s_captureUsed) + n > size_t(kDebugCaptureBytes - 2))
        return;
    std::memcpy(s_capture + s_captureUsed, text, n);
    s_captureUsed += int32_t(n);
    s_capture[s_captureUsed] = 0;
}

// The captured text.
const char* Debug_CapturedText() { return s_capture ? s_capture : ""; }
int32_t Debug_CapturedLength() { return s_captureUsed; }
int32_t Debug_CaptureSize() { return s_captureSize; }

// Empties the capture.
void Debug_ClearCapture()
{
    s_captureUsed = 0;
    if (s_capture)
        s_capture[0] = 0;
}
