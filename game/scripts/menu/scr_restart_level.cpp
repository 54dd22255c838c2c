// game/scripts/menu/scr_restart_level.cpp: scr_restart_level: enters the current room anew
// through the fade.
#include "framework/game_code.h"

// () -> 0.
RValue* cll_Script_scr_restart_level(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_restart_level", 0);
    Game_ResultZero(result);
    GameValue room(Game_BuiltinReal(self, bv::room));
    Game_Script(cll_Script_room_goto_2, self, other, {room.p()});
    return result;
}
