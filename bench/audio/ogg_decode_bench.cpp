// bench/audio/ogg_decode_bench.cpp: decoding a three-minute stereo Ogg Vorbis track (generated
// tones encoded at build time) through the stream player's channel, 16384 bytes at a time into
// its two alternating mixer buffers, against Tremor's ov_read in a plain loop over the same
// bytes in memory. The "realtime" counter is the share of one core that decoding as the track
// plays would take (time per iteration / the track's length).
#include "audio/al.h"
#include "audio/al_device.h"
#include "audio/ogg_channel.h"

#include "core/mutex.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr double kTrackSeconds = 180.0;

const std::vector<uint8_t>& Track()
{
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream f(SQ_BENCH_OGG_TRACK, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }();
    return bytes;
}

// Skips the benchmark when the track was not built; false then.
bool HaveTrack(benchmark::State& state)
{
    if (!Track().empty())
        return true;
    state.SkipWithError("the benchmark track " SQ_BENCH_OGG_TRACK " is missing");
    return false;
}

void BM_StreamChannelDecode(benchmark::State& state)
{
    if (!HaveTrack(state))
        return;
    ALCdevice_struct device;
    ALCcontext* ctx = alcCreateContext(&device);
    alcMakeContextCurrent(ctx);
    AudioSound sound;
    sound.compressed = true;
    sound.oggData = Track().data();
    sound.oggLength = int32_t(Track().size());
    Mutex mutex("OggMutex");
    OggErrorText errors;
    errors.mutex = &mutex;
    int64_t bytes = 0;
    for (auto _ : state) {
        SOggChannel c;
        c.Init(0);  // the two mixer buffers and the PCM halves of a channel
        c.current = &sound;
        if (!c.Open(&errors)) {
            state.SkipWithError("the track does not open");
            break;
        }
        for (int half = 0;; half ^= 1) {
            const int n = c.Fill(errors, c.buffers[half], false);
            if (n == 0)
                break;
            bytes += n;
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kTrackSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx);
}
BENCHMARK(BM_StreamChannelDecode)->Unit(benchmark::kMillisecond);

// Baseline: ov_read in a plain loop into one block.
void BM_PlainOvReadLoop(benchmark::State& state)
{
    if (!HaveTrack(state))
        return;
    std::vector<char> block(kOggHalf);
    int64_t bytes = 0;
    for (auto _ : state) {
        OggMemReader reader{Track().data(), int64_t(Track().size()), 0};
        OggVorbis_File vf;
        const ov_callbacks callbacks{OggMem_Read, OggMem_Seek, OggMem_Close, OggMem_Tell};
        if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) {
            state.SkipWithError("the track does not open");
            break;
        }
        int bitstream = 0;
        for (long r; (r = ov_read(&vf, block.data(), int(block.size()), &bitstream)) > 0;)
            bytes += r;
        ov_clear(&vf);
    }
    state.SetBytesProcessed(bytes);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kTrackSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainOvReadLoop)->Unit(benchmark::kMillisecond);
}  // namespace
