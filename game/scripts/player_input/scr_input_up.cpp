// game/scripts/player_input/scr_input_up.cpp: scr_input_up: the device of a player moving forward (held), or -1.
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_up(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    static const MoveRow kRow = {"cll_Script_scr_input_up", {38, 87, 104}, 87, {38, 104}, {gv::gp_padu_2}};
    return PlayerInput_Move(kRow, false, self, other, result, argc, args);
}
