// game/objects/obj_player/begin_step.cpp: the hero's Begin Step, which opens every unpaused step by
// clearing what the collision events and the input fill in for the End Step, forgets finished
// voices, keeps two levels' camera top-down below height 48 and animates the blink; and its Room
// Start, which lifts the camera above the hero and aligns the drawn facing.
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"

// Begin Step.
void cll_Object_obj_player_Step_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Step_1", 0);
    if (Game_True(Game_Global(gv::pause)))
        return;
    Game_SetInstanceReal(self, iv::fall_to, 0);
    Game_SetInstanceReal(self, iv::hit_above, 1000);
    for (int32_t slot : {iv::control_speed, iv::forward, iv::sideways, iv::x_moving_platform, iv::y_moving_platform,
                         iv::on_ice, iv::on_pushable, iv::above_flower})
        Game_SetInstanceReal(self, slot, 0);
    Hero_CameraSet(self, iv::top_down, 0);
    Game_SetInstanceReal(self, iv::update_cam, 1);
    if (!Game_True(Game_Instance(self, iv::parachute_mode)))
        Game_SetInstanceReal(self, iv::can_release_parachute, 0);
    if (Game_Equal(Game_InstanceReal(self, iv::pressing_jump), -1))
        Game_SetInstanceReal(self, iv::was_pressing_jump, 0);
    for (int32_t voice : {iv::my_hop_sound, iv::my_ice_sound, iv::my_parachute_sound}) {
        const double v = Game_InstanceReal(self, voice);
        if (!Game_Equal(v, -1) && !Hero_Playing(self, other, v))
            Game_SetInstanceReal(self, voice, -1);
    }
    const double room = Game_BuiltinReal(self, bv::room);
    if ((Game_Equal(room, kRoomLevel2_2) || Game_Equal(room, kRoomLevel2_6)) && Game_Less(Game_InstanceReal(self, iv::z), 48))
        Hero_CameraSet(self, iv::top_down, 1);

    const double lag = Game_GlobalReal(gv::lag);
    const double blink = Game_InstanceReal(self, iv::blink_direction), blinkFrame = Game_InstanceReal(self, iv::blink_frame);
    if (Game_Equal(blink, 1)) {
        Game_SetInstanceReal(self, iv::blink_frame, blinkFrame + 0.8 * lag);
        if (Game_Greater(blinkFrame + 0.8 * lag, 2)) {
            Game_SetInstanceReal(self, iv::blink_direction, -1);
            Game_SetInstanceReal(self, iv::blink_frame, 2);
        }
    } else if (Game_Equal(blink, -1)) {
        Game_SetInstanceReal(self, iv::blink_frame, blinkFrame - 0.8 * lag);
        if (Game_Less(blinkFrame - 0.8 * lag, 0)) {
            Game_SetInstanceReal(self, iv::blink_direction, 0);
            Game_SetInstanceReal(self, iv::blink_frame, 0);
        }
    }
}

// Room Start.
void cll_Object_obj_player_Other_4(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Other_4", 0);
    Hero_CameraSet(self, iv::cam_z, Game_InstanceReal(self, iv::z) + Hero_CameraGet(self, iv::cam_distance) / 2 + 16);
    Game_SetInstanceReal(self, iv::animate_direction, Game_BuiltinReal(self, bv::direction));
}
