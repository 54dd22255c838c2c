// tests/runner/debugger_support.h: what the debugger's tests share: requests built with the
// reply writer, requests handled without a client (replies captured), and a loopback client
// that logs in and keeps the debugger ticking while it waits for bytes.
#pragma once
#include "runner/debugger.h"
#include "runner/debugger_internal.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace dbgtest {
using DebugBytes = std::vector<uint8_t>;

// A little-endian u32 of bytes at an offset.
inline uint32_t U32At(const DebugBytes& b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24
                              : 0xDEADDEADu;
}

// A request: the head and a payload of fields.
struct Request {
    DebugWriter w;
    explicit Request(uint32_t command)
    {
        w.U32(0xBE11C0DEu);
        w.U32(44);
        w.U32(0);
        w.U32(command);
    }
    DebugBytes Done()
    {
        w.PatchU32(8, uint32_t(w.Pos()));
        return w.bytes;
    }
};

// The replies of one request handled without a client.
inline std::vector<DebugBytes> Ask(const DebugBytes& request)
{
    Debug_TakeReplies();
    ProcessDebugPacket(nullptr, request.data(), int32_t(request.size()));
    return Debug_TakeReplies();
}

// The one reply's payload after its 12-byte head.
inline DebugBytes Payload(const std::vector<DebugBytes>& replies)
{
    if (replies.size() != 1 || replies[0].size() < 12)
        return {};
    return DebugBytes(replies[0].begin() + 12, replies[0].end());
}

// A loopback TCP client.
struct Client {
    int fd = -1;
    explicit Client(int port)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~Client()
    {
        if (fd >= 0)
            close(fd);
    }
    void Send(const DebugBytes& b) { ASSERT_EQ(send(fd, b.data(), b.size(), 0), ssize_t(b.size())); }
    // The login answer, and its confirmation awaited.
    void LogIn()
    {
        DebugWriter answer;
        for (uint32_t word : {0xC1A55E5Du, 0x5D0A7A11u, 16u, 0u})
            answer.U32(word);
        Send(answer.bytes);
        EXPECT_EQ(Receive(12).size(), 12u);
    }
    // A request without a reply, followed by a keep-alive whose reply shows it was handled.
    void SendAndSync(const DebugBytes& b)
    {
        DebugBytes both = b;
        DebugWriter keepAlive;
        for (uint32_t word : {0xBE11C0DEu, 44u, 16u, 15u})
            keepAlive.U32(word);
        both.insert(both.end(), keepAlive.bytes.begin(), keepAlive.bytes.end());
        Send(both);
        EXPECT_EQ(Receive(16).size(), 16u);
    }
    // DebugBytes that arrive while ticking the debugger, until n are there or two seconds pass.
    DebugBytes Receive(size_t n)
    {
        DebugBytes got;
        for (int i = 0; i < 400 && got.size() < n; ++i) {
            Debug_Tick();
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5) > 0) {
                uint8_t buf[4096];
                const ssize_t r = recv(fd, buf, sizeof buf, 0);
                if (r <= 0)
                    break;
                got.insert(got.end(), buf, buf + r);
            }
        }
        return got;
    }
};

// A listening loopback socket on a port (-1 when the port is taken).
inline int ListenOn(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0) {
        close(fd);
        return -1;
    }
    if (port == 0) {
        socklen_t n = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    }
    return fd;
}
inline int PortOf(int fd)
{
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}
// A loopback port that was free a moment ago.
inline int FreePort()
{
    const int probe = ListenOn(0);
    const int port = PortOf(probe);
    close(probe);
    return port;
}

// Debugger settings that open the server on a port.
inline DebuggerSettings EnabledOn(int port)
{
    DebuggerSettings s;
    s.enabled = true;
    s.port = port;
    return s;
}
}  // namespace dbgtest
