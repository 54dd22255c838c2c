// tests/script/regexp_test.cpp: RegExp objects (construction, flags, exec, test, toString), the
// String search methods (match, replace, search, split) in byte offsets, and the matcher's
// limits: runaway patterns, searches without a match, patterns freed with their objects.
#include "js_text_fixture.h"

#include "object/collector.h"
#include "object/game_settings.h"
#include "script/js_regex.h"
#include "support/console_capture.h"

#include <chrono>

namespace {
RValue ObjectValue(QXObjectBase* o)
{
    RValue v{{0.0}, 0, VALUE_OBJECT};
    v.pObj = o;
    return v;
}
}  // namespace

class JSRegExpTest : public JSTextTest {
protected:
    RValue Exec(QXObjectBase* re, const char* subject) { return Call(re, "exec", re, {S(subject)}); }
    bool Test(QXObjectBase* re, const char* subject) { return TakeNumber(Call(re, "test", re, {S(subject)})) == 1; }
    std::string ToText(QXObjectBase* re) { return Take(Call(re, "toString", re)); }
};

// Construction: copying a RegExp, flags given twice or unknown, patterns that do not compile.
TEST_F(JSRegExpTest, Construction)
{
    QXObjectBase* g = Re("a", "g");
    ASSERT_NE(g, nullptr);
    RValue copyArgs[2] = {ObjectValue(g), S("i")};
    RValue r = JS_Undefined();
    JS_RegExpConstruct(&r, nullptr, nullptr, 2, copyArgs);
    EXPECT_EQ(Thrown(), "TypeError: flags is not undefined at RegExp construction");
    EXPECT_EQ(rvalue_kind(&r), VALUE_UNDEFINED);
    JS_RegExpConstruct(&r, nullptr, nullptr, 1, copyArgs);
    ASSERT_EQ(rvalue_kind(&r), VALUE_OBJECT);
    EXPECT_EQ(ToText(r.pObj), "/a/g");
    EXPECT_NE(r.pObj->pattern, g->pattern);  // its own compiled pattern
    // Bad flags throw SyntaxError and build no object.
    for (const char* flags : {"gg", "x", "gix", "mm"}) {
        EXPECT_EQ(Re("a", flags), nullptr) << flags;
        EXPECT_EQ(Thrown(), "SyntaxError: malformed flags in RegExp") << flags;
    }
    // The matcher's own message is not compared, only the error's type.
    for (const char* pattern : {"(", "a]", "[]]", "*", "a{2,1}"}) {
        EXPECT_EQ(Re(pattern), nullptr) << pattern;
        EXPECT_EQ(PendingErrorName(), "SyntaxError") << pattern;
        Thrown();
    }
    for (const char* pattern : {"[]", "[^]", "\\]", "[\\]]", "[a\\]]+", "\\u0041", "(a)|\\1b"})
        EXPECT_NE(Re(pattern), nullptr) << pattern;
    QXObjectBase* all = Re("x", "mig");
    EXPECT_EQ(ToText(all), "/x/gim");
    EXPECT_EQ(Text(all, "source"), "x");
    EXPECT_EQ(Number(all, "lastIndex"), 0);
    // RegExp() called as a function, and with no pattern (matches at 0).
    RValue ctor;
    JS_GetPropertyValue(g_JS.global, &ctor, "RegExp");
    RValue made = JS_Undefined();
    JS_CallFunction(nullptr, &made, ctor.pObj, 0, nullptr);
    ASSERT_EQ(rvalue_kind(&made), VALUE_OBJECT);
    EXPECT_EQ(ToText(made.pObj), "//");
    EXPECT_EQ(Elements(Exec(made.pObj, "xyz")), std::vector<std::string>{""});
    Take(Call(g_JS.regexpPrototype, "toString", Plain()));
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    Take(Call(g_JS.regexpPrototype, "exec", Plain(), {S("a")}));
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    Take(Call(g_JS.regexpPrototype, "test", Plain(), {S("a")}));
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

// exec: captures that did not take part (undefined beyond the pair count, empty below it),
// index and input, lastIndex of global searches, escapes of the script syntax.
TEST_F(JSRegExpTest, Exec)
{
    QXObjectBase* re = Re("(a)(b)?");
    RValue m = Exec(re, "xa");
    ASSERT_EQ(rvalue_kind(&m), VALUE_OBJECT);
    EXPECT_EQ(Number(m.pObj, "index"), 1);
    EXPECT_EQ(Text(m.pObj, "input"), "xa");
    EXPECT_EQ(Elements(m), (std::vector<std::string>{"a", "a", "<undefined>"}));
    EXPECT_EQ(Elements(Exec(Re("(a)?(b)"), "b")), (std::vector<std::string>{"b", "", "b"}));
    EXPECT_EQ(Elements(Exec(Re("\\u0041\\x42", "i"), "zab")), std::vector<std::string>{"ab"});
    EXPECT_EQ(Elements(Exec(Re("(x)?\\1y"), "y")), (std::vector<std::string>{"y", "<undefined>"}));
    EXPECT_EQ(Elements(Exec(Re("^b", "m"), "a\nb")), std::vector<std::string>{"b"});
    // A global exec goes on from the previous match end; a failure sets lastIndex to 0.
    QXObjectBase* g = Re("a.", "g");
    EXPECT_EQ(Elements(Exec(g, "a1a2")), std::vector<std::string>{"a1"});
    EXPECT_EQ(Number(g, "lastIndex"), 2);
    EXPECT_EQ(Elements(Exec(g, "a1a2")), std::vector<std::string>{"a2"});
    EXPECT_EQ(Elements(Exec(g, "a1a2")), std::vector<std::string>{"<null>"});
    EXPECT_EQ(Number(g, "lastIndex"), 0);
    // Offsets count bytes: after a leading U+00E9 the next ASCII character is at 2.
    RValue e = Exec(Re("x"), "\xC3\xA9x");
    EXPECT_EQ(Number(e.pObj, "index"), 2);
    rvalue_destroy(&e);
    // A non-ASCII character is bytes to the pattern: a dot takes one of them.
    EXPECT_EQ(Elements(Exec(Re("^..$"), "\xC3\xA9")), std::vector<std::string>{"\xC3\xA9"});
}

// test: true or false, lastIndex read for global ones but never changed.
TEST_F(JSRegExpTest, TestKeepsLastIndex)
{
    QXObjectBase* g = Re("b", "g");
    EXPECT_TRUE(Test(g, "abc"));
    EXPECT_TRUE(Test(g, "abc"));
    EXPECT_EQ(Number(g, "lastIndex"), 0);
    const RValue far{{10.0}, 0, VALUE_NUMBER};
    JS_Put(g, &far, "lastIndex", false);
    EXPECT_FALSE(Test(g, "abc"));
    QXObjectBase* plain = Re("b");
    JS_Put(plain, &far, "lastIndex", false);
    EXPECT_TRUE(Test(plain, "abc"));
    EXPECT_FALSE(Test(plain, "xyz"));
}

// match: exec for a non-global RegExp, every match's text for a global one, a text argument
// made into a RegExp, null without matches.
TEST_F(JSRegExpTest, Match)
{
    RValue re = ObjectValue(Re("a(.)", "g"));
    EXPECT_EQ(Elements(Str("a1a2b", "match", {re})), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(Elements(Str("aaa", "match", {ObjectValue(Re("a*", "g"))})), (std::vector<std::string>{"aaa", ""}));
    // An empty match found beyond the previous end is taken once.
    EXPECT_EQ(Elements(Str("ab", "match", {ObjectValue(Re("(?=b)", "g"))})), std::vector<std::string>{""});
    EXPECT_EQ(Elements(Str("baaa", "match", {ObjectValue(Re("a*", "g"))})), (std::vector<std::string>{"", "aaa", ""}));
    EXPECT_EQ(Elements(Str("xa1", "match", {S("a(.)")})), (std::vector<std::string>{"a1", "1"}));
    EXPECT_EQ(Elements(Str("xyz", "match", {re})), std::vector<std::string>{"<null>"});
    Take(Str("abc", "match", {S("(")}));
    EXPECT_EQ(PendingErrorName(), "SyntaxError");
    Thrown();
    // Once the single matches it was made of are collected, a global match's Array alone holds
    // its texts (a text kept one count too many outlived every holder, a leak).
    RValue all = Str("a1a2b", "match", {re});
    ASSERT_EQ(rvalue_kind(&all), VALUE_OBJECT);
    JS_Put(g_JS.global, &all, "matched", false);
    const bool collecting = g_ObjectSettings.collectorSwitch;
    g_ObjectSettings.collectorSwitch = true;
    GC_Collect(nullptr);
    g_ObjectSettings.collectorSwitch = collecting;
    const QXObjectBase* storage = JS_ArrayStorage(all.pObj);
    ASSERT_EQ(storage->slotCount, 2u);
    for (uint32_t k = 0; k < storage->slotCount; k++)
        EXPECT_EQ(storage->slots[k].pStr->m_refcount, 1) << k;
    rvalue_destroy(&all);
}

// replace with a RegExp: global and single, empty matches, $ patterns, functions, the cap of
// 100 replaced matches.
TEST_F(JSRegExpTest, ReplaceWithRegExp)
{
    const struct {
        const char* subject;
        const char* pattern;
        const char* flags;
        const char* with;
        const char* expected;
    } kCases[] = {
        {"aaa", "a", "g", "x", "xxx"},          {"aaa", "x", "g", "y", "aaa"},
        {"aaa", "a*", "g", "-", "--"},          {"ab", "x*", "g", "-", "-a-b-"},
        {"ab", "(?=b)", "g", "-", "a-b"},       {"a b", "\\b", "g", "|", "|a| |b|"},
        {"abc", "b", "", "[$&|$`|$'|$$]", "a[b|a|c|$]c"},
        {"john smith", "(\\w+)\\s(\\w+)", "", "$2, $1", "smith, john"},
        {"abc", "(b)", "", "$2$0$", "ab$c"},  {"abc", "(b)", "", "$x", "a$xc"},
        {"aaa", "a", "", "b", "baa"},           {"abcdefghijk", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "", "$11$10", "kj"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Take(Str(c.subject, "replace", {ObjectValue(Re(c.pattern, c.flags)), S(c.with)})), c.expected)
            << c.subject << " /" << c.pattern << "/" << c.flags;
    // Only the first 100 of more matches are replaced.
    const std::string many(150, 'a');
    const std::string replaced = Take(Str(many.c_str(), "replace", {ObjectValue(Re("a", "g")), S("b")}));
    EXPECT_EQ(replaced, std::string(100, 'b') + std::string(50, 'a'));
    // A function gets the captures, the byte offset and the subject.
    RValue fn = Fn([](RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args) {
        std::string text = "<";
        for (int k = 0; k < argc; k++) {
            if (k)
                text += ',';
            text += TextOf(&args[k]);
        }
        text += '>';
        RValue_SetString(result, text.c_str());
    });
    EXPECT_EQ(Take(Str("\xC3\xA9x1", "replace", {ObjectValue(Re("x(\\d)")), fn})), "\xC3\xA9<x1,1,2,\xC3\xA9x1>");
    // A replace value of an engine-only kind is reported, then used as text.
    Val engineArray = Val::Kind(VALUE_PTR);
    Take(Str("abc", "replace", {ObjectValue(Re("b")), engineArray.v}));
    EXPECT_TRUE(errors->Contains("unhandled type for JS_IsCallable 3"));
}

// replace with a text: the first occurrence, $ patterns without captures, a function.
TEST_F(JSRegExpTest, ReplaceWithText)
{
    EXPECT_EQ(Take(Str("abc", "replace", {S("b"), S("$`$'")})), "aacc");
    EXPECT_EQ(Take(Str("abc", "replace", {S("b"), S("$$")})), "a$c");
    EXPECT_EQ(Take(Str("abc", "replace", {S("b"), S("$1$&")})), "a$1bc");
    EXPECT_EQ(Take(Str("abcb", "replace", {S("b"), S("x")})), "axcb");
    EXPECT_EQ(Take(Str("abc", "replace", {S("z"), S("x")})), "abc");
    EXPECT_EQ(Take(Str("abc", "replace", {S(""), S("x")})), "xabc");
    RValue fn = Fn([](RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args) {
        RValue_SetString(result, (std::to_string(argc) + TextOf(&args[0]) + TextOf(&args[1])).c_str());
    });
    EXPECT_EQ(Take(Str("abc", "replace", {S("c"), fn})), "ab3c2");
}

// search gives byte offsets and never touches lastIndex.
TEST_F(JSRegExpTest, Search)
{
    QXObjectBase* g = Re("x", "g");
    EXPECT_EQ(TakeNumber(Str("\xC3\xA9x", "search", {ObjectValue(g)})), 2);
    EXPECT_EQ(Number(g, "lastIndex"), 0);
    EXPECT_EQ(TakeNumber(Str("abc", "search", {S("z")})), -1);
    EXPECT_EQ(TakeNumber(Str("abc", "search", {S("c$")})), 2);
}

// split by a text or a RegExp, captures included, limits.
TEST_F(JSRegExpTest, Split)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(Elements(Str("a,b", "split", {ObjectValue(Re("(,)"))})), (List{"a", ",", "b"}));
    EXPECT_EQ(Elements(Str("a,b,c", "split", {S(","), N(2)})), (List{"a", "b"}));
    EXPECT_EQ(Elements(Str("abc", "split", {S("")})), (List{"a", "b", "c"}));
    EXPECT_EQ(Elements(Str("", "split", {S("x")})), (List{""}));
    EXPECT_EQ(Elements(Str("", "split", {S("")})), List{});
    EXPECT_EQ(Elements(Str("a,", "split", {S(",")})), (List{"a", ""}));
    EXPECT_EQ(Elements(Str("a,b", "split")), (List{"a,b"}));
    EXPECT_EQ(Elements(Str("a,b", "split", {S(","), N(0)})), List{});
    EXPECT_EQ(Elements(Str("a,b", "split", {S(","), N(-1)})), (List{"a", "b"}));
    EXPECT_EQ(Elements(Str("abc", "split", {ObjectValue(Re("x*"))})), (List{"a", "b", "c"}));
    EXPECT_EQ(Elements(Str("a1b22c", "split", {ObjectValue(Re("\\d+")), N(2)})), (List{"a", "b"}));
    // A group after the last one that took part adds nothing; one before it adds the empty text.
    EXPECT_EQ(Elements(Str("a1b", "split", {ObjectValue(Re("(x)?\\d"))})), (List{"a", "b"}));
    EXPECT_EQ(Elements(Str("a1b", "split", {ObjectValue(Re("(x)?(\\d)"))})), (List{"a", "", "1", "b"}));
    EXPECT_EQ(Elements(Str("", "split", {ObjectValue(Re("x"))})), (List{""}));
    EXPECT_EQ(Elements(Str("", "split", {ObjectValue(Re("x*"))})), List{});
    EXPECT_EQ(Elements(Str("a,", "split", {ObjectValue(Re(","))})), (List{"a", ""}));
}

// A runaway pattern stops at the match limit: one console line, then no match; a pattern whose
// required character is missing ends at once.
TEST_F(JSRegExpTest, RunawayPatternsEnd)
{
    const std::string as(30, 'a');
    const std::string subject = as + "X";
    OutputCapture output;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(Elements(Exec(Re("(a+)+b"), as.c_str())), std::vector<std::string>{"<null>"});
    EXPECT_EQ(output.lines().size(), 0u);
    EXPECT_EQ(Elements(Exec(Re("(a+)+$"), subject.c_str())), std::vector<std::string>{"<null>"});
    EXPECT_EQ(output.lines(), std::vector<std::string>{"unkown error\n"});
    output.Clear();
    EXPECT_EQ(TakeNumber(Str(subject.c_str(), "search", {S("(a|aa)+$")})), -1);
    EXPECT_EQ(output.lines(), std::vector<std::string>{"unknown error\n"});
    output.Clear();
    EXPECT_EQ(Take(Str(subject.c_str(), "replace", {ObjectValue(Re("(a+)+$", "g")), S("-")})), subject);
    EXPECT_EQ(output.lines().size(), 1u);
    EXPECT_FALSE(Test(Re("(a+)+$"), subject.c_str()));
    EXPECT_EQ(Elements(Str(subject.c_str(), "split", {ObjectValue(Re("(a+)+$"))})), std::vector<std::string>{subject});
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

// A search without a match asks the matcher once, not once per later start offset.
TEST_F(JSRegExpTest, FailedSearchEnds)
{
    const std::string subject(2000, 'a');
    QXObjectBase* re = Re("b");
    uint64_t before = JSRegex_MatchCalls();
    EXPECT_EQ(Elements(Exec(re, subject.c_str())), std::vector<std::string>{"<null>"});
    EXPECT_EQ(JSRegex_MatchCalls() - before, 1u);
    before = JSRegex_MatchCalls();
    EXPECT_FALSE(Test(re, subject.c_str()));
    EXPECT_EQ(TakeNumber(Str(subject.c_str(), "search", {ObjectValue(re)})), -1);
    EXPECT_EQ(Elements(Str(subject.c_str(), "split", {ObjectValue(re)})), std::vector<std::string>{subject});
    EXPECT_EQ(JSRegex_MatchCalls() - before, 3u);
}

// A RegExp object's compiled pattern is freed when the object is disposed of.
TEST_F(JSRegExpTest, PatternsFreedWithObjects)
{
    const int32_t before = JSRegex_LiveCount();
    QXObjectBase* re = Re("a+b");
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(JSRegex_LiveCount(), before + 1);
    EXPECT_EQ(Re("a", "q"), nullptr);  // bad flags compile nothing
    Thrown();
    EXPECT_EQ(JSRegex_LiveCount(), before + 1);
    QXObjectBase::Dispose(re);
    EXPECT_EQ(JSRegex_LiveCount(), before);
    EXPECT_EQ(re->pattern, nullptr);
}
