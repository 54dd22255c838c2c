// game/objects/obj_global/alarms.cpp: obj_global's alarms: the end of the fade-out (0), the room
// change (1), the stored full-screen state (2), the repeating gamepad thresholds (3), the
// language dialog on first start (4) and the logo screen's timer restart (5).
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "framework/neighbour_scripts.h"

#include <algorithm>

namespace {
// alarm[n] of self set to a number.
void SetAlarm(QXObjectBase* self, int32_t n, double value)
{
    GameValue v(value);
    Game_SetBuiltinVar(self, bv::alarm, v.p(), n);
}

// alarm[0] of every obj_company_logo.
void SetLogoTimer(double value)
{
    GameValue v(value);
    Game_SetTargetBuiltinVar(kObjCompanyLogo, bv::alarm, v.p(), 0);
}
}  // namespace

// Alarm 0: the screen is black; hold it.
void cll_Object_obj_global_Alarm_0(QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Alarm_0", 0);
    SetAlarm(self, 1, std::max(1.5 / rvalue_real(Game_Global(gv::lag)), 3.0));
    rvalue_set_real(Game_Instance(self, iv::transition_alpha), 1);
}

// Alarm 1: the room change.
void cll_Object_obj_global_Alarm_1(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Alarm_1", 0);
    Game_Script(g_NeighbourScripts.dismiss_dialog, self, other);
    RValue* next = Game_Instance(self, iv::next_room);
    if (!Game_Equal(rvalue_real(next), -1))
        Game_CallDiscard(bf::room_goto, self, other, {next});
    rvalue_set_real(Game_Instance(self, iv::transition_alpha), 1);
    rvalue_set_real(next, -1);
}

// Alarm 2: the full-screen state read from the settings.
void cll_Object_obj_global_Alarm_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Alarm_2", 0);
    RValue* loaded = Game_Instance(self, iv::loaded_fullscreen);
    Game_CallDiscard(bf::window_set_fullscreen, self, other, {loaded});
    rvalue_assign(Game_Global(gv::fullscreen), loaded);
}

// Alarm 3: every pad's button threshold, again every 30 steps.
void cll_Object_obj_global_Alarm_3(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Alarm_3", 0);
    for (int32_t i = 0; Game_Less(i, rvalue_real(Game_Global(gv::gamepad_devices))); ++i) {
        GameValue slot{double(i)};
        const bool ps = Game_ScriptReal(g_NeighbourScripts.gp_is_ps, self, other, {slot.p()}) > 0.5;
        GameValue threshold(ps ? 0.11 : 0.5);
        Game_Script(g_NeighbourScripts.set_button_threshold, self, other, {slot.p(), threshold.p()});
    }
    SetAlarm(self, 3, 30);
}

// Alarm 4: the language dialog of the first start; the logo screen waits for it.
void cll_Object_obj_global_Alarm_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Alarm_4", 0);
    const double dialog = Game_NativeReal(bn::instance_create, self, other, {0, 0, double(kObjDialog)});
    Game_With(int32_t(dialog), self, other, [](QXObjectBase* s, QXObjectBase* o) {
        rvalue_assign(Game_Instance(s, iv::title), Game_Global(gv::str_language_title));
        rvalue_assign_cstring(Game_Instance(s, iv::text), "");
        rvalue_assign(Game_Instance(s, iv::btn_positive), Game_Global(gv::str_english));
        rvalue_assign(Game_Instance(s, iv::btn_negative), Game_Global(gv::str_spanish));
        Game_Script(g_NeighbourScripts.calc_dialog_sizes, s, o);
    });
    SetLogoTimer(-1);
}

// Alarm 5: the logo screen's timer runs again.
void cll_Object_obj_global_Alarm_5([[maybe_unused]] QXObjectBase* self, [[maybe_unused]] QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_global_Alarm_5", 0);
    SetLogoTimer(240);
}
