// net/socket.cpp: qxSocket's descriptor, buffers, options, connects and datagram sends.
#include "net/socket.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "net/network.h"
#include "net/socket_framing.h"
#include "platform/sockets.h"

#include <cstdio>
#include <cstring>

NetworkSettings g_NetworkSettings;

namespace {
int32_t s_lastResolveError = 0;

// The address servers and bound sockets listen on.
uint32_t ListenHost(const qxSocket* s)
{
    // The debugger's server stays on the loopback address unless it was widened on purpose.
    const bool loopback = s->debugger ? !g_NetworkSettings.debuggerRemote : g_NetworkSettings.loopbackOnly;
    return loopback ? kPlatformLoopbackHost : kPlatformAnyHost;
}

// Whether a pending connect's time has run out.
bool ConnectExpired(int64_t started)
{
    return Time_Now() - started > int64_t(g_NetworkSettings.connectTimeoutMs) * 1000;
}

// Ends a non-blocking connect: flags cleared, the result raised.
void FinishConnect(qxSocket* s, bool succeeded)
{
    s->connectStarted = 0;
    s->connectPending = false;
    Network_RaiseNonBlockingEvent(s->id, succeeded);
}
}  // namespace

// A socket without a descriptor.
qxSocket* Socket_New(int32_t type)
{
    qxSocket* s = new qxSocket;
    s->type = type;
    return s;
}

// A socket around an accepted descriptor.
qxSocket* Socket_NewAccepted(int32_t descriptor, int32_t type, bool receiveBuffer)
{
    qxSocket* s = Socket_New(type);
    s->descriptor = descriptor;
    if (receiveBuffer)
        Socket_AllocReceiveBuffer(s, kSocketAcceptedReceiveBytes);
    return s;
}

// Buffers, then the descriptors, then the record.
void Socket_Destroy(qxSocket* s)
{
    if (!s)
        return;
    Socket_FreeBuffers(s);
    MemFree(s->sendBuffer);
    Platform_SocketShutdownClose(s->descriptor);
    Platform_SocketShutdownClose(s->broadcastDescriptor);
    delete s;
}

// A zeroed block in place of the old receive buffer.
bool Socket_AllocReceiveBuffer(qxSocket* s, int32_t size)
{
    Socket_FreeBuffers(s);
    if (size <= 0)
        return false;
    s->receive = static_cast<uint8_t*>(MEM_CALLOC(size_t(size)));
    s->receiveSize = s->receive ? size : 0;
    return s->receive != nullptr;
}

// A block grown in place to size bytes (never above what an int32 size holds).
bool Socket_GrowBytes(uint8_t** block, int32_t* blockSize, int64_t size)
{
    if (size <= *blockSize)
        return size > 0;
    if (size > INT32_MAX)
        return false;
    void* grown = MEM_REALLOC(*block, size_t(size));
    if (!grown)
        return false;
    *block = static_cast<uint8_t*>(grown);
    *blockSize = int32_t(size);
    return true;
}

// The receive buffer grown in place.
bool Socket_GrowReceiveBuffer(qxSocket* s, int64_t size) { return Socket_GrowBytes(&s->receive, &s->receiveSize, size); }

// The receive buffer freed.
void Socket_FreeBuffers(qxSocket* s)
{
    MemFree(s->receive);
    s->receive = nullptr;
    s->receiveSize = 0;
}

// Datagram for type 1, stream for every other type.
int32_t Socket_CreateDescriptor(qxSocket* s)
{
    s->datagram = s->type == kSocketUdp;
    s->descriptor = Platform_SocketCreate(s->datagram);
    if (s->descriptor >= 0)
        Socket_SetTimeouts(s, s->readTimeoutMs, s->writeTimeoutMs);
    return s->descriptor;
}

// The listening descriptor's preparation.
int32_t Socket_Open(qxSocket* s)
{
    if (s->type != kSocketTcp && s->type != kSocketUdp)
        return -1;
    const bool stream = s->type == kSocketTcp;
    if (s->descriptor < 0) {
        s->datagram = !stream;
        s->descriptor = Platform_SocketCreate(!stream);
        if (s->descriptor < 0) {
            g_DebugConsole->Output("Error: Can't create socket\n");
            return -1;
        }
    }
    if (stream) {
        int32_t r = Platform_SocketSetNoDelay(s->descriptor);
        if (r != 0)
            return r;
        r = Platform_SocketSetLinger(s->descriptor, s->debugger, 0);
        if (r != 0)
            return r;
    }
    if (Platform_SocketSetNonBlocking(s->descriptor, true) != 0)
        g_DebugConsole->Output("Error: Can't put socket into ASYNC mode\n");
    return Socket_SetTimeouts(s, s->readTimeoutMs, s->writeTimeoutMs);
}

// bind to the listening address at the port.
int32_t Socket_Bind(qxSocket* s, int32_t port)
{
    PlatformAddress a;
    a.host = ListenHost(s);
    a.port = uint16_t(port);
    const int32_t r = Platform_SocketBind(s->descriptor, a);
    if (r != 0)
        g_DebugConsole->Output("Error: Socket %d Can't bind port %d -- %d\n", s->descriptor, r,
                               Platform_SocketLastError());
    return r;
}

// getsockname's port.
int32_t Socket_BoundPort(const qxSocket* s, int32_t port)
{
    PlatformAddress a;
    return Platform_SocketLocalAddress(s->descriptor, &a) ? int32_t(a.port) : port;
}

// listen.
int32_t Socket_Listen(qxSocket* s, int32_t backlog)
{
    const int32_t r = Platform_SocketListen(s->descriptor, backlog);
    if (r != 0)
        g_DebugConsole->Output("Error: Can't listen to socket\n");
    return r;
}

// accept.
int32_t Socket_Accept(qxSocket* s)
{
    PlatformAddress peer;
    return Platform_SocketAccept(s->descriptor, &peer);
}

// recv with the transfer flags.
int64_t Socket_Recv(qxSocket* s, void* bytes, int64_t size, int32_t flags)
{
    if (s->descriptor < 0 || size < 0)
        return -1;
    return Platform_SocketRecv(s->descriptor, bytes, size_t(size), flags | s->transferFlags);
}

// send with the transfer flags.
int64_t Socket_Send(qxSocket* s, const void* bytes, int64_t length)
{
    if (s->descriptor < 0 || length < 0)
        return -1;
    return Platform_SocketSend(s->descriptor, bytes, size_t(length), s->transferFlags);
}

// recvfrom with the sender's text and port.
int64_t Socket_RecvFrom(qxSocket* s, void* bytes, int64_t size, int32_t flags, char* sender, int32_t* senderPort)
{
    if (s->descriptor < 0 || size < 0)
        return -1;
    PlatformAddress from;
    const long r = Platform_SocketRecvFrom(s->descriptor, bytes, size_t(size), flags | s->transferFlags, &from);
    if (r >= 0) {
        Platform_IPv4Text(from.host, sender, 64);
        *senderPort = from.port;
    }
    return r;
}

// FIONREAD.
int32_t Socket_Available(const qxSocket* s) { return Platform_SocketAvailable(s->descriptor); }

// A zero-time readiness poll.
bool Socket_Readable(const qxSocket* s)
{
    return s->descriptor >= 0 && Platform_SocketWaitReadable(s->descriptor, 0) == 1;
}

// Shut down and close; the descriptor becomes -1.
void Socket_Close(qxSocket* s)
{
    if (s->descriptor < 0)
        return;
    Platform_SocketShutdownClose(s->descriptor);
    s->descriptor = -1;
}

// Both time-outs stored and applied.
int32_t Socket_SetTimeouts(qxSocket* s, int32_t readMs, int32_t writeMs)
{
    s->readTimeoutMs = readMs;
    s->writeTimeoutMs = writeMs;
    if (s->descriptor < 0)
        return -1;
    return Platform_SocketSetTimeouts(s->descriptor, readMs, writeMs);
}

// SO_LINGER {0, 0}.
int32_t Socket_SetNoLinger(qxSocket* s) { return Platform_SocketSetLinger(s->descriptor, false, 0); }

// getpeername into the peer text and the other port.
void Socket_ReadPeerAddress(qxSocket* s)
{
    PlatformAddress a;
    if (!Platform_SocketPeerAddress(s->descriptor, &a))
        return;
    Platform_IPv4Text(a.host, s->peer, sizeof s->peer);
    s->otherPort = a.port;
}

// "localhost", dotted texts, then the resolver.
bool Socket_ResolveAddress(const char* host, uint32_t* address)
{
    if (!host)
        host = "";
    if (std::strcmp(host, "localhost") == 0)
        host = "127.0.0.1";
    if (Platform_ParseIPv4(host, address))
        return true;
    const int r = Platform_ResolveIPv4(host, address);
    if (r == 0)
        return true;
    s_lastResolveError = r;
    return false;
}

// The dotted text of a resolved host.
bool Socket_ResolveToText(const char* host, char* out, size_t size)
{
    uint32_t a = 0;
    if (!Socket_ResolveAddress(host, &a))
        return false;
    Platform_IPv4Text(a, out, size);
    return true;
}

// The resolver's last error.
int32_t Socket_LastResolveError() { return s_lastResolveError; }

// The connect: resolved, a stream descriptor made non-blocking, then either left to the tick
// or waited for up to the connect time-out (the descriptor blocking again once connected).
int32_t Socket_Connect(qxSocket* s, const char* host, int32_t port)
{
    s->port = port;
    PlatformAddress to;
    if (!Socket_ResolveAddress(host, &to.host))
        return s_lastResolveError;
    to.port = uint16_t(port);
    Platform_IPv4Text(to.host, s->peer, sizeof s->peer);
    if (s->descriptor < 0) {
        s->datagram = false;
        s->descriptor = Platform_SocketCreate(false);
        if (s->descriptor < 0)
            return -1;
        Socket_SetTimeouts(s, s->readTimeoutMs, s->writeTimeoutMs);
    }
    const int flags = Platform_SocketGetFlags(s->descriptor);
    Platform_SocketSetNonBlocking(s->descriptor, true);
    const int started = Platform_SocketConnect(s->descriptor, to);
    if (started == kPlatformConnectFailed) {
        g_DebugConsole->Output("socket error connecting %d\n", Platform_SocketLastError());
        Socket_Close(s);
        return -1;
    }
    if (g_NetworkSettings.nonBlockingConnect) {
        s->connectPending = true;
        s->connectStarted = Time_Now();
        return 0;
    }
    const int ready = started == kPlatformConnectDone
                          ? 1
                          : Platform_SocketWaitWritable(s->descriptor, g_NetworkSettings.connectTimeoutMs);
    if (ready == 1) {
        const int error = Platform_SocketPendingError(s->descriptor);
        if (error == 0) {
            if (flags >= 0)
                Platform_SocketSetFlags(s->descriptor, flags);
            return 0;
        }
        g_DebugConsole->Output("socket error connecting %d\n", error);
        Socket_Close(s);
        return -1;
    }
    if (ready == 0) {
        g_DebugConsole->Output("Socket timeout connecting\n");
        Socket_Close(s);
        return kNetConnectTimedOut;
    }
    g_DebugConsole->Output("Socket error selecting %d\n", Platform_SocketLastError());
    Socket_Close(s);
    return kNetSelectFailed;
}

// One tick of a pending connect, then of the client handshake.
void Socket_UpdateConnect(qxSocket* s)
{
    if (s->connectPending) {
        const int ready = s->descriptor < 0 ? -1 : Platform_SocketWaitWritable(s->descriptor, 0);
        if (ready == 1 && Platform_SocketPendingError(s->descriptor) == 0) {
            if (s->handshakeWanted) {
                s->connectStarted = 0;
                s->connectPending = false;
                s->handshakeState = 0;
                s->handshakePending = true;
            } else {
                FinishConnect(s, true);
            }
        } else if (ready != 0) {
            Platform_SocketClose(s->descriptor);
            s->descriptor = -1;
            FinishConnect(s, false);
        } else if (ConnectExpired(s->connectStarted)) {
            Platform_SocketClose(s->descriptor);
            s->descriptor = -1;
            FinishConnect(s, false);
        }
    }
    if (s->handshakePending) {
        const int32_t r = Socket_HandshakeStep(s);
        if (r == 2 || r == 0) {
            s->handshakePending = false;
            s->handshakeWanted = false;
            Network_RaiseNonBlockingEvent(s->id, r == 2);
        }
    }
}

// sendto a resolved host.
int32_t Socket_SendTo(qxSocket* s, const char* host, int32_t port, const void* bytes, int32_t length)
{
    PlatformAddress to;
    if (!Socket_ResolveAddress(host, &to.host)) {
        g_DebugConsole->Output("Can't resolve %s (%d)\n", host ? host : "", s_lastResolveError);
        return -1;
    }
    to.port = uint16_t(port);
    if (s->descriptor < 0 || length < 0)
        return kNetSendFailed;
    const long sent = Platform_SocketSendTo(s->descriptor, bytes, size_t(length), s->transferFlags, to);
    if (sent < 0)
        return kNetSendFailed;
    return sent < length ? kNetShortSend : 0;
}

// sendto 255.255.255.255 from the broadcast descriptor.
int32_t Socket_Broadcast(qxSocket* s, int32_t port, const void* bytes, int32_t length)
{
    if (s->broadcastDescriptor < 0) {
        s->broadcastDescriptor = Platform_SocketCreate(true);
        if (s->broadcastDescriptor < 0)
            return -1;
        if (Platform_SocketSetBroadcast(s->broadcastDescriptor) != 0)
            g_DebugConsole->Output("Error setting SO_BROADCAST\n");
    }
    PlatformAddress to;
    to.host = kPlatformBroadcastHost;
    to.port = uint16_t(port);
    const long sent = Platform_SocketSendTo(s->broadcastDescriptor, bytes, size_t(length < 0 ? 0 : length), 0, to);
    if (sent < 0)
        return kNetSendFailed;
    return sent < length ? kNetShortSend : 0;
}

// Offsets, hex bytes and printable characters, 16 bytes a line.
void Socket_HexDump(tagIConsole* console, const void* bytes, int32_t length)
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (int32_t line = 0; line < length; line += 16) {
        const int32_t n = length - line < 16 ? length - line : 16;
        char text[8 + 4 + 16 * 3 + 1 + 16 * 2 + 2];
        int k = std::snprintf(text, sizeof text, "%08x :: ", unsigned(line));
        for (int32_t i = 0; i < n; ++i)
            k += std::snprintf(text + k, sizeof text - size_t(k), " %02x", b[line + i]);
        text[k++] = '\t';
        for (int32_t i = 0; i < n; ++i) {
            const unsigned char c = b[line + i];
            text[k++] = ' ';
            const bool shown = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            text[k++] = shown ? char(c) : '.';
        }
        text[k++] = '\n';
        text[k] = 0;
        console->Output("%s", text);
    }
}

// Nothing to start on this platform.
bool Network_PlatformInit() { return true; }
