// The deferred render state, the matrices, the vertex batch and the program choice, counted
// through a recording GL table (no context needed).
#include "graphics/builtin_shaders.h"
#include "graphics/gpu_state.h"
#include "graphics/lights.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/shader_table.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_format.h"
#include "support/console_capture.h"
#include "support/gl_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

namespace {
class RenderState : public ::testing::Test {
protected:
    GLCounter gl_;
    // Reserves a strip of n 16-byte vertices, each marked with tag * 10 + i in its x.
    void Strip(int n, int tag)
    {
        auto* v = static_cast<float*>(VertexBatch_Alloc(5, nullptr, 16, n));
        for (int i = 0; i < n; i++) {
            std::memset(v + i * 4, 0, 16);
            v[i * 4] = float(tag * 10 + i);
        }
    }
    // The x marks of the first n pending vertices.
    std::vector<int> Marks(int n) const
    {
        std::vector<int> out;
        const auto* v = reinterpret_cast<const float*>(VertexBatch_Data());
        for (int i = 0; i < n; i++)
            out.push_back(int(v[i * 4]));
        return out;
    }
};
}  // namespace

TEST_F(RenderState, AValueSetBackMakesNoGLCall)
{
    GPUState_SetState(kRSSrcBlend, 2);
    EXPECT_TRUE(GPUState_Pending());
    GPUState_SetState(kRSSrcBlend, 5);
    EXPECT_FALSE(GPUState_Pending());
    VertexBatch_Flush();
    EXPECT_EQ(gl_.Count("BlendFunc"), 0);

    GR_SetBlendMode(3);  // subtract: one BlendFunc per changed factor; alpha factors have no GL effect
    VertexBatch_Flush();
    EXPECT_EQ(gl_.Count("BlendFunc"), 2);
    gl_.Clear();
    GR_SetBlendMode(3);
    VertexBatch_Flush();
    EXPECT_EQ(gl_.Count("BlendFunc"), 0);
}

TEST_F(RenderState, AStateChangeSplitsDraws)
{
    Strip(4, 1);
    GPUState_SetState(kRSBlendEnable, 1);  // already applied: same draw
    Strip(4, 2);
    GPUState_SetState(kRSZWrite, 0);
    Strip(4, 3);
    VertexBatch_Flush();
    EXPECT_EQ(gl_.Count("DrawArrays"), 2);
}

TEST_F(RenderState, StackLimitsAndMessages)
{
    OutputCapture out;
    for (int i = 0; i < kGPUStackSize; i++) {
        GPUState_SetState(kRSAlphaRef, i + 1);
        GPUState_Push();
    }
    GPUState_SetState(kRSAlphaRef, 99);
    GPUState_Push();
    EXPECT_TRUE(out.Contains("GPU state stack has run out of space\n"));
    EXPECT_EQ(g_GPUState.stackCount, kGPUStackSize);
    GPUState_Pop();
    EXPECT_EQ(GPUState_GetState(kRSAlphaRef), 32);
    while (g_GPUState.stackCount > 0)
        GPUState_Pop();
    EXPECT_EQ(GPUState_GetState(kRSAlphaRef), 1);
    out.Clear();
    GPUState_Pop();  // underflow restores entry 0
    EXPECT_TRUE(out.Contains("Attempting to drop below bottom of GPU state stack\n"));
    EXPECT_EQ(GPUState_GetState(kRSAlphaRef), 1);
    GPUState_Reset();
}

TEST_F(RenderState, FogKeepsWholeDistances)
{
    GR_D3D_SetFog(true, 0x123456, 70000.0f, 90000.0f);
    EXPECT_EQ(GPUState_BitsFloat(GPUState_GetState(kRSFogStart)), 70000.0f);
    EXPECT_EQ(GPUState_BitsFloat(GPUState_GetState(kRSFogEnd)), 90000.0f);
    EXPECT_EQ(uint32_t(GPUState_GetState(kRSFogColour)), 0xFF123456u);
    GR_D3D_SetFog(false, 0, 0, 0);
    EXPECT_EQ(GPUState_GetState(kRSFogEnable), 0);
    EXPECT_EQ(GPUState_BitsFloat(GPUState_GetState(kRSFogStart)), 70000.0f);
    GPUState_Reset();
}

TEST_F(RenderState, StripsJoinWithDegenerateVertices)
{
    VertexBatch_Flush();
    Strip(4, 1);
    Strip(4, 2);
    VertexBatch_Alloc(5, nullptr, 16, 0);  // performs the pending join
    EXPECT_EQ(Marks(10), (std::vector<int>{10, 11, 12, 13, 13, 20, 20, 21, 22, 23}));
    VertexBatch_Flush();
    Strip(3, 1);
    Strip(2, 2);
    VertexBatch_Alloc(5, nullptr, 16, 0);
    EXPECT_EQ(Marks(8), (std::vector<int>{10, 11, 12, 12, 20, 20, 20, 21}));
    VertexBatch_Flush();
    EXPECT_EQ(gl_.Count("DrawArrays"), 2);
}

TEST_F(RenderState, LineStripsAndFansAreNeverJoined)
{
    for (int kind : {3, 6}) {
        gl_.Clear();
        VertexBatch_Alloc(kind, nullptr, 16, 3);
        VertexBatch_Alloc(kind, nullptr, 16, 3);
        VertexBatch_Flush();
        EXPECT_EQ(gl_.Count("DrawArrays"), 2) << kind;
    }
}

TEST_F(RenderState, TheBatchFlushesAtItsVertexAndByteLimits)
{
    VertexBatch_Alloc(4, nullptr, 16, 16372);
    VertexBatch_Alloc(4, nullptr, 16, 10);  // 16,382 > 16,381
    EXPECT_EQ(gl_.Count("DrawArrays"), 1);
    EXPECT_EQ(g_VertexBatch.count, 10);
    VertexBatch_Flush();
    // A user format 64 bytes wide: 9,216 vertices fill the bytes long before the vertex limit.
    VertexFormat_BuildBegin();
    for (int i = 0; i < 4; i++)
        VertexFormat_BuildAdd(kVertexFloat4, kUsageTexcoord, false);
    const int wide = VertexFormat_BuildEnd();
    gl_.Clear();
    VertexBatch_Alloc(4, nullptr, wide, 9000);
    auto* room = static_cast<uint8_t*>(VertexBatch_Alloc(4, nullptr, wide, 300));
    EXPECT_EQ(room, VertexBatch_Data());  // flushed first: 9,300 x 64 bytes would not fit
    EXPECT_EQ(g_VertexBatch.count, 300);
    std::memset(room, 0, 300 * 64);
    VertexBatch_Flush();
}

TEST_F(RenderState, TheFrameDrawsPendingVerticesBeforeItEnds)
{
    GR_D3D_StartFrame();
    VertexBatch_Alloc(4, nullptr, 16, 3);
    GR_D3D_EndFrame(true);
    EXPECT_EQ(gl_.Count("DrawArrays"), 1);
    EXPECT_EQ(g_VertexBatch.count, 0);
}

TEST_F(RenderState, SettingAMatrixDrawsWithTheOldOneFirst)
{
    VertexBatch_Alloc(4, nullptr, 16, 3);
    float m[16];
    Matrix_BuildRotationZ(m, 90);
    GR_D3D_SetMatrix(kMatrixWorld, m);
    ASSERT_GE(gl_.Count("DrawArrays"), 1);
    const auto& calls = gl_.Calls();
    // The draw came before the matrix was changed: the world-view products are recomputed after.
    EXPECT_EQ(g_VertexBatch.count, 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DrawArrays"), calls.end());
    float id[16];
    Matrix_Identity(id);
    GR_D3D_SetMatrix(kMatrixWorld, id);
}

// Attribute arrays stay on between draws: a run of draws reading the same arrays switches none,
// a draw reading fewer turns off only those it does not read, and one reading more turns on only
// the new ones.
TEST_F(RenderState, DrawsInARowKeepTheirAttributeArraysOn)
{
    struct Step {
        int format;
        int enables, disables;
    } steps[] = {{24, -1, -1}, {24, 0, 0}, {16, 0, 1}, {16, 0, 0}, {24, 1, 0}};
    for (const Step& s : steps) {
        gl_.Clear();
        VertexBatch_Alloc(4, nullptr, s.format, 3);
        VertexBatch_Flush();
        ASSERT_EQ(gl_.Count("DrawArrays"), 1);
        if (s.enables >= 0) {
            EXPECT_EQ(gl_.Count("EnableVertexAttribArray"), s.enables) << s.format;
            EXPECT_EQ(gl_.Count("DisableVertexAttribArray"), s.disables) << s.format;
        }
    }
    gl_.Clear();
    Shader_DisableAttributes();
    EXPECT_EQ(gl_.Count("DisableVertexAttribArray"), 3);  // position, colour and texture coordinates
}

TEST(Matrices, RowVectorConvention)
{
    float m[16], out[4];
    const float p[3] = {1, 0, 0};
    Matrix_BuildRotationZ(m, 90);
    Matrix_TransformPoint(m, p, out);
    EXPECT_NEAR(out[0], 0, 1e-6);
    EXPECT_NEAR(out[1], -1, 1e-6);
    float axis[3] = {0, 0, 2};
    Matrix_BuildRotationAxis(m, axis, 90);
    Matrix_TransformPoint(m, p, out);
    EXPECT_NEAR(out[1], 1, 1e-6);
    EXPECT_FLOAT_EQ(axis[2], 1);
    float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}, r[16];
    Matrix_Multiply(r, m, t);  // rotate, then translate
    Matrix_TransformPoint(r, p, out);
    EXPECT_NEAR(out[0], 5, 1e-6);
    EXPECT_NEAR(out[1], 7, 1e-6);
    Matrix_BuildOrtho(m, 0, 10, 1, 2);
    float id[16];
    Matrix_Identity(id);
    EXPECT_EQ(std::memcmp(m, id, 64), 0);
}

TEST_F(RenderState, ProgramVariantTable)
{
    struct Case {
        int format;
        bool fog, alpha, lighting;
        int pointLights;
        int family, variant;
    } cases[] = {
        {24, true, false, false, 0, kFamilyTextured, 1},
        {16, false, true, false, 0, kFamilyUntextured, 2},
        {36, true, true, false, 0, kFamilyTexturedNoNormal, 3},
        {36, false, false, true, 0, kFamilyLit, 0},
        {36, false, true, true, 3, kFamilyLit, 10},
        {36, true, false, true, 5, kFamilyLit, 13},
    };
    for (const Case& c : cases) {
        GR_D3D_ResetLights();
        for (int i = 0; i < 8; i++) {
            GR_D3D_LightDefinePoint(i, 0xFFFFFF, 0, 0, 0, 100);
            GR_D3D_LightEnable(i, i < c.pointLights);
        }
        GPUState_SetState(kRSFogEnable, c.fog);
        GPUState_SetState(kRSAlphaTest, c.alpha);
        GPUState_SetState(kRSLighting, c.lighting);
        VertexBatch_Flush();
        VertexBatch_Alloc(4, nullptr, c.format, 3);
        VertexBatch_Flush();
        int family, variant;
        Shader_LastSelection(&family, &variant);
        EXPECT_EQ(family, c.family) << c.format << " " << c.pointLights;
        EXPECT_EQ(variant, c.variant) << c.format << " " << c.pointLights;
    }
    GR_D3D_ResetLights();
    GPUState_Reset();
    // A user format of position and normal only has no program: nothing is drawn.
    VertexFormat_BuildBegin();
    VertexFormat_BuildAdd(kVertexFloat3, kUsagePosition, false);
    VertexFormat_BuildAdd(kVertexFloat3, kUsageNormal, false);
    const int posNormal = VertexFormat_BuildEnd();
    gl_.Clear();
    VertexBatch_Alloc(4, nullptr, posNormal, 3);
    VertexBatch_Flush();
    EXPECT_EQ(gl_.Count("DrawArrays"), 0);
}

TEST_F(RenderState, BuiltInSourcesCarryTheirSwitches)
{
    const std::string v = Shader_BuildSource(kFamilyLit, 13, true);
    EXPECT_EQ(v.rfind("#version 120\n#define LOWPREC \n#define USE_FOG\n#define MAX_VS_LIGHTS 8\n", 0), 0u);
    const std::string f = Shader_BuildSource(kFamilyUntextured, 2, false);
    EXPECT_NE(f.find("#define USE_ALPHATEST\n"), std::string::npos);
    EXPECT_EQ(f.find("#define USE_FOG"), std::string::npos);
}

TEST_F(RenderState, ACompileFailureKeepsItsTextAndFallsBack)
{
    OutputCapture out;
    GLCounter::FailCompiles("0:3: syntax error");
    std::string error;
    EXPECT_EQ(Shader_CreateProgram("bad vertex", "fragment", &error), -1);
    GLCounter::FailCompiles(nullptr);
    EXPECT_EQ(error, "0:3: syntax error");
    EXPECT_TRUE(out.Contains("Error compiling shader:\n0:3: syntax error\n"));
    EXPECT_TRUE(out.Contains("bad vertex"));
    // No game program: the draw takes the built-in one.
    VertexBatch_Alloc(4, nullptr, 24, 3);
    VertexBatch_Flush();
    int family, variant;
    Shader_LastSelection(&family, &variant);
    EXPECT_EQ(family, kFamilyTextured);
}

TEST_F(RenderState, ProgramRequestsCoalesce)
{
    const int32_t a = Shader_CreateProgram("v", "f", nullptr), b = Shader_CreateProgram("v", "f", nullptr);
    Shader_RequestProgram(a);
    VertexBatch_Flush();
    Shader_RequestProgram(a);
    Shader_RequestProgram(a);
    Shader_RequestProgram(b);
    Shader_RequestProgram(a);
    EXPECT_FALSE(Shader_ProgramChangePending());
    gl_.Clear();
    Shader_RequestProgram(b);
    VertexBatch_Flush();
    VertexBatch_Flush();
    EXPECT_EQ(gl_.Count("UseProgram"), 1);
    Shader_RequestProgram(-1);
    VertexBatch_Flush();
}

TEST_F(RenderState, ProgramsAreDeletedAndRelinkedAsSeparateSteps)
{
    const int32_t a = Shader_CreateProgram("v", "f", nullptr, {"in_Position", "in_Extra"});
    Shader_RequestProgram(a);
    VertexBatch_Flush();
    gl_.Clear();
    Shader_DeleteGLPrograms();
    EXPECT_EQ(Shader_GetProgram(a)->program, -1);
    EXPECT_GT(gl_.Count("DeleteProgram"), 0);
    EXPECT_EQ(Shader_GetProgram(a)->vertexSource, "v");  // the record and its texts stay
    gl_.Clear();
    Shader_LinkPending();
    EXPECT_NE(Shader_GetProgram(a)->program, -1);
    EXPECT_GT(gl_.Count("LinkProgram"), 0);
    EXPECT_EQ(Shader_GetProgram(a)->attributes.size(), 2u);
    EXPECT_EQ(Shader_ActiveProgram(), a);
    EXPECT_FALSE(Shader_ProgramChangePending());
    Shader_RequestProgram(-1);
    VertexBatch_Flush();
}

TEST(AttributeUsage, NamesToUsages)
{
    EXPECT_EQ(Shader_AttributeUsage("in_Position"), 1);
    EXPECT_EQ(Shader_AttributeUsage("in_Colour"), 2);
    EXPECT_EQ(Shader_AttributeUsage("in_Color16"), 2);
    EXPECT_EQ(Shader_AttributeUsage("in_Colour17"), 4);
    EXPECT_EQ(Shader_AttributeUsage("in_Normal"), 3);
    EXPECT_EQ(Shader_AttributeUsage("in_Extra"), 4);
}

namespace {
// The filters set on the bound texture, in call order.
std::vector<std::pair<uint32_t, int32_t>> s_filters;
void RecordFilter(uint32_t, uint32_t name, int32_t value)
{
    if (name == gl::kTextureMinFilter || name == gl::kTextureMagFilter)
        s_filters.emplace_back(name, value);
}
}  // namespace

// The white texture, whose texels are all alike, samples its nearest texel whatever filter the
// stage asks for (one fetch instead of four, the same colour); a real texture takes the stage's.
TEST_F(RenderState, TheWhiteTextureSamplesItsNearestTexel)
{
    gl_.table.TexParameteri = RecordFilter;
    GPUState_SetStageState(0, kSSMagFilter, 1);
    GPUState_SetStageState(0, kSSMinFilter, 1);
    Texture* page = Texture_Create(16, 16, 1, 0, kTexFormatRGBA);
    for (Texture* t : {page, static_cast<Texture*>(nullptr)}) {
        s_filters.clear();
        Texture_SetStage(0, t);
        std::map<uint32_t, int32_t> last;  // the filters the texture is left with
        for (const auto& [name, value] : s_filters)
            last[name] = value;
        const int32_t want = int32_t(t ? gl::kLinear : gl::kNearest);
        EXPECT_EQ(last, (std::map<uint32_t, int32_t>{{gl::kTextureMagFilter, want}, {gl::kTextureMinFilter, want}}))
            << (t ? "page" : "white");
    }
    Texture_SetStage(0, nullptr);
    Texture_Free(page);
    GPUState_Reset();
}

namespace {
// A linked program's record as the switches read it: a fog-like fragment text, its base sampler and
// its uniforms.
ShaderProgram VariantRecord(const std::string& fragment, bool secondSampler = false)
{
    ShaderProgram p;
    p.fragmentSource = fragment;
    p.samplers.push_back({"cl_BaseTexture", 1, 0});
    if (secondSampler)
        p.samplers.push_back({"u_detail", 2, 1});
    p.uniforms = {{"u_params", 3, gl::kFloatMat4, 4, 4, 16, 1},
                  {"u_tint", 4, gl::kFloatVec4, 4, 1, 4, 1},
                  {"u_weights[0]", 5, gl::kFloat, 1, 1, 1, 3},
                  {"u_glow", 6, gl::kBool, 1, 1, 1, 1},
                  {"cl_AlphaTestEnabled", 7, gl::kBool, 1, 1, 1, 1}};
    return p;
}
const char* const kVariantHead = "#version 120\nuniform sampler2D cl_BaseTexture;\nuniform mat4 u_params;\n";
}  // namespace

// A program's switches: the base texture taken as white where every read of it allows, and the
// pragmas that name one value of a uniform the game sets, with a literal of its type (at most five).
TEST(ShaderSwitches, TheTextsReadsAndPragmasGiveTheSwitches)
{
    const std::string read = "void main() { gl_FragColor = texture2D(cl_BaseTexture, v_uv) * u_params[1][3]; }\n";
    const std::string pragmas =
        "#pragma specialize(u_params[1][3], 555.0)\n#pragma specialize(u_tint[2], 1)\n"
        "#pragma specialize(u_weights[1], 0.5)\n#pragma specialize(u_glow, false)\n";
    struct Case {
        const char* what;
        std::string text;
        bool secondSampler;
        std::vector<std::string> reads;  // "" for the base texture
    } cases[] = {
        {"a read and four pragmas", kVariantHead + pragmas + read, false, {"", "u_params[1][3]", "u_tint[2]", "u_weights[1]", "u_glow"}},
        {"a second sampler", kVariantHead + read, true, {}},
        {"the texture handed to a function", std::string(kVariantHead) + "vec4 f(sampler2D s) { return texture2D(s, vec2(0.0)); }\n"
             "void main() { gl_FragColor = f(cl_BaseTexture); }\n", false, {}},
        {"a read that assigns", std::string(kVariantHead) + "void main() { vec2 uv; gl_FragColor = texture2D(cl_BaseTexture, uv = vec2(1.0)); }\n", false, {}},
        {"no read", std::string(kVariantHead) + "void main() { gl_FragColor = vec4(1.0); }\n", false, {}},
        {"pragmas that cannot hold",
         std::string(kVariantHead) +
             "#pragma specialize(cl_AlphaTestEnabled, false)\n#pragma specialize(u_missing, 1.0)\n"
             "#pragma specialize(u_params[1], 1.0)\n#pragma specialize(u_params[4][0], 1.0)\n"
             "#pragma specialize(u_glow, 1)\n#pragma specialize(u_tint[0], abc)\n#pragma specialize(u_weights[3], 0.0)\n" + read,
         false, {""}},
        {"a sixth pragma",
         kVariantHead + pragmas + "#pragma specialize(u_params[0][0], 1.0)\n#pragma specialize(u_params[0][1], 1.0)\n" + read,
         false, {"", "u_params[1][3]", "u_tint[2]", "u_weights[1]", "u_glow", "u_params[0][0]"}},
    };
    for (const Case& c : cases) {
        OutputCapture out;
        std::vector<std::string> reads;
        for (const ShaderSwitch& sw : Shader_FindSwitches(VariantRecord(c.text, c.secondSampler)))
            reads.push_back(sw.read);
        EXPECT_EQ(reads, c.reads) << c.what;
    }
    OutputCapture out;
    const std::vector<ShaderSwitch> sw = Shader_FindSwitches(VariantRecord(kVariantHead + pragmas + read));
    ASSERT_EQ(sw.size(), 5u);
    EXPECT_EQ(sw[1].element, 7);  // column 1, row 3
    EXPECT_EQ(sw[1].value, 555.0);
    EXPECT_EQ(sw[2].element, 2);
    EXPECT_EQ(sw[2].literal, "1.0");  // a float uniform's literal is written as a float
    EXPECT_EQ(sw[3].element, 1);
    EXPECT_EQ(sw[4].value, 0.0);
}

// A variant's text: the base texture's reads become white, a switch's reads (however spaced, not
// those of a longer name or another entry) become its literal.
TEST(ShaderSwitches, AVariantWritesItsValuesIn)
{
    ShaderProgram p = VariantRecord(std::string(kVariantHead) +
                                    "#pragma specialize(u_params[1][3], 555.0)\n"
                                    "void main() { float a = u_params [1] [3] + u_params[1][30] + my_u_params[1][3];\n"
                                    "  gl_FragColor = texture2D( cl_BaseTexture , f(v_uv, 2.0) ) * a; }\n");
    OutputCapture out;
    p.switches = Shader_FindSwitches(p);
    ASSERT_EQ(p.switches.size(), 2u);
    const std::string white = Shader_VariantSource(p, 1), neutral = Shader_VariantSource(p, 2), both = Shader_VariantSource(p, 3);
    EXPECT_NE(white.find("gl_FragColor = vec4(1.0) * a;"), std::string::npos) << white;
    EXPECT_NE(neutral.find("float a = (555.0) + u_params[1][30] + my_u_params[1][3];"), std::string::npos) << neutral;
    EXPECT_NE(neutral.find("texture2D( cl_BaseTexture"), std::string::npos);
    EXPECT_NE(both.find("float a = (555.0) +"), std::string::npos);
    EXPECT_EQ(both.find("texture2D"), std::string::npos);
    // A whole uniform's read: its declarations (after preprocessor lines too) keep the name.
    p = VariantRecord("#version 120\n#pragma specialize(u_glow, true)\nuniform bool u_glow;\nuniform float x, u_glow2;\n"
                      "void main() { uniformity(u_glow); }\n");
    p.switches = Shader_FindSwitches(p);
    ASSERT_EQ(p.switches.size(), 1u);
    const std::string glow = Shader_VariantSource(p, 1);
    EXPECT_NE(glow.find("\nuniform bool u_glow;\nuniform float x, u_glow2;\nvoid main() { uniformity((true)); }"), std::string::npos)
        << glow;
}

// A region's switch: its centre coordinates (a uniform read with or without a number added, or a
// number) and half sizes; the wrong count of arguments, a negative half size or a centre that reads
// no single value leave it out.
TEST(ShaderSwitches, ARegionsCentreAndSizesAreRead)
{
    const std::string read = "void main() { gl_FragColor = vec4(u_params[2][3]); }\n";
    OutputCapture out;
    const std::vector<ShaderSwitch> sw = Shader_FindSwitches(VariantRecord(
        kVariantHead + std::string("#pragma specialize_outside(u_params[2][3], 0.0, u_params[3][0], u_params[3][3] + 4.0, 2.5, 10, 10.0, 1.5)\n"
                                   "#pragma specialize_outside(u_params[2][3], 0.0, 1, 2, 3, 4, 5)\n"
                                   "#pragma specialize_outside(u_params[2][3], 0.0, 1, 2, 3, 4, 5, -6)\n"
                                   "#pragma specialize_outside(u_params[2][3], 0.0, u_params[3], 2, 3, 4, 5, 6)\n"
                                   "#pragma specialize_outside(u_params[2][3], 0.0, u_tint[1] - x, 2, 3, 4, 5, 6)\n") + read));
    ASSERT_EQ(sw.size(), 1u);
    EXPECT_TRUE(sw[0].region);
    EXPECT_EQ(sw[0].element, 11);
    EXPECT_EQ(sw[0].centre[0].uniform, 0);
    EXPECT_EQ(sw[0].centre[0].element, 12);
    EXPECT_EQ(sw[0].centre[0].offset, 0.0);
    EXPECT_EQ(sw[0].centre[1].element, 15);
    EXPECT_EQ(sw[0].centre[1].offset, 4.0);
    EXPECT_EQ(sw[0].centre[2].uniform, -1);
    EXPECT_EQ(sw[0].centre[2].offset, 2.5);
    EXPECT_EQ(sw[0].half[0], 10.0);
    EXPECT_EQ(sw[0].half[2], 1.5);
    EXPECT_EQ(out.lines().size(), 4u) << out.Text();
}

// A nearer switch: a name to define and a depth (a uniform read with or without a number added, or
// a number); a name that is no identifier or is GL's, a depth that reads no single value or the
// wrong count of arguments leave it out. Its variants define the name after the #version line.
TEST(ShaderSwitches, ANearerSwitchDefinesItsNameInItsVariants)
{
    const std::string body = "void main() {\n#ifndef FOG_NEAR\n  gl_FragColor = vec4(u_params[1][0]);\n#endif\n}\n";
    ShaderProgram p = VariantRecord(kVariantHead + std::string("#pragma specialize_nearer(FOG_NEAR, u_params[1][0] - 2)\n"
                                                               "#pragma specialize_nearer(FAR, 300)\n"
                                                               "#pragma specialize_nearer(1BAD, 3)\n"
                                                               "#pragma specialize_nearer(gl_Near, 3)\n"
                                                               "#pragma specialize_nearer(NAME)\n"
                                                               "#pragma specialize_nearer(NAME, u_params[1])\n"
                                                               "#pragma specialize_nearer(NAME, 3, 4)\n") + body);
    OutputCapture out;
    p.switches = Shader_FindSwitches(p);
    ASSERT_EQ(p.switches.size(), 2u);  // FOG_NEAR, FAR (the texture is not read)
    EXPECT_EQ(out.lines().size(), 5u) << out.Text();
    const ShaderSwitch& fog = p.switches[0];
    EXPECT_TRUE(fog.region);
    EXPECT_EQ(fog.define, "FOG_NEAR");
    EXPECT_EQ(fog.centre[0].element, 4);
    EXPECT_EQ(fog.centre[0].offset, -2.0);
    EXPECT_EQ(p.switches[1].centre[0].uniform, -1);
    EXPECT_EQ(p.switches[1].centre[0].offset, 300.0);
    const std::string near = Shader_VariantSource(p, 1), both = Shader_VariantSource(p, 3);
    EXPECT_EQ(near.rfind("#version 120\n#define FOG_NEAR 1\nuniform", 0), 0u) << near;
    EXPECT_NE(both.find("#define FOG_NEAR 1\n#define FAR 1\nuniform"), std::string::npos) << both;
    EXPECT_EQ(Shader_VariantSource(p, 2).find("FOG_NEAR 1"), std::string::npos);
    p.fragmentSource = "#pragma specialize_nearer(FOG_NEAR, 1.0)\nvoid main() {}";  // no #version: first
    EXPECT_EQ(Shader_VariantSource(p, 1).rfind("#define FOG_NEAR 1\n#pragma", 0), 0u);
}

// An opaque switch: a name to define, read as a switch of its own kind (not a region's); other
// forms are left out. Its variants define the name.
TEST(ShaderSwitches, AnOpaqueSwitchDefinesItsNameInItsVariants)
{
    ShaderProgram p = VariantRecord(kVariantHead + std::string("#pragma specialize_opaque(OPAQUE_DRAW)\n"
                                                               "#pragma specialize_opaque()\n"
                                                               "#pragma specialize_opaque(gl_Opaque)\n"
                                                               "#pragma specialize_opaque(A, B)\n"
                                                               "#pragma specialize_opaque(2D)\n") +
                                    "void main() {\n#ifndef OPAQUE_DRAW\n  discard;\n#endif\n}\n");
    OutputCapture out;
    p.switches = Shader_FindSwitches(p);
    ASSERT_EQ(p.switches.size(), 1u);
    EXPECT_TRUE(p.switches[0].opaque);
    EXPECT_FALSE(p.switches[0].region);
    EXPECT_EQ(p.switches[0].define, "OPAQUE_DRAW");
    EXPECT_EQ(Shader_VariantSource(p, 1).rfind("#version 120\n#define OPAQUE_DRAW 1\n", 0), 0u);
}

// The switches' reader takes outside text (the data file's shaders): pieces of pragmas, reads and
// texture calls in any order, broken or whole, read and written into every variant without harm.
TEST(ShaderSwitches, FuzzedTextsAreReadWithoutHarm)
{
    std::mt19937 rng(72);
    const std::vector<std::string> pieces = {"#pragma specialize", "_outside", "_nearer", "_opaque", "FOG_NEAR", "#version 120\n", "#", "pragma", "(", ")", ",", " ", "\n", "\t",
                                             "u_params", "u_tint", "u_weights", "u_glow", "cl_AlphaTestEnabled", "[", "]",
                                             "1", "3", "99999999999", "-", "+", "4.0", "1e", "true", "false", ".",
                                             "cl_BaseTexture", "texture2D", "sampler2D", "=", "++", "x", "\xFF", std::string(1, '\0')};
    for (int n = 0; n < 20000; n++) {
        std::string text = kVariantHead;
        const int count = int(rng() % 24);
        for (int k = 0; k < count; k++)
            text += pieces[rng() % pieces.size()];
        OutputCapture out;
        ShaderProgram p = VariantRecord(text, rng() % 4 == 0);
        p.switches = Shader_FindSwitches(p);
        ASSERT_LE(p.switches.size(), 6u) << text;
        for (uint32_t set = 1; set < (1u << p.switches.size()); set++)
            Shader_VariantSource(p, set);
    }
}
