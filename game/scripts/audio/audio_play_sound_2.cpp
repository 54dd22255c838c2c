// game/scripts/audio/audio_play_sound_2.cpp: audio_play_sound_2: plays a sound asset.
#include "scripts/audio/audio_wrapper.h"

// (sound, priority, loop, name) -> the voice id.
AUDIO_WRAPPER(cll_Script_audio_play_sound_2, bf::audio_play_sound, 3, true)
