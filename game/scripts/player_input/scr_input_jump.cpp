// game/scripts/player_input/scr_input_jump.cpp: scr_input_jump: the device of a player holding jump (any face button on a pad; Z and X on the whole keyboard only), or -1.
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_jump(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    static const MoveRow kRow = {"cll_Script_scr_input_jump", {32, 13, 90, 88}, 32, {13},
                                 {gv::gp_face1_2, gv::gp_face2_2, gv::gp_face3_2, gv::gp_face4_2}};
    return PlayerInput_Move(kRow, true, self, other, result, argc, args);
}
