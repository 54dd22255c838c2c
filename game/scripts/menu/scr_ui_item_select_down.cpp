// game/scripts/menu/scr_ui_item_select_down.cpp: scr_ui_item_select_down: moves the key highlight
// from the calling item to the nearest enabled item numbered above it.
#include "scripts/menu/menu_select.h"

// () -> 0.
RValue* cll_Script_scr_ui_item_select_down(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_ui_item_select_down", 0);
    Game_ResultZero(result);
    MenuSelect_Move(self, other, MenuMove::Down);
    return result;
}
