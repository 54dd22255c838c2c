// net/socket.h: qxSocket, the engine's socket: one IPv4 descriptor (through platform/sockets.h)
// with its receive and send buffers, the state of a connect in progress and of the client
// handshake, and the text of the peer's address; opening, binding, listening, accepting,
// connecting at once or in the background, sending, receiving, broadcasting and resolving
// names. Every operation returns at once or waits a bounded time; results follow the system
// call's sign, and diagnostics go to the debug console. Framing and the handshake are in
// net/socket_framing.h.
#pragma once
#include <cstddef>
#include <cstdint>

struct tagIConsole;

// Socket types, as scripts pass them: 0 TCP, 1 UDP, 2 Bluetooth (refused), 3 a stream made
// when it connects, 4 a stream made at once and read as datagrams.
enum : int32_t { kSocketTcp = 0, kSocketUdp = 1, kSocketBluetooth = 2, kSocketStreamOnConnect = 3, kSocketStreamDatagrams = 4 };

// The state of a server's client: new, greeted and waiting for its login answer, connected,
// closed.
enum : int32_t { kSocketStateNew = 0, kSocketStateLogin = 1, kSocketStateConnected = 2, kSocketStateClosed = 3 };

// Results of the network operations beside 0 (success) and -1 (failure).
enum : int32_t {
    kNetSendFailed = -2,      // a send failed
    kNetShortSend = -3,       // fewer bytes went than asked
    kNetConnectTimedOut = -5, // a blocking connect timed out
    kNetSelectFailed = -6,    // waiting for a connect failed
};

// The settings of the networking area. The connect time-out and the non-blocking switch are
// the script's (network_set_config); the rest are the engine's options.
struct NetworkSettings {
    int32_t connectTimeoutMs = 50000;  // blocking connects, non-blocking connects and handshakes
    bool nonBlockingConnect = false;   // network_connect returns at once, the result comes as an event
    bool debug = false;                // -networkdebug: hex dumps of what is sent and received
    bool loopbackOnly = false;         // servers and bound sockets listen on 127.0.0.1 only
    int32_t maxPacketBytes = 16 << 20; // the largest framed payload a peer may announce
    bool debuggerRemote = false;       // the debugger's server listens on every interface and takes any peer
};
extern NetworkSettings g_NetworkSettings;

struct qxSocket {
    int32_t descriptor = -1;
    int32_t broadcastDescriptor = -1;  // made by the first broadcast
    int32_t type = kSocketTcp;
    int32_t transferFlags = 0;         // or-ed into every recv and send
    int32_t state = kSocketStateNew;
    bool debugger = false;             // a debugger connection (the debugger's server and its client)
    bool connectPending = false;       // a non-blocking connect is under way
    bool handshakeWanted = false;      // the client handshake follows the non-blocking connect
    bool handshakePending = false;     // the client handshake is under way
    bool reliable = false;             // reliable UDP on
    bool framed = false;               // the connection carries framed packets (a framed connect, a framed server's client)
    bool dropPending = false;          // a server's client whose login failed, dropped after its read
    bool datagram = false;             // the descriptor is a datagram one
    int32_t handshakeState = 0;        // 0 start, 1 waiting for the greeting, 3 for the confirmation
    int64_t handshakeStarted = 0;      // microseconds of Time_Now
    int64_t connectStarted = 0;
    int64_t loginStarted = 0;          // a server's client: when it was greeted
    uint8_t* receive = nullptr;        // receive buffer (memory manager)
    int32_t receiveSize = 0;
    uint8_t* sendBuffer = nullptr;     // grown to the largest packet sent, then kept
    int32_t sendSize = 0;
    int32_t id = -1;                   // the socket-table entry; -1 for a debugger client
    char peer[64] = {};                // the peer's address text
    int32_t port = 0;                  // connected port; own port when listening; last sender's for datagrams
    int32_t otherPort = 0;             // the peer's own port
    int32_t readTimeoutMs = 120;
    int32_t writeTimeoutMs = 120;
    int32_t expected = 0;              // the packet being assembled: 0 none, -1 unframed bytes, -2 a partial header, else its size
    int32_t received = 0;              // its bytes received so far
};

// The receive buffer of the builtins' sockets and of a server's clients.
inline constexpr int32_t kSocketReceiveBytes = 65536;
inline constexpr int32_t kSocketAcceptedReceiveBytes = 4096;

// A socket of a type without a descriptor (time-outs 120 ms, state new).
qxSocket* Socket_New(int32_t type);
// A socket around an accepted descriptor, with a zeroed 4096-byte receive buffer when asked.
qxSocket* Socket_NewAccepted(int32_t descriptor, int32_t type, bool receiveBuffer);
// Frees the buffers, shuts down and closes both descriptors, and deletes the socket.
void Socket_Destroy(qxSocket* s);
// A zeroed receive buffer of size bytes in place of the old one; false without memory.
bool Socket_AllocReceiveBuffer(qxSocket* s, int32_t size);
// Grows the receive buffer to size bytes, keeping its bytes; false (unchanged) when the size
// is not positive or no memory is left.
bool Socket_GrowReceiveBuffer(qxSocket* s, int64_t size);
// Grows a block of the memory manager (with its size) to size bytes, keeping its bytes; false
// (unchanged) when the size is not positive or no memory is left.
bool Socket_GrowBytes(uint8_t** block, int32_t* blockSize, int64_t size);
// Frees the receive buffer.
void Socket_FreeBuffers(qxSocket* s);

// socket() for the type: datagram for type 1, stream for the others, with the socket's
// time-outs (so a send to a peer that does not read waits no longer); the descriptor or -1.
int32_t Socket_CreateDescriptor(qxSocket* s);
// Prepares a listening descriptor (type 0 stream, type 1 datagram, others -1): options,
// non-blocking mode, time-outs.
int32_t Socket_Open(qxSocket* s);
// Binds to the any-address (the loopback address with the loopback-only option) at the port.
int32_t Socket_Bind(qxSocket* s, int32_t port);
// The port the descriptor is bound to (the system's choice for port 0); the port when unknown.
int32_t Socket_BoundPort(const qxSocket* s, int32_t port);
int32_t Socket_Listen(qxSocket* s, int32_t backlog);
// The accepted descriptor or -1.
int32_t Socket_Accept(qxSocket* s);
// recv / send with the transfer flags; the system result.
int64_t Socket_Recv(qxSocket* s, void* bytes, int64_t size, int32_t flags);
int64_t Socket_Send(qxSocket* s, const void* bytes, int64_t length);
// recvfrom: the sender's dotted address into sender (64 bytes) and its port.
int64_t Socket_RecvFrom(qxSocket* s, void* bytes, int64_t size, int32_t flags, char* sender, int32_t* senderPort);
// The bytes waiting (0 when there is no descriptor or the call fails).
int32_t Socket_Available(const qxSocket* s);
// Whether an empty datagram waits (FIONREAD tells it apart from nothing only by polling).
bool Socket_Readable(const qxSocket* s);
// Shuts down and closes the descriptor (the broadcast one stays for destruction).
void Socket_Close(qxSocket* s);
// Stores both time-outs and applies them; the result of the last call made.
int32_t Socket_SetTimeouts(qxSocket* s, int32_t readMs, int32_t writeMs);
// SO_LINGER {0, 0}.
int32_t Socket_SetNoLinger(qxSocket* s);
// The peer's dotted address and port from the descriptor.
void Socket_ReadPeerAddress(qxSocket* s);

// The IPv4 address of a host ("localhost" is 127.0.0.1; dotted texts directly; other names
// through the resolver); false with the resolver's (positive) error as the last error.
bool Socket_ResolveAddress(const char* host, uint32_t* address);
// The dotted text of a host's address into out; false when it does not resolve.
bool Socket_ResolveToText(const char* host, char* out, size_t size);
// The resolver's error of the last failed resolution.
int32_t Socket_LastResolveError();

// Connects a stream descriptor (made with the socket's time-outs when there is none): 0 when
// connected (or left to the tick with the non-blocking option), the resolver's positive error
// for a host that does not resolve, -1 refused or failed, -5 timed out, -6 the wait failed.
int32_t Socket_Connect(qxSocket* s, const char* host, int32_t port);
// One tick of a non-blocking connect and of the client handshake; results are raised as
// non-blocking connect events.
void Socket_UpdateConnect(qxSocket* s);
// sendto a host: 0 all sent, -2 failed, -3 short, -1 the host does not resolve.
int32_t Socket_SendTo(qxSocket* s, const char* host, int32_t port, const void* bytes, int32_t length);
// A datagram to 255.255.255.255 at the port from a broadcast descriptor made on first use:
// 0, -1 (no descriptor), -2 (failed) or -3 (short).
int32_t Socket_Broadcast(qxSocket* s, int32_t port, const void* bytes, int32_t length);
// One line per 16 bytes: offset, hex bytes, a tab, then the letters and digits (others '.').
void Socket_HexDump(tagIConsole* console, const void* bytes, int32_t length);

// The one-time network start-up (nothing to do on this platform); true.
bool Network_PlatformInit();
