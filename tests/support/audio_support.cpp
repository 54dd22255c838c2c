// tests/support/audio_support.cpp: the silent test output.
#include "support/audio_support.h"

#include "audio/al_device.h"

namespace {
// Opens at 48000 Hz stereo; never renders.
uint32_t SilentOpen(void (*)(void*, float*, int), void*, int* rate, int* channels, char*, size_t)
{
    *rate = 48000;
    *channels = 2;
    return 1;
}
void SilentPause(uint32_t, bool) {}
void SilentClose(uint32_t) {}
const AudioDeviceApi kSilentOutput = {SilentOpen, SilentPause, SilentClose, nullptr, nullptr, nullptr};
}  // namespace

void TestAudio_UseSilentOutput() { AL_SetDeviceApi(&kSilentOutput); }
