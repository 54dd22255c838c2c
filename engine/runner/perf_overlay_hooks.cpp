// runner/perf_overlay_hooks.cpp: what the performance overlay reads of the running game (mouse,
// room or view port size, the game's name, the debugger's pause, the audio panels) and the
// debug text the audio panels print through.
#include "runner/perf_overlay_hooks.h"

#include "audio/al_debug.h"
#include "audio/audio_system.h"
#include "graphics/perf.h"
#include "input/io_state.h"
#include "runner/header.h"
#include "runner/input_start.h"
#include "runner/options.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"

namespace {
// The mouse of device 0 in window pixels; a release of button 1 this frame.
bool OverlayMouse(int32_t* x, int32_t* y)
{
    if (!Input_DeviceMouse(0, x, y))
        *x = *y = 0;
    return IO_MouseReleased(1, 0);
}

// The room's size, or view 0's port when the room shows views.
bool OverlayRoomSize(int32_t* w, int32_t* h)
{
    const CRoom* room = Run_Room();
    if (!room)
        return false;
    if (room->viewsEnabled && room->views[0].visible) {
        *w = room->views[0].wport;
        *h = room->views[0].hport;
    } else {
        *w = room->width;
        *h = room->height;
    }
    return true;
}

// The game's name and version once the header is read.
const char* OverlayGameName(int32_t* major, int32_t* minor)
{
    *major = g_GameOptions.versionMajor;
    *minor = g_GameOptions.versionMinor;
    return g_GameHeader.displayName;
}

// Outlined text for the audio panels.
void PrintOutlined(uint32_t outline, uint32_t colour, float x, float y, const char* text)
{
    GR_Debug_PrintOutlined(outline, colour, x, y, "%s", text);
}
}  // namespace

// Installs the overlay's hooks and the audio panels' debug text.
void PerfOverlay_Install()
{
    static const PerfOverlayHooks kHooks{OverlayMouse, OverlayRoomSize, OverlayGameName, nullptr,
                                         [] { return g_RunState.debuggerBreak; }, AL_DrawDebugSources,
                                         Audio_DrawSyncDebug};
    GR_Perf_SetHooks(&kHooks);
    static AudioDebugDraw draw{PrintOutlined, GR_Debug_FillRect, GR_Debug_TextWidth, 0};
    draw.lineHeight = GR_Debug_LineHeight();
    AL_SetDebugDraw(&draw);
}
