// game/objects/obj_player/steering.cpp: the hero's ground speed and steering (End Step stages 4
// and 5): friction on ordinary ground, the decaying slide on ice, the glide's speed band under a
// leaf parachute, and the steering input turned into speed and direction relative to the camera.
#include "objects/obj_player/hero.h"

#include <algorithm>

// Stage 4: ground speed.
void Hero_GroundSpeed(QXObjectBase* self)
{
    const double lag = Game_GlobalReal(gv::lag);
    if (Game_True(Game_Instance(self, iv::parachute_mode))) {
        Game_SetBuiltinReal(self, bv::friction, 0);
        const double speed = Game_BuiltinReal(self, bv::speed);
        Game_SetBuiltinReal(self, bv::speed, Game_AtMost(speed, 1.5 * lag) ? 1.5 * lag : speed * (1 - 0.04 * lag));
        if (Game_Greater(Game_BuiltinReal(self, bv::speed), 3.5 * lag))
            Game_SetBuiltinReal(self, bv::speed, 3.5 * lag);
    } else if (Game_True(Game_Instance(self, iv::on_ice))) {
        // In the air over ice the slide keeps its speed and friction.
        if (Game_Equal(Game_InstanceReal(self, iv::z), Game_InstanceReal(self, iv::fall_to))) {
            Game_SetBuiltinReal(self, bv::friction, 0);
            const double kept = std::min(Game_InstanceReal(self, iv::ice_speed_multiplier) * (1 - 0.04 * lag), 1.0);
            Game_SetInstanceReal(self, iv::ice_speed_multiplier, kept);
            Game_SetBuiltinReal(self, bv::speed, Game_InstanceReal(self, iv::base_speed) * lag * kept);
        }
    } else {
        Game_SetBuiltinReal(self, bv::friction, 1 * lag);
    }
}

// Stage 5: steering, when there is input. Forward input moves along the camera's yaw; a glide
// only turns with the sideways input and is slower unless pushed forward.
void Hero_Steering(QXObjectBase* self, QXObjectBase* other)
{
    const double control = Game_InstanceReal(self, iv::control_speed);
    if (Game_Equal(control, 0))
        return;
    const double lag = Game_GlobalReal(gv::lag);
    const bool gliding = Game_True(Game_Instance(self, iv::parachute_mode));
    const double forward = Game_InstanceReal(self, iv::forward), sideways = Game_InstanceReal(self, iv::sideways);
    if (gliding) {
        Game_SetBuiltinReal(self, bv::direction, Game_BuiltinReal(self, bv::direction) - 2 * sideways);
    } else {
        const double input = Game_NativeReal(bn::point_direction, self, other, {0, 0, sideways, -forward});
        Game_SetInstanceReal(self, iv::control_direction, input);
        Game_SetBuiltinReal(self, bv::direction, input + Hero_CameraGet(self, iv::camera_direction) - 90);
    }
    const double c = std::clamp(control, -1.0, 1.0);
    const double full = gliding && Game_AtMost(forward, 0) ? 1.5 : 3.5;
    Game_SetBuiltinReal(self, bv::speed, c * full * lag);
    Game_SetInstanceReal(self, iv::base_speed, c * full);
    Game_SetInstanceReal(self, iv::ice_speed_multiplier, 1);
}
