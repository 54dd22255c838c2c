// game/scripts/audio/audio_resume_sound_id_2.cpp: audio_resume_sound_id_2: resumes a voice.
#include "scripts/audio/audio_wrapper.h"

// (voice) -> 0.
AUDIO_WRAPPER(cll_Script_audio_resume_sound_id_2, bf::audio_resume_sound, 1, false)
