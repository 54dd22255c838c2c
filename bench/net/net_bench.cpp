// Framed TCP throughput: 10,000 packets of 1 KiB sent with network_send_packet to a framed
// server of the same process, reassembled by the network tick and delivered as data events,
// against the same framed bytes sent and received over a plain loopback socket pair. Both
// drain what arrived after every 32 packets.
#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "ds/ds_handles.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "net/network.h"
#include "net/network_builtins.h"
#include "net/server.h"
#include "net/socket.h"
#include "net/socket_framing.h"
#include "platform/sockets.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
constexpr int kPackets = 10000;
constexpr int kPacketBytes = 1024;
constexpr int kDrainEvery = 32;

// The timed loops below use these as their finish lines: events handed to CountData in the first
// benchmark, raw bytes received in the second.
int64_t s_events = 0, s_bytes = 0;

// Counts the data events and their bytes.
void CountData(bool) { ++s_events; }

// Calls a builtin by name with number arguments (text arguments as given).
double Call(const char* name, std::vector<RValue> args)
{
    int32_t index = -1;
    find_function(name, &index);
    std::vector<RValue*> pointers;
    // The pointers refer to elements of args, so args must not grow or shrink until the call is
    // done.
    for (RValue& a : args)
        pointers.push_back(&a);
    RValue result = {{0.0}, 0, VALUE_UNDEFINED};
    Call_BuiltinFunction(nullptr, nullptr, &result, int(args.size()), index, pointers.data());
    // A result that is not a number becomes -1, which callers see as failure: the server test
    // wants 0 or more, the connect test exactly 0.
    const double n = result.kind == VALUE_NUMBER ? result.val : -1;
    rvalue_destroy(&result);
    for (RValue& a : args)
        rvalue_destroy(&a);
    return n;
}

RValue Num(double d)
{
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    rvalue_set_real(&v, d);
    return v;
}

// Call destroys its arguments after use, so a value passed straight to it needs no clean-up by the
// caller.
RValue Text(const char* text)
{
    RValue v = {{0.0}, 0, VALUE_UNDEFINED};
    RValue_InitString(&v, text);
    return v;
}

void BM_FramedPacketsThroughTheBuiltins(benchmark::State& state)
{
    RegisterNetworkBuiltins();
    g_NetworkSettings.loopbackOnly = true;
    Network_SetEventPerformer(CountData);
    const int server = int(Call("network_create_server", {Num(0), Num(0), Num(1)}));
    // The client connects to the port read back from the listener, not to a fixed number.
    const int port = server >= 0 ? Network_Entry(server)->server->listener->port : 0;
    const int client = int(Call("network_create_socket", {Num(0)}));
    // After SkipWithError the timed loop does not run its body, and control still reaches the
    // clean-up at the end.
    if (Call("network_connect", {Num(client), Text("127.0.0.1"), Num(port)}) != 0)
        state.SkipWithError("the client could not log in");
    const int buffer = buffer_new(kPacketBytes, 0, 1);
    std::memset(buffer_get(buffer)->m_pAlignedData, 'n', kPacketBytes);
    // Looked up once here, so the timed loop pays for the dispatch but not for the search by name.
    int32_t send = -1;
    find_function("network_send_packet", &send);
    RValue args[3] = {Num(client), Num(buffer), Num(kPacketBytes)};
    RValue* pointers[3] = {&args[0], &args[1], &args[2]};
    RValue result = {{0.0}, 0, VALUE_UNDEFINED};
    for (auto _ : state) {
        // Without this reset the second iteration would start at 10,000 or more and skip the final
        // wait.
        s_events = 0;
        for (int i = 0; i < kPackets; ++i) {
            Call_BuiltinFunction(nullptr, nullptr, &result, 3, send, pointers);
            // Ticks after packets 32, 64 and so on up to 9,984; the last 16 are left to the loop
            // below.
            if (i % kDrainEvery == kDrainEvery - 1)
                Network_Tick();
        }
        while (s_events < kPackets)
            Network_Tick();
    }
    // Counts payload only, without frame headers, by the same formula as the raw benchmark, so the
    // two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kPackets * kPacketBytes);
    Network_Shutdown();
    Network_SetEventPerformer(nullptr);
    buffer_free_all();
    DsFreeAll();
    free_builtins();
}
BENCHMARK(BM_FramedPacketsThroughTheBuiltins)->Unit(benchmark::kMillisecond);

void BM_SameBytesOverARawLoopbackPair(benchmark::State& state)
{
    const int listener = Platform_SocketCreate(false);
    PlatformAddress at;
    at.host = kPlatformLoopbackHost;
    Platform_SocketBind(listener, at);
    Platform_SocketListen(listener, 1);
    Platform_SocketLocalAddress(listener, &at);
    const int sender = Platform_SocketCreate(false);
    Platform_SocketConnect(sender, at);
    // The system completes the connection from the listen queue, so a single thread can connect
    // first and accept afterwards.
    const int receiver = Platform_SocketAccept(listener, nullptr);
    Platform_SocketSetNoDelay(sender);
    std::vector<uint8_t> packet(kFrameHeaderBytes + kPacketBytes, 'n');
    Frame_WriteHeader(packet.data(), kPacketBytes);
    std::vector<uint8_t> in(65536);
    // Includes the frame headers, because s_bytes counts whatever the socket delivers.
    const int64_t total = int64_t(kPackets) * int64_t(packet.size());
    for (auto _ : state) {
        s_bytes = 0;
        auto drain = [&] {
            // Receives only while bytes are waiting, at most 65,536 per call, and returns once
            // none are.
            for (int n = Platform_SocketAvailable(receiver); n > 0; n = Platform_SocketAvailable(receiver))
                s_bytes += Platform_SocketRecv(receiver, in.data(), in.size(), 0);
        };
        for (int i = 0; i < kPackets; ++i) {
            // Sender and receiver share this thread, so regular draining keeps unread data from
            // filling the socket buffers and holding up the send.
            Platform_SocketSend(sender, packet.data(), packet.size(), 0);
            if (i % kDrainEvery == kDrainEvery - 1)
                drain();
        }
        while (s_bytes < total)
            drain();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPackets * kPacketBytes);
    Platform_SocketShutdownClose(sender);
    Platform_SocketShutdownClose(receiver);
    Platform_SocketShutdownClose(listener);
}
BENCHMARK(BM_SameBytesOverARawLoopbackPair)->Unit(benchmark::kMillisecond);
}  // namespace
