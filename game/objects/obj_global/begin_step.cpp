// game/objects/obj_global/begin_step.cpp: obj_global's Begin Step: touch presence, cursor,
// gamepads, the frame-time factor lag, the drawing area and split-screen views, and whether a
// dialog or the level HUD exists.
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"

#include <algorithm>

namespace {
// A touchscreen that came or went: lays the input screens out anew.
void TouchChanged(QXObjectBase* self, QXObjectBase* other)
{
    // The first two rooms are re-entered by passing their own number to room_goto_2, so their
    // contents are built again. The customize room is left through its Cancel button instead, and
    // in other rooms nothing happens.
    const double room = Game_BuiltinReal(self, bv::room);
    if (Game_Equal(room, kRoomSettings) || Game_Equal(room, kRoomViewControls)) {
        GameValue r(room);
        Game_Script(g_NeighbourScripts.room_goto_2, self, other, {r.p()});
    } else if (Game_Equal(room, kRoomTouchCustomize)) {
        // Game_With visits every obj_button, so this flag lets only the first match fire its user
        // event 0.
        bool pressed = false;
        Game_With(kObjButton, self, other, [&pressed](QXObjectBase* s, QXObjectBase* o) {
            // Cancel is recognised by its label. Both sides hold the same global string, so a
            // button given different text would not be found.
            if (!pressed && Game_ValueEqual(Game_Instance(s, iv::text), Game_Global(gv::str_cancel))) {
                pressed = true;
                Game_NativeReal(bn::event_user, s, o, {0});
            }
        });
    }
}
}  // namespace

// Begin Step.
void cll_Object_obj_global_Step_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Step_1", 0);
    // End Step flips is_odd_step, so the touchscreen is queried every second step. The mark for
    // touch or mouse use is cleared at the same pace.
    if (Game_True(Game_Global(gv::is_odd_step))) {
        rvalue_set_real(Game_Global(gv::touch_or_mouse_was_used), 0);
        const double t = Game_ScriptReal(cll_Script_device_has_touchscreen, self, other);
        if (!Game_Equal(t, rvalue_real(Game_Global(gv::has_touch)))) {
            // Stored before TouchChanged runs, so the button event or room script it starts
            // already reads the new value, and the next query sees no change.
            rvalue_set_real(Game_Global(gv::has_touch), t);
            TouchChanged(self, other);
        }
    }
    GameValue device(0.0);
    RValue* deviceArg[1] = {device.p()};
    g_NeighbourScripts.mouse_x_to_gui(self, other, Game_Global(gv::cursor_x), 1, deviceArg);
    g_NeighbourScripts.mouse_y_to_gui(self, other, Game_Global(gv::cursor_y), 1, deviceArg);
    const bool pads = Game_ScriptReal(g_NeighbourScripts.gamepad_is_supported, self, other) > 0.5;
    // The last pad index plus one gives a count: a last index of 3 gives 4, and Alarm 3 then loops
    // over slots 0 to 3.
    rvalue_set_real(Game_Global(gv::gamepad_devices), pads ? Game_ScriptReal(g_NeighbourScripts.gamepad_last, self, other) + 1 : 0);
    Game_Script(g_NeighbourScripts.remap_gamepads, self, other);
    // delta_time is in microseconds, so 33333 gives a lag of about 1 and 16667 about 0.5. A stall
    // of 100000 would give 3 but is cut to 2. The lower bound also keeps lag above zero for code
    // that divides by it, such as Alarm 0.
    rvalue_set_real(Game_Global(gv::lag), std::clamp(Game_BuiltinReal(self, bv::delta_time) / 33333.3334, 0.5, 2.0));
    Game_Script(cll_Script_display_size, self, other);
    if (rvalue_int64(Game_Global(gv::two_player)) > 0 && !Game_True(Game_Global(gv::in_menu_room))) {
        GameValue show;
        Game_GetTargetSlot(kObjProjection, iv::show_player_view, show.p());
        if (Game_True(show.p()))
            Game_Script(cll_Script_scr_splitscreen_views, self, other);
    }
    rvalue_set_real(Game_Global(gv::dialog_exists), Game_NativeReal(bn::instance_exists, self, other, {double(kObjDialog)}) > 0.5);
    rvalue_set_real(Game_Global(gv::hud_exists), Game_NativeReal(bn::instance_exists, self, other, {double(kObjHud)}) > 0.5);
}
