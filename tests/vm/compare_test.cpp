// tests/vm/compare_test.cpp: DoCompare: typed comparisons within the math epsilon, strings,
// undefined values, the script-object kinds, and the errors of malformed operands.
#include "core/epsilon.h"
#include "core/refarray.h"
#include "object/globals.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "vm/vm_harness.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {
// One operand: how it is pushed and its word type.
struct Side {
    std::function<void(Asm&)> push;
    // Must name the slot that push lays down, since the instruction word tells the VM how to read
    // the stack.
    uint32_t type;
};
Side D(double d) { return {[d](Asm& a) { a.Double(d); }, VMT_DOUBLE}; }
Side I(int32_t n) { return {[n](Asm& a) { a.Int(n); }, VMT_INT32}; }
Side L(int64_t n) { return {[n](Asm& a) { a.Int64(n); }, VMT_INT64}; }
Side B(bool b) { return {[b](Asm& a) { a.Bool(b); }, VMT_BOOL}; }
Side F(float f) { return {[f](Asm& a) { a.Float(f); }, VMT_FLOAT}; }
Side S(int32_t index) { return {[index](Asm& a) { a.String(index); }, VMT_STRING}; }
Side NullString() { return {[](Asm& a) { a.EvalString(0); }, VMT_EVAL_STRING}; }
Side Var(int32_t global) { return {[global](Asm& a) { a.Read(-5, G(global)); }, VMT_VARIABLE}; }
// Pushes nothing, because this type takes no slot on the stack.
Side Undefined() { return {[](Asm&) {}, VMT_UNDEFINED}; }

struct Case {
    const char* what;
    Side left, right;
    uint32_t kind;
    int32_t expect;  // 0 or 1
};

// Globals: 0 undefined, 1 "abc", 2 the number 1, 3 "1", 4 an object with "x", 5 "x", 6 null.
class VMCompare : public VMTest {
protected:
    void SetUp() override
    {
        VMTest::SetUp();
        // S(index) picks from this list: S(1) is "abd" and S(3) is "10".
        SetTestStrings({"", "abd", "a", "10"});
        Val undefinedValue, abc("abc"), one(1.0), oneText("1"), x("x");
        SetGlobal(0, &undefinedValue.v);
        SetGlobal(1, &abc.v);
        SetGlobal(2, &one.v);
        SetGlobal(3, &oneText.v);
        // The object is a member because global 4 refers to it for the whole test and TearDown
        // disposes of it.
        RValue_InitObject(&object);
        object.pObj->SetPropertyReal("x", 5, 7);
        SetGlobal(4, &object);
        SetGlobal(5, &x.v);
        Val null = Val::Kind(VALUE_NULL);
        SetGlobal(6, &null.v);
    }
    void TearDown() override
    {
        QXObjectBase::Dispose(object.pObj);
        VMTest::TearDown();
    }
    // Runs left, right, DoCompare; the int32 answer, or -1 when nothing was pushed.
    int32_t Compare(const Side& left, const Side& right, uint32_t kind)
    {
        Asm a;
        a.Int(-1);
        left.push(a);
        right.push(a);
        // The right operand was pushed last and lies on top, so its type comes first in the word.
        a.Compare(kind, right.type, left.type).Ret(VMT_INT32);
        std::unique_ptr<CCode> code(MakeCode("compare", a));
        Val r = Run(code.get());
        // The int32 returned arrives as a number value; -2 marks some other kind. A table row
        // expects 0 or 1, so both -1 and -2 show up as failures.
        return rvalue_kind(&r.v) == VALUE_NUMBER ? int32_t(r->val) : -2;
    }
    RValue object{};
};
}  // namespace

// The typed kinds (1 <, 2 <=, 3 ==, 4 !=, 5 >=, 6 >) and the script-object kinds.
TEST_F(VMCompare, Table)
{
    // In binary doubles the sum is about 5.6e-17 above 0.3, far less than the epsilon, so == holds
    // though the bits differ.
    const double sum = 0.1 + 0.2;
    // Kinds 7 to 10 are <, >, <= and >= of the script-object set, 11 is "in", 12 and 13 are the
    // loose == and !=, 14 and 15 the strict pair. The numbering differs from the typed set, where
    // 2 is <= and 6 is >. The NaN rows pin that NaN counts as less than 1: < answers 1, == and >=
    // answer 0. A null string is greater on either side, so both "a" > null and null > "a" hold.
    const Case cases[] = {
        {"0.1 + 0.2 == 0.3 within the epsilon", D(sum), D(0.3), 3, 1},
        {"0.1 + 0.2 != 0.3", D(sum), D(0.3), 4, 0},
        {"int32 3 == 3.00000000001", I(3), D(3.00000000001), 3, 1},
        {"int32 3 < 3.00000000001 is not", I(3), D(3.00000000001), 1, 0},
        {"3 < 3.001", I(3), D(3.001), 1, 1},
        {"bool true == int32 1", B(true), I(1), 3, 1},
        {"double 2.5 >= bool 1 (truncated)", D(2.5), B(true), 5, 1},
        {"undefined == undefined", Var(0), Var(0), 3, 1},
        {"undefined < 0 is not", Var(0), D(0), 1, 0},
        {"undefined == 0 is not", Var(0), D(0), 3, 0},
        {"undefined != 0", Var(0), D(0), 4, 1},
        {"undefined >= 0 is not", Var(0), D(0), 5, 0},
        {"\"abc\" < \"abd\"", Var(1), S(1), 1, 1},
        {"\"abd\" > \"abc\"", S(1), Var(1), 6, 1},
        {"null string == empty string", NullString(), S(0), 3, 1},
        {"null string > \"a\"", NullString(), S(2), 6, 1},
        {"\"a\" > null string", S(2), NullString(), 6, 1},
        {"float against anything: !=", F(1), D(1), 4, 1},
        {"float against anything: ==", F(1), D(1), 3, 0},
        {"int32 min < 1 (no wrap-around)", I(std::numeric_limits<int32_t>::min()), I(1), 1, 1},
        {"int64 max > -1 (no overflow)", L(std::numeric_limits<int64_t>::max()), L(-1), 6, 1},
        {"int64 < double", L(1LL << 53), D(1e17), 1, 1},
        {"NaN < 1", D(std::nan("")), D(1), 1, 1},
        {"NaN == 1", D(std::nan("")), D(1), 3, 0},
        {"NaN >= 1", D(std::nan("")), D(1), 5, 0},
        {"bool against a string", B(true), S(2), 3, 1},
        {"variable number == int32", Var(2), I(1), 3, 1},
        {"\"10\" < 9 compares as numbers", S(3), D(9), 7, 0},
        {"9 > \"10\" is not", D(9), S(3), 8, 0},
        {"undefined <= 1 is not", Undefined(), D(1), 9, 0},
        {"1 >= 1", D(1), Var(2), 10, 1},
        {"\"x\" in the object", Var(5), Var(4), 11, 1},
        {"\"abc\" in the object is not", Var(1), Var(4), 11, 0},
        {"1 == \"1\" loosely", Var(2), Var(3), 12, 1},
        {"1 != \"1\" loosely is not", Var(2), Var(3), 13, 0},
        {"1 === \"1\" is not", Var(2), Var(3), 14, 0},
        {"1 !== \"1\"", Var(2), Var(3), 15, 1},
        {"kind 0 answers 0", D(1), D(1), 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that the check for an empty report sees this row's errors
        // alone.
        errors->Clear();
        EXPECT_EQ(Compare(c.left, c.right, c.kind), c.expect) << c.what;
        EXPECT_EQ(Errors(), "") << c.what;
    }
}

// The comparison follows the math epsilon of the moment.
TEST_F(VMCompare, FollowsTheEpsilon)
{
    // The difference is 0.001: beyond the epsilon in force at first, within 0.01 after the change.
    EXPECT_EQ(Compare(D(1.0), D(1.001), 3), 0);
    math_set_epsilon(0.01);
    EXPECT_EQ(Compare(D(1.0), D(1.001), 3), 1);
    // The setting does not belong to the fixture object, so it is put back: under 0.01, the row 3
    // < 3.001 in Table would answer 0.
    math_set_epsilon(1e-10);
}

// Malformed operands and script-object errors.
TEST_F(VMCompare, Errors)
{
    struct ErrorCase {
        const char* what;
        Side left, right;
        uint32_t kind;
        // A part of the report to look for. The number after DoSet tells the operand: 1 is the
        // right one, 2 the left.
        const char* text;
    };
    const ErrorCase cases[] = {
        {"malformed right variable", D(1), Var(6), 3, "DoSet :1: Malformed variable"},
        {"malformed left variable", Var(6), D(1), 3, "DoSet :2: Malformed variable"},
        {"in a number", Var(5), D(1), 11, "TypeError: right-hand side of in operator must be an object"},
    };
    for (const ErrorCase& c : cases) {
        errors->Clear();
        // The answer is dropped: an error case is judged by its report alone.
        Compare(c.left, c.right, c.kind);
        EXPECT_NE(Errors().find(c.text), std::string::npos) << c.what << ": " << Errors();
    }
}
