// game/scripts/player_input/scr_input_perform_action.cpp: scr_input_perform_action: one step of an
// on-screen control's action (its index) for the heroes or cameras whose player owns the device:
// steering, jump, camera turn and snap, or pause; in the model viewer the side and turn controls
// turn the viewer's camera.
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"
#include "scripts/player_input/player_input.h"

#include "core/refarray.h"

namespace {
// Turns an on-screen control's index into changes on heroes and cameras. Steering and jumping
// write to the heroes, camera turns and snaps to the cameras, and in both cases only where
// scr_is_correct_device matches the instance's player to the device passed in. Steering hands the
// camera back to following the hero, while a manual turn takes it away. In the model viewer room
// the side and turn controls move the viewer's camera and skip the ownership test.
constexpr int32_t kObjModelViewer = 9;
// The values are compared with the control's index variable, so the order is fixed by the
// controls: kPause is 5 and kSnap is 8.
enum Action { kLeft = 0, kRight, kForward, kBackward, kJump, kPause, kCamLeft, kCamRight, kSnap };

// One turn step of player p (1 or 2) in degrees.
double TurnStep(double p)
{
    // Player 2 reads entry 1. The clamp keeps a player of 0, which Cameras passes when the hero's
    // player can't be read, on entry 0 and not -1. With lag 1, cam_invert 1 and cam_manual_speed
    // 0.5 the step is 2.5 degrees; a negative cam_invert reverses it.
    const int32_t e = int32_t(p) - 1 < 0 ? 0 : int32_t(p) - 1;
    return 5 * Game_GlobalReal(gv::lag) * rvalue_real(rvalue_array_ref(Game_Global(gv::cam_invert), e)) *
           rvalue_real(rvalue_array_ref(Game_Global(gv::cam_manual_speed), e));
}

bool Owns(QXObjectBase* self, QXObjectBase* other, double player, double device)
{
    GameValue p(player), d(device);
    return Game_ScriptReal(cll_Script_scr_is_correct_device, self, other, {p.p(), d.p()}) > 0.5;
}

// The hero's camera: follow the hero again, no snap.
void Follow(QXObjectBase* hero)
{
    // Undoes the 0 that a manual camera turn leaves in move_to_players_direction, so steering
    // brings the camera back behind the hero's control.
    Hero_CameraSet(hero, iv::move_to_players_direction, 1);
    Hero_CameraSet(hero, iv::snap_cam, 0);
}

// Runs body(hero) for every hero whose player owns the device.
template <class Body>
void Heroes(QXObjectBase* self, QXObjectBase* other, double device, Body body)
{
    Game_With(kObjPlayer, self, other, [&](QXObjectBase* hero, QXObjectBase* o) {
        if (Owns(hero, o, Game_InstanceReal(hero, iv::player), device))
            body(hero);
    });
}

// Runs body(camera, hero) for every camera whose hero's player owns the device.
template <class Body>
void Cameras(QXObjectBase* self, QXObjectBase* other, double device, Body body)
{
    Game_With(kObjProjection, self, other, [&](QXObjectBase* cam, QXObjectBase* o) {
        GameValue player;
        Game_GetTargetSlot(int32_t(Game_InstanceReal(cam, iv::my_player)), iv::player, player.p());
        // A player of 0 matches no device in two-player mode, but still passes for a single
        // player, where ownership is not compared. The body receives this number because TurnStep
        // needs it.
        const double p = Game_Holds(player.p()) ? rvalue_real(player.p()) : 0;
        if (Owns(cam, o, p, device))
            body(cam, p);
    });
}

// The model viewer's camera turned by t.
void TurnViewer(double t)
{
    GameValue dir;
    Game_GetTargetSlot(kObjModelViewer, iv::camera_direction, dir.p());
    GameValue turned(rvalue_real(dir.p()) + t);
    Game_SetTargetSlot(kObjModelViewer, iv::camera_direction, turned.p());
}
}  // namespace

// (device) -> 0; self is the control.
RValue* cll_Script_scr_input_perform_action(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                            RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_input_perform_action", 0);
    Game_ResultZero(result);
    // The pause control stops here too once the game is paused, so this script can start a pause
    // but not end one.
    if (Game_InstanceReal(self, iv::disabled) > 0.5 || Game_GlobalReal(gv::pause) > 0.5)
        return result;
    const double device = rvalue_real(Game_Arg(argc, args, 0));
    const double index = Game_InstanceReal(self, iv::index);
    const bool viewer = Game_Equal(Game_BuiltinReal(self, bv::room), kRoomModelViewer);
    const auto is = [index](Action a) { return Game_Equal(index, a); };
    if (is(kLeft) || is(kRight)) {
        const double side = is(kLeft) ? -1 : 1;
        if (viewer) {
            // Left has side -1, so the viewer turns by plus one step, the same direction as
            // kCamLeft below.
            TurnViewer(-side * TurnStep(1));
            return result;
        }
        Heroes(self, other, device, [side](QXObjectBase* hero) {
            Game_SetInstanceReal(hero, iv::sideways, side);
            Game_SetInstanceReal(hero, iv::control_speed, 1);
            Follow(hero);
        });
    } else if (is(kForward) || is(kBackward)) {
        const double ahead = is(kForward) ? 1 : -1;
        Heroes(self, other, device, [ahead](QXObjectBase* hero) {
            Game_SetInstanceReal(hero, iv::control_speed, 1);
            Game_SetInstanceReal(hero, iv::forward, ahead);
            Follow(hero);
        });
    } else if (is(kJump)) {
        Heroes(self, other, device, [](QXObjectBase* hero) {
            // A jump starts only when neither flag is set, so keeping the control held does not
            // start another one.
            if (!(Game_InstanceReal(hero, iv::jumping) > 0.5) && !(Game_InstanceReal(hero, iv::was_pressing_jump) > 0.5)) {
                Game_SetInstanceReal(hero, iv::was_pressing_jump, 1);
                Game_SetInstanceReal(hero, iv::jumping, 1);
                Hero_CameraSet(hero, iv::move_to_players_direction, 1);
            }
            // This has to be tested before pressing_jump is set to 1 below, which would wipe out
            // the -1 it looks for.
            if (Game_Equal(Game_InstanceReal(hero, iv::pressing_jump), -1))
                Game_SetInstanceReal(hero, iv::can_release_parachute, 1);
            Game_SetInstanceReal(hero, iv::pressing_jump, 1);
        });
    } else if (is(kCamLeft) || is(kCamRight)) {
        const double side = is(kCamLeft) ? 1 : -1;  // left adds the turn, right takes it away
        if (viewer) {
            TurnViewer(side * TurnStep(1));
            return result;
        }
        Cameras(self, other, device, [side](QXObjectBase* cam, double p) {
            GameValue hero;
            rvalue_assign(hero.p(), Game_Instance(cam, iv::my_player));
            bool gliding = false;
            // While the hero glides, the turn controls steer it: kCamLeft has side 1 and gives
            // sideways -1, just as kLeft does. The camera then keeps its direction, because the
            // flag set in here makes the outer body return early.
            Game_With(int32_t(rvalue_real(hero.p())), cam, cam, [&](QXObjectBase* s, QXObjectBase*) {
                gliding = Game_InstanceReal(s, iv::parachute_mode) > 0.5;
                if (gliding) {
                    Game_SetInstanceReal(s, iv::sideways, -side);
                    Game_SetInstanceReal(s, iv::control_speed, 1);
                    Follow(s);
                }
            });
            if (gliding)
                return;
            Game_SetInstanceReal(cam, iv::camera_direction, Game_InstanceReal(cam, iv::camera_direction) + side * TurnStep(p));
            // Following and snapping are both switched off so that the direction just set stays
            // the player's choice until steering, a new jump or a snap turns following on again.
            Game_SetInstanceReal(cam, iv::move_to_players_direction, 0);
            Game_SetInstanceReal(cam, iv::snap_cam, 0);
        });
    } else if (is(kSnap)) {
        Cameras(self, other, device, [](QXObjectBase* cam, double) {
            Game_SetInstanceReal(cam, iv::move_to_players_direction, 1);
            Game_SetInstanceReal(cam, iv::snap_cam, 1);
        });
    } else if (is(kPause)) {
        // Pausing is not tied to a player, so the device is not checked here.
        Game_Script(cll_Script_scr_pause_game, self, other);
    }
    return result;
}
