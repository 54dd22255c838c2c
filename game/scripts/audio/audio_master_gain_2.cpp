// game/scripts/audio/audio_master_gain_2.cpp: audio_master_gain_2: the gain of all output.
#include "scripts/audio/audio_wrapper.h"

// (gain) -> 0.
AUDIO_WRAPPER(cll_Script_audio_master_gain_2, bf::audio_master_gain, 1, false)
