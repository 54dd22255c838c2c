// net/network_builtins.cpp: the network builtins. Misuse a script can cause is reported as a
// non-fatal runtime error; a bad socket or a missing buffer just gives -1 (0 for
// network_set_timeout and network_set_config). A send size is checked against the buffer it
// is taken from.
#include "net/network_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/reliable_udp.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_framing.h"

#include <cstdio>

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {

// A non-fatal report of misuse.
void Report(const char* text) { runtime_error(text, false); }

// The endpoint of a live entry, or null.
qxSocket* EndpointArg(RValue* args, int i)
{
    NetworkEntry* e = Network_LiveEntry(arg_int32(args, i));
    return e ? Network_Endpoint(e) : nullptr;
}

// The bytes of a send: the buffer's start when size fits in it; null otherwise (a size
// above the buffer's is reported).
const uint8_t* SendBytes(const char* builtin, IBuffer* buffer, int32_t size)
{
    if (!buffer)
        return nullptr;
    if (size < 0 || size > buffer->m_Size) {
        char text[160];
        std::snprintf(text, sizeof text, "%s : size %d does not fit in the buffer (%d bytes)", builtin, size,
                      buffer->m_Size);
        Report(text);
        return nullptr;
    }
    return buffer->m_pAlignedData;
}

// A free entry for a script's socket or server (the Bluetooth type reported first), or null
// after the report when the table is full; its number in *id.
NetworkEntry* NewEntry(int32_t type, const char* fullText, int32_t* id)
{
    Network_EnsureStarted();
    if (type == kSocketBluetooth)
        Report("Error: Bluetooth not yet implemented");
    *id = Network_AllocSocketSlot();
    if (*id < 0) {
        Report(fullText);
        return nullptr;
    }
    NetworkEntry* e = Network_Entry(*id);
    e->serverClient = false;
    return e;
}

// A new socket entry of a type with its 65536-byte receive buffer; -1 after the report when
// the table is full.
int32_t NewSocketEntry(int32_t type)
{
    int32_t id = -1;
    NetworkEntry* e = NewEntry(type, "Cannot allocate any more sockets", &id);
    if (!e)
        return -1;
    qxSocket* s = Socket_New(type);
    s->id = id;
    Socket_AllocReceiveBuffer(s, kSocketReceiveBytes);
    e->socket = s;
    return id;
}

// network_create_server and its raw form.
int32_t CreateServer(RValue* args, bool raw)
{
    const int32_t type = arg_int32(args, 0), port = arg_int32(args, 1), maxClients = arg_int32(args, 2);
    if (maxClients >= kServerMaxClients) {
        char text[128];
        std::snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
                      kServerMaxClients);
        Report(text);
        return -1;
    }
    if (maxClients < 1) {
        Report("Maximum number of clients for server cannot be less than 1");
        return -1;
    }
    int32_t id = -1;
    NetworkEntry* e = NewEntry(type, "Cannot allocate anymore sockets", &id);  // this wording, unlike the sockets'
    if (!e)
        return -1;
    e->server = Server_New(raw);
    if (Server_Listen(e->server, type, port, maxClients, false) < 0) {
        Server_Destroy(e->server);
        *e = NetworkEntry{};
        return -1;
    }
    Server_SetId(e->server, id);
    return id;
}

// The socket of an entry that holds one (a server entry names none).
qxSocket* ConnectableArg(RValue* args)
{
    NetworkEntry* e = Network_LiveEntry(arg_int32(args, 0));
    if (!e || !e->socket) {
        Report("Illegal socket index");
        return nullptr;
    }
    return e->socket;
}

// network_create_socket (type): the descriptor now for types 1 and 4, else at the connect.
BUILTIN(F_NetworkCreateSocket)
{
    const int32_t type = arg_int32(args, 0);
    const int32_t id = NewSocketEntry(type);
    if (id >= 0 && (type == kSocketUdp || type == kSocketStreamDatagrams))
        Socket_CreateDescriptor(Network_Entry(id)->socket);
    rvalue_set_real(result, id);
}

// network_create_socket_ext (type, port): a descriptor now, bound to the port unless type 3.
BUILTIN(F_NetworkCreateSocketExt)
{
    const int32_t type = arg_int32(args, 0), port = arg_int32(args, 1);
    rvalue_set_real(result, -1);
    const int32_t id = NewSocketEntry(type);
    if (id < 0)
        return;
    qxSocket* s = Network_Entry(id)->socket;
    Socket_CreateDescriptor(s);
    if (type != kSocketStreamOnConnect && Socket_Bind(s, port) != 0) {
        Network_DestroySocket(id);
        return;
    }
    rvalue_set_real(result, id);
}

// network_create_server (type, port, max clients).
BUILTIN(F_NetworkCreateServer) { rvalue_set_real(result, CreateServer(args, false)); }

// network_create_server_raw (type, port, max clients).
BUILTIN(F_NetworkCreateServerRaw) { rvalue_set_real(result, CreateServer(args, true)); }

// network_connect (socket, host, port): connect and the client handshake.
BUILTIN(F_NetworkConnect)
{
    rvalue_set_real(result, 0);
    if (argc != 3) {
        Report("Illegal argument count");
        return;
    }
    qxSocket* s = ConnectableArg(args);
    if (!s)
        return;
    NetworkBusy busy;  // the wait polls servers, whose events may destroy this socket
    rvalue_set_real(result, Socket_ConnectFramed(s, arg_string(args, 1), arg_int32(args, 2)));
}

// network_connect_raw (socket, host, port): connect only.
BUILTIN(F_NetworkConnectRaw)
{
    rvalue_set_real(result, 0);
    qxSocket* s = ConnectableArg(args);
    if (!s)
        return;
    rvalue_set_real(result, Socket_Connect(s, arg_string(args, 1), arg_int32(args, 2)));
}

// The two stream sends (socket, buffer, size): framed or raw; -1 for a bad socket, a missing
// buffer or a size that does not fit.
void SendStream(RValue* result, RValue* args, bool framed, const char* builtin)
{
    qxSocket* s = EndpointArg(args, 0);
    IBuffer* b = buffer_get(arg_int32(args, 1));
    const int32_t size = arg_int32(args, 2);
    rvalue_set_real(result, -1);
    const uint8_t* bytes = s ? SendBytes(builtin, b, size) : nullptr;
    if (bytes)
        rvalue_set_real(result, framed ? Socket_SendFramed(s, bytes, size) : double(Socket_Send(s, bytes, size)));
}

// network_send_packet (socket, buffer, size): framed.
BUILTIN(F_NetworkSendPacket) { SendStream(result, args, true, "network_send_packet"); }

// network_send_raw (socket, buffer, size).
BUILTIN(F_NetworkSendRaw) { SendStream(result, args, false, "network_send_raw"); }

// network_send_broadcast (socket, port, buffer, size): the size, or a negative failure.
BUILTIN(F_NetworkSendBroadcast)
{
    rvalue_set_real(result, -1);
    const int32_t port = arg_int32(args, 1), size = arg_int32(args, 3);
    IBuffer* b = buffer_get(arg_int32(args, 2));
    if (!b) {
        Report("Illegal Buffer ID");
        return;
    }
    qxSocket* s = EndpointArg(args, 0);
    const uint8_t* bytes = s ? SendBytes("network_send_broadcast", b, size) : nullptr;
    if (!bytes)
        return;
    const int32_t r = Socket_Broadcast(s, port, bytes, size);
    rvalue_set_real(result, r < 0 ? r : size);
}

// The two datagram sends: reliable UDP when the socket has it on and the send may use it.
void SendUdp(RValue* result, RValue* args, bool mayBeReliable, const char* builtin)
{
    rvalue_set_real(result, -1);
    const int32_t id = arg_int32(args, 0), port = arg_int32(args, 2), handle = arg_int32(args, 3),
                  size = arg_int32(args, 4);
    const char* host = arg_string(args, 1);
    NetworkEntry* e = Network_LiveEntry(id);
    qxSocket* s = e ? Network_Endpoint(e) : nullptr;
    const uint8_t* bytes = s ? SendBytes(builtin, buffer_get(handle), size) : nullptr;
    if (!bytes)
        return;
    if (mayBeReliable && s->reliable)
        rvalue_set_real(result, ReliableUdpSend(id, host, port, handle, size));
    else
        rvalue_set_real(result, Socket_SendDatagram(s, host, port, bytes, size, mayBeReliable));
}

// network_send_udp (socket, host, port, buffer, size): framed, or reliable.
BUILTIN(F_NetworkSendUdp) { SendUdp(result, args, true, "network_send_udp"); }

// network_send_udp_raw (socket, host, port, buffer, size): the bytes alone.
BUILTIN(F_NetworkSendUdpRaw) { SendUdp(result, args, false, "network_send_udp_raw"); }

// network_resolve (host): the dotted address, or a string without text.
BUILTIN(F_NetworkResolve)
{
    char text[64];
    RValue_SetString(result, Socket_ResolveToText(arg_string(args, 0), text, sizeof text) ? text : nullptr);
}

// network_destroy (socket).
BUILTIN(F_NetworkDestroy) { Network_DestroySocket(arg_int32(args, 0)); }

// network_set_timeout (socket, read ms, write ms).
BUILTIN(F_NetworkSetTimeout)
{
    rvalue_set_real(result, 0);
    qxSocket* s = EndpointArg(args, 0);
    if (s)
        rvalue_set_real(result, Socket_SetTimeouts(s, arg_int32(args, 1), arg_int32(args, 2)));
}

// network_set_config (option, value).
BUILTIN(F_NetworkSetConfig)
{
    rvalue_set_real(result, 0);
    switch (arg_int32(args, 0)) {
    case 0:
        g_NetworkSettings.connectTimeoutMs = arg_int32(args, 1);
        break;
    case 1:
        g_NetworkSettings.nonBlockingConnect = arg_bool(args, 1);
        break;
    case 2:
    case 3:
        if (qxSocket* s = EndpointArg(args, 1))
            s->reliable = arg_int32(args, 0) == 2;
        break;
    case 4:
        if (qxSocket* s = EndpointArg(args, 1))
            rvalue_set_real(result, Socket_SetNoLinger(s));
        break;
    default:
        Report("network_set_config : unknown parameter");
        rvalue_set_real(result, -1);
    }
}
}  // namespace

// The table cleared, then the builtins in their order.
void RegisterNetworkBuiltins()
{
    Network_ClearTable();
    register_builtin("network_create_socket", F_NetworkCreateSocket, 1);
    register_builtin("network_create_socket_ext", F_NetworkCreateSocketExt, 2);
    register_builtin("network_create_server", F_NetworkCreateServer, 3);
    register_builtin("network_create_server_raw", F_NetworkCreateServerRaw, 3);
    register_builtin("network_connect", F_NetworkConnect, 3);
    register_builtin("network_connect_raw", F_NetworkConnectRaw, 3);
    register_builtin("network_send_packet", F_NetworkSendPacket, 3);
    register_builtin("network_send_raw", F_NetworkSendRaw, 3);
    register_builtin("network_send_broadcast", F_NetworkSendBroadcast, 4);
    register_builtin("network_send_udp", F_NetworkSendUdp, 5);
    register_builtin("network_send_udp_raw", F_NetworkSendUdpRaw, 5);
    register_builtin("network_resolve", F_NetworkResolve, 1);
    register_builtin("network_destroy", F_NetworkDestroy, 1);
    register_builtin("network_set_timeout", F_NetworkSetTimeout, 3);
    register_builtin("network_set_config", F_NetworkSetConfig, 2);
}
