// core/epsilon.cpp: the math epsilon and its setter.
#include "core/epsilon.h"

double g_MathEpsilon = 1e-10;

void math_set_epsilon(double e)
{
    if (!(e >= 0.0 && e < 1.0))  // negative, NaN, or 1 and above
        return;
    g_MathEpsilon = e == 0.0 ? 1e-11 : e;
}

double math_get_epsilon() { return g_MathEpsilon; }
