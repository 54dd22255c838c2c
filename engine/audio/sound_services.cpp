// audio/sound_services.cpp: start-up, per-frame tick and shut-down of the sound layer: the sound
// hardware opens the mixer and starts the audio system, SoundTick drives the legacy fades and the
// audio system, Sound_Quit shuts the audio system down and closes the mixer.
#include "audio/sound_services.h"

#include "audio/al.h"
#include "audio/audio_system.h"
#include "audio/sound_hardware.h"
#include "audio/wav_image.h"

#include "core/clock.h"
#include "io/profiler.h"

SoundSettings g_SoundSettings;

// Nothing to start.
void Sound_Startup() {}

// options.ini holds no sound options on this platform.
void Sound_ReadIniOptions(IniFile&) {}

// The hardware object, the mixer device and context, an empty play list.
void SoundHardware_Create()
{
    if (g_SoundHardware) {  // a restarted game: close the previous mixer first
        Sound_Quit();
    }
    g_SoundHardware = new SoundHardware;
    g_SoundHardware->Init();
    SoundList_Clear();
    ALu_LastMixTime = 0;
    Audio_Init();
}

// Once per frame: the audio clock of this frame, then the legacy fades.
void SoundTick()
{
    ProfileSection mark(PROF_SOUND_TICK);
    if (g_SoundSettings.noAudio || !g_SoundHardware)
        return;
    ALu_PlayStamp = Time_Now();
    if (ALu_LastMixTime == 0)
        ALu_LastMixTime = ALu_PlayStamp.load();
    g_SoundHardware->Tick(g_SoundHardware->masterVolume);
    Audio_Tick();
}

// Closes the music player, the mixer context and device; the play list goes with them.
void Sound_Quit()
{
    if (!g_SoundHardware)
        return;
    Audio_Shutdown();
    if (g_SoundHardware->initialised) {  // only set when the mixer opened (never under -noaudio)
        Music_Free();
        alutExit();
    }
    SoundList_Clear();
    delete g_SoundHardware;
    g_SoundHardware = nullptr;
}
