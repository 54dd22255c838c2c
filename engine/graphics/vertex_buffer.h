// graphics/vertex_buffer.h: the device side of a frozen script vertex buffer. Each object
// keeps its vertex bytes, so a device buffer lost with the graphics context can be made again.
#pragma once
#include <cstddef>
#include <cstdint>

struct VertexBuffer {
    int format = 0;            // vertex format code
    int stride = 1;            // bytes per vertex
    int count = 0;             // vertices
    int usage = 0;             // bit 1: updated often
    unsigned char* bytes = nullptr;  // the uploaded vertex bytes (memory manager)
    size_t byteCount = 0;
    uintptr_t device = 0;      // the device's buffer name, 0 when there is none
    VertexBuffer* prev = nullptr;  // list of live objects
    VertexBuffer* next = nullptr;
};

// A new object with no format and no device buffer.
VertexBuffer* VertexBuffer_New();
// Deletes the device buffer, the bytes and the object; null does nothing.
void VertexBuffer_Delete(VertexBuffer* vb);
// Records format, stride and count and makes a device buffer; true when one was made.
bool VertexBuffer_Init(VertexBuffer* vb, int format, int count, int usage);
// Keeps a copy of the bytes and uploads them to the device buffer.
void VertexBuffer_Upload(VertexBuffer* vb, const void* bytes, size_t n);
// True while the device buffer exists.
bool VertexBuffer_HasGLBuffer(const VertexBuffer* vb);
// Deletes the device buffer (the kept bytes stay).
void VertexBuffer_Free(VertexBuffer* vb);
// Makes the device buffer again from the kept bytes; true when it exists afterwards.
bool VertexBuffer_Restore(VertexBuffer* vb);
// Draws count vertices from first; nothing for a count of 0 or less or without a device buffer.
void VertexBuffer_Draw(int kind, int count, int first, void* texture, VertexBuffer* vb);
// Deletes the device buffer of every live object (the graphics context is going away).
void VertexBuffer_ReleaseAll();
