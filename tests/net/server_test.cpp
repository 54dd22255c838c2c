// tests/net/server_test.cpp: servers: the client maximum and "CL:BYE", the framed login with its
// connect event only after the right answer, disconnects before and after login, a UDP
// server's datagrams, the login time-out, a client that cannot be greeted, and the types that
// cannot listen.
#include "net_fixture.h"

#include "net/network.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_framing.h"

namespace {

// Checks how servers hand out client places and take them back. A raw server raises its connect
// event on accepting; a framed one sends a greeting, waits for the login answer, confirms it and
// only then raises the event. Tests that expect silence tick a little longer before counting
// events, so that a stray one would be seen. The client count and the number of entries in use
// show whether a client that failed or left was fully removed.
class Servers : public NetTest {
protected:
    qxServer* ServerOf(int id) { return Network_Entry(id)->server; }
    // Entries in use.
    static int EntriesInUse()
    {
        // A server takes one entry and each of its clients another, so 1 after a failed login
        // means that the client's entry was given back.
        int n = 0;
        for (int id = 0; id < kNetworkSlots; ++id)
            n += Network_Entry(id)->inUse ? 1 : 0;
        return n;
    }
    // A peer greeted by a framed server (the greeting read).
    Peer Greeted(int server)
    {
        // Read before connecting, so the wait also works when other clients are already there.
        // Taking the greeting off the connection here lets a test's next Recv start at the
        // confirmation.
        const int before = ServerOf(server)->clientCount;
        Peer p = Peer::Connect(ServerPort(server));
        EXPECT_TRUE(TickUntil([&] { return ServerOf(server)->clientCount > before; }));
        EXPECT_EQ(p.Recv(2000, kGreetingBytes), std::string(kGreetingText, kGreetingBytes));
        return p;
    }
};

TEST_F(Servers, FullServerRefusesWithByeAndAcceptsAgainAfterOneLeaves)
{
    const int server = int(Num("network_create_server_raw", 0, 0, 2));
    ASSERT_GE(server, 0);
    const int port = ServerPort(server);
    ASSERT_GT(port, 0);
    // Both connections are completed by the system before the server has ticked at all; the ticks
    // that follow accept them.
    Peer a = Peer::Connect(port), b = Peer::Connect(port);
    ASSERT_TRUE(TickUntilEvents(2));
    Peer c = Peer::Connect(port);
    TickFor(20);
    EXPECT_EQ(c.Recv(2000, 6), "CL:BYE");
    EXPECT_TRUE(c.SeesClose());
    EXPECT_TRUE(debugLog().Contains("Client Refused: 127.0.0.1\n"));
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(ServerOf(server)->clientCount, 2);

    // The place becomes free only when the server notices the close, so the test waits for the
    // disconnect event, type 2, before connecting d.
    a.Close();
    ASSERT_TRUE(TickUntilEvents(3));
    EXPECT_EQ(events()[2].type(), 2);
    Peer d = Peer::Connect(port);
    ASSERT_TRUE(TickUntilEvents(4));
    EXPECT_EQ(events()[3].type(), 1);
    EXPECT_EQ(ServerOf(server)->clientCount, 2);

    // An engine client of a full framed server is refused by its handshake.
    const int framed = int(Num("network_create_server", 0, 0, 1));
    const int first = int(Num("network_create_socket", 0)), second = int(Num("network_create_socket", 0));
    // Returns 0 although the test does not tick, so the server's side of the login has to run
    // while the call waits.
    EXPECT_EQ(Num("network_connect", first, "127.0.0.1", ServerPort(framed)), 0);
    EXPECT_EQ(Num("network_connect", second, "127.0.0.1", ServerPort(framed)), -1);
}

TEST_F(Servers, FramedServerConnectsOnlyOnTheRightAnswer)
{
    const int server = int(Num("network_create_server", 0, 0, 4));
    Peer good = Greeted(server);
    TickFor(10);
    EXPECT_TRUE(events().empty());  // greeted, not connected
    good.Send(LoginAnswer());
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(good.Recv(2000, 12), LoginConfirmation());
    const NetEvent& e = events()[0];
    EXPECT_EQ(e.type(), 1);
    EXPECT_EQ(e.N("id"), server);
    EXPECT_EQ(e.N("port"), ServerPort(server));
    EXPECT_GT(e.N("other_port"), 0);
    EXPECT_EQ(e.text.at("ip"), "127.0.0.1");
    EXPECT_TRUE(e.roomFiltered);
    const int client = int(e.N("socket"));
    EXPECT_TRUE(Network_Entry(client)->serverClient);

    // A framed packet from the client reaches scripts under the client's id.
    good.Send(FrameHeader(2) + "hi");
    ASSERT_TRUE(TickUntilEvents(2));
    EXPECT_EQ(events()[1].N("id"), client);
    EXPECT_EQ(events()[1].bytes, "hi");
    EXPECT_EQ(events()[1].N("port"), ServerPort(server));

    // A wrong answer gets nothing: no confirmation, no event, the client dropped.
    Peer bad = Greeted(server);
    // Sixteen bytes with the same last two words as the right answer, so it is the content of the
    // first two that fails and not the length.
    bad.Send(Word(1) + Word(2) + Word(16) + Word(0));
    EXPECT_TRUE(TickUntil([&] { return ServerOf(server)->clientCount == 1; }));
    EXPECT_TRUE(bad.SeesClose());
    TickFor(10);
    EXPECT_EQ(events().size(), 2u);
    EXPECT_TRUE(debugLog().Contains("ERROR: login failed\n"));
    EXPECT_EQ(ServerOf(server)->clientCount, 1);
    // The server and the good client; the refused one has left no entry behind.
    EXPECT_EQ(EntriesInUse(), 2);
}

TEST_F(Servers, OnlyALoggedInClientRaisesADisconnect)
{
    const int server = int(Num("network_create_server", 0, 0, 4));
    {
        // Leaving the block destroys the peer, which closes the connection after the greeting and
        // before any answer.
        Peer early = Greeted(server);
    }
    ASSERT_TRUE(TickUntil([&] { return ServerOf(server)->clientCount == 0; }));
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(EntriesInUse(), 1);

    Peer late = Greeted(server);
    late.Send(LoginAnswer());
    ASSERT_TRUE(TickUntilEvents(1));
    const int client = int(events()[0].N("socket"));
    late.Close();
    ASSERT_TRUE(TickUntilEvents(2));
    // Gives a second disconnect for the same client time to appear; the count must stay at 2.
    TickFor(20);
    ASSERT_EQ(events().size(), 2u);
    const NetEvent& gone = events()[1];
    EXPECT_EQ(gone.type(), 2);
    EXPECT_EQ(gone.N("id"), server);
    EXPECT_EQ(gone.N("socket"), client);
    // The event for a client that has gone still carries the address from its connect event, so a
    // script can match the two.
    EXPECT_EQ(gone.N("other_port"), events()[0].N("other_port"));
    EXPECT_EQ(gone.text.at("ip"), "127.0.0.1");
    EXPECT_FALSE(Network_Entry(client)->inUse);
}

TEST_F(Servers, UdpServerRaisesOneDataEventPerDatagram)
{
    const int server = int(Num("network_create_server", 1, 0, 4));
    ASSERT_GE(server, 0);
    int portA = 0, portB = 0;
    Peer a = Peer::Udp(&portA), b = Peer::Udp(&portB);
    a.SendTo(ServerPort(server), "first");
    // This one is framed and loses its header, while its plain neighbours arrive as they are.
    b.SendTo(ServerPort(server), FrameHeader(6) + "second");
    a.SendTo(ServerPort(server), "third");
    ASSERT_TRUE(TickUntilEvents(3));
    const std::string expected[] = {"first", "second", "third"};
    const int ports[] = {portA, portB, portA};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events()[size_t(i)].type(), 3);
        EXPECT_EQ(events()[size_t(i)].N("id"), server);
        EXPECT_EQ(events()[size_t(i)].bytes, expected[i]);
        // For datagrams "port" is the sender's. Going from a to b and back to a shows that it is
        // taken from each datagram.
        EXPECT_EQ(events()[size_t(i)].N("port"), ports[i]);
        EXPECT_EQ(events()[size_t(i)].text.at("ip"), "127.0.0.1");
    }
}

TEST_F(Servers, AClientThatNeverLogsInIsDroppedAfterFiveSeconds)
{
    const int server = int(Num("network_create_server", 0, 0, 4));
    Peer quiet = Greeted(server);
    // 4.9 seconds must leave the client in place; the further 0.2 takes the total to 5.1, over the
    // limit.
    AdvanceClock(4900000);
    Tick(2);
    EXPECT_EQ(ServerOf(server)->clientCount, 1);
    AdvanceClock(200000);
    Tick();
    EXPECT_EQ(ServerOf(server)->clientCount, 0);
    EXPECT_TRUE(quiet.SeesClose());
    EXPECT_EQ(EntriesInUse(), 1);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(debugLog().Contains("ERROR: login timed out"));
}

TEST_F(Servers, AClientThatCannotBeGreetedTakesNoPlace)
{
    const int server = int(Num("network_create_server", 0, 0, 1));
    // The system completes the connection on its own, so the server later accepts one that is
    // already dead, and sending the greeting fails.
    Peer reset = Peer::Connect(ServerPort(server));
    reset.Reset();  // gone with a reset before the server accepts it
    TickFor(30);
    EXPECT_TRUE(debugLog().Contains("send error"));
    // With a maximum of 1, a place kept for the dead client would shut out the real one below.
    EXPECT_EQ(ServerOf(server)->clientCount, 0);
    EXPECT_EQ(EntriesInUse(), 1);
    // The one place is still free.
    const int client = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect", client, "127.0.0.1", ServerPort(server)), 0);
}

TEST_F(Servers, AClientConnectedInsideTheServersOwnEventLogsIn)
{
    const int server = int(Num("network_create_server", 0, 0, 4));
    const int port = ServerPort(server);
    bool started = false;
    // 99 is neither of the results checked in these tests, so a final 0 proves that the inner call
    // ran.
    double inner = 99;
    onEvent = [&](const NetEvent& e) {
        if (e.type() == 1 && !started) {
            // Set before connecting, because the inner login raises a connect event of its own
            // inside this one; without the flag each event would start another client.
            started = true;
            inner = Num("network_connect", int(Num("network_create_socket", 0)), "127.0.0.1", port);
        }
    };
    SetClockStep(1000);  // a wait that cannot finish gives up after its five seconds of clock
    const int first = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect", first, "127.0.0.1", port), 0);
    EXPECT_EQ(inner, 0);
    TickFor(20);
    EXPECT_EQ(events().size(), 2u);
    EXPECT_EQ(Network_Entry(server)->server->clientCount, 2);
    for (const NetEvent& e : events())
        EXPECT_EQ(e.type(), 1);
}

TEST_F(Servers, TypesThatCannotListen)
{
    // These types must fail before a listening socket is tried, which the missing log line proves.
    // That check has to stand before the next loop, since 3 and 4 do write the line and the log
    // keeps it.
    for (int type : {2, 5, -1})
        EXPECT_EQ(Num("network_create_server", type, 0, 4), -1) << type;
    EXPECT_FALSE(debugLog().Contains("Can't open main server socket"));
    for (int type : {3, 4})
        EXPECT_EQ(Num("network_create_server", type, 0, 4), -1) << type;
    EXPECT_TRUE(debugLog().Contains("Error: Can't open main server socket\n"));
    EXPECT_EQ(EntriesInUse(), 0);

    // A port already listened on cannot be bound again.
    const int first = int(Num("network_create_server", 0, 0, 4));
    EXPECT_EQ(Num("network_create_server", 0, ServerPort(first), 4), -1);
    EXPECT_TRUE(debugLog().Contains("cannot bind port "));
    // Only the first server remains: the failed bind must give its entry back.
    EXPECT_EQ(EntriesInUse(), 1);
}

}  // namespace
