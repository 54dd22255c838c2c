// game/objects/obj_hud/draw.cpp: the HUD layer of each view, over its 3D scene: an orthographic
// projection in GUI pixels (in the split screen each view shows its half of one full-width
// layout), the level-completed overlay between the last orb and the result dialog, the HUD
// proper, and in single-player play the on-screen buttons and the touch stick.
#include "objects/obj_hud/hud.h"

#include "scripts/level/level_draw.h"

#include <cmath>

namespace {
constexpr double kFontLayer = 1, kBannerLevelCompleted = 134, kOrangeOutline = 1673433, kWhite = 16777215;

void Call(int32_t fn, QXObjectBase* self, QXObjectBase* other, GameNumbers a) { Game_CallNumbers(fn, self, other, a); }
void Native(int32_t fn, QXObjectBase* self, QXObjectBase* other, GameNumbers a) { Game_NativeReal(fn, self, other, a); }
void AllowAlpha(QXObjectBase* self, QXObjectBase* other, double on)
{
    GameValue v(on);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {v.p()});
}

// The style globals of an on-screen control, in the order scr_draw_input takes them.
constexpr int32_t kNormalStyle[10] = {gv::input_border_color, gv::input_border_size,  gv::input_text_color,
                                      gv::input_text_alpha,   gv::input_color_1,      gv::input_color_2,
                                      gv::input_image_color,  gv::input_image_alpha,  gv::input_border_alpha,
                                      gv::input_alpha};
constexpr int32_t kPressedStyle[10] = {gv::input_pressed_border_color, gv::input_pressed_border_size,
                                       gv::input_pressed_text_color,   gv::input_pressed_text_alpha,
                                       gv::input_pressed_color_1,      gv::input_pressed_color_2,
                                       gv::input_pressed_image_color,  gv::input_pressed_image_alpha,
                                       gv::input_pressed_border_alpha, gv::input_pressed_alpha};

// The overlay of a finished level: a tint over the whole view and the banner (English) or the
// outlined text (Spanish) in the middle.
void Overlay(QXObjectBase* self, QXObjectBase* other, double w, double h, double s)
{
    Native(bn::draw_set_alpha, self, other, {Game_GlobalReal(gv::dialog_tint_alpha)});
    Call(bf::draw_set_colour, self, other, {Game_GlobalReal(gv::dialog_tint_color)});
    Call(bf::d3d_draw_floor, self, other, {w + 2, -2, -400, -2, h + 2, -400, -1, 1, 1});
    Call(bf::draw_set_colour, self, other, {kWhite});
    Native(bn::draw_set_alpha, self, other, {1});
    if (Game_True(Game_Global(gv::is_spanish))) {
        Native(bn::draw_set_halign, self, other, {1});
        Native(bn::draw_set_valign, self, other, {1});
        GameValue x(w / 2), y(h / 2), sep(0.0), width(10000.0), scale(s), angle(0.0), outline(2.5 * s),
            colour(kOrangeOutline);
        Game_Script(cll_Script_draw_text_ext_transformed_outline, self, other,
                    {x.p(), y.p(), Game_Global(gv::str_level_completed), sep.p(), width.p(), scale.p(), scale.p(),
                     angle.p(), outline.p(), colour.p()});
    } else {
        Call(bf::draw_background_stretched, self, other,
             {kBannerLevelCompleted, w / 2 - 256 * s, h / 2 - 49.75 * s, 512 * s, 99.5 * s});
    }
}

// The on-screen buttons in their normal or pressed style, and the touch stick while held.
void TouchLayer(QXObjectBase* self, QXObjectBase* other, double s)
{
    if (Game_True(Game_Global(gv::show_touch)))
        Game_With(kObjInGameInput, self, other, [](QXObjectBase* c, QXObjectBase* o) {
            const int32_t* style = Game_True(Game_Instance(c, iv::pressed)) ? kPressedStyle : kNormalStyle;
            RValue* args[10];
            for (int i = 0; i < 10; ++i)
                args[i] = Game_Global(style[i]);
            Game_Script(cll_Script_scr_draw_input, c, o, GameArgs(args, 10));
        });
    if (Game_True(Game_Global(gv::pause)) || !Level_Whole(Game_GlobalReal(gv::has_touch)) ||
        Game_Equal(Game_InstanceReal(self, iv::current_mouse), -1))
        return;
    const double mx = Game_InstanceReal(self, iv::mx), my = Game_InstanceReal(self, iv::my);
    Native(bn::draw_set_alpha, self, other, {Game_GlobalReal(gv::input_alpha)});
    AllowAlpha(self, other, 1);
    Call(bf::draw_circle_colour, self, other,
         {mx, my, 80 * s, Game_GlobalReal(gv::input_color_1), Game_GlobalReal(gv::input_color_2), 0});
    Native(bn::draw_set_alpha, self, other, {Game_GlobalReal(gv::input_pressed_image_alpha)});
    // The knob's offset in single precision, as lengthdir_x and lengthdir_y give it.
    const float length = float(Game_InstanceReal(self, iv::ms)), radians = float(Game_InstanceReal(self, iv::md) * 3.14159265358979323846 / 180);
    const double dx = double(length * std::cos(radians)), dy = double(-length * std::sin(radians));
    const double knob = Game_GlobalReal(gv::input_pressed_image_color);
    Call(bf::draw_circle_colour, self, other, {mx + dx, my + dy, 20 * s, knob, knob, 0});
    Native(bn::draw_set_alpha, self, other, {1});
}
}  // namespace

// Draw: once per view, after the view's 3D objects.
void cll_Object_obj_hud_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Draw_0", 0);
    const double w = Game_GlobalReal(gv::width), h = Game_GlobalReal(gv::height), s = Game_GlobalReal(gv::s);
    Call(bf::d3d_transform_set_identity, self, other, {});
    Call(bf::d3d_set_hidden, self, other, {0});
    Native(bn::draw_set_font, self, other, {kFontLayer});
    AllowAlpha(self, other, 1);
    GameValue zero(0.0);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {zero.p(), zero.p()});
    GameValue shown;
    Game_GetTargetSlot(kObjProjection, iv::show_player_view, shown.p());
    if (Level_Whole(Game_GlobalReal(gv::two_player)) && Level_Whole(rvalue_real(shown.p()))) {
        const bool first = Game_Equal(Game_BuiltinReal(self, bv::view_current), 0);
        Call(bf::d3d_set_projection_ortho, self, other, {first ? 0 : w / 2, 0, w / 2, h, 0});
    } else {
        Call(bf::d3d_set_projection_ortho, self, other, {0, 0, w, h, 0});
    }
    const bool finished = Level_Whole(Game_InstanceReal(self, iv::timer_stop));
    if (finished && !Game_True(Game_Global(gv::dialog_exists)))
        Overlay(self, other, w, h, s);
    if (!Game_True(Game_Global(gv::pause)) || finished)
        Game_Script(cll_Script_scr_draw_hud, self, other);
    if (!Game_True(Game_Global(gv::two_player)))
        TouchLayer(self, other, s);
    AllowAlpha(self, other, 0);
    Call(bf::d3d_set_hidden, self, other, {1});
}
