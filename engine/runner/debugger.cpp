// runner/debugger.cpp: the debugger's server, its per-tick work, the pause loop, the poll
// thread of modal messages and the packet dispatcher with the commands that need no data
// (pause, resume, step, breakpoints, restart, keep-alive, quit). The commands that answer with
// data are in debugger_commands.cpp.
#include "runner/debugger.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/mutex.h"
#include "core/thread.h"
#include "graphics/d3d_mode.h"
#include "io/profiler.h"
#include "net/network.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_framing.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/script.h"
#include "platform/window.h"
#include "runner/commands.h"
#include "runner/debugger_internal.h"
#include "runner/main_tick.h"
#include "runner/room_switch.h"
#include "vm/vm_break.h"
#include "vm/vm_debug.h"
#include "vm/vm_exec.h"

#include <atomic>
#include <cstring>
#include <mutex>

DebuggerSettings g_DebuggerSettings;
DebuggerState g_Debugger;

namespace {
qxServer* s_server = nullptr;
int32_t s_port = kDebuggerDefaultPort;
bool s_connected = false;
bool s_quitRequested = false;
std::vector<std::vector<uint8_t>> s_captured;

// The poll thread and the requests it leaves to the main thread.
Thread* s_pollThread = nullptr;
std::atomic<bool> s_onPollThread{false};
std::mutex s_deferredLock;
std::vector<std::vector<uint8_t>> s_deferred;
qxSocket* s_deferredClient = nullptr;

// The wait-for-debugger start and the discovery ping.
bool s_waitForDebugger = false;
qxSocket* s_pingSocket = nullptr;
std::string s_pingHost;
int32_t s_pingPort = 0;
bool s_pingActive = false;
int64_t s_lastPing = 0;
constexpr int64_t kPingInterval = 500000;  // microseconds

// The connected client (the server's one slot after the listener's).
qxSocket* Client()
{
    if (!s_server)
        return nullptr;
    for (size_t i = 1; i < s_server->slots.size(); ++i)
        if (s_server->slots[i])
            return s_server->slots[i];
    return nullptr;
}

// The server's login hook: the client is the debugger now (no more announcing).
void LoggedIn()
{
    DebuggerDestroyIPSocket();
    s_connected = true;
    g_ErrorConsole->Output("Debugger connected\n");
}

// Global names count as unsent again: the next client has heard none of them.
void ForgetGlobalNames()
{
    g_Debugger.globalNameTable = false;
    g_Debugger.globalNameSent.clear();
}

// The client went away: breakpoints cleared, the game running, frame pacing and profiling back.
void Disconnected()
{
    Breakpoint_ClearAll();
    Debug_SetPaused(false);
    g_VMStep = VMStepState{};
    s_connected = false;
    g_ErrorConsole->Output("Debugger disconnected\n");
    g_MainLoop.frameLimit = true;
    Profiler_SetActive(false);
    Debug_ReleaseHandles();
    ForgetGlobalNames();
    std::lock_guard<std::mutex> lock(s_deferredLock);
    s_deferred.clear();
}

// Whether a peer address is the loopback network.
bool Loopback(const char* peer) { return std::strncmp(peer, "127.", 4) == 0; }

// The server's packet hook: requests of loopback peers only, unless widened.
void Packet(qxSocket* client, const uint8_t* bytes, int32_t length)
{
    if (!g_DebuggerSettings.remotePeers && !Loopback(client->peer)) {
        g_ErrorConsole->Output("Debugger request from %s refused: not a loopback peer\n", client->peer);
        return;
    }
    ProcessDebugPacket(client, bytes, length);
}

// A breakpoint condition's value for the break instruction.
double EvaluateCondition(const uint8_t* condition, int32_t length) { return Debug_EvaluateCondition(condition, length); }

// The break instruction's pause: the debugger served until it resumes or steps.
void PauseAtBreak()
{
    if (s_server)
        Debug_BreakOnError();
}

// The runtime error window's replacement while a client is connected.
void BreakOnRuntimeError(const char* text)
{
    Debug_SetPendingMessage(text);
    VM_DisarmBreakpoints();
    Debug_BreakOnError();
    VM_ArmBreakpoints();
}

// Script preparation's wait, with -debuggerwait in a game with script objects: the game stays
// paused and the debugger is served until it has resumed the game and sent its breakpoints,
// so that breakpoints in the scripts' top-level code are armed before that code runs. A client
// gone after its resume ends it too, and so does the window's close, which is handed on to the
// application loop.
void WaitBeforeScripts()
{
    if (!s_server || !s_waitForDebugger)
        return;
    g_MainLoop.paused = true;
    g_ErrorConsole->Output("...Waiting for debugger to connect...\n");
    static bool s_closed;
    s_closed = false;
    PlatformWindowHandlers handlers{};
    handlers.closeRequested = handlers.quitRequested = [] { s_closed = true; };
    while (s_server && !s_closed &&
           (s_waitForDebugger || (!g_Debugger.breakpointsReceived && s_connected))) {
        Debug_Tick();
        Platform_Window_PumpEvents(handlers);
        Thread_SleepMs(1);
    }
    if (s_closed)
        Platform_Window_PostCloseEvent();
}

// The poll thread: keep-alives answered every 16 ms until stopped.
int PollThreadMain(Thread* t)
{
    while (!Thread_StopRequested(t)) {
        s_onPollThread = true;
        if (s_server)
            Server_Process(s_server);
        s_onPollThread = false;
        Thread_SleepMs(16);
    }
    return 0;
}

// One discovery datagram, at most every half second.
void PingIP()
{
    const int64_t now = Time_Now();
    if (now - s_lastPing <= kPingInterval)
        return;
    s_lastPing = now;
    g_ErrorConsole->Output("PingIP %s Port:%d\n", s_pingHost.c_str(), s_pingPort);
    if (!s_pingSocket)
        return;
    static const char kPing[8] = {'C', 'L', 'V', ':', 'P', 'i', 'n', 'g'};
    const int32_t sent = Socket_SendDatagram(s_pingSocket, s_pingHost.c_str(), s_pingPort, kPing, 8, true);
    g_OutputConsole->Output("---sent= %d\n", sent);
}

// Requests the poll thread left for the main thread.
void RunDeferred()
{
    std::vector<std::vector<uint8_t>> pending;
    qxSocket* client;
    {
        std::lock_guard<std::mutex> lock(s_deferredLock);
        pending.swap(s_deferred);
        client = s_deferredClient;
    }
    for (const std::vector<uint8_t>& p : pending)
        if (client && client == Client())
            ProcessDebugPacket(client, p.data(), int32_t(p.size()));
}

// The step command: stepping starts from the running code, the game runs on.
void Step(uint32_t mode)
{
    VM_BeginStep(int32_t(mode));
    g_MainLoop.paused = false;
    Debug_ReleaseHandles();
}

// Command 9: each entry's address resolved to a live instruction before anything is changed.
void SetBreakpoints(DebugReader& r)
{
    g_Debugger.breakpointsReceived = true;
    const int32_t entryBytes = g_Version2Mode ? 16 : 12;
    const int32_t count = r.Count(entryBytes);
    for (int32_t i = 0; i < count && !r.bad; ++i) {
        const uint64_t address = r.U64();
        const uint32_t set = r.U32();
        const uint8_t* condition = nullptr;
        int32_t conditionLength = 0;
        if (g_Version2Mode) {
            const uint32_t n = r.U32();
            condition = r.Bytes(int64_t(n));
            if (!condition)
                break;
            conditionLength = int32_t(n);
        }
        VMBuffer* buffer = nullptr;
        int32_t offset = 0;
        if (!Debug_ResolveCodeAddress(address, &buffer, &offset)) {
            g_ErrorConsole->Output("Debugger breakpoint at 0x%llx ignored: no instruction of live code there\n",
                                   static_cast<unsigned long long>(address));
            continue;
        }
        if (set)
            Breakpoint_Add(buffer, offset, condition, conditionLength);
        else
            Breakpoint_Remove(buffer, offset);
    }
    if (r.bad)
        g_ErrorConsole->Output("Debugger breakpoint list is shorter than it claims: the rest is ignored\n");
}
}  // namespace

// Opens the server when -debugger asked for it.
bool Debug_InitRemoteInterface()
{
    const DebuggerSettings& s = g_DebuggerSettings;
    if (!s.enabled)
        return true;
    if (!Debug_Open(s.port))
        return false;
    s_waitForDebugger = s.waitForClient;
    if (s.consoleCopy)
        g_DebugConsoleCopy = true;
    if (!s.pingHost.empty())
        DebuggerCreateIPSocket(s.pingHost.c_str(), s.pingPort);
    return true;
}

// The wait-for-debugger flag.
bool Debug_WaitingForDebugger() { return s_waitForDebugger; }

// The discovery socket made (a datagram socket of the debugger's own) and the ping started.
void DebuggerCreateIPSocket(const char* host, int32_t port)
{
    if (!host || !*host || !s_server)
        return;
    DebuggerDestroyIPSocket();
    g_ErrorConsole->Output("DebuggerCreateIPSocket\n");
    s_pingHost = host;
    s_pingPort = port;
    s_pingSocket = Socket_New(kSocketUdp);
    if (Socket_CreateDescriptor(s_pingSocket) < 0) {
        Socket_Destroy(s_pingSocket);
        s_pingSocket = nullptr;
    }
    s_pingActive = s_pingSocket != nullptr;
    s_lastPing = Time_Now() - kPingInterval - 1;  // the first tick announces at once
}

// The ping ended and its socket destroyed.
void DebuggerDestroyIPSocket()
{
    if (s_pingSocket) {
        g_ErrorConsole->Output("DebuggerDestroyIPSocket %d\n", s_pingSocket->descriptor);
        Socket_Destroy(s_pingSocket);
        s_pingSocket = nullptr;
    }
    s_pingActive = false;
}
bool Debug_PingActive() { return s_pingActive; }

// Five ports from port on; the server record kept only when one listens.
bool Debug_Open(int32_t port)
{
    if (s_server)
        return true;
    g_NetworkDebuggerHooks.packet = Packet;
    g_NetworkDebuggerHooks.loggedIn = LoggedIn;
    g_NetworkDebuggerHooks.disconnected = Disconnected;
    qxServer* server = Server_New(false);
    s_port = port;
    g_OutputConsole->Output("Creating Debugger server port:%d\n", s_port);
    int32_t tries = 1;
    while (Server_Listen(server, kSocketTcp, s_port, 1, true) != 0) {
        if (tries++ >= kDebuggerPortTries) {
            Server_Destroy(server);
            return false;
        }
        s_port++;
        g_OutputConsole->Output("Creating Debugger server port:%d\n", s_port);
    }
    s_server = server;
    g_ErrorConsole->Output("[DbgServer]%d\n", s_port);
    g_VMDebugLoop = true;
    VM_InstallDebugHooks(EvaluateCondition, PauseAtBreak);
    Error_SetDebuggerHooks(Debug_IsConnected, BreakOnRuntimeError);
    Script_SetPrepareWait(WaitBeforeScripts);
    return true;
}

// Client, listener and breakpoints gone; the interpreter back to its fast loop.
void Debug_Close()
{
    Debug_StopPollThread();
    DebuggerDestroyIPSocket();
    s_waitForDebugger = false;
    g_DebugConsoleCopy = false;
    ForgetGlobalNames();
    if (!s_server)
        return;
    if (qxSocket* client = Client()) {
        Server_RemoveClient(s_server, client);
        Socket_Destroy(client);
    }
    Server_Destroy(s_server);
    s_server = nullptr;
    s_connected = false;
    s_quitRequested = false;
    VM_DisarmBreakpoints();
    Breakpoint_ClearAll();
    g_VMStep = VMStepState{};
    g_VMDebugLoop = false;
    VM_SetBreakHooks(nullptr);
    Error_SetDebuggerHooks(nullptr, nullptr);
    Script_SetPrepareWait(nullptr);
    Debug_ReleaseHandles();
}

// The server's state.
bool Debug_ServerExists() { return s_server != nullptr; }
int32_t Debug_Port() { return s_port; }
bool Debug_IsConnected() { return s_connected; }
bool Debug_Paused() { return g_MainLoop.paused; }

// The profiler and the game paused or resumed together; stepping forgotten.
void Debug_SetPaused(bool paused)
{
    Profiler_SetPaused(paused);
    g_MainLoop.paused = paused;
    g_VMStep.line = -1;
    g_VMStep.source = nullptr;
    if (!paused)
        Debug_ReleaseHandles();
}

// The tick's work.
void Debug_Tick()
{
    if (!s_server)
        return;
    VM_DisarmBreakpoints();
    RunDeferred();
    if (s_server)
        Server_Process(s_server);
    VM_ArmBreakpoints();
    if (s_waitForDebugger && !g_MainLoop.paused) {
        // Resumed or stepped: the game starts in its first room now (a game with script objects
        // waited in its script preparation instead and starts as usual).
        s_waitForDebugger = false;
        if (!g_ObjectSettings.collectorSwitch)
            Run_EnterFirstRoom();
    }
    if (s_pingActive)
        PingIP();
    if (!g_MainLoop.paused)
        Debug_AddFrameSample(float(g_MainLoop.frameWork > 0 ? 1000000.0 / double(g_MainLoop.frameWork) : 1000000.0));
    if (!s_connected && s_quitRequested) {
        g_ErrorConsole->Output("Killing debug server\n");
        Debug_Close();
    }
}

// Served until resumed or stepped.
int32_t Debug_BreakOnError()
{
    if (!s_server || !s_connected)
        return -1;
    g_VMStep.breakRequest = false;
    g_MainLoop.paused = true;
    for (;;) {
        RunDeferred();
        Server_Process(s_server);
        if (g_VMStep.mode >= 0)
            return 1;
        if (!g_MainLoop.paused || !s_server || !s_connected)
            return 0;
        Thread_SleepMs(1);
    }
}

// The keep-alive thread of a modal message.
void Debug_StartPollThread()
{
    Profiler_SetPaused(true);
    if (s_pollThread || !s_server)
        return;
    g_VMStep.breakRequest = false;
    s_pollThread = Thread_Create();
    if (!Thread_Start(s_pollThread, PollThreadMain, nullptr)) {
        Thread_Destroy(s_pollThread);
        s_pollThread = nullptr;
    }
}

// The thread stopped and joined; what it deferred runs at the next tick.
void Debug_StopPollThread()
{
    Profiler_SetPaused(false);
    if (!s_pollThread)
        return;
    Thread_RequestStop(s_pollThread);
    Thread_Join(s_pollThread);
    Thread_Destroy(s_pollThread);
    s_pollThread = nullptr;
}

// A reply sent whole on the connection, or captured without one.
void Debug_SendBytes(qxSocket* client, DebugWriter& w)
{
    w.PatchU32(4, uint32_t(w.Pos()));
    if (!client) {
        s_captured.push_back(w.bytes);
        return;
    }
    if (Socket_Send(client, w.bytes.data(), w.Pos()) != w.Pos())
        g_DebugConsole->Output("Debugger reply of %d bytes was not sent whole\n", w.Pos());
}

// The captured replies, emptied.
std::vector<std::vector<uint8_t>> Debug_TakeReplies()
{
    std::vector<std::vector<uint8_t>> out;
    out.swap(s_captured);
    return out;
}

// One request by its command.
void ProcessDebugPacket(qxSocket* client, const uint8_t* bytes, int32_t length)
{
    DebugReader r(bytes, length);
    r.U32();
    r.U32();
    r.U32();
    const uint32_t command = r.U32();
    if (r.bad) {
        g_ErrorConsole->Output("Debugger request of %d bytes is too short for its head\n", length);
        return;
    }
    if (s_onPollThread && command != 15) {
        // Only keep-alives are answered while the main thread waits in a modal message.
        std::lock_guard<std::mutex> lock(s_deferredLock);
        if (s_deferred.size() < 256)
            s_deferred.emplace_back(bytes, bytes + length);
        s_deferredClient = client;
        return;
    }
    switch (command) {
    case 2: Debug_SendGameStructure(client); break;
    case 3: Debug_SetPaused(true); break;
    case 4: Debug_SetPaused(false); break;
    case 6: {
        const uint32_t mode = r.U32();
        if (!r.bad && mode <= 2)
            Step(mode);
        else
            g_ErrorConsole->Output("Debugger step with mode %u ignored\n", mode);
        break;
    }
    case 9: SetBreakpoints(r); break;
    case 14: Command_GameRestart(); break;
    case 15: {
        DebugWriter w;
        w.U32(kDebugPacketMagic);
        w.U32(0);
        w.U32(15);
        w.U32(0xFFFFFFFFu);
        Debug_SendBytes(client, w);
        break;
    }
    case 20:
        s_quitRequested = true;
        g_ErrorConsole->Output("Got Debugger quit command\n");
        break;
    case 21: Debug_SendDebugInfo(client); break;
    case 1:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
    case 18:
    case 19: Debug_HandleCommandPacket(command, client, r); break;
    default: g_ErrorConsole->Output("ProcessDebugPacket called with unknown command %d\n", int32_t(command)); break;
    }
}
