// game/objects/small_decor/small_decor.cpp: the small decor family's shared steps. Every change of
// z, place, flatten, turn or size is followed by the member's user event 0, so the matrix that the
// draw uses is rebuilt once per change and never per frame.
#include "objects/small_decor/small_decor.h"

#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"
#include "scripts/level/settle.h"

#include <cmath>

namespace {
constexpr SmallDecorRow kRows[] = {
#define SMALL_DECOR(name, object, base, range, bends, reach, floor, rate, trees, snow, model, snowModel, faces, events) \
    {object, base, range, bends, reach, floor, rate, trees, snow, model, snowModel, faces},
#include "objects/small_decor/small_decor_rows.inc"
#undef SMALL_DECOR
};
}  // namespace

const SmallDecorRow* SmallDecor_Row(int32_t object)
{
    for (const SmallDecorRow& r : kRows)
        if (r.object == object)
            return &r;
    return nullptr;
}

void SmallDecor_Create(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    Hero_Set(self, iv::z, 0);
    Hero_SetBuiltin(self, bv::direction, Game_NativeReal(bn::random, self, other, {360}));
    const double size = row.base + Game_NativeReal(bn::random, self, other, {row.range});
    Hero_SetBuiltin(self, bv::image_xscale, size);
    Hero_SetBuiltin(self, bv::image_yscale, Hero_Builtin(self, bv::image_xscale));
    Hero_Set(self, iv::z_override, 0);
    if (row.squashes)
        Hero_Set(self, iv::flatten, 1);
    Level_SetAlarm(self, 0, 2);
    if (row.hasSnow)
        Hero_Set(self, iv::snow, 0);
    Hero_Set(self, iv::on_moving_platform, -1);
    Level_ShowInViews(self);
}

void SmallDecor_Matrix(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    const double xs = Hero_Builtin(self, bv::image_xscale);
    const double zs = row.squashes ? xs * Hero_Get(self, iv::flatten) : xs;
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                      {Hero_Builtin(self, bv::x), Hero_Builtin(self, bv::y), Hero_Get(self, iv::z), 0, 0,
                       Hero_Builtin(self, bv::direction), xs, Hero_Builtin(self, bv::image_yscale), zs});
}

void SmallDecor_UserEvent(QXObjectBase* self, QXObjectBase* other) { Game_NativeReal(bn::event_user, self, other, {0}); }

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
    if (Hero_Is(Hero_Get(self, iv::on_moving_platform), 0))
        return;
    bool found = false;
    Game_With(kObjMovingPlatform, self, other, [&found, &riding](QXObjectBase* p, QXObjectBase* d) {
        if (found || !Level_Overlaps(p, d))
            return;
        found = true;
        Hero_Set(d, iv::on_moving_platform, 1);
        const double top = Hero_Get(p, iv::z2);
        if (!Game_True(Game_Instance(d, iv::z_override)) && Game_Greater(top, Hero_Get(d, iv::z)))
            Hero_Set(d, iv::z, top);
        if (!Hero_Is(Hero_Get(d, iv::z), top))
            return;
        if (riding.landing)
            riding.landing(d);
        Hero_SetBuiltin(d, bv::x, Hero_Builtin(d, bv::x) + Hero_Builtin(p, bv::x) - Hero_Builtin(p, bv::xprevious));
        Hero_SetBuiltin(d, bv::y, Hero_Builtin(d, bv::y) + Hero_Builtin(p, bv::y) - Hero_Builtin(p, bv::yprevious));
        SmallDecor_UserEvent(d, p);
    });
    if (Hero_Is(Hero_Get(self, iv::on_moving_platform), -1) && !(riding.keepsLooking && riding.keepsLooking(self)))
        Hero_Set(self, iv::on_moving_platform, 0);
}

bool SmallDecor_StepGate(QXObjectBase* self)
{
    if (Level_Whole(Hero_Global(gv::pause)))
        return false;
    if (!(Hero_Builtin(self, bv::visible) > 0.5))
        return false;
    return !(Hero_Is(Hero_Get(self, iv::flatten), 1) && Level_Whole(Hero_Global(gv::is_odd_step)));
}

void SmallDecor_Squash(QXObjectBase* self, QXObjectBase* other, const SmallDecorRow& row)
{
    const double lag = Hero_Global(gv::lag);
    bool touched = false;
    Game_With(kObjPlayer, self, other, [&](QXObjectBase* hero, QXObjectBase* d) {
        if (!Game_Less(std::fabs(Hero_Get(d, iv::z) - Hero_Get(hero, iv::z)), row.reach))
            return;
        if (!Level_Overlaps(hero, d))
            return;
        if (Game_Greater(Hero_Get(d, iv::flatten), row.floor)) {
            Hero_Set(d, iv::flatten, Hero_Get(d, iv::flatten) - row.rate * lag);
            SmallDecor_UserEvent(d, hero);
        }
        if (Game_Less(Hero_Get(d, iv::flatten), row.floor)) {
            Hero_Set(d, iv::flatten, row.floor);
            SmallDecor_UserEvent(d, hero);
        }
        touched = true;
    });
    if (touched)
        return;
    const double flatten = Hero_Get(self, iv::flatten);
    if (Game_Less(flatten, 1)) {
        Hero_Set(self, iv::flatten, flatten + row.rate * lag);
        SmallDecor_UserEvent(self, other);
    } else if (Game_Greater(flatten, 1)) {
        Hero_Set(self, iv::flatten, 1);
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
    if (row.bothFaces)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {0});
    Level_SetWorld(self, other, Game_Instance(self, iv::my_matrix));
    const bool snowy = row.snowModel >= 0 && Game_Greater(Hero_Get(self, iv::snow), 0.5);
    Level_Draw(self, other, Game_Global(snowy ? row.snowModel : row.model), 4);
    if (row.bothFaces)
        Game_CallNumbers(bf::d3d_set_culling, self, other, {1});
}
