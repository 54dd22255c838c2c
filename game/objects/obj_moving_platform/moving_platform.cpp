// game/objects/obj_moving_platform/moving_platform.cpp: the platform that shuttles in a straight
// line at a fixed height. The engine's motion moves it by speed along direction; its Step turns it
// back (a step's movement undone, speed and my_speed negated) at a hero in its way, at an obstacle
// in the free mode, or at the end of its range in the bounded mode. Riders follow it in their own
// events by its displacement x - xprevious, y - yprevious.
//
// Kept as the levels rely on it: the range test of an axis runs only when that axis's minimum is
// set, so a platform with x_max alone never turns at a range; the min_x, max_x, min_y and max_y
// some rooms store are read by nothing, and such platforms run in the free mode.
#include "framework/game_assets.h"
#include "scripts/level/level_draw.h"

namespace {
constexpr int32_t kObjSnowWall = 61, kObjSnowWallShort = 62;

// Which bands an obstacle row tests: the solid's z to z2, the tree's z to z + height, or none.
enum class Band { Top, Height, Any };
struct ObstacleRow {
    int32_t object;
    Band band;
};
// The free mode's obstacles, in the order they are tested.
constexpr ObstacleRow kObstacles[] = {{kObjPlatform, Band::Top},  {kObjMovingPlatform, Band::Top},
                                      {kObjSnowWall, Band::Any},  {kObjSnowWallShort, Band::Any},
                                      {kObjWall, Band::Any},      {kObjBigTree, Band::Height}};

// speed = -speed, my_speed = -my_speed.
void Reverse(QXObjectBase* self)
{
    Hero_SetBuiltin(self, bv::speed, -Hero_Builtin(self, bv::speed));
    Hero_Set(self, iv::my_speed, -Hero_Get(self, iv::my_speed));
}
// One step's movement undone, then the reversal.
void StepBack(QXObjectBase* self)
{
    Hero_SetBuiltin(self, bv::x, Hero_Builtin(self, bv::x) - Hero_Builtin(self, bv::hspeed));
    Hero_SetBuiltin(self, bv::y, Hero_Builtin(self, bv::y) - Hero_Builtin(self, bv::vspeed));
    Reverse(self);
}
// Whether obstacle o, placed back by the platform's velocity, meets the platform.
bool MeetsMoved(QXObjectBase* o, QXObjectBase* platform)
{
    GameValue x(Hero_Builtin(o, bv::x) - Hero_Builtin(platform, bv::hspeed)),
        y(Hero_Builtin(o, bv::y) - Hero_Builtin(platform, bv::vspeed)), id(Hero_Builtin(platform, bv::id));
    return Game_CallReal(bf::place_meeting, o, platform, {x.p(), y.p(), id.p()}) > 0.5;
}
// Whether the obstacle's band touches the platform's z to z2 (touching counts).
bool BandTouches(QXObjectBase* o, QXObjectBase* platform, Band band)
{
    const double z = Hero_Get(platform, iv::z), z2 = Hero_Get(platform, iv::z2);
    switch (band) {
    case Band::Top: return Hero_AtMost(Hero_Get(o, iv::z), z2) && Hero_AtLeast(Hero_Get(o, iv::z2), z);
    case Band::Height: {
        const double base = Hero_BaseZ(o);
        return Hero_AtMost(base, z2) && Hero_AtLeast(base + Hero_Get(o, gv::height), z);
    }
    case Band::Any: break;
    }
    return true;
}
// Whether the next position leaves the range [lo, hi] along one axis (the extent from the edge).
bool LeavesRange(double edge, double step, double extent, double lo, double hi)
{
    return Game_Greater(edge + step + extent, hi) || Game_Less(edge + step, lo);
}
}  // namespace

// Create: on the ground, 16 high, still, no range, not stopped by walls, shown in each player's view.
void cll_Object_obj_moving_platform_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_moving_platform_Create_0", 0);
    Hero_Set(self, iv::z, 0);
    Hero_Set(self, iv::z2, 16);
    Hero_Set(self, iv::my_speed, 0);
    for (int32_t slot : {iv::x_min, iv::x_max, iv::y_min, iv::y_max})
        Hero_Set(self, slot, -1);
    Hero_Set(self, iv::collides_with_walls, 0);
    Level_ShowInViews(self);
}

// Step: the speed of this frame, then the turns: heroes in the way, then obstacles or the range.
void cll_Object_obj_moving_platform_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_moving_platform_Step_0", 0);
    if (Game_Greater(Hero_Global(gv::pause), 0.5)) {
        Hero_SetBuiltin(self, bv::speed, 0);
        return;
    }
    Hero_SetBuiltin(self, bv::speed, Hero_Get(self, iv::my_speed) * Hero_Global(gv::lag));
    Game_With(kObjPlayer, self, other, [](QXObjectBase* hero, QXObjectBase* platform) {
        if (Game_Greater(Hero_Get(hero, iv::z2), Hero_Get(platform, iv::z)) &&
            Game_Less(Hero_Get(hero, iv::z), Hero_Get(platform, iv::z2)) && MeetsMoved(hero, platform)) {
            Hero_SetBuiltin(platform, bv::x, Hero_Builtin(platform, bv::xprevious));
            Hero_SetBuiltin(platform, bv::y, Hero_Builtin(platform, bv::yprevious));
            Reverse(platform);
        }
    });
    const bool free = Hero_Is(Hero_Get(self, iv::x_max), -1) && Hero_Is(Hero_Get(self, iv::y_max), -1);
    if (free) {
        for (const ObstacleRow& row : kObstacles)
            Game_With(row.object, self, other, [&row](QXObjectBase* o, QXObjectBase* platform) {
                if (row.object == kObjMovingPlatform && Hero_Is(Hero_Builtin(o, bv::id), Hero_Builtin(platform, bv::id)))
                    return;
                if (!BandTouches(o, platform, row.band) || !MeetsMoved(o, platform))
                    return;
                StepBack(platform);
                if (row.object == kObjMovingPlatform)
                    StepBack(o);
            });
        return;
    }
    const double x = Hero_Builtin(self, bv::x), y = Hero_Builtin(self, bv::y);
    bool turn = false;
    if (!Hero_Is(Hero_Get(self, iv::x_min), -1))
        turn = LeavesRange(x, Hero_Builtin(self, bv::hspeed), 16 * Hero_Builtin(self, bv::image_xscale),
                           Hero_Get(self, iv::x_min), Hero_Get(self, iv::x_max));
    if (!Hero_Is(Hero_Get(self, iv::y_min), -1))
        turn = LeavesRange(y, Hero_Builtin(self, bv::vspeed), 16 * Hero_Builtin(self, bv::image_yscale),
                           Hero_Get(self, iv::y_min), Hero_Get(self, iv::y_max)) || turn;
    if (turn)
        StepBack(self);
}

// Draw: the model stretched over the footprint and the band (its 17 units of height to z2 - z).
void cll_Object_obj_moving_platform_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_moving_platform_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    const double z = Hero_Get(self, iv::z);
    Game_CallNumbers(bf::d3d_transform_set_scaling, self, other,
                     {Hero_Builtin(self, bv::image_xscale), Hero_Builtin(self, bv::image_yscale),
                      (Hero_Get(self, iv::z2) - z) / 17});
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other,
                     {Hero_Builtin(self, bv::x), Hero_Builtin(self, bv::y), z});
    Level_Draw(self, other, Game_Global(gv::mod_moving_platform), 4);
}
