// script/js_math.cpp: the Math object's methods (the math library over ToNumber of the
// arguments, max and min, pow's special cases, random from the engine's generator, round ties
// to even) and Boolean.prototype's toString and valueOf.
#include "core/random.h"
#include "script/js_builtins.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_library.h"
#include "script/js_object.h"

#include <cmath>

namespace {
// ToNumber of an argument into *out: 0 done, else the call has thrown (or an exception is
// pending) and must return.
int NumberArgument(const RValue* arg, double* out)
{
    RValue n = JS_Unset();
    const int code = F_JS_ToNumber(&n, arg);
    if (code == 0 && rvalue_kind(&n) == VALUE_NUMBER)
        *out = n.val;
    rvalue_destroy(&n);
    if (code == 1)
        JS_ThrowTypeError("NoMessage");
    return code == 0 ? 0 : 2;
}

// A one-argument method: NaN without an argument, else the function of ToNumber.
template <double (*F)(double)>
void OneArgument(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (argc < 1) {
        rvalue_set_real(result, JS_NaN());
        return;
    }
    double x = 0;
    if (NumberArgument(&args[0], &x) == 0)
        rvalue_set_real(result, F(x));
}

double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

// A two-argument method: NaN with fewer than two arguments; else the function of both numbers,
// converted first to last or (kLastFirst) last to first.
template <double (*F)(double, double), bool kLastFirst>
void TwoArguments(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    if (argc < 2) {
        rvalue_set_real(result, JS_NaN());
        return;
    }
    double a = 0, b = 0;
    const bool converted = kLastFirst ? NumberArgument(&args[1], &b) == 0 && NumberArgument(&args[0], &a) == 0
                                      : NumberArgument(&args[0], &a) == 0 && NumberArgument(&args[1], &b) == 0;
    if (converted)
        rvalue_set_real(result, F(a, b));
}

double Atan2(double y, double x) { return std::atan2(y, x); }

// max and min: every argument converted in order; a NaN makes the result NaN.
template <bool kMax>
void Extreme(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    double best = kMax ? -HUGE_VAL : HUGE_VAL;
    bool nan = false;
    for (int i = 0; i < argc; i++) {
        double x = 0;
        if (NumberArgument(&args[i], &x) != 0)
            return;
        if (std::isnan(x))
            nan = true;
        else if (kMax ? x > best : x < best)
            best = x;
    }
    rvalue_set_real(result, nan ? JS_NaN() : best);
}

// Whether y is an integer, and an odd one, as a signed 32-bit truncation sees it (magnitudes
// of 2^31 and more are not integers).
bool IsInt32Integer(double y) { return y > -2147483648.0 && y < 2147483648.0 && double(int32_t(y)) == y; }
bool IsOddInteger(double y) { return IsInt32Integer(y) && (int32_t(y) & 1) != 0; }

// pow's special cases before the math library.
double Power(double x, double y)
{
    if (std::isnan(y))
        return JS_NaN();
    if (y == 0)
        return 1;
    if (std::isnan(x))
        return JS_NaN();
    const double ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax > 1)
            return y > 0 ? HUGE_VAL : 0.0;
        if (ax == 1)
            return JS_NaN();
        return y > 0 ? 0.0 : HUGE_VAL;
    }
    if (std::isinf(x)) {
        if (x > 0)
            return y > 0 ? HUGE_VAL : 0.0;
        if (y > 0)
            return IsOddInteger(y) ? -HUGE_VAL : HUGE_VAL;
        return IsOddInteger(y) ? -0.0 : 0.0;
    }
    if (x == 0) {
        if (!std::signbit(x))
            return y > 0 ? 0.0 : HUGE_VAL;
        if (y > 0)
            return IsOddInteger(y) ? -0.0 : 0.0;
        return IsOddInteger(y) ? -HUGE_VAL : HUGE_VAL;
    }
    if (x < 0 && !IsInt32Integer(y))
        return JS_NaN();
    return std::pow(x, y);
}

void RandomNumber(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_real(result, Random_Real(1.0));
}

double Round(double x) { return JS_MathRound(x); }

// The own "[[PrimitiveValue]]" of a Boolean this, or null after the TypeError.
bool BooleanPrimitive(QXObjectBase* self, const char* error, RValue* value)
{
    if (!self || !JS_HasClass(self, "Boolean")) {
        JS_ThrowTypeError(error);
        return false;
    }
    JS_GetOwnProperty(self, value, "[[PrimitiveValue]]");
    return true;
}
}  // namespace

const JSMethod g_JSMathMethods[] = {
    {"abs", OneArgument<Abs>, 0},
    {"acos", OneArgument<Acos>, 0},
    {"asin", OneArgument<Asin>, 0},
    {"atan", OneArgument<Atan>, 0},
    {"atan2", TwoArguments<Atan2, false>, 0},
    {"ceil", OneArgument<Ceil>, 0},
    {"cos", OneArgument<Cos>, 0},
    {"exp", OneArgument<Exp>, 0},
    {"floor", OneArgument<Floor>, 0},
    {"log", OneArgument<Log>, 0},
    {"max", Extreme<true>, 0},
    {"min", Extreme<false>, 0},
    {"pow", TwoArguments<Power, true>, 0},
    {"random", RandomNumber, 0},
    {"round", OneArgument<Round>, 0},
    {"sin", OneArgument<Sin>, 0},
    {"sqrt", OneArgument<Sqrt>, 0},
    {"tan", OneArgument<Tan>, 0},
};
const int32_t g_JSMathMethodCount = int32_t(sizeof g_JSMathMethods / sizeof g_JSMathMethods[0]);

// Nearest integer with ties to even through a 64-bit integer; values that have no 64-bit
// integer (NaN, infinities, magnitudes of 2^63 and more) are already whole and come back as
// they are.
double JS_MathRound(double x)
{
    if (!(std::fabs(x) < 9223372036854775808.0))
        return x;
    return double(std::llrint(x));
}

// "true" or "false" of a Boolean object ("unknown-bool" without a value).
void JS_BooleanToString(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    RValue value;
    if (!BooleanPrimitive(self, "Boolean.toString : object is not a Boolean", &value))
        return;
    const char* text = JS_IsUnset(&value) ? "unknown-bool" : value.v64 != 0 ? "true" : "false";
    rvalue_set_undefined(result);
    RValue_InitString(result, text);
}

// The bool of a Boolean object (the result left as it came without a value).
void JS_BooleanValueOf(RValue* result, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    RValue value;
    if (!BooleanPrimitive(self, "Boolean.valueOf : object is not a Boolean", &value) || JS_IsUnset(&value))
        return;
    rvalue_set_bool(result, value.v64 != 0);
}
