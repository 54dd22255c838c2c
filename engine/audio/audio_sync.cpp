// audio/audio_sync.cpp: sync groups (streams meant to play in step) and the audio debug views.
// Playing in step is not built yet: a sync group can be made and asked about, and adding a sound
// to one says so and refuses.
#include "audio/audio_system.h"

#include "audio/sound_services.h"

#include "core/console.h"

namespace {
struct SyncGroup {
    bool looping = false;
};
std::vector<SyncGroup*> s_groups;
int32_t s_debugGroup = -1;

SyncGroup* Group(int32_t g) { return g >= 0 && size_t(g) < s_groups.size() ? s_groups[size_t(g)] : nullptr; }
}  // namespace

int32_t Audio_CreateSyncGroup(bool looping)
{
    if (!Audio_Enabled())
        return -1;
    size_t slot = 0;
    while (slot < s_groups.size() && s_groups[slot])
        ++slot;
    if (slot == s_groups.size())
        s_groups.push_back(nullptr);
    s_groups[slot] = new SyncGroup{looping};
    return int32_t(slot);
}

void Audio_DestroySyncGroup(int32_t g)
{
    if (SyncGroup* group = Group(g)) {
        delete group;
        s_groups[size_t(g)] = nullptr;
    }
}

int32_t Audio_PlayInSyncGroup(int32_t g, int32_t soundId)
{
    if (!Audio_Enabled())
        return -1;
    const AudioSound* s = Audio_GetSound(soundId);
    if (!s) {
        g_OutputConsole->Output("Error: no sound exists for soundid %d\n", int(soundId));
        return -1;
    }
    if (!s->Streamed()) {
        g_OutputConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    g_OutputConsole->Output("audio_play_in_sync_group: sync group %d cannot play in step in this build\n", int(g));
    return -1;
}

void Audio_StartSyncGroup(int32_t) {}
void Audio_StopSyncGroup(int32_t) {}
void Audio_PauseSyncGroup(int32_t) {}
void Audio_ResumeSyncGroup(int32_t) {}

double Audio_SyncGroupGetTrackPos(int32_t g) { return Group(g) ? 0.0 : -1.0; }

bool Audio_SyncGroupIsPlaying(int32_t) { return false; }

void Audio_Debug(bool enable)
{
    if (g_SoundSettings.debugFlags)
        *g_SoundSettings.debugFlags = enable ? 16 : 0;
}

void Audio_SyncGroupDebug(int32_t g)
{
    s_debugGroup = g;
    if (g_SoundSettings.debugFlags)
        *g_SoundSettings.debugFlags = g != -1 ? 32 : 0;
}

void Audio_FreeSyncGroups()
{
    for (SyncGroup* g : s_groups)
        delete g;
    s_groups.clear();
    s_debugGroup = -1;
}
