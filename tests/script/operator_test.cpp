// tests/script/operator_test.cpp: the interpreter's operator builtins: typeof, new, instanceof,
// object literals with accessor members, and $PRINT.
#include "js_fixture.h"

#include "core/console.h"

namespace {
// Drives the operator builtins directly, the way a native caller would: an argument array and a
// result slot go in, and the self and other objects are null. Successful operators are judged by
// the kind and value left in the result. Failing ones leave an error object in
// g_JSException.pending, from which the tests read the name and then the message. The fixture
// provides the global object with its constructors, so the tests can fetch Array from it by name.
std::string Typeof(const RValue& v)
{
    RValue arg = v, r = JS_Undefined();
    JS_TypeofBuiltin(&r, nullptr, nullptr, 1, &arg);
    // The text is copied out before the result that owns it is destroyed.
    const std::string text = StringOf(&r);
    rvalue_destroy(&r);
    return text;
}
// A fixed answer: reading 7 from a property proves that the getter ran.
void GetSeven(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 7); }
}  // namespace

// Kinds that are easy to mix up: null is "object", an unset value counts as undefined, a Boolean
// wrapper is "object" while the bare value is "boolean", and 32-bit integers and doubles are both
// "number".
TEST_F(JSGlobalTest, Typeof)
{
    Val boolean = Val::Bool(true);
    RValue wrapper = JS_Undefined();
    JS_NewBooleanObject(&wrapper, nullptr, nullptr, 1, &boolean.v);
    Val text("t");
    EXPECT_EQ(Typeof(RValue{{0.0}, 0, VALUE_NULL}), "object");
    EXPECT_EQ(Typeof(JS_Unset()), "undefined");
    EXPECT_EQ(Typeof(JS_Undefined()), "undefined");
    EXPECT_EQ(Typeof(Fn(GetSeven)), "function");
    EXPECT_EQ(Typeof(wrapper), "object");
    EXPECT_EQ(Typeof(boolean.v), "boolean");
    EXPECT_EQ(Typeof(N(1)), "number");
    EXPECT_EQ(Typeof(Val::I32(1).v), "number");
    EXPECT_EQ(Typeof(text.v), "string");
    EXPECT_EQ(Typeof(RValue{{0.0}, 0, VALUE_PTR}), "[[unknown]]");
}

// new: a non-function object, a non-object and an unset constructor throw; a constructor runs
// its construct hook.
TEST_F(JSGlobalTest, New)
{
    const struct {
        RValue constructor;
        const char* error;
        const char* message;
    } rows[] = {
        {Obj(Plain()), "TypeError", "Trying to construct something that isn't a function"},
        {N(3), "TypeError", "Trying to construct something which isn't an object"},
        {JS_Unset(), "ReferenceError", "Trying to find a constructor which does not exist"},
    };
    for (const auto& row : rows) {
        RValue arg = row.constructor, r = JS_Undefined();
        JS_NewBuiltin(&r, nullptr, nullptr, 1, &arg);
        EXPECT_EQ(PendingErrorName(), row.error) << row.message;
        // Reads the pending object after its name was checked, so PendingErrorName has to leave
        // that object in place.
        EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), row.message);
    }
    RValue array;
    JS_GetPropertyValue(g_JS.global, &array, "Array");
    // The constructor comes first, its own arguments after it. A single number given to Array is a
    // length, so 4 makes four empty places, not one element.
    RValue args[2] = {array, N(4)};
    RValue made = JS_Undefined();
    JS_NewBuiltin(&made, nullptr, nullptr, 2, args);
    ASSERT_EQ(rvalue_kind(&made), VALUE_OBJECT);
    EXPECT_EQ(Number(made.pObj, "length"), 4);
}

TEST_F(JSGlobalTest, Instanceof)
{
    RValue array;
    JS_GetPropertyValue(g_JS.global, &array, "Array");
    QXObjectBase* a = Array({N(1)});
    // The builtin takes the right operand first: instanceOf(array, Obj(a)) stands for "a
    // instanceof Array".
    auto instanceOf = [](RValue rhs, RValue lhs) {
        RValue args[2] = {rhs, lhs}, r = JS_Undefined();
        JS_InstanceofBuiltin(&r, nullptr, nullptr, 2, args);
        return r;
    };
    RValue yes = instanceOf(array, Obj(a));
    EXPECT_EQ(rvalue_kind(&yes), VALUE_BOOL);
    EXPECT_EQ(yes.val, 1);
    // A primitive on the left is simply no instance: the result is false and no error is raised.
    RValue number = instanceOf(array, N(1));
    EXPECT_EQ(number.val, 0);
    EXPECT_EQ(PendingErrorName(), "");
    // The right operand fails in two stages, first for not being an object, then for being an
    // object that is not a function. An unset left operand has its own error.
    instanceOf(N(5), Obj(a));
    EXPECT_EQ(PendingErrorName(), "TypeError");
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Trying to look for instances of something which isn't an object");
    instanceOf(Obj(Plain()), Obj(a));
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Trying to find instances of something which isn't a function (2)");
    instanceOf(array, JS_Unset());
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "lhs of instanceof does not exist");
}

// An object literal: members with attribute word 7; a @@NewProperty@@ member is an accessor.
TEST_F(JSGlobalTest, ObjectLiteralWithAccessor)
{
    RValue getter = Fn(GetSeven), property = JS_Undefined();
    // With the setter undefined the property only has a getter.
    RValue parts[2] = {JS_Undefined(), getter};  // setter, getter
    JS_NewPropertyBuiltin(&property, nullptr, nullptr, 2, parts);
    Val a("a"), g("g"), odd("odd");
    // Names and values alternate, so the fifth entry is a name without a value, and no property
    // may come of it.
    RValue members[5] = {a.v, N(1), g.v, property, odd.v};
    RValue o = JS_Undefined();
    JS_NewObjectBuiltin(&o, nullptr, nullptr, 5, members);
    ASSERT_EQ(rvalue_kind(&o), VALUE_OBJECT);
    RValue own;
    JS_GetOwnProperty(o.pObj, &own, "a");
    EXPECT_EQ(own.flags, 7u);
    // Fetching the own property returns the accessor itself; the Number read below goes through
    // the getter.
    JS_GetOwnProperty(o.pObj, &own, "g");
    EXPECT_TRUE(JS_IsAccessorDescriptor(&own));
    EXPECT_EQ(own.flags, 7u);
    EXPECT_EQ(Number(o.pObj, "g"), 7);
    EXPECT_FALSE(JS_HasProperty(o.pObj, "odd"));
}

// $PRINT writes the text as it is, format characters included.
TEST_F(JSGlobalTest, PrintIsPlainText)
{
    OutputCapture out;
    // If this text were used as a format string, %d and %s would read arguments that were not
    // passed.
    Val text("100%d done %s");
    RValue r = JS_Undefined();
    JS_PrintBuiltin(&r, nullptr, nullptr, 1, &text.v);
    EXPECT_TRUE(out.Contains("100%d done %s")) << out.Text();
}
