// tests/audio/legacy_sound_test.cpp: the legacy sound layer: its chunks, the four round-robin
// sources, fades in frames, music names, and the legacy sound, CD and media builtins.
#include "audio/al_device.h"
#include "audio/al_state.h"
#include "audio/sound_hardware.h"
#include "audio/sound_table.h"

#include "core/builtin_table.h"
#include "core/clock.h"
#include "core/mem.h"
#include "core/thread.h"
#include "support/audio_support.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {
// A little-endian image builder.
struct Image {
    std::vector<uint8_t> bytes;
    // The current length is also the offset of whatever is appended next, so calling this just
    // before a write records where that item starts.
    uint32_t At() const { return uint32_t(bytes.size()); }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void F32(float f)
    {
        // The float goes out as its bit pattern, low byte first: 0.5f is 0x3F000000 and lands as
        // 00 00 00 3F. Copying it with memcpy avoids reading a float through an integer pointer.
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    uint32_t Text(const char* t)
    {
        // The offset is taken before the insert, so it names the first character. The terminator
        // is stored too, then zeros up to a multiple of four: "snd_jump" at offset 4 ends at 13
        // and is padded to 16.
        uint32_t at = At();
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        while (bytes.size() % 4)
            bytes.push_back(0);
        return at;
    }
    void Put(uint32_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = uint8_t(v >> (8 * i));
    }
};

// A mono 16-bit WAV image of n silent frames.
std::vector<uint8_t> LegacyWav(uint32_t frames)
{
    Image w;
    // The RIFF length at offset 4 stays 0, and the tests still expect these images to load.
    w.bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    w.U32(16);
    // Two 16-bit fields share one little-endian word: the low half is the format tag, the high
    // half the channel count. The block align and bit depth below are packed the same way.
    w.U32(1 | 1 << 16);  // PCM, mono
    w.U32(22050);
    w.U32(44100);
    w.U32(2 | 16 << 16);
    w.bytes.insert(w.bytes.end(), {'d', 'a', 't', 'a'});
    w.U32(frames * 2);
    // Bytes added by resize are zero, which is silence in signed 16-bit. The header takes 44
    // bytes, so 100 frames make an image of 244.
    w.bytes.resize(w.bytes.size() + frames * 2);
    return w.bytes;
}

// The roomSpeed callback reads this at each call, so a test changes the room speed by assigning
// it, even after SetUp has run.
int s_legacyRoomSpeed = 30;

class LegacySound : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are global to the process, so they are reset here and again in TearDown to
        // keep one test's flags out of the next.
        g_SoundSettings = SoundSettings{};
        g_SoundSettings.roomSpeed = [] { return s_legacyRoomSpeed; };
        s_legacyRoomSpeed = 30;
        TestAudio_UseSilentOutput();
        SoundHardware_Create();
    }
    void TearDown() override
    {
        Sound_Quit();
        Sound_Free();
        // This runs for every test of the fixture, including those that registered no builtins.
        // LegacyBuiltins inherits it and needs no TearDown of its own.
        free_builtins();
        AL_SetDeviceApi(nullptr);
        g_SoundSettings = SoundSettings{};
    }
    // A SOND/AUDO image with two sounds: "snd_jump" (WAV, audio entry 0) and an empty slot;
    // with badLength the audio entry claims more bytes than the file has.
    void LoadTables(bool badLength = false)
    {
        Image img;
        // Because 0 stands for "none" in these tables, a filler word keeps real data away from
        // offset 0.
        img.U32(0);  // offset 0 means none
        const uint32_t name = img.Text("snd_jump"), file = img.Text("jump.wav"), ext = img.Text(".wav");
        const uint32_t entry = img.At();
        // The entry refers to its texts by offset from the start of the image, so the texts have
        // to be written first.
        for (uint32_t v : {name, 0u, ext, file, 0u})
            img.U32(v);
        img.F32(0.5f);  // volume
        img.F32(0.0f);  // pan
        img.U32(1);     // preload
        img.U32(0);     // audio index
        sond_ = img.At();
        // A table is a count followed by that many entry offsets. The second offset is 0, which
        // makes the empty slot.
        img.U32(2);
        img.U32(entry);
        img.U32(0);
        const std::vector<uint8_t> wav = LegacyWav(100);
        const uint32_t wave = img.At();
        // 0x10000 is 65536 bytes, while the whole image is only 340, so the claimed length runs
        // far past the end.
        img.U32(badLength ? 0x10000 : uint32_t(wav.size()));
        img.bytes.insert(img.bytes.end(), wav.begin(), wav.end());
        audo_ = img.At();
        img.U32(1);
        img.U32(wave);
        // The image moves into the member before any pointer is taken, because the sound table
        // keeps pointers into it. Changing image_ while the tables are in use would leave waveData
        // dangling.
        image_ = img.bytes;
        // Twelve bytes are the count and two offsets; the eight for Wave_Init are the count and
        // one. A failing ASSERT here leaves only LoadTables, and the calling test goes on.
        ASSERT_TRUE(Sound_Init(image_.data() + sond_, 12, image_.data(), uint32_t(image_.size())));
        ASSERT_TRUE(Wave_Init(image_.data() + audo_, 8, image_.data(), uint32_t(image_.size())));
    }
    std::vector<uint8_t> image_;
    uint32_t sond_ = 0, audo_ = 0;
};

TEST_F(LegacySound, ChunksMakeTheTableAndWaveDataStaysInTheFile)
{
    // The capture has to exist before LoadTables, since both init lines checked at the end are
    // printed there.
    OutputCapture output;
    LoadTables();
    EXPECT_EQ(Sound_Count(), 2);
    EXPECT_EQ(Sound_Find("snd_jump"), 0);
    // The empty slot counts towards Sound_Count and answers with a placeholder name instead of a
    // null pointer.
    EXPECT_STREQ(Sound_Name(1), "<undefined>");
    CSound* s = Sound_Data(0);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->fileName, "jump.wav");
    EXPECT_DOUBLE_EQ(s->volume, 0.5);
    // A pointer inside image_ proves that the audio was not copied out of the file.
    EXPECT_GE(s->waveData, image_.data());
    EXPECT_LT(s->waveData, image_.data() + image_.size());
    ASSERT_TRUE(Sound_Prepare());
    EXPECT_EQ(s->soundId, 0);
    ASSERT_NE(SoundList_Entry(0)->record, nullptr);
    EXPECT_TRUE(Sound_Delete(0));
    EXPECT_EQ(Sound_Find("snd_jump"), -1);
    // Deleting the same index twice is harmless: the second call finds nothing and answers false.
    EXPECT_FALSE(Sound_Delete(0));
    // Comparing the whole text also shows that preparing and deleting print nothing.
    EXPECT_EQ(output.Text(), "Sound_Init()\nWave_Init()\n");
}

TEST_F(LegacySound, AnAudioEntryPastTheEndOfTheFileGivesNoWaveData)
{
    OutputCapture output;
    LoadTables(true);
    EXPECT_EQ(Sound_Data(0)->waveData, nullptr);
    EXPECT_TRUE(output.Contains("Wave_Init: the audio of sound 0 runs past the end of the file\n"));
    Sound_Prepare();
    EXPECT_EQ(Sound_Data(0)->soundId, -1);  // nothing to load
}

TEST_F(LegacySound, AFifthPlayRestartsTheFirstSource)
{
    const std::vector<uint8_t> wav = LegacyWav(1000);
    SoundRecord* r = g_SoundHardware->Load(wav.data(), wav.size());
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 4; ++i)
        g_SoundHardware->Play(1.0f, r, false);
    for (int32_t source : r->sources) {
        int32_t state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING);
    }
    ALCcontext* ctx = alcGetCurrentContext();
    std::vector<float> block(64 * 2);
    // One block is mixed and then advanced so that the sources have been heard; a source that was
    // never mixed would leave nothing to fade.
    mix_sources(alcGetContextsDevice(ctx), block.data(), 64);
    ALu_PostMix(alcGetContextsDevice(ctx), 64);
    // Two sources are moved to the same offset so the fifth play can be told apart: the first must
    // go back to 0 while the second stays at 500.
    alSourcei(r->sources[0], AL_SAMPLE_OFFSET, 500);
    alSourcei(r->sources[1], AL_SAMPLE_OFFSET, 500);
    ASSERT_EQ(ctx->tailFrames, 0);
    g_SoundHardware->Play(1.0f, r, false);
    EXPECT_EQ(ctx->tailFrames, 64);  // the restarted play fades out over the next block
    // Starting from -1 keeps a query that writes nothing from passing as offset 0.
    int32_t offset = -1;
    alGetSourcei(r->sources[0], AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 0);
    alGetSourcei(r->sources[1], AL_SAMPLE_OFFSET, &offset);
    EXPECT_EQ(offset, 500);
    // Four plays bring the index round to 0; the fifth uses source 0 and leaves 1 as the next.
    EXPECT_EQ(r->next, 1);
    EXPECT_TRUE(g_SoundHardware->Playing(r));
    g_SoundHardware->Stop(r);
    EXPECT_FALSE(g_SoundHardware->Playing(r));
    // This record came straight from Load and was never put in the sound list, so the test deletes
    // it itself.
    delete r;
}

TEST_F(LegacySound, RejectedImagesSayErrorOnLoadingSfx)
{
    OutputCapture output;
    // The bytes after the tag are zero, so the image starts like a RIFF file but has no WAVE tag.
    const uint8_t junk[16] = {'R', 'I', 'F', 'F'};
    EXPECT_EQ(g_SoundHardware->Load(junk, sizeof junk), nullptr);
    EXPECT_EQ(output.Text(), "error on loading sfx\n");
}

TEST_F(LegacySound, FadesRunInFramesOfTheRoomSpeed)
{
    struct Case {
        int roomSpeed;
        bool newFormat;
        double gameRate;
        int32_t ms;
        int32_t frames;
    };
    // Frames come from two integer divisions: 1000 / rate gives milliseconds per frame, then the
    // fade time is divided by that. At 30 this is 1000 / 30 = 33 and 1000 / 33 = 30; with
    // newFormat at 60 it is 16 and 62, and the room speed no longer counts. A 10 ms fade gives 10
    // / 33 = 0, raised to 1.
    const Case cases[] = {
        {30, false, 0, 1000, 30},    // 1000 / 33
        {2000, false, 0, 1000, 1000},  // 1000 / 2000 = 0, taken as 1
        {0, false, 0, 1000, 30},     // no room: 30
        {30, true, 60, 1000, 62},    // the game's frame rate: 1000 / 16
        {30, false, 0, 10, 1},       // at least one frame
    };
    const std::vector<uint8_t> wav = LegacyWav(100);
    for (const Case& c : cases) {
        s_legacyRoomSpeed = c.roomSpeed;
        g_SoundSettings.newFormat = c.newFormat;
        Timing_SetFrameRate(&g_GameTiming, c.gameRate);
        // A new record for each case starts at full volume, so a fade to 0 has a step of -1 /
        // frames.
        SoundRecord r;
        g_SoundHardware->SetVolume(&r, c.ms, 0.0f);
        EXPECT_EQ(r.fadeFrames, c.frames) << c.roomSpeed;
        EXPECT_FLOAT_EQ(r.fadeStep, -1.0f / float(c.frames)) << c.roomSpeed;
    }
    // The tick moves the volume one step a frame and stops at the target.
    const int32_t id = SoundList_AddWave(wav.data(), uint32_t(wav.size()), 0);
    s_legacyRoomSpeed = 30;
    g_SoundSettings.newFormat = false;
    Sound_SetVolume(id, 1000, 0.0f);
    SoundRecord* r = SoundList_Entry(id)->record;
    g_SoundHardware->Tick(1.0f);
    // After one tick of a 30-frame fade the volume is 29/30, about 0.967.
    EXPECT_NEAR(r->volume, 1.0f - 1.0f / 30.0f, 1e-6);
    // These make 41 ticks in all, past the 30 the fade needs. The volume must then equal 0
    // exactly, which repeated float steps alone would not promise, and it must not go below.
    for (int i = 0; i < 40; ++i)
        g_SoundHardware->Tick(1.0f);
    EXPECT_EQ(r->volume, 0.0f);
    EXPECT_EQ(r->fadeFrames, 0);
}

TEST_F(LegacySound, MusicNamesMapToMp3FilesBesideTheGame)
{
    OutputCapture output;
    // The folder is joined to the name as it stands, so it needs its trailing slash.
    g_SoundSettings.gameFolder = "/nonexistent/";
    Sound_Play("Theme.MID", 0, true);  // the ending is compared in lower case only
    EXPECT_STREQ(g_SoundHardware->musicName, "");
    Sound_Play("theme.mid", 0, true);
    // The name is recorded although the file does not exist; a missing file shows up only in the
    // message and in Sound_IsPlaying.
    EXPECT_STREQ(g_SoundHardware->musicName, "theme.mp3");
    Sound_Play("intro.midi", 0, false);
    EXPECT_STREQ(g_SoundHardware->musicName, "intro.mp3");
    EXPECT_TRUE(output.Contains("MP3 error - /nonexistent/intro.mp3\n"));
    EXPECT_FALSE(Sound_IsPlaying("intro.midi", 0));
    // This makes 304 characters. The refusal also clears the earlier "intro.mp3".
    const std::string longName = std::string(300, 'a') + ".mp3";
    Sound_Play(longName.c_str(), 0, false);
    EXPECT_STREQ(g_SoundHardware->musicName, "");  // refused, not cut
    Sound_Stop("intro.midi", 0);
}

// Music decodes as it plays: a 4-second MP3 (352,800 bytes of samples) starts on a few small
// buffers, keeps sounding through its loop point as the player's thread refills them, and a
// play without looping ends by itself.
TEST_F(LegacySound, MusicDecodesAsItPlays)
{
    g_SoundSettings.gameFolder = std::string(SQ_AUDIO_FIXTURES) + "/";
    ALCdevice_struct* device = alcGetContextsDevice(alcGetCurrentContext());
    const int64_t before = Mem_GetStats().totalBytes;
    Music_Play("theme.mp3", true);
    ASSERT_TRUE(Music_IsPlaying());
    // The whole clip decoded would take 352,800 bytes, so growth below 200,000 shows that it was
    // not decoded up front.
    EXPECT_LT(Mem_GetStats().totalBytes - before, 200000);
    const int channels = ALC_FormatChannels(device->format);
    std::vector<float> block(size_t(4096) * channels);
    for (int i = 0; i < 70; ++i) {  // about 6 s of output: past the loop point
        // The blocks are mixed much faster than real time, so without this pause the refilling
        // thread could fall behind and leave a gap.
        Thread_SleepMs(25);          // the player's thread refills what was played
        mix_sources(device, block.data(), 4096);
        ALu_PostMix(device, 4096);
        double energy = 0;
        // The loudness is the root mean square of the first channel only, taken over one block.
        for (int f = 0; f < 4096; ++f)
            energy += double(block[size_t(f) * channels]) * block[size_t(f) * channels];
        ASSERT_GT(std::sqrt(energy / 4096), 0.05) << "silence in block " << i;
    }
    EXPECT_TRUE(Music_IsPlaying());
    Music_Play("theme.mp3", false);  // the same file: started again without reloading
    // Seventy blocks last longer than the 4-second clip, so the limit never cuts off a proper
    // ending, yet a player that fails to stop cannot hang the test.
    for (int i = 0; i < 70 && Music_IsPlaying(); ++i) {
        Thread_SleepMs(25);
        mix_sources(device, block.data(), 4096);
        ALu_PostMix(device, 4096);
    }
    EXPECT_FALSE(Music_IsPlaying());
}

TEST_F(LegacySound, AddingAMissingFileGrowsTheTableAndAnswersMinusOne)
{
    LoadTables();
    // The slot is added even though loading fails: the table goes from 2 entries to 3 while the
    // answer is -1.
    EXPECT_EQ(Sound_Add("/nonexistent/boom.wav", 0, true), -1);
    EXPECT_EQ(Sound_Count(), 3);
    // Index 7 lies outside the table of 3, so nothing is replaced.
    EXPECT_FALSE(Sound_Replace(7, "/nonexistent/boom.wav", 0, true));
}

class LegacyBuiltins : public LegacySound {
protected:
    void SetUp() override
    {
        // The override hides the base SetUp, which has to be called by hand to prepare the
        // settings and the sound hardware.
        LegacySound::SetUp();
        RegisterSoundBuiltins();
    }
};

TEST_F(LegacyBuiltins, RegisteredFirstInTheirOrder)
{
    // Builtins are looked up here by index, so the order of registration is part of what is
    // checked.
    const char* first[] = {"sound_play", "sound_loop", "sound_stop", "sound_stop_all", "sound_isplaying"};
    for (int i = 0; i < 5; ++i) {
        const char* name = nullptr;
        ASSERT_TRUE(builtin_get_info(i, &name, nullptr, nullptr));
        EXPECT_STREQ(name, first[i]);
    }
    const char* name = nullptr;
    int32_t argc = 0;
    uint8_t flags = 0;
    ASSERT_TRUE(builtin_get_info(41, &name, nullptr, &argc, &flags));
    EXPECT_STREQ(name, "MCI_command");
    EXPECT_EQ(argc, 1);
    EXPECT_EQ(flags, 1);
    // This is the total for all sound builtins, so adding or removing one anywhere in that
    // registration changes it.
    EXPECT_EQ(builtin_count(), 135);  // the audio system's follow
}

TEST_F(LegacyBuiltins, PlayVolumeFadeAndIsPlaying)
{
    LoadTables();
    ErrorCapture errors;
    // The volume is stored in the table while nothing is playing, and reaches the record only
    // through the later play and tick.
    Builtin_Call("sound_volume", {0, 0.25});
    EXPECT_DOUBLE_EQ(Sound_Data(0)->volume, 0.25);
    Builtin_Call("sound_play", {0});
    EXPECT_EQ(Builtin_Number(Builtin_Call("sound_isplaying", {0})), 1.0);
    SoundRecord* r = SoundList_Entry(Sound_Data(0)->soundId)->record;
    g_SoundHardware->Tick(1.0f);  // the stored volume, applied in one frame
    EXPECT_FLOAT_EQ(r->volume, 0.25f);
    // The arguments are the sound, the target volume and the time: 1000 ms at room speed 30 is 30
    // frames.
    Builtin_Call("sound_fade", {0, 1.0, 1000});
    EXPECT_DOUBLE_EQ(Sound_Data(0)->volume, 0.25);  // a fade does not store it
    EXPECT_EQ(r->fadeFrames, 30);
    Builtin_Call("sound_stop", {0});
    EXPECT_EQ(Builtin_Number(Builtin_Call("sound_isplaying", {0})), 0.0);
    // Asking about a sound that does not exist is no error, only 0, whereas playing it or setting
    // an effect reports one error each.
    EXPECT_EQ(Builtin_Number(Builtin_Call("sound_isplaying", {9})), 0.0);
    EXPECT_EQ(errors.count(), 0u);
    Builtin_Call("sound_play", {9});
    Builtin_Call("sound_effect_reverb", {9, 1, 2, 3, 4});
    EXPECT_EQ(errors.count(), 2u);
    EXPECT_TRUE(errors.Contains("Sound does not exist."));
}

TEST_F(LegacyBuiltins, TheAudioSystemSwitchesThemOffButForThreeOfThe3DOnes)
{
    LoadTables();
    ErrorCapture errors;
    g_SoundSettings.newAudio = true;
    // Sound 9 does not exist, so a call that still did its work would report an error. No error
    // means the call returned before looking the sound up.
    Builtin_Call("sound_play", {9});
    Builtin_Call("sound_3d_set_sound_position", {9, 1, 2, 3});
    EXPECT_EQ(errors.count(), 0u);
    EXPECT_TRUE(std::isnan(Builtin_Number(Builtin_Call("sound_isplaying", {0}))));  // undefined
    // These three still look the sound up under the new audio system and report one error each;
    // the position call above does not.
    Builtin_Call("sound_3d_set_sound_velocity", {9, 1, 2, 3});
    Builtin_Call("sound_3d_set_sound_distance", {9, 1, 2});
    Builtin_Call("sound_3d_set_sound_cone", {9, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(errors.count(), 3u);
}

TEST_F(LegacyBuiltins, CdAndMediaCommandsAnswerFixedValues)
{
    g_SoundSettings.noAudio = true;  // they have no gate
    EXPECT_EQ(Builtin_Number(Builtin_Call("cd_present", {})), 1.0);
    EXPECT_EQ(Builtin_Number(Builtin_Call("cd_number", {})), 0.0);
    EXPECT_EQ(Builtin_Number(Builtin_Call("cd_track_length", {3})), 0.0);
    EXPECT_TRUE(std::isnan(Builtin_Number(Builtin_Call("cd_init", {}))));
    const Val mci = Builtin_Call("MCI_command", {"play cdaudio"});
    // The kind is checked ahead of pStr, which has meaning only for a string value.
    EXPECT_EQ(rvalue_kind(&mci.v), uint32_t(VALUE_STRING));
    EXPECT_STREQ(mci.v.pStr->m_text, "");
}
}  // namespace
