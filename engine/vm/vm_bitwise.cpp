// vm/vm_bitwise.cpp: the bit and unary instructions in their typed mode: DoAnd, DoOr and DoXor
// (also the logical operators of typed bools), DoShl and DoShr with counts masked to the
// shifted width, and DoNeg and DoNot in place. Their ECMAScript mode belongs to the
// script-object runtime (vm_script_bridge).
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_operands.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"

#include <cstring>

namespace {
enum class Op { And, Or, Xor, Shl, Shr };

const VMOperandTexts kAnd = {"DoAnd",
                             VM_STRING_TEXT("DoAnd", "::"),
                             VM_STRING_TEXT("DoAnd", ":1:"),
                             VM_STRING_TEXT("DoAnd", "::"),
                             VM_STRING_TEXT("DoAnd", ":2:"),
                             VM_VARIABLE_TEXTS("DoAnd", ":1:"),
                             VM_VARIABLE_TEXTS("DoAnd", ":2:"),
                             "DoAnd :: Execution Error"};
const VMOperandTexts kOr = {"DoOr",
                            VM_STRING_TEXT("DoOr", "::"),
                            VM_STRING_TEXT("DoOr", ":1:"),
                            VM_STRING_TEXT("DoOr", ":2:"),
                            VM_STRING_TEXT("DoOr", ":2:"),
                            VM_VARIABLE_TEXTS("DoOr", ":1:"),
                            VM_VARIABLE_TEXTS("DoOr", ":2:"),
                            "DoOr :: Execution Error"};
const VMOperandTexts kXor = {"DoXor",
                             VM_STRING_TEXT("DoXor", ":1:"),
                             VM_STRING_TEXT("DoXor", ":1:"),
                             VM_STRING_TEXT("DoXor", ":2:"),
                             VM_STRING_TEXT("DoXor", ":2:"),
                             VM_VARIABLE_TEXTS("DoXor", ":1:"),
                             VM_VARIABLE_TEXTS("DoXor", ":2:"),
                             "DoXor :: Execution Error"};
const VMOperandTexts kShl = {"DoShl",
                             VM_STRING_TEXT("DoShl", "::"),
                             VM_STRING_TEXT("DoShl", "::"),
                             VM_STRING_TEXT("DoShl", ":2:"),
                             VM_STRING_TEXT("DoShl", ":2:"),
                             VM_VARIABLE_TEXTS("DoShl", "::"),
                             VM_VARIABLE_TEXTS("DoShl", ":2:"),
                             "DoShl :: Execution Error"};
const VMOperandTexts kShr = {"DoShr",
                             VM_STRING_TEXT("DoShr", ":1:"),
                             VM_STRING_TEXT("DoShr", ":1:"),
                             VM_STRING_TEXT("DoShr", ":2:"),
                             VM_STRING_TEXT("DoShr", ":2:"),
                             VM_VARIABLE_TEXTS("DoShr", ":1:"),
                             VM_VARIABLE_TEXTS("DoShr", ":2:"),
                             "DoShr :: Execution Error"};

// An operand as a 64-bit integer: doubles truncated, int32 and bool sign-extended.
int64_t Whole(const VMOperand& o) { return o.type == VMT_DOUBLE ? VM_Trunc64(o.d) : o.n; }

// DoAnd, DoOr, DoXor of an effective pair; false when the pair has no computation.
bool Logic(Op op, uint32_t pair, const VMOperand& l, const VMOperand& r, VMResult* out)
{
    int64_t a = Whole(l), b = Whole(r);
    switch (pair) {
    case 0x22: out->type = VMT_INT32; break;
    case 0x23: case 0x32: case 0x33: out->type = VMT_INT64; break;
    case 0x00: case 0x02: case 0x03: case 0x20: case 0x30: out->type = VMT_DOUBLE; break;
    case 0x04: case 0x40:
        if (op == Op::Xor)
            return false;
        out->type = VMT_DOUBLE;
        if (op == Op::Or) {  // the bool side counts as 1 only when it is exactly 1
            if (pair == 0x04)
                b = b == 1;
            else
                a = a == 1;
        }
        break;
    case 0x44: {
        out->type = VMT_BOOL;
        const bool x = a != 0, y = b != 0;
        out->n = op == Op::And ? x && y : op == Op::Or ? x || y : x != y;
        return true;
    }
    default: return false;
    }
    const int64_t v = op == Op::And ? a & b : op == Op::Or ? a | b : a ^ b;
    if (out->type == VMT_DOUBLE)
        out->d = double(v);
    else
        out->n = out->type == VMT_INT32 ? int64_t(int32_t(v)) : v;
    return true;
}

// DoShl and DoShr: the shifted value by the masked count; the unsigned flag clears the top bit
// of the result at its width. False when the pair has no computation.
bool Shift(Op op, bool clearTop, uint32_t pair, const VMOperand& l, const VMOperand& r, VMResult* out)
{
    bool wide = true;
    switch (pair) {
    case 0x00: case 0x02: case 0x03: case 0x30: out->type = VMT_DOUBLE; break;
    case 0x20: out->type = VMT_DOUBLE; wide = false; break;
    case 0x22: out->type = VMT_INT32; wide = false; break;
    case 0x23: case 0x32: case 0x33: out->type = VMT_INT64; break;
    default: return false;
    }
    const int64_t count = Whole(r);
    int64_t v;
    if (wide) {
        const int64_t x = Whole(l);
        const uint32_t c = uint32_t(count) & 63;
        v = op == Op::Shl ? int64_t(uint64_t(x) << c) : x >> c;
        if (op == Op::Shr && clearTop)
            v &= INT64_MAX;
    } else {
        const int32_t x = int32_t(l.n);
        const uint32_t c = uint32_t(count) & 31;
        int32_t w = op == Op::Shl ? int32_t(uint32_t(x) << c) : x >> c;
        if (op == Op::Shr && clearTop)
            w &= INT32_MAX;
        v = w;
    }
    if (out->type == VMT_DOUBLE)
        out->d = double(v);
    else
        out->n = v;
    return true;
}

// The typed mode of the two-operand handlers.
uint8_t* Typed(Op op, const VMOperandTexts& t, uint32_t word, uint8_t* sp, VMExec* e)
{
    VMOperand r, l;
    int32_t bytes;
    if (!VM_ReadOperandPair(e, word, sp, t, &l, &r, &bytes))
        return sp;
    // A bool with a typed double (04, 40) computes but has no slot to take the result.
    const VMPlacement place = VM_ResultPlacement(VM_Opcode(word), (word >> 16) & 0xFF);
    const uint32_t pair = l.type * 16 + r.type;
    VMResult result;
    const bool done = op == Op::Shl || op == Op::Shr ? Shift(op, (word & 0x8000) != 0, pair, l, r, &result)
                                                     : Logic(op, pair, l, r, &result);
    if (place == VMPLACE_NONE || !done) {
        VM_Error(e, "%s", t.noComputation);
        return sp;
    }
    return VM_PushResult(sp, bytes, place, result);
}

// Error texts of DoNeg and DoNot: typed string, variable string, array, ptr, undefined, other.
struct UnaryTexts {
    const char* texts[6];
};
const UnaryTexts kNeg = {{VM_STRING_TEXT("DoNeg", "::"), VM_STRING_TEXT("DoNeg", ":1:"), "DoNeg :1: illegal array use",
                          "DoNeg :1: illegal pointer use", "DoNeg :1: undefined value", "DoNeg :1: Malformed variable"}};
const UnaryTexts kNot = {{VM_STRING_TEXT("DoNot", "::"), VM_STRING_TEXT("DoNot", "::"), "DoNot :: illegal array use",
                          "DoNot :: Malformed variable", "DoNot :: Malformed variable", "DoNot :: Malformed variable"}};

// The error of a variable operand's kind word (string, array, ptr, undefined, other).
const char* VariableError(const UnaryTexts& t, uint32_t kindWord)
{
    switch (kindWord) {
    case VALUE_STRING: return t.texts[1];
    case VALUE_ARRAY: return t.texts[2];
    case VALUE_PTR: return t.texts[3];
    case VALUE_UNDEFINED: return t.texts[4];
    default: return t.texts[5];
    }
}

// The sign bit of a double or a float flipped.
double FlipSign(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    bits ^= 0x8000000000000000ull;
    std::memcpy(&d, &bits, 8);
    return d;
}
void FlipFloatSign(uint8_t* p) { VMS_SetInt32(p, int32_t(uint32_t(VMS_Int32(p)) ^ 0x80000000u)); }

// Negation in place; false when the operand cannot be negated.
bool Negate(uint32_t type, uint8_t* p, const char** error)
{
    switch (type) {
    case VMT_DOUBLE: VMS_SetDouble(p, FlipSign(VMS_Double(p))); return true;
    case VMT_FLOAT: FlipFloatSign(p); return true;
    case VMT_INT32:
    case VMT_BOOL: VMS_SetInt32(p, int32_t(0u - uint32_t(VMS_Int32(p)))); return true;
    case VMT_INT64: VMS_SetInt64(p, int64_t(0ull - uint64_t(VMS_Int64(p)))); return true;
    case VMT_STRING: *error = kNeg.texts[0]; return false;
    case VMT_VARIABLE: break;
    default: return true;  // no slot: nothing happens
    }
    switch (const uint32_t kind = VMS_Word(p + 12)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: VMS_SetDouble(p, FlipSign(VMS_Double(p))); return true;
    case VALUE_INT32: VMS_SetInt32(p, int32_t(0u - uint32_t(VMS_Int32(p)))); return true;
    case VALUE_INT64: VMS_SetInt64(p, int64_t(0ull - uint64_t(VMS_Int64(p)))); return true;
    default: *error = VariableError(kNeg, kind); return false;
    }
}

// One's complement (logical not for a typed bool) in place; false when it cannot be taken.
bool Complement(uint32_t type, uint8_t* p, const char** error)
{
    switch (type) {
    case VMT_DOUBLE: VMS_SetDouble(p, double(~VM_Trunc64(VMS_Double(p)))); return true;
    case VMT_FLOAT: {
        const float f = float(~VM_Trunc32(double(VMS_Float(p))));
        std::memcpy(p, &f, 4);
        return true;
    }
    case VMT_INT32: VMS_SetInt32(p, ~VMS_Int32(p)); return true;
    case VMT_INT64: VMS_SetInt64(p, ~VMS_Int64(p)); return true;
    case VMT_BOOL: VMS_SetInt32(p, VMS_Int32(p) == 0 ? 1 : 0); return true;
    case VMT_STRING: *error = kNot.texts[0]; return false;
    case VMT_VARIABLE: break;
    default: return true;
    }
    switch (const uint32_t kind = VMS_Word(p + 12)) {
    case VALUE_NUMBER:
    case VALUE_BOOL: VMS_SetDouble(p, double(~VM_Trunc64(VMS_Double(p)))); return true;
    case VALUE_INT32: VMS_SetInt32(p, ~VMS_Int32(p)); return true;
    case VALUE_INT64: VMS_SetInt64(p, ~VMS_Int64(p)); return true;
    default: *error = VariableError(kNot, kind); return false;
    }
}

// A one-operand handler's typed mode: the operand changed where it lies.
uint8_t* Unary(bool (*change)(uint32_t, uint8_t*, const char**), const char* name, uint32_t word, uint8_t* sp,
               VMExec* e)
{
    const uint32_t type = VM_Type1(word);
    if (!VM_StackHolds(e, sp, VM_TypeSlotSize(int32_t(type)), name))
        return sp;
    const char* error = nullptr;
    if (!change(type, sp, &error))
        VM_Error(e, "%s", error);
    return sp;
}

// Typed only when the mode field is 0.
uint8_t* Binary(Op op, const VMOperandTexts& t, uint32_t word, uint8_t* sp, VMExec* e)
{
    return ((word >> 8) & 15) != 0 ? VMScript_OperatorMode(t.name, word, sp, e) : Typed(op, t, word, sp, e);
}
}  // namespace

uint8_t* VM_DoAnd(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e) { return Binary(Op::And, kAnd, word, sp, e); }
uint8_t* VM_DoOr(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e) { return Binary(Op::Or, kOr, word, sp, e); }
uint8_t* VM_DoXor(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e) { return Binary(Op::Xor, kXor, word, sp, e); }
uint8_t* VM_DoShl(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e) { return Binary(Op::Shl, kShl, word, sp, e); }
uint8_t* VM_DoShr(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e) { return Binary(Op::Shr, kShr, word, sp, e); }

// Typed unless the mode field is 1 (unary minus) or 2 (unary plus).
uint8_t* VM_DoNeg(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    const uint32_t mode = (word >> 8) & 15;
    return mode == 1 || mode == 2 ? VMScript_OperatorMode("DoNeg", word, sp, e) : Unary(Negate, "DoNeg", word, sp, e);
}

// Typed unless the mode field is 1 (logical not) or 2 (bitwise not).
uint8_t* VM_DoNot(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    const uint32_t mode = (word >> 8) & 15;
    return mode == 1 || mode == 2 ? VMScript_OperatorMode("DoNot", word, sp, e) : Unary(Complement, "DoNot", word, sp, e);
}
