// core/value_convert.cpp: defined double-to-integer conversions and the plain script number
// conversion of values and texts.
#include "core/value_convert.h"

#include "core/rvalue.h"
#include "core/script_hooks.h"
#include "core/string_util.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The byte length of the script white-space character at p (ASCII and Unicode spaces), or 0.
int WhiteSpaceLength(const unsigned char* p)
{
    // Later bytes are read only after the earlier ones matched nonzero values, so the checks never
    // run past the terminator.
    unsigned c = p[0];
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    if (c == 0xC2 && p[1] == 0xA0)  // U+00A0
        return 2;
    if (c == 0xE1 && p[1] == 0x9A && p[2] == 0x80)  // U+1680
        return 3;
    if (c == 0xE2 && p[1] == 0x80 && ((p[2] >= 0x80 && p[2] <= 0x8A) || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF))
        return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
    if (c == 0xE2 && p[1] == 0x81 && p[2] == 0x9F)  // U+205F
        return 3;
    if (c == 0xE3 && p[1] == 0x80 && p[2] == 0x80)  // U+3000
        return 3;
    if (c == 0xEF && p[1] == 0xBB && p[2] == 0xBF)  // U+FEFF
        return 3;
    return 0;
}

// True when [p, end) is a decimal literal: sign, digits with an optional fraction, optional
// exponent, or "Infinity" after the sign.
bool IsDecimalLiteral(const char* p, const char* end)
{
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    if (std::string(p, end) == "Infinity")
        return true;
    // Digits on both sides of the point share one count, so "5." and ".5" pass while "." fails.
    int digits = 0;
    while (p < end && *p >= '0' && *p <= '9')
        ++p, ++digits;
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p, ++digits;
    }
    if (digits == 0)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        int exp = 0;
        while (p < end && *p >= '0' && *p <= '9')
            ++p, ++exp;
        // An exponent mark needs at least one digit after it: "1e5" passes, "1e" and "1e+" do not.
        if (exp == 0)
            return false;
    }
    return p == end;
}

}  // namespace

int64_t Value_DoubleToInt64(double d)
{
    // [-2^63, 2^63) converts exactly; everything else (NaN included) is the x86 "integer
    // indefinite" result.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return static_cast<int64_t>(d);
    // NaN fails both comparisons above and so lands here too.
    return std::numeric_limits<int64_t>::min();
}

// Keeps the low 32 bits of the 64-bit result, so values wrap rather than clamp: 4294967301.0 gives
// 5 and 3000000000.0 gives -1294967296. NaN and values outside the 64-bit range give 0, the low
// half of the minimum.
int32_t Value_DoubleToInt32(double d)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Value_DoubleToInt64(d))));
}

float Value_DoubleToFloat(double d)
{
    if (std::isnan(d))
        return std::numeric_limits<float>::quiet_NaN();
    // Halfway between FLT_MAX and 2^128: from there on, rounding to nearest gives infinity.
    const double overflow = 0x1.ffffffp127;
    if (d >= overflow)
        return std::numeric_limits<float>::infinity();
    if (d <= -overflow)
        return -std::numeric_limits<float>::infinity();
    // Values between FLT_MAX and the halfway point round down to FLT_MAX; handling them here keeps
    // the cast below within float's range.
    if (d > FLT_MAX)
        return FLT_MAX;
    if (d < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(d);
}

// Trims white space at both ends, then takes the rest as hexadecimal or as a strictly checked
// decimal. Null, empty and all-white texts give 0, while any other text that is not a number gives
// NaN.
double Value_ParseNumber(const char* text)
{
    if (!text)
        return 0.0;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    for (int n; (n = WhiteSpaceLength(b)) > 0;)
        b += n;
    const unsigned char* e = b + std::strlen(reinterpret_cast<const char*>(b));
    // Trim from the end: step back over whole white-space characters.
    for (bool trimmed = true; trimmed && e > b;) {
        trimmed = false;
        // The end of a character is known but not its start, so lengths 1 to 3 are tried, never
        // reaching before b. For "5" followed by C2 A0, length 1 finds no space and length 2
        // matches, leaving "5".
        for (int len = 1; len <= 3 && e - len >= b; ++len) {
            if (WhiteSpaceLength(e - len) == len) {
                e -= len;
                trimmed = true;
                break;
            }
        }
    }
    const char* p = reinterpret_cast<const char*>(b);
    const char* end = reinterpret_cast<const char*>(e);
    if (p == end)
        return 0.0;
    // A bare "0x" is too short for this branch and becomes NaN in the decimal check, as does a
    // signed form such as "-0x10".
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        double value = 0.0;
        for (const char* q = p + 2; q < end; ++q) {
            int digit = String_HexDigit(*q);
            if (digit < 0)
                return std::numeric_limits<double>::quiet_NaN();
            // Adding up in a double avoids integer overflow: "0x1F" gives 1 * 16 + 15 = 31, and
            // very long texts lose low digits instead of wrapping.
            value = value * 16.0 + digit;
        }
        return value;
    }
    // The check comes before strtod because strtod also accepts forms refused here, such as "nan"
    // and "inf", and ignores trailing characters.
    if (!IsDecimalLiteral(p, end))
        return std::numeric_limits<double>::quiet_NaN();
    // The copy ends at the trimmed end, giving strtod a terminator there without changing the
    // caller's text.
    std::string literal(p, end);
    std::size_t sign = (literal[0] == '+' || literal[0] == '-') ? 1 : 0;
    if (literal.compare(sign, std::string::npos, "Infinity") == 0)
        return literal[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return std::strtod(literal.c_str(), nullptr);
}

void Value_ToNumber(RValue* result, const RValue* v)
{
    switch (rvalue_kind(v)) {
    case VALUE_NUMBER:
    case VALUE_BOOL:
        rvalue_assign(result, v);
        break;
    case VALUE_INT32:
        rvalue_set_real(result, static_cast<double>(v->v32));
        break;
    case VALUE_INT64:
        // Integers beyond 2^53 in magnitude may be rounded, since a double has 53 significant
        // bits.
        rvalue_set_real(result, static_cast<double>(v->v64));
        break;
    case VALUE_NULL:
        rvalue_set_real(result, 0.0);
        break;
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
        rvalue_set_real(result, std::numeric_limits<double>::quiet_NaN());
        break;
    case VALUE_STRING:
        // A string value without a text block passes null on and so becomes 0, like an empty text.
        rvalue_set_real(result, Value_ParseNumber(v->pStr ? v->pStr->m_text : nullptr));
        break;
    // Other kinds leave result as the caller had it, so it should hold a valid value before the
    // call.
    default:
        break;
    }
}
