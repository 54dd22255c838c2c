// vm/vm_arith.cpp: the arithmetic instructions DoMul, DoDiv, DoRem (integer division), DoMod
// (remainder), DoAdd and DoSub in their typed mode: two operands popped (the right one on top),
// one result pushed in the slot the pair of operand types places it, string concatenation and
// repetition. Their ECMAScript mode belongs to the script-object runtime (vm_script_bridge).
#include "core/mem.h"
#include "ds/text_ops.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_operands.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"

#include <cmath>
#include <cstring>

namespace {
enum class Op { Mul, Div, Rem, Mod, Add, Sub };

const VMOperandTexts kAdd = {"DoAdd", nullptr, nullptr, nullptr, nullptr, VM_VARIABLE_TEXTS("DoAdd", ":1:"),
                             VM_VARIABLE_TEXTS("DoAdd", ":2:"), "DoAdd :: Execution Error"};
const VMOperandTexts kSub = {"DoSub",
                             VM_STRING_TEXT("DoSub", "::"),
                             VM_STRING_TEXT("DoSub", "::"),
                             VM_STRING_TEXT("DoSub", "::"),
                             VM_STRING_TEXT("DoSub", "::"),
                             VM_VARIABLE_TEXTS("DoSub", ":1:"),
                             VM_VARIABLE_TEXTS("DoSub", ":2:"),
                             "DoSub:: Execution Error"};
const VMOperandTexts kMul = {"DoMul",
                             nullptr,
                             nullptr,
                             nullptr,
                             nullptr,
                             {"illegal array use", "illegal pointer use", "undefined value", "Variable is malformed"},
                             {"Variable is malformed", "illegal pointer use", "undefined value", "Variable is malformed"},
                             "DoMul :: Execution Error"};
const VMOperandTexts kDiv = VM_DIVISION_TEXTS("DoDiv");
const VMOperandTexts kRem = VM_DIVISION_TEXTS("DoRem");
const VMOperandTexts kMod = VM_DIVISION_TEXTS("DoMod");

// An operand of a numeric nibble as a double.
double AsDouble(const VMOperand& o) { return o.type == VMT_DOUBLE ? o.d : double(o.n); }

// A truncated double divisor that cannot divide: zero, or NaN or an infinity (whose truncation
// has no value).
bool NoDivisor(double d, int64_t truncated) { return truncated == 0 || !std::isfinite(d); }

// The double computations (pairs 00, 02, 03, 20, 30); false with the error text.
bool DoubleForm(Op op, uint32_t pair, const VMOperand& l, const VMOperand& r, VMResult* out, const char** error)
{
    const double a = AsDouble(l), b = AsDouble(r);
    out->type = VMT_DOUBLE;
    switch (op) {
    case Op::Add: out->d = a + b; return true;
    case Op::Sub: out->d = a - b; return true;
    case Op::Mul: out->d = a * b; return true;
    case Op::Div: out->d = a / b; return true;
    case Op::Mod:
        if (pair == 0x02 || pair == 0x03 ? r.n == 0 : std::fabs(b) < 1e-10) {
            *error = "DoMod :: Divide by zero";
            return false;
        }
        out->d = std::fmod(a, b);
        return true;
    case Op::Rem:
        break;
    }
    // Integer division of truncated operands; 20 divides in 32 bits.
    if (pair == 0x20) {
        const int32_t divisor = VM_Trunc32(r.d);
        if (NoDivisor(r.d, divisor)) {
            *error = "DoRem :: Divide by zero";
            return false;
        }
        out->d = double(VM_Div32(int32_t(l.n), divisor));
        return true;
    }
    const int64_t dividend = l.type == VMT_DOUBLE ? VM_Trunc64(l.d) : l.n;
    const int64_t divisor = r.type == VMT_DOUBLE ? VM_Trunc64(r.d) : r.n;
    if (r.type == VMT_DOUBLE ? NoDivisor(r.d, divisor) : divisor == 0) {
        *error = "DoRem :: Divide by zero";
        return false;
    }
    const int64_t q = VM_Div64(dividend, divisor);
    if (pair == 0x03) {
        out->type = VMT_INT64;
        out->n = q;
    } else {
        out->d = double(q);
    }
    return true;
}

// The integer computations (22 in 32 bits; 23, 32, 33 in 64 bits, int32 sign-extended).
bool IntegerForm(Op op, bool wide, const VMOperand& l, const VMOperand& r, VMResult* out, const char** error)
{
    static const char* const kZero[] = {"", "DoDiv :: Divide by zero", "DoRem :: Divide by zero",
                                        "DoMod :: Divide by zero"};
    out->type = wide ? VMT_INT64 : VMT_INT32;
    const uint64_t a = uint64_t(l.n), b = uint64_t(r.n);
    switch (op) {
    case Op::Add: out->n = wide ? int64_t(a + b) : int32_t(uint32_t(a) + uint32_t(b)); return true;
    case Op::Sub: out->n = wide ? int64_t(a - b) : int32_t(uint32_t(a) - uint32_t(b)); return true;
    case Op::Mul: out->n = wide ? int64_t(a * b) : int32_t(uint32_t(a) * uint32_t(b)); return true;
    case Op::Div:
    case Op::Rem:
    case Op::Mod:
        if (r.n == 0) {
            *error = kZero[int(op)];
            return false;
        }
        if (op == Op::Mod)
            out->n = wide ? VM_Rem64(l.n, r.n) : VM_Rem32(int32_t(l.n), int32_t(r.n));
        else
            out->n = wide ? VM_Div64(l.n, r.n) : VM_Div32(int32_t(l.n), int32_t(r.n));
        return true;
    }
    return false;
}

// The bytes of a text record (none for a null record or text).
int64_t LengthOf(const RefString* s) { return s && s->m_text ? s->m_length : 0; }

// left text followed by right text; false (too long) when it would pass the longest text.
bool Concatenate(const RefString* l, const RefString* r, VMResult* out, const char** error)
{
    const int64_t a = LengthOf(l), b = LengthOf(r);
    if (a + b > int64_t(Text_MaxBytes)) {
        *error = "DoAdd :: Execution Error - the string would be too long";
        return false;
    }
    char* text = static_cast<char*>(MEM_ALLOC(size_t(a + b + 1)));
    if (a)
        std::memcpy(text, l->m_text, size_t(a));
    if (b)
        std::memcpy(text + a, r->m_text, size_t(b));
    text[a + b] = '\0';
    out->type = VMT_STRING;
    out->s = RefString::Adopt(text, int32_t(a + b));
    return true;
}

// The text repeated count times (empty for a count of 0 or less).
bool Repeat(int32_t count, const RefString* s, VMResult* out, const char** error)
{
    const int64_t length = LengthOf(s);
    const int64_t total = count > 0 ? length * count : 0;
    if (total > int64_t(Text_MaxBytes)) {
        *error = "DoMul :: Execution Error - the string would be too long";
        return false;
    }
    char* text = static_cast<char*>(MEM_ALLOC(size_t(total + 1)));
    for (int64_t at = 0; at < total; at += length)
        std::memcpy(text + at, s->m_text, size_t(length));
    text[total] = '\0';
    out->type = VMT_STRING;
    out->s = RefString::Adopt(text, int32_t(total));
    return true;
}

// The computation of an effective pair; false with the error text (null: no computation).
bool Compute(Op op, uint32_t pair, const VMOperand& l, const VMOperand& r, VMResult* out, const char** error)
{
    switch (pair) {
    case 0x00: case 0x02: case 0x03: case 0x20: case 0x30: return DoubleForm(op, pair, l, r, out, error);
    case 0x22: return IntegerForm(op, false, l, r, out, error);
    case 0x23: case 0x32: case 0x33: return IntegerForm(op, true, l, r, out, error);
    case 0x66: return op == Op::Add && Concatenate(l.s, r.s, out, error);
    case 0x06: return op == Op::Mul && Repeat(VM_Trunc32(l.d), r.s, out, error);
    case 0x26: return op == Op::Mul && Repeat(int32_t(l.n), r.s, out, error);
    default: return false;
    }
}

// The typed mode, the same for all six: read both operands, place, compute, release the
// strings a string computation used, write the result over the operands.
uint8_t* Typed(Op op, const VMOperandTexts& t, uint32_t word, uint8_t* sp, VMExec* e)
{
    VMOperand r, l;
    int32_t bytes;
    if (!VM_ReadOperandPair(e, word, sp, t, &l, &r, &bytes))
        return sp;
    // Pairs without a result slot have no result either (a number times a typed string).
    const VMPlacement place = VM_ResultPlacement(VM_Opcode(word), (word >> 16) & 0xFF);
    VMResult result;
    const char* error = nullptr;
    if (place == VMPLACE_NONE || !Compute(op, l.type * 16 + r.type, l, r, &result, &error)) {
        VM_Error(e, "%s", error ? error : t.noComputation);
        return sp;
    }
    if (result.type == VMT_STRING) {
        RefString::Release(r.s);
        if (op == Op::Add)
            RefString::Release(l.s);
    }
    return VM_PushResult(sp, bytes, place, result);
}
}  // namespace

// Typed unless the mode field is 1 or 2 (the two ECMAScript + operators).
uint8_t* VM_DoAdd(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    const uint32_t mode = (word >> 8) & 15;
    return mode == 1 || mode == 2 ? VMScript_OperatorMode("DoAdd", word, sp, e) : Typed(Op::Add, kAdd, word, sp, e);
}

// Typed unless the mode field is 1.
uint8_t* VM_DoSub(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    return ((word >> 8) & 15) == 1 ? VMScript_OperatorMode("DoSub", word, sp, e) : Typed(Op::Sub, kSub, word, sp, e);
}

// Typed unless the mode field is 1.
uint8_t* VM_DoMul(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    return ((word >> 8) & 15) == 1 ? VMScript_OperatorMode("DoMul", word, sp, e) : Typed(Op::Mul, kMul, word, sp, e);
}

// Typed unless the mode field is 1.
uint8_t* VM_DoDiv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    return ((word >> 8) & 15) == 1 ? VMScript_OperatorMode("DoDiv", word, sp, e) : Typed(Op::Div, kDiv, word, sp, e);
}

// Always typed (integer division has no ECMAScript form).
uint8_t* VM_DoRem(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e) { return Typed(Op::Rem, kRem, word, sp, e); }

// Typed unless the mode field is 1.
uint8_t* VM_DoMod(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    return ((word >> 8) & 15) == 1 ? VMScript_OperatorMode("DoMod", word, sp, e) : Typed(Op::Mod, kMod, word, sp, e);
}
