// tests/audio/al_state_test.cpp: the mixer interface as a state machine: source states, buffer
// rules, queue counts, error codes and their reset, id reuse.
#include "mixer_fixture.h"

#include "audio/al_debug.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {
// Drives the mixer through its al* calls and checks what it answers against the records behind it,
// which the tests read through Src and AL_FindBuffer. State carries over from step to step within
// a test, so the order of calls is part of what is checked: an error stays pending until
// alGetError reads it, and a gain change shows only after a mix. The last test swaps the overlay's
// drawing calls for recording ones and compares the text and rectangles they receive.
int16_t kSilence[64] = {};

using AlState = MixerTest;

// Source 3 is given a non-default gain and played before deletion, so the later checks on it show
// that a reused id starts from fresh state rather than its old one.
TEST_F(AlState, DeletedSourceIdsComeBackLastDeletedFirstWithDefaults)
{
    int32_t ids[6];
    alGenSources(6, ids);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[5], 6);
    alSourcef(3, AL_GAIN, 0.25f);
    alSourcePlay(3);
    // Ids 3 and then 5 are freed. The next three requests get 5, then 3, and with no freed id left
    // the third gets a new one, 7.
    alDeleteSources(1, &ids[2]);
    alDeleteSources(1, &ids[4]);
    int32_t again[3];
    alGenSources(3, again);
    EXPECT_EQ(again[0], 5);
    EXPECT_EQ(again[1], 3);
    EXPECT_EQ(again[2], 7);
    int32_t state = 0;
    alGetSourcei(3, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_INITIAL);
    // Reads targetGain directly, because a gain query reports the value last mixed, not the one
    // requested.
    EXPECT_FLOAT_EQ(Src(3)->targetGain, 1.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AlState, ErrorsAreRecordedOnceAndReset)
{
    const int32_t b = Buffer(AL_FORMAT_MONO16, kSilence, sizeof kSilence, 48000);
    const int32_t s = Source(b);
    alSourcePlay(s);
    alSourcei(s, AL_BUFFER, 0);  // not while playing
    // The refused call must leave the source as it was, with its buffer still attached.
    EXPECT_EQ(Src(s)->buffer->id, b);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    // The read above cleared the error, so a second read finds none.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);

    // The calls are plain function pointers, so the lambdas cannot capture; the source and buffer
    // are passed in as arguments instead.
    struct Case {
        const char* what;
        void (*call)(int32_t source, int32_t buffer);
        int32_t error;
    };
    // Each call must be refused with exactly the listed error. NaN has its own row because it
    // compares false with everything, so a check for "below 0" alone would let it through. The
    // 6-byte stereo row is one and a half frames, a frame being 4 bytes.
    const Case cases[] = {
        {"negative gain", [](int32_t s, int32_t) { alSourcef(s, AL_GAIN, -1); }, AL_INVALID_VALUE},
        {"NaN gain", [](int32_t s, int32_t) { alSourcef(s, AL_GAIN, 0.0f / 0.0f); }, AL_INVALID_VALUE},
        {"cone angle 361", [](int32_t s, int32_t) { alSourcef(s, AL_CONE_INNER_ANGLE, 361); }, AL_INVALID_VALUE},
        {"unknown attribute", [](int32_t s, int32_t) { alSourcef(s, 0x7777, 1); }, AL_INVALID_ENUM},
        {"looping 2", [](int32_t s, int32_t) { alSourcei(s, AL_LOOPING, 2); }, AL_INVALID_VALUE},
        {"3f of gain", [](int32_t s, int32_t) { alSource3f(s, AL_GAIN, 1, 2, 3); }, AL_INVALID_ENUM},
        {"query of a missing source", [](int32_t, int32_t) { int32_t v; alGetSourcei(99, AL_SOURCE_STATE, &v); },
         AL_INVALID_NAME},
        {"play of a missing source", [](int32_t, int32_t) { alSourcePlay(99); }, AL_INVALID_NAME},
        {"pitch asked as int", [](int32_t s, int32_t) { int32_t v; alGetSourcei(s, AL_PITCH, &v); }, AL_INVALID_ENUM},
        {"null out", [](int32_t s, int32_t) { alGetSourcef(s, AL_GAIN, nullptr); }, AL_INVALID_VALUE},
        {"stereo16 of 6 bytes", [](int32_t, int32_t b) { alBufferData(b, AL_FORMAT_STEREO16, kSilence, 6, 8000); },
         AL_INVALID_VALUE},
        {"empty data", [](int32_t, int32_t b) { alBufferData(b, AL_FORMAT_MONO8, kSilence, 0, 8000); }, AL_INVALID_VALUE},
        {"quad format", [](int32_t, int32_t b) { alBufferData(b, AL_FORMAT_QUAD16, kSilence, 8, 8000); }, AL_INVALID_ENUM},
        {"data for a missing buffer", [](int32_t, int32_t) { alBufferData(99, AL_FORMAT_MONO8, kSilence, 1, 8000); },
         AL_INVALID_NAME},
        {"buffer query of bits", [](int32_t, int32_t b) { int32_t v; alGetBufferi(b, 0x7777, &v); }, AL_INVALID_ENUM},
        {"distance model above the last", [](int32_t, int32_t) { alDistanceModel(0xD007); }, AL_INVALID_VALUE},
        {"listener gain below 0", [](int32_t, int32_t) { alListenerf(AL_GAIN, -0.5f); }, AL_INVALID_VALUE},
    };
    // Reading the error after each call also clears it, so one case cannot pass or fail on the
    // error of the case before.
    for (const Case& c : cases) {
        c.call(s, b);
        EXPECT_EQ(alGetError(), c.error) << c.what;
    }
    // Accepted without an error.
    alDistanceModel(0);
    // A pitch of 0 is not an error: it is stored as 0.001.
    alSourcef(s, AL_PITCH, 0);
    // The source attribute keeps whatever number it is given, unlike alDistanceModel, which
    // refuses a value above its last model.
    alSourcei(s, AL_DISTANCE_MODEL, 12345);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_FLOAT_EQ(Src(s)->pitch, 0.001f);
    EXPECT_EQ(Src(s)->distanceModel, 12345);
}

TEST_F(AlState, BufferDataKeepsThePointerAndCountsFrames)
{
    int32_t b = 0;
    alGenBuffers(1, &b);
    // 8 bytes at 4 bytes a stereo 16-bit frame make a length of 2: it counts frames, not bytes or
    // single samples.
    alBufferData(b, AL_FORMAT_STEREO16, kSilence, 8, 22050);
    const MixerBuffer* buf = AL_FindBuffer(ctx_, b);
    // The buffer holds the caller's pointer and not a copy, so sample memory has to stay valid for
    // as long as the buffer is mixed.
    EXPECT_EQ(buf->data, kSilence);
    EXPECT_EQ(buf->length, 2);
    int32_t v = 0;
    alGetBufferi(b, AL_BITS, &v);
    EXPECT_EQ(v, 16);
    alGetBufferi(b, AL_CHANNELS, &v);
    EXPECT_EQ(v, 2);
    alGetBufferi(b, AL_FREQUENCY, &v);
    EXPECT_EQ(v, 22050);
    EXPECT_TRUE(alIsBuffer(b));
    EXPECT_FALSE(alIsBuffer(0));
    alDeleteBuffers(1, &b);
    EXPECT_FALSE(alIsBuffer(b));
    int32_t next = 0;
    alGenBuffers(1, &next);
    EXPECT_EQ(next, b + 1);  // buffer ids are never reused
}

TEST_F(AlState, GainTakesEffectAtTheNextMix)
{
    const int32_t b = Buffer(AL_FORMAT_MONO16, kSilence, sizeof kSilence, 48000);
    const int32_t s = Source(b);
    alSourcePlay(s);
    Mix(4);
    alSourcef(s, AL_GAIN, 0.5f);
    float g = 0;
    alGetSourcef(s, AL_GAIN, &g);
    // The request is stored but not yet mixed, so the query still answers the old gain; the next
    // mix, even of 4 frames, brings in 0.5.
    EXPECT_FLOAT_EQ(g, 1.0f);
    Mix(4);
    alGetSourcef(s, AL_GAIN, &g);
    EXPECT_FLOAT_EQ(g, 0.5f);
}

TEST_F(AlState, QueueCountsAndUnqueueOrder)
{
    int32_t bufs[3];
    alGenBuffers(3, bufs);
    for (int32_t b : bufs)
        alBufferData(b, AL_FORMAT_MONO16, kSilence, 8, 48000);
    const int32_t s = Source(0);
    // 0 and 77 name no buffer. They are skipped without giving up the rest of the list, so after
    // the next call the queue is bufs[0], bufs[1], bufs[2].
    const int32_t withUnknown[4] = {bufs[0], 0, 77, bufs[1]};
    alSourceQueueBuffers(s, 4, withUnknown);
    alSourceQueueBuffers(s, 1, &bufs[2]);
    alSourceQueueBuffers(s, 1, &bufs[0]);  // already queued: skipped
    int32_t queued = 0, processed = 0, hasBuffer = 0;
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(s, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(queued, 3);
    EXPECT_EQ(hasBuffer, 1);
    EXPECT_EQ(Src(s)->buffer->id, bufs[0]);

    int32_t out[3] = {};
    // The source has never played, so no buffer is processed and none can be taken off; the count
    // must stay at 3.
    alSourceUnqueueBuffers(s, 1, out);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    EXPECT_EQ(queued, 3);

    // Stopping marks the whole queue as processed, though none of it was played, and that makes
    // the buffers available to unqueue.
    alSourceStop(s);
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 3);
    // Buffers come off in the order they were queued, and both counts drop from 3 to 1.
    alSourceUnqueueBuffers(s, 2, out);
    EXPECT_EQ(out[0], bufs[0]);
    EXPECT_EQ(out[1], bufs[1]);
    alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(s, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(processed, 1);
    alGetSourcei(s, AL_BUFFER, &hasBuffer);
    EXPECT_EQ(hasBuffer, 0);  // the current buffer came off with them
}

TEST_F(AlState, OffsetsAnswerOnlyWhilePlayingOrPaused)
{
    // 48000 samples at 48000 Hz last one second, so 0.5 s is frame 24000 and frame 36000 is 0.75
    // s.
    int16_t samples[48000] = {};
    const int32_t s = Source(Buffer(AL_FORMAT_MONO16, samples, sizeof samples, 48000));
    // Setting an offset before playing does move the position, even though the query below answers
    // 0 in this state.
    alSourcef(s, AL_SEC_OFFSET, 0.5f);
    EXPECT_EQ(Src(s)->pos, 24000u);
    int32_t v = -1;
    alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
    EXPECT_EQ(v, 0);  // not playing
    alSourcePlay(s);
    alSourcei(s, AL_SAMPLE_OFFSET, 36000);
    alSourcePause(s);
    alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
    EXPECT_EQ(v, 36000);
    float sec = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &sec);
    EXPECT_FLOAT_EQ(sec, 0.75f);
    alSourcePlay(s);  // from paused: continues
    EXPECT_EQ(Src(s)->pos, 36000u);
    alSourceStop(s);
    alGetSourcei(s, AL_SAMPLE_OFFSET, &v);
    EXPECT_EQ(v, 0);
    alSourcePlay(s);  // from stopped: restarts
    EXPECT_EQ(Src(s)->pos, 0u);
}

TEST_F(AlState, DeletingABufferInUseDetachesItFromItsSources)
{
    const int32_t a = Buffer(AL_FORMAT_MONO16, kSilence, 8, 48000);
    const int32_t b = Buffer(AL_FORMAT_MONO16, kSilence, 8, 48000);
    const int32_t playing = Source(a);
    const int32_t queueing = Source(0);
    const int32_t both[2] = {a, b};
    alSourceQueueBuffers(queueing, 2, both);
    alSourcePlay(playing);
    // Buffer a is both the current buffer of one source and the queue head of the other. Deletion
    // has to clear the first and advance the second to b, with its count going from 2 to 1.
    alDeleteBuffers(1, &a);
    EXPECT_EQ(Src(playing)->buffer, nullptr);
    EXPECT_EQ(Src(queueing)->queueHead->id, b);
    EXPECT_EQ(Src(queueing)->queued, 1);
    Mix(16);  // nothing refers to the freed buffer
}
}  // namespace

namespace {
// The overlay's drawing calls, recorded.
struct Drawn {
    // Static because the drawing callbacks are capture-free function pointers with nowhere else to
    // write. The contents outlive a test, so clear them before drawing.
    static inline std::vector<std::string> texts;
    static inline std::vector<std::array<float, 4>> rects;
};
// The fixed text width and the 15-pixel row height keep the overlay's layout predictable, so
// positions can be compared exactly.
const AudioDebugDraw kRecorder = {
    [](uint32_t, uint32_t colour, float x, float y, const char* text) {
        // Stored as "x,y:text" with coordinates cut to whole pixels; the colour is not recorded.
        Drawn::texts.push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + ":" + text);
    },
    [](uint32_t, float x, float y, float w, float h) { Drawn::rects.push_back({x, y, w, h}); },
    [](const char*, int32_t n) { return 10 * n; },  // 10 pixels a character
    15,
};

TEST_F(AlState, TheOverlayListsSourcesWithTheirQueues)
{
    // 200 mono samples are 200 frames, so the offset of 50 set below is a quarter of the way
    // through.
    int16_t samples[200] = {};
    const int32_t b = Buffer(AL_FORMAT_MONO16, samples, sizeof samples, 48000);
    alBufferSetName(b, "snd_jump");
    const int32_t idle = Source(0);  // AL_INITIAL: not listed
    const int32_t s = Source(0);
    alSourceQueueBuffers(s, 1, &b);
    alSourcePlay(s);
    alSourcei(s, AL_SAMPLE_OFFSET, 50);
    (void)idle;
    Drawn::texts.clear();
    Drawn::rects.clear();
    // Installed only around the draw and removed before the checks, so nothing drawn later reaches
    // the recorder.
    AL_SetDebugDraw(&kRecorder);
    AL_DrawDebugSources();
    AL_SetDebugDraw(nullptr);
    // Columns: a = 30, b = 50, c = 80.
    const std::vector<std::string> expected = {
        "10,100:Audio Debug!", "10,115:Active Sources", "10,130:2", "40,130:1", "70,130:0", "100,130:1",
        "130,130:65536", "180,130:snd_jump  ", "340,130:00000032", "460,130:1"};
    // The one listed source has id 2, since the idle one took id 1. The name is padded to ten
    // characters, and 00000032 is the offset of 50 in hexadecimal.
    EXPECT_EQ(Drawn::texts, expected);
    ASSERT_EQ(Drawn::rects.size(), 2u);
    EXPECT_EQ(Drawn::rects[0], (std::array<float, 4>{420, 130, 100, 15}));
    // The bar is 100 pixels wide from x = 420, so the marker stands at 420 + 100 * 50 / 200 = 445.
    EXPECT_EQ(Drawn::rects[1], (std::array<float, 4>{445, 130, 1, 15}));  // 50 of 200 frames
}
}  // namespace
