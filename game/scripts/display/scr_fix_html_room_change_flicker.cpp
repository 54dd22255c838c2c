// game/scripts/display/scr_fix_html_room_change_flicker.cpp: scr_fix_html_room_change_flicker:
// a hook of the browser build; on this system a room change does not flicker, so it does nothing.
#include "framework/game_code.h"

// () -> 0.
RValue* cll_Script_scr_fix_html_room_change_flicker([[maybe_unused]] QXObjectBase* self, [[maybe_unused]] QXObjectBase* other,
                                                    RValue* result, [[maybe_unused]] int32_t argc,
                                                    [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_fix_html_room_change_flicker", 0);
    return Game_ResultZero(result);
}
