// net/server.cpp: listening, accepting, refusing, logging in and dropping clients, and the
// TCP and UDP polls.
#include "net/server.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "net/network.h"
#include "net/socket.h"
#include "net/socket_framing.h"
#include "platform/sockets.h"

#include <cstring>

namespace {
constexpr int32_t kServerReceiveBytes = 65536;
constexpr int32_t kServerReceiveGrowBytes = 32768;
constexpr int32_t kServerReceiveLimit = 1 << 20;
constexpr int32_t kListenBacklog = 5;

// Sends a record whole; "send error" when it did not all go.
bool SendOrLog(qxSocket* s, const void* bytes, int32_t n)
{
    if (Socket_Send(s, bytes, n) == n)
        return true;
    g_DebugConsole->Output("send error");
    return false;
}

// A client the server cannot take: "CL:BYE", then closed and destroyed.
void Refuse(qxSocket* client)
{
    Socket_ReadPeerAddress(client);
    g_DebugConsole->Output("Client Refused: %s\n", client->peer);
    SendOrLog(client, kRefusalText, kRefusalBytes);
    Socket_Close(client);
    Socket_Destroy(client);
}

// Puts a client in the first empty slot after the listener's; false when the table is full.
bool TakeSlot(qxServer* server, qxSocket* client)
{
    for (size_t i = 1; i < server->slots.size(); ++i)
        if (!server->slots[i]) {
            server->slots[i] = client;
            return true;
        }
    if (int32_t(server->slots.size()) >= kServerSlots)
        return false;
    server->slots.push_back(client);
    return true;
}

// Releases a client that leaves without an event: out of the table, its entry freed and the
// socket destroyed.
void Drop(qxServer* server, qxSocket* client)
{
    Server_RemoveClient(server, client);
    if (client->debugger || Network_FreeSocketByPointer(client) < 0)
        Socket_Destroy(client);
}

// Accepts one waiting client: refused when the server or the socket table is full, else
// greeted (or, raw, connected at once).
void AcceptClient(qxServer* server)
{
    qxSocket* listener = server->listener;
    const int32_t descriptor = Socket_Accept(listener);
    if (descriptor < 0)
        return;
    qxSocket* client = Socket_NewAccepted(descriptor, server->type, true);
    // Sends to a client that does not read wait no longer than the write time-out.
    Socket_SetTimeouts(client, client->readTimeoutMs, client->writeTimeoutMs);
    if (server->clientCount >= server->maxClients) {
        Refuse(client);
        return;
    }
    if (listener->debugger) {
        // A debugger drives the game: only a peer on this machine may, unless widened.
        Socket_ReadPeerAddress(client);
        if (!g_NetworkSettings.debuggerRemote && std::strncmp(client->peer, "127.", 4) != 0) {
            Refuse(client);
            return;
        }
        client->debugger = true;
        client->id = -1;
    } else {
        const int32_t entry = Network_AllocSocketSlot();
        if (entry < 0) {
            Refuse(client);
            return;
        }
        Network_HoldServerClient(entry, client);
        client->id = entry;
    }
    if (!TakeSlot(server, client)) {
        if (client->debugger || Network_FreeSocketByPointer(client) < 0)
            Socket_Destroy(client);
        return;
    }
    server->clientCount++;
    Socket_ReadPeerAddress(client);
    g_DebugConsole->Output("Client(%d) Connected: %s\n", client->id, client->peer);
    client->port = listener->port;
    if (!server->raw) {
        client->state = kSocketStateLogin;
        client->loginStarted = Time_Now();
        client->framed = true;
        if (!SendOrLog(client, kGreetingText, kGreetingBytes)) {
            // A client that cannot even be greeted takes no place in the server or the table.
            Drop(server, client);
            return;
        }
        return;
    }
    client->state = kSocketStateConnected;
    Network_RaiseConnectEvent(server->id, client->id, client->port, client->otherPort, client->peer, true);
}

// A client that has gone: out of the table and destroyed; the disconnect event when it had
// logged in.
void Disconnect(qxServer* server, qxSocket* client)
{
    const int32_t state = client->state;
    g_DebugConsole->Output("Client(%d) Disconnected: %s\n", client->id, client->peer);
    const int32_t port = client->port, otherPort = client->otherPort;
    char address[64];
    std::memcpy(address, client->peer, sizeof address);
    if (client->debugger && g_NetworkDebuggerHooks.disconnected)
        g_NetworkDebuggerHooks.disconnected();
    Server_RemoveClient(server, client);
    Socket_Close(client);
    client->state = kSocketStateClosed;
    if (client->debugger) {
        Socket_Destroy(client);
        return;
    }
    const int32_t entry = Network_FreeSocketByPointer(client);
    if (entry < 0)
        Socket_Destroy(client);
    if (state >= kSocketStateConnected)
        Network_RaiseConnectEvent(server->id, entry, port, otherPort, address, false);
}

// Clients that were greeted more than five seconds ago and have not logged in are dropped.
void ExpireLogins(qxServer* server)
{
    const int64_t now = Time_Now();
    for (size_t i = 1; i < server->slots.size(); ++i) {
        qxSocket* c = server->slots[i];
        if (c && c->state == kSocketStateLogin && now - c->loginStarted > kServerLoginTimeoutMicros) {
            g_DebugConsole->Output("ERROR: login timed out: %s\n", c->peer);
            Drop(server, c);
        }
    }
}

// Whether a script has destroyed the server in one of the events of this poll.
bool Gone(const qxServer* server) { return Network_IsDestroyPending(server->id); }
}  // namespace

// The datagram buffer and the one-time network start-up.
qxServer* Server_New(bool raw)
{
    qxServer* server = new qxServer;
    server->raw = raw;
    server->receive = static_cast<uint8_t*>(MEM_CALLOC(kServerReceiveBytes));
    server->receiveSize = server->receive ? kServerReceiveBytes : 0;
    Network_EnsureStarted();
    return server;
}

// The listening socket and the tables.
void Server_Destroy(qxServer* server)
{
    if (!server)
        return;
    Socket_Destroy(server->listener);
    MemFree(server->receive);
    delete server;
}

// Open, bind, listen; the listener takes the first slot.
int32_t Server_Listen(qxServer* server, int32_t type, int32_t port, int32_t maxClients, bool debugger)
{
    server->maxClients = maxClients;
    server->type = type;
    if (type > kSocketStreamDatagrams || type < 0 || type == kSocketBluetooth)
        return -1;
    qxSocket* listener = Socket_New(type);
    listener->debugger = debugger;
    Socket_Open(listener);
    if (listener->descriptor < 0) {
        g_DebugConsole->Output("Error: Can't open main server socket\n");
        Socket_Destroy(listener);
        return -1;
    }
    int32_t r = Socket_Bind(listener, port);
    if (r != 0) {
        g_DebugConsole->Output("cannot bind port ");
        Socket_Destroy(listener);
        return r;
    }
    if (type == kSocketTcp) {
        r = Socket_Listen(listener, kListenBacklog);
        if (r != 0) {
            g_DebugConsole->Output("cannot listen on selected port");
            Socket_Destroy(listener);
            return r;
        }
    }
    listener->port = Socket_BoundPort(listener, port);
    server->listener = listener;
    server->slots.assign(1, listener);
    return 0;
}

// Both ids.
void Server_SetId(qxServer* server, int32_t id)
{
    server->id = id;
    if (server->listener)
        server->listener->id = id;
}

// TCP for types 0 and 3, UDP for the others.
void Server_Process(qxServer* server)
{
    if (!server->listener)
        return;
    if (server->type == kSocketTcp || server->type == kSocketStreamOnConnect)
        Server_ProcessTCP(server);
    else
        Server_ProcessUDP(server);
}

// One poll of the listener and every client, then each ready one in slot order.
void Server_ProcessTCP(qxServer* server)
{
    ExpireLogins(server);
    const std::vector<qxSocket*> polled = server->slots;
    std::vector<PlatformPollEntry> entries(polled.size());
    for (size_t i = 0; i < polled.size(); ++i)
        entries[i].fd = polled[i] ? polled[i]->descriptor : -1;
    if (Platform_SocketPoll(entries.data(), entries.size(), 0) <= 0)
        return;
    for (size_t i = 0; i < polled.size() && !Gone(server); ++i) {
        qxSocket* c = polled[i];
        if (!entries[i].readable || i >= server->slots.size() || server->slots[i] != c)
            continue;
        if (c == server->listener) {
            AcceptClient(server);
            continue;
        }
        // A poll run inside one of this poll's events may have read it meanwhile.
        if (Network_IsDestroyPending(c->id) || !Socket_Readable(c))
            continue;
        const bool read = Socket_StreamRead(c, server);
        if (c->dropPending)
            Drop(server, c);
        else if (!read)
            Disconnect(server, c);
    }
}

// The listener's datagrams, each handed over with its sender.
void Server_ProcessUDP(qxServer* server)
{
    qxSocket* listener = server->listener;
    PlatformPollEntry entry;
    entry.fd = listener->descriptor;
    if (Platform_SocketPoll(&entry, 1, 0) <= 0 || !entry.readable)
        return;
    char sender[64];
    int32_t senderPort = 0;
    while (!Gone(server)) {
        const int32_t waiting = Socket_Available(listener);
        while (waiting > server->receiveSize && server->receiveSize + kServerReceiveGrowBytes <= kServerReceiveLimit) {
            void* grown = MEM_REALLOC(server->receive, size_t(server->receiveSize + kServerReceiveGrowBytes));
            if (!grown)
                break;
            server->receive = static_cast<uint8_t*>(grown);
            server->receiveSize += kServerReceiveGrowBytes;
        }
        if (waiting == 0 && !Socket_Readable(listener))
            return;
        const int64_t n = Socket_RecvFrom(listener, server->receive, server->receiveSize, 0, sender, &senderPort);
        if (n < 0 || (n == 0 && waiting > 0))
            return;
        if (n == 0)
            continue;  // an empty datagram, taken off and dropped
        std::memcpy(listener->peer, sender, sizeof listener->peer);
        listener->port = senderPort;
        listener->otherPort = senderPort;
        Server_HandlePacket(server, listener, server->receive, int32_t(n));
    }
}

// Login answers of greeted clients; everything else routed to the debugger or to scripts.
void Server_HandlePacket(qxServer* server, qxSocket* client, const uint8_t* bytes, int32_t length)
{
    if (client->state == kSocketStateLogin) {
        // The whole 16-byte answer must be there before its words are read.
        if (length >= kLoginAnswerBytes &&
            Frame_Words(bytes, length, kLoginAnswerWords[0], kLoginAnswerWords[1], uint32_t(kLoginAnswerBytes))) {
            uint8_t confirmation[kLoginConfirmBytes];
            const uint32_t words[3] = {kLoginConfirmWords[0], kLoginConfirmWords[1], uint32_t(kLoginConfirmBytes)};
            for (int i = 0; i < 3; ++i)
                for (int b = 0; b < 4; ++b)
                    confirmation[i * 4 + b] = uint8_t(words[i] >> (8 * b));
            Socket_Send(client, confirmation, kLoginConfirmBytes);
            client->state = kSocketStateConnected;
            if (client->debugger) {
                if (g_NetworkDebuggerHooks.loggedIn)
                    g_NetworkDebuggerHooks.loggedIn();
            } else {
                Network_RaiseConnectEvent(server->id, client->id, client->port, client->otherPort, client->peer, true);
            }
        } else {
            g_DebugConsole->Output("ERROR: login failed\n");
            client->dropPending = true;  // dropped by the poll once its read is over
        }
        return;
    }
    if (client->state != kSocketStateConnected && server->type != kSocketUdp && server->type != kSocketStreamDatagrams)
        return;
    if (client->debugger && g_NetworkDebuggerHooks.packet && length >= 8 && Frame_Word(bytes) == kDebugPacketMagic &&
        Frame_Word(bytes + 4) == kDebugPacketHeadWord) {
        g_NetworkDebuggerHooks.packet(client, bytes, length);
        return;
    }
    Socket_DeliverData(client, length, bytes);
}

// The client's slot emptied and the count lowered.
bool Server_RemoveClient(qxServer* server, qxSocket* client)
{
    if (!client || client == server->listener)
        return false;
    for (size_t i = 1; i < server->slots.size(); ++i)
        if (server->slots[i] == client) {
            server->slots[i] = nullptr;
            server->clientCount--;
            return true;
        }
    return false;
}
