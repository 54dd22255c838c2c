// game/scripts/menu/room_is_menu.cpp: room_is_menu: whether the current room is a menu screen
// (it holds the screen controller or the logo).
#include "framework/game_assets.h"
#include "framework/game_code.h"

// () -> 1 or 0.
RValue* cll_Script_room_is_menu(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_room_is_menu", 0);
    Game_ResultZero(result);
    const bool menu = Game_NativeReal(bn::instance_exists, self, other, {double(kObjMenu)}) > 0.5 ||
                      Game_NativeReal(bn::instance_exists, self, other, {double(kObjCompanyLogo)}) > 0.5;
    rvalue_set_real(result, menu ? 1 : 0);
    return result;
}
