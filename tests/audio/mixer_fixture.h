// tests/audio/mixer_fixture.h: a mixer context on a device that no platform drives: tests mix
// blocks themselves with mix_sources and ALu_PostMix.
#pragma once
#include "audio/al_device.h"

#include <gtest/gtest.h>
#include <vector>

class MixerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        device_.format = AL_FORMAT_STEREO_FLOAT32;
        device_.frequency = 48000;
        ALC_ReadConfig(&device_);
        ctx_ = alcCreateContext(&device_);
        alcMakeContextCurrent(ctx_);
        ALu_LastMixTime = 0;
        ALu_PlayStamp = 0;
    }
    void TearDown() override
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx_);
    }
    // A buffer over samples (kept by the test) and a source playing it.
    int32_t Buffer(int32_t format, const void* data, int32_t bytes, int32_t rate)
    {
        int32_t b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, format, data, bytes, rate);
        return b;
    }
    int32_t Source(int32_t buffer)
    {
        int32_t s = 0;
        alGenSources(1, &s);
        if (buffer)
            alSourcei(s, AL_BUFFER, buffer);
        return s;
    }
    // Mixes frames into a float block of the device's channel count and advances the sources.
    std::vector<float> Mix(int32_t frames)
    {
        std::vector<float> out(size_t(frames) * ALC_FormatChannels(device_.format));
        mix_sources(&device_, out.data(), frames);
        ALu_PostMix(&device_, frames);
        return out;
    }
    MixerSource* Src(int32_t id) { return AL_FindSource(ctx_, id); }

    ALCdevice_struct device_;
    ALCcontext* ctx_ = nullptr;
};
