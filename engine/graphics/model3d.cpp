// graphics/model3d.cpp: the model table, command replay into recorders, and the text form.
#include "graphics/model3d.h"

#include "core/mem.h"
#include "graphics/d3d_prim.h"
#include "graphics/draw_colour.h"
#include "graphics/graphics_recorder.h"
#include "graphics/texture_table.h"
#include "graphics/texture_value.h"
#include "io/buffer.h"
#include "io/whole_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::vector<Model3D*> s_models;

// Frees one recorder.
void DeleteRecorder(Model3D* m, GraphicsRecorder* r)
{
    if (r->prev)
        r->prev->next = r->next;
    else
        m->first = r->next;
    if (r->next)
        r->next->prev = r->prev;
    else
        m->last = r->prev;
    m->recorderCount--;
    GraphicsRecorder_Free(r);
    delete r;
}

// A recorder is still good while its texture id names the texture it was built with.
bool RecorderValid(const GraphicsRecorder* r)
{
    if (r->key > 0x4000 || r->key == -1)
        return true;
    return GR_Texture_Exists(int32_t(r->key)) && GR_Texture_GetTexture(int32_t(r->key)) == r->texture;
}

// Replays the commands into a new recorder for texture value t.
GraphicsRecorder* Build(Model3D* m, int64_t t)
{
    auto* r = new GraphicsRecorder;
    r->key = t;
    r->stamp = GR_GetColour() & ~1u;
    GRTextureRef ref;
    if (TextureValue_Resolve(t, &ref))
        r->texture = ref.texture;
    r->prev = m->last;
    if (m->last)
        m->last->next = r;
    else
        m->first = r;
    m->last = r;
    m->recorderCount++;
    D3DPrim_SetTarget(r);
    bool takesColour = false;
    for (const ModelCommand& c : m->commands) {
        const ModelParam* p = c.p;
        switch (c.kind) {
        case 0: D3DPrim_Begin(int32_t(std::lrint(p[0].f)), t); break;
        case 1: D3DPrim_End(); break;
        case 2: D3DPrim_Vertex(p[0].f, p[1].f, p[2].f); break;
        case 3: D3DPrim_VertexColour(p[3].i, p[0].f, p[1].f, p[2].f, p[4].f); break;
        case 4: D3DPrim_VertexTexture(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f); break;
        case 5: D3DPrim_VertexTextureColour(p[5].i, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[6].f); break;
        case 6: D3DPrim_VertexNormal(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f); break;
        case 7: D3DPrim_VertexNormalColour(p[6].i, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[7].f); break;
        case 8: D3DPrim_VertexNormalTexture(p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f, p[7].f); break;
        case 9:
            D3DPrim_VertexNormalTextureColour(p[8].i, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f, p[7].f,
                                              p[9].f);
            break;
        case 10: D3D_DrawBlock(t, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f, p[7].f); break;
        case 11:
            D3D_DrawCylinder(t, (p[8].i & 255) != 0, p[9].i, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f,
                             p[7].f);
            break;
        case 12:
            D3D_DrawCone(t, (p[8].i & 255) != 0, p[9].i, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f,
                         p[7].f);
            break;
        case 13: D3D_DrawEllipsoid(t, p[8].i, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f, p[7].f); break;
        case 14: D3D_DrawWall(t, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f, p[7].f); break;
        case 15: D3D_DrawFloor(t, p[0].f, p[1].f, p[2].f, p[3].f, p[4].f, p[5].f, p[6].f, p[7].f); break;
        default: break;
        }
        if (c.kind == 2 || c.kind == 4 || c.kind == 6 || c.kind == 8 || (c.kind >= 10 && c.kind <= 15))
            takesColour = true;
    }
    if (!takesColour)
        r->stamp = 1;
    D3DPrim_SetTarget(nullptr);
    return r;
}

// One line of the data: bytes 0, 10 and 13 separate lines, runs of them are skipped.
bool NextLine(const char* data, size_t size, size_t* pos, std::string* line)
{
    while (*pos < size && (data[*pos] == 0 || data[*pos] == 10 || data[*pos] == 13))
        ++*pos;
    if (*pos >= size)
        return false;
    const size_t start = *pos;
    while (*pos < size && data[*pos] != 0 && data[*pos] != 10 && data[*pos] != 13)
        ++*pos;
    line->assign(data + start, *pos - start);
    return true;
}

// A command line in one of the two forms.
std::string CommandLine(const ModelCommand& c, bool padded)
{
    char text[2048];
    int n = std::snprintf(text, sizeof text, "%d", c.kind);
    for (int k = 0; k < 10; k++) {
        const double value = Model3D_IsIntParam(c.kind, k) ? double(c.p[k].i) : double(c.p[k].f);
        n += std::snprintf(text + n, sizeof text - size_t(n), padded ? " %10.4f" : " %.4f", value);
    }
    std::snprintf(text + n, sizeof text - size_t(n), "\n");
    return text;
}
}  // namespace

// Colours of 3, 5, 7, 9; closed and steps of 11, 12; steps of 13.
bool Model3D_IsIntParam(int32_t kind, int p)
{
    switch (kind) {
    case 3: return p == 3;
    case 5: return p == 5;
    case 7: return p == 6;
    case 9: return p == 8;
    case 11:
    case 12: return p == 8 || p == 9;
    case 13: return p == 8;
    default: return false;
    }
}

// The first empty slot, else a new one.
int32_t Model3D_Create()
{
    for (size_t i = 0; i < s_models.size(); i++)
        if (!s_models[i]) {
            s_models[i] = new Model3D;
            return int32_t(i);
        }
    if (s_models.size() == s_models.capacity())
        s_models.reserve(s_models.size() + 16);
    s_models.push_back(new Model3D);
    return int32_t(s_models.size() - 1);
}

// The slot becomes empty.
void Model3D_Destroy(int32_t index)
{
    Model3D* m = Model3D_Get(index);
    if (!m)
        return;
    Model3D_ClearCommands(m);
    delete m;
    s_models[size_t(index)] = nullptr;
}

// A used slot's model.
Model3D* Model3D_Get(int32_t index)
{
    return index >= 0 && size_t(index) < s_models.size() ? s_models[size_t(index)] : nullptr;
}

// Commands and recorders go.
void Model3D_Clear(int32_t index)
{
    if (Model3D* m = Model3D_Get(index))
        Model3D_ClearCommands(m);
}

// Floats in order; integer parameters take the value's int32.
bool Model3D_Append(int32_t index, int32_t kind, std::initializer_list<float> floats)
{
    ModelCommand c;
    c.kind = kind;
    int k = 0;
    for (float f : floats) {
        if (k >= 10)
            break;
        if (Model3D_IsIntParam(kind, k))
            c.p[k].i = int32_t(f);
        else
            c.p[k].f = f;
        k++;
    }
    return Model3D_AppendCommand(index, c);
}

// One more command; recorders stay as they are.
bool Model3D_AppendCommand(int32_t index, const ModelCommand& command)
{
    Model3D* m = Model3D_Get(index);
    if (!m)
        return false;
    if (m->commands.size() == m->commands.capacity())
        m->commands.reserve(m->commands.empty() ? 32 : m->commands.size() * 2);
    m->commands.push_back(command);
    return true;
}

// The whole file.
bool Model3D_Load(int32_t index, const char* path)
{
    Model3D* m = Model3D_Get(index);
    if (!m)
        return false;
    int length = 0;
    char* data = static_cast<char*>(ReadWholeFile(path, &length));
    if (!data)
        return false;
    const bool ok = Model3D_ReadText(m, data, size_t(length));
    MemFree(data);
    return ok;
}

// The buffer's whole contents from its start (borrowed).
bool Model3D_LoadBuffer(int32_t index, IBuffer* buffer)
{
    Model3D* m = Model3D_Get(index);
    if (!m || !buffer || !buffer->m_pAlignedData)
        return false;
    return Model3D_ReadText(m, reinterpret_cast<const char*>(buffer->m_pAlignedData), size_t(buffer->m_UsedSize));
}

// "100", the count, the commands; the model is cleared only once the header is right.
bool Model3D_ReadText(Model3D* m, const char* data, size_t size)
{
    size_t pos = 0;
    std::string line;
    if (!NextLine(data, size, &pos, &line) || line != "100")
        return false;
    Model3D_ClearCommands(m);
    if (!NextLine(data, size, &pos, &line))
        return true;
    const long long count = std::strtoll(line.c_str(), nullptr, 10);  // atoi's value, without its overflow
    if (count < 1)
        return true;
    // Every command needs a line of its own: the count cannot promise more than the bytes left
    // hold, and reading stops where the lines do (a short file is not padded to its count).
    const size_t most = size_t(std::min<unsigned long long>(count, (size - pos + 1) / 2));
    m->commands.reserve(most);
    for (size_t n = 0; n < most; n++) {
        ModelCommand c;
        float f[10] = {};
        if (!NextLine(data, size, &pos, &line))
            break;
        std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &c.kind, &f[0], &f[1], &f[2], &f[3], &f[4],
                    &f[5], &f[6], &f[7], &f[8], &f[9]);
        for (int k = 0; k < 10; k++) {
            if (Model3D_IsIntParam(c.kind, k))
                c.p[k].i = std::isfinite(f[k]) && std::fabs(f[k]) < 2147483647.0f ? int32_t(f[k]) : 0;
            else
                c.p[k].f = f[k];
        }
        m->commands.push_back(c);
    }
    return true;
}

// The file form.
std::string Model3D_FileText(const Model3D* m)
{
    std::string text = "100\n" + std::to_string(m->commands.size()) + "\n";
    for (const ModelCommand& c : m->commands)
        text += CommandLine(c, true);
    return text;
}

// Written whole, replacing any file.
bool Model3D_Save(int32_t index, const char* path)
{
    Model3D* m = Model3D_Get(index);
    if (!m)
        return false;
    const std::string text = Model3D_FileText(m);
    return WriteWholeFile(path, text.data(), int(text.size()));
}

// Each line a buffer string; the position back at the start afterwards.
bool Model3D_SaveBuffer(int32_t index, IBuffer* buffer)
{
    Model3D* m = Model3D_Get(index);
    if (!m || !buffer)
        return false;
    buffer->WriteString("100\n");
    buffer->WriteString((std::to_string(m->commands.size()) + "\n").c_str());
    for (const ModelCommand& c : m->commands)
        buffer->WriteString(CommandLine(c, false).c_str());
    buffer->Seek(0, 0);
    return true;
}

// The recorder of the texture value, built or re-stamped as needed.
void Model3D_Draw(int32_t index, int64_t t, float x, float y, float z)
{
    Model3D* m = Model3D_Get(index);
    if (!m)
        return;
    GraphicsRecorder* r = m->first;
    while (r && r->key != t)
        r = r->next;
    if (r && !RecorderValid(r)) {
        DeleteRecorder(m, r);
        r = nullptr;
    }
    if (!r) {
        r = Build(m, t);
    } else if (r->stamp != 1 && r->stamp != (GR_GetColour() & ~1u)) {
        GraphicsRecorder_SetColour(r, GR_GetColour());
    }
    GraphicsRecorder_Draw(r, x, y, z);
}

// Commands and recorders.
void Model3D_ClearCommands(Model3D* m)
{
    m->commands.clear();
    m->commands.shrink_to_fit();
    while (m->first)
        DeleteRecorder(m, m->first);
}

// Every model.
void Model3D_FreeAll()
{
    for (size_t i = 0; i < s_models.size(); i++)
        Model3D_Destroy(int32_t(i));
    s_models.clear();
}
