// game/scripts/display/display_size.cpp: display_size: fits the drawing area, GUI size, layout
// scale and aspect ratio to the window, within the game's aspect limits and the largest surface.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"

#include <algorithm>

namespace {
// The largest surface side the engine makes.
constexpr double kSurfaceLimit = 8192;

// application_surface_draw_enable and application_surface_enable with on.
void SurfaceEnable(QXObjectBase* self, QXObjectBase* other, double on)
{
    GameValue v(on);
    Game_CallDiscard(bf::application_surface_draw_enable, self, other, {v.p()});
    Game_CallDiscard(bf::application_surface_enable, self, other, {v.p()});
}

// Refreshes the field-of-view label of every button that shows it.
void RefreshFovButtons(QXObjectBase* self, QXObjectBase* other)
{
    GameValue label, placeholder("%%"), empty("");
    // Dropping the placeholder leaves the fixed part of the label, so a text such as "FOV: %%"
    // becomes "FOV: " and can be found in a button that shows a number after it.
    Game_Call(bf::string_replace, self, other, label.p(), {Game_Global(gv::str_fov), placeholder.p(), empty.p()});
    Game_With(kObjButton, self, other, [&label](QXObjectBase* s, QXObjectBase* o) {
        if (Game_CallReal(bf::string_count, s, o, {label.p(), Game_Instance(s, iv::text)}) > 0.5)
            Game_Script(g_NeighbourScripts.set_fov_text, s, o);
    });
}
}  // namespace

// () -> 0.
RValue* cll_Script_display_size(QXObjectBase* self, QXObjectBase* other, RValue* result, [[maybe_unused]] int32_t argc,
                                [[maybe_unused]] RValue** args)
{
    ScopedStackFrame frame("cll_Script_display_size", 0);
    Game_ResultZero(result);
    // The old size is read before the globals are overwritten; the change test at the end needs
    // it.
    const double oldWidth = rvalue_real(Game_Global(gv::width));
    const double oldHeight = rvalue_real(Game_Global(gv::height));
    double w = Game_CallReal(bf::window_get_width, self, other);
    double h = Game_CallReal(bf::window_get_height, self, other);
    // Inches come from the real window size, before any limit below changes w and h.
    rvalue_set_real(Game_Global(gv::width_inch), w / Game_CallReal(bf::display_get_dpi_x, self, other));
    rvalue_set_real(Game_Global(gv::height_inch), h / Game_CallReal(bf::display_get_dpi_y, self, other));
    // This stays the window's own ratio. The limit and minimum-size branches test it, not the
    // changed w / h.
    const double ratio = w / h;
    rvalue_set_real(Game_Global(gv::s), std::min(w, h) / 768);
    rvalue_set_real(Game_Global(gv::ratio), ratio);
    const double surface = Game_CallReal(bf::application_surface_is_enabled, self, other);

    // A window narrower than about 4:3 keeps its width and loses height: 768 x 1024 becomes 768 x
    // 576. The area then no longer matches the window, and the application surface is switched on
    // if it was off.
    if (Game_Less(ratio, 1.333)) {
        h = w / 1.333;
        if (surface <= 0.5)
            SurfaceEnable(self, other, 1);
    } else if (Game_Greater(ratio, 1.9)) {
        bool limited = false;
        // Several projections allow a ratio up to 3, a single one up to 1.9. A 3840 x 1080 window
        // gives a width of 3240 with two and 2052 with one.
        if (Game_NativeReal(bn::instance_number, self, other, {double(kObjProjection)}) > 1) {
            if (Game_Greater(ratio, 3)) {
                w = h * 3;
                limited = true;
            }
        } else {
            w = h * 1.9;
            limited = true;
        }
        // With several projections and a ratio between 1.9 and 3 nothing was cut, so the surface
        // setting stays as it is.
        if (limited && surface <= 0.5)
            SurfaceEnable(self, other, 1);
    } else if (int64_t(surface) > 0 && !Game_Equal(Game_BuiltinReal(self, bv::os_type), kOsMacOs)) {
        // Within the limits the area fills the window, so the surface is switched off, except on
        // macOS, where it stays on.
        SurfaceEnable(self, other, 0);
    }

    // Raises the shorter side to 480 and keeps the proportions. The other side is computed first
    // because it needs the old value: 640 x 400 becomes 768 x 480 in the second branch. The
    // window's ratio picks the branch, so at most one of them runs.
    if (Game_Less(w, 480) && !Game_Greater(ratio, 1)) {
        h = h / w * 480;
        w = 480;
    }
    if (Game_Less(h, 480) && Game_Greater(ratio, 1)) {
        w = w / h * 480;
        h = 480;
    }
    // The drawing area stays within the largest surface (a window the window system made wider
    // than that keeps the area's proportions at the largest size).
    if (const double over = std::max(w, h) / kSurfaceLimit; over > 1) {
        // A 10000 x 6000 area is 1.2207 times too large and becomes 8192 x 4915.2.
        w /= over;
        h /= over;
    }
    // Neither side may reach 0, since the ratio below divides by h. With 1.0 as the first
    // argument, std::max also returns 1 for a NaN, such as 0 / 0 would give.
    w = std::max(1.0, w);
    h = std::max(1.0, h);
    rvalue_set_real(Game_Global(gv::width), w);
    rvalue_set_real(Game_Global(gv::height), h);

    GameValue gw(w), gh(h), surfaceId;
    Game_CallDiscard(bf::display_set_gui_size, self, other, {gw.p(), gh.p()});
    // The surface is resized through its id, to the same size as the GUI layer, so both share one
    // coordinate range.
    Game_GetBuiltinVar(self, bv::application_surface, surfaceId.p());
    Game_CallDiscard(bf::surface_resize, self, other, {surfaceId.p(), gw.p(), gh.p()});

    // Menu rooms and the model viewer are resized as a whole. Other rooms keep their size, and
    // view 0 gets equal port and view sizes, which shows them unscaled.
    if (int64_t(rvalue_real(Game_Global(gv::in_menu_room))) > 0 ||
        Game_Equal(Game_BuiltinReal(self, bv::room), kRoomModelViewer)) {
        Game_SetBuiltinVar(self, bv::room_width, gw.p());
        Game_SetBuiltinVar(self, bv::room_height, gh.p());
    } else {
        Game_SetBuiltinVar(self, bv::view_wport, gw.p(), 0);
        Game_SetBuiltinVar(self, bv::view_wview, gw.p(), 0);
        Game_SetBuiltinVar(self, bv::view_hport, gh.p(), 0);
        Game_SetBuiltinVar(self, bv::view_hview, gh.p(), 0);
    }
    // Replaces the provisional values set from the raw window. A 1920 x 1080 area gives a ratio of
    // 1.778 and a scale of 1080 / 768 = 1.406.
    rvalue_set_real(Game_Global(gv::ratio), w / h);
    rvalue_set_real(Game_Global(gv::s), std::min(w, h) / 768);

    // The follow-up work runs only when the final size differs from the stored one, so repeated
    // calls at one size skip it.
    if (!Game_Equal(oldWidth, w) || !Game_Equal(oldHeight, h)) {
        rvalue_assign(Game_Instance(self, iv::old_mouse_x), Game_Global(gv::cursor_x));
        rvalue_assign(Game_Instance(self, iv::old_mouse_y), Game_Global(gv::cursor_y));
        Game_Script(cll_Script_scr_fix_html_room_change_flicker, self, other);
        Game_With(kObjBackground, self, other, [](QXObjectBase* s, QXObjectBase* o) {
            Game_NativeReal(bn::event_user, s, o, {0});
        });
        // Only the display settings room has its field-of-view labels refreshed.
        if (Game_Equal(Game_BuiltinReal(self, bv::room), kRoomSettingsDisplay))
            RefreshFovButtons(self, other);
    }
    return result;
}
