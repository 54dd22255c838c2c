// game/objects/obj_flower_stem/flower_stem.cpp: the invisible stem obstacle a flower leaves under
// its head, a wall from z to z2. It rides a moving platform whose top it stands on exactly and
// records the platform's step, by which a hero pressed against it is shoved (the hero's event);
// it keeps the last step recorded when it is not carried. It never rises onto a platform.
#include "objects/obj_bouncy_flower/flower.h"

// Create: on the ground, 32 high, nothing carried yet.
void cll_Object_obj_flower_stem_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_flower_stem_Create_0", 0);
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::z2, 32);
    Game_SetInstanceReal(self, iv::x_moving_platform, 0);
    Game_SetInstanceReal(self, iv::y_moving_platform, 0);
    Game_SetInstanceReal(self, iv::on_moving_platform, -1);
}

// End Step: at the first moving platform that meets it, carried by its step while standing on
// its top; one that met none at its first look never looks again.
void cll_Object_obj_flower_stem_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_flower_stem_Step_2", 0);
    Flower_FirstMovingPlatform(self, other, [](QXObjectBase* p, QXObjectBase* stem) {
        if (!Game_Equal(Game_InstanceReal(stem, iv::z), Game_InstanceReal(p, iv::z2)))
            return;
        const double dx = Game_BuiltinReal(p, bv::x) - Game_BuiltinReal(p, bv::xprevious);
        const double dy = Game_BuiltinReal(p, bv::y) - Game_BuiltinReal(p, bv::yprevious);
        Game_SetInstanceReal(stem, iv::x_moving_platform, dx);
        Game_SetInstanceReal(stem, iv::y_moving_platform, dy);
        Game_SetBuiltinReal(stem, bv::x, Game_BuiltinReal(stem, bv::x) + dx);
        Game_SetBuiltinReal(stem, bv::y, Game_BuiltinReal(stem, bv::y) + dy);
    });
}
