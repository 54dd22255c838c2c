// tests/core/builtin_table_test.cpp: registration and lookup rules of the builtin table, the
// function index space, and the dispatcher.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/refarray.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test starts and ends with an empty table and no lookup hooks.
class BuiltinTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptying the table first makes a test's first registration land at position 0, which the
        // numeric indexes in the tests depend on.
        free_builtins();
        // The hooks are global, so they are saved and cleared here and put back in TearDown; a
        // hook set by one test would otherwise answer lookups in the next.
        saved_ = g_FunctionLookupHooks;
        g_FunctionLookupHooks = {};
    }
    void TearDown() override
    {
        free_builtins();
        g_FunctionLookupHooks = saved_;
    }
    FunctionLookupHooks saved_{};
};

// Nothing and Other have equal bodies; tests compare their addresses to see which one an entry
// holds.
void Nothing(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}
void Other(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}

TEST_F(BuiltinTable, LookupOrderScriptsThenExtensionsThenBuiltins)
{
    register_builtin("draw_sprite", Nothing, 4);
    register_builtin("shared_name", Nothing, 1);
    int32_t index = 7;
    EXPECT_TRUE(find_function("shared_name", &index));
    EXPECT_EQ(index, 1);

    // The hook's 3 comes back as 500000 + 3. The builtin at position 1 is still registered but now
    // hidden by the extension.
    g_FunctionLookupHooks.find_extension = [](const char* n) { return std::strcmp(n, "shared_name") == 0 ? 3 : -1; };
    EXPECT_TRUE(find_function("shared_name", &index));
    EXPECT_EQ(index, 500003);
    // The extension hook stays set, so all three sources know the name and the script wins: 100000
    // + 12 = 100012.
    g_FunctionLookupHooks.find_script = [](const char* n) { return std::strcmp(n, "shared_name") == 0 ? 12 : -1; };
    EXPECT_TRUE(find_function("shared_name", &index));
    EXPECT_EQ(index, 100012);
    // Both hooks answer -1 for this name, so the search falls through to the builtin at position
    // 0.
    EXPECT_TRUE(find_function("draw_sprite", &index));
    EXPECT_EQ(index, 0);

    for (const char* name : {"", "Draw_Sprite", "missing"}) {
        // Presetting 7 shows that a failed lookup writes -1 instead of leaving the output as it
        // was.
        index = 7;
        EXPECT_FALSE(find_function(name, &index)) << name;
        EXPECT_EQ(index, -1);
    }
    index = 7;
    EXPECT_FALSE(find_function(nullptr, &index));
    EXPECT_EQ(index, -1);
}

TEST_F(BuiltinTable, DuplicatesAreKeptAndOnlyTheFirstIsFoundOrReplaced)
{
    // The two entries differ in argument count (0 and 2), and only the first passes a fourth
    // argument, which is read back below as its flags.
    register_builtin("dup", Nothing, 0, 1);
    register_builtin("dup", Nothing, 2);
    int32_t index;
    ASSERT_TRUE(find_function("dup", &index));
    EXPECT_EQ(index, 0);
    // Only the function pointer changes: the first entry keeps its count of 0 and its flags of 1,
    // as checked below.
    replace_builtin("dup", Other);
    replace_builtin("absent", Other);  // nothing happens
    TBuiltinFunction first = nullptr, second = nullptr;
    int32_t argc = 0;
    uint8_t flags = 9;
    ASSERT_TRUE(builtin_get_info(0, nullptr, &first, &argc, &flags));
    EXPECT_EQ(argc, 0);
    EXPECT_EQ(flags, 1);
    ASSERT_TRUE(builtin_get_info(1, nullptr, &second, nullptr));
    EXPECT_EQ(first, &Other);
    EXPECT_EQ(second, &Nothing);
}

TEST_F(BuiltinTable, InfoOutsideTheTableLeavesTheOutputsAlone)
{
    register_builtin("only", Nothing, 3);
    const char* name = "untouched";
    int32_t argc = 42;
    // With one entry the only valid position is 0, so builtin_count() is the first position past
    // the end and -1 the last before the start.
    EXPECT_FALSE(builtin_get_info(builtin_count(), &name, nullptr, &argc));
    EXPECT_FALSE(builtin_get_info(-1, &name, nullptr, &argc));
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(argc, 42);
    EXPECT_TRUE(builtin_get_info(0, &name, nullptr, &argc));
    EXPECT_STREQ(name, "only");
    EXPECT_EQ(argc, 3);
}

// Positions in the table count from 0, scripts from 100000 to 499999 and extensions from 500000. A
// count of -1 means any number of arguments, and -100 means there is no such function.
TEST_F(BuiltinTable, ArgumentCountsOfTheIndexSpace)
{
    register_builtin("two", Nothing, 2);
    register_builtin("any", Nothing, -1);
    EXPECT_EQ(function_argc(0), 2);
    EXPECT_EQ(function_argc(1), -1);
    EXPECT_EQ(function_argc(2), -100);
    EXPECT_EQ(function_argc(-5), -100);
    EXPECT_EQ(function_argc(100000), -1);
    EXPECT_EQ(function_argc(499999), -1);
    EXPECT_EQ(function_argc(500000), -100);  // no extension area yet
    // The hook is given the index less 500000, so 500001 asks for 1 and gets 4, while 500002 asks
    // for 2 and gets -100.
    g_FunctionLookupHooks.extension_argc = [](int32_t n) { return n == 1 ? 4 : -100; };
    EXPECT_EQ(function_argc(500001), 4);
    EXPECT_EQ(function_argc(500002), -100);
}

TEST_F(BuiltinTable, LongNamesAreCutAndTheTableGrowsWithoutMovingPositions)
{
    std::string longName(100, 'n');
    register_builtin(longName.c_str(), Nothing, 0);
    const char* name = nullptr;
    ASSERT_TRUE(builtin_get_info(0, &name, nullptr, nullptr));
    EXPECT_EQ(std::string(name), std::string(79, 'n'));
    // The long name holds position 0, so "f" plus k lands at position k with an argument count of
    // k. That lets the checks below detect an entry that moved while the table grew.
    for (int k = 1; k < 1200; ++k) {
        std::string fname = "f";
        fname += std::to_string(k);
        register_builtin(fname.c_str(), Nothing, k);
    }
    int32_t index;
    ASSERT_TRUE(find_function("f1199", &index));
    EXPECT_EQ(index, 1199);
    EXPECT_EQ(function_argc(777), 777);
}

// Records what the dispatcher hands a builtin.
struct Seen {
    const char* current = nullptr;
    // A borrowed pointer, kept only to compare addresses; it holds no reference to the string.
    RefString* argString = nullptr;
    int argc = 0;
    uint32_t resultKind = 0;
} g_seen;

void Recorder(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    g_seen.current = CurrentBuiltin ? CurrentBuiltin->name : nullptr;
    g_seen.argc = argc;
    g_seen.resultKind = result->kind;
    g_seen.argString = argc > 0 && args[0].kind == VALUE_STRING ? args[0].pStr : nullptr;
    RValue_SetString(result, "made by the builtin");
}

// A builtin that calls another through the dispatcher, handing on its own result slot. Recorder
// first leaves its own name in g_seen.current, which is then overwritten with whatever is current
// after the inner call.
void Outer(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    int32_t inner;
    find_function("recorder", &inner);
    Call_BuiltinFunction(nullptr, nullptr, result, 0, inner, nullptr);
    g_seen.current = CurrentBuiltin ? CurrentBuiltin->name : nullptr;  // restored after the inner call
}

// Joins the texts of all arguments and sets the result only after the last one is read, because
// the result may be the same variable as an argument.
void Texts(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    std::string all;
    for (int k = 0; k < argc; ++k)
        all += arg_string(args, k);
    RValue_SetString(result, all.c_str());
}

TEST_F(BuiltinTable, DispatcherSharesArgumentsFreesTheOldResultAndRestoresTheCurrentBuiltin)
{
    register_builtin("recorder", Recorder, -1);
    register_builtin("outer", Outer, 0);
    Val arg("argument");
    Val result("previous result");
    Val keeper;
    // A second reference to the old result string takes its count to 2. The string thus outlives
    // the call, and the drop to 1 can be observed.
    rvalue_assign(&keeper.v, &result.v);
    RValue* args[] = {&arg.v};

    EXPECT_EQ(Call_BuiltinFunction(nullptr, nullptr, &result.v, 1, 0, args), &result.v);
    EXPECT_STREQ(g_seen.current, "recorder");
    EXPECT_EQ(g_seen.argc, 1);
    EXPECT_EQ(g_seen.argString, arg->pStr);  // a bitwise copy, no reference taken
    EXPECT_EQ(arg->pStr->m_refcount, 1);
    EXPECT_EQ(g_seen.resultKind, VALUE_UNDEFINED);
    EXPECT_EQ(keeper->pStr->m_refcount, 1);  // the caller's previous result was released
    EXPECT_EQ(StringOf(&result.v), "made by the builtin");
    EXPECT_EQ(CurrentBuiltin, nullptr);

    // Position 1 is outer, which runs recorder inside itself. With no arguments the array may be
    // null.
    Call_BuiltinFunction(nullptr, nullptr, &result.v, 0, 1, nullptr);
    EXPECT_STREQ(g_seen.current, "outer");
    EXPECT_EQ(CurrentBuiltin, nullptr);
}

// Copies its argument into the result, so an argument freed along with the old result would show
// up here.
void First(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args) { rvalue_assign(result, &args[0]); }

TEST_F(BuiltinTable, ManyArgumentsAndScratchTextsLastForTheCall)
{
    register_builtin("texts", Texts, -1);
    Val values[20];
    RValue* args[20];
    std::string expected;
    for (int k = 0; k < 20; ++k) {
        rvalue_set_real(&values[k].v, k);
        args[k] = &values[k].v;
        expected += std::to_string(k);
    }
    // Number arguments need scratch text when Texts reads them; the mark taken before the call
    // must be reached again after it.
    size_t mark = arg_scratch_mark();
    Val result;
    Call_BuiltinFunction(nullptr, nullptr, &result.v, 20, 0, args);
    EXPECT_EQ(StringOf(&result.v), expected);
    EXPECT_EQ(arg_scratch_mark(), mark);  // the texts made for the numbers are gone
}

TEST_F(BuiltinTable, ResultThatIsAlsoAnArgumentStaysAliveForTheCall)
{
    register_builtin("texts", Texts, -1);
    register_builtin("first", First, 1);
    Val x("same value");
    RValue* args[] = {&x.v, &x.v};
    // Releasing the old result before the builtin has read its arguments would destroy the string
    // both of them share. The final count of 1 shows that nothing kept an extra reference.
    Call_BuiltinFunction(nullptr, nullptr, &x.v, 2, 0, args);  // x = texts(x, x)
    EXPECT_EQ(StringOf(&x.v), "same valuesame value");
    EXPECT_EQ(x->pStr->m_refcount, 1);

    Val arr;
    array_lvalue(&arr.v, 0);
    RValue* one[] = {&arr.v};
    Call_BuiltinFunction(nullptr, nullptr, &arr.v, 1, 1, one);  // arr = first(arr)
    ASSERT_EQ(arr->kind, VALUE_ARRAY);
    EXPECT_EQ(arr->pArr->refcount, 1);
    EXPECT_EQ(TextOf(&arr.v), "{ { 0 },  }");
}

// The count a builtin was handed and the kinds of its first twenty argument slots.
struct SlotsSeen {
    int argc = -1;
    uint32_t kinds[20] = {};
    double firstNumber = 0;
} g_slots;

// Reads every slot its registered count (20) promises, whatever the caller passed.
void TwentySlots(RValue*, QXObjectBase*, QXObjectBase*, int argc, RValue* args)
{
    g_slots.argc = argc;
    for (int k = 0; k < 20; ++k)
        g_slots.kinds[k] = args[k].kind;
    // The test's first argument is 1, so -1 clearly means that slot 0 held no number.
    g_slots.firstNumber = args[0].kind == VALUE_NUMBER ? args[0].val : -1;
}

TEST_F(BuiltinTable, ShortCallsArePaddedWithUndefinedUpToTheRegisteredCount)
{
    register_builtin("twenty", TwentySlots, 20);
    // 17 arguments: more than the slots kept on the stack, fewer than the builtin takes.
    Val values[17];
    RValue* args[17];
    for (int k = 0; k < 17; ++k) {
        rvalue_set_real(&values[k].v, k + 1);
        args[k] = &values[k].v;
    }
    // The padding needed is 3, 19 and 20 slots; the last case also passes a null array.
    for (int given : {17, 1, 0}) {
        // Cleared on each pass so that kinds recorded by the previous call cannot satisfy the
        // checks.
        g_slots = SlotsSeen{};
        Val result;
        Call_BuiltinFunction(nullptr, nullptr, &result.v, given, 0, given ? args : nullptr);
        EXPECT_EQ(g_slots.argc, given);  // the caller's count, unchanged
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(g_slots.kinds[k], k < given ? VALUE_NUMBER : VALUE_UNDEFINED) << given << " " << k;
        EXPECT_EQ(g_slots.firstNumber, given ? 1 : -1);
    }
}

TEST_F(BuiltinTable, IndexOutsideTheTableIsRejectedHarmlessly)
{
    ErrorCapture errors;
    register_builtin("one", Nothing, 0);
    Val result("kept?");
    // Position 5 is past the single entry. The old string is not kept: the result becomes
    // undefined, and the error names the index.
    Call_BuiltinFunction(nullptr, nullptr, &result.v, 0, 5, nullptr);
    EXPECT_EQ(result->kind, VALUE_UNDEFINED);
    EXPECT_TRUE(errors.Contains("Call_BuiltinFunction: no builtin function at index 5"));
    // A script index is refused as well, since the dispatcher accepts only positions in the
    // builtin table.
    Call_BuiltinFunction(nullptr, nullptr, &result.v, 0, 100003, nullptr);
    EXPECT_TRUE(errors.Contains("no builtin function at index 100003"));
}

}  // namespace
