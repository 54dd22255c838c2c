// platform/sockets.cpp: the POSIX socket calls of the networking area (IPv4, poll()).
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {
// Wraps the POSIX socket calls over bare descriptors and host-order addresses, which change to and
// from network order only at the system call. No descriptor is owned here: the caller keeps it and
// closes it. A failure that is kept leaves errno in this per-thread slot, and success does not
// clear it, so the slot has meaning only right after a failed result. A non-blocking connection
// takes three steps: start it, wait until it is writable, then read the pending error to learn how
// it ended.
thread_local int t_lastError = 0;

// Keeps errno as the last error when a call failed; returns the result unchanged.
template <class T>
T Kept(T result)
{
    // The system call has already run as the argument, so errno is still its own. Zero is a valid
    // result, such as recv at the end of a stream, and leaves the slot alone.
    if (result < 0)
        t_lastError = errno;
    return result;
}

// The system form of an address.
sockaddr_in ToSockaddr(PlatformAddress a)
{
    sockaddr_in s{};
    s.sin_family = AF_INET;
    s.sin_port = htons(a.port);
    // 0x7F000001 goes out as the bytes 127, 0, 0, 1 whatever the machine's byte order.
    s.sin_addr.s_addr = htonl(a.host);
    return s;
}

// The address of a system form (IPv4 only; others give 0).
PlatformAddress FromSockaddr(const sockaddr_storage& s)
{
    PlatformAddress a;
    if (s.ss_family == AF_INET) {
        const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(s);
        a.host = ntohl(in.sin_addr.s_addr);
        a.port = ntohs(in.sin_port);
    }
    return a;
}

// An address a query (getsockname or getpeername) gives for a descriptor.
bool AddressOf(int (*query)(int, sockaddr*, socklen_t*), int fd, PlatformAddress* out)
{
    // Room for an address of any family, so a descriptor that is not IPv4 still succeeds, with
    // host and port 0.
    sockaddr_storage s{};
    socklen_t n = sizeof s;
    if (Kept(query(fd, reinterpret_cast<sockaddr*>(&s), &n)) != 0)
        return false;
    *out = FromSockaddr(s);
    return true;
}

// Waits for one event on one descriptor.
int WaitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    // A negative time would make poll wait without end, so it becomes 0, a mere look.
    do
        r = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        t_lastError = errno;
        return -1;
    }
    // poll reports errors and hang-ups unasked, so 1 means there is something to find out, not
    // that the next read or write will succeed.
    return r > 0 ? 1 : 0;
}
}  // namespace

// socket(AF_INET, ...): datagram with UDP, else stream with TCP.
int Platform_SocketCreate(bool datagram)
{
    return Kept(datagram ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP) : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
}

// shutdown(both) and close.
void Platform_SocketShutdownClose(int fd)
{
    if (fd < 0)
        return;
    // The result is ignored because an unconnected socket fails here and must still be closed.
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

// close alone.
void Platform_SocketClose(int fd)
{
    if (fd >= 0)
        close(fd);
}

// TCP_NODELAY = 1.
int Platform_SocketSetNoDelay(int fd)
{
    const int on = 1;
    return Kept(setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on));
}

// SO_LINGER {on, seconds}.
int Platform_SocketSetLinger(int fd, bool on, int seconds)
{
    // On with 0 seconds makes a TCP close drop unsent data and reset the connection.
    const linger l{on ? 1 : 0, seconds};
    return Kept(setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l));
}

// SO_BROADCAST = 1.
int Platform_SocketSetBroadcast(int fd)
{
    const int on = 1;
    return Kept(setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on));
}

// ioctl FIONBIO.
int Platform_SocketSetNonBlocking(int fd, bool on)
{
    int value = on ? 1 : 0;
    return Kept(ioctl(fd, FIONBIO, &value));
}

// fcntl F_GETFL.
int Platform_SocketGetFlags(int fd) { return Kept(fcntl(fd, F_GETFL, 0)); }

// fcntl F_SETFL.
int Platform_SocketSetFlags(int fd, int flags) { return Kept(fcntl(fd, F_SETFL, flags)); }

// SO_RCVTIMEO, then SO_SNDTIMEO.
int Platform_SocketSetTimeouts(int fd, int readMs, int writeMs)
{
    // 1500 ms becomes 1 s and 500000 microseconds. Zero or less leaves both fields 0, which the
    // socket options take as no time-out.
    auto tv = [](int ms) {
        timeval t{};
        if (ms > 0) {
            t.tv_sec = ms / 1000;
            t.tv_usec = (ms % 1000) * 1000;
        }
        return t;
    };
    const timeval r = tv(readMs), w = tv(writeMs);
    int result = Kept(setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &r, sizeof r));
    // Skipped after a failure, so the kept error is the one that belongs to the returned result.
    if (result == 0)
        result = Kept(setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &w, sizeof w));
    return result;
}

// bind, stream descriptors with SO_REUSEADDR.
int Platform_SocketBind(int fd, PlatformAddress address)
{
    int kind = 0;
    socklen_t n = sizeof kind;
    // The kernel is asked for the kind because the caller passes only a descriptor. Datagram
    // sockets are left out, as on Linux this option would let several of them share one port.
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &kind, &n) == 0 && kind == SOCK_STREAM) {
        const int on = 1;
        // Has to come before bind to have an effect on it. Its own failure is not reported; the
        // result is that of bind.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    const sockaddr_in s = ToSockaddr(address);
    return Kept(bind(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s));
}

// getsockname.
bool Platform_SocketLocalAddress(int fd, PlatformAddress* out) { return AddressOf(getsockname, fd, out); }

// getpeername.
bool Platform_SocketPeerAddress(int fd, PlatformAddress* out) { return AddressOf(getpeername, fd, out); }

// listen.
int Platform_SocketListen(int fd, int backlog) { return Kept(listen(fd, backlog)); }

// accept.
int Platform_SocketAccept(int fd, PlatformAddress* peer)
{
    sockaddr_storage s{};
    socklen_t n = sizeof s;
    int client;
    do
        client = accept(fd, reinterpret_cast<sockaddr*>(&s), &n);
    while (client < 0 && errno == EINTR);
    // On a non-blocking listener with nobody waiting this is the ordinary way out, with EAGAIN
    // kept; Platform_SocketErrorIsInProgress tells it from a real failure.
    if (client < 0) {
        t_lastError = errno;
        return -1;
    }
    if (peer)
        *peer = FromSockaddr(s);
    return client;
}

// connect.
int Platform_SocketConnect(int fd, PlatformAddress to)
{
    const sockaddr_in s = ToSockaddr(to);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0)
        return kPlatformConnectDone;
    // EINPROGRESS is kept too, so the last error can be set although the attempt has not failed.
    t_lastError = errno;
    return errno == EINPROGRESS ? kPlatformConnectInProgress : kPlatformConnectFailed;
}

// poll for POLLOUT.
int Platform_SocketWaitWritable(int fd, int timeoutMs) { return WaitFor(fd, POLLOUT, timeoutMs); }

// poll for POLLIN.
int Platform_SocketWaitReadable(int fd, int timeoutMs) { return WaitFor(fd, POLLIN, timeoutMs); }

// getsockopt SO_ERROR.
int Platform_SocketPendingError(int fd)
{
    int error = 0;
    socklen_t n = sizeof error;
    // A failure of the query itself goes back as the result only and does not reach the thread's
    // slot.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &n) != 0)
        return errno ? errno : -1;
    return error;
}

// poll over the entries; a hang-up or error counts as readable (the read then finds out).
int Platform_SocketPoll(PlatformPollEntry* entries, size_t count, int timeoutMs)
{
    // Kept for each thread between calls, so repeated polling reuses the storage instead of
    // allocating each time.
    thread_local std::vector<pollfd> fds;
    fds.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // poll skips negative descriptors, so unused entries may stay in the array and both arrays
        // keep the same indexes.
        fds[i] = pollfd{entries[i].fd, POLLIN, 0};
        entries[i].readable = false;
    }
    int r;
    do
        r = poll(fds.data(), nfds_t(count), timeoutMs < 0 ? 0 : timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        t_lastError = errno;
        return -1;
    }
    for (size_t i = 0; i < count; ++i)
        entries[i].readable = entries[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    return r;
}

// recv.
long Platform_SocketRecv(int fd, void* bytes, size_t size, int flags)
{
    ssize_t r;
    do
        r = recv(fd, bytes, size, flags);
    while (r < 0 && errno == EINTR);
    return Kept(long(r));
}

// send without SIGPIPE.
long Platform_SocketSend(int fd, const void* bytes, size_t size, int flags)
{
    ssize_t r;
    // With MSG_NOSIGNAL a vanished peer gives -1 and EPIPE instead of a signal that would end the
    // process. A stream may take fewer bytes than asked; sending the rest is up to the caller.
    do
        r = send(fd, bytes, size, flags | MSG_NOSIGNAL);
    while (r < 0 && errno == EINTR);
    return Kept(long(r));
}

// recvfrom into an IPv4 sender.
long Platform_SocketRecvFrom(int fd, void* bytes, size_t size, int flags, PlatformAddress* from)
{
    sockaddr_storage s{};
    socklen_t n = sizeof s;
    ssize_t r;
    do
        r = recvfrom(fd, bytes, size, flags, reinterpret_cast<sockaddr*>(&s), &n);
    while (r < 0 && errno == EINTR);
    // A datagram may be empty, so a result of 0 still fills in the sender. On failure the caller's
    // address stays untouched.
    if (r >= 0 && from)
        *from = FromSockaddr(s);
    return Kept(long(r));
}

// sendto an IPv4 address without SIGPIPE.
long Platform_SocketSendTo(int fd, const void* bytes, size_t size, int flags, PlatformAddress to)
{
    const sockaddr_in s = ToSockaddr(to);
    ssize_t r;
    do
        r = sendto(fd, bytes, size, flags | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&s), sizeof s);
    while (r < 0 && errno == EINTR);
    return Kept(long(r));
}

// ioctl FIONREAD.
int Platform_SocketAvailable(int fd)
{
    int n = 0;
    // 0 covers failure as well as nothing waiting, so it cannot show that a peer has closed.
    if (fd < 0 || ioctl(fd, FIONREAD, &n) != 0)
        return 0;
    return n > 0 ? n : 0;
}

// The kept error.
int Platform_SocketLastError() { return t_lastError; }

// EINPROGRESS, EAGAIN, EWOULDBLOCK.
bool Platform_SocketErrorIsInProgress(int error)
{
    return error == EINPROGRESS || error == EAGAIN || error == EWOULDBLOCK;
}

// inet_aton on digits and dots only (so a name never takes this road).
bool Platform_ParseIPv4(const char* text, uint32_t* host)
{
    if (!text || !*text || std::strspn(text, "0123456789.") != std::strlen(text))
        return false;
    in_addr a{};
    if (inet_aton(text, &a) == 0)
        return false;
    *host = ntohl(a.s_addr);
    return true;
}

// getaddrinfo for IPv4; the first result.
int Platform_ResolveIPv4(const char* name, uint32_t* host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    const int r = getaddrinfo(name ? name : "", nullptr, &hints, &list);
    // The sign of resolver codes differs between C libraries, hence the flip: -2 is returned as 2.
    // They are not errno values and are not kept in the slot.
    if (r != 0)
        return r < 0 ? -r : r;
    // Starts as "not found", so a list without an IPv4 entry is no success and leaves host
    // unwritten.
    int result = EAI_NONAME < 0 ? -EAI_NONAME : EAI_NONAME;
    for (addrinfo* a = list; a; a = a->ai_next)
        if (a->ai_family == AF_INET && a->ai_addr) {
            *host = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
            result = 0;
            break;
        }
    // The address was copied out above, so the list can go on either outcome.
    freeaddrinfo(list);
    return result;
}

// "%d.%d.%d.%d".
void Platform_IPv4Text(uint32_t host, char* out, size_t size)
{
    std::snprintf(out, size, "%u.%u.%u.%u", (host >> 24) & 255u, (host >> 16) & 255u, (host >> 8) & 255u, host & 255u);
}

// socketpair(AF_UNIX).
bool Platform_SocketPair(bool datagram, int fds[2])
{
    // On success the caller owns both descriptors. A failure stays in errno and is not kept in the
    // slot.
    return socketpair(AF_UNIX, datagram ? SOCK_DGRAM : SOCK_STREAM, 0, fds) == 0;
}
