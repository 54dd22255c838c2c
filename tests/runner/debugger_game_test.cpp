// tests/runner/debugger_game_test.cpp: the debugger over a loaded game: the game-structure
// packet walked whole (object event blocks, scripts, names and locals, the version-1 builtin
// variable names and strings, room and instance creation code with the instances' names from a
// debug-information file, timelines), and the wait-for-debugger start, which holds the first
// room until a client over loopback resumes, and in a game with script objects holds the
// scripts' top-level code until the client's breakpoints are armed.
#include "debugger_support.h"
#include "game_support.h"

#include "core/console.h"
#include "graphics/d3d_mode.h"
#include "runner/debug_info_file.h"
#include "runner/game_data.h"
#include "runner/main_tick.h"
#include "support/console_capture.h"
#include "vm/vm_buffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <map>
#include <string>
#include <vector>

using namespace dbgtest;

namespace {
// The fields of a reply read in order; any read past its end marks it bad.
struct Walk {
    const DebugBytes& b;
    size_t at = 0;
    bool bad = false;

    uint32_t U32()
    {
        if (at + 4 > b.size()) {
            bad = true;
            return 0;
        }
        const uint32_t v = U32At(b, at);
        at += 4;
        return v;
    }
    uint64_t U64()
    {
        const uint64_t lo = U32();
        return lo | uint64_t(U32()) << 32;
    }
    std::string Str()
    {
        const uint32_t n = U32();
        if (n == 0 || at + n > b.size() || b[at + n - 1] != 0) {
            bad = true;
            return "";
        }
        std::string s(b.begin() + long(at), b.begin() + long(at + n - 1));
        at += n;
        return s;
    }
};

// One handler of an event block: subtype, code index, address (its code name is read past).
struct Handler {
    uint32_t subtype, code;
    uint64_t address;
    bool operator==(const Handler&) const = default;
};

// What a game-structure packet holds, read section by section.
struct Structure {
    std::map<std::string, std::vector<std::vector<Handler>>> objectEvents;  // 15 blocks each
    std::vector<std::pair<uint32_t, std::string>> scripts;                  // code index, name
    std::vector<std::string> builtinVariables;                              // version 1 only
    std::map<std::string, int32_t> globals, instanceVariables;
    std::map<std::string, std::vector<std::pair<int32_t, std::string>>> locals;
    std::vector<std::string> strings;                                       // version 1 only
    struct RoomCode {
        std::string name;
        uint32_t code;
        std::vector<std::pair<uint32_t, uint32_t>> instances;  // code index, instance id
        std::vector<std::string> names;                        // the instances' names
    };
    std::vector<RoomCode> rooms;
    std::map<std::string, std::vector<std::pair<uint32_t, uint32_t>>> timelines;  // time, code
    bool whole = false;  // every section read and the size word met exactly
};

Structure Read(const DebugBytes& packet, bool version2)
{
    Structure s;
    Walk r{packet};
    const uint32_t head[] = {0xBE11C0DEu, uint32_t(packet.size()), 2, 0x5645525Fu, 9, 1, 0x434F4445u};
    for (uint32_t word : head)
        if (r.U32() != word)
            return s;
    for (uint32_t n = r.U32(); n > 0 && !r.bad; --n) {
        r.U32();
        r.Str();
        const uint32_t length = r.U32();
        r.at += (length + 3) / 4 * 4;
    }
    if (r.U32() != 0x4F424A5Fu)
        return s;
    for (uint32_t n = r.U32(); n > 0 && !r.bad; --n) {
        for (int k = 0; k < 6; ++k)
            r.U32();
        std::vector<std::vector<Handler>>& blocks = s.objectEvents[r.Str()];
        for (int t = 0; t < 15; ++t) {
            blocks.emplace_back();
            for (uint32_t k = r.U32(); k > 0 && !r.bad; --k) {
                Handler h;
                h.subtype = r.U32();
                h.code = r.U32();
                h.address = r.U64();
                r.Str();
                blocks.back().push_back(h);
            }
        }
    }
    if (r.U32() != 0x53435254u)
        return s;
    for (uint32_t n = r.U32(); n > 0 && !r.bad; --n) {
        const uint32_t code = r.U32();
        if (int32_t(code) >= 0) {
            r.U64();
            r.U64();
        }
        s.scripts.emplace_back(code, r.Str());
    }
    if (r.U32() != 0x46554E43u)
        return s;
    for (uint32_t n = r.U32(); n > 0 && !r.bad; --n)
        r.Str();
    if (!version2)
        for (uint32_t n = r.U32(); n > 0 && !r.bad; --n)
            s.builtinVariables.push_back(r.Str());
    for (auto* names : {&s.globals, &s.instanceVariables})
        for (uint32_t n = r.U32(); n > 0 && !r.bad; --n) {
            const int32_t slot = int32_t(r.U32());
            (*names)[r.Str()] = slot;
        }
    for (uint32_t n = r.U32(); n > 0 && !r.bad; --n) {
        auto& entry = s.locals[r.Str()];
        for (uint32_t k = r.U32(); k > 0 && !r.bad; --k) {
            const int32_t id = int32_t(r.U32());
            entry.emplace_back(id, r.Str());
        }
    }
    if (!version2) {
        if (r.U64() != 0)
            return s;
        for (uint32_t n = r.U32(); n > 0 && !r.bad; --n)
            s.strings.push_back(r.Str());
    }
    if (r.U32() != 0x43434F44u)
        return s;
    for (uint32_t n = r.U32(); n > 0 && !r.bad; --n) {
        Structure::RoomCode room;
        room.name = r.Str();
        room.code = r.U32();
        if (room.code != 0xFFFFFFFFu)
            r.U64();
        for (uint32_t m = r.U32(); m > 0 && !r.bad; --m) {
            const uint32_t code = r.U32();
            r.U64();
            room.names.push_back(r.Str());
            room.instances.emplace_back(code, r.U32());
        }
        s.rooms.push_back(room);
    }
    if (r.U32() != 0x544D4C4Eu)
        return s;
    for (uint32_t n = r.U32(); n > 0 && !r.bad; --n) {
        auto& moments = s.timelines[r.Str()];
        for (uint32_t m = r.U32(); m > 0 && !r.bad; --m) {
            const uint32_t time = r.U32();
            const uint32_t code = r.U32();
            r.U64();
            moments.emplace_back(time, code);
        }
    }
    s.whole = !r.bad && r.at == packet.size();
    return s;
}

class DebuggerGameTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        saved_ = g_ErrorConsole;
        g_ErrorConsole = &errors_;
    }
    void TearDown() override
    {
        Debug_Close();
        Debug_TakeReplies();
        g_ErrorConsole = saved_;
        g_DebuggerSettings = DebuggerSettings{};
        GameTest::TearDown();
    }
    ConsoleRecorder errors_;
    tagIConsole* saved_ = nullptr;
};
}  // namespace

// The structure of a game: an object's own handlers per event type, a script with and one
// without code, a code entry's locals, the globals, the room's and an instance's creation code,
// a timeline's moments; in version 1 also the builtin variables' names and the strings.
TEST_F(DebuggerGameTest, GameStructurePacket)
{
    const int32_t step0 = Code("gml_Object_o_Step_0"), step2 = Code("gml_Object_o_Step_2");
    const int32_t script = Code("gml_Script_scr_a");
    w.code[size_t(script)].locals = {"i", "total"};
    const int32_t roomCode = Code("gml_Room_rm_Create"), instanceCode = Code("gml_RoomCC_rm_0");
    const int32_t moment = Code("gml_Timeline_tl_5");
    w.AddObject(GameObject("o", {{3, 0, step0}, {3, 2, step2}}));
    w.AddObject(GameObject("plain", {}));
    w.AddScript(datafile::Script{"scr_a", script});
    w.AddScript(datafile::Script{"scr_none", -1});
    datafile::VariableRef score;
    score.name = "score";
    score.kind = datafile::kVarGlobal;
    w.AddVariable(score);
    w.strings.push_back("hello");
    datafile::Room room = RoomWith({{1, 10, 10}, {1, 20, 20}});
    room.creation_code = roomCode;
    room.instances[0].creation_code = instanceCode;
    w.AddRoom(room);
    w.AddTimeline(datafile::Timeline{"tl", {{5, moment}}});
    ASSERT_TRUE(StartGame());

    for (bool version2 : {true, false}) {
        SCOPED_TRACE(version2 ? "version 2" : "version 1");
        g_Version2Mode = version2;
        const std::vector<DebugBytes> replies = Ask(Request(2).Done());
        ASSERT_EQ(replies.size(), 1u);
        const Structure s = Read(replies[0], version2);
        ASSERT_TRUE(s.whole) << "every section read, ending exactly at the size word";

        ASSERT_EQ(s.objectEvents.count("o"), 1u);
        const std::vector<std::vector<Handler>>& o = s.objectEvents.at("o");
        EXPECT_EQ(o[3], (std::vector<Handler>{{0, uint32_t(step0), 0}, {2, uint32_t(step2), 0}}))
            << "compiled handlers have no code address";
        for (int t : {0, 2, 4, 14}) {
            EXPECT_TRUE(o[size_t(t)].empty()) << t;
            EXPECT_TRUE(s.objectEvents.at("plain")[size_t(t)].empty()) << t;
        }
        EXPECT_EQ(s.scripts, (std::vector<std::pair<uint32_t, std::string>>{{uint32_t(script), "scr_a"},
                                                                            {0xFFFFFFFFu, "scr_none"}}));
        ASSERT_EQ(s.globals.count("score"), 1u);
        EXPECT_FALSE(Debug_MarkGlobalNameSent(s.globals.at("score")));
        EXPECT_EQ(s.locals.at("gml_Script_scr_a"),
                  (std::vector<std::pair<int32_t, std::string>>{{200000, "i"}, {200001, "total"}}));
        ASSERT_EQ(s.rooms.size(), 1u);
        EXPECT_EQ(s.rooms[0].name, "rm");
        EXPECT_EQ(s.rooms[0].code, uint32_t(roomCode));
        EXPECT_EQ(s.rooms[0].instances, (std::vector<std::pair<uint32_t, uint32_t>>{{uint32_t(instanceCode), 100001}}))
            << "only the instance with creation code";
        EXPECT_EQ(s.rooms[0].names, std::vector<std::string>{"<null>"}) << "no debug-information file";
        EXPECT_EQ(s.timelines.at("tl"), (std::vector<std::pair<uint32_t, uint32_t>>{{5, uint32_t(moment)}}));
        if (version2) {
            EXPECT_TRUE(s.builtinVariables.empty());
            EXPECT_TRUE(s.strings.empty());
        } else {
            EXPECT_NE(std::find(s.builtinVariables.begin(), s.builtinVariables.end(), "x"), s.builtinVariables.end());
            EXPECT_NE(std::find(s.strings.begin(), s.strings.end(), "hello"), s.strings.end());
        }
    }
}

// With -debuggerwait the game starts paused without entering its first room; a client that logs
// in over loopback and resumes starts it, room creation code and instances' create events then.
TEST_F(DebuggerGameTest, WaitForDebuggerHoldsTheFirstRoom)
{
    const int32_t create = Code("create"), roomCode = Code("room");
    w.AddObject(GameObject("o", {{0, 0, create}}));
    datafile::Room room = RoomWith({{0, 10, 10}});
    room.creation_code = roomCode;
    w.AddRoom(room);
    const int port = FreePort();
    g_DebuggerSettings = EnabledOn(port);
    g_DebuggerSettings.waitForClient = true;
    ASSERT_TRUE(Debug_InitRemoteInterface());
    ASSERT_TRUE(StartGame());
    EXPECT_TRUE(errors_.Contains("...Waiting for debugger to connect..."));
    EXPECT_TRUE(g_MainLoop.paused);
    Frames(3);
    EXPECT_TRUE(Codes().empty()) << "no room entered while the debugger is awaited";
    EXPECT_TRUE(Debug_WaitingForDebugger());

    Client c(Debug_Port());
    ASSERT_GE(c.fd, 0);
    ASSERT_EQ(c.Receive(18).size(), 18u);
    c.LogIn();
    c.SendAndSync(Request(4).Done());
    EXPECT_FALSE(Debug_WaitingForDebugger());
    EXPECT_FALSE(g_MainLoop.paused);
    const std::vector<int32_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), create), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), roomCode), codes.end());
    Frames(1);
}

// With a debug-information file the creation-code section names each instance from its INST
// list, counting the instances with creation code over every room in order; names the list
// lacks stay "<null>".
TEST_F(DebuggerGameTest, CreationCodeInstancesNamedFromTheDebugFile)
{
    const int32_t a = Code("gml_RoomCC_a_0"), b = Code("gml_RoomCC_b_0");
    w.AddObject(GameObject("o", {}));
    datafile::Room first = RoomWith({{0, 0, 0}, {0, 5, 5}, {0, 9, 9}});
    first.name = "rm_first";
    first.instances[0].creation_code = a;
    first.instances[0].name = "inst_gate";
    first.instances[2].creation_code = b;
    datafile::Room second = RoomWith({{0, 1, 1}, {0, 2, 2}});
    second.name = "rm_second";
    second.instances[1].creation_code = a;
    w.AddRoom(first);
    w.AddRoom(second);
    ASSERT_TRUE(StartGame());
    std::vector<uint8_t> debug = w.BuildDebugFile(info);
    DebugInfo_Index(&g_GameData.debug, debug.data(), uint32_t(debug.size()), false);
    const std::string third = "inst_" + std::to_string(info.instance_ids[4]);

    const std::vector<DebugBytes> replies = Ask(Request(2).Done());
    ASSERT_EQ(replies.size(), 1u);
    const Structure s = Read(replies[0], true);
    ASSERT_TRUE(s.whole);
    ASSERT_EQ(s.rooms.size(), 2u);
    EXPECT_EQ(s.rooms[0].names, (std::vector<std::string>{"inst_gate", "inst_" + std::to_string(info.instance_ids[2])}));
    EXPECT_EQ(s.rooms[1].names, std::vector<std::string>{third});

    // A list one name short: the last instance has none.
    const uint32_t inst = [&] {
        for (size_t at = 8; at + 8 <= debug.size(); at += 8 + U32At(debug, at + 4))
            if (std::memcmp(debug.data() + at, "INST", 4) == 0)
                return uint32_t(at + 8);
        return 0u;
    }();
    ASSERT_NE(inst, 0u);
    debug[inst] = 2;
    const Structure shorter = Read(Ask(Request(2).Done())[0], true);
    ASSERT_EQ(shorter.rooms.size(), 2u);
    EXPECT_EQ(shorter.rooms[1].names, std::vector<std::string>{"<null>"});
    g_GameData.debug = DebugInfoFile{};
}

namespace {
// Bytes a client of the wait test receives: it runs on a thread of its own while the main
// thread waits in script preparation, so it never ticks the debugger itself (as Client's
// Receive does); n bytes, or fewer after three seconds.
DebugBytes WaitTake(int fd, size_t n)
{
    DebugBytes got;
    for (int i = 0; i < 300 && got.size() < n; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            uint8_t buf[4096];
            const ssize_t r = recv(fd, buf, std::min(sizeof buf, n - got.size()), 0);
            if (r <= 0)
                break;
            got.insert(got.end(), buf, buf + r);
        }
    }
    return got;
}
// Sends bytes on the client's socket.
bool WaitSend(int fd, const DebugBytes& b) { return send(fd, b.data(), b.size(), 0) == ssize_t(b.size()); }
}  // namespace

// A game with script objects runs each script's top-level code once while it prepares its
// scripts. With -debuggerwait it waits there, serving the debugger, until the debugger has sent
// its breakpoints and resumed: a breakpoint in that code is then hit (the paused state names
// the script's code and the instruction), and resuming lets the game start in its first room.
TEST_F(DebuggerGameTest, WaitHitsABreakpointInScriptTopLevelCode)
{
    w.header.info_flags = 1u << 15;
    const int32_t roomCode = Code("room");  // compiled (logged): below the bytecode entries
    while (w.code.size() < size_t(kTestCodeCount))
        Code("gml_test_code_" + std::to_string(w.code.size()));
    VMWriteBuffer top;
    top.Word(VM_Word(OP_PUSH, VMT_DOUBLE, 0, 0, true));
    top.Double(1);
    top.Word(VM_Word(OP_POP_NULL, VMT_DOUBLE));  // offset 12: the breakpoint
    top.Word(VM_Word(OP_EXIT, VMT_INT32));
    const int32_t script = w.AddCode("gml_Script_top", std::vector<uint8_t>(top.code, top.code + top.Used()));
    w.AddScript(datafile::Script{"top", script});
    datafile::Room room = RoomWith({});
    room.creation_code = roomCode;
    w.AddRoom(room);
    g_DebuggerSettings = EnabledOn(FreePort());
    g_DebuggerSettings.waitForClient = true;
    ASSERT_TRUE(Debug_InitRemoteInterface());
    const uint64_t address = (uint64_t(uint32_t(script) + 1) << 32) + 12;

    std::atomic<bool> hit{false};
    std::atomic<uint32_t> hitOffset{0};
    std::thread debugger([&, port = Debug_Port()] {
        Client c(port);
        if (c.fd < 0 || WaitTake(c.fd, 18).size() != 18)
            return;
        DebugWriter login;
        for (uint32_t word : {0xC1A55E5Du, 0x5D0A7A11u, 16u, 0u})
            login.U32(word);
        if (!WaitSend(c.fd, login.bytes) || WaitTake(c.fd, 12).size() != 12)
            return;
        Request breakpoints(9);
        breakpoints.w.U32(1);
        breakpoints.w.U64(address);
        breakpoints.w.U32(1);
        breakpoints.w.U32(0);  // no condition
        WaitSend(c.fd, breakpoints.Done());
        WaitSend(c.fd, Request(4).Done());
        for (int i = 0; i < 300 && !hit; ++i) {
            Request state(11);
            state.w.S32(0);
            WaitSend(c.fd, state.Done());
            const DebugBytes head = WaitTake(c.fd, 12);
            if (head.size() != 12)
                return;
            const DebugBytes body = WaitTake(c.fd, U32At(head, 4) - 12);
            if (U32At(body, 0) == 1 && body.size() >= 28 && (uint64_t(U32At(body, 20)) << 32 | U32At(body, 16)) == address - 12) {
                hitOffset = U32At(body, 24);
                hit = true;
            }
        }
        WaitSend(c.fd, Request(4).Done());
    });
    const bool started = StartGame();
    debugger.join();
    ASSERT_TRUE(started);
    EXPECT_TRUE(errors_.Contains("...Waiting for debugger to connect..."));
    EXPECT_TRUE(hit) << "the paused state named the script's code";
    EXPECT_EQ(hitOffset, 12u);
    EXPECT_FALSE(Debug_WaitingForDebugger());
    EXPECT_FALSE(g_MainLoop.paused);
    const std::vector<int32_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), roomCode), codes.end()) << "the first room was entered";
}
