// graphics/gl_vertex_device.cpp: GL array buffers for frozen vertex buffers.
#include "graphics/gl_vertex_device.h"

#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "graphics/texture_value.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_device.h"

#include "platform/gl_functions.h"

namespace {
// The GL table while the device is ready and has buffer objects.
const PlatformGL* GL()
{
    const PlatformGL* gl = g_GRDevice.ready ? g_GRDevice.gl : nullptr;
    return gl && gl->GenBuffers && g_GRDevice.caps.vertexBuffers ? gl : nullptr;
}

// A new GL buffer name.
bool Create(VertexBuffer* vb)
{
    const PlatformGL* gl = GL();
    if (!gl)
        return false;
    uint32_t name = 0;
    gl->GenBuffers(1, &name);
    vb->device = name;
    return name != 0;
}

// Stream data for buffers updated often, static otherwise; the binding goes back to 0.
void Upload(VertexBuffer* vb, const void* bytes, size_t n)
{
    const PlatformGL* gl = GL();
    if (!gl || !vb->device)
        return;
    gl->BindBuffer(gl::kArrayBuffer, uint32_t(vb->device));
    gl->BufferData(gl::kArrayBuffer, intptr_t(n), bytes, (vb->usage & 2) ? gl::kStreamDraw : gl::kStaticDraw);
    gl->BindBuffer(gl::kArrayBuffer, 0);
}

// Flush, bind the texture on the base stage, draw from the buffer, unbind.
void Draw(VertexBuffer* vb, int kind, int first, int count, void* texture)
{
    const PlatformGL* gl = GL();
    if (!gl || !vb->device)
        return;
    VertexBatch_Flush();
    Texture_SetStage(0, static_cast<Texture*>(texture));
    gl->BindBuffer(gl::kArrayBuffer, uint32_t(vb->device));
    const uintptr_t offset = uintptr_t(first) * uintptr_t(vb->stride);
    VertexBatch_Draw(kind, count, reinterpret_cast<const void*>(offset), vb->format);
    gl->BindBuffer(gl::kArrayBuffer, 0);
}

// Deletes the GL buffer.
void Delete(VertexBuffer* vb)
{
    const PlatformGL* gl = GL();
    const uint32_t name = uint32_t(vb->device);
    if (gl && name)
        gl->DeleteBuffers(1, &name);
}

// Only ids of the texture table and page entries the engine handed out.
void* Resolve(int64_t argument)
{
    GRTextureRef ref;
    return TextureValue_Resolve(argument, &ref) ? ref.texture : nullptr;
}

// Batch calls straight to the batch.
void* Alloc(int kind, void* texture, int format, int count) { return VertexBatch_Reserve(kind, texture, format, count); }
}  // namespace

// Installs the functions above.
void GLVertexDevice_Install()
{
    static const VertexDevice kGL = {Alloc, VertexBatch_FlushNow, Create, Upload, Draw, Delete, Resolve};
    VertexDevice_Install(&kGL);
}
