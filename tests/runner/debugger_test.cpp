// tests/runner/debugger_test.cpp: the remote debugger: nothing without a server; the server on
// the loopback address over the first free of five ports; a client's login and keep-alive over
// a real loopback connection; the packets' exact bytes (captured without a client); values,
// instance records, state bodies and windows; and hostile requests that must be refused or
// answered in shape, never followed outside the request or into memory they name.
#include "core/console.h"
#include "core/debug_tags.h"
#include "core/refarray.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "debugger_support.h"
#include "fuzz_debugger.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/socket.h"
#include "graphics/d3d_mode.h"
#include "object/active_list.h"
#include "object/globals.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "runner/debugger.h"
#include "runner/debugger_internal.h"
#include "runner/main_tick.h"
#include "support/console_capture.h"
#include "support/object_world.h"
#include "vm/vm_buffer.h"
#include "vm/vm_debug.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace dbgtest;

namespace {
// The local address (hex, as /proc/net/tcp writes it) a listener on the port is bound to.
std::string ListenAddressOf(int port)
{
    std::ifstream in("/proc/net/tcp");
    std::string line;
    char want[8];
    std::snprintf(want, sizeof want, ":%04X", port);
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string slot, local, remote, state;
        s >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == want)
            return local.substr(0, local.size() - 5);
    }
    return "";
}

class Debugger : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedError_ = g_ErrorConsole;
        savedOutput_ = g_OutputConsole;
        g_ErrorConsole = &errorLog_;
        g_OutputConsole = &outputLog_;
        g_MainLoop.paused = false;
        g_Version2Mode = true;
    }
    void TearDown() override
    {
        Debug_Close();
        Debug_TakeReplies();
        Debug_SetPaused(false);
        g_VMStep = VMStepState{};
        g_ErrorConsole = savedError_;
        g_OutputConsole = savedOutput_;
    }
    ConsoleRecorder errorLog_, outputLog_;
    tagIConsole* savedError_ = nullptr;
    tagIConsole* savedOutput_ = nullptr;
};

// Without -debugger nothing listens, and the tick changes nothing.
TEST_F(Debugger, NothingWithoutTheOption)
{
    g_DebuggerSettings = DebuggerSettings{};
    EXPECT_TRUE(Debug_InitRemoteInterface());
    EXPECT_FALSE(Debug_ServerExists());
    Debug_Tick();
    EXPECT_FALSE(Debug_IsConnected());
    EXPECT_FALSE(g_MainLoop.paused);
    EXPECT_FALSE(g_VMDebugLoop);
}

// With four ports busy the fifth is used; with all five busy, none, and the port stays the last
// tried. The listener is bound to 127.0.0.1.
TEST_F(Debugger, FirstFreeOfFivePortsOnLoopback)
{
    std::vector<int> held;
    int base = -1;
    for (int attempt = 0; attempt < 50 && base < 0; ++attempt) {
        for (int fd : held)
            close(fd);
        held.clear();
        const int first = ListenOn(0);
        if (first < 0)
            continue;
        held.push_back(first);
        const int p = PortOf(first);
        if (p > 65000)
            continue;
        bool ok = true;
        for (int k = 1; k < 4 && ok; ++k) {
            const int fd = ListenOn(p + k);
            ok = fd >= 0;
            if (ok)
                held.push_back(fd);
        }
        const int probe = ok ? ListenOn(p + 4) : -1;  // the fifth must be free
        if (probe >= 0) {
            close(probe);
            base = p;
        }
    }
    ASSERT_GE(base, 0) << "no run of five free ports found";
    ASSERT_TRUE(Debug_Open(base));
    EXPECT_EQ(Debug_Port(), base + 4);
    EXPECT_EQ(ListenAddressOf(base + 4), "0100007F") << "the debugger listens on 127.0.0.1 only";
    EXPECT_TRUE(errorLog_.Contains("[DbgServer]" + std::to_string(base + 4)));
    Debug_Close();
    const int fifth = ListenOn(base + 4);
    ASSERT_GE(fifth, 0);
    held.push_back(fifth);
    EXPECT_FALSE(Debug_Open(base));
    EXPECT_FALSE(Debug_ServerExists());
    EXPECT_EQ(Debug_Port(), base + 4);
    for (int fd : held)
        close(fd);
}

// A client logs in over loopback and gets its keep-alive; a pause and resume; a quit ends the
// server once the client has gone.
TEST_F(Debugger, ClientLogsInAndIsKeptAlive)
{
    const int port = FreePort();
    ASSERT_TRUE(Debug_Open(port));
    Client c(Debug_Port());
    ASSERT_GE(c.fd, 0);
    const DebugBytes greeting = c.Receive(18);
    ASSERT_EQ(greeting.size(), 18u);
    EXPECT_EQ(std::string(greeting.begin(), greeting.end() - 1), "CL:Vantor-Connect");
    c.LogIn();
    EXPECT_TRUE(Debug_IsConnected());
    EXPECT_TRUE(errorLog_.Contains("Debugger connected"));

    c.Send(Request(15).Done());
    const DebugBytes keepAlive = c.Receive(16);
    EXPECT_EQ(keepAlive, (DebugBytes{0xDE, 0xC0, 0x11, 0xBE, 0x10, 0, 0, 0, 0x0F, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

    c.SendAndSync(Request(3).Done());
    EXPECT_TRUE(g_MainLoop.paused);
    c.SendAndSync(Request(4).Done());
    EXPECT_FALSE(g_MainLoop.paused);

    c.SendAndSync(Request(20).Done());
    EXPECT_TRUE(errorLog_.Contains("Got Debugger quit command"));
    EXPECT_TRUE(Debug_ServerExists()) << "kept while the client is there";
    close(c.fd);
    c.fd = -1;
    for (int i = 0; i < 200 && Debug_ServerExists(); ++i) {
        Debug_Tick();
        usleep(2000);
    }
    EXPECT_FALSE(Debug_ServerExists());
    EXPECT_TRUE(errorLog_.Contains("Debugger disconnected"));
    EXPECT_TRUE(errorLog_.Contains("Killing debug server"));
}

// While a modal message waits, the poll thread answers keep-alives; a pause waits for the main
// thread's next tick.
TEST_F(Debugger, PollThreadOnlyKeepsAlive)
{
    const int port = FreePort();
    ASSERT_TRUE(Debug_Open(port));
    Client c(Debug_Port());
    ASSERT_EQ(c.Receive(18).size(), 18u);
    c.LogIn();
    ASSERT_TRUE(Debug_IsConnected());

    Debug_StartPollThread();
    DebugBytes both = Request(3).Done();
    const DebugBytes keepAlive = Request(15).Done();
    both.insert(both.end(), keepAlive.begin(), keepAlive.end());
    c.Send(both);
    DebugBytes got;
    for (int i = 0; i < 200 && got.size() < 16; ++i) {
        pollfd p{c.fd, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            uint8_t buf[64];
            const ssize_t r = recv(c.fd, buf, sizeof buf, 0);
            if (r <= 0)
                break;
            got.insert(got.end(), buf, buf + r);
        }
    }
    Debug_StopPollThread();
    EXPECT_EQ(got.size(), 16u) << "the keep-alive was answered by the poll thread";
    EXPECT_FALSE(g_MainLoop.paused) << "the pause waits for the main thread";
    Debug_Tick();
    EXPECT_TRUE(g_MainLoop.paused);
}

// A packet from a peer that is not on this machine is refused unanswered.
TEST_F(Debugger, NonLoopbackPeerRefused)
{
    const int port = FreePort();
    ASSERT_TRUE(Debug_Open(port));
    qxSocket* stranger = Socket_New(kSocketTcp);
    std::strcpy(stranger->peer, "192.0.2.7");
    const DebugBytes request = Request(3).Done();
    g_NetworkDebuggerHooks.packet(stranger, request.data(), int32_t(request.size()));
    EXPECT_FALSE(g_MainLoop.paused);
    EXPECT_TRUE(errorLog_.Contains("not a loopback peer"));
    Socket_Destroy(stranger);
}

// Fixed answers: unknown commands, an empty batch, the structure's head, no debug information.
TEST_F(Debugger, FixedPackets)
{
    EXPECT_TRUE(Ask(Request(5).Done()).empty());
    EXPECT_TRUE(errorLog_.Contains("ProcessDebugPacket called with unknown command 5"));

    Request batch(19);
    batch.w.S32(0);
    const std::vector<DebugBytes> empty = Ask(batch.Done());
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0], (DebugBytes{0xDE, 0xC0, 0x11, 0xBE, 16, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0}));

    const std::vector<DebugBytes> structure = Ask(Request(2).Done());
    ASSERT_EQ(structure.size(), 1u);
    const DebugBytes& s = structure[0];
    ASSERT_GE(s.size(), 24u);
    EXPECT_EQ(U32At(s, 0), 0xBE11C0DEu);
    EXPECT_EQ(U32At(s, 4), s.size());
    EXPECT_EQ(DebugBytes(s.begin() + 8, s.begin() + 24),
              (DebugBytes{2, 0, 0, 0, 0x5F, 0x52, 0x45, 0x56, 9, 0, 0, 0, 1, 0, 0, 0}));

    Debug_SetDebugInfo(nullptr, 0);
    const std::vector<DebugBytes> info = Ask(Request(21).Done());
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0], (DebugBytes{0xDE, 0xC0, 0x11, 0xBE, 12, 0, 0, 0, 0, 0, 0, 0}));
}

// The update's version-1 average with no sample is the minimum, sent without a division.
TEST_F(Debugger, UpdateAverageWithoutSamples)
{
    g_Version2Mode = false;
    Request update(1);
    update.w.U32(7);
    update.w.S32(0);
    const DebugBytes bytes = update.Done();
    Ask(bytes);
    const DebugBytes p = Payload(Ask(bytes));
    ASSERT_GE(p.size(), 12u);
    EXPECT_EQ(U32At(p, 4), 7u);
    EXPECT_EQ(U32At(p, 8), 0x80000000u);
    Debug_AddFrameSample(30);
    Debug_AddFrameSample(61);
    EXPECT_EQ(U32At(Payload(Ask(bytes)), 8), 45u);
}

// The value encoding.
TEST_F(Debugger, ValueEncoding)
{
    struct Row {
        const char* what;
        RValue value;
        DebugBytes bytes;
    };
    RValue number{}, int32{}, undefined{}, unset{};
    number.kind = VALUE_NUMBER;
    number.val = 1.5;
    int32.kind = VALUE_INT32;
    int32.v32 = -2;
    undefined.kind = VALUE_UNDEFINED;
    unset.kind = VALUE_UNSET;
    RValue text{};
    text.kind = VALUE_UNDEFINED;
    RValue_SetString(&text, "abc");
    const Row rows[] = {
        {"1.5", number, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {"int32 -2", int32, {7, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"undefined", undefined, {5, 0, 0, 0}},
        {"unset", unset, {0xFF, 0xFF, 0xFF, 0}},
        {"abc", text, {1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 0}},
    };
    for (const Row& r : rows) {
        DebugWriter w;
        Debug_WriteValue(w, &r.value);
        EXPECT_EQ(w.bytes, r.bytes) << r.what;
    }
    rvalue_free(&text);
}

// The instance record: a stopped alarm is all ones, no body gives 72 zero bytes, no sprite
// zero sizes; without the version-2 flag the variables follow the timeline fields directly.
TEST_F(Debugger, InstanceRecord)
{
    ObjectWorld world;
    ASSERT_TRUE(world.Load({TestObject("o")}));
    CInstance* inst = Instance_Create(0, 3, 4);
    CInstance::SetAlarm(inst, 2, 9);
    for (bool version2 : {true, false}) {
        g_Version2Mode = version2;
        DebugWriter w;
        Debug_WriteInstance(w, inst);
        const DebugBytes& b = w.bytes;
        EXPECT_EQ(U32At(b, 0), uint32_t(inst->i_id));
        float x;
        std::memcpy(&x, &b[8], 4);
        EXPECT_EQ(x, 3.0f);
        const size_t alarms = 4 * 22;  // fields 23-34
        EXPECT_EQ(U32At(b, alarms), 0xFFFFFFFFu);
        EXPECT_EQ(U32At(b, alarms + 8), 9u);
        const size_t sizes = 4 * 52;  // fields 53-56
        for (size_t k = 0; k < 4 + 18; ++k)
            EXPECT_EQ(U32At(b, sizes + 4 * k), 0u) << "field " << 53 + k;
        const size_t fields = version2 ? 80 : 79;
        EXPECT_EQ(b.size(), 4 * fields + 4) << "the variable list's count follows";
    }
}

// The paused state between frames; at most 100 frames of a deep exec; the render block.
TEST_F(Debugger, StateReplies)
{
    g_MainLoop.paused = true;
    Request state(11);
    state.w.S32(0x7F);
    const DebugBytes p = Payload(Ask(state.Done()));
    ASSERT_GE(p.size(), 24u);
    EXPECT_EQ(U32At(p, 0), 1u);
    EXPECT_EQ(U32At(p, 16), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(p, 20), 0xFFFFFFFFu) << "no code running";

    Request running(11);
    running.w.S32(2);
    g_MainLoop.paused = false;
    const DebugBytes r = Payload(Ask(running.Done()));
    EXPECT_EQ(U32At(r, 0), 0u);
    EXPECT_EQ(r.size(), 4u + 4 + 24 + 4) << "globals, six counts, instances";

    // The render-state block alone: 4 + 38 * 4 bytes at the end, before surfaces and message.
    g_MainLoop.paused = true;
    Request render(11);
    render.w.S32(2);
    const DebugBytes withRender = Payload(Ask(render.Done()));
    Request none(11);
    none.w.S32(0);
    const DebugBytes without = Payload(Ask(none.Done()));
    EXPECT_EQ(withRender.size() - without.size(), 156u - 4u);
}

// Windows: array rows, buffer pages, a missing surface.
TEST_F(Debugger, Windows)
{
    RValue big{}, small{};
    big.kind = small.kind = VALUE_UNDEFINED;
    RValue cell{};
    cell.kind = VALUE_NUMBER;
    for (int32_t row = 0; row < 25; ++row)
        Array_SetElement(&big, &cell, row * ARRAY_ROW_STRIDE);
    for (int32_t row = 0; row < 7; ++row)
        Array_SetElement(&small, &cell, row * ARRAY_ROW_STRIDE);
    const uint64_t hb = Debug_ArrayHandle(big.pArr), hs = Debug_ArrayHandle(small.pArr);
    struct Row {
        uint64_t handle;
        int32_t start;
        uint32_t rows, wantStart, wantCount;
    } rows[] = {{hb, 20, 25, 20, 5}, {hb, -1, 25, 0, 0}, {hs, -1, 7, 0, 7}, {hb, 30, 25, 30, 0}, {999, 0, 0, 0, 0}};
    for (const Row& r : rows) {
        Request q(12);
        q.w.U32(1);
        q.w.U64(r.handle);
        q.w.S32(r.start);
        const DebugBytes p = Payload(Ask(q.Done()));
        EXPECT_EQ(U32At(p, 12), r.rows) << r.start;
        EXPECT_EQ(U32At(p, 16), r.wantStart) << r.start;
        EXPECT_EQ(U32At(p, 20), r.wantCount) << r.start;
        EXPECT_EQ(p.size(), 24 + r.wantCount * (4 + 12)) << r.start;
    }
    Debug_ReleaseHandles();
    EXPECT_EQ(big.pArr->refcount, 1);
    rvalue_free(&big);
    rvalue_free(&small);

    const int buffer = buffer_new(2500, 0, 1);
    for (uint32_t page : {5u, 1u}) {
        Request q(16);
        q.w.S32(1);
        q.w.S32(buffer);
        q.w.U32(page);
        const DebugBytes p = Payload(Ask(q.Done()));
        EXPECT_EQ(U32At(p, 8), 2500u);
        EXPECT_EQ(U32At(p, 24), page == 5 ? 2048u : 1024u);
        EXPECT_EQ(U32At(p, 28), page == 5 ? 452u : 1024u);
        EXPECT_EQ(p.size(), 32 + (page == 5 ? 452u : 1024u));
    }
    buffer_free(buffer);

    Request pixels(18);
    pixels.w.S32(1);
    pixels.w.U32(4242);
    pixels.w.U32(0);
    EXPECT_EQ(Payload(Ask(pixels.Done())), (DebugBytes{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// A list window: 120 elements from -1 give only the size; from 100, twenty.
TEST_F(Debugger, DataStructureWindow)
{
    const int32_t h = AllocDsListSlot();
    CDS_List* list = new CDS_List();
    RValue v{};
    v.kind = VALUE_NUMBER;
    for (int i = 0; i < 120; ++i) {
        v.val = i;
        list->Add(&v);
    }
    g_DsLists.Put(h, list);
    for (auto [start, count] : {std::pair{-1, 0}, {100, 20}, {10, 50}}) {
        Request q(13);
        q.w.U32(1);
        q.w.U32(0);
        q.w.U32(uint32_t(h));
        q.w.S32(start);
        const DebugBytes p = Payload(Ask(q.Done()));
        EXPECT_EQ(U32At(p, 16), 120u);
        EXPECT_EQ(U32At(p, 20), uint32_t(count));
        EXPECT_EQ(p.size(), 24u + 12u * uint32_t(count));
    }
    Request bad(13);
    bad.w.U32(1);
    bad.w.U32(5);
    bad.w.U32(77);
    bad.w.S32(0);
    EXPECT_EQ(U32At(Payload(Ask(bad.Done())), 16), 0xFFFFFFFFu) << "a grid handle never issued";
    delete g_DsLists.Take(h);
}

// An item of evaluation: code words, no fix-ups.
void EvalItem(DebugWriter& w, uint32_t id, const std::vector<uint32_t>& words, uint32_t variableFixupAt = 0)
{
    w.U32(id);
    w.String("expr");
    w.U32(uint32_t(words.size() * 4));
    for (uint32_t word : words)
        w.U32(word);
    if (variableFixupAt) {
        w.U32(1);
        w.String("x");
        w.U32(1);
        w.U32(0);
        w.U32(variableFixupAt);
    } else {
        w.U32(0);
    }
    w.U32(0);
    w.U32(0);
    w.U32(0);
}

// A failing expression answers "Unable to evaluate" and the next still runs; fix-ups outside the
// code are refused.
TEST_F(Debugger, Evaluate)
{
    ObjectWorld world;
    const uint32_t push = VM_Word(OP_PUSH, VMT_INT32, 0, 0, true), ret = VM_Word(OP_RET, VMT_INT32);
    Request q(10);
    q.w.U32(5);
    EvalItem(q.w, 11, {push, uint32_t(-1), 0xFFFFFFFFu, ret});  // the index check fails
    EvalItem(q.w, 12, {push, 42, ret});
    EvalItem(q.w, 13, {push, 42, ret}, 12);  // a fix-up at the end of the code
    // Found by the fuzzer: a branch to itself held the game in the request for ever.
    EvalItem(q.w, 14, {push, 42, VM_BranchWord(OP_BRANCH, 0), ret});
    // Found by the fuzzer: a compare of two numbers named as strings released a number.
    EvalItem(q.w, 15, {push, 1, push, 2, VM_Word(OP_COMPARE, VMT_STRING, VMT_STRING, 3 << 8), ret});
    const DebugBytes p = Payload(Ask(q.Done()));
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(U32At(p, 0), 5u);
    EXPECT_EQ(U32At(p, 4), 11u);
    EXPECT_EQ(U32At(p, 8), uint32_t(VALUE_STRING));
    const std::string unable = "Unable to evaluate";
    EXPECT_EQ(U32At(p, 12), unable.size() + 1);
    EXPECT_EQ(std::string(p.begin() + 16, p.begin() + 16 + int(unable.size())), unable);
    const size_t second = 16 + unable.size() + 1;
    EXPECT_EQ(U32At(p, second), 12u);
    const uint32_t kind = U32At(p, second + 4);
    EXPECT_TRUE(kind == VALUE_INT32 || kind == VALUE_NUMBER) << kind;
    const size_t third = second + 8 + (kind == VALUE_INT32 ? 4 : 8);
    EXPECT_EQ(U32At(p, third), 13u);
    EXPECT_EQ(U32At(p, third + 4), uint32_t(VALUE_STRING)) << "the fix-up outside the code is refused";
    const size_t fourth = third + 12 + unable.size() + 1;
    EXPECT_EQ(U32At(p, fourth), 14u);
    EXPECT_EQ(U32At(p, fourth + 4), uint32_t(VALUE_STRING)) << "a loop is refused";
    const size_t fifth = fourth + 12 + unable.size() + 1;
    EXPECT_EQ(U32At(p, fifth), 15u);
    EXPECT_EQ(U32At(p, fifth + 4), uint32_t(VALUE_STRING)) << "confused stack types are refused";
    EXPECT_EQ(fifth + 12 + unable.size() + 1, p.size());
}

// Breakpoint addresses that name no live instruction are ignored; a step with a mode above 2 too.
TEST_F(Debugger, BreakpointAddressesAreHandles)
{
    Request q(9);
    q.w.U32(3);
    for (uint64_t address : {uint64_t(0x12345678), uint64_t(0x7FFF00001000ull), uint64_t(0x100000004ull)}) {
        q.w.U64(address);
        q.w.U32(1);
        q.w.U32(0);
    }
    Ask(q.Done());
    for (int32_t i = 0; i < kVMBreakpointSlots; ++i)
        EXPECT_EQ(VM_Breakpoint(i)->buffer, nullptr);
    EXPECT_TRUE(errorLog_.Contains("no instruction of live code there"));
    Request step(6);
    step.w.U32(7);
    Ask(step.Done());
    EXPECT_EQ(g_VMStep.mode, -1);
    Request over(6);
    over.w.U32(1);
    g_MainLoop.paused = true;
    Ask(over.Done());
    EXPECT_EQ(g_VMStep.mode, 1);
    EXPECT_EQ(g_VMStep.line, -1);
    EXPECT_EQ(g_VMStep.depth, 0);
    EXPECT_FALSE(g_MainLoop.paused);
}

// The string form of a text, as a reply carries it.
DebugBytes StringForm(const std::string& text)
{
    DebugWriter w;
    w.String(text.c_str());
    return w.bytes;
}

// An object value goes out as a handle; command 8 answers the properties of the objects its
// handles name, and 0 for a handle never issued, one of a freed object or one forgotten at resume.
TEST_F(Debugger, ObjectPropertiesByHandle)
{
    ObjectWorld world;
    QXObjectBase* o = QXObjectBase::Alloc(0, VALUE_UNSET, false);
    rvalue_set_real(o->FindOrAddProperty("hp"), 7);
    RValue_SetString(o->FindOrAddProperty("tag"), "ok");
    RValue value{};
    value.kind = VALUE_OBJECT;
    value.pObj = o;
    DebugWriter encoded;
    Debug_WriteValue(encoded, &value);
    ASSERT_EQ(encoded.bytes.size(), 12u);
    EXPECT_EQ(U32At(encoded.bytes, 0), uint32_t(VALUE_OBJECT));
    uint64_t handle;
    std::memcpy(&handle, &encoded.bytes[4], 8);
    ASSERT_NE(handle, 0u);
    EXPECT_NE(handle, uint64_t(reinterpret_cast<uintptr_t>(o))) << "no address leaves the process";

    auto ask = [](std::vector<uint64_t> handles) {
        Request q(8);
        q.w.U32(uint32_t(handles.size()));
        for (uint64_t h : handles)
            q.w.U64(h);
        return Payload(Ask(q.Done()));
    };
    DebugBytes want;
    DebugWriter w;
    w.U32(3);
    w.U64(handle);
    w.U32(1);
    w.U32(2);
    w.Raw(StringForm("hp").data(), int32_t(StringForm("hp").size()));
    w.U32(VALUE_NUMBER);
    w.F64(7);
    w.Raw(StringForm("tag").data(), int32_t(StringForm("tag").size()));
    w.U32(VALUE_STRING);
    w.String("ok");
    w.U64(999);
    w.U32(0);
    w.U64(0);
    w.U32(0);
    EXPECT_EQ(ask({handle, 999, 0}), w.bytes);

    // An instance's variables by name.
    CInstance* inst = Instance_Create(0, 3, 4);
    rvalue_set_real(inst->FindOrAddProperty("hp"), 2);
    value.pObj = inst;
    DebugWriter again;
    Debug_WriteValue(again, &value);
    uint64_t instanceHandle;
    std::memcpy(&instanceHandle, &again.bytes[4], 8);
    const DebugBytes p = ask({instanceHandle});
    EXPECT_EQ(U32At(p, 12), 1u);
    EXPECT_EQ(U32At(p, 16), 1u) << "one variable";
    EXPECT_EQ(DebugBytes(p.begin() + 20, p.begin() + 27), StringForm("hp"));

    QXObjectBase::Dispose(o);
    EXPECT_EQ(U32At(ask({handle}), 12), 0u) << "a freed object's handle names nothing";
    Debug_SetPaused(true);
    Debug_SetPaused(false);
    EXPECT_EQ(U32At(ask({instanceHandle}), 12), 0u) << "handles are forgotten when the game resumes";
}

// With version 2 a global's name goes out once: the game-structure packet names every global it
// knows, later replies give u32 0 in their place; a global named after it, once, then 0.
TEST_F(Debugger, GlobalNamesTravelOnce)
{
    ObjectWorld world;
    QXObjectBase* g = Variable_CreateGlobalObject();
    ASSERT_NE(g, nullptr);
    rvalue_set_real(g->FindOrAddProperty("score"), 1);
    const int32_t score = Variable_SlotOf(g, "score");
    ASSERT_GE(score, 0);
    Request state(11);
    state.w.S32(8);
    const DebugBytes request = state.Done();
    // Before any structure packet every reply names its globals.
    for (int round = 0; round < 2; ++round) {
        const DebugBytes p = Payload(Ask(request));
        EXPECT_EQ(U32At(p, 4), 1u);
        EXPECT_EQ(U32At(p, 8), uint32_t(score));
        EXPECT_EQ(DebugBytes(p.begin() + 12, p.begin() + 22), StringForm("score"));
    }
    Ask(Request(2).Done());
    EXPECT_FALSE(Debug_MarkGlobalNameSent(score));
    const DebugBytes after = Payload(Ask(request));
    EXPECT_EQ(U32At(after, 8), uint32_t(score));
    EXPECT_EQ(U32At(after, 12), 0u) << "the name was in the structure packet";
    EXPECT_EQ(U32At(after, 16), uint32_t(VALUE_NUMBER));

    rvalue_set_real(g->FindOrAddProperty("lives"), 3);
    const int32_t lives = Variable_SlotOf(g, "lives");
    const DebugBytes first = Payload(Ask(request));
    const DebugBytes second = Payload(Ask(request));
    const DebugBytes livesName = StringForm("lives");
    auto names = [&](const DebugBytes& p) { return std::search(p.begin(), p.end(), livesName.begin(), livesName.end()) != p.end(); };
    EXPECT_TRUE(names(first)) << "a global added later is named in the first reply that lists it";
    EXPECT_FALSE(names(second)) << "and never again";
    EXPECT_FALSE(Debug_MarkGlobalNameSent(lives));
    EXPECT_TRUE(Debug_MarkGlobalNameSent(100000)) << "slots above 99999 are not tracked";
}

// The discovery ping: "CLV:Ping" framed, at most once each half second, until a client logs in.
TEST_F(Debugger, DiscoveryPingUntilLogin)
{
    const int listener = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const int pingPort = PortOf(listener);
    const int port = FreePort();
    g_DebuggerSettings = EnabledOn(port);
    g_DebuggerSettings.pingHost = "127.0.0.1";
    g_DebuggerSettings.pingPort = pingPort;
    ASSERT_TRUE(Debug_InitRemoteInterface());
    g_DebuggerSettings = DebuggerSettings{};
    EXPECT_TRUE(Debug_PingActive());
    EXPECT_TRUE(errorLog_.Contains("DebuggerCreateIPSocket"));
    Debug_Tick();
    Debug_Tick();
    std::vector<DebugBytes> datagrams;
    for (;;) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            break;
        uint8_t buf[64];
        const ssize_t r = recv(listener, buf, sizeof buf, 0);
        if (r <= 0)
            break;
        datagrams.emplace_back(buf, buf + r);
    }
    ASSERT_EQ(datagrams.size(), 1u) << "two ticks within half a second send one ping";
    const DebugBytes& d = datagrams[0];
    ASSERT_EQ(d.size(), 12u + 8u) << "the framing header and the eight bytes";
    EXPECT_EQ(std::string(d.end() - 8, d.end()), "CLV:Ping");
    EXPECT_TRUE(errorLog_.Contains("PingIP 127.0.0.1 Port:" + std::to_string(pingPort)));
    EXPECT_TRUE(outputLog_.Contains("---sent= 20"));

    Client c(Debug_Port());
    ASSERT_EQ(c.Receive(18).size(), 18u);
    c.LogIn();
    EXPECT_FALSE(Debug_PingActive()) << "a client that logged in ends the announcing";
    EXPECT_TRUE(errorLog_.Contains("DebuggerDestroyIPSocket"));
    close(listener);
}

// The console-copy switch: the output console's text reaches the debugger's update reply once.
TEST_F(Debugger, ConsoleCopySwitch)
{
    const int port = FreePort();
    g_DebuggerSettings = EnabledOn(port);
    g_DebuggerSettings.consoleCopy = true;
    ASSERT_TRUE(Debug_InitRemoteInterface());
    g_DebuggerSettings = DebuggerSettings{};
    EXPECT_TRUE(g_DebugConsoleCopy);
    Debug_ClearCapture();
    savedOutput_->Output("copied %d\n", 42);
    Request update(1);
    update.w.U32(1);
    update.w.S32(0);
    const DebugBytes bytes = update.Done();
    const DebugBytes text = StringForm("copied 42\n");
    const DebugBytes first = Payload(Ask(bytes));
    const DebugBytes second = Payload(Ask(bytes));
    EXPECT_NE(std::search(first.begin(), first.end(), text.begin(), text.end()), first.end());
    EXPECT_EQ(std::search(second.begin(), second.end(), text.begin(), text.end()), second.end()) << "sent once";
    Debug_Close();
    EXPECT_FALSE(g_DebugConsoleCopy) << "the copy ends with the server";
}

// Hostile requests: truncated, counts beyond the bytes, texts without their zero, lying size
// words. Each is answered in shape or not at all.
TEST_F(Debugger, HostileRequests)
{
    ObjectWorld world;
    for (uint32_t command : {1u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 16u, 17u, 18u, 19u}) {
        Request q(command);
        q.w.U32(0x7FFFFFFF);  // a count far beyond the request
        q.w.U32(5);
        const DebugBytes whole = q.Done();
        for (size_t cut = 0; cut <= whole.size(); ++cut) {
            const DebugBytes part(whole.begin(), whole.begin() + cut);
            for (const DebugBytes& reply : Ask(part)) {
                ASSERT_GE(reply.size(), 8u) << command;
                EXPECT_EQ(U32At(reply, 4), reply.size()) << command;
            }
        }
    }
    Request text(17);
    text.w.U32(0);
    text.w.U32(0);
    text.w.U32(0);
    text.w.U32(0);
    text.w.U32(1);
    text.w.U32(4);
    text.w.Raw("abcd", 4);  // no zero among its bytes
    EXPECT_EQ(U32At(Payload(Ask(text.Done())), 0), 0u);
    std::mt19937 random(60);
    std::vector<uint8_t> input;
    for (int round = 0; round < 3000; ++round) {
        input.resize(1 + random() % 80);
        for (uint8_t& b : input)
            b = uint8_t(random() % 4 == 0 ? random() % 4 : random());
        FuzzDebugger_Run(input.data(), input.size());
    }
}

// The fuzz entry over generated inputs.
TEST(FuzzEntry, DebuggerRequests)
{
    ConsoleRecorder quiet;
    tagIConsole* saved[3] = {g_ErrorConsole, g_OutputConsole, g_DebugConsole};
    g_ErrorConsole = g_OutputConsole = g_DebugConsole = &quiet;
    ObjectWorld world;
    std::mt19937 random(6502);
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> input(1 + random() % 200);
        for (uint8_t& b : input)
            b = uint8_t(random() % 3 == 0 ? random() % 3 : random());
        FuzzDebugger_Run(input.data(), input.size());
        quiet.Clear();
    }
    // Found by the fuzzer: watch code holding a stop word followed by a push whose operand flag
    // is clear; the stop ran the push, which read its operand past the end of the code.
    static const uint8_t kFound[] = {
        0x71, 0x01, 0x00, 0x00, 0x00, 0x60, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x30, 0xFF, 0x01, 0x00, 0x01, 0xB8, 0x60, 0x6C, 0xF3, 0x00, 0xFF, 0xFF, 0xFF,
        0x00, 0x00, 0x00, 0x6D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0x2C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1D, 0x00, 0x00, 0x20, 0x60, 0x00, 0x00, 0x00,
        0x70, 0x00, 0x32,
    };
    FuzzDebugger_Run(kFound, sizeof kFound);
    // Found by the fuzzer: watch code of a stop word with the operand flag, whose operand word is
    // a branch far before the code; the stop ran that word as the replaced instruction.
    static const uint8_t kFoundStop[] = {
        0x08, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,
        0x00, 0x00, 0x00, 0xD4, 0xFF, 0xFE, 0xFD, 0xFF, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7E, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0x2A, 0x00,
    };
    FuzzDebugger_Run(kFoundStop, sizeof kFoundStop);
    // Found by the fuzzer: watch code whose compare named two strings where numbers lay; the
    // compare released a number as a string. The stack-type check now refuses such code.
    static const uint8_t kFoundCompare[] = {
        0x08, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x18, 0x00, 0x00,
        0x00, 0x3C, 0x00, 0xFF, 0x00, 0x01, 0x60, 0xFF, 0x60, 0x9C, 0x61, 0x9C, 0x00, 0x9C, 0x9C, 0x69,
        0xF5, 0x9C, 0x00, 0x11, 0x0F, 0x00, 0x61, 0xFF, 0xFF, 0xFF, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x8F,
        0x8F, 0x8F, 0x8F, 0x8F, 0x8F, 0x47, 0x8F, 0x8F, 0xFF, 0xD6, 0x9C, 0xDB, 0x31, 0x01, 0x8F, 0x00,
        0x00,
    };
    FuzzDebugger_Run(kFoundCompare, sizeof kFoundCompare);
    g_ErrorConsole = saved[0];
    g_OutputConsole = saved[1];
    g_DebugConsole = saved[2];
}
}  // namespace
