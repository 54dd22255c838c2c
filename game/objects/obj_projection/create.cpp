// game/objects/obj_projection/create.cpp: the chase camera's Create (its state and a provisional
// eye behind the first hero) and Begin Step (mouse look).
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "objects/obj_projection/camera.h"

#include <algorithm>
#include <cmath>

// Create.
void cll_Object_obj_projection_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Create_0", 0);
    double hx = 0, hy = 0, hz = 0, direction = 0;
    // The flag keeps the first hero's values when Game_With goes on to a second one. With no hero
    // at all the position and direction stay 0.
    Game_With(kObjPlayer, self, other, [&, first = true](QXObjectBase* h, QXObjectBase*) mutable {
        if (!first)
            return;
        first = false;
        direction = Game_BuiltinReal(h, bv::direction);
        hx = Game_BuiltinReal(h, bv::x);
        hy = Game_BuiltinReal(h, bv::y);
        hz = Game_BaseZ(h);  // the first hero may not have run its Create yet
    });
    Game_SetInstanceReal(self, iv::camera_direction, direction);
    Game_SetInstanceReal(self, iv::move_to_players_direction, 1);
    const double d = Camera_FullDistance();
    Game_SetInstanceReal(self, iv::cam_distance, d);
    // Room y grows downwards, so facing is (cos, -sin) and the point behind is (-cos, +sin). A
    // hero facing 90 with d = 144 gets the eye at hx, hy + 144 and, from the line for z, hz + 88.
    Game_SetInstanceReal(self, iv::cam_x, hx - d * Camera_Cos(direction));
    Game_SetInstanceReal(self, iv::cam_y, hy + Camera_Sin(direction) * d);
    Game_SetInstanceReal(self, iv::cam_z, hz + d / 2 + 16);
    Game_SetInstanceReal(self, iv::my_player, -1);
    // Draw uses this as the far plane: a 1000 by 600 room gives 1350.
    Game_SetInstanceReal(self, iv::draw_distance,
             std::max(Game_BuiltinReal(self, bv::room_width), Game_BuiltinReal(self, bv::room_height)) + 350);
    Game_SetInstanceReal(self, iv::top_down, 0);
    Game_SetInstanceReal(self, iv::cam_angle, 1);
    Game_SetInstanceReal(self, iv::snap_cam, 0);
    // An old_cam_distance of -1 never equals the full distance, so the first placement that
    // follows a hero runs its wall tests even on an odd step.
    for (int32_t slot : {iv::old_cam_dir, iv::old_cam_x, iv::old_cam_y, iv::old_cam_z, iv::old_cam_distance})
        Game_SetInstanceReal(self, slot, -1);
    rvalue_set_real(Game_Global(gv::cur_proj), Game_BuiltinReal(self, bv::id));
    // The three existence flags are taken once here and let SightBlocked skip the line test for
    // kinds of wall the room lacks.
    Game_SetInstanceReal(self, iv::snow_walls, Game_NativeReal(bn::instance_exists, self, other, {double(kObjSnowWall)}) > 0.5 ? 1 : 0);
    Game_SetInstanceReal(self, iv::short_snow_walls,
             Game_NativeReal(bn::instance_exists, self, other, {double(kObjSnowWallShort)}) > 0.5 ? 1 : 0);
    Game_SetInstanceReal(self, iv::walls, Game_NativeReal(bn::instance_exists, self, other, {double(kObjWall)}) > 0.5 ? 1 : 0);
    // The pose used while a level dialog is open: yaw 315 looks towards growing x and growing y.
    Game_SetInstanceReal(self, iv::cam_start_x, 100);
    Game_SetInstanceReal(self, iv::cam_start_y, 100);
    Game_SetInstanceReal(self, iv::cam_start_z, 200);
    Game_SetInstanceReal(self, iv::cam_start_dir, 315);
    Game_SetInstanceReal(self, iv::show_player_view, 0);
    // Makes the first unpaused step of mouse look recentre the pointer without turning the camera.
    Game_SetInstanceReal(self, iv::just_unpaused, 1);
}

namespace {
// Whether this camera takes the mouse: player 1's unless player 1 plays on the letter keys with
// two players; player 2's when player 2 plays on the arrow keys.
bool OwnsMouse(QXObjectBase* self)
{
    // A hero that is missing or holds no player number reads as 0, which matches neither player,
    // so the camera leaves the mouse alone.
    GameValue player;
    Game_GetTargetSlot(int32_t(Game_InstanceReal(self, iv::my_player)), iv::player, player.p());
    const double p = Game_Holds(player.p()) ? rvalue_real(player.p()) : 0;
    if (Game_Equal(p, 1))
        return !(Game_GlobalReal(gv::two_player) > 0.5 && Game_Equal(Game_GlobalReal(gv::gp_1), -3));
    return Game_Equal(p, 2) && Game_Equal(Game_GlobalReal(gv::gp_2), -4);
}
}  // namespace

// Begin Step: mouse look.
void cll_Object_obj_projection_Step_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Step_1", 0);
    if (!OwnsMouse(self))
        return;
    // While paused the pointer is neither read nor moved. The flag set here discards the offset it
    // gathered meanwhile, which would otherwise swing the view on resuming.
    const bool paused = Game_GlobalReal(gv::pause) > 0.5;
    if (paused)
        Game_SetInstanceReal(self, iv::just_unpaused, 1);
    if (!paused && Game_AtLeast(Game_GlobalReal(gv::cam_mouse), 1)) {
        GameValue device(0.0);
        // The offset from the middle is the movement since the last recentring; a pointer left of
        // the middle gives a positive dx.
        const double dx = Game_GlobalReal(gv::width) / 2 -
                          Game_ScriptReal(g_NeighbourScripts.mouse_x_to_gui, self, other, {device.p()});
        if (Game_Greater(std::fabs(dx), 2) && !(Game_InstanceReal(self, iv::just_unpaused) > 0.5)) {
            const double display = Game_CallNumbers(bf::display_get_width, self, other, {});
            // Scaled by the display width, not by lag, because dx is already a distance moved.
            // With a display of 1920, dx = 96 and both settings at 1, the yaw turns 0.05 * 400 *
            // 0.35 = 7 degrees. The result may leave 0 to 360; the placement wraps it.
            Game_SetInstanceReal(self, iv::camera_direction,
                     Game_InstanceReal(self, iv::camera_direction) + dx / display * 400 * Camera_GlobalAt(gv::cam_invert, 0) *
                                                                Camera_GlobalAt(gv::cam_manual_speed, 0) * 0.35);
            // Stops Follow from pulling the yaw back to the hero's facing until this is set again.
            Game_SetInstanceReal(self, iv::move_to_players_direction, 0);
            rvalue_set_real(Game_Global(gv::show_touch), 0);
            if (Game_AtLeast(Game_GlobalReal(gv::hud_exists), 1)) {
                GameValue spot;
                // Turning the view moves element 0 of tutorial_spot from 2 to 3; other values stay
                // as they are.
                Game_GetTargetSlot(kObjHud, iv::tutorial_spot, spot.p(), 0);
                if (Game_Holds(spot.p()) && Game_Equal(rvalue_real(spot.p()), 2)) {
                    GameValue three(3.0);
                    Game_SetTargetSlot(kObjHud, iv::tutorial_spot, three.p(), 0);
                }
            }
        }
        // Without recentring, the same offset would be applied again on the next step.
        const double w = Game_CallNumbers(bf::window_get_width, self, other, {});
        const double h = Game_CallNumbers(bf::window_get_height, self, other, {});
        Game_CallNumbers(bf::window_mouse_set, self, other, {w / 2, h / 2});
    }
    // Cleared only after the look above has tested it, so the skipped turn lasts one unpaused
    // step.
    if (!paused)
        Game_SetInstanceReal(self, iv::just_unpaused, 0);
}
