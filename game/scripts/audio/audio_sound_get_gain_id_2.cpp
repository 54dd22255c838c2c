// game/scripts/audio/audio_sound_get_gain_id_2.cpp: audio_sound_get_gain_id_2: a voice's gain.
#include "scripts/audio/audio_wrapper.h"

// (voice) -> the gain.
AUDIO_WRAPPER(cll_Script_audio_sound_get_gain_id_2, bf::audio_sound_get_gain, 1, true)
