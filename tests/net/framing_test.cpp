// tests/net/framing_test.cpp: packet framing and the handshake: reassembly of framed packets
// over ticks (also when the header itself is split), packets that arrive together, unframed
// bytes, datagrams with and without a header, the blocking handshake's five-second limit and
// the non-blocking handshake's record sizes.
#include "net_fixture.h"

#include "core/clock.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/socket.h"
#include "net/socket_framing.h"

#include <chrono>
#include <thread>

namespace {

class Framing : public NetTest {
protected:
    // Waits (real time) until at least n bytes wait on an entry's socket.
    static bool Waiting(int id, int n)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Socket_Available(Network_Entry(id)->socket) >= n)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // A client started with the non-blocking handshake; the listener's side of it.
    Peer StartHandshake(int* id)
    {
        int port = 0;
        listener_ = Peer::Listen(&port);
        Call("network_set_config", 1, 1);
        *id = int(Num("network_create_socket", 0));
        EXPECT_EQ(Num("network_connect", *id, "127.0.0.1", port), 0);
        Peer server = listener_.Accept();
        Tick(2);  // the connect completes; the handshake starts waiting for the greeting
        return server;
    }
};

TEST_F(Framing, FramedPacketOverThreeTicksIsOneEventWithoutTheHeader)
{
    int id = 0;
    Peer server = ConnectRaw(&id);
    const std::string payload = "0123456789abcdefghij";
    const std::string packet = FrameHeader(uint32_t(payload.size())) + payload;
    const size_t cuts[] = {15, 22, packet.size()};
    size_t at = 0;
    for (size_t cut : cuts) {
        server.Send(packet.substr(at, cut - at));
        at = cut;
        ASSERT_TRUE(Waiting(id, 1));
        Tick();
        if (cut < packet.size()) {
            EXPECT_TRUE(events().empty()) << "after " << cut << " bytes";
        }
    }
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].type(), 3);
    EXPECT_EQ(events()[0].N("id"), id);
    EXPECT_EQ(events()[0].N("size"), double(payload.size()));
    EXPECT_EQ(events()[0].bytes, payload);
    EXPECT_FALSE(events()[0].roomFiltered);
    // The data event's buffer is gone once the event is over.
    EXPECT_EQ(buffer_get(int(events()[0].N("buffer"))), nullptr);
}

TEST_F(Framing, TwoPacketsTogetherAreTwoEventsInOrder)
{
    int id = 0;
    Peer server = ConnectRaw(&id);
    server.Send(FrameHeader(3) + "one" + FrameHeader(5) + "three");
    ASSERT_TRUE(Waiting(id, 12 + 3 + 12 + 5));
    Tick();
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0].bytes, "one");
    EXPECT_EQ(events()[1].bytes, "three");
    EXPECT_EQ(events()[0].map, events()[1].map);  // one map, emptied for each event
    EXPECT_EQ(events()[1].text.at("ip"), "127.0.0.1");
}

TEST_F(Framing, UnframedBytesComeAsTheyAre)
{
    int id = 0;
    Peer server = ConnectRaw(&id);
    server.Send("hello");
    ASSERT_TRUE(Waiting(id, 5));
    Tick();
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].N("size"), 5);
    EXPECT_EQ(events()[0].bytes, "hello");
}

TEST_F(Framing, DatagramsLoseTheirHeaderOnlyWhenTheyHaveOne)
{
    const int id = int(Num("network_create_socket_ext", 1, 0));
    ASSERT_GE(id, 0);
    const int port = Socket_BoundPort(Network_Entry(id)->socket, 0);
    int peerPort = 0;
    Peer peer = Peer::Udp(&peerPort);
    peer.SendTo(port, FrameHeader(4) + "ping");
    peer.SendTo(port, "raw datagram");
    ASSERT_TRUE(TickUntilEvents(2));
    EXPECT_EQ(events()[0].bytes, "ping");
    EXPECT_EQ(events()[1].bytes, "raw datagram");
    EXPECT_EQ(events()[1].N("port"), peerPort);  // the sender of that datagram
    EXPECT_EQ(events()[1].text.at("ip"), "127.0.0.1");

    // network_send_udp frames, network_send_udp_raw does not.
    const int b = MakeBuffer("pong");
    EXPECT_EQ(Num("network_send_udp", id, "127.0.0.1", peerPort, b, 4), 16);
    EXPECT_EQ(peer.RecvFrom(), FrameHeader(4) + "pong");
    EXPECT_EQ(Num("network_send_udp_raw", id, "localhost", peerPort, b, 4), 4);
    EXPECT_EQ(peer.RecvFrom(), "pong");
    // A host that does not resolve is a failure.
    EXPECT_LT(Num("network_send_udp", id, "bad host!", peerPort, b, 4), 0);
}

TEST_F(Framing, BlockingHandshakeGivesUpFiveSecondsAfterTheConnect)
{
    int port = 0;
    Peer silent = Peer::Listen(&port);  // accepts in the backlog, never greets
    Call("network_set_config", 0, 60000);
    const int id = int(Num("network_create_socket", 0));
    SetClockStep(50000);  // every clock reading moves on 50 ms
    const int64_t start = Time_Now();
    EXPECT_EQ(Num("network_connect", id, "127.0.0.1", port), -1);
    const int64_t waited = Time_Now() - start;
    SetClockStep(0);
    EXPECT_GT(waited, 5000000);
    EXPECT_LT(waited, 5200000);
    EXPECT_EQ(Network_Entry(id)->socket->descriptor, -1);
}

TEST_F(Framing, NonBlockingHandshakeFailsOnTwentyGreetingBytes)
{
    int id = 0;
    Peer server = StartHandshake(&id);
    server.Send(std::string(kGreetingText, 18) + "xx");
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].type(), 4);
    EXPECT_EQ(events()[0].N("succeeded"), 0);
    EXPECT_EQ(Network_Entry(id)->socket->descriptor, -1);
    Tick(3);
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(Framing, NonBlockingHandshakeWaitsOnFiveConfirmationBytes)
{
    int id = 0;
    Peer server = StartHandshake(&id);
    server.Send(std::string(kGreetingText, 18));
    ASSERT_TRUE(TickUntil([&] { return Network_Entry(id)->socket->handshakeState == 3; }));
    EXPECT_EQ(server.Recv(2000, 16), LoginAnswer());
    const std::string confirmation = LoginConfirmation();
    server.Send(confirmation.substr(0, 5));
    ASSERT_TRUE(Waiting(id, 5));
    Tick(5);
    AdvanceClock(120000000);  // however long it has been
    Tick(5);
    EXPECT_TRUE(events().empty());
    server.Send(confirmation.substr(5));
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].N("succeeded"), 1);
    EXPECT_TRUE(debugLog().Contains("Socket Connected."));

    // The connection is framed from now on: a header split inside itself still gives one packet.
    events().clear();
    const std::string packet = FrameHeader(6) + "framed";
    server.Send(packet.substr(0, 7));
    ASSERT_TRUE(Waiting(id, 7));
    Tick(2);
    EXPECT_TRUE(events().empty());
    server.Send(packet.substr(7));
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].bytes, "framed");
}

// A server that sends a packet from its connect event sends it right behind the confirmation,
// so both may come in one read: the connect still completes, and the packet follows as data.
TEST_F(Framing, NonBlockingHandshakeTakesAConfirmationWithAPacketBehindIt)
{
    int id = 0;
    Peer server = StartHandshake(&id);
    server.Send(std::string(kGreetingText, 18));
    ASSERT_TRUE(TickUntil([&] { return Network_Entry(id)->socket->handshakeState == 3; }));
    EXPECT_EQ(server.Recv(2000, 16), LoginAnswer());
    server.Send(LoginConfirmation() + FrameHeader(7) + "welcome");
    ASSERT_TRUE(Waiting(id, 12 + 12 + 7));
    ASSERT_TRUE(TickUntilEvents(2));
    EXPECT_EQ(events()[0].type(), 4);
    EXPECT_EQ(events()[0].N("succeeded"), 1);
    EXPECT_EQ(events()[1].type(), 3);
    EXPECT_EQ(events()[1].bytes, "welcome");
}

TEST_F(Framing, NonBlockingHandshakeFailsOnAWrongGreetingOrSilence)
{
    int id = 0;
    Peer server = StartHandshake(&id);
    server.Send("CL:Somebody-Else!");
    server.Send(std::string(1, '\0'));
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].N("succeeded"), 0);

    events().clear();
    int quiet = 0;
    Peer other = StartHandshake(&quiet);
    Tick(3);
    EXPECT_TRUE(events().empty());
    AdvanceClock(int64_t(50001) * 1000);  // past the connect time-out with nothing waiting
    Tick();
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].N("succeeded"), 0);
    EXPECT_TRUE(debugLog().Contains("handshake wait1 time_expired"));
}

}  // namespace
