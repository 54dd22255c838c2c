// game/rooms/rm_company_logo.cpp: the splash room's creation code: the pointer is shown.
#include "framework/game_code.h"

// Room creation code of rm_company_logo.
void cll_Room_rm_company_logo_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_company_logo_Create", 2);
    GameValue show(1.0);
    Game_Script(cll_Script_window_set_show_cursor, self, other, {show.p()});
}
