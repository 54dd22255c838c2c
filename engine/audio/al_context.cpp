// audio/al_context.cpp: the mixer's context, its error word, the sample formats, the buffers
// and the listener.
#include "audio/al_state.h"

#include "core/mem.h"
#include "core/string_util.h"

#include <atomic>
#include <cmath>
#include <cstring>

std::atomic<int64_t> ALu_LastMixTime{0};
std::atomic<int64_t> ALu_PlayStamp{0};

namespace {
std::atomic<ALCcontext*> s_current{nullptr};

// Holds the current context's mutex for a scope; ctx is null without a current context.
struct ContextLock {
    ALCcontext* ctx;
    ContextLock() : ctx(s_current.load())
    {
        if (ctx)
            ctx->mutex.Lock();
    }
    ~ContextLock()
    {
        if (ctx)
            ctx->mutex.Unlock();
    }
};

// The buffer named by id in a locked context, or null with AL_INVALID_NAME recorded.
MixerBuffer* NamedBuffer(ALCcontext* c, int32_t id)
{
    MixerBuffer* b = c ? AL_FindBuffer(c, id) : nullptr;
    if (c && !b)
        AL_SetError(c, AL_INVALID_NAME);
    return b;
}

// Unlinks a buffer from the queue of the source it sits in (and from that source's current
// buffer), so no source keeps a pointer to it.
void DetachBuffer(ALCcontext* c, MixerBuffer* b)
{
    for (MixerSource* s = c->sourceHead; s; s = s->next)
        if (s->buffer == b)
            s->buffer = nullptr;
    MixerSource* s = b->queueOwner;
    if (!s)
        return;
    (b->queuePrev ? b->queuePrev->queueNext : s->queueHead) = b->queueNext;
    (b->queueNext ? b->queueNext->queuePrev : s->queueTail) = b->queuePrev;
    s->queued--;
    if (s->processed > s->queued)
        s->processed = s->queued;
    b->queueOwner = nullptr;
    b->queueNext = b->queuePrev = nullptr;
}
}  // namespace

// Channels of each format.
int32_t ALC_FormatChannels(int32_t format)
{
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_MONO_DOUBLE_EXT:
        return 1;
    case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: case AL_FORMAT_STEREO_DOUBLE_EXT:
        return 2;
    case AL_FORMAT_QUAD8_LOKI: case AL_FORMAT_QUAD16_LOKI: case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16:
    case AL_FORMAT_QUAD32:
        return 4;
    case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32:
        return 6;
    case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32:
        return 7;
    case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32:
        return 8;
    default:
        return 0;
    }
}

// Bytes per sample of each format.
int32_t ALC_FormatBytes(int32_t format)
{
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_STEREO8: case AL_FORMAT_QUAD8_LOKI: case AL_FORMAT_QUAD8:
    case AL_FORMAT_51CHN8: case AL_FORMAT_61CHN8: case AL_FORMAT_71CHN8:
        return 1;
    case AL_FORMAT_MONO16: case AL_FORMAT_STEREO16: case AL_FORMAT_QUAD16_LOKI: case AL_FORMAT_QUAD16:
    case AL_FORMAT_51CHN16: case AL_FORMAT_61CHN16: case AL_FORMAT_71CHN16:
        return 2;
    case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32: case AL_FORMAT_QUAD32: case AL_FORMAT_51CHN32:
    case AL_FORMAT_61CHN32: case AL_FORMAT_71CHN32:
        return 4;
    case AL_FORMAT_MONO_DOUBLE_EXT: case AL_FORMAT_STEREO_DOUBLE_EXT:
        return 8;
    default:
        return 0;
    }
}

// The current context.
ALCcontext* AL_CurrentContext() { return s_current.load(); }

// First buffer of the list with the id.
MixerBuffer* AL_FindBuffer(ALCcontext* c, int32_t id)
{
    for (MixerBuffer* b = c->bufferHead; b; b = b->next)
        if (b->id == id)
            return b;
    return nullptr;
}

// First source of the list with the id.
MixerSource* AL_FindSource(ALCcontext* c, int32_t id)
{
    for (MixerSource* s = c->sourceHead; s; s = s->next)
        if (s->id == id)
            return s;
    return nullptr;
}

// A context with the defaults.
ALCcontext* alcCreateContext(ALCdevice_struct* device)
{
    auto* c = new ALCcontext;
    c->device = device;
    return c;
}

// Sets the one current context.
bool alcMakeContextCurrent(ALCcontext* context)
{
    s_current = context;
    return true;
}

// The current context.
ALCcontext* alcGetCurrentContext() { return s_current.load(); }

// The context's device.
ALCdevice_struct* alcGetContextsDevice(ALCcontext* context) { return context ? context->device : nullptr; }

// Frees the context with its sources and buffers, after any mix holding it has finished.
void alcDestroyContext(ALCcontext* context)
{
    if (!context)
        return;
    context->mutex.Lock();
    if (s_current.load() == context)
        s_current = nullptr;
    context->mutex.Unlock();
    for (MixerSource* s = context->sourceHead; s;) {
        MixerSource* n = s->next;
        delete s;
        s = n;
    }
    for (MixerSource* s = context->freeSources; s;) {
        MixerSource* n = s->freeNext;
        delete s;
        s = n;
    }
    MemFree(context->tail);
    MemFree(context->tailFetch);
    for (MixerBuffer* b = context->bufferHead; b;) {
        MixerBuffer* n = b->next;
        if (b->flags & 1)
            MemFree(const_cast<void*>(b->data));
        MemFree(b->name);
        delete b;
        b = n;
    }
    delete context;
}

// Reads and clears the error word.
int32_t alGetError()
{
    ALCcontext* c = s_current.load();
    if (!c)
        return AL_NO_ERROR;
    MutexGuard hold(c->mutex);
    int32_t e = c->lastError;
    c->lastError = AL_NO_ERROR;
    return e;
}

// Records the context's distance model.
void alDistanceModel(int32_t model)
{
    ContextLock l;
    if (!l.ctx)
        return;
    if (model == AL_NONE || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_CLAMPED))
        l.ctx->distanceModel = model;
    else
        AL_SetError(l.ctx, AL_INVALID_VALUE);
}

// New buffers with the next ids.
void alGenBuffers(int32_t n, int32_t* ids)
{
    ContextLock l;
    if (!l.ctx || !ids)
        return;
    for (int32_t i = 0; i < n; ++i) {
        auto* b = new MixerBuffer;
        b->id = l.ctx->nextBufferId++;
        b->prev = l.ctx->bufferTail;
        (l.ctx->bufferTail ? l.ctx->bufferTail->next : l.ctx->bufferHead) = b;
        l.ctx->bufferTail = b;
        ids[i] = b->id;
    }
}

// Deletes the listed buffers (unknown ids are ignored). A buffer still attached to a source is
// detached first, so no source is left pointing at freed memory.
void alDeleteBuffers(int32_t n, const int32_t* ids)
{
    ContextLock l;
    if (!l.ctx || !ids || n < 1)
        return;
    ALCcontext* c = l.ctx;
    for (MixerBuffer* b = c->bufferHead; b;) {
        bool listed = false;
        for (int32_t i = 0; i < n && !listed; ++i)
            listed = ids[i] == b->id;
        if (!listed) {
            b = b->next;
            continue;
        }
        DetachBuffer(c, b);
        (b->prev ? b->prev->next : c->bufferHead) = b->next;
        (b->next ? b->next->prev : c->bufferTail) = b->prev;
        if (b->flags & 1)
            MemFree(const_cast<void*>(b->data));
        MemFree(b->name);
        delete b;
        b = c->bufferHead;  // the scan restarts after each deletion
    }
}

// Whether a buffer with the id exists.
bool alIsBuffer(int32_t id)
{
    ContextLock l;
    return l.ctx && id != 0 && AL_FindBuffer(l.ctx, id);
}

// Points the buffer at the caller's samples (nothing is copied).
void alBufferData(int32_t id, int32_t format, const void* data, int32_t size, int32_t frequency)
{
    ContextLock l;
    MixerBuffer* b = NamedBuffer(l.ctx, id);
    if (!b)
        return;
    if (size < 1) {
        AL_SetError(l.ctx, AL_INVALID_VALUE);
        return;
    }
    int32_t frame = 0;
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32: case AL_FORMAT_MONO_DOUBLE_EXT:
    case AL_FORMAT_STEREO_DOUBLE_EXT:
        frame = ALC_FormatChannels(format) * ALC_FormatBytes(format);
        break;
    default:
        AL_SetError(l.ctx, AL_INVALID_ENUM);
        return;
    }
    if (size % frame != 0) {
        AL_SetError(l.ctx, AL_INVALID_VALUE);
        return;
    }
    b->data = data;
    b->format = format;
    b->size = size;
    b->frequency = frequency;
    b->length = size / frame;
    b->loopStart = 0;
}

// The buffer frees its data when deleted.
void alBufferMarkOwned(int32_t id)
{
    ContextLock l;
    if (!l.ctx)
        return;
    if (MixerBuffer* b = AL_FindBuffer(l.ctx, id))
        b->flags |= 1;
}

// The buffer's name for the debug overlay.
void alBufferSetName(int32_t id, const char* name)
{
    ContextLock l;
    if (!l.ctx || id == 0)
        return;
    if (MixerBuffer* b = AL_FindBuffer(l.ctx, id)) {
        MemFree(b->name);
        b->name = String_Duplicate(name);
    }
}

// Buffer queries.
void alGetBufferi(int32_t id, int32_t param, int32_t* value)
{
    ContextLock l;
    MixerBuffer* b = NamedBuffer(l.ctx, id);
    if (!b)
        return;
    if (!value) {
        AL_SetError(l.ctx, AL_INVALID_VALUE);
        return;
    }
    switch (param) {
    case AL_FREQUENCY: *value = b->frequency; break;
    case AL_BITS: *value = 8 * ALC_FormatBytes(b->format); break;
    case AL_CHANNELS: *value = ALC_FormatChannels(b->format); break;
    case AL_SIZE: *value = b->size; break;
    default: AL_SetError(l.ctx, AL_INVALID_ENUM); break;
    }
}

// Listener gain.
void alListenerf(int32_t param, float value)
{
    ContextLock l;
    if (!l.ctx)
        return;
    if (param != AL_GAIN)
        AL_SetError(l.ctx, AL_INVALID_ENUM);
    else if (!(value >= 0))
        AL_SetError(l.ctx, AL_INVALID_VALUE);
    else
        l.ctx->listenerGain = value;
}

// Listener position and velocity.
void alListener3f(int32_t param, float x, float y, float z)
{
    ContextLock l;
    if (!l.ctx)
        return;
    float* v = param == AL_POSITION ? l.ctx->listenerPos : param == AL_VELOCITY ? l.ctx->listenerVel : nullptr;
    if (!v) {
        AL_SetError(l.ctx, AL_INVALID_ENUM);
        return;
    }
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// Listener vectors, gain and orientation (at, then up).
void alListenerfv(int32_t param, const float* values)
{
    ContextLock l;
    if (!l.ctx || !values)
        return;
    switch (param) {
    case AL_POSITION:
    case AL_VELOCITY:
        alListener3f(param, values[0], values[1], values[2]);
        break;
    case AL_GAIN:
        alListenerf(param, values[0]);
        break;
    case AL_ORIENTATION:
        std::memcpy(l.ctx->at, values, 3 * sizeof(float));
        std::memcpy(l.ctx->up, values + 3, 3 * sizeof(float));
        break;
    default:
        AL_SetError(l.ctx, AL_INVALID_ENUM);
        break;
    }
}
