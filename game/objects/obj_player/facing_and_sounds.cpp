// game/objects/obj_player/facing_and_sounds.cpp: the last End Step stages of the hero (10 to 17):
// the looping skate sound of a slide on ice, the drawn facing easing toward the motion, the camera
// update, the jump control's release (which may drop the parachute), the parachute loop with its
// fade, the glide's tilt, previous_direction, and the glide onto a leaf being picked up.
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"

#include <cmath>

namespace {
// audio_sound_gain_id_2(voice, gain, milliseconds).
void Gain(QXObjectBase* self, QXObjectBase* other, double voice, double gain, double time)
{
    GameValue v(voice), g(gain), t(time);
    Game_Script(cll_Script_audio_sound_gain_id_2, self, other, {v.p(), g.p(), t.p()});
}

// audio_stop_sound_id_2(voice).
void Stop(QXObjectBase* self, QXObjectBase* other, double voice)
{
    GameValue v(voice);
    Game_Script(cll_Script_audio_stop_sound_id_2, self, other, {v.p()});
}

// Stage 10: the skating loop plays while the hero slides on ice without input, as loud as the
// effects at walking speed and fading with the slide; otherwise it stops.
void IceSound(QXObjectBase* self, QXObjectBase* other, double lag, double effects)
{
    const double speed = Game_BuiltinReal(self, bv::speed);
    if (Game_Equal(Game_InstanceReal(self, iv::control_speed), 0) && !Game_Equal(speed, 0) && Game_True(Game_Instance(self, iv::on_ice))) {
        const double voice = Game_InstanceReal(self, iv::my_ice_sound);
        if (Game_Greater(effects, 0) && (Game_Equal(voice, -1) || !Hero_Playing(self, other, voice)))
            Game_SetInstanceReal(self, iv::my_ice_sound, Hero_Play(self, other, kSndIceSkate, true));
        Gain(self, other, Game_InstanceReal(self, iv::my_ice_sound), effects * speed / (3.5 * lag), 0);
    } else {
        const double voice = Game_InstanceReal(self, iv::my_ice_sound);
        if (!Game_Equal(voice, -1) && Hero_Playing(self, other, voice))
            Stop(self, other, voice);
    }
    const double voice = Game_InstanceReal(self, iv::my_ice_sound);
    if (!Game_Equal(voice, -1) && !Hero_Playing(self, other, voice))
        Gain(self, other, voice, effects, 0);
}

// Stage 11: the drawn facing covers a fifth of the remaining turn a step, the short way round,
// and snaps within 0.05 degrees; gliding faces the motion at once.
void Facing(QXObjectBase* self, QXObjectBase* other, double lag)
{
    const double direction = Game_BuiltinReal(self, bv::direction);
    if (Game_True(Game_Instance(self, iv::parachute_mode))) {
        Game_SetInstanceReal(self, iv::animate_direction, direction);
        return;
    }
    const double facing = Game_InstanceReal(self, iv::animate_direction);
    const double d = Game_CallNumbers(bf::angle_difference, self, other, {direction, facing});
    Game_SetInstanceReal(self, iv::animate_direction, Game_Greater(std::fabs(d), 0.05) ? facing + d / 5 * lag : direction);
}

// Stage 12: the chase camera's update, unless a pushable block took it over this step.
void CameraUpdate(QXObjectBase* self, QXObjectBase* other)
{
    if (!Game_True(Game_Instance(self, iv::update_cam)))
        return;
    Game_With(int32_t(Game_InstanceReal(self, iv::my_projection)), self, other,
              [](QXObjectBase* s, QXObjectBase* o) { Game_NativeReal(bn::event_user, s, o, {0}); });
}

// Stage 13: pressing_jump runs 1 (active this step), 0, -1 (let go); letting go drops a parachute
// taken with a fresh press.
void JumpRelease(QXObjectBase* self)
{
    if (Game_Equal(Game_InstanceReal(self, iv::pressing_jump), 0)) {
        Game_SetInstanceReal(self, iv::pressing_jump, -1);
        if (Game_True(Game_Instance(self, iv::can_release_parachute))) {
            Game_SetInstanceReal(self, iv::can_release_parachute, 0);
            Game_SetInstanceReal(self, iv::parachute_mode, 0);
        }
    }
    if (Game_Equal(Game_InstanceReal(self, iv::pressing_jump), 1))
        Game_SetInstanceReal(self, iv::pressing_jump, 0);
}

// Stage 14: the parachute loop starts with the glide, fades out over 60 / lag milliseconds after
// it, and is stopped (its gain reset for the next voice) once the fade has reached silence.
void ParachuteSound(QXObjectBase* self, QXObjectBase* other, double lag, double effects)
{
    if (!Game_Greater(effects, 0))
        return;
    const double voice = Game_InstanceReal(self, iv::my_parachute_sound);
    if (Game_True(Game_Instance(self, iv::parachute_mode))) {
        if (Game_Equal(voice, -1))
            Game_SetInstanceReal(self, iv::my_parachute_sound, Hero_Play(self, other, kSndParachute, true));
    } else if (!Game_Equal(voice, -1)) {
        Gain(self, other, voice, 0, 60 / lag);
    }
    const double now = Game_InstanceReal(self, iv::my_parachute_sound);
    if (Game_Equal(now, -1))
        return;
    GameValue v(now);
    if (Game_Equal(Game_ScriptReal(cll_Script_audio_sound_get_gain_id_2, self, other, {v.p()}), 0)) {
        Stop(self, other, now);
        Gain(self, other, now, effects, 0);
    }
}

// Stage 15: the glide's tilt follows 15 x the input in steps of 3 x lag, each test on the values
// the one before left.
void GlideTilt(QXObjectBase* self, double lag)
{
    if (!Game_True(Game_Instance(self, iv::parachute_mode)) || !Game_Equal(Game_InstanceReal(self, iv::move_to_object), -1))
        return;
    const double forward = Game_InstanceReal(self, iv::forward), sideways = Game_InstanceReal(self, iv::sideways);
    const struct {
        int32_t slot;
        double input;
    } axes[2] = {{iv::parachute_y, forward}, {iv::parachute_x, sideways}};
    for (const auto& a : axes) {
        if (Game_Less(a.input, Game_InstanceReal(self, a.slot) / 15))
            Game_SetInstanceReal(self, a.slot, Game_InstanceReal(self, a.slot) - 3 * lag);
        if (Game_Greater(a.input, Game_InstanceReal(self, a.slot) / 15))
            Game_SetInstanceReal(self, a.slot, Game_InstanceReal(self, a.slot) + 3 * lag);
    }
}

// One coordinate closing in on the leaf's by 2 x lag, or taking it when that close.
double Toward(double from, double to, double lag)
{
    if (Game_Greater(std::fabs(from - to), 2 * lag))
        return from - (from > to ? 1 : from < to ? -1 : 0) * 2 * lag;
    return to;
}

// Stage 17: the hero glides onto the leaf parachute it picks up, each axis on its own, standing
// still meanwhile, and takes the leaf's place once within 2 x lag of it.
void GlideToLeaf(QXObjectBase* self, QXObjectBase* other, double lag)
{
    const double leaf = Game_InstanceReal(self, iv::move_to_object);
    if (Game_Equal(leaf, -1))
        return;
    double mx = 0, my = 0, mz = 0;
    bool found = false;
    Game_With(int32_t(leaf), self, other, [&](QXObjectBase* m, QXObjectBase*) {
        mx = Game_BuiltinReal(m, bv::x);
        my = Game_BuiltinReal(m, bv::y);
        mz = Game_InstanceReal(m, iv::z);
        found = true;
    });
    if (!found)
        return;
    Game_SetBuiltinReal(self, bv::x, Toward(Game_BuiltinReal(self, bv::x), mx, lag));
    Game_SetBuiltinReal(self, bv::y, Toward(Game_BuiltinReal(self, bv::y), my, lag));
    Game_SetInstanceReal(self, iv::z, Toward(Game_InstanceReal(self, iv::z), mz, lag));
    Game_SetBuiltinReal(self, bv::speed, 0);
    const double distance = Game_CallNumbers(bf::point_distance_3d, self, other,
                                             {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z), mx, my, mz});
    if (Game_Less(distance, 2 * lag)) {
        Game_SetBuiltinReal(self, bv::x, mx);
        Game_SetBuiltinReal(self, bv::y, my);
        Game_SetInstanceReal(self, iv::z, mz);
        Game_SetInstanceReal(self, iv::move_to_object, -1);
    }
}
}  // namespace

// Stages 10 to 17.
void Hero_Finish(QXObjectBase* self, QXObjectBase* other)
{
    const double lag = Game_GlobalReal(gv::lag), effects = Game_GlobalReal(gv::effects_vol);
    IceSound(self, other, lag, effects);
    Facing(self, other, lag);
    CameraUpdate(self, other);
    JumpRelease(self);
    ParachuteSound(self, other, lag, effects);
    GlideTilt(self, lag);
    Game_SetInstanceReal(self, iv::previous_direction, Game_BuiltinReal(self, bv::direction));
    GlideToLeaf(self, other, lag);
}
