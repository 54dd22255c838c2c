// game/scripts/audio/audio_stop_all_2.cpp: audio_stop_all_2: stops every voice.
#include "scripts/audio/audio_wrapper.h"

// () -> 0.
AUDIO_WRAPPER(cll_Script_audio_stop_all_2, bf::audio_stop_all, 0, false)
