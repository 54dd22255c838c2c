// tests/runner/extension_test.cpp: extension packages: the EXTN chunk (and crafted ones refused
// without a crash), preparation (the "TavoGames" package dropped, constants as 0, functions
// defined from the library folder), lookups and calls by number, the call entry for function
// indices from 500000, and the start and end functions around a game.
#include "game_support.h"
#include "library_folder.h"

#include "core/builtin_table.h"
#include "core/constant_table.h"
#include "core/rvalue.h"
#include "runner/extension.h"
#include "runner/link_record.h"
#include "object/code.h"
#include "runner/room_switch.h"
#include "support/console_capture.h"
#include "support/test_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {
// A function declaration of the test library.
datafile::ExtensionFunction Function(const std::string& name, int32_t id, const std::string& symbol,
                                     std::vector<int32_t> types = {}, int32_t returnType = kExtensionReal)
{
    datafile::ExtensionFunction f;
    f.name = name;
    f.id = id;
    f.external_name = symbol;
    f.argument_types = std::move(types);
    f.return_type = returnType;
    return f;
}

// A package of one file of the test library.
datafile::Extension Package(const std::string& name, std::vector<datafile::ExtensionFunction> functions,
                            const std::string& init = "", const std::string& final = "")
{
    datafile::ExtensionFile file;
    file.file_name = "external_test.so";
    file.init_function = init;
    file.final_function = final;
    for (datafile::ExtensionFunction& f : functions)
        file.functions.push_back(std::move(f));
    datafile::Extension e;
    e.name = name;
    e.files.push_back(std::move(file));
    return e;
}

class Extensions : public LoaderTest {
protected:
    LibraryFolder folder;
    ErrorCapture errors;
};
}  // namespace

TEST_F(Extensions, PreparedPackagesDefineTheirFunctionsAndConstants)
{
    folder.Add("external_test.so");
    datafile::Writer w = BasicGame();
    w.extensions.push_back(Package("TavoGames", {Function("tavo_fn", 0, "f_")}));
    w.extensions.push_back(std::nullopt);  // an empty slot
    w.extensions.push_back(Package("Maths", {Function("ext_add", 1, "f_RR", {2, 2}),
                                             Function("ext_len", 3, "g_T", {kExtensionText}, kExtensionText)}));
    ASSERT_TRUE(Load(w));
    ASSERT_EQ(g_ExtensionPackages.size(), 3u);
    EXPECT_FALSE(g_ExtensionPackages[1].has_value());
    g_ExtensionPackages[0]->files[0].constants = {{"TAVO_CONST", "5"}};
    g_ExtensionPackages[2]->files[0].constants = {{"MATHS_CONST", "7"}};
    ASSERT_TRUE(Extension_Prepare());
    // TavoGames takes no part: no constant, no function.
    EXPECT_EQ(find_constant("TAVO_CONST"), nullptr);
    const RValue* c = find_constant("MATHS_CONST");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->val, 0);  // whatever its text
    int32_t index = -1;
    EXPECT_FALSE(find_function("tavo_fn", &index));
    ASSERT_TRUE(find_function("ext_add", &index));
    EXPECT_EQ(index, FUNCTION_EXTENSION_BASE + 1);
    EXPECT_EQ(function_argc(index), 2);
    EXPECT_EQ(function_argc(FUNCTION_EXTENSION_BASE + 2), FUNCTION_ARGC_NONE);
    EXPECT_EQ(Extension_TableSize(), 4);
    // Calls by number; a number no function has (0, the dropped one; 2, a gap) answers false.
    Val a(3.0), b(4.0), r;
    RValue args[2] = {a.v, b.v};
    EXPECT_TRUE(Extension_CallFunction(1, 2, args, &r.v));
    EXPECT_EQ(r.v.val, 43);
    Val kept(9.0);
    for (int32_t id : {0, 2, 4, -1})
        EXPECT_FALSE(Extension_CallFunction(id, 2, args, &kept.v)) << id;
    EXPECT_EQ(kept.v.val, 9);
    Val text("hello");
    EXPECT_TRUE(Extension_CallByFunctionIndex(FUNCTION_EXTENSION_BASE + 3, 1, &text.v, &r.v));
    EXPECT_EQ(StringOf(&r.v), "t5");
    // A later game without packages has none.
    Restart();
    ASSERT_TRUE(Load(BasicGame()));
    EXPECT_FALSE(find_function("ext_add", &index));
}

// The call entry copies its arguments for the call (a string gains a reference while it runs,
// and only then), calls by the recorded kind, and refuses an index outside the extension range.
TEST_F(Extensions, CallEntryCopiesArgumentsAndChecksTheRange)
{
    folder.Add("external_test.so");
    datafile::Writer w = BasicGame();
    w.extensions.push_back(Package("Texts", {Function("ext_len", 0, "f_T", {kExtensionText}),
                                             Function("ext_sum", 1, "f_RR", {2, 2})}));
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(Extension_Prepare());
    Val text("hello");
    const int32_t before = text.v.pStr->m_refcount;
    RValue* args[1] = {&text.v};
    Val r;
    Call_ExtensionFunction(nullptr, nullptr, &r.v, 1, FUNCTION_EXTENSION_BASE + 0, args);
    EXPECT_EQ(r.v.val, 5);
    EXPECT_EQ(text.v.pStr->m_refcount, before);
    // A kind other than a library function leaves the result as it was.
    Extension_SetCallKind(0, 1);
    Val kept(42.0);
    Call_ExtensionFunction(nullptr, nullptr, &kept.v, 1, FUNCTION_EXTENSION_BASE + 0, args);
    EXPECT_EQ(kept.v.val, 42);
    EXPECT_EQ(text.v.pStr->m_refcount, before);
    // Outside 500000 .. 500001: reported, nothing called.
    for (int32_t index : {FUNCTION_EXTENSION_BASE + 2, FUNCTION_EXTENSION_BASE - 1, 0}) {
        errors.Clear();
        Call_ExtensionFunction(nullptr, nullptr, &kept.v, 1, index, args);
        EXPECT_TRUE(errors.Contains("names no extension function")) << index;
        EXPECT_EQ(kept.v.val, 42);
    }
}

// Crafted chunks: every offset, count and number checked; each is refused with a message,
// none crashes. Zero offsets are empty slots and records at their first values.
TEST_F(Extensions, CraftedChunksAreRefused)
{
    datafile::Writer w = BasicGame();
    datafile::Extension e = Package("Pkg", {Function("fn", 1, "f_R", {2})}, "init_fn");
    e.files.push_back(std::nullopt);
    e.files[0]->functions.push_back(std::nullopt);
    w.extensions.push_back(e);
    ASSERT_TRUE(Load(w));
    ASSERT_EQ(g_ExtensionPackages.size(), 1u);
    EXPECT_EQ(g_ExtensionPackages[0]->files.size(), 2u);
    EXPECT_EQ(g_ExtensionPackages[0]->files[1].functions.size(), 0u);
    EXPECT_EQ(g_ExtensionPackages[0]->files[0].functions[1].argc, -1);
    const std::vector<uint8_t> good = bytes;
    const uint32_t extn = Payload("EXTN");
    const uint32_t package = WordAt(good, extn + 4);
    const uint32_t file = WordAt(good, package + 16);
    const uint32_t function = WordAt(good, file + 20);
    const uint32_t size = uint32_t(good.size());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"package count beyond the chunk", [&](auto& b) { PutWord(b, extn, 0x40000000); }},
        {"package beyond the file", [&](auto& b) { PutWord(b, extn + 4, size - 8); }},
        {"file count beyond the chunk", [&](auto& b) { PutWord(b, package + 12, 0x7FFFFFFF); }},
        {"file beyond the file", [&](auto& b) { PutWord(b, package + 16, 0xFFFFFFF0); }},
        {"function count beyond the chunk", [&](auto& b) { PutWord(b, file + 16, 0x10000000); }},
        {"function beyond the file", [&](auto& b) { PutWord(b, file + 20, size - 4); }},
        {"function number 65536", [&](auto& b) { PutWord(b, function + 4, 65536); }},
        {"huge function number", [&](auto& b) { PutWord(b, function + 4, 0x7FFFFFFF); }},
        {"argument count beyond the chunk", [&](auto& b) { PutWord(b, function + 20, 0x20000000); }},
        {"name beyond the file", [&](auto& b) { PutWord(b, function, size + 100); }},
        {"package name beyond the file", [&](auto& b) { PutWord(b, package, 0xFFFFFFFF); }},
        {"files sharing one record past the budget", [&](auto& b) {
             // Every word after the file list names the one file record: a chunk cannot hold
             // that many records, so reading them all would be work without end.
             PutWord(b, package + 12, 2);
             PutWord(b, file + 16, (size - extn) / 4);
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = good;
        c.damage(damaged);
        Restart();
        ConsoleRecord record;
        EXPECT_FALSE(LoadBytes(damaged)) << c.what;
        EXPECT_TRUE(record.Contains("EXTN")) << c.what << ": " << record.Text();
        EXPECT_TRUE(g_ExtensionPackages.empty()) << c.what;
    }
    // Zero offsets: an empty package slot, a file and a function at their first values.
    std::vector<uint8_t> zeros = good;
    PutWord(zeros, file + 20, 0);
    Restart();
    ASSERT_TRUE(LoadBytes(zeros));
    EXPECT_EQ(g_ExtensionPackages[0]->files[0].functions[0].argc, -1);
    EXPECT_TRUE(Extension_Prepare());
    PutWord(zeros, extn + 4, 0);
    Restart();
    ASSERT_TRUE(LoadBytes(zeros));
    EXPECT_FALSE(g_ExtensionPackages[0].has_value());
    EXPECT_TRUE(Extension_Prepare());
}

namespace {
// What ran, in order, in the start and end function test: its two scripts and the room code.
std::vector<std::string> s_ran;

// A script entry that says it ran.
template <int Tag>
RValue* RanScript(QXObjectBase*, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    s_ran.push_back(Tag == 0 ? "init script" : "final script");
    return result;
}

// The logging link record with code entries 0 and 1 as scripts that say they ran.
void ScriptLink(CompiledCodeLink* record)
{
    static std::vector<CompiledCodeEntry> table;
    table.assign(TestCode_Table(), TestCode_Table() + kTestCodeCount);
    table[0].script = RanScript<0>;
    table[1].script = RanScript<1>;
    *record = CompiledCodeLink{};
    static CompiledVariableRef* noVariables[] = {nullptr};
    static CompiledFunctionRef* noFunctions[] = {nullptr};
    record->codeEntryCount = kTestCodeCount;
    record->codeTable = table.data();
    record->variables = noVariables;
    record->functions = noFunctions;
}
}  // namespace

// The start functions run when the game starts, before the first room's creation code: a game
// script of that name, else the package's function; an empty name is skipped; the end
// functions run when the game ends.
TEST_F(GameTest, ExtensionStartAndEndFunctionsFrameTheGame)
{
    LibraryFolder folder;
    folder.Add("external_test.so");
    UseLink(ScriptLink);
    s_ran.clear();
    w = BasicGame();
    w.code.clear();
    ASSERT_EQ(Code("gml_Script_scr_ext_init"), 0);
    ASSERT_EQ(Code("gml_Script_scr_ext_final"), 1);
    const int32_t roomCode = Code("gml_Room_rm_Create");
    TestCode_On(roomCode, [](QXObjectBase*, QXObjectBase*) { s_ran.push_back("room code"); });
    w.AddScript(datafile::Script{"scr_ext_init", 0});
    w.AddScript(datafile::Script{"scr_ext_final", 1});
    datafile::Extension e = Package("Pkg", {Function("ext_count_fn", 0, "ext_count")}, "scr_ext_init", "scr_ext_final");
    datafile::ExtensionFile second;
    second.file_name = "external_test.so";
    second.init_function = "ext_count_fn";  // the package's own function
    e.files.push_back(second);
    datafile::ExtensionFile empty;  // no start or end function
    empty.file_name = "external_test.so";
    e.files.push_back(empty);
    w.extensions.push_back(e);
    datafile::Room room;
    room.name = "rm";
    room.creation_code = roomCode;
    w.AddRoom(room);
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(s_ran, (std::vector<std::string>{"init script", "room code"}));
    // The package function ran once: the next call through the library is its second.
    RValue none{};
    Val r;
    EXPECT_TRUE(Extension_CallFunction(0, 0, &none, &r.v));
    EXPECT_EQ(r.v.val, 2);
    s_ran.clear();
    Run_EndGame();
    EXPECT_EQ(s_ran, std::vector<std::string>{"final script"});
}

// A start function that is neither a script nor a function of its package stops the game's
// start with a fatal report.
TEST_F(GameTest, AMissingStartFunctionStopsTheStart)
{
    ErrorCapture errors;
    w.extensions.push_back(Package("Pkg", {}, "nowhere_init"));
    datafile::Room room;
    room.name = "rm";
    room.creation_code = Code("gml_Room_rm_Create");
    w.AddRoom(room);
    EXPECT_FALSE(StartGame());
    EXPECT_TRUE(errors.Contains("Could not locate initialization function nowhere_init"));
    EXPECT_TRUE(Codes().empty());
}
