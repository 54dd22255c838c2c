// audio/al_device.h: the mixer's devices: the platform output (mixing in its render callback),
// the null device (mixing on its own thread at real-time pace when no output opens), and the
// capture device. The platform is reached through AudioDeviceApi, which tests replace.
#pragma once
#include "audio/al_state.h"

#include <cstddef>
#include <cstdint>

class RingBuffer;
struct Thread;

// What the devices ask of the platform (platform/audio_device.h by default). Handles are > 0;
// open functions answer 0 with a reason on failure.
struct AudioDeviceApi {
    uint32_t (*openOutput)(void (*render)(void* user, float* out, int frames), void* user, int* rate,
                           int* channels, char* error, size_t errorSize);
    void (*pauseOutput)(uint32_t handle, bool paused);
    void (*closeOutput)(uint32_t handle);
    uint32_t (*openCapture)(void (*capture)(void* user, const int16_t* frames, int count), void* user, int* rate,
                            char* error, size_t errorSize);
    void (*pauseCapture)(uint32_t handle, bool paused);
    void (*closeCapture)(uint32_t handle);
};
// Replaces the platform table (null restores the platform's own).
void AL_SetDeviceApi(const AudioDeviceApi* api);
// The table in use.
const AudioDeviceApi* AL_GetDeviceApi();

struct ALCdevice_struct {
    virtual ~ALCdevice_struct() = default;
    virtual bool OpenPlayback(const char* name) { return true; }
    virtual void ClosePlayback() {}
    virtual bool ResetPlayback() { return true; }
    virtual bool StartPlayback() { return true; }
    virtual void StopPlayback() {}
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual bool OpenCapture(int32_t frequency, int32_t frames) { return true; }
    virtual void CloseCapture() {}
    virtual void StartCapture() {}
    virtual void StopCapture() {}
    virtual void CaptureSamples(void* buffer, int32_t count) {}
    virtual int32_t AvailableSamples() { return 0; }

    int32_t error = 0;  // ALC error word
    int32_t format = AL_FORMAT_STEREO16;
    int32_t frequency = 48000;
    int32_t updateLength = 1600;  // frames per block of the null device
    int32_t listenerMask = 1;
    int32_t speakerCount = 2;
    int32_t speakerMap[kMixChannels] = {};
    float panning[512][kMixChannels] = {};
};

// The platform output: the render callback mixes straight into the platform's buffer.
struct ALCdevice_output : ALCdevice_struct {
    bool OpenPlayback(const char* name) override;
    void ClosePlayback() override;
    bool ResetPlayback() override;
    bool StartPlayback() override;
    void StopPlayback() override;
    void Suspend() override;
    void Resume() override;
    // The render callback: mix_sources then ALu_PostMix.
    static void Render(void* user, float* out, int frames);

    uint32_t handle = 0;
    int32_t hardwareRate = 0;
    int32_t hardwareChannels = 0;
};

// No output: a thread mixes 1600-frame blocks as real time passes, into a buffer nobody reads.
struct ALCdevice_null : ALCdevice_struct {
    ALCdevice_null();
    ~ALCdevice_null() override;
    bool StartPlayback() override;
    void StopPlayback() override;
    // The mixing loop.
    static int ThreadMain(Thread* t);

    Thread* thread;
    void* mixBuffer = nullptr;
    int64_t startTime = 0;  // the clock when playback started: the mixing loop's time origin
};

// The capture device: 16-bit mono frames from the platform into a ring buffer, delivered at the
// requested rate by averaging.
struct ALCdevice_capture : ALCdevice_struct {
    ~ALCdevice_capture() override;
    bool OpenCapture(int32_t frequency, int32_t frames) override;
    void CloseCapture() override;
    void StartCapture() override;
    void StopCapture() override;
    void CaptureSamples(void* buffer, int32_t count) override;
    int32_t AvailableSamples() override;
    // The platform's capture callback: writes the frames to the ring while recording.
    static void Captured(void* user, const int16_t* frames, int count);

    uint32_t handle = 0;
    bool recording = false;
    RingBuffer* ring = nullptr;
    float ratio = 1.0f;  // hardware rate / requested rate
    int32_t bufferFrames = 0;
    int32_t hardwareRate = 0;
    uint8_t* scratch = nullptr;  // hardware rate x 2 bytes
};

// Opens the platform output, else (with a message) the null device; never fails.
ALCdevice_struct* alcOpenDevice(const char* name);
// Stops, closes and deletes a device.
bool alcCloseDevice(ALCdevice_struct* device);
int32_t alcGetError(ALCdevice_struct* device);
const char* alcGetString(ALCdevice_struct* device, int32_t param);
void alcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out);
// The one capture device (made on the first call, kept for the program's life).
ALCdevice_struct* alcCaptureOpenDevice(const char* name, int32_t frequency, int32_t format, int32_t bufferSize);
bool alcCaptureCloseDevice(ALCdevice_struct* device);
void alcCaptureStart(ALCdevice_struct* device);
void alcCaptureStop(ALCdevice_struct* device);
void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t count);
// Builds the speaker layout and the panning table from the device's format.
void ALC_ReadConfig(ALCdevice_struct* device);
// The speaker layout text (the "layout" configuration word; empty by default).
void ALC_SetLayoutConfig(const char* layout);

// Mixing (al_mix.cpp): frames of every playing source into output, in the device's format.
void mix_sources(ALCdevice_struct* device, void* output, int32_t frames);
// Advances the playing sources after a mix of frames.
void ALu_PostMix(ALCdevice_struct* device, int32_t frames);
// Adds one source's fetched frames (from frame offset of the mix) with gains ramped from
// prevGains over ramp frames (0: none); prevGains is updated.
void ALu_AddSourceToMix(int sourceChannels, const float* samples, int deviceChannels, float* mix, float* prevGains,
                        const float* gains, int32_t ramp, int32_t offset, int32_t frames);
// Channel gains (kMixChannels) and pitch factor of one source with the given gain.
void ALu_SourceGains(const MixerSource* s, const ALCcontext* c, const ALCdevice_struct* d, float* gains,
                     float* pitch, float gain);
