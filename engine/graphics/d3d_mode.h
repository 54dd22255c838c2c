// graphics/d3d_mode.h: the legacy 3D mode: the 3D switch, the depth given to flat drawing, the
// look-at and projection setters, the world transform set and add operations, the stack of
// saved world transforms and the transformation of one point. Angles are in degrees.
#pragma once
#include <cstdint>

// Set when the game data is of the newer format (producer major version above 1): it selects
// the builtin set and keeps the flat-drawing depth with 3D mode off.
extern bool g_Version2Mode;

struct GRProjectionState {
    bool enabled = false;      // 3D mode
    bool isOrtho = true;
    float znear = 1, zfar = 32000;
    bool projection2D = false;
    bool custom = false;       // a script's projection (d3d_set_projection*, matrix_set) is in force
};
extern GRProjectionState g_GRProjection;

inline constexpr int kTransformStackSize = 51;

// 3D mode on or off (a change flushes and switches perspective and hidden surfaces); true.
bool GR_D3D_SetEnabled(bool on);
bool GR_D3D_GetEnabled();
// The flat-drawing depth (GR_Depth), clamped to -16000..16000; 0 with 3D off in older data.
void GR_D3D_SetDepth(float z);
// Records the projection of a 2D view (orthographic, near 1, far 32000; no script projection).
void GR_D3D_NoteOrthoView();
// A script set the view or projection matrix itself.
void GR_D3D_NoteCustomProjection();
// View only.
void GR_D3D_SetProjection(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu, float zu);
// View and a field-of-view perspective (angle in degrees).
void GR_D3D_SetProjectionExt(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu,
                             float zu, float angle, float aspect, float znear, float zfar);
// View and orthographic or perspective projection of a room rectangle.
void GR_D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle);
void GR_D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle);

// World transforms: Set replaces the world matrix, Add composes after it (W x M).
void GR_D3D_TransformSetIdentity();
void GR_D3D_TransformTranslation(bool add, float x, float y, float z);
void GR_D3D_TransformScaling(bool add, float x, float y, float z);
void GR_D3D_TransformRotationX(bool add, float angle);
void GR_D3D_TransformRotationY(bool add, float angle);
void GR_D3D_TransformRotationZ(bool add, float angle);
void GR_D3D_TransformRotationAxis(bool add, float x, float y, float z, float angle);

// The stack of 51 saved world matrices.
void GR_D3D_TransformStackClear();
bool GR_D3D_TransformStackEmpty();
bool GR_D3D_TransformStackPush();
bool GR_D3D_TransformStackPop();
bool GR_D3D_TransformStackTop();
bool GR_D3D_TransformStackDiscard();
// A point by the world matrix (affine part only), in place.
void GR_D3D_TransformVertex(float* x, float* y, float* z);
// Every value back to its start.
void GR_D3D_ResetMode();
