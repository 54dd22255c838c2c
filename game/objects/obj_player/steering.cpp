// game/objects/obj_player/steering.cpp: the hero's ground speed and steering (End Step stages 4
// and 5): friction on ordinary ground, the decaying slide on ice, the glide's speed band under a
// leaf parachute, and the steering input turned into speed and direction relative to the camera.
#include "objects/obj_player/hero.h"

#include <algorithm>

// Stage 4: ground speed.
void Hero_GroundSpeed(QXObjectBase* self)
{
    const double lag = Hero_Global(gv::lag);
    if (Game_True(Game_Instance(self, iv::parachute_mode))) {
        Hero_SetBuiltin(self, bv::friction, 0);
        const double speed = Hero_Builtin(self, bv::speed);
        Hero_SetBuiltin(self, bv::speed, Hero_AtMost(speed, 1.5 * lag) ? 1.5 * lag : speed * (1 - 0.04 * lag));
        if (Game_Greater(Hero_Builtin(self, bv::speed), 3.5 * lag))
            Hero_SetBuiltin(self, bv::speed, 3.5 * lag);
    } else if (Game_True(Game_Instance(self, iv::on_ice))) {
        // In the air over ice the slide keeps its speed and friction.
        if (Hero_Is(Hero_Get(self, iv::z), Hero_Get(self, iv::fall_to))) {
            Hero_SetBuiltin(self, bv::friction, 0);
            const double kept = std::min(Hero_Get(self, iv::ice_speed_multiplier) * (1 - 0.04 * lag), 1.0);
            Hero_Set(self, iv::ice_speed_multiplier, kept);
            Hero_SetBuiltin(self, bv::speed, Hero_Get(self, iv::base_speed) * lag * kept);
        }
    } else {
        Hero_SetBuiltin(self, bv::friction, 1 * lag);
    }
}

// Stage 5: steering, when there is input. Forward input moves along the camera's yaw; a glide
// only turns with the sideways input and is slower unless pushed forward.
void Hero_Steering(QXObjectBase* self, QXObjectBase* other)
{
    const double control = Hero_Get(self, iv::control_speed);
    if (Hero_Is(control, 0))
        return;
    const double lag = Hero_Global(gv::lag);
    const bool gliding = Game_True(Game_Instance(self, iv::parachute_mode));
    const double forward = Hero_Get(self, iv::forward), sideways = Hero_Get(self, iv::sideways);
    if (gliding) {
        Hero_SetBuiltin(self, bv::direction, Hero_Builtin(self, bv::direction) - 2 * sideways);
    } else {
        const double input = Game_NativeReal(bn::point_direction, self, other, {0, 0, sideways, -forward});
        Hero_Set(self, iv::control_direction, input);
        Hero_SetBuiltin(self, bv::direction, input + Hero_CameraGet(self, iv::camera_direction) - 90);
    }
    const double c = std::clamp(control, -1.0, 1.0);
    const double full = gliding && Hero_AtMost(forward, 0) ? 1.5 : 3.5;
    Hero_SetBuiltin(self, bv::speed, c * full * lag);
    Hero_Set(self, iv::base_speed, c * full);
    Hero_Set(self, iv::ice_speed_multiplier, 1);
}
