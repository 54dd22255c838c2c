// game/scripts/level/settle.cpp: the settling pass that scenery runs over its supports.
#include "scripts/level/settle.h"

#include "framework/game_code.h"

// Settles an object by running through the supports of one kind, comparing each top, read by the
// function passed in, with the height the object has by then.
bool Level_Overlaps(QXObjectBase* s, QXObjectBase* o)
{
    GameValue x(Game_BuiltinReal(s, bv::x)), y(Game_BuiltinReal(s, bv::y)), id(Game_BuiltinReal(o, bv::id));
    return Game_CallReal(bf::place_meeting, s, o, {x.p(), y.p(), id.p()}) > 0.5;
}

double Level_BlockTop(QXObjectBase* s) { return Game_InstanceReal(s, iv::z2); }

double Level_ColumnTop(QXObjectBase* s) { return Game_BaseZ(s) + Game_InstanceReal(s, gv::height); }

void Level_RaiseOn(QXObjectBase* self, int32_t object, double (*top)(QXObjectBase*), bool eachRaise)
{
    Game_With(object, self, self, [top, eachRaise](QXObjectBase* s, QXObjectBase* o) {
        const double t = top(s);
        // z is reread for each support, so from z 0 overlapping tops 16, 8, 24 raise it to 16,
        // then 24; an equal top does nothing.
        if (!Game_Greater(t, Game_InstanceReal(o, iv::z)) || !Level_Overlaps(s, o))
            return;
        Game_SetInstanceReal(o, iv::z, t);
        // Runs after z is stored, so the event sees the new height.
        if (eachRaise)
            Game_NativeReal(bn::event_user, o, s, {0});
    });
}
