// runner/debugger.h: the remote debugger: a TCP server for one development tool that pauses,
// steps and resumes the game, sets breakpoints in interpreted code, reads instances, arrays,
// data structures, buffers and surfaces, evaluates compiled expressions and receives the
// game's structure. Nothing listens unless the runner is started with -debugger[=port]; the
// server then binds the loopback address (ports 6502 to 6506 by default, the first free one)
// and refuses peers from elsewhere unless -debuggerremote widens it. With it, -debuggerwait
// holds the first room until the debugger resumes the game, -debuggerconsole copies the output
// console into the debugger's replies, -debuggerping=host:port announces the server by UDP.
//
// Everything a peer sends is read through a bounds-checked reader; addresses it sends back
// (code, arrays, objects) are handles this server gave out, checked against live tables
// before use, never pointers.
//
//     Debug_Open(6502);           // or Debug_InitRemoteInterface() from the settings
//     Debug_Tick();               // once a main tick
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct qxSocket;

// Debugger settings of the command line.
struct DebuggerSettings {
    bool enabled = false;       // -debugger[=port]
    int32_t port = 6502;        // the first port tried
    bool remotePeers = false;   // -debuggerremote: listen on every interface, take any peer
    bool waitForClient = false; // -debuggerwait: the first room waits until the debugger resumes
    bool consoleCopy = false;   // -debuggerconsole: the output console's text goes to the debugger
    std::string pingHost;       // -debuggerping=host:port: announce the server there until a login
    int32_t pingPort = 0;
};
extern DebuggerSettings g_DebuggerSettings;

inline constexpr int32_t kDebuggerDefaultPort = 6502;
inline constexpr int32_t kDebuggerPortTries = 5;

// Start-up: opens the server when the settings ask for it (with the settings' wait, console
// copy and discovery ping); false when asked and it failed.
bool Debug_InitRemoteInterface();
// The wait-for-debugger start: while set, the game's first room is not entered; the first tick
// that finds the game unpaused (the debugger resumed or stepped) clears it and enters the room.
bool Debug_WaitingForDebugger();
// The discovery ping: an 8-byte "CLV:Ping" datagram to host:port every half second from a
// datagram socket of the debugger's own, until a client logs in or the server goes.
void DebuggerCreateIPSocket(const char* host, int32_t port);
void DebuggerDestroyIPSocket();
bool Debug_PingActive();
// Makes and opens the server from port up to port + 4; false (no server) when none listens.
bool Debug_Open(int32_t port);
// Destroys the server (its client dropped) and forgets every breakpoint.
void Debug_Close();
// Whether a server exists, the port it listens on (or last tried), whether a client logged in.
bool Debug_ServerExists();
int32_t Debug_Port();
bool Debug_IsConnected();
// Per-tick work: breakpoints disarmed, the server polled (logins, requests), breakpoints armed,
// a frame-rate sample taken, a quit honoured. Nothing without a server.
void Debug_Tick();
// Pauses and serves the debugger until it resumes (0) or steps (1); -1 without a client.
int32_t Debug_BreakOnError();
// Bracket a modal message while a client is connected: a thread answers keep-alives every
// 16 ms; every other request waits for the main thread.
void Debug_StartPollThread();
void Debug_StopPollThread();

// One request from the client (the server's packet hook). With a null client the replies go to
// the capture that Debug_TakeReplies returns (tests, the fuzz entry).
void ProcessDebugPacket(qxSocket* client, const uint8_t* bytes, int32_t length);
std::vector<std::vector<uint8_t>> Debug_TakeReplies();

// The handle by which a code object's bytecode is named on the wire (0 for none), and the
// code buffer and offset a breakpoint address names (false for anything else).
uint64_t Debug_CodeHandle(const void* vmBuffer);
bool Debug_ResolveCodeAddress(uint64_t address, struct VMBuffer** buffer, int32_t* offset);
// Test seams: the paused flag, the frame-rate samples.
bool Debug_Paused();
void Debug_SetPaused(bool paused);
void Debug_AddFrameSample(float fps);
// The debug-information file's bytes as loaded, which command 21 answers (copied; none: the
// empty reply); start-up hands them over with every game it loads.
void Debug_SetDebugInfo(const uint8_t* bytes, int32_t length);
