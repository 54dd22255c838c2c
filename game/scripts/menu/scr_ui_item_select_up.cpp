// game/scripts/menu/scr_ui_item_select_up.cpp: scr_ui_item_select_up: moves the key highlight from
// the calling item to the nearest enabled item numbered below it.
#include "scripts/menu/menu_select.h"

// () -> 0.
RValue* cll_Script_scr_ui_item_select_up(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_ui_item_select_up", 0);
    Game_ResultZero(result);
    MenuSelect_Move(self, other, MenuMove::Up);
    return result;
}
