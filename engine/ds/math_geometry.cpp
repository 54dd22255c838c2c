// ds/math_geometry.cpp: distances, directions, dot products, angle_difference, the epsilon
// builtins, and the typed direction entries of compiled code.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/epsilon.h"
#include "core/rvalue.h"
#include "ds/builtin_args.h"
#include "ds/math_builtins.h"
#include "ds/math_ops.h"
#include "ds/math_unit.h"

namespace {

// Script builtins for distances, directions, dot products and the comparison epsilon. The handlers
// read their arguments by position and store a real, leaving the geometry itself to the shared
// Math_ functions in single precision. The two plain dot products are instead worked out here in
// double precision. The typed entries call the same Math_ functions directly, so equal float
// inputs give equal results on both routes. Scripts reach the handlers by the names registered at
// the end.
void PointDistance(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, Math_Distance2(arg_float(args, 0), arg_float(args, 1), arg_float(args, 2), arg_float(args, 3)));
}

void PointDistance3d(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, Math_Distance3(arg_float(args, 0), arg_float(args, 1), arg_float(args, 2),
                                           arg_float(args, 3), arg_float(args, 4), arg_float(args, 5)));
}

// The arguments are x1, y1, x2, y2, so the factors lie two places apart: 1, 2, 3, 4 gives 1 * 3 +
// 2 * 4 = 11.
void DotProduct(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, arg_real(args, 0) * arg_real(args, 2) + arg_real(args, 1) * arg_real(args, 3));
}

// The second vector starts at index 3: 1, 2, 3, 4, 5, 6 gives 4 + 10 + 18 = 32.
void DotProduct3d(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, arg_real(args, 0) * arg_real(args, 3) + arg_real(args, 1) * arg_real(args, 4) +
                                arg_real(args, 2) * arg_real(args, 5));
}

void DotProductNormalised(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, Math_DotNormalised2(arg_float(args, 0), arg_float(args, 1), arg_float(args, 2), arg_float(args, 3)));
}

void DotProduct3dNormalised(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, Math_DotNormalised3(arg_float(args, 0), arg_float(args, 1), arg_float(args, 2),
                                                arg_float(args, 3), arg_float(args, 4), arg_float(args, 5)));
}

void PointDirection(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, Math_PointDirection(arg_float(args, 0), arg_float(args, 1), arg_float(args, 2), arg_float(args, 3)));
}

void LengthdirX(DS_BUILTIN_ARGS) { rvalue_set_real(result, Math_LengthdirX(arg_float(args, 0), arg_float(args, 1))); }
void LengthdirY(DS_BUILTIN_ARGS) { rvalue_set_real(result, Math_LengthdirY(arg_float(args, 0), arg_float(args, 1))); }
void AngleDifference(DS_BUILTIN_ARGS) { rvalue_set_real(result, Math_AngleDifference(arg_float(args, 0), arg_float(args, 1))); }
// Only passes the number on; result is left as the caller set it.
void SetEpsilon(DS_BUILTIN_ARGS) { math_set_epsilon(arg_real(args, 0)); }
void GetEpsilon(DS_BUILTIN_ARGS) { rvalue_set_real(result, math_get_epsilon()); }

} // namespace

// The arguments arrive as floats already, so no argument reader is involved.
float point_direction_native(float x1, float y1, float x2, float y2) { return Math_PointDirection(x1, y1, x2, y2); }
float lengthdir_x_native(float length, float direction) { return Math_LengthdirX(length, direction); }
float lengthdir_y_native(float length, float direction) { return Math_LengthdirY(length, direction); }

void MathBuiltins_RegisterGeometry()
{
    // Each count must cover the highest index its handler reads: four here for indexes 0 to 3.
    register_builtin("point_distance", PointDistance, 4);
    register_builtin("point_direction", PointDirection, 4);
    register_builtin("lengthdir_x", LengthdirX, 2);
    register_builtin("lengthdir_y", LengthdirY, 2);
    register_builtin("point_distance_3d", PointDistance3d, 6);
    register_builtin("dot_product", DotProduct, 4);
    register_builtin("dot_product_3d", DotProduct3d, 6);
    register_builtin("dot_product_normalised", DotProductNormalised, 4);
    // Both spellings share one handler, so a change to it reaches both names.
    register_builtin("dot_product_normalized", DotProductNormalised, 4);
    register_builtin("dot_product_3d_normalised", DotProduct3dNormalised, 6);
    register_builtin("dot_product_3d_normalized", DotProduct3dNormalised, 6);
    register_builtin("math_set_epsilon", SetEpsilon, 1);
    register_builtin("math_get_epsilon", GetEpsilon, 0);
    register_builtin("angle_difference", AngleDifference, 2);
}
