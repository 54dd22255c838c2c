// graphics/vertex_builder.cpp: the vertex-buffer entry table, begin/end, the fast element path,
// freezing, submission and the typed native entries.
#include "graphics/vertex_builder.h"

#include "graphics/texture_value.h"

#include "core/error.h"
#include "core/mem.h"
#include "graphics/matrices.h"
#include "graphics/opaque_draws.h"
#include "graphics/graphics_device.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_device.h"
#include "graphics/vertex_format.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
VertexBufferEntry** s_entries = nullptr;
int s_capacity = 0;

// Vertex data is little-endian; so is every machine this runs on.
static_assert(std::endian::native == std::endian::little);

// Stores n 32-bit words at p.
void VertexBuilder_PutWords(unsigned char* p, const uint32_t* words, int n) { std::memcpy(p, words, size_t(n) * 4); }

// Stores n floats at p.
void VertexBuilder_PutFloats(unsigned char* p, const float* f, int n) { std::memcpy(p, f, size_t(n) * 4); }

// The fast slot of a native call: the handle is only checked against the table.
unsigned char* VertexBuilder_NativeSlot(int handle, uint32_t n)
{
    if (handle < 0 || handle >= s_capacity)
        return nullptr;
    return VertexBuilder_FastSlot(s_entries[handle], n);
}

// A native element of n floats.
void VertexBuilder_NativeFloats(int handle, const float* f, int n)
{
    if (unsigned char* p = VertexBuilder_NativeSlot(handle, uint32_t(n) * 4))
        VertexBuilder_PutFloats(p, f, n);
}

// A native element of one 32-bit word.
void VertexBuilder_NativeWord(int handle, uint32_t w)
{
    if (unsigned char* p = VertexBuilder_NativeSlot(handle, 4))
        VertexBuilder_PutWords(p, &w, 1);
}

// Primitive size of the kinds that can be drawn in pieces (point, line and triangle lists), else 0.
int VertexBuilder_PieceUnit(int kind)
{
    switch (kind) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return 0;
    }
}
}  // namespace

// The slot's entry; null outside the table.
VertexBufferEntry* vertex_buffer_get(int handle)
{
    return handle >= 0 && handle < s_capacity ? s_entries[handle] : nullptr;
}

// Lowest empty slot first; the table doubles when full (32 slots the first time).
int vertex_buffer_new(uint32_t capacity)
{
    unsigned char* data = static_cast<unsigned char*>(MEM_CALLOC(std::max<uint32_t>(capacity, 1)));
    if (!data)
        return -1;
    int slot = 0;
    while (slot < s_capacity && s_entries[slot])
        ++slot;
    if (slot == s_capacity) {
        int grown = s_capacity ? s_capacity * 2 : 32;
        s_entries = static_cast<VertexBufferEntry**>(MEM_REALLOC(s_entries, size_t(grown) * sizeof(VertexBufferEntry*)));
        std::fill(s_entries + s_capacity, s_entries + grown, nullptr);
        s_capacity = grown;
    }
    VertexBufferEntry* e = new VertexBufferEntry;
    e->data = data;
    e->capacity = capacity;
    s_entries[slot] = e;
    return slot;
}

// Frees the data, the device-side copy and the entry.
bool vertex_buffer_delete(int handle)
{
    VertexBufferEntry* e = vertex_buffer_get(handle);
    if (!e)
        return false;
    MemFree(e->data);
    VertexBuffer_Delete(e->gpu);
    delete e;
    s_entries[handle] = nullptr;
    return true;
}

// Slots in the table.
int vertex_buffer_table_capacity() { return s_capacity; }

// Resets the builder over the entry's data block.
void VertexBuilder_Begin(int handle, int format)
{
    VertexBufferEntry* e = vertex_buffer_get(handle);
    if (!e || e->frozen) {
        Error_Formatted("%s", "Illegal vertex buffer specified");
        return;
    }
    VertexFormat* f = VertexFormat_Find(format);
    if (!f) {
        Error_Formatted("%s", "Illegal vertex format specified");
        return;
    }
    e->writtenMask = 0;
    e->buildingFormat = format;
    e->writeOffset = 0;
    e->vertexCount = 0;
    e->elementCounter = 0;
    e->elementCount = uint32_t(f->elements.size());
    e->format = f;
}

// Refuses a half-written vertex; otherwise the building format becomes the contents format.
void VertexBuilder_End(int handle)
{
    VertexBufferEntry* e = vertex_buffer_get(handle);
    if (!e || e->frozen) {
        Error_Formatted("%s", "Illegal vertex buffer specified.");
        return;
    }
    if (e->writtenMask != 0) {
        Error_Formatted("%s", "Must finish writing vertex before end.");
        return;
    }
    e->contentsFormat = e->buildingFormat;
    e->buildingFormat = -1;
    e->format = nullptr;
}

// Grows before the element when it would not fit; counts whole vertices.
unsigned char* VertexBuilder_FastSlot(VertexBufferEntry* e, uint32_t n)
{
    if (!e || !e->format || !e->data)
        return nullptr;  // not building, or frozen: nothing to write into
    uint32_t stride = uint32_t(e->format->stride);
    uint64_t need = uint64_t(e->writeOffset) + std::max(stride, n);
    if (e->capacity < need && !VertexBuilder_Grow(e, uint32_t(std::max<uint64_t>(stride, need - e->capacity))))
        return nullptr;
    unsigned char* p = e->data + e->writeOffset;
    e->writeOffset += n;
    if (++e->elementCounter >= e->elementCount) {
        e->elementCounter = 0;
        ++e->vertexCount;
    }
    return p;
}

// Reallocates through the memory manager, which keeps the bytes and zeroes the new tail.
bool VertexBuilder_Grow(VertexBufferEntry* e, uint32_t extra)
{
    uint64_t grown = uint64_t(e->capacity) + e->capacity / 2 + extra;
    if (grown > UINT32_MAX)
        return false;
    void* block = MEM_REALLOC(e->data, size_t(grown));
    if (!block)
        return false;
    e->data = static_cast<unsigned char*>(block);
    e->capacity = uint32_t(grown);
    return true;
}

namespace {
// The box of a finished entry's positions (float x, y and z, or x and y at z 0), before freezing.
void Bound(VertexBufferEntry* e)
{
    e->bounded = false;
    e->opaqueColours = false;
    const VertexFormat* f = VertexFormat_Find(e->contentsFormat);
    if (!f || !e->data || f->stride <= 0)
        return;
    e->opaqueColours = true;
    const int64_t vertices = std::min<int64_t>(e->vertexCount, e->writeOffset / uint32_t(f->stride));
    for (const VertexElement& el : f->elements)
        if (el.usage == kUsageColour) {
            if (el.type != kVertexColour || int64_t(el.offset) + 4 > f->stride) {
                e->opaqueColours = false;
                break;
            }
            for (int64_t v = 0; v < vertices && e->opaqueColours; v++)
                e->opaqueColours = e->data[v * f->stride + el.offset + 3] == 255;
        }
    std::vector<float> xyz;
    if (!VertexBufferEntry_Positions(e, xyz) || xyz.empty())
        return;
    for (size_t v = 0; v < xyz.size(); v += 3)
        for (size_t k = 0; k < 3; k++) {
            const float p = xyz[v + k];
            if (!std::isfinite(p))
                return;  // a box cannot hold it: never culled
            e->low[k] = v == 0 ? p : std::min(e->low[k], p);
            e->high[k] = v == 0 ? p : std::max(e->high[k], p);
        }
    e->bounded = true;
}
}  // namespace

// The first position element of the format, read from the bytes the entry holds now.
bool VertexBufferEntry_Positions(const VertexBufferEntry* e, std::vector<float>& xyz)
{
    xyz.clear();
    const VertexFormat* f = e ? VertexFormat_Find(e->contentsFormat) : nullptr;
    if (!f || f->stride <= 0)
        return false;
    const unsigned char* bytes = e->frozen && e->gpu ? e->gpu->bytes : e->data;
    const size_t size = e->frozen && e->gpu ? e->gpu->byteCount : e->writeOffset;
    const VertexElement* position = nullptr;
    for (const VertexElement& el : f->elements)
        if (el.usage == kUsagePosition && el.usageIndex == 0 && (el.type == kVertexFloat2 || el.type == kVertexFloat3))
            position = &el;
    const int64_t count = std::min<int64_t>(e->vertexCount, int64_t(size / uint32_t(f->stride)));
    if (!bytes || !position || int64_t(position->offset) + (position->type == kVertexFloat3 ? 12 : 8) > f->stride)
        return false;
    xyz.assign(size_t(std::max<int64_t>(count, 0)) * 3, 0.0f);
    for (int64_t v = 0; v < count; v++)
        std::memcpy(&xyz[size_t(v) * 3], bytes + v * f->stride + position->offset, position->type == kVertexFloat3 ? 12 : 8);
    return true;
}

// A failed device buffer leaves the entry as it was.
void VertexBufferEntry_Freeze(VertexBufferEntry* e)
{
    if (!e || e->frozen)
        return;
    VertexBuffer* vb = VertexBuffer_New();
    if (!VertexBuffer_Init(vb, e->contentsFormat, e->vertexCount, 0)) {
        VertexBuffer_Delete(vb);
        return;
    }
    VertexBuffer_Upload(vb, e->data, e->writeOffset);
    Bound(e);
    VertexBuffer_Delete(e->gpu);
    e->gpu = vb;
    e->frozen = true;
    MemFree(e->data);
    e->data = nullptr;
}

bool VertexBuilder_OutsideView(const VertexBufferEntry* e, int kind)
{
    return e && e->frozen && e->bounded && kind >= 4 && kind <= 6 && Shader_NextDrawPlacesByMatrices() &&
           Matrix_BoxOutsideClip(g_Matrices[kMatrixWVP], e->low, e->high);
}

// Frozen entries draw from the device (not at all when the program places them by the matrices
// and they lie outside the view: a triangle there makes no pixel); others are copied into the batch.
void VertexBuilder_Submit(VertexBufferEntry* e, int kind, int64_t textureArgument)
{
    if (!e)
        return;
    GRTextureRef ref;
    if (!TextureValue_Resolve(textureArgument, &ref)) {
        runtime_error("Illegal texture supplied.", false);  // never taken for a pointer
        return;
    }
    void* texture = VertexDevice_Get().resolveTexture(textureArgument);
    if (e->frozen) {
        if (VertexBuilder_OutsideView(e, kind))
            return;
        if (!VertexBuffer_Restore(e->gpu))
            return;
        VertexBatch_Flush();  // what waits in the batch is drawn without what this draw's record tells
        if (OpaqueDraws_Hold(e, kind, texture))
            return;
        Shader_SetDrawOpaque(e->opaqueColours);
        if (e->bounded) {  // where it lies in the world, for the program's choice of variant
            float low[3], high[3];
            Matrix_TransformBox(g_Matrices[kMatrixWorld], e->low, e->high, low, high);
            Shader_SetDrawBox(low, high);
            VertexBuffer_Draw(kind, e->vertexCount, 0, texture, e->gpu);
            Shader_ClearDrawBox();
        } else {
            VertexBuffer_Draw(kind, e->vertexCount, 0, texture, e->gpu);
        }
        Shader_SetDrawOpaque(false);
        return;
    }
    VertexFormat* f = VertexFormat_Find(e->contentsFormat);
    if (!f) {
        runtime_error("vertex_submit: vertex format invalid", true);
        return;
    }
    int64_t stride = std::max(f->stride, 1);
    int64_t count = std::min<int64_t>(e->vertexCount, e->data ? e->capacity / stride : 0);
    if (count <= 0)
        return;
    int64_t maxVerts = VertexBatch_MaxVertices(), maxBytes = VertexBatch_MaxBytes();
    if (count < maxVerts && count * stride < maxBytes) {
        void* room = VertexBatch_Alloc(kind, texture, e->contentsFormat, int(count));
        std::memcpy(room, e->data, size_t(count * stride));
        return;
    }
    int unit = VertexBuilder_PieceUnit(kind);
    if (unit == 0)
        return;  // strips and fans can't be split
    int64_t piece = std::min(maxVerts, maxBytes / stride);
    piece -= piece % unit;
    if (piece <= 0)
        return;
    for (int64_t first = 0; first < count; first += piece) {
        int64_t n = std::min(piece, count - first);
        void* room = VertexBatch_Alloc(kind, texture, e->contentsFormat, int(n));
        std::memcpy(room, e->data + first * stride, size_t(n * stride));
    }
}

// Keeps the device-side copies and their bytes.
void ReleaseVertexUploads()
{
    for (int i = 0; i < s_capacity; ++i)
        if (s_entries[i])
            VertexBuffer_Free(s_entries[i]->gpu);
}

// Deletes every entry.
void VertexBuilder_FreeAll()
{
    for (int i = 0; i < s_capacity; ++i)
        vertex_buffer_delete(i);
}

// Alpha x 255 truncated and clamped to 0..255.
uint32_t VertexBuilder_Colour(uint32_t colour, float alpha)
{
    double a = std::trunc(double(alpha) * 255.0);
    uint32_t ab = a >= 255.0 ? 255u : (a > 0.0 ? uint32_t(a) : 0u);  // NaN counts as 0
    return (colour & 0xFFFFFFu) | (ab << 24);
}

// vertex_begin for compiled code.
void vertex_begin_native(int handle, int format) { VertexBuilder_Begin(handle, format); }

// vertex_end for compiled code.
void vertex_end_native(int handle) { VertexBuilder_End(handle); }

// Two floats.
void vertex_position_native(int handle, float x, float y) { vertex_float2_native(handle, x, y); }

// Three floats.
void vertex_position_3d_native(int handle, float x, float y, float z) { vertex_float3_native(handle, x, y, z); }

// The colour element.
void vertex_colour_native(int handle, int32_t colour, float alpha)
{
    VertexBuilder_NativeWord(handle, VertexBuilder_Colour(uint32_t(colour), alpha));
}

// The argb value as the colour element.
void vertex_argb_native(int handle, uint32_t argb)
{
    VertexBuilder_NativeWord(handle, VertexBuilder_Argb(argb));
}

// Two floats.
void vertex_texcoord_native(int handle, float u, float v) { vertex_float2_native(handle, u, v); }

// Three floats.
void vertex_normal_native(int handle, float x, float y, float z) { vertex_float3_native(handle, x, y, z); }

// One float.
void vertex_float1_native(int handle, float a)
{
    VertexBuilder_NativeFloats(handle, &a, 1);
}

// Two floats.
void vertex_float2_native(int handle, float a, float b)
{
    const float f[2] = {a, b};
    VertexBuilder_NativeFloats(handle, f, 2);
}

// Three floats.
void vertex_float3_native(int handle, float a, float b, float c)
{
    const float f[3] = {a, b, c};
    VertexBuilder_NativeFloats(handle, f, 3);
}

// Four floats.
void vertex_float4_native(int handle, float a, float b, float c, float d)
{
    const float f[4] = {a, b, c, d};
    VertexBuilder_NativeFloats(handle, f, 4);
}

// The low byte of each value.
void vertex_ubyte4_native(int handle, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    if (unsigned char* p = VertexBuilder_NativeSlot(handle, 4)) {
        p[0] = static_cast<unsigned char>(a);
        p[1] = static_cast<unsigned char>(b);
        p[2] = static_cast<unsigned char>(c);
        p[3] = static_cast<unsigned char>(d);
    }
}
