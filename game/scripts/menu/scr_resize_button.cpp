// game/scripts/menu/scr_resize_button.cpp: scr_resize_button: places and scales the calling button
// for the current display from its place in the 1024 x 768 design layout (scaled by s about the
// layout's centre, or kept at its distance from the bottom edge).
#include "framework/game_code.h"

// () -> 0.
RValue* cll_Script_scr_resize_button(QXObjectBase* self, QXObjectBase*, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_resize_button", 0);
    Game_ResultZero(result);
    const double w = rvalue_real(Game_Global(gv::width)), h = rvalue_real(Game_Global(gv::height));
    const double s = rvalue_real(Game_Global(gv::s));
    const double startX = rvalue_real(Game_Instance(self, iv::start_x));
    const double startY = rvalue_real(Game_Instance(self, iv::start_y));
    const double xscale = rvalue_real(Game_Instance(self, iv::start_xscale));
    const double yscale = rvalue_real(Game_Instance(self, iv::start_yscale));
    GameValue x(w / 2 + (startX - (512 - 128 * xscale / 2)) * s - (128 * xscale / 2) * s);
    GameValue y(h / 2 + (startY - (384 - 32 * yscale / 2)) * s - (32 * yscale / 2) * s);
    if (Game_True(Game_Instance(self, iv::anchor_bottom)))
        rvalue_set_real(y.p(), h - (768 - startY) * s);
    Game_SetBuiltinVar(self, bv::x, x.p());
    Game_SetBuiltinVar(self, bv::y, y.p());
    GameValue sx(xscale * s), sy(yscale * s);
    Game_SetBuiltinVar(self, bv::image_xscale, sx.p());
    Game_SetBuiltinVar(self, bv::image_yscale, sy.p());
    rvalue_set_real(Game_Instance(self, iv::x2), Game_BuiltinReal(self, bv::x) + Game_BuiltinReal(self, bv::sprite_width));
    rvalue_set_real(Game_Instance(self, iv::y2), Game_BuiltinReal(self, bv::y) + Game_BuiltinReal(self, bv::sprite_height));
    return result;
}
