// game/scripts/fog/scr_fog_setup.cpp: scr_fog_setup: switches on the fog preset of the current
// level, chosen from its snow, fog and rain flags.
#include "framework/game_code.h"

// () -> 0.
RValue* cll_Script_scr_fog_setup(QXObjectBase* self, QXObjectBase* other, RValue* result, [[maybe_unused]] int32_t argc,
                                 [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_fog_setup", 0);
    Game_ResultZero(result);
    RValue* snow = Game_Global(gv::level_snow);
    RValue* fog = Game_Global(gv::level_fog);
    double preset = 0;
    if (!Game_True(snow) && !Game_True(fog))
        preset = Game_True(Game_Global(gv::level_rain)) ? 10 : 5;
    else if (rvalue_int64(snow) > 0 && rvalue_int64(fog) > 0)
        preset = 1;
    else if (rvalue_int64(snow) > 0 && !Game_True(fog))
        preset = 6;
    GameValue on(1.0), p(preset);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {on.p(), p.p()});
    return result;
}
