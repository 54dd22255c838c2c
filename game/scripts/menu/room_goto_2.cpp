// game/scripts/menu/room_goto_2.cpp: room_goto_2: starts a room change behind the controller's
// black fade; the controller switches the room when the fade has run.
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include <algorithm>

// (room) -> 0.
RValue* cll_Script_room_goto_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_room_goto_2", 0);
    Game_ResultZero(result);
    rvalue_set_real(Game_Global(gv::pause_for_transition), 1);
    rvalue_set_real(Game_Global(gv::pause), 1);
    RValue* target = Game_Arg(argc, args, 0);
    Game_With(kObjGlobal, self, other, [target](QXObjectBase* s, QXObjectBase*) {
        const double lag = rvalue_real(Game_Global(gv::lag));
        const bool fromLogo = Game_Equal(Game_BuiltinReal(s, bv::room), kRoomCompanyLogo);
        GameValue steps(fromLogo ? std::max(15 * (1 / lag), 3.0) : std::max((1 / lag) * 3.75, 3.0));
        Game_SetBuiltinVar(s, bv::alarm, steps.p(), 0);
        rvalue_set_real(Game_Instance(s, iv::trans_time), Game_BuiltinReal(s, bv::alarm, 0));
        rvalue_assign(Game_Instance(s, iv::next_room), target);
    });
    return result;
}
