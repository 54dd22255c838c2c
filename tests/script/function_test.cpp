// tests/script/function_test.cpp: native function objects: calls with a bound this, accessor
// functions of builtin variables, has-instance and the construct hooks.
#include "js_fixture.h"

namespace {
QXObjectBase* s_seenSelf = nullptr;
// Hands back its argument count as the result and leaves this in s_seenSelf, so a test can check
// both after the call.
void RecordSelf(RValue* r, QXObjectBase* self, QXObjectBase*, int argc, RValue*)
{
    s_seenSelf = self;
    rvalue_set_real(r, argc);
}

double s_variable = 0;
bool GetVariable(QXObjectBase*, int32_t, RValue* result)
{
    rvalue_set_real(result, s_variable);
    return true;
}
bool SetVariable(QXObjectBase*, int32_t, RValue* value)
{
    s_variable = value->val;
    return true;
}
}  // namespace

TEST_F(JSTest, BoundThisReplacesTheCallsThis)
{
    RValue f;
    CScriptRef* fn = JS_CreateBuiltinFunction(&f, RecordSelf, 0, false);
    QXObjectBase* a = Plain();
    QXObjectBase* b = Plain();
    RValue result = JS_Undefined();
    // The call passes a count of 2, but with a null argument array the callee is given 0, which
    // RecordSelf returns as the result.
    EXPECT_EQ(JS_CallFunction(a, &result, fn, 2, nullptr), 0);
    EXPECT_EQ(s_seenSelf, a);
    EXPECT_EQ(result.val, 0);  // no argument array: no arguments
    // Once boundSelf holds an object it wins over the self passed in: the next call still names a,
    // yet the callee sees b.
    fn->boundSelf.pObj = b, fn->boundSelf.kind = VALUE_OBJECT;
    JS_CallFunction(a, &result, fn, 0, nullptr);
    EXPECT_EQ(s_seenSelf, b);
    Val number(3.0);
    EXPECT_EQ(Method_Call(a, &result, &number.v, 0, nullptr), 1);
    EXPECT_EQ(Number(fn, "length"), 0);
    EXPECT_EQ(fn->prototype, g_JS.functionPrototype);
}

TEST_F(JSTest, VariableAccessors)
{
    QXObjectBase* o = Plain();
    RValue accessor;
    JS_CreateAccessor(&accessor, GetVariable, SetVariable);
    // The accessor is stored as the property's value; a later read of speed runs GetVariable and a
    // put runs SetVariable, so the 4 and the 9 pass through s_variable.
    JS_SetValue(o, "speed", &accessor, 6);
    s_variable = 4;
    EXPECT_EQ(Number(o, "speed"), 4);
    RValue nine{{9.0}, 0, VALUE_NUMBER};
    JS_Put(o, &nine, "speed", false);
    EXPECT_EQ(s_variable, 9);
}

TEST_F(JSTest, HasInstanceAndConstruct)
{
    RValue f;
    CScriptRef* fn = JS_CreateBuiltinFunction(&f, RecordSelf, 0, true);
    RValue instance;
    JS_NewPlainObject(&instance);
    // No object in the prototype slot: 2.
    EXPECT_EQ(JS_HasInstance(fn, &instance), 2);
    RValue* slot0 = fn->FindSlot(0);
    *slot0 = RValue{{5.0}, 6, VALUE_NUMBER};
    // A number in slot 0 gives the same 2 as an unfilled slot: only an object there can be
    // searched for.
    EXPECT_EQ(JS_HasInstance(fn, &instance), 2);
    QXObjectBase* proto = Plain();
    JS_SetSlotObject(fn, 0, proto, 6);
    EXPECT_EQ(JS_HasInstance(fn, &instance), 0);
    // Puts proto two links above the instance, so the answer becomes 1 only when the search goes
    // past the first link.
    instance.pObj->prototype = Plain();
    instance.pObj->prototype->prototype = proto;
    EXPECT_EQ(JS_HasInstance(fn, &instance), 1);
    Val number(1.0);
    EXPECT_EQ(JS_HasInstance(fn, &number.v), 0);
    RValue made = JS_Undefined();
    // The construct hook is kept in words[2] as an untyped word, hence the cast before it can be
    // called.
    reinterpret_cast<JSConstructHook>(fn->words[2])(&made, fn, nullptr, 0, nullptr);
    ASSERT_EQ(rvalue_kind(&made), VALUE_OBJECT);
    EXPECT_TRUE(JS_HasClass(made.pObj, "Object"));
}
