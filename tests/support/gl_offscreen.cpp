// tests/support/gl_offscreen.cpp: the offscreen OpenGL context of pixel tests.
#include "support/gl_offscreen.h"

#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "platform/gl_functions.h"
#include "platform/window.h"
#include "support/console_capture.h"

#include <cstdlib>

// Opens the context and starts the device.
bool GLOffscreen::Open(int width, int height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!Platform_Window_Open("test", width, height, false, &reason)) {
        why = std::string("no OpenGL context: ") + (reason ? reason : "");
        return false;
    }
    open_ = true;
    int w, h;
    Platform_Window_GetDrawableSize(&w, &h);
    GR_Window_Init(w, h);
    // The device's start-up report (the whole extension list) would bury a failing test's
    // own messages; it is kept out of the test output.
    OutputCapture quiet;
    GR_D3D_Init(Platform_GL(), w, h, 0);
    return true;
}

// Device off, window closed.
void GLOffscreen::Close()
{
    if (!open_)
        return;
    GR_D3D_Finish();
    Platform_Window_Close();
    open_ = false;
}

// One pixel, read from the bottom-up rows GL keeps.
uint32_t GLOffscreen::Pixel(int x, int y) const
{
    int w, h;
    Platform_Window_GetDrawableSize(&w, &h);
    uint8_t p[4] = {0, 0, 0, 0};
    Platform_GL()->ReadPixels(x, h - 1 - y, 1, 1, gl::kRgba, gl::kUnsignedByte, p);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The whole back buffer in one read.
std::vector<uint32_t> GLOffscreen::Frame() const
{
    int w, h;
    Platform_Window_GetDrawableSize(&w, &h);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    Platform_GL()->ReadPixels(0, 0, w, h, gl::kRgba, gl::kUnsignedByte, pixels.data());
    return pixels;
}

// Pixels of a box near a colour, every other column.
int GLOffscreen::CountNear(int x1, int y1, int x2, int y2, int r, int g, int b, int tolerance) const
{
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; x += 2) {
            const uint32_t p = Pixel(x, y);
            n += std::abs(int(p >> 24) - r) <= tolerance && std::abs(int((p >> 16) & 255) - g) <= tolerance &&
                         std::abs(int((p >> 8) & 255) - b) <= tolerance
                     ? 1
                     : 0;
        }
    return n;
}

bool GLOffscreen::OpenFrame3D(int width, int height)
{
    if (!Open(width, height))
        return false;
    GPUState_Reset();
    GR_D3D_ResetMode();
    GR_SetColour(0xFFFFFF);
    GR_SetAlpha(1);
    GR_D3D_StartFrame();
    return true;
}
