// tests/net/hostile_test.cpp: peers that lie: a framing header announcing 0xFFFFFFF0 bytes or
// more than its datagram holds, a debugger head with an impossible size, a login record cut
// short, an empty datagram in front of others; and the fuzz entry over generated inputs. No
// crash, no over-read, and allocations bounded by the packet limit.
#include "net_fixture.h"

#include "core/crc32.h"
#include "fuzz_network.h"
#include "net/network.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_framing.h"

#include <cstring>

namespace {

// Sends malformed bytes from hand-driven loopback peers and checks, through the recorded events,
// the debug log and the network entries, what the readers made of them. A test that goes on to a
// second case clears the events first, so that its counts start again from zero. The last test
// does without the fixture: it builds complete inputs, hands them to FuzzNetwork_Run and asks only
// that the calls return.
class Hostile : public NetTest {};

TEST_F(Hostile, AHugeAnnouncedPayloadIsReadAsRawBytes)
{
    int id = 0;
    Peer peer = ConnectRaw(&id);
    peer.Send(FrameHeader(0xFFFFFFF0u) + "abcdefgh");
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].bytes, "abcdefgh");  // the header's claim cut to what came
    // An unchanged receive buffer shows that the announced 0xFFFFFFF0 bytes were never used as a
    // size to grow it to.
    EXPECT_EQ(Network_Entry(id)->socket->receiveSize, kSocketReceiveBytes);
    EXPECT_TRUE(debugLog().Contains("over the limit"));

    // The limit is a setting: a packet above it is raw bytes too, one below it waits whole.
    g_NetworkSettings.maxPacketBytes = 100;
    events().clear();
    // One byte above the limit of 100, so it comes out without waiting. 113 bytes are sent, and a
    // size of 101 shows that the 12 header bytes are left out.
    peer.Send(FrameHeader(101) + std::string(101, 'x'));
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].N("size"), 101);
    events().clear();
    // Exactly at the limit still counts as a frame: 60 of its 100 bytes must raise nothing, and
    // the last 40 complete it as one event.
    peer.Send(FrameHeader(100) + std::string(60, 'y'));
    TickFor(20);
    EXPECT_TRUE(events().empty());
    peer.Send(std::string(40, 'y'));
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].bytes, std::string(100, 'y'));
}

TEST_F(Hostile, ADatagramHeaderClaimingMoreThanCameGivesWhatCame)
{
    const int id = int(Num("network_create_socket_ext", 1, 0));
    int peerPort = 0;
    Peer peer = Peer::Udp(&peerPort);
    const int port = Socket_BoundPort(Network_Entry(id)->socket, 0);
    peer.SendTo(port, FrameHeader(1000) + "five!");
    peer.SendTo(port, FrameHeader(0xFFFFFFF0u));
    ASSERT_TRUE(TickUntilEvents(2));
    EXPECT_EQ(events()[0].N("size"), 5);
    EXPECT_EQ(events()[0].bytes, "five!");
    EXPECT_EQ(events()[1].N("size"), 0);  // an empty payload still names a buffer
    EXPECT_GE(events()[1].N("buffer"), 0);
}

TEST_F(Hostile, AnEmptyDatagramDoesNotHoldUpTheOthers)
{
    const int id = int(Num("network_create_socket_ext", 1, 0));
    int peerPort = 0;
    Peer peer = Peer::Udp(&peerPort);
    const int port = Socket_BoundPort(Network_Entry(id)->socket, 0);
    // On a datagram socket a receive of zero bytes is a real datagram, not a close, so the reader
    // has to go on to the next one. It raises no event either, since "after" is expected as the
    // first.
    peer.SendTo(port, "");
    peer.SendTo(port, "after");
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].bytes, "after");

    const int server = int(Num("network_create_server", 1, 0, 2));
    events().clear();
    peer.SendTo(ServerPort(server), "");
    peer.SendTo(ServerPort(server), "later");
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].bytes, "later");
}

TEST_F(Hostile, ADebuggerHeadWithAnImpossibleSizeIsRawBytes)
{
    int id = 0;
    Peer peer = ConnectRaw(&id);
    // The third word, 5, is less than the 12 bytes of the three words themselves. All 16 bytes,
    // three words and "tail", must therefore come out as payload.
    peer.Send(Word(0xBE11C0DEu) + Word(44) + Word(5) + "tail");
    ASSERT_TRUE(TickUntilEvents(1));
    EXPECT_EQ(events()[0].N("size"), 16);
    EXPECT_EQ(Network_Entry(id)->socket->expected, 0);
}

TEST_F(Hostile, LoginRecordsShorterThanSixteenBytesFail)
{
    const int server = int(Num("network_create_server", 0, 0, 4));
    const std::string answer = LoginAnswer();
    // The whole answer is 16 bytes: 5 ends inside its second word, 12 after its third, and 15 is
    // one byte short. Each length needs a new connection, because the server drops the client.
    for (size_t n : {5u, 12u, 15u}) {
        Peer p = Peer::Connect(ServerPort(server));
        ASSERT_TRUE(TickUntil([&] { return Network_Entry(server)->server->clientCount == 1; }));
        EXPECT_EQ(p.Recv(2000, kGreetingBytes).size(), size_t(kGreetingBytes));
        p.Send(answer.substr(0, n));
        // The fake clock stands still here, so it is the short record that ends the client and not
        // the login time-out.
        ASSERT_TRUE(TickUntil([&] { return Network_Entry(server)->server->clientCount == 0; })) << n;
        EXPECT_TRUE(p.SeesClose()) << n;
    }
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(debugLog().Contains("ERROR: login failed"));
}

TEST_F(Hostile, SendingToAPeerThatHasGoneFailsWithoutEndingTheProcess)
{
    int id = 0;
    Peer peer = ConnectRaw(&id);
    peer.Reset();
    const int b = MakeBuffer(std::string(4096, 's'));
    double last = 0;
    // Only the last result counts. An early send may be the one that learns of the reset; a later
    // one, on a connection already known to be dead, is the kind that raises SIGPIPE unless that
    // is suppressed.
    for (int i = 0; i < 4; ++i)
        last = Num("network_send_raw", id, b, 4096);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(Num("network_send_packet", id, b, 10), -1);
}

// Generated inputs for every reader: hostile packets whole, each word replaced in turn by
// three values, and cut short at every length; then pseudo-random bytes.
TEST(FuzzEntry, NetworkReadersWithHostileBytes)
{
    // The CRC covers everything after itself, so these seeds pass the checksum until the loops
    // below change or shorten them.
    auto rely = [](uint8_t type, const std::string& rest) {
        std::string body = std::string(1, char(type)) + std::string(3, '\0') + rest;
        return Word(Crc32_Buffer(body.data(), int64_t(body.size()))) + body;
    };
    const std::string seeds[] = {
        FrameHeader(5) + "hello" + FrameHeader(0xFFFFFFF0u) + "x",
        FrameHeader(3) + "abc" + FrameHeader(2) + "de",
        Word(0xBE11C0DEu) + Word(44) + Word(20) + "12345678",
        LoginAnswer() + FrameHeader(4) + "data",
        std::string(kGreetingText, 18) + LoginConfirmation() + FrameHeader(7) + "welcome",
        rely(1, Word(7) + "payload"),
        rely(2, Word(9) + Word(1) + Word(2)),
        rely(0, "plain"),
    };
    std::vector<uint8_t> input;
    // Builds one input: the mode byte, then the bytes. Modes 0, 1, 2 and 5 are streams, cut into
    // pieces that each follow a byte holding their length less one; modes 3 and 4 get the bytes
    // whole. With piece 4, 17 bytes go as 5, 5, 5 and 2.
    auto run = [&](uint8_t mode, const std::string& bytes, uint8_t piece) {
        input.assign(1, mode);
        const bool stream = mode % 6 < 3 || mode % 6 == 5;
        for (size_t at = 0; at < bytes.size();) {
            const size_t n = stream ? std::min<size_t>(piece % 96 + 1, bytes.size() - at) : bytes.size() - at;
            if (stream)
                input.push_back(uint8_t(n - 1));
            input.insert(input.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
            at += n;
        }
        FuzzNetwork_Run(input.data(), input.size());
    };
    for (uint8_t mode = 0; mode < 6; ++mode)
        for (const std::string& seed : seeds) {
            run(mode, seed, 95);
            run(mode, seed, 4);
            std::string m = seed;
            // Whole words only: the 19-byte "payload" seed is changed at 0, 4, 8 and 12, and its
            // last three bytes stay. The offset also serves as the piece size, which varies the
            // cuts.
            for (size_t i = 0; i + 4 <= seed.size(); i += 4) {
                for (uint32_t v : {0xFFFFFFFFu, 0x80000000u, 0x00000001u}) {
                    std::memcpy(&m[i], Word(v).data(), 4);
                    run(mode, m, uint8_t(i));
                }
                // Puts the seed's own word back, so that an input has just one changed word.
                std::memcpy(&m[i], seed.data() + i, 4);
            }
            for (size_t n = 0; n < seed.size(); ++n)
                run(mode, seed.substr(0, n), 11);
        }
    // The fixed start gives the same 400 inputs on each run, of 1 to 200 bytes. Bytes come from
    // bits 16 to 23, because the low bits of such a generator repeat after few steps.
    uint32_t x = 12345;
    for (int k = 0; k < 400; ++k) {
        std::vector<uint8_t> bytes(1 + k % 200);
        for (uint8_t& b : bytes) {
            x = x * 1103515245u + 12345u;
            b = uint8_t(x >> 16);
        }
        FuzzNetwork_Run(bytes.data(), bytes.size());
    }
}

}  // namespace
