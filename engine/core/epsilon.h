// core/epsilon.h: the math epsilon, the tolerance within which compiled value comparisons and
// the value operators' equality tests treat two numbers as equal (1e-10 at start).
#pragma once

// The math epsilon; compiled code reads it directly, only math_set_epsilon writes it.
extern double g_MathEpsilon;

// Sets the epsilon: below 0, NaN, or 1 and above is ignored; 0 sets 1e-11.
void math_set_epsilon(double e);
// The current epsilon.
double math_get_epsilon();
