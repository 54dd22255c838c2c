// game/scripts/audio/audio_is_playing_id_2.cpp: audio_is_playing_id_2: whether a voice plays.
#include "scripts/audio/audio_wrapper.h"

// (voice) -> the builtin's answer.
AUDIO_WRAPPER(cll_Script_audio_is_playing_id_2, bf::audio_is_playing, 1, true)
