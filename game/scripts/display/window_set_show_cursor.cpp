// game/scripts/display/window_set_show_cursor.cpp: window_set_show_cursor: on desktop systems the
// game draws its own cursor and hides the system one; elsewhere the system cursor is used.
#include "framework/game_assets.h"
#include "scripts/device/device_query.h"

namespace {
// draw_cursor of every obj_global.
void SetDrawCursor(double on)
{
    GameValue v(on);
    Game_SetTargetSlot(kObjGlobal, iv::draw_cursor, v.p());
}

// window_set_cursor with a cursor number.
void SetCursor(QXObjectBase* self, QXObjectBase* other, double cursor)
{
    GameValue v(cursor);
    Game_CallDiscard(bf::window_set_cursor, self, other, {v.p()});
}
}  // namespace

// (show) -> 0.
RValue* cll_Script_window_set_show_cursor(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_window_set_show_cursor", 0);
    Game_ResultZero(result);
    const bool show = Game_True(Game_Arg(argc, args, 0));
    if (Device_Os(self, kOsAndroid) && Device_PlatformQuery(self, other)) {
        GameValue mode(show ? 2.0 : -1.0);
        Game_CallDiscard(bf::extension_stubfunc_real, self, other, {mode.p()});
        return result;
    }
    if (!show) {
        SetCursor(self, other, -1);
        SetDrawCursor(0);
        return result;
    }
    const bool desktop = Device_Os(self, kOsWindows) || Device_Os(self, kOsLinux) || Device_Os(self, kOsMacOs) ||
                         ((Device_Os(self, kOsWin8Native) || Device_Os(self, kOsUwp)) && !Device_Win8Touch(self, other));
    if (desktop) {
        SetDrawCursor(1);
        SetCursor(self, other, -1);
    } else {
        SetCursor(self, other, 0);
    }
    return result;
}
