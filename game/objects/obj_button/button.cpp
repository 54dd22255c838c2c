// game/objects/obj_button/button.cpp: the pointer geometry and the live-input test of the menu
// button.
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"

#include <cmath>

namespace {
// point_in_triangle of the pointer and three corners.
bool PointerInTriangle(QXObjectBase* self, QXObjectBase* other, double x1, double y1, double x2, double y2, double x3,
                       double y3)
{
    // Each coordinate sits in a named local because the built-in takes pointers to values, which
    // have to stay alive until the call returns.
    GameValue a(x1), b(y1), c(x2), d(y2), e(x3), f(y3);
    return Game_CallReal(bf::point_in_triangle, self, other,
                         {Game_Global(gv::cursor_x), Game_Global(gv::cursor_y), a.p(), b.p(), c.p(), d.p(), e.p(), f.p()}) > 0.5;
}
}  // namespace

bool Button_ShowsBadges(QXObjectBase* self, double* level)
{
    const double room = Game_BuiltinReal(self, bv::room);
    bool levelSelect = false;
    // The level-select rooms have consecutive ids, so adding a room between the first and the
    // bonus one would count it as a level select here.
    for (int32_t r = kRoomLevelSelect1; r <= kRoomLevelSelectBonus; ++r)
        levelSelect = levelSelect || Game_Equal(room, r);
    if (!levelSelect || Game_ValueEqual(Game_Instance(self, iv::text), Game_Global(gv::str_back)))
        return false;
    // my_level is a real, so it is rounded and then compared with the rounded value: 12 passes as
    // 12, while 12.5 fails. The default of -1 fails the range test. Past the Back check level is
    // written even when the result is false, so callers must test the result first.
    const double my = Button_Own(self, iv::my_level), whole = std::nearbyint(my);
    if (level)
        *level = whole;
    // Five screens of eight levels give the numbers 0 to 39.
    return Game_Equal(my, whole) && whole >= 0 && whole <= 39;
}

bool Button_Inside(QXObjectBase* self)
{
    const double cx = rvalue_real(Game_Global(gv::cursor_x)), cy = rvalue_real(Game_Global(gv::cursor_y));
    return Game_Greater(cx, Game_BuiltinReal(self, bv::x)) && Game_Less(cx, Button_Own(self, iv::x2)) &&
           Game_Greater(cy, Game_BuiltinReal(self, bv::y)) && Game_Less(cy, Button_Own(self, iv::y2));
}

bool Button_OnRightArrow(QXObjectBase* self, QXObjectBase* other)
{
    const double s = rvalue_real(Game_Global(gv::s));
    const double y = Game_BuiltinReal(self, bv::y), x2 = Button_Own(self, iv::x2), y2 = Button_Own(self, iv::y2), h = y2 - y;
    // The triangle's upright side is 5 s off the button's edge and its tip a button height further
    // out. With s = 1, x2 = 300, y = 100 and y2 = 140, the corners are (305, 100), (350, 120) and
    // (305, 140).
    return PointerInTriangle(self, other, x2 + 5 * s, y, x2 + h + 10 * s, y + h / 2, x2 + 5 * s, y2);
}

bool Button_OnLeftArrow(QXObjectBase* self, QXObjectBase* other)
{
    const double s = rvalue_real(Game_Global(gv::s));
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y), y2 = Button_Own(self, iv::y2);
    const double h = y2 - y;
    return PointerInTriangle(self, other, x - 5 * s, y, x - h - 10 * s, y + h / 2, x - 5 * s, y2);
}

bool Button_Touch(QXObjectBase* self, QXObjectBase* other)
{
    return Game_ScriptReal(cll_Script_device_has_mouse_hoover, self, other) > 0.5;
}

bool Button_InputLive(QXObjectBase* self)
{
    if (!Game_True(Game_Global(gv::pause)))
        return true;
    // A room change wins over a dialog: while pause_for_transition is set, even the dialog's own
    // buttons are dead.
    return !Game_True(Game_Global(gv::pause_for_transition)) && Game_True(Game_Global(gv::pause_for_dialog)) &&
           Game_True(Game_Instance(self, iv::for_dialog));
}

void Button_ClearItems(QXObjectBase* self, QXObjectBase* other, bool press)
{
    // Inside the lambda s is the menu item being visited, not the calling button.
    Game_With(kObjMenuItem, self, other, [press](QXObjectBase* s, QXObjectBase*) {
        Button_Set(s, iv::highlighted, 0);
        if (press)
            Button_Set(s, iv::pressed, 0);
    });
}

void Button_Goto(QXObjectBase* self, QXObjectBase* other, double room)
{
    GameValue r(room);
    Game_Script(cll_Script_room_goto_2, self, other, {r.p()});
}

void Button_OpenSave(QXObjectBase* self, QXObjectBase* other, RValue* n)
{
    GameValue name;
    // The script leaves the file name in name, which the open below needs.
    cll_Script_save_file_name(self, other, name.p(), 1, &n);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
}

void Button_CloseSave(QXObjectBase* self, QXObjectBase* other, double write)
{
    GameValue w(write);
    Game_Script(cll_Script_close_savefile, self, other, {w.p()});
}

void Button_WriteMain(QXObjectBase* self, QXObjectBase* other, const char* key, RValue* value)
{
    GameValue zero(0.0), section("Main"), k(key);
    // The write goes to whichever ini document is open, so it must stay between this open and the
    // close, whose 1 asks for the write-back.
    Button_OpenSave(self, other, zero.p());
    Game_Script(cll_Script_ini_write_real2, self, other, {section.p(), k.p(), value});
    Button_CloseSave(self, other, 1);
}
