// game/scripts/audio/audio_stop_all_music.cpp: audio_stop_all_music: stops every music track.
#include "framework/game_code.h"
#include "scripts/audio/sound_lists.h"

// () -> 0.
RValue* cll_Script_audio_stop_all_music(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_audio_stop_all_music", 0);
    Game_ResultZero(result);
    // Unlike scr_resume_music, the walk does not depend on music_vol, so muted tracks are stopped
    // too.
    for (const GameSound& s : kMusicTracks) {
        GameValue index(double(s.index)), name(s.name);
        // Only the index reaches the builtin, 17 for the first track; the wrapper ignores the
        // name.
        Game_Script(cll_Script_audio_stop_sound_2, self, other, {index.p(), name.p()});
    }
    return result;
}
