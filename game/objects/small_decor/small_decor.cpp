// game/objects/small_decor/small_decor.cpp: the small decor family's shared steps. Every change of
// z, place, flatten, turn or size is followed by the member's user event 0, so the matrix that the
// draw uses is rebuilt once per change and never per frame.
#include "objects/small_decor/small_decor.h"

#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/settle.h"

#include <cmath>

namespace {
// The row's values fill SmallDecorRow by position, leaving out name and events. Neighbouring
// fields such as base and range, or reach, floor and rate, share a type, so swapping two of them
// in the struct would still compile and give every member wrong numbers.
constexpr SmallDecorRow kRows[] = {
#define SMALL_DECOR(name, object, base, range, bends, reach, floor, rate, trees, snow, model, snowModel, faces, events) \
    {object, base, range, bends, reach, floor, rate, trees, snow, model, snowModel, faces},
#include "objects/small_decor/small_decor_rows.inc"
#undef SMALL_DECOR
};
}  // namespace

// A linear search; the pointer leads into the constant table, so it stays valid for the whole run
// and is not to be freed.
const SmallDecorRow* SmallDecor_Row(int32_t object)
{
    for (const SmallDecorRow& r : kRows)
        if (r.object == object)
            return &r;
    return nullptr;
}

void SmallDecor_Create(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetBuiltinReal(self, bv::direction, Game_NativeReal(bn::random, self, other, {360}));
    const double size = row.base + Game_NativeReal(bn::random, self, other, {row.range});
    Game_SetBuiltinReal(self, bv::image_xscale, size);
    // Read back from image_xscale, so both scales start from the same stored value.
    Game_SetBuiltinReal(self, bv::image_yscale, Game_BuiltinReal(self, bv::image_xscale));
    Game_SetInstanceReal(self, iv::z_override, 0);
    if (row.squashes)
        Game_SetInstanceReal(self, iv::flatten, 1);
    Level_SetAlarm(self, 0, 2);
    if (row.hasSnow)
        Game_SetInstanceReal(self, iv::snow, 0);
    // -1 means no search has been made yet, 1 that a moving platform was found, and 0 that the
    // search is over for good; SmallDecor_Ride moves between them.
    Game_SetInstanceReal(self, iv::on_moving_platform, -1);
    Level_ShowInViews(self);
}

void SmallDecor_Matrix(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    const double xs = Game_BuiltinReal(self, bv::image_xscale);
    // flatten shrinks the height alone: at size 0.8 and flatten 0.5 the model is 0.4 high and
    // still 0.8 wide. It is read only for members that bend, as the others never have it set.
    const double zs = row.squashes ? xs * Game_InstanceReal(self, iv::flatten) : xs;
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z), 0, 0,
                       Game_BuiltinReal(self, bv::direction), xs, Game_BuiltinReal(self, bv::image_yscale), zs});
}

void SmallDecor_UserEvent(QXObjectBase* self, QXObjectBase* other) { Game_NativeReal(bn::event_user, self, other, {0}); }

// A caller that passes eachRaise false must perform the user event itself afterwards, or the decor
// is drawn at its old height.
void SmallDecor_Settle(QXObjectBase* self, QXObjectBase*, const SmallDecorRow& row, bool eachRaise)
{
    if (Game_True(Game_Instance(self, iv::z_override)))
        return;
    Level_RaiseOn(self, kObjPlatform, Level_BlockTop, eachRaise);
    if (row.onTrees)
        Level_RaiseOn(self, kObjBigTree, Level_ColumnTop, eachRaise);
}

void SmallDecor_Ride(QXObjectBase* self, QXObjectBase* other, const SmallDecorRiding& riding)
{
    if (Game_Equal(Game_InstanceReal(self, iv::on_moving_platform), 0))
        return;
    bool found = false;
    Game_With(kObjMovingPlatform, self, other, [&found, &riding](QXObjectBase* p, QXObjectBase* d) {
        // The loop cannot be left early from inside the body, so found makes the remaining
        // platforms return at once.
        if (found || !Level_Overlaps(p, d))
            return;
        // Set before the heights are compared: a platform that overlaps the decor but lies below
        // it still ends the search, though it does not carry it.
        found = true;
        Game_SetInstanceReal(d, iv::on_moving_platform, 1);
        const double top = Game_InstanceReal(p, iv::z2);
        if (!Game_True(Game_Instance(d, iv::z_override)) && Game_Greater(top, Game_InstanceReal(d, iv::z)))
            Game_SetInstanceReal(d, iv::z, top);
        // A decor just lifted passes, as its z was copied from top. One with z_override set passes
        // only if its fixed height equals the platform's top.
        if (!Game_Equal(Game_InstanceReal(d, iv::z), top))
            return;
        // Runs before the move and the user event, so whatever it changes goes into the same
        // matrix rebuild.
        if (riding.landing)
            riding.landing(d);
        // Adding the displacement keeps the decor's offset on the platform: if the platform went
        // from 100 to 103, a decor at 90 goes to 93.
        Game_SetBuiltinReal(d, bv::x, Game_BuiltinReal(d, bv::x) + Game_BuiltinReal(p, bv::x) - Game_BuiltinReal(p, bv::xprevious));
        Game_SetBuiltinReal(d, bv::y, Game_BuiltinReal(d, bv::y) + Game_BuiltinReal(p, bv::y) - Game_BuiltinReal(p, bv::yprevious));
        SmallDecor_UserEvent(d, p);
    });
    // Still -1 only when the loop found nothing. Once the value is 1 it stays, so a decor that has
    // met a platform searches again at each end step.
    if (Game_Equal(Game_InstanceReal(self, iv::on_moving_platform), -1) && !(riding.keepsLooking && riding.keepsLooking(self)))
        Game_SetInstanceReal(self, iv::on_moving_platform, 0);
}

bool SmallDecor_StepGate(QXObjectBase* self)
{
    if (Level_Whole(Game_GlobalReal(gv::pause)))
        return false;
    if (!(Game_BuiltinReal(self, bv::visible) > 0.5))
        return false;
    // An upright decor looks for heroes only on every other step; a bent one runs on each step, so
    // that its recovery is not slowed.
    return !(Game_Equal(Game_InstanceReal(self, iv::flatten), 1) && Level_Whole(Game_GlobalReal(gv::is_odd_step)));
}

void SmallDecor_Squash(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    const double lag = Game_GlobalReal(gv::lag);
    bool touched = false;
    Game_With(kObjPlayer, self, other, [&](QXObjectBase* hero, QXObjectBase* d) {
        // The difference is taken without sign, so a hero below the decor's z bends it as well as
        // one above.
        if (!Game_Less(std::fabs(Game_InstanceReal(d, iv::z) - Game_InstanceReal(hero, iv::z)), row.reach))
            return;
        if (!Level_Overlaps(hero, d))
            return;
        if (Game_Greater(Game_InstanceReal(d, iv::flatten), row.floor)) {
            Game_SetInstanceReal(d, iv::flatten, Game_InstanceReal(d, iv::flatten) - row.rate * lag);
            SmallDecor_UserEvent(d, hero);
        }
        // The last press can overshoot: with floor 0.2 and a change of 0.1, 0.25 drops to 0.15 and
        // is set back to 0.2, and the second user event rebuilds the matrix from that.
        if (Game_Less(Game_InstanceReal(d, iv::flatten), row.floor)) {
            Game_SetInstanceReal(d, iv::flatten, row.floor);
            SmallDecor_UserEvent(d, hero);
        }
        // Set even when flatten is already at the floor, so the decor stays down for as long as a
        // hero is on it.
        touched = true;
    });
    if (touched)
        return;
    const double flatten = Game_InstanceReal(self, iv::flatten);
    if (Game_Less(flatten, 1)) {
        Game_SetInstanceReal(self, iv::flatten, flatten + row.rate * lag);
        SmallDecor_UserEvent(self, other);
    } else if (Game_Greater(flatten, 1)) {
        // Recovery is clipped one step late: 0.95 plus 0.1 gives 1.05, which the gate lets through
        // because it is not 1, and the next untouched step sets it to exactly 1, the value that
        // counts as rest.
        Game_SetInstanceReal(self, iv::flatten, 1);
        SmallDecor_UserEvent(self, other);
    }
}

void SmallDecor_Step(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    if (SmallDecor_StepGate(self))
        SmallDecor_Squash(self, other, row);
}

void SmallDecor_Draw(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    if (!Level_Shown(self))
        return;
    // Comes after the visibility test, so an early return cannot leave culling switched off for
    // the models drawn next.
    if (row.bothFaces)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {0});
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    // The model slot is tested first, so snow is not read for a member without a variant. A row
    // with a snowModel needs hasSnow too, since Create sets snow only then.
    const bool snowy = row.snowModel >= 0 && Game_Greater(Game_InstanceReal(self, iv::snow), 0.5);
    Level_Draw(self, other, Game_Global(snowy ? row.snowModel : row.model), 4);
    if (row.bothFaces)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {1});
}
