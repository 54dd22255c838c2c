// graphics/camera.h: a camera: a view rectangle in room units with an angle, its view and
// projection matrices (built from the rectangle or set by scripts) with their inverses and
// product, a target it follows within a border at a limited speed, and begin, end and update
// scripts. Cameras live in the camera manager (graphics/camera_manager.h), addressed by id.
#pragma once
#include <cstdint>

class IBuffer;

// Inverts a 4 x 4 matrix in place; false, unchanged, when its determinant is exactly 0.
bool Matrix_Invert(float* m);

struct CCamera {
    int32_t id = -1;
    float projection[16];
    float view[16];
    float viewProjection[16];
    float invProjection[16];
    float invView[16];
    float invViewProjection[16];
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float speedX = 0, speedY = 0;
    float borderX = 0, borderY = 0;
    float viewAngle = 0;
    int32_t target = -1;
    int32_t beginScript = -1, endScript = -1, updateScript = -1;
    bool is2D = true;
    bool dirty = false;

    CCamera();
    // The reset state (identity view and projection, nothing to follow, no scripts).
    void Reset();
    void Release() {}
    // Rebuild all six matrices around a centre; clear dirty.
    void BuildOrtho(float cx, float cy);
    void BuildPerspective(float cx, float cy);
    // Rebuild around the rectangle's centre, keeping the projection's kind.
    void Rebuild();
    // Makes this camera the device's view and projection.
    void Apply();
    // One frame: the update script, or target following; then a rebuild when dirty.
    void Update();
    void RunBeginScript();
    void RunEndScript();
    // Matrices given by scripts (dirty is not changed).
    void SetViewMat(const float* m);
    void SetProjMat(const float* m);
    void GetViewProjMat(float* out) const;
    void GetInvViewProjMat(float* out) const;
    bool IsOrtho() const { return projection[11] == 0.0f; }
    bool IsDirty() const { return dirty; }
    bool Is2D() const { return is2D; }
    int32_t GetId() const { return id; }
    // Matrices, rectangle and angle of another camera.
    void CopyFrom(const CCamera* other);
    // The 448-byte record in a game save (s32 and f32 through the buffer).
    void Serialise(IBuffer* buffer) const;
    // False, with the camera unchanged, when the buffer ends before the record does.
    bool Deserialise(IBuffer* buffer);

private:
    void Products();
};
