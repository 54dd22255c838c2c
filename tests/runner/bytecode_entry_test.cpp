// tests/runner/bytecode_entry_test.cpp: code entries of the data file without a compiled
// function run as bytecode: a script, an object event performed alone and in a dispatch pass,
// with string constants from STRG and the entry's argument word; a failing script's report.
#include "loader_support.h"

#include "core/error.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/script.h"
#include "runner/startup.h"
#include "support/console_capture.h"
#include "vm/vm_buffer.h"

#include <cstring>
#include <string>

namespace {
void Nothing(QXObjectBase*, QXObjectBase*) {}
const CompiledCodeEntry kTable[] = {{"gml_compiled", Nothing, nullptr}};

// One compiled entry and one global slot.
void FillRecord(CompiledCodeLink* r)
{
    *r = CompiledCodeLink{};
    r->globalSlotCount = 2;
    r->instanceSlotCount = 2;
    r->codeEntryCount = 1;
    r->codeTable = kTable;
}

// One compiled entry and no variable slots: the variables are the data file's.
void FillRecordWithoutSlots(CompiledCodeLink* r)
{
    FillRecord(r);
    r->globalSlotCount = 0;
    r->instanceSlotCount = 0;
}

// The bytes of what a writer wrote.
std::vector<uint8_t> Bytes(VMWriteBuffer& w) { return std::vector<uint8_t>(w.code, w.code + w.Used()); }

// A global's text ("" when it holds no string).
std::string GlobalText(int32_t slot)
{
    const RValue* cell = Variable_GlobalObject()->PeekSlot(slot);
    return cell && rvalue_kind(cell) == VALUE_STRING && cell->pStr->m_text ? cell->pStr->m_text : "";
}
}  // namespace

using BytecodeEntry = LoaderTest;

TEST_F(BytecodeEntry, EntriesWithoutACompiledFunctionRunAsBytecode)
{
    UseLink(FillRecord);
    datafile::Writer w;
    w.strings = {"set by bytecode"};
    w.AddCode("gml_compiled");
    // scr_echo(a): return a.
    VMWriteBuffer echo;
    echo.Word(VM_Word(OP_PUSH, VMT_VARIABLE, 0, uint16_t(-13), true));
    echo.Word(0xA0000000u);
    echo.Word(VM_Word(OP_RET, VMT_VARIABLE));
    const int32_t script = w.AddCode("gml_Script_scr_echo", Bytes(echo));
    w.code[size_t(script)].arguments = 1;
    // The create event: global 1 = string 0.
    VMWriteBuffer create;
    create.Word(VM_Word(OP_PUSH, VMT_STRING, 0, 0, true));
    create.Int32(0);
    create.Word(VM_Word(OP_POP, VMT_VARIABLE, VMT_STRING, uint16_t(-5), true));
    create.Word(0xA0000000u | 100001u);
    create.Word(VM_Word(OP_EXIT, VMT_INT32));
    const int32_t event = w.AddCode("gml_Object_obj_bc_Create_0", Bytes(create));
    w.scripts = {datafile::Script{"scr_echo", script}};
    datafile::Object object;
    object.name = "obj_bc";
    object.events.push_back({0, 0, event});
    w.objects = {object};
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(Resources_Prepare());

    // The script, through the engine's script call.
    CScript* s = Script_Get(0);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(Code_HasBytecode(s->GetCode()));
    EXPECT_EQ(s->GetCode()->argumentCount, 1);
    EXPECT_STREQ(s->GetCode()->name, "gml_Script_scr_echo");
    RValue args[1];
    RValue_InitString(&args[0], "echoed");
    ScriptArguments list{1, args};
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 1, &result, &list));
    ASSERT_EQ(rvalue_kind(&result), VALUE_STRING);
    EXPECT_STREQ(result.pStr->m_text, "echoed");
    rvalue_set_undefined(&result);

    // The event, performed on one instance and by a dispatch pass.
    CInstance* i = Instance_Create(0, 0, 0);
    PerformEvent(i, i, 0, EV_CREATE, 0);
    EXPECT_EQ(GlobalText(1), "set by bytecode");
    rvalue_set_undefined(Variable_GlobalObject()->PeekSlot(1));
    PerformEventOnOwnInstances(Object_Get(0), EV_CREATE, 0, INT64_MAX);
    EXPECT_EQ(GlobalText(1), "set by bytecode");
}

// Newer data names its variables through the variable tables: a failing read of a global in a
// bytecode script names the global, and the script's failure names the script.
TEST_F(BytecodeEntry, AFailingGlobalReadNamesTheVariableAndTheScript)
{
    UseLink(FillRecordWithoutSlots);
    datafile::Writer w;  // format version 15
    ASSERT_GT(w.header.format_version, 14);
    w.AddCode("gml_compiled");
    // scr_read(): return global.sq_never_set.
    VMWriteBuffer read;
    read.Word(VM_Word(OP_PUSH, VMT_VARIABLE, 0, uint16_t(-5), true));
    read.Word(0xA0000000u);
    read.Word(VM_Word(OP_RET, VMT_VARIABLE));
    const int32_t script = w.AddCode("gml_Script_scr_read", Bytes(read));
    w.AddVariable({"sq_never_set", datafile::kVarGlobal, 0, {{script, 0}}});
    w.scripts = {datafile::Script{"scr_read", script}};
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(Resources_Prepare());
    ErrorCapture errors;
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 0, &result, nullptr));
    rvalue_set_undefined(&result);
    EXPECT_TRUE(errors.Contains("sq_never_set")) << (errors.count() ? errors.messages()[0] : "");
    const std::string last = Error_GetLastError();
    EXPECT_EQ(last.rfind("In script scr_read:\n", 0), 0u) << last;
    EXPECT_NE(last.find("sq_never_set"), std::string::npos) << last;
}
