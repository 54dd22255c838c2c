// game/objects/obj_menu_text/text.cpp: obj_menu_text, a text label of a menu screen: placed from
// its design position every frame (kept from the bottom edge when anchored there), centred on it
// or left-aligned in a block text_width wide around it, wrapped at text_width design units; the
// two-player set-up label composes its status text as it draws and never wraps.
#include "framework/game_assets.h"
#include "framework/game_code.h"

namespace {
constexpr double kLineSeparation = 27, kDesignHeight = 768, kSetupWidth = 3000;

void SetOwn(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }
void SetBuiltin(QXObjectBase* self, int32_t bv, double v)
{
    GameValue value(v);
    Game_SetBuiltinVar(self, bv, value.p());
}
}  // namespace

// Create: left-aligned, 700 wide, at its placed height, plain font.
void cll_Object_obj_menu_text_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_Create_0", 0);
    SetOwn(self, iv::text_width, 700);
    SetOwn(self, iv::center_text, 0);
    SetOwn(self, iv::anchor_bottom, 0);
    SetOwn(self, iv::start_y, Game_BuiltinReal(self, bv::y));
    SetOwn(self, iv::mp_setup, 0);
    SetOwn(self, iv::bold, 0);
}

// Step: a bottom-anchored label keeps its design distance from the window's bottom edge.
void cll_Object_obj_menu_text_Step_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_Step_0", 0);
    if (!Game_True(Game_Instance(self, iv::anchor_bottom)))
        return;
    const double s = rvalue_real(Game_Global(gv::s));
    SetBuiltin(self, bv::y, rvalue_real(Game_Global(gv::height)) - (kDesignHeight - rvalue_real(Game_Instance(self, iv::start_y))) * s);
}

// Draw.
void cll_Object_obj_menu_text_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_menu_text_Draw_0", 0);
    Game_NativeReal(bn::draw_set_font, self, other, {double(Game_True(Game_Instance(self, iv::bold)) ? kFontBold : kFontMain)});
    const double s = rvalue_real(Game_Global(gv::s));
    const double x = rvalue_real(Game_Global(gv::width)) / 2 + (Game_BuiltinReal(self, bv::xstart) - 512) * s;
    SetBuiltin(self, bv::x, x);
    if (Game_True(Game_Instance(self, iv::anchor_bottom))) {
        Game_NativeReal(bn::draw_set_valign, self, other, {2});
    } else {
        SetBuiltin(self, bv::y, rvalue_real(Game_Global(gv::height)) / 2 + (rvalue_real(Game_Instance(self, iv::start_y)) - 384) * s);
        Game_NativeReal(bn::draw_set_valign, self, other, {0});
    }
    const double textWidth = rvalue_real(Game_Instance(self, iv::text_width));
    double wrap = textWidth;
    if (Game_True(Game_Instance(self, iv::mp_setup))) {
        Game_Script(cll_Script_scr_set_mp_setup_text, self, other);
        wrap = kSetupWidth;
    }
    double tx = x;
    if (Game_True(Game_Instance(self, iv::center_text))) {
        Game_NativeReal(bn::draw_set_halign, self, other, {1});
    } else {
        Game_NativeReal(bn::draw_set_halign, self, other, {0});
        tx = x - textWidth / 2 * s;
    }
    GameValue px(tx), py(Game_BuiltinReal(self, bv::y)), sep(kLineSeparation), w(wrap), scale(s), angle(0.0), alpha(1.0);
    RValue* c = Game_Global(gv::mn_title_color);
    Game_CallDiscard(bf::draw_text_ext_transformed_colour, self, other,
                     {px.p(), py.p(), Game_Instance(self, iv::text), sep.p(), w.p(), scale.p(), scale.p(), angle.p(), c, c, c, c, alpha.p()});
}
