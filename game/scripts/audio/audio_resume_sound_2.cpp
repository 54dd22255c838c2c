// game/scripts/audio/audio_resume_sound_2.cpp: audio_resume_sound_2: resumes a sound asset.
#include "scripts/audio/audio_wrapper.h"

// (sound, name) -> 0.
AUDIO_WRAPPER(cll_Script_audio_resume_sound_2, bf::audio_resume_sound, 1, false)
