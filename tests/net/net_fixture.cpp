// tests/net/net_fixture.cpp: the networking tests' fixture, recorder, fake clock and peers.
#include "net_fixture.h"

#include "core/clock.h"
#include "core/console.h"
#include "ds/ds_handles.h"
#include "ds/ds_map.h"
#include "io/async_request.h"
#include "io/buffer.h"
#include "io/buffer_builtins.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/network_builtins.h"
#include "net/reliable_udp.h"
#include "net/server.h"
#include "net/socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

// Runs the network layer and its peers in one process: the test calls Network_Tick, the layer
// reports through Record, and plain sockets play the other side. Record is a static function, so
// s_current leads it to the live fixture. The constructor installs the clock, settings, console
// and performer, and the destructor takes them away after shutting the network down. Waits are
// measured with steady_clock, because the fake clock stands still unless a test moves it.
NetTest* NetTest::s_current = nullptr;

namespace {
// In microseconds. It runs on from one test to the next; the constructor puts back only the step.
std::atomic<int64_t> s_fakeNow{1000000000};
std::atomic<int64_t> s_fakeStep{0};

// fetch_add returns the value before the addition, so the step is added again to give the new
// reading. From 1000000000 with a step of 1000, the call stores and returns 1000001000.
int64_t FakeNow() { return s_fakeNow.fetch_add(s_fakeStep) + s_fakeStep; }

// 127.0.0.1 at a port.
sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The port a descriptor is bound to.
int BoundPort(int fd)
{
    // Needed after a bind to port 0, where the system makes the choice. If getsockname fails, the
    // zeroed address gives 0.
    sockaddr_in a{};
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// Waits for readability.
bool WaitIn(int fd, int ms)
{
    // poll also reports a hang-up or an error, so true means that a read will not block, not that
    // there are bytes to read.
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}
}  // namespace

double NetEvent::N(const std::string& key) const
{
    // NaN is unequal to every number, so a comparison with a missing key fails instead of matching
    // a default 0.
    auto it = num.find(key);
    return it == num.end() ? std::nan("") : it->second;
}

Peer::~Peer() { Close(); }

Peer& Peer::operator=(Peer&& o) noexcept
{
    // Without the self check, Close would end the very descriptor being kept. Setting the source
    // to -1 leaves one owner to close it.
    if (this != &o) {
        Close();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

Peer Peer::Connect(int port)
{
    Peer p(socket(AF_INET, SOCK_STREAM, 0));
    const sockaddr_in a = Loopback(port);
    // The system completes the connection once the listener's backlog takes it, before any accept,
    // so a test can connect first and tick afterwards on the same thread.
    if (connect(p.fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        p.Close();
    return p;
}

Peer Peer::Listen(int* port, int backlog)
{
    Peer p(socket(AF_INET, SOCK_STREAM, 0));
    const sockaddr_in a = Loopback(0);
    bind(p.fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    listen(p.fd_, backlog);
    *port = BoundPort(p.fd_);
    return p;
}

Peer Peer::Udp(int* port)
{
    Peer p(socket(AF_INET, SOCK_DGRAM, 0));
    const sockaddr_in a = Loopback(0);
    bind(p.fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    *port = BoundPort(p.fd_);
    return p;
}

Peer Peer::Accept()
{
    // accept on its own would block for ever if nobody connected; after two seconds the caller
    // gets an invalid Peer instead.
    if (!WaitIn(fd_, 2000))
        return Peer();
    return Peer(accept(fd_, nullptr, nullptr));
}

void Peer::Send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a broken
        // connection into an error result, where SIGPIPE would end the test process.
        const ssize_t r = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (r <= 0)
            return;
        done += size_t(r);
    }
}

void Peer::SendTo(int port, const std::string& bytes)
{
    const sockaddr_in a = Loopback(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
}

std::string Peer::Recv(int waitMs, size_t min)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // min is when to stop, not a cap: one recv may bring more than was asked for, and all of it is
    // returned. A min of 0 reads nothing.
    while (got.size() < min) {
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0 || !WaitIn(fd_, left))
            break;
        char b[65536];
        const ssize_t r = recv(fd_, b, sizeof b, 0);
        if (r <= 0)
            break;
        got.append(b, size_t(r));
    }
    return got;
}

std::string Peer::RecvFrom(int* fromPort, int waitMs)
{
    if (!WaitIn(fd_, waitMs))
        return "";
    char b[65536];
    sockaddr_in a{};
    socklen_t n = sizeof a;
    const ssize_t r = recvfrom(fd_, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&a), &n);
    if (fromPort)
        *fromPort = ntohs(a.sin_port);
    // An empty datagram and a time-out look the same to the caller: both give "".
    return r > 0 ? std::string(b, size_t(r)) : std::string();
}

bool Peer::SeesClose(int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!WaitIn(fd_, 20))
            continue;
        // Bytes sent before the close arrive ahead of it, so they are read and thrown away. Zero
        // is an orderly close, and a negative result, such as a reset, counts as closed too.
        char b[4096];
        const ssize_t r = recv(fd_, b, sizeof b, 0);
        if (r <= 0)
            return true;
    }
    return false;
}

void Peer::Reset()
{
    // Lingering switched on with a time of zero makes close send a reset.
    const linger l{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    Close();
}

void Peer::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

std::string Bytes(const char* text, size_t n) { return std::string(text, n); }

std::string Word(uint32_t v)
{
    std::string w(4, '\0');
    // Lowest byte first whatever the machine's own order: 0xDEADC0DE becomes DE C0 AD DE.
    for (int b = 0; b < 4; ++b)
        w[size_t(b)] = char(uint8_t(v >> (8 * b)));
    return w;
}

// The last word counts the payload without these 12 bytes, so FrameHeader(5) goes before "hello".
std::string FrameHeader(uint32_t size) { return Word(0xDEADC0DEu) + Word(12) + Word(size); }

// Sixteen bytes, the number its third word holds; the confirmation below follows the same pattern
// with 12.
std::string LoginAnswer() { return Word(0xC1A55E5Du) + Word(0x5D0A7A11u) + Word(16) + Word(0); }

std::string LoginConfirmation() { return Word(0xA11C1EA2u) + Word(0x5C0FF1E5u) + Word(12); }

// Builtins once; a fresh clock, settings and recorder for each test.
NetTest::NetTest() : savedDebug_(g_DebugConsole)
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterBufferBuiltins();
        RegisterNetworkBuiltins();
    }
    g_DebugConsole = &debug_;
    s_fakeStep = 0;
    Time_SetSource(FakeNow, nullptr);
    Time_ResetBase();
    g_NetworkSettings = NetworkSettings{};
    // Must come after the defaults are restored, which would overwrite it.
    g_NetworkSettings.loopbackOnly = true;
    g_RelySettings = RelySettings{};
    s_current = this;
    Network_SetEventPerformer(Record);
}

// Everything the test left is destroyed.
NetTest::~NetTest()
{
    // Goes first, so that an event performed during the shutdown would still find Record, the maps
    // and the buffers in place.
    Network_Shutdown();
    Network_SetEventPerformer(nullptr);
    s_current = nullptr;
    DsFreeAll();
    buffer_free_all();
    Time_SetSource(nullptr, nullptr);
    g_DebugConsole = savedDebug_;
}

// Copies the map (and a data event's bytes) while the event runs, then runs the action.
void NetTest::Record(bool roomFiltered)
{
    NetTest* t = s_current;
    if (!t)
        return;
    NetEvent e;
    e.roomFiltered = roomFiltered;
    e.map = g_AsyncLoadMap;
    if (CDS_Map* m = GetDsMap(g_AsyncLoadMap))
        for (DsMapNode* n = m->FindFirst(); n; n = m->FindNext(&n->key)) {
            const std::string key = n->key.pStr && n->key.pStr->m_text ? n->key.pStr->m_text : "";
            if (rvalue_kind(&n->value) == VALUE_STRING)
                e.text[key] = n->value.pStr && n->value.pStr->m_text ? n->value.pStr->m_text : "";
            else
                e.num[key] = n->value.val;
        }
    // If the buffer is gone, bytes stays empty. A negative size is raised to 0, since it would
    // become a huge size_t.
    if (e.type() == kNetEventData)
        if (IBuffer* b = buffer_get(int(e.N("buffer"))))
            e.bytes.assign(reinterpret_cast<const char*>(b->m_pAlignedData), size_t(std::max(0, int(e.N("size")))));
    // Stored before the action runs, so the action finds its own event in events(), and events it
    // causes are recorded after it.
    t->events_.push_back(e);
    if (t->onEvent)
        t->onEvent(t->events_.back());
}

void NetTest::Tick(int n)
{
    for (int i = 0; i < n; ++i)
        Network_Tick();
}

bool NetTest::TickUntil(const std::function<bool()>& pred)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        Network_Tick();
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A last look after the deadline, without another tick.
    return pred();
}

bool NetTest::TickUntilEvents(size_t n)
{
    return TickUntil([&] { return events_.size() >= n; });
}

void NetTest::TickFor(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        Network_Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int NetTest::MakeBuffer(const std::string& bytes)
{
    // Asks for at least one byte, so empty input still gets a buffer.
    const int handle = buffer_new(int(std::max<size_t>(bytes.size(), 1)), buffer_fixed, 1);
    if (!bytes.empty())
        std::memcpy(buffer_get(handle)->m_pAlignedData, bytes.data(), bytes.size());
    return handle;
}

int NetTest::ServerPort(int id)
{
    NetworkEntry* e = Network_Entry(id);
    // -1 covers a missing entry, one that is no server, and a server without a listener.
    return e && e->server && e->server->listener ? e->server->listener->port : -1;
}

Peer NetTest::ConnectRaw(int* id)
{
    int port = 0;
    // Kept in a member so that the listener outlives this call. Its backlog holds the connection
    // until Accept, which lets one thread play both sides.
    listener_ = Peer::Listen(&port);
    *id = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect_raw", *id, "127.0.0.1", port), 0);
    return listener_.Accept();
}

void NetTest::SetClockStep(int64_t step) { s_fakeStep = step; }

void NetTest::AdvanceClock(int64_t micros) { s_fakeNow += micros; }
