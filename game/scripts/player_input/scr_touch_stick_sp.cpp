// game/scripts/player_input/scr_touch_stick_sp.cpp: scr_touch_stick_sp: the floating stick of the
// left half of a touch screen (single player): a touch's distance and direction from where it
// went down steer every hero, outside a dead zone, up to a radius sized for the display.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "scripts/player_input/player_input.h"
#include "scripts/player_input/touch_claim.h"

#include <algorithm>
#include <cmath>

namespace {
// The stick's update for the touch at GUI x tx.
void Stick(QXObjectBase* self, QXObjectBase* other, double tx)
{
    const double ty = Touch_Y(self, other, Game_InstanceReal(self, iv::current_mouse));
    const double mx = Game_InstanceReal(self, iv::mx), my = Game_InstanceReal(self, iv::my);
    Game_SetInstanceReal(self, iv::md, Game_NativeReal(bn::point_direction, self, other, {mx, my, tx, ty}));
    double ms = Game_CallNumbers(bf::point_distance, self, other, {mx, my, tx, ty});
    const double inches = Game_CallNumbers(bf::display_get_width, self, other, {}) /
                          Game_CallNumbers(bf::display_get_dpi_x, self, other, {});
    const double k = std::clamp(1 - (inches / 5 - 1) * 0.35, 0.65, 1.0);
    const double s = Game_GlobalReal(gv::s), radius = 96 * s * k;
    ms = std::min(ms, radius);
    Game_SetInstanceReal(self, iv::ms, ms);
    if (!Game_Greater(ms, 20 * s * k))
        return;
    if (Game_Equal(PlayerInput_TutorialSpot(0), 0))
        PlayerInput_SetTutorialSpot(0, 1);
    const double a = Game_InstanceReal(self, iv::md) / 180 * 3.14159265358979;
    double sideways = std::cos(a);  // small values fall in the dead band below
    sideways = std::fabs(sideways) > 0.04 ? (sideways - (sideways > 0 ? 1 : -1) * 0.04) * 1.04166666666667 : 0;
    const double forward = Game_CallNumbers(bf::sin, self, other, {a});
    Game_With(kObjPlayer, self, other, [&](QXObjectBase* hero, QXObjectBase*) {
        Game_SetInstanceReal(hero, iv::control_speed, ms / radius);
        Game_SetInstanceReal(hero, iv::sideways, sideways);
        Game_SetInstanceReal(hero, iv::forward, forward);
    });
    Game_With(kObjProjection, self, other, [](QXObjectBase* cam, QXObjectBase*) {
        Game_SetInstanceReal(cam, iv::move_to_players_direction, 1);
        Game_SetInstanceReal(cam, iv::snap_cam, 0);
    });
}
}  // namespace

// () -> 0; self is obj_hud.
RValue* cll_Script_scr_touch_stick_sp(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_touch_stick_sp", 0);
    Game_ResultZero(result);
    if (!(Game_GlobalReal(gv::has_touch) > 0.5))
        return result;
    static const TouchHalf kStick = {iv::current_mouse, iv::control_start, iv::mx, iv::my, iv::current_mouse_cam, true};
    Touch_Follow(kStick, self, other, Stick);
    return result;
}
