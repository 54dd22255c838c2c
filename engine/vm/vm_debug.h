// vm/vm_debug.h: what the interpreter offers a remote debugger: the breakpoint table (255
// usable entries of a code buffer, an instruction offset in it, the word the break word
// replaced and an optional condition), arming and disarming it, and the stepping state that
// the execution loop consults before every instruction while the debug loop is on.
//
// A breakpoint is only ever placed on an instruction word of a live, prepared code buffer: the
// table holds the buffer and the offset, never a raw address from outside, and a buffer that
// is destroyed takes its breakpoints with it.
#pragma once
#include <cstdint>

struct VMBuffer;
struct VMExec;

inline constexpr int32_t kVMBreakpointSlots = 256;   // entry 255 never takes a breakpoint
inline constexpr int32_t kVMBreakpointUsable = 255;
// The break word the step and break-request stops dispatch in place of an instruction.
inline constexpr uint32_t kVMStepBreakWord = 0xFF0F0000u;

struct VMBreakpoint {
    VMBuffer* buffer = nullptr;  // null: a free entry
    int32_t offset = 0;          // the instruction's code offset
    uint32_t saved = 0;          // the instruction word the break word replaces
    int32_t conditionLength = 0;
    uint8_t* condition = nullptr;  // owned (MemAlloc), null without a condition
};

// The stepping state: StepMode -1 none, 0 into, 1 over, 2 out; the source, line and depth at
// which stepping began; a pending break request.
struct VMStepState {
    int32_t mode = -1;
    const char* source = nullptr;
    int32_t line = -1;
    int32_t depth = 0;
    bool breakRequest = false;
};
extern VMStepState g_VMStep;
// On while a debugger server exists: the execution loop then decodes every word afresh and
// dispatches it through the plain handler table (armed break words take effect) and stops as
// the stepping state asks.
extern bool g_VMDebugLoop;

// The entry at i (0..255).
const VMBreakpoint* VM_Breakpoint(int32_t i);
// Marks all 256 entries free (conditions released).
void Breakpoint_ClearAll();
// Adds a breakpoint at the instruction at offset of the buffer (prepared first when it is not);
// the condition's bytes are copied. False, with nothing added, when the offset is not an
// instruction of the buffer, the address is already present (its condition stays) or the 255
// usable entries are taken. Only while the table is disarmed.
bool Breakpoint_Add(VMBuffer* buffer, int32_t offset, const uint8_t* condition, int32_t conditionLength);
// Removes the breakpoint at that instruction; false when there was none.
bool Breakpoint_Remove(VMBuffer* buffer, int32_t offset);
// The entry (0..254) whose instruction word lies at address, or null.
const VMBreakpoint* VM_FindBreakpoint(const uint8_t* address);
// Writes the break word over every entry's instruction / the saved words back (last first).
void VM_ArmBreakpoints();
void VM_DisarmBreakpoints();
// Forgets every breakpoint of a buffer that is going away (its words are not touched).
void VM_ForgetBreakpoints(const VMBuffer* buffer);

// The stepping depth of the running code: the sum over the exec chain of call depth + 1.
int32_t VM_StepDepth(const VMExec* exec);
// The source line of the record's instruction at offset (-1 when unknown).
int32_t VM_LineAt(const VMExec* exec, int32_t offset);
// Starts stepping in a mode from the running code (none: line -1, no source, depth 0).
void VM_BeginStep(int32_t mode);
// Whether the debug loop stops before the instruction at offset (clears the request and the
// step mode when it does).
bool VM_DebugStopDue(VMExec* exec, int32_t offset);
// Installs the break hooks that tie the break instruction to this table and to the debugger's
// condition evaluator and pause loop (either may be null).
void VM_InstallDebugHooks(double (*evaluate)(const uint8_t* condition, int32_t length), void (*pause)());
