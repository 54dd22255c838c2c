// audio/ogg_sync_group.cpp: sync groups: streamed sounds played in lock-step. One thread per
// group decodes every member, placed at the group's decode position wrapped by the member's own
// length, and adds them with their gains into one pair of 16-bit buffers that take turns on the
// group's single mixer source. Also the sync-group overlay.
#include "audio/al.h"
#include "audio/al_debug.h"
#include "audio/ogg_channel.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/thread.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
// Runs each sync group as one mixed stream: callers set request flags under the group's mutex, and
// the group's thread takes and clears them at the start of a pass. StartGroup then opens the
// members and queues two buffers, and Refill sends each played-out buffer through DecodeMembers
// and MixInto before queueing it again. All members take their place from the one counter
// decodePos, which keeps them in step. When a member fails to open, the thread ends itself and
// OggSync_Tick destroys the group. The table of groups has no lock, so calls that create, destroy
// or look up groups must not overlap.
constexpr size_t kMixMemory = 32895;  // two aligned 16384-byte buffers and the alignment slack

// Shared between the group's thread and the callers of the OggSync functions. The plain fields
// marked for the mutex need it on both sides, while the atomics may be read without it. The table
// owns the object, and OggSync_Destroy deletes it after joining the thread.
struct COggSyncGroup {
    OggErrorText errors;
    // Set by the thread when StartGroup cannot open a member. It ends the thread's loop, and
    // OggSync_Tick reads it to destroy the group.
    bool failed = false;
    bool threadStop = false;
    // True once the thread runs. Running() tests it, so a group whose thread could not be created
    // ignores requests.
    bool started = false;
    std::vector<std::unique_ptr<SOggChannel>> members;
    int32_t capacity = 0;
    int32_t memberCount = 0;  // under the mutex
    int32_t index = -1;
    // End position of the block being mixed. Refill copies it to decodePos only when the whole
    // block is done.
    std::atomic<int64_t> playBase{0};
    // Frames mixed since the start, never wrapped here. Each member takes it modulo its own
    // syncLength.
    std::atomic<int64_t> decodePos{0};
    int64_t heardBase = 0;  // frames of the buffers unqueued since the start (under the mutex)
    std::atomic<int32_t> underruns{0};
    std::vector<uint8_t> snapshots;
    Mutex* mutex = nullptr;
    Thread* thread = nullptr;
    std::atomic<uint8_t> suspendAck{0};
    bool syncGroupMark = true;
    // Requests, under the mutex.
    bool stopRequest = false, startRequest = false, pauseRequest = false, resumeRequest = false;
    bool loop = false;
    // What the last start or stop call asked for, not what the source is doing at the moment.
    bool playing = false;
    uint8_t* mixMemory = nullptr;
    int16_t* mix[2] = {};
    int32_t groupBuffers[2] = {};
    int32_t source = 0;
    int currentMix = 0;
    // The thread's own: members decoded, and the format of the last start.
    int32_t used = 0;
    int32_t format = AL_FORMAT_STEREO16;
    int32_t rate = 44100;
    std::atomic<int32_t> framesPerBuffer{kOggHalf / 4};
};

std::vector<COggSyncGroup*> s_groups;  // the table; an id is a slot
// One past the highest slot ever used. Destroying a group does not lower it, so it can exceed the
// number of live groups.
size_t s_highWater = 0;
int32_t s_debugGroup = -1;

COggSyncGroup* Group(int32_t id)
{
    return id >= 0 && size_t(id) < s_groups.size() ? s_groups[size_t(id)] : nullptr;
}

// Frees what setting a group up made (its thread has ended or never ran).
void FreeGroupParts(COggSyncGroup& g)
{
    // The mix memory doubles as the sign that the source and buffers exist, because SetUp makes
    // them right after allocating it. It must be tested before it is freed below.
    if (g.mixMemory) {
        alDeleteBuffers(2, g.groupBuffers);
        alDeleteSources(1, &g.source);
    }
    g.members.clear();
    g.snapshots.clear();
    MemFree(g.mixMemory);
    g.mixMemory = nullptr;
    delete g.mutex;
    g.mutex = nullptr;
    // The error text borrows the group's mutex, so its pointer is dropped together with it.
    g.errors.mutex = nullptr;
    g.started = false;
}

// Closes a member and marks it ended.
void EndMember(COggSyncGroup& g, SOggChannel& m)
{
    m.Close();
    m.playState = kOggIdle;
    // Only the fields that other threads read need the lock. The decoder is closed outside it, so
    // callers are not held up.
    MutexGuard guard(*g.mutex);
    m.processed = 0;
    m.active = false;
}

// Decodes a member's next 16384 bytes and adds them to mix with a gain ramp from the last gain to
// the sound's; the byte count decoded.
int MixInto(SOggChannel& m, COggSyncGroup& g, int16_t* mix, bool loop)
{
    const int filled = m.Decode(g.errors, loop);
    // Nothing was decoded, so the caller ends the member.
    if (filled == 0) {
        m.nextHalf ^= 1;
        return 0;
    }
    const float g0 = m.lastGain, g1 = m.soundGain.load();
    // A count of 1 adds no samples but is still returned as non-zero, so the caller keeps the
    // member.
    if (filled != 1) {
        // Counts 16-bit samples, not frames: 16384 bytes give 8192, with the channels interleaved.
        const int n = filled / 2;
        const auto* pcm = reinterpret_cast<const int16_t*>(m.halves[m.nextHalf]);
        for (int i = 0; i < n; ++i) {
            // The ramp stops just short of g1, and the next block begins at exactly g1, so a
            // volume change makes no step. From 0 to 1 over 8192 samples, sample 4096 gets 0.5.
            const float gain = g0 + (g1 - g0) * float(i) / float(n);
            const float v = float(int32_t(float(pcm[i]) * gain + float(mix[i])));
            // Clamped after each member is added, since the sum must fit 16 bits before the next
            // one: 30000 on top of 10000 gives 32767 instead of wrapping negative.
            mix[i] = int16_t(v <= -32767.0f ? -32767 : v >= 32767.0f ? 32767 : int32_t(v));
        }
    }
    m.lastGain = g1;
    m.nextHalf ^= 1;
    return filled;
}

// Decodes every member in use into mix, each placed at the decode position within its length.
void DecodeMembers(COggSyncGroup& g, int16_t* mix)
{
    // The flags are copied under one short lock, because decoding is slow and EndMember takes the
    // same mutex itself.
    std::vector<char> active(size_t(g.used));
    {
        MutexGuard guard(*g.mutex);
        for (int32_t i = 0; i < g.used; ++i)
            active[size_t(i)] = g.members[size_t(i)]->active;
    }
    for (int32_t i = 0; i < g.used; ++i) {
        SOggChannel& m = *g.members[size_t(i)];
        // Both gains must be low to skip a member, so one that was just turned down still gets a
        // block in which to ramp out. A skipped member's decoder stands still.
        if ((m.lastGain < 0.01f && m.soundGain.load() < 0.01f) || !active[size_t(i)] || !m.open)
            continue;
        // With decodePos 100000 and a length of 30000 the member belongs at 10000. The length
        // cannot be zero here, because StartGroup ends such members and they are no longer active.
        const int64_t p = g.decodePos.load() % m.syncLength.load();
        {
            MutexGuard guard(*g.mutex);
            ++m.processed;
        }
        // Normally the decoder is already there and the seek is saved. It is needed when a member
        // becomes audible again after being skipped, or when its position has drifted from the
        // group's.
        if (ov_pcm_tell(&m.decoder) != p)
            ov_pcm_seek(&m.decoder, p);
        if (MixInto(m, g, mix, g.loop) == 0)
            EndMember(g, m);
    }
}

// Opens the members in use and queues the first two buffers; false when a member failed to open.
bool StartGroup(COggSyncGroup& g, int32_t highestWithSound)
{
    std::memset(g.mix[0], 0, kOggHalf);
    std::memset(g.mix[1], 0, kOggHalf);
    g.decodePos = 0;
    // Members are used up to the highest one with a sound: sounds in 0 and 2 make used 3.
    if (highestWithSound >= 0)
        g.used = highestWithSound + 1;
    g.currentMix = 0;
    for (int32_t i = 0; i < g.used; ++i) {
        SOggChannel& m = *g.members[size_t(i)];
        // Starting from the current gain keeps the first block from ramping up from a gain left by
        // an earlier run.
        m.lastGain = m.soundGain.load();
        m.Close();  // a member left open by a stop opens again from its start
        if (!m.Open(nullptr)) {
            g.errors.Add("failed to open stream file!");
            MutexGuard guard(*g.mutex);
            // The thread sees this on its next pass and leaves its loop, which closes the members
            // opened so far.
            g.failed = true;
            return false;
        }
        m.playState = kOggLooped;
        {
            MutexGuard guard(*g.mutex);
            m.processed = 0;
            m.active = true;
        }
        m.syncLength = ov_pcm_total(&m.decoder, -1);
        m.nextHalf = 0;
        // ov_pcm_total gives a negative error for a stream it cannot measure. Ending the member
        // here protects the modulo in DecodeMembers.
        if (m.syncLength.load() <= 0)
            EndMember(g, m);
        else if (m.soundGain.load() >= 0.01f && MixInto(m, g, g.mix[0], true) == 0)
            EndMember(g, m);
    }
    // The first member decides the format for the whole group. MixInto adds samples one for one
    // without converting, so the members need the same channel count and rate to sound right.
    const SOggChannel& first = *g.members[0];
    const int channels = first.info ? (first.info->channels == 1 ? 1 : 2) : (g.format == AL_FORMAT_MONO16 ? 1 : 2);
    if (first.info)
        g.rate = int32_t(first.info->rate);
    g.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // Frames in one buffer: 16384 / 4 = 4096 for stereo, 16384 / 2 = 8192 for mono.
    const int32_t n = kOggHalf / (channels * 2);
    g.framesPerBuffer = n;
    alBufferData(g.groupBuffers[0], g.format, g.mix[0], kOggHalf, g.rate);
    // Must move on before the second buffer is mixed, or DecodeMembers would seek the members back
    // to the start.
    g.decodePos += n;
    g.playBase = g.decodePos.load();
    g.currentMix = 1;
    DecodeMembers(g, g.mix[1]);
    alBufferData(g.groupBuffers[1], g.format, g.mix[1], kOggHalf, g.rate);
    g.decodePos += n;
    {
        // The count is reset and the buffers queued under one lock, so OggSync_TrackPos does not
        // pair an old count with the new queue.
        MutexGuard guard(*g.mutex);
        g.heardBase = 0;
        alSourceQueueBuffers(g.source, 2, g.groupBuffers);
    }
    g.playBase = g.decodePos.load();
    alSourcef(g.source, AL_GAIN, 1.0f);  // before the start, so that no block mixes at gain 0
    alSetPlayMask(1);
    alSourcePlay(g.source);
    alSourceSetMask(g.source, 1);  // whatever another thread set as the play mask meanwhile
    // The buffer filled from mix[0] plays out first, so Refill begins with that half.
    g.currentMix = 0;
    return true;
}

// Refills the buffers the source has played out; restarts a source that ran dry.
void Refill(COggSyncGroup& g, int32_t state)
{
    const int32_t n = g.framesPerBuffer.load();
    int32_t done = 0;
    alGetSourcei(g.source, AL_BUFFERS_PROCESSED, &done);
    for (int32_t i = 0; i < done; ++i) {
        int32_t b = 0;
        {
            // Unqueueing lowers the processed count by one while heardBase grows by one buffer.
            // Under one lock the sum in OggSync_TrackPos stays the same.
            MutexGuard guard(*g.mutex);
            alSourceUnqueueBuffers(g.source, 1, &b);
            g.heardBase += n;
        }
        g.playBase = g.decodePos.load() + n;
        int16_t* mix = g.mix[g.currentMix];
        // MixInto adds to what is there, so the last block has to be cleared. If no member is
        // audible the buffer stays silent.
        std::memset(mix, 0, kOggHalf);
        DecodeMembers(g, mix);
        alBufferData(b, g.format, mix, kOggHalf, g.rate);
        g.currentMix ^= 1;
        // Advanced only after mixing, so all members of a block are placed from the same position.
        g.decodePos = g.playBase.load();
        alSourceQueueBuffers(g.source, 1, &b);
    }
    // The source played everything before this pass came round. It is started again only now that
    // fresh buffers are queued.
    if (state == AL_STOPPED) {
        alSourcePlay(g.source);
        ++g.underruns;
    }
}

// The group's thread: a pass every 16 milliseconds.
int SyncThreadMain(Thread* t)
{
    auto& g = *static_cast<COggSyncGroup*>(t->userData);
    for (;;) {
        const int64_t begin = Time_Now();
        const uint8_t suspended = Ogg_SuspendFlag().load();
        // Tells which suspend value this thread has seen. While it is non-zero the pass touches
        // neither source nor decoders, and requests stay posted until the flag clears.
        g.suspendAck.store(suspended);
        bool again = false;  // begin the next pass at once
        if (suspended) {
            MutexGuard guard(*g.mutex);
            // Checked even while suspended, otherwise the join in OggSync_Destroy would wait for
            // the suspension to end.
            if (g.threadStop)
                break;
        } else {
            bool stop, start, stopReq, pause, resume;
            int32_t highest = -1;
            {
                MutexGuard guard(*g.mutex);
                stop = g.threadStop || g.failed;
                start = g.startRequest;
                stopReq = g.stopRequest;
                pause = g.pauseRequest;
                resume = g.resumeRequest;
                // Taken and cleared under the same lock, so a request posted later waits for the
                // next pass instead of being lost.
                g.startRequest = g.stopRequest = g.pauseRequest = g.resumeRequest = false;
                // Goes through the whole capacity, but only members that were added count towards
                // highest.
                for (int32_t i = 0; i < g.capacity; ++i) {
                    SOggChannel& m = *g.members[size_t(i)];
                    g.snapshots[size_t(i)] = m.pending;
                    // Publishes the posted sound as the one in use; OggSync_Plays and the overlay
                    // read it under the mutex.
                    m.current = m.pendingSound;
                    m.seekMs = int32_t(m.seekSeconds * 1000);
                    m.pending = 0;
                    if (i < g.memberCount && m.pendingSound)
                        highest = i;
                }
            }
            if (stop)
                break;
            int32_t state = AL_INITIAL;
            alGetSourcei(g.source, AL_SOURCE_STATE, &state);
            if (start) {
                if (state == AL_PLAYING) {
                    g.errors.Add("OggSyncThread already playing, ignoring new play request\n");
                    again = true;
                } else if (!StartGroup(g, highest)) {
                    again = true;
                } else {
                    state = AL_PLAYING;  // the buffers just queued need no refill
                }
            }
            if (!again) {
                if (stopReq) {
                    Ogg_StopAndUnqueue(g.source);
                    // With used at 0 the stopped source is not taken for one that ran dry. The
                    // decoders stay open until the next start or the end of the thread.
                    g.used = 0;
                    state = AL_STOPPED;
                }
                // A paused source is not refilled, so decodePos stands still and the members
                // resume in step. Once all members have ended, used is still above 0, so silent
                // buffers go on playing until a stop request.
                if (state == AL_PLAYING || (state == AL_STOPPED && g.used > 0))
                    Refill(g, state);
                if (pause && state == AL_PLAYING)
                    alSourcePause(g.source);
                if (resume && state == AL_PAUSED)
                    alSourcePlay(g.source);
            }
        }
        if (again)
            continue;
        // Time_Now is divided down to milliseconds: a pass that took 5 sleeps 11, and one of 16 or
        // more does not sleep.
        const int64_t elapsed = (Time_Now() - begin) / 1000;
        if (16 - elapsed > 0)
            Thread_SleepMs(int(16 - elapsed));
    }
    // The thread cleans up after its own decoders, so after the join FreeGroupParts has only
    // memory and audio objects to release.
    Ogg_StopAndUnqueue(g.source);
    MutexGuard guard(*g.mutex);
    for (auto& m : g.members) {
        if (m->playState != kOggIdle) {
            m->Close();
            m->playState = kOggIdle;
        }
        m->processed = 0;
        m->active = false;
    }
    return 0;
}

// Sets a new group up: members, mix memory, source and buffers, mutex and thread.
void SetUp(COggSyncGroup& g, int32_t id)
{
    g.capacity = Ogg_ChannelsPerSet();
    g.failed = g.threadStop = g.started = false;
    g.index = id;
    for (int32_t i = 0; i < g.capacity; ++i) {
        auto m = std::make_unique<SOggChannel>();
        m->Init(-1);
        g.members.push_back(std::move(m));
    }
    g.mixMemory = static_cast<uint8_t*>(MemAlloc(kMixMemory, __FILE__, __LINE__, true));
    // Rounds up to a multiple of 128: 0x1001 becomes 0x1080. At worst this skips 127 bytes, and
    // 127 + 2 * 16384 is exactly kMixMemory. The unrounded pointer is kept for MemFree.
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(g.mixMemory) + 127) & ~uintptr_t(127));
    g.mix[0] = reinterpret_cast<int16_t*>(aligned);
    g.mix[1] = reinterpret_cast<int16_t*>(aligned + kOggHalf);
    alGenSources(1, &g.source);
    // Silent until StartGroup raises the gain to 1.
    alSourcef(g.source, AL_GAIN, 0.0f);
    alSourcei(g.source, AL_DISTANCE_MODEL, 0);
    alSourcei(g.source, AL_NON_SPATIAL, 1);
    alGenBuffers(2, g.groupBuffers);
    g.currentMix = 0;
    g.snapshots.assign(size_t(g.capacity), 0);
    // The mutex and everything else the thread uses must exist before Thread_Start, since its
    // first pass may begin at once.
    g.mutex = new Mutex("OggMutex");
    g.errors.mutex = g.mutex;
    if (!g.thread)
        g.thread = Thread_Create();
    if (!Thread_Start(g.thread, SyncThreadMain, &g)) {
        g_OutputConsole->Output("Error %d creating ogg thread\n", g.thread->startError);
        // The group stays in its slot without parts. OggSync_Create still returns its id, calls on
        // it do nothing, and OggSync_Destroy frees it.
        FreeGroupParts(g);
        return;
    }
    g.started = true;
}

// A group that is set up and running its thread, or null.
COggSyncGroup* Running(int32_t id)
{
    COggSyncGroup* g = Group(id);
    return g && g->started && !g->members.empty() ? g : nullptr;
}

// printf-style outlined text of the overlay.
void Print(const AudioDebugDraw& d, uint32_t colour, float x, float y, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void Print(const AudioDebugDraw& d, uint32_t colour, float x, float y, const char* format, ...)
{
    // Longer text is cut at 255 characters.
    char text[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    d.printOutlined(0xff000000, colour, x, y, text);
}
}  // namespace

// Takes the lowest free slot, so ids of destroyed groups are used again. The table grows by 8:
// with slots 0 to 7 taken, slot 8 makes it 16 long.
int32_t OggSync_Create(bool loop)
{
    size_t slot = 0;
    while (slot < s_highWater && s_groups[slot])
        ++slot;
    if (slot >= s_groups.size())
        s_groups.resize(s_groups.size() + 8, nullptr);
    auto* g = new COggSyncGroup;
    g->loop = loop;
    s_groups[slot] = g;
    s_highWater = std::max(s_highWater, slot + 1);
    SetUp(*g, int32_t(slot));
    return int32_t(slot);
}

// Does nothing for an empty slot or an id out of range, which OggSync_Quit relies on. It waits for
// the thread to finish its pass.
void OggSync_Destroy(int32_t id)
{
    COggSyncGroup* g = Group(id);
    if (!g)
        return;
    if (g->started) {
        {
            MutexGuard guard(*g->mutex);
            g->threadStop = true;
        }
        // Joined outside the lock, because the thread needs the mutex to see threadStop.
        Thread_Join(g->thread);
        // Prints what the thread reported last, before FreeGroupParts deletes the mutex that the
        // error text uses.
        g->errors.Flush(nullptr, 0);
        FreeGroupParts(*g);
    }
    Thread_Destroy(g->thread);
    delete g;
    s_groups[size_t(id)] = nullptr;
    if (s_debugGroup == id)
        s_debugGroup = -1;
}

// Returns the member's index, the member count when the group is full, or 0 when it is not
// running. The sound must not be null. A member added while the group plays is first heard after
// the next start, because used is set only there.
int32_t OggSync_Add(int32_t id, AudioSound* sound)
{
    COggSyncGroup* g = Running(id);
    if (!g)
        return 0;
    MutexGuard guard(*g->mutex);
    if (g->memberCount >= g->capacity) {
        g_OutputConsole->Output("Too many sounds added to sync group, not adding this one.\n");
        return g->memberCount;
    }
    const int32_t index = g->memberCount++;
    SOggChannel& m = *g->members[size_t(index)];
    OggChannel_PostPlay(m, sound, false, 1, 0.0f);
    m.soundGain = sound->gain;
    return index;
}

// Ignored for a group without members, so StartGroup can rely on members[0] holding an added
// sound.
void OggSync_Start(int32_t id)
{
    if (COggSyncGroup* g = Running(id)) {
        MutexGuard guard(*g->mutex);
        if (g->memberCount > 0) {
            g->startRequest = true;
            g->playing = true;
        }
    }
}

void OggSync_Stop(int32_t id)
{
    if (COggSyncGroup* g = Running(id)) {
        MutexGuard guard(*g->mutex);
        g->stopRequest = true;
        g->playing = false;
    }
}

// Takes effect only if the source is playing when the thread picks it up; otherwise the request is
// dropped. OggSync_IsPlaying goes on answering true.
void OggSync_Pause(int32_t id)
{
    if (COggSyncGroup* g = Running(id)) {
        MutexGuard guard(*g->mutex);
        g->pauseRequest = true;
    }
}

// Likewise dropped unless the source is paused at that pass.
void OggSync_Resume(int32_t id)
{
    if (COggSyncGroup* g = Running(id)) {
        MutexGuard guard(*g->mutex);
        g->resumeRequest = true;
    }
}

bool OggSync_IsPlaying(int32_t id)
{
    COggSyncGroup* g = Running(id);
    if (!g)
        return false;
    MutexGuard guard(*g->mutex);
    return g->playing;
}

// Seconds heard since the start, not wrapped by any member's length; -1 for an empty slot and 0
// for a group that could not be set up.
double OggSync_TrackPos(int32_t id)
{
    COggSyncGroup* g = Group(id);
    if (!g)
        return -1.0;
    if (!g->started || g->members.empty())
        return 0.0;
    AudioSound* first;
    int64_t heard;
    int32_t offset = 0, processed = 0;
    {
        MutexGuard guard(*g->mutex);
        first = g->members[0]->current ? g->members[0]->current : g->members[0]->pendingSound;
        heard = g->heardBase;
        alGetSourcei(g->source, AL_BUFFERS_PROCESSED, &processed);
        alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
    }
    int32_t rate = first ? first->sampleRate : 44100;
    // The rate is not known until the file's header has been read, so it is read here on first
    // need.
    if (rate <= 0) {
        Ogg_MapSoundFile(first, false);
        Audio_StreamReadInfo(first);
        rate = first->sampleRate;
    }
    if (rate <= 0)
        return 0.0;
    // Buffers unqueued, buffers played but still queued, and the offset are added up: 8192 + 1 *
    // 4096 + 100 = 12388 frames, about 0.281 seconds at 44100.
    return double(float(double(heard + int64_t(processed) * g->framesPerBuffer.load() + offset) / rate));
}

// Carries the sounds' current gains over to the members, where MixInto ramps to them, so volume
// changes reach a group only through this call.
void OggSync_Tick()
{
    for (size_t id = 0; id < s_groups.size(); ++id) {
        COggSyncGroup* g = s_groups[id];
        if (!g || !g->started)
            continue;
        g->errors.Flush("(%d): ", int(id));
        bool failed;
        {
            MutexGuard guard(*g->mutex);
            failed = g->failed;
            for (int32_t i = 0; i < g->memberCount; ++i)
                if (const AudioSound* s = g->members[size_t(i)]->pendingSound)
                    g->members[size_t(i)]->soundGain = s->gain;
        }
        // Done after the guard has ended, since destroying the group joins its thread and deletes
        // the mutex.
        if (failed)
            OggSync_Destroy(int32_t(id));
    }
}

void OggSync_Quit()
{
    for (size_t id = 0; id < s_groups.size(); ++id)
        OggSync_Destroy(int32_t(id));
    s_groups.clear();
    s_highWater = 0;
}

// A member counts once StartGroup has made it active, so a sound that was only added does not. A
// stop leaves the flag set, and the sound still counts until its member ends or the thread does.
bool OggSync_Plays(const AudioSound* s)
{
    for (COggSyncGroup* g : s_groups) {
        if (!g || !g->started)
            continue;
        MutexGuard guard(*g->mutex);
        for (int32_t i = 0; i < g->memberCount; ++i) {
            const SOggChannel& m = *g->members[size_t(i)];
            if (m.active && (m.current == s || m.pendingSound == s))
                return true;
        }
    }
    return false;
}

// -1 turns the overlay off. An id without a running group shows just the count line.
void OggSync_SetDebugGroup(int32_t id) { s_debugGroup = id; }

int32_t OggSync_Source(int32_t id)
{
    const COggSyncGroup* g = Running(id);
    return g ? g->source : 0;
}

void OggSync_DrawDebug()
{
    const AudioDebugDraw* d = AL_GetDebugDraw();
    if (s_debugGroup == -1 || !d)
        return;
    COggSyncGroup* g = Running(s_debugGroup);
    if (!g) {
        Print(*d, 0xffffffff, 10, 100, "Audio Sync Count %d", int(s_highWater));
        return;
    }
    const float h = float(d->lineHeight);
    int32_t count;
    SOggChannel* first;
    {
        MutexGuard guard(*g->mutex);
        count = g->memberCount;
        // The pointer stays good after the lock, because the member list does not change while the
        // group runs.
        first = g->members[0].get();
    }
    Print(*d, 0xffffffff, 10, 100, "Audio Sync Count %d Debug %d, %d channels, %d fails", int(s_highWater),
          int(s_debugGroup), int(count), int(g->underruns.load()));
    const float y = 100 + 2 * h;
    int32_t queued = 0, offset = 0, state = AL_INITIAL;
    alGetSourcei(g->source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(g->source, AL_SOURCE_STATE, &state);
    AudioSound* firstSound;
    {
        MutexGuard guard(*g->mutex);
        firstSound = first->current;
    }
    const int32_t c = firstSound ? firstSound->channels : 1;
    for (int32_t i = 0; i < queued; ++i) {
        const float x = 10 + 105.0f * float(i);
        d->fillRect(0xffffffff, x, y, 100, h);
        // Position within the buffer being played, on a bar 100 wide. The factor is 100 / 8192, so
        // 4096 stereo frames or 8192 mono frames reach the right edge.
        if (i == 0)
            d->fillRect(0xff0000ff, 10 + float(c) * 0.012207031f * float(offset), y, 1, h);
    }
    Print(*d, 0xffffffff, 10, y, "%d buffers queued", int(queued));
    const int64_t position = g->decodePos.load();
    for (int32_t i = 0; i < count; ++i) {
        SOggChannel& m = *g->members[size_t(i)];
        AudioSound* s;
        {
            MutexGuard guard(*g->mutex);
            s = m.current ? m.current : m.pendingSound;
        }
        const char* name = "NULL";
        uint32_t colour = 0xff0000ff;
        int32_t rate = 44100, channels = 1;
        if (s) {
            if (s->sampleRate <= 0) {
                Ogg_MapSoundFile(s, false);
                Audio_StreamReadInfo(s);
            }
            name = s->fileName ? s->fileName : "";
            // Tells silent members from audible ones, but survives only while the source plays;
            // the other states set their own colour below.
            colour = s->gain <= 0.01f ? 0xff0000ff : 0xff00ff00;
            rate = s->sampleRate;
            channels = s->channels;
        }
        const int64_t length = m.syncLength.load();
        int64_t size = 0;
        switch (state) {
        case AL_INITIAL: colour = 0xff00ffff; break;
        case AL_PLAYING: size = length; break;
        case AL_PAUSED: size = length, colour = 0xffff0000; break;
        case AL_STOPPED: size = length, colour = 0xffff00ff; break;
        default: break;
        }
        // The last number is the member's own place in its loop, with 0 standing in while its
        // length is not known.
        Print(*d, colour, 10, y + 2 * h + float(i) * h, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
              int(i), name, static_cast<long long>(size), int(channels), int(rate), static_cast<long long>(length),
              static_cast<long long>(length > 0 ? position % length : 0));
    }
}
