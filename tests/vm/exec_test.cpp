// tests/vm/exec_test.cpp: running bytecode: returns at top level and from calls, running off the
// end, nested runs, DoDup, branches, and calls of builtins, scripts and callable values with the
// stack growing under them.
#include "core/builtin_table.h"
#include "core/debug_tags.h"
#include "core/refarray.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "object/script.h"
#include "vm/vm_call.h"
#include "vm/vm_harness.h"
#include "vm/vm_stack.h"

#include <memory>
#include <string>
#include <vector>

namespace {
// What the probe builtin saw on its last call.
struct Probe {
    VMExec* exec = nullptr;
    VMExec* parent = nullptr;
    VMExec* parentChild = nullptr;  // the parent's child while the probe runs
    QXObjectBase* self = nullptr;
    int32_t argCount = -1;
    uint8_t* args = nullptr;
    std::vector<uint32_t> kinds;
    std::vector<double> numbers;
    std::string text;
    int32_t calls = 0;
};
Probe s_probe;

// Records the running record, the current arguments and its own arguments; returns its count.
void ProbeBuiltin(RValue* r, QXObjectBase* self, QXObjectBase*, int argc, RValue* a)
{
    s_probe.calls++;
    s_probe.exec = VM_CurrentExec;
    s_probe.parent = VM_CurrentExec ? VM_CurrentExec->parent : nullptr;
    s_probe.parentChild = s_probe.parent ? s_probe.parent->child : nullptr;
    s_probe.self = self;
    s_probe.argCount = VM_CurrentArgCount;
    s_probe.args = VM_CurrentArgs;
    s_probe.kinds.clear();
    s_probe.numbers.clear();
    for (int k = 0; k < argc; k++) {
        s_probe.kinds.push_back(rvalue_kind(&a[k]));
        s_probe.numbers.push_back(rvalue_kind(&a[k]) == VALUE_NUMBER ? a[k].val : -1.0);
        if (rvalue_kind(&a[k]) == VALUE_STRING)
            s_probe.text = a[k].pStr->m_text;
    }
    rvalue_set_real(r, argc);
}

// The sum of three numbers.
void Sum3(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, a[0].val + a[1].val + a[2].val); }
// The kind of its third argument.
void ThirdKind(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, rvalue_kind(&a[2])); }
// Leaves its result alone.
void SetsNothing(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}
// The reference count of its string argument.
void RefCount(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue* a) { rvalue_set_real(r, a[0].pStr->m_refcount); }

// Counts down: 1 while the count lasts, then 0; records the stack size each call sees.
int32_t s_countdown = 0;
std::vector<int32_t> s_stackSizes;
void Countdown(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    if (s_stackSizes.empty() || s_stackSizes.back() != VM_CurrentExec->stackSize)
        s_stackSizes.push_back(VM_CurrentExec->stackSize);
    rvalue_set_real(r, s_countdown-- > 0 ? 1.0 : 0.0);
}

// Runs the inner code object with one argument from inside a running code.
CCode* s_inner = nullptr;
void RunInner(RValue* r, QXObjectBase* self, QXObjectBase*, int, RValue*)
{
    Val nine(9.0);
    VM_ExecuteCode(s_inner, self, self, r, nullptr, 1, &nine.v, 0, nullptr);
}

// Global n's cell.
const RValue* Global(int32_t n) { return Variable_GlobalObject()->PeekSlot(n); }
}  // namespace

// DoRet at top level hands the value over (a typed value as a whole value); DoRet inside a call
// puts the value where the call's arguments were.
TEST_F(VMTest, ReturnsHandTheirValueOver)
{
    Asm plain;
    plain.Int(42).Ret(VMT_INT32);
    std::unique_ptr<CCode> top(MakeCode("top", plain));
    Val r = Run(top.get());
    EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER);
    EXPECT_EQ(r->val, 42.0);

    MakeScripts(1);
    Asm callee;
    callee.Read(-13, 1).Ret();  // its second argument
    SetScript(0, MakeCode("scr_0", callee, 0, 2));
    Val a("a"), b("b");
    SetGlobal(0, &a.v);
    SetGlobal(1, &b.v);
    Asm caller;
    caller.Double(5.5).Read(-5, G(1)).Read(-5, G(0)).Call(100000, 2).Store(-5, G(2)).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> code(MakeCode("caller", caller));
    EXPECT_EQ(Run(code.get())->val, 5.5);  // the two arguments became one value
    EXPECT_EQ(StringOf(Global(2)), "b");
    EXPECT_EQ(b->pStr->m_refcount, 3);  // the test, the global and the stored copy
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(VM_CurrentExec, nullptr);
}

// A called script that runs off its end or leaves by DoExit yields the number 0.
TEST_F(VMTest, ScriptsWithoutAValueYieldZero)
{
    MakeScripts(2);
    Asm empty, exits;
    exits.Exit().Int(5).Ret(VMT_INT32);
    SetScript(0, MakeCode("scr_0", empty));
    SetScript(1, MakeCode("scr_1", exits));
    for (int32_t script : {100000, 100001}) {
        Asm a;
        a.Call(script, 0).Ret();
        std::unique_ptr<CCode> code(MakeCode("caller", a));
        Val r = Run(code.get());
        EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER) << script;
        EXPECT_EQ(r->val, 0.0) << script;
    }
    // DoExit at top level ends the code: nothing is left, the result is untouched.
    Asm top;
    top.Exit().Int(5).Ret(VMT_INT32);
    std::unique_ptr<CCode> code(MakeCode("top", top));
    EXPECT_EQ(Run(code.get())->val, 77.0);
}

// Code that ends with numbers or a string on top has no value to hand over: the result is
// untouched (never those bytes read as a value); a whole value on top is still handed over.
TEST_F(VMTest, EndsWithoutAWholeValueLeaveTheResult)
{
    struct Case {
        const char* name;
        void (*write)(Asm&);
        double expected;
    };
    const Case cases[] = {
        {"four int32 off the end", [](Asm& a) { a.Int(0).Int(0).Int(0).Int(0); }, 77.0},
        {"two doubles then exit", [](Asm& a) { a.Double(0).Double(0).Exit(); }, 77.0},
        {"value under an int32", [](Asm& a) { a.Double(3).Read(-5, G(0)).Int(0).Int(0).Int(0).Int(0); }, 77.0},
        {"value on top off the end", [](Asm& a) { a.Int(0).Read(-5, G(0)); }, 6.0},
        {"value on top then exit", [](Asm& a) { a.Read(-5, G(0)).Exit(); }, 6.0},
    };
    Val six(6.0);
    SetGlobal(0, &six.v);
    for (const Case& c : cases) {
        Asm a;
        c.write(a);
        std::unique_ptr<CCode> code(MakeCode("ends", a));
        Val r = Run(code.get());
        EXPECT_EQ(rvalue_kind(&r.v), VALUE_NUMBER) << c.name;
        EXPECT_EQ(r->val, c.expected) << c.name;
    }
    EXPECT_EQ(Errors(), "");
}

// A run started inside another links under it; afterwards the outer run and its arguments are
// current again.
TEST_F(VMTest, NestedRunsLinkAndUnlink)
{
    const int32_t probe = TestBuiltin("vm_probe", ProbeBuiltin, -1);
    const int32_t nested = TestBuiltin("vm_run_inner", RunInner, 0);
    Asm inner;
    inner.Call(probe, 0).PopNull(VMT_VARIABLE).Read(-13, 0).Ret();
    std::unique_ptr<CCode> innerCode(MakeCode("inner", inner));
    s_inner = innerCode.get();
    Asm outer;
    outer.Call(probe, 0).PopNull(VMT_VARIABLE).Call(nested, 0).Store(-5, G(0));
    outer.Call(probe, 0).PopNull(VMT_VARIABLE).Read(-13, 0).Ret();
    std::unique_ptr<CCode> outerCode(MakeCode("outer", outer));
    s_probe = Probe{};
    Val seven(7.0);
    // The first probe call sees the outer run; keep it, then compare after the inner one.
    Val r = Run(outerCode.get(), {&seven.v});
    EXPECT_EQ(r->val, 7.0);  // the outer argument is current again after the inner run
    EXPECT_EQ(Global(0)->val, 9.0);
    EXPECT_EQ(s_probe.calls, 3);
    EXPECT_EQ(s_probe.parent, nullptr);  // the last probe: the outer run, at top level again
    EXPECT_EQ(s_probe.argCount, 1);
    EXPECT_EQ(VM_CurrentExec, nullptr);
    EXPECT_EQ(VM_CurrentArgs, nullptr);
    EXPECT_EQ(Errors(), "");
}

// The inner run's parent is the outer record, and the outer's child is the inner while it runs.
TEST_F(VMTest, InnerRunSeesItsParent)
{
    const int32_t probe = TestBuiltin("vm_probe", ProbeBuiltin, -1);
    const int32_t nested = TestBuiltin("vm_run_inner", RunInner, 0);
    Asm inner;
    inner.Call(probe, 0).Ret();
    std::unique_ptr<CCode> innerCode(MakeCode("inner", inner));
    s_inner = innerCode.get();
    Asm outer;
    outer.Call(nested, 0).Ret();
    std::unique_ptr<CCode> outerCode(MakeCode("outer", outer));
    s_probe = Probe{};
    Run(outerCode.get());
    ASSERT_NE(s_probe.parent, nullptr);
    EXPECT_EQ(s_probe.parentChild, s_probe.exec);
    EXPECT_EQ(s_probe.argCount, 1);
}

// DoDup: one copy of the top value (a string gains a reference), the copy of the third value,
// and the swap form a = 1, b = 2 turning A, B, C into B, C, A.
TEST_F(VMTest, DupCopiesAndSwaps)
{
    const int32_t refcount = TestBuiltin("vm_refcount", RefCount, 1);
    Val text("text");
    SetGlobal(0, &text.v);
    Asm copies;
    copies.Read(-5, G(0)).Dup(VMT_VARIABLE, 0).Call(refcount, 1).Store(-5, G(1)).PopNull(VMT_VARIABLE);
    copies.Double(1).Double(2).Double(3).Dup(VMT_DOUBLE, 0x8002).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> code(MakeCode("dup", copies));
    EXPECT_EQ(Run(code.get())->val, 1.0);          // the third value from the top
    EXPECT_EQ(Global(1)->val, 4.0);                // the test, the global and two stack copies
    EXPECT_EQ(text->pStr->m_refcount, 2);          // the copies went with the stack

    Val a("A"), b("B"), c("C");
    SetGlobal(0, &a.v);
    SetGlobal(1, &b.v);
    SetGlobal(2, &c.v);
    Asm swap;
    swap.Read(-5, G(2)).Read(-5, G(1)).Read(-5, G(0)).Dup(VMT_VARIABLE, 0x0112);
    swap.Store(-5, G(3)).Store(-5, G(4)).Store(-5, G(5)).Exit();
    std::unique_ptr<CCode> swapper(MakeCode("swap", swap));
    Run(swapper.get());
    EXPECT_EQ(StringOf(Global(3)), "B");
    EXPECT_EQ(StringOf(Global(4)), "C");
    EXPECT_EQ(StringOf(Global(5)), "A");
    // Swaps of typed values are refused.
    Asm typed;
    typed.Double(1).Double(2).Dup(VMT_DOUBLE, 0x0111).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> refused(MakeCode("swap_typed", typed));
    EXPECT_EQ(Run(refused.get())->val, 77.0);
    EXPECT_NE(Errors().find("Argument type 0 currently unhandled by DoDup swap mode"), std::string::npos) << Errors();
}

// DoBranchFalse removes its four bytes whether it branches or not.
TEST_F(VMTest, BranchFalseRemovesItsValueOnBothPaths)
{
    for (int32_t condition : {0, 1}) {
        Asm a;
        a.Double(9.5).Int(condition);
        const int32_t branch = a.Branch(OP_BRANCH_FALSE);
        a.Ret(VMT_DOUBLE);
        a.Aim(branch, a.Here());
        a.Double(2.5).Ret(VMT_DOUBLE);
        std::unique_ptr<CCode> code(MakeCode("branch", a));
        EXPECT_EQ(Run(code.get())->val, condition ? 9.5 : 2.5) << condition;
    }
    // DoBranchTrue and DoBranch backwards: a loop of three rounds counted by a builtin.
    s_countdown = 3;
    const int32_t countdown = TestBuiltin("vm_countdown", Countdown, 0);
    const int32_t probe = TestBuiltin("vm_probe", ProbeBuiltin, -1);
    s_probe = Probe{};
    Asm loop;
    const int32_t top = loop.Here();
    loop.Double(0.5).Call(countdown, 0).Compare(1, VMT_VARIABLE, VMT_DOUBLE);
    const int32_t done = loop.Branch(OP_BRANCH_FALSE);
    loop.Call(probe, 0).PopNull(VMT_VARIABLE);
    loop.Aim(loop.Branch(OP_BRANCH), top);
    loop.Aim(done, loop.Here());
    loop.Exit();
    std::unique_ptr<CCode> code(MakeCode("loop", loop));
    Run(code.get());
    EXPECT_EQ(s_probe.calls, 3);
}

// Builtins: three arguments become one result; a builtin that sets nothing yields 0; missing
// declared arguments read undefined.
TEST_F(VMTest, BuiltinResultsReplaceTheirArguments)
{
    const int32_t sum = TestBuiltin("vm_sum3", Sum3, 3);
    const int32_t nothing = TestBuiltin("vm_sets_nothing", SetsNothing, 0);
    const int32_t probe3 = TestBuiltin("vm_probe3", ProbeBuiltin, 3);
    Val one(1), two(2), four(4);
    SetGlobal(0, &one.v);
    SetGlobal(1, &two.v);
    SetGlobal(2, &four.v);
    Asm a;
    a.Double(4.25).Read(-5, G(2)).Read(-5, G(1)).Read(-5, G(0)).Call(sum, 3).Store(-5, G(3));
    a.Call(nothing, 0).Store(-5, G(4)).Read(-5, G(0)).Call(probe3, 1).PopNull(VMT_VARIABLE).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> code(MakeCode("calls", a));
    s_probe = Probe{};
    EXPECT_EQ(Run(code.get())->val, 4.25);
    EXPECT_EQ(Global(3)->val, 7.0);
    const RValue* zero = Global(4);
    EXPECT_EQ(rvalue_kind(zero), VALUE_NUMBER);
    EXPECT_EQ(zero->val, 0.0);
    ASSERT_EQ(s_probe.kinds.size(), 1u);  // the builtin sees the count it was called with
    EXPECT_EQ(Errors(), "");
    // A builtin declaring three arguments, called with one, reads undefined in the third place.
    const int32_t third = TestBuiltin("vm_third_kind", ThirdKind, 3);
    Asm b;
    b.Read(-5, G(0)).Call(third, 1).Ret();
    std::unique_ptr<CCode> short_call(MakeCode("short_call", b));
    EXPECT_EQ(Run(short_call.get())->val, double(VALUE_UNDEFINED));
}

// The code may store into its arguments: the caller's values stay its own.
TEST_F(VMTest, ArgumentStoresLeaveTheCallersValues)
{
    Val replacement("replacement");
    SetGlobal(0, &replacement.v);
    Asm a;
    a.Read(-5, G(0)).Store(-13, 0).Read(-13, 0).Ret();
    std::unique_ptr<CCode> code(MakeCode("stores_argument", a));
    Val argument("argument");
    Val r = Run(code.get(), {&argument.v});
    EXPECT_EQ(StringOf(&r.v), "replacement");
    EXPECT_STREQ(argument->pStr->m_text, "argument");
    EXPECT_EQ(argument->pStr->m_refcount, 1);
}

// script_execute's form: argument 0 names the script, the rest are its arguments.
TEST_F(VMTest, ScriptExecuteFormCallsTheNamedScript)
{
    MakeScripts(4);
    const int32_t probe = TestBuiltin("vm_probe", ProbeBuiltin, -1);
    Asm body;
    body.Call(probe, 0).PopNull(VMT_VARIABLE).Read(-13, 0).Ret();
    SetScript(3, MakeCode("scr_3", body));
    Val three(3), text("hello");
    SetGlobal(0, &three.v);
    SetGlobal(1, &text.v);
    Asm a;
    a.Read(-5, G(1)).Read(-5, G(0)).Call(499999, 2).Ret();
    std::unique_ptr<CCode> code(MakeCode("caller", a));
    s_probe = Probe{};
    Val r = Run(code.get());
    EXPECT_EQ(StringOf(&r.v), "hello");
    EXPECT_EQ(s_probe.argCount, 1);
    EXPECT_EQ(text->pStr->m_refcount, 3);  // the test, the global, the result
}

// A function value whose "length" is 3 called with one argument gets two undefined ones more;
// a bound function puts its bound arguments first and runs with its bound this.
TEST_F(VMTest, CallableValuesFillAndBindTheirArguments)
{
    MakeScripts(1);
    const int32_t probe = TestBuiltin("vm_probe", ProbeBuiltin, -1);
    Asm body;
    body.Read(-13, 2).Read(-13, 1).Read(-13, 0).Call(probe, 3).Ret();
    SetScript(0, MakeCode("scr_0", body));
    RValue f{};
    RValue_InitMethod(&f);
    CScriptRef* function = static_cast<CScriptRef*>(f.pObj);
    function->word0 = Script_Get(0);
    function->SetPropertyReal("length", 3, 0);
    RValue thisValue{};
    RValue_InitObject(&thisValue);
    Val three(3);
    SetGlobal(0, &f);
    SetGlobal(1, &thisValue);
    SetGlobal(2, &three.v);
    Asm a;
    a.Read(-5, G(2)).Read(-5, G(1)).Read(-5, G(0)).CallValue(1).Ret();
    std::unique_ptr<CCode> code(MakeCode("caller", a));
    s_probe = Probe{};
    Val r = Run(code.get());
    EXPECT_EQ(r->val, 3.0);
    EXPECT_EQ(s_probe.self, thisValue.pObj);
    EXPECT_EQ(s_probe.kinds, (std::vector<uint32_t>{VALUE_NUMBER, VALUE_UNDEFINED, VALUE_UNDEFINED}));

    // Bound: this O and the arguments (1, 2) before the call's (3).
    RValue bound{};
    RValue_InitMethod(&bound);
    CScriptRef* b = static_cast<CScriptRef*>(bound.pObj);
    b->word0 = Script_Get(0);
    RValue o{};
    RValue_InitObject(&o);
    rvalue_init_copy(&b->boundSelf, &o);
    RValue list{}, storage{};
    RValue_InitObject(&list);
    RValue_InitObject(&storage);
    rvalue_set_real(storage.pObj->FindSlot(0), 1);
    rvalue_set_real(storage.pObj->FindSlot(1), 2);
    rvalue_init_copy(list.pObj->FindSlot(1), &storage);
    list.pObj->SetPropertyReal("length", 2, 0);
    b->SetPropertyValue("[[BoundArgs]]", &list, 0);
    SetGlobal(0, &bound);
    s_probe = Probe{};
    Val r2 = Run(code.get());
    EXPECT_EQ(s_probe.self, o.pObj);
    EXPECT_EQ(s_probe.numbers, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Errors(), "");
    for (RValue* v : {&list, &storage, &o, &thisValue})
        QXObjectBase::Dispose(v->pObj);
}

// Calling an unset value throws "Invalid callv target"; a number "Invalid callv target #2",
// unless bad references are ignored; neither call leaves anything behind.
TEST_F(VMTest, InvalidCallTargetsThrow)
{
    g_ObjectSettings.collectorSwitch = true;  // unset values can be pushed without a report
    Asm unset;
    Val five(5);
    SetGlobal(0, &five.v);
    unset.Immediate(1).Read(-5, G(0)).Read(-14, G(0)).CallValue(0).Exit();
    std::unique_ptr<CCode> first(MakeCode("unset_callee", unset));
    Run(first.get());
    EXPECT_NE(Errors().find("Unable to find a handler for exception ReferenceError: Invalid callv target\n"),
              std::string::npos)
        << Errors();
    g_ObjectSettings.collectorSwitch = false;
    errors->Clear();
    Asm number;
    number.Read(-5, G(0)).Read(-5, G(0)).CallValue(0).Exit();
    std::unique_ptr<CCode> second(MakeCode("number_callee", number));
    Run(second.get());
    EXPECT_NE(Errors().find("TypeError: Invalid callv target #2"), std::string::npos) << Errors();
    // A string callee is released when popped (bad references ignored: no error, no leak).
    errors->Clear();
    Val text("not a function");
    SetGlobal(1, &text.v);
    g_DebugSwitches.badRefsIgnore = true;
    Asm string;
    string.Read(-5, G(0)).Read(-5, G(1)).CallValue(0).PopNull(VMT_VARIABLE).Exit();
    std::unique_ptr<CCode> third(MakeCode("string_callee", string));
    Run(third.get());
    g_DebugSwitches.badRefsIgnore = false;
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(text->pStr->m_refcount, 2);  // the test and the global
}

// A call less than 1024 bytes above the block start grows the stack by 16384 bytes, the frames
// moving with it; a recursion 10,000 deep runs; an endless one stops with an error.
TEST_F(VMTest, DeepCallsGrowTheStack)
{
    MakeScripts(1);
    const int32_t countdown = TestBuiltin("vm_countdown", Countdown, 0);
    Asm body;
    body.Double(0.5).Call(countdown, 0).Compare(1, VMT_VARIABLE, VMT_DOUBLE);
    const int32_t done = body.Branch(OP_BRANCH_FALSE);
    body.Call(100000, 0).PopNull(VMT_VARIABLE);
    body.Aim(done, body.Here());
    body.Exit();
    SetScript(0, MakeCode("scr_0", body));
    Asm a;
    a.Double(6.75).Call(100000, 0).PopNull(VMT_VARIABLE).Ret(VMT_DOUBLE);
    std::unique_ptr<CCode> code(MakeCode("caller", a));
    const int32_t blocks = VM_StackBlocksInUse();
    for (int32_t depth : {300, 10000}) {
        s_countdown = depth;
        s_stackSizes.clear();
        EXPECT_EQ(Run(code.get())->val, 6.75) << depth;  // every frame came back intact
        ASSERT_GE(s_stackSizes.size(), 2u) << depth;
        EXPECT_EQ(s_stackSizes[0], 16384);
        EXPECT_EQ(s_stackSizes[1], 32768);
        EXPECT_EQ(VM_StackBlocksInUse(), blocks);
        EXPECT_EQ(Errors(), "");
    }
    s_countdown = 1 << 30;
    EXPECT_EQ(Run(code.get())->val, 77.0);
    EXPECT_NE(Errors().find("Stack overflow in scr_0"), std::string::npos) << Errors();
    EXPECT_EQ(VM_CurrentExec, nullptr);
    EXPECT_EQ(VM_StackBlocksInUse(), blocks);
}

// Script_CallByIndex: the result starts as 0; a script without code runs nothing.
TEST_F(VMTest, ScriptCallByIndex)
{
    MakeScripts(2);
    Asm body;
    body.Read(-13, 0).Ret();
    SetScript(1, MakeCode("scr_1", body));
    Val arg("x");
    RValue* args[] = {&arg.v};
    Val r;
    Script_CallByIndex(nullptr, nullptr, &r.v, 1, 1, args);
    EXPECT_EQ(StringOf(&r.v), "x");
    Val none;
    Script_CallByIndex(nullptr, nullptr, &none.v, 1, 7, args);
    EXPECT_EQ(rvalue_kind(&none.v), VALUE_NUMBER);
    EXPECT_EQ(none->val, 0.0);
}

// An error in interpreted code names the code, the line from its debug table and the line's
// text; without a debug table the line is unknown.
TEST_F(VMTest, ErrorsNameTheSourceLine)
{
    Asm a;
    a.Double(1).PopNull(VMT_DOUBLE).PushLocal(100003).Ret();
    std::unique_ptr<CCode> code(MakeCode("gml_Script_lines", a));
    AttachDebugInfo(code.get(), {{0, 0}, {16, 7}}, "a = 1;\nreturn missing;\n");
    Run(code.get());
    EXPECT_NE(Errors().find("local variable <unknown variable>(100003, -2147483648) not set before reading it.\n"
                            " at gml_Script_lines (line 2) - return missing;\n"),
              std::string::npos)
        << Errors();
    errors->Clear();
    Asm b;
    b.PushLocal(100003).Ret();
    std::unique_ptr<CCode> plain(MakeCode("gml_Script_bare", b));
    Run(plain.get());
    EXPECT_NE(Errors().find(" at gml_Script_bare (line -1) - <unknown source line>"), std::string::npos) << Errors();
}

// The trace switch names every run and every script call on the output console.
TEST_F(VMTest, TraceNamesRunsAndScriptCalls)
{
    MakeScripts(1);
    Asm body;
    body.Exit();
    SetScript(0, MakeCode("scr_traced", body));
    Asm a;
    a.Call(100000, 0).Ret();
    std::unique_ptr<CCode> code(MakeCode("gml_Object_tracer", a));
    OutputCapture out;
    g_VMTrace = true;
    Run(code.get());
    g_VMTrace = false;
    std::string all;
    for (const std::string& line : out.lines())
        all += line;
    EXPECT_EQ(all, "script = gml_Object_tracer\nscript call = scr_0\n");
}
