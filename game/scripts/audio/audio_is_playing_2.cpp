// game/scripts/audio/audio_is_playing_2.cpp: audio_is_playing_2: whether a sound asset plays.
#include "scripts/audio/audio_wrapper.h"

// (sound, name) -> the builtin's answer.
AUDIO_WRAPPER(cll_Script_audio_is_playing_2, bf::audio_is_playing, 1, true)
