// graphics/camera.cpp: camera matrices, following, scripts, applying and the save record.
#include "graphics/camera.h"

#include "core/rvalue.h"
#include "core/value_getters.h"
#include "graphics/camera_manager.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/render_target.h"
#include "io/buffer.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {
// View angles are kept in degrees; the build functions turn them into radians for sin and cos, and
// Apply turns the recovered angle back into degrees.
constexpr double kPi = 3.14159265358979323846;

// A copy of m inverted (m itself when singular).
void InvertedCopy(float* out, const float* m)
{
    // The inversion runs on the copy, so the source stays as it was. The singular case works only
    // because Matrix_Invert writes nothing when it fails. The two arrays must not overlap.
    std::memcpy(out, m, 64);
    Matrix_Invert(out);
}

// Length of a 3-vector scaled by 2 (0 for a zero vector).
float Length2(float a, float b, float c)
{
    // Clip space runs from -1 to 1, so a full extent is twice the length of an inverse matrix row.
    // The 4 under the root is that 2: a row (320, 0, 0) gives 640.
    const float s = 4 * (a * a + b * b + c * c);
    return s > 0 ? std::sqrt(s) : 0.0f;
}

// One axis of following.
float Follow(float pos, float size, float border, float f, float roomSize, float speed)
{
    float n;
    // Borders that meet or cross leave no free zone between them, so the target is centred: size
    // 640, border 400 and target 1000 give 680. With a smaller border the view moves only when the
    // target enters it.
    if (2 * border >= size)
        n = f - size * 0.5f;
    else if (f - border < pos)
        n = f - border;
    else if (f + border > pos + size)
        n = f + border - size;
    else
        n = pos;
    // The low edge is clamped before the high one, so the far edge wins when the view is larger
    // than the room: size 640 in a room of 500 ends at -140, not 0.
    if (n < 0)
        n = 0;
    if (n + size > roomSize)
        n = roomSize - size;
    // A negative speed means no limit and 0 holds the view still. The limit comes after the
    // clamping, so a view outside the room returns by at most one speed step per call.
    if (speed >= 0 && std::fabs(n - pos) > speed)
        n = n < pos ? pos - speed : pos + speed;
    return n;
}

// A typed write through a number value.
void Put(IBuffer* b, int type, double value)
{
    RValue v{};
    rvalue_set_real(&v, value);
    b->Write(type, &v);
}

// A typed read; false past the end.
bool Get(IBuffer* b, int type, double* out)
{
    RValue v{};
    if (b->Read(type, &v) != 0)
        return false;
    *out = rvalue_real(&v);
    return true;
}
}  // namespace

// Cofactors over the determinant.
bool Matrix_Invert(float* m)
{
    // All sixteen results are held aside because each one reads the original elements; writing
    // into m early would corrupt the later ones.
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row of m, reusing the matching cofactors in the first column of inv.
    // Only an exact zero counts as singular; a tiny determinant is still divided by.
    const double det = double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] + double(m[3]) * inv[12];
    if (det == 0)
        return false;
    for (int i = 0; i < 16; i++)
        m[i] = float(inv[i] / det);
    return true;
}

// The reset state; the products start at zero.
CCamera::CCamera()
{
    // Reset does not touch the two products, so they are cleared here and hold zeros until
    // Products first runs.
    std::memset(viewProjection, 0, 64);
    std::memset(invViewProjection, 0, 64);
    Reset();
}

// Identity view and projection.
void CCamera::Reset()
{
    // -1 is also what the manager treats as no camera, so it assigns the real id after
    // construction.
    id = -1;
    Matrix_Identity(projection);
    Matrix_Identity(view);
    Matrix_Identity(invProjection);
    Matrix_Identity(invView);
    viewX = viewY = viewWidth = viewHeight = speedX = speedY = borderX = borderY = viewAngle = 0;
    target = beginScript = endScript = updateScript = -1;
    is2D = true;
    dirty = false;
}

// Product, its inverse and the 2D test.
void CCamera::Products()
{
    // Must run after any change to view or projection. The inverse is taken from the product just
    // written, so the order of these two lines matters.
    Matrix_Multiply(viewProjection, view, projection);
    InvertedCopy(invViewProjection, viewProjection);
    const float* p = projection;
    // 2D here means that the projection neither mixes axes nor divides by depth, and that view
    // depth does not depend on x or y. Scale and translation are not tested, so an off-centre
    // projection still passes.
    is2D = p[11] == 0 && p[4] == 0 && p[8] == 0 && p[1] == 0 && p[9] == 0 && p[2] == 0 && p[6] == 0 &&
           view[2] == 0 && view[6] == 0;
}

// Looking down +z from -16000.
void CCamera::BuildOrtho(float cx, float cy)
{
    const float a = float(viewAngle * kPi / 180.0);
    // The angle tilts the up vector instead of turning the matrix afterwards: 0 degrees gives (0,
    // 1, 0), 90 gives (-1, 0, 0).
    const float eye[3] = {cx, cy, -16000.0f}, at[3] = {cx, cy, 0}, up[3] = {-std::sin(a), std::cos(a), 0};
    Matrix_BuildLookAt(view, eye, at, up);
    InvertedCopy(invView, view);
    // With the eye at z -16000, the planes at 1 and 32000 cover room depths from -15999 to 16000.
    Matrix_BuildOrtho(projection, viewWidth, viewHeight, 1, 32000);
    InvertedCopy(invProjection, projection);
    Products();
    dirty = false;
}

// Looking down +z from a distance of the view's width.
void CCamera::BuildPerspective(float cx, float cy)
{
    const float a = float(viewAngle * kPi / 180.0);
    const float eye[3] = {cx, cy, -viewWidth}, at[3] = {cx, cy, 0}, up[3] = {-std::sin(a), std::cos(a), 0};
    Matrix_BuildLookAt(view, eye, at, up);
    InvertedCopy(invView, view);
    // For a 640 by 480 view the near plane, at distance 1, is 1 by -0.75. At the eye's distance of
    // 640 that grows to 640 by 480, so the z = 0 plane shows the rectangle at its own size.
    // viewWidth divides here and must not be 0.
    Matrix_BuildPerspective(projection, 1, -(viewHeight / viewWidth), 1, 32000);
    InvertedCopy(invProjection, projection);
    Products();
    dirty = false;
}

// Around the rectangle's centre, same kind.
void CCamera::Rebuild()
{
    const float cx = viewX + viewWidth * 0.5f, cy = viewY + viewHeight * 0.5f;
    // The kind is read from the current projection before the build overwrites it. Matrices set by
    // a script are replaced by ones derived from the rectangle.
    if (IsOrtho())
        BuildOrtho(cx, cy);
    else
        BuildPerspective(cx, cy);
}

// The device's view rectangle, bounds and matrices.
void CCamera::Apply()
{
    // Comes first because everything below reads the matrices, not the rectangle fields.
    if (dirty)
        Rebuild();
    float x = 0, y = 0, w = 1, h = 1, angle = 0;
    if (IsOrtho()) {
        // Size and angle are recovered from the matrices, so a view set by a script gets matching
        // bounds even though viewX and its neighbours were not updated.
        const float* m = invViewProjection;
        w = Length2(m[0], m[1], m[2]);
        h = Length2(m[4], m[5], m[6]);
        // The inverse view's translation is the eye position, the centre of the view: eye x 420
        // with width 640 gives a left edge of 100.
        x = invView[12] - w * 0.5f;
        y = invView[13] - h * 0.5f;
        if (h > 0) {
            // Doubling cancels the factor in h, leaving the cosine of the row's direction.
            // Rounding can push it just past 1, where acos would return NaN, hence the clamp.
            double c = 2.0 * m[5] / h;
            c = c > 1 ? 1 : c < -1 ? -1 : c;
            double a = std::acos(c);
            // acos covers only 0 to 180 degrees; the sign of m[4] selects the other half. A cosine
            // of 0 with a negative m[4] becomes 270.
            if (2.0 * m[4] / h < 0)
                a = 2 * kPi - a;
            angle = float(a * 180.0 / kPi);
        }
    } else if (!CameraHooks_Get().roomSize(&w, &h)) {
        // A perspective camera uses the whole room from 0, 0 as its bounds. Without a room the
        // size returns to 1 by 1, whatever the hook left in w and h.
        w = h = 1;
    }
    GRDeviceState& d = g_GRDevice;
    d.view2dX = x, d.view2dY = y, d.view2dW = w, d.view2dH = h, d.view2dAngle = angle;
    GR_D3D_SetViewBounds(x, y, w, h, angle);
    float p[16];
    // The y flip for the render target is made on a copy, so the stored projection stays
    // independent of the target and repeated calls do not flip it back.
    std::memcpy(p, projection, 64);
    if (RenderTarget_YDirection() != -1)
        for (int r = 0; r < 4; r++)
            p[r * 4 + 1] = -p[r * 4 + 1];
    GR_D3D_SetMatrices(nullptr, view, p);
}

// Script, or following, then a rebuild when dirty.
void CCamera::Update()
{
    const CameraHooks& hooks = CameraHooks_Get();
    // An update script replaces following altogether: the target is ignored while one is set.
    if (updateScript != -1) {
        hooks.runScript(updateScript, id);
    } else if (target >= 0) {
        float ix, iy, rw = 0, rh = 0;
        if (hooks.findTarget(target, &ix, &iy)) {
            hooks.roomSize(&rw, &rh);
            // Flooring makes a target at 100.7 count as 100, so movement within one room unit does
            // not shift the view.
            ix = std::floor(ix);
            iy = std::floor(iy);
            viewX = Follow(viewX, viewWidth, borderX, ix, rw, speedX);
            viewY = Follow(viewY, viewHeight, borderY, iy, rh, speedY);
            // Runs whenever the target is found, even if the view did not move, and also clears
            // dirty, so the check below does not build twice.
            Rebuild();
        }
    }
    if (dirty)
        Rebuild();
}

// The begin script, when set.
void CCamera::RunBeginScript()
{
    if (beginScript != -1)
        CameraHooks_Get().runScript(beginScript, id);
}

// The end script, when set.
void CCamera::RunEndScript()
{
    if (endScript != -1)
        CameraHooks_Get().runScript(endScript, id);
}

// A script's view matrix.
void CCamera::SetViewMat(const float* m)
{
    // The rectangle and angle keep their old values, so a later Rebuild discards this matrix.
    std::memcpy(view, m, 64);
    InvertedCopy(invView, view);
    Products();
}

// A script's projection matrix.
void CCamera::SetProjMat(const float* m)
{
    // The element IsOrtho tests comes from this matrix too, so it also decides which kind the next
    // Rebuild makes.
    std::memcpy(projection, m, 64);
    InvertedCopy(invProjection, projection);
    Products();
}

void CCamera::GetViewProjMat(float* out) const { std::memcpy(out, viewProjection, 64); }
void CCamera::GetInvViewProjMat(float* out) const { std::memcpy(out, invViewProjection, 64); }

// Matrices, rectangle and angle.
void CCamera::CopyFrom(const CCamera* o)
{
    // This camera keeps its own id, speeds, borders, target and scripts.
    std::memcpy(projection, o->projection, 64);
    std::memcpy(view, o->view, 64);
    std::memcpy(viewProjection, o->viewProjection, 64);
    std::memcpy(invProjection, o->invProjection, 64);
    std::memcpy(invView, o->invView, 64);
    std::memcpy(invViewProjection, o->invViewProjection, 64);
    viewX = o->viewX, viewY = o->viewY, viewWidth = o->viewWidth, viewHeight = o->viewHeight;
    viewAngle = o->viewAngle;
}

// id, six matrices, nine floats, four ints, two flags.
void CCamera::Serialise(IBuffer* b) const
{
    // The record is 1 + 96 + 9 + 4 + 2 = 112 values of 4 bytes, 448 in all. Deserialise finds them
    // by position, so any change of order or count must be made in both.
    Put(b, buffer_s32, id);
    for (const float* m : {projection, view, viewProjection, invProjection, invView, invViewProjection})
        for (int i = 0; i < 16; i++)
            Put(b, buffer_f32, m[i]);
    for (float f : {viewX, viewY, viewWidth, viewHeight, speedX, speedY, borderX, borderY, viewAngle})
        Put(b, buffer_f32, f);
    for (int32_t i : {target, beginScript, endScript, updateScript})
        Put(b, buffer_s32, i);
    Put(b, buffer_s32, is2D ? 1 : 0);
    Put(b, buffer_s32, dirty ? 1 : 0);
}

// The same order back; nothing changes when the record is cut short.
bool CCamera::Deserialise(IBuffer* b)
{
    // Values are staged here first, which is what leaves the camera intact on a short read. A
    // double holds every s32 and f32 exactly.
    double v[112];
    for (int i = 0; i < 112; i++)
        if (!Get(b, i == 0 || (i >= 106) ? buffer_s32 : buffer_f32, &v[i]))
            return false;
    id = int32_t(v[0]);
    float* ms[6] = {projection, view, viewProjection, invProjection, invView, invViewProjection};
    // Matrix k starts at 1 + 16k: view, with k = 1, fills from 17 to 32, and the last matrix ends
    // at 96, just before the floats at 97.
    for (int k = 0; k < 6; k++)
        for (int i = 0; i < 16; i++)
            ms[k][i] = float(v[1 + k * 16 + i]);
    float* fs[9] = {&viewX, &viewY, &viewWidth, &viewHeight, &speedX, &speedY, &borderX, &borderY, &viewAngle};
    for (int i = 0; i < 9; i++)
        *fs[i] = float(v[97 + i]);
    target = int32_t(v[106]);
    beginScript = int32_t(v[107]);
    endScript = int32_t(v[108]);
    updateScript = int32_t(v[109]);
    // The matrices and this flag are taken as stored, with no call to Products, so the camera
    // returns in its saved state, including a rebuild still pending.
    is2D = v[110] > 0.5;
    dirty = v[111] > 0.5;
    return true;
}
