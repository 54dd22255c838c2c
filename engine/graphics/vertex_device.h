// graphics/vertex_device.h: the seam between the CPU side of vertex data and the graphics
// device. The GL back end installs its functions here; until then (and in tests that need no
// device) the defaults make no device buffers and batch into the vertex batch.
#pragma once
#include <cstddef>
#include <cstdint>

struct VertexBuffer;

struct VertexDevice {
    // Room for count vertices of a format in the pending batch (flushing first when the kind,
    // texture or format changes or the batch is full). Never null.
    void* (*batchAlloc)(int kind, void* texture, int format, int count);
    // Draws whatever the batch holds.
    void (*batchFlush)();
    // Makes the device buffer of vb, replacing any old one; false when none can be made.
    bool (*bufferCreate)(VertexBuffer* vb);
    // Copies n vertex bytes into vb's device buffer.
    void (*bufferUpload)(VertexBuffer* vb, const void* bytes, size_t n);
    // Draws count vertices from first of vb's device buffer as primitive kind with a texture.
    void (*bufferDraw)(VertexBuffer* vb, int kind, int first, int count, void* texture);
    // Deletes vb's device buffer.
    void (*bufferDelete)(VertexBuffer* vb);
    // Turns the texture argument of a draw builtin (-1 none, a texture id, or a texture-page
    // entry pointer) into the texture record the batch takes; null for none.
    void* (*resolveTexture)(int64_t argument);
};

// Installs a device (its functions are copied); null puts the defaults back.
void VertexDevice_Install(const VertexDevice* device);
// The installed device functions.
const VertexDevice& VertexDevice_Get();
