// core/debug_tags.cpp: debugger event tags, the overlay flags and the interpreter switches.
#include "core/debug_tags.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

uint32_t g_DebugOverlayFlags = 0;
DebugSwitches g_DebugSwitches;

namespace {
bool s_enabled = false;
std::vector<DebugEventTag> s_tags;
}  // namespace

// Whether tags are recorded.
bool Debug_EventTagsEnabled() { return s_enabled; }

// Turns recording on or off.
void Debug_SetEventTagsEnabled(bool on) { s_enabled = on; }

// Records a tag (at most kDebugTagsPerFrame a frame).
void Debug_AddEventTag(int32_t kind, const char* format, ...)
{
    if (!s_enabled || int(s_tags.size()) >= kDebugTagsPerFrame)
        return;
    DebugEventTag tag{};
    tag.kind = kind;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(tag.text, sizeof tag.text, format, ap);
    va_end(ap);
    s_tags.push_back(tag);
}

// Number of tags held.
int Debug_EventTagCount() { return int(s_tags.size()); }

// Tag by position, null outside.
const DebugEventTag* Debug_EventTag(int index)
{
    return index >= 0 && index < int(s_tags.size()) ? &s_tags[size_t(index)] : nullptr;
}

// Forgets the tags.
void Debug_ClearEventTags() { s_tags.clear(); }
