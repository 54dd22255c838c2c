// game/scripts/input/gp_is_ps.cpp: gp_is_ps: whether the pad in a slot is a PlayStation-family
// pad, judged from its description (and, for a bare "Wireless Controller", its counts).
#include "scripts/input/pad_family.h"

// (slot) -> 1 or 0.
RValue* cll_Script_gp_is_ps(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_gp_is_ps", 0);
    Game_ResultZero(result);
    RValue* slot = Game_Arg(argc, args, 0);
    GameValue d;
    // On false the result stays 0. The description comes back in lower case, so the needles below
    // must be lower case too.
    if (!PadFamily_Description(self, other, slot, d.p()))
        return result;
    // The spaces count: "ps4 " needs text after the number, while " ps3" also matches at the very
    // end of a description.
    for (const char* needle : {"playstation", "ps1 ", "ps2 ", "ps3 ", "ps4 ", "ps5 ", " ps3", "dualshock"})
        if (PadFamily_Has(self, other, d.p(), needle)) {
            rvalue_set_real(result, 1);
            return result;
        }
    // Neither word is enough alone; both must occur, in any order.
    if (PadFamily_Has(self, other, d.p(), "sony") && PadFamily_Has(self, other, d.p(), "wireless controller")) {
        rvalue_set_real(result, 1);
        return result;
    }
    GameValue bare("wireless controller");
    // Equality, not a search: any extra text skips the count test.
    if (Game_ValueEqual(d.p(), bare.p())) {
        const double axes = Game_ScriptReal(cll_Script_gamepad_axis_count_2, self, other, {slot});
        // Axis and button counts must match as a pair: 64 with 14 or 62 with 16. A pad with 64 and
        // 16 stays 0.
        if (Game_Equal(axes, 64)) {
            if (Game_Equal(Game_ScriptReal(cll_Script_gamepad_button_count_2, self, other, {slot}), 14))
                rvalue_set_real(result, 1);
        } else if (Game_Equal(axes, 62)) {
            if (Game_Equal(Game_ScriptReal(cll_Script_gamepad_button_count_2, self, other, {slot}), 16))
                rvalue_set_real(result, 1);
        }
    }
    return result;
}
