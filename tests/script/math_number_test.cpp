// tests/script/math_number_test.cpp: the Math object's methods, Boolean and its prototype,
// Number and Number.prototype's formatting.
#include "js_library_fixture.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// Calls script builtins through the fixture and checks the kind, number or text they hand back.
// Most tests run a table of rows: each row's arguments become script values, the method is called
// on a global object or on a wrapper, and the result is compared with the row's expected one.
// Refusals are checked by making the failing call first and then reading its error with Thrown, so
// the two must stay next to each other. Infinity and the NaN-aware comparison below serve the Math
// tests, where plain equality would miss a wrong zero sign.
const double kInf = std::numeric_limits<double>::infinity();

// Equal numbers, NaN equal to NaN, zeros told apart by sign.
bool SameNumber(double a, double b)
{
    // NaN is unequal even to itself, so it has to be settled before the == below.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 is true, so only the sign bit can tell pow(-0.0, 3), which must be -0.0, from a
    // plain 0.
    return a == b && std::signbit(a) == std::signbit(b);
}
}  // namespace

// Math methods over a table of arguments.
TEST_F(JSLibraryTest, MathMethods)
{
    const double nan = JS_NaN();
    // Rows that are easy to break: max and min without arguments give the infinity that any number
    // replaces; a missing argument counts as NaN, as in atan2(1) and pow(2); pow(1, Infinity) is
    // NaN here, whereas C's pow gives 1, so the library function can't be used unguarded. round
    // takes halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const struct {
        const char* method;
        std::vector<double> args;
        double expected;
    } kRows[] = {
        {"max", {}, -kInf},          {"min", {}, kInf},           {"max", {1, nan, 3}, nan},  {"min", {nan, 1}, nan},
        {"max", {1, 5, 3}, 5},       {"min", {4, -2, 3}, -2},     {"abs", {}, nan},           {"abs", {-3}, 3},
        {"atan2", {1}, nan},         {"atan2", {0, -1}, M_PI},    {"pow", {2, nan}, nan},     {"pow", {nan, 0}, 1},
        {"pow", {nan, -0.0}, 1},     {"pow", {-8, 1.0 / 3}, nan}, {"pow", {-0.0, -3}, -kInf}, {"pow", {-0.0, -2}, kInf},
        {"pow", {-0.0, 3}, -0.0},    {"pow", {0.0, -1}, kInf},    {"pow", {-2, 3}, -8},       {"pow", {2, 10}, 1024},
        {"pow", {1, kInf}, nan},     {"pow", {0.5, kInf}, 0},     {"pow", {2, -kInf}, 0},     {"pow", {-kInf, 3}, -kInf},
        {"pow", {-kInf, 2}, kInf},   {"pow", {-kInf, -3}, -0.0},  {"pow", {kInf, -1}, 0},     {"pow", {-2, 4294967296.0}, nan},
        {"pow", {2}, nan},           {"round", {2.5}, 2},         {"round", {-2.5}, -2},      {"round", {3.5}, 4},
        {"round", {0.49}, 0},        {"floor", {-1.5}, -2},       {"ceil", {1.2}, 2},         {"sqrt", {16}, 4},
        {"exp", {0}, 1},             {"log", {1}, 0},             {"cos", {0}, 1},            {"sin", {0}, 0},
    };
    for (const auto& row : kRows) {
        std::vector<RValue> args;
        for (double d : row.args)
            args.push_back(N(d));
        RValue r = On("Math", row.method, args);
        EXPECT_TRUE(SameNumber(Num(r), row.expected)) << row.method << " gave " << Num(r);
    }
    // Arguments go through ToNumber; an object without a primitive throws.
    EXPECT_EQ(Num(On("Math", "abs", {S("-4")})), 4);
    // Without a prototype the object inherits neither valueOf nor toString, so the conversion to a
    // number finds nothing to call.
    QXObjectBase* bare = Plain();
    bare->prototype = nullptr;
    On("Math", "abs", {Obj(bare)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    // The range is half open: 0 may occur, 1 may not. The assertion ends the test at the first
    // value outside it.
    for (int i = 0; i < 200; i++) {
        const double r = Num(On("Math", "random"));
        ASSERT_TRUE(r >= 0 && r < 1) << r;
    }
}

// Math.round of values that have no 64-bit integer gives them back (not an undefined
// conversion: the sanitizer build stops on one).
TEST_F(JSLibraryTest, MathRoundBeyondSixtyFourBits)
{
    // 9223372036854775808 is 2^63, one more than the largest signed 64-bit integer, and the value
    // after it is -2^65, below the smallest.
    for (double d : {JS_NaN(), kInf, -kInf, 1e300, -1e300, 9223372036854775808.0, -9223372036854775808.0 * 4,
                     std::numeric_limits<double>::max()})
        EXPECT_TRUE(SameNumber(Num(On("Math", "round", {N(d)})), d)) << d;
    // This is 2^52 + 1, where neighbouring doubles are 1 apart. Rounding by adding 0.5 first would
    // tie and land on the even 4503599627370498.
    EXPECT_EQ(JS_MathRound(4503599627370497.0), 4503599627370497.0);
    // The closest double above -2^63, 1024 away from it, so it still fits a signed 64-bit integer
    // and must survive the conversion unchanged.
    EXPECT_EQ(JS_MathRound(-9223372036854774784.0), -9223372036854774784.0);
}

// Boolean called, and Boolean.prototype's toString and valueOf.
TEST_F(JSLibraryTest, BooleanObjects)
{
    // The text "0" is true although its number is 0: a string is not converted to a number first.
    // Negative numbers are true, NaN is false.
    const struct {
        RValue value;
        bool expected;
    } kRows[] = {{S(""), false}, {S("0"), true}, {N(JS_NaN()), false}, {N(0), false}, {N(-3), true},
                 {Obj(Plain()), true}, {Undef(), false}, {Null(), false}};
    for (const auto& row : kRows) {
        RValue r = Keep(Call(g_JS.global, "Boolean", g_JS.global, {row.value}));
        EXPECT_EQ(rvalue_kind(&r), VALUE_BOOL);
        EXPECT_EQ(r.val != 0, row.expected) << rvalue_kind(&row.value);
    }
    // A missing argument gives false, the same as an explicit undefined in the table.
    EXPECT_EQ(Keep(Call(g_JS.global, "Boolean", g_JS.global)).val, 0);
    QXObjectBase* yes = New("Boolean", {B(true)}).pObj;
    QXObjectBase* no = New("Boolean", {N(0)}).pObj;
    EXPECT_EQ(Str(Proto("Boolean", "toString", yes)), "true");
    EXPECT_EQ(Str(Proto("Boolean", "toString", no)), "false");
    // The prototype object passes the class check itself and holds false.
    EXPECT_EQ(Str(Proto("Boolean", "toString", Proto("Boolean"))), "false");
    RValue v = Proto("Boolean", "valueOf", yes);
    EXPECT_EQ(rvalue_kind(&v), VALUE_BOOL);
    EXPECT_EQ(v.val, 1);
    // Only the class text says Boolean; no primitive was ever stored. The object therefore gets
    // past the class check and reaches the fallbacks: a fixed text from toString, undefined from
    // valueOf.
    QXObjectBase* odd = Plain();
    odd->classText = "Boolean";
    EXPECT_EQ(Str(Proto("Boolean", "toString", odd)), "unknown-bool");
    EXPECT_EQ(KindOf(Proto("Boolean", "valueOf", odd)), VALUE_UNDEFINED);
    // A wrapper of another class is refused as a plain object is, and each message names the
    // method that was called.
    Proto("Boolean", "toString", NumberObject(1));
    EXPECT_EQ(Thrown(), "TypeError: Boolean.toString : object is not a Boolean");
    Proto("Boolean", "valueOf", Plain());
    EXPECT_EQ(Thrown(), "TypeError: Boolean.valueOf : object is not a Boolean");
}

// Number.prototype.toString in radixes.
TEST_F(JSLibraryTest, NumberToStringRadix)
{
    // The radix is cut to an integer, so 2.9 is accepted as 2. With two arguments it is ignored:
    // 255 with (16, 1) stays "255". -2.5 in binary is "-10.1", 2 being 10 and the half being .1,
    // and 2^32 in hexadecimal is a 1 with eight zeros, which needs more than 32 bits.
    const struct {
        double value;
        std::vector<double> args;
        const char* expected;
    } kRows[] = {
        {255, {16}, "ff"},       {255, {2}, "11111111"}, {-255, {16}, "-ff"},  {0.5, {2}, "0.1"},
        {-2.5, {2}, "-10.1"},    {0, {36}, "0"},         {255, {10}, "255"},   {255, {}, "255"},
        {255, {16, 1}, "255"},   {1, {2.9}, "1"},        {35, {36}, "z"},      {JS_NaN(), {16}, "NaN"},
        {-kInf, {2}, "-Infinity"}, {1e21, {10}, "1e+21"}, {4294967296.0, {16}, "100000000"},
    };
    for (const auto& row : kRows) {
        std::vector<RValue> args;
        for (double d : row.args)
            args.push_back(N(d));
        EXPECT_EQ(Str(Proto("Number", "toString", NumberObject(row.value), args)), row.expected) << row.value;
    }
    // 1 and 37 lie just outside the accepted range, and NaN must not slip through the comparison.
    for (double radix : {1.0, 37.0, JS_NaN()}) {
        Proto("Number", "toString", NumberObject(1), {N(radix)});
        EXPECT_EQ(Thrown(), "RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive.");
    }
    Proto("Number", "toString", Plain(), {N(2)});
    EXPECT_EQ(Thrown(), "TypeError: Cannot use Number.prototype.toString on an object which is not of type Number.");
    // A fraction an odd radix never runs out of stops at the text's limit.
    const std::string third = Str(Proto("Number", "toString", NumberObject(0.1), {N(3)}));
    // Multiplying 0.1 by 3 repeatedly yields the digits 0, 0, 2, 2 and then 0.1 again, so the
    // group 0022 repeats.
    EXPECT_EQ(third.rfind("0.0022002200220022", 0), 0u) << third;
    EXPECT_LT(third.size(), 1280u);
    // 1e308 lies between 2^1023 and 2^1024, so it has 1024 binary digits; the minus sign makes
    // 1025.
    EXPECT_EQ(Str(Proto("Number", "toString", NumberObject(-1e308), {N(2)})).size(), 1025u);
}

// toFixed, toExponential and toPrecision, their defaults and ranges.
TEST_F(JSLibraryTest, NumberFormatting)
{
    // 1.005 gives "1.00" because the nearest double is slightly below it. From 1e21 on toFixed
    // falls back to exponent form. Without an argument toFixed uses 0 digits and toExponential 5,
    // and an explicit undefined counts as missing.
    const struct {
        const char* method;
        double value;
        std::vector<RValue> args;
        const char* expected;
    } kRows[] = {
        {"toFixed", 1.005, {N(2)}, "1.00"},          {"toFixed", 1.5, {}, "2"},
        {"toFixed", 1e21, {N(2)}, "1e+21"},          {"toFixed", -1e21, {N(2)}, "-1e+21"},
        {"toFixed", JS_NaN(), {N(2)}, "NaN"},        {"toFixed", 3, {N(0)}, "3"},
        {"toFixed", 2.5, {N(20)}, "2.50000000000000000000"},
        {"toExponential", 123, {}, "1.23000e+02"},   {"toExponential", 150, {N(2)}, "1.50e+02"},
        {"toExponential", 150, {Undef()}, "1.50000e+02"}, {"toExponential", JS_NaN(), {}, "NaN"},
        {"toPrecision", 123, {N(5)}, "123.00"},      {"toPrecision", 1.5, {N(4)}, "1.5"},
        {"toPrecision", 123.456, {N(4)}, "123.5"},   {"toPrecision", 123, {}, "123"},
        {"toPrecision", JS_NaN(), {}, "NaN"},        {"toPrecision", 1e21, {N(3)}, "1e+21"},
        {"toLocaleString", 12.5, {}, "12.5"},
    };
    for (const auto& row : kRows) {
        std::vector<RValue> args(row.args);
        EXPECT_EQ(Str(Proto("Number", row.method, NumberObject(row.value), args)), row.expected)
            << row.method << " " << row.value;
    }
    // 21 is one past the limit; the row with 20 digits above shows that the limit itself works.
    const struct {
        const char* method;
        RValue arg;
        const char* error;
    } kErrors[] = {
        {"toFixed", N(21), "RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
        {"toFixed", N(-1), "RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"},
        {"toExponential", N(21), "RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20"},
        {"toPrecision", N(0), "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
        {"toPrecision", N(JS_NaN()), "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
        {"toPrecision", N(1e10), "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"},
    };
    for (const auto& row : kErrors) {
        RValue r = Proto("Number", row.method, NumberObject(1), {row.arg});
        // A refused call must leave no half-made text in its result.
        EXPECT_EQ(rvalue_kind(&r), VALUE_UNDEFINED);
        EXPECT_EQ(Thrown(), row.error) << row.method;
    }
    // toString is absent from this list because its refusal has a message of its own, checked in
    // the radix test.
    for (const char* method : {"toFixed", "toExponential", "toPrecision", "valueOf", "toLocaleString"}) {
        Proto("Number", method, Plain(), {N(2)});
        EXPECT_EQ(Thrown(), "TypeError: NoMessage") << method;
    }
    EXPECT_EQ(Num(Proto("Number", "valueOf", NumberObject(-4))), -4);
}

// Number called: 0 without arguments, ToNumber otherwise; the constants.
TEST_F(JSLibraryTest, NumberCalled)
{
    EXPECT_EQ(Num(Keep(Call(g_JS.global, "Number", g_JS.global))), 0);
    EXPECT_EQ(Num(Keep(Call(g_JS.global, "Number", g_JS.global, {S(" 12 ")}))), 12);
    // The same unconvertible object as in the Math test, but Number reports it with its own
    // message.
    QXObjectBase* bare = Plain();
    bare->prototype = nullptr;
    Keep(Call(g_JS.global, "Number", g_JS.global, {Obj(bare)}));
    EXPECT_EQ(Thrown(), "TypeError: Could not convert to a number");
    EXPECT_EQ(Number(G("Number"), "MAX_VALUE"), std::numeric_limits<double>::max());
    // denorm_min is the smallest positive subnormal; min() would be the much larger smallest
    // normal double.
    EXPECT_EQ(Number(G("Number"), "MIN_VALUE"), std::numeric_limits<double>::denorm_min());
}
