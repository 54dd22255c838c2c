// tests/net/socket_test.cpp: sockets: name resolution, blocking connects to a closed port and
// to a silent one, non-blocking connects and their single result event, the hex dump, and a
// Bluetooth socket that is never read.
#include "net_fixture.h"

#include "net/network.h"
#include "net/socket.h"


namespace {

class Sockets : public NetTest {};

// A listener whose accept queue is full: connects to it get no answer.
struct SilentPort {
    Peer listener;
    Peer filler;
    int port = 0;
    SilentPort()
    {
        listener = Peer::Listen(&port, 0);
        filler = Peer::Connect(port);  // backlog 0 takes this one; the next SYNs are dropped
    }
};

TEST_F(Sockets, NamesResolve)
{
    EXPECT_EQ(Str("network_resolve", "localhost"), "127.0.0.1");
    EXPECT_EQ(Str("network_resolve", "10.1.2.3"), "10.1.2.3");
    Val none = Call("network_resolve", "bad host!");
    EXPECT_EQ(rvalue_kind(&none.v), uint32_t(VALUE_STRING));
    EXPECT_EQ(StringOf(&none.v), "");
    uint32_t a = 0;
    ASSERT_TRUE(Socket_ResolveAddress("localhost", &a));
    EXPECT_EQ(a, 0x7F000001u);
    EXPECT_FALSE(Socket_ResolveAddress("bad host!", &a));
    EXPECT_GT(Socket_LastResolveError(), 0);  // the resolver's code, made positive
}

TEST_F(Sockets, BlockingConnectToAClosedPortFails)
{
    int port = 0;
    { Peer gone = Peer::Listen(&port); }  // a port nothing listens on any more
    const int s = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect_raw", s, "127.0.0.1", port), -1);
    EXPECT_TRUE(debugLog().Contains("socket error connecting"));
    EXPECT_EQ(Network_Entry(s)->socket->descriptor, -1);
    // A host that does not resolve gives the resolver's positive code.
    EXPECT_GT(Num("network_connect_raw", s, "bad host!", port), 0);
}

TEST_F(Sockets, BlockingConnectToASilentPortTimesOut)
{
    SilentPort silent;
    EXPECT_EQ(Num("network_set_config", 0, 150), 0);
    const int s = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect_raw", s, "127.0.0.1", silent.port), -5);
    EXPECT_TRUE(debugLog().Contains("Socket timeout connecting"));
    EXPECT_EQ(Network_Entry(s)->socket->descriptor, -1);
}

TEST_F(Sockets, NonBlockingConnectRaisesExactlyOneResult)
{
    Call("network_set_config", 1, 1);
    int port = 0;
    { Peer gone = Peer::Listen(&port); }
    const int refused = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect_raw", refused, "127.0.0.1", port), 0);
    ASSERT_TRUE(TickUntilEvents(1));
    TickFor(30);
    ASSERT_EQ(events().size(), 1u);
    const NetEvent& e = events()[0];
    EXPECT_EQ(e.type(), 4);
    EXPECT_EQ(e.N("socket"), refused);
    EXPECT_EQ(e.N("id"), refused);
    EXPECT_EQ(e.N("succeeded"), 0);
    EXPECT_EQ(e.text.at("ip"), "127.0.0.1");
    EXPECT_EQ(e.N("port"), port);
    EXPECT_TRUE(e.roomFiltered);

    // A silent address: the result comes once the connect time-out has passed on the clock.
    events().clear();
    SilentPort silent;
    Call("network_set_config", 0, 2000);
    const int waiting = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect_raw", waiting, "127.0.0.1", silent.port), 0);
    Tick(5);
    EXPECT_TRUE(events().empty());
    AdvanceClock(2001000);
    Tick(3);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].N("succeeded"), 0);
    EXPECT_EQ(Network_Entry(waiting)->socket->descriptor, -1);

    // One that connects reports success once.
    events().clear();
    int open = 0;
    Peer listener = Peer::Listen(&open);
    const int ok = int(Num("network_create_socket", 0));
    EXPECT_EQ(Num("network_connect_raw", ok, "localhost", open), 0);
    ASSERT_TRUE(TickUntilEvents(1));
    Tick(3);
    ASSERT_EQ(events().size(), 1u);
    EXPECT_EQ(events()[0].N("succeeded"), 1);
}

TEST_F(Sockets, HexDumpOfTwentyBytesIsTwoLines)
{
    ConsoleRecorder out;
    const char bytes[] = "ABCDEFGHIJKLMNOP\x01z9-";
    Socket_HexDump(&out, bytes, 20);
    ASSERT_EQ(out.lines().size(), 2u);
    EXPECT_EQ(out.lines()[1], "00000010 ::  01 7a 39 2d\t . z 9 .\n");
    EXPECT_EQ(out.lines()[0].substr(0, 14), "00000000 ::  4");
    Socket_HexDump(&out, bytes, 0);
    EXPECT_EQ(out.lines().size(), 2u);
}

TEST_F(Sockets, BluetoothSocketIsReportedAndNeverRead)
{
    const int s = int(Num("network_create_socket", 2));
    EXPECT_TRUE(errors_.Contains("Error: Bluetooth not yet implemented"));
    ASSERT_GE(s, 0);
    EXPECT_EQ(Network_Entry(s)->socket->descriptor, -1);
    Tick(2);
    EXPECT_TRUE(events().empty());
    qxSocket* q = Network_Entry(s)->socket;
    Socket_Close(q);  // nothing to close
    EXPECT_EQ(q->descriptor, -1);
}

}  // namespace
