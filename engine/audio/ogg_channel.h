// audio/ogg_channel.h: the stream player's inside, shared by its channel sets and the sync
// groups: one Ogg Vorbis stream decoded 16384 bytes at a time (a channel), the error text its
// thread fills for the main thread to write out, and the sync-group operations.
#pragma once
#include "audio/audio_system.h"

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <vector>

class Mutex;

constexpr int kOggHalf = 16384;  // bytes of 16-bit PCM a decode step fills

// Messages a streaming thread collects for the main thread (guarded by the owner's mutex).
struct OggErrorText {
    char text[2048] = {};
    bool pending = false;
    Mutex* mutex = nullptr;

    // Appends a message (at most 254 characters), cutting what does not fit.
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes "<prefix value>" (unless prefix is null) and the text to the output console when
    // something is pending, and empties it.
    void Flush(const char* prefix, int value);
};

// One stream being decoded: a channel of a set (on a mixer source), or a sync-group member.
struct SOggChannel {
    OggVorbis_File decoder{};
    bool open = false;
    vorbis_info* info = nullptr;
    uint8_t* block = nullptr;  // the two halves
    uint8_t* halves[2] = {};
    int nextHalf = 0;
    int32_t buffers[2] = {};
    int32_t source = -1;
    int32_t slot = -1;
    AudioSound* current = nullptr;
    OggMemReader reader;
    int playState = 0;
    bool buffersMade = false;
    // Shared with the main thread under the owner's mutex.
    bool active = false;
    uint8_t pending = 0;
    AudioSound* pendingSound = nullptr;
    int32_t playMask = 1;
    int32_t processed = 0;
    float seekSeconds = 0;
    bool startPaused = false;  // paused before its source began playing: its thread pauses it
    // The streaming thread's own.
    int32_t seekMs = 0;
    std::vector<int16_t> scratch;  // whole frames of a stream of more than two channels
    // Sync-group members: the gain mixed last, the gain the main thread gives the sound, and
    // the stream's length in sample frames (published for the overlay).
    float lastGain = 1.0f;
    std::atomic<float> soundGain{1.0f};
    std::atomic<int64_t> syncLength{INT64_MAX};

    ~SOggChannel();
    // Makes the PCM halves, and with a mixer source the channel's two mixer buffers.
    void Init(int32_t mixerSource);
    // Opens the current sound's data; false (with a message in errors, when given) on failure.
    bool Open(OggErrorText* errors);
    // Closes the decoder.
    void Close();
    // Decodes up to 16384 bytes into the next half (looping at the end when loop is set, folding
    // more than two channels into stereo); the byte count. The half is not switched. A loop pass
    // that decodes nothing gives what was decoded so far (0: the stream ends).
    int Decode(OggErrorText& errors, bool loop);
    // Decodes the next half into a mixer buffer (16-bit mono for one channel, else stereo) and
    // switches halves; the byte count (0: nothing was loaded).
    int Fill(OggErrorText& errors, int32_t buffer, bool loop);
};

// Command bits of a channel's pending byte.
enum OggCommand : uint8_t { kOggPlay = 1, kOggLoop = 2, kOggStop = 8, kOggSeek = 16 };
enum OggPlayState { kOggIdle = 0, kOggOnce = 1, kOggLooped = 2, kOggEnding = 3 };

// Posts a play command on a channel (under the owner's mutex).
void OggChannel_PostPlay(SOggChannel& c, AudioSound* sound, bool loop, int32_t mask, float start);
// Stops a mixer source and unqueues every buffer on it; with rampOut what it played fades out
// over the next block (a voice taken over by another sound).
void Ogg_StopAndUnqueue(int32_t source, bool rampOut = false);
// The suspend flag every streaming thread obeys.
std::atomic<uint8_t>& Ogg_SuspendFlag();
// Maps a file-streamed sound's file name to its readable path once (report: say when missing).
void Ogg_MapSoundFile(AudioSound* s, bool report);
// Channels a set has (and members a sync group can hold): the channel total / the set count.
int32_t Ogg_ChannelsPerSet();

// ---- sync groups (the stream player's table)
int32_t OggSync_Create(bool loop);
void OggSync_Destroy(int32_t id);
// Adds a member; its index, 0 for an invalid id, the member count when the group is full.
int32_t OggSync_Add(int32_t id, AudioSound* sound);
void OggSync_Start(int32_t id);
void OggSync_Stop(int32_t id);
void OggSync_Pause(int32_t id);
void OggSync_Resume(int32_t id);
bool OggSync_IsPlaying(int32_t id);
// Seconds heard since the start; -1 for an invalid id.
double OggSync_TrackPos(int32_t id);
// Per frame: gains to the threads, error texts out, failed groups destroyed.
void OggSync_Tick();
// Destroys every group.
void OggSync_Quit();
// Whether an active member of some group plays the sound.
bool OggSync_Plays(const AudioSound* s);
void OggSync_SetDebugGroup(int32_t id);
// The group's mixer source; 0 for an invalid id.
int32_t OggSync_Source(int32_t id);
void OggSync_DrawDebug();
