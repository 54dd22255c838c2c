// game/scripts/level/settle.cpp: the settling pass that scenery runs over its supports.
#include "scripts/level/settle.h"

#include "objects/obj_player/hero.h"

bool Level_Overlaps(QXObjectBase* s, QXObjectBase* o)
{
    GameValue x(Hero_Builtin(s, bv::x)), y(Hero_Builtin(s, bv::y)), id(Hero_Builtin(o, bv::id));
    return Game_CallReal(bf::place_meeting, s, o, {x.p(), y.p(), id.p()}) > 0.5;
}

double Level_BlockTop(QXObjectBase* s) { return Hero_Get(s, iv::z2); }

double Level_ColumnTop(QXObjectBase* s) { return Hero_BaseZ(s) + Hero_Get(s, gv::height); }

void Level_RaiseOn(QXObjectBase* self, int32_t object, double (*top)(QXObjectBase*), bool eachRaise)
{
    Game_With(object, self, self, [top, eachRaise](QXObjectBase* s, QXObjectBase* o) {
        const double t = top(s);
        if (!Game_Greater(t, Hero_Get(o, iv::z)) || !Level_Overlaps(s, o))
            return;
        Hero_Set(o, iv::z, t);
        if (eachRaise)
            Game_NativeReal(bn::event_user, o, s, {0});
    });
}
