// vm/vm_script_ops.cpp: the ECMAScript mode of the arithmetic, bit, unary and conversion
// instructions (the mode field of the word chose it): operands become script values, convert
// by the runtime's rules, and failures throw ReferenceError or TypeError instead of stopping.
#include "core/rvalue.h"
#include "script/js_convert.h"
#include "script/js_function.h"
#include "script/js_object.h"
#include "vm/vm_buffer.h"
#include "vm/vm_exec.h"
#include "vm/vm_script_bridge.h"
#include "vm/vm_stack.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {
using Conversion = int (*)(RValue*, const RValue*);

// The texts and conversion of a two-operand handler.
struct BinaryForm {
    // Also the name given to VM_StackHolds, so both right shifts go by "DoShr".
    const char* name;
    // Left and right are separate because signed >> converts its left side to a signed 32-bit
    // number and its count to an unsigned one.
    Conversion left, right;
    // Thrown as a ReferenceError when the operand is unset, before any conversion runs.
    const char* refLeft;
    const char* refRight;
    // Thrown as a TypeError when the conversion returns 1.
    const char* typeLeft;
    const char* typeRight;
};

// Each value is the row index into kForms, so the two lists must keep the same order and length:
// Sub is 1 and reads the "DoSub" row, Ushr is 10 and reads the last row.
enum class Bin { Add2, Sub, Mul, Div, Mod, And, Or, Xor, Shl, Shr, Ushr };

const BinaryForm kForms[] = {
    {"DoAdd", F_JS_ToNumber, F_JS_ToNumber, "could not find variable before '+'", "could not find variable after '+'",
     "Could not convert left-hand-side of add operator to a number # 2",
     "Could not convert right-hand-side of add operator to a number # 2"},
    {"DoSub", F_JS_ToNumber, F_JS_ToNumber, "could not find variable before '-'", "could not find variable after '-'",
     "Could not convert left-hand-side of subtraction operator to a number",
     "Could not convert right-hand-side of subtraction operator to a number"},
    {"DoMul", F_JS_ToNumber, F_JS_ToNumber, "could not find lhs variable on multiply", "could not find lhs variable on multiply",
     "Could not convert left-hand-side of '*' operator to a number",
     "Could not convert right-hand-side of '*' operator to a number"},
    {"DoDiv", F_JS_ToNumber, F_JS_ToNumber, "could not find lhs variable on div", "could not find lhs variable on div",
     "Could not convert left-hand-side of '*' operator to a number",
     "Could not convert right-hand-side of '*' operator to a number"},
    {"DoMod", F_JS_ToNumber, F_JS_ToNumber, "could not find lhs variable on mod", "could not find lhs variable on mod",
     "Could not convert left-hand-side of '%' operator to a number",
     "Could not convert right-hand-side of '%' operator to a number"},
    {"DoAnd", F_JS_ToInt32, F_JS_ToInt32, "could not find variable before '&'", "could not find variable after '&'",
     "DoAdd - could not convert lhs expr to a number", "DoAdd - could not convert rhs expr to a number"},
    {"DoOr", F_JS_ToInt32, F_JS_ToInt32, "could not find variable before '|'", "could not find variable after '|'",
     "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
    {"DoXor", F_JS_ToInt32, F_JS_ToInt32, "could not find variable before '^'", "could not find variable after '^'",
     "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"},
    {"DoShl", F_JS_ToInt32, F_JS_ToInt32, "could not find variable before '<<'", "could not find variable after '<<'",
     "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"},
    {"DoShr", F_JS_ToInt32, F_JS_ToUint32, "could not find variable before '>>'", "could not find variable after '>>'",
     "DoOr - could not convert lhs expr to a number #2", "DoOr - could not convert rhs expr to a number #2"},
    {"DoShr", F_JS_ToUint32, F_JS_ToUint32, "could not find variable before '>>'", "could not find variable after '>>'",
     "DoOr - could not convert lhs expr to a number #1", "DoOr - could not convert rhs expr to a number #1"},
};

// Bytes an operand of a type takes (types without a slot take none).
int32_t OperandBytes(uint32_t type)
{
    // These sizes decide where the left operand starts and how far the stack pointer moves, so
    // they must agree with what OperandValue reads for the same type.
    switch (type) {
    case VMT_DOUBLE: case VMT_INT64: case VMT_STRING: return 8;
    case VMT_FLOAT: case VMT_INT32: case VMT_BOOL: return 4;
    case VMT_VARIABLE: return 16;
    default: return 0;
    }
}

// The operand of a type at p as a script value (taking over what a slot owns).
RValue OperandValue(uint32_t type, const uint8_t* p)
{
    // Numbers of each width become one double kind, so the conversions meet a single number form.
    // A 64-bit integer beyond 2^53 may be rounded here.
    switch (type) {
    case VMT_DOUBLE: return RValue{{VMS_Double(p)}, 0, VALUE_NUMBER};
    case VMT_FLOAT: return RValue{{double(VMS_Float(p))}, 0, VALUE_NUMBER};
    case VMT_INT32: return RValue{{double(VMS_Int32(p))}, 0, VALUE_NUMBER};
    case VMT_INT64: return RValue{{double(VMS_Int64(p))}, 0, VALUE_NUMBER};
    // A typed bool lies on the stack as a 4-byte integer, and any non-zero value counts as true.
    case VMT_BOOL: return RValue{{VMS_Int32(p) != 0 ? 1.0 : 0.0}, 0, VALUE_BOOL};
    case VMT_VARIABLE: return VMS_Value(p);
    case VMT_STRING: {
        RValue v{{0.0}, 0, VALUE_STRING};
        v.pStr = VMS_String(p);
        return v;
    }
    // Type 9 takes no stack bytes and stands for undefined, which is a real value. The default
    // gives unset instead, which the handlers turn into a ReferenceError.
    case 9: return JS_Undefined();
    default: return JS_Unset();
    }
}

// Releases the values a handler holds.
struct Held {
    // FullAdd fills all six: two operands, two primitives and two converted values. Add does not
    // test the bound, so a handler that needs a seventh value needs a larger array. The array
    // never moves, so pointers from Add stay valid while the Held lives.
    RValue values[6];
    int count = 0;
    RValue* Add(const RValue& v)
    {
        values[count] = v;
        return &values[count++];
    }
    // Handlers return early after a throw, and this releases the operands and any partly converted
    // values on each of those paths.
    ~Held()
    {
        for (int k = 0; k < count; k++)
            rvalue_destroy(&values[k]);
    }
};

// ECMAScript % of two numbers.
double Remainder(double l, double r)
{
    // An infinite left side or a zero divisor has no remainder, so the result is NaN.
    if (std::isnan(r) || std::isnan(l) || std::isinf(l) || r == 0.0)
        return JS_NaN();
    // A finite number % infinity is the number itself, and a zero left side comes back with its
    // sign kept.
    if (std::isinf(r) || l == 0.0)
        return l;
    // The result takes the sign of the left side: -5 % 3 gives -2.
    return std::fmod(l, r);
}

// Converts one operand; false after the throw (1: the TypeError of the text; 2: pending).
bool Convert(Conversion convert, RValue* out, const RValue* in, const char* typeText)
{
    const int code = convert(out, in);
    if (code == 0)
        return true;
    // With code 2 an exception is already pending, so throwing here would raise a second one.
    if (code == 1 && typeText)
        JS_ThrowTypeError(typeText);
    return false;
}

// A number result in the 16 bytes ending at end.
uint8_t* PushNumber(uint8_t* end, double d)
{
    // The stack grows downwards and end lies just past the popped operands. Two 4-byte operands at
    // sp make end sp + 8, so the result starts at sp - 8. Operands must be copied out first, as
    // the result may overwrite their bytes.
    VMS_SetNumber(end - 16, d);
    return end - 16;
}

// A typed bool in the 4 bytes ending at end.
uint8_t* PushBool(uint8_t* end, bool b)
{
    // Four bytes match the size OperandBytes gives for VMT_BOOL.
    VMS_SetInt32(end - 4, b ? 1 : 0);
    return end - 4;
}

// Pops the right then the left operand; false (the stack untouched) when the stack is short.
bool PopPair(VMExec* e, uint32_t word, uint8_t* sp, const char* name, Held* held, RValue** l, RValue** r, uint8_t** end)
{
    // The right operand was pushed last and lies at sp, described by the first type field. With a
    // double on the right and a variable on the left, the left is read at sp + 8 and end is sp +
    // 24.
    const uint32_t tr = VM_Type1(word), tl = VM_Type2(word);
    const int32_t bytes = OperandBytes(tr) + OperandBytes(tl);
    // Both sizes are tested before anything is read, so on failure held owns nothing and the
    // caller can return sp unchanged.
    if (!VM_StackHolds(e, sp, bytes, name))
        return false;
    *r = held->Add(OperandValue(tr, sp));
    *l = held->Add(OperandValue(tl, sp + OperandBytes(tr)));
    *end = sp + bytes;
    return true;
}

// The full + operator: strings concatenate, anything else adds as numbers.
uint8_t* FullAdd(VMExec* e, uint32_t word, uint8_t* sp)
{
    Held held;
    RValue *l, *r;
    uint8_t* end;
    if (!PopPair(e, word, sp, "DoAdd", &held, &l, &r, &end))
        return sp;
    // From here on, failures return end: the operands are popped, no result is pushed, and held
    // releases them.
    if (JS_IsUnset(l)) {
        JS_ThrowReferenceError("could not find variable before '+' operator");
        return end;
    }
    if (JS_IsUnset(r)) {
        JS_ThrowReferenceError("could not find variable after '+' operator");
        return end;
    }
    RValue* pl = held.Add(JS_Unset());
    RValue* pr = held.Add(JS_Unset());
    // Both sides become primitives before the choice between joining and adding, because an object
    // may turn into a string. The left goes first, and if it throws the right is not converted.
    if (!Convert([](RValue* o, const RValue* v) { return F_JS_ToPrimitive(o, v, 0); }, pl, l,
                 "Could not convert left-hand-side of add operator to a primitive") ||
        !Convert([](RValue* o, const RValue* v) { return F_JS_ToPrimitive(o, v, 0); }, pr, r,
                 "Could not convert right-hand-side of add operator to a primitive"))
        return end;
    RValue* a = held.Add(JS_Unset());
    RValue* b = held.Add(JS_Unset());
    // One string is enough: 1 + "2" gives "12", while 1 + true goes on to the numeric path and
    // gives 2.
    if (rvalue_kind(pl) == VALUE_STRING || rvalue_kind(pr) == VALUE_STRING) {
        // Code 1 means that an object gave no primitive, which does not apply to values that are
        // already primitives, so just the throw is tested.
        if (F_JS_ToString(a, pl) == 2 || F_JS_ToString(b, pr) == 2)
            return end;
        const auto text = [](const RValue* v) -> std::string {
            return rvalue_kind(v) == VALUE_STRING && v->pStr && v->pStr->m_text ? v->pStr->m_text : "";
        };
        const std::string joined = text(a) + text(b);
        // This value stays out of held, since the stack slot goes on using the string after held
        // is destroyed.
        RValue out{{0.0}, 0, VALUE_STRING};
        out.pStr = RefString::CreateN(joined.data(), int32_t(joined.size()));
        VMS_SetValue(end - 16, &out);
        return end - 16;
    }
    if (!Convert(F_JS_ToNumber, a, pl, "Could not convert left-hand-side of add operator to a number") ||
        !Convert(F_JS_ToNumber, b, pr, "Could not convert right-hand-side of add operator to a number"))
        return end;
    return PushNumber(end, a->val + b->val);
}

// The two-operand handlers that compute on numbers.
uint8_t* Binary(VMExec* e, Bin op, uint32_t word, uint8_t* sp)
{
    const BinaryForm& f = kForms[int(op)];
    Held held;
    RValue *l, *r;
    uint8_t* end;
    if (!PopPair(e, word, sp, f.name, &held, &l, &r, &end))
        return sp;
    if (JS_IsUnset(l)) {
        JS_ThrowReferenceError(f.refLeft);
        return end;
    }
    if (JS_IsUnset(r)) {
        JS_ThrowReferenceError(f.refRight);
        return end;
    }
    RValue* a = held.Add(JS_Unset());
    RValue* b = held.Add(JS_Unset());
    // The left side is converted first, and a failure there skips the right, so at most one
    // exception is raised.
    if (!Convert(f.left, a, l, f.typeLeft) || !Convert(f.right, b, r, f.typeRight))
        return end;
    const double x = a->val, y = b->val;
    const int32_t ix = JS_DoubleToInt32(x);
    // Shift counts use their low five bits: a count of 33 shifts by 1, and -1 shifts by 31.
    const uint32_t shift = JS_DoubleToUint32(y) & 31;
    double out = 0;
    switch (op) {
    case Bin::Add2: out = x + y; break;
    case Bin::Sub: out = x - y; break;
    case Bin::Mul: out = x * y; break;
    // Division by zero raises no error here; it follows floating-point rules and gives an infinity
    // or NaN.
    case Bin::Div: out = x / y; break;
    case Bin::Mod: out = Remainder(x, y); break;
    case Bin::And: out = double(ix & JS_DoubleToInt32(y)); break;
    case Bin::Or: out = double(ix | JS_DoubleToInt32(y)); break;
    case Bin::Xor: out = double(ix ^ JS_DoubleToInt32(y)); break;
    // The shift is done unsigned so that bits can pass into the sign position without signed
    // overflow: 1 << 31 gives -2147483648.
    case Bin::Shl: out = double(int32_t(uint32_t(ix) << shift)); break;
    case Bin::Shr: out = double(ix >> shift); break;
    // The left side is taken as unsigned, so zeros enter from the top: -1 >>> 0 gives 4294967295,
    // where the signed shift above gives -1.
    case Bin::Ushr: out = double(JS_DoubleToUint32(x) >> shift); break;
    }
    return PushNumber(end, out);
}

// The one-operand handlers.
uint8_t* Unary(VMExec* e, const char* name, uint32_t mode, uint32_t word, uint8_t* sp)
{
    const uint32_t type = VM_Type1(word);
    const int32_t bytes = OperandBytes(type);
    if (!VM_StackHolds(e, sp, bytes, name))
        return sp;
    Held held;
    RValue* v = held.Add(OperandValue(type, sp));
    uint8_t* end = sp + bytes;
    // A name that is neither of these is handled as DoNot.
    const bool neg = std::strcmp(name, "DoNeg") == 0, conv = std::strcmp(name, "DoConv") == 0;
    const char* refText = neg    ? (mode == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2")
                          : conv ? "could not find lhs variable on conv"
                          : mode == 1 ? "could not find lhs variable in logical not"
                                      : "could not find lhs variable in binary not";
    if (JS_IsUnset(v)) {
        JS_ThrowReferenceError(refText);
        return end;
    }
    // DoConv gives a bool for an odd mode and DoNot a logical not for mode 1; DoNeg never takes
    // this path.
    const bool toBool = conv ? (mode & 1) != 0 : !neg && mode == 1;
    if (toBool) {
        const bool b = JS_ToBoolean(v);
        // DoConv pushes the truth value itself, DoNot its opposite.
        return PushBool(end, conv ? b : !b);
    }
    RValue* n = held.Add(JS_Unset());
    if (neg || conv) {
        if (!Convert(F_JS_ToNumber, n, v, neg ? "Unary - could not convert expr to a number" : "DoConv - could not convert expr to a number"))
            return end;
        if (!neg || mode == 2)
            return PushNumber(end, n->val);
        // NaN is replaced by the runtime's own NaN instead of having its sign flipped. Negating 0
        // gives -0.
        return PushNumber(end, std::isnan(n->val) ? JS_NaN() : -n->val);
    }
    // Reached by DoNot in modes other than 1, the bitwise form: ~5 gives -6.
    if (!Convert(F_JS_ToInt32, n, v, "Unary ~ could not convert expr to a number"))
        return end;
    return PushNumber(end, double(~JS_DoubleToInt32(n->val)));
}
}  // namespace

// Dispatches by handler name and mode field.
uint8_t* VM_ScriptOperator(const char* handler, uint32_t word, uint8_t* sp, VMExec* e)
{
    // Bits 8 to 11 of the word hold the mode, so 0x0100 gives mode 1.
    const uint32_t mode = (word >> 8) & 15;
    const std::string h = handler;
    if (h == "DoAdd")
        return mode == 1 ? FullAdd(e, word, sp) : Binary(e, Bin::Add2, word, sp);
    if (h == "DoSub") return Binary(e, Bin::Sub, word, sp);
    if (h == "DoMul") return Binary(e, Bin::Mul, word, sp);
    if (h == "DoDiv") return Binary(e, Bin::Div, word, sp);
    if (h == "DoMod") return Binary(e, Bin::Mod, word, sp);
    if (h == "DoAnd") return Binary(e, Bin::And, word, sp);
    if (h == "DoOr") return Binary(e, Bin::Or, word, sp);
    if (h == "DoXor") return Binary(e, Bin::Xor, word, sp);
    if (h == "DoShl") return Binary(e, Bin::Shl, word, sp);
    // Bit 15, outside the mode field, selects the unsigned shift.
    if (h == "DoShr") return Binary(e, (word & 0x8000) ? Bin::Ushr : Bin::Shr, word, sp);
    if (h == "DoNeg" || h == "DoNot") return Unary(e, handler, mode, word, sp);
    // The mode is reduced to 1 for a bool result or 2 for a number.
    if (h == "DoConv") return Unary(e, handler, mode & 1 ? 1 : 2, word, sp);
    // An unknown handler leaves the stack as it was, after the error is reported.
    VM_Error(e, "%s :: Execution Error - no ECMAScript mode", handler);
    return sp;
}
