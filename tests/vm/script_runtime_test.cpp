// tests/vm/script_runtime_test.cpp: the interpreter with the script-object runtime running:
// try records and throws across interpreted calls, script function objects called from the
// runtime, and the ECMAScript mode of the computing instructions.
#include "core/refarray.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "object/script.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"
#include "vm/vm_handlers.h"
#include "vm/vm_harness.h"
#include "vm/vm_stack.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
void SetGlobalReal(int32_t n, double d)
{
    RValue v{{d}, 0, VALUE_NUMBER};
    Variable_SetGlobalSlot(G(n), ARRAY_INDEX_WHOLE, &v);
}

// What the probe saw: calls, self, the run's argument count and argument kinds.
int32_t s_probeCalls = 0;
QXObjectBase* s_probeSelf = nullptr;
std::vector<uint32_t> s_probeKinds;
void RuntimeProbe(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    s_probeCalls++;
    s_probeSelf = self;
    s_probeKinds.clear();
    for (int32_t k = 0; k < VM_CurrentArgCount; k++)
        s_probeKinds.push_back(VMS_Kind(VM_CurrentArgs + 16 * k));
    rvalue_set_real(r, VM_CurrentArgCount);
}

// Calls its first argument as a function object through the runtime; the call's code.
int s_callCode = -1;
void CallFirst(RValue* r, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)
{
    s_callCode = argc > 0 ? JS_CallFunction(self, r, args[0].pObj, 0, nullptr) : -1;
}

// Returns a new plain object.
void NewObject(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    rvalue_set_undefined(r);
    JS_NewPlainObject(r);
}

class ScriptVMTest : public VMTest {
protected:
    void SetUp() override
    {
        VMTest::SetUp();
        JS_RuntimeInit(Variable_GlobalObject());
        throwIndex = TestBuiltin("@@throw@@", JS_ThrowBuiltin, 1);
        tryHook = TestBuiltin("@@try_hook@@", JS_TryHook, 2);
        tryUnhook = TestBuiltin("@@try_unhook@@", JS_TryUnhook, 0);
        finishCatch = TestBuiltin("@@finish_catch@@", JS_FinishCatch, 0);
        finishFinally = TestBuiltin("@@finish_finally@@", JS_FinishFinally, 0);
        probe = TestBuiltin("script_probe", RuntimeProbe, -1);
        s_probeCalls = 0;
    }
    void TearDown() override
    {
        JS_RuntimeShutdown();
        VMTest::TearDown();
    }
    // Hooks a try record whose offsets are in globals catchGlobal and finallyGlobal.
    void Hook(Asm& a, int32_t catchGlobal, int32_t finallyGlobal)
    {
        a.Read(-5, G(finallyGlobal)).Read(-5, G(catchGlobal)).Call(tryHook, 2).PopNull(VMT_VARIABLE);
    }
    // Throws the value of a global.
    void Throw(Asm& a, int32_t valueGlobal) { a.Read(-5, G(valueGlobal)).Call(throwIndex, 1).PopNull(VMT_VARIABLE); }
    void CallPop(Asm& a, int32_t builtin) { a.Call(builtin, 0).PopNull(VMT_VARIABLE); }

    int32_t throwIndex = 0, tryHook = 0, tryUnhook = 0, finishCatch = 0, finishFinally = 0, probe = 0;
};
}  // namespace

// A throw in the try block resumes at the catch block with the value.
TEST_F(ScriptVMTest, CatchInTheSameCall)
{
    Asm a;
    SetGlobalReal(1, -1);
    SetGlobalReal(2, 3);
    Hook(a, 0, 1);
    Throw(a, 2);
    CallPop(a, probe);  // not reached
    a.Double(99).Ret(VMT_DOUBLE);
    SetGlobalReal(0, a.Here());
    CallPop(a, tryUnhook);
    CallPop(a, finishCatch);
    a.Ret(VMT_VARIABLE);
    std::unique_ptr<CCode> code(MakeCode("catch_same", a));
    Val r = Run(code.get());
    EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER);
    EXPECT_EQ(r.v.val, 3);
    EXPECT_EQ(s_probeCalls, 0);
    EXPECT_FALSE(g_JSException.raised);
    EXPECT_EQ(Errors(), "");
}

// A throw inside a called script leaves its call and resumes at the caller's catch block.
TEST_F(ScriptVMTest, CatchAcrossACall)
{
    MakeScripts(1);
    Asm callee;
    Throw(callee, 2);
    callee.Double(5).Ret(VMT_DOUBLE);
    SetScript(0, MakeCode("thrower", callee));
    Asm a;
    SetGlobalReal(1, -1);
    SetGlobalReal(2, 4);
    Hook(a, 0, 1);
    a.Call(100000, 0).PopNull(VMT_VARIABLE);
    a.Double(99).Ret(VMT_DOUBLE);
    SetGlobalReal(0, a.Here());
    CallPop(a, tryUnhook);
    CallPop(a, finishCatch);
    a.Ret(VMT_VARIABLE);
    std::unique_ptr<CCode> code(MakeCode("catch_across", a));
    Val r = Run(code.get());
    EXPECT_EQ(r.v.val, 4);
    EXPECT_EQ(Errors(), "");
}

// A finally-only record runs the finally block, whose end throws again outward, to the
// enclosing catch.
TEST_F(ScriptVMTest, FinallyRethrowsToTheOuterCatch)
{
    Asm a;
    SetGlobalReal(1, -1);
    SetGlobalReal(3, 6);
    Hook(a, 0, 1);      // outer: catch at G(0)
    Hook(a, 1, 2);      // inner: finally only, at G(2)
    Throw(a, 3);
    a.Double(99).Ret(VMT_DOUBLE);
    SetGlobalReal(2, a.Here());  // finally block
    a.PopNull(VMT_VARIABLE);
    CallPop(a, tryUnhook);
    CallPop(a, probe);
    CallPop(a, finishFinally);
    a.Double(98).Ret(VMT_DOUBLE);
    SetGlobalReal(0, a.Here());  // outer catch block
    CallPop(a, tryUnhook);
    CallPop(a, finishCatch);
    a.Ret(VMT_VARIABLE);
    std::unique_ptr<CCode> code(MakeCode("finally_rethrow", a));
    Val r = Run(code.get());
    EXPECT_EQ(s_probeCalls, 1);
    EXPECT_EQ(r.v.val, 6);
    EXPECT_EQ(Errors(), "");
}

// A throw in a script function that native code called (a run of its own) reaches the catch
// of the interpreted code around the native call; the native call sees code 2.
TEST_F(ScriptVMTest, CatchAcrossANativeCall)
{
    MakeScripts(1);
    Asm callee;
    Throw(callee, 2);
    callee.Double(5).Ret(VMT_DOUBLE);
    SetScript(0, MakeCode("thrower", callee));
    RValue index{{100000.0}, 0, VALUE_NUMBER};
    RValue fn = JS_Undefined();
    JS_ScriptRef(&fn, nullptr, nullptr, 1, &index);
    Variable_SetGlobalSlot(G(4), ARRAY_INDEX_WHOLE, &fn);
    Asm a;
    SetGlobalReal(1, -1);
    SetGlobalReal(2, 7);
    Hook(a, 0, 1);
    a.Read(-5, G(4)).Call(TestBuiltin("script_call_first", CallFirst, 1), 1).PopNull(VMT_VARIABLE);
    a.Double(99).Ret(VMT_DOUBLE);
    SetGlobalReal(0, a.Here());
    CallPop(a, tryUnhook);
    CallPop(a, finishCatch);
    a.Ret(VMT_VARIABLE);
    std::unique_ptr<CCode> code(MakeCode("catch_native", a));
    s_callCode = -1;
    Val r = Run(code.get());
    EXPECT_EQ(s_callCode, 2);
    EXPECT_EQ(r.v.val, 7);
    EXPECT_EQ(Errors(), "");
}

// A thrown value resumes only where the stack check found exactly one value: a catch offset
// where other slots lie is refused (the handler would take the thrown value for them).
TEST_F(ScriptVMTest, ResumesOnlyWhereTheThrownValueAloneLies)
{
    Asm a;
    SetGlobalReal(1, -1);
    SetGlobalReal(2, 3);
    Hook(a, 0, 1);
    a.Int64(1);
    Throw(a, 2);
    const int32_t inside = a.Here();  // two raw words lie here, not the thrown value
    SetGlobalReal(0, inside);
    a.PopNull(VMT_INT64);
    a.Double(5).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> code(MakeCode("catch_inside", a));
    Run(code.get());
    EXPECT_NE(Errors().find("Exception handler at offset " + std::to_string(inside) + " of catch_inside cannot be resumed"),
              std::string::npos)
        << Errors();
}

// No handler: the report names the value and "NO CALLSTACK", and the run stops there.
TEST_F(ScriptVMTest, UnhandledThrowStopsTheRun)
{
    Asm a;
    SetGlobalReal(2, 3);
    Throw(a, 2);
    CallPop(a, probe);
    a.Double(1).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> code(MakeCode("unhandled", a));
    Run(code.get());
    EXPECT_NE(Errors().find("Unable to find a handler for exception 3\nNO CALLSTACK\n"), std::string::npos) << Errors();
    EXPECT_EQ(s_probeCalls, 0);
}

// A second throw before the catch finishes replaces the pending exception.
TEST_F(ScriptVMTest, SecondThrowReplacesThePending)
{
    Asm a;
    SetGlobalReal(1, -1);
    SetGlobalReal(2, 3);
    SetGlobalReal(3, 8);
    Hook(a, 0, 1);
    Throw(a, 2);
    a.Double(99).Ret(VMT_DOUBLE);
    SetGlobalReal(0, a.Here());
    a.PopNull(VMT_VARIABLE);
    CallPop(a, tryUnhook);
    Throw(a, 3);
    a.Double(1).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> code(MakeCode("rethrow", a));
    Run(code.get());
    EXPECT_NE(Errors().find("exception 8\n"), std::string::npos) << Errors();
    EXPECT_EQ(g_JSException.pending.val, 8);
    EXPECT_TRUE(g_JSException.raised);
}

// A script function of three declared arguments gets three with one given, five with five;
// construction runs it on the new object, which stays the result.
TEST_F(ScriptVMTest, ScriptFunctions)
{
    MakeScripts(1);
    Asm body;
    body.Call(probe, 0).PopNull(VMT_VARIABLE).Call(TestBuiltin("script_new_object", NewObject, 0), 0).Ret(VMT_VARIABLE);
    SetScript(0, MakeCode("three_args", body, 0, 3));
    RValue index{{100000.0}, 0, VALUE_NUMBER};
    RValue fn = JS_Undefined();
    JS_ScriptRef(&fn, nullptr, nullptr, 1, &index);
    ASSERT_NE(JS_AsFunction(&fn), nullptr);
    QXObjectBase* f = fn.pObj;
    RValue length;
    JS_GetPropertyValue(f, &length, "length");
    EXPECT_EQ(length.val, 3);

    RValue self;
    JS_NewPlainObject(&self);
    RValue args[5] = {{{1.0}, 0, VALUE_NUMBER}, {{2.0}, 0, VALUE_NUMBER}, {{3.0}, 0, VALUE_NUMBER},
                      {{4.0}, 0, VALUE_NUMBER}, {{5.0}, 0, VALUE_NUMBER}};
    RValue result = JS_Undefined();
    EXPECT_EQ(JS_CallFunction(self.pObj, &result, f, 1, args), 0);
    EXPECT_EQ(s_probeKinds, (std::vector<uint32_t>{VALUE_NUMBER, VALUE_UNDEFINED, VALUE_UNDEFINED}));
    EXPECT_EQ(s_probeSelf, self.pObj);
    JS_CallFunction(self.pObj, &result, f, 5, args);
    EXPECT_EQ(s_probeKinds.size(), 5u);

    RValue made = JS_Undefined();
    JS_ConstructScriptObject(&made, f, nullptr, 0, nullptr);
    ASSERT_EQ(rvalue_kind(&made), VALUE_OBJECT);
    EXPECT_EQ(s_probeSelf, made.pObj);  // the script ran on the new object
    EXPECT_EQ(made.pObj->prototype, JS_SlotObject(f, 0));
    RValue constructor;
    JS_GetPropertyValue(made.pObj, &constructor, "constructor");
    EXPECT_EQ(constructor.pObj, f);
    EXPECT_EQ(JS_HasInstance(f, &made), 1);
    EXPECT_EQ(Errors(), "");
}

namespace {
// One computing instruction run on a stack of its own.
struct OpStack {
    alignas(16) uint8_t bytes[256]{};
    VMExec exec;
    uint8_t* sp;
    OpStack()
    {
        exec.stackBlock = bytes;
        exec.stackSize = sizeof bytes;
        exec.frame = bytes + sizeof bytes;
        sp = exec.frame;
    }
    void Double(double d) { sp -= 8, VMS_SetDouble(sp, d); }
    void Int(int32_t n) { sp -= 4, VMS_SetInt32(sp, n); }
    void Bool(bool b) { sp -= 4, VMS_SetInt32(sp, b ? 1 : 0); }
    void Text(RefString* s) { sp -= 8, VMS_SetString(sp, s); }
    void Value(RValue v) { sp -= 16, std::memcpy(sp, static_cast<const void*>(&v), 16); }
    RValue Top() const { return VMS_Value(sp); }
};

using Handler = uint8_t* (*)(uint32_t, uint8_t*, const uint8_t*, VMExec*);
}  // namespace

// The ECMAScript mode: string and number +, numeric forms, the remainder, shifts, unary forms.
TEST_F(ScriptVMTest, OperatorModes)
{
    RefString* two = RefString::Create("2");
    RefString* one = RefString::Create("1");
    {
        OpStack s;  // int32 1 + "2" (mode 1) = "12"
        s.Int(1);
        s.Text(two);
        two->m_refcount++;
        s.sp = VM_DoAdd(VM_Word(OP_ADD, VMT_STRING, VMT_INT32, 0x100), s.sp, nullptr, &s.exec);
        RValue v = s.Top();
        ASSERT_EQ(rvalue_kind(&v), VALUE_STRING);
        EXPECT_STREQ(v.pStr->m_text, "12");
        EXPECT_EQ(s.sp, s.exec.frame - 16);
        rvalue_destroy(&v);
        EXPECT_EQ(two->m_refcount, 1);  // the stack's reference was released
    }
    const struct {
        const char* what;
        Handler handler;
        uint32_t opcode, mode;
        RValue left, right;
        double want;
    } rows[] = {
        {"true + 1", VM_DoAdd, OP_ADD, 0x100, {{1.0}, 0, VALUE_BOOL}, {{1.0}, 0, VALUE_NUMBER}, 2},
        {"-5 % 2", VM_DoMod, OP_MOD, 0x100, {{-5.0}, 0, VALUE_NUMBER}, {{2.0}, 0, VALUE_NUMBER}, -1},
        {"5.5 % 2", VM_DoMod, OP_MOD, 0x100, {{5.5}, 0, VALUE_NUMBER}, {{2.0}, 0, VALUE_NUMBER}, 1.5},
        {"5 % 0", VM_DoMod, OP_MOD, 0x100, {{5.0}, 0, VALUE_NUMBER}, {{0.0}, 0, VALUE_NUMBER}, NAN},
        {"5 % inf", VM_DoMod, OP_MOD, 0x100, {{5.0}, 0, VALUE_NUMBER}, {{INFINITY}, 0, VALUE_NUMBER}, 5},
        {"-0 % 3", VM_DoMod, OP_MOD, 0x100, {{-0.0}, 0, VALUE_NUMBER}, {{3.0}, 0, VALUE_NUMBER}, -0.0},
        {"-1 >>> 0", VM_DoShr, OP_SHR, 0x8100, {{-1.0}, 0, VALUE_NUMBER}, {{0.0}, 0, VALUE_NUMBER}, 4294967295.0},
        {"-1 >> 0", VM_DoShr, OP_SHR, 0x100, {{-1.0}, 0, VALUE_NUMBER}, {{0.0}, 0, VALUE_NUMBER}, -1},
        {"1 << 33", VM_DoShl, OP_SHL, 0x100, {{1.0}, 0, VALUE_NUMBER}, {{33.0}, 0, VALUE_NUMBER}, 2},
        {"6 & 3", VM_DoAnd, OP_AND, 0x100, {{6.0}, 0, VALUE_NUMBER}, {{3.0}, 0, VALUE_NUMBER}, 2},
        {"7 / 2", VM_DoDiv, OP_DIV, 0x100, {{7.0}, 0, VALUE_NUMBER}, {{2.0}, 0, VALUE_NUMBER}, 3.5},
    };
    for (const auto& row : rows) {
        OpStack s;
        s.Value(row.left);
        s.Value(row.right);
        s.sp = row.handler(VM_Word(row.opcode, VMT_VARIABLE, VMT_VARIABLE, row.mode), s.sp, nullptr, &s.exec);
        RValue v = s.Top();
        ASSERT_EQ(rvalue_kind(&v), VALUE_NUMBER) << row.what;
        if (std::isnan(row.want))
            EXPECT_TRUE(std::isnan(v.val)) << row.what;
        else
            EXPECT_EQ(v.val, row.want) << row.what;
        EXPECT_EQ(std::signbit(v.val), std::signbit(row.want)) << row.what;
    }
    {
        OpStack s;  // "1" + "2" in mode 2 = 3
        one->m_refcount++, two->m_refcount++;
        s.Text(one);
        s.Text(two);
        s.sp = VM_DoAdd(VM_Word(OP_ADD, VMT_STRING, VMT_STRING, 0x200), s.sp, nullptr, &s.exec);
        EXPECT_EQ(s.Top().val, 3);
    }
    {
        OpStack s;  // "5" - 2 = 3, the string released
        two->m_refcount++;
        RefString* five = RefString::Create("5");
        five->m_refcount++;
        s.Text(five);
        s.Double(2);
        s.sp = VM_DoSub(VM_Word(OP_SUB, VMT_DOUBLE, VMT_STRING, 0x100), s.sp, nullptr, &s.exec);
        EXPECT_EQ(s.Top().val, 3);
        EXPECT_EQ(five->m_refcount, 1);
        RefString::Release(five);
        RefString::Release(two);
    }
    {
        OpStack s;  // unary plus and minus of "7"
        RefString* seven = RefString::Create("7");
        seven->m_refcount++;
        s.Text(seven);
        s.sp = VM_DoNeg(VM_Word(OP_NEG, VMT_STRING, 0, 0x200), s.sp, nullptr, &s.exec);
        EXPECT_EQ(s.Top().val, 7);
        OpStack m;
        m.Text(seven);
        m.sp = VM_DoNeg(VM_Word(OP_NEG, VMT_STRING, 0, 0x100), m.sp, nullptr, &m.exec);
        EXPECT_EQ(m.Top().val, -7);
    }
    {
        OpStack s;  // logical not of "" is the typed bool 1; to boolean of undefined 0
        s.Value(RValue{{0.0}, 0, VALUE_UNDEFINED});
        s.sp = VM_DoConv(VM_Word(OP_CONV, VMT_VARIABLE, VMT_BOOL, 0x100), s.sp, nullptr, &s.exec);
        EXPECT_EQ(s.exec.frame - s.sp, 4);
        EXPECT_EQ(VMS_Int32(s.sp), 0);
    }
    RefString::Release(one);
    RefString::Release(two);
    EXPECT_EQ(Errors(), "");
}

// An unset left operand throws the left-operand ReferenceError; a value that converts to no
// primitive the TypeError of its side.
TEST_F(ScriptVMTest, OperatorModeErrors)
{
    OpStack s;
    s.Double(1);
    s.sp = VM_DoSub(VM_Word(OP_SUB, VMT_DOUBLE, VMT_EVAL_STRING, 0x100), s.sp, nullptr, &s.exec);
    EXPECT_EQ(s.sp, s.exec.frame);  // both popped, nothing pushed
    EXPECT_NE(Errors().find("ReferenceError: could not find variable before '-'"), std::string::npos) << Errors();
    errors->Clear();
    OpStack t;
    RValue object;
    JS_NewPlainObject(&object);  // no valueOf or toString anywhere
    object.pObj->prototype = nullptr;
    t.Value(object);
    t.Double(1);
    t.sp = VM_DoMul(VM_Word(OP_MUL, VMT_DOUBLE, VMT_VARIABLE, 0x100), t.sp, nullptr, &t.exec);
    EXPECT_NE(Errors().find("TypeError: Could not convert left-hand-side of '*' operator to a number"), std::string::npos)
        << Errors();
}

// With the runtime running, the compare instruction's script kinds use its comparisons: an
// object converts through valueOf, texts order by code point, an int32 equals its number, and
// a NaN makes every relational form false.
TEST_F(ScriptVMTest, CompareUsesTheRuntime)
{
    RValue valueOf = JS_Undefined(), object = JS_Undefined();
    JS_CreateBuiltinFunction(&valueOf, [](RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 5); }, 0,
                             false);
    JS_NewPlainObject(&object);
    JS_SetValue(object.pObj, "valueOf", &valueOf, 6);
    auto compare = [](uint32_t kind, uint32_t rightType, uint32_t leftType, const std::function<void(OpStack&)>& push) {
        OpStack s;
        push(s);
        s.sp = VM_DoCompare(VM_Word(OP_COMPARE, rightType, leftType, kind << 8), s.sp, nullptr, &s.exec);
        return VMS_Int32(s.sp);
    };
    EXPECT_EQ(compare(12, VMT_DOUBLE, VMT_VARIABLE, [&](OpStack& s) { s.Value(object), s.Double(5); }), 1);
    RefString* ten = RefString::Create("10");
    RefString* nine = RefString::Create("9");
    EXPECT_EQ(compare(7, VMT_STRING, VMT_STRING, [&](OpStack& s) { s.Text(ten), s.Text(nine); }), 1);
    EXPECT_EQ(compare(12, VMT_DOUBLE, VMT_INT32, [](OpStack& s) { s.Int(7), s.Double(7); }), 1);
    for (uint32_t kind : {7u, 8u, 9u, 10u})
        EXPECT_EQ(compare(kind, VMT_DOUBLE, VMT_DOUBLE, [](OpStack& s) { s.Double(1), s.Double(JS_NaN()); }), 0) << kind;
    EXPECT_EQ(Errors(), "");
}
