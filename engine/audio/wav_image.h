// audio/wav_image.h: the RIFF/WAVE reader and the three WAV-loader operations the sound layer
// uses over the mixer: open the default device with a current context, close them, and make a
// mixer buffer over the samples of a WAV image in memory (nothing is copied).
#pragma once
#include <cstddef>
#include <cstdint>

// What a valid image holds: 8- or 16-bit PCM, mono or stereo.
struct WavInfo {
    int32_t format = 0;  // AL_FORMAT_MONO8 .. AL_FORMAT_STEREO16
    int32_t frequency = 0;
    const uint8_t* samples = nullptr;  // inside the image
    uint32_t size = 0;                 // bytes of whole frames
};
// Parses an image of size bytes; false for anything but a well-formed PCM image (every chunk
// length is checked against the image before anything behind it is read).
bool Wav_Parse(const void* image, size_t size, WavInfo* out);

// Opens the mixer's default device and makes a new context current; true on success.
bool alutInit();
// Makes no context current, closes the device and frees the context.
bool alutExit();
// A mixer buffer over the image's samples, or 0 when the image is rejected or the mixer fails.
int32_t alutCreateBufferFromFileImage(const void* image, size_t size);
