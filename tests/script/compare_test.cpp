// tests/script/compare_test.cpp: relational comparison, strict and loose equality in one table.
#include "js_fixture.h"

#include <cmath>

namespace {
// Runs pairs of operands through relational comparison, loose equality and strict equality, and
// checks each answer as one number. The relational and loose functions return a status and write
// their answer to a result value, while strict equality returns it directly, so the loop brings
// all of them to the same form. A second test takes the path where an operand has no primitive
// value and checks the status and the pending error for each side.
void ValueOfFive(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*) { rvalue_set_real(r, 5); }

enum class Op { Less, Loose, Strict };
}  // namespace

TEST_F(JSGlobalTest, ComparisonTable)
{
    QXObjectBase* five = Plain();
    const RValue valueOf = Fn(ValueOfFive);
    // The rows with this object can reach 5 only by calling this valueOf, on either side of the
    // operator.
    JS_SetValue(five, "valueOf", &valueOf, 6);
    QXObjectBase* a = Plain();
    QXObjectBase* b = Plain();
    // Both objects get the same member with the same value, so a result of 0 for a and b shows
    // that identity counts, not contents.
    JS_SetNumber(a, "p", 1, 7);
    JS_SetNumber(b, "p", 1, 7);
    Val abc("abc"), abd("abd"), ab("ab"), empty(""), letter("a"), one("1");
    // U+FFFF is one UTF-16 unit, U+10000 is the pair D800 DC00. Comparing units would put U+FFFF
    // last; the row wants it first, which is the order of code points and of UTF-8 bytes (EF
    // before F0).
    Val ffff("\xEF\xBF\xBF"), supplementary("\xF0\x90\x80\x80");
    const RValue nan = N(JS_NaN()), undefined = JS_Undefined(), null{{0.0}, 0, VALUE_NULL};
    const RValue yes{{1.0}, 0, VALUE_BOOL};
    // The initializer fills the double member only, so the integer payload is assigned on its own
    // afterwards.
    RValue int7{{0.0}, 0, VALUE_INT32};
    int7.v32 = 7;
    RValue int64Seven{{0.0}, 0, VALUE_INT64};
    int64Seven.v64 = 7;
    // Must differ from 0 and 1, or a comparison with NaN could not be told from a plain false.
    constexpr double kUndefined = -1;  // the relational result undefined
    const struct {
        const char* what;
        Op op;
        RValue x, y;
        double want;
    } rows[] = {
        {"abc < abd", Op::Less, abc.v, abd.v, 1},
        {"abc < ab", Op::Less, abc.v, ab.v, 0},
        {"'' < a", Op::Less, empty.v, letter.v, 1},
        {"a < ''", Op::Less, letter.v, empty.v, 0},
        {"a < a", Op::Less, letter.v, letter.v, 0},
        {"U+FFFF < U+10000", Op::Less, ffff.v, supplementary.v, 1},
        {"1 < NaN", Op::Less, N(1), nan, kUndefined},
        {"NaN < 1", Op::Less, nan, N(1), kUndefined},
        {"-0 < +0", Op::Less, N(-0.0), N(0.0), 0},
        {"-inf < -1e308", Op::Less, N(-HUGE_VAL), N(-1e308), 1},
        {"1e308 < inf", Op::Less, N(1e308), N(HUGE_VAL), 1},
        {"'1' < 2", Op::Less, one.v, N(2), 1},
        {"null == undefined", Op::Loose, null, undefined, 1},
        {"null == 0", Op::Loose, null, N(0), 0},
        {"'1' == 1", Op::Loose, one.v, N(1), 1},
        {"true == 1", Op::Loose, yes, N(1), 1},
        {"true == '1'", Op::Loose, yes, one.v, 1},
        {"valueOf 5 == 5", Op::Loose, Obj(five), N(5), 1},
        {"5 == valueOf 5", Op::Loose, N(5), Obj(five), 1},
        {"NaN == NaN", Op::Loose, nan, nan, 0},
        {"a == b (same members)", Op::Loose, Obj(a), Obj(b), 0},
        {"a == a", Op::Loose, Obj(a), Obj(a), 1},
        // int32 and int64 compare by value (the decision written in JS_LooseEquals).
        {"int32 7 == 7", Op::Loose, int7, N(7), 1},
        {"7 == int64 7", Op::Loose, N(7), int64Seven, 1},
        {"int32 7 == '7'", Op::Loose, int7, one.v, 0},
        {"NaN === NaN", Op::Strict, nan, nan, 0},
        {"0 === -0", Op::Strict, N(0.0), N(-0.0), 1},
        {"true === 1", Op::Strict, yes, N(1), 1},
        {"int32 7 === 7", Op::Strict, int7, N(7), 1},
        {"7 === int32 7", Op::Strict, N(7), int7, 1},
        {"a === b", Op::Strict, Obj(a), Obj(b), 0},
        {"a === a", Op::Strict, Obj(a), Obj(a), 1},
        {"'1' === 1", Op::Strict, one.v, N(1), 0},
    };
    for (const auto& row : rows) {
        double got = -2;
        if (row.op == Op::Strict) {
            got = JS_StrictEquals(&row.x, &row.y) ? 1 : 0;
        } else {
            // Starts at -3, which no row wants, so a call that returns 0 without writing its
            // answer fails the row.
            RValue result = N(-3);
            const int status = row.op == Op::Less ? JS_CompareRelational(&result, &row.x, &row.y, true)
                                                  : JS_LooseEquals(&result, &row.x, &row.y);
            ASSERT_EQ(status, 0) << row.what;
            got = rvalue_kind(&result) == VALUE_UNDEFINED ? kUndefined : result.val;
            // A decided relational answer has to be of number kind, not boolean; the undefined
            // answer is exempt.
            if (row.op == Op::Less && got != kUndefined) {
                EXPECT_EQ(rvalue_kind(&result), VALUE_NUMBER) << row.what;
            }
        }
        EXPECT_EQ(got, row.want) << row.what;
    }
}

// A value that converts to no primitive throws the left-operand TypeError.
TEST_F(JSGlobalTest, ComparisonConversionFailure)
{
    QXObjectBase* bare = Plain();
    bare->prototype = nullptr;  // no valueOf, no toString
    RValue result = N(0);
    const RValue x = Obj(bare), y = N(1);
    EXPECT_EQ(JS_CompareRelational(&result, &x, &y, true), 1);
    EXPECT_EQ(PendingErrorName(), "TypeError");
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Comparison failed to convert left argument to primitive value.");
    // The same operands swapped: the object is now on the right, and the message names that side.
    // It also shows that the new error has replaced the pending one.
    EXPECT_EQ(JS_LooseEquals(&result, &y, &x), 1);
    EXPECT_EQ(Text(g_JSException.pending.pObj, "message"), "Failed to convert right-hand-side of == to a primitive.");
}
