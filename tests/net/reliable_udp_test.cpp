// tests/net/reliable_udp_test.cpp: reliable UDP: the packet on the wire, delivery once,
// damaged and short packets, resends one a frame after three seconds up to their limit,
// acknowledgements that end the traffic and that only match their own peer.
#include "net_fixture.h"

#include "core/crc32.h"
#include "net/network.h"
#include "net/reliable_udp.h"
#include "net/socket.h"

namespace {

// A reliable-mode datagram: CRC, type, three zeros, then the id (types 1 and 2) and the body.
std::string RelyPacket(uint8_t type, uint32_t id, const std::string& body, bool withId = true)
{
    // Without the id the body starts at byte 8, with it at byte 12. The id argument is ignored
    // when withId is false.
    std::string rest = std::string(1, char(type)) + std::string(3, '\0') + (withId ? Word(id) : "") + body;
    // The checksum is taken over all that follows it, so the rest has to be complete first.
    return Word(Crc32_Buffer(rest.data(), int64_t(rest.size()))) + rest;
}

// Watches both ends: what a socket sends is read at a plain Peer or a second socket, and what it
// still holds is read from the Rely_ counts. The clock has no step here, so resends and
// acknowledgements fall due only when a test calls AdvanceClock.
class ReliableUdp : public NetTest {
protected:
    // A bound UDP socket with reliable UDP on; its port.
    int ReliableSocket(int* port)
    {
        const int id = int(Num("network_create_socket_ext", 1, 0));
        // Setting 2 switches reliable mode on for the socket; the last test uses 3 to switch it
        // off.
        EXPECT_EQ(Num("network_set_config", 2, id), 0);
        *port = Socket_BoundPort(Network_Entry(id)->socket, 0);
        return id;
    }
    // Datagrams that reach a peer within a short real wait.
    static std::vector<std::string> Drain(Peer& p, int waitMs = 30)
    {
        std::vector<std::string> got;
        // The wait starts afresh for each datagram, so this ends once waitMs passes in silence, or
        // at an empty datagram.
        for (std::string d = p.RecvFrom(nullptr, waitMs); !d.empty(); d = p.RecvFrom(nullptr, waitMs))
            got.push_back(d);
        return got;
    }
};

TEST_F(ReliableUdp, SendWrapsThePayloadInTwelveBytes)
{
    int port = 0, peerPort = 0;
    const int id = ReliableSocket(&port);
    Peer peer = Peer::Udp(&peerPort);
    const std::string payload(100, 'p');
    // The result counts the payload alone, although 112 bytes go out: 4 of CRC, 4 of type and
    // zeros, 4 of id, then the 100.
    EXPECT_EQ(Num("network_send_udp", id, "127.0.0.1", peerPort, MakeBuffer(payload), 100), 100);
    const std::string wire = peer.RecvFrom();
    ASSERT_EQ(wire.size(), 112u);
    EXPECT_EQ(wire, RelyPacket(1, 1, payload));
    // Nothing has acknowledged the packet yet, so it stays queued for sending again.
    EXPECT_EQ(Rely_QueuedCount(), 1);
    // network_send_udp_raw stays raw.
    EXPECT_EQ(Num("network_send_udp_raw", id, "127.0.0.1", peerPort, MakeBuffer("raw"), 3), 3);
    EXPECT_EQ(peer.RecvFrom(), "raw");
}

TEST_F(ReliableUdp, DuplicatesAreDeliveredOnceAndDamageIsDropped)
{
    int port = 0, peerPort = 0;
    const int id = ReliableSocket(&port);
    Peer peer = Peer::Udp(&peerPort);
    const std::string packet = RelyPacket(1, 7, "payload");
    peer.SendTo(port, packet);
    peer.SendTo(port, packet);
    std::string damaged = RelyPacket(1, 8, "other");
    // Flips one bit of the stored CRC and leaves the rest as it was, so only the checksum can turn
    // this packet away.
    damaged[0] = char(damaged[0] ^ 0x40);
    peer.SendTo(port, damaged);
    peer.SendTo(port, RelyPacket(0, 0, "plain", false));
    ASSERT_TRUE(TickUntilEvents(2));
    // Four datagrams went out and two events are expected; the extra time lets a wrong third one
    // show itself.
    TickFor(20);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].bytes, "payload");
    EXPECT_EQ(events()[0].N("id"), id);
    EXPECT_EQ(events()[1].bytes, "plain");
    const std::string from = "127.0.0.1:" + std::to_string(peerPort);
    EXPECT_TRUE(debugLog().Contains("Already received packet 7 from " + from + "\n"));
    EXPECT_TRUE(debugLog().Contains("RELY: crc on incoming packet from " + from + " does not match, discarding!\n"));
    // Id 7 is acknowledged once the acknowledgement time has passed.
    AdvanceClock(1100000);
    Tick();
    // An acknowledgement is a packet of type 2 with an id of its own, here 1, and the received ids
    // as its body. 7 is listed once although it came twice, the damaged 8 is absent, and the type
    // 0 packet has no id to list.
    EXPECT_EQ(peer.RecvFrom(), RelyPacket(2, 1, Word(7)));
}

TEST_F(ReliableUdp, UnacknowledgedPacketsAreSentAgainOneAFrameUpToTheirLimit)
{
    int port = 0, peerPort = 0;
    const int id = ReliableSocket(&port);
    Peer peer = Peer::Udp(&peerPort);
    Call("network_send_udp", id, "127.0.0.1", peerPort, MakeBuffer("one"), 3);
    Call("network_send_udp", id, "127.0.0.1", peerPort, MakeBuffer("two"), 3);
    ASSERT_EQ(Drain(peer).size(), 2u);
    // 2.9 seconds is just short of the resend time, and the 0.2 added below makes 3.1.
    AdvanceClock(2900000);
    Tick();
    EXPECT_TRUE(Drain(peer).empty());
    AdvanceClock(200000);
    Tick();
    std::vector<std::string> again = Drain(peer);
    // Both packets are due, but a tick sends only one again, the older first; the other has to
    // wait for the next tick.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], RelyPacket(1, 1, "one"));
    Tick();
    again = Drain(peer);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], RelyPacket(1, 2, "two"));
    Tick();
    EXPECT_TRUE(Drain(peer).empty());

    // Each is sent again every three seconds until the limit, then given up.
    for (int round = 1; round < kRelyMaxResends; ++round) {
        // Both packets were already sent again once above, so the rounds start at 1: with a limit
        // of 10, nine rounds bring each to ten resends. Two ticks are needed because a tick
        // resends only one packet.
        AdvanceClock(3100000);
        Tick(2);
        EXPECT_EQ(Drain(peer, 10).size(), 2u) << round;
    }
    AdvanceClock(3100000);
    // Due once more but at the limit, so both packets leave the queue without being sent.
    Tick(2);
    EXPECT_TRUE(Drain(peer, 10).empty());
    EXPECT_EQ(Rely_QueuedCount(), 0);
    EXPECT_TRUE(debugLog().Contains("not acknowledged after 10 resends, given up"));
}

TEST_F(ReliableUdp, OneAcknowledgementEndsTheTraffic)
{
    int portA = 0, portB = 0;
    const int a = ReliableSocket(&portA);
    const int b = ReliableSocket(&portB);
    EXPECT_EQ(Num("network_send_udp", a, "localhost", portB, MakeBuffer("hello"), 5), 5);
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].N("id"), b);
    // The record is kept by the sender's address and port: b owes one acknowledgement to a, whose
    // name "localhost" was resolved on sending.
    EXPECT_EQ(Rely_PendingAckCount(b, "127.0.0.1", portA), 1);
    AdvanceClock(1100000);
    Tick();  // b acknowledges
    ASSERT_TRUE(TickUntil([] { return Rely_QueuedCount() == 0; }));
    EXPECT_EQ(Rely_PendingAckCount(b, "127.0.0.1", portA), 0);
    EXPECT_EQ(Rely_PendingAckCount(a, "127.0.0.1", portB), -1);  // an acknowledgement is not recorded
    // Eight rounds of 1.1 seconds make 8.8, well past the resend and acknowledgement times, so two
    // sockets that kept answering each other's acknowledgements would be caught.
    for (int i = 0; i < 8; ++i) {
        AdvanceClock(1100000);
        TickFor(5);
    }
    EXPECT_EQ(Rely_QueuedCount(), 0);
    EXPECT_EQ(Socket_Available(Network_Entry(a)->socket), 0);
    EXPECT_EQ(Socket_Available(Network_Entry(b)->socket), 0);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(ReliableUdp, AnAcknowledgementOnlyClearsPacketsSentToItsSender)
{
    int port = 0, peerPort = 0, strangerPort = 0;
    const int id = ReliableSocket(&port);
    Peer peer = Peer::Udp(&peerPort), stranger = Peer::Udp(&strangerPort);
    Call("network_send_udp", id, "127.0.0.1", peerPort, MakeBuffer("data"), 4);
    ASSERT_EQ(Rely_QueuedCount(), 1);
    // The id is right and the CRC is good. Only the port differs from the peer's, and that must be
    // enough to leave the packet queued.
    stranger.SendTo(port, RelyPacket(2, 50, Word(1)));
    TickFor(20);
    EXPECT_EQ(Rely_QueuedCount(), 1);
    peer.SendTo(port, RelyPacket(2, 51, Word(1)));
    ASSERT_TRUE(TickUntil([] { return Rely_QueuedCount() == 0; }));
    EXPECT_TRUE(events().empty());  // acknowledgements never reach scripts
}

TEST_F(ReliableUdp, ShortAndUnknownPacketsAreDropped)
{
    int port = 0, peerPort = 0;
    ReliableSocket(&port);
    Peer peer = Peer::Udp(&peerPort);
    peer.SendTo(port, RelyPacket(1, 3, "", true).substr(0, 9));  // a reliable packet cut short
    std::string nine = RelyPacket(1, 0, "", false) + "x";           // 9 bytes with a good CRC
    peer.SendTo(port, nine);
    peer.SendTo(port, "abc");
    // The CRC is correct here, so it is the type, 9, that gets the packet dropped.
    peer.SendTo(port, RelyPacket(9, 1, "?"));
    // Sent last on purpose: once its event has come, the bad packets in front of it have been read
    // and have not held up the socket.
    peer.SendTo(port, RelyPacket(0, 0, "ok", false));
    ASSERT_TRUE(TickUntilEvents(1));
    TickFor(20);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].bytes, "ok");
    EXPECT_TRUE(debugLog().Contains("(too short).  discarding!"));
    EXPECT_TRUE(debugLog().Contains("(unknown type).  discarding!"));
}

TEST_F(ReliableUdp, SwitchedOffSocketsStillSendTheirQueue)
{
    int port = 0, peerPort = 0;
    const int id = ReliableSocket(&port);
    Peer peer = Peer::Udp(&peerPort);
    Call("network_send_udp", id, "127.0.0.1", peerPort, MakeBuffer("kept"), 4);
    Call("network_set_config", 3, id);
    // With reliable mode off the same call adds the framing header instead, and its result counts
    // it: 12 + 10 = 22.
    EXPECT_EQ(Num("network_send_udp", id, "127.0.0.1", peerPort, MakeBuffer("now framed"), 10), 22);
    ASSERT_EQ(Drain(peer).size(), 2u);
    AdvanceClock(3100000);
    Tick();
    const std::vector<std::string> again = Drain(peer);
    // Only "kept" was queued, while the mode was on; the framed datagram is sent once and
    // forgotten.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], RelyPacket(1, 1, "kept"));
}

}  // namespace
