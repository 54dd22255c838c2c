// net/network.cpp: the socket table, the networking events and their map, the tick and the
// shut-down.
#include "net/network.h"

#include "ds/ds_handles.h"
#include "ds/ds_map_native.h"
#include "io/async_request.h"
#include "net/reliable_udp.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_framing.h"

NetworkDebuggerHooks g_NetworkDebuggerHooks;

namespace {
NetworkEntry s_entries[kNetworkSlots];
int32_t s_busy = 0;
bool s_started = false;
void (*s_perform)(bool roomFiltered) = nullptr;
int32_t s_eventMap = -1;
const CDS_Map* s_eventMapRecord = nullptr;  // tells a map a script destroyed from the one made here

// Destroys an entry at once.
void DestroyNow(int32_t id)
{
    NetworkEntry& e = s_entries[id];
    e.inUse = false;
    e.serverClient = false;
    e.destroyPending = false;
    if (qxServer* server = e.server) {
        for (NetworkEntry& other : s_entries)
            if (other.inUse && other.serverClient && Server_RemoveClient(server, other.socket))
                other.serverClient = false;
        Server_Destroy(server);
    }
    if (qxSocket* socket = e.socket) {
        for (NetworkEntry& other : s_entries)
            if (other.inUse && other.server)
                Server_RemoveClient(other.server, socket);
        Socket_Close(socket);
        socket->state = kSocketStateClosed;
        Socket_Destroy(socket);
    }
    e.socket = nullptr;
    e.server = nullptr;
}

// The event map emptied for the next event (made anew when a script destroyed it).
int32_t ResetEventMap()
{
    if (s_eventMap >= 0 && s_eventMapRecord && GetDsMap(s_eventMap) == s_eventMapRecord) {
        NativeDsMapClear(s_eventMap);
    } else {
        s_eventMap = NativeDsMapCreate();
        s_eventMapRecord = GetDsMap(s_eventMap);
    }
    return s_eventMap;
}

// async_load names the map while the instances perform the event.
void Perform(int32_t map, bool roomFiltered)
{
    NetworkBusy busy;
    const int32_t previous = g_AsyncLoadMap;
    g_AsyncLoadMap = map;
    if (s_perform)
        s_perform(roomFiltered);
    g_AsyncLoadMap = previous;
}

// The "ip" and "port" of an entry's endpoint.
void AddEndpoint(int32_t map, int32_t id)
{
    const NetworkEntry* e = Network_Entry(id);
    const qxSocket* endpoint = e ? Network_Endpoint(e) : nullptr;
    DsMapAddString(map, "ip", endpoint ? endpoint->peer : "");
    DsMapAddReal(map, "port", endpoint ? endpoint->port : 0);
}

// Game end and restart free every map: the networking map is made anew by the next event.
void (*s_previousDsHook)() = nullptr;
void ForgetEventMap()
{
    s_eventMap = -1;
    s_eventMapRecord = nullptr;
    g_AsyncLoadMap = -1;
    if (s_previousDsHook)
        s_previousDsHook();
}
}  // namespace

NetworkBusy::NetworkBusy() { ++s_busy; }

// The outermost guard carries out the destructions put off.
NetworkBusy::~NetworkBusy()
{
    if (--s_busy > 0)
        return;
    for (int32_t id = 0; id < kNetworkSlots; ++id)
        if (s_entries[id].inUse && s_entries[id].destroyPending)
            DestroyNow(id);
}

// Table lookups.
NetworkEntry* Network_Entry(int32_t id) { return id >= 0 && id < kNetworkSlots ? &s_entries[id] : nullptr; }

NetworkEntry* Network_LiveEntry(int32_t id)
{
    NetworkEntry* e = Network_Entry(id);
    return e && e->inUse && !e->destroyPending ? e : nullptr;
}

qxSocket* Network_Endpoint(const NetworkEntry* entry)
{
    if (entry->socket)
        return entry->socket;
    return entry->server ? entry->server->listener : nullptr;
}

bool Network_IsDestroyPending(int32_t id)
{
    const NetworkEntry* e = Network_Entry(id);
    return e && e->inUse && e->destroyPending;
}

// First free entry.
int32_t Network_AllocSocketSlot()
{
    for (int32_t id = 0; id < kNetworkSlots; ++id) {
        NetworkEntry& e = s_entries[id];
        if (!e.inUse) {
            e = NetworkEntry{};
            e.inUse = true;
            e.serverClient = true;
            return id;
        }
    }
    return -1;
}

// The accepted client in its entry.
void Network_HoldServerClient(int32_t id, qxSocket* client)
{
    if (NetworkEntry* e = Network_Entry(id)) {
        e->socket = client;
        e->serverClient = true;
    }
}

// Destruction, put off while a poll or an event runs.
void Network_DestroySocket(int32_t id)
{
    NetworkEntry* e = Network_Entry(id);
    if (!e || !e->inUse)
        return;
    if (s_busy > 0) {
        e->destroyPending = true;
        return;
    }
    DestroyNow(id);
}

// The entry holding a socket, freed with what it holds.
int32_t Network_FreeSocketByPointer(qxSocket* socket)
{
    const int32_t id = Network_FindSocketIndex(socket);
    if (id < 0)
        return -1;
    NetworkEntry& e = s_entries[id];
    e.inUse = false;
    e.serverClient = false;
    e.destroyPending = false;
    Socket_Destroy(e.socket);
    Server_Destroy(e.server);
    e.socket = nullptr;
    e.server = nullptr;
    return id;
}

// The entry holding a socket.
int32_t Network_FindSocketIndex(const qxSocket* socket)
{
    if (!socket)
        return -1;
    for (int32_t id = 0; id < kNetworkSlots; ++id)
        if (s_entries[id].inUse && s_entries[id].socket == socket)
            return id;
    return -1;
}

// Every entry free.
void Network_ClearTable()
{
    for (NetworkEntry& e : s_entries)
        e = NetworkEntry{};
}

// Every server polled.
void Network_ProcessServers()
{
    NetworkBusy busy;
    for (int32_t id = 0; id < kNetworkSlots; ++id) {
        const NetworkEntry& e = s_entries[id];
        if (e.inUse && !e.destroyPending && e.server)
            Server_Process(e.server);
    }
}

// Connect (1) or disconnect (2).
void Network_RaiseConnectEvent(int32_t serverId, int32_t clientId, int32_t port, int32_t otherPort, const char* address,
                               bool connected)
{
    const int32_t map = ResetEventMap();
    DsMapAddReal(map, "type", connected ? kNetEventConnect : kNetEventDisconnect);
    DsMapAddReal(map, "id", serverId);
    DsMapAddReal(map, "socket", clientId);
    DsMapAddReal(map, "port", port);
    DsMapAddReal(map, "other_port", otherPort);
    DsMapAddString(map, "ip", address ? address : "");
    Perform(map, true);
}

// The result of a non-blocking connect (4).
void Network_RaiseNonBlockingEvent(int32_t id, bool succeeded)
{
    const int32_t map = ResetEventMap();
    DsMapAddReal(map, "type", kNetEventNonBlocking);
    DsMapAddReal(map, "socket", id);
    DsMapAddReal(map, "id", id);
    DsMapAddReal(map, "succeeded", succeeded ? 1 : 0);
    AddEndpoint(map, id);
    Perform(map, true);
}

// Received bytes (3).
void Network_RaiseDataEvent(int32_t id, int32_t buffer, int32_t size)
{
    const int32_t map = ResetEventMap();
    DsMapAddReal(map, "type", kNetEventData);
    DsMapAddReal(map, "id", id);
    DsMapAddReal(map, "buffer", buffer);
    DsMapAddReal(map, "size", size);
    AddEndpoint(map, id);
    Perform(map, false);
}

// The map index.
int32_t Network_EventMap() { return s_eventMap; }

// The performer.
void Network_SetEventPerformer(void (*perform)(bool roomFiltered)) { s_perform = perform; }

// Connects, servers, sockets, then the reliable timers.
void Network_Tick()
{
    NetworkBusy busy;
    for (int32_t id = 0; id < kNetworkSlots; ++id) {
        NetworkEntry& e = s_entries[id];
        if (!e.inUse || e.destroyPending)
            continue;
        if (e.socket)
            Socket_UpdateConnect(e.socket);
        if (e.server) {
            Server_Process(e.server);
            continue;
        }
        qxSocket* s = e.socket;
        if (!s || !s->receive || e.serverClient || e.destroyPending || s->connectPending || s->handshakePending)
            continue;
        if (s->type == kSocketTcp || s->type == kSocketStreamOnConnect)
            Socket_StreamRead(s, nullptr);
        else if (s->type == kSocketUdp || s->type == kSocketStreamDatagrams)
            Socket_DatagramRead(s);
    }
    Network_ReliableTick();
}

// Everything destroyed at once, whatever runs.
void Network_Shutdown()
{
    for (int32_t id = 0; id < kNetworkSlots; ++id)
        if (s_entries[id].inUse)
            DestroyNow(id);
    Rely_FreeAll();
    s_eventMap = -1;
    s_eventMapRecord = nullptr;
}

// Network_PlatformInit once, and the data structures' reset hook.
void Network_EnsureStarted()
{
    if (s_started)
        return;
    s_started = Network_PlatformInit();
    s_previousDsHook = g_DsFreeAllHook;
    g_DsFreeAllHook = ForgetEventMap;
}
