// graphics/vertex_batch.cpp: batch reservations go to the installed vertex device.
#include "graphics/vertex_batch.h"

#include "graphics/vertex_device.h"

void* VertexBatch_Alloc(int kind, void* texture, int format, int count)
{
    return VertexDevice_Get().batchAlloc(kind, texture, format, count);
}

void VertexBatch_Flush() { VertexDevice_Get().batchFlush(); }

int VertexBatch_MaxVertices() { return kVertexBatchMaxVertices; }

int VertexBatch_MaxBytes() { return kVertexBatchMaxBytes; }

bool VertexBatch_IsAvailable() { return true; }
