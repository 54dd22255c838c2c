// tests/graphics/perf_test.cpp: timing markers, the overlay's tap sequences and CLOSE area, the
// debug text's centring, and the overlay pass leaving the drawing state as it found it.
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/perf.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_device.h"
#include "graphics/window_state.h"
#include "support/batch_recorder.h"
#include "support/gl_offscreen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using PerfVertex = BatchVertexUV;
std::vector<std::vector<PerfVertex>>& s_runs = BatchRecorder_Runs();

int32_t s_mouseX = 0, s_mouseY = 0;
bool s_click = false;
bool FakeMouse(int32_t* x, int32_t* y)
{
    *x = s_mouseX;
    *y = s_mouseY;
    return s_click;
}
}  // namespace

// Markers nest; pushes past 1024 in a frame are ignored; the frame counter counts frame ends.
TEST(Perf, Markers)
{
    GR_Perf_Reset();
    EXPECT_EQ(GR_Perf_MarkerCount(), 1);  // "Total"
    for (int i = 0; i < 1100; ++i)
        GR_Perf_Push(0xFF00FF00u, "m");
    EXPECT_EQ(GR_Perf_MarkerCount(), 1024);
    for (int i = 0; i < 1100; ++i)
        GR_Perf_Pop();
    const int32_t frame = GR_Perf_FrameNumber();
    GR_Perf_EndFrame();
    EXPECT_EQ(GR_Perf_FrameNumber(), frame + 1);
    EXPECT_GT(GR_Perf_RealFps(), 0);
}

// A tap outside the 10 x 10 grid keeps the progress; a tap on a wrong cell resets it.
TEST(Perf, TapSequence)
{
    GR_Window_Init(100, 100);
    const uint32_t seq[3] = {0x000000, 0x000909, 0x000000};  // (0,0), (9,9), (0,0), no tolerance
    int32_t progress = 0;
    GR_Perf_SetOverlayMouse(5, 5);
    EXPECT_FALSE(GR_Perf_OverlayButtonHit(&progress, seq, 3));
    EXPECT_EQ(progress, 1);
    GR_Perf_SetOverlayMouse(-50, 5);
    EXPECT_FALSE(GR_Perf_OverlayButtonHit(&progress, seq, 3));
    EXPECT_EQ(progress, 1);
    GR_Perf_SetOverlayMouse(50, 50);
    EXPECT_FALSE(GR_Perf_OverlayButtonHit(&progress, seq, 3));
    EXPECT_EQ(progress, 0);
    for (auto [x, y] : {std::pair{5, 5}, {95, 95}})
        GR_Perf_SetOverlayMouse(x, y), GR_Perf_OverlayButtonHit(&progress, seq, 3);
    GR_Perf_SetOverlayMouse(5, 5);
    EXPECT_TRUE(GR_Perf_OverlayButtonHit(&progress, seq, 3));
    EXPECT_EQ(progress, 0);
}

// A click on CLOSE with the menu open clears both the panel and the menu; menu clicks toggle.
TEST(Perf, CloseAndMenuClicks)
{
    GR_Window_Init(640, 480);
    const PerfOverlayHooks hooks{FakeMouse, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    GR_Perf_SetHooks(&hooks);
    s_click = true;
    g_PerfOverlayFlags = kPerfPanel | kPerfMenu;
    s_mouseX = 20, s_mouseY = 15;
    GR_Perf_UpdateOverlayInput();
    EXPECT_EQ(g_PerfOverlayFlags, kPerfPanel | kPerfMenu | kPerfTiming);
    s_mouseX = 640 - 50, s_mouseY = 88;
    GR_Perf_UpdateOverlayInput();
    EXPECT_EQ(g_PerfOverlayFlags, uint32_t(kPerfTiming));
    GR_Perf_SetHooks(nullptr);
    g_PerfOverlayFlags = 0;
    s_click = false;
}

// Centring: a 96-pixel text in a width of 198 starts at 51.5, drawn from pixel 51; the outlined
// form adds 2 to the width.
TEST(Perf, DebugTextPlacement)
{
    BatchRecorder_Install();
    ASSERT_EQ(GR_Debug_TextWidth("AAAAAAAA", -1), 96);
    GR_Debug_PrintAligned(0xFFFFFFFFu, 0, 198, "%s", "AAAAAAAA");
    ASSERT_FALSE(s_runs.empty());
    EXPECT_FLOAT_EQ(s_runs[0][0].x, 51);
    EXPECT_EQ(GR_Debug_PrintOutlined(0xFF000000u, 0xFFFFFFFFu, 0, 0, "%d", 7), GR_Debug_TextWidth("7", -1) + 2);
    VertexDevice_Install(nullptr);
}

// With no flag set the overlay pass draws nothing and leaves state and matrices as they were.
TEST(Perf, OverlayPassRestoresState)
{
    GLOffscreen gl;
    if (!gl.Open(64, 48))
        GTEST_SKIP() << gl.why;
    g_PerfOverlayFlags = 0;
    float view[16];
    Matrix_BuildRotationZ(view, 30);
    GR_D3D_SetMatrix(kMatrixView, view);
    GPUState_SetState(kRSZTest, 1);
    GPUState_SetState(kRSCullMode, 2);
    GR_D3D_StartFrame();
    const int64_t calls = g_VertexBatch.drawCalls;
    GR_D3D_EndFrame(false);
    EXPECT_EQ(g_VertexBatch.drawCalls, calls);
    float after[16];
    GR_D3D_GetMatrix(kMatrixView, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], view[i]);
    EXPECT_EQ(GPUState_GetState(kRSZTest), 1);
    EXPECT_EQ(GPUState_GetState(kRSCullMode), 2);
    // The timing bar and fps line draw.
    g_PerfOverlayFlags = kPerfTiming;
    GR_D3D_StartFrame();
    GR_D3D_EndFrame(false);
    EXPECT_GT(g_VertexBatch.drawCalls, calls);
    g_PerfOverlayFlags = 0;
    GPUState_Reset();
}
