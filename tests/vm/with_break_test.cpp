// tests/vm/with_break_test.cpp: with blocks in interpreted code (targets, gathering order,
// the record's forms, leaving early, destroyed instances) and the break word (the array index
// check, other sub-codes, the breakpoint stop with a test double of the debugger).
#include "core/error.h"
#include "core/refarray.h"
#include "graphics/d3d_mode.h"
#include "object/active_list.h"
#include "object/instance.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "object/with_iteration.h"
#include "vm/vm_break.h"
#include "vm/vm_harness.h"
#include "vm/vm_stack.h"

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {
// What the body saw: self and other per run.
struct Seen {
    QXObjectBase* self;
    QXObjectBase* other;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen> s_seen;
bool s_destroySelf = false;

// The body's builtin: records self and other (and marks self destroyed when asked).
void RecordSelf(RValue* result, QXObjectBase* self, QXObjectBase* other, int, RValue*)
{
    s_seen.push_back({self, other});
    if (s_destroySelf && self)
        static_cast<CInstance*>(self)->i_marked = 1;
    rvalue_set_real(result, 0);
}

class VMWith : public VMTest {
protected:
    void SetUp() override
    {
        VMTest::SetUp();
        s_seen.clear();
        s_destroySelf = false;
        record = TestBuiltin("test_record_self", RecordSelf, 0);
        ASSERT_TRUE(world->Load({TestObject("o_a"), TestObject("o_b"), TestObject("o_empty")}));
        runner = Instance_Create(1, 0, 0);
        caller = Instance_Create(1, 0, 0);
    }
    void TearDown() override
    {
        ActiveList_Clear();
        VMTest::TearDown();
    }
    // Body: the record call, its value dropped.
    void Body(Asm& a) { a.Call(record, 0).PopNull(VMT_VARIABLE); }
    // A with block over what push leaves (an int32 target, or an object value when the
    // stack-top form is asked for); the record call after it shows self and other restored.
    std::vector<Seen> With(const std::function<void(Asm&)>& push, bool stackTop = false, bool drop = false)
    {
        Asm a;
        push(a);
        const int32_t begin = a.Here();
        a.Word(VM_BranchWord(OP_PUSH_ENV, 1) | (stackTop ? 0x800000u : 0u));
        const int32_t body = a.Here();
        Body(a);
        int32_t leave = -1;
        if (drop) {
            a.Word(VM_Word(OP_POP_ENV, 0, 0xF));
            leave = a.Branch(OP_BRANCH);
        }
        const int32_t end = a.Here();
        a.Branch(OP_POP_ENV);
        a.Aim(begin, end);
        a.Aim(end, body);
        if (drop)
            a.Aim(leave, a.Here());
        Body(a);
        a.Exit();
        std::unique_ptr<CCode> code(MakeCode("with", a));
        s_seen.clear();
        VM_ExecuteCode(code.get(), runner, caller, nullptr, nullptr, 0, nullptr, 0, nullptr);
        return s_seen;
    }
    std::vector<Seen> WithTarget(int32_t target) { return With([target](Asm& a) { a.Int(target); }); }
    // The runs of the body on the given selves, each with the runner as other, then the
    // runner and caller restored.
    std::vector<Seen> Expect(std::vector<CInstance*> selves)
    {
        std::vector<Seen> out;
        for (CInstance* i : selves)
            out.push_back({i, runner});
        out.push_back({runner, caller});
        return out;
    }

    int32_t record = 0;
    CInstance* runner = nullptr;
    CInstance* caller = nullptr;
};

TEST_F(VMWith, ObjectTargetsVisitInGatheringOrder)
{
    EXPECT_EQ(WithTarget(2), Expect({})) << "an object without instances skips the body";
    EXPECT_EQ(WithTarget(77), Expect({})) << "an object that does not exist";
    CInstance* a = Instance_Create(0, 0, 0);
    EXPECT_EQ(WithTarget(0), Expect({a}));
    CInstance* b = Instance_Create(0, 0, 0);
    EXPECT_EQ(WithTarget(0), Expect({a, b})) << "two run in order";
    CInstance* c = Instance_Create(0, 0, 0);
    EXPECT_EQ(WithTarget(0), Expect({c, b, a})) << "three run from the last";
    // An instance queued for an object change with the same index is visited once.
    InstanceQueue_Add(Frame_ObjectChangeQueue(), b);
    EXPECT_EQ(WithTarget(0), Expect({b, c, a}));
    InstanceQueue_Remove(Frame_ObjectChangeQueue(), b);
    // Destroyed and deactivated instances are left out.
    b->i_marked = 1;
    c->i_deactivated = 1;
    EXPECT_EQ(WithTarget(0), Expect({a}));
    EXPECT_EQ(Errors(), "");
}

TEST_F(VMWith, InstanceSelfOtherAllAndNobody)
{
    CInstance* a = Instance_Create(0, 0, 0);
    EXPECT_EQ(WithTarget(a->i_id), Expect({a}));
    a->i_marked = 1;
    EXPECT_EQ(WithTarget(a->i_id), Expect({})) << "a destroyed instance's id skips the body";
    EXPECT_EQ(WithTarget(999999), Expect({}));
    EXPECT_EQ(WithTarget(TARGET_SELF), Expect({runner}));
    EXPECT_EQ(WithTarget(TARGET_SELF_ALT), Expect({runner}));
    EXPECT_EQ(WithTarget(TARGET_OTHER), (std::vector<Seen>{{caller, runner}, {runner, caller}}))
        << "other: self and other swap, then both come back";
    EXPECT_EQ(WithTarget(TARGET_NOONE), Expect({}));
    EXPECT_EQ(WithTarget(-20), Expect({}));
    // All: the live instances of the room in list order, the last first.
    EXPECT_EQ(WithTarget(TARGET_ALL), Expect({runner, caller}));
    CInstance* d = Instance_Create(0, 0, 0);
    EXPECT_EQ(WithTarget(TARGET_ALL), Expect({d, caller, runner}));
    EXPECT_EQ(Errors(), "");
}

TEST_F(VMWith, LocalAndGlobalTargetsAreErrors)
{
    EXPECT_TRUE(WithTarget(TARGET_LOCAL).empty());
    EXPECT_NE(Errors().find("Cannot use local in with statement"), std::string::npos);
    errors->Clear();
    EXPECT_TRUE(WithTarget(TARGET_GLOBAL).empty());
    EXPECT_NE(Errors().find("Cannot use global in with statement"), std::string::npos);
}

TEST_F(VMWith, StackTopObjectForm)
{
    CInstance* a = Instance_Create(0, 0, 0);
    // The target object as an object value (a global holding it).
    RValue v{{0.0}, 0, VALUE_OBJECT};
    v.pObj = a;
    SetGlobal(0, &v);
    EXPECT_EQ(With([](Asm& x) { x.Read(-5, 100000); }, true), Expect({a}));
    EXPECT_EQ(Errors(), "");
    Val number(3.0);
    SetGlobal(0, &number.v);
    EXPECT_TRUE(With([](Asm& x) { x.Read(-5, 100000); }, true).empty());
    EXPECT_NE(Errors().find("FOo"), std::string::npos);
}

TEST_F(VMWith, LeavingEarlyAndDestroyingInsideTheBody)
{
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    CInstance* c = Instance_Create(0, 0, 0);
    // The drop form after the first run: the array is freed (the leak checker watches) and
    // self and other come back.
    EXPECT_EQ(With([](Asm& x) { x.Int(0); }, false, true), Expect({c}));
    EXPECT_EQ(With([this](Asm& x) { x.Int(runner->i_id); }, false, true), Expect({runner}));
    // An instance destroyed in the body ends its turn; the others still run.
    s_destroySelf = true;
    EXPECT_EQ(WithTarget(0), Expect({c, b, a}));
    EXPECT_TRUE(a->i_marked && b->i_marked && c->i_marked);
    s_destroySelf = false;
    EXPECT_EQ(WithTarget(0), Expect({}));
    EXPECT_EQ(Errors(), "");
}

TEST_F(VMWith, NestedBlocksRestoreTheirOwnSelf)
{
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    CInstance* x = Instance_Create(1, 0, 0);
    // with (o_a) { with (o_b) { record } record }
    Asm s;
    s.Int(0);
    const int32_t outer = s.Here();
    s.Branch(OP_PUSH_ENV);
    const int32_t outerBody = s.Here();
    s.Int(1);
    const int32_t inner = s.Here();
    s.Branch(OP_PUSH_ENV);
    const int32_t innerBody = s.Here();
    Body(s);
    const int32_t innerEnd = s.Here();
    s.Branch(OP_POP_ENV);
    Body(s);
    const int32_t outerEnd = s.Here();
    s.Branch(OP_POP_ENV);
    s.Aim(outer, outerEnd);
    s.Aim(outerEnd, outerBody);
    s.Aim(inner, innerEnd);
    s.Aim(innerEnd, innerBody);
    s.Exit();
    std::unique_ptr<CCode> code(MakeCode("nested", s));
    VM_ExecuteCode(code.get(), runner, caller, nullptr, nullptr, 0, nullptr, 0, nullptr);
    const std::vector<Seen> expected = {{x, a}, {caller, a}, {runner, a}, {a, runner},
                                        {x, b}, {caller, b}, {runner, b}, {b, runner}};
    EXPECT_EQ(s_seen, expected);
    EXPECT_EQ(Errors(), "");
}

// With_BuildObjectList for compiled code: one instance gives an array of only null.
TEST_F(VMWith, BuildObjectListOfOne)
{
    CInstance* a = Instance_Create(0, 0, 0);
    WithState state{runner, caller, nullptr, 0};
    CInstance* self = runner;
    CInstance* other = caller;
    EXPECT_EQ(With_BuildObjectList(&state, &self, &other, 0), 1);
    EXPECT_EQ(self, a);
    EXPECT_EQ(other, runner);
    ASSERT_NE(state.list, nullptr);
    EXPECT_EQ(state.list[0], nullptr);
    With_End(&state, &self, &other);
    EXPECT_EQ(With_BuildObjectList(&state, &self, &other, 2), 0);
}

// The break word.
class VMBreak : public VMTest {
protected:
    Val IndexCheck(int32_t index)
    {
        Asm a;
        a.Int(index).Word(0xFFFFFFFFu).Ret(VMT_INT32);
        std::unique_ptr<CCode> code(MakeCode("index", a));
        return Run(code.get());
    }
};

TEST_F(VMBreak, ArrayIndexCheck)
{
    EXPECT_EQ(IndexCheck(31999)->val, 31999.0);
    EXPECT_EQ(IndexCheck(0)->val, 0.0);
    EXPECT_EQ(Errors(), "");
    IndexCheck(32000);
    EXPECT_NE(Errors().find("Array index must be < 32000"), std::string::npos);
    errors->Clear();
    IndexCheck(-1);
    EXPECT_NE(Errors().find("Array index must be positive"), std::string::npos);
}

TEST_F(VMBreak, OtherSubCodesChangeNothing)
{
    Asm a;
    a.Int(5).Word(0xFFFF0005u).Word(0xFF0F1234u).Ret(VMT_INT32);
    std::unique_ptr<CCode> code(MakeCode("subcode", a));
    EXPECT_EQ(Run(code.get())->val, 5.0);
    EXPECT_EQ(Errors(), "");
}

// Found by the debugger's fuzz entry: a stop word with the operand flag redispatches its own
// operand word, here a branch far before the code; it is refused, never run.
TEST_F(VMBreak, AStopWordsOperandNeverRunsAsAnInstruction)
{
    Asm a;
    a.Word(0xFFD40000u).Word(VM_BranchWord(OP_BRANCH, -131074));
    std::unique_ptr<CCode> code(MakeCode("stop", a));
    Run(code.get());
    EXPECT_NE(Errors().find("the replaced instruction at offset 4 cannot run"), std::string::npos) << Errors();
}

// The debugger double: one breakpoint over a code word, its condition's value, and counts.
struct Debugger {
    uint8_t* at = nullptr;
    uint32_t saved = 0;
    bool hasCondition = true;
    double condition = 0;
    bool conditionFails = false;
    int evaluated = 0, pauses = 0, disarms = 0, arms = 0;
};
Debugger s_debugger;
const uint8_t kCondition[] = {1, 2, 3};

bool FindBreakpoint(const uint8_t* address, const uint8_t** condition, int32_t* length)
{
    if (address != s_debugger.at)
        return false;
    *condition = s_debugger.hasCondition ? kCondition : nullptr;
    *length = s_debugger.hasCondition ? 3 : 0;
    return true;
}
double Evaluate(const uint8_t*, int32_t)
{
    s_debugger.evaluated++;
    if (s_debugger.conditionFails)
        Error_SetCodeErrorFlag(true);
    return s_debugger.condition;
}
void Disarm()
{
    s_debugger.disarms++;
    std::memcpy(s_debugger.at, &s_debugger.saved, 4);
}
void Arm()
{
    s_debugger.arms++;
    const uint32_t word = kVMBreakpointWord;
    std::memcpy(s_debugger.at, &word, 4);
}
void Pause() { s_debugger.pauses++; }
const VMBreakHooks kHooks = {FindBreakpoint, Evaluate, Disarm, Arm, Pause};

TEST_F(VMBreak, BreakpointStop)
{
    VM_SetBreakHooks(&kHooks);
    const bool version2 = g_Version2Mode;
    struct Row {
        const char* what;
        bool version2, hasCondition, fails;
        double condition;
        int pauses, evaluated;
    } rows[] = {
        {"condition 0.5 does not stop", true, true, false, 0.5, 0, 1},
        {"condition 0.51 stops", true, true, false, 0.51, 1, 1},
        {"a failing condition stops", true, true, true, 0.0, 1, 1},
        {"no condition stops", true, false, false, 0.0, 1, 0},
        {"major version 1 stops regardless", false, true, false, 0.0, 1, 0},
    };
    for (const Row& r : rows) {
        Asm a;
        a.Double(1.5).Double(2);
        const int32_t add = a.Here();
        a.Word(kVMBreakpointWord).Ret(VMT_DOUBLE);
        std::unique_ptr<CCode> code(MakeCode("break", a));
        s_debugger = Debugger{};
        s_debugger.at = static_cast<VMBuffer*>(code->vmBuffer)->code + add;
        s_debugger.saved = VM_Word(OP_ADD, VMT_DOUBLE, VMT_DOUBLE);
        s_debugger.hasCondition = r.hasCondition;
        s_debugger.condition = r.condition;
        s_debugger.conditionFails = r.fails;
        g_Version2Mode = r.version2;
        Error_SetCodeErrorFlag(false);
        EXPECT_EQ(Run(code.get())->val, 3.5) << r.what << ": the replaced instruction ran";
        EXPECT_EQ(s_debugger.pauses, r.pauses) << r.what;
        EXPECT_EQ(s_debugger.evaluated, r.evaluated) << r.what;
        EXPECT_EQ(s_debugger.disarms, 1) << r.what;
        EXPECT_EQ(s_debugger.arms, 1) << r.what;
        EXPECT_EQ(VMS_Word(s_debugger.at), kVMBreakpointWord) << r.what << ": armed again";
        EXPECT_FALSE(Error_GetCodeErrorFlag()) << r.what;
    }
    g_Version2Mode = version2;
    VM_SetBreakHooks(nullptr);
    EXPECT_EQ(Errors(), "");
}
}  // namespace
