// game/scripts/hud/scr_draw_hud.cpp: scr_draw_hud, the HUD of the view being drawn, in the
// caller's orthographic projection of GUI pixels: the spinning orb icon in its black outline
// (view 0), the spinning stopwatch over its outline, the tutorial prompt of the view with its
// touch highlight, the orb count top left and the level time top right.
#include "objects/obj_hud/hud.h"
#include "scripts/level/level_draw.h"

namespace {
constexpr double kFontCounters = 0, kFontPrompt = 3, kHighlightWalk = 127, kHighlightCamera = 128;

double Hud(int32_t slot) { return Hud_Get(slot); }
void Call(int32_t fn, QXObjectBase* self, QXObjectBase* other, GameNumbers a) { Game_CallNumbers(fn, self, other, a); }
void Native(int32_t fn, QXObjectBase* self, QXObjectBase* other, GameNumbers a) { Game_NativeReal(fn, self, other, a); }

// The icon transform: scale k, the x tilt (when tilted), the spin about y, then (x, y, z).
void Icon(QXObjectBase* self, QXObjectBase* other, double k, bool tilted, double x, double y, double z)
{
    Call(bf::d3d_transform_set_scaling, self, other, {k, k, k});
    if (tilted)
        Call(bf::d3d_transform_add_rotation_x, self, other, {-90});
    Call(bf::d3d_transform_add_rotation_y, self, other, {Hud(iv::hud_icons_angle)});
    Call(bf::d3d_transform_add_translation, self, other, {x, y, z});
}

// A HUD text: white over a black outline 2.5 s wide, scaled by s, its lines broken at the given
// width (the screen's when none is given).
void Text(QXObjectBase* self, QXObjectBase* other, double x, double y, RValue* text, double lineWidth = -1)
{
    const double s = Game_GlobalReal(gv::s);
    GameValue px(x), py(y), sep(36.0), width(lineWidth < 0 ? Game_GlobalReal(gv::width) : lineWidth), scale(s),
        angle(0.0), outline(2.5 * s), colour(16777215.0);
    Game_Script(cll_Script_draw_text_ext_transformed_outline, self, other,
                {px.p(), py.p(), text, sep.p(), width.p(), scale.p(), scale.p(), angle.p(), outline.p(), colour.p()});
}

// Whether a touch control reaches into the area between the given percentages (strictly).
bool TouchControlIn(QXObjectBase* self, QXObjectBase* other, double left, double right, double top, double bottom)
{
    bool found = false;
    Game_With(kObjInGameInput, self, other, [&](QXObjectBase* c, QXObjectBase*) {
        if (!Game_True(Game_Instance(c, iv::for_touch)))
            return;
        const double xp = Game_InstanceReal(c, iv::xp), yp = Game_InstanceReal(c, iv::yp), wp = Game_InstanceReal(c, iv::wp), hp = Game_InstanceReal(c, iv::hp);
        if (Game_Less(xp, right) && Game_Less(yp, bottom) && Game_Greater(xp + wp, left) && Game_Greater(yp + hp, top))
            found = true;
    });
    return found;
}

// The highlight's pulse between 0.8 and 1.2.
void Pulse(QXObjectBase* self)
{
    const double zoom = Game_InstanceReal(self, iv::tut_zoom), step = 0.025 * Game_GlobalReal(gv::lag);
    const bool growing = Game_True(Game_Instance(self, iv::tut_zooming));
    if (growing && Game_Less(zoom, 1.2))
        Game_SetInstanceReal(self, iv::tut_zoom, zoom + step);
    else if (!growing && Game_Greater(zoom, 0.8))
        Game_SetInstanceReal(self, iv::tut_zoom, zoom - step);
    else
        Game_SetInstanceReal(self, iv::tut_zooming, growing ? 0 : 1);
}

// The tutorial prompt t of view v. With the views side by side the prompt's lines break within
// its own half (less its outline), so that a long prompt is not cut off at the middle of the screen.
void Prompt(QXObjectBase* self, QXObjectBase* other, int32_t v, double t, bool sideBySide)
{
    const double w = Game_GlobalReal(gv::width), h = Game_GlobalReal(gv::height), s = Game_GlobalReal(gv::s);
    const bool two = Game_True(Game_Global(gv::two_player));
    Native(bn::draw_set_font, self, other, {kFontPrompt});
    Native(bn::draw_set_halign, self, other, {1});
    const double x = two ? (v == 0 ? 0.25 * w : 0.75 * w) : 0.5 * w, y = 0.75 * h;
    const double lineWidth = two && sideBySide && s > 0 ? 0.5 * w / s - 5 : -1;
    auto entry = [&](int32_t table, double i) {
        Text(self, other, x, y, rvalue_array_ref(Game_Global(table), int32_t(i)), lineWidth);
    };
    if (!Game_Less(t, 5)) {
        entry(gv::str_tutorial_other, t - 5);
    } else if ((!two && Game_True(Game_Global(gv::gamepad_mode))) || v == 1 ||
               (two && v == 0 && !Game_Less(Game_GlobalReal(gv::gp_1), 0))) {
        entry(gv::str_tutorial_gp, t);
    } else if (!Game_True(Game_Global(gv::key_nav)) && Game_True(Game_Global(gv::has_touch)) &&
               Game_True(Game_Global(gv::show_touch))) {
        if (!Game_Less(t, 2)) {
            rvalue_set_real(array_lvalue(Game_Instance(self, iv::tutorial_spot), v), -1);
        } else {
            const double z = Game_InstanceReal(self, iv::tut_zoom);
            if (Game_Equal(t, 0)) {
                const double offset = TouchControlIn(self, other, 5, 25, 70, 90) ? -0.2 : 0;
                Call(bf::draw_background_stretched, self, other,
                     {kHighlightWalk, 0.15 * w - 96 * s * z, 0.8 * h + offset * h - 96 * s * z, 192 * s * z, 192 * s * z});
            } else {
                const double offset = TouchControlIn(self, other, 75, 95, 50, 70) ? 0.2 : 0;
                Call(bf::draw_background_stretched, self, other,
                     {kHighlightCamera, 0.85 * w - 96 * s * z, 0.6 * h + offset * h - 26.25 * s * z, 192 * s * z,
                      52.5 * s * z});
            }
            Pulse(self);
            entry(gv::str_tutorial_ts, t);
        }
    } else {
        entry(gv::str_tutorial_kb, Game_Equal(t, 2) && Game_True(Game_Global(gv::cam_mouse)) ? 5 : t);
    }
    Native(bn::draw_set_halign, self, other, {0});
}
}  // namespace

// () -> 0.
RValue* cll_Script_scr_draw_hud(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t, RValue**)
{
    ScopedStackFrame frame("cll_Script_scr_draw_hud", 0);
    Game_ResultZero(result);
    const double w = Game_GlobalReal(gv::width), s = Game_GlobalReal(gv::s);
    const int32_t v = int32_t(Game_BuiltinReal(self, bv::view_current));
    Native(bn::draw_set_halign, self, other, {0});
    Native(bn::draw_set_valign, self, other, {1});
    Call(bf::d3d_set_hidden, self, other, {0});
    if (v == 0) {
        Icon(self, other, 10 * s, true, 75 * s, 65 * s, -400);
        Level_Draw(self, other, Game_Global(gv::mod_orb_outline), 4);
        Icon(self, other, 10 * s, true, 75 * s, 65 * s, 0);
        Level_Draw(self, other, Game_Global(gv::mod_orb), 4);
    }
    GameValue shown;
    Game_GetTargetSlot(kObjProjection, iv::show_player_view, shown.p());
    const bool sideBySide = Game_True(shown.p());
    if (!(Game_True(Game_Global(gv::two_player)) && v != 1 && sideBySide)) {
        Icon(self, other, s, false, w - 75 * s, 70 * s, -400);
        Level_Draw(self, other, Game_Global(gv::mod_stop_watch_outline), 4);
        Icon(self, other, s, false, w - 75 * s, 70 * s, -200);
        Level_Draw(self, other, Game_Global(gv::mod_stop_watch_shaded), 4);
        Icon(self, other, s, false, w - 75 * s, 70 * s, 0);
        Call(bf::d3d_set_hidden, self, other, {1});
        Call(bf::d3d_set_culling, self, other, {0});
        Level_Draw(self, other, Game_Global(gv::mod_stop_watch_shaded), 4);
        Call(bf::d3d_set_hidden, self, other, {0});
        Call(bf::d3d_set_culling, self, other, {1});
    }
    Call(bf::d3d_transform_set_identity, self, other, {});
    const double t = Level_Entry(self, iv::tutorial_spot, v);
    if (!Game_Greater(Hud(iv::timer_stop), 0.5) && !Game_Equal(t, -1))
        Prompt(self, other, v, t, sideBySide);
    Native(bn::draw_set_font, self, other, {kFontCounters});
    const std::string count = Hud_String(self, other, Hud(iv::orbs_collected)) + "/" + Hud_String(self, other, Hud(iv::orbs_level));
    GameValue counted(count.c_str());
    Text(self, other, 125 * s, 20 * s, counted.p());
    Native(bn::draw_set_halign, self, other, {2});
    GameValue seconds(Hud(iv::level_time)), hours(0.0), time;
    RValue* timeArgs[2] = {seconds.p(), hours.p()};
    cll_Script_format_time(self, other, time.p(), 2, timeArgs);
    Text(self, other, w - 125 * s, 20 * s, time.p());
    return result;
}
