// game/scripts/audio/audio_set_effects_volume.cpp: audio_set_effects_volume: applies a gain to every
// sound effect at once (never to snd_hidden_item) and records it in effects_vol.
#include "framework/game_code.h"
#include "scripts/audio/sound_lists.h"

// (gain) -> 0.
RValue* cll_Script_audio_set_effects_volume(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                          RValue** args)
{
    ScopedStackFrame frame("cll_Script_audio_set_effects_volume", 0);
    Game_ResultZero(result);
    RValue* gain = Game_Arg(argc, args, 0);
    for (const GameSound& s : kSoundEffects) {
        GameValue index(double(s.index)), now(0.0), name(s.name);
        Game_Script(cll_Script_audio_sound_gain_2, self, other, {index.p(), gain, now.p(), name.p()});
    }
    rvalue_assign(Game_Global(gv::effects_vol), gain);
    return result;
}
