// audio/audio_query.cpp: reading and changing sounds and voices once they exist: playing, paused
// and existence tests, names and types, gains with timed fades, pitch, length and track position.
#include "audio/audio_system.h"

#include "audio/al.h"
#include "audio/sound_services.h"

#include "core/console.h"

#include <cmath>

namespace {
// Sounds, queues and voices share one id space, and the functions here pick the lookup by range:
// from kAudioVoiceBase up an id names a voice, in this range a queue, and otherwise it goes to the
// sound lookup.
bool IsQueueId(int32_t id) { return id >= kAudioQueueBase && id < kAudioStreamBase; }

// The sound a voice id or sound id names (a voice id through its found voice).
AudioSound* SoundOf(int32_t id, AudioVoice** voice)
{
    *voice = nullptr;
    if (id >= kAudioVoiceBase) {
        *voice = Audio_FindVoice(id);
        // An id whose voice is no longer found gives null, the same as an unknown sound.
        return *voice ? Audio_GetSound((*voice)->soundId) : nullptr;
    }
    return Audio_GetSound(id);
}

int32_t SourceState(const AudioVoice* v)
{
    // Preset so that a query that writes nothing reads as not paused.
    int32_t state = AL_INITIAL;
    alGetSourcei(Audio_Source(v->sourceSlot), AL_SOURCE_STATE, &state);
    return state;
}
}  // namespace

bool Audio_IsPlaying(int32_t id)
{
    if (!Audio_Enabled())
        return false;
    // A voice id asks about that one voice, while a sound id is true as soon as one voice plays
    // the sound.
    if (id >= kAudioVoiceBase)
        return Audio_IsVoicePlaying(Audio_FindVoice(id));
    for (AudioVoice* v : Audio_Voices())
        if (v->soundId == id && Audio_IsVoicePlaying(v))
            return true;
    return false;
}

bool Audio_IsPaused(int32_t id)
{
    if (!Audio_Enabled())
        return false;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        // A streamed voice is asked through the streaming code, others through the state of their
        // mixer source.
        return v && (v->streamed ? Audio_StreamIsPaused(v) : SourceState(v) == AL_PAUSED);
    }
    for (AudioVoice* v : Audio_Voices())
        if (v->active && v->soundId == id && (v->streamed ? Audio_StreamIsPaused(v) : SourceState(v) == AL_PAUSED))
            return true;
    return false;
}

bool Audio_Exists(int32_t id)
{
    if (g_SoundSettings.noAudio)
        return false;
    // A voice that no longer plays is not rejected at once: it falls through to the last test,
    // where its id would have to be a valid sound index.
    if (id >= kAudioVoiceBase && Audio_IsVoicePlaying(Audio_FindVoice(id)))
        return true;
    // The whole queue range counts as existing, without a lookup.
    if (id >= kAudioQueueBase && id < kAudioVoiceBase)
        return true;
    return id >= 0 && id < Audio_SoundCount() && Audio_GetSound(id);
}

int32_t Audio_GetType(int32_t id)
{
    if (g_SoundSettings.noAudio)
        return -1;
    const AudioSound* s = Audio_GetSound(id);
    // 1 means streamed from a file and 0 held in memory, which includes sounds kept compressed; -1
    // is for an unknown id.
    return s ? (s->streamedFromFile ? 1 : 0) : -1;
}

const char* Audio_GetName(int32_t id)
{
    if (!Audio_Enabled())
        return "<undefined>";
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        if (!v)
            return "<undefined>";
        // From here a voice is treated as the sound it plays, so both kinds of id share one name
        // lookup.
        id = v->soundId;
    }
    const char* name = Audio_SoundName(id);
    return name ? name : "<undefined>";
}

void Audio_ApplySoundGain(int32_t soundId)
{
    // Voices with a running stop countdown are skipped, so a change of the sound's gain does not
    // disturb their ending.
    for (AudioVoice* v : Audio_Voices())
        if (v->soundId == soundId && v->active && v->stopCountdown == 0)
            Audio_ApplyVoiceGain(v);
}

void Audio_SetSoundGain(int32_t id, int32_t ms, float gain)
{
    if (!Audio_Enabled())
        return;
    // Negative values become 0, and so does NaN, since it fails the comparison.
    gain = gain > 0 ? gain : 0.0f;
    const int32_t frames = ms != 0 ? Audio_FadeFrames(ms) : 0;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        if (!v)
            return;
        if (ms == 0) {
            // A running fade makes the call count as a change even when the gain is equal, so
            // setting the current gain cancels the fade.
            if (gain != v->gain || v->fadeFrames > 0) {
                v->gain = gain;
                v->fadeFrames = 0;
                Audio_ApplyVoiceGain(v);
            }
        } else {
            // The gain stays as it is for now; the step per frame and the number of frames are
            // recorded. Going from 1.0 to 0.25 over 30 frames gives a step of -0.025. A new fade
            // replaces a running one and starts from the gain reached so far.
            v->gainStep = (gain - v->gain) / float(frames);
            v->fadeFrames = frames;
        }
        return;
    }
    AudioSound* s = Audio_GetSound(id);
    if (!s)
        return;
    if (ms == 0) {
        if (gain != s->gain || s->fadeFrames > 0) {
            s->gain = gain;
            s->fadeFrames = 0;
            // The sound's gain is shared, so the active voices playing it have to be refreshed.
            Audio_ApplySoundGain(id);
        }
    } else {
        s->gainStep = (gain - s->gain) / float(frames);
        s->fadeFrames = frames;
    }
}

float Audio_GetSoundGain(int32_t id)
{
    if (!Audio_Enabled())
        return 0.0f;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        return v ? v->gain : 0.0f;
    }
    const AudioSound* s = Audio_GetSound(id);
    return s ? s->gain : 0.0f;
}

void Audio_SetSoundPitch(int32_t id, float pitch)
{
    if (!Audio_Enabled())
        return;
    // The negated comparison sends NaN to the lower limit as well, so the stored pitch stays
    // between 0.0039 and 256.
    const float p = !(pitch >= 0.0039f) ? 0.0039f : pitch > 256 ? 256.0f : pitch;
    if (id >= kAudioVoiceBase) {
        if (AudioVoice* v = Audio_FindVoice(id)) {
            v->pitch = p;
            alSourcef(Audio_Source(v->sourceSlot), AL_PITCH, p);
        }
        return;
    }
    if (AudioSound* s = Audio_GetSound(id))
        s->pitch = p;
    // The sound's new pitch is combined with that of the voice's emitter: 2.0 with an emitter at
    // 0.5 plays at 1.0. Without an emitter the factor is 1.
    for (AudioVoice* v : Audio_Voices())
        if (v->soundId == id && v->active && v->stopCountdown == 0)
            alSourcef(Audio_Source(v->sourceSlot), AL_PITCH, p * (v->emitter ? v->emitter->pitch : 1.0f));
}

float Audio_GetSoundPitch(int32_t id)
{
    if (!Audio_Enabled())
        return 1.0f;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        return v ? v->pitch : 1.0f;
    }
    const AudioSound* s = Audio_GetSound(id);
    return s ? s->pitch : 1.0f;
}

// Length in seconds, measured on first use and cached in the record. It is -1 when audio is off or
// the id is unknown.
double Audio_SoundLength(int32_t id)
{
    if (!Audio_Enabled())
        return -1;
    AudioVoice* voice;
    AudioSound* s = SoundOf(id, &voice);
    if (!s)
        return -1;
    // A negative length means not measured yet. If measuring fails the value stays negative, and
    // the next call tries again.
    if (s->length < 0) {
        if (s->Streamed()) {
            Audio_StreamReadInfo(s);
        } else if (s->mixerBuffer != -1) {
            int32_t size = 0, bits = 0, channels = 0, frequency = 0;
            alGetBufferi(s->mixerBuffer, AL_SIZE, &size);
            alGetBufferi(s->mixerBuffer, AL_BITS, &bits);
            alGetBufferi(s->mixerBuffer, AL_CHANNELS, &channels);
            alGetBufferi(s->mixerBuffer, AL_FREQUENCY, &frequency);
            // Bytes are divided by channels and by bytes per sample to get frames, then by the
            // rate: 176400 bytes of 16-bit stereo at 44100 Hz are 44100 frames, or 1 second. The
            // tests keep each divisor above zero.
            if (alGetError() == AL_NO_ERROR && channels > 0 && bits >= 8 && frequency > 0)
                s->length = float(size / channels / (bits / 8)) / float(frequency);
        }
    }
    return s->length;
}

double Audio_GetTrackPos(int32_t id)
{
    if (!Audio_Enabled())
        return 0;
    AudioVoice* v = nullptr;
    if (IsQueueId(id)) {
        // A queue id is matched against the soundId of the voices; the first one that is not
        // stopping supplies the position.
        for (AudioVoice* q : Audio_Voices())
            if (q->stopCountdown == 0 && q->soundId == id) {
                v = q;
                break;
            }
    } else if (id >= kAudioVoiceBase) {
        v = Audio_FindVoice(id);
    } else {
        const AudioSound* s = Audio_GetSound(id);
        // A sound has no playing position of its own, so this is the offset last stored by
        // Audio_SetTrackPos.
        return s ? s->startOffset : 0.0;
    }
    if (!v)
        return 0;
    AudioSound* s = Audio_GetSound(v->soundId);
    if (!s)
        return 0;
    if (!s->Streamed()) {
        float seconds = 0;
        alGetSourcef(Audio_Source(v->sourceSlot), AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    if (v->hardStopRequested)
        return 0;
    double position = Audio_StreamTrackPos(s, v);
    const double length = Audio_SoundLength(v->soundId);
    // A stream's position can run past the length. At 25 seconds into a 10 second sound, a looping
    // voice reports 5 and any other reports 10. An unknown length is negative, so the position is
    // then returned unchanged.
    if (length > 0 && position > length)
        position = v->loop ? std::fmod(position, length) : length;
    return position;
}

void Audio_SetTrackPos(int32_t id, float seconds)
{
    if (!Audio_Enabled())
        return;
    seconds = seconds > 0 ? seconds : 0.0f;
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = Audio_FindVoice(id);
        AudioSound* s = v ? Audio_GetSound(v->soundId) : nullptr;
        if (!s)
            return;
        if (s->Streamed()) {
            // A stream is moved by its own seek code; the source offset below serves sounds held
            // whole in a buffer.
            Audio_StreamSeek(v, seconds);
        } else if (Audio_IsVoicePlaying(v)) {
            alSourcef(Audio_Source(v->sourceSlot), AL_SEC_OFFSET, seconds);
            if (const int32_t e = alGetError())
                g_OutputConsole->Output("OpenAL error: %d (%s)\n", int(e), "Set track position failed");
        }
        return;
    }
    if (IsQueueId(id)) {
        g_OutputConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    AudioSound* s = Audio_GetSound(id);
    // Sets where the sound starts, without moving voices already playing. A 10 second sound
    // accepts 9.5 but ignores 10, and a sound of unknown length ignores every offset because its
    // length is negative.
    if (s && seconds < Audio_SoundLength(id))
        s->startOffset = seconds;
}
