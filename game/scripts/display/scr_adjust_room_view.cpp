// game/scripts/display/scr_adjust_room_view.cpp: scr_adjust_room_view: sets a room's view 0 to
// show the drawing area unscaled.
#include "framework/game_code.h"

// (room) -> 0.
RValue* cll_Script_scr_adjust_room_view(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_adjust_room_view", 0);
    Game_ResultZero(result);
    GameValue zero(0.0), one(1.0), none(-1.0);
    RValue* w = Game_Global(gv::width);
    RValue* h = Game_Global(gv::height);
    // After the room come view 0, visible, the view rectangle, the port rectangle, zero borders
    // and speeds, and -1 for no object to follow. Both rectangles use the same w and h, which
    // gives the 1:1 scale.
    Game_CallDiscard(bf::room_set_view, self, other,
                     {Game_Arg(argc, args, 0), zero.p(), one.p(), zero.p(), zero.p(), w, h, zero.p(), zero.p(), w, h,
                      zero.p(), zero.p(), zero.p(), zero.p(), none.p()});
    return result;
}
