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
    Game_With(kObjPlayer, self, other, [&, first = true](QXObjectBase* h, QXObjectBase*) mutable {
        if (!first)
            return;
        first = false;
        direction = Hero_Builtin(h, bv::direction);
        hx = Hero_Builtin(h, bv::x);
        hy = Hero_Builtin(h, bv::y);
        hz = Hero_BaseZ(h);  // the first hero may not have run its Create yet
    });
    Hero_Set(self, iv::camera_direction, direction);
    Hero_Set(self, iv::move_to_players_direction, 1);
    const double d = Camera_FullDistance();
    Hero_Set(self, iv::cam_distance, d);
    Hero_Set(self, iv::cam_x, hx - d * Camera_Cos(direction));
    Hero_Set(self, iv::cam_y, hy + Camera_Sin(direction) * d);
    Hero_Set(self, iv::cam_z, hz + d / 2 + 16);
    Hero_Set(self, iv::my_player, -1);
    Hero_Set(self, iv::draw_distance,
             std::max(Hero_Builtin(self, bv::room_width), Hero_Builtin(self, bv::room_height)) + 350);
    Hero_Set(self, iv::top_down, 0);
    Hero_Set(self, iv::cam_angle, 1);
    Hero_Set(self, iv::snap_cam, 0);
    for (int32_t slot : {iv::old_cam_dir, iv::old_cam_x, iv::old_cam_y, iv::old_cam_z, iv::old_cam_distance})
        Hero_Set(self, slot, -1);
    rvalue_set_real(Game_Global(gv::cur_proj), Hero_Builtin(self, bv::id));
    Hero_Set(self, iv::snow_walls, Game_NativeReal(bn::instance_exists, self, other, {double(kObjSnowWall)}) > 0.5 ? 1 : 0);
    Hero_Set(self, iv::short_snow_walls,
             Game_NativeReal(bn::instance_exists, self, other, {double(kObjSnowWallShort)}) > 0.5 ? 1 : 0);
    Hero_Set(self, iv::walls, Game_NativeReal(bn::instance_exists, self, other, {double(kObjWall)}) > 0.5 ? 1 : 0);
    Hero_Set(self, iv::cam_start_x, 100);
    Hero_Set(self, iv::cam_start_y, 100);
    Hero_Set(self, iv::cam_start_z, 200);
    Hero_Set(self, iv::cam_start_dir, 315);
    Hero_Set(self, iv::show_player_view, 0);
    Hero_Set(self, iv::just_unpaused, 1);
}

namespace {
// Whether this camera takes the mouse: player 1's unless player 1 plays on the letter keys with
// two players; player 2's when player 2 plays on the arrow keys.
bool OwnsMouse(QXObjectBase* self)
{
    GameValue player;
    Game_GetTargetSlot(int32_t(Hero_Get(self, iv::my_player)), iv::player, player.p());
    const double p = Hero_Holds(player.p()) ? rvalue_real(player.p()) : 0;
    if (Hero_Is(p, 1))
        return !(Hero_Global(gv::two_player) > 0.5 && Hero_Is(Hero_Global(gv::gp_1), -3));
    return Hero_Is(p, 2) && Hero_Is(Hero_Global(gv::gp_2), -4);
}
}  // namespace

// Begin Step: mouse look.
void cll_Object_obj_projection_Step_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_projection_Step_1", 0);
    if (!OwnsMouse(self))
        return;
    const bool paused = Hero_Global(gv::pause) > 0.5;
    if (paused)
        Hero_Set(self, iv::just_unpaused, 1);
    if (!paused && Hero_AtLeast(Hero_Global(gv::cam_mouse), 1)) {
        GameValue device(0.0);
        const double dx = Hero_Global(gv::width) / 2 -
                          Game_ScriptReal(g_NeighbourScripts.mouse_x_to_gui, self, other, {device.p()});
        if (Game_Greater(std::fabs(dx), 2) && !(Hero_Get(self, iv::just_unpaused) > 0.5)) {
            const double display = Game_CallNumbers(bf::display_get_width, self, other, {});
            Hero_Set(self, iv::camera_direction,
                     Hero_Get(self, iv::camera_direction) + dx / display * 400 * Camera_GlobalAt(gv::cam_invert, 0) *
                                                                Camera_GlobalAt(gv::cam_manual_speed, 0) * 0.35);
            Hero_Set(self, iv::move_to_players_direction, 0);
            rvalue_set_real(Game_Global(gv::show_touch), 0);
            if (Hero_AtLeast(Hero_Global(gv::hud_exists), 1)) {
                GameValue spot;
                Game_GetTargetSlot(kObjHud, iv::tutorial_spot, spot.p(), 0);
                if (Hero_Holds(spot.p()) && Hero_Is(rvalue_real(spot.p()), 2)) {
                    GameValue three(3.0);
                    Game_SetTargetSlot(kObjHud, iv::tutorial_spot, three.p(), 0);
                }
            }
        }
        const double w = Game_CallNumbers(bf::window_get_width, self, other, {});
        const double h = Game_CallNumbers(bf::window_get_height, self, other, {});
        Game_CallNumbers(bf::window_mouse_set, self, other, {w / 2, h / 2});
    }
    if (!paused)
        Hero_Set(self, iv::just_unpaused, 0);
}
