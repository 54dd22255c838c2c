// Opaque draws held back and drawn nearest first, on a real OpenGL context: frozen quads under a
// game shader with the depth test on and nothing blended, the order the device is sent them in,
// the picture against the game's order, and the held draws drawn before whatever touches the target.
#include "builtins/d3d_builtins.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/opaque_draws.h"
#include "graphics/readback.h"
#include "graphics/shader_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_builtins.h"
#include "graphics/vertex_format_builtins.h"
#include "core/mem.h"
#include "platform/gl_functions.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr int kWidth = 64, kHeight = 48;
// The array buffers the device drew from, in order.
std::vector<uint32_t> s_drawnBuffers;
uint32_t s_boundBuffer = 0;
PlatformGL s_noting;

class OpaqueDraws : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered = (Register3DBuiltins(false), VertexFormat_Register(), RegisterVertexBuiltins(), true);
        (void)registered;
        g_Version2Mode = false;
        if (!gl_.Open(kWidth, kHeight))
            GTEST_SKIP() << gl_.why;
        GPUState_Reset();
        GR_D3D_ResetMode();
        GR_D3D_StartFrame();
        ASSERT_TRUE(LoadColourShader());
        Call("d3d_start");
        Scene_LookAtOrigin(float(kWidth) / kHeight);
        GPUState_SetState(kRSBlendEnable, 0);
        Shader_Set(0);
        s_noting = *Platform_GL();
        s_noting.BindBuffer = [](uint32_t target, uint32_t name) {
            if (target == gl::kArrayBuffer)
                s_boundBuffer = name;
            Platform_GL()->BindBuffer(target, name);
        };
        s_noting.DrawArrays = [](uint32_t mode, int32_t first, int32_t count) {
            s_drawnBuffers.push_back(s_boundBuffer);
            Platform_GL()->DrawArrays(mode, first, count);
        };
        g_GRDevice.gl = &s_noting;
    }
    void TearDown() override
    {
        if (!g_GRDevice.ready)
            return;
        OpaqueDraws_SetOn(true);
        Call("d3d_end");
        GR_D3D_EndFrame(false);
        Shader_Reset();
        VertexBatch_Flush();
        Shader_FreeAll();
        g_GRDevice.gl = Platform_GL();
        GPUState_Reset();
        s_drawnBuffers.clear();
    }
    // The game shader: vertices placed by the matrices, their colour as they give it.
    bool LoadColourShader()
    {
        datafile::Writer w;
        datafile::ShaderRecord record;
        record.name = "sh_colour";
        record.sources[2] = "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nuniform mat4 cl_Matrices[5];\n"
                            "varying vec4 v_colour;\n"
                            "void main() { v_colour = in_Colour; gl_Position = cl_Matrices[4] * vec4(in_Position, 1.0); }\n";
        record.sources[3] = "#version 120\nvarying vec4 v_colour;\nvoid main() { gl_FragColor = v_colour; }\n";
        record.attributes = {"in_Position", "in_Colour"};
        w.AddShader(record);
        return Scene_LoadShaders(w, file_) && Shader_Exists(0);
    }
    // The GL buffer a frozen vertex buffer draws from.
    static uint32_t Device(int vb) { return uint32_t(vertex_buffer_get(vb)->gpu->device); }
    // The window read back through the engine (what it holds drawn first), top row first.
    static std::vector<uint32_t> Read()
    {
        uint8_t* px = GR_Screen_ReadPixels(0, 0, kWidth, kHeight);
        std::vector<uint32_t> out(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < out.size(); i++)
            out[i] = uint32_t(px[i * 4]) << 24 | uint32_t(px[i * 4 + 1]) << 16 | uint32_t(px[i * 4 + 2]) << 8 | px[i * 4 + 3];
        MemFree(px);
        return out;
    }
    // The quads drawn far to near on a cleared window, held or one by one; the window read back.
    std::vector<uint32_t> Frame(const std::vector<int>& quads, bool held)
    {
        OpaqueDraws_SetOn(held);
        GR_Clear(0xFF000000u, 0, 3, 1.0f);
        s_drawnBuffers.clear();
        for (int vb : quads)
            Call("vertex_submit", vb, 4, -1);
        return Read();
    }
    static int R(uint32_t p) { return int(p >> 24); }
    static int G(uint32_t p) { return int((p >> 16) & 255); }
    static int B(uint32_t p) { return int((p >> 8) & 255); }

    GLOffscreen gl_;
    std::vector<uint8_t> file_;
    ErrorCapture errors_;
};
}  // namespace

// Quads submitted far to near, none touching another, go to the device nearest first; the picture
// is the one they give drawn in their order.
TEST_F(OpaqueDraws, NearestFirstTheSamePicture)
{
    const int far = Scene_FrozenQuad(-80, -80, 80, 80, 60, 0x0000FF), middle = Scene_FrozenQuad(-30, -30, 30, 30, 20, 0x00FF00),
              near = Scene_FrozenQuad(-10, -10, 10, 10, 0, 0xFF0000);
    const std::vector<uint32_t> inOrder = Frame({far, middle, near}, false);
    EXPECT_EQ(s_drawnBuffers, (std::vector<uint32_t>{Device(far), Device(middle), Device(near)}));
    const std::vector<uint32_t> held = Frame({far, middle, near}, true);
    EXPECT_EQ(s_drawnBuffers, (std::vector<uint32_t>{Device(near), Device(middle), Device(far)}));
    EXPECT_EQ(held, inOrder);
    const uint32_t centre = held[size_t(kHeight / 2) * kWidth + kWidth / 2];
    EXPECT_GT(B(centre), 200);  // the near quad, blue
    EXPECT_EQ(errors_.count(), 0u);
}

// Two quads in one plane overlapping keep their order (at the same depth the later one wins the
// less-or-equal test), while a nearer quad that touches neither goes first.
TEST_F(OpaqueDraws, DrawsThatMayShareADepthKeepTheirOrder)
{
    const int first = Scene_FrozenQuad(-40, -20, 10, 20, 30, 0x0000FF), second = Scene_FrozenQuad(-10, -20, 40, 20, 30, 0x00FF00),
              near = Scene_FrozenQuad(-5, -5, 5, 5, 0, 0xFF0000);
    const std::vector<uint32_t> inOrder = Frame({first, second, near}, false);
    const std::vector<uint32_t> held = Frame({first, second, near}, true);
    EXPECT_EQ(s_drawnBuffers, (std::vector<uint32_t>{Device(near), Device(first), Device(second)}));
    EXPECT_EQ(held, inOrder);
    EXPECT_EQ(errors_.count(), 0u);
}

// Whatever touches the target next finds the held draws drawn before it: a clear wipes them, a draw
// through the batch lands on them, a read-back sees them.
TEST_F(OpaqueDraws, WhatTouchesTheTargetComesAfterTheHeldDraws)
{
    const int quad = Scene_FrozenQuad(-200, -200, 200, 200, 30, 0x0000FF);
    OpaqueDraws_SetOn(true);
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    Call("vertex_submit", quad, 4, -1);
    GR_Clear(0xFF00FF00u, 0, 3, 1.0f);  // green
    const std::vector<uint32_t> cleared = Read();
    EXPECT_GT(G(cleared[size_t(kHeight / 2) * kWidth + kWidth / 2]), 200);
    EXPECT_LT(R(cleared[size_t(kHeight / 2) * kWidth + kWidth / 2]), 10);

    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    Call("vertex_submit", quad, 4, -1);
    Call("d3d_set_hidden", 0);  // the batch's quad drawn over whatever is there
    struct V16 {
        float x, y, z;
        uint32_t colour;
    };
    auto* v = static_cast<V16*>(VertexBatch_Alloc(4, nullptr, 16, 6));
    const float xs[6] = {-5, 5, 5, -5, 5, -5}, ys[6] = {-5, -5, 5, -5, 5, 5};
    for (int i = 0; i < 6; i++)
        v[i] = V16{xs[i], ys[i], 0, 0xFFFF0000u};  // blue
    const std::vector<uint32_t> drawnOver = Read();
    EXPECT_GT(B(drawnOver[size_t(kHeight / 2) * kWidth + kWidth / 2]), 200);  // the batch's quad on top
    EXPECT_GT(R(drawnOver[size_t(4) * kWidth + 4]), 200);                     // the held quad around it
    EXPECT_EQ(errors_.count(), 0u);
}
