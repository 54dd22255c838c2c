// tests/game/pixel_model_fixture.h: model tests on a real OpenGL context (skipped where none can
// be opened): the engine's 3D mode started over a window of the given size, drawing white and
// opaque, the game's release mode on as at its start; pixels read back after a flush.
#pragma once
#include "model_fixture.h"

#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/vertex_batch.h"
#include "support/gl_offscreen.h"

class PixelModelTest : public ModelTest {
protected:
    // Opens the context (width x height) and starts the frame; call from SetUp, then check
    // IsSkipped().
    void OpenPixels(int width, int height)
    {
        if (!gl_.OpenFrame3D(width, height))
            GTEST_SKIP() << gl_.why;
        Game_CallNumbers(bf::cll_release_mode, self, self, {1});  // as the game does at its start
    }
    void TearDown() override
    {
        if (g_GRDevice.ready) {
            Game_CallNumbers(bf::cll_release_mode, self, self, {0});
            GR_D3D_EndFrame(false);
            GPUState_Reset();
        }
        ModelTest::TearDown();
    }
    // Clears to black.
    static void Clear() { GR_Clear(0xFF000000u, 0, 3, 1.0f); }
    // The pixel (0xRRGGBBAA) after everything pending is drawn.
    uint32_t At(int x, int y)
    {
        VertexBatch_Flush();
        return gl_.Pixel(x, y);
    }
    GLOffscreen gl_;
};
