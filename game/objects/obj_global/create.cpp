// game/objects/obj_global/create.cpp: obj_global's Create event: the controller's own cursor and
// navigation state, and the menu-room flag.
#include "scripts/device/device_query.h"

// Create.
void cll_Object_obj_global_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Create_0", 0);
    // Empty by default, so text that appends it is unchanged everywhere but on macOS.
    rvalue_assign_cstring(Game_Global(gv::str_arch), "");
    if (Device_Os(self, kOsMacOs))
        rvalue_assign_cstring(Game_Global(gv::str_arch), " 64-BIT");
    // The three desktop systems get the game-drawn cursor at once. The two Windows 8 style
    // platforms get it only when Device_Win8Touch reports no touch, and that query is skipped
    // elsewhere. Any other system keeps 0, and Draw GUI then draws no cursor.
    bool drawCursor = Device_Os(self, kOsWindows) || Device_Os(self, kOsLinux) || Device_Os(self, kOsMacOs);
    if (!drawCursor && (Device_Os(self, kOsWin8Native) || Device_Os(self, kOsUwp)))
        drawCursor = !Device_Win8Touch(self, other);
    rvalue_set_real(Game_Instance(self, iv::draw_cursor), drawCursor ? 1 : 0);
    rvalue_set_real(Game_Instance(self, iv::key_nav_blocked), 0);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::held_right), 0), 0);
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::held_left), 0), 0);
    rvalue_set_real(Game_Instance(self, iv::held_size), 1);
    // While this is set, Begin Step leaves the split-screen views alone even with two players.
    rvalue_set_real(Game_Global(gv::in_menu_room), 1);
    Game_NativeDiscard(bn::surface_reset_target, self, other);
}
