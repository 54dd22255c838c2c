// audio/audio_buffer_sound.cpp: sounds made from script buffers (ids from 100000), play queues fed
// with such buffers (ids from 200000), streams opened from files (ids from 300000), recording from
// the capture device, and the resolution of those ids.
#include "audio/audio_system.h"

#include "audio/al.h"
#include "audio/al_device.h"
#include "audio/sound_services.h"

#include "core/console.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/string_util.h"
#include "ds/ds_map_native.h"
#include "io/async_request.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <string>

namespace {
// One open capture device. The record lives from Audio_StartRecording to Audio_StopRecording,
// which closes the device and deletes it.
struct AudioRecorder {
    // Has to match the rate passed to alcCaptureOpenDevice, because Audio_RecorderTick turns
    // sample counts into seconds with it.
    int32_t sampleRate = 16000;
    int32_t format = AL_FORMAT_MONO16;
    // Owned copy from String_Duplicate, released with MemFree. A recorder is matched to a device
    // by this name, so it must outlive changes to s_captureDevices.
    char* deviceName = nullptr;
    bool recording = false;
    ALCdevice_struct* device = nullptr;
};

// In the sound tables an id is the table's base plus the slot index, and a null slot is free for
// reuse. Live records therefore never move to another slot: removal nulls the slot instead of
// erasing it.
std::vector<AudioSound*> s_bufferSounds;
std::vector<AudioSound*> s_queues;
std::vector<AudioSound*> s_streams;
// The index here is the recorder id handed to scripts. Stopped recorders leave a null that a later
// start fills.
std::vector<AudioRecorder*> s_recorders;
// Names from the last Audio_GetRecorderCount call; the device indexes taken by the functions below
// refer to this list.
std::vector<std::string> s_captureDevices;

// Script-side sample types, also kept in a queue's queueFormat. Format translates them to mixer
// formats.
constexpr int kBufferU8 = 1, kBufferS16 = 4;
constexpr int kAudioStereo = 1;
constexpr int kEvAudioRecording = 73, kEvAudioPlayback = 74;

// The slot of an id in a table, or null.
AudioSound* Slot(std::vector<AudioSound*>& table, int32_t id, int32_t base)
{
    // Widened to 64 bits so that a very negative id cannot overflow the subtraction; it gives a
    // negative k and so null.
    const int64_t k = int64_t(id) - base;
    return k >= 0 && k < int64_t(table.size()) ? table[size_t(k)] : nullptr;
}

// The first null slot of a table, growing it by grow slots when there is none.
size_t TakeSlot(std::vector<AudioSound*>& table, size_t grow)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i])
            return i;
    // The slot is not reserved: it stays null until the caller stores a record, so nothing may
    // take another slot from the same table in between.
    const size_t first = table.size();
    table.resize(first + grow, nullptr);
    return first;
}

// Releases the record and what it owns, but leaves the table slot alone; the caller must null the
// slot or clear the table afterwards.
void FreeSoundRecord(AudioSound* s)
{
    // Play queues carry -1 here, as they have no mixer buffer of their own.
    if (s->mixerBuffer > 0 && alIsBuffer(s->mixerBuffer))
        alDeleteBuffers(1, &s->mixerBuffer);
    MemFree(s->fileName);
    MemFree(s->mappedPath);
    delete s;
}

// Channel value 1 is stereo; 0 (mono) and 2 (3d) both give a mono format. Type 4 with channels 2,
// for example, becomes AL_FORMAT_MONO16.
int32_t Format(int32_t type, int32_t channels)
{
    const bool stereo = channels == kAudioStereo;
    if (type == kBufferU8)
        return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

int32_t ClampRate(int32_t rate) { return rate < 1000 ? 1000 : rate > 48000 ? 48000 : rate; }

// Reading the error also clears it, so a label covers the calls made since the previous check.
void CheckError(const char* label)
{
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), label);
}
}  // namespace

// Resolves an id by trying the assets, then the buffer sounds, queues and streams. An id outside
// one table falls through to the next.
AudioSound* Audio_GetSound(int32_t id)
{
    if (id >= 0 && id < Audio_SoundCount())
        return Audio_GetAsset(id);
    if (AudioSound* s = Slot(s_bufferSounds, id, kAudioBufferSoundBase))
        return s;
    if (AudioSound* s = Slot(s_queues, id, kAudioQueueBase))
        return s;
    // A destroyed stream keeps its record until Audio_FreeDestroyedStreams, yet must already look
    // gone to anyone resolving its id.
    AudioSound* s = Slot(s_streams, id, kAudioStreamBase);
    return s && !s->freed ? s : nullptr;
}

// The callback must not create buffer sounds or queues: growing a table would invalidate the
// iterators of the loop over it.
void Audio_ForEachFadingSound(void (*fn)(AudioSound*))
{
    for (int32_t i = 0; i < Audio_SoundCount(); ++i)
        if (AudioSound* s = Audio_GetAsset(i); s && s->fadeFrames > 0)
            fn(s);
    for (auto* table : {&s_bufferSounds, &s_queues})
        for (AudioSound* s : *table)
            if (s && s->fadeFrames > 0)
                fn(s);
}

// Validates everything before taking a slot or a mixer buffer, so a refused call returns -1 with
// nothing to undo.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t type, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels)
{
    if (type != kBufferU8 && type != kBufferS16) {
        runtime_error("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* b = buffer_get(buffer);
    if (!b) {
        g_OutputConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", int(buffer));
        return -1;
    }
    if (b->m_UsedSize == 0) {
        g_OutputConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", int(buffer));
        return -1;
    }
    rate = ClampRate(rate);
    if (channels < 0 || channels > 2) {
        runtime_error("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    offset = offset < 0 ? 0 : offset;
    // The sum is made in 64 bits, so a large offset plus a large length cannot wrap around and
    // pass the test.
    if (length < 0 || int64_t(offset) + length > b->m_UsedSize) {
        g_OutputConsole->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                                int(offset), int(length));
        return -1;
    }
    // A length of 0 means the rest of the used data: with 1000 bytes used and offset 200, that is
    // 800 bytes.
    const int32_t bytes = length != 0 ? length : b->m_UsedSize - offset;
    const size_t slot = TakeSlot(s_bufferSounds, 16);
    auto* s = new AudioSound;
    alGenBuffers(1, &s->mixerBuffer);
    CheckError("Audio_CreateBufferSound(1)");
    const int32_t format = Format(type, channels);
    alBufferData(s->mixerBuffer, format, b->m_pAlignedData + offset, bytes, rate);
    CheckError("Audio_CreateBufferSound(2)");
    s->channels = channels == kAudioStereo ? 2 : 1;
    const int32_t frameBytes = s->channels * (type == kBufferS16 ? 2 : 1);
    // Seconds of sound: 48000 bytes of 16-bit stereo at 48000 Hz have 4 bytes per frame, so 48000
    // / 192000 = 0.25.
    s->length = float(bytes) / float(rate * frameBytes);
    // Remembered so that Audio_FreeBufferSound can give back the use added below, and so that a
    // queue can report which script buffer has finished.
    s->bufferIndex = buffer;
    b->AddUse();
    s_bufferSounds[slot] = s;
    return kAudioBufferSoundBase + int32_t(slot);
}

// Returns 1 when the sound existed, else 0. Voices are stopped before the record goes, since they
// refer to it by id.
int32_t Audio_FreeBufferSound(int32_t id)
{
    AudioSound* s = Slot(s_bufferSounds, id, kAudioBufferSoundBase);
    if (!s)
        return 0;
    // Matches voices playing this sound directly. A queue's voice carries the queue id instead, so
    // freeing a finished buffer does not stop the queue.
    for (AudioVoice* v : Audio_Voices())
        if (v->soundId == id)
            Audio_StopVoice(v, true);
    if (IBuffer* b = buffer_get(s->bufferIndex))
        b->ReleaseUse();
    FreeSoundRecord(s);
    s_bufferSounds[size_t(id - kAudioBufferSoundBase)] = nullptr;
    return 1;
}

// Makes the record alone; the voice is allocated when the first buffer is queued. The rate is
// clamped to 1000..48000 here, and the buffers queued later take it from the queue.
int32_t Audio_CreatePlayQueue(int32_t type, int32_t rate, int32_t channels)
{
    if (channels < 0 || channels > 2) {
        runtime_error("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (type != kBufferU8 && type != kBufferS16) {
        runtime_error("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    const size_t slot = TakeSlot(s_queues, 1);
    auto* q = new AudioSound;
    q->playQueue = true;
    q->mixerBuffer = -1;
    q->length = 0;
    q->sampleRate = ClampRate(rate);
    // Holds the script type, not the mixer format, because Audio_CreateBufferSound expects the
    // former.
    q->queueFormat = type;
    q->queueChannels = channels;
    s_queues[slot] = q;
    const int32_t id = kAudioQueueBase + int32_t(slot);
    g_OutputConsole->Output("create queue %d\n", int(id));
    return id;
}

// Wraps the data in a temporary buffer sound and appends its mixer buffer to the queue's source.
// Audio_ProcessQueue frees that sound once it has played. The result is the voice id, the same for
// later buffers while the queue keeps its voice.
int32_t Audio_QueueSound(int32_t queueId, int32_t buffer, int32_t offset, int32_t length)
{
    if (!Audio_Enabled())
        return -1;
    AudioSound* q = Slot(s_queues, queueId, kAudioQueueBase);
    if (!q) {
        g_OutputConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", int(queueId));
        return -1;
    }
    const int32_t soundId = Audio_CreateBufferSound(buffer, q->queueFormat, q->sampleRate, offset, length, q->queueChannels);
    // A failed creation returns -1, which lies below the base and so resolves to null here.
    AudioSound* s = Slot(s_bufferSounds, soundId, kAudioBufferSoundBase);
    if (!s) {
        g_OutputConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", int(soundId));
        return -1;
    }
    auto* v = static_cast<AudioVoice*>(q->queueVoice);
    if (!v) {
        v = Audio_AllocateVoice(queueId, 10);
        if (!v)
            return -1;
        v->voiceId = Audio_NextVoiceId();
        // Audio_QueueTick and Audio_ProcessQueue recognise the queue's voice by this id.
        v->soundId = queueId;
        v->gain = 1.0f;
        v->fadeFrames = 0;
        v->listenerMask = Audio_GetListenerMask();
        v->loop = false;
        v->priority = 10;
        const int32_t src = Audio_Source(v->sourceSlot);
        alSourcef(src, AL_MAX_DISTANCE, 100000.0f);
        alSourcef(src, AL_GAIN, q->gain);
        alSourcef(src, AL_PITCH, q->pitch);
        // Relative to the listener at position zero, the queue plays without direction or
        // distance.
        alSourcei(src, AL_SOURCE_RELATIVE, 1);
        alSource3f(src, AL_POSITION, 0, 0, 0);
        alSource3f(src, AL_VELOCITY, 0, 0, 0);
        alSourcei(src, AL_DISTANCE_MODEL, 0);
        q->queueVoice = v;
    }
    if (s->mixerBuffer > 0) {
        const int32_t src = Audio_Source(v->sourceSlot);
        alSourceQueueBuffers(src, 1, &s->mixerBuffer);
        if (alGetError())
            g_OutputConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        // Looping is turned off again with every buffer, so that the queue moves on to its next
        // one.
        alSourcei(src, AL_LOOPING, 0);
    }
    if (alGetError())
        g_OutputConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return v->voiceId;
}

// Unqueues the voice's played-out buffers, freeing their buffer sounds and reporting each.
void Audio_ProcessQueue(AudioVoice* voice, int32_t queueId, bool shutdown)
{
    if (!voice)
        return;
    const int32_t src = Audio_Source(voice->sourceSlot);
    int32_t processed = 0;
    // Read once up front: unqueuing lowers the source's own count, so a loop testing that count
    // against i would stop halfway.
    alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        int32_t mixerBuffer = 0;
        // Unqueuing comes before freeing, as it unlinks the buffer from the source while the
        // buffer still exists.
        alSourceUnqueueBuffers(src, 1, &mixerBuffer);
        int32_t bufferIndex = -1;
        for (size_t k = 0; k < s_bufferSounds.size(); ++k)
            if (s_bufferSounds[k] && s_bufferSounds[k]->mixerBuffer == mixerBuffer) {
                // Copied out first, because the next call deletes the record. If no sound matches,
                // the event reports buffer_id -1.
                bufferIndex = s_bufferSounds[k]->bufferIndex;
                Audio_FreeBufferSound(kAudioBufferSoundBase + int32_t(k));
                break;
            }
        if (voice->soundId >= kAudioQueueBase && voice->soundId < kAudioStreamBase)
            PostAsyncEvent(CreateDsMap(3, "queue_id", double(queueId), nullptr, "buffer_id", double(bufferIndex), nullptr,
                                       "queue_shutdown", shutdown ? 1.0 : 0.0, nullptr),
                           kEvAudioPlayback);
    }
}

// A queue's voice has the queue id as its soundId, so the voice alone is enough to name the queue.
void Audio_ReportQueueBuffers(AudioVoice* voice, bool shutdown) { Audio_ProcessQueue(voice, voice->soundId, shutdown); }

void Audio_QueueTick()
{
    for (size_t k = 0; k < s_queues.size(); ++k) {
        if (!s_queues[k])
            continue;
        const int32_t id = kAudioQueueBase + int32_t(k);
        for (AudioVoice* v : Audio_Voices())
            if (v->stopCountdown == 0 && v->soundId == id) {
                Audio_ProcessQueue(v, id, false);
                break;
            }
    }
}

// Drains the queue before letting go of its voice, so scripts get an event for the buffers still
// waiting, with queue_shutdown set to 1.
int32_t Audio_FreePlayQueue(int32_t id)
{
    AudioSound* q = Slot(s_queues, id, kAudioQueueBase);
    if (!q)
        return 0;
    if (auto* v = static_cast<AudioVoice*>(q->queueVoice)) {
        const int32_t src = Audio_Source(v->sourceSlot);
        alSourcePlay(src);
        // Stopping marks every queued buffer as processed. With three queued and one played, the
        // count goes from 1 to 3 and the call below releases all three.
        alSourceStop(src);
        Audio_ProcessQueue(v, id, true);
        Audio_StopVoice(v, true);
    }
    FreeSoundRecord(q);
    s_queues[size_t(id - kAudioQueueBase)] = nullptr;
    return 1;
}

int32_t Audio_GetRecorderCount()
{
    s_captureDevices.clear();
    const char* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    // The names lie end to end, each closed by a zero, with an empty name ending the list. For
    // "A", "BC" the pointer moves on by 2, then by 3, and stops at the empty one.
    for (const char* p = names; p && *p; p += std::char_traits<char>::length(p) + 1)
        s_captureDevices.emplace_back(p);
    return int32_t(s_captureDevices.size());
}

// Needs an earlier Audio_GetRecorderCount; until then the list is empty and any index gives -1.
int32_t Audio_GetRecorderInfo(int32_t d)
{
    if (d < 0 || size_t(d) > s_captureDevices.size()) {
        g_OutputConsole->Output("audio_get_recorder_info: device %d not available\n", int(d));
        return -1;
    }
    if (size_t(d) == s_captureDevices.size() || s_captureDevices[size_t(d)].empty()) {
        g_OutputConsole->Output("audio_get_recorder_info: device %d no longer attached\n", int(d));
        return -1;
    }
    // Describes the format Audio_StartRecording opens: type 4 is 16-bit samples, at 16000 Hz, with
    // channels 0 for mono.
    return CreateDsMap(5, "name", 0.0, s_captureDevices[size_t(d)].c_str(), "index", double(d), nullptr, "data_format",
                       4.0, nullptr, "sample_rate", 16000.0, nullptr, "channels", 0.0, nullptr);
}

// Returns the recorder id, a slot in s_recorders, which can differ from the device index d.
// Audio_StopRecording takes the recorder id.
int32_t Audio_StartRecording(int32_t d)
{
    if (d < 0 || size_t(d) > s_captureDevices.size()) {
        g_OutputConsole->Output("audio_start_recording: device %d out of range\n", int(d));
        return -1;
    }
    if (size_t(d) == s_captureDevices.size() || s_captureDevices[size_t(d)].empty()) {
        g_OutputConsole->Output("audio_start_recording: device %d not available\n", int(d));
        return -1;
    }
    const std::string& name = s_captureDevices[size_t(d)];
    AudioRecorder* r = nullptr;
    // Compared by name, since a new enumeration may give the same device another index.
    for (AudioRecorder* each : s_recorders)
        if (each && each->deviceName && name == each->deviceName)
            r = each;
    if (r && r->recording) {
        g_OutputConsole->Output("audio_start_recording: device %d already recording\n", int(d));
        return -1;
    }
    if (!r) {
        size_t slot = 0;
        while (slot < s_recorders.size() && s_recorders[slot])
            ++slot;
        if (slot == s_recorders.size())
            s_recorders.push_back(nullptr);
        // Room for 32000 samples at 16000 Hz, or two seconds; Audio_RecorderTick has to collect
        // them before that fills up.
        ALCdevice_struct* device = alcCaptureOpenDevice(name.c_str(), 16000, AL_FORMAT_MONO16, 32000);
        CheckError("alcCaptureOpenDevice");
        if (!device) {
            g_OutputConsole->Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
            return -1;
        }
        r = new AudioRecorder;
        r->device = device;
        r->deviceName = String_Duplicate(name.c_str());
        s_recorders[slot] = r;
    }
    alcCaptureStart(r->device);
    CheckError("alcCaptureStart");
    r->recording = true;
    for (size_t i = 0; i < s_recorders.size(); ++i)
        if (s_recorders[i] == r)
            return int32_t(i);
    g_OutputConsole->Output("audio_start_recording: error finding recording device\n");
    return -1;
}

// Closes the device as well as stopping it, so samples not yet collected by Audio_RecorderTick are
// dropped and the next start opens the device anew.
int32_t Audio_StopRecording(int32_t id)
{
    AudioRecorder* r = id >= 0 && size_t(id) < s_recorders.size() ? s_recorders[size_t(id)] : nullptr;
    if (!r || !r->recording) {
        g_OutputConsole->Output("audio_stop_recording : recorder %d is not currently recording\n", int(id));
        return -1;
    }
    alcCaptureStop(r->device);
    alcCaptureCloseDevice(r->device);
    MemFree(r->deviceName);
    delete r;
    s_recorders[size_t(id)] = nullptr;
    return 0;
}

void Audio_RecorderTick()
{
    for (size_t i = 0; i < s_recorders.size(); ++i) {
        AudioRecorder* r = s_recorders[i];
        if (!r || !r->recording)
            continue;
        int32_t n = -1;
        alcGetIntegerv(r->device, ALC_CAPTURE_SAMPLES, 1, &n);
        // Waits for more than a tenth of a second, to avoid a flood of tiny events: at 16000 Hz,
        // 1600 samples are left waiting and 1601 are sent.
        if (n <= 0 || double(n) / r->sampleRate <= 0.1)
            continue;
        // Two bytes per mono 16-bit sample. Should this fail, the samples stay in the device for a
        // later tick.
        const int handle = buffer_new(2 * n, buffer_fast, 1);
        IBuffer* b = buffer_get(handle);
        if (!b)
            continue;
        alcCaptureSamples(r->device, b->m_pAlignedData, n);
        // The capture writes straight into the buffer's memory, so the used size has to be set by
        // hand.
        b->m_UsedSize = std::min(2 * n, b->m_Size);
        PostAsyncEventWithBuffer(CreateDsMap(3, "buffer_id", double(handle), nullptr, "channel_index", double(i), nullptr,
                                             "data_len", double(2 * n), nullptr),
                                 handle, kEvAudioRecording);
    }
}

void Audio_RecorderShutdown()
{
    // Stopping nulls a slot without shrinking the table, so the index stays valid; empty slots
    // just log and return -1.
    for (size_t i = 0; i < s_recorders.size(); ++i)
        Audio_StopRecording(int32_t(i));
    s_recorders.clear();
}

// Registers a path without opening the file. The save area is searched before the bundle, so a
// saved file hides a bundled one of the same name.
int32_t Audio_CreateStream(const char* name)
{
    if (!Audio_Enabled() || !name)
        return -1;
    char path[2048];
    bool found = SaveFileExists(name) && MapSavePath(path, name);
    if (!found)
        found = BundleFileExists(name) && MapReadPath(path, name);
    if (!found) {
        g_OutputConsole->Output("audio_create_stream : could not file file '%s'\n", name);
        return -1;
    }
    size_t slot = 0;
    while (slot < s_streams.size() && s_streams[slot])
        ++slot;
    if (slot == s_streams.size())
        s_streams.push_back(nullptr);
    auto* s = new AudioSound;
    s->length = 0;
    s->streamedFromFile = s->compressed = true;
    // Two separate copies of the resolved path, because FreeSoundRecord frees both fields.
    s->fileName = String_Duplicate(path);
    s->mappedPath = String_Duplicate(path);
    s_streams[slot] = s;
    const int32_t id = kAudioStreamBase + int32_t(slot);
    g_OutputConsole->Output("create stream %d\n", int(id));
    return id;
}

int32_t Audio_DestroyStream(int32_t id)
{
    if (id < kAudioStreamBase || id >= kAudioVoiceBase) {
        g_OutputConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", int(id));
        return -1;
    }
    AudioSound* s = Slot(s_streams, id, kAudioStreamBase);
    if (!s)
        return -1;
    for (AudioVoice* v : Audio_Voices())
        if (v->soundId == id)
            Audio_StopVoice(v, true);
    // Just marked: the record and its slot stay until no voice uses them, which also keeps the id
    // from being reused too early.
    s->freed = true;
    return 1;
}

// Second half of Audio_DestroyStream, which must have marked the stream first. The callback
// decides whether a record is still in use.
void Audio_FreeDestroyedStreams(bool (*stillPlaying)(const AudioSound*))
{
    for (size_t k = s_streams.size(); k-- > 0;) {
        AudioSound* s = s_streams[k];
        if (s && s->freed && !stillPlaying(s)) {
            FreeSoundRecord(s);
            s_streams[k] = nullptr;
        }
    }
}

// Empties the three sound tables at once and stops no voices itself. Recorders are handled by
// Audio_RecorderShutdown.
void Audio_FreeHandles()
{
    for (auto* table : {&s_bufferSounds, &s_queues, &s_streams}) {
        for (AudioSound* s : *table)
            if (s)
                FreeSoundRecord(s);
        table->clear();
    }
    s_captureDevices.clear();
}
