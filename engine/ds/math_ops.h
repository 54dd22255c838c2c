// ds/math_ops.h: the arithmetic behind the math and geometry builtins and their typed entries,
// with the exact precision each one uses (single precision where scripts expect it).
#pragma once
#include <cstdint>

// Results of single-precision trigonometry below this magnitude become exactly 0.
constexpr float Math_TrigSnap = 1e-5f;
// Single-precision pi / 180 and 180 / pi, as the angle conversions use them.
constexpr float Math_DegToRadF = 0.01745329238474369f;
constexpr float Math_RadToDegF = 57.2957763671875f;
// degtorad and radtodeg factors: the single-precision pi over 180 (and its inverse) in double.
constexpr double Math_DegToRad = 0.017453293005625408;
constexpr double Math_RadToDeg = 57.29577791868205;

// Nearest integer, halves to the even neighbour; NaN and values outside the 64-bit range give
// -9223372036854775808.
double Math_Round(double x);
// The fractional part with the sign of x.
double Math_Frac(double x);
// -1, 0 or 1 (1 for NaN).
double Math_Sign(double x);
// A single-precision result widened, with magnitudes below Math_TrigSnap made exactly 0.
double Math_SnapTrig(float r);
// A double-precision result with magnitudes below Math_TrigSnap made exactly 0.
double Math_SnapTrigD(double r);
// Direction in degrees from (x1, y1) to (x2, y2), y pointing down: 0 right, 90 up, 270 down.
float Math_PointDirection(float x1, float y1, float x2, float y2);
// The x and y components of a vector of length len in direction dir (degrees), snapped to the
// whole part when the fractional part is below 0.0001.
float Math_LengthdirX(float len, float dir);
float Math_LengthdirY(float len, float dir);
// a - b brought into [-180, 180), in single precision.
float Math_AngleDifference(float a, float b);
// Euclidean distance in single precision (exactly 0 for equal points).
float Math_Distance2(float x1, float y1, float x2, float y2);
float Math_Distance3(float x1, float y1, float z1, float x2, float y2, float z2);
// Dot product divided by both lengths, in single precision (NaN for a zero vector).
float Math_DotNormalised2(float x1, float y1, float x2, float y2);
float Math_DotNormalised3(float x1, float y1, float z1, float x2, float y2, float z2);
