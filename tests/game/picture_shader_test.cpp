// tests/game/picture_shader_test.cpp: the game's picture adjustment program (content/shaders) on a
// real OpenGL context: a known colour drawn through it with packed picture settings comes out as
// the adjustment formula gives.
#include "builtins/shader_builtins.h"
#include "datafile/writer.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/shader_table.h"
#include "graphics/vertex_batch.h"
#include "support/builtin_calls.h"
#include "support/gl_offscreen.h"

#include "core/refarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
// A content file's text.
std::string Source(const char* name)
{
    std::ifstream in(std::string(SQ_CONTENT_SHADERS) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The adjustment of one colour channel set, as the content's README gives it.
void Adjust(double c[3], int packed)
{
    const double b = packed / 100, s = packed / 10 % 10, k = packed % 10;
    for (int i = 0; i < 3; i++)
        c[i] = (c[i] + (b - 5) * 0.05 - 0.5) * (1 + (k - 5) * 0.1) + 0.5;
    const double luma = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    for (int i = 0; i < 3; i++)
        c[i] = std::clamp(luma + (c[i] - luma) * (1 + (s - 5) * 0.2), 0.0, 1.0);
}

// One 24-byte vertex.
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class PictureShader : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        if (!gl_.Open(16, 16))
            GTEST_SKIP() << gl_.why;
        static const bool registered = (RegisterShaderBuiltins(), true);
        (void)registered;
        datafile::Writer w;
        const struct {
            const char *name, *vertex, *fragment;
        } kPrograms[] = {{"sh_picture", "picture.vsh", "picture.fsh"},
                         {"sh_fog_level", "fog.vsh", "fog_level.fsh"},
                         {"sh_fog_plain", "fog.vsh", "fog_plain.fsh"}};
        for (const auto& p : kPrograms) {
            datafile::ShaderRecord record;
            record.name = p.name;
            sources_.push_back(Source(p.vertex));
            record.sources[2] = sources_.back();
            sources_.push_back(Source(p.fragment));
            record.sources[3] = sources_.back();
            record.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
            w.AddShader(record);
        }
        std::string error;
        datafile::BuildInfo info;
        ASSERT_TRUE(w.Build(file_, error, &info)) << error;
        for (const datafile::ChunkInfo& c : info.chunks)
            if (c.tag == "SHDR")
                Shader_LoadChunk(file_.data(), file_.size(), file_.data() + c.offset + 8, c.length);
        GPUState_Reset();
        GR_D3D_StartFrame();
    }
    void TearDown() override
    {
        if (HasFailure() || IsSkipped())
            return;
        GR_D3D_EndFrame(false);
        Shader_Reset();
        VertexBatch_Flush();
        Shader_FreeAll();
        GPUState_Reset();
    }
    // Draws the whole window in colour (0xAABBGGRR) through the program with the packed settings;
    // the pixel in the middle.
    uint32_t Draw(uint32_t colour, double packed)
    {
        RValue params{};
        rvalue_set_real(array_lvalue(&params, 15), 0);
        rvalue_set_real(array_lvalue(&params, 0), packed);
        return DrawThrough(0, colour, params, 8, 8);
    }
    // Draws the whole window (world x and y 0 to 16 at z 0) in colour through a program with the
    // 16 parameters (freed); the pixel at (px, py).
    uint32_t DrawThrough(int shader, uint32_t colour, RValue& params, int px, int py)
    {
        Call("shader_set", shader);
        Call("shader_set_uniform_matrix_array", Num("shader_get_uniform", shader, "u_params"), params);
        rvalue_free(&params);
        auto* v = static_cast<V24*>(VertexBatch_Alloc(4, nullptr, 24, 6));
        const float xs[6] = {0, 16, 0, 16, 16, 0}, ys[6] = {0, 0, 16, 0, 16, 16};
        for (int i = 0; i < 6; i++)
            v[i] = V24{xs[i], ys[i], 0, colour, 0.5f, 0.5f};
        VertexBatch_Flush();
        Call("shader_reset");
        return gl_.Pixel(px, py);
    }
    GLOffscreen gl_;
    std::vector<std::string> sources_;
    std::vector<uint8_t> file_;
};
}  // namespace

TEST_F(PictureShader, SettingsChangeAKnownColourAsTheFormulaSays)
{
    // The picture program and both fog programs compile.
    for (int shader = 0; shader < 3; shader++)
        ASSERT_EQ(Num("shader_is_compiled", shader), 1) << shader;
    const uint32_t colour = 0xFF406080u;  // red 128, green 96, blue 64
    for (int packed : {0, 555, 955, 155, 537, 573}) {
        SCOPED_TRACE(packed);
        double c[3] = {128 / 255.0, 96 / 255.0, 64 / 255.0};
        if (packed != 0)
            Adjust(c, packed);
        const uint32_t p = Draw(colour, packed);
        EXPECT_NEAR(double(p >> 24), c[0] * 255, 2);
        EXPECT_NEAR(double((p >> 16) & 0xFF), c[1] * 255, 2);
        EXPECT_NEAR(double((p >> 8) & 0xFF), c[2] * 255, 2);
    }
    // Brightness 9 lifts every channel by a fifth of the range.
    EXPECT_NEAR(double(Draw(colour, 955) >> 24), 128 + 51, 2);
}

// The fog programs' blob shadow from the camera's entries 8 to 15: with mode 1 the floor under the
// hero darkens by 45 % at the hero's feet and not beyond 10 units; mode 0 draws none; a hero
// 60 above the floor casts a lighter one.
TEST_F(PictureShader, FogProgramsDrawTheHerosShadowOnTheFloor)
{
    const uint32_t grey = 0xFFC8C8C8u;  // 200 on every channel
    struct Case {
        double mode, heroZ;
        int px, py;
        double expected;
    };
    const double d = std::sqrt(0.5);  // the middle pixel's centre from the hero's feet
    const Case cases[] = {
        {1, 0, 8, 8, 200 * (1 - 0.45 * (1 - d / 10))},
        {0, 0, 8, 8, 200},
        {1, 0, 0, 0, 200},
        {1, 60, 8, 8, 200 * (1 - 0.45 * 0.5 * (1 - d / 5))},
    };
    for (int shader : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << shader << " " << c.mode << " " << c.heroZ << " " << c.px);
            RValue params{};
            const double values[16] = {0, 0, 0, 0, 1e6, 2e6, 1, 0, 8, 8, 200, c.mode, 8, 8, c.heroZ, -4};
            for (int i = 15; i >= 0; --i)
                rvalue_set_real(array_lvalue(&params, i), values[i]);
            const uint32_t p = DrawThrough(shader, grey, params, c.px, c.py);
            EXPECT_NEAR(double(p >> 24), c.expected, 3);
        }
    }
}

// The fog programs' distance fog, as a night level asks it (black, entries 0 to 2 at 0): a surface
// nearer the eye than the start keeps its colour, one past the end takes the fog colour, and
// between them it is mixed in proportion to its depth along the view, no darker; the plain program
// mixes the same with entry 6 at 1. The surface lies 16000 in front of the eye of the default view
// (which looks at the room from 16000 before it), so each range is set about that depth.
TEST_F(PictureShader, FogProgramsMixTowardTheFogColourOverTheirRange)
{
    const uint32_t grey = 0xFFC8C8C8u;  // 200 on every channel
    constexpr double kDepth = 16000;
    const struct {
        double start, end, expected;
    } cases[] = {{10, 180, 200}, {-100, 100, 100}, {-255, 85, 50}, {-170, 0, 0}, {-350, -180, 0}};
    for (int shader : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << shader << " " << c.start << " to " << c.end);
            RValue params{};
            const double values[16] = {0, 0, 0, 0, kDepth + c.start, kDepth + c.end, 1, 0, 8, 8, 200, 0, 8, 8, 0, -4};
            for (int i = 15; i >= 0; --i)
                rvalue_set_real(array_lvalue(&params, i), values[i]);
            const uint32_t p = DrawThrough(shader, grey, params, 8, 8);
            EXPECT_NEAR(double(p >> 24), c.expected, 3);
            EXPECT_NEAR(double((p >> 8) & 0xFF), c.expected, 3);
        }
    }
}
