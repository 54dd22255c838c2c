// tests/audio/device_test.cpp: the output devices (SDL's dummy and disk drivers, a forced
// failure falling back to the null device, which keeps real time on an injected clock), the
// device queries and the capture averaging.
#include "audio/al_device.h"

#include "core/clock.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {
// Opens the default device with a current context; closes both at the end.
struct OpenMixer {
    ALCdevice_struct* device = alcOpenDevice(nullptr);
    ALCcontext* ctx = alcCreateContext(device);
    OpenMixer() { alcMakeContextCurrent(ctx); }
    ~OpenMixer()
    {
        alcMakeContextCurrent(nullptr);
        alcCloseDevice(device);
        alcDestroyContext(ctx);
    }
};

// Restores the platform's device table.
struct ApiGuard {
    explicit ApiGuard(const AudioDeviceApi* api) { AL_SetDeviceApi(api); }
    ~ApiGuard() { AL_SetDeviceApi(nullptr); }
};

uint32_t FailingOpen(void (*)(void*, float*, int), void*, int*, int*, char* error, size_t size)
{
    std::snprintf(error, size, "no sound card");
    return 0;
}
const AudioDeviceApi kFailing = {FailingOpen, nullptr, nullptr, nullptr, nullptr, nullptr};

std::atomic<int64_t> s_fakeNow{1000000};
int64_t FakeNow() { return s_fakeNow.load(); }

// Waits (up to 30 s of real time, for loaded machines) until done() holds.
template <class F>
bool WaitForDevice(F done)
{
    for (int i = 0; i < 3000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

TEST(AudioDevice, DummyDriverOpensTheOutputInFloatStereo)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    OutputCapture output;
    OpenMixer mixer;
    auto* out = dynamic_cast<ALCdevice_output*>(mixer.device);
    ASSERT_NE(out, nullptr) << output.Text();
    EXPECT_EQ(mixer.device->format, AL_FORMAT_STEREO_FLOAT32);
    EXPECT_GT(mixer.device->frequency, 0);
    EXPECT_STREQ(alcGetString(mixer.device, ALC_DEVICE_SPECIFIER), "QXOpenAL Device");
    EXPECT_FALSE(output.Contains("Falling back"));
}

TEST(AudioDevice, AFailedOutputFallsBackToTheNullDeviceWhichKeepsRealTime)
{
    ApiGuard api(&kFailing);
    Time_SetSource(FakeNow, nullptr);
    ALu_PlayStamp = 0;  // not a stamp of the real clock left by an earlier test
    OutputCapture output;
    {
        OpenMixer mixer;
        ASSERT_NE(dynamic_cast<ALCdevice_null*>(mixer.device), nullptr);
        EXPECT_EQ(output.Text(), "Error: unable to open the audio output device: no sound card\n"
                                 "Could not initialize audio output device.  Falling back to use dummy output.\n");
        std::vector<int16_t> samples(96000);
        int32_t b = 0, s = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, samples.data(), int32_t(samples.size() * 2), 48000);
        alGenSources(1, &s);
        alSourcei(s, AL_BUFFER, b);
        alSourcePlay(s);
        s_fakeNow += 1000000;  // one second: 30 blocks of 1600 frames
        int32_t offset = 0;
        EXPECT_TRUE(WaitForDevice([&] {
            alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
            return offset >= 48000;
        }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        alGetSourcei(s, AL_SAMPLE_OFFSET, &offset);
        EXPECT_EQ(offset, 48000);  // not a block more while the clock stands
        s_fakeNow += 1000000;
        int32_t state = 0;
        EXPECT_TRUE(WaitForDevice([&] {
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            return state == AL_STOPPED;
        }));
    }
    Time_SetSource(nullptr, nullptr);
}

// A 1000 Hz tone panned hard right reaches only the right channel of the disk driver's file.
TEST(AudioDevice, DiskDriverRecordsAToneInTheRightChannelOnly)
{
    TempDir dir;
    const std::string file = dir.path() + "/out.raw";
    // Set for this test alone (left set, a later test's device wrote to a removed folder).
    ScopedEnv driver("SDL_AUDIODRIVER", "disk"), diskFile("SDL_DISKAUDIOFILE", file.c_str());
    int32_t rate = 0;
    std::vector<int16_t> tone;
    {
        OpenMixer mixer;
        ASSERT_NE(dynamic_cast<ALCdevice_output*>(mixer.device), nullptr);
        rate = mixer.device->frequency;
        tone.resize(size_t(rate));
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int16_t(16000 * std::sin(2 * M_PI * 1000.0 * double(i) / rate));
        int32_t b = 0, s = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, tone.data(), int32_t(tone.size() * 2), rate);
        alGenSources(1, &s);
        alSourcei(s, AL_BUFFER, b);
        alSource3f(s, AL_POSITION, 1, 0, 0);
        alSourcei(s, AL_LOOPING, 1);
        auto written = [&file] {
            std::error_code ec;
            const std::uintmax_t n = std::filesystem::file_size(file, ec);
            return ec ? 0 : n;
        };
        // The driver writes silence from the mixer's opening on: what it wrote before the play
        // (more than the wait below on a loaded machine) does not count.
        const std::uintmax_t before = written();
        alSourcePlay(s);
        // Waits until the driver has written well over a tenth of a second of the tone (bounded
        // in time).
        const auto enough = before + std::uintmax_t(rate / 5) * 2 * sizeof(float);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (written() < enough && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> data;
    float pair[2];
    while (in.read(reinterpret_cast<char*>(pair), sizeof pair)) {
        data.push_back(pair[0]);
        data.push_back(pair[1]);
    }
    const size_t frames = data.size() / 2;
    ASSERT_GT(frames, size_t(rate) / 10);
    float leftPeak = 0, rightPeak = 0;
    int crossings = 0;
    size_t first = frames, last = 0;
    for (size_t f = 1; f < frames; ++f) {
        leftPeak = std::max(leftPeak, std::fabs(data[2 * f]));
        rightPeak = std::max(rightPeak, std::fabs(data[2 * f + 1]));
        if (data[2 * f - 1] < 0 && data[2 * f + 1] >= 0) {
            ++crossings;
            first = std::min(first, f);
            last = f;
        }
    }
    EXPECT_EQ(leftPeak, 0.0f);
    EXPECT_NEAR(rightPeak, 16000.0f / 32768.0f, 0.01f);
    ASSERT_GT(crossings, 10);
    const double hz = double(crossings - 1) * rate / double(last - first);
    EXPECT_NEAR(hz, 1000.0, 5.0);
}

TEST(AudioDevice, Queries)
{
    OutputCapture output;
    EXPECT_STREQ(alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER), "default");
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    ALCdevice_struct plain;
    EXPECT_EQ(alcGetString(&plain, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
    EXPECT_TRUE(output.Contains("QXOpenAl alcGetString currently does not support getting the name of a device\n"));
    int32_t v = 7;
    alcGetIntegerv(&plain, ALC_CAPTURE_SAMPLES, 0, &v);
    EXPECT_EQ(v, 7);
    alcGetIntegerv(&plain, ALC_CAPTURE_SAMPLES, 1, &v);
    EXPECT_EQ(v, 0);
    alcGetIntegerv(&plain, 0x1234, 1, &v);
    EXPECT_TRUE(output.Contains("QXOpenAl alcGetIntegerv currently does not support parameter 4660\n"));
}

TEST(AudioDevice, AnUnhandledChannelCountRunsAsStereo)
{
    static const AudioDeviceApi kFive = {
        [](void (*)(void*, float*, int), void*, int* rate, int* channels, char*, size_t) -> uint32_t {
            *rate = 44100;
            *channels = 5;
            return 1;
        },
        [](uint32_t, bool) {}, [](uint32_t) {}, nullptr, nullptr, nullptr};
    ApiGuard api(&kFive);
    OutputCapture output;
    OpenMixer mixer;
    EXPECT_TRUE(output.Contains("Warning: unhandled channel count 5, using Stereo\n"));
    EXPECT_EQ(mixer.device->format, AL_FORMAT_STEREO_FLOAT32);
    EXPECT_EQ(mixer.device->frequency, 44100);
    float block[5 * 4];
    std::fill(block, block + 20, 9.0f);
    ALCdevice_output::Render(mixer.device, block, 4);  // silent mix spread over five channels
    for (float v : block)
        EXPECT_EQ(v, 0.0f);
}

// A capture device at 44100 Hz: frames are averaged down to 16000 Hz.
struct FakeCapture {
    static inline void (*callback)(void*, const int16_t*, int) = nullptr;
    static inline void* user = nullptr;
    static uint32_t Open(void (*cb)(void*, const int16_t*, int), void* u, int* rate, char*, size_t)
    {
        callback = cb;
        user = u;
        *rate = 44100;
        return 7;
    }
};

TEST(AudioDevice, CaptureAveragesHardwareFramesDownToTheRequestedRate)
{
    static const AudioDeviceApi kCapture = {nullptr, nullptr, nullptr, FakeCapture::Open, [](uint32_t, bool) {},
                                            [](uint32_t) {}};
    ApiGuard api(&kCapture);
    ALCdevice_struct* dev = alcCaptureOpenDevice("mic", 8000, AL_FORMAT_MONO16, 100);
    EXPECT_EQ(alcCaptureOpenDevice(nullptr, 22050, 0, 0), dev);
    alcCaptureStart(dev);
    ASSERT_NE(FakeCapture::callback, nullptr);
    std::vector<int16_t> frames(1000);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = int16_t(i);
    FakeCapture::callback(FakeCapture::user, frames.data(), 1000);
    int32_t available = 0;
    alcGetIntegerv(dev, ALC_CAPTURE_SAMPLES, 1, &available);
    EXPECT_EQ(available, int32_t(2000 / (2 * 2.75625)));
    int16_t out[100] = {};
    alcCaptureSamples(dev, out, 100);  // reads 550 bytes
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);  // (0 + 1) / 2
    EXPECT_EQ(out[2], 3);  // ((2 + 3) / 2 + 4) / 2
    alcGetIntegerv(dev, ALC_CAPTURE_SAMPLES, 1, &available);
    EXPECT_EQ(available, int32_t(1450 / (2 * 2.75625)));
    alcCaptureStop(dev);
    FakeCapture::callback(FakeCapture::user, frames.data(), 1000);  // not recording: dropped
    alcGetIntegerv(dev, ALC_CAPTURE_SAMPLES, 1, &available);
    EXPECT_EQ(available, int32_t(1450 / (2 * 2.75625)));
    alcCaptureCloseDevice(dev);
    alcGetIntegerv(dev, ALC_CAPTURE_SAMPLES, 1, &available);
    EXPECT_EQ(available, 0);
}
}  // namespace
