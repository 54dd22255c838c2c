// net/network.h: the socket table of 64 handles that scripts hold, the per-frame network
// tick, and the networking event (other event 68) with the one reused map that async_load
// names while it runs. Results are not queued: each is performed on the instances at once,
// during the tick or during a builtin that waits. The objects area installs what performs the
// event on instances (Network_SetEventPerformer); until then events perform nothing.
// Destroying an entry while the tick or an event runs is put off to the end of it.
#pragma once
#include <cstdint>

struct qxSocket;
struct qxServer;

inline constexpr int32_t kNetworkSlots = 64;
// The networking event's subtype of other events.
inline constexpr int32_t kEvNetworking = 68;

// The kinds of networking event ("type" of its map).
enum : int32_t { kNetEventConnect = 1, kNetEventDisconnect = 2, kNetEventData = 3, kNetEventNonBlocking = 4 };

struct NetworkEntry {
    bool inUse = false;
    bool serverClient = false;    // holds a socket a server accepted and polls itself
    bool destroyPending = false;  // destroyed by a script during the tick: freed at its end
    qxSocket* socket = nullptr;
    qxServer* server = nullptr;
};

// What the remote debugger installs to receive its packets and hear of its client (none yet).
struct NetworkDebuggerHooks {
    void (*packet)(qxSocket* client, const uint8_t* bytes, int32_t length) = nullptr;
    void (*loggedIn)() = nullptr;
    void (*disconnected)() = nullptr;
};
extern NetworkDebuggerHooks g_NetworkDebuggerHooks;

// The entry of an id, or null outside 0..63.
NetworkEntry* Network_Entry(int32_t id);
// The entry of an id when it is in use and not being destroyed, else null.
NetworkEntry* Network_LiveEntry(int32_t id);
// The socket an entry speaks through: its socket, or its server's listening socket.
qxSocket* Network_Endpoint(const NetworkEntry* entry);
// Whether the id's entry was destroyed by a script and waits for the end of the tick.
bool Network_IsDestroyPending(int32_t id);

// The first free entry, marked in use as a server's client with no pointers; -1 when all 64
// are in use.
int32_t Network_AllocSocketSlot();
// Puts a server's accepted client into its entry.
void Network_HoldServerClient(int32_t id, qxSocket* client);
// Destroys an entry (a server's clients stay as ordinary sockets; a socket leaves any server's
// table); put off to the end of the tick when one is running.
void Network_DestroySocket(int32_t id);
// Frees the entry holding the socket and destroys both its pointers; the entry's number, or
// -1 (nothing destroyed) when no entry holds it.
int32_t Network_FreeSocketByPointer(qxSocket* socket);
// The number of the in-use entry holding the socket, else -1.
int32_t Network_FindSocketIndex(const qxSocket* socket);
// Marks every entry free and empty (nothing destroyed).
void Network_ClearTable();
// One poll of every server of the table, in number order.
void Network_ProcessServers();

// The events: the map filled in its key order, async_load set to it while the instances run
// it, then set back.
void Network_RaiseConnectEvent(int32_t serverId, int32_t clientId, int32_t port, int32_t otherPort, const char* address,
                               bool connected);
void Network_RaiseNonBlockingEvent(int32_t id, bool succeeded);
void Network_RaiseDataEvent(int32_t id, int32_t buffer, int32_t size);
// The networking event map's index, -1 when none exists yet.
int32_t Network_EventMap();
// Installs what performs the networking event on every instance whose object has it: with the
// room-change filter (connect, disconnect, non-blocking results) or without (data). Null: the
// events perform nothing.
void Network_SetEventPerformer(void (*perform)(bool roomFiltered));

// Once a frame: connects in progress, servers, then every socket's reading, then the reliable
// UDP timers.
void Network_Tick();
// Game end: every entry destroyed, the reliable UDP lists freed.
void Network_Shutdown();
// Runs the one-time network start-up when it has not run.
void Network_EnsureStarted();

// Keeps destruction put off while a poll or an event runs: the outermost guard's end carries
// out the destructions asked for meanwhile.
struct NetworkBusy {
    NetworkBusy();
    ~NetworkBusy();
    NetworkBusy(const NetworkBusy&) = delete;
    NetworkBusy& operator=(const NetworkBusy&) = delete;
};
