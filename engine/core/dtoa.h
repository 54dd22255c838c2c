// core/dtoa.h: correctly rounded number-to-text conversion of doubles (the shortest text that
// reads back as the same double, or a given count of significant digits) in the engine's layout.
#pragma once

// Writes the text of *value into buffer and returns the position of its terminating zero, or
// null when bufferSize is below max(digits, 0) + 10 or the text does not fit. digits <= 0:
// shortest round-trip digits; digits > 0: that many significant digits, trailing zeros removed.
// "NaN", "Infinity", "-Infinity", "0" and "-0" for the special values; exponent form ("1e+21",
// "1e-7") below 1e-6 and from 10^(digit count + 20) on.
char* Dtoa_Format(char* buffer, const double* value, int digits, int bufferSize);
