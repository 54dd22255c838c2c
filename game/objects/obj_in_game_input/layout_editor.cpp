// game/objects/obj_in_game_input/layout_editor.cpp: the touch-layout editor's side of the
// on-screen controls: at the editor room's start each control keeps its layout for Cancel; in
// that room a finger grabs a control (not through a menu item), drags it (at most half of it off
// screen, never onto another control: it creeps up to a blocker, or slides along it), and a double
// tap puts it back at its default place when that place is free.
#include "objects/obj_in_game_input/controls.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"

#include <algorithm>

namespace {
constexpr double kNoTap = 0, kTapDone = 100, kDoubleTapSteps = 10;

bool True(double v) { return v > 0.5; }
double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Touch device i's left button through a mouse query.
double Mouse(int32_t query, QXObjectBase* self, QXObjectBase* other, double i) { return Game_CallNumbers(query, self, other, {i, 1}); }

// Whether this control put with its corner at (x, y) would overlap another control.
bool Meets(QXObjectBase* self, QXObjectBase* other, double x, double y)
{
    return True(Game_CallNumbers(bf::place_meeting, self, other, {x, y, double(kObjInGameInput)}));
}

// Whether a point lies on a menu item (any button included).
bool OnMenuItem(QXObjectBase* self, QXObjectBase* other, double mx, double my)
{
    bool on = false;
    Game_With(kObjMenuItem, self, other, [&](QXObjectBase* item, QXObjectBase*) {
        if (Game_Less(Game_BuiltinReal(item, bv::x), mx) && Game_Less(mx, Game_InstanceReal(item, iv::x2)) &&
            Game_Less(Game_BuiltinReal(item, bv::y), my) && Game_Less(my, Game_InstanceReal(item, iv::y2)))
            on = true;
    });
    return on;
}

// disabled on every menu button.
void Buttons(QXObjectBase* self, QXObjectBase* other, double disabled)
{
    Game_With(kObjButton, self, other, [disabled](QXObjectBase* b, QXObjectBase*) { Game_SetInstanceReal(b, iv::disabled, disabled); });
}

// One variable on every control.
void Controls(QXObjectBase* self, QXObjectBase* other, int32_t slot, double v)
{
    Game_With(kObjInGameInput, self, other, [slot, v](QXObjectBase* c, QXObjectBase*) { Game_SetInstanceReal(c, slot, v); });
}

// The box's corner moved: the builtin position, the box's corner and the layout's percentage.
void MoveX(QXObjectBase* self, double x)
{
    Game_SetBuiltinReal(self, bv::x, x);
    Game_SetInstanceReal(self, iv::x1, x);
    Game_SetInstanceReal(self, iv::xp, x / Game_GlobalReal(gv::width) * 100);
}
void MoveY(QXObjectBase* self, double y)
{
    Game_SetBuiltinReal(self, bv::y, y);
    Game_SetInstanceReal(self, iv::y1, y);
    Game_SetInstanceReal(self, iv::yp, y / Game_GlobalReal(gv::height) * 100);
}

// A release inside the box: the second tap of a double tap resets the control (when its default
// place is free), the end of a drag starts nothing, a plain tap starts the timer.
void TapReleased(QXObjectBase* self, QXObjectBase* other)
{
    const double lastTap = Game_InstanceReal(self, iv::last_tap);
    if (Game_Less(lastTap, kDoubleTapSteps) && Game_Greater(lastTap, kNoTap)) {
        const double w = Game_GlobalReal(gv::width), h = Game_GlobalReal(gv::height);
        if (!Meets(self, other, Game_InstanceReal(self, iv::xp_default) / 100 * w, Game_InstanceReal(self, iv::yp_default) / 100 * h)) {
            const struct {
                int32_t to, from;
            } kPairs[] = {{iv::xp, iv::xp_default}, {iv::yp, iv::yp_default}, {iv::wp, iv::wp_default}, {iv::hp, iv::hp_default}};
            for (const auto& pair : kPairs)
                Game_SetInstanceReal(self, pair.to, Game_InstanceReal(self, pair.from));
        }
        Game_SetInstanceReal(self, iv::last_tap, kNoTap);
    } else if (True(Game_InstanceReal(self, iv::was_drug))) {
        Game_SetInstanceReal(self, iv::was_drug, 0);
    } else {
        Game_SetInstanceReal(self, iv::last_tap, 1);
    }
}

// One step of a drag towards the finger at (mx, my).
void Drag(QXObjectBase* self, QXObjectBase* other, double mx, double my)
{
    Controls(self, other, iv::pressed, 0);
    Game_SetInstanceReal(self, iv::pressed, 1);
    const double w = Game_GlobalReal(gv::width), h = Game_GlobalReal(gv::height);
    const double wp = Game_InstanceReal(self, iv::wp), hp = Game_InstanceReal(self, iv::hp);
    const double nx = std::min(std::max(mx - Game_InstanceReal(self, iv::cust_offset_x), wp / -200 * w), (100 - wp / 2) / 100 * w);
    const double ny = std::min(std::max(my - Game_InstanceReal(self, iv::cust_offset_y), hp / -200 * h), (100 - hp / 2) / 100 * h);
    // The corner of the last box update, as the box keeps it (the builtin position holds it in
    // single precision, which would turn a finger at rest into a move).
    const double x = Game_InstanceReal(self, iv::x1), y = Game_InstanceReal(self, iv::y1);
    if (Game_Equal(x, nx) && Game_Equal(y, ny))
        return;
    Game_SetInstanceReal(self, iv::was_drug, 1);
    if (!Meets(self, other, nx, ny)) {
        MoveX(self, nx);
        MoveY(self, ny);
    } else if (!Meets(self, other, x - Sign(x - nx) * 3, y - Sign(y - ny) * 3)) {
        MoveX(self, x - Sign(x - nx) * 2);
        MoveY(self, y - Sign(y - ny) * 2);
    } else if (Meets(self, other, x, ny)) {
        if (!Meets(self, other, nx, y))
            MoveX(self, nx);
    } else {
        MoveY(self, ny);
    }
}
}  // namespace

// The editor's step of one control: the double-tap timer, then each of four fingers.
void Controls_EditLayout(QXObjectBase* self, QXObjectBase* other)
{
    const double lastTap = Game_InstanceReal(self, iv::last_tap);
    if (Game_Less(lastTap, kTapDone) && Game_Greater(lastTap, kNoTap))
        Game_SetInstanceReal(self, iv::last_tap, lastTap + Game_GlobalReal(gv::lag));
    for (double i = 0; i < 4; i += 1) {
        GameValue device(i);
        const double mx = Game_ScriptReal(cll_Script_device_mouse_x_to_gui_2, self, other, {device.p()});
        const double my = Game_ScriptReal(cll_Script_device_mouse_y_to_gui_2, self, other, {device.p()});
        const bool released = True(Mouse(bf::device_mouse_check_button_released, self, other, i));
        const bool inside = Game_Less(Game_InstanceReal(self, iv::x1), mx) && Game_Less(mx, Game_InstanceReal(self, iv::x2)) &&
                            Game_Less(Game_InstanceReal(self, iv::y1), my) && Game_Less(my, Game_InstanceReal(self, iv::y2));
        if (inside) {
            if (True(Mouse(bf::device_mouse_check_button_pressed, self, other, i)) && !OnMenuItem(self, other, mx, my)) {
                Controls(self, other, iv::dragging, 0);
                Buttons(self, other, 1);
                Game_SetInstanceReal(self, iv::dragging, 1);
                Game_SetInstanceReal(self, iv::cust_offset_x, mx - Game_InstanceReal(self, iv::x1));
                Game_SetInstanceReal(self, iv::cust_offset_y, my - Game_InstanceReal(self, iv::y1));
            }
            if (released)
                TapReleased(self, other);
        }
        if (released) {
            Game_SetInstanceReal(self, iv::dragging, 0);
            Buttons(self, other, 0);
        }
        if (Game_InstanceReal(self, iv::dragging) >= 1 && True(Mouse(bf::device_mouse_check_button, self, other, i)))
            Drag(self, other, mx, my);
    }
}

// Room Start: entering the editor keeps the layout for Cancel.
void cll_Object_obj_in_game_input_Other_4(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_in_game_input_Other_4", 0);
    if (!Game_Equal(Game_BuiltinReal(self, bv::room), kRoomTouchCustomize))
        return;
    const struct {
        int32_t to, from;
    } kPairs[] = {{iv::old_xp, iv::xp}, {iv::old_yp, iv::yp}, {iv::old_wp, iv::wp}, {iv::old_hp, iv::hp}};
    for (const auto& pair : kPairs)
        Game_SetInstanceReal(self, pair.to, Game_InstanceReal(self, pair.from));
}
