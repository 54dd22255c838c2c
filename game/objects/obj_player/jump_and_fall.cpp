// game/objects/obj_player/jump_and_fall.cpp: the hero's height (End Step stages 6 to 9): the small
// hop of every stride with its touchdown sound and snow track, the jump's eased rise toward its
// target height cut short by a ceiling, the fall under growing gravity (a quarter of it under a
// leaf parachute), the landing on the floor the collisions found, and the landing squash.
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"

namespace {
// Adds to a variable of the hero.
void Add(QXObjectBase* self, int32_t slot, double amount) { Game_SetInstanceReal(self, slot, Game_InstanceReal(self, slot) + amount); }

// Whether the hero walks under input.
bool Walking(QXObjectBase* self)
{
    return !Game_Equal(Game_BuiltinReal(self, bv::speed), 0) && !Game_Equal(Game_InstanceReal(self, iv::control_speed), 0);
}

// Stage 6: the walking hop; its touchdown on the way down makes the stride's sound and track.
void Hop(QXObjectBase* self, QXObjectBase* other, double lag)
{
    if (!Game_Equal(Game_BuiltinReal(self, bv::speed), 0))
        Game_SetInstanceReal(self, iv::hopping, 1);
    if (!Game_True(Game_Instance(self, iv::hopping)) || !Game_Equal(Game_InstanceReal(self, iv::jump_or_fall), 0))
        return;
    if (Walking(self)) {
        if (Game_Equal(Game_InstanceReal(self, iv::hop_up_or_down), 0)) {
            Game_SetInstanceReal(self, iv::hop_up_or_down, 1);
            Hero_SnowTrack(self, other);
        }
    } else {
        const double spot = Game_InstanceReal(self, iv::hop_spot);
        if (Game_AtLeast(spot, -0.2) && Game_AtMost(spot, 0.2)) {
            for (int32_t slot : {iv::hop_up_or_down, iv::hop_spot, iv::z_hop, iv::hopping})
                Game_SetInstanceReal(self, slot, 0);
        } else {
            Game_SetInstanceReal(self, iv::hop_up_or_down, Game_Less(spot, 0) ? 1 : -1);
        }
    }
    const double phase = Game_InstanceReal(self, iv::hop_up_or_down);
    if (Game_Equal(phase, 1)) {
        Add(self, iv::hop_spot, 0.2 * lag);
        Add(self, iv::z_hop, 0.8 * lag);
        if (Game_Greater(Game_InstanceReal(self, iv::hop_spot), 1))
            Game_SetInstanceReal(self, iv::hop_up_or_down, -1);
    } else if (Game_Equal(phase, -1)) {
        Add(self, iv::hop_spot, -0.2 * lag);
        Add(self, iv::z_hop, -0.8 * lag);
        if (Game_AtMost(Game_InstanceReal(self, iv::hop_spot), 0) && !Game_True(Game_Instance(self, iv::played_hop_sound))) {
            const bool ice = Game_True(Game_Instance(self, iv::on_ice)) && Game_AtLeast(Game_BuiltinReal(self, bv::speed), 0.2);
            Hero_TouchdownSound(self, other, ice);
            Game_SetInstanceReal(self, iv::played_hop_sound, 1);
            Hero_SnowTrack(self, other);
        }
        if (Game_Less(Game_InstanceReal(self, iv::hop_spot), -0.5)) {
            Game_SetInstanceReal(self, iv::hop_up_or_down, 1);
            Game_SetInstanceReal(self, iv::played_hop_sound, 0);
        }
    }
}

// A jump starts: it counts on the HUD and, at most once per six steps, makes its sound and track.
void JumpStart(QXObjectBase* self, QXObjectBase* other)
{
    Game_SetInstanceReal(self, iv::jump_or_fall, 1);
    GameValue count;
    Game_GetTargetSlot(kObjHud, iv::jump_count, count.p());
    if (Game_Holds(count.p())) {
        GameValue more(rvalue_real(count.p()) + 1);
        Game_SetTargetSlot(kObjHud, iv::jump_count, more.p());
    }
    if (!Game_True(Game_Instance(self, iv::can_play_jump_sound)))
        return;
    Game_SetInstanceReal(self, iv::can_play_jump_sound, 0);
    Hero_SnowTrack(self, other);
    Game_SetBuiltinReal(self, bv::alarm, 6, 1);
    if (Game_Greater(Game_GlobalReal(gv::effects_vol), 0)) {
        const double r = Game_NativeReal(bn::random, self, other, {100});
        Hero_Play(self, other, Game_Greater(r, 50) ? kSndJump : kSndJump2, false);
    }
}

// Stage 7: jump start, rise toward 48 + boost x 32 / 3 (a fifth of the way a step) until the
// ceiling or six short of the target, then the fall.
void JumpAndFall(QXObjectBase* self, QXObjectBase* other, double lag)
{
    if (!Game_True(Game_Instance(self, iv::jumping)))
        return;
    Game_SetInstanceReal(self, iv::landing_animation, 0);
    if (Game_Equal(Game_InstanceReal(self, iv::jump_or_fall), 0))
        JumpStart(self, other);
    const double phase = Game_InstanceReal(self, iv::jump_or_fall);
    if (Game_Equal(phase, 1)) {
        const double target = 48 + Game_InstanceReal(self, iv::boost) * 32 / 3;
        const double zJump = Game_InstanceReal(self, iv::z_jump);
        const double rise = (target - zJump) / 5 * lag;
        const bool ceiling = Game_AtLeast(Game_InstanceReal(self, iv::z2), Game_InstanceReal(self, iv::hit_above) - rise);
        if (!ceiling && Game_Less(zJump, target - 6)) {
            Add(self, iv::z, rise);
            Add(self, iv::z_jump, rise);
            if (Game_Less(Game_InstanceReal(self, iv::hop_spot), 1))
                Add(self, iv::hop_spot, 0.2 * lag);
        } else {
            if (ceiling && Game_Greater(Game_GlobalReal(gv::effects_vol), 0))
                Hero_Play(self, other, kSndCeilingHit, false);
            Game_SetInstanceReal(self, iv::jump_or_fall, -1);
            Game_SetInstanceReal(self, iv::fall_gravity, 0);
        }
    } else if (Game_Equal(phase, -1) && Game_Equal(Game_InstanceReal(self, iv::move_to_object), -1)) {
        double gravity = Game_InstanceReal(self, iv::fall_gravity) + 0.35 * lag;
        if (Game_Greater(gravity, 5))
            gravity = 5;
        Game_SetInstanceReal(self, iv::fall_gravity, gravity);
        const double drop = Game_True(Game_Instance(self, iv::parachute_mode)) ? gravity * 0.25 * lag : gravity * lag;
        Add(self, iv::z, -drop);
        Add(self, iv::z_jump, -drop);
        Game_SetInstanceReal(self, iv::boost, 0);
        if (Game_Greater(Game_InstanceReal(self, iv::hop_spot), 0))
            Add(self, iv::hop_spot, -0.2 * lag);
    }
}

// Stage 8: a hero in the air at or below its floor lands (with sound and track after a fall); a
// hero on the ground whose floor dropped away starts to fall, silently and uncounted.
void Landing(QXObjectBase* self, QXObjectBase* other)
{
    const double fallTo = Game_InstanceReal(self, iv::fall_to);
    if (Game_True(Game_Instance(self, iv::jumping)) && Game_AtMost(Game_InstanceReal(self, iv::z), fallTo)) {
        Game_SetInstanceReal(self, iv::fall_gravity, 0);
        Game_SetInstanceReal(self, iv::current_teleporter, -1);
        Game_SetInstanceReal(self, iv::parachute_mode, 0);
        if (Game_Equal(Game_InstanceReal(self, iv::jump_or_fall), -1)) {
            Hero_SnowTrack(self, other);
            const bool ice = Game_True(Game_Instance(self, iv::on_ice));
            if (ice)
                Game_SetInstanceReal(self, iv::should_slide, 1);
            Hero_TouchdownSound(self, other, ice);
        }
        Game_SetInstanceReal(self, iv::z, fallTo);
        for (int32_t slot : {iv::z_jump, iv::jump_or_fall, iv::jumping})
            Game_SetInstanceReal(self, slot, 0);
        Game_SetInstanceReal(self, iv::landing_animation, 1);
        Game_SetInstanceReal(self, iv::landing_animation_up, -1);
        Game_SetInstanceReal(self, iv::hop_spot, 0);
        Game_SetInstanceReal(self, iv::boost, 0);
        if (Game_True(Game_Instance(self, iv::above_flower)))
            Game_NativeReal(bn::event_user, self, other, {0});
    }
    if (!Game_True(Game_Instance(self, iv::jumping)) && Game_Greater(Game_InstanceReal(self, iv::z), Game_InstanceReal(self, iv::fall_to))) {
        Game_SetInstanceReal(self, iv::jumping, 1);
        Game_SetInstanceReal(self, iv::jump_or_fall, -1);
        Game_SetInstanceReal(self, iv::landing_animation, 0);
    }
}

// Stage 9: the landing squash (down to -0.5, back to 0; walking ends it), the hop bounds and z2.
void Squash(QXObjectBase* self, double lag)
{
    if (Game_True(Game_Instance(self, iv::landing_animation))) {
        if (Walking(self)) {
            for (int32_t slot : {iv::z_hop, iv::hop_spot, iv::landing_animation, iv::landing_animation_up})
                Game_SetInstanceReal(self, slot, 0);
        } else {
            Game_SetInstanceReal(self, iv::z_hop, 0);
            const double up = Game_InstanceReal(self, iv::landing_animation_up), spot = Game_InstanceReal(self, iv::hop_spot);
            if (Game_Equal(up, -1)) {
                if (Game_Greater(spot, -0.5))
                    Game_SetInstanceReal(self, iv::hop_spot, spot - 0.2 * lag);
                else
                    Game_SetInstanceReal(self, iv::landing_animation_up, 1);
            } else if (Game_Equal(up, 1)) {
                if (Game_Less(spot, 0)) {
                    Game_SetInstanceReal(self, iv::hop_spot, spot + 0.2 * lag);
                } else {
                    for (int32_t slot : {iv::hop_spot, iv::landing_animation, iv::landing_animation_up})
                        Game_SetInstanceReal(self, slot, 0);
                }
            }
        }
    }
    const double zHop = Game_InstanceReal(self, iv::z_hop);
    if (Game_Greater(zHop, 5.8))
        Game_SetInstanceReal(self, iv::hop_up_or_down, -1);
    if (Game_Less(zHop, -3.8))
        Game_SetInstanceReal(self, iv::hop_up_or_down, 1);
    Game_SetInstanceReal(self, iv::z2, Game_InstanceReal(self, iv::z) + 16);
}
}  // namespace

// Stages 6 to 9.
void Hero_Vertical(QXObjectBase* self, QXObjectBase* other)
{
    const double lag = Game_GlobalReal(gv::lag);
    Hop(self, other, lag);
    JumpAndFall(self, other, lag);
    Landing(self, other);
    Squash(self, lag);
}
