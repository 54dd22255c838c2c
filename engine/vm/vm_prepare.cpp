// vm/vm_prepare.cpp: code preparation: every instruction becomes one handler pointer (with the
// common special forms chosen once), and malformed code is refused before it can run.
#include "core/builtin_table.h"
#include "core/mem.h"
#include "vm/vm_handlers.h"
#include "vm/vm_stack.h"

#include <cstdarg>
#include <cstdio>

namespace {
char s_refusal[512];

// Formats a refusal naming the code and the offset.
const char* Refuse(const char* name, int32_t offset, const char* format, ...) __attribute__((format(printf, 3, 4)));
const char* Refuse(const char* name, int32_t offset, const char* format, ...)
{
    char why[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(why, sizeof why, format, ap);
    va_end(ap);
    std::snprintf(s_refusal, sizeof s_refusal, "Bytecode of %s refused at offset %d: %s", name && *name ? name : "<unknown>",
                  offset, why);
    return s_refusal;
}

// Whether an instruction reads its operand (and so must have one).
bool NeedsOperand(uint32_t word)
{
    switch (VM_Opcode(word)) {
    case OP_PUSH: {
        const uint32_t t = VM_Type1(word);
        return t <= VMT_EVAL_STRING && t != VMT_VARIABLE;
    }
    case OP_PUSH_LOCAL:
    case OP_PUSH_GLOBAL:
    case OP_PUSH_BUILTIN:
        return true;
    case OP_CALL:
        return VM_Type1(word) == VMT_INT32;
    default:
        return false;
    }
}

// The handler of a checked instruction, with the special forms.
VMHandler Choose(uint32_t word, const uint8_t* operand)
{
    const uint32_t op = VM_Opcode(word);
    if (op == OP_POP && (word & 0xFFFFFF) == 0x55FFF9 && VM_HasOperand(word))
        return VM_DoPopLocalVariable;
    if (op == OP_CONV && (word & 0xFF0F00) == 0x520000 && g_VMConvIntToVariable)
        return g_VMConvIntToVariable;
    if (op == OP_CALL && VM_Type1(word) == VMT_INT32) {
        const int32_t index = VMS_Int32(operand);
        if (index >= FUNCTION_SCRIPT_BASE && index < FUNCTION_SCRIPT_BASE + 399999)
            return VM_CallScriptFast;
        if (index < FUNCTION_SCRIPT_BASE)
            return VM_CallBuiltinFast;
        return VM_DoCall;  // script_execute's form, extension functions
    }
    return g_VMOpcodes[op].handler;
}

}  // namespace

// Checks one instruction at offset o on its own; null when it may run.
const char* VM_CheckInstruction(const VMBuffer* b, const char* name, int32_t o, uint32_t word)
{
    const uint32_t op = VM_Opcode(word);
    if (!VM_IsBreakWord(word) && !g_VMOpcodes[op].handler)
        return Refuse(name, o, "opcode %u (%s) is not supported by this interpreter", op, g_VMOpcodes[op].name);
    const int32_t size = VM_InstructionSize(word);
    if (int64_t(o) + size > b->size)
        return Refuse(name, o, "the operand runs past the end of the code (%d bytes)", b->size);
    // An operand type without bytes (8 to 15) is no operand to an instruction that reads one.
    if (NeedsOperand(word) && (!VM_HasOperand(word) || VM_InstructionSize(word) < 8))
        return Refuse(name, o, "%s needs an operand", g_VMOpcodes[op].name);
    if (op == OP_CALL && VM_Type1(word) == VMT_INT32) {
        const int32_t index = VMS_Int32(b->code + o + 4);
        TBuiltinFunction fn = nullptr;
        if (index < FUNCTION_SCRIPT_BASE && (!builtin_get_info(index, nullptr, &fn, nullptr) || !fn))
            return Refuse(name, o, "builtin index %d is outside the builtin table (%d builtins)", index, builtin_count());
    }
    return nullptr;
}

// The handlers' own rule: next instruction + 4 * count - 4.
int64_t VM_BranchTarget(int32_t o, uint32_t word)
{
    return int64_t(o) + VM_InstructionSize(word) + 4 * int64_t(VM_BranchCount(word)) - 4;
}

// Branches, with blocks' two ends (the drop form aside).
bool VM_HasBranchTarget(uint32_t word)
{
    if (VM_IsBreakWord(word))
        return false;
    const uint32_t op = VM_Opcode(word);
    return (op >= OP_BRANCH && op <= OP_BRANCH_FALSE) || op == OP_PUSH_ENV || (op == OP_POP_ENV && !VM_IsDropEnv(word));
}

// Start of an instruction, or the end of the code.
bool VM_IsInstructionStart(const VMBuffer* b, int32_t offset)
{
    if (!b || !b->handlerIndex || offset < 0 || offset > b->size || (offset & 3))
        return false;
    return offset == 0 || b->handlerIndex[offset / 4] != 0;
}

// Counts and checks, allocates, fills, then checks every branch target.
const char* VM_PrepareCode(VMBuffer* b, const char* name)
{
    if (b->handlers)
        return nullptr;
    if (b->size < 0 || (b->size & 3) || (b->size > 0 && !b->code))
        return Refuse(name, 0, "the code size %d is not a whole number of words", b->size);
    int32_t count = 0;
    for (int32_t o = 0; o < b->size; count++) {
        const uint32_t word = VMS_Word(b->code + o);
        if (const char* why = VM_CheckInstruction(b, name, o, word))
            return why;
        o += VM_InstructionSize(word);
    }
    b->handlers = static_cast<VMHandler*>(MEM_CALLOC(sizeof(VMHandler) * size_t(count + 1)));
    b->handlerIndex = static_cast<int32_t*>(MEM_CALLOC(sizeof(int32_t) * size_t(b->size / 4 + 1)));
    int32_t i = 0;
    for (int32_t o = 0; o < b->size; i++) {
        const uint32_t word = VMS_Word(b->code + o);
        b->handlerIndex[o / 4] = i;
        b->handlers[i] = VM_IsBreakWord(word) ? g_VMBreak : Choose(word, b->code + o + 4);
        o += VM_InstructionSize(word);
    }
    b->handlerIndex[b->size / 4] = i;
    for (int32_t o = 0; o < b->size;) {
        const uint32_t word = VMS_Word(b->code + o);
        if (VM_HasBranchTarget(word)) {
            const int64_t target = VM_BranchTarget(o, word);
            if (target < 0 || target > b->size || !VM_IsInstructionStart(b, int32_t(target))) {
                b->Unprepare();
                return Refuse(name, o, "the branch to %lld lies outside the code or inside an instruction",
                              static_cast<long long>(target));
            }
        }
        o += VM_InstructionSize(word);
    }
    int32_t at = 0;
    char why[256];
    if (!VM_CheckStackTypes(b, &at, why, sizeof why)) {
        b->Unprepare();
        return Refuse(name, at, "%s", why);
    }
    return nullptr;
}
