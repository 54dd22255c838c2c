// graphics/vertex_device.cpp: the installed vertex device and the defaults used without one.
#include "graphics/vertex_device.h"

#include "graphics/vertex_batch.h"

namespace {
// Default batch: the vertex batch (which draws only while the graphics device is ready).
void* Default_BatchAlloc(int kind, void* texture, int format, int count)
{
    return VertexBatch_Reserve(kind, texture, format, count);
}
// Default flush: the vertex batch's.
void Default_BatchFlush() { VertexBatch_FlushNow(); }
// Default device: has no buffers to give.
bool Default_BufferCreate(VertexBuffer*) { return false; }
// Default upload, draw and delete: nothing to do.
void Default_BufferUpload(VertexBuffer*, const void*, size_t) {}
// Default draw: nothing to draw.
void Default_BufferDraw(VertexBuffer*, int, int, int, void*) {}
// Default delete: nothing to delete.
void Default_BufferDelete(VertexBuffer*) {}
// Default textures: none.
void* Default_ResolveTexture(int64_t) { return nullptr; }

constexpr VertexDevice kDefault = {Default_BatchAlloc,   Default_BatchFlush,   Default_BufferCreate,
                                   Default_BufferUpload, Default_BufferDraw,   Default_BufferDelete,
                                   Default_ResolveTexture};
VertexDevice s_device = kDefault;
}  // namespace

// Copies the functions.
void VertexDevice_Install(const VertexDevice* device) { s_device = device ? *device : kDefault; }

// The installed functions.
const VertexDevice& VertexDevice_Get() { return s_device; }
