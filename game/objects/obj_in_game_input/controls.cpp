// game/objects/obj_in_game_input/controls.cpp: the on-screen controls, one persistent instance per
// player action: each step a touch button (jump, pause) tests up to four fingers against its box,
// every control asks its query script (by number) for player 2 and then player 1 and performs its
// action for each answering device, and the touch boxes follow the layout's percentages of the
// GUI; in menu rooms a control draws itself.
#include "objects/obj_in_game_input/controls.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"

#include "object/script.h"

namespace {
// An integer-part flag (at least 1) and a condition (above 0.5).
bool Flag(double v) { return v >= 1; }
bool True(double v) { return v > 0.5; }

// Whether the touch phase and the box update run: a touch button, shown or in the layout editor.
bool TouchButton(QXObjectBase* self)
{
    return Flag(Game_InstanceReal(self, iv::for_touch)) &&
           (Flag(Game_GlobalReal(gv::show_touch)) || Game_Equal(Game_BuiltinReal(self, bv::room), kRoomTouchCustomize));
}

// Touch device i's left button: held, went down, came up.
double Mouse(int32_t bf, QXObjectBase* self, QXObjectBase* other, double i)
{
    return Game_CallNumbers(bf, self, other, {i, 1});
}

// scr_input_perform_action(device) in the control's context.
void Perform(QXObjectBase* self, QXObjectBase* other, double device)
{
    GameValue d(device);
    Game_Script(cll_Script_scr_input_perform_action, self, other, {d.p()});
}

// The touch phase (in the layout editor's room, the editor's step).
void Touches(QXObjectBase* self, QXObjectBase* other)
{
    Game_SetInstanceReal(self, iv::pressed, 0);
    Game_SetInstanceReal(self, iv::what_mouse, -1);
    if (Game_Equal(Game_BuiltinReal(self, bv::room), kRoomTouchCustomize)) {
        Controls_EditLayout(self, other);
        return;
    }
    if (!Controls_Usable(self) || True(Game_GlobalReal(gv::two_player)))
        return;
    const bool clicker = Flag(Game_InstanceReal(self, iv::button_is_clicker));
    const bool onRelease = Flag(Game_InstanceReal(self, iv::button_must_release));
    for (double i = 0; i < 4; i += 1) {
        const double held = Mouse(bf::device_mouse_check_button, self, other, i);
        bool fires = false;
        if (!True(Game_InstanceReal(self, iv::button_is_clicker)))
            fires = Flag(held);
        else if (clicker && !True(Game_InstanceReal(self, iv::button_must_release)))
            fires = True(Mouse(bf::device_mouse_check_button_pressed, self, other, i));
        else if (clicker && onRelease)
            fires = True(Mouse(bf::device_mouse_check_button_released, self, other, i));
        GameValue device(i);
        const double mx = Game_ScriptReal(cll_Script_device_mouse_x_to_gui_2, self, other, {device.p()});
        const double my = Game_ScriptReal(cll_Script_device_mouse_y_to_gui_2, self, other, {device.p()});
        const bool inside = Game_Less(Game_InstanceReal(self, iv::x1), mx) && Game_Less(mx, Game_InstanceReal(self, iv::x2)) &&
                            Game_Less(Game_InstanceReal(self, iv::y1), my) && Game_Less(my, Game_InstanceReal(self, iv::y2));
        if (fires && inside)
            Perform(self, other, -1);
        if (True(held) && inside) {
            Game_SetInstanceReal(self, iv::pressed, 1);
            Game_SetInstanceReal(self, iv::what_mouse, i);
        }
    }
}

// The trigger script (by number) asked for a player; -1 when it answers nothing.
double Ask(QXObjectBase* self, QXObjectBase* other, double player)
{
    RValue arg = {{0.0}, 0, VALUE_UNDEFINED};
    rvalue_set_real(&arg, player);
    ScriptArguments arguments{1, &arg};
    GameValue answer;
    if (!Script_Execute(int32_t(Game_InstanceReal(self, iv::trigger)), self, other, 1, answer.p(), &arguments))
        return -1;
    return rvalue_real(answer.p());
}

// The box from the layout: x2, y2 with the sizes of before this step.
void UpdateBox(QXObjectBase* self)
{
    const double w = Game_GlobalReal(gv::width), h = Game_GlobalReal(gv::height);
    const double x = Game_InstanceReal(self, iv::xp) / 100 * w, y = Game_InstanceReal(self, iv::yp) / 100 * h;
    Game_SetBuiltinReal(self, bv::x, x);
    Game_SetBuiltinReal(self, bv::y, y);
    Game_SetInstanceReal(self, iv::x1, x);
    Game_SetInstanceReal(self, iv::y1, y);
    Game_SetInstanceReal(self, iv::x2, x + Game_BuiltinReal(self, bv::image_xscale));
    Game_SetInstanceReal(self, iv::y2, y + Game_BuiltinReal(self, bv::image_yscale));
    Game_SetBuiltinReal(self, bv::image_xscale, Game_InstanceReal(self, iv::wp) / 100 * w);
    Game_SetBuiltinReal(self, bv::image_yscale, Game_InstanceReal(self, iv::hp) / 100 * h);
}
}  // namespace

// Not paused or disabled, and allowed under key navigation and on this device.
bool Controls_Usable(QXObjectBase* self)
{
    return !True(Game_GlobalReal(gv::pause)) && !True(Game_InstanceReal(self, iv::disabled)) &&
           (!True(Game_GlobalReal(gv::key_nav)) || Flag(Game_InstanceReal(self, iv::enabled_for_key_nav))) &&
           (Flag(Game_GlobalReal(gv::has_touch)) || Flag(Game_InstanceReal(self, iv::enabled_for_mouse)));
}

// Create.
void cll_Object_obj_in_game_input_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_in_game_input_Create_0", 0);
    const struct {
        int32_t slot;
        double value;
    } kStart[] = {{iv::index, -1},       {iv::disabled, 0},     {iv::xp, 20},          {iv::yp, 20},
                  {iv::wp, 10},          {iv::hp, 10},          {iv::xp_default, 20},  {iv::yp_default, 20},
                  {iv::wp_default, 10},  {iv::hp_default, 10},  {iv::old_xp, 20},      {iv::old_yp, 20},
                  {iv::old_wp, 10},      {iv::old_hp, 10},      {iv::image, -1},       {iv::shown, 1},
                  {iv::trigger, -1},     {iv::enabled_for_key_nav, 0}, {iv::enabled_for_mouse, 0},
                  {iv::button_is_clicker, 0}, {iv::button_must_release, 0}, {iv::for_touch, 1}, {iv::pressed, 0},
                  {iv::what_mouse, -1},  {iv::dragging, 0},     {iv::last_tap, 0},     {iv::was_drug, 0}};
    for (const auto& s : kStart)
        Game_SetInstanceReal(self, s.slot, s.value);
    rvalue_assign_cstring(Game_Instance(self, iv::text), "");
    const double w = Game_GlobalReal(gv::width), h = Game_GlobalReal(gv::height);
    Game_SetBuiltinReal(self, bv::image_xscale, 10.0 / 100 * w);
    Game_SetBuiltinReal(self, bv::image_yscale, 10.0 / 100 * h);
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    Game_SetInstanceReal(self, iv::x1, x);
    Game_SetInstanceReal(self, iv::y1, y);
    Game_SetInstanceReal(self, iv::x2, x + Game_BuiltinReal(self, bv::image_xscale));
    Game_SetInstanceReal(self, iv::y2, y + Game_BuiltinReal(self, bv::image_yscale));
}

// Step: touches, the query dispatch, the box.
void cll_Object_obj_in_game_input_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_in_game_input_Step_0", 0);
    const bool touchButton = TouchButton(self);
    if (touchButton && !Game_Equal(Game_BuiltinReal(self, bv::room), kRoomModelViewer))
        Touches(self, other);
    if (!True(Game_GlobalReal(gv::in_menu_room)) && !True(Game_GlobalReal(gv::pause)) &&
        !Game_Equal(Game_InstanceReal(self, iv::trigger), -1)) {
        if (True(Game_GlobalReal(gv::two_player))) {
            const double d = Ask(self, other, 2);
            if (!Game_Equal(d, -1))
                Perform(self, other, d);
        }
        const double d = Ask(self, other, 1);
        if (!Game_Equal(d, -1))
            Perform(self, other, d);
    }
    if (touchButton)
        UpdateBox(self);
}

// Draw: only in menu rooms (the HUD draws the buttons in levels), pressed or normal look.
void cll_Object_obj_in_game_input_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_in_game_input_Draw_0", 0);
    if (!True(Game_GlobalReal(gv::in_menu_room)))
        return;
    static const int32_t kNormal[10] = {gv::input_border_color, gv::input_border_size, gv::input_text_color,
                                        gv::input_text_alpha,   gv::input_color_1,     gv::input_color_2,
                                        gv::input_image_color,  gv::input_image_alpha, gv::input_border_alpha,
                                        gv::input_alpha};
    static const int32_t kPressed[10] = {
        gv::input_pressed_border_color, gv::input_pressed_border_size,  gv::input_pressed_text_color,
        gv::input_pressed_text_alpha,   gv::input_pressed_color_1,      gv::input_pressed_color_2,
        gv::input_pressed_image_color,  gv::input_pressed_image_alpha,  gv::input_pressed_border_alpha,
        gv::input_pressed_alpha};
    const int32_t* look = True(Game_InstanceReal(self, iv::pressed)) ? kPressed : kNormal;
    Game_Script(cll_Script_scr_draw_input, self, other,
                {Game_Global(look[0]), Game_Global(look[1]), Game_Global(look[2]), Game_Global(look[3]),
                 Game_Global(look[4]), Game_Global(look[5]), Game_Global(look[6]), Game_Global(look[7]),
                 Game_Global(look[8]), Game_Global(look[9])});
}
