// game/scripts/player_input/scr_input_cam_right.cpp: scr_input_cam_right: the device of a player turning the camera right (held), or -1; keypad 3 turns only for player 2 on the shared keyboard.
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_cam_right(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                       RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_input_cam_right", 0);
    static const TurnRow kRow = {{69, 105}, 69, {105, 99}, {gv::gp_shoulderr_2, gv::gp_shoulderrb_2}};
    return PlayerInput_Turn(kRow, self, other, result, argc, args);
}
