// audio/ogg_stream.cpp: the stream player: streamed and compressed sounds are decoded piece by
// piece on four streaming threads, each serving every fourth mixer source through two mixer
// buffers that take turns on the source. The main thread posts commands under the set's
// "OggMutex"; the threads decode, queue and report errors back through it.
#include "audio/ogg_channel.h"

#include "audio/al.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mutex.h"
#include "core/thread.h"

#include <atomic>
#include <memory>

namespace {
// Source slot s belongs to set s % 4 as its channel s / 4: slot 10 is channel 2 of set 2.
constexpr int kSets = 4;

// One channel set: a streaming thread and its channels.
struct COggThread {
    OggErrorText errors;
    // Written by the main thread and read by the set's thread, both under the mutex.
    bool stopRequest = false;
    bool started = false;
    std::vector<std::unique_ptr<SOggChannel>> channels;
    int32_t firstSource = -1;
    // Each channel's pending byte as copied at the start of a pass, so that the channels can be
    // served without holding the mutex.
    std::vector<uint8_t> snapshots;
    Mutex* mutex = nullptr;
    Thread* thread = nullptr;
    // The suspend flag as the thread last saw it; Audio_StreamSuspend waits for it to become 1.
    std::atomic<uint8_t> suspendAck{0};

    // Call it when the set's thread has been joined or never started, since the thread uses the
    // channels and the mutex. The Thread object is kept, for another start or for Thread_Destroy.
    void Free()
    {
        channels.clear();
        snapshots.clear();
        delete mutex;
        mutex = nullptr;
        errors.mutex = nullptr;
        started = false;
    }
};

struct COggAudio {
    // Held by pointer because each running thread keeps the address of its set.
    std::vector<std::unique_ptr<COggThread>> sets;
    int32_t setCount = 0;
    int32_t channelTotal = 0;
};

COggAudio s_ogg;

// Ends a channel: stops and empties it, then clears its active byte.
void EndChannel(SOggChannel& c, COggThread& set)
{
    if (c.playState != kOggIdle) {
        Ogg_StopAndUnqueue(c.source);
        c.Close();
        c.playState = kOggIdle;
    }
    // The source and decoder are shut down before active is cleared, since the main thread may
    // release the voice as soon as it sees the flag false.
    MutexGuard guard(*set.mutex);
    c.processed = 0;
    c.active = false;
}

// Fills both buffers and starts the source; false when there was nothing to play.
bool Prime(SOggChannel& c, COggThread& set, bool loop)
{
    // Starting at half 0 pairs buffers[0] with the first half and buffers[1] with the second.
    c.nextHalf = 0;
    if (c.Fill(set.errors, c.buffers[0], loop) == 0)
        return false;
    // A sound that fits in one half gives 0 here and is queued as a single buffer. Two full stereo
    // halves hold 8192 frames, about 0.19 s at 44.1 kHz, which is the time the thread has to
    // refill them.
    const int second = c.Fill(set.errors, c.buffers[1], loop);
    alSourceQueueBuffers(c.source, second > 0 ? 2 : 1, c.buffers);
    return true;
}

// One channel's share of a pass.
void ServeChannel(SOggChannel& c, COggThread& set, uint8_t cmd)
{
    // Commands are handled first, then the queue is topped up, so a play started in this pass also
    // goes through the refill and pause steps below. A command of 0 on a sounding channel is the
    // usual case and goes straight to the refill.
    if (cmd == 0 && c.playState == kOggIdle)
        return;
    if ((cmd == kOggStop || (cmd & kOggPlay)) && c.playState != kOggIdle) {
        // A new play over one still sounding (its voice was stolen) fades the old one out.
        Ogg_StopAndUnqueue(c.source, (cmd & kOggPlay) != 0);
        c.Close();
        c.playState = kOggIdle;
        MutexGuard guard(*set.mutex);
        c.processed = 0;
        // For a new play active stays set, because the channel goes on with the next sound.
        if (cmd == kOggStop)
            c.active = false;
    } else if (cmd == kOggStop) {
        MutexGuard guard(*set.mutex);
        c.active = false;  // a stop that replaced a play not yet begun
    }
    if (cmd & kOggPlay) {
        // Opens the sound that the thread copied into current with this command. On failure
        // clearing active lets Audio_StreamTick release the voice.
        if (!c.Open(&set.errors)) {
            MutexGuard guard(*set.mutex);
            c.active = false;
            return;
        }
        c.playState = (cmd & kOggLoop) ? kOggLooped : kOggOnce;
        // A source holding a single attached buffer can't take a queue, so it is detached first.
        alSourcei(c.source, AL_BUFFER, 0);
        if (const int32_t e = alGetError())
            set.errors.Add("AL Error %x detaching buffer", unsigned(e));
        // Looping is done by Decode, which seeks back to the start. A looping source would repeat
        // its queue and never report a buffer as processed.
        alSourcei(c.source, AL_LOOPING, 0);
        if (const int32_t e = alGetError())
            set.errors.Add("AL Error %x set looping to false", unsigned(e));
        // The decoder has just been opened at its start, so a position of 0 needs no seek. This
        // decoder library takes the time in whole milliseconds.
        if ((cmd & kOggSeek) && c.seekMs > 0)
            ov_time_seek(&c.decoder, c.seekMs);
        if (!Prime(c, set, (cmd & kOggLoop) != 0)) {
            EndChannel(c, set);
            return;
        }
        int32_t mask;
        {
            MutexGuard guard(*set.mutex);
            mask = c.playMask;
        }
        alSetPlayMask(mask);
        alSourcePlay(c.source);
        alSourceSetMask(c.source, mask);  // whatever another thread set as the play mask meanwhile
    } else if ((cmd & kOggSeek) && c.playState != kOggIdle) {
        // The state is read before the stop, which would lose it, so that a paused sound is paused
        // again after the seek.
        int32_t state = AL_INITIAL;
        alGetSourcei(c.source, AL_SOURCE_STATE, &state);
        Ogg_StopAndUnqueue(c.source);
        {
            MutexGuard guard(*set.mutex);
            // The track position counts from the seek target, so buffers played before it must no
            // longer count.
            c.processed = 0;
        }
        ov_time_seek(&c.decoder, c.seekMs);
        if (!Prime(c, set, c.playState == kOggLooped)) {
            EndChannel(c, set);
            return;
        }
        alSourcePlay(c.source);
        alSourcef(c.source, AL_SAMPLE_OFFSET, 0);
        if (state == AL_PAUSED)
            alSourcePause(c.source);
    }
    if (c.playState == kOggIdle)
        return;
    int32_t done = 0;
    // Each buffer the source has finished is taken off, counted, refilled from the decoder and
    // queued again behind the one still playing.
    alGetSourcei(c.source, AL_BUFFERS_PROCESSED, &done);
    for (int32_t i = 0; i < done; ++i) {
        int32_t b = 0;
        alSourceUnqueueBuffers(c.source, 1, &b);
        {
            MutexGuard guard(*set.mutex);
            ++c.processed;
        }
        if (c.Fill(set.errors, b, c.playState == kOggLooped) > 0)
            alSourceQueueBuffers(c.source, 1, &b);
        else
            c.playState = kOggEnding;
    }
    int32_t state = AL_INITIAL;
    alGetSourcei(c.source, AL_SOURCE_STATE, &state);
    // A stop while Ending means all was heard. In any other state the source ran dry before its
    // refill came, and it is started again on the new buffers.
    if (state == AL_STOPPED) {
        if (c.playState == kOggEnding)
            EndChannel(c, set);
        else
            alSourcePlay(c.source);
    }
    // Done after the source has been started, because a pause asked for earlier had no playing
    // source to act on. The flag is cleared either way, so it acts once.
    if (c.playState != kOggIdle) {  // paused before its source began playing: it begins paused
        MutexGuard guard(*set.mutex);
        if (c.startPaused)
            alSourcePause(c.source);
        c.startPaused = false;
    }
}

// The streaming thread of one set: a pass every 16 milliseconds.
int COggAudio_ThreadMain(Thread* t)
{
    auto& set = *static_cast<COggThread*>(t->userData);
    for (;;) {
        const int64_t start = Time_Now();
        const uint8_t suspended = Ogg_SuspendFlag().load();
        // Stored before any work, from the value this pass obeys: once it reads 1, the thread
        // leaves decoders and sources alone until the flag is cleared.
        set.suspendAck.store(suspended);
        if (!suspended) {
            bool stop;
            {
                MutexGuard guard(*set.mutex);
                stop = set.stopRequest;
                // Commands are taken together under the mutex and the pending bytes cleared, so
                // each is served once and one posted during the pass waits for the next. Sound and
                // seek time are copied too, as the main thread may change them meanwhile: 1.5
                // seconds becomes 1500.
                for (size_t i = 0; i < set.channels.size(); ++i) {
                    SOggChannel& c = *set.channels[i];
                    set.snapshots[i] = c.pending;
                    c.current = c.pendingSound;
                    c.seekMs = int32_t(c.seekSeconds * 1000);
                    c.pending = 0;
                }
            }
            if (stop)
                break;
            for (size_t i = 0; i < set.channels.size(); ++i)
                ServeChannel(*set.channels[i], set, set.snapshots[i]);
        } else {
            // A suspended thread must still see a stop request, or the join in
            // Audio_StreamShutdown would not return.
            MutexGuard guard(*set.mutex);
            if (set.stopRequest)
                break;
        }
        // The time the pass took is taken off the sleep: after 5 ms it sleeps 11, and after 16 or
        // more it goes on at once.
        const int64_t elapsed = (Time_Now() - start) / 1000;
        if (16 - elapsed > 0)
            Thread_SleepMs(int(16 - elapsed));
    }
    // On the way out each source is emptied and each decoder closed by the thread itself, before
    // the main thread frees the channels.
    MutexGuard guard(*set.mutex);
    for (auto& c : set.channels) {
        if (c->playState != kOggIdle) {
            Ogg_StopAndUnqueue(c->source);
            c->Close();
            c->playState = kOggIdle;
        }
        c->processed = 0;
        c->active = false;
    }
    return 0;
}

// Starts set k when it is not running; false when it can't be.
bool COggAudio_Init(int32_t k)
{
    COggThread& set = *s_ogg.sets[size_t(k)];
    if (set.started)
        return true;
    const int32_t count = s_ogg.channelTotal / s_ogg.setCount;
    // The set's last slot must be a real source: with 30 sources the total is 28 and each set has
    // 7 channels, so set 3 ends at slot 3 + 4 * 6 = 27.
    if (count <= 0 || k + s_ogg.setCount * (count - 1) >= Audio_SourceCount())
        return false;
    set.channels.clear();
    set.errors.text[0] = 0;
    set.errors.pending = false;
    set.stopRequest = false;
    set.firstSource = k;
    for (int32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<SOggChannel>();
        c->slot = k + i * s_ogg.setCount;
        c->Init(Audio_Source(c->slot));
        set.channels.push_back(std::move(c));
    }
    // Channels, snapshots and mutex must all be ready before Thread_Start, as the thread uses them
    // from its first pass.
    set.snapshots.assign(size_t(count), 0);
    set.mutex = new Mutex("OggMutex");
    set.errors.mutex = set.mutex;
    // A Thread left from a start that failed is used again.
    if (!set.thread)
        set.thread = Thread_Create();
    if (!Thread_Start(set.thread, COggAudio_ThreadMain, &set)) {
        g_OutputConsole->Output("Error %d creating ogg thread\n", set.thread->startError);
        set.Free();
        return false;
    }
    set.started = true;
    return true;
}

// The channel of a source slot, starting its set when needed; null when it can't be had.
SOggChannel* SlotChannel(int32_t slot, COggThread** set)
{
    // With no sets, before Audio_StreamPrepare or after Audio_StreamShutdown, there is no channel
    // to give and no division by zero below.
    if (s_ogg.setCount == 0 || slot < 0)
        return nullptr;
    const int32_t k = slot % s_ogg.setCount;
    if (!COggAudio_Init(k))
        return nullptr;
    *set = s_ogg.sets[size_t(k)].get();
    const size_t index = size_t(slot / s_ogg.setCount);
    // Slots past the rounded total have no channel: with 30 sources slot 29 asks for channel 7 of
    // set 1, which has channels 0 to 6.
    return index < (*set)->channels.size() ? (*set)->channels[index].get() : nullptr;
}

}  // namespace

void Audio_StreamPrepare(int32_t sourceCount)
{
    // Threads of an earlier setup are ended first. The new sets are empty until SlotChannel first
    // needs one, and its thread starts then.
    Audio_StreamShutdown();
    s_ogg.setCount = kSets;
    // Rounded down so that the sets are of equal size: 30 sources give 28 channels.
    s_ogg.channelTotal = sourceCount - sourceCount % kSets;
    for (int i = 0; i < kSets; ++i)
        s_ogg.sets.push_back(std::make_unique<COggThread>());
}

int32_t Audio_StreamPlay(AudioSound* sound, AudioVoice* voice)
{
    if (sound->streamedFromFile && !sound->mappedPath) {
        g_OutputConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                                sound->fileName ? sound->fileName : "");
        return -1;
    }
    const int32_t slot = voice->sourceSlot;
    COggThread* set = nullptr;
    if (SOggChannel* c = SlotChannel(slot, &set)) {
        MutexGuard guard(*set->mutex);
        OggChannel_PostPlay(*c, sound, voice->loop, voice->listenerMask, sound->startOffset);
    }
    // The channel's index within its set, 2 for slot 10, or -1 while the player has no sets.
    return s_ogg.setCount ? slot / s_ogg.setCount : -1;
}

void Audio_StreamStop(AudioVoice* voice)
{
    COggThread* set = nullptr;
    if (SOggChannel* c = SlotChannel(voice->sourceSlot, &set)) {
        MutexGuard guard(*set->mutex);
        // Assigned, so a play not yet taken by the thread is dropped; ServeChannel then just
        // clears active.
        c->pending = kOggStop;
    }
}

void Audio_StreamPause(AudioVoice* voice, bool pause)
{
    const int32_t source = Audio_Source(voice->sourceSlot);
    COggThread* set = nullptr;
    SOggChannel* c = nullptr;
    int32_t state = AL_INITIAL;
    if (!pause) {  // a pause still waiting for the source to begin is called off first
        if ((c = SlotChannel(voice->sourceSlot, &set))) {
            MutexGuard guard(*set->mutex);
            c->startPaused = false;
        }
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED)
            alSourcePlay(source);
        return;
    }
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        alSourcePause(source);
    } else if (state != AL_PAUSED && (c = SlotChannel(voice->sourceSlot, &set))) {
        // Its play is pending or under way: its thread begins it paused.
        MutexGuard guard(*set->mutex);
        // An ended channel has no play to hold back, so the request is kept just for an active
        // one.
        if (c->active)
            c->startPaused = true;
    }
}

bool Audio_StreamIsPaused(AudioVoice* voice)
{
    int32_t state = AL_INITIAL;
    alGetSourcei(Audio_Source(voice->sourceSlot), AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

void Audio_StreamSeek(AudioVoice* voice, float seconds)
{
    COggThread* set = nullptr;
    if (SOggChannel* c = SlotChannel(voice->sourceSlot, &set)) {
        MutexGuard guard(*set->mutex);
        // Added to the byte, so a play still waiting is kept and begins at the new position. The
        // seconds also become the base that Audio_StreamTrackPos adds to.
        c->pending |= kOggSeek;
        c->seekSeconds = seconds;
    }
}

double Audio_StreamTrackPos(AudioSound* sound, AudioVoice* voice)
{
    if (sound->sampleRate < 1)
        Audio_StreamReadInfo(sound);
    const int32_t source = Audio_Source(voice->sourceSlot);
    int32_t offset = 0, processedNow = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "Audio_GetTrackPos");
    if (s_ogg.setCount == 0 || voice->syncGroup != -1)
        return 0;
    COggThread& set = *s_ogg.sets[size_t(voice->sourceSlot % s_ogg.setCount)];
    const size_t index = size_t(voice->sourceSlot / s_ogg.setCount);
    // The set is looked up directly, not through SlotChannel, so asking for a position starts no
    // thread. The rate check guards the division below.
    if (!set.started || index >= set.channels.size() || sound->sampleRate < 1)
        return 0;
    SOggChannel& c = *set.channels[index];
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processedNow);
    int32_t processed;
    float start;
    {
        MutexGuard guard(*set.mutex);
        processed = c.processed;
        start = c.seekSeconds;
    }
    // Streams of more than two channels are folded into stereo, so their halves count as stereo.
    const int32_t channels = sound->channels == 1 ? 1 : 2;
    // A half holds 4096 stereo or 8192 mono frames. With 10 stereo buffers played, an offset of
    // 2000, 44100 Hz and a start of 5 s: 42960 / 44100 + 5 is about 5.97 s.
    return (double(processed + processedNow) * (kOggHalf / (channels * 2)) + offset) / sound->sampleRate + start;
}

void Audio_StreamReadInfo(AudioSound* sound)
{
    // Never given to Init, so it has no mixer buffers or PCM halves; it just opens the stream to
    // read its header, and its destructor closes it on each return.
    SOggChannel scratch;
    if (sound->streamedFromFile) {
        Ogg_MapSoundFile(sound, true);
        if (!sound->mappedPath)
            return;
    }
    scratch.current = sound;
    if (!scratch.Open(nullptr))
        return;
    const int64_t total = ov_pcm_total(&scratch.decoder, -1);
    // Sample frames over the rate, so 441000 at 44100 Hz are 10 seconds; a stream whose total
    // can't be told gets a length of 0.
    sound->length = total == OV_EINVAL ? 0.0f : float(total) / float(scratch.info->rate);
    sound->sampleRate = int32_t(scratch.info->rate);
    sound->channels = scratch.info->channels;
    sound->totalSamples = total;
}

void Audio_StreamTick()
{
    const auto& voices = Audio_Voices();
    for (auto& setPtr : s_ogg.sets) {
        COggThread& set = *setPtr;
        if (!set.started)
            continue;
        set.errors.Flush("(%d): ", int(set.firstSource));
        for (auto& c : set.channels) {
            // Slots rise by the set count within a set, so the channels after this one are past
            // the voices too.
            if (c->slot >= int32_t(voices.size()))
                break;
            AudioVoice* v = voices[size_t(c->slot)];
            if (!v->active || !v->streamed)
                continue;
            // The mutex is held just to read the flag and is let go before the voice is released.
            bool active;
            {
                MutexGuard guard(*set.mutex);
                active = c->active;
            }
            if (!active)
                Audio_ReleaseVoice(v);
        }
    }
    // True while a sound is in use. Both pointers are compared, because the thread may still
    // decode the current sound when the next one is already posted.
    Audio_FreeDestroyedStreams([](const AudioSound* s) {
        for (auto& setPtr : s_ogg.sets) {
            if (!setPtr->started)
                continue;
            MutexGuard guard(*setPtr->mutex);
            for (auto& c : setPtr->channels)
                if (c->active && (c->current == s || c->pendingSound == s))
                    return true;
        }
        return OggSync_Plays(s);
    });
    OggSync_Tick();
}

void Audio_StreamSuspend(bool suspend)
{
    if (!suspend) {
        Ogg_SuspendFlag().store(0);
        return;
    }
    if (s_ogg.sets.empty())
        return;
    // The flag is raised before the wait, so that each thread can answer at its next pass. On
    // return the started threads have stopped decoding; resuming needs no such wait.
    Ogg_SuspendFlag().store(1);
    for (auto& set : s_ogg.sets) {
        // A set that is not started has no thread to answer, and waiting for it would not end.
        if (!set->started)
            continue;
        while (set->suspendAck.load() != 1)
            Thread_SleepMs(1);
        g_OutputConsole->Output("Ogg thread %d suspended\n", int(set->firstSource));
    }
}

void Audio_StreamShutdown()
{
    for (auto& set : s_ogg.sets) {
        if (set->started) {
            {
                MutexGuard guard(*set->mutex);
                set->stopRequest = true;
            }
            // The join comes before Free, which deletes the mutex and channels the thread uses to
            // the last.
            Thread_Join(set->thread);
            set->Free();
        }
        Thread_Destroy(set->thread);
    }
    s_ogg.sets.clear();
    // From here SlotChannel gives null, so plays and stops do nothing until the next
    // Audio_StreamPrepare.
    s_ogg.setCount = 0;
    OggSync_Quit();
}

// 28 channels in 4 sets give 7; without sets it is 0.
int32_t Ogg_ChannelsPerSet() { return s_ogg.setCount ? s_ogg.channelTotal / s_ogg.setCount : 0; }
