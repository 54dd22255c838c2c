// game/scripts/navigate/navigate_input.cpp: keys, pad tables and device flags of the menu
// navigation scripts.
#include "scripts/navigate/navigate_input.h"

#include "core/epsilon.h"
#include "core/refarray.h"
#include "scripts/device/device_query.h"

// Answers single input questions for the navigation scripts, which combine them into one result. A
// script first takes a snapshot of the platform and the text-field flag, then passes it to each
// key or pad query, so one call works from one view of both. Pad queries turn a slot into a button
// or axis code through a global table before asking the gamepad wrappers. Some queries also write
// the global device flags, so the order in which a script asks them matters.
NavKeys Nav_Keys(QXObjectBase* self, QXObjectBase* other)
{
    return NavKeys{self, other, Device_Os(self, kOsAndroid), Game_True(Game_Global(gv::editing_text))};
}

bool Nav_Key(const NavKeys& k, NavForm form, double key)
{
    GameValue keyboard(-1.0), code(key);
    const CompiledScriptFn check = form == NavForm::Pressed ? cll_Script_keyboard_check_pressed_2
                                   : form == NavForm::Held  ? cll_Script_keyboard_check_2
                                                            : cll_Script_keyboard_check_released_2;
    return Game_ScriptReal(check, k.self, k.other, {keyboard.p(), code.p()}) > 0.5;
}

bool Nav_HasSlots() { return rvalue_real(Game_Global(gv::gamepad_devices)) > g_MathEpsilon; }

double Nav_SlotCount() { return rvalue_real(Game_Global(gv::gamepad_devices)); }

bool Nav_TableCode(int32_t table, double slot, RValue* code)
{
    RValue* t = Game_Global(table);
    // The range test comes before the cast, which is undefined for a double outside int32_t;
    // written as a negation, it also turns away NaN. A fractional slot truncates: 1.9 reads cell
    // 1.
    if (rvalue_kind(t) != VALUE_ARRAY || !(slot >= 0 && slot < 2147483647.0))
        return false;
    RValue* cell = rvalue_array_cell(t, int32_t(slot));
    if (!cell)
        return false;
    rvalue_assign(code, cell);
    return true;
}

bool Nav_PadButton(const NavKeys& k, NavForm form, double slot, int32_t table)
{
    GameValue code, device(slot);
    if (!Nav_TableCode(table, slot, code.p()))
        return false;
    const CompiledScriptFn check = form == NavForm::Pressed ? cll_Script_gamepad_button_check_pressed_2
                                   : form == NavForm::Held  ? cll_Script_gamepad_button_check_2
                                                            : cll_Script_gamepad_button_check_released_2;
    return Game_ScriptReal(check, k.self, k.other, {device.p(), code.p()}) > 0.5;
}

double Nav_PadAxis(const NavKeys& k, double slot, int32_t table)
{
    GameValue code, device(slot);
    // An axis without a code reads as a centred stick: 0 is not beyond the 0.455 press threshold,
    // yet counts as back inside it when a release is tested.
    if (!Nav_TableCode(table, slot, code.p()))
        return 0;
    return Game_ScriptReal(cll_Script_gamepad_axis_value_2, k.self, k.other, {device.p(), code.p()});
}

bool Nav_ElementSet(RValue* array, double i)
{
    if (rvalue_kind(array) != VALUE_ARRAY || !(i >= 0 && i < 2147483647.0))
        return false;
    RValue* cell = rvalue_array_cell(array, int32_t(i));
    return cell && Game_True(cell);
}

void Nav_SetDevice(bool gamepad)
{
    // scr_navigate_key_mode reads was_gamepad to accept navigation outside menus, so a keyboard
    // answer recorded here withdraws that.
    rvalue_set_real(Game_Global(gv::was_gamepad), gamepad ? 1 : 0);
    rvalue_set_real(Game_Global(gv::gamepad_mode), gamepad ? 1 : 0);
}

RValue* Nav_Answer(RValue* result, bool answer)
{
    rvalue_set_real(result, answer ? 1 : 0);
    return result;
}

bool Nav_AnyKey(const NavKeys& k, NavForm form, std::initializer_list<double> keys)
{
    for (double key : keys)
        if (Nav_Key(k, form, key))
            return true;
    return false;
}

bool Nav_ConfirmKeys(const NavKeys& k, NavForm form)
{
    if (!k.editing && Nav_AnyKey(k, form, {k.android ? 62.0 : 32.0, k.android ? 54.0 : 90.0}))
        return true;
    return k.android ? Nav_AnyKey(k, form, {160, 66}) : Nav_Key(k, form, 13);
}

// A miss leaves gamepad_mode as it was, and was_gamepad is not touched either way.
bool Nav_FirstPadReleased(const NavKeys& k, int32_t table1, int32_t table2)
{
    if (!Nav_HasSlots())
        return false;
    const double count = Nav_SlotCount();
    for (double slot = 0; Game_Less(slot, count); ++slot)
        if (Nav_PadButton(k, NavForm::Released, slot, table1) || Nav_PadButton(k, NavForm::Released, slot, table2)) {
            rvalue_set_real(Game_Global(gv::gamepad_mode), 1);
            return true;
        }
    return false;
}

bool Nav_ConfirmPad(const NavKeys& k, NavForm form, double slot)
{
    if (Nav_PadButton(k, form, slot, gv::gp_face1_2))
        return true;
    // While a dialog is open the start button is skipped, but the Android test below still runs.
    if (!Game_True(Game_Global(gv::pause_for_dialog)) && Nav_PadButton(k, form, slot, gv::gp_start_2))
        return true;
    if (!k.android)
        return false;
    GameValue device(slot), button(39.0);
    // Every form but Released is asked as a new press.
    const int32_t check = form == NavForm::Released ? bf::gamepad_button_check_released : bf::gamepad_button_check_pressed;
    return Game_CallReal(check, k.self, k.other, {device.p(), button.p()}) > 0.5;
}
