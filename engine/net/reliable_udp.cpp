// net/reliable_udp.cpp: reliable UDP's packets, its peer records and resend queue, and its
// timers.
#include "net/reliable_udp.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/crc32.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/socket.h"
#include "net/socket_framing.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

RelySettings g_RelySettings;

namespace {
// One sender heard from on one socket: the ring of its last ids and the ones waiting for
// acknowledgement (from the read position up to the write position).
struct RelyPeer {
    std::string address;
    int32_t port = 0;
    int32_t socketId = -1;
    uint32_t ring[kRelyRingSlots] = {};
    uint8_t read = 0, write = 0;
    int64_t lastAck = 0;    // when its ids were last acknowledged
    int64_t lastHeard = 0;  // when its last packet came
};

// A sent packet waiting for its acknowledgement.
struct RelyQueued {
    uint32_t id = 0;
    std::vector<uint8_t> bytes;  // the whole packet, header included
    std::string address;         // the dotted address it went to
    int32_t port = 0;
    int32_t socketId = -1;
    int64_t sent = 0;
    int32_t resends = 0;
};

std::vector<RelyPeer> s_peers;
std::deque<RelyQueued> s_queue;
uint32_t s_nextId = 1;

// Seconds between two clock readings, as the timers compare them.
float Elapsed(int64_t now, int64_t then) { return float(now - then) * 0.000001f; }

// Ids waiting at a peer.
int32_t Waiting(const RelyPeer& p) { return (int32_t(p.write) - int32_t(p.read) + kRelyRingSlots) % kRelyRingSlots; }

// Whether an id is among the waiting ones.
bool IsWaiting(const RelyPeer& p, uint32_t id)
{
    for (int32_t i = p.read; i != p.write; i = (i + 1) % kRelyRingSlots)
        if (p.ring[i] == id)
            return true;
    return false;
}

// A packet of a type with an id, its CRC over everything after the first word.
std::vector<uint8_t> BuildPacket(uint8_t type, uint32_t id, const void* body, int32_t size)
{
    std::vector<uint8_t> p(size_t(kRelyHeaderBytes + size), 0);
    p[4] = type;
    for (int b = 0; b < 4; ++b)
        p[8 + b] = uint8_t(id >> (8 * b));
    if (size > 0)
        std::memcpy(p.data() + kRelyHeaderBytes, body, size_t(size));
    const uint32_t crc = Crc32_Buffer(p.data() + 4, int64_t(p.size()) - 4);
    for (int b = 0; b < 4; ++b)
        p[b] = uint8_t(crc >> (8 * b));
    return p;
}

// The datagram through the entry's endpoint without a framing header; -1 for a bad entry.
int32_t SendRaw(int32_t socketId, const char* host, int32_t port, const std::vector<uint8_t>& bytes)
{
    NetworkEntry* e = Network_LiveEntry(socketId);
    qxSocket* endpoint = e ? Network_Endpoint(e) : nullptr;
    if (!endpoint)
        return -1;
    return Socket_SendDatagram(endpoint, host, port, bytes.data(), int32_t(bytes.size()), false);
}

// An acknowledgement of the waiting ids; never queued, so never acknowledged in its turn.
void SendAck(RelyPeer& p, int64_t now)
{
    std::vector<uint8_t> ids;
    for (int32_t i = p.read; i != p.write; i = (i + 1) % kRelyRingSlots)
        for (int b = 0; b < 4; ++b)
            ids.push_back(uint8_t(p.ring[i] >> (8 * b)));
    const std::vector<uint8_t> packet = BuildPacket(kRelyAck, s_nextId++, ids.data(), int32_t(ids.size()));
    SendRaw(p.socketId, p.address.c_str(), p.port, packet);
    p.read = p.write;
    p.lastAck = now;
}

// The id put up for acknowledgement; a full ring is acknowledged at once.
void PushWaiting(RelyPeer& p, uint32_t id, int64_t now)
{
    p.ring[p.write] = id;
    p.write = uint8_t((p.write + 1) % kRelyRingSlots);
    if (Waiting(p) >= kRelyRingSlots - 1)
        SendAck(p, now);
}

// The peer record of a sender on a socket, or null.
RelyPeer* FindPeer(int32_t socketId, const char* address, int32_t port)
{
    for (RelyPeer& p : s_peers)
        if (p.socketId == socketId && p.port == port && p.address == address)
            return &p;
    return nullptr;
}

// Frees the first queued packet with the id that went to that peer; true when there was one.
bool RemoveQueued(uint32_t id, int32_t socketId, const char* address, int32_t port)
{
    for (auto it = s_queue.begin(); it != s_queue.end(); ++it)
        if (it->id == id && it->socketId == socketId && it->port == port && it->address == address) {
            s_queue.erase(it);
            return true;
        }
    return false;
}

// The "too short" and "unknown type" lines.
int32_t Malformed(const char* address, int32_t port, const char* why)
{
    g_DebugConsole->Output("RELY: malformed packet from %s:%d (%s).  discarding!\n", address, port, why);
    return -1;
}
}  // namespace

// Packet built, sent and queued.
int32_t ReliableUdpSend(int32_t socketId, const char* host, int32_t port, int32_t buffer, int32_t size)
{
    const IBuffer* source = buffer_get(buffer);
    if (!source || size < 0 || size > source->m_Size)
        return -1 - kRelyHeaderBytes;
    const uint32_t id = s_nextId++;
    std::vector<uint8_t> packet = BuildPacket(kRelyData, id, source->m_pAlignedData, size);
    const int32_t raw = SendRaw(socketId, host, port, packet);
    char address[64];
    if (Socket_ResolveToText(host, address, sizeof address)) {
        if (int32_t(s_queue.size()) >= kRelyMaxQueued) {
            const RelyQueued& oldest = s_queue.front();
            g_DebugConsole->Output("RELY: resend queue full, packet %u to %s:%d given up\n", oldest.id,
                                   oldest.address.c_str(), oldest.port);
            s_queue.pop_front();
        }
        RelyQueued q;
        q.id = id;
        q.bytes = std::move(packet);
        q.address = address;
        q.port = port;
        q.socketId = socketId;
        q.sent = Time_Now();
        s_queue.push_back(std::move(q));
    }
    if (raw > kRelyHeaderBytes)
        return raw - kRelyHeaderBytes;
    return raw >= 0 ? -4 : raw - kRelyHeaderBytes;
}

// CRC, length and type checked; duplicates and acknowledgements stop here.
int32_t ReliableUdpReceive(int32_t socketId, const uint8_t* bytes, int32_t length, const char* address, int32_t port)
{
    if (!address)
        address = "";
    if (!bytes || length < kRelyPlainHeaderBytes)
        return Malformed(address, port, "too short");
    if (Crc32_Buffer(bytes + 4, int64_t(length) - 4) != Frame_Word(bytes)) {
        g_DebugConsole->Output("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
        return -1;
    }
    switch (bytes[4]) {
    case kRelyPlain:
        return kRelyPlainHeaderBytes;
    case kRelyData:
        if (length < kRelyHeaderBytes)
            return Malformed(address, port, "too short");
        return Rely_NoteReceived(socketId, address, port, Frame_Word(bytes + 8)) ? kRelyHeaderBytes : -1;
    case kRelyAck:
        if (length < kRelyHeaderBytes)
            return Malformed(address, port, "too short");
        for (int32_t at = kRelyHeaderBytes; at + 4 <= length; at += 4)
            RemoveQueued(Frame_Word(bytes + at), socketId, address, port);
        return -1;
    default:
        return Malformed(address, port, "unknown type");
    }
}

// A new id goes into the peer's ring; a duplicate is logged and put up for acknowledgement
// again (its first acknowledgement may have been lost).
bool Rely_NoteReceived(int32_t socketId, const char* address, int32_t port, uint32_t packetId)
{
    const int64_t now = Time_Now();
    RelyPeer* p = FindPeer(socketId, address, port);
    if (p) {
        p->lastHeard = now;
        for (uint32_t id : p->ring)
            if (id == packetId) {
                g_DebugConsole->Output("Already received packet %d from %s:%d\n", int32_t(packetId), address, port);
                if (!IsWaiting(*p, packetId))
                    PushWaiting(*p, packetId, now);
                return false;
            }
    } else {
        if (int32_t(s_peers.size()) >= kRelyMaxPeers) {
            g_DebugConsole->Output("RELY: too many peers, forgetting %s:%d\n", s_peers.front().address.c_str(),
                                   s_peers.front().port);
            s_peers.erase(s_peers.begin());
        }
        s_peers.emplace_back();
        p = &s_peers.back();
        p->address = address;
        p->port = port;
        p->socketId = socketId;
        p->lastAck = now;
        p->lastHeard = now;
    }
    PushWaiting(*p, packetId, now);
    return true;
}

// Acknowledgements due, one resend, expired peers.
void Network_ReliableTick()
{
    const int64_t now = Time_Now();
    for (RelyPeer& p : s_peers)
        if (Elapsed(now, p.lastAck) > g_RelySettings.ackTime && Waiting(p) > 0)
            SendAck(p, now);
    while (!s_queue.empty() && Elapsed(now, s_queue.front().sent) > g_RelySettings.resendTime) {
        RelyQueued q = std::move(s_queue.front());
        s_queue.pop_front();
        if (q.resends >= kRelyMaxResends) {
            g_DebugConsole->Output("RELY: packet %u to %s:%d not acknowledged after %d resends, given up\n", q.id,
                                   q.address.c_str(), q.port, q.resends);
            continue;
        }
        if (SendRaw(q.socketId, q.address.c_str(), q.port, q.bytes) >= 0) {
            q.sent = now;
            q.resends++;
            s_queue.push_back(std::move(q));
            break;
        }
    }
    for (size_t i = s_peers.size(); i-- > 0;)
        if (Waiting(s_peers[i]) == 0 && now - s_peers[i].lastHeard > kRelyPeerExpiryMicros)
            s_peers.erase(s_peers.begin() + std::ptrdiff_t(i));
}

// Both lists emptied; ids count from 1 again.
void Rely_FreeAll()
{
    s_peers.clear();
    s_peers.shrink_to_fit();
    s_queue.clear();
    s_queue.shrink_to_fit();
    s_nextId = 1;
}

// Sizes.
int32_t Rely_PeerCount() { return int32_t(s_peers.size()); }
int32_t Rely_QueuedCount() { return int32_t(s_queue.size()); }

int32_t Rely_PendingAckCount(int32_t socketId, const char* address, int32_t port)
{
    const RelyPeer* p = FindPeer(socketId, address ? address : "", port);
    return p ? Waiting(*p) : -1;
}
