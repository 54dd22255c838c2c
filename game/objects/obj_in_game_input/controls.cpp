// game/objects/obj_in_game_input/controls.cpp: the on-screen controls, one persistent instance per
// player action: each step a touch button (jump, pause) tests up to four fingers against its box,
// every control asks its query script (by number) for player 2 and then player 1 and performs its
// action for each answering device, and the touch boxes follow the layout's percentages of the
// GUI; in menu rooms a control draws itself.
#include "objects/obj_in_game_input/controls.h"

#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"

#include "object/script.h"

namespace {
// An integer-part flag (at least 1) and a condition (above 0.5).
bool Flag(double v) { return v >= 1; }
bool True(double v) { return v > 0.5; }

// Whether the touch phase and the box update run: a touch button, shown or in the layout editor.
bool TouchButton(QXObjectBase* self)
{
    return Flag(Hero_Get(self, iv::for_touch)) &&
           (Flag(Hero_Global(gv::show_touch)) || Game_Equal(Hero_Builtin(self, bv::room), kRoomTouchCustomize));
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
    Hero_Set(self, iv::pressed, 0);
    Hero_Set(self, iv::what_mouse, -1);
    if (Game_Equal(Hero_Builtin(self, bv::room), kRoomTouchCustomize)) {
        Controls_EditLayout(self, other);
        return;
    }
    if (!Controls_Usable(self) || True(Hero_Global(gv::two_player)))
        return;
    const bool clicker = Flag(Hero_Get(self, iv::button_is_clicker));
    const bool onRelease = Flag(Hero_Get(self, iv::button_must_release));
    for (double i = 0; i < 4; i += 1) {
        const double held = Mouse(bf::device_mouse_check_button, self, other, i);
        bool fires = false;
        if (!True(Hero_Get(self, iv::button_is_clicker)))
            fires = Flag(held);
        else if (clicker && !True(Hero_Get(self, iv::button_must_release)))
            fires = True(Mouse(bf::device_mouse_check_button_pressed, self, other, i));
        else if (clicker && onRelease)
            fires = True(Mouse(bf::device_mouse_check_button_released, self, other, i));
        GameValue device(i);
        const double mx = Game_ScriptReal(cll_Script_device_mouse_x_to_gui_2, self, other, {device.p()});
        const double my = Game_ScriptReal(cll_Script_device_mouse_y_to_gui_2, self, other, {device.p()});
        const bool inside = Game_Less(Hero_Get(self, iv::x1), mx) && Game_Less(mx, Hero_Get(self, iv::x2)) &&
                            Game_Less(Hero_Get(self, iv::y1), my) && Game_Less(my, Hero_Get(self, iv::y2));
        if (fires && inside)
            Perform(self, other, -1);
        if (True(held) && inside) {
            Hero_Set(self, iv::pressed, 1);
            Hero_Set(self, iv::what_mouse, i);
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
    if (!Script_Execute(int32_t(Hero_Get(self, iv::trigger)), self, other, 1, answer.p(), &arguments))
        return -1;
    return rvalue_real(answer.p());
}

// The box from the layout: x2, y2 with the sizes of before this step.
void UpdateBox(QXObjectBase* self)
{
    const double w = Hero_Global(gv::width), h = Hero_Global(gv::height);
    const double x = Hero_Get(self, iv::xp) / 100 * w, y = Hero_Get(self, iv::yp) / 100 * h;
    Hero_SetBuiltin(self, bv::x, x);
    Hero_SetBuiltin(self, bv::y, y);
    Hero_Set(self, iv::x1, x);
    Hero_Set(self, iv::y1, y);
    Hero_Set(self, iv::x2, x + Hero_Builtin(self, bv::image_xscale));
    Hero_Set(self, iv::y2, y + Hero_Builtin(self, bv::image_yscale));
    Hero_SetBuiltin(self, bv::image_xscale, Hero_Get(self, iv::wp) / 100 * w);
    Hero_SetBuiltin(self, bv::image_yscale, Hero_Get(self, iv::hp) / 100 * h);
}
}  // namespace

// Not paused or disabled, and allowed under key navigation and on this device.
bool Controls_Usable(QXObjectBase* self)
{
    return !True(Hero_Global(gv::pause)) && !True(Hero_Get(self, iv::disabled)) &&
           (!True(Hero_Global(gv::key_nav)) || Flag(Hero_Get(self, iv::enabled_for_key_nav))) &&
           (Flag(Hero_Global(gv::has_touch)) || Flag(Hero_Get(self, iv::enabled_for_mouse)));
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
        Hero_Set(self, s.slot, s.value);
    rvalue_assign_cstring(Game_Instance(self, iv::text), "");
    const double w = Hero_Global(gv::width), h = Hero_Global(gv::height);
    Hero_SetBuiltin(self, bv::image_xscale, 10.0 / 100 * w);
    Hero_SetBuiltin(self, bv::image_yscale, 10.0 / 100 * h);
    const double x = Hero_Builtin(self, bv::x), y = Hero_Builtin(self, bv::y);
    Hero_Set(self, iv::x1, x);
    Hero_Set(self, iv::y1, y);
    Hero_Set(self, iv::x2, x + Hero_Builtin(self, bv::image_xscale));
    Hero_Set(self, iv::y2, y + Hero_Builtin(self, bv::image_yscale));
}

// Step: touches, the query dispatch, the box.
void cll_Object_obj_in_game_input_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_in_game_input_Step_0", 0);
    const bool touchButton = TouchButton(self);
    if (touchButton && !Game_Equal(Hero_Builtin(self, bv::room), kRoomModelViewer))
        Touches(self, other);
    if (!True(Hero_Global(gv::in_menu_room)) && !True(Hero_Global(gv::pause)) &&
        !Game_Equal(Hero_Get(self, iv::trigger), -1)) {
        if (True(Hero_Global(gv::two_player))) {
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
    if (!True(Hero_Global(gv::in_menu_room)))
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
    const int32_t* look = True(Hero_Get(self, iv::pressed)) ? kPressed : kNormal;
    Game_Script(cll_Script_scr_draw_input, self, other,
                {Game_Global(look[0]), Game_Global(look[1]), Game_Global(look[2]), Game_Global(look[3]),
                 Game_Global(look[4]), Game_Global(look[5]), Game_Global(look[6]), Game_Global(look[7]),
                 Game_Global(look[8]), Game_Global(look[9])});
}
