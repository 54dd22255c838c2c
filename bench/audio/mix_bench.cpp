// bench/audio/mix_bench.cpp: mixing 64 voices of 44100 Hz stereo resampled to a 48000 Hz
// device, 10 seconds of audio per iteration, against a plain loop that sums the same number of
// samples without resampling. The "realtime" counter is the share of one core that mixing in
// real time would take (time per iteration / 10 s).
#include "audio/al_device.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {
constexpr int kVoices = 64;
constexpr int kSeconds = 10;
constexpr int kDeviceRate = 48000;
constexpr int kBlock = 1024;

// Ten seconds of a stereo 16-bit tone at 44100 Hz, shared by every voice.
const std::vector<int16_t>& Tone()
{
    static const std::vector<int16_t> tone = [] {
        std::vector<int16_t> t(size_t(44100) * kSeconds * 2);
        for (size_t i = 0; i < t.size() / 2; ++i) {
            const auto v = int16_t(3000 * std::sin(double(i) * 0.0627));
            t[2 * i] = v;
            t[2 * i + 1] = int16_t(-v);
        }
        return t;
    }();
    return tone;
}

void BM_Mix64ResampledStereoVoices(benchmark::State& state)
{
    ALCdevice_struct device;
    device.format = AL_FORMAT_STEREO_FLOAT32;
    device.frequency = kDeviceRate;
    ALC_ReadConfig(&device);
    ALCcontext* ctx = alcCreateContext(&device);
    alcMakeContextCurrent(ctx);
    const std::vector<int16_t>& tone = Tone();
    int32_t buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO16, tone.data(), int32_t(tone.size() * 2), 44100);
    int32_t sources[kVoices];
    alGenSources(kVoices, sources);
    for (int i = 0; i < kVoices; ++i) {
        alSourcei(sources[i], AL_BUFFER, buffer);
        alSourcei(sources[i], AL_LOOPING, 1);
        alSource3f(sources[i], AL_POSITION, std::sin(i * 0.3f) * 5, 0, std::cos(i * 0.3f) * 5);
        alSourcef(sources[i], AL_PITCH, 0.9f + 0.003f * float(i));
        alSourcePlay(sources[i]);
    }
    std::vector<float> out(kBlock * 2);
    const int blocks = kDeviceRate * kSeconds / kBlock;
    for (auto _ : state) {
        for (int b = 0; b < blocks; ++b) {
            mix_sources(&device, out.data(), kBlock);
            ALu_PostMix(&device, kBlock);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(ctx);
}
BENCHMARK(BM_Mix64ResampledStereoVoices)->Unit(benchmark::kMillisecond);

// The baseline: the same count of output samples, each voice's 16-bit frames summed as floats.
void BM_PlainSum64Voices(benchmark::State& state)
{
    const std::vector<int16_t>& tone = Tone();
    std::vector<float> out(kBlock * 2);
    const int blocks = kDeviceRate * kSeconds / kBlock;
    for (auto _ : state) {
        size_t at = 0;
        for (int b = 0; b < blocks; ++b) {
            if (at + kBlock * 2 > tone.size())
                at = 0;
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v)
                for (int i = 0; i < kBlock * 2; ++i)
                    out[size_t(i)] += float(tone[at + size_t(i)]) * (1.0f / 32768.0f);
            at += kBlock * 2;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainSum64Voices)->Unit(benchmark::kMillisecond);
}  // namespace
