// graphics/vertex_batch.cpp: batch reservations go to the installed vertex device.
#include "graphics/vertex_batch.h"

#include "graphics/vertex_device.h"

// The device's batch reserves the room.
void* VertexBatch_Alloc(int kind, void* texture, int format, int count)
{
    return VertexDevice_Get().batchAlloc(kind, texture, format, count);
}

// The device's batch draws.
void VertexBatch_Flush() { VertexDevice_Get().batchFlush(); }

// The batch's vertex capacity.
int VertexBatch_MaxVertices() { return kVertexBatchMaxVertices; }

// The batch's byte capacity.
int VertexBatch_MaxBytes() { return kVertexBatchMaxBytes; }

// Always there.
bool VertexBatch_IsAvailable() { return true; }
