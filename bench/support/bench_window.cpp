// bench/support/bench_window.cpp: opening and closing the benchmarks' window and device.
#include "support/bench_window.h"

#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "platform/gl_functions.h"
#include "platform/window.h"

#include <cstdlib>

// Offscreen unless the caller chose a driver; the device sized to the drawable.
bool BenchWindow_Open(benchmark::State& state, int width, int height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* why = "";
    if (!Platform_Window_Open("bench", width, height, false, &why)) {
        state.SkipWithError(why);
        return false;
    }
    int w, h;
    Platform_Window_GetDrawableSize(&w, &h);
    GR_Window_Init(w, h);
    GR_D3D_Init(Platform_GL(), w, h, 0);
    return true;
}

// Device off, window closed.
void BenchWindow_Close()
{
    GR_D3D_Finish();
    Platform_Window_Close();
}
