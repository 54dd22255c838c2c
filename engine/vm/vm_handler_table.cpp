// vm/vm_handler_table.cpp: the handler table, one entry per opcode, and the special forms that
// preparation picks.
#include "vm/vm_handlers.h"

const VMOpcodeInfo g_VMOpcodes[kVMOpcodeCount] = {
    {"Push", VM_Push},
    {"DoPushLocal", VM_DoPushLocal},
    {"DoPushGlobal", VM_DoPushGlobal},
    {"DoPushBuiltin", VM_DoPushBuiltin},
    {"DoPushImmediate", VM_DoPushImmediate},
    {"Pop", VM_Pop},
    {"DoDup", VM_DoDup},
    {"DoConv", VM_DoConv},
    {"DoMul", VM_DoMul},
    {"DoDiv", VM_DoDiv},
    {"DoRem", VM_DoRem},
    {"DoMod", VM_DoMod},
    {"DoAdd", VM_DoAdd},
    {"DoSub", VM_DoSub},
    {"DoAnd", VM_DoAnd},
    {"DoOr", VM_DoOr},
    {"DoXor", VM_DoXor},
    {"DoNeg", VM_DoNeg},
    {"DoNot", VM_DoNot},
    {"DoShl", VM_DoShl},
    {"DoShr", VM_DoShr},
    {"DoCompare", VM_DoCompare},
    {"DoBranch", VM_DoBranch},
    {"DoBranchTrue", VM_DoBranchTrue},
    {"DoBranchFalse", VM_DoBranchFalse},
    {"DoCall", VM_DoCall},
    {"DoPushEnv", VM_DoPushEnv},
    {"DoPopEnv", VM_DoPopEnv},
    {"DoRet", VM_DoRet},
    {"DoExit", VM_DoExit},
    {"DoPopNull", VM_DoPopNull},
    {"DoPopNull", VM_DoPopNull},
};

namespace {
// The break word as a prepared instruction: the break instruction, which runs a replaced
// instruction again from its own offset.
uint8_t* Break(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e) { return VM_DoBreak(word, sp, e, true); }
}  // namespace

const VMHandler g_VMConvIntToVariable = VM_DoConvIntToVariable;
const VMHandler g_VMBreak = Break;
