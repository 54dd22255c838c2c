// builtins/matrix_builtins.cpp: matrices as 16-number arrays, the renderer's matrices, the
// frustum planes and sphere test, and the matrix stack (51 slots, slot 0 the base).
#include "builtins/d3d_builtins.h"

#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "graphics/d3d_mode.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"

#include <cmath>
#include <cstring>

// Builtins share this signature: a value goes back through result, and functions that return
// nothing to the script leave result untouched. The two object parameters are unnamed because
// nothing here depends on the calling instance.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr int kStackSlots = 51;
// Static storage starts as zeros, so MatrixStack_Reset has to run before the first push or read
// for slot 0 to hold an identity.
float s_stack[kStackSlots][16];
// Index of the current matrix, kept within 0 to 50; slots above it hold leftovers that are
// overwritten before they become the top.
int s_top = 0;
// Each plane is (a, b, c, d) with its normal pointing into the view. Until frustum_build runs,
// these starting values make the sphere test pass only where 99999 * (x + y + z) does not exceed
// the radius.
float s_planes[6][4] = {{-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
                        {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}};

// The first row of an array value, null when the value holds no array.
const ArrayRow* FirstRow(const RValue* v)
{
    // The order matters: the kind is checked before the array pointer is used, and the row count
    // before row 0 is addressed.
    if (rvalue_kind(v) != VALUE_ARRAY || !v->pArr || v->pArr->row_count < 1)
        return nullptr;
    return &v->pArr->rows[0];
}

// 16 cells as floats (the caller checked the length).
void ReadMatrix(const ArrayRow* row, float* m)
{
    for (int i = 0; i < 16; i++)
        m[i] = float(rvalue_real(&row->cells[i]));
}

// Kind 0, 1 or 2, compared unsigned.
bool Kind(RValue* args, int* kind)
{
    // The cast folds both range checks into one: -1 becomes 4294967295 and fails the k > 2 test
    // just as 3 does. On failure kind stays unset, so callers must return without reading it.
    const uint32_t k = uint32_t(arg_int32(args, 0));
    if (k > 2) {
        runtime_error("Illegal matrix type", true);
        return false;
    }
    *kind = int(k);
    return true;
}

BUILTIN(F_MatrixGet)
{
    (void)argc;
    int kind;
    if (!Kind(args, &kind))
        return;
    float m[16];
    GR_D3D_GetMatrix(kind, m);
    ResultArrayFromMatrix(result, m);
}

// (kind, matrix): a world matrix marks the view bounds for recomputation first.
BUILTIN(F_MatrixSet)
{
    (void)result, (void)argc;
    int kind;
    if (!Kind(args, &kind))
        return;
    const ArrayRow* row = FirstRow(&args[1]);
    if (!row)
        return;  // not a matrix: nothing to set
    // The length is checked before ReadMatrix, which reads 16 cells without looking at the row's
    // length.
    if (row->length != 16) {
        runtime_error("Illegal matrix", true);
        return;
    }
    float m[16];
    ReadMatrix(row, m);
    // The view and projection kinds take the other branch and are noted as a custom projection.
    // Either note is made only once the matrix has passed its checks, so a rejected call changes
    // no renderer state.
    if (kind == kMatrixWorld)
        GR_D3D_InvalidateViewBounds();
    else
        GR_D3D_NoteCustomProjection();
    GR_D3D_SetMatrix(kind, m);
}

BUILTIN(F_MatrixBuildIdentity)
{
    (void)argc, (void)args;
    float m[16];
    Matrix_Identity(m);
    ResultArrayFromMatrix(result, m);
}

// (x, y, z, xrot, yrot, zrot, xscale, yscale, zscale): RotY RotX RotZ, columns scaled.
BUILTIN(F_MatrixBuild)
{
    if (argc != 9) {
        runtime_error("Illegal argument count or type", true);
        return;
    }
    float a[9];
    for (int i = 0; i < 9; i++)
        a[i] = arg_float(args, i);
    // Script angles are in degrees, while std::cos and std::sin take radians.
    const float cx = std::cos(a[3] * kDegToRad), sx = std::sin(a[3] * kDegToRad);
    const float cy = std::cos(a[4] * kDegToRad), sy = std::sin(a[4] * kDegToRad);
    const float cz = std::cos(a[5] * kDegToRad), sz = std::sin(a[5] * kDegToRad);
    const float kx = a[6], ky = a[7], kz = a[8];
    // Rows are stored one after another and points are row vectors, so the translation sits in
    // cells 12 to 14. Each scale multiplies a column, which stretches the result after rotation
    // and leaves the translation unscaled. For example, zrot 90 with yscale 2 and the other scales
    // 1 gives a first row of about (0, -2, 0), so the point (1, 0, 0) lands at (0, -2, 0) plus the
    // translation.
    const float m[16] = {(cz * cy + sz * sx * sy) * kx, (cz * sx * sy - sz * cy) * ky, cx * sy * kz, 0,
                         sz * cx * kx, cz * cx * ky, -sx * kz, 0,
                         (sz * sx * cy - cz * sy) * kx, (sz * sy + cz * sx * cy) * ky, cx * cy * kz, 0,
                         a[0], a[1], a[2], 1};
    ResultArrayFromMatrix(result, m);
}

BUILTIN(F_MatrixBuildLookat)
{
    (void)argc;
    float e[3] = {arg_float(args, 0), arg_float(args, 1), arg_float(args, 2)};
    float t[3] = {arg_float(args, 3), arg_float(args, 4), arg_float(args, 5)};
    float u[3] = {arg_float(args, 6), arg_float(args, 7), arg_float(args, 8)};
    float m[16];
    Matrix_BuildLookAt(m, e, t, u);
    ResultArrayFromMatrix(result, m);
}

BUILTIN(F_MatrixBuildOrtho)
{
    (void)argc;
    float m[16];
    Matrix_BuildOrtho(m, arg_float(args, 0), arg_float(args, 1), arg_float(args, 2), arg_float(args, 3));
    ResultArrayFromMatrix(result, m);
}

BUILTIN(F_MatrixBuildPerspective)
{
    (void)argc;
    const float w = arg_float(args, 0), h = arg_float(args, 1);
    // Only an exact zero is refused; negative sizes go on to the matrix builder.
    if (w == 0 || h == 0) {
        runtime_error("matrix_build_projection_perspective() - can't have width or height of zero", true);
        return;
    }
    float m[16];
    Matrix_BuildPerspective(m, w, h, arg_float(args, 2), arg_float(args, 3));
    ResultArrayFromMatrix(result, m);
}

BUILTIN(F_MatrixBuildPerspectiveFov)
{
    (void)argc;
    const float fov = arg_float(args, 0), aspect = arg_float(args, 1);
    if (fov == 0 || aspect == 0) {
        runtime_error("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
        return;
    }
    float m[16];
    // Only the field of view is converted to radians; the aspect and the last two arguments pass
    // through unchanged.
    Matrix_BuildPerspectiveFov(m, fov * kDegToRad, aspect, arg_float(args, 2), arg_float(args, 3));
    ResultArrayFromMatrix(result, m);
}

// (a, b): a x b.
BUILTIN(F_MatrixMultiply)
{
    if (argc != 2) {
        Error_Formatted("Illegal argument count expected 2 got %d", argc);
        return;
    }
    // Both operands are checked and copied to local arrays before multiplying, so result is
    // written only after the inputs have been read.
    const ArrayRow* ra = FirstRow(&args[0]);
    const ArrayRow* rb = FirstRow(&args[1]);
    if (!ra || !rb) {
        Error_Formatted("Illegal argument type expected array");
        return;
    }
    if (ra->length != 16 || rb->length != 16) {
        Error_Formatted("Illegal matrix expected array with 16 elements");
        return;
    }
    float a[16], b[16], m[16];
    ReadMatrix(ra, a);
    ReadMatrix(rb, b);
    Matrix_Multiply(m, a, b);
    ResultArrayFromMatrix(result, m);
}

// (matrix, x, y, z): no division by w.
BUILTIN(F_MatrixTransformVertex)
{
    (void)argc;
    const ArrayRow* row = FirstRow(&args[0]);
    if (!row) {
        runtime_error("Illegal argument type", true);
        return;
    }
    // Starting from zeros lets a short array through without an error: with 12 numbers the
    // translation cells 12 to 14 stay 0. Cells past the sixteenth are ignored.
    float m[16] = {};
    for (int i = 0; i < 16 && i < row->length; i++)
        m[i] = float(rvalue_real(&row->cells[i]));
    const float x = arg_float(args, 1), y = arg_float(args, 2), z = arg_float(args, 3);
    // The point is a row vector with w taken as 1, so cells 12 to 14 are added as they are. An
    // identity matrix with 5 in cell 12 turns (1, 2, 3) into (6, 2, 3).
    ResultArrayFromReals(result, 3, double(m[0] * x + m[4] * y + m[8] * z + m[12]),
                         double(m[1] * x + m[5] * y + m[9] * z + m[13]), double(m[2] * x + m[6] * y + m[10] * z + m[14]));
}

// Planes from view x projection.
BUILTIN(F_FrustumBuild)
{
    (void)argc, (void)args;
    float v[16], p[16], m[16];
    GR_D3D_GetMatrix(kMatrixView, v);
    GR_D3D_GetMatrix(kMatrixProjection, p);
    Matrix_Multiply(m, v, p);
    // Element k of column j. With row vectors, clip coordinate j is the point's dot product with
    // column j, so sums and differences of columns give the clip planes directly.
    auto col = [&](int j, int k) { return m[4 * k + j]; };
    // In order: left, right, top, bottom, near, far. Inside means -w <= x <= w and -w <= y <= w,
    // but 0 <= z <= w, which is why the near plane is column 2 alone.
    for (int k = 0; k < 4; k++) {
        s_planes[0][k] = col(3, k) + col(0, k);
        s_planes[1][k] = col(3, k) - col(0, k);
        s_planes[2][k] = col(3, k) - col(1, k);
        s_planes[3][k] = col(3, k) + col(1, k);
        s_planes[4][k] = col(2, k);
        s_planes[5][k] = col(3, k) - col(2, k);
    }
    for (auto& pl : s_planes) {
        // Only the normal's length is measured, but all four numbers are scaled by it. The plane
        // equation then yields a distance in world units, which the sphere test can compare with a
        // radius.
        const float r = Matrix_RcpSqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
        for (float& c : pl)
            c *= r;
    }
    rvalue_set_real(result, 0);
}

// (x, y, z, radius): 0 at the first plane the sphere lies wholly behind.
BUILTIN(F_FrustumTestSphere)
{
    (void)argc;
    const float x = arg_float(args, 0), y = arg_float(args, 1), z = arg_float(args, 2), r = arg_float(args, 3);
    // With plane (1, 0, 0, 10), a sphere at x = -12 with radius 1 sums to -1 and is rejected,
    // while radius 3 sums to 1 and passes. A result of 1 means no single plane excludes the
    // sphere, so one just outside a corner of the frustum can still pass.
    for (const auto& pl : s_planes)
        if (pl[0] * x + pl[1] * y + pl[2] * z + pl[3] + r < 0) {
            rvalue_set_real(result, 0);
            return;
        }
    rvalue_set_real(result, 1);
}

// () a copy of the top, or (matrix) matrix x top; refused when full.
BUILTIN(F_MatrixStackPush)
{
    (void)result;
    // A push writes slot s_top + 1, so the last one allowed starts from top 49 and fills slot 50.
    if (s_top >= kStackSlots - 1) {
        runtime_error("matrix_stack_push() - stack is full", true);
        return;
    }
    if (argc == 0) {
        // 64 bytes are 16 floats of 4 bytes each.
        std::memcpy(s_stack[s_top + 1], s_stack[s_top], 64);
        s_top++;
        return;
    }
    const ArrayRow* row = FirstRow(&args[0]);
    if (!row) {
        runtime_error("matrix_stack_push() - argument must be matrix", false);
        return;
    }
    if (row->length != 16) {
        runtime_error("matrix_stack_multiply() - matrix not valid", true);
        return;
    }
    float m[16];
    ReadMatrix(row, m);
    // The product goes into the slot above, so the current top is still intact while it is being
    // read. The index moves only afterwards, and a rejected argument leaves the stack as it was.
    Matrix_Multiply(s_stack[s_top + 1], m, s_stack[s_top]);
    s_top++;
}

// Drops the top; at the base the base becomes the identity.
BUILTIN(F_MatrixStackPop)
{
    (void)result, (void)argc, (void)args;
    if (s_top > 0)
        s_top--;
    else
        Matrix_Identity(s_stack[0]);
}

// (matrix): replaces the top slot.
BUILTIN(F_MatrixStackSet)
{
    (void)result;
    // args[0] is looked at only when exactly one argument was passed; another count gets the same
    // error as a value that is not an array.
    const ArrayRow* row = argc == 1 ? FirstRow(&args[0]) : nullptr;
    if (!row) {
        runtime_error("matrix_stack_set() - expects matrix", false);
        return;
    }
    if (row->length != 16) {
        runtime_error("matrix_stack_set() - Illegal matrix", true);
        return;
    }
    ReadMatrix(row, s_stack[s_top]);
}

BUILTIN(F_MatrixStackClear) { (void)result, (void)argc, (void)args, MatrixStack_Reset(); }
BUILTIN(F_MatrixStackTop) { (void)argc, (void)args, ResultArrayFromMatrix(result, s_stack[s_top]); }
// Empty means that only the base slot is left; matrix_stack_top still returns that slot.
BUILTIN(F_MatrixStackIsEmpty) { (void)argc, (void)args, rvalue_set_real(result, s_top == 0 ? 1 : 0); }
}  // namespace

// Top index 0 over an identity base.
void MatrixStack_Reset()
{
    // The higher slots need no clearing, since a push fills a slot before making it the top.
    s_top = 0;
    Matrix_Identity(s_stack[0]);
}

// Both sets.
void RegisterMatrixBuiltins()
{
    // Apart from matrix_build and matrix_multiply, these functions ignore argc and read as many
    // arguments as the number given here, so change the number and the argument indexes together.
    register_builtin("matrix_get", F_MatrixGet, 1);
    register_builtin("matrix_set", F_MatrixSet, 2);
    register_builtin("matrix_build_identity", F_MatrixBuildIdentity, 0);
    register_builtin("matrix_build", F_MatrixBuild, 9);
    register_builtin("matrix_build_lookat", F_MatrixBuildLookat, 9);
    register_builtin("matrix_build_projection_ortho", F_MatrixBuildOrtho, 4);
    register_builtin("matrix_build_projection_perspective", F_MatrixBuildPerspective, 4);
    register_builtin("matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4);
    register_builtin("matrix_multiply", F_MatrixMultiply, 2);
    register_builtin("matrix_transform_vertex", F_MatrixTransformVertex, 4);
    register_builtin("frustum_build", F_FrustumBuild, 0);
    register_builtin("frustum_test_sphere", F_FrustumTestSphere, 4);
}

// Version 2 only.
void RegisterMatrixStackBuiltins()
{
    // Registered with 0 although a matrix may also be passed; the function tells the two forms
    // apart by argc.
    register_builtin("matrix_stack_push", F_MatrixStackPush, 0);
    register_builtin("matrix_stack_pop", F_MatrixStackPop, 0);
    register_builtin("matrix_stack_set", F_MatrixStackSet, 1);
    register_builtin("matrix_stack_clear", F_MatrixStackClear, 0);
    register_builtin("matrix_stack_top", F_MatrixStackTop, 0);
    register_builtin("matrix_stack_is_empty", F_MatrixStackIsEmpty, 0);
}
