// net/server.h: qxServer, a listening endpoint with its connected clients: a TCP server that
// accepts, greets and logs in clients and reads their packets, or a UDP server that reads
// datagrams on one socket. Servers are polled (poll(), zero time-out), never waited on: once a
// frame from the socket table's tick, and from the blocking client handshake while it waits
// (also when that wait runs inside an event of the server's own poll).
#pragma once
#include <cstdint>
#include <vector>

struct qxSocket;

struct qxServer {
    qxSocket* listener = nullptr;       // owned
    std::vector<qxSocket*> slots;       // the client table: the listener first, clients in the first empty slot
    uint8_t* receive = nullptr;         // a UDP server's datagram buffer (memory manager)
    int32_t receiveSize = 0;
    int32_t id = -1;                    // the socket-table entry
    bool raw = false;                   // greets nobody and logs nobody in
    int32_t type = 0;                   // 0 TCP, 1 UDP
    int32_t maxClients = 1014;
    int32_t clientCount = 0;
};

// The client table's capacity; the client maximum stays below it.
inline constexpr int32_t kServerSlots = 1024;
inline constexpr int32_t kServerMaxClients = 1014;
// How long a framed server's client may take to log in.
inline constexpr int64_t kServerLoginTimeoutMicros = 5000000;

// An empty server (65536-byte datagram buffer, type 0, at most 1014 clients).
qxServer* Server_New(bool raw);
// Destroys the listening socket and frees the tables; the clients are left to their owners.
void Server_Destroy(qxServer* server);
// Opens, binds and (TCP) listens on the port: 0, or a negative value (nothing left open).
int32_t Server_Listen(qxServer* server, int32_t type, int32_t port, int32_t maxClients, bool debugger);
// The server's id and its listening socket's id.
void Server_SetId(qxServer* server, int32_t id);
// One poll: TCP (types 0 and 3) or UDP; nothing without a listening socket.
void Server_Process(qxServer* server);
void Server_ProcessTCP(qxServer* server);
void Server_ProcessUDP(qxServer* server);
// One received packet of a client: its login answer, or bytes routed to scripts.
void Server_HandlePacket(qxServer* server, qxSocket* client, const uint8_t* bytes, int32_t length);
// Takes a socket out of the client table; false when it was not there.
bool Server_RemoveClient(qxServer* server, qxSocket* client);
