// core/debug_tags.cpp: the tag array of the current update period and the interpreter switches.
#include "core/debug_tags.h"

#include "core/console.h"
#include "core/mem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

DebugSwitches g_DebugSwitches;

namespace {
bool s_on = false;
DebugEventTag* s_tags = nullptr;
int32_t s_count = 0;
int32_t s_capacity = 64;
bool s_overflowReported = false;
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
