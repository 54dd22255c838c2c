// game/scripts/player_input/scr_input_down.cpp: scr_input_down: the device of a player moving backward (held), or -1; keypad 5 counts beside keypad 2.
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_down(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    static const MoveRow kRow = {"cll_Script_scr_input_down", {40, 83, 98, 101}, 83, {40, 98, 101}, {gv::gp_padd_2}};
    return PlayerInput_Move(kRow, false, self, other, result, argc, args);
}
