// audio/audio_voice.cpp: the playback core of the audio system: mixer sources, voices with
// priorities and stealing, starting, stopping, pausing and resuming sounds, the per-frame tick,
// suspend and shut-down.
#include "audio/audio_system.h"

#include "audio/al.h"
#include "audio/sound_services.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/string_util.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cmath>

namespace {
// Takes a sound id to a sounding mixer source: a voice is found or stolen, set up with its source,
// then started as a play queue, a stream or a plain buffer. The voice at index i of s_voices uses
// the source at index i of s_sources, so the two lists are dropped together. Sources must exist
// before a sound can play, which Audio_Init sees to. After that Audio_Tick has to run regularly,
// because fades, soft stops and gain changes only reach the sources through it.
bool s_suspended = false;
std::vector<int32_t> s_sources;
int32_t s_sourceCount = 128;
int32_t s_voiceLimit = 127;
std::vector<AudioVoice*> s_voices;
// Ids from kAudioVoiceBase up mean one voice and lower ones mean a sound, so the first voice gets
// 400001 and the counter only climbs between calls of Audio_Init.
int32_t s_nextVoiceId = kAudioVoiceBase + 1;

// "OpenAL error: %d (%s)\n" for a pending mixer error.
void CheckError(const char* label)
{
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), label);
}

int32_t SourceState(const AudioVoice* v)
{
    // Preset so that a query that writes nothing reads as a source that never started, which
    // Audio_AllocateVoice treats as free.
    int32_t state = AL_INITIAL;
    alGetSourcei(Audio_Source(v->sourceSlot), AL_SOURCE_STATE, &state);
    return state;
}

bool IsQueueId(int32_t id) { return id >= kAudioQueueBase && id < kAudioStreamBase; }

float EmitterGain(const AudioVoice* v) { return v->emitter ? v->emitter->gain : 1.0f; }

// Removes a voice from its emitter's list.
void DetachEmitter(AudioVoice* v)
{
    if (!v->emitter)
        return;
    // Entries are set to null and not erased, so the list keeps its length and code that walks it
    // must expect null entries.
    for (AudioVoice*& entry : v->emitter->voices)
        if (entry == v)
            entry = nullptr;
    v->emitter = nullptr;
}

// Resolves the sound or reports it; null when none.
AudioSound* SoundOrReport(int32_t soundId)
{
    AudioSound* s = Audio_GetSound(soundId);
    if (!s)
        g_OutputConsole->Output("Error: no sound exists for soundid %d\n", int(soundId));
    return s;
}

// Applies fn to the found voice of a voice id, or to every voice of a sound id that passes.
template <typename F>
void ForVoices(int32_t id, F fn)
{
    // Id 400005 reaches at most one live voice, while id 12 reaches each voice that carries sound
    // 12. The second route also passes idle voices that still hold the id of their last sound, so
    // fn must test active itself.
    if (id >= kAudioVoiceBase) {
        if (AudioVoice* v = Audio_FindVoice(id))
            fn(v);
        return;
    }
    for (AudioVoice* v : s_voices)
        if (v->soundId == id)
            fn(v);
}
}  // namespace

// False (with the message) when the sound's audio group is not loaded.
bool Audio_GroupLoadedOrReport(int32_t soundId, const AudioSound* s)
{
    if (AudioGroup_IsLoaded(s->audioGroup))
        return true;
    const char* name = Audio_SoundName(soundId);
    g_OutputConsole->Output("%s: Audio Group %d is not loaded\n", name ? name : "<undefined>", int(s->audioGroup));
    return false;
}

bool Audio_Enabled() { return g_SoundSettings.newAudio && !g_SoundSettings.noAudio; }

bool Audio_IsAvailable() { return g_SoundSettings.newAudio; }

const std::vector<AudioVoice*>& Audio_Voices() { return s_voices; }

int32_t Audio_Source(int32_t slot)
{
    // A slot of -1, as a new AudioVoice has, or one past the list gives 0 instead of reading out
    // of bounds.
    return slot >= 0 && size_t(slot) < s_sources.size() ? s_sources[size_t(slot)] : 0;
}

int32_t Audio_SourceCount() { return s_sourceCount; }

void Audio_SetUpVoice(AudioVoice* v, int32_t soundId, bool loop, double priority)
{
    // Voices are reused, so the fresh id is what makes handles to the voice's earlier sound fail
    // in Audio_FindVoice.
    v->voiceId = s_nextVoiceId++;
    v->soundId = soundId;
    v->loop = loop;
    v->priority = float(priority);
    v->gain = 1.0f;
    v->fadeFrames = 0;
}

void Audio_PlaceAtListener(int32_t source, float gain, float pitch)
{
    alSourcef(source, AL_MAX_DISTANCE, 100000.0f);
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
    // With the relative flag on, the position counts from the listener, so zero keeps the source
    // at distance 0 wherever the listener moves.
    alSourcei(source, AL_SOURCE_RELATIVE, 1);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSource3f(source, AL_VELOCITY, 0, 0, 0);
}

void Audio_Init()
{
    if (g_SoundSettings.noAudio) {
        // Audio_IsAvailable looks at newAudio alone, so clearing it makes that query answer false
        // as well.
        g_SoundSettings.newAudio = false;
        return;
    }
    if (!g_SoundSettings.newAudio)
        return;
    Audio_CreateListener();
    s_voiceLimit = 127;
    s_nextVoiceId = kAudioVoiceBase + 1;
    Audio_CreateSources(s_voiceLimit + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    alListener3f(AL_POSITION, 0, 0, 0);
    // The first three numbers are the forward vector and the last three the up vector: facing +z
    // with +y up.
    const float orientation[6] = {0, 0, 1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    CheckError("Audio_Init");
}

void Audio_CreateSources(int32_t n)
{
    s_sourceCount = n;
    s_voiceLimit = n - 1;
    // The list must have its full size first, because alGenSources writes n ids straight into it.
    s_sources.assign(size_t(n), 0);
    alGenSources(n, s_sources.data());
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("Error creating audio sources %d\n", int(e));
    Audio_StreamPrepare(n);
    // The limit ends equal to the source count, so with 128 sources the voice slots run from 0 to
    // 127 and each has its source.
    s_voiceLimit = n;
    CheckError("Audio_CreateSources");
}

// Detaches and deletes the sources, then deletes the voices.
static void Audio_FreeSourcesAndVoices()
{
    for (int32_t id : s_sources)
        alSourcei(id, AL_BUFFER, 0);
    if (!s_sources.empty())
        alDeleteSources(int32_t(s_sources.size()), s_sources.data());
    s_sources.clear();
    for (AudioVoice* v : s_voices) {
        // Detaching comes before the delete so that no emitter keeps a pointer to a freed voice.
        DetachEmitter(v);
        delete v;
    }
    s_voices.clear();
}

void Audio_SetChannelCount(int32_t n)
{
    if (!Audio_Enabled())
        return;
    n = n < 2 ? 2 : n;
    n += n % 4;
    if (n == s_sourceCount)
        return;
    g_OutputConsole->Output("Audio setting channel count to %d\n", int(n));
    // All sources are about to be replaced, so voices and streams must stop while the old ones
    // still exist. The voice id counter is left alone, which keeps old handles from matching
    // voices made afterwards.
    for (AudioVoice* v : s_voices)
        Audio_StopVoice(v, true);
    Audio_StreamShutdown();
    Audio_FreeSourcesAndVoices();
    Audio_CreateSources(n);
}

// Tries in order: the voice a play queue already has, a voice that can be reused, a new voice
// while under the limit, and last the theft of a less important one. Returns null when the sound
// is unknown or nothing may be stolen. The caller still has to call Audio_SetUpVoice, since a
// reused voice carries its old id, gain and fade.
AudioVoice* Audio_AllocateVoice(int32_t soundId, double priority)
{
    if (g_SoundSettings.noAudio)
        return nullptr;
    AudioSound* sound = Audio_GetSound(soundId);
    if (!sound)
        return nullptr;
    const bool streamed = sound->Streamed();
    if (sound->playQueue) {
        for (AudioVoice* v : s_voices)
            if (v->stopCountdown == 0 && v->soundId == soundId)
                return v;
    }
    for (AudioVoice* v : s_voices) {
        // A queue's voice that still has buffers on its source is not free even if the source is
        // idle; taking it would lose those buffers.
        if (IsQueueId(v->soundId)) {
            int32_t queued = 0;
            alGetSourcei(Audio_Source(v->sourceSlot), AL_BUFFERS_QUEUED, &queued);
            if (queued > 0)
                continue;
        }
        if (!v->active)
            return v;
        if (v->streamed) {
            // A stream that was told to stop may still hold its voice. Only another stream may
            // take it over, and as Audio_ReleaseVoice is not run on this path, the old emitter is
            // detached here.
            if (streamed && v->hardStopRequested && v->stopCountdown == 0) {
                DetachEmitter(v);
                return v;
            }
            continue;
        }
        const int32_t state = SourceState(v);
        // A plain sound that has played out can still be marked active, so the source's state
        // decides whether its voice can be reused.
        if (state == AL_INITIAL || state == AL_STOPPED) {
            Audio_ReleaseVoice(v);
            return v;
        }
    }
    if (int32_t(s_voices.size()) < s_voiceLimit) {
        auto* v = new AudioVoice;
        v->sourceSlot = int32_t(s_voices.size());
        v->listenerMask = Audio_GetListenerMask();
        s_voices.push_back(v);
        return v;
    }
    AudioVoice* candidate = nullptr;
    // The bound falls to each candidate's priority and the test is strict, so the first voice of
    // the lowest priority wins. A request at 10 over voices at 5, 3 and 3 takes the first 3; a
    // request at 3 takes none of them. Voices in a soft stop sit at -1e9 and so go first.
    double bound = priority;
    for (AudioVoice* v : s_voices) {
        // A plain sound may not steal a stream's voice, while a stream may steal either kind.
        if (!streamed && v->streamed)
            continue;
        if (bound > v->priority) {
            candidate = v;
            bound = v->priority;
        }
    }
    if (candidate) {
        // The stolen sound fades out over one block instead of stopping dead (a stream's thread
        // fades it when it starts the new play over it).
        if (!candidate->streamed)
            alSourceRampOut(Audio_Source(candidate->sourceSlot));
        // The stop must be hard: a soft one would leave the old sound on the source and its
        // countdown running into the new play.
        Audio_StopVoice(candidate, true);
    }
    return candidate;
}

int32_t Audio_PlaySound(int32_t soundId, int32_t loop, double priority)
{
    if (!Audio_Enabled())
        return -1;
    AudioSound* sound = SoundOrReport(soundId);
    if (!sound)
        return 0;
    if (!Audio_GroupLoadedOrReport(soundId, sound))
        return -1;
    AudioVoice* v = Audio_AllocateVoice(soundId, priority);
    // Playing a source that already plays would start it again from the beginning, so a running
    // queue is refused.
    if (!v || (sound->playQueue && SourceState(v) == AL_PLAYING))
        return -1;
    // Reading the error also clears it, so the check after the start reports only what this play
    // caused.
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("Error before playing sample %d\n", int(e));
    Audio_SetUpVoice(v, soundId, loop > 0, priority);
    v->listenerMask = Audio_GetListenerMask();
    Audio_PlaceAtListener(Audio_Source(v->sourceSlot), sound->gain, sound->pitch);
    Audio_StartVoice(sound, v);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("Error playing simple sound %d\n", int(e));
    return v->voiceId;
}

// Refusals come back as 0 for an unknown sound or an unloaded group, and as -1 when audio is off
// or no voice can be had.
int32_t Audio_PlaySoundAt(int32_t soundId, int32_t loop, double x, double y, double z, double reference,
                          double maximum, double factor, double priority)
{
    if (!Audio_Enabled())
        return -1;
    AudioSound* sound = SoundOrReport(soundId);
    if (!sound || !Audio_GroupLoadedOrReport(soundId, sound))
        return 0;
    AudioVoice* v = Audio_AllocateVoice(soundId, priority);
    if (!v)
        return -1;
    Audio_SetUpVoice(v, soundId, loop > 0, priority);
    if (alGetError())
        g_OutputConsole->Output("Error prior to playing sample\n");
    const int32_t src = Audio_Source(v->sourceSlot);
    // The source may last have been used by Audio_PlaceAtListener, which turns the relative flag
    // on; left on, x, y and z would count from the listener.
    alSourcei(src, AL_SOURCE_RELATIVE, 0);
    alSourcef(src, AL_GAIN, sound->gain);
    alSourcef(src, AL_PITCH, sound->pitch);
    if (alGetError())
        g_OutputConsole->Output("Error setting sample buffer\n");
    alSourcef(src, AL_MAX_DISTANCE, float(maximum));
    alSourcei(src, AL_DISTANCE_MODEL, Audio_FalloffModelValue());
    if (alGetError())
        g_OutputConsole->Output("Error playing sample\n");
    alSourcef(src, AL_REFERENCE_DISTANCE, float(reference));
    alSourcef(src, AL_ROLLOFF_FACTOR, float(factor));
    alSource3f(src, AL_POSITION, float(x), float(y), float(z));
    alSource3f(src, AL_VELOCITY, 0, 0, 0);
    if (alGetError())
        g_OutputConsole->Output("Error updating sample position\n");
    Audio_StartVoice(sound, v);
    return v->voiceId;
}

bool Audio_StartVoice(AudioSound* sound, AudioVoice* voice)
{
    if (g_SoundSettings.noAudio)
        return false;
    const int32_t src = Audio_Source(voice->sourceSlot);
    if (sound->playQueue) {
        alSourcePlay(src);
    } else if (sound->Streamed()) {
        if (sound->streamedFromFile && !sound->mappedPath && sound->fileName) {
            char path[1024];
            // The path is looked up until it is found once; the sound then keeps its own copy,
            // because the buffer here ends with this block.
            if (BundleFileExists(sound->fileName) && MapReadPath(path, sound->fileName))
                sound->mappedPath = String_Duplicate(path);
        }
        if (Audio_StreamPlay(sound, voice) < 0)
            return false;
    } else {
        if (sound->mixerBuffer <= 0)
            return false;
        alSourcei(src, AL_BUFFER, sound->mixerBuffer);
        alBufferSetName(sound->mixerBuffer, sound->fileName);
        if (alGetError())
            g_OutputConsole->Output("Error setting sample buffer\n");
        alSourcei(src, AL_LOOPING, voice->loop ? 1 : 0);
        // The mask call names no source, so it has to come right before the play it is meant for.
        alSetPlayMask(voice->listenerMask);
        alSourcePlay(src);
        // The mixer starts a source from its beginning, so the start offset goes on after play.
        if (sound->startOffset > 0) {
            alSourcef(src, AL_SEC_OFFSET, sound->startOffset);
            CheckError("set track position offset failed");
        }
    }
    // Refused starts have returned by now, so the voice is marked active only when something was
    // really started.
    voice->hardStopRequested = false;
    voice->streamed = sound->Streamed();
    voice->active = true;
    return true;
}

void Audio_ReleaseVoice(AudioVoice* voice)
{
    voice->active = false;
    voice->stopCountdown = 0;
    voice->hardStopRequested = false;
    DetachEmitter(voice);
    // The queue's buffers have to be reported before the line below takes them off the source.
    if (IsQueueId(voice->soundId))
        Audio_ReportQueueBuffers(voice, true);
    alSourcei(Audio_Source(voice->sourceSlot), AL_BUFFER, 0);
}

// A soft stop silences the source now and leaves the real stop to Audio_Tick; a hard stop acts at
// once. Null is accepted, so the result of Audio_FindVoice can be passed in directly. Voices of
// play queues are handled even when not active, since they may hold buffers without having been
// started.
void Audio_StopVoice(AudioVoice* voice, bool hard)
{
    if (!voice || g_SoundSettings.noAudio || (!voice->active && !IsQueueId(voice->soundId)))
        return;
    const int32_t src = Audio_Source(voice->sourceSlot);
    if (!hard) {
        if (voice->stopCountdown != 0)
            return;
        voice->stopCountdown = 1;
        voice->gain = 0;
        // The very low priority makes a fading-out voice the first choice for stealing.
        voice->priority = -1e9f;
        alSourcef(src, AL_GAIN, 0);
        return;
    }
    voice->hardStopRequested = true;
    AudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound && sound->Streamed()) {
        // The voice is not released here: it stays marked with hardStopRequested, which lets
        // Audio_AllocateVoice give it to another stream.
        Audio_StreamStop(voice);
        return;
    }
    alSourceStop(src);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("Error stopping sound %d error code %d\n", int(voice->soundId), int(e));
    Audio_ReleaseVoice(voice);
}

AudioVoice* Audio_FindVoice(int32_t voiceId)
{
    // A voice in a soft stop is skipped, so to callers its id is dead as soon as the stop is asked
    // for, not when the source stops.
    for (AudioVoice* v : s_voices)
        if (v->active && v->stopCountdown == 0 && v->voiceId == voiceId)
            return v;
    return nullptr;
}

bool Audio_IsVoicePlaying(AudioVoice* voice)
{
    if (!voice || !voice->active || voice->stopCountdown != 0)
        return false;
    AudioSound* sound = Audio_GetSound(voice->soundId);
    if (!sound)
        return false;
    // For a stream the active flag alone decides. Below, a paused source counts as playing too.
    if (sound->Streamed())
        return true;
    const int32_t state = SourceState(voice);
    return state == AL_PLAYING || state == AL_PAUSED;
}

void Audio_StopSound(int32_t id)
{
    if (!Audio_Enabled())
        return;
    if (id >= kAudioVoiceBase) {
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    for (AudioVoice* v : s_voices)
        if (v->soundId == id && !v->hardStopRequested && v->stopCountdown == 0 && (v->active || IsQueueId(id)))
            Audio_StopVoice(v, false);
}

void Audio_StopAll(int32_t hard)
{
    if (!Audio_Enabled())
        return;
    for (AudioVoice* v : s_voices)
        Audio_StopVoice(v, hard != 0);
}

// Pauses one voice.
static void Audio_PauseVoice(AudioVoice* v)
{
    AudioSound* sound = Audio_GetSound(v->soundId);
    if (!v->active || !sound)
        return;
    if (sound->Streamed()) {
        Audio_StreamPause(v, true);
        return;
    }
    if (SourceState(v) == AL_PLAYING) {
        alSourcePause(Audio_Source(v->sourceSlot));
        if (const int32_t e = alGetError())
            g_OutputConsole->Output("Error pausing sound %d error code %d\n", int(v->soundId), int(e));
    }
}

// Resumes one voice.
static void Audio_ResumeVoice(AudioVoice* v)
{
    AudioSound* sound = Audio_GetSound(v->soundId);
    if (!v->active || !sound)
        return;
    if (sound->Streamed()) {
        Audio_StreamPause(v, false);
        return;
    }
    // Only a paused source is started, because playing a stopped one would repeat a sound that has
    // ended.
    if (SourceState(v) == AL_PAUSED) {
        alSetPlayMask(v->listenerMask);
        alSourcePlay(Audio_Source(v->sourceSlot));
        if (const int32_t e = alGetError())
            g_OutputConsole->Output("Error resuming sound %d error code %d\n", int(v->soundId), int(e));
    }
}

void Audio_PauseSound(int32_t id)
{
    if (Audio_Enabled())
        ForVoices(id, Audio_PauseVoice);
}

void Audio_ResumeSound(int32_t id)
{
    if (Audio_Enabled())
        ForVoices(id, Audio_ResumeVoice);
}

void Audio_PauseAll()
{
    if (Audio_Enabled())
        for (AudioVoice* v : s_voices)
            Audio_PauseVoice(v);
}

void Audio_ResumeAll()
{
    if (Audio_Enabled())
        for (AudioVoice* v : s_voices)
            Audio_ResumeVoice(v);
}

int32_t Audio_FadeFrames(int32_t ms)
{
    double rate = 30;
    if (g_SoundSettings.newFormat)
        rate = Timing_GetFrameRate(&g_GameTiming);
    else if (g_SoundSettings.roomSpeed && g_SoundSettings.roomSpeed() > 0)
        rate = g_SoundSettings.roomSpeed();
    // Rates below 1 count as 1, which keeps the division valid. At 60 frames a second a step is
    // 1000 / 60 = 16 ms, so a 500 ms fade takes 500 / 16 = 31 frames. Both results are held to at
    // least 1, so a fade of 0 ms still takes one frame.
    const int32_t r = rate >= 1 ? int32_t(rate) : 1;
    const int32_t step = std::max(1, 1000 / r);
    return std::max(1, ms / step);
}

// Adds a fade step and clamps to 0..1 (not a number gives 0).
static float FadeStep(float gain, float step)
{
    const float g = gain + step;
    // Written as a negated test because comparisons with NaN are false: g <= 0 would let it
    // through.
    return !(g > 0) ? 0.0f : g > 1 ? 1.0f : g;
}

void Audio_Tick()
{
    if (!Audio_Enabled() || s_suspended)
        return;
    if (ALu_LastMixTime == 0)
        ALu_LastMixTime = Time_Now();
    ALu_PlayStamp = Time_Now();
    AudioGroup_Tick();
    Audio_ListenerUpdate();
    CheckError("Audio_Tick Start");
    Audio_StreamTick();
    // Sound fades move before the voice loop, so the gain applied there already includes this
    // tick's step.
    Audio_ForEachFadingSound([](AudioSound* s) {
        s->gain = FadeStep(s->gain, s->gainStep);
        --s->fadeFrames;
    });
    for (AudioVoice* v : s_voices) {
        if (!v->active)
            continue;
        if (v->stopCountdown != 0) {
            // A soft stop sets the count to 1. The first tick reads 1 and only raises it, giving
            // the mixer time to play the silence; the second reads 2 and stops hard. A plain voice
            // is released there with its count back at 0, while a stream that is still active gets
            // its count cleared on the tick after.
            const int32_t c = v->stopCountdown++;
            if (c == 2)
                Audio_StopVoice(v, true);
            else if (c >= 3)
                v->stopCountdown = 0;
            continue;
        }
        if (v->fadeFrames > 0) {
            v->gain = FadeStep(v->gain, v->gainStep);
            --v->fadeFrames;
        }
        // Done each tick even without a fade, so that changes to the sound's or the emitter's gain
        // reach the source.
        Audio_ApplyVoiceGain(v);
    }
    Audio_EmitterTick();
    Audio_RecorderTick();
    Audio_QueueTick();
    CheckError("Audio_Tick End");
}

void Audio_ApplyVoiceGain(AudioVoice* v)
{
    if (v->sourceSlot < 0)
        return;
    const AudioSound* s = Audio_GetSound(v->soundId);
    // The three gains multiply: a sound at 0.5, a voice at 0.5 and an emitter at 1 give 0.25. A
    // missing sound or emitter counts as 1.
    alSourcef(Audio_Source(v->sourceSlot), AL_GAIN, (s ? s->gain : 1.0f) * v->gain * EmitterGain(v));
}

void Audio_Shutdown()
{
    if (!Audio_Enabled())
        return;
    Audio_RecorderShutdown();
    // Voices are stopped while the sound records still exist, because Audio_StopVoice looks the
    // sound up to tell a stream from a plain source.
    for (AudioVoice* v : s_voices)
        Audio_StopVoice(v, true);
    Audio_StreamShutdown();
    AudioGroup_Shutdown();
    Audio_EmitterShutdown();
    // This must come before the emitters are freed, since deleting a voice writes to its emitter's
    // list, and before the sounds, since OpenAL will not delete a buffer that is attached to a
    // source.
    Audio_FreeSourcesAndVoices();
    Audio_FreeEmitters();
    Audio_FreeSounds();
    Audio_FreeHandles();
    s_suspended = false;
}

void Audio_Suspend()
{
    g_OutputConsole->Output("Suspending Audio...\n");
    // While this is set Audio_Tick returns at once, so fades and stop countdowns hold their place
    // until Audio_Resume.
    s_suspended = true;
    Audio_StreamSuspend(true);
    g_OutputConsole->Output("Audio Suspended\n");
}

void Audio_Resume()
{
    if (!s_suspended)
        return;
    s_suspended = false;
    Audio_StreamSuspend(false);
}
