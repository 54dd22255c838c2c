// Game shaders on a real OpenGL context: the SHDR records, compile failures with their text,
// sampler stages, uniform handles and uploads, and the shader builtins.
#include "builtins/shader_builtins.h"
#include "datafile/writer.h"
#include "graphics/draw_2d.h"
#include "graphics/graphics_device.h"
#include "graphics/lights.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/shader_table.h"
#include "graphics/vertex_batch.h"
#include "platform/gl_functions.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"
#include "support/gl_offscreen.h"
#include "support/scene_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
const char kVertex[] = R"(#version 120
attribute vec3 in_Position;
attribute vec2 in_Extra;
uniform mat4 cl_Matrices[5];
varying vec2 v_uv;
void main() { v_uv = in_Extra; gl_Position = cl_Matrices[4] * vec4(in_Position, 1.0); }
)";
const char kFragment[] = R"(#version 120
uniform sampler2D u_Second;
uniform sampler2D cl_BaseTexture;
uniform vec2 u_Tint;
varying vec2 v_uv;
void main() { gl_FragColor = vec4(u_Tint, 0.0, 1.0) * texture2D(cl_BaseTexture, v_uv) * texture2D(u_Second, v_uv); }
)";

int s_matrixUploads = 0, s_floatUploads = 0, s_programSwitches = 0;
float s_lastFloats[4];
float s_lastWorldX = 0;  // the world matrix's x translation in the last five matrices sent
PlatformGL s_counting;

// A data image holding an SHDR payload of three records: good, broken, and one without the
// second source pair.
struct Image {
    std::vector<uint8_t> bytes;
    size_t payload = 0;
    // Appends a u32.
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    // Appends a text; its offset.
    uint32_t Text(const char* t)
    {
        const uint32_t at = uint32_t(bytes.size());
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        while (bytes.size() % 4)
            bytes.push_back(0);
        return at;
    }
};

Image MakeImage()
{
    Image im;
    im.U32(0);  // a leading word: offset 0 means none
    struct Rec { const char* name; const char* vs; const char* fs; };
    const Rec recs[3] = {{"sh_good", kVertex, kFragment}, {"sh_broken", "#version 120\nvoid main() { nope }\n", kFragment},
                         {"sh_empty", nullptr, nullptr}};
    std::vector<uint32_t> names, vss, fss;
    for (const Rec& r : recs) {
        names.push_back(im.Text(r.name));
        vss.push_back(r.vs ? im.Text(r.vs) : 0);
        fss.push_back(r.fs ? im.Text(r.fs) : 0);
    }
    const uint32_t a0 = im.Text("in_Position"), a1 = im.Text("in_Extra");
    std::vector<uint32_t> at;
    for (int i = 0; i < 3; i++) {
        at.push_back(uint32_t(im.bytes.size()));
        im.U32(names[size_t(i)]);
        im.U32(1);
        im.U32(0), im.U32(0), im.U32(vss[size_t(i)]), im.U32(fss[size_t(i)]);
        im.U32(0), im.U32(0), im.U32(0), im.U32(0);
        im.U32(2), im.U32(a0), im.U32(a1);
    }
    im.payload = im.bytes.size();
    im.U32(4);
    im.U32(at[0]), im.U32(0), im.U32(at[1]), im.U32(at[2]);
    return im;
}

class GameShaders : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        if (!gl_.Open(32, 32))
            GTEST_SKIP() << gl_.why;
        static const bool registered = (RegisterShaderBuiltins(), true);
        (void)registered;
        s_counting = *Platform_GL();
        s_counting.UniformMatrixfv = [](int32_t l, int32_t d, int32_t n, const float* v) {
            s_matrixUploads++;
            if (d == 4 && n == 5)
                s_lastWorldX = v[2 * 16 + 12];
            Platform_GL()->UniformMatrixfv(l, d, n, v);
        };
        s_counting.Uniformfv = [](int32_t l, int32_t c, int32_t n, const float* v) {
            s_floatUploads++;
            std::memcpy(s_lastFloats, v, sizeof(float) * size_t(c < 4 ? c : 4));
            Platform_GL()->Uniformfv(l, c, n, v);
        };
        s_counting.UseProgram = [](uint32_t program) {
            s_programSwitches++;
            Platform_GL()->UseProgram(program);
        };
        g_GRDevice.gl = &s_counting;
        image_ = MakeImage();
        Shader_LoadChunk(image_.bytes.data(), image_.bytes.size(), image_.bytes.data() + image_.payload,
                         image_.bytes.size() - image_.payload);
    }
    void TearDown() override
    {
        Shader_Reset();
        VertexBatch_Flush();
        Shader_FreeAll();
        g_GRDevice.gl = Platform_GL();
    }
    // Loads one game shader of the given fragment stage over a vertex stage that places positions
    // by the matrices (the file kept in file_).
    bool LoadPositionShader(const char* name, const char* fragment)
    {
        datafile::Writer w;
        datafile::ShaderRecord record;
        record.name = name;
        record.sources[2] = "#version 120\nattribute vec3 in_Position;\nuniform mat4 cl_Matrices[5];\n"
                            "void main() { gl_Position = cl_Matrices[4] * vec4(in_Position, 1.0); }\n";
        record.sources[3] = fragment;
        record.attributes = {"in_Position"};
        w.AddShader(record);
        return Scene_LoadShaders(w, file_);
    }
    // Draws a white quad over the 32 x 32 window; the pixel in its middle.
    uint32_t Quad()
    {
        struct V16 {
            float x, y, z;
            uint32_t colour;
        };
        auto* v = static_cast<V16*>(VertexBatch_Alloc(4, nullptr, 16, 6));
        const float xs[6] = {0, 32, 0, 32, 32, 0}, ys[6] = {0, 0, 32, 0, 32, 32};
        for (int i = 0; i < 6; i++)
            v[i] = V16{xs[i], ys[i], 0, 0xFFFFFFFFu};
        VertexBatch_Flush();
        return gl_.Pixel(16, 16);
    }
    GLOffscreen gl_;
    std::vector<uint8_t> file_;
    Image image_;
    OutputCapture out_;
    ErrorCapture errors_;
};
}  // namespace

TEST_F(GameShaders, RecordsBuildOrKeepTheirFailure)
{
    ASSERT_EQ(Shader_Count(), 3);
    EXPECT_EQ(Shader_Find("sh_broken"), 1);
    EXPECT_EQ(Num("shader_is_compiled", 0), 1);
    EXPECT_EQ(Num("shader_is_compiled", 1), 0);
    EXPECT_FALSE(Shader_Get(1)->error.empty());
    EXPECT_EQ(Shader_Get(1)->programId, -1);
    EXPECT_TRUE(out_.Contains("Error compiling shader:\n"));
    EXPECT_EQ(Shader_Get(2)->error, "Invalid shader");
    EXPECT_TRUE(out_.Contains("Invalid shader (is it marked as incompatible type for this target?) \"sh_empty\":\n"));
    Call("shader_is_compiled", 7);
    EXPECT_TRUE(errors_.Contains("Illegal shader handle"));
}

TEST_F(GameShaders, SamplersTakeStagesBaseFirst)
{
    EXPECT_EQ(Num("shader_get_sampler_index", 0, "cl_BaseTexture"), 0);
    EXPECT_EQ(Num("shader_get_sampler_index", 0, "u_Second"), 1);
    EXPECT_EQ(Num("shader_get_sampler_index", 0, "u_None"), -1);
    const ShaderProgram* p = Shader_GetProgram(Shader_Get(0)->programId);
    ASSERT_EQ(p->attributes.size(), 2u);
    EXPECT_EQ(p->attributes[1].usage, 4);
}

TEST_F(GameShaders, SelectingTwiceUploadsOnceAndUniformsTakeTheirComponents)
{
    s_matrixUploads = 0;
    Call("shader_set", 0);
    Call("shader_set", 0);
    EXPECT_EQ(s_matrixUploads, 1);
    EXPECT_EQ(Num("shader_current"), 0);
    const double tint = Num("shader_get_uniform", 0, "u_Tint");
    ASSERT_GE(tint, 0);
    s_floatUploads = 0;
    Call("shader_set_uniform_f", tint, 1, 2, 3);
    EXPECT_EQ(s_floatUploads, 1);
    EXPECT_EQ(s_lastFloats[0], 1.0f);
    EXPECT_EQ(s_lastFloats[1], 2.0f);
    Call("shader_set_uniform_f", -1, 1);  // no uniform: nothing
    EXPECT_EQ(s_floatUploads, 1);
    Call("shader_set", -1);
    EXPECT_EQ(Num("shader_current"), -1);
    Call("shader_set", 9);
    EXPECT_TRUE(errors_.Contains("Illegal shader handle"));
    EXPECT_EQ(Num("texture_get_texel_width", 123456789), 1);  // a number past the table names nothing
}

// Matrices changed while a game shader is current reach it once, at its next draw: a model placed
// by three changes, or placed and left undrawn, sends nothing until a draw, which sends the last.
TEST_F(GameShaders, MatrixChangesReachTheShaderAtItsNextDraw)
{
    Call("shader_set", 0);
    GR_Draw_Point(1, 1);
    VertexBatch_Flush();
    s_matrixUploads = 0;
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (float x : {2.0f, 3.0f, 4.0f}) {
        m[12] = x;
        GR_D3D_SetMatrix(kMatrixWorld, m);
    }
    EXPECT_EQ(s_matrixUploads, 0);
    GR_Draw_Point(1, 1);
    VertexBatch_Flush();
    EXPECT_EQ(s_matrixUploads, 1);
    EXPECT_EQ(s_lastWorldX, 4.0f);
    GR_Draw_Point(1, 1);  // nothing changed since: nothing sent
    VertexBatch_Flush();
    EXPECT_EQ(s_matrixUploads, 1);
    Call("shader_set", -1);
}

// A uniform is sent only when the program in use does not hold its value yet: the same value
// again sends nothing, a changed one is sent, and the program keeps what it holds while another
// program is in use between.
TEST_F(GameShaders, AUniformIsSentOnlyWhenItsValueChanges)
{
    Call("shader_set", 0);
    const double tint = Num("shader_get_uniform", 0, "u_Tint");
    ASSERT_GE(tint, 0);
    s_floatUploads = 0;
    Call("shader_set_uniform_f", tint, 1, 2);
    Call("shader_set_uniform_f", tint, 1, 2);
    EXPECT_EQ(s_floatUploads, 1);
    Call("shader_set_uniform_f", tint, 1, 5);
    EXPECT_EQ(s_floatUploads, 2);
    EXPECT_EQ(s_lastFloats[1], 5.0f);
    Call("shader_set_uniform_f", tint, 1, 2);
    EXPECT_EQ(s_floatUploads, 3);
    Call("shader_set", -1);
    GR_Draw_Point(1, 1);  // a built-in program in use meanwhile
    VertexBatch_Flush();
    Call("shader_set", 0);
    GR_Draw_Point(1, 1);
    VertexBatch_Flush();
    Call("shader_set_uniform_f", tint, 1, 2);
    EXPECT_EQ(s_floatUploads, 3);
    Call("shader_set_uniform_f", tint, 0, 2);
    EXPECT_EQ(s_floatUploads, 4);
}

// Which vertex stages place every vertex by the world-view-projection matrix alone (what lies
// outside the view can then be left out): the plain forms, directly or through a local, and the
// engine's own programs; not a stage that moves the position, writes gl_Position twice, changes
// the local, can write it through a parameter, or defines a name away.
TEST(ShaderPlacement, PlacesByMatricesOnlyInThePlainForms)
{
    const std::string head = "attribute vec3 in_Position;\nuniform mat4 cl_Matrices[5];\n";
    const struct {
        const char* body;
        bool plain;
    } kCases[] = {
        {"void main() { gl_Position = cl_Matrices[4] * vec4(in_Position, 1.0); }", true},
        {"void main()\n{\n    vec4 pos = vec4(in_Position, 1.0);\n    float d = (cl_Matrices[3] * pos).z;\n"
         "    gl_Position = cl_Matrices[4] * pos; // placed\n}", true},
        {"#define MATRIX_WORLD_VIEW_PROJECTION 4\nvoid main() { gl_Position = cl_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0); }", true},
        {"#define MATRIX_WORLD_VIEW_PROJECTION 3\nvoid main() { gl_Position = cl_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0); }", false},
        {"void main() { gl_Position = cl_Matrices[4] * vec4(in_Position + vec3(0.0, 0.0, 5.0), 1.0); }", false},
        {"void main() { gl_Position = cl_Matrices[4] * vec4(in_Position, 1.0); gl_Position.x += 1.0; }", false},
        {"void main() { vec4 pos = vec4(in_Position, 1.0); pos.z += 3.0; gl_Position = cl_Matrices[4] * pos; }", false},
        {"void main() { vec4 pos = vec4(in_Position, 1.0); pos = pos * 2.0; gl_Position = cl_Matrices[4] * pos; }", false},
        {"void f(inout vec4 p) { p.x = 0.0; }\nvoid main() { vec4 pos = vec4(in_Position, 1.0); f(pos); gl_Position = cl_Matrices[4] * pos; }", false},
        {"#define pos other\nvoid main() { vec4 pos = vec4(in_Position, 1.0); gl_Position = cl_Matrices[4] * pos; }", false},
        {"void main() { gl_Position = cl_Matrices[2] * vec4(in_Position, 1.0); }", false},
        {"void main() { /* gl_Position = cl_Matrices[4] * vec4(in_Position, 1.0); */ gl_Position = vec4(in_Position, 1.0); }", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Shader_PlacesByMatrices(head + c.body), c.plain) << c.body;
}

// The engine's 28 built-in programs and the plain game program are known, once linked, to place
// by the matrices.
TEST_F(GameShaders, LinkedProgramsKnowTheirPlacement)
{
    int plain = 0;
    for (int32_t id = 0; id < 200; ++id)
        if (const ShaderProgram* p = Shader_GetProgram(id); p && p->program >= 0)
            plain += p->placesByMatrices ? 1 : 0;
    EXPECT_EQ(plain, 29);
}

TEST_F(GameShaders, TheWriterSHDRChunkLoads)
{
    datafile::Writer w;
    datafile::ShaderRecord good;
    good.name = "sh_written";
    good.sources[2] = kVertex;
    good.sources[3] = kFragment;
    good.attributes = {"in_Position", "in_Extra"};
    w.AddShader(good);
    w.AddShader(std::nullopt);
    datafile::ShaderRecord empty;
    empty.name = "sh_nothing";
    w.AddShader(empty);
    std::vector<uint8_t> file;
    ASSERT_TRUE(Scene_LoadShaders(w, file));
    ASSERT_EQ(Shader_Count(), 2);
    EXPECT_EQ(Shader_Find("sh_written"), 0);
    EXPECT_EQ(Num("shader_is_compiled", 0), 1);
    EXPECT_EQ(Shader_Get(1)->error, "Invalid shader");
    EXPECT_EQ(Shader_GetProgram(Shader_Get(0)->programId)->attributes.size(), 2u);
}

// A game shader receives the light store: colours times their enable, the ambient colour and
// the lighting flag.
TEST_F(GameShaders, LightsReachAGameShader)
{
    ASSERT_TRUE(LoadPositionShader("sh_lit", "#version 120\nuniform vec4 cl_Lights_Colour[8];\nuniform vec4 cl_AmbientColour;\n"
                                             "uniform bool cl_LightingEnabled;\n"
                                             "void main() { gl_FragColor = cl_LightingEnabled ? vec4(cl_Lights_Colour[1].rgb + "
                                             "cl_Lights_Colour[2].rgb + cl_AmbientColour.rgb, 1.0) : vec4(1.0); }\n"));
    ASSERT_EQ(Num("shader_is_compiled", 0), 1);
    GR_D3D_ResetLights();
    g_ScriptLights.colour[1][1] = 1.0f;  // green, enabled
    g_ScriptLights.enabled[1] = 1.0f;
    g_ScriptLights.colour[2][0] = 1.0f;  // red, disabled: multiplied by 0
    g_ScriptLights.ambient = 0xFF400000u;  // blue 0x40
    g_ScriptLights.lighting = true;
    GR_D3D_StartFrame();
    Call("shader_set", 0);
    EXPECT_EQ(Quad(), 0x00FF40FFu);
    Call("shader_reset");
    GR_D3D_EndFrame(false);
    GR_D3D_ResetLights();
}

// While a variant of a game program draws, values given to the program's uniforms are held for it
// without putting the program back in use: the variant catches up before its next draw, and the
// program itself is sent them when a value makes the draws its own again.
TEST_F(GameShaders, ValuesSetWhileAVariantDrawsReachTheProgram)
{
    ASSERT_TRUE(LoadPositionShader("sh_mode", "#version 120\n#pragma specialize(u_Mode, 1.0)\nuniform float u_Mode;\n"
                                              "uniform vec4 u_Colour;\n"
                                              "void main() { gl_FragColor = vec4(u_Colour.rgb * u_Mode, 1.0); }\n"));
    GR_D3D_StartFrame();
    Call("shader_set", 0);
    const double mode = Num("shader_get_uniform", 0, "u_Mode"), colour = Num("shader_get_uniform", 0, "u_Colour");
    ASSERT_GE(mode, 0);
    ASSERT_GE(colour, 0);
    Call("shader_set_uniform_f", mode, 1);
    Call("shader_set_uniform_f", colour, 1, 0, 0, 1);
    EXPECT_EQ(Quad(), 0xFF0000FFu);  // the variant with u_Mode written in
    s_programSwitches = 0;
    Call("shader_set_uniform_f", colour, 0, 1, 0, 1);
    EXPECT_EQ(s_programSwitches, 0);
    EXPECT_EQ(Quad(), 0x00FF00FFu);
    Call("shader_set_uniform_f", colour, 0, 0, 1, 1);
    Call("shader_set_uniform_f", mode, 0.6);
    EXPECT_EQ(s_programSwitches, 0);
    EXPECT_EQ(Quad(), 0x000099FFu);  // the program itself, with both values held for it
    EXPECT_EQ(s_programSwitches, 1);
    Call("shader_reset");
    GR_D3D_EndFrame(false);
}
