// audio/sound_services.h: what start-up, the loader and the frame ask of the audio area: its
// start-up and shut-down, the sound chunks' readers, preparation, name lookups and the
// per-frame tick. Until the mixer exists these answer as a game without sounds would: nothing
// plays, lookups find no sound, preparation succeeds.
#pragma once
#include <cstdint>

class IniFile;

// Start-up hook of the sound layer (nothing to start).
void Sound_Startup();
// Sound options of options.ini (none on this platform).
void Sound_ReadIniOptions(IniFile& ini);
// Empties the legacy sound table before loading.
void Sound_Clear();
// Creates the sound hardware object and starts the mixer (not with -noaudio).
void SoundHardware_Create();
// Prepares every legacy sound; false on failure.
bool Sound_Prepare();
// Assigns sounds to their audio groups.
void Audio_Prepare();
// The legacy sound index of a name, or -1.
int32_t Sound_Find(const char* name);
// The sound index of a name in the mixer's list (the last match wins), or -1.
int32_t Audio_FindSound(const char* name);
// Stops every voice.
void Audio_StopAll(int32_t flag);
// The per-frame update (returns at once with -noaudio).
void SoundTick();
// Builtin registration of the audio area.
void RegisterSoundBuiltins();
// Shut-down: stops the mixer, then frees the sounds.
void Sound_Quit();
void Sound_Free();
