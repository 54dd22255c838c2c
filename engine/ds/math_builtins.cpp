// ds/math_builtins.cpp: the random, numeric, trigonometric, many-argument and conversion
// builtins of the math unit, with their typed entries.
#include "ds/math_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/random.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "core/value_text.h"
#include "ds/builtin_args.h"
#include "ds/ds_compare.h"
#include "ds/math_ops.h"
#include "ds/math_unit.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The 63-bit draw of irandom: two outputs, the first the low word.
uint64_t Draw63()
{
    // The order of the two calls decides which output becomes the low word, so swapping them would
    // change the numbers that a given seed produces.
    uint64_t lo = well512_next();
    // The mask leaves 31 bits for the high half, which keeps the sign bit of the combined draw
    // clear.
    uint64_t hi = well512_next() & 0x7FFFFFFFu;
    return (hi << 32) | lo;
}

// irandom(n): 0 to n inclusive (n to 0 for negative n).
int64_t IRandom(int64_t n)
{
    // Drawn before n is looked at, so a call uses up two generator outputs whatever n is, even 0.
    uint64_t r = Draw63();
    // The sum is made unsigned so that the largest n does not overflow. For n = 5 the remainder by
    // 6 gives 0 to 5.
    if (n >= 0)
        return static_cast<int64_t>(r % (static_cast<uint64_t>(n) + 1));
    uint64_t m = static_cast<uint64_t>(-(n + 1)) + 2;  // |n - 1| without overflow
    // For n = -3, m is 2 + 2 = 4, the remainder is 0 to 3 and the result 0 to -3.
    return -static_cast<int64_t>(r % m);
}

// irandom_range(a, b): the smaller to the larger inclusive.
int64_t IRandomRange(int64_t a, int64_t b)
{
    uint64_t r = Draw63();
    int64_t lo = a < b ? a : b, hi = a < b ? b : a;
    // Unsigned arithmetic lets the span exceed the signed range. For -2 and 3 it is 6, so a
    // remainder of 0 to 5 added to -2 gives -2 to 3.
    uint64_t k = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;  // 0: the whole range
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + (k ? r % k : r));
}

// random_range(a, b): one draw scaled over the span.
double RandomRange(double a, double b)
{
    double lo = a < b ? a : b;
    // The order of the bounds does not matter: for 10 and 4 a draw of 0.5 gives 4 + 0.5 * 6 = 7.
    return lo + Random_Real(1.0) * std::fabs(b - a);
}

void Random(DS_BUILTIN_ARGS) { rvalue_set_real(result, Random_Real(arg_real(args, 0))); }

void RandomRangeBuiltin(DS_BUILTIN_ARGS)
{
    double a = arg_real(args, 0), b = arg_real(args, 1);
    rvalue_set_real(result, RandomRange(a, b));
}

// The result is stored as a double, so whole numbers beyond 2^53 can lose their lowest bits.
void IRandomBuiltin(DS_BUILTIN_ARGS) { rvalue_set_real(result, static_cast<double>(IRandom(arg_int64(args, 0)))); }

void IRandomRangeBuiltin(DS_BUILTIN_ARGS)
{
    int64_t a = arg_int64(args, 0), b = arg_int64(args, 1);
    rvalue_set_real(result, static_cast<double>(IRandomRange(a, b)));
}

void RandomSetSeed(DS_BUILTIN_ARGS)
{
    // The seed is read as unsigned and only then cast, so seeds above INT32_MAX keep their bit
    // pattern.
    Random_SetSeed(static_cast<int32_t>(arg_uint32(args, 0)));
    rvalue_set_real(result, 0);
}

// The cast shows a negative stored seed as its unsigned value, so -1 reads as 4294967295.
void RandomGetSeed(DS_BUILTIN_ARGS) { rvalue_set_real(result, static_cast<uint32_t>(Random_GetSeed())); }

void Randomize(DS_BUILTIN_ARGS)
{
    uint64_t t = static_cast<uint64_t>(Time_GetStartTime() + Time_Now());
    uint32_t lo = static_cast<uint32_t>(t), hi = static_cast<uint32_t>(t >> 32);
    // Adds the two halves and mixes in the low half with its 16-bit halves swapped. With hi = 1
    // and lo = 0x00020003 this is 0x00020004 ^ 0x00030002 = 0x00010006.
    uint32_t seed = (hi + lo) ^ ((lo << 16) | (lo >> 16));
    Random_SetSeed(static_cast<int32_t>(seed));
    // The seed is returned in the same unsigned form that random_get_seed uses.
    rvalue_set_real(result, seed);
}

void RandomUseOldVersion(DS_BUILTIN_ARGS)
{
    // Zero and negative numbers both switch the old version off.
    Random_SetUseOldVersion(arg_int32(args, 0) > 0);
    rvalue_set_real(result, 0);
}

// Builtins of one double argument computed in double precision.
template <double (*F)(double)>
void Unary(DS_BUILTIN_ARGS)
{
    // F is a template argument, so each instance is a plain function with the builtin signature
    // that the table takes.
    rvalue_set_real(result, F(arg_real(args, 0)));
}

// The std functions are overloaded; these wrappers give Unary one definite double function each.
double Abs(double x) { return std::fabs(x); }
double Floor(double x) { return std::floor(x); }
double Ceil(double x) { return std::ceil(x); }
double Sqr(double x) { return x * x; }
double Exp(double x) { return std::exp(x); }
double Ln(double x) { return std::log(x); }
// The factor is 1 / ln 2. The product can differ from std::log2 in the last bits.
double Log2(double x) { return std::log(x) * 1.4426950408889634; }
double Log10(double x) { return std::log10(x); }
double DegToRad(double x) { return x * Math_DegToRad; }
double RadToDeg(double x) { return x * Math_RadToDeg; }

void Sqrt(DS_BUILTIN_ARGS)
{
    double x = arg_real(args, 0);
    // NaN is not below 0, so it passes on to std::sqrt and comes back as NaN without a report.
    if (x < 0) {
        runtime_error("Cannot apply sqrt to negative number.", false);
        rvalue_set_real(result, 0);
        return;
    }
    rvalue_set_real(result, std::sqrt(x));
}

// The base is the first argument: logn(2, 8) is ln 8 / ln 2 = 3.
void Logn(DS_BUILTIN_ARGS) { rvalue_set_real(result, std::log(arg_real(args, 1)) / std::log(arg_real(args, 0))); }
void Power(DS_BUILTIN_ARGS) { rvalue_set_real(result, std::pow(arg_real(args, 0), arg_real(args, 1))); }

// The lower bound is applied first and the upper one last, so the upper bound wins when they
// cross: clamp(5, 8, 2) first gives 8, then 2. A NaN x fails both comparisons and also gives hi.
void Clamp(DS_BUILTIN_ARGS)
{
    double x = arg_real(args, 0), lo = arg_real(args, 1), hi = arg_real(args, 2);
    double v = lo > x ? lo : x;
    rvalue_set_real(result, v < hi ? v : hi);
}

// t is not limited to 0..1, so lerp(10, 20, 1.5) extrapolates to 25.
void Lerp(DS_BUILTIN_ARGS)
{
    double a = arg_real(args, 0), b = arg_real(args, 1), t = arg_real(args, 2);
    rvalue_set_real(result, a + t * (b - a));
}

// Single-precision trigonometry of one argument, snapped near 0; DegreesIn turns the argument
// from degrees to radians first, DegreesOut the result from radians to degrees.
template <float (*F)(float), bool DegreesIn, bool DegreesOut>
void Trig(DS_BUILTIN_ARGS)
{
    // The argument is narrowed to float here, before any arithmetic.
    float x = arg_float(args, 0);
    if (DegreesIn)
        x *= Math_DegToRadF;
    float r = F(x);
    if (DegreesOut)
        r *= Math_RadToDegF;
    // Snapping comes last, so with DegreesOut the threshold applies to degrees. The sine of pi in
    // single precision is about -8.7e-8 and becomes 0.
    rvalue_set_real(result, Math_SnapTrig(r));
}

// With a float argument the std calls pick their single-precision overloads, so nothing is
// computed in double.
float Sinf(float x) { return std::sin(x); }
float Cosf(float x) { return std::cos(x); }
float Tanf(float x) { return std::tan(x); }
float Atanf(float x) { return std::atan(x); }
float Asinf(float x) { return std::asin(x); }
float Acosf(float x) { return std::acos(x); }

// arcsin and arccos with their domain test: x outside [-1, 1] or NaN reports message.
template <float (*F)(float), bool DegreesOut>
void ArcTrig(RValue* result, RValue* args, const char* message, bool zeroFirst)
{
    // With zeroFirst a rejected argument leaves 0 in result; without it result is not written on
    // that path.
    if (zeroFirst)
        rvalue_set_real(result, 0);
    float x = arg_float(args, 0);
    // The negated form is what catches NaN, for which x < -1 || x > 1 would be false.
    if (!(x >= -1.0f && x <= 1.0f)) {
        runtime_error(message, false);
        return;
    }
    // Trig uses only result and args, so null is enough for the two pointers between them. This
    // call has to change if Trig ever starts to use them.
    Trig<F, false, DegreesOut>(result, nullptr, nullptr, 1, args);
}

void Arcsin(DS_BUILTIN_ARGS) { ArcTrig<Asinf, false>(result, args, "Error in function arcsin().", false); }
void Darcsin(DS_BUILTIN_ARGS) { ArcTrig<Asinf, true>(result, args, "Error in function arcsin().", false); }
void Arccos(DS_BUILTIN_ARGS) { ArcTrig<Acosf, false>(result, args, "Error in function arccos().", true); }
void Darccos(DS_BUILTIN_ARGS) { ArcTrig<Acosf, true>(result, args, "Error in function arccos().", true); }

// The first argument is y and the second x, in the order of std::atan2.
void Arctan2(DS_BUILTIN_ARGS) { rvalue_set_real(result, Math_SnapTrig(std::atan2(arg_float(args, 0), arg_float(args, 1)))); }

void Darctan2(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, Math_SnapTrig(std::atan2(arg_float(args, 0), arg_float(args, 1)) * Math_RadToDegF));
}

// min or max: a copy of the earliest argument with the smallest (sign -1) or largest (sign 1)
// number; the number 0 without arguments.
RValue* Extreme(RValue* result, int count, const RValue* const* values, int sign)
{
    if (count <= 0) {
        rvalue_set_real(result, 0);
        return result;
    }
    // The mark is taken before the first argument is read and released before the copy. Only an
    // index and a double are kept across the release.
    size_t mark = arg_scratch_mark();
    int best = 0;
    // Each entry of values points to a single argument, so the reader is always given index 0.
    double bestValue = arg_real(values[0], 0);
    for (int i = 1; i < count; ++i) {
        double v = arg_real(values[i], 0);
        // The strict comparison keeps the earlier of two equal values: the largest of 3, 7, 7 is
        // the one at index 1. A later NaN is never picked, and a NaN in first place is never
        // replaced.
        if (sign < 0 ? v < bestValue : v > bestValue) {
            best = i;
            bestValue = v;
        }
    }
    arg_scratch_release(mark);
    // Copies the chosen argument rather than bestValue, so the result is not reduced to the number
    // it was compared by.
    rvalue_assign(result, values[best]);
    return result;
}

// The argument pointers of a builtin call.
std::vector<const RValue*> Pointers(int argc, const RValue* args)
{
    // Bridges the two call forms: a builtin gets its arguments side by side, while Extreme and
    // Choose take an array of pointers, as the typed entries do. The pointers refer to args and
    // are valid only as long as it is.
    std::vector<const RValue*> p(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i)
        p[static_cast<size_t>(i)] = &args[i];
    return p;
}

// The temporary vector lives until the end of the full statement, so its data stays valid
// throughout the call.
void Min(DS_BUILTIN_ARGS) { Extreme(result, argc, Pointers(argc, args).data(), -1); }
void Max(DS_BUILTIN_ARGS) { Extreme(result, argc, Pointers(argc, args).data(), 1); }

void Mean(DS_BUILTIN_ARGS)
{
    double sum = 0;
    for (int i = 0; i < argc; ++i)
        sum += arg_real(args, i);
    // No arguments give 0 instead of a division by zero.
    rvalue_set_real(result, argc > 0 ? sum / argc : 0.0);
}

void Median(DS_BUILTIN_ARGS)
{
    if (argc <= 0) {
        rvalue_set_real(result, 0);
        return;
    }
    std::vector<double> v(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i)
        v[static_cast<size_t>(i)] = arg_real(args, i);
    // Two values are equal unless one is less: an insertion sort stays in bounds with NaN too.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && v[j] < v[j - 1]; --j)
            std::swap(v[j], v[j - 1]);
    // For an even count this is the upper of the two middle values, not their average: for 1, 2,
    // 3, 4 index 2 gives 3.
    rvalue_set_real(result, v[static_cast<size_t>(argc / 2)]);
}

// choose: a copy of one value picked by one draw.
RValue* Choose(RValue* result, int count, const RValue* const* values)
{
    // An empty list returns before the draw and so leaves the random sequence where it was.
    if (count <= 0) {
        rvalue_set_real(result, 0);
        return result;
    }
    int32_t i = Random_Int(count);
    // The index is held to the last value, so a draw equal to count still reads inside the array.
    rvalue_assign(result, values[i < count ? i : count - 1]);
    return result;
}

void ChooseBuiltin(DS_BUILTIN_ARGS) { Choose(result, argc, Pointers(argc, args).data()); }

void Real(DS_BUILTIN_ARGS)
{
    // A plain number is taken directly; other kinds go through Ds_ValueReal.
    rvalue_set_real(result, args[0].kind == VALUE_NUMBER ? args[0].val : Ds_ValueReal(&args[0]));
}

void Bool(DS_BUILTIN_ARGS)
{
    RValue scalar = Ds_ScalarOf(&args[0]);
    rvalue_set_bool(result, rvalue_bool(&scalar));
}

void StringBuiltin(DS_BUILTIN_ARGS)
{
    char* text = ValueToText(&args[0]);
    // ValueToText returns null when its allocation fails, and the result is then an empty string.
    RValue_SetString(result, text ? text : "");
    MemFree(text);
}

void Int64(DS_BUILTIN_ARGS)
{
    RValue scalar = Ds_ScalarOf(&args[0]);
    rvalue_set_int64(result, rvalue_int64(&scalar));
}

void Ptr(DS_BUILTIN_ARGS)
{
    RValue scalar = Ds_ScalarOf(&args[0]);
    rvalue_set_ptr(result, reinterpret_cast<void*>(rvalue_ptr(&scalar)), false);
}

} // namespace

char* ValueToText(const RValue* value)
{
    int32_t capacity = 256;
    char* buffer = static_cast<char*>(MEM_ALLOC(static_cast<size_t>(capacity)));
    if (!buffer)
        return nullptr;
    // Terminated before the call, so the block is a valid empty string even if nothing is
    // appended.
    buffer[0] = '\0';
    char* cursor = buffer;
    // Cursor, buffer and capacity go in by address so that the callee can change them. The pointer
    // to return is therefore buffer as it stands after the call.
    rvalue_to_text(&cursor, &buffer, &capacity, value);
    return buffer;
}

double random_native(double x) { return Random_Real(x); }
double random_range_native(double a, double b) { return RandomRange(a, b); }
// The draw lies between 0 and n, so narrowing it back to 32 bits loses nothing.
int32_t irandom_native(int32_t n) { return static_cast<int32_t>(IRandom(n)); }

int32_t irandom_range_native(int32_t a, int32_t b)
{
    uint64_t r = Draw63();
    int32_t lo = a < b ? a : b;
    // The difference is taken in 64 bits because it can exceed int32_t. For -1 and 2 the span is
    // 4, and for the whole int32_t range the added 1 wraps it to 0.
    uint32_t span = static_cast<uint32_t>(a < b ? b - static_cast<int64_t>(a) : a - static_cast<int64_t>(b)) + 1;
    // A span of 0 uses the low 32 bits of the draw, the same as a remainder by 2^32. The unsigned
    // sum avoids signed overflow when the offset is large.
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(span ? r % span : r));
}

double abs_native(double x) { return std::fabs(x); }
double sign_native(double x) { return Math_Sign(x); }
double sin_native(double x) { return Math_SnapTrigD(std::sin(x)); }
double cos_native(double x) { return Math_SnapTrigD(std::cos(x)); }
double degtorad_native(double x) { return x * Math_DegToRad; }

RValue* min_native(RValue* result, int count, RValue** values) { return Extreme(result, count, values, -1); }
RValue* max_native(RValue* result, int count, RValue** values) { return Extreme(result, count, values, 1); }
RValue* choose_native(RValue* result, int count, RValue** values) { return Choose(result, count, values); }

void MathBuiltins_RegisterRandom()
{
    // The last number is how many arguments the function reads by position; -1 marks the functions
    // that go by argc instead.
    register_builtin("random", Random, 1);
    register_builtin("random_range", RandomRangeBuiltin, 2);
    register_builtin("irandom", IRandomBuiltin, 1);
    register_builtin("irandom_range", IRandomRangeBuiltin, 2);
    register_builtin("random_set_seed", RandomSetSeed, 1);
    register_builtin("random_get_seed", RandomGetSeed, 0);
    register_builtin("randomize", Randomize, 0);
    register_builtin("randomise", Randomize, 0);
    register_builtin("random_use_old_version", RandomUseOldVersion, 1);
}

void MathBuiltins_RegisterNumeric()
{
    register_builtin("abs", Unary<Abs>, 1);
    register_builtin("sign", Unary<Math_Sign>, 1);
    register_builtin("round", Unary<Math_Round>, 1);
    register_builtin("floor", Unary<Floor>, 1);
    register_builtin("ceil", Unary<Ceil>, 1);
    register_builtin("frac", Unary<Math_Frac>, 1);
    register_builtin("sqrt", Sqrt, 1);
    register_builtin("sqr", Unary<Sqr>, 1);
    register_builtin("exp", Unary<Exp>, 1);
    register_builtin("ln", Unary<Ln>, 1);
    register_builtin("log2", Unary<Log2>, 1);
    register_builtin("log10", Unary<Log10>, 1);
    register_builtin("logn", Logn, 2);
    register_builtin("power", Power, 2);
    register_builtin("degtorad", Unary<DegToRad>, 1);
    register_builtin("radtodeg", Unary<RadToDeg>, 1);
    register_builtin("clamp", Clamp, 3);
    register_builtin("lerp", Lerp, 3);
    register_builtin("sin", Trig<Sinf, false, false>, 1);
    register_builtin("cos", Trig<Cosf, false, false>, 1);
    register_builtin("tan", Trig<Tanf, false, false>, 1);
    // The flags after the function say whether degrees go in or come out: the d forms of sin, cos
    // and tan convert the argument, darctan the result.
    register_builtin("dsin", Trig<Sinf, true, false>, 1);
    register_builtin("dcos", Trig<Cosf, true, false>, 1);
    register_builtin("dtan", Trig<Tanf, true, false>, 1);
    register_builtin("arcsin", Arcsin, 1);
    register_builtin("arccos", Arccos, 1);
    register_builtin("darcsin", Darcsin, 1);
    register_builtin("darccos", Darccos, 1);
    register_builtin("arctan", Trig<Atanf, false, false>, 1);
    register_builtin("darctan", Trig<Atanf, false, true>, 1);
    register_builtin("arctan2", Arctan2, 2);
    register_builtin("darctan2", Darctan2, 2);
    register_builtin("min", Min, -1);
    register_builtin("max", Max, -1);
    // The same functions as min and max, registered with a fixed count of three.
    register_builtin("min3", Min, 3);
    register_builtin("max3", Max, 3);
    register_builtin("mean", Mean, -1);
    register_builtin("median", Median, -1);
    register_builtin("choose", ChooseBuiltin, -1);
}

void MathBuiltins_RegisterConversions()
{
    register_builtin("real", Real, 1);
    register_builtin("bool", Bool, 1);
    register_builtin("string", StringBuiltin, 1);
    register_builtin("int64", Int64, 1);
    register_builtin("ptr", Ptr, 1);
}
