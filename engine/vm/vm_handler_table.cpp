// vm/vm_handler_table.cpp: the handler table, one entry per opcode. The arithmetic, bitwise,
// unary, conversion, with and break families are not part of the interpreter yet: their entries
// are null, and preparation refuses code that uses them with a message naming the opcode.
#include "vm/vm_handlers.h"

const VMOpcodeInfo g_VMOpcodes[kVMOpcodeCount] = {
    {"Push", VM_Push},
    {"DoPushLocal", VM_DoPushLocal},
    {"DoPushGlobal", VM_DoPushGlobal},
    {"DoPushBuiltin", VM_DoPushBuiltin},
    {"DoPushImmediate", VM_DoPushImmediate},
    {"Pop", VM_Pop},
    {"DoDup", VM_DoDup},
    {"DoConv", nullptr},
    {"DoMul", nullptr},
    {"DoDiv", nullptr},
    {"DoRem", nullptr},
    {"DoMod", nullptr},
    {"DoAdd", nullptr},
    {"DoSub", nullptr},
    {"DoAnd", nullptr},
    {"DoOr", nullptr},
    {"DoXor", nullptr},
    {"DoNeg", nullptr},
    {"DoNot", nullptr},
    {"DoShl", nullptr},
    {"DoShr", nullptr},
    {"DoCompare", VM_DoCompare},
    {"DoBranch", VM_DoBranch},
    {"DoBranchTrue", VM_DoBranchTrue},
    {"DoBranchFalse", VM_DoBranchFalse},
    {"DoCall", VM_DoCall},
    {"DoPushEnv", nullptr},
    {"DoPopEnv", nullptr},
    {"DoRet", VM_DoRet},
    {"DoExit", VM_DoExit},
    {"DoPopNull", VM_DoPopNull},
    {"DoPopNull", VM_DoPopNull},
};

const VMHandler g_VMConvIntToVariable = nullptr;
const VMHandler g_VMBreak = nullptr;
