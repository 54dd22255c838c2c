// platform/sockets.h: the POSIX socket calls the engine's networking area makes, over IPv4:
// descriptors and their options, binding, listening, accepting, connecting, sending and
// receiving (never raising SIGPIPE), readiness through poll() (so descriptors of any number
// work), the bytes waiting, and name resolution. Addresses are plain numbers in host order.
#pragma once
#include <cstddef>
#include <cstdint>

// An IPv4 address and port, both in host byte order.
struct PlatformAddress {
    uint32_t host = 0;
    uint16_t port = 0;
};

// The IPv4 any-address and the loopback address.
inline constexpr uint32_t kPlatformAnyHost = 0;
inline constexpr uint32_t kPlatformLoopbackHost = 0x7F000001u;
inline constexpr uint32_t kPlatformBroadcastHost = 0xFFFFFFFFu;

// A new IPv4 descriptor: a datagram (UDP) one, else a stream (TCP) one; -1 on failure.
int Platform_SocketCreate(bool datagram);
// Shuts both directions down and closes the descriptor (nothing for -1).
void Platform_SocketShutdownClose(int fd);
// Closes the descriptor without a shutdown (nothing for -1).
void Platform_SocketClose(int fd);

// Options; each returns the system call's result (0, or -1 with the error kept).
int Platform_SocketSetNoDelay(int fd);
int Platform_SocketSetLinger(int fd, bool on, int seconds);
int Platform_SocketSetBroadcast(int fd);
// Sets or clears the descriptor's non-blocking mode (FIONBIO); the call's result.
int Platform_SocketSetNonBlocking(int fd, bool on);
// The descriptor's file flags (F_GETFL), -1 on failure; and setting them back.
int Platform_SocketGetFlags(int fd);
int Platform_SocketSetFlags(int fd, int flags);
// The receive time-out, then (when that worked) the send time-out, in milliseconds (0: none);
// the result of the last call made.
int Platform_SocketSetTimeouts(int fd, int readMs, int writeMs);

// Binds to an address (with SO_REUSEADDR on stream descriptors, so a closed server's port can
// be listened on again at once); 0 or -1.
int Platform_SocketBind(int fd, PlatformAddress address);
// The address the descriptor is bound to; false when unknown.
bool Platform_SocketLocalAddress(int fd, PlatformAddress* out);
// The address of the connected peer; false when unknown.
bool Platform_SocketPeerAddress(int fd, PlatformAddress* out);
int Platform_SocketListen(int fd, int backlog);
// Accepts a waiting connection: its descriptor and the peer's address, or -1.
int Platform_SocketAccept(int fd, PlatformAddress* peer);

// Connect results.
enum : int { kPlatformConnectFailed = -1, kPlatformConnectDone = 0, kPlatformConnectInProgress = 1 };
// Starts a connection (the descriptor's blocking mode decides whether it waits).
int Platform_SocketConnect(int fd, PlatformAddress to);
// Waits up to timeoutMs (0: just looks) until the descriptor can be written: 1 ready, 0 time
// out, -1 failure.
int Platform_SocketWaitWritable(int fd, int timeoutMs);
// The same for reading.
int Platform_SocketWaitReadable(int fd, int timeoutMs);
// The descriptor's pending error (SO_ERROR), cleared by the call; the failure's error when the
// call itself fails.
int Platform_SocketPendingError(int fd);

// One descriptor of a readiness poll: readable (or closed, or failed) comes back set.
struct PlatformPollEntry {
    int fd = -1;
    bool readable = false;
};
// Polls the descriptors without waiting longer than timeoutMs: the number found ready, 0, or
// -1 on failure (the flags are then all clear).
int Platform_SocketPoll(PlatformPollEntry* entries, size_t count, int timeoutMs);

// recv / send / recvfrom / sendto with the given flags: the bytes moved, 0 (recv: the peer
// closed), or -1 (the error kept, EAGAIN included). Sending never raises SIGPIPE.
long Platform_SocketRecv(int fd, void* bytes, size_t size, int flags);
long Platform_SocketSend(int fd, const void* bytes, size_t size, int flags);
long Platform_SocketRecvFrom(int fd, void* bytes, size_t size, int flags, PlatformAddress* from);
long Platform_SocketSendTo(int fd, const void* bytes, size_t size, int flags, PlatformAddress to);
// Bytes waiting to be read (FIONREAD); 0 when the call fails.
int Platform_SocketAvailable(int fd);

// The error number of the last failing socket call on this thread.
int Platform_SocketLastError();
// Whether that error means "would block" or "in progress".
bool Platform_SocketErrorIsInProgress(int error);

// Parses a dotted IPv4 text ("127.0.0.1"); false when the text is not one.
bool Platform_ParseIPv4(const char* text, uint32_t* host);
// Resolves a host name to its first IPv4 address: 0, or the resolver's error code made
// positive.
int Platform_ResolveIPv4(const char* name, uint32_t* host);
// The dotted text of an address (at least 16 bytes of room).
void Platform_IPv4Text(uint32_t host, char* out, size_t size);

// Two connected local descriptors (stream or datagram) for tests and fuzzing; false on failure.
bool Platform_SocketPair(bool datagram, int fds[2]);
