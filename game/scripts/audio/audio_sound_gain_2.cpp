// game/scripts/audio/audio_sound_gain_2.cpp: audio_sound_gain_2: moves a sound asset's gain.
#include "scripts/audio/audio_wrapper.h"

// (sound, gain, milliseconds, name) -> 0.
AUDIO_WRAPPER(cll_Script_audio_sound_gain_2, bf::audio_sound_gain, 3, false)
