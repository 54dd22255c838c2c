// tests/net/net_fixture.h: the networking tests' world, all in one process over loopback: the
// buffer and network builtins registered once and called by name, a recording performer of
// networking events (each event's map and buffer bytes copied while it runs, and an optional
// action run inside it), the debug console and runtime errors recorded, a fake clock the test
// moves, ticks the test drives, and plain loopback peers the test works by hand.
#pragma once
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One networking event as it ran.
struct NetEvent {
    bool roomFiltered = false;
    int map = -1;
    std::map<std::string, std::string> text;
    std::map<std::string, double> num;
    std::string bytes;  // a data event's buffer, "size" bytes of it
    // A number of the map (NaN when it has none).
    double N(const std::string& key) const;
    int type() const { return int(N("type")); }
};

// A plain loopback socket the test drives itself.
class Peer {
public:
    Peer() = default;
    explicit Peer(int fd) : fd_(fd) {}
    ~Peer();
    Peer(Peer&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Peer& operator=(Peer&& o) noexcept;
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // A blocking TCP connection to 127.0.0.1:port (invalid when refused).
    static Peer Connect(int port);
    // A TCP listener on 127.0.0.1 with the system's port choice; its port.
    static Peer Listen(int* port, int backlog = 5);
    // A UDP socket on 127.0.0.1 with the system's port choice; its port.
    static Peer Udp(int* port);

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Accepts a connection within two seconds.
    Peer Accept();
    void Send(const std::string& bytes);
    void SendTo(int port, const std::string& bytes);
    // What arrives within waitMs (stops early once min bytes are there).
    std::string Recv(int waitMs = 2000, size_t min = 1);
    // One datagram within waitMs ("" for none), with the sender's port.
    std::string RecvFrom(int* fromPort = nullptr, int waitMs = 2000);
    // Whether the other side closed within waitMs.
    bool SeesClose(int waitMs = 2000);
    // Closes at once with a reset (no orderly close).
    void Reset();
    void Close();

private:
    int fd_ = -1;
};

// Bytes of a text, zeros included.
std::string Bytes(const char* text, size_t n);
// A u32 little-endian.
std::string Word(uint32_t v);
// The framing header of a payload of size bytes.
std::string FrameHeader(uint32_t size);
// The client's login answer.
std::string LoginAnswer();
// The server's confirmation.
std::string LoginConfirmation();

class NetTest : public ::testing::Test, public BuiltinCaller {
protected:
    NetTest();
    ~NetTest() override;

    // The events performed so far.
    std::vector<NetEvent>& events() { return events_; }
    // Runs inside every event after it is recorded.
    std::function<void(const NetEvent&)> onEvent;

    // One network tick (n of them).
    void Tick(int n = 1);
    // Ticks until pred holds, for at most about five seconds of real time; pred's answer.
    bool TickUntil(const std::function<bool()>& pred);
    // Ticks until n events have been recorded; whether they were.
    bool TickUntilEvents(size_t n);
    // Ticks for a while (real time ms), recording what comes.
    void TickFor(int ms);

    // A new buffer holding the bytes; its handle.
    int MakeBuffer(const std::string& bytes);
    // The port a server entry listens on.
    int ServerPort(int id);
    // The debug console's lines so far.
    const ConsoleRecorder& debugLog() const { return debug_; }

    // A raw client socket connected to a listener of the test (listener_); the listener's side
    // of the connection.
    Peer ConnectRaw(int* id);
    Peer listener_;

    // The fake clock: every reading moves it on by step microseconds.
    static void SetClockStep(int64_t step);
    static void AdvanceClock(int64_t micros);

    ErrorCapture errors_;

private:
    static void Record(bool roomFiltered);
    static NetTest* s_current;
    ConsoleRecorder debug_;
    tagIConsole* savedDebug_;
    std::vector<NetEvent> events_;
};
