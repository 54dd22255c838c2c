// audio/ogg_stream.cpp: the stream player: streamed and compressed sounds are decoded piece by
// piece on four streaming threads, each serving every fourth mixer source through two mixer
// buffers that take turns on the source. The main thread posts commands under the set's
// "OggMutex"; the threads decode, queue and report errors back through it.
#include "audio/audio_system.h"

#include "audio/al.h"
#include "audio/sound_services.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/string_util.h"
#include "core/thread.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
constexpr int kHalf = 16384;
constexpr int kSets = 4;
enum PlayState { kIdle = 0, kOnce = 1, kLooped = 2, kEnding = 3 };
enum Command : uint8_t { kPlay = 1, kLoop = 2, kStartPaused = 4, kStop = 8, kSeek = 16 };

// One channel: the stream decoded onto one mixer source.
struct SOggChannel {
    OggVorbis_File decoder{};
    bool open = false;
    vorbis_info* info = nullptr;
    uint8_t* block = nullptr;
    uint8_t* halves[2] = {};
    int nextHalf = 0;
    int32_t buffers[2] = {};
    int32_t source = -1;
    int32_t slot = -1;
    AudioSound* current = nullptr;
    OggMemReader reader;
    int playState = kIdle;
    bool buffersMade = false;
    // Shared with the main thread under the set's mutex.
    bool active = false;
    uint8_t pending = 0;
    AudioSound* pendingSound = nullptr;
    int32_t playMask = 1;
    int32_t processed = 0;
    float seekSeconds = 0;
    // The streaming thread's own.
    int32_t seekMs = 0;
    std::vector<int16_t> scratch;  // whole frames of a stream of more than two channels

    ~SOggChannel()
    {
        if (buffersMade)
            alDeleteBuffers(2, buffers);
        MemFree(block);
        Close();
    }
    void Close()
    {
        if (open)
            ov_clear(&decoder);
        open = false;
        info = nullptr;
    }
};

// One channel set: a streaming thread and its channels.
struct COggThread {
    char errorText[2048] = {};
    bool errorPending = false;
    bool stopRequest = false;
    bool started = false;
    std::vector<std::unique_ptr<SOggChannel>> channels;
    int32_t firstSource = -1;
    std::vector<uint8_t> snapshots;
    Mutex* mutex = nullptr;
    Thread* thread = nullptr;
    std::atomic<uint8_t> suspendAck{0};

    // Appends a message to the error text (under the mutex), cut to fit.
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[256];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(line, 255, format, ap);
        va_end(ap);
        MutexGuard guard(*mutex);
        const size_t used = std::strlen(errorText);
        std::snprintf(errorText + used, sizeof errorText - used, "%s", line);
        errorPending = true;
    }
    void Free()
    {
        channels.clear();
        snapshots.clear();
        delete mutex;
        mutex = nullptr;
        started = false;
    }
};

struct COggAudio {
    std::vector<std::unique_ptr<COggThread>> sets;
    int32_t setCount = 0;
    int32_t channelTotal = 0;
};

COggAudio s_ogg;
std::atomic<uint8_t> s_suspend{0};

// Stops the source and unqueues every buffer on it.
void Unqueue(SOggChannel& c)
{
    alSourceStop(c.source);
    int32_t queued = 0;
    alGetSourcei(c.source, AL_BUFFERS_QUEUED, &queued);
    for (int32_t i = 0; i < queued; ++i) {
        int32_t b = 0;
        alSourceUnqueueBuffers(c.source, 1, &b);
    }
}

// Decodes the next half block into buffer; the byte count.
int FillBuffer(SOggChannel& c, COggThread& set, int32_t buffer, bool loop)
{
    uint8_t* p = c.halves[c.nextHalf];
    const int channels = c.info ? c.info->channels : 1;
    // More than two channels: decode whole frames into the scratch, then fold them into stereo.
    const bool fold = channels > 2;
    uint8_t* target = fold ? reinterpret_cast<uint8_t*>(c.scratch.data()) : p;
    const int want = fold ? kHalf / 4 * channels * 2 : kHalf;
    int filled = 0;
    while (filled < want) {
        int bitstream = 0;
        const long r = ov_read(&c.decoder, reinterpret_cast<char*>(target + filled), want - filled, &bitstream);
        if (r > 0) {
            filled += int(r);
        } else if (r < 0) {
            set.Error("ov_read error: %d\n", int(r));
            filled = 0;
            break;
        } else if (loop) {
            const int s = ov_raw_seek(&c.decoder, 0);
            if (s != 0) {
                set.Error("ov_raw_seek error %d\n", s);
                break;
            }
        } else {
            break;
        }
    }
    if (fold) {
        const int64_t frames = filled / (2 * channels);
        Ogg_Downmix(c.scratch.data(), frames, channels);
        std::memcpy(p, c.scratch.data(), size_t(frames) * 4);
        filled = int(frames * 4);
    }
    if (filled > 0)
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, p, filled, int32_t(c.info->rate));
    c.nextHalf ^= 1;
    return filled;
}

// Ends a channel: stops and empties it, then clears its active byte.
void EndChannel(SOggChannel& c, COggThread& set)
{
    if (c.playState != kIdle) {
        Unqueue(c);
        c.Close();
        c.playState = kIdle;
    }
    MutexGuard guard(*set.mutex);
    c.processed = 0;
    c.active = false;
}

// Opens the current sound's data; false (with a message) when it can't be decoded.
bool OpenCurrent(SOggChannel& c, COggThread* set)
{
    AudioSound* s = c.current;
    if (!s)
        return false;
    int r;
    if (s->streamedFromFile) {
        FILE* f = s->mappedPath ? std::fopen(s->mappedPath, "rb") : nullptr;
        if (!f) {
            if (set)
                set->Error("Could not open Ogg file %s\n", s->mappedPath ? s->mappedPath : "");
            return false;
        }
        r = ov_open(f, &c.decoder, nullptr, 0);
        if (r != 0) {
            std::fclose(f);
            if (set)
                set->Error("ov_open error %d\n", r);
            return false;
        }
    } else {
        c.reader = OggMemReader{s->oggData, s->oggLength, 0};
        const ov_callbacks callbacks{OggMem_Read, OggMem_Seek, OggMem_Close, OggMem_Tell};
        r = ov_open_callbacks(&c.reader, &c.decoder, nullptr, 0, callbacks);
        if (r != 0) {
            if (set)
                set->Error("ov_open_callbacks error %d\n", r);
            return false;
        }
    }
    c.open = true;
    c.info = ov_info(&c.decoder, -1);
    if (c.info && c.info->channels > 2)
        c.scratch.resize(size_t(kHalf / 4 * c.info->channels));
    return true;
}

// Fills both buffers and starts the source; false when there was nothing to play.
bool Prime(SOggChannel& c, COggThread& set, bool loop)
{
    c.nextHalf = 0;
    if (FillBuffer(c, set, c.buffers[0], loop) == 0)
        return false;
    const int second = FillBuffer(c, set, c.buffers[1], loop);
    alSourceQueueBuffers(c.source, second > 0 ? 2 : 1, c.buffers);
    return true;
}

// One channel's share of a pass.
void ServeChannel(SOggChannel& c, COggThread& set, uint8_t cmd)
{
    if (cmd == 0 && c.playState == kIdle)
        return;
    if ((cmd == kStop || (cmd & kPlay)) && c.playState != kIdle) {
        Unqueue(c);
        c.Close();
        c.playState = kIdle;
        MutexGuard guard(*set.mutex);
        c.processed = 0;
        if (cmd == kStop)
            c.active = false;
    } else if (cmd == kStop) {
        MutexGuard guard(*set.mutex);
        c.active = false;  // a stop that replaced a play not yet begun
    }
    if (cmd & kPlay) {
        if (!OpenCurrent(c, &set)) {
            MutexGuard guard(*set.mutex);
            c.active = false;
            return;
        }
        c.playState = (cmd & kLoop) ? kLooped : kOnce;
        alSourcei(c.source, AL_BUFFER, 0);
        if (const int32_t e = alGetError())
            set.Error("AL Error %x detaching buffer", unsigned(e));
        alSourcei(c.source, AL_LOOPING, 0);
        if (const int32_t e = alGetError())
            set.Error("AL Error %x set looping to false", unsigned(e));
        if ((cmd & kSeek) && c.seekMs > 0)
            ov_time_seek(&c.decoder, c.seekMs);
        if (!Prime(c, set, (cmd & kLoop) != 0)) {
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
    } else if ((cmd & kSeek) && c.playState != kIdle) {
        int32_t state = AL_INITIAL;
        alGetSourcei(c.source, AL_SOURCE_STATE, &state);
        Unqueue(c);
        {
            MutexGuard guard(*set.mutex);
            c.processed = 0;
        }
        ov_time_seek(&c.decoder, c.seekMs);
        if (!Prime(c, set, c.playState == kLooped)) {
            EndChannel(c, set);
            return;
        }
        alSourcePlay(c.source);
        alSourcef(c.source, AL_SAMPLE_OFFSET, 0);
        if (state == AL_PAUSED)
            alSourcePause(c.source);
    }
    if (c.playState == kIdle)
        return;
    int32_t done = 0;
    alGetSourcei(c.source, AL_BUFFERS_PROCESSED, &done);
    for (int32_t i = 0; i < done; ++i) {
        int32_t b = 0;
        alSourceUnqueueBuffers(c.source, 1, &b);
        {
            MutexGuard guard(*set.mutex);
            ++c.processed;
        }
        if (FillBuffer(c, set, b, c.playState == kLooped) > 0)
            alSourceQueueBuffers(c.source, 1, &b);
        else
            c.playState = kEnding;
    }
    int32_t state = AL_INITIAL;
    alGetSourcei(c.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        if (c.playState == kEnding)
            EndChannel(c, set);
        else
            alSourcePlay(c.source);
    }
}

// The streaming thread of one set: a pass every 16 milliseconds.
int COggAudio_ThreadMain(Thread* t)
{
    auto& set = *static_cast<COggThread*>(t->userData);
    for (;;) {
        const int64_t start = Time_Now();
        const uint8_t suspended = s_suspend.load();
        set.suspendAck.store(suspended);
        if (!suspended) {
            bool stop;
            {
                MutexGuard guard(*set.mutex);
                stop = set.stopRequest;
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
            MutexGuard guard(*set.mutex);
            if (set.stopRequest)
                break;
        }
        const int64_t elapsed = (Time_Now() - start) / 1000;
        if (16 - elapsed > 0)
            Thread_SleepMs(int(16 - elapsed));
    }
    MutexGuard guard(*set.mutex);
    for (auto& c : set.channels) {
        if (c->playState != kIdle) {
            Unqueue(*c);
            c->Close();
            c->playState = kIdle;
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
    if (count <= 0 || k + s_ogg.setCount * (count - 1) >= Audio_SourceCount())
        return false;
    set.channels.clear();
    set.errorText[0] = 0;
    set.errorPending = false;
    set.stopRequest = false;
    set.firstSource = k;
    for (int32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<SOggChannel>();
        c->slot = k + i * s_ogg.setCount;
        c->source = Audio_Source(c->slot);
        if (const int32_t e = alGetError())
            g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "SOggChannel before alGenBuffers");
        alGenBuffers(2, c->buffers);
        if (const int32_t e = alGetError())
            g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "SOggChannel alGenBuffers");
        c->buffersMade = true;
        c->block = static_cast<uint8_t*>(MEM_ALLOC(2 * kHalf));
        c->halves[0] = c->block;
        c->halves[1] = c->block + kHalf;
        set.channels.push_back(std::move(c));
    }
    set.snapshots.assign(size_t(count), 0);
    set.mutex = new Mutex("OggMutex");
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
    if (s_ogg.setCount == 0 || slot < 0)
        return nullptr;
    const int32_t k = slot % s_ogg.setCount;
    if (!COggAudio_Init(k))
        return nullptr;
    *set = s_ogg.sets[size_t(k)].get();
    const size_t index = size_t(slot / s_ogg.setCount);
    return index < (*set)->channels.size() ? (*set)->channels[index].get() : nullptr;
}

// Maps a file-streamed sound's file name to its readable path once.
void MapSoundFile(AudioSound* s, bool report)
{
    if (!s->streamedFromFile || s->mappedPath || !s->fileName)
        return;
    char path[1024];
    path[0] = 0;
    const bool mapped = MapReadPath(path, s->fileName);
    if (mapped && BundleFileExists(s->fileName))
        s->mappedPath = String_Duplicate(path);
    else if (report)
        g_OutputConsole->Output("can't find file for %s at %s\n", s->fileName, path);
}
}  // namespace

void Audio_StreamPrepare(int32_t sourceCount)
{
    Audio_StreamShutdown();
    s_ogg.setCount = kSets;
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
        c->pending = uint8_t(voice->loop ? kPlay | kLoop : kPlay);
        c->seekSeconds = 0;
        if (sound->startOffset > 0) {
            c->seekSeconds = sound->startOffset;
            c->pending |= kSeek;
        }
        c->pendingSound = sound;
        c->playMask = voice->listenerMask;
        c->active = true;
        c->processed = 0;
    }
    return s_ogg.setCount ? slot / s_ogg.setCount : -1;
}

void Audio_StreamStop(AudioVoice* voice)
{
    COggThread* set = nullptr;
    if (SOggChannel* c = SlotChannel(voice->sourceSlot, &set)) {
        MutexGuard guard(*set->mutex);
        c->pending = kStop;
    }
}

void Audio_StreamPause(AudioVoice* voice, bool pause)
{
    const int32_t source = Audio_Source(voice->sourceSlot);
    int32_t state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (pause ? state == AL_PAUSED : state == AL_PLAYING)
        return;
    if (pause && state == AL_PLAYING) {
        alSourcePause(source);
        return;
    }
    if (!pause && state == AL_PAUSED) {
        alSourcePlay(source);
        return;
    }
    COggThread* set = nullptr;
    if (SOggChannel* c = SlotChannel(voice->sourceSlot, &set)) {
        MutexGuard guard(*set->mutex);
        if (c->pending & kPlay)
            c->pending = uint8_t(pause ? c->pending | kStartPaused : c->pending & ~kStartPaused);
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
        c->pending |= kSeek;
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
    const int32_t channels = sound->channels == 1 ? 1 : 2;
    return (double(processed + processedNow) * (kHalf / (channels * 2)) + offset) / sound->sampleRate + start;
}

void Audio_StreamReadInfo(AudioSound* sound)
{
    SOggChannel scratch;
    if (sound->streamedFromFile) {
        MapSoundFile(sound, true);
        if (!sound->mappedPath)
            return;
    }
    scratch.current = sound;
    if (!OpenCurrent(scratch, nullptr))
        return;
    const int64_t total = ov_pcm_total(&scratch.decoder, -1);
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
        {
            MutexGuard guard(*set.mutex);
            if (set.errorPending) {
                g_OutputConsole->Output("(%d): ", int(set.firstSource));
                g_OutputConsole->Output("%s", set.errorText);
                set.errorText[0] = 0;
                set.errorPending = false;
            }
        }
        for (auto& c : set.channels) {
            if (c->slot >= int32_t(voices.size()))
                break;
            AudioVoice* v = voices[size_t(c->slot)];
            if (!v->active || !v->streamed)
                continue;
            bool active;
            {
                MutexGuard guard(*set.mutex);
                active = c->active;
            }
            if (!active)
                Audio_ReleaseVoice(v);
        }
    }
    Audio_FreeDestroyedStreams([](const AudioSound* s) {
        for (auto& setPtr : s_ogg.sets) {
            if (!setPtr->started)
                continue;
            MutexGuard guard(*setPtr->mutex);
            for (auto& c : setPtr->channels)
                if (c->active && (c->current == s || c->pendingSound == s))
                    return true;
        }
        return false;
    });
}

void Audio_StreamSuspend(bool suspend)
{
    if (!suspend) {
        s_suspend.store(0);
        return;
    }
    if (s_ogg.sets.empty())
        return;
    s_suspend.store(1);
    for (auto& set : s_ogg.sets) {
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
            Thread_Join(set->thread);
            set->Free();
        }
        Thread_Destroy(set->thread);
    }
    s_ogg.sets.clear();
    s_ogg.setCount = 0;
}
