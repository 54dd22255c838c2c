// game/scripts/menu/scr_select_first_ui_item.cpp: scr_select_first_ui_item: highlights the first
// enabled menu item from a number on, while the keys drive the highlight.
#include "scripts/menu/menu_select.h"

// (first) -> 0.
RValue* cll_Script_scr_select_first_ui_item(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                            RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_select_first_ui_item", 0);
    Game_ResultZero(result);
    MenuSelect_First(self, other, rvalue_real(Game_Arg(argc, args, 0)));
    return result;
}
