// game/objects/obj_hud/create_and_steps.cpp: the level controller's state and its per-step work:
// the counters and the tutorial start at Create; the icon spin, the pause input, the level and
// play timers and the tutorial's auto-dismiss at Begin Step; the single-player touch stick and
// swipe at Step; the check for an unplugged gamepad every 10 steps.
#include "objects/obj_hud/hud.h"

#include "framework/neighbour_scripts.h"
#include "io/ini_builtins.h"
#include "scripts/level/level_draw.h"

#include <cmath>

namespace {
constexpr int32_t kRoomLevel1_6 = kRoomFirstLevel + 5, kRoomLevel2_3 = kRoomFirstLevel + 10,
                  kRoomLevel4_1 = kRoomFirstLevel + 24, kRoomLevel4_5 = kRoomFirstLevel + 28;
// The timers' step at lag 1: this literal, slightly less than 1/30.
constexpr double kThirtieth = 0.0333333333333333;

// The touch stick and swipe at rest.
void ResetTouch(QXObjectBase* self)
{
    for (int32_t slot : {iv::my, iv::mx, iv::control_start, iv::ms, iv::cam_y, iv::cam_x, iv::control_start_cam, iv::cam_s})
        Game_SetInstanceReal(self, slot, 0);
    Game_SetInstanceReal(self, iv::current_mouse, -1);
    Game_SetInstanceReal(self, iv::current_mouse_cam, -1);
}

bool GamepadsSupported(QXObjectBase* self, QXObjectBase* other)
{
    return Game_ScriptReal(g_NeighbourScripts.gamepad_is_supported, self, other) > 0.5;
}

void SetSpot(QXObjectBase* self, int32_t view, double v)
{
    rvalue_set_real(array_lvalue(Game_Instance(self, iv::tutorial_spot), view), v);
}
}  // namespace

double Hud_Get(int32_t slot)
{
    GameValue v;
    Game_GetTargetSlot(kObjHud, slot, v.p());
    return Game_Holds(v.p()) ? rvalue_real(v.p()) : 0;
}

int32_t Hud_Mode() { return Game_True(Game_Global(gv::two_player)) ? 2 : 1; }

double Hud_ReadRecord(QXObjectBase* self, QXObjectBase* other, const char* section, int32_t mode, double level)
{
    const std::string s = section + std::to_string(mode);
    const double v = ini_read_real_native(s.c_str(), Hud_String(self, other, level - 1).c_str(), -1);
    return std::floor(std::min(std::max(v, -1.0), 1000000.0));
}

std::string Hud_String(QXObjectBase* self, QXObjectBase* other, double v)
{
    GameValue n(v), text;
    Game_Call(bf::string, self, other, text.p(), {n.p()});
    RValue* t = text.p();
    return rvalue_kind(t) == VALUE_STRING && t->pStr && t->pStr->m_text ? t->pStr->m_text : "";
}

void Hud_Title(QXObjectBase* self, QXObjectBase* other, int32_t text, double level, RValue* out)
{
    GameValue n(level), number, mark("%%");
    Game_Call(bf::string, self, other, number.p(), {n.p()});
    Game_Call(bf::string_replace, self, other, out, {Game_Global(text), mark.p(), number.p()});
}

void Hud_OpenSave(QXObjectBase* self, QXObjectBase* other, RValue* slot)
{
    GameValue name;
    cll_Script_save_file_name(self, other, name.p(), 1, &slot);
    Game_Script(cll_Script_open_savefile, self, other, {name.p()});
}

void Hud_CloseSave(QXObjectBase* self, QXObjectBase* other)
{
    GameValue one(1.0);
    Game_Script(cll_Script_close_savefile, self, other, {one.p()});
}

// Create: the sky, the on-screen controls on, the gamepad watch, the counters, the hidden cursor
// and the tutorial the room starts with.
void cll_Object_obj_hud_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Create_0", 0);
    Game_NativeReal(bn::instance_create, self, other,
                    {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), double(kObjBackground)});
    Game_With(kObjInGameInput, self, other, [](QXObjectBase* c, QXObjectBase*) { Game_SetInstanceReal(c, iv::disabled, 0); });
    if (GamepadsSupported(self, other)) {
        rvalue_assign(Game_Instance(self, iv::gp_count), Game_Global(gv::total_gamepads));
        Level_SetAlarm(self, 0, 11);
    }
    ResetTouch(self);
    Game_SetInstanceReal(self, iv::orbs_collected, 0);
    Game_SetInstanceReal(self, iv::orbs_level, Game_NativeReal(bn::instance_number, self, other, {double(kObjOrb)}));
    GameValue hidden(0.0);
    Game_Script(cll_Script_window_set_show_cursor, self, other, {hidden.p()});
    for (int32_t slot : {iv::jump_count, iv::level_time, iv::level_time_2, iv::timer_stop, iv::hud_icons_angle})
        Game_SetInstanceReal(self, slot, 0);
    const int32_t room = int32_t(Game_BuiltinReal(self, bv::room));
    const bool sharedKeyboard = Game_True(Game_Global(gv::two_player)) && Game_Equal(Game_GlobalReal(gv::gp_1), -3);
    double spot = -1;
    if ((room == kRoomFirstLevel || room == kRoomLevel1_6) && !sharedKeyboard)
        spot = 0;
    else if (room == kRoomLevel2_3)
        spot = 5;
    else if (room == kRoomLevel4_1 || room == kRoomLevel4_5)
        spot = 6;
    SetSpot(self, 1, spot);
    SetSpot(self, 0, spot);
    if (spot == 0) {
        Game_SetInstanceReal(self, iv::tut_zooming, 1);
        Game_SetInstanceReal(self, iv::tut_zoom, 1);
    }
    Game_SetInstanceReal(self, iv::auto_dismiss, 0);
    Game_SetInstanceReal(self, iv::local_best_jumps, -1);
    Game_SetInstanceReal(self, iv::local_best_time, -1);
}

// Begin Step: the icons turn, the pause input opens or closes the pause dialog, the level time
// runs while playing and the play time also through the finish delay, and player 1's tutorial
// message counts down.
void cll_Object_obj_hud_Step_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Step_1", 0);
    const double lag = Game_GlobalReal(gv::lag);
    double angle = Game_InstanceReal(self, iv::hud_icons_angle) + 2 * lag;
    if (Game_Greater(angle - 360, 0))
        angle -= 360;
    Game_SetInstanceReal(self, iv::hud_icons_angle, angle);
    if (Game_ScriptReal(cll_Script_scr_navigate_pause, self, other) > 0.5)
        Game_Script(cll_Script_scr_pause_game, self, other);
    const bool paused = Game_True(Game_Global(gv::pause));
    if (!paused && !Game_True(Game_Instance(self, iv::timer_stop)))
        Game_SetInstanceReal(self, iv::level_time, Game_InstanceReal(self, iv::level_time) + lag * kThirtieth);
    if (!paused || (Level_Whole(Game_InstanceReal(self, iv::timer_stop)) && !Game_True(Game_Global(gv::dialog_exists))))
        Game_SetInstanceReal(self, iv::level_time_2, Game_InstanceReal(self, iv::level_time_2) + lag * kThirtieth);
    if (!Game_True(Game_Global(gv::pause)) && Game_Greater(Game_InstanceReal(self, iv::auto_dismiss), 0)) {
        const double left = Game_InstanceReal(self, iv::auto_dismiss) - lag;
        Game_SetInstanceReal(self, iv::auto_dismiss, left);
        if (!Game_Greater(left, 0))
            SetSpot(self, 0, -1);
    }
}

// Step: single-player touch steering and camera swipe, reset while paused or after a key press.
void cll_Object_obj_hud_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Step_0", 0);
    if (Game_True(Game_Global(gv::two_player)))
        return;
    if (Game_True(Game_Global(gv::pause)) || Game_Equal(Game_GlobalReal(gv::touch_or_mouse_was_used), 2)) {
        ResetTouch(self);
        return;
    }
    Game_Script(cll_Script_scr_touch_stick_sp, self, other);
    Game_Script(cll_Script_scr_touch_cam_sp, self, other);
}

// Alarm 0: a gamepad that went away while playing is reported; the count follows either way.
void cll_Object_obj_hud_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_hud_Alarm_0", 0);
    const double total = Game_GlobalReal(gv::total_gamepads), count = Game_InstanceReal(self, iv::gp_count);
    if (GamepadsSupported(self, other) && !Game_Equal(count, total)) {
        if (Game_Greater(count, total) && !Game_True(Game_Global(gv::pause))) {
            GameValue title(""), none(-1.0);
            Game_Script(g_NeighbourScripts.display_text_dialog, self, other,
                        {title.p(), Game_Global(gv::str_disconnected_gamepad), Game_Global(gv::str_ok), none.p()});
        }
        Game_SetInstanceReal(self, iv::gp_count, total);
    }
    Level_SetAlarm(self, 0, 10);
}
