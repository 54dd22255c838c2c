// core/dtoa.cpp: number-to-text conversion: the digits and exponent come from the standard
// library's correctly rounded conversion, laid out here.
#include "core/dtoa.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Copies text into the buffer when it fits; the end of the copy, or null.
char* Put(char* buffer, int bufferSize, const std::string& text)
{
    if (text.size() + 1 > size_t(bufferSize))
        return nullptr;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer + text.size();
}
}  // namespace

// Digits d1..dk and exponent e (the value is 0.d1..dk x 10^e), then the layout.
char* Dtoa_Format(char* buffer, const double* value, int digits, int bufferSize)
{
    if (!buffer || !value || bufferSize < (digits > 0 ? digits : 0) + 10)
        return nullptr;
    const double v = *value;
    if (std::isnan(v))
        return Put(buffer, bufferSize, "NaN");
    if (std::isinf(v))
        return Put(buffer, bufferSize, v < 0 ? "-Infinity" : "Infinity");
    if (v == 0)
        return Put(buffer, bufferSize, std::signbit(v) ? "-0" : "0");

    // Scientific form "d.ddde+x": shortest, or digits significant digits, correctly rounded.
    // No double has more than 767 significant digits: beyond them only zeros follow.
    if (digits > 780)
        digits = 780;
    char sci[800];
    const std::to_chars_result r =
        digits > 0 ? std::to_chars(sci, sci + sizeof sci - 1, std::fabs(v), std::chars_format::scientific, digits - 1)
                   : std::to_chars(sci, sci + sizeof sci - 1, std::fabs(v), std::chars_format::scientific);
    if (r.ec != std::errc())
        return nullptr;
    *r.ptr = 0;
    std::string d;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            d += *p;
    const int e = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    while (d.size() > 1 && d.back() == '0')
        d.pop_back();
    const int k = int(d.size());

    std::string text = v < 0 ? "-" : "";
    if (e < -5 || e > k + 20) {
        text += d[0];
        if (k > 1)
            text.append(".").append(d, 1);
        text.append(e <= 0 ? "e-" : "e+").append(std::to_string(e <= 0 ? 1 - e : e - 1));
    } else if (e <= 0) {
        text.append("0.").append(size_t(-e), '0').append(d);
    } else if (k > e) {
        text.append(d, 0, size_t(e)).append(".").append(d, size_t(e));
    } else {
        text.append(d).append(size_t(e - k), '0');
    }
    return Put(buffer, bufferSize, text);
}
