// graphics/shader_program.cpp: compiling and linking programs, their tables, the deferred
// program choice and uniform uploads.
#include "graphics/shader_program.h"

#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_table.h"
#include "graphics/vertex_batch.h"

#include "core/console.h"
#include "platform/gl_functions.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <regex>
#include <sstream>
#include <unordered_map>

namespace {
std::vector<ShaderProgram*> s_programs;
// The GL program in use, and the last values given to each of its uniforms by location: a
// value the program already holds is not sent again. Forgotten whenever programs are linked or
// deleted (a GL name may come back for another program).
uint32_t s_glProgram = 0;
std::unordered_map<uint64_t, std::vector<uint32_t>> s_uniformValues;

// glUseProgram, remembered.
void UseGLProgram(const PlatformGL& gl, uint32_t program)
{
    s_glProgram = program;
    gl.UseProgram(program);
}

// True when the program in use already holds these bytes at the location; else they are
// remembered as what it will hold.
bool UniformHolds(int32_t location, const void* v, size_t bytes)
{
    std::vector<uint32_t>& held = s_uniformValues[uint64_t(s_glProgram) << 32 | uint32_t(location)];
    const size_t words = bytes / 4;
    if (held.size() == words && std::memcmp(held.data(), v, bytes) == 0)
        return true;
    held.resize(words);
    std::memcpy(held.data(), v, bytes);
    return false;
}
int32_t s_active = -1, s_requested = -1;
bool s_pending = false;
std::vector<uint32_t> s_enabled;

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
    s_uniformValues.clear();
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

// Links a program from its kept texts.
bool Shader_LinkProgram(ShaderProgram* p, std::string* error, const std::vector<std::string>& attributes)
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

// The GL objects go; the records stay.
void Shader_DeleteGLPrograms()
{
    if (g_GRDevice.ready) {
        const PlatformGL& gl = *g_GRDevice.gl;
        UseGLProgram(gl, 0);
        for (ShaderProgram* p : s_programs) {
            if (p->program >= 0)
                gl.DeleteProgram(uint32_t(p->program));
            if (p->vertexShader >= 0)
                gl.DeleteShader(uint32_t(p->vertexShader));
            if (p->fragmentShader >= 0)
                gl.DeleteShader(uint32_t(p->fragmentShader));
        }
    }
    for (ShaderProgram* p : s_programs)
        p->program = p->vertexShader = p->fragmentShader = -1;
    s_uniformValues.clear();
}

// Programs without GL objects linked again.
void Shader_LinkPending()
{
    for (ShaderProgram* p : s_programs)
        if (p->program == -1) {
            std::vector<std::string> names;
            for (const ShaderAttribute& a : p->attributes)
                names.push_back(a.name);
            std::string error;
            Shader_LinkProgram(p, &error, names);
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
    for (ShaderProgram* p : s_programs)
        delete p;
    s_programs.clear();
    s_active = s_requested = -1;
    s_pending = false;
}

// Float uploads.
void Shader_UploadFloats(int32_t location, int components, int count, const float* v)
{
    if (location == -1 || !v || count <= 0 || !g_GRDevice.ready ||
        UniformHolds(location, v, sizeof(float) * size_t(components) * size_t(count)))
        return;
    g_GRDevice.gl->Uniformfv(location, components, count, v);
}

// Int uploads.
void Shader_UploadInts(int32_t location, int components, int count, const int32_t* v, bool flush)
{
    if (location == -1 || !v || count <= 0 || !g_GRDevice.ready)
        return;
    if (flush)
        VertexBatch_Flush();
    if (UniformHolds(location, v, sizeof(int32_t) * size_t(components) * size_t(count)))
        return;
    g_GRDevice.gl->Uniformiv(location, components, count, v);
}

// Matrix uploads.
void Shader_UploadMatrices(int32_t location, int dimension, int count, const float* v, bool flush)
{
    if (location == -1 || !v || count <= 0 || !g_GRDevice.ready)
        return;
    if (flush)
        VertexBatch_Flush();
    if (UniformHolds(location, v, sizeof(float) * size_t(dimension) * size_t(dimension) * size_t(count)))
        return;
    g_GRDevice.gl->UniformMatrixfv(location, dimension, count, v);
}

// Matrices to the current game shader.
void Shader_UploadMatricesToCurrent()
{
    const Shader* s = Shader_Current();
    if (s && s->programId >= 0)
        Shader_SetUniformMatrix(s->uMatrices, kMatricesMax, &g_Matrices[0][0]);
}

// One attribute array on.
void Shader_EnableAttribute(int32_t location)
{
    if (location < 0)
        return;
    g_GRDevice.gl->EnableVertexAttribArray(uint32_t(location));
    s_enabled.push_back(uint32_t(location));
}

// Every array the selection enabled off.
void Shader_DisableAttributes()
{
    if (g_GRDevice.ready)
        for (uint32_t l : s_enabled)
            g_GRDevice.gl->DisableVertexAttribArray(l);
    s_enabled.clear();
}
