// graphics/shader_table.cpp: the SHDR chunk, the shader table, selection and uniform setters.
#include "graphics/shader_table.h"

#include "graphics/lights.h"

#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/opaque_draws.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_batch.h"

#include "core/console.h"

#include <cstring>

namespace {
// Turns the shader records of the data image into a table of shaders, each tied by id to a linked
// program, and switches drawing between them. Loading drops the old table, parses each record and,
// when a graphics device is ready, builds its program and looks up the handles of the standard
// uniforms. Selection has two steps: a shader is first recorded as wanted, then applied, which
// makes it current and sends it matrices and lights. The uniform setters act on the current shader
// alone, so a shader must be applied before its values can be set.
std::vector<Shader*> s_shaders;
Shader* s_current = nullptr;
Shader* s_wanted = nullptr;
// True while the wanted shader differs from the current one, so that an apply is still due.
bool s_changed = false;

// A little-endian u32 of the image, 0 outside it.
uint32_t U32(const uint8_t* image, size_t size, size_t at)
{
    // The second test catches an offset so large that adding 4 wraps round to a small number and
    // would pass the first.
    if (at + 4 > size || at + 4 < at)
        return 0;
    return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16 |
           uint32_t(image[at + 3]) << 24;
}

// A text at an offset, null for 0 or one that runs out of the image.
const char* Text(const uint8_t* image, size_t size, uint32_t offset)
{
    // The terminator must lie inside the image, so later string reads cannot run past its end.
    if (offset == 0 || offset >= size || !std::memchr(image + offset, 0, size - offset))
        return nullptr;
    // The text is not copied: the image must outlive whatever keeps this pointer, such as a
    // shader's sources.
    return reinterpret_cast<const char*>(image + offset);
}

// The uniform-table index of a name.
int32_t UniformIndex(const ShaderProgram* p, const char* name);

// The uniform entry of a handle on the current shader (null: none), the uploads aimed at its game
// program's own locations while this lives (held for the program while one of its variants is in
// use).
struct Entry {
    const ShaderUniform* u = nullptr;
    explicit Entry(int32_t handle)
    {
        // A handle is an index into the program's uniform table, not a GL location, so it means
        // something only for the shader it was looked up on.
        const ShaderProgram* p = handle < 0 || !s_current ? nullptr : Shader_GetProgram(s_current->programId);
        if (!p || size_t(handle) >= p->uniforms.size())
            return;
        u = &p->uniforms[size_t(handle)];
        Shader_AimUploads(p);
    }
    ~Entry()
    {
        // Undoes the aiming only where the constructor did it; a rejected handle leaves the upload
        // target alone.
        if (u)
            Shader_AimUploads(nullptr);
    }
    // A copy would end the aiming a second time from its own destructor, so copying is ruled out.
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
};

int32_t UniformIndex(const ShaderProgram* p, const char* name)
{
    if (!p)
        return -1;
    // An array uniform may be listed under its first element, so asking for cl_Lights_Colour also
    // finds an entry named cl_Lights_Colour[0].
    for (size_t i = 0; i < p->uniforms.size(); i++)
        if (p->uniforms[i].name == name || p->uniforms[i].name == std::string(name) + "[0]")
            return int32_t(i);
    return -1;
}
}  // namespace

// Reads SHDR.
void Shader_LoadChunk(const uint8_t* image, size_t size, const uint8_t* payload, size_t length)
{
    Shader_FreeAll();
    const size_t base = size_t(payload - image);
    const uint32_t count = U32(image, size, base);
    // The length is tested first so that length - 4 cannot wrap, and dividing avoids an overflow
    // in count * 4. A payload of 24 bytes has room for (24 - 4) / 4 = 5 offsets.
    if (length < 4 || count > (length - 4) / 4) {
        g_OutputConsole->Output("SHDR chunk is damaged\n");
        return;
    }
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t at = U32(image, size, base + 4 + size_t(i) * 4);
        // A zero offset adds no entry, so the ids below follow the table's size and not the
        // position in the chunk.
        if (at == 0)
            continue;
        auto* s = new Shader;
        s->id = int32_t(s_shaders.size());
        const char* name = Text(image, size, U32(image, size, at));
        s->name = name ? name : "";
        s->kind = U32(image, size, size_t(at) + 4);
        // Eight source offsets fill bytes 8 to 39 of the record, which puts the attribute count at
        // 40 and the attribute names from 44.
        for (int k = 0; k < 8; k++)
            s->sources[k] = Text(image, size, U32(image, size, size_t(at) + 8 + size_t(k) * 4));
        const uint32_t n = U32(image, size, size_t(at) + 40);
        // The cap of 64 bounds the loop when the count read is absurd.
        for (uint32_t a = 0; a < n && a < 64; a++) {
            const char* t = Text(image, size, U32(image, size, size_t(at) + 44 + size_t(a) * 4));
            // An unreadable name is kept as an empty one, so the names after it hold their
            // positions.
            s->attributes.push_back(t ? t : "");
        }
        // Stored before it is built: a shader that fails keeps its index, with programId left at
        // -1 and the reason in error.
        s_shaders.push_back(s);
        if (!g_GRDevice.ready) {
            s->error = "No graphics device";  // headless: nothing to compile for
            continue;
        }
        // Program creation can fail without an error text when a source is missing, and only that
        // case gets the general message here.
        if (!Shader_Load(s) && s->error.empty()) {
            g_OutputConsole->Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                                    s->name.c_str());
            s->error = "Invalid shader";
        }
    }
}

// Builds a shader's program.
bool Shader_Load(Shader* s)
{
    // Of the eight sources only entries 2 (vertex) and 3 (fragment) are compiled.
    s->programId = Shader_CreateProgram(s->sources[2], s->sources[3], &s->error, s->attributes);
    if (s->programId < 0)
        return false;
    const ShaderProgram* p = Shader_GetProgram(s->programId);
    s->baseStage = -1;
    for (const ShaderSampler& sm : p->samplers)
        if (sm.name == "cl_BaseTexture")
            s->baseStage = sm.stage;
    // A uniform the program lacks gives -1, which the setters reject, so callers can pass these
    // handles on without testing them.
    s->uMatrices = UniformIndex(p, "cl_Matrices");
    s->uLightsDirection = UniformIndex(p, "cl_Lights_Direction");
    s->uLightsPosRange = UniformIndex(p, "cl_Lights_PosRange");
    s->uLightsColour = UniformIndex(p, "cl_Lights_Colour");
    s->uAmbient = UniformIndex(p, "cl_AmbientColour");
    s->uLightingEnabled = UniformIndex(p, "cl_LightingEnabled");
    return true;
}

// The record of an index.
Shader* Shader_Get(int32_t i) { return i >= 0 && size_t(i) < s_shaders.size() ? s_shaders[size_t(i)] : nullptr; }
// Whether the slot holds one.
bool Shader_Exists(int32_t i) { return Shader_Get(i) != nullptr; }
// Index by name.
int32_t Shader_Find(const char* name)
{
    for (size_t i = 0; i < s_shaders.size(); i++)
        if (s_shaders[i]->name == name)
            return int32_t(i);
    return -1;
}
// Table size.
int32_t Shader_Count() { return int32_t(s_shaders.size()); }

// Drops every shader.
void Shader_FreeAll()
{
    OpaqueDraws_Flush();  // held draws name their shaders
    for (Shader* s : s_shaders)
        delete s;
    s_shaders.clear();
    // Both pointed at records just deleted.
    s_current = s_wanted = nullptr;
    s_changed = false;
}

// A uniform handle.
int32_t Shader_GetUniform(const Shader* s, const char* name)
{
    return s ? UniformIndex(Shader_GetProgram(s->programId), name) : -1;
}

// A sampler's stage.
int32_t Shader_GetSamplerIndex(const Shader* s, const char* name)
{
    const ShaderProgram* p = s ? Shader_GetProgram(s->programId) : nullptr;
    if (p)
        for (const ShaderSampler& sm : p->samplers)
            if (sm.name == name)
                return sm.stage;
    return -1;
}

// Current shader.
Shader* Shader_Current() { return s_current; }
// Wanted shader.
Shader* Shader_Wanted() { return s_wanted; }
// Changed flag.
bool Shader_Changed() { return s_changed; }

// Records the wanted shader.
void Shader_SetWanted(Shader* s)
{
    if (s == s_wanted)
        return;
    s_wanted = s;
    // Compared with the current shader, not the previously wanted one: with A current, asking for
    // B and then A again ends with nothing to apply.
    s_changed = s != s_current;
}

// Makes the wanted shader current.
void Shader_ApplyCurrent()
{
    // Vertices already queued belong to the old shader and must be drawn before the program choice
    // moves.
    VertexBatch_Flush();
    s_changed = false;
    // Must come before the uniform calls below, because they resolve their handles through the
    // current shader.
    s_current = s_wanted;
    Shader_RequestProgram(s_current ? s_current->programId : -1);
    if (!s_current || s_current->programId < 0) {
        VertexBatch_SetBaseStage(0);
        return;
    }
    Shader_SetUniformMatrix(s_current->uMatrices, kMatricesMax, &g_Matrices[0][0]);
    VertexBatch_SetBaseStage(s_current->baseStage);
    Lights_UploadToGameShader(s_current->uLightsDirection, s_current->uLightsPosRange, s_current->uLightsColour,
                              s_current->uAmbient, s_current->uLightingEnabled);
}

// shader_set.
void Shader_Set(int32_t index)
{
    // An index outside the table also gives null, so it selects no shader, just as -1 does.
    Shader* s = index == -1 ? nullptr : Shader_Get(index);
    if (s != s_wanted) {
        Shader_SetWanted(s);
        if (!s_changed)
            return;
    } else if (!s_changed) {
        // Reached when the shader is wanted already and applied too. If it was only recorded as
        // wanted, the apply below still runs.
        return;
    }
    Shader_ApplyCurrent();
}

// shader_reset.
void Shader_Reset()
{
    // Flushes even when no shader is set, a case in which Shader_Set returns without doing so.
    VertexBatch_Flush();
    Shader_Set(-1);
}

// Integers to one element.
int Shader_SetUniformI(int32_t handle, int count, const int32_t* values)
{
    const Entry e(handle);
    const ShaderUniform* u = e.u;
    if (!u)
        return 0;
    int32_t v[4] = {0, 0, 0, 0};
    // Extra values are dropped and missing ones stay 0: two values 5, 6 given to a four-component
    // uniform are sent as 5, 6, 0, 0.
    const int n = count < u->components ? count : u->components;
    for (int i = 0; i < n && i < 4; i++)
        v[i] = values[i];
    Shader_UploadInts(u->location, u->components, 1, v);
    return 1;
}

// Floats to one element.
int Shader_SetUniformF(int32_t handle, int count, const float* values)
{
    const Entry e(handle);
    const ShaderUniform* u = e.u;
    if (!u)
        return 0;
    float v[4] = {0, 0, 0, 0};
    const int n = count < u->components ? count : u->components;
    for (int i = 0; i < n && i < 4; i++)
        v[i] = values[i];
    Shader_UploadFloats(u->location, u->components, 1, v);
    return 1;
}

// Integer arrays.
int Shader_SetUniformIArray(int32_t handle, int count, const int32_t* values)
{
    const Entry e(handle);
    const ShaderUniform* u = e.u;
    if (!u)
        return 0;
    if (u->dimension > 1) {
        // Matrix uploads take floats, so the integers are converted first.
        std::vector<float> f(values, values + count);
        Shader_UploadMatrices(u->location, u->dimension, count / u->floatsPerElement, f.data());
    } else {
        // Only whole elements are sent: 7 values for a three-component uniform make 7 / 3 = 2
        // elements and the last value is ignored.
        Shader_UploadInts(u->location, u->components, count / u->components, values);
    }
    return 1;
}

// Float arrays.
int Shader_SetUniformFArray(int32_t handle, int count, const float* values)
{
    const Entry e(handle);
    const ShaderUniform* u = e.u;
    if (!u)
        return 0;
    // count is in single floats here, while the matrix upload wants whole matrices: at 16 floats
    // per element, 40 values make 2.
    if (u->dimension > 1)
        Shader_UploadMatrices(u->location, u->dimension, count / u->floatsPerElement, values);
    else
        Shader_UploadFloats(u->location, u->components, count / u->components, values);
    return 1;
}

// 4 x 4 matrices.
int Shader_SetUniformMatrix(int32_t handle, int count, const float* m, bool flush)
{
    const Entry e(handle);
    const ShaderUniform* u = e.u;
    // Here count is in matrices, and the upload is always 4 x 4, so uniforms of other sizes are
    // refused. Pass flush as false from inside a batch flush.
    if (!u || u->components != 4)
        return 0;
    Shader_UploadMatrices(u->location, 4, count, m, flush);
    return 1;
}
