// graphics/shader_program.cpp: compiling and linking programs, their tables, the deferred
// program choice and uniform uploads.
#include "graphics/shader_program.h"

#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/opaque_draws.h"
#include "graphics/shader_table.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"

#include "core/console.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>
#include <sstream>
#include <unordered_map>

namespace {
std::vector<ShaderProgram*> s_programs;
// The GL program in use, and the last values given to each of its uniforms by location: a
// value the program already holds is not sent again. Each value keeps how it was sent, so a
// variant of the program can be sent it the same way.
enum UploadKind : uint8_t { kUploadFloats, kUploadInts, kUploadMatrices };
struct HeldValue {
    UploadKind kind = kUploadFloats;
    uint8_t size = 0;  // components, or the matrix dimension
    std::vector<uint32_t> words;
    bool operator==(const HeldValue&) const = default;
};
uint32_t s_glProgram = 0;
std::unordered_map<uint64_t, HeldValue> s_uniformValues;
// Values given to a game program's own uniforms while another GL program was in use (one of its
// variants, say), keyed as above: what the program is to hold, sent when it is next put in use.
std::unordered_map<uint64_t, HeldValue> s_heldFor;
// The game program whose own uniforms the uploads now go to (null: the program in use).
const ShaderProgram* s_aim = nullptr;
// Uniform values sent so far (a variant catches up when this moved on).
uint64_t s_uploads = 1;
// The game program one of whose variants is in use (null: none is).
ShaderProgram* s_variantOf = nullptr;
bool s_variantsOn = true;
// The world box of the draw about to be made, when known.
bool s_drawBoxSet = false;
bool s_drawOpaque = false;  // the next draw's vertex colours are all opaque
uint32_t s_forcedRegions = 0;  // region switches taken as holding (a part of a draw in parts)
float s_drawLow[3], s_drawHigh[3];

void SendHeld(const PlatformGL& gl, int32_t location, const HeldValue& h);

uint64_t UniformKey(uint32_t program, int32_t location) { return uint64_t(program) << 32 | uint32_t(location); }

// glUseProgram, remembered; the program is sent the values held for it meanwhile.
void UseGLProgram(const PlatformGL& gl, uint32_t program)
{
    s_glProgram = program;
    s_variantOf = nullptr;
    gl.UseProgram(program);
    for (auto i = s_heldFor.begin(); i != s_heldFor.end();) {
        if (i->first >> 32 != program) {
            ++i;
            continue;
        }
        SendHeld(gl, int32_t(uint32_t(i->first)), i->second);
        s_uniformValues[i->first] = std::move(i->second);
        i = s_heldFor.erase(i);
    }
}

// What a game program's uniform is to hold: the value held for it, else the one it holds.
const HeldValue* GameValue(uint64_t key)
{
    auto held = s_heldFor.find(key);
    if (held != s_heldFor.end())
        return &held->second;
    auto sent = s_uniformValues.find(key);
    return sent == s_uniformValues.end() ? nullptr : &sent->second;
}

// Takes the bytes into a value; false when it held them already (a shorter upload of the same
// kind leaves the elements past it).
bool Absorb(HeldValue& held, const void* v, size_t bytes, UploadKind kind, int size)
{
    const size_t words = bytes / 4;
    const bool same = held.kind == kind && held.size == size;
    if (same && held.words.size() >= words && std::memcmp(held.words.data(), v, bytes) == 0)
        return false;
    if (!same || held.words.size() < words)
        held.words.resize(words);
    held.kind = kind;
    held.size = uint8_t(size);
    std::memcpy(held.words.data(), v, bytes);
    return true;
}

// True when nothing is to be sent now: the program in use already holds these bytes at the
// location, or they go to an aimed-at game program not in use (held for it). Else they are
// remembered as what the program in use will hold.
bool UniformHolds(int32_t location, const void* v, size_t bytes, UploadKind kind, int size)
{
    if (s_aim && s_aim->program >= 0 && uint32_t(s_aim->program) != s_glProgram) {
        const uint64_t key = UniformKey(uint32_t(s_aim->program), location);
        auto held = s_heldFor.find(key);
        if (held == s_heldFor.end()) {
            const HeldValue* sent = GameValue(key);
            held = s_heldFor.emplace(key, sent ? *sent : HeldValue{}).first;
        }
        if (Absorb(held->second, v, bytes, kind, size))
            ++s_uploads;
        return true;
    }
    if (!Absorb(s_uniformValues[UniformKey(s_glProgram, location)], v, bytes, kind, size))
        return true;
    ++s_uploads;
    return false;
}

// Forgets what a GL program held (its name is new, or was another program's).
void ForgetValues(uint32_t program)
{
    for (auto* values : {&s_uniformValues, &s_heldFor})
        for (auto i = values->begin(); i != values->end();)
            i = i->first >> 32 == program ? values->erase(i) : std::next(i);
}

// The value a uniform's element holds in the program (zero when never sent).
double HeldNumber(const ShaderProgram& p, int32_t uniform, int32_t element)
{
    const HeldValue* held = GameValue(UniformKey(uint32_t(p.program), p.uniforms[size_t(uniform)].location));
    if (!held || size_t(element) >= held->words.size())
        return 0;
    const uint32_t word = held->words[size_t(element)];
    if (held->kind == kUploadInts)
        return double(int32_t(word));
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

// A region coordinate as the program's values place it now.
double CoordValue(const ShaderProgram& p, const ShaderRegionCoord& c)
{
    return (c.uniform < 0 ? 0 : HeldNumber(p, c.uniform, c.element)) + c.offset;
}

// A region's box in the world as the program's values place it now, with a margin for the
// rounding of the positions a draw interpolates.
void RegionBox(const ShaderProgram& p, const ShaderSwitch& sw, double low[3], double high[3])
{
    for (int axis = 0; axis < 3; axis++) {
        const double centre = CoordValue(p, sw.centre[axis]);
        const double margin = 0.05 + 1e-4 * (std::fabs(centre) + sw.half[axis]);
        low[axis] = centre - sw.half[axis] - margin;
        high[axis] = centre + sw.half[axis] + margin;
    }
}

// One held value sent to a location of the program in use.
void SendHeld(const PlatformGL& gl, int32_t location, const HeldValue& h)
{
    const int per = h.kind == kUploadMatrices ? h.size * h.size : h.size;
    const int count = per > 0 ? int(h.words.size()) / per : 0;
    if (count <= 0)
        return;
    if (h.kind == kUploadMatrices)
        gl.UniformMatrixfv(location, h.size, count, reinterpret_cast<const float*>(h.words.data()));
    else if (h.kind == kUploadInts)
        gl.Uniformiv(location, h.size, count, reinterpret_cast<const int32_t*>(h.words.data()));
    else
        gl.Uniformfv(location, h.size, count, reinterpret_cast<const float*>(h.words.data()));
}

// Brings the variant in use up to every value the program holds.
void CatchUp(const PlatformGL& gl, const ShaderProgram& p, ShaderVariant& v)
{
    if (v.synced == s_uploads)
        return;
    for (size_t i = 0; i < p.uniforms.size() && i < v.locations.size(); i++) {
        const int32_t to = v.locations[i];
        const HeldValue* from = to == -1 ? nullptr : GameValue(UniformKey(uint32_t(p.program), p.uniforms[i].location));
        if (!from)
            continue;
        HeldValue& held = s_uniformValues[UniformKey(uint32_t(v.program->program), to)];
        if (held == *from)
            continue;
        held = *from;
        SendHeld(gl, to, held);
    }
    v.synced = s_uploads;
}

// Deletes a record's GL objects (when it has them and the device is there).
void DeleteGLObjects(ShaderProgram* p)
{
    if (g_GRDevice.ready) {
        const PlatformGL& gl = *g_GRDevice.gl;
        if (p->program >= 0)
            gl.DeleteProgram(uint32_t(p->program));
        if (p->vertexShader >= 0)
            gl.DeleteShader(uint32_t(p->vertexShader));
        if (p->fragmentShader >= 0)
            gl.DeleteShader(uint32_t(p->fragmentShader));
    }
    p->program = p->vertexShader = p->fragmentShader = -1;
}

// Deletes a program's variants (built again on their next use).
void FreeVariants(ShaderProgram* p)
{
    for (ShaderVariant& v : p->variants) {
        if (v.program) {
            DeleteGLObjects(v.program);
            delete v.program;
        }
        v = ShaderVariant{};
    }
    if (s_variantOf == p)
        s_variantOf = nullptr;
}
int32_t s_active = -1, s_requested = -1;
bool s_pending = false;
std::vector<uint32_t> s_enabled;  // the attribute arrays on, as GL has them
std::vector<uint32_t> s_wanted;   // those the draw being selected wants

const char* const kStdUniformNames[kUStdCount] = {
    "cl_Matrices", "cl_BaseTexture", "cl_LightingEnabled", "cl_VS_FogEnabled", "cl_FogStart", "cl_RcpFogRange",
    "cl_PS_FogEnabled", "cl_FogColour", "cl_AlphaTestEnabled", "cl_AlphaRefValue", "u_LightEnv.ambientcol",
    "u_LightEnv.m_dirLights_dir", "u_LightEnv.m_dirLights_diffusecol", "u_LightEnv.m_pointLights_posrange",
    "u_LightEnv.m_pointLights_diffusecol"};

// Keeps an error text.
void KeepError(std::string* error, const std::string& text)
{
    g_OutputConsole->Output("Copying error %s\n", text.c_str());
    if (error)
        *error = text;
}

// A GL info log.
std::string InfoLog(uint32_t object, bool program)
{
    const PlatformGL& gl = *g_GRDevice.gl;
    int32_t len = 0;
    (program ? gl.GetProgramiv : gl.GetShaderiv)(object, gl::kInfoLogLength, &len);
    if (len <= 1)
        len = 1024;
    std::string log(size_t(len), '\0');
    int32_t got = 0;
    (program ? gl.GetProgramInfoLog : gl.GetShaderInfoLog)(object, len, &got, log.data());
    log.resize(size_t(got > 0 ? got : 0));
    return log;
}

// Components of a GL type.
int32_t ComponentsOf(uint32_t t)
{
    switch (t) {
    case gl::kFloat: case gl::kInt: case gl::kBool: return 1;
    case gl::kFloatVec2: case gl::kIntVec2: case gl::kBoolVec2: case gl::kFloatMat2: return 2;
    case gl::kFloatVec3: case gl::kIntVec3: case gl::kBoolVec3: case gl::kFloatMat3: return 3;
    default: return 4;
    }
}

// Matrix dimension of a GL type.
int32_t DimensionOf(uint32_t t) { return t == gl::kFloatMat2 ? 2 : t == gl::kFloatMat3 ? 3 : t == gl::kFloatMat4 ? 4 : 1; }

// Samplers and uniforms of a linked program.
void BuildTables(ShaderProgram* p)
{
    const PlatformGL& gl = *g_GRDevice.gl;
    const uint32_t prog = uint32_t(p->program);
    ForgetValues(prog);
    UseGLProgram(gl, prog);
    int32_t n = 0;
    gl.GetProgramiv(prog, gl::kActiveUniforms, &n);
    struct Found { std::string name; uint32_t type; int32_t size; };
    std::vector<Found> found;
    bool hasBase = false;
    for (int32_t i = 0; i < n; i++) {
        char name[129] = {};
        int32_t len = 0, size = 0;
        uint32_t type = 0;
        gl.GetActiveUniform(prog, uint32_t(i), 128, &len, &size, &type, name);
        found.push_back({name, type, size});
        if (type == gl::kSampler2D && std::strcmp(name, "cl_BaseTexture") == 0)
            hasBase = true;
    }
    int32_t next = hasBase ? 1 : 0;
    p->samplers.clear();
    p->uniforms.clear();
    for (const Found& f : found) {
        if (f.type == gl::kSamplerCube)
            continue;
        const int32_t loc = gl.GetUniformLocation(prog, f.name.c_str());
        if (f.type == gl::kSampler2D) {
            const int32_t stage = f.name == "cl_BaseTexture" ? 0 : next++;
            gl.Uniformiv(loc, 1, 1, &stage);
            p->samplers.push_back({f.name, loc, stage});
            continue;
        }
        const int32_t c = ComponentsOf(f.type), d = DimensionOf(f.type);
        p->uniforms.push_back({f.name, loc, f.type, c, d, c * d, f.size});
    }
    UseGLProgram(gl, s_active >= 0 && Shader_GetProgram(s_active) ? uint32_t(Shader_GetProgram(s_active)->program) : 0);
}
}  // namespace

// Usage of an attribute name.
int32_t Shader_AttributeUsage(const std::string& n)
{
    if (n == "in_Position")
        return 1;
    if (n == "in_Normal")
        return 3;
    for (const char* stem : {"in_Colour", "in_Color"}) {
        const size_t l = std::strlen(stem);
        if (n.compare(0, l, stem) == 0) {
            const std::string rest = n.substr(l);
            if (rest.empty())
                return 2;
            if (rest.size() <= 2 && rest.find_first_not_of("0123456789") == std::string::npos && std::stoi(rest) <= 16)
                return 2;
        }
    }
    return 4;
}

// Compiles one stage.
uint32_t Shader_CompileStage(uint32_t stage, const char* source, std::string* error)
{
    if (!g_GRDevice.ready)
        return 0;
    const PlatformGL& gl = *g_GRDevice.gl;
    const uint32_t s = gl.CreateShader(stage);
    if (s == 0) {
        KeepError(error, "Could not create GL shader object\n");
        return 0;
    }
    gl.ShaderSource(s, source);
    gl.CompileShader(s);
    int32_t ok = 0;
    gl.GetShaderiv(s, gl::kCompileStatus, &ok);
    if (ok)
        return s;
    const std::string log = InfoLog(s, false);
    g_OutputConsole->Output("Error compiling shader:\n%s\n", log.c_str());
    g_OutputConsole->Output("\n%s\n", source);
    KeepError(error, log);
    gl.DeleteShader(s);
    return 0;
}

namespace {
// Compiles and links a record's texts, and reads its tables.
bool LinkStages(ShaderProgram* p, std::string* error, const std::vector<std::string>& attributes)
{
    if (!g_GRDevice.ready)
        return false;
    const PlatformGL& gl = *g_GRDevice.gl;
    const uint32_t vs = Shader_CompileStage(gl::kVertexShader, p->vertexSource.c_str(), error);
    if (!vs)
        return false;
    const uint32_t fs = Shader_CompileStage(gl::kFragmentShader, p->fragmentSource.c_str(), error);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    const uint32_t prog = gl.CreateProgram();
    if (!prog) {
        KeepError(error, "Could not create GL program object\n");
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        return false;
    }
    gl.AttachShader(prog, vs);
    gl.AttachShader(prog, fs);
    gl.LinkProgram(prog);
    int32_t ok = 0;
    gl.GetProgramiv(prog, gl::kLinkStatus, &ok);
    if (!ok) {
        const std::string log = InfoLog(prog, true);
        g_OutputConsole->Output("Error linking program:\n%s\n", log.c_str());
        KeepError(error, log);
        gl.DeleteProgram(prog);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        return false;
    }
    p->vertexShader = int32_t(vs);
    p->fragmentShader = int32_t(fs);
    p->program = int32_t(prog);
    p->placesByMatrices = Shader_PlacesByMatrices(p->vertexSource);
    p->attrPosition = gl.GetAttribLocation(prog, "in_Position");
    p->attrNormal = gl.GetAttribLocation(prog, "in_Normal");
    p->attrTexcoord = gl.GetAttribLocation(prog, "in_TextureCoord");
    p->attrColour = gl.GetAttribLocation(prog, "in_Colour");
    for (int i = 0; i < kUStdCount; i++)
        p->stdUniform[i] = gl.GetUniformLocation(prog, kStdUniformNames[i]);
    BuildTables(p);
    p->attributes.clear();
    for (const std::string& name : attributes) {
        ShaderAttribute a{name, gl.GetAttribLocation(prog, name.c_str()), Shader_AttributeUsage(name), 0};
        for (const ShaderAttribute& before : p->attributes)
            if (before.usage == a.usage)
                a.usageIndex++;
        p->attributes.push_back(a);
    }
    return true;
}

// The attribute names a program was linked with.
std::vector<std::string> AttributeNames(const ShaderProgram& p)
{
    std::vector<std::string> names;
    for (const ShaderAttribute& a : p.attributes)
        names.push_back(a.name);
    return names;
}

// Links the variant of a program for a set of its switches (once: a failure is kept, and the
// program draws as it is).
void BuildVariant(ShaderProgram* p, uint32_t set)
{
    ShaderVariant& v = p->variants[set - 1];
    auto* q = new ShaderProgram;
    q->vertexSource = p->vertexSource;
    q->fragmentSource = Shader_VariantSource(*p, set);
    std::string error;
    if (!LinkStages(q, &error, AttributeNames(*p))) {
        g_OutputConsole->Output("A variant of a shader could not be built; the shader draws as it is: %s\n", error.c_str());
        DeleteGLObjects(q);
        delete q;
        v.failed = true;
        return;
    }
    const PlatformGL& gl = *g_GRDevice.gl;
    UseGLProgram(gl, uint32_t(q->program));  // its samplers read the stages the program's read
    for (ShaderSampler& mine : q->samplers)
        for (const ShaderSampler& theirs : p->samplers)
            if (mine.name == theirs.name && mine.stage != theirs.stage) {
                mine.stage = theirs.stage;
                gl.Uniformiv(mine.location, 1, 1, &mine.stage);
            }
    v.program = q;
    for (const ShaderUniform& u : p->uniforms)
        v.locations.push_back(gl.GetUniformLocation(uint32_t(q->program), u.name.c_str()));
    v.synced = 0;
}

// A nearer switch's depth as the program's values place it now, less a margin for the rounding of
// the depths a draw interpolates: a point short of it is nearer than the depth.
double NearerLimit(const ShaderProgram& p, const ShaderSwitch& sw)
{
    const double depth = CoordValue(p, sw.centre[0]);
    return depth - 0.05 - 1e-4 * std::fabs(depth);
}

// A world point's depth along the view's axis.
double ViewDepth(const double point[3])
{
    const float* v = g_Matrices[kMatrixView];
    return point[0] * v[2] + point[1] * v[6] + point[2] * v[10] + v[14];
}

// The next draw's box corner k (bit 0: x high, bit 1: y high, bit 2: z high).
void DrawCorner(int k, double point[3])
{
    for (int axis = 0; axis < 3; axis++)
        point[axis] = (k >> axis) & 1 ? s_drawHigh[axis] : s_drawLow[axis];
}

// Whether a switch holds for the next draw: the base stage holds the white texture, or the
// uniform holds the value, or (a region's switch) the draw lies wholly outside the region, or
// wholly nearer than the depth, or is a part of a draw in parts where the switch holds.
bool SwitchHolds(const ShaderProgram& p, const ShaderSwitch& sw)
{
    if (sw.region && ((s_forcedRegions >> (&sw - p.switches.data())) & 1))
        return true;
    if (sw.opaque) {
        const GPUAppliedMirror& m = g_GPUApplied;
        const Texture* base = Texture_GetStage(0);
        return s_drawOpaque && m.alphaTest && m.alphaRef < 255 && (!base || base->opaque);
    }
    if (!sw.define.empty()) {
        if (!s_drawBoxSet || !p.placesByMatrices)
            return false;
        const double limit = NearerLimit(p, sw);
        for (int k = 0; k < 8; k++) {
            double corner[3];
            DrawCorner(k, corner);
            if (!(ViewDepth(corner) < limit))
                return false;
        }
        return true;
    }
    if (sw.read.empty())
        return Texture_StageHoldsWhite(0);
    if (HeldNumber(p, sw.uniform, sw.element) == sw.value)
        return true;
    if (!sw.region || !s_drawBoxSet || !p.placesByMatrices)
        return false;  // (a vertex stage that moves vertices puts them elsewhere than the box says)
    double low[3], high[3];
    RegionBox(p, sw, low, high);
    for (int axis = 0; axis < 3; axis++)
        if (s_drawHigh[axis] < low[axis] || s_drawLow[axis] > high[axis])
            return true;
    return false;
}
}  // namespace

// Links a program and finds its switches (its variants are built when first used).
bool Shader_LinkProgram(ShaderProgram* p, std::string* error, const std::vector<std::string>& attributes)
{
    OpaqueDraws_Flush();  // a held draw may be drawn with it
    FreeVariants(p);
    p->switches.clear();
    p->variants.clear();
    if (!LinkStages(p, error, attributes))
        return false;
    p->switches = Shader_FindSwitches(*p);
    p->variants.resize((size_t(1) << p->switches.size()) - 1);
    return true;
}

// A new program.
int32_t Shader_CreateProgram(const char* vertex, const char* fragment, std::string* error,
                             const std::vector<std::string>& attributes)
{
    if (!vertex || !fragment)
        return -1;
    auto* p = new ShaderProgram;
    p->vertexSource = vertex;
    p->fragmentSource = fragment;
    if (!Shader_LinkProgram(p, error, attributes)) {
        delete p;
        return -1;
    }
    s_programs.push_back(p);
    return int32_t(s_programs.size() - 1);
}

// The record of an id.
ShaderProgram* Shader_GetProgram(int32_t id)
{
    return id >= 0 && size_t(id) < s_programs.size() ? s_programs[size_t(id)] : nullptr;
}

// Records a request.
void Shader_RequestProgram(int32_t id)
{
    if (id == s_requested)
        return;
    s_requested = id;
    s_pending = id != s_active;
}

bool Shader_PlacesByMatrices(const std::string& vertexSource)
{
    std::string s;  // comments and white space out; defines taken aside, by name
    std::vector<std::pair<std::string, std::string>> defines;
    for (size_t i = 0; i < vertexSource.size(); ++i) {
        if (vertexSource.compare(i, 2, "//") == 0) {
            i = vertexSource.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (vertexSource.compare(i, 2, "/*") == 0) {
            i = vertexSource.find("*/", i + 2);
            if (i == std::string::npos)
                return false;
            ++i;
        } else if (vertexSource.compare(i, 7, "#define") == 0) {
            const size_t end = std::min(vertexSource.find('\n', i), vertexSource.size());
            std::istringstream line(vertexSource.substr(i + 7, end - i - 7));
            std::string name, value;
            line >> name >> value;
            defines.emplace_back(name, value);
            i = end;
        } else if (!std::isspace(static_cast<unsigned char>(vertexSource[i]))) {
            s += vertexSource[i];
        }
    }
    // Every write to a name: the name, an optional swizzle or index, then an assignment operator.
    const auto writes = [&s](const std::string& name) {
        const std::regex write("(^|[^\\w.])" + name + "(\\.\\w+|\\[[^\\]]*\\])?([-+*/]?=)(?!=)");
        return std::distance(std::sregex_iterator(s.begin(), s.end(), write), std::sregex_iterator());
    };
    static const std::regex place(
        "gl_Position=cl_Matrices\\[(4|MATRIX_WORLD_VIEW_PROJECTION)\\]\\*(vec4\\(in_Position,1\\.0?\\)|([A-Za-z_]\\w*));");
    std::smatch m;
    // One write of gl_Position, in the form; no parameter a function could write a vec4 through.
    if (writes("gl_Position") != 1 || !std::regex_search(s, m, place) || writes("cl_Matrices") != 0 ||
        s.find("outvec4") != std::string::npos)
        return false;
    const std::string local = m[3].matched ? m[3].str() : "";
    for (const auto& [name, value] : defines)  // a define of a name read here could stand for anything
        if (name == "gl_Position" || name == "cl_Matrices" || name == "in_Position" || name == "vec4" ||
            (!local.empty() && name == local) || (name == "MATRIX_WORLD_VIEW_PROJECTION" && value != "4"))
            return false;
    // The local: declared so (a declaration is not counted among the writes: a type name stands
    // before it) and never written after.
    return local.empty() || (s.find("vec4" + local + "=vec4(in_Position,1.0);") != std::string::npos && writes(local) == 0);
}

bool Shader_NextDrawPlacesByMatrices()
{
    const ShaderProgram* p = Shader_GetProgram(s_requested);
    return s_requested == -1 || (p && p->placesByMatrices);
}

// A change waits.
bool Shader_ProgramChangePending() { return s_pending; }

// Binds the requested program.
void Shader_CommitProgram()
{
    if (!s_pending)
        return;
    s_pending = false;
    s_active = s_requested;
    const ShaderProgram* p = Shader_GetProgram(s_active);
    if (g_GRDevice.ready)
        UseGLProgram(*g_GRDevice.gl, p ? uint32_t(p->program) : 0);
}

// The active program.
int32_t Shader_ActiveProgram() { return s_active; }

// Binds a built-in program at once (the game program choice is untouched).
void Shader_BindNow(int32_t id)
{
    const ShaderProgram* p = Shader_GetProgram(id);
    if (g_GRDevice.ready && p)
        UseGLProgram(*g_GRDevice.gl, uint32_t(p->program));
}

namespace {
// The fragment text with every texture2D(cl_BaseTexture, ...) read replaced by vec4(1.0); false
// unless cl_BaseTexture is declared once as a sampler and every other mention of it is such a
// read whose arguments assign nothing.
bool UntexturedSource(const std::string& f, std::string* out)
{
    static const std::string kName = "cl_BaseTexture", kRead = "texture2D", kSampler = "sampler2D";
    const auto inName = [&f](size_t i) {
        return i < f.size() && (std::isalnum(static_cast<unsigned char>(f[i])) || f[i] == '_');
    };
    // Where the word ending at `end` starts when it is `word`, else npos.
    const auto wordBefore = [&](size_t end, const std::string& word) {
        if (end < word.size() || f.compare(end - word.size(), word.size(), word) != 0)
            return std::string::npos;
        const size_t start = end - word.size();
        return start > 0 && inName(start - 1) ? std::string::npos : start;
    };
    const auto skipSpaceBack = [&f](size_t i) {
        while (i > 0 && std::isspace(static_cast<unsigned char>(f[i - 1])))
            --i;
        return i;
    };
    std::string text;
    size_t copied = 0;
    int declarations = 0, reads = 0;
    for (size_t i = f.find(kName); i != std::string::npos; i = f.find(kName, i + 1)) {
        if ((i > 0 && inName(i - 1)) || inName(i + kName.size()))
            continue;  // a longer name
        const size_t before = skipSpaceBack(i);
        if (wordBefore(before, kSampler) != std::string::npos) {
            ++declarations;
            continue;
        }
        if (before == 0 || f[before - 1] != '(')
            return false;
        const size_t call = wordBefore(skipSpaceBack(before - 1), kRead);
        if (call == std::string::npos)
            return false;
        size_t end = i + kName.size();
        for (int depth = 1; depth > 0; ++end) {
            if (end >= f.size())
                return false;
            depth += f[end] == '(' ? 1 : f[end] == ')' ? -1 : 0;
        }
        const std::string arguments = f.substr(i + kName.size(), end - i - kName.size());
        if (arguments.find('=') != std::string::npos || arguments.find("++") != std::string::npos ||
            arguments.find("--") != std::string::npos)
            return false;
        text += f.substr(copied, call - copied);
        text += "vec4(1.0)";
        copied = end;
        i = end - 1;
        ++reads;
    }
    if (declarations != 1 || reads == 0)
        return false;
    *out = text + f.substr(copied);
    return true;
}

// A uniform read in a text from `at`: a name, then up to two whole-number indices in brackets
// (white space allowed around them when `spaced`). The end of the read, or npos when no name
// starts there; the indices stop before a bracket that holds anything else.
size_t ParseRead(const std::string& t, size_t at, bool spaced, std::string* name, std::vector<int>* index)
{
    const auto wordChar = [&t](size_t i) {
        return i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_');
    };
    const auto skip = [&](size_t i) {
        while (spaced && i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
            ++i;
        return i;
    };
    if (!wordChar(at) || std::isdigit(static_cast<unsigned char>(t[at])))
        return std::string::npos;
    size_t end = at;
    while (wordChar(end))
        ++end;
    *name = t.substr(at, end - at);
    index->clear();
    while (index->size() < 3) {
        size_t i = skip(end);
        if (i >= t.size() || t[i] != '[')
            break;
        i = skip(i + 1);
        long value = 0;
        const size_t digits = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
            value = std::min(value * 10 + (t[i++] - '0'), 1000000L);
        i = skip(i);
        if (i == digits || i >= t.size() || t[i] != ']')
            break;
        index->push_back(int(value));
        end = i + 1;
    }
    return end;
}

// Whether the name at `at` is declared there: the statement it is in (its preprocessor lines left
// out) starts with "uniform".
bool InDeclaration(const std::string& text, size_t at)
{
    const size_t stop = text.find_last_of(";{}", at);
    size_t start = stop == std::string::npos ? 0 : stop + 1;
    for (;;) {
        start = text.find_first_not_of(" \t\r\n", start);
        if (start >= at || text[start] != '#')
            break;
        start = text.find('\n', start);
        if (start == std::string::npos || start >= at)
            return false;
    }
    return start < at && text.compare(start, 7, "uniform") == 0 &&
           (start + 7 < text.size() && std::isspace(static_cast<unsigned char>(text[start + 7])));
}

// The text with every read of a switch's uniform value (however spaced; not part of a longer name
// or a member, nor followed by a further index, nor its declaration) written as its literal.
std::string WriteIn(const std::string& text, const ShaderSwitch& sw)
{
    std::string name, readName;
    std::vector<int> index, readIndex;
    ParseRead(sw.read, 0, false, &readName, &readIndex);
    std::string out;
    size_t copied = 0;
    for (size_t i = text.find(readName); i != std::string::npos; i = text.find(readName, i + 1)) {
        if (i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_' || text[i - 1] == '.'))
            continue;
        const size_t end = ParseRead(text, i, true, &name, &index);
        if (end == std::string::npos || name != readName || index != readIndex)
            continue;
        size_t next = end;
        while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
            ++next;
        if ((next < text.size() && text[next] == '[') || InDeclaration(text, i))
            continue;
        out += text.substr(copied, i - copied) + "(" + sw.literal + ")";
        copied = end;
        i = end - 1;
    }
    return out + text.substr(copied);
}
}  // namespace

namespace {
// The uniform and element a read names ("name", "name[i]" or "name[i][j]", no white space): one
// value of a uniform the game sets. False with the reason otherwise.
bool ResolveRead(const ShaderProgram& p, const std::string& read, int32_t* uniform, int32_t* element, const char** why)
{
    std::string name;
    std::vector<int> index;
    if (ParseRead(read, 0, false, &name, &index) != read.size() || index.size() > 2) {
        *why = "it does not read a uniform";
        return false;
    }
    if (name.compare(0, 3, "cl_") == 0 || name.compare(0, 10, "u_LightEnv") == 0) {
        *why = "the engine sets that uniform";
        return false;
    }
    *uniform = -1;
    for (size_t u = 0; u < p.uniforms.size() && *uniform < 0; u++)
        if (p.uniforms[u].name == name || p.uniforms[u].name == name + "[0]")
            *uniform = int32_t(u);
    if (*uniform < 0) {
        *why = "no uniform of that name is in use";
        return false;
    }
    // A scalar; an element of a scalar array or of a vector; a matrix entry (column, then row) or
    // a component of an array's vector.
    const ShaderUniform& u = p.uniforms[size_t(*uniform)];
    const int per = u.floatsPerElement;
    bool scalar = false;
    *element = 0;
    if (index.empty()) {
        scalar = per == 1 && u.arraySize == 1;
    } else if (index.size() == 1) {
        scalar = u.dimension == 1 && (per == 1 ? index[0] < u.arraySize : u.arraySize == 1 && index[0] < per);
        *element = index[0];
    } else {
        const int inner = u.dimension > 1 ? u.dimension : u.components;
        scalar = u.arraySize == 1 ? u.dimension > 1 && index[0] < inner && index[1] < inner
                                  : u.dimension == 1 && per > 1 && index[0] < u.arraySize && index[1] < per;
        *element = index[0] * (u.arraySize == 1 ? inner : per) + index[1];
    }
    if (!scalar)
        *why = "it does not read one value of the uniform";
    return scalar;
}

// A number written whole (nothing after it).
bool Number(const std::string& text, double* value)
{
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && !*end;
}

// A name a define can take.
bool Identifier(const std::string& text)
{
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// A region coordinate (no white space): a uniform read plus or minus a number, or a number.
bool RegionCoord(const ShaderProgram& p, const std::string& text, ShaderRegionCoord* coord, const char** why)
{
    size_t split = 0;
    *coord = ShaderRegionCoord{};
    if (!text.empty() && (std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) {
        split = std::min(text.find_first_of("+-"), text.size());
        if (!ResolveRead(p, text.substr(0, split), &coord->uniform, &coord->element, why))
            return false;
    }
    return split == text.size() || Number(text.substr(split), &coord->offset);
}

// Whether a variant may define the name: an identifier, not one of GL's.
bool Definable(const std::string& name)
{
    return Identifier(name) && name.compare(0, 3, "gl_") != 0 && name.compare(0, 3, "GL_") != 0;
}

// A nearer switch's arguments: a name to define (not GL's), then the depth. Null when they are
// read, else why not.
const char* ReadNearer(const ShaderProgram& p, const std::vector<std::string>& args, ShaderSwitch* sw)
{
    if (args.size() != 2 || !Definable(args[0]))
        return "it takes a name to define and a depth";
    sw->define = args[0];
    const char* why = nullptr;
    if (!RegionCoord(p, args[1], &sw->centre[0], &why))
        return why ? why : "the depth is not a uniform read plus or minus a number, or a number";
    return nullptr;
}

// An opaque switch's argument: a name to define (not GL's). Null when it is read, else why not.
const char* ReadOpaque(const std::vector<std::string>& args, ShaderSwitch* sw)
{
    if (args.size() != 1 || !Definable(args[0]))
        return "it takes a name to define";
    sw->define = args[0];
    sw->opaque = true;
    return nullptr;
}

// A value switch's arguments: a uniform read and a literal of its type, then for a box its centre
// (each coordinate a uniform read plus or minus a number, or a number) and half sizes (numbers,
// none negative). Null when they are read, else why not.
const char* ReadValue(const ShaderProgram& p, const std::vector<std::string>& args, ShaderSwitch* sw)
{
    if (args.size() != (sw->region ? 8u : 2u))
        return sw->region ? "it takes a uniform read, a value, a centre of three and three half sizes"
                          : "it takes a uniform read and a value";
    sw->read = args[0];
    sw->literal = args[1];
    const char* why = nullptr;
    if (!ResolveRead(p, sw->read, &sw->uniform, &sw->element, &why))
        return why ? why : "it does not read a uniform";
    // The value: a literal of the uniform's type (a float's written as a float).
    const ShaderUniform& u = p.uniforms[size_t(sw->uniform)];
    const bool boolean = u.type == gl::kBool;
    const bool floating = u.type == gl::kFloat || u.type == gl::kFloatVec2 || u.type == gl::kFloatVec3 ||
                          u.type == gl::kFloatVec4 || u.dimension > 1;
    bool valid = true;
    if (sw->literal == "true" || sw->literal == "false") {
        sw->value = sw->literal == "true" ? 1 : 0;
        valid = boolean;
    } else if (!Number(sw->literal, &sw->value) || boolean) {
        valid = false;
    } else if (floating) {
        sw->value = double(float(sw->value));
        if (sw->literal.find_first_of(".eE") == std::string::npos)
            sw->literal += ".0";
    } else {
        valid = sw->value == double(int32_t(sw->value));
    }
    if (!valid)
        return "the value is not a literal of the uniform's type";
    for (int axis = 0; axis < 3 && sw->region && valid; axis++)
        valid = RegionCoord(p, args[size_t(2 + axis)], &sw->centre[axis], &why) &&
                Number(args[size_t(5 + axis)], &sw->half[axis]) && sw->half[axis] >= 0;
    if (!valid)
        return why ? why : "a centre coordinate or a half size is not a number";
    return nullptr;
}
}  // namespace

// The switches of a linked program.
std::vector<ShaderSwitch> Shader_FindSwitches(const ShaderProgram& p)
{
    constexpr size_t kMostSwitches = 5;
    std::vector<ShaderSwitch> out;
    std::string untextured;
    if (p.samplers.size() == 1 && p.samplers[0].name == "cl_BaseTexture" && UntexturedSource(p.fragmentSource, &untextured))
        out.push_back(ShaderSwitch{});
    const std::string& f = p.fragmentSource;
    for (size_t line = 0; line < f.size();) {
        const size_t lineEnd = std::min(f.find('\n', line), f.size());
        std::string text;  // the line without white space, then whether it is a pragma of ours
        bool gap = false;
        for (size_t i = line; i < lineEnd; i++) {
            if (std::isspace(static_cast<unsigned char>(f[i]))) {
                gap = true;
                continue;
            }
            if (gap && text == "#pragma")
                text += ' ';
            text += f[i];
            gap = false;
        }
        line = lineEnd + 1;
        static const std::string kPlain = "#pragma specialize(", kOutside = "#pragma specialize_outside(",
                                 kNearer = "#pragma specialize_nearer(", kOpaque = "#pragma specialize_opaque(";
        const bool outside = text.compare(0, kOutside.size(), kOutside) == 0;
        const bool nearer = text.compare(0, kNearer.size(), kNearer) == 0;
        const bool opaque = text.compare(0, kOpaque.size(), kOpaque) == 0;
        if ((!outside && !nearer && !opaque && text.compare(0, kPlain.size(), kPlain) != 0) || text.back() != ')')
            continue;
        const size_t open = (outside ? kOutside : nearer ? kNearer : opaque ? kOpaque : kPlain).size();
        std::vector<std::string> args(1);
        for (char c : text.substr(open, text.size() - open - 1)) {
            if (c == ',')
                args.emplace_back();
            else
                args.back() += c;
        }
        ShaderSwitch sw;
        sw.region = outside || nearer;
        const char* why = nearer ? ReadNearer(p, args, &sw) : opaque ? ReadOpaque(args, &sw) : ReadValue(p, args, &sw);
        const size_t counted = out.size() - (!out.empty() && out[0].read.empty() && out[0].define.empty() ? 1 : 0);
        if (!why && counted >= kMostSwitches)
            why = "a shader takes at most five";
        if (why) {
            g_OutputConsole->Output("Shader %s ignored: %s\n", text.c_str(), why);
            continue;
        }
        out.push_back(sw);
    }
    return out;
}

// The fragment text for a set of switches.
std::string Shader_VariantSource(const ShaderProgram& p, uint32_t set)
{
    std::string text = p.fragmentSource, defines;
    for (size_t i = 0; i < p.switches.size(); i++) {
        if (!(set & (1u << i)))
            continue;
        const ShaderSwitch& sw = p.switches[i];
        std::string replaced;
        if (!sw.define.empty()) {
            defines += "#define " + sw.define + " 1\n";
        } else if (sw.read.empty()) {
            if (UntexturedSource(text, &replaced))
                text = replaced;
        } else {
            text = WriteIn(text, sw);
        }
    }
    if (defines.empty())
        return text;
    // After the #version line when the text starts with one (nothing but white space before it).
    size_t at = text.find_first_not_of(" \t\r\n");
    if (at != std::string::npos && text.compare(at, 8, "#version") == 0)
        at = text.find('\n', at) == std::string::npos ? text.size() : text.find('\n', at) + 1;
    else
        at = 0;
    return text.substr(0, at) + (at == text.size() && at > 0 && text.back() != '\n' ? "\n" : "") + defines + text.substr(at);
}

// The game program, or its variant for what holds now, in use.
const ShaderProgram* Shader_UseGameProgram()
{
    ShaderProgram* p = Shader_GetProgram(s_active);
    if (!p || !g_GRDevice.ready || p->program < 0)
        return p;
    const PlatformGL& gl = *g_GRDevice.gl;
    uint32_t set = 0;
    if (s_variantsOn)
        for (size_t i = 0; i < p->switches.size(); i++)
            if (SwitchHolds(*p, p->switches[i]))
                set |= 1u << i;
    ShaderVariant* v = set ? &p->variants[set - 1] : nullptr;
    if (v && !v->program && !v->failed)
        BuildVariant(p, set);
    if (v && v->program) {
        if (s_variantOf != p || s_glProgram != uint32_t(v->program->program)) {
            UseGLProgram(gl, uint32_t(v->program->program));
            s_variantOf = p;
        }
        CatchUp(gl, *p, *v);
        return v->program;
    }
    if (s_variantOf || s_glProgram != uint32_t(p->program))
        UseGLProgram(gl, uint32_t(p->program));
    return p;
}

void Shader_SetDrawBox(const float low[3], const float high[3])
{
    s_drawBoxSet = true;
    std::memcpy(s_drawLow, low, sizeof s_drawLow);
    std::memcpy(s_drawHigh, high, sizeof s_drawHigh);
}

void Shader_ClearDrawBox() { s_drawBoxSet = false; }

void Shader_SetDrawOpaque(bool opaque) { s_drawOpaque = opaque; }

void Shader_ForceRegions(uint32_t bits) { s_forcedRegions = bits; }

namespace {
// The points of the next draw's box at or past a depth: its corners there and where its edges
// cross the depth. Returns how many (at most 20).
int FarPart(double limit, double (*points)[3])
{
    double corner[8][3], depth[8];
    for (int k = 0; k < 8; k++) {
        DrawCorner(k, corner[k]);
        depth[k] = ViewDepth(corner[k]);
    }
    int n = 0;
    for (int k = 0; k < 8; k++) {
        if (depth[k] >= limit)
            std::memcpy(points[n++], corner[k], sizeof corner[k]);
        for (int axis = 0; axis < 3; axis++) {  // the edge to the corner one axis higher
            const int m = k | (1 << axis);
            if (m == k || (depth[k] >= limit) == (depth[m] >= limit))
                continue;
            const double t = (limit - depth[k]) / (depth[m] - depth[k]);
            for (int a = 0; a < 3; a++)
                points[n][a] = corner[k][a] + t * (corner[m][a] - corner[k][a]);
            ++n;
        }
    }
    return n;
}
}  // namespace

int Shader_RegionPixels(const float* viewProjection, const int32_t viewport[4], ShaderRegionPixels out[4])
{
    const ShaderProgram* p = Shader_GetProgram(s_active);
    if (!p || p->program < 0 || !s_variantsOn || !s_drawBoxSet || !p->placesByMatrices || viewport[2] <= 0 || viewport[3] <= 0)
        return 0;
    int n = 0;
    for (size_t i = 0; i < p->switches.size() && n < 4; i++) {
        const ShaderSwitch& sw = p->switches[i];
        if (!sw.region || SwitchHolds(*p, sw))
            continue;
        double points[20][3];
        int count = 0;
        if (sw.define.empty()) {  // a box: its corners
            double low[3], high[3];
            RegionBox(*p, sw, low, high);
            for (int k = 0; k < 8; k++)
                for (int axis = 0; axis < 3; axis++)
                    points[k][axis] = (k >> axis) & 1 ? high[axis] : low[axis];
            count = 8;
        } else {  // the draw's part at or past the depth
            count = FarPart(NearerLimit(*p, sw), points);
        }
        if (!Matrix_WindowPixels(viewProjection, points, count, viewport, out[n].rect))
            continue;
        out[n].bit = 1u << i;
        out[n].nearer = !sw.define.empty();
        ++n;
    }
    return n;
}

void Shader_AimUploads(const ShaderProgram* p) { s_aim = p; }

void Shader_SetVariants(bool on)
{
    s_variantsOn = on;
    if (s_variantOf && g_GRDevice.ready)
        UseGLProgram(*g_GRDevice.gl, uint32_t(s_variantOf->program));
}

std::vector<ShaderKeptValue> Shader_KeepValues(const ShaderProgram& p)
{
    std::vector<ShaderKeptValue> kept;
    if (p.program < 0)
        return kept;
    for (const ShaderUniform& u : p.uniforms)
        if (const HeldValue* h = GameValue(UniformKey(uint32_t(p.program), u.location)))
            kept.push_back({u.location, uint8_t(h->kind), h->size, h->words});
    return kept;
}

void Shader_GiveBackValues(const ShaderProgram& p, const std::vector<ShaderKeptValue>& values)
{
    if (p.program < 0 || !g_GRDevice.ready)
        return;
    const ShaderProgram* aim = s_aim;
    s_aim = &p;
    for (const ShaderKeptValue& v : values) {
        const HeldValue* now = GameValue(UniformKey(uint32_t(p.program), v.location));
        if (now && now->kind == UploadKind(v.kind) && now->size == v.size && now->words == v.words)
            continue;
        const int per = v.kind == kUploadMatrices ? v.size * v.size : v.size;
        const int count = per > 0 ? int(v.words.size()) / per : 0;
        if (v.kind == kUploadMatrices)
            Shader_UploadMatrices(v.location, v.size, count, reinterpret_cast<const float*>(v.words.data()), false);
        else if (v.kind == kUploadInts)
            Shader_UploadInts(v.location, v.size, count, reinterpret_cast<const int32_t*>(v.words.data()), false);
        else
            Shader_UploadFloats(v.location, v.size, count, reinterpret_cast<const float*>(v.words.data()));
    }
    s_aim = aim;
}

uint64_t Shader_ValueChanges() { return s_uploads; }

int32_t Shader_RequestedProgram() { return s_requested; }

// The GL objects go; the records stay.
void Shader_DeleteGLPrograms()
{
    OpaqueDraws_Flush();
    Shader_DisableAttributes();
    if (g_GRDevice.ready)
        UseGLProgram(*g_GRDevice.gl, 0);
    for (ShaderProgram* p : s_programs) {
        FreeVariants(p);
        DeleteGLObjects(p);
    }
    s_uniformValues.clear();
    s_heldFor.clear();
}

// Programs without GL objects linked again.
void Shader_LinkPending()
{
    for (ShaderProgram* p : s_programs)
        if (p->program == -1) {
            std::string error;
            Shader_LinkProgram(p, &error, AttributeNames(*p));
        }
    const ShaderProgram* active = Shader_GetProgram(s_active);
    if (!active || active->program == -1)
        s_active = -1;
    if (g_GRDevice.ready)
        UseGLProgram(*g_GRDevice.gl, active && active->program != -1 ? uint32_t(active->program) : 0);
    s_requested = s_active;
    s_pending = false;
}

// Everything freed.
void Shader_FreePrograms()
{
    Shader_DeleteGLPrograms();
    for (ShaderProgram* p : s_programs) {
        FreeVariants(p);
        delete p;
    }
    s_programs.clear();
    s_active = s_requested = -1;
    s_pending = false;
}

// Float uploads.
void Shader_UploadFloats(int32_t location, int components, int count, const float* v)
{
    if (location == -1 || !v || count <= 0 || !g_GRDevice.ready ||
        UniformHolds(location, v, sizeof(float) * size_t(components) * size_t(count), kUploadFloats, components))
        return;
    g_GRDevice.gl->Uniformfv(location, components, count, v);
}

namespace {
// The batch drawn, its uploads going to the programs it draws with (not to an aimed-at one).
void FlushUnaimed()
{
    const ShaderProgram* aim = s_aim;
    s_aim = nullptr;
    VertexBatch_Flush();
    s_aim = aim;
}
}  // namespace

// Int uploads.
void Shader_UploadInts(int32_t location, int components, int count, const int32_t* v, bool flush)
{
    if (location == -1 || !v || count <= 0 || !g_GRDevice.ready)
        return;
    if (flush)
        FlushUnaimed();
    if (UniformHolds(location, v, sizeof(int32_t) * size_t(components) * size_t(count), kUploadInts, components))
        return;
    g_GRDevice.gl->Uniformiv(location, components, count, v);
}

// Matrix uploads.
void Shader_UploadMatrices(int32_t location, int dimension, int count, const float* v, bool flush)
{
    if (location == -1 || !v || count <= 0 || !g_GRDevice.ready)
        return;
    if (flush)
        FlushUnaimed();
    if (UniformHolds(location, v, sizeof(float) * size_t(dimension) * size_t(dimension) * size_t(count), kUploadMatrices, dimension))
        return;
    g_GRDevice.gl->UniformMatrixfv(location, dimension, count, v);
}

namespace {
// The matrices changed since the current game shader was last sent them.
bool s_matricesStale = false;
}  // namespace

// Matrices to the current game shader, at its next draw.
void Shader_UploadMatricesToCurrent() { s_matricesStale = true; }

void Shader_CommitMatrices()
{
    if (!s_matricesStale)
        return;
    s_matricesStale = false;
    const Shader* s = Shader_Current();
    if (s && s->programId >= 0)
        Shader_SetUniformMatrix(s->uMatrices, kMatricesMax, &g_Matrices[0][0], false);
}

// A draw's arrays from here on (those on stay on until its selection ends).
void Shader_BeginAttributes() { s_wanted.clear(); }

// One attribute array on (sent only when it is off).
void Shader_EnableAttribute(int32_t location)
{
    if (location < 0)
        return;
    s_wanted.push_back(uint32_t(location));
    if (std::find(s_enabled.begin(), s_enabled.end(), uint32_t(location)) != s_enabled.end())
        return;
    g_GRDevice.gl->EnableVertexAttribArray(uint32_t(location));
    s_enabled.push_back(uint32_t(location));
}

// The arrays on that the draw does not want, off.
void Shader_EndAttributes()
{
    for (size_t i = 0; i < s_enabled.size();) {
        if (std::find(s_wanted.begin(), s_wanted.end(), s_enabled[i]) != s_wanted.end()) {
            ++i;
            continue;
        }
        if (g_GRDevice.ready)
            g_GRDevice.gl->DisableVertexAttribArray(s_enabled[i]);
        s_enabled.erase(s_enabled.begin() + std::ptrdiff_t(i));
    }
}

// Every array on, off.
void Shader_DisableAttributes()
{
    if (g_GRDevice.ready)
        for (uint32_t l : s_enabled)
            g_GRDevice.gl->DisableVertexAttribArray(l);
    s_enabled.clear();
}
