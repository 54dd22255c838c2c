// graphics/graphics_recorder.cpp: recorder lists, unrolling, re-stamping and drawing.
#include "graphics/graphics_recorder.h"

#include "core/mem.h"
#include "graphics/builtin_shaders.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/opaque_draws.h"
#include "graphics/shader_program.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"

#include "platform/gl_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {
// Room for n more vertices; the caller writes them at the returned place.
GRVertex36* Extend(RecorderList* list, int32_t n)
{
    const int32_t at = list->count;
    GraphicsRecorder_Grow(list, n);
    return list->vertices + at;
}

// The GL table while the device can make buffers.
const PlatformGL* BufferGL()
{
    const PlatformGL* gl = g_GRDevice.ready ? g_GRDevice.gl : nullptr;
    return gl && gl->GenBuffers && g_GRDevice.caps.vertexBuffers ? gl : nullptr;
}

// One GL buffer per piece of the triangle list.
void CreateBuffers(GraphicsRecorder* r, const PlatformGL* gl)
{
    GraphicsRecorder_Grow(&r->triangles, -1);
    int32_t first = 0;
    for (int32_t n : GraphicsRecorder_BufferPieces(r->triangles.count)) {
        RecorderGLBuffer b{0, n};
        gl->GenBuffers(1, &b.name);
        gl->BindBuffer(gl::kArrayBuffer, b.name);
        gl->BufferData(gl::kArrayBuffer, intptr_t(n) * 36, r->triangles.vertices + first, gl::kStaticDraw);
        gl->BindBuffer(gl::kArrayBuffer, 0);
        r->buffers.push_back(b);
        first += n;
    }
    r->hasBuffers = true;
    r->uploads++;
}

// Copies a list into the batch in pieces of whole primitives.
void BatchList(const RecorderList& list, int kind, int unit, void* texture)
{
    int32_t done = 0;
    while (list.count - done >= unit) {
        int32_t n = std::min(list.count - done, VertexBatch_MaxVertices());
        n -= n % unit;
        void* room = VertexBatch_Alloc(kind, texture, 36, n);
        std::memcpy(room, list.vertices + done, size_t(n) * 36);
        done += n;
    }
}
}  // namespace

// Doubling growth, or the exact size for -1.
void GraphicsRecorder_Grow(RecorderList* list, int32_t n)
{
    if (n == 0)
        return;
    if (n == -1) {
        if (list->capacity != list->count) {
            auto* v = static_cast<GRVertex36*>(list->count ? MEM_ALLOC(size_t(list->count) * 36) : nullptr);
            if (list->count)
                std::memcpy(v, list->vertices, size_t(list->count) * 36);
            MemFree(list->vertices);
            list->vertices = v;
            list->capacity = list->count;
        }
        return;
    }
    if (n < 0)
        return;
    if (list->count + n > list->capacity) {
        int64_t cap = list->capacity == 0 ? n : list->capacity;
        while (cap < int64_t(list->count) + n)
            cap *= 2;
        auto* v = static_cast<GRVertex36*>(MEM_ALLOC(size_t(cap) * 36));
        if (list->count)
            std::memcpy(v, list->vertices, size_t(list->count) * 36);
        MemFree(list->vertices);
        list->vertices = v;
        list->capacity = int32_t(cap);
    }
    list->count += n;
}

// Lists take their primitives unrolled.
void GraphicsRecorder_AddPrimitive(GraphicsRecorder* r, int kind, int32_t n, const GRVertex36* v)
{
    if (n <= 0)
        return;
    r->boxKnown = false;
    switch (kind) {
    case 2:
        std::memcpy(Extend(&r->lines, n), v, size_t(n) * 36);
        break;
    case 3:
        if (n >= 2) {
            GRVertex36* o = Extend(&r->lines, 2 * n - 2);
            for (int32_t i = 0; i + 1 < n; i++)
                *o++ = v[i], *o++ = v[i + 1];
        }
        break;
    case 4:
        std::memcpy(Extend(&r->triangles, n), v, size_t(n) * 36);
        break;
    case 5:
        if (n >= 3) {
            GRVertex36* o = Extend(&r->triangles, 3 * n - 6);
            for (int32_t i = 0; i + 2 < n; i++) {
                if (i % 2 == 0)
                    *o++ = v[i], *o++ = v[i + 1], *o++ = v[i + 2];
                else
                    *o++ = v[i + 2], *o++ = v[i + 1], *o++ = v[i];
            }
        }
        break;
    case 6:
        if (n >= 3) {
            GRVertex36* o = Extend(&r->triangles, 3 * n - 6);
            for (int32_t i = 1; i + 1 < n; i++)
                *o++ = v[0], *o++ = v[i], *o++ = v[i + 1];
        }
        break;
    default:
        std::memcpy(Extend(&r->points, n), v, size_t(n) * 36);
        break;
    }
}

// Vertices that match the old stamp take the new colour.
void GraphicsRecorder_SetColour(GraphicsRecorder* r, uint32_t colour)
{
    if (r->stamp & 1)
        return;
    const uint32_t c = colour & ~1u;
    for (RecorderList* l : {&r->triangles, &r->lines, &r->points})
        for (int32_t i = 0; i < l->count; i++)
            if (l->vertices[i].colour == r->stamp)
                l->vertices[i].colour = c;
    GraphicsRecorder_FreeBuffers(r);
    r->stamp = c;
}

// Pieces of at most 999,999 vertices.
std::vector<int32_t> GraphicsRecorder_BufferPieces(int32_t n)
{
    std::vector<int32_t> pieces;
    for (int32_t left = n; left > 0; left -= kRecorderBufferVertices)
        pieces.push_back(std::min(left, kRecorderBufferVertices));
    return pieces;
}

namespace {
// The triangles' box in the model's space, worked out once after the last primitive came.
void TriangleBox(GraphicsRecorder* r)
{
    if (r->boxKnown)
        return;
    r->boxKnown = true;
    r->bounded = r->triangles.count > 0;
    for (int32_t i = 0; i < r->triangles.count && r->bounded; i++) {
        const GRVertex36& v = r->triangles.vertices[i];
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; k++) {
            r->bounded = r->bounded && std::isfinite(p[k]);
            r->low[k] = i == 0 ? p[k] : std::min(r->low[k], p[k]);
            r->high[k] = i == 0 ? p[k] : std::max(r->high[k], p[k]);
        }
    }
}
}  // namespace

// Triangles from GL buffers (or memory), lines and points through the batch. The triangles are
// drawn with their box in the world known to the program's choice of variant, and not at all
// when it lies outside the view under a program that places vertices by the matrices.
void GraphicsRecorder_Draw(GraphicsRecorder* r, float x, float y, float z)
{
    OpaqueDraws_Flush();  // the held draws come before these
    float w[16], t[16], tw[16];
    GR_D3D_GetMatrix(kMatrixWorld, w);
    Matrix_Identity(t);
    t[12] = x, t[13] = y, t[14] = z;
    Matrix_Multiply(tw, t, w);
    GR_D3D_SetMatrix(kMatrixWorld, tw);
    GR_D3D_InvalidateViewBounds();
    const bool repeat = GR_Texture_GetRepeat();
    GR_Texture_SetRepeat(true);
    VertexBatch_Flush();
    bool drawable = true;
    TriangleBox(r);
    float low[3], high[3];
    if (r->bounded)
        Matrix_TransformBox(tw, r->low, r->high, low, high);
    if (r->bounded && Shader_NextDrawPlacesByMatrices() && Matrix_BoxOutsideClip(g_Matrices[kMatrixWVP], r->low, r->high)) {
        // every triangle lies outside the view: none is drawn
    } else if (r->triangles.count > 0 && g_GRDevice.ready) {
        if (r->bounded)
            Shader_SetDrawBox(low, high);
        const PlatformGL& gl = *g_GRDevice.gl;
        if (const PlatformGL* bgl = BufferGL()) {
            if (!r->hasBuffers)
                CreateBuffers(r, bgl);
            Texture_SetStage(0, r->texture);
            for (const RecorderGLBuffer& b : r->buffers) {
                gl.BindBuffer(gl::kArrayBuffer, b.name);
                VertexBatch_Draw(4, b.count, nullptr, 36);
            }
            gl.BindBuffer(gl::kArrayBuffer, 0);
        } else {
            Texture_SetStage(0, r->texture);
            for (int32_t done = 0; r->triangles.count - done >= 3;) {
                int32_t n = std::min(r->triangles.count - done, 1000000);
                n -= n % 3;
                VertexBatch_Draw(4, n, r->triangles.vertices + done, 36);
                done += n;
            }
        }
        Shader_ClearDrawBox();
        int family, variant;
        Shader_LastSelection(&family, &variant);
        drawable = family >= 0 || Shader_ActiveProgram() >= 0;
    }
    if (drawable) {
        BatchList(r->lines, 2, 2, r->texture);
        BatchList(r->points, 1, 1, r->texture);
        VertexBatch_Flush();
    }
    GR_Texture_SetRepeat(repeat);
    GR_D3D_SetMatrix(kMatrixWorld, w);
    GR_D3D_InvalidateViewBounds();
}

// Deletes the GL buffers.
void GraphicsRecorder_FreeBuffers(GraphicsRecorder* r)
{
    if (const PlatformGL* gl = BufferGL())
        for (const RecorderGLBuffer& b : r->buffers)
            gl->DeleteBuffers(1, &b.name);
    r->buffers.clear();
    r->hasBuffers = false;
}

// Buffers and lists.
void GraphicsRecorder_Free(GraphicsRecorder* r)
{
    GraphicsRecorder_FreeBuffers(r);
    for (RecorderList* l : {&r->triangles, &r->lines, &r->points}) {
        MemFree(l->vertices);
        *l = RecorderList{};
    }
}
