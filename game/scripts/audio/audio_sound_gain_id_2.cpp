// game/scripts/audio/audio_sound_gain_id_2.cpp: audio_sound_gain_id_2: moves a voice's gain.
#include "scripts/audio/audio_wrapper.h"

// (voice, gain, milliseconds) -> 0.
AUDIO_WRAPPER(cll_Script_audio_sound_gain_id_2, bf::audio_sound_gain, 3, false)
