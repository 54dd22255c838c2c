// graphics/vertex_batch.h: the one pending vertex batch that all immediate drawing writes into.
// Callers reserve room for n vertices of one primitive kind, texture and vertex format and
// write them in place; the batch draws everything pending with one draw call when it must
// (kind, texture, format or state changed, full, or someone flushes before touching GL state).
// Consecutive triangle strips are joined with degenerate vertices.
#pragma once
#include <cstdint>

// Most vertices and bytes one VertexBatch_Alloc may ask for (callers stay below both).
inline constexpr int kVertexBatchMaxVertices = 16384;
inline constexpr int kVertexBatchMaxBytes = 589824;

struct VertexBatchState {
    int kind = -1;
    void* texture = nullptr;
    int format = 0;
    int stride = 0;
    int count = 0;
    int joinPosition = 0;
    int64_t vertexStatistic = 0;
    int64_t drawCalls = 0;
};
extern VertexBatchState g_VertexBatch;

// Room for count vertices of a format, drawn as primitive kind with a texture (may be null);
// the caller writes exactly count vertices there before the next batch call. Routed through
// the installed vertex device (graphics/vertex_device.h), whose default is this batch.
void* VertexBatch_Alloc(int kind, void* texture, int format, int count);
// Draws what is pending, then applies pending state.
void VertexBatch_Flush();
// The batch itself (what the default vertex device calls).
void* VertexBatch_Reserve(int kind, void* texture, int format, int count);
void VertexBatch_FlushNow();
// Gives back count vertices of the last reservation.
void VertexBatch_Unreserve(int count);
// Drops what is pending without drawing (end of frame).
void VertexBatch_Reset();
// One draw call of count vertices at data (a pointer, or an offset into the bound buffer).
void VertexBatch_Draw(int kind, int count, const void* data, int format);
// The stage the batch texture binds on (0, or the current game shader's base-texture stage;
// -1: none bound).
void VertexBatch_SetBaseStage(int stage);
// The pending vertices (tests read the joined strips here).
const uint8_t* VertexBatch_Data();
// 16,384.
int VertexBatch_MaxVertices();
// 589,824.
int VertexBatch_MaxBytes();
// True: a batch is always there.
bool VertexBatch_IsAvailable();
