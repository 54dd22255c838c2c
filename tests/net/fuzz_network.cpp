// tests/net/fuzz_network.cpp: the fuzz entry over the networking area's readers of peer bytes,
// over a local socket pair (stream modes, the client's handshake among them: each piece is one
// byte giving its length, then the bytes, written and read in turn). Nothing may crash, read
// past what came, grow a buffer past the packet limit, hang or leak. Built alone with -fsanitize=fuzzer (SQ_FUZZ) as
// fuzz_network; the net tests call FuzzNetwork_Run over generated inputs.
#include "fuzz_network.h"

#include "core/error.h"
#include "ds/ds_handles.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/reliable_udp.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_framing.h"
#include "platform/sockets.h"

#include <algorithm>

namespace {
// The readers an input's first byte picks.
enum Mode { kStreamRaw, kStreamFramed, kServerClient, kDatagram, kReliable, kClientHandshake, kModeCount };

// Writes the input's pieces to the far end of the pair, reading after each; stops early when
// read() says the socket is done.
template <class Read>
void FeedPieces(const uint8_t* data, size_t size, int far, Read&& read)
{
    size_t at = 0;
    while (at < size) {
        const size_t n = std::min<size_t>(data[at] % 96 + 1, size - at - 1);
        ++at;
        if (n > 0)
            Platform_SocketSend(far, data + at, n, 0);
        at += n;
        if (!read())
            return;
    }
    read();
}

// A stream socket's reassembly, without a server.
void RunStream(const uint8_t* data, size_t size, bool framed)
{
    int fds[2];
    if (!Platform_SocketPair(false, fds))
        return;
    qxSocket* s = Socket_NewAccepted(fds[0], kSocketTcp, true);
    s->framed = framed;
    FeedPieces(data, size, fds[1], [&] {
        Socket_StreamRead(s, nullptr);
        if (s->receiveSize > g_NetworkSettings.maxPacketBytes + kFrameHeaderBytes)
            __builtin_trap();  // grown past the packet limit
        return true;
    });
    Socket_Destroy(s);
    Platform_SocketClose(fds[1]);
}

// A framed server's client: the login answer first, then its packets.
void RunServerClient(const uint8_t* data, size_t size)
{
    int fds[2];
    if (!Platform_SocketPair(false, fds))
        return;
    qxServer* server = Server_New(false);
    qxSocket* client = Socket_NewAccepted(fds[0], kSocketTcp, true);
    client->state = kSocketStateLogin;
    client->framed = true;
    server->slots = {nullptr, client};
    server->clientCount = 1;
    FeedPieces(data, size, fds[1], [&] {
        Socket_StreamRead(client, server);
        return !client->dropPending;
    });
    Server_Destroy(server);
    Socket_Destroy(client);
    Platform_SocketClose(fds[1]);
}

// A client's non-blocking handshake: the server's greeting, then its confirmation and whatever
// comes with it, read as framed packets once the connection is made.
void RunClientHandshake(const uint8_t* data, size_t size)
{
    int fds[2];
    if (!Platform_SocketPair(false, fds))
        return;
    qxSocket* s = Socket_NewAccepted(fds[0], kSocketTcp, true);
    s->handshakeState = 0;
    Socket_HandshakeStep(s);  // starts waiting for the greeting
    bool connected = false;
    FeedPieces(data, size, fds[1], [&] {
        if (connected) {
            Socket_StreamRead(s, nullptr);
            return s->descriptor >= 0;
        }
        const int32_t step = Socket_HandshakeStep(s);
        connected = step == 2;
        return step != 0;
    });
    Socket_Destroy(s);
    Platform_SocketClose(fds[1]);
}
}  // namespace

// One input through its reader, everything freed after it.
int FuzzNetwork_Run(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const Mode mode = Mode(data[0] % kModeCount);
    ++data;
    --size;
    switch (mode) {
    case kStreamRaw:
    case kStreamFramed:
        RunStream(data, size, mode == kStreamFramed);
        break;
    case kServerClient:
        RunServerClient(data, size);
        break;
    case kClientHandshake:
        RunClientHandshake(data, size);
        break;
    case kDatagram: {
        qxSocket* s = Socket_New(kSocketUdp);
        Socket_DeliverData(s, int32_t(size), data);
        Socket_Destroy(s);
        break;
    }
    case kReliable: {
        const int32_t offset = ReliableUdpReceive(0, data, int32_t(size), "127.0.0.1", 9);
        if (offset >= 0 && size_t(offset) > size)
            __builtin_trap();  // a payload that would start past the datagram
        break;
    }
    default:
        break;
    }
    Rely_FreeAll();
    DsFreeAll();
    buffer_free_all();
    return 0;
}

#ifdef SQ_FUZZ_NETWORK_ENTRY
// The fuzz target's entry.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Error_SetHeadless(true);
    return FuzzNetwork_Run(data, size);
}
#endif
