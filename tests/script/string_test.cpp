// tests/script/string_test.cpp: the global functions (isNaN, isFinite, parseInt, parseFloat,
// the unimplemented ones) and the String methods that count UTF-16 code units.
#include "js_text_fixture.h"

#include <cmath>

namespace {
const char kGrin[] = "\xF0\x9F\x98\x80";  // U+1F600: the pair D83D DE00
}

// parseInt and parseFloat: signs, radix prefixes, stops, 32-bit wrap, strtod's prefix.
TEST_F(JSTextTest, ParseFunctions)
{
    const struct {
        const char* text;
        double radix;  // NaN: no radix argument
        double expected;
    } kInts[] = {
        {"  -0x1F", NAN, -31}, {"08", NAN, 8},          {"12abc", NAN, 12},     {"abc", NAN, NAN},
        {"12", 37, NAN},       {"12", 1, NAN},          {"4294967297", NAN, 1}, {"\v12", NAN, NAN},
        {"ff", 16, 255},       {"0x10", 16, 16},        {"z", 36, 35},          {"\t\n +7", NAN, 7},
        {"101", 2, 5},         {"2", 2, NAN},           {"0x", NAN, NAN},       {"-2147483649", NAN, 2147483647},
    };
    for (const auto& c : kInts) {
        std::vector<RValue> args{S(c.text)};
        if (!std::isnan(c.radix))
            args.push_back(N(c.radix));
        const double got = TakeNumber(Global("parseInt", args));
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.text << " radix " << c.radix << " gave " << got;
        else
            EXPECT_EQ(got, c.expected) << c.text << " radix " << c.radix;
    }
    const struct {
        const char* text;
        double expected;
    } kFloats[] = {{"3.5e2xyz", 350}, {".5", 0.5}, {"1e999", NAN}, {"x", NAN}, {" -2.5", -2.5}, {"1e-400", 0},
                   {"Infinityx", INFINITY}};
    for (const auto& c : kFloats) {
        const double got = TakeNumber(Global("parseFloat", {S(c.text)}));
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
        else
            EXPECT_EQ(got, c.expected) << c.text;
    }
    EXPECT_TRUE(std::isnan(TakeNumber(Global("parseInt"))));
    EXPECT_TRUE(std::isnan(TakeNumber(Global("parseFloat"))));
}

// isNaN and isFinite convert with ToNumber; no argument reads undefined.
TEST_F(JSTextTest, NumberTests)
{
    EXPECT_EQ(TakeNumber(Global("isNaN", {S("abc")})), 1);
    EXPECT_EQ(TakeNumber(Global("isNaN", {S("12")})), 0);
    EXPECT_EQ(TakeNumber(Global("isNaN")), 1);
    EXPECT_EQ(TakeNumber(Global("isFinite", {S("12")})), 1);
    EXPECT_EQ(TakeNumber(Global("isFinite", {N(INFINITY)})), 0);
    EXPECT_EQ(TakeNumber(Global("isFinite")), 0);
}

// The URI functions and the locale case conversions throw ReferenceError.
TEST_F(JSTextTest, UnimplementedFunctions)
{
    for (const char* name : {"encodeURI", "decodeURI", "encodeURIComponent", "decodeURIComponent"}) {
        Take(Global(name, {S("a b")}));
        EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function") << name;
    }
    Take(Str("abc", "toLocaleUpperCase"));
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
}

// A character above U+FFFF is two code units: charCodeAt gives the surrogates, slice rejoins them.
TEST_F(JSTextTest, SurrogatePairs)
{
    EXPECT_EQ(Number(StringObject(kGrin), "length"), 2);
    EXPECT_EQ(TakeNumber(Str(kGrin, "charCodeAt", {N(0)})), 0xD83D);
    EXPECT_EQ(TakeNumber(Str(kGrin, "charCodeAt", {N(1)})), 0xDE00);
    EXPECT_EQ(Take(Str(kGrin, "charAt", {N(0)})), "\xED\xA0\xBD");  // the lone high surrogate
    EXPECT_EQ(Take(Str(kGrin, "slice", {N(0), N(2)})), kGrin);
    EXPECT_EQ(TakeNumber(Str("abc", "charCodeAt", {N(5)})), 0);
    EXPECT_EQ(Take(Str("abc", "charAt", {N(-1)})), "");
    EXPECT_EQ(Take(Str("abc", "charAt", {N(1.7)})), "b");
}

// fromCharCode: truncation modulo 65536, surrogate pairs, a dropped high surrogate, unit 0 ends.
TEST_F(JSTextTest, FromCharCode)
{
    RValue ctor;
    JS_GetPropertyValue(g_JS.global, &ctor, "String");
    const struct {
        std::vector<double> units;
        const char* expected;
    } kCases[] = {
        {{0xD83D, 0xDE00}, kGrin}, {{0xD83D, 65}, "A"},        {{0xD83D}, "\xED\xA0\xBD"}, {{72, 0, 73}, "H"},
        {{65.9}, "A"},             {{65601}, "A"},             {{127}, "\x7F"},            {{0x7FF}, "\xDF\xBF"},
        {{0xFFFF}, "\xEF\xBF\xBF"}, {{NAN, 66}, ""},           {{-65471}, "A"},            {{0xD83D, 0xD83D, 0xDE00}, kGrin},
    };
    for (const auto& c : kCases) {
        std::vector<RValue> args;
        for (double u : c.units)
            args.push_back(N(u));
        EXPECT_EQ(Take(Call(ctor.pObj, "fromCharCode", ctor.pObj, args)), c.expected) << c.units[0];
    }
}

// slice and substring positions: negative, Infinity (read as -2147483648), swapped, clamped.
TEST_F(JSTextTest, SliceAndSubstring)
{
    EXPECT_EQ(Take(Str("abc", "slice", {N(0), N(INFINITY)})), "");
    EXPECT_EQ(Take(Str("abc", "slice", {N(-2)})), "bc");
    EXPECT_EQ(Take(Str("abc", "slice", {N(1), N(-1)})), "b");
    EXPECT_EQ(Take(Str("abc", "slice", {N(NAN), Undef()})), "abc");
    EXPECT_EQ(Take(Str("abc", "substring", {N(2), N(0)})), "ab");
    EXPECT_EQ(Take(Str("abc", "substring", {N(-5), N(99)})), "abc");
    EXPECT_EQ(Take(Str("abc", "substring", {N(1)})), "bc");
    EXPECT_EQ(Take(Str("h\xC3\xA9llo", "substring", {N(1), N(3)})), "\xC3\xA9l");
}

// indexOf and lastIndexOf count code units; empty searches and NaN positions.
TEST_F(JSTextTest, IndexOf)
{
    EXPECT_EQ(TakeNumber(Str("abc", "indexOf", {S(""), N(10)})), 3);
    EXPECT_EQ(TakeNumber(Str("abcabc", "indexOf", {S("c"), N(3)})), 5);
    EXPECT_EQ(TakeNumber(Str("abc", "indexOf", {S("x")})), -1);
    EXPECT_EQ(TakeNumber(Str("abcabc", "lastIndexOf", {S("c")})), 5);
    EXPECT_EQ(TakeNumber(Str("abcabc", "lastIndexOf", {S("c"), N(NAN)})), -1);
    EXPECT_EQ(TakeNumber(Str("abcabc", "lastIndexOf", {S("abc"), N(2)})), 0);
    const std::string after = std::string(kGrin) + "x";
    EXPECT_EQ(TakeNumber(Str(after.c_str(), "indexOf", {S("x")})), 2);
}

// Case mapping is one code point to one; trim's set leaves U+000B and U+3000.
TEST_F(JSTextTest, CaseAndTrim)
{
    EXPECT_EQ(Take(Str("a\xC3\x9F" "b", "toUpperCase")), "A\xC3\x9F" "B");
    EXPECT_EQ(Take(Str("\xC4\xB0X", "toLowerCase")), "ix");
    EXPECT_EQ(Take(Str("\xCE\xB1\xCE\xB2", "toUpperCase")), "\xCE\x91\xCE\x92");
    EXPECT_EQ(Take(Str(" \t\xC2\xA0" "a b\xE2\x80\xA8\n", "trim")), "a b");
    EXPECT_EQ(Take(Str("\va\v", "trim")), "\va\v");
    EXPECT_EQ(Take(Str("\xE3\x80\x80" "a", "trim")), "\xE3\x80\x80" "a");
    EXPECT_EQ(Take(Str(" \n ", "trim")), "");
}

// concat, localeCompare, toString and valueOf (String objects only).
TEST_F(JSTextTest, ConcatCompareAndPrimitive)
{
    EXPECT_EQ(Take(Str("a", "concat", {S("b"), N(1), Undef()})), "ab1undefined");
    EXPECT_LT(TakeNumber(Str("a", "localeCompare", {S("b")})), 0);
    EXPECT_EQ(TakeNumber(Str("b", "localeCompare", {S("b")})), 0);
    EXPECT_EQ(Take(Str("xyz", "toString")), "xyz");
    EXPECT_EQ(Take(Str("xyz", "valueOf")), "xyz");
    Take(Call(g_JS.stringPrototype, "toString", Plain()));
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// String(value) called as a function: the empty text without an argument or with an unset one.
TEST_F(JSTextTest, StringCalledAsFunction)
{
    RValue ctor;
    JS_GetPropertyValue(g_JS.global, &ctor, "String");
    const auto call = [&](std::vector<RValue> args) {
        RValue r = JS_Undefined();
        JS_CallFunction(nullptr, &r, ctor.pObj, int32_t(args.size()), args.data());
        return Take(r);
    };
    EXPECT_EQ(call({}), "");
    EXPECT_EQ(call({JS_Unset()}), "");
    EXPECT_EQ(call({N(2.5)}), "2.5");
    EXPECT_EQ(call({Undef()}), "undefined");
}
