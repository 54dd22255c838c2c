// audio/al_state.h: the mixer's records: buffers, sources and the one context, shared by the
// interface (al_context.cpp, al_source.cpp), the mixing (al_mix.cpp) and the debug overlay.
#pragma once
#include "audio/al.h"
#include "core/mutex.h"

#include <cstdint>

constexpr int kMixChannels = 9;  // FL, FR, FC, LFE, BL, BR, BC, SL, SR

struct MixerSource;

struct MixerBuffer {
    MixerBuffer* next = nullptr;  // context buffer list
    MixerBuffer* prev = nullptr;
    MixerBuffer* queueNext = nullptr;  // the queue of the source it sits in
    MixerBuffer* queuePrev = nullptr;
    MixerSource* queueOwner = nullptr;  // that source, or null
    const void* data = nullptr;
    int32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
    int32_t loopStart = 0;
    int32_t length = 0;  // frames
    uint32_t flags = 0;  // bit 0: owns data (MemFree on delete)
    int32_t id = 0;
    char* name = nullptr;  // null shows as "test"
};

struct MixerSource {
    MixerSource* next = nullptr;
    MixerSource* prev = nullptr;
    MixerSource* freeNext = nullptr;
    MixerBuffer* queueHead = nullptr;
    MixerBuffer* queueTail = nullptr;
    int32_t queued = 0;
    int32_t processed = 0;
    int32_t mask = 1;
    int32_t id = 0;
    int32_t state = AL_INITIAL;
    bool firstMix = false;
    bool nonSpatial = false;
    float prevGains[kMixChannels] = {};
    float prevPitch = 1.0f;
    int64_t playStamp = 0;
    int32_t framesMixed = 0;
    float pitch = 1.0f;
    float gain = 1.0f;        // in effect at the last mix
    float targetGain = 1.0f;  // AL_GAIN
    float coneOuterGain = 0.0f;
    float minGain = 0.0f, maxGain = 1.0f;
    float coneInner = 360.0f, coneOuter = 360.0f;
    float refDistance = 1.0f;
    float maxDistance = 3.4028235e38f;
    float rolloff = 1.0f;
    float position[3] = {}, velocity[3] = {}, direction[3] = {};
    bool relative = false;
    bool looping = false;
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t pos = 0;   // frames into the current buffer
    uint32_t frac = 0;  // 14-bit fraction of a frame
    float doppler = 1.0f;
    MixerBuffer* buffer = nullptr;
    int32_t sourceType = AL_UNDETERMINED;
};

struct ALCcontext {
    int32_t lastError = AL_NO_ERROR;
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    float listenerPos[3] = {0, 0, 0};
    float listenerVel[3] = {0, 0, 0};
    float up[3] = {0, 1, 0};
    float at[3] = {0, 0, -1};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    int32_t playMask = 1;
    Mutex mutex{"ALC"};
    MixerSource* sourceHead = nullptr;
    MixerSource* sourceTail = nullptr;
    MixerSource* freeSources = nullptr;
    int32_t nextSourceId = 1;
    MixerBuffer* bufferHead = nullptr;
    MixerBuffer* bufferTail = nullptr;
    int32_t nextBufferId = 1;
    ALCdevice_struct* device = nullptr;
    // Sources ramped out (a stolen voice, a sound restarted while it plays): one block of each,
    // fading to silence, summed here for the next mix to add in. Made at the first ramp, kept.
    float* tail = nullptr;           // tailCapacity frames x the device's channels
    float* tailFetch = nullptr;      // the ramp's fetch scratch: tailCapacity frames x 2
    int32_t tailFrames = 0;          // frames of the tail still to be mixed
    int32_t tailCapacity = 0;
    int32_t blockFrames = 0;         // frames of the last mix (the ramp's length)
};

// The current context (read once at the start of every mix).
ALCcontext* AL_CurrentContext();
// Records an error in the context.
inline void AL_SetError(ALCcontext* c, int32_t error) { c->lastError = error; }
// Renders one block of a playing source fading to silence into the context's tail (the context
// locked; al_mix.cpp); see alSourceRampOut.
void ALu_RampOut(ALCcontext* ctx, MixerSource* s);
// The buffer or source with that id in the context, or null.
MixerBuffer* AL_FindBuffer(ALCcontext* c, int32_t id);
MixerSource* AL_FindSource(ALCcontext* c, int32_t id);
