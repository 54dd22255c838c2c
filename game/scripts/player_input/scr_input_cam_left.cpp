// game/scripts/player_input/scr_input_cam_left.cpp: scr_input_cam_left: the device of a player turning the camera left (held), or -1.
#include "scripts/player_input/player_input.h"

// (player) -> device.
RValue* cll_Script_scr_input_cam_left(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                      RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_input_cam_left", 0);
    static const TurnRow kRow = {{81, 103}, 81, {103, 97}, {gv::gp_shoulderl_2, gv::gp_shoulderlb_2}};
    return PlayerInput_Turn(kRow, self, other, result, argc, args);
}
