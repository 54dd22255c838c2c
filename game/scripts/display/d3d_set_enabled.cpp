// game/scripts/display/d3d_set_enabled.cpp: d3d_set_enabled: 3D mode with blending off, or 2D
// mode with blending on.
#include "framework/game_code.h"

// (on) -> 0.
RValue* cll_Script_d3d_set_enabled(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_d3d_set_enabled", 0);
    Game_ResultZero(result);
    const bool on = Game_True(Game_Arg(argc, args, 0));
    Game_CallDiscard(on ? bf::d3d_start : bf::d3d_end, self, other);
    GameValue alpha(on ? 0.0 : 1.0);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {alpha.p()});
    return result;
}
