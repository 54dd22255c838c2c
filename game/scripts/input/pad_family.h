// game/scripts/input/pad_family.h: what the two gamepad family tests share: the pad in a slot
// asked through the input wrappers, and its description lowered for the needle tests.
#pragma once
#include "framework/game_code.h"

// The lowered description of the pad in slot into d; false (d untouched) when gamepads are not
// supported, the slot is -1 (nothing is asked) or no pad is connected there.
inline bool PadFamily_Description(QXObjectBase* self, QXObjectBase* other, RValue* slot, RValue* d)
{
    if (Game_ScriptReal(cll_Script_gamepad_is_supported_2, self, other) <= 0.5)
        return false;
    if (Game_Equal(rvalue_real(slot), -1))
        return false;
    if (Game_ScriptReal(cll_Script_gamepad_is_connected_2, self, other, {slot}) <= 0.5)
        return false;
    GameValue description;
    cll_Script_gamepad_get_description_2(self, other, description.p(), 1, &slot);
    Game_Call(bf::string_lower, self, other, d, {description.p()});
    return true;
}

// Whether the needle occurs in d (string_count at least 1).
inline bool PadFamily_Has(QXObjectBase* self, QXObjectBase* other, RValue* d, const char* needle)
{
    GameValue n(needle);
    return Game_CallReal(bf::string_count, self, other, {n.p(), d}) >= 1;
}
