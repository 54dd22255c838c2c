// game/scripts/level/scr_hit_wall.cpp: scr_hit_wall, the wall blocking of the hero (self) at the
// side of the solid it touched (other): back to where the step began (plus a moving platform's
// carry), then along x and then y the whole step if it clears that solid, else half of it if that
// clears, else nothing; the motion stops.
#include "framework/game_code.h"

namespace {
// Whether the hero placed at (x, y) meets the solid.
bool Meets(QXObjectBase* self, QXObjectBase* other, double x, double y, RValue* solid)
{
    GameValue px(x), py(y);
    return Game_CallReal(bf::place_meeting, self, other, {px.p(), py.p(), solid}) > 0.5;
}

// The step along x (or y) from (x, y) that clears the solid: whole, half or none.
double Clearing(QXObjectBase* self, QXObjectBase* other, RValue* solid, double x, double y, double step, bool alongX)
{
    const double dx = alongX ? step : 0, dy = alongX ? 0 : step;
    if (!Meets(self, other, x + dx, y + dy, solid))
        return step;
    return Meets(self, other, x + dx / 2, y + dy / 2, solid) ? 0 : step / 2;
}

// Writes builtin variable record bv of self.
void SetBuiltin(QXObjectBase* self, int32_t bv, double value)
{
    GameValue v(value);
    Game_SetBuiltinVar(self, bv, v.p());
}
}  // namespace

// () -> 0.
RValue* cll_Script_scr_hit_wall(QXObjectBase* self, QXObjectBase* other, RValue* result, [[maybe_unused]] int32_t argc,
                                [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_hit_wall", 0);
    Game_ResultZero(result);
    GameValue solid;
    Game_GetBuiltinVar(other, bv::id, solid.p());
    SetBuiltin(self, bv::x, Game_BuiltinReal(self, bv::xprevious) + rvalue_real(Game_Instance(self, iv::x_moving_platform)));
    SetBuiltin(self, bv::y, Game_BuiltinReal(self, bv::yprevious) + rvalue_real(Game_Instance(self, iv::y_moving_platform)));
    double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    SetBuiltin(self, bv::x, x + Clearing(self, other, solid.p(), x, y, Game_BuiltinReal(self, bv::hspeed), true));
    x = Game_BuiltinReal(self, bv::x);
    SetBuiltin(self, bv::y, y + Clearing(self, other, solid.p(), x, y, Game_BuiltinReal(self, bv::vspeed), false));
    SetBuiltin(self, bv::speed, 0);
    return result;
}
