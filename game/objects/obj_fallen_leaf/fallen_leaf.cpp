// game/objects/obj_fallen_leaf/fallen_leaf.cpp: the fallen leaf, the small decor member that can
// also fall. A leaf the room places lies, rides and bends like the others and never fades. A leaf
// the weather spawner makes falls 2 units and turns 3 degrees a step onto the highest platform or
// ice top under it (or onto a moving platform it meets), then shrinks away over about 196 steps and is
// gone. Its step freezes while the pause or a hidden-model dialog is up and while the finished
// level waits for its result dialog, not on global.pause.
//
// The shrinking is not clamped: a leaf smaller than 0.98 when it lands passes through size 0 and
// is drawn inverted through its base point in its last steps.
#include "objects/obj_snow_fall/weather.h"
#include "objects/small_decor/small_decor.h"

#include "scripts/level/level_draw.h"
#include "scripts/level/level_hold.h"

namespace {
const SmallDecorRow& Leaf() { return *SmallDecor_Row(kObjFallenLeaf); }
bool Falling(QXObjectBase* self) { return Game_InstanceReal(self, iv::falling) > 0.5; }
// Landing on a moving platform's top: a falling leaf starts to fade there.
void LandOnPlatform(QXObjectBase* self)
{
    if (Falling(self))
        Game_SetBuiltinReal(self, bv::image_alpha, 0.98);
    Game_SetInstanceReal(self, iv::falling, 0);
}
}  // namespace

// Create: the family's values, not falling, and the matrix at once (a leaf made during play gets
// no room start).
void cll_Object_obj_fallen_leaf_Create_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fallen_leaf_Create_0", 0);
    SmallDecor_Create(self, other, Leaf());
    Game_SetInstanceReal(self, iv::fall_to, 0);
    Game_SetInstanceReal(self, iv::falling, 0);
    SmallDecor_UserEvent(self, other);
}

// Alarm 0: a falling leaf finds the surface it will land on; a lying one settles on the highest
// platform under it; the matrix follows.
void cll_Object_obj_fallen_leaf_Alarm_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fallen_leaf_Alarm_0", 0);
    if (Falling(self))
        Weather_FindSurface(self, other);
    else
        SmallDecor_Settle(self, other, Leaf(), false);
    SmallDecor_UserEvent(self, other);
}

// Step: unless held (or, for a lying leaf, hidden or resting on an odd step), the fall and
// landing; the fade of a landed leaf, gone at 0; the bending under the heroes.
void cll_Object_obj_fallen_leaf_Step_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fallen_leaf_Step_0", 0);
    const bool falling = Falling(self);
    if (!falling && (!(Game_BuiltinReal(self, bv::visible) > 0.5) ||
                     (Game_Equal(Game_InstanceReal(self, iv::flatten), 1) && Level_Whole(Game_GlobalReal(gv::is_odd_step)))))
        return;
    if (Level_Held(HoldPause::Whole))
        return;
    const double lag = Game_GlobalReal(gv::lag);
    if (falling) {
        const double z = Game_InstanceReal(self, iv::z) - 2 * lag, fallTo = Game_InstanceReal(self, iv::fall_to);
        Game_SetInstanceReal(self, iv::z, z);
        if (!Game_Less(fallTo, z)) {
            Game_SetInstanceReal(self, iv::falling, 0);
            Game_SetInstanceReal(self, iv::z, fallTo);
            Game_SetBuiltinReal(self, bv::image_alpha, 0.98);
        }
        Game_SetBuiltinReal(self, bv::direction, Game_BuiltinReal(self, bv::direction) + 3 * lag);
        SmallDecor_UserEvent(self, other);
        return;
    }
    if (Game_Less(Game_BuiltinReal(self, bv::image_alpha), 1)) {
        Game_SetBuiltinReal(self, bv::image_alpha, Game_BuiltinReal(self, bv::image_alpha) - 0.005 * lag);
        Game_SetBuiltinReal(self, bv::image_xscale, Game_BuiltinReal(self, bv::image_xscale) - 0.005 * lag);
        Game_SetBuiltinReal(self, bv::image_yscale, Game_BuiltinReal(self, bv::image_xscale));
        SmallDecor_UserEvent(self, other);
        if (!Game_Greater(Game_BuiltinReal(self, bv::image_alpha), 0))
            Game_NativeDiscard(bn::instance_destroy, self, other);
    }
    SmallDecor_Squash(self, other, Leaf());
}

// End step: the family's ride; a falling leaf lands on the moving platform it reaches and keeps
// looking for one until it has landed.
void cll_Object_obj_fallen_leaf_Step_2(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fallen_leaf_Step_2", 0);
    SmallDecor_Ride(self, other, {LandOnPlatform, Falling});
}

// Room start: the matrix.
void cll_Object_obj_fallen_leaf_Other_4(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fallen_leaf_Other_4", 0);
    SmallDecor_UserEvent(self, other);
}

// User event 0: the collision mask turned with the model, then the matrix.
void cll_Object_obj_fallen_leaf_Other_10(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fallen_leaf_Other_10", 0);
    Game_SetBuiltinReal(self, bv::image_angle, Game_BuiltinReal(self, bv::direction));
    SmallDecor_Matrix(self, other, Leaf());
}

void cll_Object_obj_fallen_leaf_Draw_0(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Object_obj_fallen_leaf_Draw_0", 0);
    SmallDecor_Draw(self, other, Leaf());
}
