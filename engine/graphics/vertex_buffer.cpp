// graphics/vertex_buffer.cpp: device-side vertex buffers, kept on one list so that the
// device buffers can all be released when the graphics context goes.
#include "graphics/vertex_buffer.h"

#include "core/mem.h"
#include "graphics/opaque_draws.h"
#include "graphics/vertex_device.h"
#include "graphics/vertex_format.h"

#include <cstring>

namespace {
VertexBuffer* s_live = nullptr;
}

// Linked into the list of live objects.
VertexBuffer* VertexBuffer_New()
{
    VertexBuffer* vb = new VertexBuffer;
    vb->next = s_live;
    if (s_live)
        s_live->prev = vb;
    s_live = vb;
    return vb;
}

// Unlinked and freed with its device buffer and bytes.
void VertexBuffer_Delete(VertexBuffer* vb)
{
    if (!vb)
        return;
    OpaqueDraws_Flush();  // a held draw may read it
    VertexBuffer_Free(vb);
    MemFree(vb->bytes);
    if (vb->prev)
        vb->prev->next = vb->next;
    else
        s_live = vb->next;
    if (vb->next)
        vb->next->prev = vb->prev;
    delete vb;
}

// A new device buffer replaces any old one.
bool VertexBuffer_Init(VertexBuffer* vb, int format, int count, int usage)
{
    vb->format = format;
    vb->stride = VertexFormat_StrideOf(format);
    vb->count = count;
    vb->usage = usage;
    VertexBuffer_Free(vb);
    if (vb->stride <= 0)
        return false;  // unknown format: no device buffer, nothing to draw
    return VertexDevice_Get().bufferCreate(vb) && vb->device != 0;
}

// The bytes are kept for a later restore.
void VertexBuffer_Upload(VertexBuffer* vb, const void* bytes, size_t n)
{
    OpaqueDraws_Flush();  // a held draw may read what it held
    if (vb->byteCount != n || !vb->bytes) {
        MemFree(vb->bytes);
        vb->bytes = n ? static_cast<unsigned char*>(MEM_ALLOC(n)) : nullptr;
        vb->byteCount = vb->bytes ? n : 0;
    }
    if (vb->bytes && bytes)
        std::memcpy(vb->bytes, bytes, vb->byteCount);
    if (vb->device)
        VertexDevice_Get().bufferUpload(vb, vb->bytes, vb->byteCount);
}

// Whether the device buffer exists.
bool VertexBuffer_HasGLBuffer(const VertexBuffer* vb) { return vb && vb->device != 0; }

// The device deletes its buffer.
void VertexBuffer_Free(VertexBuffer* vb)
{
    if (vb && vb->device) {
        OpaqueDraws_Flush();
        VertexDevice_Get().bufferDelete(vb);
        vb->device = 0;
    }
}

// A new device buffer filled from the kept bytes.
bool VertexBuffer_Restore(VertexBuffer* vb)
{
    if (!vb)
        return false;
    if (vb->device)
        return true;
    if (!VertexDevice_Get().bufferCreate(vb) || !vb->device)
        return false;
    VertexDevice_Get().bufferUpload(vb, vb->bytes, vb->byteCount);
    return true;
}

// The device draws straight from its buffer.
void VertexBuffer_Draw(int kind, int count, int first, void* texture, VertexBuffer* vb)
{
    if (count <= 0 || vb->stride <= 0 || !VertexBuffer_HasGLBuffer(vb))
        return;
    VertexDevice_Get().bufferDraw(vb, kind, first, count, texture);
}

// Every live object loses its device buffer.
void VertexBuffer_ReleaseAll()
{
    for (VertexBuffer* vb = s_live; vb; vb = vb->next)
        VertexBuffer_Free(vb);
}
