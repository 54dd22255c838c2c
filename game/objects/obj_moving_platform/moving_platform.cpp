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
    Game_SetBuiltinReal(self, bv::speed, -Game_BuiltinReal(self, bv::speed));
    Game_SetInstanceReal(self, iv::my_speed, -Game_InstanceReal(self, iv::my_speed));
}
// One step's movement undone, then the reversal.
void StepBack(QXObjectBase* self)
{
    Game_SetBuiltinReal(self, bv::x, Game_BuiltinReal(self, bv::x) - Game_BuiltinReal(self, bv::hspeed));
    Game_SetBuiltinReal(self, bv::y, Game_BuiltinReal(self, bv::y) - Game_BuiltinReal(self, bv::vspeed));
    Reverse(self);
}
// Whether obstacle o, placed back by the platform's velocity, meets the platform.
bool MeetsMoved(QXObjectBase* o, QXObjectBase* platform)
{
    GameValue x(Game_BuiltinReal(o, bv::x) - Game_BuiltinReal(platform, bv::hspeed)),
        y(Game_BuiltinReal(o, bv::y) - Game_BuiltinReal(platform, bv::vspeed)), id(Game_BuiltinReal(platform, bv::id));
    return Game_CallReal(bf::place_meeting, o, platform, {x.p(), y.p(), id.p()}) > 0.5;
}
// Whether the obstacle's band touches the platform's z to z2 (touching counts).
bool BandTouches(QXObjectBase* o, QXObjectBase* platform, Band band)
{
    const double z = Game_InstanceReal(platform, iv::z), z2 = Game_InstanceReal(platform, iv::z2);
    switch (band) {
    case Band::Top: return Game_AtMost(Game_InstanceReal(o, iv::z), z2) && Game_AtLeast(Game_InstanceReal(o, iv::z2), z);
    case Band::Height: {
        const double base = Game_BaseZ(o);
        return Game_AtMost(base, z2) && Game_AtLeast(base + Game_InstanceReal(o, gv::height), z);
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
    Game_SetInstanceReal(self, iv::z, 0);
    Game_SetInstanceReal(self, iv::z2, 16);
    Game_SetInstanceReal(self, iv::my_speed, 0);
    for (int32_t slot : {iv::x_min, iv::x_max, iv::y_min, iv::y_max})
        Game_SetInstanceReal(self, slot, -1);
    Game_SetInstanceReal(self, iv::collides_with_walls, 0);
    Level_ShowInViews(self);
}

// Step: the speed of this frame, then the turns: heroes in the way, then obstacles or the range.
void cll_Object_obj_moving_platform_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_moving_platform_Step_0", 0);
    if (Game_Greater(Game_GlobalReal(gv::pause), 0.5)) {
        Game_SetBuiltinReal(self, bv::speed, 0);
        return;
    }
    Game_SetBuiltinReal(self, bv::speed, Game_InstanceReal(self, iv::my_speed) * Game_GlobalReal(gv::lag));
    Game_With(kObjPlayer, self, other, [](QXObjectBase* hero, QXObjectBase* platform) {
        if (Game_Greater(Game_InstanceReal(hero, iv::z2), Game_InstanceReal(platform, iv::z)) &&
            Game_Less(Game_InstanceReal(hero, iv::z), Game_InstanceReal(platform, iv::z2)) && MeetsMoved(hero, platform)) {
            Game_SetBuiltinReal(platform, bv::x, Game_BuiltinReal(platform, bv::xprevious));
            Game_SetBuiltinReal(platform, bv::y, Game_BuiltinReal(platform, bv::yprevious));
            Reverse(platform);
        }
    });
    const bool free = Game_Equal(Game_InstanceReal(self, iv::x_max), -1) && Game_Equal(Game_InstanceReal(self, iv::y_max), -1);
    if (free) {
        for (const ObstacleRow& row : kObstacles)
            Game_With(row.object, self, other, [&row](QXObjectBase* o, QXObjectBase* platform) {
                if (row.object == kObjMovingPlatform && Game_Equal(Game_BuiltinReal(o, bv::id), Game_BuiltinReal(platform, bv::id)))
                    return;
                if (!BandTouches(o, platform, row.band) || !MeetsMoved(o, platform))
                    return;
                StepBack(platform);
                if (row.object == kObjMovingPlatform)
                    StepBack(o);
            });
        return;
    }
    const double x = Game_BuiltinReal(self, bv::x), y = Game_BuiltinReal(self, bv::y);
    bool turn = false;
    if (!Game_Equal(Game_InstanceReal(self, iv::x_min), -1))
        turn = LeavesRange(x, Game_BuiltinReal(self, bv::hspeed), 16 * Game_BuiltinReal(self, bv::image_xscale),
                           Game_InstanceReal(self, iv::x_min), Game_InstanceReal(self, iv::x_max));
    if (!Game_Equal(Game_InstanceReal(self, iv::y_min), -1))
        turn = LeavesRange(y, Game_BuiltinReal(self, bv::vspeed), 16 * Game_BuiltinReal(self, bv::image_yscale),
                           Game_InstanceReal(self, iv::y_min), Game_InstanceReal(self, iv::y_max)) || turn;
    if (turn)
        StepBack(self);
}

// Draw: the model stretched over the footprint and the band (its 17 units of height to z2 - z).
void cll_Object_obj_moving_platform_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_moving_platform_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    const double z = Game_InstanceReal(self, iv::z);
    Game_CallNumbers(bf::d3d_transform_set_scaling, self, other,
                     {Game_BuiltinReal(self, bv::image_xscale), Game_BuiltinReal(self, bv::image_yscale),
                      (Game_InstanceReal(self, iv::z2) - z) / 17});
    Game_CallNumbers(bf::d3d_transform_add_translation, self, other,
                     {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), z});
    Level_Draw(self, other, Game_Global(gv::mod_moving_platform), 4);
}
