// runner/builtin_areas.h: registration of every area's builtins in their fixed order. The order
// fixes the builtin numbering and is the same in every run.
#pragma once

// One area of the registration order: its log label and up to four registration functions,
// called in order. Areas that are not built yet have an empty list; each area adds its
// functions to its own line of the table in builtin_areas.cpp.
struct BuiltinAreaHooks {
    const char* label;
    void (*registration[6])();
};

// The table, in registration order ("HighScore.." first, "Tavo.." last).
extern const BuiltinAreaHooks g_BuiltinAreas[];
extern const int g_BuiltinAreaCount;

// Logs each label and calls its registration functions, then logs "Fini".
void RegisterBuiltinAreas();
