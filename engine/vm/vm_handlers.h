// vm/vm_handlers.h: the handler table (one entry per opcode) and the handlers of each
// instruction family. A family lives in a file of its own (vm_push.cpp, vm_pop.cpp,
// vm_flow.cpp, vm_call.cpp, vm_compare.cpp, vm_arith.cpp, vm_bitwise.cpp, vm_conv.cpp,
// vm_with.cpp, vm_break.cpp); the table is vm_handler_table.cpp.
#pragma once
#include "vm/vm_buffer.h"

#include <cstddef>

// One opcode: the handler's name (for messages) and the handler.
struct VMOpcodeInfo {
    const char* name;
    VMHandler handler;
};
extern const VMOpcodeInfo g_VMOpcodes[kVMOpcodeCount];
// The special handlers preparation picks for common forms: the int32-to-number conversion and
// the break word.
extern const VMHandler g_VMConvIntToVariable;
extern const VMHandler g_VMBreak;

// Prepares a buffer once: its handler array and handler index. Malformed code (an unknown or
// unsupported opcode, an operand running past the end or missing, a branch outside the code or
// into an operand, a builtin index outside the builtin table, stack types that disagree with
// the words) is refused: null when prepared,
// else the refusal's text naming the code and the offset (a static text, valid until the next
// refusal).
const char* VM_PrepareCode(VMBuffer* buffer, const char* name);
// The stack-type check preparation ends with (vm_stack_check.cpp): every path through the code
// finds the slots each instruction's word names, paths agree where they meet, and none reads
// below the code's own values. False with the offset and the reason of the first fault. Fills
// the buffer's resume points (where exactly one value lies on the stack).
bool VM_CheckStackTypes(VMBuffer* buffer, int32_t* offset, char* why, size_t size);
// True when a thrown value may resume at offset of a prepared buffer.
inline bool VM_IsResumePoint(const VMBuffer* b, int32_t offset)
{
    return b && b->resumable && offset >= 0 && offset <= b->size && !(offset & 3) && b->resumable[offset / 4];
}
// True when offset is the start of an instruction of a prepared buffer, or its end.
bool VM_IsInstructionStart(const VMBuffer* buffer, int32_t offset);
// Checks one instruction at an offset on its own (opcode, operand, builtin index); null when it
// may run, else the refusal text.
const char* VM_CheckInstruction(const VMBuffer* buffer, const char* name, int32_t offset, uint32_t word);
// The code offset a branch-like word (branches, DoPushEnv, DoPopEnv) at offset continues at:
// the following instruction plus 4 * count - 4.
int64_t VM_BranchTarget(int32_t offset, uint32_t word);
// Whether a word is DoPopEnv's drop form (it leaves a with block without iterating, no branch).
inline bool VM_IsDropEnv(uint32_t word) { return ((word >> 16) & 0xFF) == 0xF0; }
// Whether a word continues at a branch target: the branches, DoPushEnv, and DoPopEnv but its
// drop form.
bool VM_HasBranchTarget(uint32_t word);

// Push instructions and variable reads (vm_push.cpp).
uint8_t* VM_Push(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoPushLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoPushGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoPushBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// Pop instructions and variable writes (vm_pop.cpp).
uint8_t* VM_Pop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoPopLocalVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoPopNull(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// Flow and stack instructions (vm_flow.cpp).
uint8_t* VM_DoDup(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoBranch(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoBranchTrue(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoBranchFalse(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoRet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoExit(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// Calls (vm_call.cpp).
uint8_t* VM_DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_CallScriptFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_CallBuiltinFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// Comparison (vm_compare.cpp).
uint8_t* VM_DoCompare(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// Arithmetic (vm_arith.cpp).
uint8_t* VM_DoMul(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoDiv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoRem(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoMod(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoAdd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoSub(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// Bitwise, shift and unary instructions (vm_bitwise.cpp).
uint8_t* VM_DoAnd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoOr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoXor(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoNeg(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoNot(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoShl(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoShr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// Conversion (vm_conv.cpp).
uint8_t* VM_DoConv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoConvIntToVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// With blocks (vm_with.cpp): the with record on the value stack is described there.
uint8_t* VM_DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
uint8_t* VM_DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* exec);
// The break instruction (vm_break.cpp): the array index check and the breakpoint stop; with
// redispatch, the instruction a breakpoint replaced is run again from its own code offset.
uint8_t* VM_DoBreak(uint32_t word, uint8_t* sp, VMExec* exec, bool redispatch);
