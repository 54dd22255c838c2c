// game/scripts/menu/scr_ui_item_select_up_wrap.cpp: scr_ui_item_select_up_wrap: moves the key
// highlight from the calling item (the first) to the last enabled item.
#include "scripts/menu/menu_select.h"

// () -> 0.
RValue* cll_Script_scr_ui_item_select_up_wrap(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_ui_item_select_up_wrap", 0);
    Game_ResultZero(result);
    MenuSelect_Move(self, other, MenuMove::UpWrap);
    return result;
}
