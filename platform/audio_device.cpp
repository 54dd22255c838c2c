// platform/audio_device.cpp: SDL2 audio output and capture devices. Each open device holds a
// reference on SDL's audio subsystem, so the driver (SDL_AUDIODRIVER) is chosen anew once every
// device has closed.
#include "platform/audio_device.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace {
std::mutex s_lock;  // guards the subsystem reference count and the binding table

// The engine function behind one SDL device: render (output) or capture.
struct Binding {
    PlatformAudioRenderFn render;
    PlatformAudioCaptureFn capture;
    void* user;
    int channels;
};
// Bindings of the open devices by SDL device id (ids are small and not reused while open).
constexpr int kMaxDevices = 64;
Binding* s_devices[kMaxDevices];

// SDL's output callback: the engine renders straight into SDL's float buffer.
void OutputCallback(void* userdata, Uint8* stream, int len)
{
    auto* b = static_cast<Binding*>(userdata);
    b->render(b->user, reinterpret_cast<float*>(stream), len / int(sizeof(float) * b->channels));
}

// SDL's capture callback: the frames go to the engine as they are.
void CaptureCallback(void* userdata, Uint8* stream, int len)
{
    auto* b = static_cast<Binding*>(userdata);
    b->capture(b->user, reinterpret_cast<const int16_t*>(stream), len / 2);
}

// Opens the default output or capture device at its own rate, paused; its id (with the
// binding recorded) or 0 with the reason.
uint32_t OpenDevice(Binding* binding, SDL_AudioSpec* have, char* error, size_t errorSize)
{
    const bool capture = binding->capture != nullptr;
    std::lock_guard<std::mutex> hold(s_lock);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::snprintf(error, errorSize, "SDL_InitSubSystem(audio) failed: %s", SDL_GetError());
        delete binding;
        return 0;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = capture ? AUDIO_S16SYS : AUDIO_F32SYS;
    want.channels = Uint8(binding->channels);
    want.samples = 1024;
    want.callback = capture ? CaptureCallback : OutputCallback;
    want.userdata = binding;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0 || id >= kMaxDevices) {
        std::snprintf(error, errorSize, "SDL_OpenAudioDevice%s failed: %s", capture ? " (capture)" : "",
                      id ? "too many devices" : SDL_GetError());
        if (id)
            SDL_CloseAudioDevice(id);
        delete binding;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    binding->channels = have->channels;
    s_devices[id] = binding;
    return id;
}

// Pauses or starts an open device.
void PauseDevice(uint32_t handle, bool paused)
{
    std::lock_guard<std::mutex> hold(s_lock);
    if (handle && handle < kMaxDevices && s_devices[handle])
        SDL_PauseAudioDevice(handle, paused ? 1 : 0);
}

// Closes an open device (waiting for a running callback) and gives back its reference.
void CloseDevice(uint32_t handle)
{
    std::lock_guard<std::mutex> hold(s_lock);
    if (!handle || handle >= kMaxDevices || !s_devices[handle])
        return;
    SDL_CloseAudioDevice(handle);
    delete s_devices[handle];
    s_devices[handle] = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
}  // namespace

uint32_t Platform_AudioOpenOutput(PlatformAudioRenderFn render, void* user, int* rate, int* channels,
                                  char* error, size_t errorSize)
{
    SDL_AudioSpec have{};
    uint32_t id = OpenDevice(new Binding{render, nullptr, user, 2}, &have, error, errorSize);
    if (id) {
        *rate = have.freq;
        *channels = have.channels;
    }
    return id;
}

void Platform_AudioPauseOutput(uint32_t handle, bool paused) { PauseDevice(handle, paused); }

void Platform_AudioCloseOutput(uint32_t handle) { CloseDevice(handle); }

uint32_t Platform_AudioOpenCapture(PlatformAudioCaptureFn capture, void* user, int* rate, char* error,
                                   size_t errorSize)
{
    SDL_AudioSpec have{};
    uint32_t id = OpenDevice(new Binding{nullptr, capture, user, 1}, &have, error, errorSize);
    if (id)
        *rate = have.freq;
    return id;
}

void Platform_AudioPauseCapture(uint32_t handle, bool paused) { PauseDevice(handle, paused); }

void Platform_AudioCloseCapture(uint32_t handle) { CloseDevice(handle); }
