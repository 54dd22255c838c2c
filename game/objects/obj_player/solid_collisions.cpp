// game/objects/obj_player/solid_collisions.cpp: the hero's collision rule for level solids and the
// collision events made of it alone. From the two height ranges a solid is a ceiling (it lowers
// hit_above), a floor (it raises fall_to) or, when not paused, a wall that pushes the hero back
// through scr_hit_wall; the plain walls push at every height.
#include "objects/obj_player/hero.h"

// The rule for a solid with bottom b and top t; true when it became the floor.
bool Hero_SolidRule(QXObjectBase* self, QXObjectBase* other, double bottom, double top)
{
    bool floor = false;
    const double z = Game_InstanceReal(self, iv::z), z2 = Game_InstanceReal(self, iv::z2);
    if (Game_AtLeast(bottom, z2) && Game_Less(bottom, Game_InstanceReal(self, iv::hit_above))) {
        Game_SetInstanceReal(self, iv::hit_above, bottom);
    } else if (Game_AtMost(top, z) && Game_Greater(top, Game_InstanceReal(self, iv::fall_to))) {
        Game_SetInstanceReal(self, iv::fall_to, top);
        floor = true;
    }
    if (Game_True(Game_Global(gv::pause)))
        return floor;
    if (Game_Less(bottom, z2) && Game_Greater(top, z))
        Game_Script(cll_Script_scr_hit_wall, self, other);
    return floor;
}

namespace {
// The rule on a solid's z and z2.
void Block(QXObjectBase* self, QXObjectBase* other) { Hero_SolidRule(self, other, Game_InstanceReal(other, iv::z), Game_InstanceReal(other, iv::z2)); }

// The rule on a plant or tree solid, whose top is z + height (its base on the ground while it
// holds no z); true when it became the floor.
bool Plant(QXObjectBase* self, QXObjectBase* other)
{
    const double z = Game_BaseZ(other);
    return Hero_SolidRule(self, other, z, z + Game_InstanceReal(other, gv::height));
}

// A wall of every height.
void Wall(QXObjectBase* self, QXObjectBase* other)
{
    if (!Game_True(Game_Global(gv::pause)))
        Game_Script(cll_Script_scr_hit_wall, self, other);
}
}  // namespace

// Collision with obj_wall.
void cll_Object_obj_player_Collision_46(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_46", 0);
    Wall(self, other);
}

// Collision with obj_platform.
void cll_Object_obj_player_Collision_48(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_48", 0);
    Block(self, other);
}

// Collision with obj_big_tree.
void cll_Object_obj_player_Collision_57(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_57", 0);
    Plant(self, other);
}

// Collision with obj_stick: a stick floor is never ice.
void cll_Object_obj_player_Collision_58(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_58", 0);
    if (Plant(self, other))
        Game_SetInstanceReal(self, iv::on_ice, 0);
}

// Collision with obj_snow_wall.
void cll_Object_obj_player_Collision_61(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_61", 0);
    Wall(self, other);
}

// Collision with obj_snow_wall_short.
void cll_Object_obj_player_Collision_62(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_player_Collision_62", 0);
    Wall(self, other);
}
