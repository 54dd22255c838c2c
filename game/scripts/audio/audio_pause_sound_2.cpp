// game/scripts/audio/audio_pause_sound_2.cpp: audio_pause_sound_2: pauses a sound asset.
#include "scripts/audio/audio_wrapper.h"

// (sound, name) -> 0.
AUDIO_WRAPPER(cll_Script_audio_pause_sound_2, bf::audio_pause_sound, 1, false)
