// game/objects/obj_menu/menu.cpp: obj_menu, the controller of every menu screen: at room start the
// highlight (the screen's first item, or after a back action the button that left it), 3-D off,
// the touch controls' state, the cursor and the four save slots' display names, written into the
// slot buttons on the save-slot screen and into player 2's save button on the two-player set-up;
// in every Draw the menu backdrop and the screen heading with its icon.
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include "core/refarray.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr int32_t kSlots = 4;
// A stored name longer than the name field allows is shown as this.
constexpr int32_t kLongestName = 12;
constexpr const char* kTooLongName = "HACKERMAN";

// One number argument for a compiled script.
void ScriptNumber(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other, double n)
{
    GameValue v(n);
    Game_Script(script, self, other, {v.p()});
}

// The stored name of slot i, or the slot number when it has none (no file, no key, empty); a name
// longer than 12 characters reads as HACKERMAN. The file is only read, never created or written.
void StoredName(QXObjectBase* self, QXObjectBase* other, int32_t i, RValue* out)
{
    GameValue number{double(i)}, digit, placeholder("%%"), file;
    Game_Call(bf::string, self, other, digit.p(), {number.p()});
    Game_Call(bf::string_replace, self, other, file.p(), {Game_Global(gv::str_save_file_name), placeholder.p(), digit.p()});
    if (Game_CallReal(bf::file_exists, self, other, {file.p()}) > 0.5) {
        GameValue name;
        RValue* n = number.p();
        cll_Script_save_file_name(self, other, name.p(), 1, &n);
        Game_Script(cll_Script_open_savefile, self, other, {name.p()});
        GameValue section("Settings"), key("Name"), none("");
        Game_Call(bf::ini_read_string, self, other, out, {section.p(), key.p(), none.p()});
        ScriptNumber(cll_Script_close_savefile, self, other, 0);
        if (Game_Greater(Game_CallReal(bf::string_length, self, other, {out}), kLongestName))
            rvalue_assign_cstring(out, kTooLongName);
        if (Game_ValueEqual(out, none.p()))
            rvalue_assign(out, digit.p());
    } else {
        rvalue_assign(out, digit.p());
    }
}

// Fills save_names[1..4]: the stored names, then a space and 2, 3 or 4 after every name that a
// lower slot already shows (case counts), so no two slots read alike.
void SlotNames(QXObjectBase* self, QXObjectBase* other)
{
    RValue* names = Game_Instance(self, iv::save_names);
    for (int32_t i = kSlots; i >= 1; --i)
        StoredName(self, other, i, array_lvalue(names, i));
    for (int32_t i = kSlots; i >= 1; --i) {
        int32_t same = 0;
        for (int32_t j = i - 1; j >= 1; --j)
            same += Game_ValueEqual(array_lvalue(names, j), array_lvalue(names, i)) ? 1 : 0;
        if (same > 0) {
            std::string suffix = " ";
            suffix += std::to_string(same + 1);
            rvalue_add_assign_cstring(array_lvalue(names, i), suffix.c_str());
        }
    }
}

// The slot names into the buttons of the save-slot and two-player set-up screens. With no save
// for player 2 the set-up button names none (element 0 of save_names is never written).
void NamesIntoButtons(QXObjectBase* self, QXObjectBase* other)
{
    const double room = Game_BuiltinReal(self, bv::room);
    RValue* names = Game_Instance(self, iv::save_names);
    if (Game_Equal(room, kRoomProfileSelect)) {
        Game_With(kObjButton, self, other, [names](QXObjectBase* b, QXObjectBase* o) {
            RValue* text = Game_Instance(b, iv::text);
            if (Game_ValueEqual(text, Game_Global(gv::str_back)))
                return;
            const double index = rvalue_real(Game_Instance(b, iv::index));
            if (!(index >= 1 && index <= kSlots))
                return;  // only the four slot buttons carry a slot number
            GameValue number;
            Game_Call(bf::string, b, o, number.p(), {Game_Instance(b, iv::index)});
            RValue* name = array_lvalue(names, int32_t(index));
            if (!Game_ValueEqual(name, number.p()))
                rvalue_assign(text, name);
        });
    } else if (Game_Equal(room, kRoomMpSetup)) {
        const double p2 = std::trunc(rvalue_real(Game_Global(gv::p2_save)));
        RValue* shown = p2 >= 1 && p2 <= kSlots ? array_lvalue(names, int32_t(p2)) : Game_Global(gv::str_none);
        Game_With(kObjButton, self, other, [shown](QXObjectBase* b, QXObjectBase* o) {
            RValue* text = Game_Instance(b, iv::text);
            GameValue empty(""), placeholder("%%");
            if (Game_ValueEqual(text, empty.p()))
                Game_Call(bf::string_replace, b, o, text, {Game_Global(gv::str_player_2_save), placeholder.p(), shown});
        });
    }
}
}  // namespace

// Create: no heading.
void cll_Object_obj_menu_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_Create_0", 0);
    rvalue_assign_cstring(Game_Instance(self, iv::title), "");
}

// Room Start.
void cll_Object_obj_menu_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_Other_4", 0);
    RValue* crumbs = Game_Global(gv::button_crumbs);
    if (std::trunc(rvalue_real(Game_Global(gv::went_back))) > 0 && Game_Greater(rvalue_real(crumbs), 0)) {
        rvalue_set_real(crumbs, rvalue_real(crumbs) - 1);
        RValue* crumb = array_lvalue(Game_Global(gv::last_button_index), int32_t(rvalue_real(crumbs)));
        Game_Script(cll_Script_scr_select_first_ui_item, self, other, {crumb});
    } else {
        ScriptNumber(cll_Script_scr_select_first_ui_item, self, other, 1);
    }
    ScriptNumber(cll_Script_d3d_set_enabled, self, other, 0);
    const bool touchRoom = Game_Equal(Game_BuiltinReal(self, bv::room), kRoomTouchCustomize);
    Game_With(kObjInGameInput, self, other,
              [touchRoom](QXObjectBase* s, QXObjectBase*) { rvalue_set_real(Game_Instance(s, iv::disabled), touchRoom ? 0 : 1); });
    if (touchRoom) {
        GameValue front(-1001.0);
        for (int32_t target : {kObjMenuItem, kObjMenuText})
            Game_SetTargetBuiltinVar(target, bv::depth, front.p());
    }
    ScriptNumber(cll_Script_window_set_show_cursor, self, other, 1);
    SlotNames(self, other);
    NamesIntoButtons(self, other);
}

// Global left button released: no menu item stays pressed.
void cll_Object_obj_menu_Mouse_56(QXObjectBase*, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_Mouse_56", 0);
    GameValue zero(0.0);
    Game_SetTargetSlot(kObjMenuItem, iv::pressed, zero.p());
}

// Room End: 3-D mode back on for the next room.
void cll_Object_obj_menu_Other_5(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_Other_5", 0);
    ScriptNumber(cll_Script_d3d_set_enabled, self, other, 1);
}

// Draw: the backdrop, as tall as the window's larger side and centred, then the heading.
void cll_Object_obj_menu_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_Draw_0", 0);
    GameValue zero(0.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {zero.p(), zero.p()});
    const double width = rvalue_real(Game_Global(gv::width)), height = rvalue_real(Game_Global(gv::height));
    const double s = rvalue_real(Game_Global(gv::s));
    if (!Game_Equal(rvalue_real(Game_Global(gv::mn_background_image)), -1)) {
        const double side = std::max(width, height);
        const double bw = Game_CallNumbers(bf::background_get_width, self, other, {double(kBackgroundMenu)});
        const double bh = Game_CallNumbers(bf::background_get_height, self, other, {double(kBackgroundMenu)});
        const double w = bh != 0 ? side * bw / bh : 0;
        Game_CallNumbers(bf::draw_background_stretched, self, other,
                         {double(kBackgroundMenu), width / 2 - w / 2, height / 2 - side / 2, w, side});
    }
    Game_NativeReal(bn::draw_set_valign, self, other, {0});
    Game_NativeReal(bn::draw_set_halign, self, other, {0});
    RValue* title = Game_Instance(self, iv::title);
    GameValue empty("");
    if (Game_Equal(Game_BuiltinReal(self, bv::room), kRoomTouchCustomize) || Game_ValueEqual(title, empty.p()))
        return;
    GameValue icon, ix(40 * s), iy(25 * s), side(64 * s);
    rvalue_assign(icon.p(), Game_Instance(self, iv::image));
    Game_CallDiscard(bf::draw_background_stretched, self, other, {icon.p(), ix.p(), iy.p(), side.p(), side.p()});
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontHeading)});
    GameValue tx(114 * s), ty(20 * s), scale(s), angle(0.0), alpha(1.0);
    RValue* c = Game_Global(gv::mn_title_color);
    Game_CallDiscard(bf::draw_text_transformed_colour, self, other,
                     {tx.p(), ty.p(), title, scale.p(), scale.p(), angle.p(), c, c, c, c, alpha.p()});
}
