// tests/support/audio_support.h: audio outputs for tests: a silent platform output that opens
// at once and never calls back, so tests that start the engine do not wait on a real device.
#pragma once

// Makes the mixer open the silent output from now on.
void TestAudio_UseSilentOutput();
