// script/js_number.cpp: Number.prototype's methods: toString in any radix from 2 to 36,
// toLocaleString, valueOf, and the printf-style toFixed, toExponential and toPrecision.
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr size_t kRadixTextLimit = 1280;  // the radix text's buffer, terminator included
const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The number of a Number this, or false when this is not a Number object.
bool NumberOfThis(QXObjectBase* self, double* number)
{
    if (!self || !JS_HasClass(self, "Number"))
        return false;
    RValue value;
    JS_GetOwnProperty(self, &value, "[[PrimitiveValue]]");
    switch (rvalue_kind(&value)) {
    case VALUE_NUMBER: case VALUE_BOOL: *number = value.val; break;
    case VALUE_INT32: *number = value.v32; break;
    case VALUE_INT64: *number = double(value.v64); break;
    default: *number = JS_NaN(); break;
    }
    return true;
}

// A digit-count argument: ToNumber, NaN 0, finite values truncated through a signed 32-bit
// integer (out of range: -2147483648), zeros and infinities unchanged. False when the
// conversion threw.
bool DigitCount(const RValue* arg, double* count)
{
    RValue n = JS_Unset();
    const int code = F_JS_ToNumber(&n, arg);
    const double d = code == 0 && rvalue_kind(&n) == VALUE_NUMBER ? n.val : JS_NaN();
    rvalue_destroy(&n);
    if (code == 1)
        JS_ThrowTypeError("NoMessage");
    if (code != 0)
        return false;
    if (std::isnan(d))
        *count = 0;
    else if (d == 0 || std::isinf(d))
        *count = d;
    else if (!(d > -2147483649.0 && d < 2147483648.0))
        *count = -2147483648.0;
    else
        *count = double(int32_t(d));
    return true;
}

void SetText(RValue* result, const char* text)
{
    rvalue_set_undefined(result);
    RValue_InitString(result, text);
}

// ToString of a number as the result.
void SetNumberText(RValue* result, double d)
{
    char text[64];
    JS_NumberToText(d, text, sizeof text);
    SetText(result, text);
}

// The digits of a number in a radix: integer part by repeated division, fraction by repeated
// multiplication, the whole text held within the radix buffer.
std::string RadixText(double value, int radix)
{
    std::string text;
    double integer = 0;
    double fraction = std::modf(value, &integer);
    if (value < 0) {
        text += '-';
        integer = -integer;
        fraction = -fraction;
    }
    if (integer == 0) {
        text += '0';
    } else {
        std::string digits;
        for (double r = integer; r > 0; r = std::floor(r / radix))
            digits += kDigits[int(std::fmod(r, radix))];
        text.append(digits.rbegin(), digits.rend());
    }
    if (fraction > 0) {
        text += '.';
        // An odd radix never runs a binary fraction out: the buffer ends the digits.
        while (fraction > 0 && text.size() < kRadixTextLimit - 1) {
            double digit = 0;
            fraction = std::modf(fraction * radix, &digit);
            text += kDigits[int(digit)];
        }
    }
    return text;
}
}  // namespace

// toString(radix): a radix only from exactly one argument that is not undefined.
void JS_NumberToString(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    double value = 0;
    if (!NumberOfThis(self, &value)) {
        JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
        return;
    }
    double radix = 10;
    if (argc == 1 && rvalue_kind(&args[0]) != VALUE_UNDEFINED && !DigitCount(&args[0], &radix))
        return;
    if (radix == 10) {
        SetNumberText(result, value);
        return;
    }
    if (!(radix >= 2 && radix <= 36)) {
        JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
        return;
    }
    if (std::isnan(value) || std::isinf(value)) {
        SetNumberText(result, value);
        return;
    }
    SetText(result, RadixText(value, int(radix)).c_str());
}

void JS_NumberToLocaleString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    double value = 0;
    if (!NumberOfThis(self, &value)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    SetNumberText(result, value);
}

void JS_NumberValueOf(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    double value = 0;
    if (!NumberOfThis(self, &value)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    rvalue_set_real(result, value);
}

namespace {
// toFixed and toExponential: a digit count of 0 to 20 (the default when the argument is missing
// or undefined), NaN as "NaN", then the printf format; toFixed gives 1e21 and beyond as ToString.
void FormatFraction(RValue* result, QXObjectBase* self, int argc, RValue* args, double digits, bool fixed,
                    const char* rangeError)
{
    double value = 0;
    if (!NumberOfThis(self, &value)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    if (argc > 0 && rvalue_kind(&args[0]) != VALUE_UNDEFINED && !DigitCount(&args[0], &digits))
        return;
    if (!(digits >= 0 && digits <= 20)) {
        JS_ThrowRangeError(rangeError);
        return;
    }
    if (std::isnan(value)) {
        SetText(result, "NaN");
        return;
    }
    if (fixed && std::fabs(value) >= 1e21) {
        SetNumberText(result, value);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text, fixed ? "%.*f" : "%.*e", int(digits), value);
    SetText(result, text);
}
}  // namespace

// toFixed(digits): "%.*f", 0 digits by default.
void JS_NumberToFixed(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    FormatFraction(result, self, argc, args, 0, true, "Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
}

// toExponential(digits): "%.*e", 5 digits by default.
void JS_NumberToExponential(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    FormatFraction(result, self, argc, args, 5, false,
                   "Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
}

// toPrecision(precision): "%.*g" with 1 to 20 digits, padded through "%.*f" when the text is
// shorter than the precision and has no point.
void JS_NumberToPrecision(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    double value = 0, precision = 0;
    if (!NumberOfThis(self, &value)) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    if (argc < 1 || rvalue_kind(&args[0]) == VALUE_UNDEFINED) {
        if (std::isnan(value))
            SetText(result, "NaN");
        else
            SetNumberText(result, value);
        return;
    }
    if (!DigitCount(&args[0], &precision))
        return;
    if (!(precision >= 1 && precision <= 20)) {
        JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
        return;
    }
    if (std::isnan(value)) {
        SetText(result, "NaN");
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text, "%.*g", int(precision), value);
    const int length = int(std::strlen(text));
    if (length < int(precision) && !std::strchr(text, '.'))
        std::snprintf(text, sizeof text, "%.*f", int(precision) - length, value);
    SetText(result, text);
}
