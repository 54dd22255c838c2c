// tests/audio/audio_system_test.cpp: the audio system over the mixer: chunk readers on a
// writer-made file, voices and stealing, stops, fades, pitch, lengths, emitters, streamed Ogg
// playback (mixed offline), audio groups and the builtin table.
#include "audio/al.h"
#include "audio/al_debug.h"
#include "audio/al_device.h"
#include "audio/al_state.h"
#include "audio/audio_system.h"
#include "audio/ogg_channel.h"
#include "audio/sound_services.h"

#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/thread.h"
#include "datafile/writer.h"
#include "support/audio_support.h"
#include "support/console_capture.h"
#include "support/temp_dir.h"
#include "io/async_request.h"
#include "io/save_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {
// A mono 16-bit WAV image of frames samples at rate.
std::vector<uint8_t> WavImage(uint32_t frames, uint32_t rate = 22050)
{
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + frames * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i)
        u16(uint32_t(int32_t(std::lround(std::sin(i * 0.2) * 12000))) & 0xFFFF);
    return b;
}

std::vector<uint8_t> ReadFixture(const char* name)
{
    std::ifstream f(std::string(SQ_AUDIO_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The Ogg page checksum (polynomial 0x04C11DB7, no reflection, starting at 0).
uint32_t OggCrc(const uint8_t* p, size_t n)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The Ogg data with its last page's granule position (the stream's claimed length in frames)
// set to granule, the page's checksum made right again.
std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, uint64_t granule)
{
    size_t last = 0;
    for (size_t i = 0; i + 27 <= ogg.size(); ++i)
        if (std::memcmp(ogg.data() + i, "OggS", 4) == 0)
            last = i;
    size_t size = 27 + ogg[last + 26];
    for (size_t k = 0; k < ogg[last + 26]; ++k)
        size += ogg[last + 27 + k];
    for (int b = 0; b < 8; ++b)
        ogg[last + 6 + size_t(b)] = uint8_t(granule >> (8 * b));
    std::memset(ogg.data() + last + 22, 0, 4);
    const uint32_t crc = OggCrc(ogg.data() + last, size);
    for (int b = 0; b < 4; ++b)
        ogg[last + 22 + size_t(b)] = uint8_t(crc >> (8 * b));
    return ogg;
}

int s_roomSpeed = 60;

class AudioSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_SoundSettings = SoundSettings{};
        g_SoundSettings.newAudio = true;
        g_SoundSettings.roomSpeed = [] { return s_roomSpeed; };
        TestAudio_UseSilentOutput();
        SoundHardware_Create();
        device_ = alcGetContextsDevice(alcGetCurrentContext());
    }
    void TearDown() override
    {
        Sound_Quit();
        AL_SetDeviceApi(nullptr);
        g_SoundSettings = SoundSettings{};
    }
    // Builds a data file with the writer and runs the three readers over it.
    void Load(datafile::Writer& w)
    {
        std::string error;
        datafile::BuildInfo info;
        ASSERT_TRUE(w.Build(file_, error, &info)) << error;
        for (const auto& c : info.chunks) {
            const uint8_t* payload = file_.data() + c.offset + 8;
            const uint32_t size = uint32_t(file_.size());
            if (c.tag == "SOND")
                Audio_Load(payload, c.length, file_.data(), size);
            if (c.tag == "AGRP")
                AudioGroup_Load(payload, c.length, file_.data(), size);
            if (c.tag == "AUDO")
                Audio_WAVs(payload, c.length, file_.data(), size, 0);
        }
        Audio_Prepare();
    }
    // Sounds named "snd" of the given kinds, each over its own AUDO entry.
    void LoadSounds(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& sounds)
    {
        datafile::Writer w;
        for (const auto& [flags, data] : sounds) {
            datafile::Sound s;
            s.name = "snd";
            s.flags = flags;
            s.audio_index = w.AddAudio(data);
            w.AddSound(s);
        }
        Load(w);
    }
    void LoadOne(int32_t flags, std::vector<uint8_t> data) { LoadSounds({{flags, std::move(data)}}); }
    // A file of one WAV sound "snd" built into file_ (no reader run); where its chunks lie.
    datafile::BuildInfo BuildOneSound()
    {
        datafile::Writer w;
        datafile::Sound s;
        s.name = "snd";
        s.audio_index = w.AddAudio(WavImage(10));
        w.AddSound(s);
        std::string error;
        datafile::BuildInfo info;
        EXPECT_TRUE(w.Build(file_, error, &info)) << error;
        return info;
    }
    int32_t SourceState(int32_t voiceId)
    {
        int32_t state = 0;
        for (AudioVoice* v : Audio_Voices())
            if (v->voiceId == voiceId)
                alGetSourcei(Audio_Source(v->sourceSlot), AL_SOURCE_STATE, &state);
        return state;
    }
    // The gain a source is ramping to.
    float TargetGain(int32_t source) { return AL_FindSource(alcGetCurrentContext(), source)->targetGain; }
    // Mixes frames of the device's float output (stereo) and advances the sources.
    std::vector<float> Mix(int32_t frames)
    {
        std::vector<float> out(size_t(frames) * ALC_FormatChannels(device_->format));
        mix_sources(device_, out.data(), frames);
        ALu_PostMix(device_, frames);
        return out;
    }
    std::vector<uint8_t> file_;
    ALCdevice_struct* device_ = nullptr;
};

TEST_F(AudioSystem, ChunkReadersSetKindsGroupsAndCheckIndexes)
{
    OutputCapture output;
    datafile::Writer w;
    w.audio_groups = {"audiogroup_default", "audiogroup_music"};
    const int32_t wav = w.AddAudio(WavImage(100));
    const struct { int32_t flags; bool file, compressed, decompress; int32_t group, index; } kCases[] = {
        {0, false, false, false, 0, 0},   {1, true, true, false, 1, 0},    {100, true, true, false, 1, 0},
        {101, false, false, false, 0, 0}, {102, false, true, false, 1, 0}, {103, false, false, true, 1, 0},
        {104, false, false, false, 0, 7},
    };
    for (const auto& c : kCases) {
        datafile::Sound s;
        s.name = "snd_" + std::to_string(c.flags);
        s.flags = c.flags;
        s.group = c.group;
        s.audio_index = c.index == 0 ? wav : c.index;
        w.AddSound(s);
    }
    w.AddSound(std::nullopt);
    Load(w);
    ASSERT_EQ(Audio_SoundCount(), 8);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const AudioSound* s = Audio_GetSound(int32_t(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->streamedFromFile, kCases[i].file) << i;
        EXPECT_EQ(s->compressed, kCases[i].compressed) << i;
        EXPECT_EQ(s->decompressOnLoad, kCases[i].decompress) << i;
        EXPECT_EQ(s->audioGroup, kCases[i].group) << i;
    }
    EXPECT_EQ(Audio_GetSound(7), nullptr);
    EXPECT_NE(Audio_GetSound(0)->mixerBuffer, 0);     // group 0 WAV prepared at start
    EXPECT_EQ(Audio_GetSound(4)->waveData, nullptr);  // group 1 waits for its file
    EXPECT_EQ(Audio_GetSound(6)->waveData, nullptr);  // index 7 outside the table
    EXPECT_TRUE(output.Contains("Audio_WAVs: sound 6 has audio index 7 outside the table\n"));
    EXPECT_EQ(Audio_FindSound("snd_101"), 3);
    EXPECT_STREQ(AudioGroup_GetName(1), "audiogroup_music");
    EXPECT_STREQ(AudioGroup_GetName(2), "<undefined>");
    // A play of a sound of an unloaded group.
    EXPECT_EQ(Audio_PlaySound(4, 0, 1), -1);
    EXPECT_TRUE(output.Contains("snd_102: Audio Group 1 is not loaded\n"));
    EXPECT_EQ(Audio_PlaySound(50, 0, 1), 0);
    EXPECT_TRUE(output.Contains("Error: no sound exists for soundid 50\n"));
}

TEST_F(AudioSystem, AudioEntryPastTheFileGivesNoData)
{
    OutputCapture output;
    const datafile::BuildInfo info = BuildOneSound();
    for (const auto& c : info.chunks)
        if (c.tag == "SOND")
            Audio_Load(file_.data() + c.offset + 8, c.length, file_.data(), uint32_t(file_.size()));
    for (const auto& c : info.chunks)
        if (c.tag == "AUDO") {
            const uint32_t entry = *reinterpret_cast<const uint32_t*>(file_.data() + c.offset + 12);
            const uint32_t huge = 0x7FFFFFF0;
            std::memcpy(file_.data() + entry, &huge, 4);
            Audio_WAVs(file_.data() + c.offset + 8, c.length, file_.data(), uint32_t(file_.size()), 0);
        }
    EXPECT_EQ(Audio_GetSound(0)->waveData, nullptr);
    EXPECT_TRUE(output.Contains("Audio_WAVs: the audio of sound 0 runs past the end of the file\n"));
}

// A second SOND read over the first (its count running past its chunk) leaves empty tables,
// not freed records for the AUDO pass and the shut-down to use again.
TEST_F(AudioSystem, ASecondSoundTableNeverLeavesFreedRecords)
{
    OutputCapture output;
    const datafile::BuildInfo info = BuildOneSound();
    for (const auto& c : info.chunks)
        if (c.tag == "SOND") {
            Audio_Load(file_.data() + c.offset + 8, c.length, file_.data(), uint32_t(file_.size()));
            ASSERT_EQ(Audio_SoundCount(), 1);
            Audio_Load(file_.data() + c.offset + 8, 3, file_.data(), uint32_t(file_.size()));  // count cut off
        }
    EXPECT_TRUE(output.Contains("Audio_Load: the sound table runs past its chunk\n"));
    EXPECT_EQ(Audio_SoundCount(), 0);
    EXPECT_EQ(Audio_GetSound(0), nullptr);
    EXPECT_EQ(Audio_SoundName(0), nullptr);
    for (const auto& c : info.chunks)
        if (c.tag == "AUDO")
            Audio_WAVs(file_.data() + c.offset + 8, c.length, file_.data(), uint32_t(file_.size()), 0);
    Audio_Prepare();
}

// A sound decoded at load takes a block sized by what its packets decode, whatever length its
// last page claims: a claim of 5000 frames still gives all 11025 (the block grows), and one
// that decodes to nothing keeps no buffer and no block (the leak check would see it).
TEST_F(AudioSystem, OggDecodedAtLoadIsSizedByWhatItDecodes)
{
    OutputCapture output;
    const std::vector<uint8_t> tone = ReadFixture("tone_short.ogg");  // 0.25 s mono: 11025 frames
    const std::vector<uint8_t> empty = ReadFixture("empty.ogg");
    ASSERT_FALSE(tone.empty());
    ASSERT_FALSE(empty.empty());
    const int64_t before = Mem_GetStats().totalBytes;
    LoadSounds({{103, WithLastGranule(tone, 5000)}, {103, WithLastGranule(empty, 1000)}});
    EXPECT_LT(Mem_GetStats().totalBytes - before, 1 << 20);
    EXPECT_TRUE(output.Contains("Ogg unexpected decompressed size: ")) << output.Text();
    EXPECT_TRUE(output.Contains("(expected: 10000)\n")) << output.Text();
    int32_t bytes = 0;
    ASSERT_GT(Audio_GetSound(0)->mixerBuffer, 0);
    alGetBufferi(Audio_GetSound(0)->mixerBuffer, AL_SIZE, &bytes);
    EXPECT_GT(bytes, 10000);  // past the claimed end: what the packets hold
    EXPECT_EQ(Audio_GetSound(1)->mixerBuffer, 0);
}

// A last granule of 2^62 frames (on a sound of several pages, whose length the decoder takes
// from it) claims more bytes than 64 bits hold: the claim saturates (no signed overflow) and
// the sound decodes to what its packets hold.
TEST_F(AudioSystem, OggClaimingTwoToTheSixtySecondFramesDecodesWhatItHolds)
{
    OutputCapture output;
    const std::vector<uint8_t> tone = ReadFixture("tone_long.ogg");  // 10 s mono: 441000 frames
    ASSERT_FALSE(tone.empty());
    LoadSounds({{103, WithLastGranule(tone, uint64_t(1) << 62)}});
    EXPECT_TRUE(output.Contains("(expected: 9223372036854775807)\n")) << output.Text();
    int32_t bytes = 0;
    ASSERT_GT(Audio_GetSound(0)->mixerBuffer, 0);
    alGetBufferi(Audio_GetSound(0)->mixerBuffer, AL_SIZE, &bytes);
    EXPECT_GE(bytes, 441000 * 2);
    EXPECT_LT(bytes, 441000 * 2 + 8192);  // at most the last packet's padding beyond
}

// One damaged page in the middle of a sound loses its samples only: the decode says so and goes
// on with the pages after it.
TEST_F(AudioSystem, OggDecodeSkipsADamagedPageAndGoesOn)
{
    std::vector<uint8_t> ogg = ReadFixture("tone_long.ogg");
    ASSERT_FALSE(ogg.empty());
    std::vector<size_t> pages;
    for (size_t i = 0; i + 27 <= ogg.size(); ++i)
        if (std::memcmp(ogg.data() + i, "OggS", 4) == 0)
            pages.push_back(i);
    ASSERT_GE(pages.size(), 6u);  // the headers' pages and several of audio
    const size_t damaged = pages[pages.size() / 2];
    uint64_t endOfDamaged = 0;  // the page's granule: the frames up to its end
    for (int b = 7; b >= 0; --b)
        endOfDamaged = endOfDamaged << 8 | ogg[damaged + 6 + size_t(b)];
    ogg[damaged + 27 + ogg[damaged + 26] + 20] ^= 0x5A;  // a byte of its body: the checksum fails
    OutputCapture output;
    LoadSounds({{103, ReadFixture("tone_long.ogg")}, {103, ogg}});
    int32_t whole = 0, kept = 0;
    ASSERT_GT(Audio_GetSound(0)->mixerBuffer, 0);
    ASSERT_GT(Audio_GetSound(1)->mixerBuffer, 0);
    alGetBufferi(Audio_GetSound(0)->mixerBuffer, AL_SIZE, &whole);
    alGetBufferi(Audio_GetSound(1)->mixerBuffer, AL_SIZE, &kept);
    EXPECT_TRUE(output.Contains("ov_read error: ")) << output.Text();
    EXPECT_LT(kept, whole);
    EXPECT_GT(uint64_t(kept), endOfDamaged * 2);  // the pages after the damaged one were decoded too
}

TEST_F(AudioSystem, VoicesStealByPriorityWith128Voices)
{
    LoadOne(101, WavImage(22050));
    std::vector<int32_t> ids;
    for (int i = 0; i < 128; ++i)
        ids.push_back(Audio_PlaySound(0, 1, 5));
    EXPECT_EQ(ids.front(), kAudioVoiceBase + 1);
    EXPECT_EQ(ids.back(), kAudioVoiceBase + 128);
    EXPECT_EQ(Audio_PlaySound(0, 1, 5), -1);  // equal priority never steals
    Mix(256);
    ASSERT_EQ(AL_CurrentContext()->tailFrames, 0);
    const int32_t stolen = Audio_PlaySound(0, 1, 6);
    EXPECT_EQ(Audio_Voices()[0]->voiceId, stolen);  // the first voice in list order
    EXPECT_EQ(AL_CurrentContext()->tailFrames, 256);  // the stolen sound fades over the next block
    Audio_StopSound(ids[40]);                       // a soft-stopped voice goes first
    const int32_t next = Audio_PlaySound(0, 1, 5.5);
    EXPECT_EQ(Audio_Voices()[40]->voiceId, next);
}

TEST_F(AudioSystem, SoftStopIsSilentAtOnceAndStopsTwoTicksLater)
{
    LoadOne(101, WavImage(22050));
    const int32_t v = Audio_PlaySound(0, 1, 1);
    EXPECT_TRUE(Audio_IsPlaying(v));
    Audio_StopSound(0);
    EXPECT_FALSE(Audio_IsPlaying(v));
    EXPECT_EQ(TargetGain(Audio_Source(0)), 0.0f);
    Audio_Tick();
    EXPECT_EQ(SourceState(v), AL_PLAYING);
    Audio_Tick();
    EXPECT_FALSE(Audio_Voices()[0]->active);
    int32_t state = 0;
    alGetSourcei(Audio_Source(0), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
}

TEST_F(AudioSystem, GainFadesCountFramesAndPitchIsClamped)
{
    LoadOne(101, WavImage(22050));
    s_roomSpeed = 60;
    const int32_t v = Audio_PlaySound(0, 1, 1);
    Audio_SetSoundGain(v, 500, 0.0f);  // 500 / (1000 / 60) = 31 frames
    EXPECT_EQ(Audio_Voices()[0]->fadeFrames, 31);
    for (int i = 0; i < 31; ++i)
        Audio_Tick();
    EXPECT_NEAR(Audio_GetSoundGain(v), 0.0f, 1e-5);
    Audio_SetSoundGain(v, 100, 2.0f);
    for (int i = 0; i < 10; ++i)
        Audio_Tick();
    EXPECT_FLOAT_EQ(Audio_GetSoundGain(v), 1.0f);  // fades end at 1
    Audio_SetSoundGain(v, 0, 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetSoundGain(v), 2.0f);  // an immediate set may go above
    const struct { float in, out; } kPitch[] = {{1000, 256}, {0, 0.0039f}, {NAN, 0.0039f}, {1.5f, 1.5f}};
    for (const auto& p : kPitch) {
        Audio_SetSoundPitch(v, p.in);
        float pitch = 0;
        alGetSourcef(Audio_Source(0), AL_PITCH, &pitch);
        EXPECT_FLOAT_EQ(pitch, p.out);
        EXPECT_FLOAT_EQ(Audio_GetSoundPitch(v), p.out);
    }
}

TEST_F(AudioSystem, LengthAndTrackPositionOfWavAndOgg)
{
    OutputCapture output;
    LoadSounds({{101, WavImage(22050)}, {103, ReadFixture("tone_mono.ogg")}, {102, ReadFixture("tone_stereo.ogg")}});
    EXPECT_NEAR(Audio_SoundLength(0), 1.0, 1e-4);
    EXPECT_NEAR(Audio_SoundLength(1), 0.5, 1e-3);
    EXPECT_NEAR(Audio_SoundLength(2), 1.0, 1e-3);
    EXPECT_TRUE(output.Contains("Decoding ogg snd.wav ...\n"));
    Audio_SetTrackPos(0, 0.25f);
    EXPECT_FLOAT_EQ(float(Audio_GetTrackPos(0)), 0.25f);
    Audio_SetTrackPos(0, 5.0f);  // beyond the length: unchanged
    EXPECT_FLOAT_EQ(float(Audio_GetTrackPos(0)), 0.25f);
    const int32_t v = Audio_PlaySound(0, 0, 1);
    EXPECT_NEAR(Audio_GetTrackPos(v), 0.25, 1e-3);
    Mix(4800);
    EXPECT_NEAR(Audio_GetTrackPos(v), 0.35, 2e-3);
}

TEST_F(AudioSystem, EmittersGiveMasksPitchAndFalloff)
{
    LoadOne(101, WavImage(22050));
    const int32_t e = Audio_CreateEmitter();
    EXPECT_EQ(e, 0);
    Audio_EmitterSetListenerMask(e, 6);
    Audio_EmitterSetFalloff(e, 10, 500, 2);
    Audio_SetSoundPitch(0, 1.5f);
    const int32_t v = Audio_PlaySoundOn(e, 0, 1, 1);
    EXPECT_EQ(Audio_GetSoundListenerMask(v), 6);
    Audio_EmitterSetPitch(e, 2);
    float value = 0;
    const int32_t src = Audio_Source(Audio_FindVoice(v)->sourceSlot);
    alGetSourcef(src, AL_PITCH, &value);
    EXPECT_FLOAT_EQ(value, 3.0f);
    alGetSourcef(src, AL_REFERENCE_DISTANCE, &value);
    EXPECT_FLOAT_EQ(value, 10.0f);
    Audio_EmitterSetGain(e, 0.5f);
    Audio_Tick();
    EXPECT_FLOAT_EQ(TargetGain(src), 0.5f);
    // A mask the device does not hear mixes to silence while the voice keeps playing.
    std::vector<float> out = Mix(512);
    float peak = 0;
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    EXPECT_EQ(peak, 0.0f);
    Audio_SetSoundListenerMask(v, 1);
    out = Mix(512);
    for (float s : out)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.0f);
    EXPECT_TRUE(Audio_IsPlaying(v));
    Audio_FreeEmitter(e);
    EXPECT_FALSE(Audio_EmitterExists(e));
    EXPECT_EQ(Audio_CreateEmitter(), e);
    EXPECT_FLOAT_EQ(Audio_EmitterGetPitch(e), 1.0f);
    OutputCapture output;
    Audio_SetFalloffModel(9);
    EXPECT_TRUE(output.Contains("Attempting to set audio falloff to unknown model\n"));
}

// Polls a condition for up to ten seconds (the streaming thread works in 16 ms passes).
template <typename F>
bool WaitFor(F done)
{
    for (int i = 0; i < 5000; ++i) {
        if (done())
            return true;
        Thread_SleepMs(2);
    }
    return false;
}

// Whether the streaming thread has source playing with both buffers queued and none played out.
// Read in this order the answer stays true until the next mix: only mixing marks a buffer
// processed, only a processed buffer can be unqueued, and nothing but a stop ends the source.
bool StreamPrimed(int32_t source)
{
    int32_t processed = 1, queued = 0, state = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return processed == 0 && queued == 2 && state == AL_PLAYING;
}

// Mixes a block at a time, each only once the streaming thread has refilled what the last one
// played out, so the output does not depend on how fast that thread runs.
std::vector<float> MixStreamed(AudioSystem* t, std::vector<float> (AudioSystem::*mix)(int32_t), int32_t source,
                               int blocks)
{
    std::vector<float> all;
    for (int i = 0; i < blocks; ++i) {
        if (!WaitFor([&] { return StreamPrimed(source); }))
            ADD_FAILURE() << "the streaming thread did not refill before block " << i;
        std::vector<float> out = (t->*mix)(1024);
        all.insert(all.end(), out.begin(), out.end());
    }
    return all;
}

// The root mean square of each 256-frame window of the left channel from frame 512 on.
std::vector<double> WindowLevels(const std::vector<float>& out, size_t channels)
{
    std::vector<double> levels;
    for (size_t start = 512; start + 256 <= out.size() / channels; start += 256) {
        double energy = 0;
        for (size_t f = start; f < start + 256; ++f)
            energy += double(out[f * channels]) * out[f * channels];
        levels.push_back(std::sqrt(energy / 256));
    }
    return levels;
}

class AudioStream : public AudioSystem {
public:
    using AudioSystem::Mix;
};

TEST_F(AudioStream, LoopedStreamHasNoGapAtTheLoopPoint)
{
    LoadOne(102, ReadFixture("tone_mono.ogg"));
    const int32_t v = Audio_PlaySound(0, 1, 1);
    EXPECT_TRUE(Audio_IsPlaying(v));
    const std::vector<float> out = MixStreamed(this, &AudioStream::Mix, Audio_Source(0), 60);  // ~1.3 s: past the 0.5 s loop
    // Every window of 256 frames (of the left channel) after the start carries the tone.
    const size_t channels = size_t(ALC_FormatChannels(device_->format));
    const std::vector<double> levels = WindowLevels(out, channels);
    for (size_t i = 0; i < levels.size(); ++i)
        ASSERT_GT(levels[i], 0.05) << "silence at frame " << 512 + 256 * i;
}

// A looping stream of no samples: a loop pass that decodes nothing ends it, so its streaming
// thread goes on serving the set's other channels and stops when asked (no endless loop).
TEST_F(AudioStream, ALoopingStreamOfNoSamplesEndsAndItsThreadGoesOn)
{
    LoadSounds({{102, ReadFixture("empty.ogg")}, {102, ReadFixture("tone_short.ogg")}});
    const int32_t v = Audio_PlaySound(0, 1, 1);
    EXPECT_TRUE(WaitFor([&] {
        Audio_Tick();
        return !Audio_Voices()[0]->active;
    }));
    const int32_t tone = Audio_PlaySound(1, 0, 1);
    ASSERT_NE(Audio_FindVoice(tone), nullptr);
    const int32_t source = Audio_Source(Audio_FindVoice(tone)->sourceSlot);
    EXPECT_TRUE(WaitFor([&] { return StreamPrimed(source); }));
    EXPECT_NE(v, tone);
    // The same in a looping sync group: the member of no samples ends, the other one plays.
    const int32_t g = Audio_CreateSyncGroup(true);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 1), 1);
    Audio_StartSyncGroup(g);
    EXPECT_TRUE(WaitFor([&] { return StreamPrimed(OggSync_Source(g)); }));
    Audio_StopSyncGroup(g);
    Audio_DestroySyncGroup(g);
}

TEST_F(AudioStream, SeekWhilePausedStaysPausedAndStopEndsTheVoice)
{
    LoadOne(102, ReadFixture("tone_stereo.ogg"));
    // Paused as soon as it is asked to play (before or after its thread starts it): it stays paused.
    const int32_t first = Audio_PlaySound(0, 0, 1);
    Audio_PauseSound(first);
    EXPECT_TRUE(WaitFor([&] { return SourceState(first) == AL_PAUSED; }));
    Audio_StopAll(1);
    EXPECT_TRUE(WaitFor([&] {
        Audio_Tick();
        return !Audio_Voices()[0]->active;
    }));
    const int32_t v = Audio_PlaySound(0, 0, 1);
    EXPECT_TRUE(WaitFor([&] { return SourceState(v) == AL_PLAYING; }));
    // Played past its first buffer (4096 frames), so a seek's work shows in the position.
    const int32_t source = Audio_Source(Audio_FindVoice(v)->sourceSlot);
    MixStreamed(this, &AudioStream::Mix, source, 8);
    EXPECT_TRUE(WaitFor([&] { return StreamPrimed(source); }));
    EXPECT_GT(Audio_GetTrackPos(v), 4096 / 44100.0);
    Audio_PauseSound(v);
    EXPECT_TRUE(Audio_IsPaused(v));
    Audio_SetTrackPos(v, 0.5f);
    // Its thread stops the source, refills it from 0.5 s and pauses it again: the position reads
    // 0.5 only once the old buffers are gone, and the source is paused only once it is done.
    EXPECT_TRUE(WaitFor([&] { return std::fabs(Audio_GetTrackPos(v) - 0.5) < 1e-4 && SourceState(v) == AL_PAUSED; }));
    EXPECT_EQ(SourceState(v), AL_PAUSED);
    Audio_ResumeSound(v);
    EXPECT_EQ(SourceState(v), AL_PLAYING);
    Audio_StopAll(1);
    EXPECT_TRUE(WaitFor([&] {
        Audio_Tick();
        return !Audio_Voices()[0]->active;
    }));
}

TEST_F(AudioStream, StreamsOfThreeChannelsAreFoldedToStereo)
{
    LoadSounds({{103, ReadFixture("tone_three.ogg")}, {102, ReadFixture("tone_three.ogg")}});  // decoded; streamed
    int32_t channels = 0;
    alGetBufferi(Audio_GetSound(0)->mixerBuffer, AL_CHANNELS, &channels);
    EXPECT_EQ(channels, 2);
    EXPECT_NEAR(Audio_SoundLength(0), 0.5, 1e-3);
    // The tone is on the left channel only.
    auto leftOverRight = [](const std::vector<float>& out) {
        double left = 0, right = 0;
        for (size_t f = 1024; f < out.size() / 2; ++f)
            left += std::fabs(out[f * 2]), right += std::fabs(out[f * 2 + 1]);
        return left / right;
    };
    Audio_PlaySound(0, 0, 1);
    EXPECT_GT(leftOverRight(Mix(4096)), 20);
    EXPECT_EQ(Audio_FindVoice(Audio_PlaySound(1, 0, 1))->sourceSlot, 1);
    EXPECT_GT(leftOverRight(MixStreamed(this, &AudioStream::Mix, Audio_Source(1), 4)), 20);
}

TEST_F(AudioStream, SyncGroupMembersOfDifferentLengthsStayAligned)
{
    LoadSounds({{102, ReadFixture("tone_short.ogg")}, {102, ReadFixture("tone_mono.ogg")}});  // 0.25 s and 0.5 s
    constexpr int kBlocks = 52;  // about 1.1 s: the short member wraps four times, mid-buffer
    // Renders a looping group of the sounds, a block at a time, with its track position at the end.
    auto render = [&](std::vector<int32_t> sounds, double* position) {
        const int32_t g = Audio_CreateSyncGroup(true);
        for (size_t i = 0; i < sounds.size(); ++i)
            EXPECT_EQ(Audio_PlayInSyncGroup(g, sounds[i]), int32_t(i));
        Audio_StartSyncGroup(g);
        EXPECT_TRUE(Audio_SyncGroupIsPlaying(g));
        std::vector<float> out = MixStreamed(this, &AudioStream::Mix, OggSync_Source(g), kBlocks);
        *position = Audio_SyncGroupGetTrackPos(g);
        Audio_DestroySyncGroup(g);
        return out;
    };
    double position = 0;
    const std::vector<float> shortOnly = render({0}, &position);
    const std::vector<float> longOnly = render({1}, &position);
    const std::vector<float> both = render({0, 1}, &position);
    EXPECT_NEAR(position, kBlocks * 1024.0 / device_->frequency, 1e-3);
    // The mix is the sum of its members at every frame: each stays where it is on its own.
    ASSERT_EQ(both.size(), shortOnly.size());
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_NEAR(both[i], shortOnly[i] + longOnly[i], 4.0 / 32768) << "frame " << i / 2;
    const size_t channels = size_t(ALC_FormatChannels(device_->format));
    for (double level : WindowLevels(shortOnly, channels))
        ASSERT_GT(level, 0.05);  // and loops without a gap
}

TEST_F(AudioStream, SyncGroupsRefuseWhatTheyCannotPlay)
{
    OutputCapture output;
    LoadSounds({{101, WavImage(2205)}, {102, ReadFixture("tone_short.ogg")}});
    const int32_t g = Audio_CreateSyncGroup(false);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), -1);
    EXPECT_TRUE(output.Contains("Error: cannot play uncompressed sounds in a sync group\n"));
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 9), -1);
    EXPECT_TRUE(output.Contains("Error: no sound exists for soundid 9\n"));
    Audio_StartSyncGroup(g);  // no member yet: nothing starts
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(g));
    for (int32_t i = 0; i < 32; ++i)
        ASSERT_EQ(Audio_PlayInSyncGroup(g, 1), i);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 1), 32);
    EXPECT_TRUE(output.Contains("Too many sounds added to sync group, not adding this one.\n"));
    Audio_StartSyncGroup(g);
    const int32_t source = OggSync_Source(g);
    EXPECT_TRUE(WaitFor([&] { return StreamPrimed(source); }));
    Audio_StartSyncGroup(g);  // already playing: refused by the group's thread, told at a tick
    EXPECT_TRUE(WaitFor([&] {
        Audio_Tick();
        return output.Text().find("(0): OggSyncThread already playing, ignoring new play request\n") != std::string::npos;
    }));
    Audio_PauseSyncGroup(g);
    EXPECT_TRUE(WaitFor([&] {
        int32_t state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PAUSED;
    }));
    // The overlay of the paused group: two buffers decoded (16384 frames), the 11025-frame member
    // placed within its length.
    static std::vector<std::string> s_texts;
    s_texts.clear();
    static const AudioDebugDraw kRecorder = {
        [](uint32_t, uint32_t, float, float, const char* text) { s_texts.push_back(text); },
        [](uint32_t, float, float, float, float) {},
        [](const char*, int32_t n) { return 10 * n; },
        15,
    };
    AL_SetDebugDraw(&kRecorder);
    Audio_SyncGroupDebug(g);
    Audio_DrawSyncDebug();
    ASSERT_EQ(s_texts.size(), 2u + 32u);
    EXPECT_EQ(s_texts[0], "Audio Sync Count 1 Debug 0, 32 channels, 0 fails");
    EXPECT_EQ(s_texts[1], "2 buffers queued");
    EXPECT_EQ(s_texts[2], "Channel 0 : snd.wav : 11025 bytes 1 channels 44100 hz synclen 11025 (5359)");
    s_texts.clear();
    Audio_SyncGroupDebug(7);
    Audio_DrawSyncDebug();
    EXPECT_EQ(s_texts, (std::vector<std::string>{"Audio Sync Count 1"}));
    AL_SetDebugDraw(nullptr);
    Audio_StopSyncGroup(g);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(g));
    EXPECT_EQ(Audio_CreateSyncGroup(true), 1);
    Audio_DestroySyncGroup(g);
    EXPECT_EQ(Audio_SyncGroupGetTrackPos(g), -1.0);
    EXPECT_EQ(Audio_CreateSyncGroup(true), 0);  // the emptied slot is taken again

    // The shut-down empties the table: the count starts again from none.
    OggSync_Quit();
    s_texts.clear();
    AL_SetDebugDraw(&kRecorder);
    Audio_SyncGroupDebug(7);
    Audio_DrawSyncDebug();
    AL_SetDebugDraw(nullptr);
    EXPECT_EQ(s_texts, (std::vector<std::string>{"Audio Sync Count 0"}));
}

TEST_F(AudioSystem, AudioGroupsLoadOnAThreadAndAnnounceThemselves)
{
    TempDir dir;
    SaveArea_SetProgramDirectory(dir.path().c_str());
    datafile::Writer w;
    w.audio_groups = {"audiogroup_default", "audiogroup_sfx", "audiogroup_missing", "audiogroup_bad"};
    for (int i = 0; i < 3; ++i) {
        datafile::Sound s;
        s.name = "sfx" + std::to_string(i);
        s.group = 1;
        s.audio_index = i;
        w.AddSound(s);
    }
    for (int g : {2, 3}) {
        datafile::Sound s;
        s.name = "other";
        s.group = g;
        s.audio_index = 0;
        w.AddSound(s);
    }
    Load(w);
    // "audiogroup1.dat": 8 ignored bytes, then an AUDO chunk whose offsets count from the file start.
    datafile::Writer g;
    for (int i = 0; i < 3; ++i)
        g.AddAudio(WavImage(100));
    g.chunk_order = {"AUDO"};
    std::vector<uint8_t> group;
    std::string error;
    ASSERT_TRUE(g.Build(group, error)) << error;
    ASSERT_TRUE(WriteFileText(dir.file("audiogroup1.dat"), std::string(group.begin(), group.end())));
    ASSERT_TRUE(WriteFileText(dir.file("audiogroup3.dat"), "FORM\0\0\0\0STRG\4\0\0\0\0\0\0\0"));
    OutputCapture output;
    EXPECT_FALSE(AudioGroup_StartLoad(0));
    EXPECT_FALSE(AudioGroup_StartLoad(2));
    EXPECT_TRUE(output.Contains("Failed to load audiogroup2.dat\n"));
    EXPECT_FALSE(AudioGroup_StartLoad(3));
    EXPECT_TRUE(output.Contains("Format error loading audiogroup3.dat\n"));
    EXPECT_EQ(Audio_PlaySound(0, 0, 1), -1);
    const int pending = Async_PendingCount();
    // The loader thread reports each sound it has prepared; the progress read then steps by thirds.
    static std::vector<int32_t> s_steps;
    s_steps.clear();
    AudioGroup_SetProgressObserver([](int32_t group) { s_steps.push_back(AudioGroup_LoadProgress(group)); });
    ASSERT_TRUE(AudioGroup_StartLoad(1));
    EXPECT_FALSE(AudioGroup_StartLoad(1));  // already loading
    EXPECT_TRUE(output.Contains("Audio group 1 -> Loading...\n"));
    EXPECT_TRUE(WaitFor([] { return AudioGroup_LoadProgress(1) == 100; }));
    EXPECT_FALSE(AudioGroup_IsLoaded(1));  // until the tick after the thread ends
    EXPECT_EQ(Async_PendingCount(), pending);
    EXPECT_TRUE(WaitFor([] {
        Audio_Tick();
        return AudioGroup_IsLoaded(1);
    }));
    AudioGroup_SetProgressObserver(nullptr);
    EXPECT_EQ(s_steps, (std::vector<int32_t>{33, 66, 100}));
    EXPECT_EQ(Async_PendingCount(), pending + 1);
    EXPECT_TRUE(output.Contains("Audio group 1 -> Loaded\n"));
    const int32_t v = Audio_PlaySound(2, 0, 1);
    EXPECT_TRUE(Audio_IsPlaying(v));
    EXPECT_TRUE(AudioGroup_Unload(1));
    Audio_Tick();
    Audio_Tick();
    Audio_Tick();
    EXPECT_TRUE(output.Contains("Audio group 1 -> Unloaded\n"));
    EXPECT_EQ(AudioGroup_LoadProgress(1), 0);
    SaveArea_Reset();
}

TEST(AudioBuiltins, RegisteredInOrderAndSilentUnderNoAudio)
{
    free_builtins();
    RegisterSoundBuiltins();
    ASSERT_EQ(builtin_count(), 135);
    const char* name = nullptr;
    builtin_get_info(42, &name, nullptr, nullptr);
    EXPECT_STREQ(name, "audio_listener_position");
    builtin_get_info(50, &name, nullptr, nullptr);
    EXPECT_STREQ(name, "audio_play_sound");
    builtin_get_info(134, &name, nullptr, nullptr);
    EXPECT_STREQ(name, "audio_debug");
    g_SoundSettings.noAudio = true;
    OutputCapture output;
    for (int32_t i = 42; i < 135; ++i) {
        TBuiltinFunction fn = nullptr;
        builtin_get_info(i, &name, &fn, nullptr);
        if (std::strcmp(name, "audio_stop_recording") == 0)
            continue;
        RValue result{}; result.kind = VALUE_UNDEFINED;
        fn(&result, nullptr, nullptr, 0, nullptr);  // reads no argument
        EXPECT_EQ(rvalue_kind(&result), uint32_t(VALUE_UNDEFINED)) << name;
    }
    EXPECT_EQ(output.Text(), "");
    g_SoundSettings = SoundSettings{};
    free_builtins();
}
}  // namespace
