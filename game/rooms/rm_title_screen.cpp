// game/rooms/rm_title_screen.cpp: the title screen's creation code: no save is current, and the
// placed items get their captions, pictures and places in the navigation order (Quit Game only
// where a program may quit, the bottom hint only on a television without touch).
#include "framework/game_code.h"

#include <cmath>

namespace {
// A button of the title menu: index, caption (a global text), centred, picture.
void MenuItem(QXObjectBase* self, double index, int32_t caption, double image)
{
    rvalue_set_real(Game_Instance(self, iv::index), index);
    rvalue_assign(Game_Instance(self, iv::text), Game_Global(caption));
    rvalue_set_real(Game_Instance(self, iv::center_text), 1);
    rvalue_set_real(Game_Instance(self, iv::image), image);
}

// instance_destroy on the calling instance.
void DestroySelf(QXObjectBase* self, QXObjectBase* other) { Game_NativeReal(bn::instance_destroy, self, other); }
}  // namespace

// Room creation code: no save file is current on the title screen.
void cll_Room_rm_title_screen_Create(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Room_rm_title_screen_Create", 1);
    rvalue_set_real(Game_Global(gv::user), 0);
}

// Instance 590: Start.
void cll_RoomCC_rm_title_screen_590_Create(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_RoomCC_rm_title_screen_590_Create", 1);
    MenuItem(self, 1, gv::str_start, 21);
}

// Instance 591: About & Credits.
void cll_RoomCC_rm_title_screen_591_Create(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_RoomCC_rm_title_screen_591_Create", 1);
    MenuItem(self, 2, gv::str_about, 13);
}

// Instance 592: Quit Game, where the platform lets a program quit.
void cll_RoomCC_rm_title_screen_592_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_RoomCC_rm_title_screen_592_Create", 1);
    if (Game_ScriptReal(cll_Script_device_can_quit_game, self, other) > 0.5)
        MenuItem(self, 4, gv::str_quit, 8);
    else
        DestroySelf(self, other);
}

// Instance 593: the title picture.
void cll_RoomCC_rm_title_screen_593_Create(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_RoomCC_rm_title_screen_593_Create", 1);
    rvalue_set_real(Game_Instance(self, iv::image), 5);
}

// Instance 594: the controller hint at the bottom, on a television without touch.
void cll_RoomCC_rm_title_screen_594_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_RoomCC_rm_title_screen_594_Create", 1);
    if (Game_ScriptReal(cll_Script_device_is_television, self, other) > 0.5 &&
        std::trunc(rvalue_real(Game_Global(gv::has_touch))) <= 0) {
        rvalue_assign(Game_Instance(self, iv::text), Game_Global(gv::str_tv_remote_warning));
        rvalue_set_real(Game_Instance(self, iv::anchor_bottom), 1);
        rvalue_set_real(Game_Instance(self, iv::center_text), 1);
    } else {
        DestroySelf(self, other);
    }
}

// Instance 595: Language.
void cll_RoomCC_rm_title_screen_595_Create(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_RoomCC_rm_title_screen_595_Create", 1);
    MenuItem(self, 3, gv::str_language, 124);
}
