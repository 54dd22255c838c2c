// game/scripts/audio/audio_pause_all_2.cpp: audio_pause_all_2: pauses every voice.
#include "scripts/audio/audio_wrapper.h"

// () -> 0.
AUDIO_WRAPPER(cll_Script_audio_pause_all_2, bf::audio_pause_all, 0, false)
