// graphics/matrices.h: the world, view and projection matrices with their world-view and
// world-view-projection products, kept side by side and uploaded together as cl_Matrices, and
// the matrix builders. Row-vector convention: a point is a row vector times the matrix,
// element r * 4 + c is row r, column c, the translation sits in elements 12-14.
#pragma once
#include <cstdint>

enum MatrixKind { kMatrixView = 0, kMatrixProjection = 1, kMatrixWorld = 2, kMatrixWorldView = 3, kMatrixWVP = 4 };
inline constexpr int kMatricesMax = 5;

// The block of five matrices (identities at start).
extern float g_Matrices[kMatricesMax][16];

// Copies matrix kind 0..4.
void GR_D3D_GetMatrix(int kind, float* out);
// Sets view, projection or world (flushing first, products recomputed); quiet without a device.
void GR_D3D_SetMatrix(int kind, const float* matrix);
// Sets any of the three at once (null leaves one unchanged).
void GR_D3D_SetMatrices(const float* world, const float* view, const float* projection);
// Hook for light re-transforms after a view or world change (none by default).
void GR_SetLightUpdateHook(void (*hook)());

void Matrix_Identity(float* out);
// Whether every corner of the box [low, high] lies beyond one and the same clip plane of the
// matrix m (row vectors times m, as the programs place vertices), with a margin for rounding: a
// draw of vertices in the box then produces no pixel.
bool Matrix_BoxOutsideClip(const float* m, const float low[3], const float high[3]);
// The window pixels (GL's x, y, width, height, within the viewport) that points placed by a
// view-projection matrix (row vectors times it) fall on, two pixels wider on each side for
// rounding (a point drawn at a pixel projects onto its centre); false when a point lies at or
// behind the eye's plane, or there is none.
bool Matrix_WindowPixels(const float* viewProjection, const double (*points)[3], int count, const int32_t viewport[4], int32_t rect[4]);
// The box around a box's eight corners placed by a matrix (no projection: w taken as 1).
void Matrix_TransformBox(const float* m, const float low[3], const float high[3], float outLow[3], float outHigh[3]);
// out = a x b (out may not alias a or b).
void Matrix_Multiply(float* out, const float* a, const float* b);
void Matrix_Transpose(float* out, const float* m);
void Matrix_BuildLookAt(float* out, const float* eye, const float* target, const float* up);
void Matrix_BuildRotationX(float* out, float degrees);
void Matrix_BuildRotationY(float* out, float degrees);
void Matrix_BuildRotationZ(float* out, float degrees);
// Normalises axis in place too.
void Matrix_BuildRotationAxis(float* out, float* axis, float degrees);
void Matrix_BuildPerspectiveFov(float* out, float fov, float aspect, float znear, float zfar);
void Matrix_BuildPerspective(float* out, float width, float height, float znear, float zfar);
void Matrix_BuildOrtho(float* out, float width, float height, float znear, float zfar);
// 1 / sqrt(n) in single precision, refined by one Newton step (0 for n not above 0).
float Matrix_RcpSqrt(float n);
// Transforms a row vector (x, y, z, 1) by m; out receives x, y, z, w.
void Matrix_TransformPoint(const float* m, const float* in, float* out);

// Empty trace hooks.
inline void Trace_Enter(const char*) {}
inline void Trace_Leave() {}
