// tests/vm/variables_test.cpp: variable reads and writes of interpreted code through every
// target and form, constants, and their error texts.
#include "core/builtin_table.h"
#include "core/refarray.h"
#include "object/active_list.h"
#include "object/builtin_vars.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "vm/vm_harness.h"

#include <functional>
#include <memory>
#include <string>

namespace {
constexpr int32_t V(int32_t n) { return 100000 + n; }  // instance, local or scope slot n

// The raw global cell n.
const RValue* GlobalCell(int32_t n) { return Variable_GlobalObject()->PeekSlot(n); }

struct VariableCase {
    const char* what;
    std::function<void(Asm&)> code;
    std::string expect;  // the returned value's text, or "!" and a part of the error text
};

// The fixture: an instance of obj_a as self with slot 5 set, globals 0 = 3, 1 = "s",
// 2 = [10, 20, 30, 40], 3 = 3.9, 4 = an object whose slot 5 holds "prop", locals of 4 slots
// under a scope whose slot 2 holds "outer".
class VMVariables : public VMTest {
protected:
    void SetUp() override
    {
        VMTest::SetUp();
        ASSERT_TRUE(world->Load({TestObject("obj_a")}));
        g_ObjectSettings.localVarCount = 4;
        g_VariableNewTables = true;  // names by slot, as newer data files give them
        Variable_SetName("five", VARKIND_INSTANCE, 5);
        self = Instance_Create(0, 0, 0);
        Val selfFive("self5");
        Variable_SetSelf(self, V(5), ARRAY_INDEX_WHOLE, &selfFive.v);
        Val three(3.0), s("s"), key(3.9), prop("prop"), outer("outer");
        SetGlobal(0, &three.v);
        SetGlobal(1, &s.v);
        RValue array{};
        array.kind = VALUE_UNDEFINED;
        for (int32_t i = 0; i < 4; i++) {
            Val element(10.0 * (i + 1));
            Array_SetElement(&array, &element.v, i);
        }
        SetGlobal(2, &array);
        rvalue_set_undefined(&array);
        SetGlobal(3, &key.v);
        RValue_InitObject(&object);
        rvalue_init_copy(object.pObj->FindSlot(5), &prop.v);
        object.pObj->FindSlot(5)->flags = 7;
        SetGlobal(4, &object);
        scope = QXObjectBase::Alloc(4, VALUE_UNSET, false);
        rvalue_init_copy(scope->FindSlot(2), &outer.v);
        locals = QXObjectBase::Alloc(4, VALUE_UNSET, false);
        locals->secondLink = scope;
    }
    void TearDown() override
    {
        QXObjectBase::Dispose(locals);
        QXObjectBase::Dispose(scope);
        QXObjectBase::Dispose(object.pObj);
        g_VariableNewTables = false;
        VMTest::TearDown();
    }
    // Runs a case's code and checks what it returns, or its error text.
    void Expect(const VariableCase& c)
    {
        errors->Clear();
        Asm a;
        c.code(a);
        Val r = RunHere(a);
        if (c.expect[0] == '!') {
            EXPECT_NE(Errors().find(c.expect.substr(1)), std::string::npos) << c.what << ": " << Errors();
        } else {
            EXPECT_EQ(TextOf(&r.v), c.expect) << c.what;
            EXPECT_EQ(Errors(), "") << c.what;
        }
    }
    // Runs the code with self, the locals and the arguments ("arg0", 8).
    Val RunHere(Asm& a)
    {
        std::unique_ptr<CCode> code(MakeCode("gml_Script_vars", a));
        Val a0("arg0"), a1(8.0);
        return Run(code.get(), {&a0.v, &a1.v}, self, locals);
    }

    CInstance* self = nullptr;
    RValue object{};
    QXObjectBase* scope = nullptr;
    QXObjectBase* locals = nullptr;
};

// A new array [1, 2] that only the result holds.
void MakeArray(RValue* r, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    for (int32_t i = 0; i < 2; i++) {
        Val element(double(i + 1));
        Array_SetElement(r, &element.v, i);
    }
}

}  // namespace

// Reads and writes through every target: the value the code returns, or its error text.
TEST_F(VMVariables, TargetsReadAndWrite)
{
    const int32_t builtins = Variable_BuiltinCount();
    const VariableCase cases[] = {
        {"self slot", [](Asm& a) { a.Read(-1, V(5)).Ret(); }, "self5"},
        {"self store and read", [](Asm& a) { a.Read(-5, G(0)).Store(-1, V(2)).Read(-1, V(2)).Ret(); }, "3"},
        {"other (self here)", [](Asm& a) { a.Read(-2, V(5)).Ret(); }, "self5"},
        {"builtin variable of self", [](Asm& a) { a.Read(-1, BuiltinName_Find("id")).Ret(); }, "100000"},
        {"object target", [](Asm& a) { a.Read(-5, G(1)).Store(0, V(3)).Read(0, V(3)).Ret(); }, "s"},
        {"instance id target",
         [](Asm& a) { a.Read(0, V(5), kRefNoIndex | kRefImmediateTarget | kRefInstanceTarget).Ret(); }, "self5"},
        {"target from the stack", [](Asm& a) { a.Immediate(-5).Read(0, G(1), kRefNoIndex).Ret(); }, "s"},
        {"global", [](Asm& a) { a.Read(-5, G(1)).Ret(); }, "s"},
        {"global store, DoPushGlobal", [](Asm& a) { a.Read(-5, G(1)).Store(-5, G(6)).PushGlobal(G(6)).Ret(); }, "s"},
        {"global when set", [](Asm& a) { a.Read(-6, G(0)).Ret(); }, "3"},
        {"else self", [](Asm& a) { a.Read(-6, V(5)).Ret(); }, "self5"},
        {"local store and read", [](Asm& a) { a.Read(-5, G(0)).Store(-7, V(1)).Read(-7, V(1)).Ret(); }, "3"},
        {"fast local store", [](Asm& a) { a.Read(-5, G(1)).Store(-7, V(1)).PushLocal(V(1)).Ret(); }, "s"},
        {"local, else self", [](Asm& a) { a.Read(-8, V(5)).Ret(); }, "self5"},
        {"scope chain", [](Asm& a) { a.Read(-12, V(2)).Ret(); }, "outer"},
        {"scope chain store", [](Asm& a) { a.Read(-5, G(1)).Store(-12, V(2)).Read(-12, V(2)).Ret(); }, "s"},
        {"static chain", [](Asm& a) { a.Read(-5, G(0)).Store(-11, V(7)).Read(-11, V(7)).Ret(); }, "3"},
        {"argument", [](Asm& a) { a.Read(-13, 0).Ret(); }, "arg0"},
        {"argument store", [](Asm& a) { a.Read(-5, G(1)).Store(-13, 1).Read(-13, 1).Ret(); }, "s"},
        {"array element", [](Asm& a) { a.Int(2).Read(-5, G(2), kRefImmediateTarget).Ret(); }, "30"},
        {"array element store",
         [](Asm& a) { a.Read(-5, G(1)).Int(1).Store(-5, G(2), 5, kRefImmediateTarget).Int(1).Read(-5, G(2), kRefImmediateTarget).Ret(); },
         "s"},
        {"keyed read of an array, key 3.9", [](Asm& a) { a.Read(-5, G(3)).Read(-5, G(2)).Read(-10, V(0)).Ret(); }, "40"},
        {"keyed store into an array",
         [](Asm& a) {
             a.Read(-5, G(1)).Read(-5, G(3)).Read(-5, G(2)).Store(-10, V(0));
             a.Int(3).Read(-5, G(2), kRefImmediateTarget).Ret();
         },
         "s"},
        {"keyed store into a temporary array",
         [](Asm& a) {
             a.Read(-5, G(1)).Read(-5, G(3)).Call(TestBuiltin("vm_make_array", MakeArray, 0), 0).Store(-10, V(0));
             a.Read(-5, G(1)).Ret();
         },
         "s"},
        {"stack-top read", [](Asm& a) { a.Read(-5, G(4)).Read(-9, V(5)).Ret(); }, "prop"},
        {"stack-top missing property", [](Asm& a) { a.Read(-5, G(4)).Read(-9, V(9)).Ret(); }, "undefined"},
        {"stack-top store", [](Asm& a) { a.Read(-5, G(0)).Read(-5, G(4)).Store(-9, V(5)).Read(-5, G(4)).Read(-9, V(5)).Ret(); }, "3"},
        {"string constant", [](Asm& a) { a.String(1).Ret(VMT_STRING); }, "second"},
        {"typed constants", [](Asm& a) { a.Float(2.5f).Ret(VMT_FLOAT); }, "2.50"},
        {"int16 constant", [](Asm& a) { a.Int16(-3).Ret(VMT_INT32); }, "-3"},
        {"nobody", [](Asm& a) { a.Read(-4, V(5)).Ret(); }, "!Unable to find any instance for object index '-4' name '<undefined>'"},
        {"object without instances", [](Asm& a) { a.Read(7, V(5)).Ret(); }, "!Unable to find any instance for object index '7'"},
        {"unset self slot", [](Asm& a) { a.Read(-1, V(6)).Ret(); }, "!Variable obj_a.<unknown variable>(100006, -2147483648) not set before reading it."},
        {"DoPushLocal unset", [](Asm& a) { a.PushLocal(V(3)).Ret(); }, "!(100003, -2147483648) not set before reading it."},
        {"DoPushGlobal unset", [](Asm& a) { a.PushGlobal(G(5)).Ret(); }, "!index (100005) not set before reading it."},
        {"index out of range", [](Asm& a) { a.Int(9).Read(-5, G(2), kRefImmediateTarget).Ret(); },
         "!Push :: Execution Error - Variable Index [0,9] out of range [1,4] - -5."},
        {"builtin variable index at the count", [builtins](Asm& a) { a.PushBuiltin(builtins).Ret(); },
         "!DoPushBuiltin :: variable index is out of range " + std::to_string(builtins) + " max is " + std::to_string(builtins)},
        {"argument beyond the call's", [](Asm& a) { a.Read(-13, 2).Ret(); }, "!Push :: Execution Error - Variable Get -13."},
        {"store through all", [](Asm& a) { a.Read(-5, G(0)).Store(-3, V(2)).Exit(); },
         "!Pop :: Execution Error - Variable references invalid object (-3)."},
        {"read-only builtin", [](Asm& a) { a.Read(-5, G(0)).Store(-1, BuiltinName_Find("id")).Exit(); },
         "!Pop :: Execution Error - Variable set failed id - read only variable?"},
        {"float value stored", [](Asm& a) { a.Float(1).Store(-5, G(6), VMT_FLOAT).Exit(); }, "!Pop :: Execution Engine"},
        {"malformed pop", [](Asm& a) { a.Word(VM_Word(OP_POP, VMT_DOUBLE, 0)).Exit(); }, "!Pop :: Execution Error - Instruction malformed"},
        {"pop past the call's values (refused before it runs)", [](Asm& a) { a.Store(-5, G(6)).Exit(); }, "!Pop reads below the values the code pushed"},
        // The stack-top and keyed forms pop containers: only the word may name them.
        {"keyed target from the stack",
         [](Asm& a) {
             for (int k = 0; k < 8; k++)
                 a.Immediate(1);
             a.Immediate(-10).Read(0, V(0), kRefNoIndex).Ret();
         },
         "!Push :: Execution Error - target -10 cannot come from the stack"},
        {"stack-top target from the stack in a store",
         [](Asm& a) { a.Read(-5, G(0)).Immediate(-9).Store(0, V(5), 5, kRefNoIndex).Exit(); },
         "!Pop :: Execution Error - target -9 cannot come from the stack"},
        {"keyed read of undefined", [](Asm& a) { a.Read(-5, G(0)).Read(-5, G(9)).Exit(); }, "!not set before reading"},
    };
    SetTestStrings({"first", "second"});
    for (const VariableCase& c : cases)
        Expect(c);
}

// Under the game's unset-marker option a variable never set reads as 12345678.9, through each
// form of read that otherwise fails; a read that finds nothing still fails.
TEST_F(VMVariables, UnsetMarkerOptionReadsTheMarker)
{
    g_ObjectSettings.unsetMarker = true;
    const VariableCase cases[] = {
        {"unset self slot", [](Asm& a) { a.Read(-1, V(6)).Ret(); }, "12345678.90"},
        {"DoPushLocal unset", [](Asm& a) { a.PushLocal(V(3)).Ret(); }, "12345678.90"},
        {"DoPushGlobal unset", [](Asm& a) { a.PushGlobal(G(5)).Ret(); }, "12345678.90"},
        {"nobody", [](Asm& a) { a.Read(-4, V(5)).Ret(); }, "!Unable to find any instance for object index '-4'"},
    };
    for (const VariableCase& c : cases)
        Expect(c);
    g_ObjectSettings.unsetMarker = false;
}

// A read that finds nothing makes one report, naming why.
TEST_F(VMVariables, FailedReadReportsOnce)
{
    Error_SetContinueMode(false);
    Asm a;
    a.Read(-4, V(5)).Ret();
    RunHere(a);
    ASSERT_EQ(errors->count(), 1u) << Errors();
    EXPECT_NE(Errors().find("Unable to find any instance for object index '-4'"), std::string::npos);
}

// Pushing one string constant twice makes two records of count 1 each.
TEST_F(VMVariables, StringConstantsAreFreshRecords)
{
    SetTestStrings({"same"});
    Asm a;
    a.String(0).String(0).Store(-5, G(6), VMT_STRING).Store(-5, G(7), VMT_STRING).Exit();
    RunHere(a);
    const RValue* x = GlobalCell(6);
    const RValue* y = GlobalCell(7);
    ASSERT_EQ(rvalue_kind(x), VALUE_STRING);
    ASSERT_EQ(rvalue_kind(y), VALUE_STRING);
    EXPECT_NE(x->pStr, y->pStr);
    EXPECT_EQ(x->pStr->m_refcount, 1);
    EXPECT_EQ(y->pStr->m_refcount, 1);
    EXPECT_EQ(x->pStr->m_length, 4);
    // A number outside the list is an error.
    Asm b;
    b.String(5).PopNull(VMT_STRING).Exit();
    RunHere(b);
    EXPECT_NE(Errors().find("Push :: string 5 is not in the game's string list"), std::string::npos) << Errors();
}

// An int64 stored by the store form stays int64; by the value-first form it becomes a number;
// the value-first form's bit 28 clears the deletable bit.
TEST_F(VMVariables, StoredValueKinds)
{
    Asm a;
    a.Int64(1LL << 40).Store(-5, G(6), VMT_INT64);
    a.Int64(5).Store(-5, G(7), VMT_INT64, kRefNoIndex | kRefImmediateTarget, true);
    a.Bool(true).Store(-5, G(5), VMT_BOOL).Int(-2).Store(-5, G(3), VMT_INT32).Exit();
    RunHere(a);
    EXPECT_EQ(rvalue_kind(GlobalCell(6)), VALUE_INT64);
    EXPECT_EQ(GlobalCell(6)->v64, 1LL << 40);
    EXPECT_EQ(rvalue_kind(GlobalCell(7)), VALUE_NUMBER);
    EXPECT_EQ(GlobalCell(7)->val, 5.0);
    EXPECT_EQ(rvalue_kind(GlobalCell(5)), VALUE_BOOL);
    EXPECT_EQ(rvalue_kind(GlobalCell(3)), VALUE_NUMBER);
    EXPECT_EQ(GlobalCell(3)->val, -2.0);
    EXPECT_EQ(Errors(), "");
}

// Storing through target -3 reports once.
TEST_F(VMVariables, InvalidObjectReportsOnce)
{
    Error_SetContinueMode(true);  // the store goes on after its report: nothing else may report
    errors->Clear();
    Asm a;
    a.Read(-5, G(0)).Store(-3, V(2)).Exit();
    RunHere(a);
    Error_SetContinueMode(false);
    Asm b;
    b.Read(-5, G(0)).Store(-3, V(2)).Exit();
    RunHere(b);
    size_t reports = 0;
    for (const std::string& m : errors->messages())
        reports += m.find("Variable references invalid object (-3)") != std::string::npos;
    EXPECT_EQ(reports, 1u) << Errors();
}

// Stack-top stores: a property without the writable bit keeps its value silently; a new one
// gets the attribute word 7.
TEST_F(VMVariables, StackTopStoresFollowTheAttributeWord)
{
    object.pObj->FindSlot(5)->flags = 1;  // not writable
    Asm a;
    a.Read(-5, G(0)).Read(-5, G(4)).Store(-9, V(5));
    a.Read(-5, G(1)).Read(-5, G(4)).Store(-9, V(8)).Exit();
    RunHere(a);
    EXPECT_EQ(StringOf(object.pObj->PeekSlot(5)), "prop");
    const RValue* added = object.pObj->PeekSlot(8);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(StringOf(added), "s");
    EXPECT_EQ(added->flags, 7u);
    EXPECT_EQ(Errors(), "");
}

// DoPopNull of an unset value: the ReferenceError, and 16 bytes removed all the same; other
// types remove their slot sizes and nothing for types 7 to 15.
TEST_F(VMVariables, PopNullRemovesItsSlot)
{
    g_ObjectSettings.collectorSwitch = true;
    Asm a;
    a.Double(1.25).Read(-14, V(0)).PopNull(VMT_VARIABLE).Ret(VMT_DOUBLE);
    RunHere(a);
    EXPECT_NE(Errors().find("DoPopNull : Could not find variable"), std::string::npos) << Errors();
    Error_SetContinueMode(true);
    Asm b;
    b.Double(1.25).Read(-14, V(0)).PopNull(VMT_VARIABLE).Int(3).PopNull(VMT_INT32).PopNull(VMT_UNDEFINED);
    b.Ret(VMT_DOUBLE);
    EXPECT_EQ(RunHere(b)->val, 1.25);
    Error_SetContinueMode(false);
}

// The delete form: locals answer whether they are undefined, the static chain and scopes delete
// deletable variables, a property of an object goes.
TEST_F(VMVariables, DeleteForm)
{
    Val undefinedValue;
    rvalue_init_copy(locals->FindSlot(1), &undefinedValue.v);
    scope->FindSlot(2)->flags = 2;  // deletable
    Asm a;
    a.Store(-7, V(1), VMT_DELETE).Store(-5, G(6)).Store(-12, V(2), VMT_DELETE).Store(-5, G(7));
    a.Read(-5, G(4)).Store(-9, V(5), VMT_DELETE).Store(-5, G(5)).Exit();
    RunHere(a);
    EXPECT_EQ(TextOf(GlobalCell(6)), "1");  // a bool true
    EXPECT_EQ(TextOf(GlobalCell(7)), "1");
    EXPECT_EQ(rvalue_kind(scope->PeekSlot(2)), VALUE_UNDEFINED);
    EXPECT_EQ(TextOf(GlobalCell(5)), "1");
    EXPECT_EQ(rvalue_kind(object.pObj->PeekSlot(5)), VALUE_UNSET);
    EXPECT_EQ(Errors(), "");
}

// The swap form of Pop with second type 5, low byte 4, second byte 0 exchanges the top two values.
TEST_F(VMVariables, PopSwapExchangesTheTopValues)
{
    Asm a;
    a.Read(-5, G(0)).Read(-5, G(1)).Word(VM_Word(OP_POP, VMT_INT16, VMT_VARIABLE, 0x0004));
    a.Store(-5, G(6)).Store(-5, G(7)).Exit();
    RunHere(a);
    EXPECT_EQ(TextOf(GlobalCell(6)), "3");
    EXPECT_EQ(TextOf(GlobalCell(7)), "s");
}
