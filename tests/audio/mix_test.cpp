// tests/audio/mix_test.cpp: mixing rendered into buffers and checked sample by sample: steps,
// panning rows, 16-bit clamping, the gain ramp, looping, queues, late starts and stopping.
#include "mixer_fixture.h"

#include "support/console_capture.h"

#include <algorithm>
#include <cmath>

namespace {
using Mixing = MixerTest;

// A mono float source playing samples at the device rate, its gains taken as they are.
int32_t FlatSource(Mixing& t, const float* samples, int32_t frames, int32_t rate = 48000)
{
    // The buffer length is in bytes, four for each mono float frame.
    const int32_t s = t.Source(t.Buffer(AL_FORMAT_MONO_FLOAT32, samples, frames * 4, rate));
    // With this set, position and panning leave the gains alone, so a sample of 1.0 comes out as
    // 1.0 on both sides.
    alSourcei(s, AL_NON_SPATIAL, 1);
    return s;
}

TEST_F(Mixing, StepOf44100On48000Is15052)
{
    int16_t samples[1000] = {};
    const int32_t s = Source(Buffer(AL_FORMAT_MONO16, samples, sizeof samples, 44100));
    alSourcePlay(s);
    Mix(1);
    EXPECT_EQ(Src(s)->pos, 0u);
    // The position has a 14-bit fraction: 44100 / 48000 * 16384 = 15052.8, cut to 15052.
    EXPECT_EQ(Src(s)->frac, 15052u);
    Mix(2);
    EXPECT_EQ(Src(s)->pos, 2u);
    // After three frames the sum is 45156; two whole frames of 16384 come off and 12388 remains,
    // so the fraction carries over between blocks.
    EXPECT_EQ(Src(s)->frac, 15052u * 3 - 2 * 16384);
}

TEST_F(Mixing, PanningRows)
{
    // The row follows the direction: 0 is ahead, 128 a quarter turn to the right and 256 behind.
    // Ahead and behind, each side gets the square root of one half, which keeps the total power at
    // 1.
    EXPECT_FLOAT_EQ(device_.panning[0][0], 0.70710677f);
    EXPECT_FLOAT_EQ(device_.panning[0][1], 0.70710677f);
    EXPECT_NEAR(device_.panning[128][0], 0.0f, 1e-7);
    EXPECT_FLOAT_EQ(device_.panning[128][1], 1.0f);
    EXPECT_NEAR(device_.panning[256][0], device_.panning[256][1], 1e-6);

    struct Case {
        float x, y, z;
        float left, right;
    };
    const float r = 0.70710677f;
    // The last case shows the distance gain: at twice the reference distance the centre gain of
    // 0.7071 is halved.
    const Case cases[] = {
        {0, 0, 0, r, r},        // at the listener: ambient only
        {1, 0, 0, 0, 1},        // right
        {-1, 0, 0, 1, 0},       // left
        {0, 0, -1, r, r},       // ahead
        {0, 0, 2, 0.5f * r, 0.5f * r},  // behind, twice the reference distance
    };
    MixerSource s;
    for (const Case& c : cases) {
        s.position[0] = c.x;
        s.position[1] = c.y;
        s.position[2] = c.z;
        // The pitch starts at 0, so finding 1 proves that the call wrote it.
        float gains[kMixChannels], pitch = 0;
        ALu_SourceGains(&s, ctx_, &device_, gains, &pitch, 1.0f);
        EXPECT_NEAR(gains[0], c.left, 1e-4) << c.x << "," << c.z;
        EXPECT_NEAR(gains[1], c.right, 1e-4) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(pitch, 1.0f);
    }
}

TEST_F(Mixing, SixteenBitOutputClampsAndTruncates)
{
    // The fixture's device mixes floats; changing the format here makes mix_sources write 16-bit
    // samples, so the test calls it directly instead of using Mix, which returns floats.
    device_.format = AL_FORMAT_STEREO16;
    const float values[] = {1.5f, -1.5f, 0.99999f, -0.00001f, 0.5f, 0.0f};  // the last frame ends the source
    // Samples are scaled by 32768: 1.5 and -1.5 are clamped to the limits, 0.99999 gives 32767.67
    // and is cut to 32767, -0.00001 gives -0.33 and is cut towards zero, and 0.5 gives 16384.
    const int16_t expected[] = {32767, -32768, 32767, 0, 16384};
    const int32_t s = FlatSource(*this, values, 6);
    alSourcePlay(s);
    int16_t out[10] = {};
    mix_sources(&device_, out, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[2 * i], expected[i]) << values[i];
        EXPECT_EQ(out[2 * i + 1], expected[i]) << values[i];
    }
}

TEST_F(Mixing, GainChangesRampOverTheNextBlock)
{
    std::vector<float> ones(4096, 1.0f);
    const int32_t s = FlatSource(*this, ones.data(), 4096);
    alSourcePlay(s);
    std::vector<float> first = Mix(100);
    EXPECT_FLOAT_EQ(first[0], 1.0f);  // the first block takes its gain without a ramp
    alSourcef(s, AL_GAIN, 0.5f);
    std::vector<float> ramp = Mix(100);
    // The ramp starts at the old gain and covers the block: frame 50 is at 0.75 and frame 99 at
    // 0.505. The full 0.5 is reached only at the start of the next block.
    for (int f : {0, 50, 99})
        EXPECT_NEAR(ramp[size_t(f) * 2], 1.0f - 0.5f * float(f) / 100.0f, 1e-5) << f;
    std::vector<float> after = Mix(100);
    EXPECT_FLOAT_EQ(after[0], 0.5f);
    // Index 199 is the right channel of the last frame, so the gain holds through the whole block.
    EXPECT_FLOAT_EQ(after[199], 0.5f);
}

TEST_F(Mixing, LoopingWrapsToTheLoopStart)
{
    const float samples[] = {0, 1, 2, 3};
    const int32_t b = Buffer(AL_FORMAT_MONO_FLOAT32, samples, sizeof samples, 48000);
    // The loop start is set before the buffer is attached, because attaching is what places the
    // source there.
    AL_FindBuffer(ctx_, b)->loopStart = 2;
    const int32_t s = Source(0);
    alSourcei(s, AL_NON_SPATIAL, 1);
    alSourcei(s, AL_BUFFER, b);
    EXPECT_EQ(Src(s)->pos, 2u);  // a buffer starts at its loop start
    // Rewinding to 0 lets the first pass play all four samples; later passes cover only frames 2
    // and 3.
    alSourcei(s, AL_SAMPLE_OFFSET, 0);
    alSourcei(s, AL_LOOPING, 1);
    alSourcePlay(s);
    std::vector<float> out = Mix(8);
    const float expected[] = {0, 1, 2, 3, 2, 3, 2, 3};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(out[size_t(i) * 2], expected[i]) << i;
    // The eighth frame reads sample 3, the last one, so the position has already wrapped to 2 when
    // the block ends.
    EXPECT_EQ(Src(s)->pos, 2u);
    EXPECT_EQ(Src(s)->state, AL_PLAYING);
}

TEST_F(Mixing, ANonLoopingSourceStopsAtTheEndKeepingItsBuffer)
{
    const float samples[] = {1, 1, 1, 1};
    const int32_t s = FlatSource(*this, samples, 4);
    alSourcePlay(s);
    std::vector<float> out = Mix(8);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[2 * 4], 0.0f);  // silence after the end
    EXPECT_EQ(Src(s)->state, AL_STOPPED);
    // Ending rewinds the source but leaves its single buffer attached, so it can be played again;
    // a source that runs out its queue loses its buffer instead.
    EXPECT_EQ(Src(s)->pos, 0u);
    EXPECT_NE(Src(s)->buffer, nullptr);
}

TEST_F(Mixing, QueuedBuffersPlayInTurnAndCountAsProcessed)
{
    const float a[] = {1, 2, 3, 4}, b[] = {10, 11, 12, 13};
    // Sixteen bytes are four mono float frames.
    const int32_t bufs[2] = {Buffer(AL_FORMAT_MONO_FLOAT32, a, 16, 48000), Buffer(AL_FORMAT_MONO_FLOAT32, b, 16, 48000)};
    const int32_t s = Source(0);
    alSourcei(s, AL_NON_SPATIAL, 1);
    alSourceQueueBuffers(s, 2, bufs);
    alSourcePlay(s);
    // Six frames take all four of the first buffer and two of the second, which leaves one buffer
    // processed and the position at 2 in the other.
    std::vector<float> out = Mix(6);
    const float expected[] = {1, 2, 3, 4, 10, 11};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[size_t(i) * 2], expected[i]) << i;
    EXPECT_EQ(Src(s)->buffer->id, bufs[1]);
    EXPECT_EQ(Src(s)->processed, 1);
    EXPECT_EQ(Src(s)->pos, 2u);
    // Only two frames are left, so the queue runs out inside this block: the source stops without
    // a current buffer and both count as processed.
    Mix(6);
    EXPECT_EQ(Src(s)->state, AL_STOPPED);
    EXPECT_EQ(Src(s)->buffer, nullptr);
    EXPECT_EQ(Src(s)->processed, 2);
}

TEST_F(Mixing, ALoopingSourceNeverMovesAlongItsQueue)
{
    const float a[] = {1, 2}, b[] = {10, 11};
    const int32_t bufs[2] = {Buffer(AL_FORMAT_MONO_FLOAT32, a, 8, 48000), Buffer(AL_FORMAT_MONO_FLOAT32, b, 8, 48000)};
    const int32_t s = Source(0);
    alSourcei(s, AL_NON_SPATIAL, 1);
    alSourcei(s, AL_LOOPING, 1);
    alSourceQueueBuffers(s, 2, bufs);
    alSourcePlay(s);
    std::vector<float> out = Mix(6);
    // Looping over the first buffer gives 1, 2, 1, 2, 1, 2. Had the queue moved on, 10 and 11
    // would show up from the third frame.
    EXPECT_FLOAT_EQ(out[2 * 5], 2.0f);
    EXPECT_EQ(Src(s)->buffer->id, bufs[0]);
    EXPECT_EQ(Src(s)->processed, 0);
}

TEST_F(Mixing, ASourceStartedAfterTheLastMixStartsLateInTheBlock)
{
    std::vector<float> ones(4800, 1.0f);
    const int32_t s = FlatSource(*this, ones.data(), 4800);
    // Both stamps are in microseconds: 10000 of them are 10 ms, or 480 frames at 48000 Hz. The
    // fixture's SetUp zeroes them for each test.
    ALu_LastMixTime = 1000000;
    ALu_PlayStamp = 1010000;  // 10 ms later: 480 frames at 48000 Hz
    alSourcePlay(s);
    std::vector<float> out(1024 * 2);
    mix_sources(&device_, out.data(), 1024);
    EXPECT_FLOAT_EQ(out[479 * 2], 0.0f);
    EXPECT_FLOAT_EQ(out[480 * 2], 1.0f);
    ALu_PostMix(&device_, 1024);
    // Only the 544 frames after the late start were played, and the position moves by those and
    // not by the whole block.
    EXPECT_EQ(Src(s)->pos, 1024u - 480u);
}

TEST_F(Mixing, EightBitMonoRepeatsSamplesWithoutInterpolation)
{
    // Eight-bit samples are unsigned around 128: 192 is (192 - 128) / 128 = 0.5 and 64 is -0.5. At
    // half the device rate each one is heard twice, with no value in between.
    const uint8_t samples[] = {128, 192, 64, 128};
    const int32_t s = Source(Buffer(AL_FORMAT_MONO8, samples, 4, 24000));
    alSourcei(s, AL_NON_SPATIAL, 1);
    alSourcePlay(s);
    std::vector<float> out = Mix(6);
    const float expected[] = {0, 0, 0.5f, 0.5f, -0.5f, -0.5f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[size_t(i) * 2], expected[i]) << i;
}

TEST_F(Mixing, SixteenBitIsInterpolatedBetweenFrames)
{
    // 16384 is 0.5 of full scale. At half the device rate every second output frame falls midway
    // between two samples, so frame 1 is 0.25.
    const int16_t samples[] = {0, 16384, 0};
    const int32_t s = Source(Buffer(AL_FORMAT_MONO16, samples, sizeof samples, 24000));
    alSourcei(s, AL_NON_SPATIAL, 1);
    alSourcePlay(s);
    std::vector<float> out = Mix(3);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    EXPECT_FLOAT_EQ(out[4], 0.5f);
}

TEST(MixAdd, StereoSourceOnSixChannelsPutsHalfOfEachSideInCentreAndLowFrequency)
{
    const float frame[2] = {1.0f, 0.5f};  // left 1, right 0.5
    // Equal previous and current gains mean no ramp, so the expected values are the plain channel
    // sums.
    float prev[kMixChannels], gains[kMixChannels];
    std::fill(prev, prev + kMixChannels, 1.0f);
    std::fill(gains, gains + kMixChannels, 1.0f);
    // The routine adds to what is already in the mix, so it has to start from zero.
    float mix[6] = {};
    ALu_AddSourceToMix(2, frame, 6, mix, prev, gains, 0, 0, 1);
    // Centre and low frequency each get 0.5 * 1 + 0.5 * 0.5 = 0.75, while the last pair repeats
    // left and right in full.
    const float expected[6] = {1.0f, 0.5f, 0.75f, 0.75f, 1.0f, 0.5f};
    for (int c = 0; c < 6; ++c)
        EXPECT_FLOAT_EQ(mix[c], expected[c]) << c;
}

TEST_F(Mixing, AFormatWithoutAFetchRoutineIsSkippedButStillEndsOnTime)
{
    OutputCapture output;
    const double samples[4] = {1, 1, 1, 1};
    const int32_t s = Source(Buffer(AL_FORMAT_MONO_DOUBLE_EXT, samples, sizeof samples, 48000));
    alSourcePlay(s);
    // Eight frames run past the four in the buffer, so the source has to stop although it added
    // nothing to the mix.
    std::vector<float> out = Mix(8);
    EXPECT_TRUE(output.Contains("no mixing function for 1 source channels 8 source bytes\n"));
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_EQ(Src(s)->state, AL_STOPPED);
}

TEST_F(Mixing, MaskedSourcesAreNotMixed)
{
    std::vector<float> ones(64, 1.0f);
    // A source is heard when its mask shares a bit with the play mask. The mask a new source gets
    // has no bit in common with 2, while 3 does.
    alSetPlayMask(2);
    const int32_t s = FlatSource(*this, ones.data(), 64);
    alSourcePlay(s);
    EXPECT_FLOAT_EQ(Mix(4)[0], 0.0f);
    alSourceSetMask(s, 3);
    EXPECT_FLOAT_EQ(Mix(4)[0], 1.0f);
}
// A stream at another rate than the device's: the last frame of each queued buffer is
// interpolated towards the first frame of the next, so a tone streamed in 4096-frame buffers
// mixes exactly as the same tone in one buffer (no click at the boundaries).
TEST_F(Mixing, QueuedBuffersInterpolateAcrossTheirBoundary)
{
    // The 12000 output frames use about 11,024 of these 12,288, so the mix crosses both buffer
    // boundaries and stops short of the end.
    constexpr int32_t kFrames = 3 * 4096;
    std::vector<int16_t> tone(kFrames);
    for (int32_t i = 0; i < kFrames; ++i)
        tone[size_t(i)] = int16_t(std::lround(std::sin(2 * 3.14159265358979 * 5000 * i / 44100.0) * 20000));
    const int32_t whole = Source(Buffer(AL_FORMAT_MONO16, tone.data(), kFrames * 2, 44100));
    alSourcei(whole, AL_NON_SPATIAL, 1);
    alSourcePlay(whole);
    const std::vector<float> expected = Mix(12000);
    // The reference has to be stopped, or it would be summed into the streamed mix.
    alSourceStop(whole);

    int32_t parts[3];
    for (int k = 0; k < 3; ++k)
        parts[k] = Buffer(AL_FORMAT_MONO16, tone.data() + 4096 * k, 4096 * 2, 44100);
    const int32_t streamed = Source(0);
    alSourcei(streamed, AL_NON_SPATIAL, 1);
    alSourceQueueBuffers(streamed, 3, parts);
    alSourcePlay(streamed);
    const std::vector<float> got = Mix(12000);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_FLOAT_EQ(got[i], expected[i]) << "frame " << i / 2;
}

// Without a current context the device still gets a block: silence, never the last one again.
TEST_F(Mixing, NoContextMixesSilence)
{
    // The block is filled with a non-zero value first, so leaving it untouched would fail the
    // check.
    std::vector<float> out(64 * 2, 0.75f);
    alcMakeContextCurrent(nullptr);
    mix_sources(&device_, out.data(), 64);
    // The context is made current again before the checks, because a failing ASSERT leaves the
    // test at once.
    alcMakeContextCurrent(ctx_);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
    device_.format = AL_FORMAT_STEREO16;
    std::vector<int16_t> pcm(64 * 2, 1234);
    alcMakeContextCurrent(nullptr);
    mix_sources(&device_, pcm.data(), 64);
    alcMakeContextCurrent(ctx_);
    for (int16_t v : pcm)
        ASSERT_EQ(v, 0);
}

// A source ramped out before it stops is heard fading over the next block instead of stopping
// dead; one never mixed has nothing to fade.
TEST_F(Mixing, ARampedOutSourceFadesOverTheNextBlock)
{
    std::vector<float> ones(48000, 1.0f);
    const int32_t s = FlatSource(*this, ones.data(), 48000);
    alSourcePlay(s);
    EXPECT_FLOAT_EQ(Mix(1024)[0], 1.0f);
    // The ramp is asked for while the source is still playing, and the stop follows it.
    alSourceRampOut(s);
    alSourceStop(s);
    const std::vector<float> out = Mix(1024);
    // The fade is linear over the 1024 frames: 1 at the start, 0.5 at frame 512 and about 0.001 at
    // the last one.
    EXPECT_NEAR(out[0], 1.0f, 1e-3);
    EXPECT_NEAR(out[512 * 2], 0.5f, 1e-3);
    EXPECT_NEAR(out[1023 * 2], 0.0f, 2e-3);
    // No frame may be louder than the one before it, which rules out a click inside the fade.
    for (size_t f = 1; f < 1024; ++f)
        ASSERT_LE(out[f * 2], out[(f - 1) * 2]) << f;
    EXPECT_FLOAT_EQ(Mix(1024)[0], 0.0f);  // then silence
    // Restarted while it plays: the old play fades under the new one.
    alSourcePlay(s);
    Mix(1024);
    alSourceRampOut(s);
    alSourcePlay(s);
    // The first frame is the old play's tail, still at 1, plus the restarted play at 1.
    EXPECT_NEAR(Mix(1024)[0], 2.0f, 1e-3);
    const int32_t fresh = FlatSource(*this, ones.data(), 48000);
    alSourcePlay(fresh);
    alSourceRampOut(fresh);  // not yet heard
    alSourceStop(fresh);
    alSourceStop(s);
    // By now the earlier tail has played out and s was stopped without a ramp, so a sound here
    // could come only from a wrongly made tail of the unheard source.
    EXPECT_FLOAT_EQ(Mix(1024)[0], 0.0f);
}
}  // namespace
