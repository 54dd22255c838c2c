// game/scripts/display/draw_allow_alpha.cpp: draw_allow_alpha: alpha blending and the alpha-test
// reference switched together (reference 1 while blending, 128 while not).
#include "framework/game_code.h"

// (on) -> 0.
RValue* cll_Script_draw_allow_alpha(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_draw_allow_alpha", 0);
    Game_ResultZero(result);
    const bool on = Game_True(Game_Arg(argc, args, 0));
    GameValue reference(on ? 1.0 : 128.0), blend(on ? 1.0 : 0.0);
    Game_CallDiscard(bf::draw_set_alpha_test_ref_value, self, other, {reference.p()});
    Game_CallDiscard(bf::draw_enable_alphablend, self, other, {blend.p()});
    rvalue_set_real(Game_Global(gv::alpha_allowed), on ? 1 : 0);
    return result;
}
