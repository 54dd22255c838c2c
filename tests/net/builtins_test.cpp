// tests/net/builtins_test.cpp: the network builtins and events: the 64-entry table, servers in
// a nearly full table, client maximums, a destroyed server's clients, async_load and the one
// reused map, framed sends, configuration, destruction inside an event, and send sizes.
#include "net_fixture.h"

#include "ds/ds_handles.h"
#include "io/async_request.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/server.h"
#include "net/socket.h"

namespace {

// Drives the network builtins by name through Call and Num, as a script would, while Peer objects
// act as the remote ends over local connections. Tests tick until the fixture has collected the
// expected number of events, then check the builtin's return value, the entry from Network_Entry
// and what the event carried. Events and error text pile up until cleared, so the counts passed to
// TickUntilEvents are running totals. A handler put in onEvent runs while an event is being
// delivered, which is how the tests act from inside one.
class NetworkBuiltins : public NetTest {};

TEST_F(NetworkBuiltins, SixtyFourSocketsAndNoMore)
{
    // Both socket types draw on the same table: alternating 0 and 1 still gives consecutive
    // indices from zero.
    for (int i = 0; i < kNetworkSlots; ++i)
        ASSERT_EQ(Num("network_create_socket", i % 2), i);
    EXPECT_EQ(errors_.count(), 0u);
    EXPECT_EQ(Num("network_create_socket", 0), -1);
    EXPECT_TRUE(errors_.Contains("Cannot allocate any more sockets"));
    // The two builtins word their messages differently, "any more" for sockets and "anymore" for
    // servers, and each check depends on its exact text.
    EXPECT_EQ(Num("network_create_server", 0, 0, 4), -1);
    EXPECT_TRUE(errors_.Contains("Cannot allocate anymore sockets"));
    Call("network_destroy", 10);
    EXPECT_EQ(Num("network_create_socket", 0), 10);  // the lowest free entry again
}

TEST_F(NetworkBuiltins, ServerInANearlyFullTableTakesThreeClients)
{
    // The sockets take 0 to 59 and the server 60, which leaves 61, 62 and 63. The fourth client is
    // therefore turned away by the full table, well below the server's own maximum of 10.
    for (int i = 0; i < 60; ++i)
        Call("network_create_socket", 0);
    const int server = int(Num("network_create_server_raw", 0, 0, 10));
    ASSERT_EQ(server, 60);
    std::vector<Peer> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(Peer::Connect(ServerPort(server)));
        ASSERT_TRUE(TickUntilEvents(size_t(i) + 1));
    }
    Peer fourth = Peer::Connect(ServerPort(server));
    TickFor(20);
    // A refused peer is told so in plain bytes, and the script hears nothing: the event count
    // stays at three.
    EXPECT_EQ(fourth.Recv(2000, 6), "CL:BYE");
    EXPECT_EQ(events().size(), 3u);
    EXPECT_EQ(Network_Entry(server)->server->clientCount, 3);
}

TEST_F(NetworkBuiltins, ClientMaximumsOutsideTheRange)
{
    EXPECT_EQ(Num("network_create_server", 0, 0, 0), -1);
    EXPECT_TRUE(errors_.Contains("Maximum number of clients for server cannot be less than 1"));
    EXPECT_EQ(Num("network_create_server", 0, 0, 1014), -1);
    EXPECT_TRUE(errors_.Contains("Maximum number of clients for server must be less than 1014 on this platform"));
    // A refused maximum must not use up an entry, so the first one is still free after both
    // failures.
    EXPECT_FALSE(Network_Entry(0)->inUse);
    EXPECT_GE(Num("network_create_server", 0, 0, 1013), 0);
}

TEST_F(NetworkBuiltins, ADestroyedServersClientsKeepWorking)
{
    const int server = int(Num("network_create_server_raw", 0, 0, 4));
    Peer peer = Peer::Connect(ServerPort(server));
    ASSERT_TRUE(TickUntilEvents(1));
    // The connect event's "socket" is the client's own table index, which stays valid once the
    // server is gone.
    const int client = int(events()[0].N("socket"));
    Call("network_destroy", server);
    EXPECT_FALSE(Network_Entry(server)->inUse);
    ASSERT_TRUE(Network_Entry(client)->inUse);
    // The entry must stop counting as a server's client, since its server no longer exists when
    // the next bytes arrive.
    EXPECT_FALSE(Network_Entry(client)->serverClient);

    peer.Send("still here");
    ASSERT_TRUE(TickUntilEvents(2));
    EXPECT_EQ(events()[1].N("id"), client);
    EXPECT_EQ(events()[1].bytes, "still here");
    EXPECT_EQ(Num("network_send_raw", client, MakeBuffer("reply"), 5), 5);
    EXPECT_EQ(peer.Recv(2000, 5), "reply");
}

TEST_F(NetworkBuiltins, AsyncLoadNamesTheOneMapOnlyDuringEvents)
{
    EXPECT_EQ(g_AsyncLoadMap, -1);
    int id = 0;
    Peer peer = ConnectRaw(&id);
    std::vector<int> seen;
    // The map's index can only be caught from inside the handler; by the time TickUntilEvents
    // returns it is -1 again.
    onEvent = [&](const NetEvent&) { seen.push_back(g_AsyncLoadMap); };
    peer.Send(FrameHeader(1) + "a");
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(g_AsyncLoadMap, -1);
    // Another kind of event later reuses the map, emptied first.
    Call("network_set_config", 1, 1);
    // The port number outlives the listener, which goes out of scope at the closing brace. The
    // non-blocking connect below then produces an event that is not a data event.
    int port = 0;
    { Peer gone = Peer::Listen(&port); }
    const int other = int(Num("network_create_socket", 0));
    Call("network_connect_raw", other, "127.0.0.1", port);
    ASSERT_TRUE(TickUntilEvents(2));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], Network_EventMap());
    // The first event filled in "buffer" and "size"; finding either here would mean the map was
    // reused without being emptied.
    EXPECT_EQ(events()[1].num.count("buffer"), 0u);
    EXPECT_EQ(events()[1].num.count("size"), 0u);
    EXPECT_EQ(g_AsyncLoadMap, -1);

    // A script that destroys the map gets a new one with the next event; the end of the game
    // forgets it.
    onEvent = [&](const NetEvent& e) { DestroyDsMapByIndex(e.map); };
    peer.Send("b");
    ASSERT_TRUE(TickUntilEvents(3));
    // With the handler gone, the map made for the fourth event survives, so DsFreeAll has a live
    // one to free.
    onEvent = nullptr;
    peer.Send("c");
    ASSERT_TRUE(TickUntilEvents(4));
    EXPECT_EQ(events()[3].bytes, "c");
    EXPECT_EQ(events()[3].type(), 3);
    DsFreeAll();
    EXPECT_EQ(Network_EventMap(), -1);
}

TEST_F(NetworkBuiltins, SendPacketAddsTheTwelveByteHeader)
{
    int id = 0;
    Peer peer = ConnectRaw(&id);
    const int b = MakeBuffer("0123456789");
    // The result counts the header too: 12 + 10 = 22. The raw send below returns just its 4
    // payload bytes.
    EXPECT_EQ(Num("network_send_packet", id, b, 10), 22);
    EXPECT_EQ(peer.Recv(2000, 22), FrameHeader(10) + "0123456789");
    EXPECT_EQ(Num("network_send_raw", id, b, 4), 4);
    EXPECT_EQ(peer.Recv(2000, 4), "0123");
    // Bad sockets and missing buffers give -1 without a message.
    EXPECT_EQ(Num("network_send_packet", 63, b, 10), -1);
    // 63 above is a valid index whose entry is free, while -1 lies outside the table; both end the
    // same way.
    EXPECT_EQ(Num("network_send_packet", -1, b, 10), -1);
    EXPECT_EQ(Num("network_send_packet", id, 999, 10), -1);
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(NetworkBuiltins, SendSizesAboveTheBufferAreRefused)
{
    int id = 0;
    Peer peer = ConnectRaw(&id);
    const int b = MakeBuffer("0123456789");
    struct Case {
        const char* name;
        std::vector<BuiltinArg> args;
    };
    // The buffer holds 10 bytes, so 11 is the smallest size that must fail; the huge and negative
    // sizes must be caught by the same check.
    const Case cases[] = {
        {"network_send_packet", {id, b, 11}},
        {"network_send_raw", {id, b, 1 << 30}},
        {"network_send_raw", {id, b, -1}},
        {"network_send_udp", {id, "127.0.0.1", 9, b, 4096}},
        {"network_send_udp_raw", {id, "127.0.0.1", 9, b, 11}},
        {"network_send_broadcast", {id, 9, b, 11}},
    };
    for (const Case& c : cases) {
        // Clearing for each case makes sure the message found came from this builtin and not from
        // the one before.
        errors_.Clear();
        EXPECT_EQ(Builtin_Number(Builtin_Call(c.name, c.args)), -1) << c.name;
        EXPECT_TRUE(errors_.Contains("does not fit in the buffer (10 bytes)")) << c.name;
    }
    // The refusal comes before anything is written, so not even a header or the first 10 bytes
    // reach the peer.
    EXPECT_EQ(peer.Recv(100), "");
}

TEST_F(NetworkBuiltins, ConfigurationAndArgumentErrors)
{
    EXPECT_EQ(Num("network_set_config", 7, 0), -1);
    EXPECT_TRUE(errors_.Contains("network_set_config : unknown parameter"));
    EXPECT_EQ(Num("network_set_config", 0, 1234), 0);
    EXPECT_EQ(g_NetworkSettings.connectTimeoutMs, 1234);
    EXPECT_EQ(Num("network_set_config", 2, 40), 0);  // a bad socket does nothing
    EXPECT_EQ(Num("network_set_config", 4, 40), 0);
    EXPECT_EQ(Num("network_set_timeout", 40, 10, 10), 0);
    const int s = int(Num("network_create_socket", 1));
    EXPECT_EQ(Num("network_set_config", 2, s), 0);
    EXPECT_TRUE(Network_Entry(s)->socket->reliable);
    EXPECT_EQ(Num("network_set_config", 3, s), 0);
    EXPECT_FALSE(Network_Entry(s)->socket->reliable);
    EXPECT_EQ(Num("network_set_timeout", s, 250, 300), 0);
    EXPECT_EQ(Network_Entry(s)->socket->readTimeoutMs, 250);

    errors_.Clear();
    // A wrong argument count gives 0 with a message, unlike the -1 that an unknown parameter
    // gives.
    EXPECT_EQ(Builtin_Number(Builtin_Call("network_connect", {s, "127.0.0.1"})), 0);
    EXPECT_TRUE(errors_.Contains("Illegal argument count"));
    const int server = int(Num("network_create_server", 0, 0, 2));
    // The index is in use, but by a server, and that is as illegal here as a free entry.
    EXPECT_EQ(Num("network_connect", server, "127.0.0.1", 1), 0);
    EXPECT_TRUE(errors_.Contains("Illegal socket index"));
    // The next check looks for the same text, so a leftover message would let it pass wrongly.
    errors_.Clear();
    EXPECT_EQ(Num("network_connect_raw", 50, "127.0.0.1", 1), 0);
    EXPECT_TRUE(errors_.Contains("Illegal socket index"));
    // Unlike network_send_packet, a broadcast with a missing buffer also reports an error.
    EXPECT_EQ(Num("network_send_broadcast", s, 9, 999, 1), -1);
    EXPECT_TRUE(errors_.Contains("Illegal Buffer ID"));
    const double r = Num("network_send_broadcast", s, 9, MakeBuffer("hi"), 2);
    // Whether a broadcast can go out depends on the machine, so either the full 2 bytes or a
    // failure is accepted.
    EXPECT_TRUE(r == 2 || r < 0) << r;
}

TEST_F(NetworkBuiltins, DestroyingTheServerInsideItsOwnConnectEventIsSafe)
{
    const int server = int(Num("network_create_server_raw", 0, 0, 4));
    onEvent = [&](const NetEvent& e) {
        if (e.type() == 1)
            Call("network_destroy", server);
    };
    // Both peers connect before the first tick, so the second is already waiting when the first
    // one's event destroys the server.
    Peer first = Peer::Connect(ServerPort(server));
    Peer second = Peer::Connect(ServerPort(server));
    ASSERT_TRUE(TickUntilEvents(1));
    TickFor(20);
    EXPECT_FALSE(Network_Entry(server)->inUse);
    ASSERT_EQ(events().size(), 1u);  // the server went before it accepted the second
    const int client = int(events()[0].N("socket"));
    EXPECT_TRUE(Network_Entry(client)->inUse);
    first.Send("x");
    ASSERT_TRUE(TickUntilEvents(2));
    EXPECT_EQ(events()[1].N("id"), client);

    // A framed server destroyed in the connect event of the client that is still waiting.
    events().clear();
    const int framed = int(Num("network_create_server", 0, 0, 4));
    onEvent = [&](const NetEvent& e) {
        if (e.type() == 1)
            Call("network_destroy", framed);
    };
    const int socket = int(Num("network_create_socket", 0));
    // No tick runs between this call and the next check, so the server's connect event has to be
    // delivered while network_connect is still waiting. It returns 0 even though the server is
    // destroyed on the way.
    EXPECT_EQ(Num("network_connect", socket, "127.0.0.1", ServerPort(framed)), 0);
    EXPECT_FALSE(Network_Entry(framed)->inUse);
}

TEST_F(NetworkBuiltins, DestroyingASocketInsideItsDataEventStopsItsEvents)
{
    int id = 0;
    Peer peer = ConnectRaw(&id);
    onEvent = [&](const NetEvent& e) {
        Call("buffer_delete", int(e.N("buffer")));  // the script may delete the buffer itself
        Call("network_destroy", id);
        EXPECT_TRUE(Network_Entry(id)->inUse);  // until the tick is over
    };
    // Both packets go out in one send, so "b" can already be waiting when the event for "a"
    // destroys the socket; it must never become an event.
    peer.Send(FrameHeader(1) + "a" + FrameHeader(1) + "b");
    ASSERT_TRUE(TickUntilEvents(1));
    Tick(3);
    EXPECT_EQ(events().size(), 1u);
    EXPECT_FALSE(Network_Entry(id)->inUse);
    EXPECT_EQ(Num("network_send_raw", id, MakeBuffer("z"), 1), -1);
}

}  // namespace
