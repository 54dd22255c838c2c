// tests/vm/compute_test.cpp: the computing instructions (arithmetic, bitwise, shift, unary,
// conversion) run one at a time on a value stack laid out by the test: each case gives the
// operands, and the result's slot, kind and value with the stack move, or the error text with
// the stack left as it was. An operand table of hostile values runs every pair through every
// handler (the sanitizers watch the integer and truncation paths).
#include "vm/vm_handlers.h"
#include "vm/vm_harness.h"
#include "vm/vm_stack.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {
// An operand: its word type and what its slot holds (a string's text, a value's kind).
struct Opnd {
    // The type decides which member Push reads: d for double and float, n for int32, int64 and
    // bool, text for a string. For a variable, kind makes the same choice.
    uint32_t type;
    double d = 0;
    int64_t n = 0;
    const char* text = nullptr;
    uint32_t kind = VALUE_NUMBER;  // for variables
};
// The helpers fill the members by position (type, d, n, text, kind), so one that needs a later
// member passes zeros for those before it. Reordering the members of Opnd would put values in the
// wrong ones.
Opnd D(double d) { return {VMT_DOUBLE, d}; }
Opnd Fl(float f) { return {VMT_FLOAT, double(f)}; }
Opnd I(int32_t n) { return {VMT_INT32, 0, n}; }
Opnd L(int64_t n) { return {VMT_INT64, 0, n}; }
// Takes an int32 rather than a bool so that a slot can hold other values, such as the 2 and -7
// used below.
Opnd B(int32_t n) { return {VMT_BOOL, 0, n}; }
Opnd S(const char* t) { return {VMT_STRING, 0, 0, t}; }
Opnd VNum(double d) { return {VMT_VARIABLE, d, 0, nullptr, VALUE_NUMBER}; }
Opnd VI32(int32_t n) { return {VMT_VARIABLE, 0, n, nullptr, VALUE_INT32}; }
Opnd VI64(int64_t n) { return {VMT_VARIABLE, 0, n, nullptr, VALUE_INT64}; }
Opnd VBool(bool b) { return {VMT_VARIABLE, b ? 1.0 : 0.0, 0, nullptr, VALUE_BOOL}; }
Opnd VStr(const char* t) { return {VMT_VARIABLE, 0, 0, t, VALUE_STRING}; }
// The payload stays zero bits, so a pointer kind such as VALUE_ARRAY carries a null pointer. Use
// it for cases that the handler settles from the kind alone.
Opnd VKind(uint32_t kind) { return {VMT_VARIABLE, 0, 0, nullptr, kind}; }
Opnd None() { return {VMT_UNDEFINED}; }

// The expected result: the slot it lies in and its value.
enum Slot { RAW_I32, RAW_F64, RAW_I64, RAW_BOOL, RAW_F32, RAW_STR, VALUE };
struct Out {
    Slot slot;
    double d = 0;
    int64_t n = 0;
    const char* text = nullptr;
    uint32_t kind = VALUE_NUMBER;  // VALUE: the kind word
};
Out RI32(int32_t n) { return {RAW_I32, 0, n}; }
Out RF64(double d) { return {RAW_F64, d}; }
Out RI64(int64_t n) { return {RAW_I64, 0, n}; }
Out RBool(int32_t n) { return {RAW_BOOL, 0, n}; }
Out RF32(float f) { return {RAW_F32, double(f)}; }
Out RStr(const char* t) { return {RAW_STR, 0, 0, t}; }
Out VNumber(double d) { return {VALUE, d, 0, nullptr, VALUE_NUMBER}; }
Out VInt32(int32_t n) { return {VALUE, 0, n, nullptr, VALUE_INT32}; }
Out VInt64(int64_t n) { return {VALUE, 0, n, nullptr, VALUE_INT64}; }
Out VBoolean(bool b) { return {VALUE, b ? 1.0 : 0.0, 0, nullptr, VALUE_BOOL}; }
Out VString(const char* t) { return {VALUE, 0, 0, t, VALUE_STRING}; }
int32_t SlotBytes(Slot s) { return s == VALUE ? 16 : s == RAW_F64 || s == RAW_I64 || s == RAW_STR ? 8 : 4; }

// A value stack of its own with a run record whose frame is its top.
class Stack {
public:
    // The stack grows downwards from the end of bytes, so frame is the address of an empty stack
    // and frame - sp is the number of bytes in use.
    Stack()
    {
        exec.stackBlock = bytes;
        exec.stackSize = sizeof bytes;
        exec.frame = bytes + sizeof bytes;
        sp = exec.frame;
    }
    // The count is read into n once before the releases, because the last one may free the record
    // and it must not be looked at after that. Result strings that a handler creates are not in
    // made, so whoever takes one off the stack must release it.
    ~Stack()
    {
        // Every reference left: the test's own and those of slots a failure left behind.
        for (RefString* s : made)
            for (int32_t n = s->m_refcount; n > 0; n--)
                RefString::Release(s);
    }
    // Pushes an operand; a string's record is kept (with a second reference) for checks and
    // for the clean-up.
    void Push(const Opnd& o)
    {
        const int32_t size = VM_TypeSlotSize(int32_t(o.type));
        sp -= size;
        switch (o.type) {
        case VMT_DOUBLE: VMS_SetDouble(sp, o.d); break;
        case VMT_FLOAT: {
            const float f = float(o.d);
            std::memcpy(sp, &f, 4);
            break;
        }
        case VMT_INT32:
        case VMT_BOOL: VMS_SetInt32(sp, int32_t(o.n)); break;
        case VMT_INT64: VMS_SetInt64(sp, o.n); break;
        case VMT_STRING: VMS_SetString(sp, Made(o.text)); break;
        case VMT_VARIABLE: {
            RValue v{{o.d}, 0, o.kind};
            // The integer kinds share the payload's storage with the double and write all eight
            // bytes through v64. On a little-endian machine a 32-bit reader then finds its value
            // in the low half.
            if (o.kind == VALUE_INT32 || o.kind == VALUE_INT64)
                v.v64 = o.n;
            if (o.kind == VALUE_STRING)
                v.pStr = Made(o.text);
            // A bitwise copy takes no reference, so the slot holds the one that Create returned in
            // pStr.
            std::memcpy(sp, static_cast<const void*>(&v), 16);
            break;
        }
        default: break;
        }
    }
    RefString* Made(const char* text)
    {
        // Create gives one reference, which goes to the stack slot; the increment adds the test's
        // own. The record therefore starts at 2 and, once a handler has released its operand, can
        // still be read at 1.
        RefString* s = RefString::Create(text);
        s->m_refcount++;
        made.push_back(s);
        return s;
    }

    // exec and sp point into this array, so a Stack must stay where it was built: a copy's
    // pointers would still lead to the old block.
    alignas(16) uint8_t bytes[512]{};
    VMExec exec;
    uint8_t* sp;
    std::vector<RefString*> made;
};

struct Case {
    const char* what;
    uint32_t opcode;
    Opnd left, right;  // a one-operand case leaves left unused (type 7: no slot)
    Out out;
    const char* error = nullptr;
    uint32_t flags = 0;  // extra word bits (the unsigned shift)
};

class VMCompute : public VMTest {
protected:
    // Runs one case; describes the first mismatch, or "" when it holds.
    std::string Check(const Case& c)
    {
        Stack st;
        // These take one operand, so left is not pushed. For OP_CONV its type still goes into the
        // word, as the target; for the other two the second type is 0.
        const bool unary = c.opcode == OP_NEG || c.opcode == OP_NOT || c.opcode == OP_CONV;
        if (!unary)
            st.Push(c.left);
        st.Push(c.right);
        // Taken after the pushes: a failing instruction must return exactly this address.
        uint8_t* before = st.sp;
        const uint8_t* end = st.exec.frame;
        // DoConv: type 1 the source, type 2 the target (the left operand's type here).
        const uint32_t word = VM_Word(c.opcode, c.right.type, unary && c.opcode != OP_CONV ? 0 : c.left.type) | c.flags;
        // The handler is called straight from the opcode table, with no interpreter loop around
        // it. It returns the new top of the stack, which st.sp does not follow.
        uint8_t* after = g_VMOpcodes[c.opcode].handler(word, st.sp, nullptr, &st.exec);
        // Copied before the clearing, so that this case judges its own report and the next one
        // starts with none.
        const std::string reported = Errors();
        errors->Clear();
        if (c.error) {
            if (reported.find(c.error) == std::string::npos)
                return "expected error \"" + std::string(c.error) + "\", got \"" + reported + "\"";
            if (after != before)
                return "the failing instruction moved the stack";
            return "";
        }
        if (!reported.empty())
            return "unexpected error: " + reported;
        // The operands must be gone and the result alone left. For int32 7 - 2, 8 bytes become 4;
        // for int32 variable + double, 24 become 16.
        if (end - after != SlotBytes(c.out.slot))
            return "result slot of " + std::to_string(end - after) + " bytes";
        // The comparison is exact, with no epsilon, but two NaNs count as equal and 0.0 differs
        // from -0.0. Without the sign test the row that negates 0 would pass for either zero.
        const auto same = [](double a, double b) {
            return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
        };
        switch (c.out.slot) {
        case RAW_I32:
        case RAW_BOOL:
            return VMS_Int32(after) == c.out.n ? "" : "int32 " + std::to_string(VMS_Int32(after));
        case RAW_I64:
            return VMS_Int64(after) == c.out.n ? "" : "int64 " + std::to_string(VMS_Int64(after));
        case RAW_F64:
            return same(VMS_Double(after), c.out.d) ? "" : "double " + std::to_string(VMS_Double(after));
        case RAW_F32:
            return same(double(VMS_Float(after)), c.out.d) ? "" : "float " + std::to_string(VMS_Float(after));
        case RAW_STR: {
            RefString* s = VMS_String(after);
            // The text is copied out first, since the release that follows may free the record.
            const std::string text = s && s->m_text ? s->m_text : "";
            const bool ok = text == c.out.text && s->m_length == int32_t(text.size());
            RefString::Release(s);
            return ok ? "" : "string \"" + text + "\"";
        }
        case VALUE: {
            RValue v = VMS_Value(after);
            std::string why;
            // The kind is the last word of the 16-byte value, at offset 12. It is checked first
            // because it decides which payload member has a meaning.
            if (VMS_Word(after + 12) != c.out.kind)
                why = "kind " + std::to_string(VMS_Word(after + 12));
            else if (c.out.kind == VALUE_STRING) {
                const std::string text = v.pStr && v.pStr->m_text ? v.pStr->m_text : "";
                // The count must be 1: the result is a new record owned by its slot alone, not an
                // operand passed on, which would still carry the test's reference.
                if (text != c.out.text || v.pStr->m_refcount != 1 || v.pStr->m_length != int32_t(text.size()))
                    why = "string \"" + text + "\" count " + std::to_string(v.pStr->m_refcount);
            } else if (c.out.kind == VALUE_INT32 ? v.v32 != int32_t(c.out.n)
                       : c.out.kind == VALUE_INT64 ? v.v64 != c.out.n
                                                   : !same(v.val, c.out.d))
                why = "value " + std::to_string(v.val) + " / " + std::to_string(v.v64);
            // Goes by the kind found, not the expected one, so a failing row gives back its string
            // as well.
            if (v.kind == VALUE_STRING)
                RefString::Release(v.pStr);
            return why;
        }
        }
        return "";
    }
    // Every case of a table.
    void CheckAll(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
            EXPECT_EQ(Check(c), "") << c.what;
    }
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two typed operands give a raw slot; a variable on either side makes the result a 16-byte value.
// Integer kinds survive when both sides are integers: VI32(10) - I(3) gives the int32 value 7,
// while VI32(2) + D(0.5) gives the number 2.5.
TEST_F(VMCompute, Arithmetic)
{
    // DoRem divides whole numbers after cutting both operands: 7.9 by 2.5 is 7 / 2 = 3, and 0.5
    // becomes 0, which is reported as a division by zero. DoMod keeps the fraction, so 7.5 by 2
    // leaves 1.5, and it treats a divisor as small as 1e-11 as zero. The smallest integer by -1
    // has rows of its own because the true quotient does not fit and a plain C++ division would be
    // undefined; the expected quotient is that same integer.
    CheckAll({
        {"int32 7 - 2", OP_SUB, I(7), I(2), RI32(5)},
        {"int32 wraps", OP_ADD, I(2147483647), I(1), RI32(-2147483647 - 1)},
        {"int32 variable + double", OP_ADD, VI32(2), D(0.5), VNumber(2.5)},
        {"int64 variable - int32", OP_SUB, VI64(10), I(3), VInt64(7)},
        {"int32 variable - int32 stays int32", OP_SUB, VI32(10), I(3), VInt32(7)},
        {"bool variable counts as a number", OP_SUB, VBool(true), I(1), VNumber(0)},
        {"typed bool", OP_SUB, B(1), I(1), {}, "DoSub:: Execution Error"},
        {"int64 wraps", OP_MUL, L(INT64_MAX), L(2), RI64(-2)},
        {"double * int64", OP_MUL, D(1.5), L(4), RF64(6)},
        {"int32 * int64 widens", OP_MUL, I(-3), L(1ll << 40), RI64(-3 * (1ll << 40))},
        {"float left has no computation", OP_ADD, Fl(1), D(1), {}, "DoAdd :: Execution Error"},
        {"concatenation", OP_ADD, S("ab"), S("cd"), RStr("abcd")},
        {"string variables concatenate", OP_ADD, VStr("ab"), VStr(""), VString("ab")},
        {"string + number", OP_ADD, VStr("ab"), VNum(1), {}, "DoAdd :: Execution Error"},
        {"repetition", OP_MUL, VNum(3), VStr("ab"), VString("ababab")},
        {"int32 repetition", OP_MUL, I(2), VStr("xy"), VString("xyxy")},
        {"negative repetition", OP_MUL, VNum(-1), VStr("ab"), VString("")},
        {"typed number x typed string has no slot", OP_MUL, I(3), S("ab"), {}, "DoMul :: Execution Error"},
        {"string x number", OP_MUL, VStr("ab"), VNum(3), {}, "DoMul :: Execution Error"},
        {"typed string in DoSub", OP_SUB, D(1), S("a"), {}, "DoSub :: Execution Engine - Cannot operate on string type"},
        {"variable array in DoSub", OP_SUB, D(1), VKind(VALUE_ARRAY), {}, "DoSub :1: illegal array use"},
        {"undefined left in DoAdd", OP_ADD, VKind(VALUE_UNDEFINED), D(1), {}, "DoAdd :2: undefined value"},
        {"unset right in DoAdd", OP_ADD, D(1), VKind(VALUE_UNSET), {}, "DoAdd :1: Malformed variable"},
        {"DoMul left array", OP_MUL, VKind(VALUE_ARRAY), D(1), {}, "Variable is malformed"},
        {"right is reported first", OP_DIV, VKind(VALUE_PTR), VKind(VALUE_ARRAY), {}, "DoDiv :1: illegal array use"},
        {"variable string in DoDiv", OP_DIV, D(1), VStr("a"), {}, "DoDiv :1: Execution Engine - Cannot operate on string type"},
        {"1.0 / 0.0", OP_DIV, D(1), D(0), RF64(kInf)},
        {"int32 1 / 0", OP_DIV, I(1), I(0), {}, "DoDiv :: Divide by zero"},
        {"int32 -7 / 2", OP_DIV, I(-7), I(2), RI32(-3)},
        {"int32 min / -1", OP_DIV, I(INT32_MIN), I(-1), RI32(INT32_MIN)},
        {"int64 min / -1", OP_DIV, L(INT64_MIN), L(-1), RI64(INT64_MIN)},
        {"DoRem 7.9 by 2.5", OP_REM, D(7.9), D(2.5), RF64(3)},
        {"DoRem 7 by 0.5", OP_REM, D(7), D(0.5), {}, "DoRem :: Divide by zero"},
        {"DoRem int32 -7 by 2", OP_REM, I(-7), I(2), RI32(-3)},
        {"DoRem double by int64 gives int64", OP_REM, D(9.9), L(2), RI64(4)},
        {"DoRem int32 by double in 32 bits", OP_REM, I(9), D(-2.5), RF64(-4)},
        {"DoRem by NaN", OP_REM, D(7), D(kNaN), {}, "DoRem :: Divide by zero"},
        {"DoRem by infinity", OP_REM, D(7), D(kInf), {}, "DoRem :: Divide by zero"},
        {"DoRem of NaN", OP_REM, D(kNaN), D(2), RF64(double(INT64_MIN / 2))},
        {"DoRem int64 min by -1", OP_REM, L(INT64_MIN), I(-1), RI64(INT64_MIN)},
        {"DoMod 7.5 by 2", OP_MOD, D(7.5), I(2), RF64(1.5)},
        {"DoMod 5 by 1e-11", OP_MOD, D(5), D(1e-11), {}, "DoMod :: Divide by zero"},
        {"DoMod int32 -7 by 3", OP_MOD, I(-7), I(3), RI32(-1)},
        {"DoMod int32 5 by 0", OP_MOD, I(5), I(0), {}, "DoMod :: Divide by zero"},
        {"DoMod int32 min by -1", OP_MOD, I(INT32_MIN), I(-1), RI32(0)},
        {"DoMod int64 min by -1", OP_MOD, L(INT64_MIN), L(-1), RI64(0)},
        {"DoMod of infinity", OP_MOD, D(kInf), D(2), RF64(kNaN)},
        {"no slot on the left", OP_SUB, None(), D(1), {}, "DoSub:: Execution Error"},
    });
}

TEST_F(VMCompute, BitwiseShiftAndUnary)
{
    // This bit in the word selects the unsigned form of DoShr, which fills with zeros: int32 -8 is
    // 0xFFFFFFF8 and becomes 0x7FFFFFFC, which is 2147483644.
    constexpr uint32_t kUnsigned = 0x8000;
    // Shift counts wrap at the operand's width: 33 acts as 1 for int32, 65 as 1 for int64. Doubles
    // are cut to whole numbers first, so -1.5 << 1 is -1 << 1 = -2 and DoNot of 2.7 is ~2 = -3.
    // NaN counts as the smallest int64, whose inverse is INT64_MAX. The unsigned shift of double
    // -8 gives 9223372036854775804, which a double rounds to 2^63; the literal in the row rounds
    // the same way.
    CheckAll({
        {"int32 6 & 3", OP_AND, I(6), I(3), RI32(2)},
        {"double 6.7 & int32 3", OP_AND, D(6.7), I(3), RF64(2)},
        {"bools 1 & 0", OP_AND, B(1), B(0), RBool(0)},
        {"bools 1 | 0", OP_OR, B(1), B(0), RBool(1)},
        {"bools 1 ^ 1", OP_XOR, B(1), B(1), RBool(0)},
        {"bool variable & int32", OP_AND, VBool(true), I(3), VNumber(1)},
        {"bool with a double has no slot", OP_AND, B(1), D(3), {}, "DoAnd :: Execution Error"},
        {"bool | double has no slot", OP_OR, D(2), B(1), {}, "DoOr :: Execution Error"},
        {"typed bool | number variable", OP_OR, B(1), VNum(2), VNumber(3)},
        {"typed bool | variable 2 counts as 0", OP_OR, VNum(4), B(2), VNumber(4)},
        {"bool ^ variable has no slot", OP_XOR, B(1), VNum(2), {}, "DoXor :: Execution Error"},
        {"int64 | int32", OP_OR, L(1ll << 40), I(-1), RI64(-1)},
        {"NaN & int32 is defined", OP_AND, D(kNaN), I(-1), RF64(double(INT64_MIN))},
        {"string in DoXor", OP_XOR, S("a"), I(1), {}, "DoXor :2: Execution Engine - Cannot operate on string type"},
        {"variable string in DoAnd", OP_AND, I(1), VStr("a"), {}, "DoAnd :1: Execution Engine - Cannot operate on string type"},
        {"undefined in DoShl", OP_SHL, I(1), VKind(VALUE_UNDEFINED), {}, "DoShl :: undefined value"},
        {"int32 1 << 33", OP_SHL, I(1), I(33), RI32(2)},
        {"int64 1 << 65", OP_SHL, L(1), I(65), RI64(2)},
        {"double -1.5 << 1", OP_SHL, D(-1.5), I(1), RF64(-2)},
        {"int32 << huge double count", OP_SHL, I(1), D(1e300), RF64(1)},
        {"int32 -8 >> 1", OP_SHR, I(-8), I(1), RI32(-4)},
        {"unsigned int32 -8 >> 1", OP_SHR, I(-8), I(1), RI32(2147483644), nullptr, kUnsigned},
        {"double -8 >> 1", OP_SHR, D(-8), I(1), RF64(-4)},
        {"unsigned double -8 >> 1", OP_SHR, D(-8), I(1), RF64(9223372036854775804.0), nullptr, kUnsigned},
        {"int64 -8 >> 1", OP_SHR, L(-8), I(1), RI64(-4)},
        {"int64 variable >> int64", OP_SHR, VI64(64), L(2), VInt64(16)},
        {"bools do not shift", OP_SHR, B(1), B(1), {}, "DoShr :: Execution Error"},
        {"DoNeg of number 0", OP_NEG, None(), VNum(0), VNumber(-0.0)},
        {"DoNeg of bool 1", OP_NEG, None(), B(1), RBool(-1)},
        {"DoNeg of int32 min", OP_NEG, None(), I(INT32_MIN), RI32(INT32_MIN)},
        {"DoNeg of int64 variable", OP_NEG, None(), VI64(5), VInt64(-5)},
        {"DoNeg of a float", OP_NEG, None(), Fl(2.5f), RF32(-2.5f)},
        {"DoNeg of a string", OP_NEG, None(), S("a"), {}, "DoNeg :: Execution Engine - Cannot operate on string type"},
        {"DoNeg of undefined", OP_NEG, None(), VKind(VALUE_UNDEFINED), {}, "DoNeg :1: undefined value"},
        {"DoNot of int32 0", OP_NOT, None(), I(0), RI32(-1)},
        {"DoNot of number 2.7", OP_NOT, None(), VNum(2.7), VNumber(-3)},
        {"DoNot of bool 0", OP_NOT, None(), B(0), RBool(1)},
        {"DoNot of NaN", OP_NOT, None(), D(kNaN), RF64(double(INT64_MAX))},
        {"DoNot of a float", OP_NOT, None(), Fl(2.5f), RF32(-3)},
        {"DoNot of a ptr", OP_NOT, None(), VKind(VALUE_PTR), {}, "DoNot :: Malformed variable"},
    });
}

// DoConv: the left operand's type is the target (its value is unused).
Opnd To(uint32_t type) { return {type}; }

// A number is true above 0.5: 0.5 gives 0, 0.51 gives 1 and -3 gives 0, while NaN gives 1. Strings
// go by their text: "true" is 1, but "True" and "1" are 0.
TEST_F(VMCompute, Conversion)
{
    // Narrowing to int32 keeps the low 32 bits of the 64-bit value: 2^32 + 5 gives 5 and 1e300
    // gives 0. Text out of range is clamped to the nearest limit instead. Doubles become text with
    // six significant digits, so 100000 stays as it is and 1234567 becomes 1.23457e+06.
    CheckAll({
        {"int32 7 to variable", OP_CONV, To(VMT_VARIABLE), I(7), VNumber(7)},
        {"\"3.5abc\" to double", OP_CONV, To(VMT_DOUBLE), S("3.5abc"), RF64(3.5)},
        {"\"abc\" to double", OP_CONV, To(VMT_DOUBLE), S("abc"), RF64(0)},
        {"\" 42\" to int32", OP_CONV, To(VMT_INT32), S(" 42"), RI32(42)},
        {"atoi saturates up", OP_CONV, To(VMT_INT32), S("99999999999"), RI32(INT32_MAX)},
        {"atoi saturates down", OP_CONV, To(VMT_INT32), S("-99999999999"), RI32(INT32_MIN)},
        {"atol saturates", OP_CONV, To(VMT_INT64), S("-99999999999999999999"), RI64(INT64_MIN)},
        {"\"true\" to bool", OP_CONV, To(VMT_BOOL), S("true"), RBool(1)},
        {"\"True\" to bool", OP_CONV, To(VMT_BOOL), S("True"), RBool(0)},
        {"\"1\" to bool", OP_CONV, To(VMT_BOOL), S("1"), RBool(0)},
        {"0.5 to bool", OP_CONV, To(VMT_BOOL), D(0.5), RBool(0)},
        {"0.51 to bool", OP_CONV, To(VMT_BOOL), D(0.51), RBool(1)},
        {"NaN to bool", OP_CONV, To(VMT_BOOL), D(kNaN), RBool(1)},
        {"-3 to bool", OP_CONV, To(VMT_BOOL), D(-3), RBool(0)},
        {"int32 -5 to bool", OP_CONV, To(VMT_BOOL), I(-5), RBool(0)},
        {"-3.7 to int32", OP_CONV, To(VMT_INT32), D(-3.7), RI32(-3)},
        {"int64 2^32 + 5 to int32", OP_CONV, To(VMT_INT32), L((1ll << 32) + 5), RI32(5)},
        {"NaN to int64", OP_CONV, To(VMT_INT64), D(kNaN), RI64(INT64_MIN)},
        {"1e300 to int32", OP_CONV, To(VMT_INT32), D(1e300), RI32(0)},
        {"float 1.5 to double", OP_CONV, To(VMT_DOUBLE), Fl(1.5f), RF64(1.5)},
        {"0.1 to string", OP_CONV, To(VMT_STRING), D(0.1), RStr("0.1")},
        {"100000 to string", OP_CONV, To(VMT_STRING), D(100000), RStr("100000")},
        {"1234567 to string", OP_CONV, To(VMT_STRING), D(1234567), RStr("1.23457e+06")},
        {"bool 1 to string", OP_CONV, To(VMT_STRING), B(1), RStr("true")},
        {"int64 to string", OP_CONV, To(VMT_STRING), L(-1234567890123ll), RStr("-1234567890123")},
        {"undefined to string", OP_CONV, To(VMT_STRING), VKind(VALUE_UNDEFINED), RStr("false")},
        {"undefined to bool", OP_CONV, To(VMT_BOOL), VKind(VALUE_UNDEFINED), RBool(0)},
        {"undefined to variable", OP_CONV, To(VMT_VARIABLE), VKind(VALUE_UNDEFINED), VBoolean(false)},
        {"int32 variable normalises", OP_CONV, To(VMT_VARIABLE), VI32(4), VNumber(4)},
        {"int64 to variable", OP_CONV, To(VMT_VARIABLE), L(9), VInt64(9)},
        {"unset source", OP_CONV, To(VMT_DOUBLE), VKind(VALUE_UNSET), {}, "DoConv :1: Could not find variable"},
        {"array source", OP_CONV, To(VMT_DOUBLE), VKind(VALUE_ARRAY), {}, "DoConv :1: illegal array use"},
        {"object source", OP_CONV, To(VMT_DOUBLE), VKind(VALUE_OBJECT), {}, "DoConv :1: Malformed variable"},
        {"target without a slot", OP_CONV, To(9), D(1), {}, "DoConv :: Execution Error"},
    });
}

// The string conversions that keep or pass references.
TEST_F(VMCompute, ConversionReferences)
{
    // String to string: the same record with the same count.
    {
        Stack st;
        st.Push(S("x"));
        RefString* s = st.made[0];
        uint8_t* after = VM_DoConv(VM_Word(OP_CONV, VMT_STRING, VMT_STRING), st.sp, nullptr, &st.exec);
        EXPECT_EQ(after, st.sp);
        EXPECT_EQ(VMS_String(after), s);
        EXPECT_EQ(s->m_refcount, 2);
        // Drops the slot's reference, which the conversion passed through untouched; the
        // destructor then finds a count of 1 and releases the test's own.
        RefString::Release(s);
    }
    // A string variable to double releases the variable's reference once.
    {
        Stack st;
        st.Push(VStr("2.5"));
        RefString* s = st.made[0];
        uint8_t* after = VM_DoConv(VM_Word(OP_CONV, VMT_VARIABLE, VMT_DOUBLE), st.sp, nullptr, &st.exec);
        EXPECT_EQ(VMS_Double(after), 2.5);
        // The count has gone from 2 to 1: the handler used up the slot's reference and the one
        // left is the test's.
        EXPECT_EQ(s->m_refcount, 1);
    }
    // Concatenation: each operand loses a reference; the result has one.
    {
        Stack st;
        st.Push(S("ab"));
        st.Push(S("cd"));
        uint8_t* after = VM_DoAdd(VM_Word(OP_ADD, VMT_STRING, VMT_STRING), st.sp, nullptr, &st.exec);
        EXPECT_EQ(st.made[0]->m_refcount, 1);
        EXPECT_EQ(st.made[1]->m_refcount, 1);
        RefString* r = VMS_String(after);
        EXPECT_EQ(r->m_refcount, 1);
        // The new record is not in made, so the destructor would miss it.
        RefString::Release(r);
    }
    EXPECT_EQ(Errors(), "");
}

// The prepared int32-to-number form gives what DoConv gives.
TEST_F(VMCompute, PreparedIntToVariable)
{
    for (int32_t n : {0, 7, -1, INT32_MIN}) {
        Stack a, b;
        a.Push(I(n));
        b.Push(I(n));
        uint8_t* x = g_VMConvIntToVariable(VM_Word(OP_CONV, VMT_INT32, VMT_VARIABLE), a.sp, nullptr, &a.exec);
        uint8_t* y = VM_DoConv(VM_Word(OP_CONV, VMT_INT32, VMT_VARIABLE), b.sp, nullptr, &b.exec);
        // Asserted, not just expected, because the comparison that follows reads 16 bytes at x.
        ASSERT_EQ(a.exec.frame - x, 16);
        // This covers the word between payload and kind too, so the prepared form must write it
        // the same way as DoConv.
        EXPECT_EQ(std::memcmp(x, y, 16), 0) << n;
    }
}

// The ECMAScript mode needs the script-object runtime: a clear report, nothing popped.
TEST_F(VMCompute, OperatorModeReportsItsAbsence)
{
    Stack st;
    st.Push(D(1));
    st.Push(D(2));
    // The 0x100 sets operator mode 1 in the word; without it the two doubles would give a plain
    // -1.
    uint8_t* after = VM_DoSub(VM_Word(OP_SUB, VMT_DOUBLE, VMT_DOUBLE, 0x100), st.sp, nullptr, &st.exec);
    EXPECT_EQ(after, st.sp);
    EXPECT_NE(Errors().find("DoSub :: Execution Error - operator mode 1 needs the script-object runtime"), std::string::npos);
}

// Every handler over every pair of a hostile operand table: a result or a report, never a
// fault (UBSan and ASan watch the integer paths).
TEST_F(VMCompute, HostileOperandTable)
{
    // The values sit at the edges: 12884901893 is 3 * 2^32 + 5, outside int32 with low bits of 5;
    // 31 and 64 are the last int32 shift count and one past the int64 range; "1e999" is text
    // beyond the range of a double.
    const std::vector<Opnd> operands = {
        D(kNaN), D(kInf), D(-kInf), D(1e300), D(-1e300), D(-0.0), D(0.5), D(-1), D(12884901893.0),
        Fl(std::numeric_limits<float>::infinity()), Fl(-3e38f), I(INT32_MIN), I(-1), I(0), I(31), I(64),
        L(INT64_MIN), L(-1), L(0), L(INT64_MAX), B(0), B(1), B(-7), S(""), S("1e999"), S("-99999999999999999999"),
        VNum(kNaN), VNum(-1), VI32(INT32_MIN), VI32(-1), VI64(INT64_MIN), VI64(-1), VBool(true), VStr("abc"),
        VKind(VALUE_UNDEFINED), VKind(VALUE_NULL), VKind(VALUE_UNSET), VKind(0x7F), None(),
    };
    const uint32_t binary[] = {OP_MUL, OP_DIV, OP_REM, OP_MOD, OP_ADD, OP_SUB, OP_AND, OP_OR, OP_XOR, OP_SHL, OP_SHR};
    for (const Opnd& l : operands)
        for (const Opnd& r : operands) {
            // Only DoShr has a second form; for the other opcodes both flag words are 0 and the
            // run is repeated.
            for (uint32_t op : binary)
                for (uint32_t flags : {0u, op == OP_SHR ? 0x8000u : 0u}) {
                    Stack st;
                    st.Push(l);
                    st.Push(r);
                    // An 8-byte result can be a double or an int64 as well, so the release below
                    // recognises a string by its operands, both VMT_STRING under OP_ADD.
                    uint8_t* after = g_VMOpcodes[op].handler(VM_Word(op, r.type, l.type) | flags, st.sp, nullptr, &st.exec);
                    // A string result is released; strings of a failure stay with the stack's records.
                    if (st.exec.frame - after == 8 && op == OP_ADD && r.type == VMT_STRING && l.type == VMT_STRING && !st.exec.stopped)
                        RefString::Release(VMS_String(after));
                    else if (st.exec.frame - after == 16 && !st.exec.stopped)
                        VMS_Release(after);
                    // A result may need more room than its operands had, but by no more than one
                    // 16-byte value; above frame lies nothing of this stack.
                    ASSERT_TRUE(after >= st.sp - 16 && after <= st.exec.frame);
                }
            // DoConv with the left operand's type as the target.
            Stack st;
            st.Push(r);
            uint8_t* after = VM_DoConv(VM_Word(OP_CONV, r.type, l.type), st.sp, nullptr, &st.exec);
            // Converting a string passes its own record on, which is in made and so is left to the
            // destructor. Other sources turned into text get a new record, which must be released
            // here.
            if (!st.exec.stopped && l.type == VMT_STRING && r.type != VMT_STRING &&
                !(r.type == VMT_VARIABLE && r.kind == VALUE_STRING))
                RefString::Release(VMS_String(after));
            else if (!st.exec.stopped && l.type == VMT_VARIABLE && r.type != VMT_STRING &&
                     !(r.type == VMT_VARIABLE && r.kind == VALUE_STRING))
                VMS_Release(after);
        }
    for (const Opnd& o : operands)
        for (uint32_t op : {OP_NEG, OP_NOT}) {
            Stack st;
            st.Push(o);
            // Holds for success and failure alike: the result takes the same slot as the operand,
            // and a failure leaves the stack as it was.
            EXPECT_EQ(g_VMOpcodes[op].handler(VM_Word(op, o.type), st.sp, nullptr, &st.exec), st.sp);
        }
    // Reports are expected from many of these operands, and their text is not checked.
    errors->Clear();
}
}  // namespace
