// graphics/matrices.cpp: the matrix block and the matrix builders.
#include "graphics/matrices.h"

#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/shader_program.h"
#include "graphics/vertex_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Holds the current world, view and projection matrices with their two products, and builds and
// applies 4 x 4 matrices. A setter flushes the vertex batch, stores the input, refreshes the
// products, runs the light hook or reissues the cull mode as needed, and uploads to the current
// shader last. Matrices are 16 floats in row order for row vectors, so translation sits in
// elements 12 to 14 and the left factor of a product applies first. The builders and the box and
// window helpers work only on their arguments.
float g_Matrices[kMatricesMax][16];

namespace {
constexpr float kDegToRad = 0.017453292f;
void (*s_lightHook)() = nullptr;

// Identities at start.
const bool s_init = [] {
    // Gives every slot a usable value before the first set call, since the setters do nothing
    // until the device is ready.
    for (auto& m : g_Matrices)
        Matrix_Identity(m);
    return true;
}();

// world-view and world-view-projection from the three.
void Products(bool worldView)
{
    // A projection change leaves world-view valid, so that product can be skipped; the one below
    // reads it and must come second.
    if (worldView)
        Matrix_Multiply(g_Matrices[kMatrixWorldView], g_Matrices[kMatrixWorld], g_Matrices[kMatrixView]);
    Matrix_Multiply(g_Matrices[kMatrixWVP], g_Matrices[kMatrixWorldView], g_Matrices[kMatrixProjection]);
}

// The cull mode again (the front face follows the projection's y direction).
void ReissueCull() { SetRenderState(kRSCullMode, g_GPUState.appliedRender[kRSCullMode]); }

void Normalise(float* v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided by 0.
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
        v[2] /= l;
    }
}

void Cross(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

// Copies one.
void GR_D3D_GetMatrix(int kind, float* out)
{
    // An unknown kind leaves out untouched.
    if (kind >= 0 && kind < kMatricesMax)
        std::memcpy(out, g_Matrices[kind], 64);
}

// Sets one.
void GR_D3D_SetMatrix(int kind, const float* m)
{
    // Only the three inputs can be set; the product slots are derived and would be overwritten by
    // the next set.
    if (!g_GRDevice.ready || kind < 0 || kind > 2)
        return;
    // Must precede the copy, so that vertices already queued do not pick up the new matrix.
    VertexBatch_Flush();
    std::memcpy(g_Matrices[kind], m, 64);
    if (kind == kMatrixWorld)
        GR_D3D_InvalidateViewBounds();  // the visible room rectangle follows the world
    if (kind == kMatrixProjection) {
        Products(false);
        ReissueCull();
    } else {
        Products(true);
        // Runs after the products, so the hook finds the new world-view in the block.
        if (s_lightHook)
            s_lightHook();
    }
    Shader_UploadMatricesToCurrent();
}

// Sets several.
void GR_D3D_SetMatrices(const float* world, const float* view, const float* projection)
{
    if (!g_GRDevice.ready)
        return;
    VertexBatch_Flush();
    // A null pointer keeps the current matrix. Setting several here costs one flush, one refresh
    // of the products and one upload.
    if (world) {
        std::memcpy(g_Matrices[kMatrixWorld], world, 64);
        GR_D3D_InvalidateViewBounds();
    }
    if (view)
        std::memcpy(g_Matrices[kMatrixView], view, 64);
    if (projection)
        std::memcpy(g_Matrices[kMatrixProjection], projection, 64);
    Products(world || view);
    if ((world || view) && s_lightHook)
        s_lightHook();
    if (projection)
        ReissueCull();
    Shader_UploadMatricesToCurrent();
}

// The light hook.
void GR_SetLightUpdateHook(void (*hook)()) { s_lightHook = hook; }

// Identity.
void Matrix_Identity(float* out)
{
    std::memset(out, 0, 64);
    out[0] = out[5] = out[10] = out[15] = 1;
}

// Product.
void Matrix_Multiply(float* out, const float* a, const float* b)
{
    // Writes out while still reading a and b, so out must be neither of them.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
}

// Transpose.
void Matrix_Transpose(float* out, const float* m)
{
    // Not usable in place: elements would be overwritten before they are read.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            out[c * 4 + r] = m[r * 4 + c];
}

// Left-handed look-at.
void Matrix_BuildLookAt(float* out, const float* eye, const float* target, const float* up)
{
    // Forward is from eye to target and becomes +z in view space.
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    Normalise(z);
    float u[3] = {up[0], up[1], up[2]};
    Normalise(u);
    float x[3], y[3];
    // Eye at the origin, target (0, 0, 1) and up (0, 1, 0) give x = (1, 0, 0) and y = (0, 1, 0).
    // If up is parallel to the view direction, x and y both come out zero.
    Cross(x, u, z);
    Normalise(x);
    Cross(y, z, x);
    Normalise(y);
    std::memset(out, 0, 64);
    // The axes go into columns, and the last row moves the eye to the origin.
    out[0] = x[0], out[1] = y[0], out[2] = z[0];
    out[4] = x[1], out[5] = y[1], out[6] = z[1];
    out[8] = x[2], out[9] = y[2], out[10] = z[2];
    out[12] = -Dot(x, eye), out[13] = -Dot(y, eye), out[14] = -Dot(z, eye), out[15] = 1;
}

// About x.
void Matrix_BuildRotationX(float* out, float degrees)
{
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    std::memset(out, 0, 64);
    // At 90 degrees +y goes to -z.
    out[0] = 1, out[5] = c, out[6] = -s, out[9] = s, out[10] = c, out[15] = 1;
}

// About y.
void Matrix_BuildRotationY(float* out, float degrees)
{
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    std::memset(out, 0, 64);
    // At 90 degrees +x goes to +z.
    out[0] = c, out[2] = s, out[5] = 1, out[8] = -s, out[10] = c, out[15] = 1;
}

// About z.
void Matrix_BuildRotationZ(float* out, float degrees)
{
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    std::memset(out, 0, 64);
    // At 90 degrees +x goes to -y.
    out[0] = c, out[1] = -s, out[4] = s, out[5] = c, out[10] = 1, out[15] = 1;
}

// About an axis.
void Matrix_BuildRotationAxis(float* out, float* axis, float degrees)
{
    // Normalises the caller's own array, which stays changed after the call.
    Normalise(axis);
    const float x = axis[0], y = axis[1], z = axis[2];
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad), t = 1 - c;
    std::memset(out, 0, 64);
    // Turns the opposite way to the three builders above: about +z, 90 degrees takes +x to +y, so
    // they cannot be swapped without negating the angle.
    out[0] = x * x * t + c, out[1] = x * y * t + z * s, out[2] = x * z * t - y * s;
    out[4] = x * y * t - z * s, out[5] = y * y * t + c, out[6] = y * z * t + x * s;
    out[8] = x * z * t + y * s, out[9] = y * z * t - x * s, out[10] = z * z * t + c;
    out[15] = 1;
}

// Perspective from a field of view.
void Matrix_BuildPerspectiveFov(float* out, float fov, float aspect, float zn, float zf)
{
    Matrix_Identity(out);
    // Inputs that would divide by zero leave the identity in out.
    if (fov == 0 || aspect == 0 || zn == zf)
        return;
    // The angle is in radians here, unlike the degrees of the rotations.
    const float f = std::tan(fov / 2);
    // Element 11 copies view z into w. After the divide, depth is 0 at zn and 1 at zf.
    out[0] = 1 / f / aspect, out[5] = 1 / f, out[10] = zf / (zf - zn), out[11] = 1;
    out[14] = -zn * zf / (zf - zn), out[15] = 0;
}

// Perspective from a size.
void Matrix_BuildPerspective(float* out, float w, float h, float zn, float zf)
{
    Matrix_Identity(out);
    if (w == 0 || h == 0 || zn == zf)
        return;
    // The width and height are measured at the near plane: x = w / 2 at z = zn projects to 1.
    out[0] = 2 * zn / w, out[5] = 2 * zn / h, out[10] = zf / (zf - zn), out[11] = 1;
    out[14] = -zn * zf / (zf - zn), out[15] = 0;
}

// Orthographic.
void Matrix_BuildOrtho(float* out, float w, float h, float zn, float zf)
{
    Matrix_Identity(out);
    if (w == 0 || h == 0 || zn == zf)
        return;
    // Depth runs linearly from 0 to 1 and w stays 1: with zn 1 and zf 101, z = 101 gives 1.01 -
    // 0.01 = 1.
    out[0] = 2 / w, out[5] = 2 / h, out[10] = 1 / (zf - zn), out[14] = zn / (zn - zf);
}

// Row vector times matrix.
void Matrix_TransformPoint(const float* m, const float* in, float* out)
{
    // Takes the input w as 1 and writes four floats without dividing by w. The input is reread for
    // each column, so out must not overlap it.
    for (int c = 0; c < 4; c++)
        out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + m[12 + c];
}

// Projects each point, then the bounds of the pixel centres, widened and kept within the viewport.
bool Matrix_WindowPixels(const float* viewProjection, const double (*points)[3], int count, const int32_t viewport[4], int32_t rect[4])
{
    // Inverted bounds, so the first point replaces all four.
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (int k = 0; k < count; k++) {
        const double* q = points[k];
        double clip[4];
        for (int j = 0; j < 4; j++)
            clip[j] = q[0] * viewProjection[j] + q[1] * viewProjection[4 + j] + q[2] * viewProjection[8 + j] + viewProjection[12 + j];
        // One point at or behind the eye, or with a NaN w, fails the whole call and leaves rect
        // untouched.
        if (!(clip[3] > 1e-6))
            return false;
        // Maps -1..1 onto the viewport: 0 in a 640 wide viewport at 0 gives 320. Y is not flipped,
        // so -1 is the viewport's lower bound.
        const double wx = viewport[0] + (clip[0] / clip[3] + 1) * 0.5 * viewport[2];
        const double wy = viewport[1] + (clip[1] / clip[3] + 1) * 0.5 * viewport[3];
        x0 = std::min(x0, wx), x1 = std::max(x1, wx), y0 = std::min(y0, wy), y1 = std::max(y1, wy);
    }
    if (count <= 0)
        return false;
    // Two pixels are added on each side before clamping: 100.4 to 200.2 becomes 98 to 203, a width
    // of 105.
    const double left = std::max<double>(viewport[0], std::floor(x0) - 2);
    const double right = std::min<double>(viewport[0] + viewport[2], std::ceil(x1) + 2);
    const double bottom = std::max<double>(viewport[1], std::floor(y0) - 2);
    const double top = std::min<double>(viewport[1] + viewport[3], std::ceil(y1) + 2);
    rect[0] = int32_t(left);
    rect[1] = int32_t(bottom);
    // Points wholly outside the viewport make the difference negative, which becomes an empty
    // size.
    rect[2] = std::max(0, int32_t(right - left));
    rect[3] = std::max(0, int32_t(top - bottom));
    return true;
}

// One Newton step after the estimate.
float Matrix_RcpSqrt(float n)
{
    // Written as a negation so that NaN returns 0 as well.
    if (!(n > 0))
        return 0;
    const float r = 1.0f / std::sqrt(n);
    // Equals r * (3 - n * r * r) / 2: for n = 4, r = 0.5 and the result stays 0.5.
    return r * -0.5f * (n * r * r - 3.0f);
}

// Bounds the transformed box without visiting its eight corners, because each source axis adds to
// an output axis independently. The fourth column is ignored, so m must be affine. The outputs
// must not overlap the inputs, which are reread for each axis.
void Matrix_TransformBox(const float* m, const float low[3], const float high[3], float outLow[3], float outHigh[3])
{
    for (int j = 0; j < 3; j++) {
        double lo = m[12 + j], hi = m[12 + j];  // the translation, then each axis's least and most
        for (int i = 0; i < 3; i++) {
            // A negative factor swaps the ends: 1 to 3 scaled by -2 gives -6 to -2, hence the min
            // and max.
            const double a = double(low[i]) * m[4 * i + j], b = double(high[i]) * m[4 * i + j];
            lo += std::min(a, b);
            hi += std::max(a, b);
        }
        outLow[j] = float(lo);
        outHigh[j] = float(hi);
    }
}

// True only when all eight corners lie beyond the same plane. False does not prove the box
// visible, as its corners may be outside different planes.
bool Matrix_BoxOutsideClip(const float* m, const float low[3], const float high[3])
{
    double clip[8][4];
    for (int k = 0; k < 8; k++) {
        // Bits 0, 1 and 2 of k pick the high end in x, y and z.
        const double x = (k & 1 ? high : low)[0], y = (k & 2 ? high : low)[1], z = (k & 4 ? high : low)[2];
        for (int j = 0; j < 4; j++)
            clip[k][j] = x * m[j] + y * m[4 + j] + z * m[8 + j] + m[12 + j];
    }
    // The six planes -w <= x, y, z <= w, as x + w >= 0 and w - x >= 0 and the same for y and z.
    for (int axis = 0; axis < 3; axis++)
        for (double side : {1.0, -1.0}) {
            bool allOut = true;
            for (int k = 0; k < 8 && allOut; k++) {
                const double d = clip[k][3] + side * clip[k][axis];
                // The margin grows with the values, so a corner within rounding error of the plane
                // counts as inside. With w = 1 and x = -2, d is -1 against a margin of 0.000301,
                // so that corner is out.
                const double margin = 1e-4 * (std::fabs(clip[k][3]) + std::fabs(clip[k][axis])) + 1e-6;
                allOut = d < -margin;
            }
            if (allOut)
                return true;
        }
    return false;
}
