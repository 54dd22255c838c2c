// audio/al_source.cpp: the mixer's sources: creation and reuse, attributes and queries,
// play/pause/stop, buffer queues and play masks.
#include "audio/al_state.h"

#include <cmath>

namespace {
// The current context held locked, and the source named by id (null when either is missing).
struct SourceLock {
    ALCcontext* ctx;
    MixerSource* src = nullptr;
    explicit SourceLock(int32_t id) : ctx(AL_CurrentContext())
    {
        if (!ctx)
            return;
        ctx->mutex.Lock();
        src = AL_FindSource(ctx, id);
    }
    ~SourceLock()
    {
        if (ctx)
            ctx->mutex.Unlock();
    }
    // For operations that must name a source: records AL_INVALID_NAME when there is none.
    bool Named()
    {
        if (ctx && !src)
            AL_SetError(ctx, AL_INVALID_NAME);
        return src != nullptr;
    }
    // For queries: a named source and an out pointer (AL_INVALID_VALUE without one).
    bool Queryable(const void* out)
    {
        if (!Named())
            return false;
        if (!out)
            AL_SetError(ctx, AL_INVALID_VALUE);
        return out != nullptr;
    }
};

// Whether v lies in [lo, hi] (false for NaN).
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }
// How far a playing or paused source has played, in samples; 0 when it is neither.
uint32_t PlayedSamples(const MixerSource* s)
{
    return s->state == AL_PLAYING || s->state == AL_PAUSED ? s->pos : 0;
}
// PlayedSamples in seconds of the source's buffer; 0 without a buffer of known rate.
double PlayedSeconds(const MixerSource* s)
{
    return s->buffer && s->buffer->frequency > 0 ? double(PlayedSamples(s)) / double(s->buffer->frequency) : 0;
}
}  // namespace

// Sources from the free list (last freed first), else new ones; all with their defaults.
void alGenSources(int32_t n, int32_t* ids)
{
    ALCcontext* c = AL_CurrentContext();
    if (!c || !ids)
        return;
    MutexGuard hold(c->mutex);
    for (int32_t i = 0; i < n; ++i) {
        MixerSource* s = c->freeSources;
        int32_t id;
        if (s) {
            c->freeSources = s->freeNext;
            id = s->id;
            *s = MixerSource{};
        } else {
            s = new MixerSource;
            id = c->nextSourceId++;
        }
        s->id = id;
        s->prev = c->sourceTail;
        (c->sourceTail ? c->sourceTail->next : c->sourceHead) = s;
        c->sourceTail = s;
        ids[i] = id;
    }
}

// Unlinks the listed sources onto the free list; their queued buffers are released.
void alDeleteSources(int32_t n, const int32_t* ids)
{
    ALCcontext* c = AL_CurrentContext();
    if (!c || !ids || n < 1)
        return;
    MutexGuard hold(c->mutex);
    for (MixerSource* s = c->sourceHead; s;) {
        bool listed = false;
        for (int32_t i = 0; i < n && !listed; ++i)
            listed = ids[i] == s->id;
        if (!listed) {
            s = s->next;
            continue;
        }
        (s->prev ? s->prev->next : c->sourceHead) = s->next;
        (s->next ? s->next->prev : c->sourceTail) = s->prev;
        for (MixerBuffer* b = s->queueHead; b;) {
            MixerBuffer* next = b->queueNext;
            b->queueOwner = nullptr;
            b->queueNext = b->queuePrev = nullptr;
            b = next;
        }
        s->next = s->prev = nullptr;
        s->queueHead = s->queueTail = nullptr;
        s->buffer = nullptr;
        s->state = AL_STOPPED;
        s->freeNext = c->freeSources;
        c->freeSources = s;
        s = c->sourceHead;  // the scan restarts after each one
    }
}

// Float attributes.
void alSourcef(int32_t id, int32_t param, float v)
{
    SourceLock l(id);
    if (!l.src)
        return;
    MixerSource* s = l.src;
    bool ok = true;
    switch (param) {
    case AL_CONE_INNER_ANGLE: if ((ok = InRange(v, 0, 360))) s->coneInner = v; break;
    case AL_CONE_OUTER_ANGLE: if ((ok = InRange(v, 0, 360))) s->coneOuter = v; break;
    case AL_PITCH: if ((ok = v >= 0)) s->pitch = v < 0.001f ? 0.001f : v; break;
    case AL_GAIN: if ((ok = v >= 0)) s->targetGain = v; break;
    case AL_MIN_GAIN: if ((ok = InRange(v, 0, 1))) s->minGain = v; break;
    case AL_MAX_GAIN: if ((ok = InRange(v, 0, 1))) s->maxGain = v; break;
    case AL_REFERENCE_DISTANCE: if ((ok = v >= 0)) s->refDistance = v; break;
    case AL_ROLLOFF_FACTOR: if ((ok = v >= 0)) s->rolloff = v; break;
    case AL_CONE_OUTER_GAIN: if ((ok = InRange(v, 0, 1))) s->coneOuterGain = v; break;
    case AL_MAX_DISTANCE: if ((ok = v >= 0)) s->maxDistance = v; break;
    case AL_SEC_OFFSET:
        if ((ok = v >= 0) && s->buffer) {
            double p = double(s->buffer->frequency) * v;
            s->pos = p >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(p);
        }
        break;
    case AL_SAMPLE_OFFSET:
        if ((ok = v >= 0))
            s->pos = v >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(v);
        break;
    case AL_BYTE_OFFSET: ok = v >= 0; break;
    case AL_DOPPLER_FACTOR: if ((ok = InRange(v, 0, 1))) s->doppler = v; break;
    default: AL_SetError(l.ctx, AL_INVALID_ENUM); return;
    }
    if (!ok)
        AL_SetError(l.ctx, AL_INVALID_VALUE);
}

// Vector attributes.
void alSource3f(int32_t id, int32_t param, float x, float y, float z)
{
    SourceLock l(id);
    if (!l.src)
        return;
    float* v = param == AL_POSITION ? l.src->position
             : param == AL_DIRECTION ? l.src->direction
             : param == AL_VELOCITY ? l.src->velocity : nullptr;
    if (!v) {
        AL_SetError(l.ctx, AL_INVALID_ENUM);
        return;
    }
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// Integer attributes; the float ones take the value as a float.
void alSourcei(int32_t id, int32_t param, int32_t v)
{
    SourceLock l(id);
    if (!l.src)
        return;
    MixerSource* s = l.src;
    switch (param) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
        if (v != 0 && v != 1) {
            AL_SetError(l.ctx, AL_INVALID_VALUE);
            return;
        }
        (param == AL_LOOPING ? s->looping : s->relative) = v == 1;
        return;
    case AL_BUFFER:
        if (s->state != AL_INITIAL && s->state != AL_STOPPED) {
            AL_SetError(l.ctx, AL_INVALID_VALUE);
            return;
        }
        if (MixerBuffer* b = v ? AL_FindBuffer(l.ctx, v) : nullptr) {
            s->buffer = b;
            s->pos = uint32_t(b->loopStart);
        } else {
            s->buffer = nullptr;
            s->processed = 0;
            s->pos = 0;
        }
        return;
    case AL_DISTANCE_MODEL:
        s->distanceModel = v;
        return;
    case AL_NON_SPATIAL:
        s->nonSpatial = v != 0;
        return;
    default:
        alSourcef(id, param, float(v));
        return;
    }
}

// Float queries.
void alGetSourcef(int32_t id, int32_t param, float* out)
{
    SourceLock l(id);
    if (!l.Queryable(out))
        return;
    const MixerSource* s = l.src;
    switch (param) {
    case AL_CONE_INNER_ANGLE: *out = s->coneInner; break;
    case AL_CONE_OUTER_ANGLE: *out = s->coneOuter; break;
    case AL_PITCH: *out = s->pitch; break;
    case AL_MIN_GAIN: *out = s->minGain; break;
    case AL_MAX_GAIN: *out = s->maxGain; break;
    case AL_CONE_OUTER_GAIN: *out = s->coneOuterGain; break;
    case AL_GAIN: *out = s->gain; break;
    case AL_REFERENCE_DISTANCE: *out = s->refDistance; break;
    case AL_ROLLOFF_FACTOR: *out = s->rolloff; break;
    case AL_MAX_DISTANCE: *out = s->maxDistance; break;
    case AL_SEC_OFFSET: *out = float(PlayedSeconds(s)); break;
    case AL_SAMPLE_OFFSET: *out = float(PlayedSamples(s)); break;
    case AL_BYTE_OFFSET: *out = 0; break;
    case AL_DOPPLER_FACTOR: *out = s->doppler; break;
    default: AL_SetError(l.ctx, AL_INVALID_ENUM); break;
    }
}

// Integer queries.
void alGetSourcei(int32_t id, int32_t param, int32_t* out)
{
    SourceLock l(id);
    if (!l.Queryable(out))
        return;
    const MixerSource* s = l.src;
    switch (param) {
    case AL_CONE_INNER_ANGLE: *out = int32_t(s->coneInner); break;
    case AL_CONE_OUTER_ANGLE: *out = int32_t(s->coneOuter); break;
    case AL_REFERENCE_DISTANCE: *out = int32_t(s->refDistance); break;
    case AL_ROLLOFF_FACTOR: *out = int32_t(s->rolloff); break;
    case AL_MAX_DISTANCE: *out = s->maxDistance >= 2147483647.0f ? 0x7FFFFFFF : int32_t(s->maxDistance); break;
    case AL_SOURCE_RELATIVE: *out = s->relative ? 1 : 0; break;
    case AL_LOOPING: *out = s->looping ? 1 : 0; break;
    case AL_BUFFER: *out = s->buffer ? 1 : 0; break;
    case AL_SOURCE_STATE: *out = s->state; break;
    case AL_BUFFERS_QUEUED: *out = s->queued; break;
    case AL_BUFFERS_PROCESSED: *out = s->processed; break;
    case AL_SEC_OFFSET: *out = int32_t(PlayedSeconds(s)); break;
    case AL_SAMPLE_OFFSET: *out = int32_t(PlayedSamples(s)); break;
    case AL_BYTE_OFFSET: *out = 0; break;
    case AL_SOURCE_TYPE: *out = AL_UNDETERMINED; break;
    case AL_DOPPLER_FACTOR: *out = int32_t(s->doppler); break;
    case AL_DISTANCE_MODEL: *out = s->distanceModel; break;
    default: AL_SetError(l.ctx, AL_INVALID_ENUM); break;
    }
}

// Starts (or restarts, or resumes) a source, stamped with the frame's audio clock.
void alSourcePlay(int32_t id)
{
    SourceLock l(id);
    if (!l.Named())
        return;
    MixerSource* s = l.src;
    if (s->state != AL_PAUSED) {
        s->pos = 0;
        s->frac = 0;
    }
    s->state = AL_PLAYING;
    s->mask = l.ctx->playMask;
    s->playStamp = ALu_PlayStamp;
    s->firstMix = true;
    s->framesMixed = 0;
}

// alSourcePlay on each id.
void alSourcePlayv(int32_t n, const int32_t* ids)
{
    for (int32_t i = 0; ids && i < n; ++i)
        alSourcePlay(ids[i]);
}

// Pauses a source.
void alSourcePause(int32_t id)
{
    SourceLock l(id);
    if (l.Named())
        l.src->state = AL_PAUSED;
}

// Stops a source; every queued buffer counts as processed.
void alSourceStop(int32_t id)
{
    SourceLock l(id);
    if (!l.Named())
        return;
    l.src->state = AL_STOPPED;
    l.src->processed = l.src->queued;
}

// A source's next block, fading out, into the context's tail.
void alSourceRampOut(int32_t id)
{
    SourceLock l(id);
    if (l.Named())
        ALu_RampOut(l.ctx, l.src);
}

// Appends buffers to the source's queue (unknown ids, and buffers already in a queue, are skipped).
void alSourceQueueBuffers(int32_t id, int32_t n, const int32_t* buffers)
{
    SourceLock l(id);
    if (!l.Named() || !buffers)
        return;
    MixerSource* s = l.src;
    for (int32_t i = 0; i < n; ++i) {
        MixerBuffer* b = buffers[i] ? AL_FindBuffer(l.ctx, buffers[i]) : nullptr;
        if (!b || b->queueOwner)
            continue;
        b->queueOwner = s;
        b->queueNext = nullptr;
        b->queuePrev = s->queueTail;
        (s->queueTail ? s->queueTail->queueNext : s->queueHead) = b;
        s->queueTail = b;
        s->queued++;
    }
    if (!s->buffer)
        s->buffer = s->queueHead;
}

// Removes the n oldest buffers of the queue, which must all have been processed.
void alSourceUnqueueBuffers(int32_t id, int32_t n, int32_t* out)
{
    SourceLock l(id);
    if (!l.Named())
        return;
    MixerSource* s = l.src;
    if (n > s->processed) {
        AL_SetError(l.ctx, AL_INVALID_VALUE);
        return;
    }
    for (int32_t i = 0; i < n && s->queueHead; ++i) {
        MixerBuffer* b = s->queueHead;
        s->queueHead = b->queueNext;
        (s->queueHead ? s->queueHead->queuePrev : s->queueTail) = nullptr;
        b->queueNext = b->queuePrev = nullptr;
        b->queueOwner = nullptr;
        if (s->buffer == b)
            s->buffer = nullptr;
        if (out)
            out[i] = b->id;
        s->queued--;
        s->processed--;
    }
}

// The source's mask.
void alSourceSetMask(int32_t id, int32_t mask)
{
    SourceLock l(id);
    if (l.Named())
        l.src->mask = mask;
}

// The mask given to sources started from now on.
void alSetPlayMask(int32_t mask)
{
    ALCcontext* c = AL_CurrentContext();
    if (!c)
        return;
    MutexGuard hold(c->mutex);
    c->playMask = mask;
}
