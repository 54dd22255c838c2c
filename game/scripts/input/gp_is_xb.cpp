// game/scripts/input/gp_is_xb.cpp: gp_is_xb: whether the pad in a slot is an Xbox-family pad,
// judged from its description.
#include "scripts/input/pad_family.h"

// (slot) -> 1 or 0.
RValue* cll_Script_gp_is_xb(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_gp_is_xb", 0);
    Game_ResultZero(result);
    GameValue d;
    if (!PadFamily_Description(self, other, Game_Arg(argc, args, 0), d.p()))
        return result;
    for (const char* needle : {"x-box", "xbox", "x360", "nvidia controller"})
        if (PadFamily_Has(self, other, d.p(), needle)) {
            rvalue_set_real(result, 1);
            break;
        }
    return result;
}
