// audio/audio_system.h: the audio system: sound records read from the data file, the voices that
// play them on mixer sources, and the operations scripts reach through the audio builtins. All of
// it runs on the main thread; the mixer serialises its own calls.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A point in the world that voices play at.
struct AudioEmitter {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float falloffReference = 100.0f, falloffMaximum = 100000.0f, falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    int32_t listenerMask = 1;
    bool active = false;
    std::vector<struct AudioVoice*> voices;
};

// One sound: a sound asset, buffer sound, play queue or stream.
struct AudioSound {
    char* fileName = nullptr;
    float gain = 1.0f;
    float pitch = 1.0f;
    const uint8_t* waveData = nullptr;  // u32 byte count, then the bytes (inside the loaded file)
    int32_t bufferIndex = 0;
    int32_t audioIndex = -1;
    int32_t mixerBuffer = 0;
    float gainStep = 0.0f;
    int32_t fadeFrames = 0;
    bool streamedFromFile = false;
    bool compressed = false;
    bool decompressOnLoad = false;
    bool freed = false;
    const uint8_t* oggData = nullptr;
    int32_t oggLength = 0;
    char* mappedPath = nullptr;
    float length = -1.0f;
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t totalSamples = 0;
    float startOffset = 0.0f;
    int32_t audioGroup = 0;
    int32_t queueFormat = 0, queueChannels = 0;
    void* queueVoice = nullptr;
    bool playQueue = false;

    // Streamed from file or compressed.
    bool Streamed() const { return streamedFromFile || compressed; }
};

// One playing instance of a sound on one mixer source.
struct AudioVoice {
    bool loop = false;
    bool active = false;
    int32_t stopCountdown = 0;
    bool streamed = false;
    bool hardStopRequested = false;
    int32_t sourceSlot = -1;
    int32_t voiceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    float gainStep = 0.0f;
    int32_t fadeFrames = 0;
    int32_t syncGroup = -1;
    int32_t listenerMask = 1;
    AudioEmitter* emitter = nullptr;
};

constexpr int32_t kAudioBufferSoundBase = 100000;
constexpr int32_t kAudioQueueBase = 200000;
constexpr int32_t kAudioStreamBase = 300000;
constexpr int32_t kAudioVoiceBase = 400000;

// ---- sound assets and loading
// Chunk readers: payload of length bytes; offsets count from base, whose image is imageSize long.
bool Audio_Load(const uint8_t* payload, uint32_t length, const uint8_t* base, uint32_t imageSize);
bool AudioGroup_Load(const uint8_t* payload, uint32_t length, const uint8_t* base, uint32_t imageSize);
bool Audio_WAVs(const uint8_t* payload, uint32_t length, const uint8_t* base, uint32_t imageSize, int32_t group);
// Makes the mixer buffer of one sound of group.
void Audio_PrepareSound(AudioSound* sound, int32_t group);
// Decodes the sound's Ogg data into a new mixer buffer (which owns the samples); 0 on failure.
// A damaged packet or page is said on the output console and skipped, and decoding goes on.
int32_t DecompressOgg(AudioSound* sound);
// The read errors in a row after which an Ogg decode gives up: a damaged packet is skipped,
// but data that gives nothing but errors ends the decode.
inline constexpr int kOggErrorsInARowLimit = 32;
void Audio_FreeSoundBuffer(AudioSound* sound);
// Folds interleaved 16-bit frames of more than two channels (Vorbis order) into stereo in place;
// returns the frame count.
int64_t Ogg_Downmix(int16_t* samples, int64_t frames, int32_t channels);
int32_t Audio_SoundCount();
const char* Audio_SoundName(int32_t index);
// The sound asset at index, or null.
AudioSound* Audio_GetAsset(int32_t index);
// The record of a sound id of any handle space, or null.
AudioSound* Audio_GetSound(int32_t id);
// Drops every sound record (deleting valid mixer buffers).
void Audio_FreeSounds();
// Number of audio groups (0 without an AGRP chunk) and whether a group's sounds may play.
int32_t AudioGroup_Count();
bool AudioGroup_IsLoaded(int32_t group);
const char* AudioGroup_GetName(int32_t group);

// In-memory reading for the Ogg decoder.
struct OggMemReader {
    const uint8_t* data = nullptr;
    int64_t length = 0;
    int64_t offset = 0;
};
size_t OggMem_Read(void* destination, size_t size, size_t count, void* reader);
int OggMem_Seek(void* reader, int64_t offset, int whence);
int OggMem_Close(void* reader);
long OggMem_Tell(void* reader);

// ---- voices and playback
bool Audio_Enabled();  // the audio system is in use and -noaudio is off
void Audio_Init();
void Audio_CreateSources(int32_t n);
void Audio_SetChannelCount(int32_t n);
bool Audio_IsAvailable();
int32_t Audio_PlaySound(int32_t soundId, int32_t loop, double priority);
int32_t Audio_PlaySoundAt(int32_t soundId, int32_t loop, double x, double y, double z, double reference,
                          double maximum, double factor, double priority);
void Audio_StopSound(int32_t id);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
void Audio_Tick();
void Audio_Shutdown();
void Audio_Suspend();
void Audio_Resume();
AudioVoice* Audio_AllocateVoice(int32_t soundId, double priority);
bool Audio_StartVoice(AudioSound* sound, AudioVoice* voice);
void Audio_StopVoice(AudioVoice* voice, bool hard);
void Audio_ReleaseVoice(AudioVoice* voice);
AudioVoice* Audio_FindVoice(int32_t voiceId);
// False (with the message) when the sound's audio group is not loaded.
bool Audio_GroupLoadedOrReport(int32_t soundId, const AudioSound* s);
bool Audio_IsVoicePlaying(AudioVoice* voice);
// The voice list (voice i on source slot i) and the mixer source of a slot.
const std::vector<AudioVoice*>& Audio_Voices();
int32_t Audio_Source(int32_t slot);
int32_t Audio_SourceCount();
// The frames a fade of ms milliseconds takes at the game's frame rate.
int32_t Audio_FadeFrames(int32_t ms);

// ---- queries, gain, pitch
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
bool Audio_Exists(int32_t id);
int32_t Audio_GetType(int32_t id);
const char* Audio_GetName(int32_t id);
void Audio_SetSoundGain(int32_t id, int32_t ms, float gain);
float Audio_GetSoundGain(int32_t id);
void Audio_SetSoundPitch(int32_t id, float pitch);
float Audio_GetSoundPitch(int32_t id);
double Audio_SoundLength(int32_t id);
double Audio_GetTrackPos(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
void Audio_ApplyVoiceGain(AudioVoice* voice);
void Audio_ApplySoundGain(int32_t soundId);

// ---- emitters and listener
int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t index);
bool Audio_EmitterExists(int32_t index);
void Audio_EmitterSetPosition(int32_t index, float x, float y, float z);
void Audio_EmitterSetVelocity(int32_t index, float x, float y, float z);
bool Audio_EmitterGetPosition(int32_t index, float out[3]);
bool Audio_EmitterGetVelocity(int32_t index, float out[3]);
void Audio_EmitterSetFalloff(int32_t index, float reference, float maximum, float factor);
void Audio_EmitterSetGain(int32_t index, float gain);
float Audio_EmitterGetGain(int32_t index);
void Audio_EmitterSetPitch(int32_t index, float pitch);
float Audio_EmitterGetPitch(int32_t index);
int32_t Audio_EmitterGetListenerMask(int32_t index);
void Audio_EmitterSetListenerMask(int32_t index, int32_t mask);
void AudioEmitter_AddVoice(AudioEmitter* emitter, AudioVoice* voice);
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t soundId, int32_t loop, double priority);
// Per tick: emitter positions to their playing voices; voices that ended leave their emitter.
void Audio_EmitterTick();
// Clears every emitter's voice entries (shut-down); Audio_FreeEmitters drops the records.
void Audio_EmitterShutdown();
void Audio_FreeEmitters();
void Audio_CreateListener();
void Audio_ListenerSetPosition(int32_t index, float x, float y, float z);
void Audio_ListenerSetVelocity(int32_t index, float x, float y, float z);
void Audio_ListenerSetOrientation(int32_t index, const float orientation[6]);
int32_t Audio_GetListenerData(int32_t index);
void Audio_SetMasterGain(int32_t index, float gain);
float Audio_GetMasterGain(int32_t index);
int32_t Audio_GetListenerCount();
int32_t Audio_GetListenerInfo(int32_t index);
void Audio_ListenerUpdate();
void Audio_SetFalloffModel(int32_t model);
// The mixer distance model of the stored falloff model (-1, with a message, for an unknown one).
int32_t Audio_FalloffModelValue();
int32_t Audio_GetListenerMask();
void Audio_SetListenerMask(int32_t mask);
int32_t Audio_GetSoundListenerMask(int32_t voiceId);
void Audio_SetSoundListenerMask(int32_t voiceId, int32_t mask);
// Gives a voice about to play the next voice id, the sound, loop and priority, gain 1 and no fade.
void Audio_SetUpVoice(AudioVoice* v, int32_t soundId, bool loop, double priority);
// Places a voice's source at the listener, unattenuated, with the gain and pitch.
void Audio_PlaceAtListener(int32_t source, float gain, float pitch);

// ---- handles beyond the sound assets: buffer sounds, play queues, streams
// Applies fn to every sound asset, buffer sound and play queue with a running fade.
void Audio_ForEachFadingSound(void (*fn)(AudioSound*));
// Reports a play queue voice's finished buffers (shutdown: the voice is being released).
void Audio_ReportQueueBuffers(AudioVoice* voice, bool shutdown);
void Audio_QueueTick();
void Audio_RecorderTick();
void Audio_RecorderShutdown();
void Audio_FreeHandles();

// ---- audio groups
void AudioGroup_Tick();
// Stops loader threads and frees every group record (with its file data).
void AudioGroup_Shutdown();
// Puts every sound on its group's list (from Audio_Prepare).
void AudioGroup_AssignSounds();

// ---- the stream player
// Plays a streamed sound on the voice's source; -1 when refused.
int32_t Audio_StreamPlay(AudioSound* sound, AudioVoice* voice);
void Audio_StreamStop(AudioVoice* voice);
void Audio_StreamPause(AudioVoice* voice, bool pause);
void Audio_StreamTick();
void Audio_StreamShutdown();
// Makes the four channel sets for sourceCount sources (none started).
void Audio_StreamPrepare(int32_t sourceCount);
// Frees destroyed streams that stillPlaying says no channel plays.
void Audio_FreeDestroyedStreams(bool (*stillPlaying)(const AudioSound*));
void Audio_StreamSuspend(bool suspend);
bool Audio_StreamIsPaused(AudioVoice* voice);
void Audio_StreamSeek(AudioVoice* voice, float seconds);
// The play position of a streamed voice in seconds (0 without its channel).
double Audio_StreamTrackPos(AudioSound* sound, AudioVoice* voice);
// Reads a streamed sound's rate, channels, total samples and length.
void Audio_StreamReadInfo(AudioSound* sound);

// ---- audio groups (the builtins' operations)
bool AudioGroup_StartLoad(int32_t group);
bool AudioGroup_Unload(int32_t group);
int32_t AudioGroup_LoadProgress(int32_t group);
// Calls observer (null: none) on a loader thread each time its group's progress has grown.
void AudioGroup_SetProgressObserver(void (*observer)(int32_t group));
void Audio_StopGroupSounds(int32_t group);
void Audio_SetGroupGain(int32_t group, int32_t ms, float gain);

// ---- buffer sounds, play queues, recording, streams
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t channels);
int32_t Audio_FreePlayQueue(int32_t id);
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_StartRecording(int32_t device);
int32_t Audio_StopRecording(int32_t recorder);
int32_t Audio_GetRecorderCount();
int32_t Audio_GetRecorderInfo(int32_t device);
int32_t Audio_CreateStream(const char* name);
int32_t Audio_DestroyStream(int32_t id);

// ---- sync groups and debug views
int32_t Audio_CreateSyncGroup(bool looping);
void Audio_DestroySyncGroup(int32_t group);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
double Audio_SyncGroupGetTrackPos(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
void Audio_Debug(bool enable);
void Audio_SyncGroupDebug(int32_t group);
// Draws the sync-group overlay (at frame end, when its overlay bit is set).
void Audio_DrawSyncDebug();
