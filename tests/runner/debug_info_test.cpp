// tests/runner/debug_info_test.cpp: the debug-information file end to end: the writer's file
// (explicit sources and line tables, listings of bytecode without a source, the names of the
// creation-code instances) read back through the engine's reader; damaged files read as
// absent entries, never past their end; the file beside a game file answered to a debugger
// over loopback exactly as loaded, and forgotten with the next game; a runtime error in
// bytecode naming its real line; and the debugger's fuzz entry over damaged files.
#include "debugger_support.h"
#include "fuzz_debugger.h"
#include "loader_support.h"

#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/script.h"
#include "runner/debug_info_file.h"
#include "runner/game_data.h"
#include "runner/game_file.h"
#include "runner/command_line.h"
#include "runner/startup.h"
#include "support/console_capture.h"
#include "vm/vm_buffer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace dbgtest;

namespace {
// The bytes a writer wrote.
std::vector<uint8_t> DbgInfoBytes(VMWriteBuffer& w) { return std::vector<uint8_t>(w.code, w.code + w.Used()); }

// A script that reads an unset local at offset 16: push 1.0 (0), drop it (12), read (16), return (24).
std::vector<uint8_t> DbgInfoFailingScript()
{
    VMWriteBuffer b;
    b.Word(VM_Word(OP_PUSH, VMT_DOUBLE, 0, 0, true));
    b.Double(1);
    b.Word(VM_Word(OP_POP_NULL, VMT_DOUBLE));
    b.Word(VM_Word(OP_PUSH_LOCAL, VMT_VARIABLE, 0, uint16_t(-7), true));
    b.Word(0x80000000u | 0x20000000u | 100003u);
    b.Word(VM_Word(OP_RET, VMT_VARIABLE));
    return DbgInfoBytes(b);
}

// A game of three bytecode entries (the first with a source and table of its own) and a room
// of three instances, two of them with creation code.
datafile::Writer DbgInfoGame()
{
    datafile::Writer w = BasicGame();
    w.code[0].source = "a = 1;\nreturn missing;\n";
    w.code[0].lines = {{0, 0}, {12, 7}};
    w.AddCode("gml_Script_fails", DbgInfoFailingScript());
    w.AddScript(datafile::Script{"fails", 2});
    datafile::Object o;
    o.name = "o";
    w.AddObject(o);
    datafile::Room room;
    room.name = "rm";
    for (int i = 0; i < 3; ++i) {
        datafile::RoomInstance inst;
        inst.object = 0;
        inst.creation_code = i == 1 ? -1 : 1;
        if (i == 0)
            inst.name = "inst_door";
        room.instances.push_back(inst);
    }
    w.AddRoom(room);
    return w;
}

// The file's bytes.
std::vector<uint8_t> DbgInfoRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The payload offset of a chunk of a debug file (0 when absent).
uint32_t DbgInfoChunk(const std::vector<uint8_t>& f, const char* tag)
{
    for (size_t at = 8; at + 8 <= f.size(); at += 8 + U32At(f, at + 4))
        if (std::memcmp(f.data() + at, tag, 4) == 0)
            return uint32_t(at + 8);
    return 0;
}

void DbgInfoPut(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        f[at + size_t(i)] = uint8_t(v >> (8 * i));
}
}  // namespace

using DebugInfoFileTest = LoaderTest;

// What the writer puts in the file is what the reader gives back: the explicit table and
// source, a listing of each instruction for bytecode without a source (the first line of each
// instruction's offset), nothing for entries without bytecode, and the creation-code
// instances' names in room order (a given name, else inst_<id>).
TEST_F(DebugInfoFileTest, WriterAndReaderAgree)
{
    datafile::Writer w = DbgInfoGame();
    w.AddCode("gml_compiled_like");  // no bytecode
    std::vector<uint8_t> data;
    std::string error;
    ASSERT_TRUE(w.Build(data, error, &info)) << error;
    const std::vector<uint8_t> bytes = w.BuildDebugFile(info);
    DebugInfoFile f;
    ASSERT_TRUE(DebugInfo_Index(&f, bytes.data(), uint32_t(bytes.size()), false));

    const uint8_t* pairs = nullptr;
    ASSERT_EQ(DebugInfo_LineTable(f, 0, &pairs), 2);
    const int32_t* words = reinterpret_cast<const int32_t*>(pairs);
    EXPECT_EQ(std::vector<int32_t>(words, words + 4), (std::vector<int32_t>{0, 0, 12, 7}));
    EXPECT_STREQ(DebugInfo_Source(f, 0), "a = 1;\nreturn missing;\n");

    ASSERT_EQ(DebugInfo_LineTable(f, 2, &pairs), 4) << "one line per instruction";
    words = reinterpret_cast<const int32_t*>(pairs);
    const std::string listing = DebugInfo_Source(f, 2);
    for (int k = 0; k < 4; ++k) {
        const int32_t offset = words[2 * k], position = words[2 * k + 1];
        EXPECT_EQ(offset, (std::vector<int32_t>{0, 12, 16, 24})[size_t(k)]);
        EXPECT_EQ(listing.compare(size_t(position), std::to_string(offset).size() + 1, std::to_string(offset) + ":"), 0)
            << listing;
    }
    EXPECT_NE(listing.find("16: 4105FFF9 A00186A3\n"), std::string::npos) << listing;

    EXPECT_EQ(DebugInfo_LineTable(f, 3, &pairs), 0);
    EXPECT_EQ(DebugInfo_Source(f, 3), nullptr);
    EXPECT_EQ(DebugInfo_LineTable(f, 99, &pairs), 0);
    EXPECT_STREQ(DebugInfo_InstanceName(f, 0), "inst_door");
    EXPECT_EQ(DebugInfo_InstanceName(f, 1), "inst_" + std::to_string(info.instance_ids[2]));
    EXPECT_EQ(DebugInfo_InstanceName(f, 2), nullptr);
    EXPECT_EQ(DebugInfo_InstanceName(f, -1), nullptr);
}

// Damaged files: every entry that does not lie whole inside the file reads as absent.
TEST_F(DebugInfoFileTest, DamagedEntriesReadAsAbsent)
{
    datafile::Writer w = DbgInfoGame();
    std::vector<uint8_t> data;
    std::string error;
    ASSERT_TRUE(w.Build(data, error, &info)) << error;
    const std::vector<uint8_t> good = w.BuildDebugFile(info);
    const uint32_t dbgi = DbgInfoChunk(good, "DBGI"), scpt = DbgInfoChunk(good, "SCPT"), inst = DbgInfoChunk(good, "INST");
    ASSERT_TRUE(dbgi && scpt && inst);
    const uint32_t table0 = U32At(good, dbgi + 4), source0 = U32At(good, scpt + 4);
    const uint32_t size = uint32_t(good.size());

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool table, source, name;  // what entry 0 still gives
    };
    const Case cases[] = {
        {"length word wrong", [&](auto& f) { DbgInfoPut(f, 4, size); }, false, false, false},
        {"table offset past the end", [&](auto& f) { DbgInfoPut(f, dbgi + 4, size - 2); }, false, true, true},
        {"table word count past the end", [&](auto& f) { DbgInfoPut(f, table0, 0x40000000u); }, false, true, true},
        {"source without its zero", [&](auto& f) { f[source0 + U32At(f, source0 - 4)] = 'x'; }, true, false, true},
        {"source length past the end", [&](auto& f) { DbgInfoPut(f, source0 - 4, 0xFFFFFFF0u); }, true, false, true},
        {"name offset 0", [&](auto& f) { DbgInfoPut(f, inst + 4, 0); }, true, true, false},
        {"name offset at the start", [&](auto& f) { DbgInfoPut(f, inst + 4, 2); }, true, true, false},
        {"counts beyond their lists", [&](auto& f) {
             DbgInfoPut(f, dbgi, 0x7FFFFFFFu);
             DbgInfoPut(f, inst, 0xFFFFFFFFu);
         }, true, true, true},
        {"a chunk longer than the file", [&](auto& f) { DbgInfoPut(f, dbgi - 4, size); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = good;
        c.damage(f);
        DebugInfoFile file;
        DebugInfo_Index(&file, f.data(), uint32_t(f.size()), false);
        const uint8_t* pairs = nullptr;
        EXPECT_EQ(DebugInfo_LineTable(file, 0, &pairs) == 2, c.table);
        EXPECT_EQ(DebugInfo_Source(file, 0) != nullptr, c.source);
        EXPECT_EQ(DebugInfo_InstanceName(file, 0) != nullptr, c.name);
        for (int32_t i = 0; i < 40; ++i) {  // far entries of the lists: never read past the file
            DebugInfo_LineTable(file, 0x10000 + i, &pairs);
            DebugInfo_InstanceName(file, 1000 + i);
        }
    }
}

// sqdata's writer puts the file beside the game file; start-up reads it, command 21 answers it
// byte for byte over loopback, and the next game without one answers the empty reply.
TEST_F(DebugInfoFileTest, CommandTwentyOneAnswersTheFileBesideTheGame)
{
    TempDir dir;
    const std::string game = dir.file("game.ios"), debug = dir.file("game.qxdebug");
    std::string error;
    ASSERT_TRUE(DbgInfoGame().WriteFile(game, error)) << error;
    const std::vector<uint8_t> file = DbgInfoRead(debug);
    ASSERT_GT(file.size(), 12u);
    const std::string savedGame = g_RunnerSettings.gameFile;
    g_RunnerSettings.gameFile = game;
    ASSERT_TRUE(RunnerLoadGame());
    ASSERT_TRUE(GameData_ReadHeaderPrePass() && LoadGameData());

    // Command 21 over a new connection to a new server, as after each game start.
    auto ask = [](size_t expected) {
        DebugBytes reply;
        if (!Debug_Open(FreePort()))
            return reply;
        Client c(Debug_Port());
        if (c.fd >= 0 && c.Receive(18).size() == 18) {
            c.LogIn();
            c.Send(Request(21).Done());
            reply = c.Receive(expected);
        }
        Debug_Close();
        return reply;
    };
    const DebugBytes reply = ask(8 + file.size());
    ASSERT_EQ(reply.size(), 8 + file.size());
    EXPECT_EQ(U32At(reply, 0), 0xBE11C0DEu);
    EXPECT_EQ(U32At(reply, 4), reply.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), reply.begin() + 8)) << "the file exactly as loaded";

    // A game change: the next game has no debug file.
    Restart();
    ASSERT_EQ(std::remove(debug.c_str()), 0);
    ASSERT_TRUE(RunnerLoadGame());
    EXPECT_EQ(ask(12), (DebugBytes{0xDE, 0xC0, 0x11, 0xBE, 12, 0, 0, 0, 0, 0, 0, 0}));
    g_RunnerSettings.gameFile = savedGame;
}

// A runtime error in bytecode prints the line of the failing instruction from the debug file
// (here the writer's listing: the read at offset 16 is the third line) and that line's text.
TEST_F(DebugInfoFileTest, RuntimeErrorNamesTheRealLine)
{
    datafile::Writer w = DbgInfoGame();
    ASSERT_TRUE(Load(w));
    const std::vector<uint8_t> debug = w.BuildDebugFile(info);
    DebugInfo_Index(&g_GameData.debug, debug.data(), uint32_t(debug.size()), false);
    ASSERT_TRUE(Resources_Prepare());
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    Script_Execute(0, nullptr, nullptr, 0, &result, nullptr);
    rvalue_free(&result);
    const std::string report = Error_GetLastError();
    EXPECT_NE(report.find(" at gml_Script_fails (line 3) - 16: 4105FFF9 A00186A3\n"), std::string::npos) << report;
    g_GameData.debug = DebugInfoFile{};
}

using FuzzEntryDebugInfo = LoaderTest;

// The debugger's fuzz entry over debug-information files (first byte 0xFF): the writer's file
// for a loaded game with a few of its bytes changed, read whole and answered to the debugger
// (the creation-code names walk the game's rooms), and cut short at every length.
TEST_F(FuzzEntryDebugInfo, DamagedFiles)
{
    datafile::Writer w = DbgInfoGame();
    ASSERT_TRUE(Load(w));
    ASSERT_TRUE(Resources_Prepare());
    std::vector<uint8_t> input{0xFF};
    const std::vector<uint8_t> good = w.BuildDebugFile(info);
    input.insert(input.end(), good.begin(), good.end());
    ConsoleRecorder quiet;
    tagIConsole* saved[3] = {g_ErrorConsole, g_OutputConsole, g_DebugConsole};
    g_ErrorConsole = g_OutputConsole = g_DebugConsole = &quiet;
    for (size_t cut = 1; cut <= input.size(); cut += 3)
        FuzzDebugger_Run(input.data(), cut);
    std::mt19937 random(83);
    for (int round = 0; round < 800; ++round) {
        std::vector<uint8_t> damaged = input;
        for (int k = 1 + int(random() % 4); k > 0; --k) {
            const size_t at = 1 + random() % (damaged.size() - 1);
            damaged[at] = uint8_t(random() % 3 == 0 ? random() % 8 : random());
        }
        FuzzDebugger_Run(damaged.data(), damaged.size());
        quiet.Clear();
    }
    g_ErrorConsole = saved[0];
    g_OutputConsole = saved[1];
    g_DebugConsole = saved[2];
}
