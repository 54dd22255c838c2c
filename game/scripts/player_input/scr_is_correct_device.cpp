// game/scripts/player_input/scr_is_correct_device.cpp: scr_is_correct_device: whether a device
// belongs to a player (always in single-player mode).
#include "scripts/player_input/player_input.h"

// (player, device) -> 1 or 0.
RValue* cll_Script_scr_is_correct_device(QXObjectBase*, QXObjectBase*, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_is_correct_device", 0);
    const PlayerAssign a = PlayerInput_Assign(argc, args);
    const double device = rvalue_real(Game_Arg(argc, args, 1));
    bool yes = !a.two;
    if (!yes && a.Player1() && Game_Equal(device, a.gp1))
        yes = true;
    else if (!yes && a.Player2())
        yes = Game_Equal(device, a.gp2);
    rvalue_set_real(result, yes ? 1 : 0);
    return result;
}
