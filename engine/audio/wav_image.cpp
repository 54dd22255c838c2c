// audio/wav_image.cpp: RIFF/WAVE parsing with bounds checks, and the mixer's open, close and
// WAV-buffer operations used by the sound layer.
#include "audio/wav_image.h"

#include "audio/al_device.h"

#include <cstring>

namespace {
// Checks a WAV image in memory and makes a mixer buffer over its samples, and opens and closes the
// mixer's device and context. Wav_Parse walks the chunks and fills a WavInfo that points into the
// image; alutCreateBufferFromFileImage passes that to the mixer. alutInit has to come first, as no
// buffer is made without a current context.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

bool Wav_Parse(const void* image, size_t size, WavInfo* out)
{
    const auto* p = static_cast<const uint8_t*>(image);
    if (!p || size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t at = 12;
    // at stays at or below size, so the subtraction cannot wrap; fewer than 8 bytes cannot hold a
    // chunk header.
    while (size - at >= 8) {
        const uint8_t* chunk = p + at;
        const uint64_t length = U32(chunk + 4);
        if (length > size - at - 8)
            return false;  // the chunk runs past the end of the image
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || U16(body) != 1)  // PCM only
                return false;
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate == 0 ||
                rate > 0x7FFFFFFF)
                return false;
            const uint32_t frame = uint32_t(channels) * (bits / 8);
            // A partial frame at the end is dropped: with 4-byte frames a length of 10 gives 8.
            const uint64_t whole = length - length % frame;
            if (whole == 0 || whole > 0x7FFFFFFF)
                return false;
            out->format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                        : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
            out->frequency = int32_t(rate);
            out->samples = body;
            out->size = uint32_t(whole);
            return true;
        }
        // A chunk of 5 bytes moves at on by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);  // chunks are padded to an even length
        // A missing padding byte at the end of the image would put at one past size, and size - at
        // would wrap.
        if (at > size)
            return false;
    }
    return false;
}

bool alutInit()
{
    ALCdevice_struct* device = alcOpenDevice(nullptr);
    ALCcontext* context = alcCreateContext(device);
    return alcMakeContextCurrent(context);
}

// The device is closed before the context is freed, so no mix can still be using it.
bool alutExit()
{
    ALCcontext* context = alcGetCurrentContext();
    if (!context)
        return false;
    ALCdevice_struct* device = alcGetContextsDevice(context);
    alcMakeContextCurrent(nullptr);
    alcGetError(device);
    alcCloseDevice(device);
    alcDestroyContext(context);
    return true;
}

int32_t alutCreateBufferFromFileImage(const void* image, size_t size)
{
    WavInfo wav;
    if (!alcGetCurrentContext() || !Wav_Parse(image, size, &wav))
        return 0;
    int32_t id = 0;
    alGenBuffers(1, &id);
    // The id is returned whether or not this call succeeds; SoundHardware::Load reads the pending
    // error to find out.
    alBufferData(id, wav.format, wav.samples, int32_t(wav.size), wav.frequency);
    return id;
}
