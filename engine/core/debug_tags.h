// core/debug_tags.h: the debugging aids builtins switch. The debugger's event tags: short texts of a kind (1 messages and dialogs,
// 2 game events, 4 graphics events) that engine events record for the remote debugger to
// collect once per update period. Callers record a tag only while Debug_EventTagsOn() holds:
// newer data whose header leaves the debugger on.
//
//     if (Debug_EventTagsOn())
//         Debug_AddEventTag(4, "Free surface (id %i)", id);
#pragma once
#include <cstdint>

struct DebugEventTag {
    int32_t kind;
    char* text;  // at most 511 characters
};

inline constexpr int32_t kDebugTagLimit = 4096;  // tags a period; later ones are dropped

// Set by the game-data header reader: newer data with the debugger left on.
void Debug_SetEventTagsOn(bool on);
bool Debug_EventTagsOn();
// Records one tag (printf-style text, cut to 511 characters); past the limit the tag is
// dropped, with one message on the error console a period.
void Debug_AddEventTag(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Tags recorded this period, in order.
int32_t Debug_EventTagCount();
const DebugEventTag* Debug_EventTag(int32_t index);
// Releases every tag and starts a new period (what the debugger's update does after sending).
void Debug_ClearEventTags();

// The interpreter switches that debug_event sets.
struct DebugSwitches {
    bool vmTrace = false;
    bool badRefsIgnore = false;
    bool multithreadGC = false;
};
extern DebugSwitches g_DebugSwitches;
