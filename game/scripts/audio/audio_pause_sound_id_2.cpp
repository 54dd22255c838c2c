// game/scripts/audio/audio_pause_sound_id_2.cpp: audio_pause_sound_id_2: pauses a voice.
#include "scripts/audio/audio_wrapper.h"

// (voice) -> 0.
AUDIO_WRAPPER(cll_Script_audio_pause_sound_id_2, bf::audio_pause_sound, 1, false)
