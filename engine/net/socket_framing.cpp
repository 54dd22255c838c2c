// net/socket_framing.cpp: framed sends, the client handshake, stream reassembly, datagram
// reading and delivery to scripts.
#include "net/socket_framing.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/reliable_udp.h"
#include "net/server.h"
#include "net/socket.h"
#include "platform/sockets.h"

#include <algorithm>
#include <cstring>

namespace {
// The datagram receive buffer's growth step and bound.
constexpr int32_t kDatagramGrowBytes = 32768;
constexpr int64_t kDatagramBufferLimit = 1 << 20;

// The largest packet a stream socket assembles: the payload limit and its header.
int64_t PacketLimit()
{
    return std::clamp<int64_t>(g_NetworkSettings.maxPacketBytes, 0, INT32_MAX - 2 * kFrameHeaderBytes) + kFrameHeaderBytes;
}

// The send buffer grown to at least n bytes.
bool GrowSendBuffer(qxSocket* s, int64_t n) { return Socket_GrowBytes(&s->sendBuffer, &s->sendSize, n); }

// Whether the first n bytes (fewer than 12) can start a framing header.
bool StartsFrameHeader(const uint8_t* bytes, int32_t n)
{
    uint8_t head[kFrameHeaderBytes];
    Frame_WriteHeader(head, 0);  // the magic and the header size; the payload size is anyone's
    return std::memcmp(bytes, head, size_t(std::min(n, 8))) == 0;
}

// Whether the socket can still be read after a delivery: not closed, not dropped by its
// server and not destroyed by a script.
bool StillReadable(const qxSocket* s)
{
    return s->descriptor >= 0 && !s->dropPending && !Network_IsDestroyPending(s->id);
}

// Hands the bytes received so far to the server or to scripts; the packet is done.
void DeliverAssembled(qxSocket* s, qxServer* server)
{
    const int32_t n = s->received;
    s->expected = kExpectNothing;
    s->received = 0;
    if (server)
        Server_HandlePacket(server, s, s->receive, n);
    else
        Socket_DeliverData(s, n, s->receive);
}

// The expected size a complete 12-byte head gives.
int32_t ExpectedFromHead(const uint8_t* head)
{
    const uint32_t magic = Frame_Word(head), second = Frame_Word(head + 4), size = Frame_Word(head + 8);
    if (magic == kFrameMagic && second == uint32_t(kFrameHeaderBytes)) {
        if (int64_t(size) + kFrameHeaderBytes > PacketLimit()) {
            g_DebugConsole->Output("Framed packet of %u bytes is over the limit of %d bytes: read as raw bytes\n", size,
                                   g_NetworkSettings.maxPacketBytes);
            return kExpectUnframed;
        }
        return int32_t(size) + kFrameHeaderBytes;
    }
    if (magic == kDebugPacketMagic && second == kDebugPacketHeadWord) {
        if (size < uint32_t(kFrameHeaderBytes) || int64_t(size) > PacketLimit())
            return kExpectUnframed;
        return int32_t(size);
    }
    return kExpectUnframed;
}

// Sends a fixed record; whether all of it went.
bool SendRecord(qxSocket* s, const void* bytes, int32_t n) { return Socket_Send(s, bytes, n) == n; }

// The client's login answer.
bool SendAnswer(qxSocket* s)
{
    uint8_t answer[kLoginAnswerBytes];
    const uint32_t words[4] = {kLoginAnswerWords[0], kLoginAnswerWords[1], uint32_t(kLoginAnswerBytes), 0};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            answer[i * 4 + b] = uint8_t(words[i] >> (8 * b));
    return SendRecord(s, answer, kLoginAnswerBytes);
}

// Whether the receive buffer starts with the greeting.
bool HoldsGreeting(const qxSocket* s, int64_t n)
{
    return n >= kGreetingBytes && s->receive && std::memcmp(s->receive, kGreetingText, size_t(kGreetingBytes)) == 0;
}

// Whether the receive buffer starts with the confirmation.
bool HoldsConfirmation(const qxSocket* s, int64_t n)
{
    return s->receive &&
           Frame_Words(s->receive, n, kLoginConfirmWords[0], kLoginConfirmWords[1], uint32_t(kLoginConfirmBytes));
}

// A failed non-blocking handshake: the socket closed, result 0.
int32_t HandshakeFailed(qxSocket* s)
{
    Socket_Close(s);
    return 0;
}
}  // namespace

// Little-endian u32.
uint32_t Frame_Word(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// {0xDEADC0DE, 12, size}.
void Frame_WriteHeader(uint8_t* out, uint32_t size)
{
    const uint32_t words[3] = {kFrameMagic, uint32_t(kFrameHeaderBytes), size};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b)
            out[i * 4 + b] = uint8_t(words[i] >> (8 * b));
}

// Three words compared, never past length.
bool Frame_Words(const uint8_t* bytes, int64_t length, uint32_t a, uint32_t b, uint32_t c)
{
    return length >= 12 && Frame_Word(bytes) == a && Frame_Word(bytes + 4) == b && Frame_Word(bytes + 8) == c;
}

// Header and payload in the send buffer, sent whole.
int32_t Socket_SendFramed(qxSocket* s, const void* bytes, int32_t length)
{
    if (length < 0 || !GrowSendBuffer(s, int64_t(length) + kFrameHeaderBytes))
        return -1;
    if (g_NetworkSettings.debug) {
        g_DebugConsole->Output("WRI : ");
        Socket_HexDump(g_DebugConsole, bytes, length);
    }
    Frame_WriteHeader(s->sendBuffer, uint32_t(length));
    if (length > 0)
        std::memcpy(s->sendBuffer + kFrameHeaderBytes, bytes, size_t(length));
    return int32_t(Socket_Send(s, s->sendBuffer, int64_t(length) + kFrameHeaderBytes));
}

// sendto with or without the header.
int32_t Socket_SendDatagram(qxSocket* s, const char* host, int32_t port, const void* bytes, int32_t length, bool framed)
{
    if (length < 0)
        return -1;
    int32_t r;
    if (framed) {
        if (!GrowSendBuffer(s, int64_t(length) + kFrameHeaderBytes))
            return -1;
        Frame_WriteHeader(s->sendBuffer, uint32_t(length));
        if (length > 0)
            std::memcpy(s->sendBuffer + kFrameHeaderBytes, bytes, size_t(length));
        r = Socket_SendTo(s, host, port, s->sendBuffer, length + kFrameHeaderBytes);
    } else {
        r = Socket_SendTo(s, host, port, bytes, length);
    }
    if (r < 0)
        return r;
    return framed ? length + kFrameHeaderBytes : length;
}

// Connect, then greeting, answer and confirmation, each waited for up to five seconds.
int32_t Socket_ConnectFramed(qxSocket* s, const char* host, int32_t port)
{
    const int32_t r = Socket_Connect(s, host, port);
    if (r != 0)
        return r;
    if (g_NetworkSettings.nonBlockingConnect) {
        s->handshakeWanted = true;
        s->framed = true;
        return 0;
    }
    int32_t n = Socket_WaitRead(s, kHandshakeWaitMs, kGreetingBytes);
    if (n != kGreetingBytes || !HoldsGreeting(s, n)) {
        Socket_Close(s);
        return -1;
    }
    SendAnswer(s);
    n = Socket_WaitRead(s, kHandshakeWaitMs, kLoginConfirmBytes);
    if (!HoldsConfirmation(s, n)) {
        Socket_Close(s);
        return -1;
    }
    g_DebugConsole->Output("Socket Connected.\n");
    s->framed = true;
    return 0;
}

// The non-blocking handshake's states: 0 start, 1 greeting awaited, 3 confirmation awaited.
int32_t Socket_HandshakeStep(qxSocket* s)
{
    const int64_t now = Time_Now();
    const bool expired = now - s->handshakeStarted > int64_t(g_NetworkSettings.connectTimeoutMs) * 1000;
    switch (s->handshakeState) {
    case 0:
        s->handshakeStarted = now;
        g_DebugConsole->Output("handshake start %lld\n", static_cast<long long>(now));
        s->handshakeState = 1;
        return 1;
    case 1: {
        const int32_t waiting = Socket_Available(s);
        g_DebugConsole->Output("handshake wait1 peek %d\n", waiting);
        if (waiting == 0 && expired) {
            g_DebugConsole->Output("handshake wait1 time_expired %lld %lld\n",
                                   static_cast<long long>(s->handshakeStarted), static_cast<long long>(now));
            return HandshakeFailed(s);
        }
        if (waiting < kGreetingBytes && !expired) {
            g_DebugConsole->Output("handshake wait1 %d < %d\n", waiting, kGreetingBytes);
            return 1;
        }
        if (waiting != kGreetingBytes || !s->receive)
            return HandshakeFailed(s);
        const int64_t n = Socket_Recv(s, s->receive, kGreetingBytes, 0);
        g_DebugConsole->Output("handshake wait1 read %d\n", int32_t(n));
        if (!HoldsGreeting(s, n))
            return HandshakeFailed(s);
        SendAnswer(s);
        s->handshakeStarted = now;
        s->handshakeState = 3;
        return 1;
    }
    case 3: {
        const int32_t waiting = Socket_Available(s);
        g_DebugConsole->Output("handshake wait2 peek %d\n", waiting);
        if (waiting == 0 && expired)
            return HandshakeFailed(s);
        // The confirmation may arrive with the server's first packets behind it (one sent from
        // its connect event): only the confirmation is taken here, the rest is read as data.
        if (waiting < kLoginConfirmBytes)
            return 1;
        if (!s->receive)
            return HandshakeFailed(s);
        const int64_t n = Socket_Recv(s, s->receive, kLoginConfirmBytes, 0);
        if (!HoldsConfirmation(s, n))
            return HandshakeFailed(s);
        g_DebugConsole->Output("Socket Connected.\n");
        s->framed = true;
        return 2;
    }
    default:
        return 1;
    }
}

// Reads up to n bytes of what is waiting from the start of the receive buffer.
int32_t Socket_ReadAvailable(qxSocket* s, int32_t n)
{
    if (!s->receive)
        return 0;
    int64_t total = 0;
    for (int32_t waiting = Socket_Available(s); waiting > 0 && total < n; waiting = Socket_Available(s)) {
        const int64_t space = s->receiveSize - total;
        if (waiting > space && !Socket_GrowReceiveBuffer(s, std::min<int64_t>(s->receiveSize + (waiting - space) + 16384, PacketLimit())))
            break;
        const int64_t want = std::min<int64_t>(s->receiveSize - total, n - total);
        if (want <= 0)
            break;
        const int64_t r = Socket_Recv(s, s->receive + total, want, 0);
        if (r <= 0)
            break;
        total += r;
    }
    return int32_t(total);
}

// The waiting loop of the blocking handshake.
int32_t Socket_WaitRead(qxSocket* s, int32_t limitMs, int32_t n)
{
    const int64_t start = Time_Now();
    for (;;) {
        const int32_t got = Socket_ReadAvailable(s, n);
        if (got > 0)
            return got;
        if (Time_Now() - start > int64_t(limitMs) * 1000 || s->descriptor < 0 || Network_IsDestroyPending(s->id))
            return 0;
        Network_ProcessServers();
        if (s->descriptor >= 0 && Socket_Available(s) == 0)
            Platform_SocketWaitReadable(s->descriptor, 1);  // a short real wait between tries
    }
}

// The start of a packet: its first 12 bytes decide its size. On a framed connection the part
// of a header that has come waits for the rest.
bool Socket_ReadHeader(qxSocket* s, int64_t* known)
{
    if (s->expected != kExpectHeaderRest)
        s->received = 0;
    if (s->receiveSize < kFrameHeaderBytes && !Socket_GrowReceiveBuffer(s, kSocketAcceptedReceiveBytes))
        return false;
    if (*known <= 0)
        *known = Socket_Available(s);
    if (*known <= 0)
        return false;
    const int64_t r = Socket_Recv(s, s->receive + s->received, std::min<int64_t>(kFrameHeaderBytes - s->received, *known), 0);
    if (r <= 0)
        return false;
    *known -= r;
    s->received += int32_t(r);
    if (s->received < kFrameHeaderBytes) {
        s->expected = s->framed && StartsFrameHeader(s->receive, s->received) ? kExpectHeaderRest : kExpectUnframed;
        return true;
    }
    s->expected = ExpectedFromHead(s->receive);
    if (s->expected > s->receiveSize && !Socket_GrowReceiveBuffer(s, s->expected))
        s->expected = kExpectUnframed;
    return true;
}

// Reassembly: whole framed packets one at a time, unframed bytes in the pieces that came.
bool Socket_StreamRead(qxSocket* s, qxServer* server)
{
    if (!s->receive)
        return false;
    bool any = false;
    int64_t known = 0;  // bytes known to wait: FIONREAD is asked again only once they are read
    for (;;) {
        if (s->expected == kExpectNothing || s->expected == kExpectHeaderRest) {
            if (!Socket_ReadHeader(s, &known))
                break;
            any = true;
            if (s->expected == kExpectHeaderRest)
                break;
        }
        const int64_t want = s->expected > 0 ? s->expected : s->receiveSize;
        const int64_t space = want - s->received;
        if (known <= 0)
            known = Socket_Available(s);
        if (known > 0 && space > 0) {
            const int64_t r = Socket_Recv(s, s->receive + s->received, std::min(space, known), 0);
            if (r <= 0)
                break;
            known -= r;
            s->received += int32_t(r);
            any = true;
        } else if (known <= 0 && (s->expected <= 0 || s->received < s->expected)) {
            break;
        }
        if (s->expected > 0 && s->received >= s->expected) {
            DeliverAssembled(s, server);
            if (!StillReadable(s))
                return any;
            known = 0;  // the event may have read this socket itself
            continue;
        }
        if (s->received >= s->receiveSize) {
            // Unframed bytes filled the buffer: it doubles up to the packet limit, then they go.
            const int64_t doubled = int64_t(s->receiveSize) * 2;
            if (doubled > PacketLimit() || !Socket_GrowReceiveBuffer(s, doubled)) {
                DeliverAssembled(s, server);
                if (!StillReadable(s))
                    return any;
                known = 0;
            }
        }
    }
    const bool incomplete = (s->expected > 0 && s->received < s->expected) || s->expected == kExpectHeaderRest;
    if (!incomplete && s->received > 0)
        DeliverAssembled(s, server);
    return any;
}

// Datagrams one by one until none waits; empty ones are taken off and dropped.
void Socket_DatagramRead(qxSocket* s)
{
    if (!s->receive)
        return;
    char sender[64];
    int32_t senderPort = 0;
    for (;;) {
        const int32_t waiting = Socket_Available(s);
        while (waiting > s->receiveSize && s->receiveSize + kDatagramGrowBytes <= kDatagramBufferLimit)
            Socket_GrowReceiveBuffer(s, int64_t(s->receiveSize) + kDatagramGrowBytes);
        if (waiting == 0 && !Socket_Readable(s))
            return;
        const int64_t n = Socket_RecvFrom(s, s->receive, s->receiveSize, 0, sender, &senderPort);
        if (n < 0 || (n == 0 && (waiting > 0 || !s->datagram)))  // a stream read as datagrams ends at 0
            return;
        if (n == 0)
            continue;
        std::memcpy(s->peer, sender, sizeof s->peer);
        s->port = senderPort;
        if (s->reliable) {
            const int32_t offset = ReliableUdpReceive(s->id, s->receive, int32_t(n), sender, senderPort);
            if (offset < 0)
                continue;
            Socket_DeliverData(s, int32_t(n) - offset, s->receive + offset);
        } else {
            Socket_DeliverData(s, int32_t(n), s->receive);
        }
        if (!StillReadable(s))
            return;
    }
}

// The payload in a buffer of its own for the length of the data event.
void Socket_DeliverData(qxSocket* s, int32_t length, const uint8_t* bytes)
{
    if (!bytes)
        bytes = s->receive;
    if (!bytes || length < 0)
        return;
    if (g_NetworkSettings.debug) {
        g_DebugConsole->Output("RCV : ");
        Socket_HexDump(g_DebugConsole, bytes, length);
    }
    const uint8_t* payload = bytes;
    int32_t n = length;
    if (length >= kFrameHeaderBytes && Frame_Word(bytes) == kFrameMagic && Frame_Word(bytes + 4) == uint32_t(kFrameHeaderBytes)) {
        payload = bytes + kFrameHeaderBytes;
        n = int32_t(std::min<int64_t>(Frame_Word(bytes + 8), length - kFrameHeaderBytes));
    }
    // An empty payload still gets a buffer (of one zero byte) so the event has one to name.
    const int32_t size = std::max(n, 1);
    uint8_t* block = static_cast<uint8_t*>(MEM_ALLOC(size_t(size)));
    if (!block)
        return;
    block[0] = 0;
    if (n > 0)
        std::memcpy(block, payload, size_t(n));
    const int handle = buffer_create_from_memory(block, size, true);
    IBuffer* made = buffer_get(handle);
    Network_RaiseDataEvent(s->id, handle, n);
    if (buffer_get(handle) == made)  // unless the script deleted it itself
        buffer_free(handle);
}
