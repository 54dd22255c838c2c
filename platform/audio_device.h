// platform/audio_device.h: the audio output and capture devices (SDL2). The output pulls
// interleaved 32-bit float frames at the device's rate from a render function on SDL's audio
// thread; the capture pushes 16-bit mono frames at the device's rate to a capture function.
// The engine reaches these through its own function table (audio/al_device.h).
#pragma once
#include <cstddef>
#include <cstdint>

// Fills frames interleaved float frames of the opened channel count; runs on the audio thread.
using PlatformAudioRenderFn = void (*)(void* user, float* out, int frames);
// Receives count 16-bit mono frames; runs on the capture thread.
using PlatformAudioCaptureFn = void (*)(void* user, const int16_t* frames, int count);

// Opens the default output for 32-bit float stereo at the device's own rate, paused. Returns a
// handle (> 0) with the rate and channel count in *rate and *channels, or 0 with the reason in
// error (at most errorSize bytes, zero-terminated).
uint32_t Platform_AudioOpenOutput(PlatformAudioRenderFn render, void* user, int* rate, int* channels,
                                  char* error, size_t errorSize);
// Starts (true) or pauses (false) the render calls.
void Platform_AudioPauseOutput(uint32_t handle, bool paused);
// Closes the output; no render call runs after it returns.
void Platform_AudioCloseOutput(uint32_t handle);

// Opens the default capture device for 16-bit mono at its own rate, paused. Returns a handle
// (> 0) with the rate in *rate, or 0 with the reason in error.
uint32_t Platform_AudioOpenCapture(PlatformAudioCaptureFn capture, void* user, int* rate, char* error,
                                   size_t errorSize);
// Starts (false) or pauses (true) the capture calls.
void Platform_AudioPauseCapture(uint32_t handle, bool paused);
// Closes the capture device; no capture call runs after it returns.
void Platform_AudioCloseCapture(uint32_t handle);
