// game/scripts/menu/scr_draw_input.cpp: scr_draw_input: paints the calling on-screen control over
// its box in one style (a rounded border, a rounded two-colour face, its label centred and its
// icon square in the middle); the jump control's icon follows the first hero's leaf parachute, and
// in Spanish the worded icons are the frames two further on.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "objects/obj_in_game_input/controls.h"

#include <algorithm>

namespace {
constexpr double kAlignCentre = 1, kAlignMiddle = 1;

// Whether the control is drawn: a touch control, and in the layout editor always, elsewhere only
// while shown and usable.
bool Drawn(QXObjectBase* self)
{
    if (Game_InstanceReal(self, iv::for_touch) < 1)
        return false;
    if (Game_Equal(Game_BuiltinReal(self, bv::room), kRoomTouchCustomize))
        return true;
    return Game_InstanceReal(self, iv::shown) >= 1 && Controls_Usable(self);
}

// A filled rounded rectangle shaded from colour 1 to colour 2 at an alpha.
void Face(QXObjectBase* self, QXObjectBase* other, double x1, double y1, double x2, double y2, double r, RValue* c1,
          RValue* c2, RValue* alpha)
{
    Game_NativeDiscard(bn::draw_set_alpha, self, other, {alpha});
    GameValue a(x1), b(y1), c(x2), d(y2), radius(r), outline(0.0);
    Game_CallDiscard(bf::draw_roundrect_colour_ext, self, other,
                     {a.p(), b.p(), c.p(), d.p(), radius.p(), radius.p(), c1, c2, outline.p()});
}

// The frame the control shows: the parachute state outside menu rooms (kept in image), then the
// Spanish variant.
double Frame(QXObjectBase* self)
{
    double image = Game_InstanceReal(self, iv::image);
    if (!Game_True(Game_Global(gv::in_menu_room))) {
        GameValue gliding;
        Game_GetTargetSlot(kObjPlayer, iv::parachute_mode, gliding.p());
        if (Game_Equal(image, 2) && !Game_True(gliding.p()))
            image = 1;
        else if (Game_Equal(image, 1) && Game_True(gliding.p()))
            image = 2;
        Game_SetInstanceReal(self, iv::image, image);
    }
    return Game_True(Game_Global(gv::is_spanish)) && image > 0 ? image + 2 : image;
}
}  // namespace

// (border colour, border size, text colour, text alpha, face colour 1, face colour 2, icon colour,
// icon alpha, border alpha, face alpha) -> 0.
RValue* cll_Script_scr_draw_input(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_draw_input", 0);
    Game_ResultZero(result);
    if (!Drawn(self))
        return result;
    RValue* border = Game_Arg(argc, args, 0);
    const double s = Game_GlobalReal(gv::s);
    const double b = rvalue_real(Game_Arg(argc, args, 1)) * s;
    const double r = Game_GlobalReal(gv::input_roundness) * s;
    const double x1 = Game_InstanceReal(self, iv::x1), y1 = Game_InstanceReal(self, iv::y1);
    const double x2 = Game_InstanceReal(self, iv::x2), y2 = Game_InstanceReal(self, iv::y2);

    Face(self, other, x1, y1, x2, y2, r, border, border, Game_Arg(argc, args, 8));
    Face(self, other, x1 + b, y1 + b, x2 - b, y2 - b, r, Game_Arg(argc, args, 4), Game_Arg(argc, args, 5),
         Game_Arg(argc, args, 9));
    Game_NativeReal(bn::draw_set_alpha, self, other, {1});

    RValue* text = Game_Instance(self, iv::text);
    GameValue empty("");
    if (!Game_ValueEqual(text, empty.p())) {
        Game_NativeReal(bn::draw_set_valign, self, other, {kAlignMiddle});
        Game_NativeReal(bn::draw_set_halign, self, other, {kAlignCentre});
        Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
        GameValue cx(x1 + (x2 - x1) * 0.5), cy(y1 + (y2 - y1) * 0.5), sep(27 * s), scale(s), angle(0.0);
        RValue* colour = Game_Arg(argc, args, 2);
        Game_CallDiscard(bf::draw_text_ext_transformed_colour, self, other,
                         {cx.p(), cy.p(), text, sep.p(), Game_Global(gv::width), scale.p(), scale.p(), angle.p(), colour,
                          colour, colour, colour, Game_Arg(argc, args, 3)});
    }

    if (Game_Equal(Game_InstanceReal(self, iv::image), -1))
        return result;
    const double pad = Game_GlobalReal(gv::input_padding) * s;
    const double iw = (x2 - x1) - 2 * b - 2 * pad, ih = (y2 - y1) - 2 * b - 2 * pad;
    const double side = std::min(iw, ih);
    const double ox = std::max(0.0, (iw - side) / 2), oy = std::max(0.0, (ih - side) / 2);
    GameValue sprite{double(kSpriteControls)}, shown(Frame(self)), x(x1 + b + pad + ox), y(y1 + b + pad + oy), w(side);
    Game_CallDiscard(bf::draw_sprite_stretched_ext, self, other,
                     {sprite.p(), shown.p(), x.p(), y.p(), w.p(), w.p(), Game_Arg(argc, args, 6), Game_Arg(argc, args, 7)});
    return result;
}
