// game/scripts/player_input/scr_touch_cam_sp.cpp: scr_touch_cam_sp: the swipe area of the right
// half of a touch screen (single player): horizontal finger motion turns every camera, half a
// degree per GUI pixel at scale 1; idle while the hero glides.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "scripts/player_input/player_input.h"
#include "scripts/player_input/touch_claim.h"

#include "core/refarray.h"

#include <cmath>

namespace {
// The swipe's update for the touch at GUI x tx.
void Swipe(QXObjectBase* self, QXObjectBase* other, double tx)
{
    const double s = Game_InstanceReal(self, iv::cam_x) - tx;
    Game_SetInstanceReal(self, iv::cam_s, s);
    const bool moved = std::fabs(s) > 1e-10;
    if (moved && Game_Equal(PlayerInput_TutorialSpot(0), 1))
        PlayerInput_SetTutorialSpot(0, -1);
    const double turn = s / 2 / Game_GlobalReal(gv::s) * rvalue_real(rvalue_array_ref(Game_Global(gv::cam_invert), 0)) *
                        rvalue_real(rvalue_array_ref(Game_Global(gv::cam_manual_speed), 0));
    Game_With(kObjProjection, self, other, [&](QXObjectBase* cam, QXObjectBase*) {
        if (moved)
            Game_SetInstanceReal(cam, iv::camera_direction, Game_InstanceReal(cam, iv::camera_direction) + turn);
        Game_SetInstanceReal(cam, iv::move_to_players_direction, 0);
        Game_SetInstanceReal(cam, iv::snap_cam, 0);
    });
    if (moved)
        Game_SetInstanceReal(self, iv::cam_x, tx);
}
}  // namespace

// () -> 0; self is obj_hud.
RValue* cll_Script_scr_touch_cam_sp(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_touch_cam_sp", 0);
    Game_ResultZero(result);
    if (!(Game_GlobalReal(gv::has_touch) > 0.5))
        return result;
    GameValue gliding;
    Game_GetTargetSlot(kObjPlayer, iv::parachute_mode, gliding.p());
    if (Game_Holds(gliding.p()) && Game_True(gliding.p()))
        return result;
    static const TouchHalf kCamera = {iv::current_mouse_cam, iv::control_start_cam, iv::cam_x, iv::cam_y,
                                      iv::current_mouse, false};
    Touch_Follow(kCamera, self, other, Swipe);
    return result;
}
