// game/scripts/audio/audio_stop_sound_2.cpp: audio_stop_sound_2: stops a sound asset.
#include "scripts/audio/audio_wrapper.h"

// (sound, name) -> 0.
AUDIO_WRAPPER(cll_Script_audio_stop_sound_2, bf::audio_stop_sound, 1, false)
