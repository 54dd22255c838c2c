// game/scripts/player_input/scr_input_cam_snap.cpp: scr_input_cam_snap: the device of a player
// snapping the camera behind the hero (pressed this step), or -1; keys first, then the pads.
#include "framework/game_assets.h"
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_cam_snap(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                      RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_input_cam_snap", 0);
    // Follows the same path as PlayerInput_Move, keys before pads, but asks for new presses
    // instead of held keys, so holding the key does not snap again on each step.
    const PlayerAssign a = PlayerInput_Assign(argc, args);
    bool pressed = false;
    // Key 99 and the right click count only on the whole keyboard. On the shared keyboard 99 is
    // already player 2's camera-right key, so neither half lists it here.
    if (!a.two || (a.Player1() && Game_Equal(a.gp1, kDeviceKeyboard)))
        pressed = PlayerInput_Keys(self, other, {99, 82, 70, 88}, true) || PlayerInput_RightClickPressed(self, other);
    double device = pressed ? kDeviceKeyboard : kDeviceNone;
    if (a.two && a.Player1() && Game_Equal(a.gp1, kDeviceLeftKeys) && PlayerInput_Keys(self, other, {82, 70}, true)) {
        pressed = true;
        device = kDeviceLeftKeys;
    }
    if (a.two && a.Player2() && Game_Equal(a.gp2, kDeviceRightKeys) && PlayerInput_Keys(self, other, {107, 109}, true)) {
        pressed = true;
        device = kDeviceRightKeys;
    }
    if (!pressed && Game_Greater(PlayerInput_PadSlots(), 0) && !(a.two && Game_Equal(a.gp2, kDeviceRightKeys))) {
        const double slot = PlayerInput_Scan(self, other, a, {gv::gp_stickl_2, gv::gp_stickr_2}, true);
        if (slot >= 0) {
            pressed = true;
            device = slot;
        }
    } else {
        PlayerInput_SetPadMode(0);
    }
    // The last tutorial step is written out because its outcome depends on the mode, which
    // PlayerInput_Tutorial's single target cannot express. From position 3, two-player mode ends
    // that player's tutorial at -1, while a single player goes to 4 and auto_dismiss is set to
    // 150.
    if (pressed && rvalue_real(Game_Global(gv::hud_exists)) > 0.5) {
        if ((!a.two || Game_Equal(device, a.gp1)) && Game_Equal(PlayerInput_TutorialSpot(0), 3)) {
            if (a.two) {
                PlayerInput_SetTutorialSpot(0, -1);
            } else {
                PlayerInput_SetTutorialSpot(0, 4);
                GameValue wait(150.0);
                Game_SetTargetSlot(kObjHud, iv::auto_dismiss, wait.p());
            }
        } else if (a.two && Game_Equal(device, a.gp2) && Game_Equal(PlayerInput_TutorialSpot(1), 3)) {
            PlayerInput_SetTutorialSpot(1, -1);
        }
    }
    rvalue_set_real(result, device);
    return result;
}
