// game/objects/obj_button/step.cpp: obj_button's Begin Step, Step and User Event 1: the pointer
// highlights, presses and releases the button and its two arrows (a release inside runs the
// action, User Event 0; on the right arrow User Event 1, which is the action too; on the left
// arrow User Event 2), the button follows the display's size, and two buttons carry a duty of
// their screen: the full-screen label and the two-player Start button.
#include "objects/obj_button/button.h"

#include "framework/game_assets.h"
#include "scripts/device/device_query.h"
#include "scripts/navigate/navigate_input.h"

#include "core/refarray.h"

namespace {
constexpr int32_t kRoomMpKeyboard = 19;
constexpr double kSpritePlayStationPrompts = 46, kSpriteXboxPrompts = 47;
constexpr int32_t kPadSlots = 33;  // the pad slots device_gamepad_last looks at (0 .. 32)

// The left mouse button of device 0: held, went down, came up.
bool Mouse(QXObjectBase* self, QXObjectBase* other, int32_t check)
{
    GameValue device(0.0), left(1.0);
    return Game_CallReal(check, self, other, {device.p(), left.p()}) > 0.5;
}

// The cursor has moved away from where hover last took effect.
bool CursorMoved(QXObjectBase* self)
{
    return !Game_Equal(rvalue_real(Game_Global(gv::cursor_x)), Button_Own(self, iv::old_mouse_x)) ||
           !Game_Equal(rvalue_real(Game_Global(gv::cursor_y)), Button_Own(self, iv::old_mouse_y));
}

// Hover took effect here.
void KeepCursor(QXObjectBase* self)
{
    rvalue_assign(Game_Instance(self, iv::old_mouse_x), Game_Global(gv::cursor_x));
    rvalue_assign(Game_Instance(self, iv::old_mouse_y), Game_Global(gv::cursor_y));
}

// Performs one of the button's user events at once.
void UserEvent(QXObjectBase* self, QXObjectBase* other, double n) { Game_NativeReal(bn::event_user, self, other, {n}); }

// Holding the left button: inside, the button alone is pressed (and highlighted, except on a
// touch platform) and the pointer takes over from the keys; beside it, an arrow under the
// pointer is held.
void Holding(QXObjectBase* self, QXObjectBase* other, bool touch)
{
    if (Game_True(Game_Instance(self, iv::disabled)) || !Mouse(self, other, bf::device_mouse_check_button))
        return;
    if (Button_Inside(self)) {
        Button_ClearItems(self, other, true);
        Button_Set(self, iv::highlighted, touch ? 0 : 1);
        double show = 1;
        if (Device_Os(self, kOsAndroid))
            show = Game_Equal(rvalue_real(Game_Global(gv::touch_or_mouse_was_used)), 2) ? 0 : 1;
        rvalue_set_real(Game_Global(gv::show_touch), show);
        Button_Set(self, iv::pressed, 1);
        rvalue_set_real(Game_Global(gv::key_nav), 0);
    } else if (Game_True(Game_Instance(self, iv::has_arrows))) {
        if (Button_OnRightArrow(self, other))
            Button_Set(self, iv::right_arrow, 2);
        if (Button_OnLeftArrow(self, other))
            Button_Set(self, iv::left_arrow, 2);
    }
}

// The press: only a press that begins on the button (or on an arrow of it) may act on release.
void Press(QXObjectBase* self, QXObjectBase* other)
{
    if (!Mouse(self, other, bf::device_mouse_check_button_pressed))
        return;
    Button_Set(self, iv::was_pressed_down, 0);
    const bool inside = !Game_True(Game_Instance(self, iv::disabled)) && Button_Inside(self);
    const bool arrow = Game_True(Game_Instance(self, iv::has_arrows)) &&
                       (Button_OnRightArrow(self, other) || Button_OnLeftArrow(self, other));
    if (inside || arrow)
        Button_Set(self, iv::was_pressed_down, 1);
}

// The release after such a press: inside runs the action; on an arrow its user event.
void Release(QXObjectBase* self, QXObjectBase* other, bool touch)
{
    if (Game_True(Game_Instance(self, iv::disabled)) || !Game_True(Game_Instance(self, iv::was_pressed_down)) ||
        !Mouse(self, other, bf::device_mouse_check_button_released))
        return;
    if (Button_Inside(self)) {
        Button_Set(self, iv::was_pressed_down, 0);
        Button_Set(self, iv::highlighted, touch ? 0 : 1);
        Button_Set(self, iv::pressed, 1);
        UserEvent(self, other, 0);
        Button_Set(self, iv::pressed, 0);
    } else if (Game_True(Game_Instance(self, iv::has_arrows))) {
        if (Button_OnRightArrow(self, other)) {
            Button_Set(self, iv::was_pressed_down, 0);
            UserEvent(self, other, 1);
            Button_Set(self, iv::right_arrow, touch ? 0 : 1);
        }
        if (Button_OnLeftArrow(self, other)) {
            Button_Set(self, iv::was_pressed_down, 0);
            UserEvent(self, other, 2);
            Button_Set(self, iv::left_arrow, touch ? 0 : 1);
        }
    }
}

// Hover by the moving cursor, and by the mouse in room coordinates.
void Hover(QXObjectBase* self, QXObjectBase* other, bool touch)
{
    if (Game_True(Game_Instance(self, iv::disabled)) || Game_True(Game_Global(gv::key_nav)) || touch)
        return;
    if (CursorMoved(self)) {
        if (Button_Inside(self)) {
            Button_ClearItems(self, other, true);
            Button_Set(self, iv::highlighted, 1);
            KeepCursor(self);
            Button_Set(self, iv::hoovered, 1);
        } else if (Game_True(Game_Instance(self, iv::hoovered))) {
            Button_Set(self, iv::highlighted, 0);
            Button_Set(self, iv::pressed, 0);
            Button_Set(self, iv::hoovered, 0);
        }
        if (Game_True(Game_Instance(self, iv::has_arrows))) {
            if (Game_Equal(Button_Own(self, iv::right_arrow), 0) && Button_OnRightArrow(self, other))
                Button_Set(self, iv::right_arrow, 1);
            if (Game_Equal(Button_Own(self, iv::left_arrow), 0) && Button_OnLeftArrow(self, other))
                Button_Set(self, iv::left_arrow, 1);
        }
    }
    if (Game_True(Game_Instance(self, iv::highlighted)))
        return;
    const double mx = Game_BuiltinReal(self, bv::mouse_x), my = Game_BuiltinReal(self, bv::mouse_y);
    const bool inside = Game_Less(Game_BuiltinReal(self, bv::x), mx) && Game_Less(mx, Button_Own(self, iv::x2)) &&
                        Game_Less(Game_BuiltinReal(self, bv::y), my) && Game_Less(my, Button_Own(self, iv::y2));
    if (inside && CursorMoved(self)) {
        Button_ClearItems(self, other, false);
        Button_Set(self, iv::highlighted, 1);
        KeepCursor(self);
    }
}

// The full-screen button of the display settings: its label and value follow the window.
void FullscreenLabel(QXObjectBase* self, QXObjectBase* other)
{
    GameValue placeholder("%%"), empty(""), caption;
    Game_Call(bf::string_replace, self, other, caption.p(), {Game_Global(gv::str_fullscreen), placeholder.p(), empty.p()});
    if (Game_CallReal(bf::string_count, self, other, {caption.p(), Game_Instance(self, iv::text)}) <= 0.5)
        return;
    const double f = Game_CallReal(bf::window_get_fullscreen, self, other);
    if (Game_Equal(f, Button_Own(self, iv::value)))
        return;
    Button_Set(self, iv::value, f);
    RValue* state = Game_Global(f > 0.5 ? gv::str_enabled : gv::str_disabled);
    Game_Call(bf::string_replace, self, other, Game_Instance(self, iv::text), {Game_Global(gv::str_fullscreen), placeholder.p(), state});
}

// Takes (a free player) or gives back (an assigned one) the device of a player.
void Toggle(int32_t player, double device)
{
    RValue* p = Game_Global(player);
    rvalue_set_real(p, Game_Equal(rvalue_real(p), -1) ? device : -1);
}

// The two-player Start button: pads join and leave (face button 3 for player 1, 4 for player 2),
// the prompt pictures follow the pads' family, Q toggles player 1's keyboard, E leads to the
// shared-keyboard screen, and the button is enabled while both players have a device.
void MultiplayerStart(QXObjectBase* self, QXObjectBase* other)
{
    const NavKeys pads = Nav_Keys(self, other);
    double playStation = 0, xbox = 0;
    const double count = rvalue_real(Game_Global(gv::gamepad_devices));
    for (int32_t i = 0; i < kPadSlots && Game_Less(i, count); ++i) {
        GameValue slot(i);
        if (Game_ScriptReal(cll_Script_gp_is_ps, self, other, {slot.p()}) > 0.5)
            ++playStation;
        else if (Game_ScriptReal(cll_Script_gp_is_xb, self, other, {slot.p()}) > 0.5)
            ++xbox;
        if (!Game_Equal(i, rvalue_real(Game_Global(gv::gp_2))) &&
            Nav_PadButton(pads, NavForm::Released, i, gv::gp_face3_2))
            Toggle(gv::gp_1, i);
        else if (!Game_Equal(i, rvalue_real(Game_Global(gv::gp_1))) &&
                 Nav_PadButton(pads, NavForm::Released, i, gv::gp_face4_2))
            Toggle(gv::gp_2, i);
    }
    rvalue_set_real(Game_Global(gv::gp_sprite), playStation == 0 && xbox == 0 ? kSpriteGamepad
                                                 : playStation > xbox          ? kSpritePlayStationPrompts
                                                                               : kSpriteXboxPrompts);
    const bool android = Device_Os(self, kOsAndroid);
    GameValue keyboard(-1.0), q(android ? 45.0 : 81.0), e(android ? 33.0 : 69.0);
    if (Game_ScriptReal(cll_Script_keyboard_check_pressed_2, self, other, {keyboard.p(), q.p()}) > 0.5) {
        RValue* p1 = Game_Global(gv::gp_1);
        if (Game_Equal(rvalue_real(p1), -1))
            rvalue_set_real(p1, -2);
        else if (Game_Equal(rvalue_real(p1), -2))
            rvalue_set_real(p1, -1);
    }
    if (Game_ScriptReal(cll_Script_keyboard_check_pressed_2, self, other, {keyboard.p(), e.p()}) > 0.5) {
        rvalue_set_real(Game_Global(gv::went_back), 0);
        RValue* crumbs = Game_Global(gv::button_crumbs);
        rvalue_assign(array_lvalue(Game_Global(gv::last_button_index), int32_t(rvalue_real(crumbs))), Game_Instance(self, iv::index));
        rvalue_set_real(crumbs, rvalue_real(crumbs) + 1);
        GameValue room{double(kRoomMpKeyboard)};
        Game_Script(cll_Script_room_goto_2, self, other, {room.p()});
    }
    const bool p1Missing = Game_Equal(rvalue_real(Game_Global(gv::gp_1)), -1);
    const bool p2Missing = Game_Equal(rvalue_real(Game_Global(gv::gp_2)), -1);
    if (p1Missing || p2Missing) {
        if (p1Missing && p2Missing) {
            rvalue_assign(Game_Instance(self, iv::text_2), Game_Global(gv::str_players_arent_ready));
        } else {
            GameValue placeholder("%%"), who(p1Missing ? "1" : "2");
            Game_Call(bf::string_replace, self, other, Game_Instance(self, iv::text_2),
                      {Game_Global(gv::str_player_isnt_ready), placeholder.p(), who.p()});
        }
        Button_Set(self, iv::disabled, 1);
        return;
    }
    rvalue_assign_cstring(Game_Instance(self, iv::text_2), "");
    if (Game_True(Game_Instance(self, iv::disabled))) {
        Game_With(kObjButton, self, other, [](QXObjectBase* s, QXObjectBase*) { Button_Set(s, iv::highlighted, 0); });
        Button_Set(self, iv::highlighted, 1);
    }
    Button_Set(self, iv::disabled, 0);
}
}  // namespace

// Begin Step: an option button's arrows; while the keys drive the highlight only the highlighted
// button shows arrow states, else an arrow lets go as soon as the pointer leaves it.
void cll_Object_obj_button_Step_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Step_1", 0);
    if (!Game_True(Game_Instance(self, iv::has_arrows)))
        return;
    const bool keyNav = Game_True(Game_Global(gv::key_nav));
    if (keyNav && Game_True(Game_Instance(self, iv::highlighted))) {
        const double me = Game_BuiltinReal(self, bv::id);
        Game_With(kObjButton, self, other, [me](QXObjectBase* s, QXObjectBase*) {
            if (Game_Equal(Game_BuiltinReal(s, bv::id), me))
                return;
            Button_Set(s, iv::left_arrow, 0);
            Button_Set(s, iv::right_arrow, 0);
        });
    } else if (!keyNav) {
        if (!Game_Equal(Button_Own(self, iv::right_arrow), 0) && !Button_OnRightArrow(self, other))
            Button_Set(self, iv::right_arrow, 0);
        if (!Game_Equal(Button_Own(self, iv::left_arrow), 0) && !Button_OnLeftArrow(self, other))
            Button_Set(self, iv::left_arrow, 0);
    }
}

// Step.
void cll_Object_obj_button_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Step_0", 0);
    const bool touch = Button_Touch(self, other);
    Holding(self, other, touch);
    Press(self, other);
    Release(self, other, touch);
    for (int32_t arrow : {iv::right_arrow, iv::left_arrow})
        if (Game_Equal(Button_Own(self, arrow), 1))
            Button_Set(self, arrow, 0);
    Hover(self, other, touch);
    Game_Script(cll_Script_scr_resize_button, self, other);
    const double room = Game_BuiltinReal(self, bv::room);
    if (Game_Equal(room, kRoomSettingsDisplay))
        FullscreenLabel(self, other);
    if (Game_Equal(room, kRoomMpSetup) && Game_ValueEqual(Game_Instance(self, iv::text), Game_Global(gv::str_start)))
        MultiplayerStart(self, other);
}

// User Event 1: the right arrow does what the button itself does.
void cll_Object_obj_button_Other_11(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_button_Other_11", 0);
    UserEvent(self, other, 0);
}
