// tests/support/gl_offscreen.h: a real OpenGL 2.1 context for pixel tests, with no display:
// a hidden window of SDL's offscreen driver (Mesa's llvmpipe) unless the environment names
// another driver (Xvfb's x11, say). Open it, draw through the engine, read pixels back.
//
//     GLOffscreen gl;
//     if (!gl.Open(64, 48))
//         GTEST_SKIP() << gl.why;
//     GR_Clear(0xFF0000FF, 0, 1, 1);      // the graphics device is started over the context
//     EXPECT_EQ(gl.Pixel(3, 4), 0xFF0000FFu);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GLOffscreen {
public:
    // Opens a width x height window and context and starts the graphics device over it (its
    // window sizes set to the window's); false, with the reason in why, when no context can be
    // made on this machine.
    bool Open(int width, int height);
    // Open, then the render state reset and a 3D frame started, drawing white and opaque.
    bool OpenFrame3D(int width, int height);
    // Stops the device and closes the window (also on destruction).
    void Close();
    ~GLOffscreen() { Close(); }
    // The back buffer's pixel at window position (x, y), y down, as 0xRRGGBBAA.
    uint32_t Pixel(int x, int y) const;
    // Every pixel of the back buffer, bottom row first, as 0xAABBGGRR.
    std::vector<uint32_t> Frame() const;
    // How many pixels of the box [x1, x2) x [y1, y2), every other column, lie within tolerance
    // of (r, g, b) in each channel.
    int CountNear(int x1, int y1, int x2, int y2, int r, int g, int b, int tolerance) const;

    std::string why;

private:
    bool open_ = false;
};
