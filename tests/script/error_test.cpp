// tests/script/error_test.cpp: the Error family (prototypes, the maker, toString), throwing
// with no handler, and the UTF-16 copy of texts.
#include "js_fixture.h"

#include <vector>

namespace {
// An error of a type with an optional message.
QXObjectBase* MakeError(JSErrorType type, const char* message)
{
    RValue result = JS_Unset();
    Val text(message ? message : "");
    JS_MakeError(type, &result, message ? 1 : 0, &text.v);
    return result.pObj;
}

std::string ToStringOf(QXObjectBase* self)
{
    RValue r = JS_Undefined();
    JS_ErrorToString(&r, self, self, 0, nullptr);
    const std::string s = rvalue_kind(&r) == VALUE_STRING ? r.pStr->m_text : "<none>";
    rvalue_destroy(&r);
    return s;
}
}  // namespace

TEST_F(JSTest, ErrorObjectsAndToString)
{
    QXObjectBase* range = MakeError(JS_RANGE_ERROR, "bad");
    EXPECT_EQ(ToStringOf(range), "RangeError: bad");
    EXPECT_EQ(ToStringOf(MakeError(JS_ERROR, nullptr)), "Error");
    QXObjectBase* unnamed = MakeError(JS_TYPE_ERROR, "only message");
    JS_SetString(unnamed, "name", "", 7);
    EXPECT_EQ(ToStringOf(unnamed), "only message");
    for (int t = 0; t < JS_ERROR_TYPE_COUNT; t++) {
        QXObjectBase* e = MakeError(JSErrorType(t), "m");
        RValue callstack;
        JS_GetOwnProperty(e, &callstack, "callstack");
        EXPECT_EQ(rvalue_kind(&callstack), VALUE_STRING) << t;
        EXPECT_TRUE(JS_HasClass(e, "Error"));
        EXPECT_EQ(e->prototype, g_JS.errorPrototype[t]);
    }
    EXPECT_EQ(Text(g_JS.errorPrototype[JS_TYPE_ERROR], "name"), "TypeError");
    EXPECT_EQ(g_JS.errorPrototype[JS_TYPE_ERROR]->prototype, g_JS.errorPrototype[JS_ERROR]);
    EXPECT_EQ(g_JS.errorPrototype[JS_ERROR]->prototype, g_JS.objectPrototype);
    // The constructors are on the global object, their prototype in slot 0.
    RValue c;
    JS_GetPropertyValue(g_JS.global, &c, "RangeError");
    ASSERT_EQ(rvalue_kind(&c), VALUE_OBJECT);
    EXPECT_EQ(JS_SlotObject(c.pObj, 0), g_JS.errorPrototype[JS_RANGE_ERROR]);
    // The toString found on the prototype gives the same text through a call.
    RValue method, result = JS_Undefined();
    JS_GetPropertyValue(range, &method, "toString");
    ASSERT_EQ(Method_Call(range, &result, &method, 0, nullptr), 0);
    EXPECT_EQ(std::string(result.pStr->m_text), "RangeError: bad");
    rvalue_destroy(&result);
}

// toString on a prototype (class "[[Error]]") throws TypeError.
TEST_F(JSTest, ErrorToStringOnAPrototypeThrows)
{
    EXPECT_EQ(ToStringOf(g_JS.errorPrototype[JS_ERROR]), "<none>");
    EXPECT_EQ(PendingErrorName(), "TypeError");
}

// With no handler anywhere the unhandled report names the value and its call stack.
TEST_F(JSTest, UnhandledThrowReports)
{
    RValue three{{3.0}, 0, VALUE_NUMBER};
    JS_Throw(&three);
    EXPECT_TRUE(errors->Contains("Unable to find a handler for exception 3\nNO CALLSTACK\n")) << errors->messages().size();
    EXPECT_TRUE(g_JSException.raised);
    JS_ThrowRangeError("too far");
    EXPECT_TRUE(errors->Contains("Unable to find a handler for exception RangeError: too far\n")) ;
    EXPECT_EQ(PendingErrorName(), "RangeError");
}

// UTF-16 units of texts; malformed and cut sequences read U+FFFD and nothing past the zero.
TEST(JSText, UTF16Units)
{
    const struct {
        std::string text;
        std::vector<uint16_t> units;
    } cases[] = {
        {"", {}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xD0\xAF", {0x042F}},
        {"a\xE2\x82\xAC", {'a', 0x20AC}},
        {"\xE2\x82", {0xFFFD}},           // cut at the end
        {"\x80x", {0xFFFD, 'x'}},         // a stray continuation byte
        {"\xC3(", {0xFFFD, '('}},         // a lead byte without its continuation
        {"\xC0\x80", {0xFFFD}},           // an overlong form
        {"\xED\xA0\x80", {0xFFFD}},       // an encoded surrogate
        {"\xF4\x90\x80\x80", {0xFFFD}},   // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        // An exactly sized heap copy: reading past the zero would be caught.
        std::vector<char> bytes(c.text.begin(), c.text.end());
        bytes.push_back(0);
        C_UTF16String s(bytes.data());
        ASSERT_EQ(s.count, int32_t(c.units.size())) << c.text;
        for (size_t k = 0; k < c.units.size(); k++)
            EXPECT_EQ(s.units[k], c.units[k]) << c.text << " unit " << k;
    }
}

TEST(JSText, WhiteSpaceAndCaseTables)
{
    for (uint32_t cp : {9u, 13u, 32u, 160u, 0x2028u, 0x3000u, 0xFEFFu})
        EXPECT_TRUE(JS_IsWhiteSpace(cp)) << cp;
    for (uint32_t cp : {0x61u, 0x30u, 0x85u, 0x10061u})
        EXPECT_FALSE(JS_IsWhiteSpace(cp)) << cp;
    EXPECT_EQ(Unicode_GetProperty('A').category, 1);
    EXPECT_EQ(Unicode_GetProperty(0x20AC).category, 20);  // Sc
    EXPECT_EQ(Unicode_ToUpper(0xE9), 0xC9u);
    EXPECT_EQ(Unicode_ToUpper(0xDF), 0xDFu);  // no simple mapping
    EXPECT_EQ(Unicode_GetProperty(0x110000).category, 0);
}
