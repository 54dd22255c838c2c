// game/scripts/audio/audio_stop_sound_id_2.cpp: audio_stop_sound_id_2: stops a voice.
#include "scripts/audio/audio_wrapper.h"

// (voice) -> 0.
AUDIO_WRAPPER(cll_Script_audio_stop_sound_id_2, bf::audio_stop_sound, 1, false)
