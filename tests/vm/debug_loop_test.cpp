// tests/vm/debug_loop_test.cpp: the breakpoint table (its 255 usable entries, arming and
// disarming, buffers that go away) and the debug loop's stops: breakpoints armed in prepared
// code, and the three step modes begun from a breakpoint as a debugger begins them.
#include "core/mem.h"
#include "object/code.h"
#include "vm/vm_break.h"
#include "vm/vm_debug.h"
#include "vm/vm_handlers.h"
#include "vm/vm_harness.h"
#include "vm/vm_stack.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {
// What the pause hook saw: the code and offset of each stop.
std::vector<std::pair<const uint8_t*, int32_t>> s_stops;
int32_t s_stepMode = -1;  // the step the first stop begins (-1: none)

void RecordStop()
{
    s_stops.emplace_back(VM_CurrentExec->code, VM_CurrentExec->codeOffset);
    if (s_stops.size() == 1 && s_stepMode >= 0)
        VM_BeginStep(s_stepMode);
}

class VMDebugLoop : public VMTest {
protected:
    void SetUp() override
    {
        VMTest::SetUp();
        Breakpoint_ClearAll();
        g_VMStep = VMStepState{};
        s_stops.clear();
        s_stepMode = -1;
        VM_InstallDebugHooks(nullptr, RecordStop);
        g_VMDebugLoop = true;
    }
    void TearDown() override
    {
        g_VMDebugLoop = false;
        VM_SetBreakHooks(nullptr);
        Breakpoint_ClearAll();
        g_VMStep = VMStepState{};
        VMTest::TearDown();
    }
    // A caller (lines 5 and 6) of script 0 (lines 2 and 3 of another source).
    void MakeCallerAndScript()
    {
        MakeScripts(1);
        Asm body;
        body.Int(1).PopNull(VMT_INT32).Int(2).Ret(VMT_INT32);  // 0, 8 | 12, 20
        CCode* script = MakeCode("scr_0", body);
        AttachDebugInfo(script, {{0, 2}, {12, 4}}, "x\ny\nz\n");
        SetScript(0, script);
        scriptCode = static_cast<VMBuffer*>(script->vmBuffer);
        Asm a;
        a.Call(100000, 0).PopNull(VMT_VARIABLE).Int(7).Ret(VMT_INT32);  // 0, 8 | 12, 20
        caller.reset(MakeCode("caller", a));
        AttachDebugInfo(caller.get(), {{0, 8}, {12, 10}}, "a\nb\nc\nd\ne\nf\n");
        callerCode = static_cast<VMBuffer*>(caller->vmBuffer);
        ASSERT_EQ(VM_PrepareCode(callerCode, "caller"), nullptr);
        ASSERT_EQ(VM_PrepareCode(scriptCode, "scr_0"), nullptr);
    }
    std::unique_ptr<CCode> caller;
    VMBuffer* callerCode = nullptr;
    VMBuffer* scriptCode = nullptr;
};

// The 255 usable entries; the 256th address is never taken, so entry 255 is never found.
TEST_F(VMDebugLoop, TableHoldsTwoHundredFiftyFiveBreakpoints)
{
    Asm a;
    for (int i = 0; i < 300; ++i)
        a.Int16(1);
    std::unique_ptr<CCode> code(MakeCode("many", a));
    VMBuffer* b = static_cast<VMBuffer*>(code->vmBuffer);
    const std::vector<uint8_t> before(b->code, b->code + b->size);
    const uint32_t word255 = VMS_Word(b->code + 4 * 255);
    for (int32_t i = 0; i < 255; ++i)
        ASSERT_TRUE(Breakpoint_Add(b, 4 * i, nullptr, 0)) << i;
    EXPECT_FALSE(Breakpoint_Add(b, 4 * 255, nullptr, 0)) << "the 256th address";
    EXPECT_EQ(VM_Breakpoint(255)->buffer, nullptr);
    EXPECT_EQ(VM_FindBreakpoint(b->code + 4 * 255), nullptr);
    EXPECT_NE(VM_FindBreakpoint(b->code + 4 * 254), nullptr);

    VM_ArmBreakpoints();
    EXPECT_EQ(VMS_Word(b->code), kVMBreakpointWord);
    EXPECT_EQ(VMS_Word(b->code + 4 * 254), kVMBreakpointWord);
    EXPECT_EQ(VMS_Word(b->code + 4 * 255), word255);
    VM_DisarmBreakpoints();
    EXPECT_EQ(std::memcmp(b->code, before.data(), before.size()), 0) << "every word restored";

    // Removing and adding again saves the word anew; a buffer that goes away takes its entries.
    EXPECT_TRUE(Breakpoint_Remove(b, 0));
    EXPECT_FALSE(Breakpoint_Remove(b, 0));
    EXPECT_TRUE(Breakpoint_Add(b, 0, nullptr, 0));
    EXPECT_EQ(VM_FindBreakpoint(b->code)->saved, VMS_Word(b->code));
    code.reset();
    for (int32_t i = 0; i < kVMBreakpointSlots; ++i)
        EXPECT_EQ(VM_Breakpoint(i)->buffer, nullptr) << i;
}

// A buffer over bytes it does not own (the game data's) that goes away while armed leaves
// those bytes as they were; so does clearing an armed table.
TEST_F(VMDebugLoop, ArmedBreakpointsLeaveForeignBytesIntact)
{
    const uint32_t words[] = {VM_Word(OP_PUSH, VMT_INT16, 0, 1), VM_Word(OP_RET, VMT_INT32)};
    uint8_t bytes[8];
    std::memcpy(bytes, words, 8);
    auto* b = new VMBuffer(bytes, 8);
    ASSERT_TRUE(Breakpoint_Add(b, 4, nullptr, 0));
    VM_ArmBreakpoints();
    EXPECT_EQ(VMS_Word(bytes + 4), kVMBreakpointWord);
    delete b;
    EXPECT_EQ(std::memcmp(bytes, words, 8), 0);
    VM_DisarmBreakpoints();

    b = new VMBuffer(bytes, 8);
    ASSERT_TRUE(Breakpoint_Add(b, 0, nullptr, 0));
    VM_ArmBreakpoints();
    Breakpoint_ClearAll();
    EXPECT_EQ(std::memcmp(bytes, words, 8), 0);
    VM_DisarmBreakpoints();
    delete b;
}

// Only instruction starts take breakpoints; a second add keeps the first condition.
TEST_F(VMDebugLoop, BreakpointsOnlyOnInstructions)
{
    Asm a;
    a.Int(5).Int16(1).Ret(VMT_INT32);
    std::unique_ptr<CCode> code(MakeCode("few", a));
    VMBuffer* b = static_cast<VMBuffer*>(code->vmBuffer);
    for (int32_t offset : {-4, 2, 4, 16, 1 << 30})
        EXPECT_FALSE(Breakpoint_Add(b, offset, nullptr, 0)) << offset;
    EXPECT_FALSE(Breakpoint_Add(nullptr, 0, nullptr, 0));
    const uint8_t first[] = {1, 2, 3}, second[] = {9};
    EXPECT_TRUE(Breakpoint_Add(b, 8, first, 3));
    EXPECT_FALSE(Breakpoint_Add(b, 8, second, 1));
    const VMBreakpoint* bp = VM_FindBreakpoint(b->code + 8);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(bp->conditionLength, 3);
    EXPECT_EQ(bp->condition[2], 3);
    Breakpoint_ClearAll();
    VM_ArmBreakpoints();
    EXPECT_EQ(VMS_Word(b->code + 8), VM_Word(OP_PUSH, VMT_INT16, 0, 1)) << "nothing armed after clearing";
}

// An armed breakpoint in prepared code stops in the debug loop, then runs the instruction.
TEST_F(VMDebugLoop, ArmedBreakpointStops)
{
    MakeCallerAndScript();
    ASSERT_TRUE(Breakpoint_Add(callerCode, 12, nullptr, 0));
    VM_ArmBreakpoints();
    EXPECT_EQ(Run(caller.get())->val, 7.0);
    ASSERT_EQ(s_stops.size(), 1u);
    EXPECT_EQ(s_stops[0], std::make_pair(static_cast<const uint8_t*>(callerCode->code), 12));
    EXPECT_EQ(VMS_Word(callerCode->code + 12), kVMBreakpointWord) << "armed again";
    EXPECT_EQ(Errors(), "");
}

// Step into stops at the first other line (inside the call); step over runs the call and stops
// on the caller's next line; step out of the script stops back in the caller.
TEST_F(VMDebugLoop, StepModes)
{
    MakeCallerAndScript();
    struct Row {
        const char* what;
        int32_t mode;
        bool inScript;  // the breakpoint that begins the step
        const VMBuffer* secondCode;
        int32_t secondOffset;
    } rows[] = {
        {"into", 0, false, scriptCode, 0},
        {"over", 1, false, callerCode, 12},
        {"out", 2, true, callerCode, 8},
    };
    for (const Row& r : rows) {
        Breakpoint_ClearAll();
        s_stops.clear();
        s_stepMode = r.mode;
        ASSERT_TRUE(Breakpoint_Add(r.inScript ? scriptCode : callerCode, 0, nullptr, 0)) << r.what;
        VM_ArmBreakpoints();
        EXPECT_EQ(Run(caller.get())->val, 7.0) << r.what;
        VM_DisarmBreakpoints();
        ASSERT_EQ(s_stops.size(), 2u) << r.what;
        EXPECT_EQ(s_stops[1], std::make_pair(static_cast<const uint8_t*>(r.secondCode->code), r.secondOffset)) << r.what;
        EXPECT_EQ(g_VMStep.mode, -1) << r.what << ": a step stops once";
    }
    EXPECT_EQ(Errors(), "");
}

// A pending break request stops code without a source too; stepping needs a source.
TEST_F(VMDebugLoop, BreakRequestWithoutSource)
{
    Asm a;
    a.Int(3).Ret(VMT_INT32);
    std::unique_ptr<CCode> code(MakeCode("plain", a));
    code->source = nullptr;
    g_VMStep.mode = 0;
    g_VMStep.line = 99;
    EXPECT_EQ(Run(code.get())->val, 3.0);
    EXPECT_TRUE(s_stops.empty());
    g_VMStep = VMStepState{};
    g_VMStep.breakRequest = true;
    EXPECT_EQ(Run(code.get())->val, 3.0);
    EXPECT_EQ(s_stops.size(), 1u);
    EXPECT_FALSE(g_VMStep.breakRequest);
}
}  // namespace
