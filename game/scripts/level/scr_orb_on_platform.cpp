// game/scripts/level/scr_orb_on_platform.cpp: scr_orb_on_platform, one solid's part in settling an
// orb: a solid (self) that meets the orb and whose top is above it lifts the orb onto that top,
// unless the orb keeps its own height; with the shadow flag, a top between the shadow and the
// orb's middle takes the shadow.
#include "framework/game_code.h"

// (top, orb id, shadow flag) -> 0; self is the solid.
RValue* cll_Script_scr_orb_on_platform(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc,
                                       RValue** args)
{
    ScopedStackFrame frame("cll_Script_scr_orb_on_platform", 0);
    Game_ResultZero(result);
    const double h = rvalue_real(Game_Arg(argc, args, 0));
    RValue* orbId = Game_Arg(argc, args, 1);
    const bool shadow = Game_True(Game_Arg(argc, args, 2));
    Game_With(int32_t(rvalue_real(orbId)), self, other, [&](QXObjectBase* orb, QXObjectBase* solid) {
        const bool keeps = Game_True(Game_Instance(orb, iv::z_override));
        if (!(Game_Greater(h, Game_InstanceReal(orb, iv::z)) || keeps))
            return;
        GameValue x(Game_BuiltinReal(solid, bv::x)), y(Game_BuiltinReal(solid, bv::y));
        if (!(Game_CallReal(bf::place_meeting, solid, orb, {x.p(), y.p(), orbId}) > 0.5))
            return;
        if (!keeps && Game_Greater(h, Game_InstanceReal(orb, iv::z)))
            Game_SetInstanceReal(orb, iv::z, h);
        if (shadow && Game_Greater(h, Game_InstanceReal(orb, iv::z_shadow)) && Game_Less(h, Game_InstanceReal(orb, iv::z) + 8))
            Game_SetInstanceReal(orb, iv::z_shadow, h + 0.5);
    });
    return result;
}
