// game/objects/obj_player/create.cpp: the hero's Create: every variable of its state at rest on
// the ground, its chase camera, and its first timers (the culling arm and the first blink).
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"

namespace {
// Sets each slot of a list to one value.
void SetAll(QXObjectBase* self, std::initializer_list<int32_t> slots, double value)
{
    for (int32_t slot : slots)
        Game_SetInstanceReal(self, slot, value);
}
}  // namespace

// Create.
void cll_Object_obj_player_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Create_0", 0);
    // The value comes before the index here, so this sets alarm 0 to one step.
    Game_SetBuiltinReal(self, bv::alarm, 1, 0);
    Game_SetInstanceReal(self, iv::can_deactivate, 0);
    Game_SetInstanceReal(self, iv::z, 0);
    // Squash keeps z2 at z + 16, so this matches z = 0 before the first End Step.
    Game_SetInstanceReal(self, iv::z2, 16);
    Game_SetBuiltinReal(self, bv::friction, 1);
    // With fall_to equal to z and jumping at 0, Landing neither lands the hero nor starts a fall.
    SetAll(self,
           {iv::hopping, iv::hop_up_or_down, iv::hop_spot, iv::z_hop, iv::jumping, iv::was_pressing_jump, iv::jump_or_fall,
            iv::z_jump, iv::landing_animation, iv::landing_animation_up, iv::fall_to},
           0);
    // JumpAndFall ends a rise once z2 reaches hit_above less that step's rise; from z2 = 16, 1000
    // leaves the jump free until a solid lowers it.
    Game_SetInstanceReal(self, iv::hit_above, 1000);
    SetAll(self, {iv::control_direction, iv::control_speed, iv::forward, iv::sideways, iv::animate_direction, iv::boost}, 0);
    Game_SetInstanceReal(self, iv::can_play_jump_sound, 1);
    SetAll(self, {iv::x_moving_platform, iv::y_moving_platform}, 0);

    const double camera = Game_NativeReal(bn::instance_create, self, other,
                                          {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), double(kObjProjection)});
    // This must come before Hero_CameraSet, which finds the camera through my_projection.
    Game_SetInstanceReal(self, iv::my_projection, camera);
    Hero_CameraSet(self, iv::my_player, Game_BuiltinReal(self, bv::id));

    // Player 1 owns view 0, since Draw compares view_current with player - 1.
    Game_SetInstanceReal(self, iv::player, 1);
    SetAll(self, {iv::fall_gravity, iv::on_ice, iv::played_hop_sound}, 0);
    Game_SetInstanceReal(self, iv::unpause_speed, -1000);
    Game_SetInstanceReal(self, iv::on_pushable, 0);
    // -1 means no voice: Hero_TouchdownSound stays silent and ParachuteSound starts no loop while
    // their slot holds anything else.
    SetAll(self, {iv::my_hop_sound, iv::my_ice_sound, iv::my_parachute_sound}, -1);
    Game_SetInstanceReal(self, iv::above_flower, 0);
    Game_SetInstanceReal(self, iv::update_cam, 1);
    Game_SetInstanceReal(self, iv::current_teleporter, -1);
    SetAll(self, {iv::should_slide, iv::parachute_mode}, 0);
    Game_SetInstanceReal(self, iv::pressing_jump, -1);
    SetAll(self, {iv::blink_frame, iv::blink_direction}, 0);
    // The first blink is timed in steps whatever the frame rate.
    Game_SetBuiltinReal(self, bv::alarm, 60 + Game_NativeReal(bn::random, self, other, {120}), 3);
    SetAll(self, {iv::parachute_x, iv::parachute_y}, 0);
    Game_SetInstanceReal(self, iv::previous_direction, Game_BuiltinReal(self, bv::direction));
    // -1 means no leaf is being approached; any other value suspends the fall in JumpAndFall and
    // the tilt in GlideTilt.
    Game_SetInstanceReal(self, iv::move_to_object, -1);
    Game_SetInstanceReal(self, iv::ice_speed_multiplier, 1);
    Game_SetInstanceReal(self, iv::base_speed, 0);
    Game_SetInstanceReal(self, iv::just_paused, 0);
    // Entries 1 and 3 share their indices with the alarms set by JumpStart and for the blink.
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::old_alarm), 1), 0);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::old_alarm), 3), 0);
}
