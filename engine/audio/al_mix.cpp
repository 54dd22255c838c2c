// audio/al_mix.cpp: mixing: per-source gains from 3-D attributes and the listener, fetching and
// resampling by buffer format, adding into a float mix with a gain ramp, conversion to the
// device format, and advancing the sources after each block.
#include "audio/al_device.h"

#include "core/clock.h"
#include "core/console.h"
#include "core/mem.h"

#include <cmath>
#include <cstring>

namespace {
// Scratch buffers of the mixing thread, grown on demand and kept.
float* s_mix = nullptr;
// Capacity of s_mix in floats, not bytes. EnsureFloats keeps it in step with the pointer and sets
// it to 0 when an allocation fails, so the next block tries again.
size_t s_mixFloats = 0;
// Holds the resampled frames of one source at a time; each source in the mix_sources loop
// overwrites what the previous one left.
float* s_fetch = nullptr;
size_t s_fetchFloats = 0;

// Makes *buffer hold at least n floats.
void EnsureFloats(float** buffer, size_t* have, size_t n)
{
    if (*have >= n)
        return;
    // The old block is freed before the new one is requested, so growing discards the contents.
    // Callers must fill the buffer after this call, and must check the pointer because it can come
    // back null.
    MemFree(*buffer);
    *buffer = static_cast<float*>(MemAlloc(n * sizeof(float), __FILE__, __LINE__, true));
    *have = *buffer ? n : 0;
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// 1 / sqrt(x): an estimate refined by one Newton step.
float InvSqrt(float x)
{
    // x must be above zero: at 0 the division gives infinity, which is why both callers test the
    // squared length first.
    float y = 1.0f / std::sqrt(x);
    return y * (1.5f - 0.5f * x * y * y);
}

// v scaled to unit length (a zero vector is left as it is).
void Normalise(float* v)
{
    float len2 = Dot(v, v);
    if (len2 > 0) {
        float k = InvSqrt(len2);
        v[0] *= k;
        v[1] *= k;
        v[2] *= k;
    }
}

void Cross(const float* a, const float* b, float* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Distance attenuation by model.
float Attenuation(int32_t model, float d, float ref, float max, float roll)
{
    // Limits the distance to ref..max. The clamped cases check that ref does not exceed max before
    // using it, then fall through to the plain formula with the limited distance.
    auto clampD = [&] { return d < ref ? ref : d > max ? max : d; };
    switch (model) {
    case AL_INVERSE_DISTANCE_CLAMPED:
        if (!(ref > 0 && ref <= max))
            return 1;
        d = clampD();
        [[fallthrough]];
    case AL_INVERSE_DISTANCE:
        if (ref > 0) {
            // With ref 1, roll 1 and d 4 this is 1 + 3 = 4, so the gain is 0.25. A distance below
            // ref with a large roll can push it to zero or less (ref 1, roll 3, d 0.5 gives -0.5),
            // and then the gain is 1 instead.
            float den = ref + roll * (d - ref);
            if (den > 0)
                return ref / den;
        }
        return 1;
    case AL_LINEAR_DISTANCE_CLAMPED:
        if (!(ref <= max))
            return 1;
        d = clampD();
        [[fallthrough]];
    case AL_LINEAR_DISTANCE:
        // Equal ref and max would divide by zero, so they give gain 1. Otherwise the gain falls in
        // a straight line and stops changing beyond max: ref 1, max 11, roll 1 and d 6 give 1 -
        // 5/10 = 0.5.
        if (max != ref)
            return 1 + roll * (ref - (d < max ? d : max)) / (max - ref);
        return 1;
    case AL_EXPONENT_DISTANCE_CLAMPED:
        if (!(ref <= max))
            return 1;
        d = clampD();
        [[fallthrough]];
    case AL_EXPONENT_DISTANCE:
        // Both values must be positive for the ratio and its power to be usable. Ref 1, d 4 and
        // roll 1 give 4 to the power -1, or 0.25.
        if (ref > 0 && d > 0)
            return float(std::pow(double(d) / double(ref), -double(roll)));
        return 1;
    default:
        return 1;
    }
}

// Sample readers by type: to float.
// (buffers point into loaded files, so wider samples are read without assuming alignment).
inline float SampleOf(const uint8_t* p, size_t i) { return (float(p[i]) - 128.0f) * (1.0f / 128.0f); }
// Maps -32768 to -1.0 and 32767 to just under 1.0; mix_sources multiplies by the same 32768 when
// it writes 16-bit output.
inline float SampleOf(const int16_t* p, size_t i)
{
    int16_t v;
    std::memcpy(&v, p + i, sizeof v);
    return float(v) * (1.0f / 32768.0f);
}
inline float SampleOf(const float* p, size_t i)
{
    float v;
    std::memcpy(&v, p + i, sizeof v);
    return v;
}

// The fetch family: resamples from the source's position (without changing the source) into
// dest, moving along the queue at the end of a non-looping buffer. Returns the frames produced.
template <typename T, int Ch, bool Interpolate>
int32_t Fetch(float* dest, int32_t frames, const MixerBuffer* buf, const MixerSource* src, const ALCdevice_struct* dev)
{
    // Buffer frames to advance per output frame, in fixed point with 14 fractional bits. A 22050
    // Hz buffer at pitch 1 on a 44100 Hz device gives 8192, half a frame. It uses prevPitch, the
    // pitch stored at the last mix, so a pitch change is heard one block later.
    const uint32_t step = uint32_t(double(buf->frequency) * double(src->prevPitch) / double(dev->frequency) * 16384.0);
    uint32_t pos = src->pos, frac = src->frac;
    // A start position outside the buffer produces nothing, which also guarantees that the first
    // read in the loop is in range.
    if (buf->length <= 0 || pos >= uint32_t(buf->length))
        return 0;
    for (int32_t i = 0; i < frames; ++i) {
        const T* data = static_cast<const T*>(buf->data);
        const uint32_t len = uint32_t(buf->length);
        if (Interpolate) {
            // The partner: the next frame; at the end of the buffer the loop start when looping,
            // else the first frame of the next queued buffer (a stream's buffers join without a
            // seam), else the frame itself.
            const T* partnerData = data;
            uint32_t partner = pos;
            const MixerBuffer* following = buf->queueNext;
            // Here pos is below len, so this branch covers every frame but the last. On the last
            // frame of a looping buffer the expression below reduces to loopStart, because pos + 1
            // - len is 0.
            if (pos + 1 < len) {
                partner = pos + 1;
            } else if (src->looping) {
                partner = pos + 1 - len + uint32_t(buf->loopStart);
                // A loop start outside the buffer would read past its end, so the frame is blended
                // with itself.
                if (partner >= len)
                    partner = pos;
            } else if (following && following->format == buf->format && following->data &&
                       following->loopStart >= 0 && following->loopStart < following->length) {
                partnerData = static_cast<const T*>(following->data);
                partner = uint32_t(following->loopStart);
            }
            // Share of the partner frame, from 0 up to just under 1. A frac of 4096 gives 0.25, so
            // the output is three quarters the current frame and one quarter the next.
            const float f = float(frac) * (1.0f / 16384.0f);
            for (int c = 0; c < Ch; ++c) {
                float cur = SampleOf(data, size_t(pos) * Ch + c);
                float next = SampleOf(partnerData, size_t(partner) * Ch + c);
                dest[size_t(i) * Ch + c] = cur * (1.0f - f) + next * f;
            }
        } else {
            for (int c = 0; c < Ch; ++c)
                dest[size_t(i) * Ch + c] = SampleOf(data, size_t(pos) * Ch + c);
        }
        // Whole frames carry from frac into pos and the low 14 bits stay behind, so frac remains
        // below 16384 and no position is lost between output frames.
        frac += step;
        pos += frac >> 14;
        frac &= 16383;
        // A loop rather than a single test, because a large step can jump over several short
        // buffers or loop passes at once.
        while (pos >= uint32_t(buf->length)) {
            const uint32_t over = pos - uint32_t(buf->length);
            if (src->looping) {
                // Frames beyond the end are kept, so the loop does not drift: length 100, loop
                // start 20 and pos 103 give 23.
                pos = over + uint32_t(buf->loopStart);
            } else if (buf->queueNext) {
                buf = buf->queueNext;
                // A queued buffer is entered at its loopStart even when the source does not loop.
                // ALu_PostMix follows the same rule, and the two must agree for the next block to
                // continue where this one ended.
                pos = over + uint32_t(buf->loopStart);
            } else {
                return i;
            }
            // An empty buffer, or a loop start at or past the end, would keep pos out of range
            // forever, so fetching ends here.
            if (buf->length <= 0 || (src->looping && uint32_t(buf->loopStart) >= uint32_t(buf->length)))
                return i;
        }
    }
    return frames;
}

using FetchFn = int32_t (*)(float*, int32_t, const MixerBuffer*, const MixerSource*, const ALCdevice_struct*);
// Indexed by channels * 5 + bytes per sample.
const FetchFn kFetch[15] = {
    nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, Fetch<uint8_t, 1, false>, Fetch<int16_t, 1, true>, nullptr, Fetch<float, 1, true>,
    nullptr, Fetch<uint8_t, 2, true>, Fetch<int16_t, 2, true>, nullptr, Fetch<float, 2, true>,
};

// Weight of source channel s (of a stereo source) on device channel c.
float StereoWeight(int s, int c, int deviceChannels)
{
    // Left is source channel 0 and right is 1. On six channels, source channel 0 goes at full
    // weight to 0 and 4 and at half weight to 2 and 3. Channels that receive both sides take half
    // of each, so the two together weigh 1.
    switch (deviceChannels) {
    case 1: return 0.5f;
    case 2: return c == s ? 1.0f : 0.0f;
    case 4: return (c == s || c == s + 2) ? 1.0f : 0.0f;
    case 6:
        if (c == s || c == s + 4) return 1.0f;
        return (c == 2 || c == 3) ? 0.5f : 0.0f;
    case 8:
        if (c == s || c == s + 4 || c == s + 6) return 1.0f;
        return (c == 2 || c == 3) ? 0.5f : 0.0f;
    default: return 0.0f;
    }
}
}  // namespace

// Adds the ramped-out sources' tail to the start of a mix and keeps what is left of it.
static void AddTail(ALCcontext* ctx, float* mix, int32_t frames, int deviceChannels)
{
    // The tail begins at the first frame of the next block and tailFrames says how much of it is
    // pending; mix_sources adds it before any live source.
    if (ctx->tailFrames <= 0 || !ctx->tail)
        return;
    const int32_t n = ctx->tailFrames < frames ? ctx->tailFrames : frames;
    const size_t used = size_t(n) * deviceChannels, held = size_t(ctx->tailFrames) * deviceChannels;
    for (size_t i = 0; i < used; ++i)
        mix[i] += ctx->tail[i];
    // Whatever did not fit moves to the front for the next block, and the vacated end is zeroed
    // because ALu_RampOut adds into the tail rather than overwriting it. With 1024 frames held and
    // a block of 256, 768 move down and the last 256 are cleared.
    std::memmove(ctx->tail, ctx->tail + used, (held - used) * sizeof(float));
    std::memset(ctx->tail + (held - used), 0, used * sizeof(float));
    ctx->tailFrames -= n;
}

// One block of a playing source, from its position with the gains of its last mix ramping to
// silence, summed into the context's tail.
void ALu_RampOut(ALCcontext* ctx, MixerSource* s)
{
    // Must run while the source still has its old state, buffer, position and gains, since the
    // fade is built from them. It takes no lock itself, although mix_sources reads the same tail
    // under ctx->mutex.
    ALCdevice_struct* device = ctx->device;
    // A source whose firstMix is still set has not been heard, and one outside the listener mask
    // is not being heard, so neither has anything to fade.
    if (!device || s->state != AL_PLAYING || !s->buffer || s->firstMix || !(s->mask & device->listenerMask))
        return;
    const MixerBuffer* buf = s->buffer;
    const int channels = ALC_FormatChannels(buf->format);
    const int bytes = ALC_FormatBytes(buf->format);
    const FetchFn fetch = (channels >= 1 && channels <= 2 && bytes <= 4) ? kFetch[channels * 5 + bytes] : nullptr;
    const int deviceChannels = ALC_FormatChannels(device->format);
    if (!fetch || deviceChannels <= 0)
        return;
    constexpr int32_t kTailFrames = 8192;  // longer blocks ramp out over their first 8192 frames
    if (!ctx->tail) {
        ctx->tail = static_cast<float*>(MemAlloc(size_t(kTailFrames) * deviceChannels * sizeof(float), __FILE__,
                                                 __LINE__, true));
        ctx->tailFetch = static_cast<float*>(MemAlloc(size_t(kTailFrames) * 2 * sizeof(float), __FILE__, __LINE__,
                                                      true));
        ctx->tailCapacity = ctx->tail && ctx->tailFetch ? kTailFrames : 0;
    }
    // The fade lasts as long as the most recent mixed block; before the first block the device's
    // updateLength stands in.
    int32_t ramp = ctx->blockFrames > 0 ? ctx->blockFrames : device->updateLength;
    ramp = ramp < 1 ? 1 : ramp > ctx->tailCapacity ? ctx->tailCapacity : ramp;
    if (ramp <= 0)
        return;
    const int32_t produced = fetch(ctx->tailFetch, ramp, buf, s, device);
    // The ramp works on a copy of prevGains because ALu_AddSourceToMix writes the reached gain
    // back, and the source's own record must not change here.
    float prev[kMixChannels], silent[kMixChannels] = {};
    std::memcpy(prev, s->prevGains, sizeof prev);
    ALu_AddSourceToMix(channels, ctx->tailFetch, deviceChannels, ctx->tail, prev, silent, ramp, 0,
                       produced < ramp ? produced : ramp);
    // Several sources can fade in the same interval. Their samples add up in the same frames, so
    // the pending length is the longest fade, not the sum.
    if (ctx->tailFrames < ramp)
        ctx->tailFrames = ramp;
}

// Adds one source's fetched frames into the mix, ramping each channel from its previous gain.
void ALu_AddSourceToMix(int sourceChannels, const float* samples, int deviceChannels, float* mix, float* prevGains,
                        const float* gains, int32_t ramp, int32_t offset, int32_t frames)
{
    // A ramp of 0 makes every delta zero, so the frames are added at the constant gain in
    // prevGains. That is how a source's first block is mixed.
    const float inv = ramp > 0 ? 1.0f / float(ramp) : 0.0f;
    for (int s = 0; s < sourceChannels; ++s)
        for (int c = 0; c < deviceChannels && c < kMixChannels; ++c) {
            // A mono source goes to every device channel at full weight because its gains already
            // carry the panning; a stereo source is also spread by channel layout.
            const float w = sourceChannels == 1 ? 1.0f : StereoWeight(s, c, deviceChannels);
            if (w == 0.0f)
                continue;
            float g = prevGains[c] * w;
            // Gain change per frame: going from 0.2 to 1.0 over 400 frames adds 0.002 each frame.
            const float delta = (gains[c] * w - g) * inv;
            int32_t f = 0;
            if (std::fabs(delta) > 1.1920929e-7f) {
                // When fewer frames arrive than the ramp is long, the ramp keeps its slope and
                // stops partway; it is not squeezed into the shorter run.
                const int32_t n = ramp < frames ? ramp : frames;
                for (; f < n; ++f) {
                    mix[size_t(offset + f) * deviceChannels + c] += samples[size_t(f) * sourceChannels + s] * g;
                    g += delta;
                }
                if (n == ramp)
                    g = gains[c];
                prevGains[c] = g;
            }
            // Adds the frames after the ramp, or all of them when the gain is steady. f carries on
            // from the ramp loop, so no frame is added twice. Gains of 0.001 or less are skipped
            // to save the work.
            if (std::fabs(g) > 0.001f)
                for (; f < frames; ++f)
                    mix[size_t(offset + f) * deviceChannels + c] += samples[size_t(f) * sourceChannels + s] * g;
        }
}

// Works in listener space, where x is right, y is up and negative z is ahead. Position gives
// distance, attenuation and panning; direction gives the cone; velocity gives Doppler. It changes
// neither source nor context, so mix_sources can call it twice for a source's first block.
void ALu_SourceGains(const MixerSource* s, const ALCcontext* c, const ALCdevice_struct* d, float* gains, float* pitch,
                     float gain)
{
    float P[3], V[3], D[3], LV[3];
    // A relative source is already expressed in listener space, so its vectors are used as they
    // are and the listener's own velocity counts as zero.
    if (s->relative) {
        std::memcpy(P, s->position, sizeof P);
        std::memcpy(V, s->velocity, sizeof V);
        std::memcpy(D, s->direction, sizeof D);
        LV[0] = LV[1] = LV[2] = 0;
    } else {
        float A[3] = {c->at[0], c->at[1], c->at[2]};
        float U[3] = {c->up[0], c->up[1], c->up[2]};
        Normalise(A);
        Normalise(U);
        float R[3];
        Cross(A, U, R);
        Normalise(R);
        // Projecting on the reversed forward axis is what makes a source straight ahead come out
        // with negative z; the panning row below depends on that sign.
        const float B[3] = {-A[0], -A[1], -A[2]};
        const float S[3] = {s->position[0] - c->listenerPos[0], s->position[1] - c->listenerPos[1],
                            s->position[2] - c->listenerPos[2]};
        auto project = [&](const float* v, float* out) {
            out[0] = Dot(v, R);
            out[1] = Dot(v, U);
            out[2] = Dot(v, B);
        };
        project(S, P);
        project(s->velocity, V);
        project(s->direction, D);
        project(c->listenerVel, LV);
    }
    const float len2 = Dot(P, P);
    // x times 1/sqrt(x) is sqrt(x). At zero it would be 0 times infinity, which is not a number,
    // hence the test.
    const float dist = len2 > 0 ? len2 * InvSqrt(len2) : 0.0f;
    // Unit vector from the source towards the listener. It stays zero when they coincide, which
    // removes the Doppler shift in that case.
    float T[3] = {0, 0, 0};
    if (dist > 0)
        for (int i = 0; i < 3; ++i)
            T[i] = -P[i] / dist;

    const float att = Attenuation(s->distanceModel, dist, s->refDistance, s->maxDistance, s->rolloff);
    float cone = 1.0f;
    {
        float Dn[3] = {D[0], D[1], D[2]};
        Normalise(Dn);
        float dot = Dot(Dn, T);
        // Rounding can leave the product of two unit vectors slightly outside -1..1, where acos
        // has no result.
        dot = dot > 1 ? 1 : dot < -1 ? -1 : dot;
        const float theta = std::acos(dot) * 57.295776f;
        if (theta > s->coneOuter)
            cone = s->coneOuterGain;
        else if (theta >= s->coneInner && s->coneOuter > s->coneInner)
            cone = 1 + (s->coneOuterGain - 1) * (theta - s->coneInner) / (s->coneOuter - s->coneInner);
    }
    // The maximum is applied before the minimum, so the minimum wins if the two conflict. The
    // listener gain comes after both limits and can take the result outside them.
    float g = att * gain * cone;
    if (g > s->maxGain)
        g = s->maxGain;
    if (g < s->minGain)
        g = s->minGain;
    g *= c->listenerGain;
    for (int i = 0; i < kMixChannels; ++i)
        gains[i] = 0;
    // A non-spatial source gets the same gain on each speaker, with no panning or Doppler.
    // Attenuation and cone are already part of g.
    if (s->nonSpatial) {
        *pitch = 1.0f;
        for (int i = 0; i < d->speakerCount && i < kMixChannels; ++i)
            gains[i] = g;
        return;
    }
    const float DF = s->doppler * c->dopplerFactor;
    if (DF == 0) {
        *pitch = s->pitch;
    } else {
        const float SS = c->speedOfSound * c->dopplerVelocity;
        // The speed at which the divisor below would reach zero. Limiting vs to M - 1 leaves a
        // divisor equal to DF.
        const float M = SS / DF;
        // Both speeds are measured along the line from source to listener, so a positive vs means
        // the source is approaching. With SS 343, DF 1, a still listener and vs 34.3, the pitch
        // rises by 343 / 308.7, about 1.11.
        float vs = Dot(T, V), vl = Dot(T, LV);
        vs = vs >= M ? M - 1 : vs <= -M ? 1 - M : vs;
        vl = vl >= M ? M - 1 : vl <= -M ? 1 - M : vl;
        *pitch = s->pitch * (SS - DF * vl) / (SS - DF * vs);
    }
    float x = P[0], z = P[2];
    // Dividing by at least refDistance keeps h at or below 1 and makes a source lose direction as
    // it comes closer than that.
    const float r0 = s->refDistance > dist ? s->refDistance : dist;
    if (r0 > 0) {
        x /= r0;
        z /= r0;
    }
    const float sum = std::fabs(z) + std::fabs(x);
    // Position within a quarter turn, 0 for straight ahead or behind and 128 for directly to the
    // side. It uses the ratio of |x| to |x| + |z| rather than a true angle, so the panning table
    // must be built with the same mapping.
    const int L = sum > 0 ? int(std::fabs(x) * 128.0f / sum + 0.5f) : 0;
    const int q = z <= 0 ? L : 256 - L;
    // Rows run ahead 0, right 128, behind 256, left 384. Ahead-right at 45 degrees gives 64;
    // behind-left gives L 64, q 192 and row 320. The modulo turns 512, reached when a slightly
    // negative x rounds to L 0, back into row 0.
    const int row = ((x >= 0 ? q : 512 - q) % 512 + 512) % 512;
    const float h = std::sqrt(x * x + z * z);
    // The part of the sound without horizontal direction is shared by all speakers. A source right
    // overhead has h 0 and is ambient only; with four speakers each gets half of g.
    const float ambient = (1 - h) / std::sqrt(float(d->speakerCount));
    for (int i = 0; i < d->speakerCount && i < kMixChannels; ++i)
        gains[i] = (d->panning[row][d->speakerMap[i]] * h + ambient) * g;
}

// Silence in the device's format (the block must never keep what it held before).
static void WriteSilence(const ALCdevice_struct* device, void* output, int32_t frames)
{
    if (output && frames > 0)
        std::memset(output, 0, size_t(frames) * ALC_FormatChannels(device->format) * ALC_FormatBytes(device->format));
}

// Reads each source at its current position but does not advance it; ALu_PostMix must follow with
// the same frame count, or the next block repeats this one.
void mix_sources(ALCdevice_struct* device, void* output, int32_t frames)
{
    ALCcontext* ctx = AL_CurrentContext();
    if (!ctx || frames <= 0) {
        WriteSilence(device, output, frames);
        return;
    }
    // Held to the end of the function, so the source list, the queues and the tail cannot be
    // changed by other holders of the mutex during a block.
    MutexGuard hold(ctx->mutex);
    ctx->blockFrames = frames;
    const int deviceChannels = ALC_FormatChannels(device->format);
    int maxChannels = 1;
    // A first pass finds the widest playing source so that s_fetch is sized once, before the
    // mixing loop. The test must match the one in that loop, or a wider source could overrun the
    // buffer.
    for (MixerSource* s = ctx->sourceHead; s; s = s->next)
        if (s->state == AL_PLAYING && s->buffer && (s->mask & device->listenerMask)) {
            int ch = ALC_FormatChannels(s->buffer->format);
            maxChannels = ch > maxChannels ? ch : maxChannels;
        }
    EnsureFloats(&s_mix, &s_mixFloats, size_t(frames) * deviceChannels);
    EnsureFloats(&s_fetch, &s_fetchFloats, size_t(frames) * maxChannels);
    if (!s_mix || !s_fetch) {
        WriteSilence(device, output, frames);
        return;
    }
    std::memset(s_mix, 0, size_t(frames) * deviceChannels * sizeof(float));
    AddTail(ctx, s_mix, frames, deviceChannels);

    for (MixerSource* s = ctx->sourceHead; s; s = s->next) {
        if (!(s->state == AL_PLAYING && s->buffer && (s->mask & device->listenerMask)))
            continue;
        const MixerBuffer* buf = s->buffer;
        const int channels = ALC_FormatChannels(buf->format);
        const int bytes = ALC_FormatBytes(buf->format);
        int32_t offset = 0, count = frames;
        s->framesMixed = 0;
        if (s->pos == 0 && ALu_LastMixTime > 0) {
            // (a stamp more than 100 s ahead delays past any block anyway; capped against overflow)
            const int64_t ahead = s->playStamp - ALu_LastMixTime;
            const int64_t d = (ahead < 0 ? 0 : ahead < 100000000 ? ahead : 100000000) * int64_t(buf->frequency);
            if (d >= 1000000) {
                const int64_t delay = d / 1000000;
                if (delay < frames) {
                    offset = int32_t(delay);
                    count = frames - offset;
                    s->framesMixed = count;
                }
            }
        }
        const bool first = s->firstMix;
        // A source heard for the first time has no earlier gains or pitch, so the current ones are
        // stored as if they were. It then starts at full level instead of ramping up from stale
        // values.
        if (first) {
            s->gain = s->targetGain;
            ALu_SourceGains(s, ctx, device, s->prevGains, &s->prevPitch, s->targetGain);
            s->firstMix = false;
        }
        float gains[kMixChannels], pitch = 1.0f;
        ALu_SourceGains(s, ctx, device, gains, &pitch, s->targetGain);
        const FetchFn fetch = (channels <= 2 && bytes <= 4) ? kFetch[channels * 5 + bytes] : nullptr;
        if (!fetch) {
            g_OutputConsole->Output("no mixing function for %d source channels %d source bytes\n", channels, bytes);
            continue;
        }
        // May return fewer frames than asked when the sound ends inside the block; the rest of the
        // mix is left as it is.
        const int32_t produced = fetch(s_fetch, count, buf, s, device);
        ALu_AddSourceToMix(channels, s_fetch, deviceChannels, s_mix, s->prevGains, gains, first ? 0 : count, offset,
                           produced < count ? produced : count);
        // Replaces whatever ALu_AddSourceToMix left in prevGains, so the next block, or
        // ALu_RampOut, starts from this block's target gains.
        std::memcpy(s->prevGains, gains, sizeof gains);
        s->prevPitch = pitch;
        s->gain = s->targetGain;
    }

    const size_t n = size_t(frames) * deviceChannels;
    switch (ALC_FormatBytes(device->format)) {
    case 4:
        std::memcpy(output, s_mix, n * sizeof(float));
        break;
    case 2: {
        auto* out = static_cast<int16_t*>(output);
        for (size_t i = 0; i < n; ++i) {
            float v = s_mix[i] * 32768.0f;
            // Values outside the 16-bit range are limited rather than wrapped: 1.0 becomes 32767.
            // The v == v test fails only for not-a-number, which is written as 0.
            out[i] = v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : v == v ? int16_t(v) : 0;
        }
        break;
    }
    default:
        break;
    }
    ALu_LastMixTime = Time_Now();
}

// Moves every playing source, including those the listener mask left out of the mix, so an unheard
// source keeps its place in time.
void ALu_PostMix(ALCdevice_struct* device, int32_t frames)
{
    ALCcontext* ctx = AL_CurrentContext();
    if (!ctx)
        return;
    MutexGuard hold(ctx->mutex);
    for (MixerSource* s = ctx->sourceHead; s; s = s->next) {
        if (s->state != AL_PLAYING || !s->buffer)
            continue;
        // framesMixed is set when a source began partway into the block, so that it advances only
        // by the frames it really played. Zero means the whole block.
        const int64_t n = s->framesMixed > 0 ? s->framesMixed : frames;
        const uint64_t step = uint64_t(double(s->buffer->frequency) * double(s->pitch) / double(device->frequency) * 16384.0);
        // Same 14-bit fixed point as Fetch, done for the whole block in 64 bits so the product
        // does not overflow. A step of 8192 over 480 frames with frac 0 gives 3932160, or 240
        // buffer frames.
        const uint64_t t = step * uint64_t(n) + s->frac;
        uint64_t pos = uint64_t(s->pos) + (t >> 14);
        s->frac = uint32_t(t & 16383);
        while (s->buffer && pos >= uint64_t(s->buffer->length)) {
            MixerBuffer* b = s->buffer;
            // An empty buffer would never bring pos down, so the source is stopped to end the
            // loop.
            if (b->length <= 0) {
                s->state = AL_STOPPED;
                pos = 0;
                break;
            }
            if (s->looping) {
                pos = pos - uint64_t(b->length) + uint64_t(b->loopStart);
                if (uint64_t(b->loopStart) >= uint64_t(b->length)) {  // a loop start at the end cannot loop
                    s->state = AL_STOPPED;
                    pos = 0;
                    break;
                }
            } else if (s->queueHead) {
                pos -= uint64_t(b->length);
                // Counts a buffer that has been played through. The source then moves to the next
                // one in the queue, and stops with position 0 when there is none.
                s->processed++;
                s->buffer = b->queueNext;
                if (!s->buffer) {
                    s->state = AL_STOPPED;
                    pos = 0;
                } else {
                    pos += uint64_t(s->buffer->loopStart);
                }
            } else {
                // A single buffer without looping or a queue has reached its end; position 0 also
                // ends the while loop, since length is above zero here.
                s->state = AL_STOPPED;
                pos = 0;
            }
        }
        s->pos = uint32_t(pos);
        // Cleared so that a partial count from this block is not applied again to the next.
        s->framesMixed = 0;
    }
}
