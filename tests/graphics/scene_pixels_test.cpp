// A 3D frame on a real OpenGL context: a textured, lit and fogged model recorded with the
// d3d_model builtins and a frozen vertex buffer of a script format, seen through a camera with
// a look-at view, with the depth test and back-face culling on.
#include "builtins/d3d_builtins.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/lights.h"
#include "graphics/matrices.h"
#include "graphics/model3d.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_builtins.h"
#include "graphics/vertex_format_builtins.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"
#include "support/scene_support.h"

#include "platform/gl_functions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class ScenePixels : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered = (Register3DBuiltins(false), VertexFormat_Register(), RegisterVertexBuiltins(), true);
        (void)registered;
        g_Version2Mode = false;
        if (!gl_.Open(64, 48))
            GTEST_SKIP() << gl_.why;
        GPUState_Reset();
        GR_D3D_ResetMode();
        GR_D3D_ResetLights();
        GR_SetColour(0xFFFFFF);
        GR_SetAlpha(1);
        GR_D3D_StartFrame();
        // A 2 x 2 texture of grey 200.
        uint8_t px[16];
        for (int i = 0; i < 16; i++)
            px[i] = i % 4 == 3 ? 255 : 200;
        textureId_ = GR_Texture_CreateFromPixels(2, 2, px, 16);
        Call("d3d_start");
        Scene_LookAtOrigin(64.0f / 48.0f);
    }
    void TearDown() override
    {
        if (!g_GRDevice.ready)
            return;
        Call("d3d_end");
        GR_D3D_EndFrame(false);
        GR_Texture_Free(textureId_);
        Model3D_FreeAll();
        GR_D3D_ResetLights();
        GPUState_Reset();
        GR_SetColour(0);
    }
    // A model quad from (x1, y1) to (x2, y2) at depth z with one normal z, wound one way or the other.
    int Quad(float x1, float y1, float x2, float y2, float z, float nz, bool reversed)
    {
        const int m = int(Num("d3d_model_create"));
        const float xs[6] = {x1, x2, x2, x1, x2, x1}, ys[6] = {y1, y1, y2, y1, y2, y2};
        Call("d3d_model_primitive_begin", m, 4);
        for (int k = 0; k < 6; k++) {
            const int i = reversed ? 5 - k : k;
            Call("d3d_model_vertex_normal_texture", m, xs[i], ys[i], z, 0, 0, nz, 0.5, 0.5);
        }
        Call("d3d_model_primitive_end", m);
        return m;
    }
    // The pixel after everything pending is drawn; channels out.
    uint32_t At(int x, int y)
    {
        VertexBatch_Flush();
        return gl_.Pixel(x, y);
    }
    static int R(uint32_t p) { return int(p >> 24); }
    static int G(uint32_t p) { return int((p >> 16) & 255); }
    static int B(uint32_t p) { return int((p >> 8) & 255); }

    GLOffscreen gl_;
    int32_t textureId_ = -1;
    ErrorCapture errors_;
};
}  // namespace

TEST_F(ScenePixels, NearQuadWinsWhateverTheOrder)
{
    const int nearModel = Quad(-30, -30, 30, 30, 0, -1, false);
    const int farBuffer = Scene_FrozenQuad(-60, -60, 60, 60, 50, 0x0000FF);  // red
    for (bool modelFirst : {true, false}) {
        GR_Clear(0xFF000000u, 0, 3, 1.0f);
        if (modelFirst) {
            Call("d3d_model_draw", nearModel, 0, 0, 0, textureId_);
            Call("vertex_submit", farBuffer, 4, -1);
        } else {
            Call("vertex_submit", farBuffer, 4, -1);
            Call("d3d_model_draw", nearModel, 0, 0, 0, textureId_);
        }
        const uint32_t centre = At(32, 24), edge = At(18, 24);
        EXPECT_NEAR(G(centre), 200, 3) << modelFirst;  // the textured grey of the near quad
        EXPECT_NEAR(R(centre), 200, 3) << modelFirst;
        EXPECT_GT(R(edge), 200) << modelFirst;  // the far red quad around it
        EXPECT_LT(G(edge), 10) << modelFirst;
    }
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(ScenePixels, CulledLitAndFogged)
{
    // Culling on: of two windings exactly one shows.
    Call("d3d_set_culling", 1);
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    Call("d3d_model_draw", Quad(-30, -10, -5, 10, 0, -1, false), 0, 0, 0, textureId_);
    Call("d3d_model_draw", Quad(5, -10, 30, 10, 0, -1, true), 0, 0, 0, textureId_);
    const bool forwardShows = G(At(24, 24)) > 100, reversedShows = G(At(40, 24)) > 100;
    ASSERT_NE(forwardShows, reversedShows);
    const bool back = !forwardShows;
    // Lit by a light shining away from the camera: the face whose normal meets it is brighter
    // than the same face with the normal turned away.
    Call("d3d_set_lighting", 1);
    Call("d3d_light_define_ambient", 0x202020);
    Call("d3d_light_define_direction", 0, 0, 0, 1, 0xFFFFFF);
    Call("d3d_light_enable", 0, 1);
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    Call("d3d_model_draw", Quad(-30, -10, -5, 10, 0, -1, back), 0, 0, 0, textureId_);
    Call("d3d_model_draw", Quad(5, -10, 30, 10, 0, 1, back), 0, 0, 0, textureId_);
    const uint32_t lit = At(24, 24), unlit = At(40, 24);
    EXPECT_NEAR(G(lit), 200, 4);
    EXPECT_NEAR(G(unlit), 25, 4);  // the ambient 0x20 times the texture's 200
    // Fog from 0 to 200 in blue: the quad at distance 100 is half blue.
    Call("d3d_set_fog", 1, 0xFF0000, 0, 200);
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    Call("d3d_model_draw", Quad(-30, -10, -5, 10, 0, -1, back), 0, 0, 0, textureId_);
    const uint32_t fogged = At(24, 24);
    EXPECT_NEAR(R(fogged), 100, 6);
    EXPECT_NEAR(B(fogged), 227, 6);
    EXPECT_EQ(errors_.count(), 0u);
}

// A block model drawn from its device buffers: the attributes point into the bound buffer by
// offset (no base address), and the block covers the middle of the view.
TEST_F(ScenePixels, ABlockModelDrawsFromItsBuffers)
{
    const int m = int(Num("d3d_model_create"));
    Call("d3d_model_block", m, -20, -20, -20, 20, 20, 20, 1, 1);
    GR_Clear(0xFF000000u, 0, 3, 1.0f);
    Call("d3d_model_draw", m, 0, 0, 0, textureId_);
    Call("d3d_model_draw", m, 0, 0, 0, textureId_);
    EXPECT_NEAR(G(At(32, 24)), 200, 4);  // the block's textured grey
    EXPECT_LT(G(At(2, 2)), 10);          // the cleared black beside it
    EXPECT_EQ(errors_.count(), 0u);
}

namespace {
int s_scenePixelsDraws = 0;
PlatformGL s_scenePixelsCounting;
}  // namespace

// A frozen buffer wholly outside the view (beside, above, behind the eye, past the far plane) is
// not sent to the device at all, as it would make no pixel; one reaching into the view, or
// around it, is.
TEST_F(ScenePixels, FrozenBuffersOutsideTheViewAreNotSent)
{
    s_scenePixelsCounting = *Platform_GL();
    s_scenePixelsCounting.DrawArrays = [](uint32_t mode, int32_t first, int32_t count) {
        s_scenePixelsDraws++;
        Platform_GL()->DrawArrays(mode, first, count);
    };
    g_GRDevice.gl = &s_scenePixelsCounting;
    const struct {
        float x1, y1, x2, y2, z;
        bool sent;
    } kCases[] = {
        {-10, -10, 10, 10, 0, true},        // in the middle
        {200, -10, 260, 10, 0, false},      // far to the right
        {-260, -10, -200, 10, 0, false},    // far to the left
        {-10, 150, 10, 180, 0, false},      // above
        {50, -10, 300, 10, 0, true},        // reaching in from the right
        {-10, -10, 10, 10, -150, false},    // behind the eye
        {-10, -10, 10, 10, 2000, false},    // past the far plane
        {-300, -300, 300, 300, 50, true},   // around the whole view
    };
    for (const auto& c : kCases) {
        const int vb = Scene_FrozenQuad(c.x1, c.y1, c.x2, c.y2, c.z, 0x00FF00);
        GR_Clear(0xFF000000u, 0, 3, 1.0f);
        VertexBatch_Flush();
        s_scenePixelsDraws = 0;
        Call("vertex_submit", vb, 4, -1);
        VertexBatch_Flush();
        EXPECT_EQ(s_scenePixelsDraws > 0, c.sent) << c.x1 << "," << c.y1 << " " << c.z;
        Call("vertex_delete_buffer", vb);
    }
    g_GRDevice.gl = Platform_GL();
    EXPECT_EQ(errors_.count(), 0u);
}
