// tests/runner/link_record_test.cpp: binding the compiled game's link record at load: slot
// names, builtin variable ids, builtin numbers, the code table against the CODE chunk, and the
// global initialisation code run once by the preparation.
#include "loader_support.h"

#include "core/builtin_table.h"
#include "object/builtin_vars.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/variable_names.h"
#include "runner/startup.h"

namespace {
int g_GlobalInitRuns = 0;
void GlobalInit(QXObjectBase*, QXObjectBase*) { ++g_GlobalInitRuns; }
void LinkNothing(QXObjectBase*, QXObjectBase*) {}
void TestBuiltin(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*) {}

const CompiledCodeEntry kLinkTable[] = {{"gml_a", GlobalInit, nullptr}, {"gml_b", LinkNothing, nullptr}};
CompiledVariableRef g_Score, g_Lives, g_X, g_Unknown;
CompiledVariableRef* g_Variables[] = {&g_Score, &g_Lives, &g_X, &g_Unknown, nullptr};
CompiledFunctionRef g_Builtin, g_Missing;
CompiledFunctionRef* g_Functions[] = {&g_Builtin, nullptr};
CompiledFunctionRef* g_MissingFunctions[] = {&g_Builtin, &g_Missing, nullptr};

// Two game variables (slots 0 and 1), a builtin variable and a name that is neither.
void LinkFillRecord(CompiledCodeLink* r)
{
    g_Score = {"sq_total", 0};
    g_Lives = {"lives", 1};
    g_X = {"x", -1};
    g_Unknown = {"tmp_shader_params", -1};
    g_Builtin = {"sq_link_builtin", 0};
    *r = CompiledCodeLink{};
    r->globalSlotCount = 2;
    r->instanceSlotCount = 2;
    r->codeEntryCount = 2;
    r->codeTable = kLinkTable;
    r->variables = g_Variables;
    r->functions = g_Functions;
}

void FillRecordMissingBuiltin(CompiledCodeLink* r)
{
    LinkFillRecord(r);
    g_Missing = {"no_such_builtin", 0};
    r->functions = g_MissingFunctions;
}
}  // namespace

using LinkRecord = LoaderTest;

TEST_F(LinkRecord, NamesAndNumbersAreBoundByName)
{
    register_builtin("sq_link_builtin", TestBuiltin, 0);
    int32_t builtin = -1;
    ASSERT_TRUE(find_function("sq_link_builtin", &builtin));
    UseLink(LinkFillRecord);
    datafile::Writer w = BasicGame();
    w.global_init = {0};
    g_GlobalInitRuns = 0;
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(g_ObjectSettings.globalVarCount, 2);
    EXPECT_EQ(g_ObjectSettings.instanceVarCount, 2);
    EXPECT_EQ(Variable_FindInstanceSlot("lives"), 1);
    ASSERT_NE(Variable_GlobalObject(), nullptr);
    EXPECT_EQ(g_X.id, BuiltinName_Find("x"));
    EXPECT_GE(g_X.id, 0);
    EXPECT_GE(g_Unknown.id, 100000);  // names no builtin variable
    EXPECT_GE(g_Score.id, 100000);
    EXPECT_EQ(g_Builtin.index, builtin);
    EXPECT_EQ(Code_CompiledCount(), 2);
    // The global initialisation code runs once, when the scripts are prepared.
    EXPECT_EQ(g_GlobalInitRuns, 0);
    ASSERT_TRUE(Resources_Prepare());
    EXPECT_EQ(g_GlobalInitRuns, 1);
}

TEST_F(LinkRecord, AMissingBuiltinFailsTheLoad)
{
    register_builtin("sq_link_builtin", TestBuiltin, 0);
    UseLink(FillRecordMissingBuiltin);
    ConsoleRecord record;
    EXPECT_FALSE(Load(BasicGame()));
    EXPECT_TRUE(record.Contains("Error on load\nUnable to find function no_such_builtin")) << record.Text();
}

TEST_F(LinkRecord, CodeEntriesAgainstTheCompiledTable)
{
    register_builtin("sq_link_builtin", TestBuiltin, 0);
    UseLink(LinkFillRecord);
    // Fewer code entries than the compiled table: fine.
    datafile::Writer fewer = BasicGame();
    fewer.code.pop_back();
    EXPECT_TRUE(Load(fewer));
    Restart();
    // An entry beyond the compiled table carries bytecode for the interpreter: accepted.
    register_builtin("sq_link_builtin", TestBuiltin, 0);
    datafile::Writer more = BasicGame();
    more.AddCode("gml_c", std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(Load(more));
    Restart();
    // Without bytecode it could run nothing: the file is refused.
    register_builtin("sq_link_builtin", TestBuiltin, 0);
    datafile::Writer empty = BasicGame();
    empty.AddCode("gml_c");
    ConsoleRecord record;
    EXPECT_FALSE(Load(empty));
    EXPECT_TRUE(record.Contains("Code entry 2 (gml_c) has neither a compiled function nor bytecode")) << record.Text();
}

TEST_F(LinkRecord, AFileOfAnotherBuildIsRefusedByName)
{
    register_builtin("sq_link_builtin", TestBuiltin, 0);
    UseLink(LinkFillRecord);
    // A build with an entry more before entry 1: entry 1 of the file names another function than
    // the compiled table's entry 1.
    datafile::Writer stale = BasicGame();
    stale.code.insert(stale.code.begin() + 1, stale.code[1]);
    stale.code[1].name = "gml_c";
    ConsoleRecord record;
    EXPECT_FALSE(Load(stale));
    EXPECT_TRUE(record.Contains("Code entry 1 of the game data file is gml_c, but the compiled game's is gml_b"))
        << record.Text();
    EXPECT_EQ(Code_CompiledCount(), 0);  // nothing of it was bound
}
