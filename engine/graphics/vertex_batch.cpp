// graphics/vertex_batch.cpp: the vertex batch, its strip joins and its draw call.
#include "graphics/vertex_batch.h"

#include "graphics/builtin_shaders.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/opaque_draws.h"
#include "graphics/shader_program.h"
#include "graphics/texture.h"
#include "graphics/vertex_device.h"
#include "graphics/vertex_format.h"

#include "platform/gl_functions.h"

#include <cstdint>
#include <cstring>

VertexBatchState g_VertexBatch;

namespace {
constexpr int kJoinThreshold = 16381;
alignas(16) uint8_t s_buffer[kVertexBatchMaxBytes];
alignas(16) uint8_t s_discard[kVertexBatchMaxBytes];  // room for vertices of an unknown format
int s_baseStage = 0;

// GL mode of a kind.
uint32_t ModeOf(int kind)
{
    switch (kind) {
    case 1: return gl::kPoints;
    case 2: return gl::kLines;
    case 3: return gl::kLineStrip;
    case 5: return gl::kTriangleStrip;
    case 6: return gl::kTriangleFan;
    default: return gl::kTriangles;
    }
}

// Copies vertex from into slot to.
void CopyVertex(int to, int from)
{
    const int s = g_VertexBatch.stride;
    std::memcpy(s_buffer + size_t(to) * size_t(s), s_buffer + size_t(from) * size_t(s), size_t(s));
}

// Fills the degenerate slots before the strip that starts after position p.
void PerformJoin()
{
    const int p = g_VertexBatch.joinPosition;
    if (p == 0)
        return;
    CopyVertex(p, p - 1);
    if (p % 2 == 0) {
        CopyVertex(p + 1, p + 2);
    } else {
        CopyVertex(p + 1, p + 3);
        CopyVertex(p + 2, p + 3);
    }
    g_VertexBatch.joinPosition = 0;
}

// Bytes per vertex of a format code.
int StrideOf(int format)
{
    if (format & kVertexFormatUserBit)
        return VertexFormat_StrideOf(format);
    return format;
}
}  // namespace

// Through the vertex device.
void* VertexBatch_Alloc(int kind, void* texture, int format, int count)
{
    return VertexDevice_Get().batchAlloc(kind, texture, format, count);
}

// Through the vertex device.
void VertexBatch_Flush() { VertexDevice_Get().batchFlush(); }

// Reserves room.
void* VertexBatch_Reserve(int kind, void* texture, int format, int count)
{
    OpaqueDraws_Flush();  // the held draws come before these vertices
    VertexBatchState& b = g_VertexBatch;
    const int stride = kind == b.kind && format == b.format ? b.stride : StrideOf(format);
    if (stride <= 0)
        return s_discard;  // an unknown or deleted format: written, never drawn
    // Bound by bytes as well as vertices: a user format wider than 36 bytes fits fewer.
    const int64_t joinSlots = kind == 5 ? 3 : 0;
    const bool full = b.count + count > kJoinThreshold ||
                      (int64_t(b.count) + count + joinSlots) * stride > kVertexBatchMaxBytes;
    if (kind != b.kind || texture != b.texture || format != b.format || kind == 3 || kind == 6 || full ||
        GPUState_Pending() || Shader_ProgramChangePending()) {
        VertexBatch_FlushNow();
        b.kind = kind;
        b.texture = texture;
        b.format = format;
        b.stride = stride;
    }
    if (kind == 5) {
        PerformJoin();
        if (b.count > 0) {
            b.joinPosition = b.count;
            b.count += b.count % 2 == 0 ? 2 : 3;
        }
    }
    void* room = s_buffer + size_t(b.count) * size_t(b.stride);
    b.count += count;
    return room;
}

// Gives back unwritten vertices.
void VertexBatch_Unreserve(int count)
{
    g_VertexBatch.count = count < g_VertexBatch.count ? g_VertexBatch.count - count : 0;
}

// Draws and applies.
void VertexBatch_FlushNow()
{
    VertexBatchState& b = g_VertexBatch;
    if (b.kind != -1) {
        PerformJoin();
        if (s_baseStage >= 0)
            Texture_SetStage(s_baseStage, static_cast<Texture*>(b.texture));
        if (b.count > 0)
            VertexBatch_Draw(b.kind, b.count, s_buffer, b.format);
        b.kind = -1;
        b.count = 0;
        b.joinPosition = 0;
        b.drawCalls++;
    }
    GPUState_Apply();
    if (g_GRDevice.ready)
        Shader_CommitProgram();
}

// Drops the batch.
void VertexBatch_Reset()
{
    g_VertexBatch.kind = -1;
    g_VertexBatch.count = 0;
    g_VertexBatch.joinPosition = 0;
    g_VertexBatch.vertexStatistic = 0;
}

// One draw call.
void VertexBatch_Draw(int kind, int count, const void* data, int format)
{
    if (kind == 1 || kind == 4 || kind == 5 || kind == 6)
        g_VertexBatch.vertexStatistic += count;
    if (!g_GRDevice.ready)
        return;
    const ShaderProgram* p = Shader_SelectForFormat(format);
    if (!p)
        return;
    const PlatformGL& gl = *g_GRDevice.gl;
    // data is an address in memory, or an offset into the bound buffer (null for its start): the
    // attribute's place is worked out as a number, never as arithmetic on a null pointer.
    const uintptr_t base = reinterpret_cast<uintptr_t>(data);
    auto set = [&](int32_t loc, int comps, uint32_t type, bool norm, int stride, int offset) {
        if (loc != -1)
            gl.VertexAttribPointer(uint32_t(loc), comps, type, norm, stride,
                                   reinterpret_cast<const void*>(base + uintptr_t(offset)));
    };
    if (!(format & kVertexFormatUserBit)) {
        if (format == 16) {
            set(p->attrPosition, 3, gl::kFloat, false, 16, 0);
            set(p->attrColour, 4, gl::kUnsignedByte, true, 16, 12);
        } else if (format == 24) {
            set(p->attrPosition, 3, gl::kFloat, false, 24, 0);
            set(p->attrColour, 4, gl::kUnsignedByte, true, 24, 12);
            set(p->attrTexcoord, 2, gl::kFloat, false, 24, 16);
        } else {
            set(p->attrPosition, 3, gl::kFloat, false, 36, 0);
            set(p->attrNormal, 3, gl::kFloat, false, 36, 12);
            set(p->attrColour, 4, gl::kUnsignedByte, true, 36, 24);
            set(p->attrTexcoord, 2, gl::kFloat, false, 36, 28);
        }
    } else if (const VertexFormat* f = VertexFormat_Find(format)) {
        if (p->attributes.empty()) {
            for (const VertexElement& e : f->elements) {
                int32_t loc = -1;
                switch (e.usage) {
                case kUsagePosition: loc = p->attrPosition; break;
                case kUsageColour: loc = p->attrColour; break;
                case kUsageNormal: loc = p->attrNormal; break;
                case kUsageTexcoord: loc = p->attrTexcoord; break;
                default: break;
                }
                if (e.usageIndex == 0)
                    set(loc, e.components, e.glType, e.normalised, f->stride, e.offset);
            }
        } else {
            for (const ShaderAttribute& a : p->attributes)
                for (const VertexElement& e : f->elements)
                    if (e.usage == a.usage && e.usageIndex == a.usageIndex) {
                        set(a.location, e.components, e.glType, e.normalised, f->stride, e.offset);
                        break;
                    }
        }
    }
    gl.DrawArrays(ModeOf(kind), 0, count);
}

// The base-texture stage.
void VertexBatch_SetBaseStage(int stage) { s_baseStage = stage; }

// Pending vertices.
const uint8_t* VertexBatch_Data() { return s_buffer; }

// The batch's vertex capacity.
int VertexBatch_MaxVertices() { return kVertexBatchMaxVertices; }

// The batch's byte capacity.
int VertexBatch_MaxBytes() { return kVertexBatchMaxBytes; }

// Always there.
bool VertexBatch_IsAvailable() { return true; }
