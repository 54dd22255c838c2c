// game/scripts/menu/scr_draw_button.cpp: scr_draw_button: paints the calling menu button's face in
// one style: a rounded border, a rounded two-colour face, the arrow heads of an option button, and
// one or two lines of text, every length scaled by the interface scale s; a line too long for the
// face is drawn smaller.
#include "framework/game_assets.h"
#include "framework/game_code.h"

#include "core/epsilon.h"
#include "objects/obj_button/button.h"

#include <algorithm>

namespace {
constexpr double kBadgeRoom = 80;  // design units a level's badges take at the face's right end

// A filled triangle in one colour.
void Triangle(QXObjectBase* self, QXObjectBase* other, const double (&p)[6], RValue* colour)
{
    GameValue c[6] = {GameValue(p[0]), GameValue(p[1]), GameValue(p[2]), GameValue(p[3]), GameValue(p[4]), GameValue(p[5])};
    GameValue outline(0.0);
    Game_CallDiscard(bf::draw_triangle_colour, self, other,
                     {c[0].p(), c[1].p(), c[2].p(), c[3].p(), c[4].p(), c[5].p(), colour, colour, colour, outline.p()});
}

// A filled rounded rectangle shaded from colour 1 to colour 2.
void RoundRect(QXObjectBase* self, QXObjectBase* other, double x1, double y1, double x2, double y2, double r, RValue* c1,
               RValue* c2)
{
    GameValue a(x1), b(y1), c(x2), d(y2), radius(r), outline(0.0);
    Game_CallDiscard(bf::draw_roundrect_colour_ext, self, other,
                     {a.p(), b.p(), c.p(), d.p(), radius.p(), radius.p(), c1, c2, outline.p()});
}

// One line of the label, wrapped at the GUI width, scaled by s times the button's text size.
void Line(QXObjectBase* self, QXObjectBase* other, double x, double y, RValue* text, double separation, double scale,
          RValue* colour)
{
    GameValue tx(x), ty(y), sep(separation), scaleValue(scale), angle(0.0), alpha(1.0);
    Game_CallDiscard(bf::draw_text_ext_transformed_colour, self, other,
                     {tx.p(), ty.p(), text, sep.p(), Game_Global(gv::width), scaleValue.p(), scaleValue.p(), angle.p(),
                      colour, colour, colour, colour, alpha.p()});
}

double Own(QXObjectBase* self, int32_t slot) { return rvalue_real(Game_Instance(self, slot)); }

// The scale of a line of text in the current font: the wanted one, or less, so that it is no
// wider than room.
double Fit(QXObjectBase* self, QXObjectBase* other, RValue* text, double scale, double room)
{
    const double w = Game_CallReal(bf::string_width, self, other, {text});
    return w * scale > room && w > 0 && room > 0 ? room / w : scale;
}
}  // namespace

// (border size, border colour, face colour 1, face colour 2, text colour, left-arrow colour,
// right-arrow colour) -> 0.
RValue* cll_Script_scr_draw_button(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_draw_button", 0);
    Game_ResultZero(result);
    RValue* border = Game_Arg(argc, args, 1);
    RValue* face1 = Game_Arg(argc, args, 2);
    RValue* face2 = Game_Arg(argc, args, 3);
    RValue* textColour = Game_Arg(argc, args, 4);
    RValue* leftArrow = Game_Arg(argc, args, 5);
    RValue* rightArrow = Game_Arg(argc, args, 6);
    const double s = rvalue_real(Game_Global(gv::s));
    const double b = rvalue_real(Game_Arg(argc, args, 0)) * s;
    const double r = rvalue_real(Game_Global(gv::mn_btn_roundness)) * s;
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    const double x2 = Own(self, iv::x2), y2 = Own(self, iv::y2), h = y2 - y;
    const double imageSize = Own(self, iv::image_size);
    const double sign = imageSize > 0 ? 1 : imageSize < 0 ? -1 : 0;
    const double pad = s * sign * 6;
    const bool arrows = !Game_Equal(rvalue_real(leftArrow), -1);

    if (b > g_MathEpsilon) {
        RoundRect(self, other, x, y, x2, y2, r, border, border);
        if (arrows) {
            Triangle(self, other, {x2 + 5 * s, y, x2 + 5 * s + h, y + h / 2, x2 + 5 * s, y2}, border);
            Triangle(self, other, {x - 5 * s, y2, x - 5 * s - h, y + h / 2, x - 5 * s, y}, border);
        }
    }
    RoundRect(self, other, x + b, y + b, x2 - b, y2 - b, r, face1, face2);
    if (arrows) {
        Triangle(self, other, {x2 + 5 * s + 1.25 * b, y + 1.75 * b, x2 + 5 * s + h - 2.25 * b, y + h / 2, x2 + 5 * s + 1.25 * b, y2 - 1.75 * b},
                 rightArrow);
        Triangle(self, other, {x - 5 * s - 1.25 * b, y2 - 1.75 * b, x - 5 * s - h + 2.25 * b, y + h / 2, x - 5 * s - 1.25 * b, y + 1.75 * b},
                 leftArrow);
    }

    const double tx = Game_True(Game_Instance(self, iv::center_text)) ? x + (x2 - x) / 2 + imageSize / 2
                                                                     : x + b + 4 * s + imageSize + pad;
    const double slider = Game_Equal(Own(self, iv::bar_min), -1) ? 0 : 1;
    const double c = y + h / 2 - 4 * s - 3 * s * slider;
    const double scale = s * Own(self, iv::text_size);
    // A caption longer than the face holds (a translation, a long setting) is drawn smaller, so it
    // stays on the face and clear of a level's badges.
    const double inner = x + b + 4 * s + imageSize, right = x2 - b - 4 * s - (Button_ShowsBadges(self) ? kBadgeRoom * s : 0);
    const double room = Game_True(Game_Instance(self, iv::center_text)) ? 2 * std::min(tx - inner, right - tx) : right - tx;
    RValue* text = Game_Instance(self, iv::text);
    RValue* text2 = Game_Instance(self, iv::text_2);
    GameValue empty("");
    if (Game_ValueEqual(text2, empty.p())) {
        Line(self, other, tx, c, text, 27, Fit(self, other, text, scale, room), textColour);
    } else {
        Line(self, other, tx, c - 15.5 * s, text, 27, Fit(self, other, text, scale, room), textColour);
        Game_NativeReal(bn::draw_set_font, self, other, {double(kFontFps)});  // the small font
        Line(self, other, tx, c + 13 * s, text2, 22, Fit(self, other, text2, scale, room), textColour);
        Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    }
    return result;
}
