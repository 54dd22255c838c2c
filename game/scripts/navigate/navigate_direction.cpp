// game/scripts/navigate/navigate_direction.cpp: the four directions and the directional query
// behind scr_navigate_up ... scr_navigate_right_released.
#include "scripts/navigate/navigate_direction.h"

#include "core/epsilon.h"
#include "core/refarray.h"

const NavDirection kNavUp = {38, 87, 104, 51, 152, gv::gp_padu_2, gv::gp_axislv_2, gv::gp_axisrv_2, -1, gv::can_nav_up, -1};
const NavDirection kNavDown = {40, 83, 98, 47, 146, gv::gp_padd_2, gv::gp_axislv_2, gv::gp_axisrv_2, 1, gv::can_nav_down, -1};
const NavDirection kNavLeft = {37, 65, 100, 29, 148, gv::gp_padl_2, gv::gp_axislh_2, gv::gp_axisrh_2, -1, gv::can_nav_left,
                               iv::held_left};
const NavDirection kNavRight = {39, 68, 102, 32, 150, gv::gp_padr_2, gv::gp_axislh_2, gv::gp_axisrh_2, 1,
                                gv::can_nav_right, iv::held_right};

namespace {
// Whether an axis value lies beyond threshold t at the direction's end (the epsilon allowed).
bool Beyond(double value, double sign, double t)
{
    return sign < 0 ? value + t < -g_MathEpsilon : value - t > g_MathEpsilon;
}
// Whether it has come back inside threshold t from the direction's end.
bool Inside(double value, double sign, double t)
{
    return sign < 0 ? value + t > g_MathEpsilon : value - t < -g_MathEpsilon;
}

// The key test: the arrow, or, while no text field has the keyboard, the letter or numpad key.
bool KeyTest(const NavKeys& k, const NavDirection& d, NavForm form)
{
    if (Nav_Key(k, form, d.arrow))
        return true;
    if (k.editing)
        return false;
    return Nav_Key(k, form, k.android ? d.androidLetter : d.letter) || Nav_Key(k, form, k.android ? d.androidNumpad : d.numpad);
}

// The pad test of one slot.
bool PadTest(const NavKeys& k, const NavDirection& d, NavForm form, double slot)
{
    if (Nav_PadButton(k, form, slot, d.dpad))
        return true;
    if (form == NavForm::Released) {
        if (d.held < 0 || !Nav_ElementSet(Game_Instance(k.self, d.held), slot))
            return false;
        return Inside(Nav_PadAxis(k, slot, d.stickLeft), d.sign, kNavStickPress) &&
               Inside(Nav_PadAxis(k, slot, d.stickRight), d.sign, kNavStickPress);
    }
    const double t = form == NavForm::Held ? kNavStickHeld : kNavStickPress;
    return Beyond(Nav_PadAxis(k, slot, d.stickLeft), d.sign, t) || Beyond(Nav_PadAxis(k, slot, d.stickRight), d.sign, t);
}

// Asks every slot; a hit answers, marks the gamepad as the device, closes the gate and sets or
// clears the slot's held element. The gate, kept from before the scan, opens again when no pad
// hit, and a gate that was closed swallows the answer.
bool ScanPads(const NavKeys& k, const NavDirection& d, NavForm form, bool descending)
{
    const bool gated = form != NavForm::Held;
    RValue* gate = Game_Global(d.gate);
    const bool open = !gated || Game_True(gate);
    bool answer = false;
    const double count = Nav_SlotCount();
    auto visit = [&](double slot) {
        if (!PadTest(k, d, form, slot))
            return;
        answer = true;
        if (gated)
            rvalue_set_real(gate, 0);
        Nav_SetDevice(true);
        if (form != NavForm::Pressed && d.held >= 0)
            rvalue_set_real(array_lvalue(Game_Instance(k.self, d.held), int32_t(slot)), form == NavForm::Held ? 1 : 0);
    };
    if (descending) {
        for (double slot = count - 1; !Game_Less(slot, 0); --slot)
            visit(slot);
    } else {
        for (double slot = 0; Game_Less(slot, count); ++slot)
            visit(slot);
    }
    if (gated) {
        if (!answer)
            rvalue_set_real(gate, 1);
        if (!open)
            answer = false;
    }
    return answer;
}
}  // namespace

bool Nav_Direction(QXObjectBase* self, QXObjectBase* other, const NavDirection& d, NavForm form, NavOrder order,
                   bool descending)
{
    const NavKeys k = Nav_Keys(self, other);
    if (order == NavOrder::KeysThenPads) {
        bool answer = KeyTest(k, d, form);
        if (!answer && Nav_HasSlots())
            answer = ScanPads(k, d, form, descending);
        else
            Nav_SetDevice(false);
        return answer;
    }
    bool answer = Nav_HasSlots() && ScanPads(k, d, form, descending);
    if (!answer) {
        answer = KeyTest(k, d, form);
        if (answer)
            rvalue_set_real(Game_Global(gv::gamepad_mode), 0);
    }
    return answer;
}
