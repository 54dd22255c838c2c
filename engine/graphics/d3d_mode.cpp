// graphics/d3d_mode.cpp: 3D mode, projections, world transforms and their stack.
#include "graphics/d3d_mode.h"

#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/render_target.h"
#include "graphics/vertex_batch.h"

#include <cmath>
#include <cstring>

bool g_Version2Mode = false;
GRProjectionState g_GRProjection;

namespace {
constexpr float kDegToRad = 0.017453292f;
float s_stack[kTransformStackSize][16];
int s_top = -1;

// Stores the view built from eye, target and up.
void SetLookAt(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu, float zu)
{
    const float eye[3] = {xf, yf, zf}, at[3] = {xt, yt, zt}, up[3] = {xu, yu, zu};
    float view[16];
    Matrix_BuildLookAt(view, eye, at, up);
    GR_D3D_SetMatrix(kMatrixView, view);
    GR_D3D_InvalidateViewBounds();
    g_GRProjection.custom = true;
}

// Stores a projection and the fields that describe it.
void SetProjectionMatrix(const float* m, bool ortho, float znear, float zfar)
{
    GR_D3D_SetMatrix(kMatrixProjection, m);
    GR_D3D_InvalidateViewBounds();
    g_GRProjection.isOrtho = ortho;
    g_GRProjection.znear = znear;
    g_GRProjection.zfar = zfar;
    g_GRProjection.projection2D = ortho;
    g_GRProjection.custom = true;
}

// The world matrix as M (set) or W x M (add).
void ApplyWorld(bool add, const float* m)
{
    float out[16];
    if (add) {
        float w[16];
        GR_D3D_GetMatrix(kMatrixWorld, w);
        Matrix_Multiply(out, w, m);
    } else {
        std::memcpy(out, m, sizeof out);
    }
    GR_D3D_SetMatrix(kMatrixWorld, out);
    GR_D3D_InvalidateViewBounds();
}

// The world matrix from a stack slot.
void WorldFromSlot(int slot)
{
    GR_D3D_SetMatrix(kMatrixWorld, s_stack[slot]);
    GR_D3D_InvalidateViewBounds();
}
}  // namespace

// A change flushes and switches perspective and hidden surfaces with it.
bool GR_D3D_SetEnabled(bool on)
{
    if (on == g_GRProjection.enabled)
        return true;
    VertexBatch_Flush();
    g_GRProjection.enabled = on;
    g_GPUSide.mode3d = on;
    GR_D3D_SetPerspective(on);
    GR_D3D_SetHidden(on);
    return true;
}

// The 3D flag.
bool GR_D3D_GetEnabled() { return g_GRProjection.enabled; }

// Clamped, or 0 when flat drawing has no depth.
void GR_D3D_SetDepth(float z)
{
    if (g_GRProjection.enabled || g_Version2Mode) {
        if (z < -16000.0f)
            z = -16000.0f;
        if (z > 16000.0f)
            z = 16000.0f;
        GR_Depth = z;
    } else {
        GR_Depth = 0.0f;
    }
}

// A 2D view's projection.
void GR_D3D_NoteOrthoView()
{
    g_GRProjection.isOrtho = true;
    g_GRProjection.znear = 1;
    g_GRProjection.zfar = 32000;
    g_GRProjection.custom = false;
}

// A script's own matrices.
void GR_D3D_NoteCustomProjection() { g_GRProjection.custom = true; }

// View only.
void GR_D3D_SetProjection(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu, float zu)
{
    SetLookAt(xf, yf, zf, xt, yt, zt, xu, yu, zu);
}

// View and perspective by field of view; both angle and aspect follow the target's y direction.
void GR_D3D_SetProjectionExt(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu,
                             float zu, float angle, float aspect, float znear, float zfar)
{
    SetLookAt(xf, yf, zf, xt, yt, zt, xu, yu, zu);
    const float ydir = float(RenderTarget_YDirection());
    float p[16];
    Matrix_BuildPerspectiveFov(p, angle * kDegToRad * ydir, aspect * ydir, znear, zfar);
    SetProjectionMatrix(p, false, znear, zfar);
}

// Orthographic view of a rectangle from z -16000.
void GR_D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle)
{
    const float a = angle * kDegToRad;
    SetLookAt(x + w / 2, y + h / 2, -16000.0f, x + w / 2, y + h / 2, 0, std::sin(-a), std::cos(-a), 0);
    float p[16];
    Matrix_BuildOrtho(p, w, -(float(RenderTarget_YDirection()) * h), 1, 32000);
    SetProjectionMatrix(p, true, 1, 32000);
}

// Perspective view of a rectangle from a distance w.
void GR_D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle)
{
    const float a = angle * kDegToRad;
    SetLookAt(x + w / 2, y + h / 2, -w, x + w / 2, y + h / 2, 0, std::sin(-a), std::cos(-a), 0);
    float p[16];
    Matrix_BuildPerspective(p, 1, float(RenderTarget_YDirection()) * (h / w), 1, 32000);
    SetProjectionMatrix(p, false, 1, 32000);
}

// Identity.
void GR_D3D_TransformSetIdentity()
{
    float m[16];
    Matrix_Identity(m);
    ApplyWorld(false, m);
}

// Translation.
void GR_D3D_TransformTranslation(bool add, float x, float y, float z)
{
    float m[16];
    Matrix_Identity(m);
    m[12] = x, m[13] = y, m[14] = z;
    ApplyWorld(add, m);
}

// Scaling.
void GR_D3D_TransformScaling(bool add, float x, float y, float z)
{
    float m[16];
    Matrix_Identity(m);
    m[0] = x, m[5] = y, m[10] = z;
    ApplyWorld(add, m);
}

// About x.
void GR_D3D_TransformRotationX(bool add, float angle)
{
    float m[16];
    Matrix_BuildRotationX(m, angle);
    ApplyWorld(add, m);
}

// About y.
void GR_D3D_TransformRotationY(bool add, float angle)
{
    float m[16];
    Matrix_BuildRotationY(m, angle);
    ApplyWorld(add, m);
}

// About z.
void GR_D3D_TransformRotationZ(bool add, float angle)
{
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    ApplyWorld(add, m);
}

// About an axis, the angle negated.
void GR_D3D_TransformRotationAxis(bool add, float x, float y, float z, float angle)
{
    float axis[3] = {x, y, z}, m[16];
    Matrix_BuildRotationAxis(m, axis, -angle);
    ApplyWorld(add, m);
}

// Empty.
void GR_D3D_TransformStackClear() { s_top = -1; }

// Below 0.
bool GR_D3D_TransformStackEmpty() { return s_top < 0; }

// Refused at slot 50.
bool GR_D3D_TransformStackPush()
{
    if (s_top >= kTransformStackSize - 1)
        return false;
    s_top++;
    GR_D3D_GetMatrix(kMatrixWorld, s_stack[s_top]);
    return true;
}

// World from the top slot, which is dropped.
bool GR_D3D_TransformStackPop()
{
    if (s_top < 0)
        return false;
    WorldFromSlot(s_top);
    s_top--;
    return true;
}

// World from the top slot, which stays.
bool GR_D3D_TransformStackTop()
{
    if (s_top < 0)
        return false;
    WorldFromSlot(s_top);
    return true;
}

// Drops the top slot.
bool GR_D3D_TransformStackDiscard()
{
    if (s_top < 0)
        return false;
    s_top--;
    return true;
}

// Affine part of the world matrix.
void GR_D3D_TransformVertex(float* x, float* y, float* z)
{
    float w[16];
    GR_D3D_GetMatrix(kMatrixWorld, w);
    const float a = *x, b = *y, c = *z;
    *x = a * w[0] + b * w[4] + c * w[8] + w[12];
    *y = a * w[1] + b * w[5] + c * w[9] + w[13];
    *z = a * w[2] + b * w[6] + c * w[10] + w[14];
}

// Start values.
void GR_D3D_ResetMode()
{
    g_GRProjection = GRProjectionState{};
    GR_Depth = 0;
    g_GPUSide.mode3d = false;
    s_top = -1;
}
