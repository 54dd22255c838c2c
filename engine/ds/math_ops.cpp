// ds/math_ops.cpp: rounding, angle and vector arithmetic of the math builtins.
#include "ds/math_ops.h"

#include <cmath>

// Arithmetic shared by the builtins and the typed entries, working only on the arguments passed
// in. Angles are in degrees and y grows downwards, so the direction and y-length functions flip
// the sign of the angle. Tiny results of trigonometry are snapped so that axis-aligned cases come
// out whole.
double Math_Round(double x)
{
    // The negated test also catches NaN, which gives -2^63 like any value outside the int64_t
    // range.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0))
        return -9223372036854775808.0;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<double>(std::llrint(x));
}

double Math_Frac(double x)
{
    // The sign is kept: -1.25 gives -0.25.
    return x - std::trunc(x);
}

double Math_Sign(double x)
{
    if (x < 0)
        return -1.0;
    // NaN is neither below nor equal to 0 and gives 1.
    return x == 0 ? 0.0 : 1.0;
}

double Math_SnapTrig(float r)
{
    return std::fabs(r) < Math_TrigSnap ? 0.0 : static_cast<double>(r);
}

double Math_SnapTrigD(double r)
{
    return std::fabs(r) < static_cast<double>(Math_TrigSnap) ? 0.0 : r;
}

float Math_PointDirection(float x1, float y1, float x2, float y2)
{
    float dx = x2 - x1, dy = y2 - y1;
    if (dx != 0.0f && !std::isnan(dx)) {
        float a = std::atan2(dy, dx) * Math_RadToDegF;
        // For dx = 1, dy = 1 the angle a is 45 and the result 315; for dy = -1 it is -45 and the
        // result 45.
        return a > 0.0f ? 360.0f - a : -a;
    }
    if (dy > 0.0f)
        return 270.0f;
    return dy < 0.0f ? 90.0f : 0.0f;
}

// Keeps only the whole part of v when its fractional part is below 0.0001.
static float SnapWhole(float v)
{
    float whole;
    float frac = std::modf(v, &whole);
    // Only fractions close to 0 are dropped: 2.00005 becomes 2, but 1.99995 stays.
    return std::fabs(frac) < 0.0001f ? whole : v;
}

float Math_LengthdirX(float len, float dir)
{
    return SnapWhole(std::cos(dir * Math_DegToRadF) * len);
}

float Math_LengthdirY(float len, float dir)
{
    return SnapWhole(std::sin(dir * -Math_DegToRadF) * len);
}

float Math_AngleDifference(float a, float b)
{
    // The inner remainder lies above -360, so adding 540 keeps the outer one positive. For 350 and
    // 10: 340 + 540 = 880, the remainder is 160, and the result -20.
    return std::fmod(std::fmod(a - b, 360.0f) + 540.0f, 360.0f) - 180.0f;
}

float Math_Distance2(float x1, float y1, float x2, float y2)
{
    float dx = x2 - x1, dy = y2 - y1;
    float s = dx * dx + dy * dy;
    return s == 0.0f ? 0.0f : std::sqrt(s);
}

float Math_Distance3(float x1, float y1, float z1, float x2, float y2, float z2)
{
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    float s = dx * dx + dy * dy + dz * dz;
    return s == 0.0f ? 0.0f : std::sqrt(s);
}

float Math_DotNormalised2(float x1, float y1, float x2, float y2)
{
    float dot = x1 * x2 + y1 * y2;
    return dot / (std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2));
}

float Math_DotNormalised3(float x1, float y1, float z1, float x2, float y2, float z2)
{
    float dot = x1 * x2 + y1 * y2 + z1 * z2;
    return dot / (std::sqrt(x1 * x1 + y1 * y1 + z1 * z1) * std::sqrt(x2 * x2 + y2 * y2 + z2 * z2));
}
