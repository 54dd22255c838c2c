// runner/builtin_areas.cpp: the registration order of the builtin areas.
#include "runner/builtin_areas.h"

#include "core/console.h"
#include "runner/highscore.h"

namespace {
// "HighScore..": the table is loaded from its file while the builtins are registered.
void LoadHighscores() { Highscore_Load(); }
}  // namespace

// Each line: the label, then the area's registration functions (empty until the area exists).
const BuiltinAreaHooks g_BuiltinAreas[] = {
    {"HighScore..", {LoadHighscores}},
    {"Game..", {}},         // motion, collision, instance and room-flow builtins
    {"Math..", {}},         // type, array, math, random and string
    {"Graphic..", {}},      // display, window, draw, texture, surface, tile, skeleton
    {"Action..", {}},
    {"File..", {}},         // file, ini, HTTP, JSON, zip, CSV
    {"Resource..", {}},     // sprite, background, font, path, script, timeline, object, room
    {"Interaction..", {}},  // dialogs, keyboard, mouse, virtual keys, gestures
    {"3D..", {}},           // d3d, matrix, gpu
    {"Particle..", {}},
    {"Misc..", {}},         // event, external, debug, variable, date
    {"DS..", {}},
    {"Sound..", {}},
    {"Physics..", {}},
    {"Gamepad..", {}},
    {"Buffers..", {}},      // buffer builtins, then vertex builtins
    {"Networking..", {}},
    {"Shaders..", {}},      // shaders, vertex formats, Steam, push notifications
    {"Tavo..", {}},         // platform services, other platforms' stubs, layer builtins
};
const int g_BuiltinAreaCount = int(sizeof g_BuiltinAreas / sizeof g_BuiltinAreas[0]);

// Registers every area in order.
void RegisterBuiltinAreas()
{
    for (const BuiltinAreaHooks& area : g_BuiltinAreas) {
        g_DebugConsole->Output("%s", area.label);
        for (void (*fn)() : area.registration)
            if (fn)
                fn();
    }
    g_DebugConsole->Output("Fini\n");
}
