// vm/vm_handlers.h: the handler table (one entry per opcode) and the handlers of each
// instruction family. A family lives in a file of its own (vm_push.cpp, vm_pop.cpp,
// vm_flow.cpp, vm_call.cpp, vm_compare.cpp); a family not built yet has null entries in the
// table (vm_handler_table.cpp), and preparation refuses code that uses it.
#pragma once
#include "vm/vm_buffer.h"

// One opcode: the handler's name (for messages) and the handler, or null while its family is
// not part of the interpreter.
struct VMOpcodeInfo {
    const char* name;
    VMHandler handler;
};
extern const VMOpcodeInfo g_VMOpcodes[kVMOpcodeCount];
// The special handlers preparation picks for common forms (null where not built): the
// int32-to-number conversion and the break word.
extern const VMHandler g_VMConvIntToVariable;
extern const VMHandler g_VMBreak;

// Prepares a buffer once: its handler array and handler index. Malformed code (an unknown or
// unsupported opcode, an operand running past the end or missing, a branch outside the code or
// into an operand, a builtin index outside the builtin table) is refused: null when prepared,
// else the refusal's text naming the code and the offset (a static text, valid until the next
// refusal).
const char* VM_PrepareCode(VMBuffer* buffer, const char* name);
// True when offset is the start of an instruction of a prepared buffer, or its end.
bool VM_IsInstructionStart(const VMBuffer* buffer, int32_t offset);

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
