// vm/vm_operands.cpp: typed operands, their resolution and errors, result slots, and defined
// integer truncation, division and remainder.
#include "vm/vm_operands.h"

#include "core/value_convert.h"
#include "vm/vm_buffer.h"
#include "vm/vm_exec.h"
#include "vm/vm_stack.h"

namespace {
// The whole kind word of a value slot (flags bits included: a kind above 13 is malformed).
uint32_t KindWord(const uint8_t* p) { return VMS_Word(p + 12); }
}  // namespace

// Typed slots as they are; a variable by its kind word.
bool VM_ReadOperand(VMExec* e, uint32_t type, const uint8_t* p, bool right, const VMOperandTexts& t, VMOperand* out)
{
    *out = VMOperand{};
    out->type = type;
    switch (type) {
    case VMT_DOUBLE: out->d = VMS_Double(p); return true;
    // Widened into d, so a float operand's value is read from the same field as a double's, while
    // type still says VMT_FLOAT.
    case VMT_FLOAT: out->d = double(VMS_Float(p)); return true;
    case VMT_INT32:
    case VMT_BOOL: out->n = VMS_Int32(p); return true;
    case VMT_INT64: out->n = VMS_Int64(p); return true;
    case VMT_STRING:
        if (const char* text = right ? t.rightTypedString : t.leftTypedString) {
            VM_Error(e, "%s", text);
            return false;
        }
        out->s = VMS_String(p);
        return true;
    case VMT_VARIABLE: break;
    default: return true;  // no slot: matches no computation
    }
    // Set before the kind is looked at, so an operand that fails below keeps type VMT_VARIABLE
    // with this flag on.
    out->variable = true;
    const char* const* failed = right ? t.right : t.left;
    const RValue v = VMS_Value(p);
    // Switching on the whole word means a known kind with any extra bit set matches no case and
    // ends as malformed.
    switch (KindWord(p)) {
    case VALUE_NUMBER:
    // A bool held in a variable becomes a double read from val, unlike a typed bool slot, which
    // keeps VMT_BOOL and its integer in n.
    case VALUE_BOOL: out->type = VMT_DOUBLE; out->d = v.val; return true;
    case VALUE_INT32: out->type = VMT_INT32; out->n = v.v32; return true;
    case VALUE_INT64: out->type = VMT_INT64; out->n = v.v64; return true;
    case VALUE_STRING:
        if (const char* text = right ? t.rightVariableString : t.leftVariableString) {
            VM_Error(e, "%s", text);
            return false;
        }
        out->type = VMT_STRING;
        out->s = v.pStr;
        return true;
    // The indexes 0 to 3 follow the order of VM_VARIABLE_TEXTS: array, pointer, undefined,
    // malformed.
    case VALUE_ARRAY: VM_Error(e, "%s", failed[0]); return false;
    case VALUE_PTR: VM_Error(e, "%s", failed[1]); return false;
    case VALUE_UNDEFINED: VM_Error(e, "%s", failed[2]); return false;
    default: VM_Error(e, "%s", failed[3]); return false;
    }
}

// The stack checked, then right and left.
bool VM_ReadOperandPair(VMExec* e, uint32_t word, const uint8_t* sp, const VMOperandTexts& t, VMOperand* left,
                        VMOperand* right, int32_t* bytes)
{
    // The right operand lies at sp and the left one directly above it. With an int32 right and a
    // variable left, the left is read at sp + 4 and *bytes is 20.
    const uint32_t rightType = VM_Type1(word), leftType = VM_Type2(word);
    const int32_t rightSize = VM_TypeSlotSize(int32_t(rightType));
    *bytes = rightSize + VM_TypeSlotSize(int32_t(leftType));
    // The && chain stops at the first failure, so only one error is reported, and a bad right
    // operand hides a bad left one.
    return VM_StackHolds(e, sp, *bytes, t.name) && VM_ReadOperand(e, rightType, sp, true, t, right) &&
           VM_ReadOperand(e, leftType, sp + rightSize, false, t, left);
}

// By the pair alone (not by what variables resolve to).
VMPlacement VM_ResultPlacement(uint32_t opcode, uint32_t pair)
{
    // Relies on the bitwise and shift opcodes being numbered contiguously from OP_AND to OP_SHR.
    const bool bitwise = opcode >= OP_AND && opcode <= OP_SHR;
    // The high digit is the left type and the low digit the right: 0x52 is a variable on the left
    // and an int32 on the right.
    switch (pair) {
    case 0x00: case 0x02: case 0x03: case 0x20: case 0x23: case 0x30: case 0x32: case 0x33: return VMPLACE_RAW8;
    case 0x22: return VMPLACE_RAW4;
    case 0x44: return bitwise ? VMPLACE_RAW4 : VMPLACE_NONE;
    case 0x66: return opcode == OP_ADD ? VMPLACE_STRING : VMPLACE_NONE;
    case 0x05: case 0x25: case 0x35: case 0x50: case 0x52: case 0x53: case 0x55: return VMPLACE_VALUE;
    case 0x56: case 0x65: return opcode == OP_ADD || opcode == OP_MUL ? VMPLACE_VALUE : VMPLACE_NONE;
    case 0x45: case 0x54: return opcode == OP_AND || opcode == OP_OR ? VMPLACE_VALUE : VMPLACE_NONE;
    // Pairs with a float (type 1) also end here, as no case above has the digit 1.
    default: return VMPLACE_NONE;
    }
}

// Raw bytes, a string pointer, or a value of the result's kind.
void VM_WriteResult(uint8_t* p, VMPlacement placement, const VMResult& r)
{
    switch (placement) {
    case VMPLACE_RAW4: VMS_SetInt32(p, int32_t(r.n)); return;
    case VMPLACE_RAW8:
        // Any other result type is stored as a full int64, so an int32 result is widened with its
        // sign.
        if (r.type == VMT_DOUBLE)
            VMS_SetDouble(p, r.d);
        else
            VMS_SetInt64(p, r.n);
        return;
    case VMPLACE_STRING: VMS_SetString(p, r.s); return;
    case VMPLACE_VALUE: {
        RValue v{{0.0}, 0, VALUE_NUMBER};
        switch (r.type) {
        case VMT_DOUBLE: v.val = r.d; break;
        // Clearing v64 first leaves no stale bytes beside the 4-byte v32 in the shared payload.
        case VMT_INT32: v.v64 = 0; v.v32 = int32_t(r.n); v.kind = VALUE_INT32; break;
        case VMT_INT64: v.v64 = r.n; v.kind = VALUE_INT64; break;
        case VMT_BOOL: v.val = r.n != 0 ? 1.0 : 0.0; v.kind = VALUE_BOOL; break;
        case VMT_STRING: v.pStr = r.s; v.kind = VALUE_STRING; break;
        default: break;
        }
        VMS_SetValue(p, &v);
        return;
    }
    case VMPLACE_NONE: return;
    }
}

// The value core's truncations.
int64_t VM_Trunc64(double d) { return Value_DoubleToInt64(d); }
int32_t VM_Trunc32(double d) { return Value_DoubleToInt32(d); }

// Quotients and remainders with the wrapping -1 case.
int32_t VM_Div32(int32_t a, int32_t b) { return b == -1 ? int32_t(0u - uint32_t(a)) : a / b; }
// Negating in unsigned arithmetic wraps, where dividing the most negative value by -1 would
// overflow, which C++ leaves undefined.
int64_t VM_Div64(int64_t a, int64_t b) { return b == -1 ? int64_t(0ull - uint64_t(a)) : a / b; }
// The remainder by -1 is 0 for every dividend, so the undefined case is never computed. Otherwise
// the sign follows the dividend: -7 by 3 gives -1.
int32_t VM_Rem32(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
int64_t VM_Rem64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }
