// graphics/builtin_shaders.cpp: the built-in program sources, their build and the per-draw
// program selection.
#include "graphics/builtin_shaders.h"

#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/lights.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_format.h"

#include "core/console.h"
#include "platform/gl_functions.h"

namespace {
// Assembles GLSL sources from shared text plus defines, builds one program per family and variant,
// and picks one for each draw. The variant number is a set of bits that the source builder and the
// selection must read alike: 1 for fog, 2 for the alpha test and, for lit programs, the two above
// for the light slots. At a draw the game's own program comes first; otherwise the vertex format
// and the applied GPU state choose a built-in one. Either way the state's uniforms are uploaded
// and the attributes the draw feeds are enabled.
constexpr int kVariants[4] = {4, 4, 16, 4};
// An id of -1 means not built. The long row has room for four light buckets times the four fog and
// alpha-test combinations.
int32_t s_ids[4][16] = {{-1, -1, -1, -1}, {-1, -1, -1, -1},
                        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1}};
// Both are -1 when the latest selection used the game's program or found none.
int s_lastFamily = -1, s_lastVariant = -1;

// GLSL wants #version ahead of all else, so this text leads every source. LOWPREC is defined as
// nothing, which removes it from the uniform declarations below.
const char kHead[] = "#version 120\n#define LOWPREC \n";

// USE_FOG and MAX_VS_LIGHTS take effect only if defined ahead of this text. The fog factor is 0 at
// the start distance and 1 at the end: with 100 and 300, a view depth of 200 gives 0.5. The normal
// is negated because the light vectors run from the light towards the surface. A point light has
// full strength inside its range and none outside. Ambient is added after the vertex colour is
// multiplied in, and alpha passes through unlit.
const char kVertexCommon[] = R"(#define MATRIX_VIEW 0
#define MATRIX_PROJECTION 1
#define MATRIX_WORLD 2
#define MATRIX_WORLD_VIEW 3
#define MATRIX_WORLD_VIEW_PROJECTION 4
#define MATRICES_MAX 5
uniform mat4 cl_Matrices[MATRICES_MAX];
uniform bool cl_LightingEnabled;
uniform bool cl_VS_FogEnabled;
uniform float cl_FogStart;
uniform float cl_RcpFogRange;
#ifndef MAX_VS_LIGHTS
#define MAX_VS_LIGHTS 8
#endif
#define MIRROR_WIN32_LIGHTING_EQUATION
struct LightEnv {
    vec4 ambientcol;
    vec4 m_dirLights_dir[MAX_VS_LIGHTS];
    vec4 m_dirLights_diffusecol[MAX_VS_LIGHTS];
    vec4 m_pointLights_posrange[MAX_VS_LIGHTS];
    vec4 m_pointLights_diffusecol[MAX_VS_LIGHTS];
};
uniform LightEnv u_LightEnv;
float CalcFogFactor(vec4 pos)
{
#ifdef USE_FOG
    vec4 viewpos = cl_Matrices[MATRIX_WORLD_VIEW] * pos;
    return (viewpos.z - cl_FogStart) * cl_RcpFogRange;
#else
    return 0.0;
#endif
}
vec4 DoDirLight(vec3 normal, vec4 dir, vec4 colour)
{
    return max(0.0, dot(normal, dir.xyz)) * colour;
}
vec4 DoPointLight(vec3 pos, vec3 normal, vec4 posrange, vec4 colour)
{
    vec3 d = pos - posrange.xyz;
    float l = length(d);
    d /= l;
#ifdef MIRROR_WIN32_LIGHTING_EQUATION
    float att = l < posrange.w ? 1.0 : 0.0;
#else
    float att = clamp(1.0 - l / posrange.w, 0.0, 1.0);
#endif
    return max(0.0, dot(normal, d)) * att * colour;
}
vec4 DoLighting(vec4 vertexcolour, vec4 objectpos, vec3 objectnormal)
{
    vec3 wsnormal = -normalize((cl_Matrices[MATRIX_WORLD] * vec4(objectnormal, 0.0)).xyz);
    vec3 wspos = (cl_Matrices[MATRIX_WORLD] * objectpos).xyz;
    vec4 acc = vec4(0.0);
    for (int i = 0; i < MAX_VS_LIGHTS; i++)
        acc += DoDirLight(wsnormal, u_LightEnv.m_dirLights_dir[i], u_LightEnv.m_dirLights_diffusecol[i]);
    for (int i = 0; i < MAX_VS_LIGHTS; i++)
        acc += DoPointLight(wspos, wsnormal, u_LightEnv.m_pointLights_posrange[i], u_LightEnv.m_pointLights_diffusecol[i]);
    acc = min(acc * vertexcolour + u_LightEnv.ambientcol, vec4(1.0));
    acc.a = vertexcolour.a;
    return acc;
}
)";

// A pixel whose alpha equals the reference value is discarded too. Fog changes only the colour,
// and the factor is clamped here because the vertex stage hands it over unclamped.
const char kFragmentCommon[] = R"(uniform sampler2D cl_BaseTexture;
uniform bool cl_PS_FogEnabled;
uniform LOWPREC vec4 cl_FogColour;
uniform bool cl_AlphaTestEnabled;
uniform LOWPREC float cl_AlphaRefValue;
void DoAlphaTest(vec4 colour)
{
#ifdef USE_ALPHATEST
    if (colour.a <= cl_AlphaRefValue)
        discard;
#endif
}
vec4 DoFog(vec4 colour, float fogval)
{
#ifdef USE_FOG
    colour.rgb = mix(colour.rgb, cl_FogColour.rgb, clamp(fogval, 0.0, 1.0));
#endif
    return colour;
}
)";

// The opening of every built-in vertex main: the position, its fog factor and its place on screen.
#define VERTEX_MAIN_START                                                                                              \
    "void main()\n{\n    vec4 pos = vec4(in_Position, 1.0);\n    v_fFog = CalcFogFactor(pos);\n"                       \
    "    gl_Position = cl_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;\n    gl_PointSize = 1.0;\n"
// The close of every built-in fragment main: the alpha test, then fog.
#define FRAGMENT_MAIN_END "    DoAlphaTest(colour);\n    gl_FragColor = DoFog(colour, v_fFog);\n}\n"

// The raw string is closed around the macro so that the compiler joins the three pieces into one
// literal; a macro name inside the raw text would not be expanded.
const char kVertexTextured[] = R"(attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
varying float v_fFog;
)" VERTEX_MAIN_START R"(    v_vColour = in_Colour;
    v_vTexcoord = in_TextureCoord;
}
)";

// Lighting is worked out per vertex, so the lit colour reaches the fragment stage as an ordinary
// vertex colour and the textured fragment source serves here too.
const char kVertexLit[] = R"(attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
varying float v_fFog;
)" VERTEX_MAIN_START R"(    v_vColour = DoLighting(in_Colour, pos, in_Normal);
    v_vTexcoord = in_TextureCoord;
}
)";

// Declares no texture coordinate, so vertices holding only position and colour can feed it.
const char kVertexUntextured[] = R"(attribute vec3 in_Position;
attribute vec4 in_Colour;
varying vec4 v_vColour;
varying float v_fFog;
)" VERTEX_MAIN_START R"(    v_vColour = in_Colour;
}
)";

const char kFragmentTextured[] = R"(varying vec4 v_vColour;
varying vec2 v_vTexcoord;
varying float v_fFog;
void main()
{
    vec4 colour = v_vColour * texture2D(cl_BaseTexture, v_vTexcoord);
)" FRAGMENT_MAIN_END;

const char kFragmentUntextured[] = R"(varying vec4 v_vColour;
varying float v_fFog;
void main()
{
    vec4 colour = v_vColour;
)" FRAGMENT_MAIN_END;
#undef VERTEX_MAIN_START
#undef FRAGMENT_MAIN_END
}  // namespace

// One source text.
std::string Shader_BuildSource(int family, int v, bool vertex)
{
    std::string s = kHead;
    if (v & 1)
        s += "#define USE_FOG\n";
    if (v & 2)
        s += "#define USE_ALPHATEST\n";
    // For example v = 13 is binary 1101: fog on, alpha test off, and bucket 3, which gives 1 << 3
    // = 8 slots of each light kind.
    if (family == kFamilyLit)
        s += "#define MAX_VS_LIGHTS " + std::to_string(1 << ((v >> 2) & 3)) + "\n";
    s += vertex ? kVertexCommon : kFragmentCommon;
    // The two textured families without lighting share this source; they differ only in the vertex
    // format that selects them.
    if (vertex)
        s += family == kFamilyLit ? kVertexLit : family == kFamilyUntextured ? kVertexUntextured : kVertexTextured;
    else
        s += family == kFamilyUntextured ? kFragmentUntextured : kFragmentTextured;
    return s;
}

// Builds what is missing.
bool Shader_BuildDefaults()
{
    bool ok = true;
    for (int f = 0; f < 4; f++) {
        // Variant 0 stands for the whole family: once it has an id the family is skipped, and if
        // its build failed the family is tried again on the next call.
        if (s_ids[f][0] != -1)
            continue;
        for (int v = 0; v < kVariants[f]; v++) {
            std::string error;
            s_ids[f][v] = Shader_CreateProgram(Shader_BuildSource(f, v, true).c_str(),
                                               Shader_BuildSource(f, v, false).c_str(), &error);
            ok = ok && s_ids[f][v] != -1;
        }
    }
    return ok;
}

// Every id -1.
void Shader_ResetDefaults()
{
    // Only forgets the ids and deletes no program; the next Shader_BuildDefaults then builds every
    // family anew.
    for (auto& fam : s_ids)
        for (auto& id : fam)
            id = -1;
}

// A built-in id.
int32_t Shader_DefaultProgram(int family, int variant)
{
    if (family < 0 || family > 3 || variant < 0 || variant >= kVariants[family])
        return -1;
    return s_ids[family][variant];
}

// Bucket of n lights.
int Shader_LightBucket(int n)
{
    // Rounds the number of lights up to a power of two: 3 lights give bucket 2, that is 4 slots.
    // No lights still give bucket 0 with one slot.
    static constexpr int k[9] = {0, 0, 1, 2, 2, 3, 3, 3, 3};
    return k[n < 0 ? 0 : n > 8 ? 8 : n];
}

// The last choice.
void Shader_LastSelection(int* family, int* variant)
{
    *family = s_lastFamily;
    *variant = s_lastVariant;
}

// Fog uniforms.
void Shader_UploadFog(const ShaderProgram* p)
{
    const GPUAppliedMirror& m = g_GPUApplied;
    const int32_t on = m.fog ? 1 : 0;
    const float range = m.fogEnd - m.fogStart;
    // The shader multiplies by this reciprocal. An end at or before the start would divide by zero
    // or turn the fog round, so 1 stands in.
    const float rcp = range > 0 ? 1.0f / range : 1.0f;
    Shader_UploadInts(p->stdUniform[kUVSFogEnabled], 1, 1, &on, false);
    Shader_UploadInts(p->stdUniform[kUPSFogEnabled], 1, 1, &on, false);
    Shader_UploadFloats(p->stdUniform[kUFogStart], 1, 1, &m.fogStart);
    Shader_UploadFloats(p->stdUniform[kURcpFogRange], 1, 1, &rcp);
    Shader_UploadFloats(p->stdUniform[kUFogColour], 4, 1, m.fogColour);
}

// Light uniforms, count slots of each kind.
void Shader_UploadLights(const ShaderProgram* p, int count)
{
    float dir[8][4], dirCol[8][4], pos[8][4], posCol[8][4];
    int nd = 0, np = 0;
    const GRLightTable& t = g_GRLights;
    for (int i = 0; i < 8; i++) {
        if (!(t.enabledMask & (1 << i)) || (t.type[i] != 0 && t.type[i] != 1))
            continue;
        // Type 0 goes to the directional arrays and type 1 to the point arrays, each filled from
        // its own slot 0, so the lights end up packed whatever gaps the table has.
        float(*v)[4] = t.type[i] == 0 ? dir : pos;
        float(*c)[4] = t.type[i] == 0 ? dirCol : posCol;
        int& n = t.type[i] == 0 ? nd : np;
        // The limit holds for each kind separately; further lights of a full kind are dropped.
        if (n >= count)
            continue;
        // The fourth component carries the range, which the shader reads for point lights only.
        v[n][0] = t.position[i][0], v[n][1] = t.position[i][1], v[n][2] = t.position[i][2], v[n][3] = t.range[i];
        for (int k = 0; k < 4; k++)
            c[n][k] = t.colour[i][k];
        n++;
    }
    // The shader loops over all its slots, and these arrays start out uninitialised, so unused
    // slots need a black colour to add nothing. count must not exceed 8, the size of the arrays.
    for (int i = nd; i < count; i++)
        dir[i][0] = 0, dir[i][1] = 1, dir[i][2] = 0, dir[i][3] = 1, dirCol[i][0] = dirCol[i][1] = dirCol[i][2] = dirCol[i][3] = 0;
    for (int i = np; i < count; i++)
        pos[i][0] = 0, pos[i][1] = 1, pos[i][2] = 0, pos[i][3] = 1, posCol[i][0] = posCol[i][1] = posCol[i][2] = posCol[i][3] = 0;
    Shader_UploadFloats(p->stdUniform[kULightAmbient], 4, 1, t.ambient);
    Shader_UploadFloats(p->stdUniform[kULightDirDir], 4, count, &dir[0][0]);
    Shader_UploadFloats(p->stdUniform[kULightDirColour], 4, count, &dirCol[0][0]);
    Shader_UploadFloats(p->stdUniform[kULightPointPosRange], 4, count, &pos[0][0]);
    Shader_UploadFloats(p->stdUniform[kULightPointColour], 4, count, &posCol[0][0]);
}

// The program for a draw.
const ShaderProgram* Shader_SelectForFormat(int format)
{
    Shader_BeginAttributes();
    // Bits for what a vertex holds: 1 position, 2 colour, 4 texture coordinate, 8 normal. Formats
    // not recognised below count as having all four.
    uint32_t usages = 15;
    if (format & kVertexFormatUserBit) {
        usages = 0;
        if (const VertexFormat* f = VertexFormat_Find(format))
            for (const VertexElement& e : f->elements)
                usages |= e.usage == kUsagePosition ? 1u : e.usage == kUsageColour ? 2u
                        : e.usage == kUsageTexcoord ? 4u : e.usage == kUsageNormal ? 8u : 0u;
    } else if (format == 16) {
        // 16 and 24 are the byte sizes of BatchVertex and BatchVertexUV, the second adding texture
        // coordinates.
        usages = 3;
    } else if (format == 24) {
        usages = 7;
    }
    const GPUAppliedMirror& m = g_GPUApplied;
    Shader_CommitMatrices();
    const ShaderProgram* p = Shader_UseGameProgram();
    int lightCount = 0;
    s_lastFamily = s_lastVariant = -1;
    if (!p) {
        const int v = (m.fog ? 1 : 0) + (m.alphaTest ? 2 : 0);
        int family = -1, variant = v;
        // The set must match exactly: position, colour and normal without texture coordinates (11)
        // fits no family, and without a game program the result is null. Lighting counts only for
        // vertices with all four parts.
        if (usages == 15) {
            if (m.lighting) {
                const int bucket = Shader_LightBucket(g_GRLights.count);
                family = kFamilyLit;
                variant = v + 4 * bucket;
                // Must equal the MAX_VS_LIGHTS built into this variant: 5 lights give bucket 3,
                // variant v + 12 and 8 slots.
                lightCount = 1 << bucket;
            } else {
                family = kFamilyTexturedNoNormal;
            }
        } else if (usages == 7) {
            family = kFamilyTextured;
        } else if (usages == 3) {
            family = kFamilyUntextured;
        }
        p = family < 0 ? nullptr : Shader_GetProgram(s_ids[family][variant]);
        if (!p)
            return nullptr;
        s_lastFamily = family;
        s_lastVariant = variant;
        Shader_BindNow(s_ids[family][variant]);
        Shader_UploadMatrices(p->stdUniform[kUMatrices], 4, kMatricesMax, &g_Matrices[0][0], false);
    }
    if (m.fog)
        Shader_UploadFog(p);
    if (m.alphaTest) {
        const int32_t one = 1;
        // Brings the 0 to 255 reference onto the shader's 0 to 1 alpha scale; 128 becomes about
        // 0.502.
        const float ref = float(m.alphaRef) / 255.0f;
        Shader_UploadInts(p->stdUniform[kUAlphaTestEnabled], 1, 1, &one, false);
        Shader_UploadFloats(p->stdUniform[kUAlphaRefValue], 1, 1, &ref);
    }
    // Stays 0 unless a lit built-in was chosen, so a game program gets no light uniforms from
    // here.
    if (lightCount)
        Shader_UploadLights(p, lightCount);
    const ShaderProgram& q = *p;
    if ((format & kVertexFormatUserBit) && !q.attributes.empty()) {
        const VertexFormat* f = VertexFormat_Find(format);
        for (const ShaderAttribute& a : q.attributes)
            for (const VertexElement& e : f->elements)
                if (e.usage == a.usage && e.usageIndex == a.usageIndex) {
                    Shader_EnableAttribute(a.location);
                    break;
                }
    } else {
        // The fixed formats, and programs with no attribute list, use the four standard locations,
        // limited to what the vertex holds.
        if (usages & 1)
            Shader_EnableAttribute(q.attrPosition);
        if (usages & 8)
            Shader_EnableAttribute(q.attrNormal);
        if (usages & 2)
            Shader_EnableAttribute(q.attrColour);
        if (usages & 4)
            Shader_EnableAttribute(q.attrTexcoord);
    }
    Shader_EndAttributes();
    return p;
}
