// audio/audio_emitter.cpp: positional sound: emitters that voices play on, the single listener
// with the master gain, the falloff model and the listener masks.
#include "audio/audio_system.h"

#include "audio/al.h"
#include "audio/sound_services.h"

#include "core/console.h"
#include "ds/ds_map_native.h"

namespace {
// State of the one listener. The setters write here, and Audio_ListenerUpdate sends position,
// velocity and orientation on to OpenAL; only the gain is sent at once.
struct AudioListener {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    // Three values for the look-at direction, then three for up, the layout AL_ORIENTATION
    // expects. Audio_CreateListener replaces these starting values straight away.
    float orientation[6] = {0, 0, -1, 0, 0, 1};
    float gain = 1.0f;
};

// The position in this list is the emitter id scripts hold, so entries must not be moved or
// erased. Entries may be null. Records are separate allocations, so an emitter pointer kept in a
// voice survives growth of the vector.
std::vector<AudioEmitter*> s_emitters;
// Null until Audio_CreateListener runs and again after Audio_FreeEmitters, so each user tests it
// first.
AudioListener* s_listener = nullptr;
int32_t s_falloffModel = 0;
// Copied into each emitter when it is created.
int32_t s_defaultMask = 1;

// Indexed by the script's model number, so the order is part of the script interface: 3 is
// AL_LINEAR_DISTANCE, and 0 turns distance attenuation off.
constexpr int32_t kModelValues[7] = {0, AL_INVERSE_DISTANCE, AL_INVERSE_DISTANCE_CLAMPED, AL_LINEAR_DISTANCE,
                                     AL_LINEAR_DISTANCE_CLAMPED, AL_EXPONENT_DISTANCE, AL_EXPONENT_DISTANCE_CLAMPED};

// The emitter record at index (active or freed), or null.
AudioEmitter* Emitter(int32_t index)
{
    // Gives null for a negative index, one past the end, or a slot not yet filled. Freed records
    // are returned too, so callers that care must test active.
    return index >= 0 && size_t(index) < s_emitters.size() ? s_emitters[size_t(index)] : nullptr;
}
// The emitter when the audio system is on.
AudioEmitter* OnEmitter(int32_t index) { return Audio_Enabled() ? Emitter(index) : nullptr; }
}  // namespace

int32_t Audio_FalloffModelValue()
{
    if (s_falloffModel >= 0 && s_falloffModel <= 6)
        return kModelValues[s_falloffModel];
    g_OutputConsole->Output("Audio falloff is an unknown model\n");
    return -1;
}

void Audio_CreateListener()
{
    // A second call keeps the existing record: position and orientation are reset below, while
    // velocity and gain stay as they were.
    if (!s_listener)
        s_listener = new AudioListener;
    s_listener->x = s_listener->y = s_listener->z = 0;
    // Facing +z with +y up.
    const float orientation[6] = {0, 0, 1, 0, 1, 0};
    std::copy(orientation, orientation + 6, s_listener->orientation);
}

int32_t Audio_CreateEmitter()
{
    if (!Audio_Enabled())
        return -1;
    size_t slot = 0;
    // Stops at the first slot that is empty or holds a freed emitter, so the ids of freed emitters
    // are handed out again.
    while (slot < s_emitters.size() && s_emitters[slot] && s_emitters[slot]->active)
        ++slot;
    // Reached only when every slot is active. With 8 active emitters slot is 8, the list grows to
    // 16, and the new emitter gets id 8.
    if (slot == s_emitters.size())
        s_emitters.resize(s_emitters.size() + 8, nullptr);
    // A freed record is reused in place, so only a slot that has never been filled needs an
    // allocation.
    if (!s_emitters[slot])
        s_emitters[slot] = new AudioEmitter;
    *s_emitters[slot] = AudioEmitter{};
    // Has to follow the reset to a default AudioEmitter, which would otherwise overwrite both
    // fields set here.
    s_emitters[slot]->active = true;
    s_emitters[slot]->listenerMask = s_defaultMask;
    return int32_t(slot);
}

void Audio_FreeEmitter(int32_t index)
{
    AudioEmitter* e = OnEmitter(index);
    if (!e)
        return;
    // Stops only voices that are active, not already counting down to a stop, and attached to a
    // source.
    for (AudioVoice* v : e->voices)
        if (v && v->active && v->stopCountdown == 0 && v->sourceSlot >= 0)
            Audio_StopSound(v->voiceId);
    // The record is not deleted, only marked, which lets Audio_CreateEmitter take the slot again.
    // Audio_EmitterTick skips it from now on.
    e->active = false;
}

bool Audio_EmitterExists(int32_t index)
{
    // Uses Emitter and not OnEmitter, so the answer depends on the noAudio setting and the active
    // flag, not on Audio_Enabled.
    AudioEmitter* e = Emitter(index);
    return !g_SoundSettings.noAudio && e && e->active;
}

void Audio_EmitterSetPosition(int32_t index, float x, float y, float z)
{
    if (AudioEmitter* e = OnEmitter(index)) {
        // Only stored here; Audio_EmitterTick carries it to the sources of playing voices.
        e->x = x, e->y = y, e->z = z;
    }
}

void Audio_EmitterSetVelocity(int32_t index, float x, float y, float z)
{
    if (AudioEmitter* e = OnEmitter(index)) {
        e->vx = x, e->vy = y, e->vz = z;
    }
}

bool Audio_EmitterGetPosition(int32_t index, float out[3])
{
    AudioEmitter* e = OnEmitter(index);
    // Written even without an emitter, so callers may use out without looking at the answer.
    out[0] = e ? e->x : 0, out[1] = e ? e->y : 0, out[2] = e ? e->z : 0;
    return e != nullptr;
}

bool Audio_EmitterGetVelocity(int32_t index, float out[3])
{
    AudioEmitter* e = OnEmitter(index);
    out[0] = e ? e->vx : 0, out[1] = e ? e->vy : 0, out[2] = e ? e->vz : 0;
    return e != nullptr;
}

void Audio_EmitterSetFalloff(int32_t index, float reference, float maximum, float factor)
{
    AudioEmitter* e = OnEmitter(index);
    if (!e)
        return;
    // Kept for voices started later; the loop below updates the ones playing now, because
    // Audio_EmitterTick sends only position and velocity.
    e->falloffReference = reference, e->falloffMaximum = maximum, e->falloffFactor = factor;
    for (AudioVoice* v : e->voices)
        if (v && Audio_IsVoicePlaying(v)) {
            const int32_t src = Audio_Source(v->sourceSlot);
            alSourcef(src, AL_MAX_DISTANCE, maximum);
            alSourcef(src, AL_REFERENCE_DISTANCE, reference);
            alSourcef(src, AL_ROLLOFF_FACTOR, factor);
            if (alGetError())
                g_OutputConsole->Output("Error updating emitter\n");
        }
}

void Audio_EmitterSetGain(int32_t index, float gain)
{
    AudioEmitter* e = OnEmitter(index);
    // A negative gain leaves the old one in place. No source is updated here, unlike in
    // Audio_EmitterSetPitch.
    if (e && gain >= 0)
        e->gain = gain;
}

float Audio_EmitterGetGain(int32_t index)
{
    AudioEmitter* e = OnEmitter(index);
    return e ? e->gain : 0.0f;
}

void Audio_EmitterSetPitch(int32_t index, float pitch)
{
    AudioEmitter* e = OnEmitter(index);
    if (!e || pitch < 0)
        return;
    e->pitch = pitch;
    for (AudioVoice* v : e->voices) {
        // The sound is needed for its own pitch, so a voice whose sound can no longer be found is
        // skipped.
        const AudioSound* s = v ? Audio_GetSound(v->soundId) : nullptr;
        // Emitter and sound pitch multiply: an emitter at 2 with a sound at 0.5 plays at 1.
        if (s && v->active && v->stopCountdown == 0 && v->sourceSlot >= 0)
            alSourcef(Audio_Source(v->sourceSlot), AL_PITCH, pitch * s->pitch);
    }
}

float Audio_EmitterGetPitch(int32_t index)
{
    AudioEmitter* e = OnEmitter(index);
    return e ? e->pitch : 1.0f;
}

int32_t Audio_EmitterGetListenerMask(int32_t index)
{
    AudioEmitter* e = OnEmitter(index);
    return e ? e->listenerMask : 1;
}

void Audio_EmitterSetListenerMask(int32_t index, int32_t mask)
{
    // Voices already on the emitter keep the mask they copied in AudioEmitter_AddVoice.
    if (AudioEmitter* e = OnEmitter(index))
        e->listenerMask = mask;
}

void AudioEmitter_AddVoice(AudioEmitter* e, AudioVoice* v)
{
    v->emitter = e;
    v->listenerMask = e->listenerMask;
    // Taken by reference so the assignment changes the list itself. Empty entries and those of
    // finished voices are reused, and the list grows only when all entries are active.
    for (AudioVoice*& entry : e->voices)
        if (!entry || !entry->active) {
            entry = v;
            return;
        }
    e->voices.push_back(v);
}

// Answers the new voice id on success. It answers -1 when audio is off, the emitter is missing or
// inactive, or no voice is free, and 0 when the sound is missing or its group is not loaded.
int32_t Audio_PlaySoundOn(int32_t index, int32_t soundId, int32_t loop, double priority)
{
    if (!Audio_Enabled())
        return -1;
    // Reading the error also clears it, so an older failure is not blamed on the calls below.
    if (const int32_t err = alGetError())
        g_OutputConsole->Output("Error prior to playing sample 2 %d\n", int(err));
    if (index < 0 || size_t(index) >= s_emitters.size())
        return -1;
    AudioEmitter* e = s_emitters[size_t(index)];
    if (!e || !e->active) {
        g_OutputConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", int(index));
        return -1;
    }
    AudioSound* sound = Audio_GetSound(soundId);
    if (!sound) {
        g_OutputConsole->Output("Error: no sound exists for soundid %d\n", int(soundId));
        return 0;
    }
    if (!Audio_GroupLoadedOrReport(soundId, sound))
        return 0;
    AudioVoice* v = Audio_AllocateVoice(soundId, priority);
    if (!v)
        return -1;
    v->voiceId = Audio_NextVoiceId();
    v->soundId = soundId;
    v->loop = loop > 0;
    v->priority = float(priority);
    v->gain = 1.0f;
    v->fadeFrames = 0;
    // Links the voice to the emitter and copies the listener mask before playback starts.
    AudioEmitter_AddVoice(e, v);
    if (const int32_t err = alGetError())
        g_OutputConsole->Output("Error prior to playing sample %d\n", int(err));
    const int32_t src = Audio_Source(v->sourceSlot);
    // 0 means the position is in world space and not relative to the listener.
    alSourcei(src, AL_SOURCE_RELATIVE, 0);
    alSourcef(src, AL_MAX_DISTANCE, e->falloffMaximum);
    alSourcei(src, AL_DISTANCE_MODEL, Audio_FalloffModelValue());
    // Sound and emitter gain multiply: 0.5 and 0.5 give 0.25.
    alSourcef(src, AL_GAIN, sound->gain * e->gain);
    alSourcef(src, AL_PITCH, e->pitch * sound->pitch);
    alSourcef(src, AL_REFERENCE_DISTANCE, e->falloffReference);
    alSourcef(src, AL_ROLLOFF_FACTOR, e->falloffFactor);
    alSource3f(src, AL_POSITION, e->x, e->y, e->z);
    alSource3f(src, AL_VELOCITY, e->vx, e->vy, e->vz);
    // Comes after all source settings, so the voice starts with its place, gain and pitch already
    // applied.
    Audio_StartVoice(sound, v);
    if (const int32_t err = alGetError())
        g_OutputConsole->Output("Error playing sample %d\n", int(err));
    return v->voiceId;
}

void Audio_EmitterTick()
{
    for (AudioEmitter* e : s_emitters) {
        if (!e || !e->active)
            continue;
        // v refers to the list entry itself, so setting it to null at the end empties the entry
        // for AudioEmitter_AddVoice to reuse.
        for (AudioVoice*& v : e->voices) {
            if (!v)
                continue;
            if (Audio_IsVoicePlaying(v)) {
                const int32_t src = Audio_Source(v->sourceSlot);
                alSource3f(src, AL_POSITION, e->x, e->y, e->z);
                alSource3f(src, AL_VELOCITY, e->vx, e->vy, e->vz);
                if (alGetError())
                    g_OutputConsole->Output("Error updating emitter\n");
            } else {
                // The voice has finished, so its state is cleared through v first; the entry must
                // be emptied last, since v is the only way to the voice here.
                v->active = false;
                v->stopCountdown = 0;
                v->hardStopRequested = false;
                v->emitter = nullptr;
                v = nullptr;
            }
        }
    }
}

void Audio_EmitterShutdown()
{
    // Drops the voice pointers only; voices and emitter records are left alone until
    // Audio_FreeEmitters.
    for (AudioEmitter* e : s_emitters)
        if (e)
            for (AudioVoice*& v : e->voices)
                v = nullptr;
}

void Audio_FreeEmitters()
{
    // Emitter pointers held by voices are no longer valid after this, so no voice may use its
    // emitter from here on.
    for (AudioEmitter* e : s_emitters)
        delete e;
    s_emitters.clear();
    delete s_listener;
    s_listener = nullptr;
    s_falloffModel = 0;
    s_defaultMask = 1;
}

void Audio_ListenerSetPosition(int32_t index, float x, float y, float z)
{
    // Stored until Audio_ListenerUpdate sends it. Indexes other than 0 are ignored, as there is
    // only one listener.
    if (index == 0 && s_listener && Audio_Enabled())
        s_listener->x = x, s_listener->y = y, s_listener->z = z;
}

void Audio_ListenerSetVelocity(int32_t index, float x, float y, float z)
{
    if (index == 0 && s_listener && Audio_Enabled())
        s_listener->vx = x, s_listener->vy = y, s_listener->vz = z;
}

void Audio_ListenerSetOrientation(int32_t index, const float orientation[6])
{
    if (index == 0 && s_listener && Audio_Enabled())
        std::copy(orientation, orientation + 6, s_listener->orientation);
}

int32_t Audio_GetListenerData(int32_t index)
{
    if (index != 0 || !s_listener)
        return -1;
    const AudioListener& l = *s_listener;
    // Twelve groups of key, number and string, matching the leading 12; a null string marks a
    // number entry.
    return CreateDsMap(12, "x", double(l.x), nullptr, "y", double(l.y), nullptr, "z", double(l.z), nullptr,
                       "vx", double(l.vx), nullptr, "vy", double(l.vy), nullptr, "vz", double(l.vz), nullptr,
                       "lookat_x", double(l.orientation[0]), nullptr, "lookat_y", double(l.orientation[1]), nullptr,
                       "lookat_z", double(l.orientation[2]), nullptr, "up_x", double(l.orientation[3]), nullptr,
                       "up_y", double(l.orientation[4]), nullptr, "up_z", double(l.orientation[5]), nullptr);
}

void Audio_SetMasterGain(int32_t index, float gain)
{
    if (index != 0 || !s_listener || !Audio_Enabled())
        return;
    // Negative gains become 0, so -1 mutes.
    s_listener->gain = gain > 0 ? gain : 0.0f;
    alListenerf(AL_GAIN, s_listener->gain);
}

float Audio_GetMasterGain(int32_t index) { return index == 0 && s_listener ? s_listener->gain : 0.0f; }

int32_t Audio_GetListenerCount() { return 1; }

int32_t Audio_GetListenerInfo(int32_t index)
{
    if (index != 0)
        return -1;
    return CreateDsMap(3, "name", 0.0, "default", "mask", 1.0, nullptr, "index", 0.0, nullptr);
}

void Audio_ListenerUpdate()
{
    // OpenAL listener calls act on the current context, so without one there is nothing to update.
    if (!s_listener || !alcGetCurrentContext())
        return;
    // Errors are checked after each call so that the message names the setting that failed.
    alListener3f(AL_POSITION, s_listener->x, s_listener->y, s_listener->z);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("Error setting listener position %d\n", int(e));
    alListener3f(AL_VELOCITY, s_listener->vx, s_listener->vy, s_listener->vz);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("Error setting listener velocity %d\n", int(e));
    alListenerfv(AL_ORIENTATION, s_listener->orientation);
    if (const int32_t e = alGetError())
        g_OutputConsole->Output("Error setting listener orientation %d\n", int(e));
}

void Audio_SetFalloffModel(int32_t model)
{
    if (g_SoundSettings.noAudio)
        return;
    s_falloffModel = model;
    if (model >= 0 && model <= 6)
        alDistanceModel(kModelValues[model]);
    else
        g_OutputConsole->Output("Attempting to set audio falloff to unknown model\n");
}

int32_t Audio_GetListenerMask() { return s_defaultMask; }

void Audio_SetListenerMask(int32_t mask) { s_defaultMask = mask; }

int32_t Audio_GetSoundListenerMask(int32_t voiceId)
{
    // Ids below kAudioVoiceBase are not voice ids, so they get the fallback mask of 1 without a
    // search.
    if (!Audio_Enabled() || voiceId < kAudioVoiceBase)
        return 1;
    AudioVoice* v = Audio_FindVoice(voiceId);
    return v ? v->listenerMask : 1;
}

void Audio_SetSoundListenerMask(int32_t voiceId, int32_t mask)
{
    if (!Audio_Enabled() || voiceId < kAudioVoiceBase)
        return;
    if (AudioVoice* v = Audio_FindVoice(voiceId)) {
        v->listenerMask = mask;
        // Sent to the source right away, because Audio_EmitterTick does not pass masks on.
        alSourceSetMask(Audio_Source(v->sourceSlot), mask);
    }
}
