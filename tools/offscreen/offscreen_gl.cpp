// offscreen/offscreen_gl.cpp: the tools' offscreen context over the platform window and the
// engine's graphics device.
#include "offscreen/offscreen_gl.h"

#include "graphics/d3d_mode.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "platform/gl_functions.h"
#include "platform/window.h"

#include <cstdlib>
#include <cstring>

bool Offscreen_OpenWindow(const char* title, int* width, int* height, std::string& why)
{
    // The final 0 keeps a driver already set in the environment; the call comes before the window
    // opens, as SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!Platform_Window_Open(title, *width, *height, false, &reason)) {
        why = std::string("no OpenGL context: ") + (reason ? reason : "");
        return false;
    }
    // The drawable may differ from the size asked, so the caller's values are replaced and later
    // sizes must come from them.
    Platform_Window_GetDrawableSize(width, height);
    return true;
}

bool Offscreen_Open(const char* title, int* width, int* height, uint32_t clearColour, std::string& why)
{
    if (!Offscreen_OpenWindow(title, width, height, why))
        return false;
    GR_Window_Init(*width, *height);
    // The device takes the GL functions of the open window, so it starts after it.
    GR_D3D_Init(Platform_GL(), *width, *height, 0);
    GPUState_Reset();
    GR_D3D_ResetMode();
    GR_D3D_StartFrame();
    GR_D3D_SetEnabled(true);
    GR_Clear(clearColour, 0, 3, 1.0f);
    GR_D3D_SetViewPort(0, 0, *width, *height);
    return true;
}

std::vector<uint8_t> Offscreen_Read(int width, int height)
{
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> raw(row * size_t(height)), rows(raw.size());
    Platform_GL()->ReadPixels(0, 0, width, height, gl::kRgba, gl::kUnsignedByte, raw.data());
    // With a height of 512, row 0 is copied from raw row 511 and row 511 from raw row 0.
    for (int y = 0; y < height; ++y)  // GL keeps the bottom row first
        std::memcpy(&rows[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    return rows;
}

void Offscreen_Close()
{
    // The device stops first, while the window's context still exists.
    GR_D3D_Finish();
    Platform_Window_Close();
}
