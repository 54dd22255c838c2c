// tests/script/convert_test.cpp: the conversions: ToNumber of texts, ToString of numbers, the
// 32-bit conversions, ToBoolean, the default value's method order, ToObject and the wrappers.
#include "js_fixture.h"

#include <cmath>
#include <limits>

namespace {
// A conversion of a value to a number (NaN when the result is not a number).
double ToNumber(const RValue* v)
{
    RValue out = JS_Unset();
    EXPECT_EQ(F_JS_ToNumber(&out, v), 0);
    // A result of another kind gives -12345 rather than NaN, so it cannot pass in a row that
    // expects NaN.
    return rvalue_kind(&out) == VALUE_NUMBER ? out.val : -12345.0;
}

std::string ToText(const RValue* v)
{
    RValue out = JS_Unset();
    EXPECT_EQ(F_JS_ToString(&out, v), 0);
    // The characters are copied here because the next step releases the string that out holds.
    const std::string s = rvalue_kind(&out) == VALUE_STRING && out.pStr->m_text ? out.pStr->m_text : "<none>";
    rvalue_destroy(&out);
    return s;
}
}  // namespace

TEST_F(JSTest, ToNumberOfTexts)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Hex digits are read as a signed 32-bit number: 0x1A gives 26, 0xFFFFFFFF gives -1, and a
    // sign before 0x gives NaN. White space goes at both ends, including the multi-byte U+00A0 and
    // U+2028. Those literals are split in two because a hex escape in C++ takes in every hex digit
    // that follows it.
    const struct {
        const char* text;
        double want;  // NaN: expect NaN
    } cases[] = {
        {"  12  ", 12},      {"12px", NAN},          {"", 0},          {"   ", 0},           {"0x1A", 26},
        {"0x", NAN},         {"-Infinity", -inf},    {"Infinityx", NAN}, {"\xC2\xA0" "7", 7}, {"1e3", 1000},
        {"0xFFFFFFFF", -1},  {"+Infinity", inf},     {"-0x10", NAN},   {".5", 0.5},         {"5.", 5},
        {"1e", NAN},         {"\t\n3\r", 3},         {"abc", NAN},     {"1 2", NAN},        {"\xE2\x80\xA8" "4", 4},
    };
    for (const auto& c : cases) {
        Val text(c.text);
        const double got = ToNumber(&text.v);
        // NaN is unequal to itself, so EXPECT_EQ would fail even on the right answer.
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(got)) << "'" << c.text << "' gave " << got;
        else
            EXPECT_EQ(got, c.want) << "'" << c.text << "'";
    }
}

// A kind the conversion does not handle gives NaN, not what the caller left in the result.
TEST_F(JSTest, ToNumberOfAnUnhandledKindIsNaN)
{
    RValue pointer{{0.0}, 0, VALUE_PTR};
    RValue out{{42.0}, 0, VALUE_NUMBER};
    // The status is still 0: an unhandled kind is not an error, and only the value NaN tells of
    // it.
    EXPECT_EQ(F_JS_ToNumber(&out, &pointer), 0);
    EXPECT_TRUE(std::isnan(out.val));
}

TEST_F(JSTest, ToStringOfNumbers)
{
    // The rows sit on both sides of each switch to exponent form: 1e20 is written out in full and
    // 1e21 is not, 0.000001 is written out and 1e-7 is not. 5e-324 is the smallest positive double
    // and must print in its shortest form. Negative zero loses its sign.
    const struct {
        double d;
        const char* want;
    } cases[] = {{100, "100"},     {1e21, "1e+21"},   {0.1, "0.1"},     {-0.0, "0"},           {1e-7, "1e-7"},
                 {5e-324, "5e-324"}, {0.000001, "0.000001"}, {123.5, "123.5"}, {-2.5, "-2.5"}, {NAN, "NaN"},
                 {-INFINITY, "-Infinity"}, {1e20, "100000000000000000000"}, {1.5e300, "1.5e+300"}};
    for (const auto& c : cases) {
        Val n(c.d);
        EXPECT_EQ(ToText(&n.v), c.want) << c.d;
    }
    Val i = Val::I32(-7), b = Val::Bool(true), u, nul = Val::Kind(VALUE_NULL);
    EXPECT_EQ(ToText(&i.v), "-7");
    EXPECT_EQ(ToText(&b.v), "true");
    EXPECT_EQ(ToText(&u.v), "undefined");
    EXPECT_EQ(ToText(&nul.v), "null");
}

TEST_F(JSTest, IntegerConversions)
{
    // The fraction is cut towards zero, then the number is taken modulo 2^32: 4294967297 is 2^32 +
    // 1 and gives 1, and -1.5 becomes -1, which is 4294967295 unsigned. 2^31 fits the unsigned
    // range but wraps to -2^31 as signed. 1e30 gives 0 because a double of that size is a multiple
    // of 2^32. NaN and infinity give 0.
    const struct {
        double d;
        double int32, uint32;
    } cases[] = {{2147483648.0, -2147483648.0, 2147483648.0}, {4294967297.0, 1, 1}, {-1.5, -1, 4294967295.0},
                 {NAN, 0, 0}, {-1, -1, 4294967295.0}, {INFINITY, 0, 0}, {1e30, 0, 0}, {-0.0, 0, 0}};
    for (const auto& c : cases) {
        Val n(c.d);
        RValue a = JS_Unset(), b = JS_Unset();
        EXPECT_EQ(F_JS_ToInt32(&a, &n.v), 0);
        EXPECT_EQ(F_JS_ToUint32(&b, &n.v), 0);
        // Both answers are read as doubles. 0 and -0 compare equal here, so the -0 row does not
        // tell which zero came back.
        EXPECT_EQ(a.val, c.int32) << c.d;
        EXPECT_EQ(b.val, c.uint32) << c.d;
    }
}

TEST_F(JSTest, ToBoolean)
{
    // The text "0" is true although its number is 0: for a text only being empty counts.
    Val zeroText("0"), empty(""), nan(NAN), zero(0.0), one = Val::I32(1), u, nul = Val::Kind(VALUE_NULL);
    EXPECT_TRUE(JS_ToBoolean(&zeroText.v));
    EXPECT_FALSE(JS_ToBoolean(&empty.v));
    EXPECT_FALSE(JS_ToBoolean(&nan.v));
    EXPECT_FALSE(JS_ToBoolean(&zero.v));
    EXPECT_TRUE(JS_ToBoolean(&one.v));
    EXPECT_FALSE(JS_ToBoolean(&u.v));
    EXPECT_FALSE(JS_ToBoolean(&nul.v));
    RValue o;
    JS_NewPlainObject(&o);
    EXPECT_TRUE(JS_ToBoolean(&o));
}

namespace {
// An object is not a primitive, so a conversion that gets this result has to go on to the other
// method.
void ReturnsObject(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { JS_NewPlainObject(r); }
void ReturnsText(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { RValue_InitString(r, "from toString"); }
void ReturnsFive(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 5); }
}  // namespace

// valueOf giving an object passes on to toString; a string hint reverses the order.
TEST_F(JSTest, DefaultValueOrder)
{
    QXObjectBase* o = Plain();
    RValue f;
    JS_CreateBuiltinFunction(&f, ReturnsObject, 0, false);
    JS_SetValue(o, "valueOf", &f, 6);
    JS_CreateBuiltinFunction(&f, ReturnsText, 0, false);
    JS_SetValue(o, "toString", &f, 6);
    RValue value{{.pObj = o}, 0, VALUE_OBJECT};
    RValue out = JS_Unset();
    // With hint 0 valueOf is asked first; its object is passed over and the text of toString is
    // the answer.
    ASSERT_EQ(F_JS_ToPrimitive(&out, &value, 0), 0);
    EXPECT_EQ(std::string(out.pStr->m_text), "from toString");
    rvalue_destroy(&out);

    JS_CreateBuiltinFunction(&f, ReturnsFive, 0, false);
    // Now both methods give a primitive, so the answer shows which one was asked first: 5 for the
    // number conversion, the text for the string conversion.
    JS_SetValue(o, "valueOf", &f, 6);
    EXPECT_EQ(ToNumber(&value), 5);
    EXPECT_EQ(ToText(&value), "from toString");
    // Neither method gives a primitive: not convertible.
    JS_CreateBuiltinFunction(&f, ReturnsObject, 0, false);
    JS_SetValue(o, "valueOf", &f, 6);
    JS_SetValue(o, "toString", &f, 6);
    // The text that out held was released above, so it is reset before it is used again.
    out = JS_Unset();
    EXPECT_EQ(F_JS_ToPrimitive(&out, &value, 0), 1);
}

TEST_F(JSTest, ToObjectAndWrappers)
{
    Val nul = Val::Kind(VALUE_NULL), u, i = Val::I32(3), t("ab"), b = Val::Bool(true);
    RValue out = JS_Unset();
    // Null and undefined have no wrapper object and report failure with status 1.
    EXPECT_EQ(F_JS_ToObject(&out, &nul.v), 1);
    EXPECT_EQ(F_JS_ToObject(&out, &u.v), 1);
    ASSERT_EQ(F_JS_ToObject(&out, &i.v), 0);
    EXPECT_TRUE(JS_HasClass(out.pObj, "Number"));
    // The wrapper keeps its primitive as an own property under this internal name; the int32 3
    // reads back as the number 3.
    EXPECT_EQ(Number(out.pObj, "[[PrimitiveValue]]"), 3);
    EXPECT_EQ(out.pObj->prototype, g_JS.numberPrototype);

    ASSERT_EQ(F_JS_ToObject(&out, &b.v), 0);
    EXPECT_TRUE(JS_HasClass(out.pObj, "Boolean"));
    EXPECT_NE(JS_SlotObject(out.pObj, 0), nullptr);

    ASSERT_EQ(F_JS_ToObject(&out, &t.v), 0);
    // Kept in a variable of its own because out is overwritten by a later conversion.
    QXObjectBase* s = out.pObj;
    EXPECT_TRUE(JS_HasClass(s, "String"));
    RValue own;
    for (const char* name : {"0", "1"}) {
        JS_GetOwnProperty(s, &own, name);
        EXPECT_FALSE(JS_IsUnset(&own)) << name;
    }
    // One past the last character reads as undefined, while "01" below comes back unset: it is not
    // the canonical spelling of an index, so it counts as an ordinary name that the object lacks.
    JS_GetOwnProperty(s, &own, "2");
    EXPECT_EQ(rvalue_kind(&own), VALUE_UNDEFINED);
    EXPECT_EQ(Number(s, "length"), 2);
    EXPECT_EQ(Text(s, "1"), "b");
    EXPECT_EQ(Text(s, "1"), "b");  // the second read finds the kept text
    JS_GetOwnProperty(s, &own, "01");
    EXPECT_TRUE(JS_IsUnset(&own));
    // A String object of U+1F600 counts two units.
    Val face("\xF0\x9F\x98\x80");
    ASSERT_EQ(F_JS_ToObject(&out, &face.v), 0);
    EXPECT_EQ(Number(out.pObj, "length"), 2);
}

TEST_F(JSTest, ToIntegerAndCallability)
{
    Val a(-2.7), b(NAN), c(INFINITY);
    // Cuts towards zero: rounding down would give -3. NaN becomes 0 and infinity stays as it is.
    EXPECT_EQ(JS_ToInteger(&a.v), -2);
    EXPECT_EQ(JS_ToInteger(&b.v), 0);
    EXPECT_TRUE(std::isinf(JS_ToInteger(&c.v)));
    RValue f;
    JS_CreateBuiltinFunction(&f, ReturnsFive, 0, false);
    EXPECT_TRUE(JS_IsCallable(&f));
    RValue o;
    JS_NewPlainObject(&o);
    EXPECT_FALSE(JS_IsCallable(&o));
    EXPECT_FALSE(JS_IsCallable(&a.v));
}
