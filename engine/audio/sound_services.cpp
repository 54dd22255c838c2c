// audio/sound_services.cpp: the audio area's services for a game whose sounds the engine does
// not play yet: the SOND, AUDO and AGRP payloads stay with the loader (GameData_KeptChunk),
// lookups find no sound and every call returns at once.
#include "audio/sound_services.h"

// Nothing to start.
void Sound_Startup() {}
// options.ini holds no sound options on this platform.
void Sound_ReadIniOptions(IniFile&) {}
// No legacy sounds are kept.
void Sound_Clear() {}
// No mixer to start.
void SoundHardware_Create() {}
// Nothing to prepare.
bool Sound_Prepare() { return true; }
// No audio groups.
void Audio_Prepare() {}
// No legacy sound has a name.
int32_t Sound_Find(const char*) { return -1; }
// No mixer sound has a name.
int32_t Audio_FindSound(const char*) { return -1; }
// No voice plays.
void Audio_StopAll(int32_t) {}
// Nothing to mix.
void SoundTick() {}
// No audio builtins yet.
void RegisterSoundBuiltins() {}
// No mixer to stop.
void Sound_Quit() {}
// No sounds to free.
void Sound_Free() {}
