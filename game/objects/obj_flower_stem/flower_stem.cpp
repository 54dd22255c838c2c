// game/objects/obj_flower_stem/flower_stem.cpp: the invisible stem obstacle a flower leaves under
// its head, a wall from z to z2. It rides a moving platform whose top it stands on exactly and
// records the platform's step, by which a hero pressed against it is shoved (the hero's event);
// it keeps the last step recorded when it is not carried. It never rises onto a platform.
#include "objects/obj_bouncy_flower/flower.h"

// Create: on the ground, 32 high, nothing carried yet.
void cll_Object_obj_flower_stem_Create_0(QXObjectBase* self, QXObjectBase*)
{
    ScopedStackFrame frame("cll_Object_obj_flower_stem_Create_0", 0);
    Hero_Set(self, iv::z, 0);
    Hero_Set(self, iv::z2, 32);
    Hero_Set(self, iv::x_moving_platform, 0);
    Hero_Set(self, iv::y_moving_platform, 0);
    Hero_Set(self, iv::on_moving_platform, -1);
}

// End Step: at the first moving platform that meets it, carried by its step while standing on
// its top; one that met none at its first look never looks again.
void cll_Object_obj_flower_stem_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_flower_stem_Step_2", 0);
    Flower_FirstMovingPlatform(self, other, [](QXObjectBase* p, QXObjectBase* stem) {
        if (!Game_Equal(Hero_Get(stem, iv::z), Hero_Get(p, iv::z2)))
            return;
        const double dx = Hero_Builtin(p, bv::x) - Hero_Builtin(p, bv::xprevious);
        const double dy = Hero_Builtin(p, bv::y) - Hero_Builtin(p, bv::yprevious);
        Hero_Set(stem, iv::x_moving_platform, dx);
        Hero_Set(stem, iv::y_moving_platform, dy);
        Hero_SetBuiltin(stem, bv::x, Hero_Builtin(stem, bv::x) + dx);
        Hero_SetBuiltin(stem, bv::y, Hero_Builtin(stem, bv::y) + dy);
    });
}
