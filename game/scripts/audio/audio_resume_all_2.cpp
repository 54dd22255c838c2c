// game/scripts/audio/audio_resume_all_2.cpp: audio_resume_all_2: resumes every voice.
#include "scripts/audio/audio_wrapper.h"

// () -> 0.
AUDIO_WRAPPER(cll_Script_audio_resume_all_2, bf::audio_resume_all, 0, false)
