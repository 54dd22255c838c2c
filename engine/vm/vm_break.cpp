// vm/vm_break.cpp: the break instruction: the array index check the compiler places before
// indexed accesses, and the breakpoint stop (condition, debugger pause, the replaced
// instruction run again with every breakpoint disarmed, then re-armed).
#include "vm/vm_break.h"

#include "core/error.h"
#include "graphics/d3d_mode.h"
#include "io/profiler.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_stack.h"

#include <cmath>

namespace {
const VMBreakHooks* s_hooks = nullptr;

// Whether the breakpoint at the break word's address stops: only version-2 data honours
// conditions; a condition stops above 0.5 or when its evaluation fails.
bool ShouldStop(const uint8_t* address)
{
    if (!g_Version2Mode || !s_hooks || !s_hooks->findBreakpoint || !s_hooks->evaluateCondition)
        return true;
    const uint8_t* condition = nullptr;
    int32_t length = 0;
    if (!s_hooks->findBreakpoint(address, &condition, &length) || !condition)
        return true;
    // Only the evaluation's own failure counts: an earlier error's flag is kept aside.
    const bool earlier = Error_GetCodeErrorFlag();
    Error_SetCodeErrorFlag(false);
    const double value = s_hooks->evaluateCondition(condition, length);
    const bool failed = Error_GetCodeErrorFlag();
    Error_SetCodeErrorFlag(earlier);
    return failed || value > 0.5;
}

// The breakpoint stop; the stack pointer the replaced instruction leaves.
uint8_t* Stop(uint8_t* sp, VMExec* e, bool redispatch)
{
    const bool stop = ShouldStop(e->code + e->codeOffset - 4);
    if (stop)
        Profiler_SetPaused(true);
    if (redispatch)
        e->codeOffset -= 4;
    if (s_hooks && s_hooks->disarmAll)
        s_hooks->disarmAll();
    if (stop && s_hooks && s_hooks->pause)
        s_hooks->pause();
    const int32_t at = e->codeOffset;
    if (at < 0 || at + 4 > e->codeSize) {
        VM_Error(e, "DoBreak :: Execution Error - the replaced instruction lies outside the code");
        return sp;
    }
    const uint32_t word = VMS_Word(e->code + at);
    const int32_t size = VM_InstructionSize(word);
    const VMHandler handler = VM_IsBreakWord(word) ? nullptr : g_VMOpcodes[VM_Opcode(word)].handler;
    // The word is checked as the preparation checks code: a stop word the code itself holds
    // (not a breakpoint's) may be followed by anything, and one with an operand flag leaves its
    // own operand word here, which no preparation checked (a branch there jumps anywhere).
    if (!handler || !VM_IsInstructionStart(e->buffer, at) || int64_t(at) + size > e->codeSize ||
        !VM_IsInstructionStart(e->buffer, at + size) || VM_CheckInstruction(e->buffer, "DoBreak", at, word)) {
        VM_Error(e, "DoBreak :: Execution Error - the replaced instruction at offset %d cannot run", at);
        return sp;
    }
    e->codeOffset = at + size;
    e->nextHandler = e->handlerIndex[(at + size) / 4];
    VM_CurrentExec = e;
    sp = handler(word, sp, e->code + at + 4, e);
    VM_CurrentExec = e;
    if (s_hooks && s_hooks->armAll)
        s_hooks->armAll();
    return sp;
}
}  // namespace

// Installs the debugger's hooks.
void VM_SetBreakHooks(const VMBreakHooks* hooks) { s_hooks = hooks; }

// By the sub-code: the index check, the breakpoint stop, or nothing.
uint8_t* VM_DoBreak(uint32_t word, uint8_t* sp, VMExec* e, bool redispatch)
{
    switch (word & 0xFFFF) {
    case kVMBreakIndexCheck: {
        if (!VM_StackHolds(e, sp, 4, "DoBreak"))
            return sp;
        const int32_t index = VMS_Int32(sp);
        if (index < 0)
            VM_Error(e, "Array index must be positive");
        else if (index >= kVMArrayIndexLimit)
            VM_Error(e, "Array index must be < %d", kVMArrayIndexLimit);
        return sp;
    }
    case kVMBreakStop: return Stop(sp, e, redispatch);
    default: return sp;
    }
}
