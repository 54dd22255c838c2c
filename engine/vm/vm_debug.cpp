// vm/vm_debug.cpp: the breakpoint table, arming and disarming it, the stepping state and the
// stop decision of the debug loop, and the break hooks that connect them to the break
// instruction.
#include "vm/vm_debug.h"

#include "core/mem.h"
#include "vm/vm_break.h"
#include "vm/vm_debug_info.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_stack.h"

#include <cstring>

VMStepState g_VMStep;
bool g_VMDebugLoop = false;

namespace {
VMBreakpoint s_table[kVMBreakpointSlots];
bool s_armed = false;  // the break words are in the code
double (*s_evaluate)(const uint8_t*, int32_t) = nullptr;
void (*s_pause)() = nullptr;

// The instruction word of an entry.
uint8_t* Address(const VMBreakpoint& b) { return b.buffer->code + b.offset; }

// An entry emptied; while armed, its instruction gets its own word back first.
void Free(VMBreakpoint* b)
{
    if (s_armed && b->buffer)
        std::memcpy(Address(*b), &b->saved, 4);
    MemFree(b->condition);
    *b = VMBreakpoint{};
}

// The usable entry of an instruction, or null.
VMBreakpoint* Find(const VMBuffer* buffer, int32_t offset)
{
    for (int32_t i = 0; i < kVMBreakpointUsable; ++i)
        if (s_table[i].buffer && s_table[i].buffer == buffer && s_table[i].offset == offset)
            return &s_table[i];
    return nullptr;
}

// The break instruction's hooks over the table and the installed evaluator and pause.
bool HookFind(const uint8_t* address, const uint8_t** condition, int32_t* length)
{
    const VMBreakpoint* b = VM_FindBreakpoint(address);
    if (!b)
        return false;
    *condition = b->condition;
    *length = b->conditionLength;
    return true;
}
double HookEvaluate(const uint8_t* condition, int32_t length) { return s_evaluate ? s_evaluate(condition, length) : 1.0; }
void HookPause()
{
    if (s_pause)
        s_pause();
}
const VMBreakHooks kHooks = {HookFind, HookEvaluate, VM_DisarmBreakpoints, VM_ArmBreakpoints, HookPause};
}  // namespace

// One entry.
const VMBreakpoint* VM_Breakpoint(int32_t i) { return i >= 0 && i < kVMBreakpointSlots ? &s_table[i] : nullptr; }

// Every entry free.
void Breakpoint_ClearAll()
{
    for (VMBreakpoint& b : s_table)
        Free(&b);
}

// A new entry in the first free place of the usable ones, on an instruction start only.
bool Breakpoint_Add(VMBuffer* buffer, int32_t offset, const uint8_t* condition, int32_t conditionLength)
{
    if (!buffer || !buffer->code || offset < 0 || offset > buffer->size - 4)
        return false;
    if (!buffer->handlerIndex && VM_PrepareCode(buffer, "breakpoint"))
        return false;
    if (!VM_IsInstructionStart(buffer, offset) || Find(buffer, offset))
        return false;
    for (int32_t i = 0; i < kVMBreakpointUsable; ++i) {
        VMBreakpoint& b = s_table[i];
        if (b.buffer)
            continue;
        b.buffer = buffer;
        b.offset = offset;
        b.saved = VMS_Word(buffer->code + offset);
        if (condition && conditionLength > 0) {
            b.condition = static_cast<uint8_t*>(MEM_ALLOC(size_t(conditionLength)));
            std::memcpy(b.condition, condition, size_t(conditionLength));
            b.conditionLength = conditionLength;
        }
        return true;
    }
    return false;
}

// The entry freed.
bool Breakpoint_Remove(VMBuffer* buffer, int32_t offset)
{
    VMBreakpoint* b = Find(buffer, offset);
    if (!b)
        return false;
    Free(b);
    return true;
}

// Entries 0 to 254 by the address of their word.
const VMBreakpoint* VM_FindBreakpoint(const uint8_t* address)
{
    for (int32_t i = 0; i < kVMBreakpointUsable; ++i)
        if (s_table[i].buffer && Address(s_table[i]) == address)
            return &s_table[i];
    return nullptr;
}

// The break word over every used entry.
void VM_ArmBreakpoints()
{
    s_armed = true;
    for (const VMBreakpoint& b : s_table)
        if (b.buffer) {
            const uint32_t word = kVMBreakpointWord;
            std::memcpy(Address(b), &word, 4);
        }
}

// The saved words back, last entry first.
void VM_DisarmBreakpoints()
{
    s_armed = false;
    for (int32_t i = kVMBreakpointSlots - 1; i >= 0; --i)
        if (s_table[i].buffer)
            std::memcpy(Address(s_table[i]), &s_table[i].saved, 4);
}

// Entries of a dying buffer dropped (their words restored while armed: the bytes may be the
// game data's, which outlive the buffer).
void VM_ForgetBreakpoints(const VMBuffer* buffer)
{
    for (VMBreakpoint& b : s_table)
        if (b.buffer == buffer)
            Free(&b);
}

// Sum of call depth + 1 over the chain.
int32_t VM_StepDepth(const VMExec* exec)
{
    int32_t depth = 0;
    for (const VMExec* e = exec; e; e = e->parent)
        depth += e->callDepth + 1;
    return depth;
}

// The line of an instruction of the record.
int32_t VM_LineAt(const VMExec* exec, int32_t offset)
{
    return VM_GetSourceLineNumber(VM_FindDebugLocation(exec->debugTable, offset), exec->source, nullptr);
}

// Stepping from where the running code stands.
void VM_BeginStep(int32_t mode)
{
    const VMExec* e = VM_CurrentExec;
    g_VMStep.line = e ? VM_LineAt(e, e->currentInstruction) : -1;
    g_VMStep.source = e ? e->source : nullptr;
    g_VMStep.depth = e ? VM_StepDepth(e) : 0;
    g_VMStep.mode = mode;
}

// Mode 0 stops at any other line, 1 at another line no deeper, 2 in another source no deeper.
bool VM_DebugStopDue(VMExec* e, int32_t offset)
{
    VMStepState& s = g_VMStep;
    if (s.mode >= 0 && e->source) {
        const int32_t line = VM_LineAt(e, offset);
        const bool otherSource = e->source != s.source;
        if (otherSource || line != s.line) {
            const bool shallow = VM_StepDepth(e) <= s.depth;
            if (s.mode == 0 || (s.mode == 2 ? otherSource && shallow : shallow))
                s.breakRequest = true;
        }
    }
    if (!s.breakRequest)
        return false;
    s.breakRequest = false;
    s.mode = -1;
    return true;
}

// The break instruction's hooks over this table.
void VM_InstallDebugHooks(double (*evaluate)(const uint8_t*, int32_t), void (*pause)())
{
    s_evaluate = evaluate;
    s_pause = pause;
    VM_SetBreakHooks(&kHooks);
}
