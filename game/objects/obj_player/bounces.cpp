// game/objects/obj_player/bounces.cpp: the hero on the things that throw it or shove it aside. A
// bouncy flower's head (a thin disc at z + height) is ceiling, floor and wall as any solid, and a
// hero whose feet are on it or sunk up to 5 into it is thrown into a boosted jump (User Event 0),
// restarting the flower's bounce timeline; a daisy's head is a solid while upright and, while it
// tips over, pushes heroes near its centre away; a flower stem is a wall that shoves a hero
// pressed against it along with the moving platform it rides; and the other hero is solid, and
// two heroes too close at one height push each other apart. Only the flower's ceiling and floor
// run while paused.
#include "framework/game_assets.h"
#include "objects/obj_player/hero.h"

#include <algorithm>

namespace {
constexpr int32_t kSndBouncyFlower = 2;
bool Paused() { return Game_True(Game_Global(gv::pause)); }
double Lag() { return Game_GlobalReal(gv::lag); }

// Ceiling then floor of a solid from bottom to top, without its wall.
void CeilingOrFloor(QXObjectBase* self, double bottom, double top)
{
    if (Game_AtLeast(bottom, Game_InstanceReal(self, iv::z2)) && Game_Less(bottom, Game_InstanceReal(self, iv::hit_above)))
        Game_SetInstanceReal(self, iv::hit_above, bottom);
    else if (Game_AtMost(top, Game_InstanceReal(self, iv::z)) && Game_Greater(top, Game_InstanceReal(self, iv::fall_to)))
        Game_SetInstanceReal(self, iv::fall_to, top);
}

// The planar distance between the hero and other.
double Distance(QXObjectBase* self, QXObjectBase* other)
{
    return Game_CallNumbers(bf::point_distance, self, other,
                            {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_BuiltinReal(other, bv::x),
                             Game_BuiltinReal(other, bv::y)});
}
// move_towards_point(other's x, y, speed): a negative speed heads straight away from it.
void Away(QXObjectBase* self, QXObjectBase* other, double speed)
{
    Game_CallNumbers(bf::move_towards_point, self, other, {Game_BuiltinReal(other, bv::x), Game_BuiltinReal(other, bv::y), speed});
}
// Whether the hero placed at (x, y) meets the instance id.
bool MeetsAt(QXObjectBase* self, QXObjectBase* other, double x, double y, RValue* id)
{
    GameValue px(x), py(y);
    return Game_CallReal(bf::place_meeting, self, other, {px.p(), py.p(), id}) > 0.5;
}
}  // namespace

// Collision with obj_player: the other hero is solid from z to z2; standing at or above its feet
// and below its head plus 8, closer than 12, this hero is pushed away from it.
void cll_Object_obj_player_Collision_39(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_39", 0);
    if (Paused())
        return;
    const double oz = Game_InstanceReal(other, iv::z), oz2 = Game_InstanceReal(other, iv::z2), z = Game_InstanceReal(self, iv::z);
    if (Game_Less(z, oz2) && Game_Greater(Game_InstanceReal(self, iv::z2), oz))
        Game_Script(cll_Script_scr_hit_wall, self, other);
    CeilingOrFloor(self, oz, oz2);
    if (Game_AtLeast(z, oz) && Game_Less(z, oz2 + 8) && Game_Less(Distance(self, other), 12))
        Away(self, other, -3 * Lag());
}

// Collision with obj_bouncy_flower: the head as a solid (a floor notes the flower), then, unless
// paused, the bounce of feet from 5 below the head's top up to it.
void cll_Object_obj_player_Collision_54(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_54", 0);
    const double top = Game_InstanceReal(other, iv::z) + Game_InstanceReal(other, gv::height);
    const double id = Game_BuiltinReal(other, bv::id);
    if (Hero_SolidRule(self, other, top, top)) {
        Game_SetInstanceReal(self, iv::above_flower, 1);
        Game_SetInstanceReal(self, iv::my_flower, id);
    }
    if (Paused())
        return;
    const double z = Game_InstanceReal(self, iv::z);
    if (Game_AtMost(z, top) && Game_AtLeast(z, top - 5)) {
        Game_SetInstanceReal(self, iv::my_flower, id);
        Game_NativeReal(bn::event_user, self, other, {0});
    }
}

// Collision with obj_daisy: nothing while paused; a tipping head is no solid and pushes a hero
// across its height and within 16 of its centre away; else the head is a solid.
void cll_Object_obj_player_Collision_55(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_55", 0);
    if (Paused())
        return;
    const double top = Game_InstanceReal(other, iv::z) + Game_InstanceReal(other, gv::height);
    if (Game_True(Game_Instance(other, iv::tip_over))) {
        if (Game_AtMost(Game_InstanceReal(self, iv::z), top) && Game_AtLeast(Game_InstanceReal(self, iv::z2), top) &&
            Game_Less(Distance(self, other), 16))
            Away(self, other, -5 * Lag());
        return;
    }
    Hero_SolidRule(self, other, top, top);
}

// Collision with obj_flower_stem: nothing while paused; across the hero's heights a wall, and a
// hero still on it after the wall is shoved by twice the stem's last carry where that frees it,
// else back by it; then ceiling or floor.
void cll_Object_obj_player_Collision_56(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_56", 0);
    if (Paused())
        return;
    const double bottom = Game_InstanceReal(other, iv::z), top = Game_InstanceReal(other, iv::z2);
    if (Game_Less(bottom, Game_InstanceReal(self, iv::z2)) && Game_Greater(top, Game_InstanceReal(self, iv::z))) {
        Game_Script(cll_Script_scr_hit_wall, self, other);
        GameValue stem(Game_BuiltinReal(other, bv::id));
        if (MeetsAt(self, other, Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), stem.p())) {
            const double mx = 2 * Game_InstanceReal(other, iv::x_moving_platform), my = 2 * Game_InstanceReal(other, iv::y_moving_platform);
            for (double sign : {1.0, -1.0}) {
                const double x = Game_BuiltinReal(self, bv::x) + sign * mx, y = Game_BuiltinReal(self, bv::y) + sign * my;
                if (!MeetsAt(self, other, x, y, stem.p())) {
                    Game_SetBuiltinReal(self, bv::x, x);
                    Game_SetBuiltinReal(self, bv::y, y);
                }
            }
        }
    }
    CeilingOrFloor(self, bottom, top);
}

// User Event 0, the flower bounce: a rising jump from at least 0.1 above the floor with a boost
// of 3, the bounce sound while effects sound, and the flower's bounce timeline from its start.
void cll_Object_obj_player_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Other_10", 0);
    Hero_LeaveFloor(self, other, 3, kSndBouncyFlower);
    const int32_t flower = int32_t(Game_InstanceReal(self, iv::my_flower));
    GameValue start(0.0), running(1.0);
    Game_SetTargetBuiltinVar(flower, bv::timeline_position, start.p());
    Game_SetTargetBuiltinVar(flower, bv::timeline_running, running.p());
}
