// game/scripts/display/scr_adjust_room_size.cpp: scr_adjust_room_size: sizes another room to the
// drawing area (the current room is left alone).
#include "framework/game_code.h"

// (room) -> 0.
RValue* cll_Script_scr_adjust_room_size(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_adjust_room_size", 0);
    Game_ResultZero(result);
    RValue* room = Game_Arg(argc, args, 0);
    if (Game_Equal(Game_BuiltinReal(self, bv::room), rvalue_real(room)))
        return result;
    Game_CallDiscard(bf::room_set_width, self, other, {room, Game_Global(gv::width)});
    Game_CallDiscard(bf::room_set_height, self, other, {room, Game_Global(gv::height)});
    return result;
}
