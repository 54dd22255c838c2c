// game/scripts/audio/scr_resume_music.cpp: scr_resume_music: resumes every music track while the
// music is audible (music_vol above 0).
#include "framework/game_code.h"
#include "scripts/audio/sound_lists.h"

// () -> 0.
RValue* cll_Script_scr_resume_music(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_resume_music", 0);
    Game_ResultZero(result);
    if (!Game_Greater(rvalue_real(Game_Global(gv::music_vol)), 0))
        return result;
    for (const GameSound& s : kMusicTracks) {
        GameValue index(double(s.index)), name(s.name);
        Game_Script(cll_Script_audio_resume_sound_2, self, other, {index.p(), name.p()});
    }
    return result;
}
