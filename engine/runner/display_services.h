// runner/display_services.h: what the frame loop needs of the display and the window, as a
// table of functions the platform layer fills (SDL/OpenGL) and tests replace: the refresh rate,
// frame begin and end (presenting the frame with a swap interval), whether presenting waits for
// the display, the render and display sizes, and the render target of the application surface.
// The default is headless: 60 Hz, nothing presented (so nothing waits), sizes remembered, one
// surface record kept without pixels.
#pragma once
#include <cstdint>

struct DisplayServices {
    // Refresh rate of the display in Hz.
    double (*refreshRate)();
    // Start of a graphics frame.
    void (*beginFrame)();
    // End of a graphics frame: present it when flip is set, paced by the swap interval.
    void (*endFrame)(bool flip, int32_t swapInterval);
    // Whether presenting with a swap interval of 1 or more waits for the display's refresh (a
    // real swap with vsync); when it does not, the main tick sleeps out the frame itself.
    bool (*swapWaits)();
    // Current render (window back-buffer) size, and a change of it.
    void (*getScreenSize)(int32_t* width, int32_t* height);
    void (*setScreenSize)(int32_t width, int32_t height);
    // Size of the display the window is on.
    void (*getDisplaySize)(int32_t* width, int32_t* height);
    // Render targets for the application surface: make one (its id), test, resize and free it.
    int32_t (*createSurface)(int32_t width, int32_t height);
    bool (*surfaceExists)(int32_t surface);
    void (*resizeSurface)(int32_t surface, int32_t width, int32_t height);
    void (*freeSurface)(int32_t surface);
};

// Installs a table (null restores the headless one); entries left null use the headless ones.
void Display_SetServices(const DisplayServices* services);
// The table in force (every entry set).
const DisplayServices& Display_Services();
