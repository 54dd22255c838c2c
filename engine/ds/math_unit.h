// ds/math_unit.h: the registrars of the math unit's groups, called in order by
// RegisterMathBuiltins.
#pragma once

// The kind tests, then typeof.
void MathBuiltins_RegisterKinds();
void MathBuiltins_RegisterArrays();
void MathBuiltins_RegisterRandom();
// Rounding, powers, logarithms, trigonometry and the many-argument builtins.
void MathBuiltins_RegisterNumeric();
void MathBuiltins_RegisterConversions();
void MathBuiltins_RegisterStrings();
// Distances, directions, dot products, the epsilon builtins and angle_difference.
void MathBuiltins_RegisterGeometry();
