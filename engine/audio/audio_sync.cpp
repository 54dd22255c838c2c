// audio/audio_sync.cpp: the audio system's sync-group operations (checks, then the stream
// player's groups) and the two debug overlays' switches.
#include "audio/audio_system.h"

#include "audio/al.h"
#include "audio/ogg_channel.h"
#include "audio/sound_services.h"

#include "core/console.h"

// Hands sync-group calls from the audio system to the OggSync functions, which hold the groups.
// Creating a group, adding a sound and asking whether one plays test Audio_Enabled first; the
// other group calls go straight through. The handle that creation returns is what the later calls
// take, and -1 means that a group or sound was refused. Both overlay switches write the same flag
// word.
int32_t Audio_CreateSyncGroup(bool looping)
{
    if (!Audio_Enabled())
        return -1;
    const int32_t id = OggSync_Create(looping);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "Audio_CreateSyncGroup");
    return id;
}

void Audio_DestroySyncGroup(int32_t g) { OggSync_Destroy(g); }

int32_t Audio_PlayInSyncGroup(int32_t g, int32_t soundId)
{
    if (!Audio_Enabled())
        return -1;
    AudioSound* s = Audio_GetSound(soundId);
    if (!s) {
        g_OutputConsole->Output("Error: no sound exists for soundid %d\n", int(soundId));
        return -1;
    }
    if (!s->Streamed()) {
        g_OutputConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!Audio_GroupLoadedOrReport(soundId, s))
        return -1;
    // The mapping has to run before the test below, which refuses a file-streamed sound without a
    // mapped path. A compressed sound that is not streamed from file passes without one.
    Ogg_MapSoundFile(s, false);
    if (s->streamedFromFile && !s->mappedPath) {
        g_OutputConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                                s->fileName ? s->fileName : "");
        return -1;
    }
    return OggSync_Add(g, s);
}

void Audio_StartSyncGroup(int32_t g) { OggSync_Start(g); }
void Audio_StopSyncGroup(int32_t g) { OggSync_Stop(g); }
void Audio_PauseSyncGroup(int32_t g) { OggSync_Pause(g); }
void Audio_ResumeSyncGroup(int32_t g) { OggSync_Resume(g); }

double Audio_SyncGroupGetTrackPos(int32_t g) { return OggSync_TrackPos(g); }

bool Audio_SyncGroupIsPlaying(int32_t g) { return Audio_Enabled() && OggSync_IsPlaying(g); }

void Audio_Debug(bool enable)
{
    // The whole word is replaced, so the overlays exclude each other: 16 set here is gone once
    // Audio_SyncGroupDebug writes 32.
    if (g_SoundSettings.debugFlags)
        *g_SoundSettings.debugFlags = enable ? 16 : 0;
}

void Audio_SyncGroupDebug(int32_t g)
{
    OggSync_SetDebugGroup(g);
    if (g_SoundSettings.debugFlags)
        *g_SoundSettings.debugFlags = g != -1 ? 32 : 0;
}

void Audio_DrawSyncDebug() { OggSync_DrawDebug(); }
