// vm/vm_compare.cpp: DoCompare: typed comparisons within the math epsilon (kinds 1-6) and the
// script-object comparisons (kinds 7-15: relational, `in`, loose and strict equality).
#include "core/epsilon.h"
#include "core/value_convert.h"
#include "object/object_base.h"
#include "vm/vm_exec.h"
#include "vm/vm_handlers.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"

#include <cmath>
#include <cstring>

namespace {
// Bytes an operand of a type occupies (string forms 8, the int16 form 4).
int32_t OperandBytes(uint32_t type)
{
    if (type == VMT_EVAL_STRING)
        return 8;
    // Only the low 4 bytes are read for this type, as an int32. The widths returned here also
    // place the left operand, so a wrong one would make the left side read from the middle of the
    // right.
    if (type == VMT_INT16)
        return 4;
    return VM_TypeSlotSize(int32_t(type));
}

// One operand of a typed comparison: its comparison type and payload.
struct Operand {
    uint32_t type;  // 0 double, 2 int32 (with bool 4), 3 int64, 6 string, 15 undefined; 5 malformed
    double d = 0;
    int64_t n = 0;
    // For a string word this is the slot's own reference. For a variable it is the same pointer as
    // value.pStr, so only one of the two may be released.
    RefString* s = nullptr;
    RValue value{{0.0}, 0, VALUE_UNDEFINED};  // a variable operand, freed afterwards
    bool owned = false;                      // value holds a reference to free
};

// Reads an operand of a word type; a variable is mapped by its kind.
Operand ReadOperand(VMExec* e, uint32_t type, const uint8_t* p, bool right)
{
    Operand o;
    o.type = type;
    switch (type) {
    case VMT_DOUBLE: o.d = VMS_Double(p); break;
    case VMT_INT32:
    case VMT_BOOL:
    // An int16 word joins the int32 pairs here. That leaves VMT_INT16 free to mark an undefined
    // variable, so the two never meet in CompareTyped.
    case VMT_INT16: o.n = VMS_Int32(p); o.type = type == VMT_INT16 ? VMT_INT32 : type; break;
    case VMT_INT64: o.n = VMS_Int64(p); break;
    case VMT_STRING:
    case VMT_EVAL_STRING:
        o.s = VMS_String(p);
        o.type = VMT_STRING;
        break;
    case VMT_VARIABLE: {
        o.value = VMS_Value(p);
        // Set before the kind is looked at, so a variable whose kind is reported as malformed is
        // still freed by FreeOperand.
        o.owned = true;
        switch (rvalue_kind(&o.value)) {
        case VALUE_NUMBER:
        // A bool inside a variable compares as a double, while a bool word keeps VMT_BOOL, so the
        // two take different branches in CompareTyped.
        case VALUE_BOOL: o.type = VMT_DOUBLE; o.d = o.value.val; break;
        case VALUE_INT32: o.type = VMT_INT32; o.n = o.value.v32; break;
        case VALUE_ARRAY:
        case VALUE_PTR:
        case VALUE_OBJECT:
        // Arrays, pointers and objects compare by their 64-bit payload as an integer, not by their
        // contents.
        case VALUE_INT64: o.type = VMT_INT64; o.n = o.value.v64; break;
        case VALUE_STRING: o.type = VMT_STRING; o.s = o.value.pStr; break;
        case VALUE_UNDEFINED: o.type = VMT_INT16; o.n = int32_t(uint32_t(o.value.v64)); break;
        // The type stays VMT_VARIABLE, which no pair in CompareTyped accepts, so such an operand
        // counts as unequal to everything.
        default: VM_Error(e, right ? "DoSet :1: Malformed variable" : "DoSet :2: Malformed variable"); break;
        }
        break;
    }
    default: break;
    }
    return o;
}

// Releases what an operand holds (a string operand's reference, a variable's payload).
void FreeOperand(uint32_t wordType, Operand& o)
{
    // The owned test must come first: a variable holding a string also has s set, and its
    // reference goes with the value.
    if (o.owned)
        rvalue_free(&o.value);
    else if ((wordType == VMT_STRING || wordType == VMT_EVAL_STRING) && o.s)
        RefString::Release(o.s);
}

// The sign of a difference of integers, exactly (no wrap-around).
double Sign(int64_t l, int64_t r) { return l < r ? -1.0 : l > r ? 1.0 : 0.0; }

// A text, a missing one reading as empty.
const char* TextOf(const RefString* s) { return s && s->m_text ? s->m_text : nullptr; }

// The typed comparison of kinds 1-6 as 0 or 1.
int32_t CompareTyped(uint32_t kind, const Operand& l, const Operand& r)
{
    const uint32_t a = l.type, b = r.type;
    double diff;
    // Strings are settled here by byte order and never reach the epsilon tests below.
    if (a == VMT_STRING && b == VMT_STRING) {
        const char* x = TextOf(l.s);
        const char* y = TextOf(r.s);
        int c;
        if (x && y)
            c = std::strcmp(x, y);
        else
            c = (x ? *x : y ? *y : 0) == 0 ? 0 : 1;  // a missing text equals the empty one
        switch (kind) {
        case 1: return c < 0;
        case 2: return c <= 0;
        case 3: return c == 0;
        case 4: return c != 0;
        case 5: return c >= 0;
        default: return c > 0;
        }
    }
    const bool intA = a == VMT_INT32 || a == VMT_BOOL, intB = b == VMT_INT32 || b == VMT_BOOL;
    // Each accepted pair of types is reduced to one difference, left minus right, which the kinds
    // then test against the epsilon. Two integers give just -1, 0 or 1, because a subtraction in
    // doubles would lose low bits beyond 2^53.
    if (a == VMT_DOUBLE && b == VMT_DOUBLE)
        diff = l.d - r.d;
    else if (a == VMT_DOUBLE && b == VMT_INT32)
        diff = l.d - double(r.n);
    else if (a == VMT_DOUBLE && b == VMT_INT64)
        diff = l.d - double(r.n);
    else if (a == VMT_DOUBLE && b == VMT_BOOL)
        diff = double(Value_DoubleToInt32(l.d - double(r.n)));
    else if (a == VMT_INT32 && b == VMT_DOUBLE)
        diff = double(l.n) - r.d;
    else if ((intA && intB) || (a == VMT_INT32 && b == VMT_INT64) || (a == VMT_INT64 && (b == VMT_INT32 || b == VMT_INT64)))
        diff = Sign(l.n, r.n);
    else if (a == VMT_INT64 && b == VMT_DOUBLE)
        diff = double(l.n) - r.d;
    else if (a == VMT_BOOL && b == VMT_DOUBLE)
        diff = double(Value_DoubleToInt32(double(l.n) - r.d));
    else if (a == VMT_BOOL && b == VMT_STRING)
        diff = double(l.n - (r.s ? 1 : 0));
    else if (a == VMT_STRING && b == VMT_BOOL)
        diff = double((l.s ? 1 : 0) - r.n);
    else if (a == VMT_INT16 && b == VMT_INT16)
        diff = Sign(l.n, r.n);
    else
        return kind == 4;
    // Pairs without a branch have already returned by now: undefined against a number, or bool
    // against int64, gives 1 for kind 4 and 0 for the rest.
    const double eps = g_MathEpsilon;
    // Every test below is false for a NaN, so its answers are fixed here: 1 for kinds 1, 2 and 4,
    // 0 for 3, 5 and 6. A double against a bool doesn't get here as NaN, since its difference has
    // passed through int32.
    if (std::isnan(diff))
        return kind == 1 || kind == 2 || kind == 4;
    // A difference within the epsilon counts as equal. With an epsilon of 0.01, a difference of
    // -0.005 gives 0 for kind 1 but 1 for kinds 2, 3 and 5.
    switch (kind) {
    case 1: return diff < -eps;
    case 2: return diff <= eps;
    case 3: return diff >= -eps && diff <= eps;
    case 4: return diff < -eps || diff > eps;
    case 5: return diff >= -eps;
    default: return diff > eps;
    }
}

// An operand as a script value: numbers for the numeric types, bool, string (taking the
// reference), the variable itself, undefined for type 9.
RValue ScriptValue(uint32_t type, const uint8_t* p)
{
    RValue v{{0.0}, 0, VALUE_UNDEFINED};
    switch (type) {
    // Becoming a double, an int64 beyond 2^53 in size can lose its low bits before the script
    // comparison sees it.
    case VMT_INT64: v.val = double(VMS_Int64(p)); v.kind = VALUE_NUMBER; break;
    case VMT_INT16: v.val = double(VMS_Int32(p)); v.kind = VALUE_NUMBER; break;
    case VMT_EVAL_STRING: v.pStr = VMS_String(p); v.kind = VALUE_STRING; break;
    case VMT_UNDEFINED: break;
    default: v = VMS_TypedValue(type, p); break;
    }
    return v;
}

// The script-object comparisons of kinds 7-15: -1 when an error was raised.
int32_t CompareScript(uint32_t kind, uint32_t leftType, const RValue& l, const RValue& r)
{
    const bool leftUnset = rvalue_kind(&l) == VALUE_UNSET, rightUnset = rvalue_kind(&r) == VALUE_UNSET;
    RValue answer{{0.0}, 0, VALUE_UNDEFINED};
    switch (kind) {
    case 7:
    case 8:
    case 9:
    case 10: {
        if (leftUnset || rightUnset) {
            VMScript_ThrowReferenceError("could not find lhs variable on assignment");
            return -1;
        }
        const bool swapped = kind == 8 || kind == 9;
        // One runtime test serves four kinds: 8 and 9 swap the operands, 9 and 10 negate the
        // answer. The last argument is true when the first value passed is the left operand.
        if (VMScript_CompareRelational(&answer, swapped ? &r : &l, swapped ? &l : &r, !swapped) != 0)
            return -1;
        // An answer that is not a bool means the values have no order. It must return before the
        // negation, or kinds 9 and 10 would turn it into 1.
        if (rvalue_kind(&answer) != VALUE_BOOL)
            return 0;
        const bool truth = answer.val != 0.0;
        return kind == 7 || kind == 8 ? truth : !truth;
    }
    case 12:
    case 13:
        if (leftType == VMT_VARIABLE && leftUnset) {
            VMScript_ThrowReferenceError("could not find variable before comparison");
            return -1;
        }
        if (rightUnset) {
            VMScript_ThrowReferenceError("could not find variable after comparison");
            return -1;
        }
        if (VMScript_LooseEquals(&answer, &l, &r) != 0)
            return -1;
        // Kind 13 inverts the answer: unequal values give false == false, which is 1.
        return (answer.val != 0.0) == (kind == 12);
    case 14:
    case 15:
        if (leftType == VMT_VARIABLE && leftUnset) {
            VMScript_ThrowReferenceError("could not find variable before '==='/'!=='");
            return -1;
        }
        if (rightUnset) {
            VMScript_ThrowReferenceError("could not find variable after '==='/'!=='");
            return -1;
        }
        return VMScript_StrictEquals(&l, &r) == (kind == 14);
    default: {  // 11: left in right
        if (leftType == VMT_VARIABLE && leftUnset) {
            VMScript_ThrowReferenceError("could not find variable before 'in'");
            return -1;
        }
        if (rightUnset) {
            VMScript_ThrowReferenceError("could not find variable after 'in'");
            return -1;
        }
        if (rvalue_kind(&r) != VALUE_OBJECT || !r.pObj) {
            VMScript_ThrowTypeError("right-hand side of in operator must be an object");
            return -1;
        }
        RValue name{{0.0}, 0, VALUE_UNDEFINED};
        // Code 1 gets its TypeError here; other nonzero codes just end the comparison with -1. The
        // name is destroyed on both the failing and the normal path.
        const int code = VMScript_ToString(&name, &l);
        if (code == 1)
            VMScript_ThrowTypeError("could not convert left-hand side of in operator to a string");
        if (code != 0) {
            rvalue_destroy(&name);
            return -1;
        }
        // Starting as unset lets the lookup show absence: a property that exists with the value
        // undefined still counts as present.
        RValue found{{0.0}, 0, VALUE_UNSET};
        VMScript_GetProperty(r.pObj, &found, name.pStr && name.pStr->m_text ? name.pStr->m_text : "");
        // Must be read before found is destroyed.
        const int32_t present = rvalue_kind(&found) != VALUE_UNSET;
        rvalue_destroy(&found);
        rvalue_destroy(&name);
        return present;
    }
    }
}
}  // namespace

// Pops the right operand (type 1) and the left (type 2) and pushes 0 or 1 by the compare kind.
uint8_t* VM_DoCompare(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* e)
{
    const uint32_t kind = (word >> 8) & 15;
    const uint32_t rightType = VM_Type1(word), leftType = VM_Type2(word);
    const int32_t rightBytes = OperandBytes(rightType), leftBytes = OperandBytes(leftType);
    // Both operands are checked together before either is read, so on failure sp comes back
    // unchanged and nothing has been released.
    if (!VM_StackHolds(e, sp, int64_t(rightBytes) + leftBytes, "DoCompare"))
        return sp;
    const uint8_t* rightAt = sp;
    // The right operand is on top at the lower address. With a 4-byte int32 right and a 16-byte
    // variable left, the left starts at sp + 4 and sp then moves up by 20.
    const uint8_t* leftAt = sp + rightBytes;
    sp += rightBytes + leftBytes;
    int32_t result;
    if (kind >= 1 && kind <= 6) {
        Operand r = ReadOperand(e, rightType, rightAt, true);
        Operand l = ReadOperand(e, leftType, leftAt, false);
        result = CompareTyped(kind, l, r);
        // Freed only after the comparison, which reads the texts through borrowed pointers.
        FreeOperand(rightType, r);
        FreeOperand(leftType, l);
    } else if (kind >= 7) {
        RValue r = ScriptValue(rightType, rightAt);
        RValue l = ScriptValue(leftType, leftAt);
        result = CompareScript(kind, leftType, l, r);
        rvalue_destroy(&r);
        rvalue_destroy(&l);
        // After a raised error both operands are popped and released but no result is pushed, so
        // the stack is 4 bytes shorter than after a normal comparison.
        if (result < 0)
            return sp;
    } else {
        // Kind 0 compares nothing: the operands go, 0 is the answer.
        RValue r = ScriptValue(rightType, rightAt);
        RValue l = ScriptValue(leftType, leftAt);
        // Nothing was compared, but the references taken from the slots still have to be released.
        rvalue_destroy(&r);
        rvalue_destroy(&l);
        result = 0;
    }
    // The result overwrites the last 4 bytes of the left operand's old slot, so both operands must
    // be read before this point.
    sp -= 4;
    VMS_SetInt32(sp, result);
    return sp;
}
