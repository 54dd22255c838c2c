// game/scripts/player_input/scr_input_left.cpp: scr_input_left: the device of a player moving left (held), or -1.
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_left(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    static const MoveRow kRow = {"cll_Script_scr_input_left", {37, 65, 100}, 65, {37, 100}, {gv::gp_padl_2}};
    return PlayerInput_Move(kRow, false, self, other, result, argc, args);
}
