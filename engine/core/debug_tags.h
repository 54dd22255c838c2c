// core/debug_tags.h: the debugging aids that builtins switch: the per-frame event tags a remote
// debugger collects (recorded only when the game data enables debugging), the debug overlay
// flags and the interpreter's trace and collection switches.
#pragma once
#include <cstdint>

// Longest tag text kept and the most tags a frame holds (further ones are dropped).
constexpr int kDebugTagTextMax = 511;
constexpr int kDebugTagsPerFrame = 4096;

struct DebugEventTag {
    int32_t kind;
    char text[kDebugTagTextMax + 1];
};

// Whether tags are recorded (version-2 data whose header does not disable debugging).
bool Debug_EventTagsEnabled();
void Debug_SetEventTagsEnabled(bool on);
// Records a tag of a kind with a formatted text, when tags are enabled.
void Debug_AddEventTag(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The tags of this frame, and forgetting them (the debugger's collection).
int Debug_EventTagCount();
const DebugEventTag* Debug_EventTag(int index);
void Debug_ClearEventTags();

// Debug overlay flags: bit 1 (2) shows the frame-rate overlay.
constexpr uint32_t kDebugOverlayFrameRate = 2;
extern uint32_t g_DebugOverlayFlags;

// The interpreter switches that debug_event sets.
struct DebugSwitches {
    bool vmTrace = false;
    bool badRefsIgnore = false;
    bool multithreadGC = false;
};
extern DebugSwitches g_DebugSwitches;
