// game/objects/obj_player/pause_and_sticks.cpp: the first End Step stages of the hero: the scenery
// culling trigger, the pause hold that freezes the hero (position, alarms 1 and 3, and the speed
// it resumes with) while the game is paused, and this player's analogue sticks, which override the
// input of the Step phase and turn the camera with the right stick.
#include "framework/game_assets.h"
#include "framework/neighbour_scripts.h"
#include "objects/obj_player/hero.h"

#include <algorithm>
#include <cmath>

namespace {
// old_alarm[n] as a number.
double OldAlarm(QXObjectBase* self, int32_t n)
{
    GameValue v;
    rvalue_assign(v.p(), rvalue_array_ref(Game_Instance(self, iv::old_alarm), n));
    return rvalue_real(v.p());
}

// Element i of a global array as a value.
void GlobalElement(int32_t slot, int32_t i, RValue* out) { rvalue_assign(out, rvalue_array_ref(Game_Global(slot), i)); }

// The axis of a gamepad slot whose number a per-slot role table gives.
double Axis(QXObjectBase* self, QXObjectBase* other, int32_t slot, int32_t table)
{
    GameValue pad{double(slot)}, axis;
    GlobalElement(table, slot, axis.p());
    return Game_ScriptReal(g_NeighbourScripts.gamepad_axis_value, self, other, {pad.p(), axis.p()});
}

// Moves tutorial message from to the next one on this player's HUD spot.
void TutorialStep(QXObjectBase* self, double from)
{
    const int32_t spot = int32_t(Game_InstanceReal(self, iv::player)) - 1;
    GameValue spots, current;
    Game_GetTargetSlot(kObjHud, iv::tutorial_spot, spots.p());
    if (rvalue_kind(spots.p()) != VALUE_ARRAY)
        return;  // no HUD, or one without its tutorial messages
    Game_GetTargetSlot(kObjHud, iv::tutorial_spot, current.p(), spot);
    if (!Game_Holds(current.p()) || !Game_Equal(rvalue_real(current.p()), from))
        return;
    GameValue next(from + 1);
    Game_SetTargetSlot(kObjHud, iv::tutorial_spot, next.p(), spot);
}

// The camera swings back behind the hero (1) or keeps the direction the player gave it (0).
void CameraFollows(QXObjectBase* self, double follow)
{
    Hero_CameraSet(self, iv::move_to_players_direction, follow);
    Hero_CameraSet(self, iv::snap_cam, 0);
}

// Element player - 1 of a per-player global array as a number.
double PlayerSetting(QXObjectBase* self, int32_t table)
{
    GameValue v;
    GlobalElement(table, int32_t(Game_InstanceReal(self, iv::player)) - 1, v.p());
    return rvalue_real(v.p());
}

// One gamepad slot of this player: its left stick steers when deflected, its right stick turns
// the camera (or steers sideways while gliding).
void Pad(QXObjectBase* self, QXObjectBase* other, int32_t slot)
{
    const double lh = Axis(self, other, slot, gv::gp_axislh_2);
    const double lv = Axis(self, other, slot, gv::gp_axislv_2);
    const double rh = Axis(self, other, slot, gv::gp_axisrh_2);
    const bool gliding = Game_True(Game_Instance(self, iv::parachute_mode));
    if (Game_Greater(std::fabs(lh), 0.34) || Game_Greater(std::fabs(lv), 0.34) || (gliding && Game_Greater(std::fabs(rh), 0.34))) {
        Game_SetInstanceReal(self, iv::forward, -lv);
        if (gliding && Game_Greater(std::fabs(rh), 0.14))
            Game_SetInstanceReal(self, iv::sideways, rh);
        else if (Game_Greater(std::fabs(lh), 0.14))
            Game_SetInstanceReal(self, iv::sideways, (lh - (lh > 0 ? 1 : lh < 0 ? -1 : 0) * 0.14) * 1.16279069767442);
        rvalue_set_real(Game_Global(gv::gamepad_mode), 1);
        GameValue zero(0.0), h(lh), v(lv);
        Game_SetInstanceReal(self, iv::control_speed, std::max(Game_CallReal(bf::point_distance, self, other, {zero.p(), zero.p(), h.p(), v.p()}), 0.025));
        CameraFollows(self, 1);
        TutorialStep(self, 0);
    }
    if (!gliding && Game_Greater(std::fabs(rh), 0.34)) {
        const double turn = rh * 4 * Game_GlobalReal(gv::lag) * PlayerSetting(self, gv::cam_invert) * PlayerSetting(self, gv::cam_manual_speed);
        Hero_CameraSet(self, iv::camera_direction, Hero_CameraGet(self, iv::camera_direction) - turn);
        CameraFollows(self, 0);
        TutorialStep(self, 2);
    }
}
}  // namespace

// Stage 1: every other step player 1's hero runs the cameras' culling pass, paused or not.
void Hero_CullingTrigger(QXObjectBase* self, QXObjectBase* other)
{
    if (Game_True(Game_Instance(self, iv::can_deactivate)) && Game_True(Game_Global(gv::is_odd_step)))
        Game_Script(g_NeighbourScripts.deactivate_far_away_objects, self, other);
}

// Stage 2: the pause hold. The engine keeps counting alarms and moving the hero during a pause:
// alarms 1 and 3 are put back every step (unless about to fire or not running), the position is
// undone, and the speed of the pause's first step is given back when play resumes.
bool Hero_PauseHold(QXObjectBase* self)
{
    if (!Game_True(Game_Global(gv::pause))) {
        Game_SetInstanceReal(self, iv::just_paused, 0);
        const double saved = Game_InstanceReal(self, iv::unpause_speed);
        if (!Game_Equal(saved, -1000)) {
            Game_SetBuiltinReal(self, bv::speed, saved);
            Game_SetInstanceReal(self, iv::unpause_speed, -1000);
        }
        return false;
    }
    if (!Game_True(Game_Instance(self, iv::just_paused))) {
        Game_SetInstanceReal(self, iv::just_paused, 1);
        for (int32_t n : {1, 3})
            rvalue_set_real(array_lvalue(Game_Instance(self, iv::old_alarm), n), Game_BuiltinReal(self, bv::alarm, n));
    }
    for (int32_t n : {1, 3}) {
        const double old = OldAlarm(self, n);
        if (Game_Greater(old, 1))
            Game_SetBuiltinReal(self, bv::alarm, old, n);
    }
    if (Game_Equal(Game_InstanceReal(self, iv::unpause_speed), -1000))
        Game_SetInstanceReal(self, iv::unpause_speed, Game_BuiltinReal(self, bv::speed));
    Game_SetBuiltinReal(self, bv::x, Game_BuiltinReal(self, bv::xprevious));
    Game_SetBuiltinReal(self, bv::y, Game_BuiltinReal(self, bv::yprevious));
    return true;
}

// Stage 3: every gamepad slot that belongs to this player, in slot order (the last stick in use
// wins); without gamepad slots the last input counts as the keyboard's.
void Hero_Sticks(QXObjectBase* self, QXObjectBase* other)
{
    const double slots = Game_GlobalReal(gv::gamepad_devices);
    if (!Game_Greater(slots, 0)) {
        rvalue_set_real(Game_Global(gv::gamepad_mode), 0);
        return;
    }
    for (int32_t i = 0; Game_Less(i, slots); ++i) {
        GameValue player(Game_InstanceReal(self, iv::player)), pad{double(i)};
        if (Game_ScriptReal(g_NeighbourScripts.is_correct_device, self, other, {player.p(), pad.p()}) > 0.5)
            Pad(self, other, i);
    }
}
