// audio/sound_services.h: what start-up, the loader and the frame ask of the audio area: the
// settings the runner hands it, start-up and shut-down of the mixer, the sound chunks' readers,
// preparation, name lookups and the per-frame tick.
#pragma once
#include <cstdint>
#include <string>

class IniFile;

// What the runner tells the audio area (filled before preparation; read on the main thread).
struct SoundSettings {
    bool noAudio = false;    // -noaudio: every entry point returns at once
    bool newAudio = false;   // the data file selects the audio system over the legacy layer
    bool newFormat = false;  // fades take the game's frame rate instead of the room speed
    std::string gameFolder;  // the game data file's folder ("/"-terminated); music files lie there
    int (*roomSpeed)() = nullptr;  // the current room's speed, 0 without a room
    int* debugFlags = nullptr;     // the debug-overlay flags word (0x10 mixer, 0x20 sync groups)
};
extern SoundSettings g_SoundSettings;

// Start-up hook of the sound layer (nothing to start).
void Sound_Startup();
// Sound options of options.ini (none on this platform).
void Sound_ReadIniOptions(IniFile& ini);
// Creates the sound hardware object and starts the mixer (not with -noaudio).
void SoundHardware_Create();
// Assigns sounds to their audio groups (the audio system; nothing until it exists).
void Audio_Prepare();
// The sound index of a name in the audio system's list (the last match wins), or -1.
int32_t Audio_FindSound(const char* name);
// Stops every voice of the audio system.
void Audio_StopAll(int32_t flag);
// The per-frame update (returns at once with -noaudio): the legacy layer's tick, then the audio
// system's.
void SoundTick();
// Builtin registration of the audio area.
void RegisterSoundBuiltins();
// Shut-down: closes the mixer context and device.
void Sound_Quit();

// The legacy sound table (audio/sound_table.h holds the rest).
void Sound_Clear();
bool Sound_Prepare();
int32_t Sound_Find(const char* name);
void Sound_Free();
// Readers of the legacy layer's chunks: payload of length bytes inside the file image.
bool Sound_Init(const uint8_t* payload, uint32_t length, const uint8_t* image, uint32_t imageSize);
bool Wave_Init(const uint8_t* payload, uint32_t length, const uint8_t* image, uint32_t imageSize);
