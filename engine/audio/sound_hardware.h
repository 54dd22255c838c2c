// audio/sound_hardware.h: the legacy sound hardware over the mixer: the play list of loaded
// sounds (four round-robin sources each), volume fades by frames, the master volume, music
// files handed to the music player, and the legacy playing operations.
#pragma once
#include <cstddef>
#include <cstdint>

// One loaded mixer sound.
struct SoundRecord {
    int32_t buffer = 0;
    int32_t sources[4] = {};
    int32_t next = 0;  // the source the next play takes
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeFrames = 0;
};

class SoundHardware {
public:
    // Opens the mixer (not with -noaudio).
    void Init();
    // A record over a WAV image in memory, or null (with a message) when it is rejected.
    SoundRecord* Load(const void* image, size_t size);
    void Play(float master, SoundRecord* record, bool loop);
    void Stop(SoundRecord* record);
    bool Playing(SoundRecord* record);
    // Fades a record (or, with null, the music) to target over ms milliseconds of frames.
    void SetVolume(SoundRecord* record, int32_t ms, float target);
    void SetMasterVolume(float volume) { masterVolume = volume; }
    void PlayMP3(const char* name, bool loop);
    void PlayMIDI(const char* name, bool loop);
    void StopMusic();
    bool PlayingMP3();
    // Applies fades, once per frame.
    void Tick(float master);

    float masterVolume = 1.0f;
    bool initialised = false;
    char musicName[272] = {};
    float musicFadeLevel = 1.0f;
    float musicFadeStep = 0.0f;
    int32_t musicFadeFrames = 0;
};
extern SoundHardware* g_SoundHardware;

// Play-list entries.
struct PlayEntry {
    bool inUse = false;
    bool paused = false;
    int32_t kind = 0;  // 0, 2: mixer sound; 1: music
    SoundRecord* record = nullptr;
};
// Takes an entry of the kind (kind 3 is stored as 1); returns its index.
int32_t SoundList_Add(int32_t kind);
// Takes an entry and loads a WAV image (u32 count, then the image) into it for kinds 0 and 2.
int32_t SoundList_AddWave(const uint8_t* wave, uint32_t size, int32_t kind);
// Takes an entry and loads a file's bytes into it.
int32_t SoundList_AddStream(const uint8_t* bytes, uint32_t size, int32_t kind);
// The entry, or null outside the list.
PlayEntry* SoundList_Entry(int32_t id);
int32_t SoundList_Count();
// Drops every entry with its record (after the mixer has closed).
void SoundList_Clear();
// Stops the entry's sources and releases its mixer buffer, whose samples are about to be freed.
void SoundList_ReleaseBuffer(int32_t id);

// The legacy playing operations (names ending .mp3, .mid or .midi are music).
void Sound_Play(const char* name, int32_t id, bool loop);
void Sound_Stop(const char* name, int32_t id);
bool Sound_IsPlaying(const char* name, int32_t id);
void Sound_StopAll();
void Sound_SetVolume(int32_t id, int32_t ms, float volume);
void Sound_SetGlobalVolume(float volume);
// The current sound file name, which names the mixer buffers of the next load.
void Sound_SetCurrentFileName(const char* name);

// The music player: plays a music file through the mixer (found beside the game data file).
void Music_Play(const char* name, bool loop);
void Music_SetVolume(float volume);
void Music_Stop();
void Music_Pause();
void Music_Resume();
bool Music_IsPlaying();
// Releases the player's source and buffer (before the mixer closes).
void Music_Free();
