// net/reliable_udp.h: reliable UDP, switched on per socket by network_set_config option 2.
// Each datagram is {u32 CRC-32 of the rest, u8 type (0 plain, 1 reliable data, 2
// acknowledgement), 3 zero bytes}, then the payload (type 0), or a u32 packet id followed by
// the payload (type 1) or by the acknowledged ids (type 2). The receiver checks the CRC, drops
// duplicates and acknowledges what it received in batches; the sender sends again, one packet
// a frame, what was not acknowledged. Acknowledgements are not acknowledged themselves, match
// only packets sent to the peer they come from, and the peer list and the resend queue are
// bounded: old peers expire and a packet is given up after a number of resends. Log lines
// carry the tag "RELY:".
#pragma once
#include <cstdint>

// Packet types.
enum : uint8_t { kRelyPlain = 0, kRelyData = 1, kRelyAck = 2 };
inline constexpr int32_t kRelyPlainHeaderBytes = 8;
inline constexpr int32_t kRelyHeaderBytes = 12;
// Ids a peer record remembers, and the ids that can wait for acknowledgement at once.
inline constexpr int32_t kRelyRingSlots = 255;
// Bounds of the lists.
inline constexpr int32_t kRelyMaxPeers = 256;
inline constexpr int32_t kRelyMaxQueued = 1024;
inline constexpr int32_t kRelyMaxResends = 10;
inline constexpr int64_t kRelyPeerExpiryMicros = 60000000;

// The timers, in seconds.
struct RelySettings {
    float resendTime = 3.0f;
    float ackTime = 1.0f;
};
extern RelySettings g_RelySettings;

// Sends size bytes from the start of a buffer as a reliable packet and queues it for resends:
// the payload bytes sent, -4 when the send reported 12 bytes or fewer, or a negative failure r
// as r - 12.
int32_t ReliableUdpSend(int32_t socketId, const char* host, int32_t port, int32_t buffer, int32_t size);
// Checks one received datagram: the offset of its payload, or -1 when nothing is to be
// delivered (damaged, too short, a duplicate, an acknowledgement or an unknown type).
int32_t ReliableUdpReceive(int32_t socketId, const uint8_t* bytes, int32_t length, const char* address, int32_t port);
// Records an incoming id of a peer; false for a duplicate (which is acknowledged again).
bool Rely_NoteReceived(int32_t socketId, const char* address, int32_t port, uint32_t packetId);
// The timers: batched acknowledgements, one resend a frame, expired peers. Once a frame, at
// the end of the network tick.
void Network_ReliableTick();
// Frees the peer list and the resend queue.
void Rely_FreeAll();

// What the lists hold (tests and diagnostics).
int32_t Rely_PeerCount();
int32_t Rely_QueuedCount();
// The ids waiting for acknowledgement at a peer, -1 when there is no such peer.
int32_t Rely_PendingAckCount(int32_t socketId, const char* address, int32_t port);
