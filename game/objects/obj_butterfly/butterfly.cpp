// game/objects/obj_butterfly/butterfly.cpp: the butterfly, a critter that flies its room's path
// in room coordinates, bobs higher than the fire fly with a new turning height each time it turns
// upward and swings its wings about its body. It stands still (still drawn) while the level is on
// hold.
#include "objects/obj_fire_fly/critter.h"

#include <utility>

namespace {
constexpr int32_t kRoomLevel1_2 = 26, kRoomLevel1_8 = 32, kRoomLevelB2 = 58, kRoomLevelB7 = 63;

// The butterflies' path of a room: 1-2, 1-8, b-7 and b-2 their own (tested in that order), the
// others path 5.
double ButterflyPath(double room)
{
    constexpr double kPaths[][2] = {{kRoomLevel1_2, 1}, {kRoomLevel1_8, 2}, {kRoomLevelB7, 3}, {kRoomLevelB2, 4}};
    for (const auto& row : kPaths)
        if (Game_Equal(room, row[0]))
            return row[1];
    return 5;
}
}  // namespace

void cll_Object_obj_butterfly_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_butterfly_Create_0", 0);
    Critter_StartFlight(self, other, ButterflyPath(Game_BuiltinReal(self, bv::room)), 1.5, 1, 45);
    Game_SetInstanceReal(self, iv::wing_direction, 1);
    Level_ShowInViews(self);
    Game_SetInstanceReal(self, iv::how_high, 16);
}

// Step: unless held, path speed 2 lag, the bob (up 1.5, down 1.2, times 3 lag; a new turning
// height each time it turns upward) and the wing angle swinging by 30 lag between -10 and 80.
void cll_Object_obj_butterfly_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_butterfly_Step_0", 0);
    if (Level_Held(HoldPause::Whole)) {
        Game_SetBuiltinReal(self, bv::path_speed, 0);
        return;
    }
    const double lag = Game_GlobalReal(gv::lag);
    Game_SetBuiltinReal(self, bv::path_speed, 2 * lag);
    const double extra = Game_InstanceReal(self, iv::z_extra);
    if (Game_Greater(extra, Game_InstanceReal(self, iv::how_high))) {
        Game_SetInstanceReal(self, iv::z_speed, -1.2);
    } else if (Game_Less(extra, -6)) {
        Game_SetInstanceReal(self, iv::z_speed, 1.5);
        Game_SetInstanceReal(self, iv::how_high, 16 + Game_NativeReal(bn::random, self, other, {8}));
    }
    Game_SetInstanceReal(self, iv::z_extra, extra + Game_InstanceReal(self, iv::z_speed) * 3 * lag);
    const double wing = Game_InstanceReal(self, iv::frame);
    if (Game_Equal(Game_InstanceReal(self, iv::wing_direction), 1)) {
        Game_SetInstanceReal(self, iv::frame, wing + 30 * lag);
        if (Game_Greater(wing + 30 * lag, 80))
            Game_SetInstanceReal(self, iv::wing_direction, 0);
    } else {
        Game_SetInstanceReal(self, iv::frame, wing - 30 * lag);
        if (Game_Less(wing - 30 * lag, -10))
            Game_SetInstanceReal(self, iv::wing_direction, 1);
    }
}

// Draw: each wing turned by the wing angle about the body's axis (the right one the other way),
// then the body.
void cll_Object_obj_butterfly_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_butterfly_Draw_0", 0);
    if (!Level_Shown(self))
        return;
    Critter_Culling(self, other, 0);
    const double wing = Game_InstanceReal(self, iv::frame), direction = Game_BuiltinReal(self, bv::direction);
    for (const auto& [angle, model] : {std::pair{wing, gv::mod_butterfly_wing_left}, std::pair{-wing, gv::mod_butterfly_wing_right}}) {
        Game_CallNumbers(bf::d3d_transform_set_rotation_x, self, other, {angle});
        Game_CallNumbers(bf::d3d_transform_add_rotation_z, self, other, {direction});
        Critter_ToPlace(self, other);
        Level_Draw(self, other, Game_Global(model), 4);
    }
    Game_CallNumbers(bf::d3d_transform_set_rotation_z, self, other, {direction});
    Critter_ToPlace(self, other);
    Level_Draw(self, other, Game_Global(gv::mod_butterfly), 4);
    Critter_Culling(self, other, 1);
}
