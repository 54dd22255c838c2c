// audio/audio_group.cpp: audio groups: the groups named by AGRP, whose sound data lives in
// "audiogroup%d.dat" files loaded on a thread per group, unloaded once their voices are silent,
// and announced to the game with an asynchronous event when loaded.
#include "audio/audio_system.h"

#include "audio/sound_services.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/string_util.h"
#include "core/thread.h"
#include "ds/ds_map_native.h"
#include "io/async_request.h"
#include "io/whole_file.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
// A group goes round these states in order. AudioGroup_StartLoad moves it to loading,
// AudioGroup_Tick to loaded once the loader thread has stopped running, AudioGroup_Unload to
// unloading, and the tick back to unloaded when no active voice plays its sounds. The loader
// thread itself does not write the state. The values index kStateNames, so both lists must keep
// the same order.
enum GroupState { kUnloaded = 0, kLoading = 1, kLoaded = 2, kUnloading = 3 };
const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

struct AudioGroup {
    int32_t state = kUnloaded;
    int32_t index = 0;
    int32_t soundCount = 0;
    int32_t loadedCount = 0;
    int32_t percentage = 0;  // under the loader thread's mutex
    // Owned by the group. The waveData and oggData of its sounds point into this block, so it must
    // outlive every use of them.
    uint8_t* fileData = nullptr;
    char* name = nullptr;
    // Created by the first load and kept for later ones; AudioGroup_Shutdown destroys it.
    Thread* loader = nullptr;
    // Borrowed records: the sound table owns and deletes them.
    std::vector<AudioSound*> sounds;
};

// The position of a group equals its index. Group 0 stands apart: it counts as loaded from the
// start, and loading, unloading and the tick leave it out.
std::vector<AudioGroup*> s_groups;
constexpr int kEvSaveLoad = 72;
// Atomic because it is set through AudioGroup_SetProgressObserver while a loader thread may be
// reading it. The observer runs on that loader thread.
std::atomic<void (*)(int32_t)> s_progressObserver{nullptr};

// Reads a little-endian word byte by byte, so p needs no alignment: bytes 01 02 00 00 give 513.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

AudioGroup* Group(int32_t n) { return n >= 0 && size_t(n) < s_groups.size() ? s_groups[size_t(n)] : nullptr; }

void SetState(AudioGroup* g, int32_t state)
{
    g->state = state;
    g_OutputConsole->Output("Audio group %d -> %s\n", int(g->index), kStateNames[state]);
}

// One more sound of the group prepared: the loaded count and the percentage (under the loader
// thread's mutex), then the observer, if any.
void AudioGroup_SetProgress(AudioGroup* g, Thread* t)
{
    t->stopLock->Lock();
    ++g->loadedCount;
    // Whole percent, rounded down: 3 of 8 sounds give 37. A group without sounds counts as
    // complete, which also avoids dividing by zero.
    g->percentage = g->soundCount > 0 ? g->loadedCount * 100 / g->soundCount : 100;
    t->stopLock->Unlock();
    // The pointer is read once into a local, so clearing the observer between the test and the
    // call cannot lead to a null call. The mutex is already released, so the observer may ask for
    // the progress itself.
    if (auto observer = s_progressObserver.load())
        observer(g->index);
}

// Prepares every sound of the group, counting progress.
int AudioGroup_LoadThread(Thread* t)
{
    auto* g = static_cast<AudioGroup*>(t->userData);
    for (int32_t i = 0; i < Audio_SoundCount(); ++i) {
        AudioSound* s = Audio_GetSound(i);
        if (!s || s->audioGroup != g->index)
            continue;
        // Audio_PrepareSound may return early, for example when the sound has no wave data. The
        // sound is counted all the same, so one bad entry does not hold the percentage back.
        Audio_PrepareSound(s, g->index);
        AudioGroup_SetProgress(g, t);
    }
    return 0;
}

// Whether an active voice plays a sound of the group.
bool GroupSounding(const AudioGroup* g)
{
    for (AudioVoice* v : Audio_Voices()) {
        const AudioSound* s = v->active ? Audio_GetSound(v->soundId) : nullptr;
        if (s && s->audioGroup == g->index)
            return true;
    }
    return false;
}
}  // namespace

// Returns true even for a malformed table, after logging it; a table that fails the length checks
// leaves the present groups untouched.
bool AudioGroup_Load(const uint8_t* payload, uint32_t length, const uint8_t* base, uint32_t imageSize)
{
    g_DebugConsole->Output("AudioGroup_Load()\n");
    if (length < 4)
        return true;
    const uint32_t n = U32(payload);
    // The product is taken in 64 bits so that a huge count cannot wrap past the test. A chunk of
    // 12 bytes has room for at most 2 entries.
    if (uint64_t(n) * 4 > length - 4) {
        g_OutputConsole->Output("AudioGroup_Load: the group table runs past its chunk\n");
        return true;
    }
    AudioGroup_Shutdown();
    for (uint32_t i = 0; i < n; ++i) {
        auto* g = new AudioGroup;
        g->index = int32_t(i);
        const uint32_t at = U32(payload + 4 + i * 4);
        // Names are reached in two steps: the table entry is the offset of a record, and the first
        // word of that record is the offset of the text. Both are checked against the image, and
        // memchr makes sure the text ends inside it.
        const uint32_t text = at != 0 && uint64_t(at) + 4 <= imageSize ? U32(base + at) : 0;
        if (text != 0 && text < imageSize && std::memchr(base + text, 0, imageSize - text))
            g->name = String_Duplicate(reinterpret_cast<const char*>(base + text));
        else
            g_OutputConsole->Output("AudioGroup_Load: the name of group %u lies outside the file\n", unsigned(i));
        // A group with an unreadable name is still added, since skipping it would shift the index
        // of every later group.
        s_groups.push_back(g);
    }
    return true;
}

int32_t AudioGroup_Count() { return int32_t(s_groups.size()); }

void AudioGroup_SetProgressObserver(void (*observer)(int32_t group)) { s_progressObserver = observer; }

// Works in two passes because the counts of the first cap the lists filled by the second. The
// counts also drive the load percentage, and AudioGroup_StartLoad refuses a group whose count is
// zero.
void AudioGroup_AssignSounds()
{
    if (s_groups.empty())
        return;
    for (int32_t i = 0; i < Audio_SoundCount(); ++i)
        if (AudioSound* s = Audio_GetSound(i))
            if (AudioGroup* g = Group(s->audioGroup))
                ++g->soundCount;
    for (int32_t i = 0; i < Audio_SoundCount(); ++i)
        if (AudioSound* s = Audio_GetSound(i))
            if (AudioGroup* g = Group(s->audioGroup))
                if (int32_t(g->sounds.size()) < g->soundCount)
                    g->sounds.push_back(s);
}

bool AudioGroup_StartLoad(int32_t n)
{
    AudioGroup* g = Group(n);
    // A second request while the group is loading, loaded or unloading is refused here, so
    // fileData is not replaced while in use.
    if (n < 1 || !g || g->soundCount <= 0 || g->state != kUnloaded)
        return false;
    char fileName[64];
    std::snprintf(fileName, sizeof fileName, "audiogroup%d.dat", int(n));
    int length = 0;
    auto* data = static_cast<uint8_t*>(ReadSaveOrBundleFile(fileName, &length));
    if (!data) {
        g_OutputConsole->Output("Failed to load %s\n", fileName);
        return false;
    }
    const uint32_t size = uint32_t(length);
    // The chunk tag is at byte 8, its length at 12 and its payload from 16. The length is read
    // when all 16 bytes exist, and a file of 100 bytes may declare at most 84.
    const uint32_t chunk = size >= 16 ? U32(data + 12) : 0;
    if (size < 16 || std::memcmp(data + 8, "AUDO", 4) != 0 || chunk == 0 || chunk > size - 16) {
        g_OutputConsole->Output("Format error loading %s\n", fileName);
        MemFree(data);
        return false;
    }
    g->fileData = data;
    if (g->state != kLoading)
        SetState(g, kLoading);
    g->loadedCount = 0;
    g->percentage = 0;
    // The table's offsets count from the start of this file, hence data as the base. This has to
    // happen before the thread starts, because the thread prepares sounds from the waveData
    // pointers set here.
    Audio_WAVs(data + 16, chunk, data, size, n);
    if (!g->loader)
        g->loader = Thread_Create();
    // The thread object is reused, so an earlier run is joined before the next one starts.
    Thread_Join(g->loader);
    return Thread_Start(g->loader, AudioGroup_LoadThread, g);
}

bool AudioGroup_Unload(int32_t n)
{
    AudioGroup* g = Group(n);
    if (n < 1 || !g || g->state != kLoaded)
        return false;
    // Nothing is freed yet: voices may take a while to fall silent, and AudioGroup_Tick releases
    // the data after that.
    SetState(g, kUnloading);
    Audio_StopGroupSounds(n);
    return true;
}

bool AudioGroup_IsLoaded(int32_t n)
{
    if (n == 0)
        return true;
    const AudioGroup* g = Group(n);
    return g && g->state == kLoaded;
}

int32_t AudioGroup_LoadProgress(int32_t n)
{
    if (n == 0)
        return 100;
    AudioGroup* g = Group(n);
    if (!g)
        return 0;
    if (g->state == kLoaded)
        return 100;
    if (g->state != kLoading || !g->loader)
        return 0;
    // Locks the mutex that AudioGroup_SetProgress holds while writing. The result can reach 100
    // while AudioGroup_IsLoaded is still false, because the state changes at the next tick.
    g->loader->stopLock->Lock();
    const int32_t p = g->percentage;
    g->loader->stopLock->Unlock();
    return p;
}

const char* AudioGroup_GetName(int32_t n)
{
    const AudioGroup* g = Group(n);
    return g && g->name ? g->name : "<undefined>";
}

void Audio_StopGroupSounds(int32_t n)
{
    if (!Audio_Enabled())
        return;
    for (AudioVoice* v : Audio_Voices()) {
        const AudioSound* s = v->active ? Audio_GetSound(v->soundId) : nullptr;
        // Voices whose stop countdown already runs are left to finish it.
        if (s && s->audioGroup == n && v->stopCountdown == 0)
            Audio_StopVoice(v, false);
    }
}

void Audio_SetGroupGain(int32_t n, int32_t ms, float gain)
{
    for (int32_t i = 0; i < Audio_SoundCount(); ++i) {
        const AudioSound* s = Audio_GetSound(i);
        // Each sound fades from its own current gain, so sounds that start at different levels get
        // different steps but the same duration.
        if (s && s->audioGroup == n)
            Audio_SetSoundGain(i, ms, gain);
    }
}

void AudioGroup_Tick()
{
    if (s_groups.size() < 2)
        return;
    for (size_t n = 1; n < s_groups.size(); ++n) {
        AudioGroup* g = s_groups[n];
        if (!g)
            continue;
        // The join comes before the state change, so the loader has ended by the time the game is
        // told of the load and may ask for an unload.
        if (g->state == kLoading && g->loader && !g->loader->running) {
            Thread_Join(g->loader);
            SetState(g, kLoaded);
            PostAsyncEvent(CreateDsMap(2, "type", 0.0, "audiogroup_load", "group_id", double(n), nullptr), kEvSaveLoad);
        } else if (g->state == kUnloading && !GroupSounding(g)) {
            // The order matters: buffers are deleted and the pointers into the file cleared before
            // the file block itself is freed.
            for (AudioSound* s : g->sounds) {
                Audio_FreeSoundBuffer(s);
                s->waveData = s->oggData = nullptr;
            }
            MemFree(g->fileData);
            g->fileData = nullptr;
            SetState(g, kUnloaded);
        }
    }
}

// Must run while the sound records still exist, because the lists of loaded groups are followed to
// free their buffers.
void AudioGroup_Shutdown()
{
    for (AudioGroup* g : s_groups) {
        if (g->loader) {
            // The loader may still be reading the file block and the sounds, so it is joined
            // before either is released.
            Thread_Join(g->loader);
            Thread_Destroy(g->loader);
        }
        // A group without a file of its own, such as group 0, keeps its buffers here; they go when
        // the sound records are freed.
        if (g->fileData)
            for (AudioSound* s : g->sounds)
                Audio_FreeSoundBuffer(s);
        MemFree(g->fileData);
        MemFree(g->name);
        delete g;
    }
    s_groups.clear();
}
