// game/scripts/player_input/scr_input_right.cpp: scr_input_right: the device of a player moving
// right (held), or -1. The pads come first here, and the half-keyboard keys name their device
// without counting as pressed (no touch hiding, no tutorial step).
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_right(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_input_right", 0);
    const PlayerAssign a = PlayerInput_Assign(argc, args);
    bool pressed = false;
    double device = kDeviceNone;
    if (Game_Greater(PlayerInput_PadSlots(), 0) && !(a.two && Game_Equal(a.gp2, kDeviceRightKeys))) {
        const double slot = PlayerInput_Scan(self, other, a, {gv::gp_padr_2});
        if (slot >= 0) {
            pressed = true;
            device = slot;
        }
    }
    if ((!pressed && !a.two) || (a.two && a.Player1() && Game_Equal(a.gp1, kDeviceKeyboard))) {
        pressed = PlayerInput_Keys(self, other, {39, 68, 102});
        if (pressed) {
            PlayerInput_SetPadMode(0);
            device = kDeviceKeyboard;
        }
    }
    if (a.two && a.Player1() && Game_Equal(a.gp1, kDeviceLeftKeys) && PlayerInput_Keys(self, other, {68}))
        device = kDeviceLeftKeys;
    if (a.two && a.Player2() && Game_Equal(a.gp2, kDeviceRightKeys) && PlayerInput_Keys(self, other, {39, 102}))
        device = kDeviceRightKeys;
    if (pressed) {
        PlayerInput_Tutorial(a, device, 0, 1);
        PlayerInput_HideTouch();
    }
    rvalue_set_real(result, device);
    return result;
}
