// graphics/d3d_prim.h: the legacy immediate 3D primitives (begin, eight vertex variants, end)
// and the solid shapes (block, cylinder, cone, ellipsoid, wall, floor). Vertices gather in a
// buffer of 36-byte vertices handed on in pieces of at most 1000, to the vertex batch or,
// while a model is being built, to its recorder.
#pragma once
#include <cstdint>

struct GraphicsRecorder;
struct GRVertex36;

void D3DPrim_Begin(int32_t kind, int64_t texture);
void D3DPrim_Vertex(float x, float y, float z);
void D3DPrim_VertexColour(int32_t colour, float x, float y, float z, float alpha);
void D3DPrim_VertexTexture(float x, float y, float z, float u, float v);
void D3DPrim_VertexTextureColour(int32_t colour, float x, float y, float z, float u, float v, float alpha);
void D3DPrim_VertexNormal(float x, float y, float z, float nx, float ny, float nz);
void D3DPrim_VertexNormalColour(int32_t colour, float x, float y, float z, float nx, float ny, float nz, float alpha);
void D3DPrim_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void D3DPrim_VertexNormalTextureColour(int32_t colour, float x, float y, float z, float nx, float ny, float nz,
                                       float u, float v, float alpha);
void D3DPrim_End();

void D3D_DrawBlock(int64_t texture, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v);
void D3D_DrawCylinder(int64_t texture, bool closed, int32_t steps, float x1, float y1, float z1, float x2, float y2,
                      float z2, float h, float v);
void D3D_DrawCone(int64_t texture, bool closed, int32_t steps, float x1, float y1, float z1, float x2, float y2,
                  float z2, float h, float v);
void D3D_DrawEllipsoid(int64_t texture, int32_t steps, float x1, float y1, float z1, float x2, float y2, float z2,
                       float h, float v);
void D3D_DrawWall(int64_t texture, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v);
void D3D_DrawFloor(int64_t texture, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v);

// The recorder that receives the pieces instead of the batch (null: the batch).
void D3DPrim_SetTarget(GraphicsRecorder* target);
// Hook for tests: called with every piece handed on (kind, count, vertices); null for none.
void D3DPrim_SetPieceObserver(void (*observer)(int kind, int32_t count, const GRVertex36* vertices));
