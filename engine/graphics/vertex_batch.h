// graphics/vertex_batch.h: the pending vertex batch that all immediate drawing writes into.
#pragma once

// Most vertices and bytes one VertexBatch_Alloc may ask for (callers stay below both).
inline constexpr int kVertexBatchMaxVertices = 16384;
inline constexpr int kVertexBatchMaxBytes = 589824;

// Room for count vertices of a format, drawn as primitive kind with a texture (may be null);
// the caller writes exactly count vertices there before the next batch call.
void* VertexBatch_Alloc(int kind, void* texture, int format, int count);
// Draws what is pending.
void VertexBatch_Flush();
// 16,384.
int VertexBatch_MaxVertices();
// 589,824.
int VertexBatch_MaxBytes();
// True: a batch is always there.
bool VertexBatch_IsAvailable();
