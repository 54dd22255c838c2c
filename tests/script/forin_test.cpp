// tests/script/forin_test.cpp: for-in iteration through its three builtins: enumerable names
// only, map entries before elements, prototypes' names once, internal names never, String
// objects' indices, and the iterator chain freed when a loop is left early.
#include "js_fixture.h"

#include <algorithm>

namespace {
// The names a for-in loop over the value lists (at most limit, then the loop is left).
std::vector<std::string> ForIn(const RValue& value, size_t limit = 1000)
{
    RValue target = value, iterator = JS_Undefined();
    JS_ForInIteratorBuiltin(&iterator, nullptr, nullptr, 1, &target);
    std::vector<std::string> names;
    while (names.size() < limit) {
        RValue name = JS_Undefined();
        JS_ForInIteratorGetNext(&name, nullptr, nullptr, 1, &iterator);
        if (rvalue_kind(&name) != VALUE_STRING)
            break;
        names.push_back(StringOf(&name));
        rvalue_destroy(&name);
    }
    RValue ignored = JS_Undefined();
    JS_ForInIteratorDelete(&ignored, nullptr, nullptr, 1, &iterator);
    return names;
}
}  // namespace

TEST_F(JSGlobalTest, ForInListsEnumerableOwnNames)
{
    QXObjectBase* o = Plain();
    JS_SetNumber(o, "a", 1, JS_ENUMERABLE);
    JS_SetNumber(o, "b", 2, JS_WRITABLE);
    JS_SetNumber(o, "[[Hidden]]", 3, 7);
    EXPECT_EQ(ForIn(Obj(o)), std::vector<std::string>{"a"});
    EXPECT_TRUE(ForIn(JS_Undefined()).empty());
    EXPECT_TRUE(ForIn(RValue{{0.0}, 0, VALUE_NULL}).empty());
}

// An Array lists its enumerable map entries, then 0 and 1 ("length" is not enumerable).
TEST_F(JSGlobalTest, ForInArrayElementsAfterMapEntries)
{
    QXObjectBase* a = Array({N(10), N(20)});
    JS_SetNumber(a, "extra", 1, JS_ENUMERABLE);
    JS_SetNumber(a, "more", 2, JS_ENUMERABLE);
    const std::vector<std::string> names = ForIn(Obj(a));
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()), (std::vector<std::string>{"0", "1"}));
    EXPECT_NE(std::find(names.begin(), names.end(), "extra"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "more"), names.end());
}

// A prototype's name shadowed by an own one is listed once; other prototype names follow.
TEST_F(JSGlobalTest, ForInWalksPrototypesOnce)
{
    QXObjectBase* base = Plain();
    JS_SetNumber(base, "p", 1, JS_ENUMERABLE);
    JS_SetNumber(base, "q", 2, JS_ENUMERABLE);
    QXObjectBase* o = Plain();
    o->prototype = base;
    JS_SetNumber(o, "p", 3, JS_ENUMERABLE);
    std::vector<std::string> names = ForIn(Obj(o));
    EXPECT_EQ(names, (std::vector<std::string>{"p", "q"}));
    // Object.prototype's methods are not enumerable: an empty object lists nothing.
    EXPECT_TRUE(ForIn(Obj(Plain())).empty());
}

// A String object lists its indices, never "[[PrimitiveValue]]".
TEST_F(JSGlobalTest, ForInStringObject)
{
    Val text("ab");
    RValue s = JS_Undefined();
    JS_NewStringObject(&s, nullptr, nullptr, 1, &text.v);
    std::vector<std::string> names = ForIn(s);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1"}));
}

// Leaving a loop early and deleting the iterator frees the whole chain (prototype iterators
// included), as does running to the end.
TEST_F(JSGlobalTest, ForInBreakFreesTheChain)
{
    QXObjectBase* base = Plain();
    JS_SetNumber(base, "b", 1, JS_ENUMERABLE);
    JS_SetNumber(base, "c", 1, JS_ENUMERABLE);
    QXObjectBase* o = Plain();
    o->prototype = base;
    JS_SetNumber(o, "a", 1, JS_ENUMERABLE);
    const int32_t before = ForInIterator_LiveCount();
    EXPECT_EQ(ForIn(Obj(o), 2).size(), 2u);  // left inside the prototype's names
    EXPECT_EQ(ForInIterator_LiveCount(), before);
    EXPECT_EQ(ForIn(Obj(o)).size(), 3u);
    EXPECT_EQ(ForInIterator_LiveCount(), before);
    // The next-name builtin on something that is not an iterator reports the stack error.
    RValue notIterator = N(1), name = JS_Undefined();
    JS_ForInIteratorGetNext(&name, nullptr, nullptr, 1, &notIterator);
    EXPECT_EQ(rvalue_kind(&name), VALUE_UNDEFINED);
    EXPECT_TRUE(errors->Contains("For-in loop stack inbalance"));
}
