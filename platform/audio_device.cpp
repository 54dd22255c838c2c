// platform/audio_device.cpp: SDL2 audio output and capture devices. Each open device holds a
// reference on SDL's audio subsystem, so the driver (SDL_AUDIODRIVER) is chosen anew once every
// device has closed.
#include "platform/audio_device.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace {
std::mutex s_lock;  // guards the subsystem reference count against concurrent opens

// The render function and its user data behind one SDL output device.
struct OutputBinding {
    PlatformAudioRenderFn render;
    void* user;
    int channels;
};
// The capture function behind one SDL capture device.
struct CaptureBinding {
    PlatformAudioCaptureFn capture;
    void* user;
};

// SDL's output callback: the engine renders straight into SDL's float buffer.
void OutputCallback(void* userdata, Uint8* stream, int len)
{
    auto* b = static_cast<OutputBinding*>(userdata);
    const int frames = len / int(sizeof(float) * b->channels);
    b->render(b->user, reinterpret_cast<float*>(stream), frames);
}

// SDL's capture callback: the frames go to the engine as they are.
void CaptureCallback(void* userdata, Uint8* stream, int len)
{
    auto* b = static_cast<CaptureBinding*>(userdata);
    b->capture(b->user, reinterpret_cast<const int16_t*>(stream), len / 2);
}

// Takes a reference on the audio subsystem; false with the reason.
bool AcquireAudio(char* error, size_t errorSize)
{
    std::lock_guard<std::mutex> hold(s_lock);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::snprintf(error, errorSize, "SDL_InitSubSystem(audio) failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

// Gives back a reference on the audio subsystem.
void ReleaseAudio()
{
    std::lock_guard<std::mutex> hold(s_lock);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Bindings of the open devices by SDL device id (ids are small and never reused while open).
constexpr int kMaxDevices = 64;
OutputBinding* s_outputs[kMaxDevices];
CaptureBinding* s_captures[kMaxDevices];
}  // namespace

uint32_t Platform_AudioOpenOutput(PlatformAudioRenderFn render, void* user, int* rate, int* channels,
                                  char* error, size_t errorSize)
{
    if (!AcquireAudio(error, errorSize))
        return 0;
    auto* binding = new OutputBinding{render, user, 2};
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = OutputCallback;
    want.userdata = binding;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0 || id >= kMaxDevices) {
        std::snprintf(error, errorSize, "SDL_OpenAudioDevice failed: %s", id ? "too many devices" : SDL_GetError());
        if (id)
            SDL_CloseAudioDevice(id);
        delete binding;
        ReleaseAudio();
        return 0;
    }
    binding->channels = have.channels;
    s_outputs[id] = binding;
    *rate = have.freq;
    *channels = have.channels;
    return id;
}

void Platform_AudioPauseOutput(uint32_t handle, bool paused)
{
    if (handle && handle < kMaxDevices && s_outputs[handle])
        SDL_PauseAudioDevice(handle, paused ? 1 : 0);
}

void Platform_AudioCloseOutput(uint32_t handle)
{
    if (!handle || handle >= kMaxDevices || !s_outputs[handle])
        return;
    SDL_CloseAudioDevice(handle);  // waits for a running callback
    delete s_outputs[handle];
    s_outputs[handle] = nullptr;
    ReleaseAudio();
}

uint32_t Platform_AudioOpenCapture(PlatformAudioCaptureFn capture, void* user, int* rate, char* error,
                                   size_t errorSize)
{
    if (!AcquireAudio(error, errorSize))
        return 0;
    auto* binding = new CaptureBinding{capture, user};
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = CaptureCallback;
    want.userdata = binding;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 1, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0 || id >= kMaxDevices) {
        std::snprintf(error, errorSize, "SDL_OpenAudioDevice (capture) failed: %s",
                      id ? "too many devices" : SDL_GetError());
        if (id)
            SDL_CloseAudioDevice(id);
        delete binding;
        ReleaseAudio();
        return 0;
    }
    s_captures[id] = binding;
    *rate = have.freq;
    return id;
}

void Platform_AudioPauseCapture(uint32_t handle, bool paused)
{
    if (handle && handle < kMaxDevices && s_captures[handle])
        SDL_PauseAudioDevice(handle, paused ? 1 : 0);
}

void Platform_AudioCloseCapture(uint32_t handle)
{
    if (!handle || handle >= kMaxDevices || !s_captures[handle])
        return;
    SDL_CloseAudioDevice(handle);
    delete s_captures[handle];
    s_captures[handle] = nullptr;
    ReleaseAudio();
}
