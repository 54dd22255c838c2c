// core/debug_tags.h: what the engine collects for the remote debugger, and the debugging aids
// builtins switch. The event tags: short texts of a kind (1 messages and dialogs, 2 game
// events, 4 graphics events) that engine events record for the debugger to collect once per
// update period. Callers record a tag only while Debug_EventTagsOn() holds: newer data whose
// header leaves the debugger on. The console capture: a copy of the output console's text,
// kept while the console-copy switch is on, until a debugger reply carries it.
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
// Releases every tag's text without changing the count.
void Debug_FreeEventTags();

// The console capture: 32768 bytes made zero-filled on first use.
inline constexpr int32_t kDebugCaptureBytes = 32768;
// The output console copies each formatted text here while set (nothing sets it yet).
extern bool g_DebugConsoleCopy;
// Appends one console text; a text that would take the capture past 32766 bytes is dropped
// whole.
void Debug_AppendConsole(const char* text);
// The captured text ("" before the first append) and its length without the terminator.
const char* Debug_CapturedText();
int32_t Debug_CapturedLength();
// The capture's size (32768 once made, else 0): the debugger's memory figure leaves it out.
int32_t Debug_CaptureSize();
// Empties the capture (after a reply carried it).
void Debug_ClearCapture();

// The interpreter switches that debug_event sets.
struct DebugSwitches {
    bool vmTrace = false;
    bool badRefsIgnore = false;
    bool multithreadGC = false;
};
extern DebugSwitches g_DebugSwitches;
