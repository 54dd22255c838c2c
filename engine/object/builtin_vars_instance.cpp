// object/builtin_vars_instance.cpp: the instance list of builtin variables (ids 0..84): the
// getters and setters of instance fields, the physics variables, the layer and delta_time.
#include "object/active_list.h"
#include "core/value_convert.h"
#include "object/builtin_vars.h"
#include "object/instance.h"
#include "object/physics_services.h"
#include "object/room_hooks.h"
#include "assets/sprite.h"

#include "core/rvalue.h"
#include "core/value_getters.h"

#include <cmath>

// Backs the built-in script variables of an instance with getter and setter pairs of one shared
// signature, then registers the pairs under their script names. An access arrives as an object
// base, an element number and a value slot; Inst turns the base into an instance, and the
// functions that need one return false without it. Simple fields are generated by macros, while
// depth, layer, bounding box, image_single and sprite size have handwritten functions because they
// touch other state. That state includes the room hooks, which are tested for null before each
// call, and the depth change queue. Registration order matters because the ids follow it.
int32_t g_AsyncLoadMap = -1;  // the map of the asynchronous event being performed
// The getters here only read this map and the one above. Both start at -1, which is what scripts
// see until a map is put in place.
int32_t g_EventDataMap = -1;  // the map of the gesture event being performed

namespace {
// The instance of an access, or null for other object bases.
CInstance* Inst(QXObjectBase* o) { return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr; }

// Produces a number.
bool Num(RValue* r, double d)
{
    // The constant true lets getters be written as "instance && Num(...)": for another kind of
    // object the expression stops early, returns false and leaves the result untouched.
    rvalue_set_real(r, d);
    return true;
}

// The new value narrowed to single precision.
float Single(RValue* v) { return float(rvalue_real(v)); }

// Single precision, then rounded (halves to even).
int32_t SingleRounded(RValue* v)
{
    // nearbyint follows the current rounding mode, which is halves to even by default, so 2.5
    // gives 2 and 3.5 gives 4. Narrowing comes first, so a double that is not exactly a half can
    // become one and then round as such.
    const double r = std::nearbyint(double(Single(v)));
    // Converting an out-of-range double to int32_t is undefined in C++, so the range is tested
    // before the cast. A value such as 3e9 gives 0, and so does NaN, because it fails both
    // comparisons.
    return r >= -2147483648.0 && r <= 2147483647.0 ? int32_t(r) : 0;
}

// Defines a getter and a plain single-precision setter of a float field.
#define FLOAT_FIELD(fn, field)                                                                       \
    bool Get_##fn(QXObjectBase* o, int32_t, RValue* r) { return Inst(o) && Num(r, Inst(o)->field); } \
    bool SV_##fn(QXObjectBase* o, int32_t, RValue* v)                                                \
    {                                                                                                \
        if (!Inst(o))                                                                                \
            return false;                                                                            \
        Inst(o)->field = Single(v);                                                                  \
        return true;                                                                                 \
    }
// Defines a getter of any field read as a number.
#define GETTER(fn, expr) \
    bool Get_##fn(QXObjectBase* o, int32_t, RValue* r) { CInstance* i = Inst(o); return i && Num(r, double(expr)); }
// Defines a setter calling an operation of the instance with the value.
#define SETTER(fn, stmt)                              \
    bool SV_##fn(QXObjectBase* o, int32_t, RValue* v) \
    {                                                 \
        CInstance* i = Inst(o);                       \
        if (!i)                                       \
            return false;                             \
        stmt;                                         \
        return true;                                  \
    }

// Setters that call a CInstance operation leave the storing to it; the others write the field
// directly. SetPosition takes both coordinates, so writing x passes the present y along, and the
// reverse. Friction and gravity also raise g_InstanceMotionPending, so a new direct write to
// either must do the same. Solid, visible and persistent are true for any nonzero rounded value:
// 0.5 rounds to 0 and is false, while -1 is true. The two timeline flags need a value above 0, so
// -1 is false there. Fields stored through Single read back at float precision, so 0.1 returns
// about 0.1000000015.
GETTER(X, i->i_x)
SETTER(X, CInstance::SetPosition(i, Single(v), i->i_y))
GETTER(Y, i->i_y)
SETTER(Y, CInstance::SetPosition(i, i->i_x, Single(v)))
FLOAT_FIELD(XPrevious, i_xprevious)
FLOAT_FIELD(YPrevious, i_yprevious)
FLOAT_FIELD(XStart, i_xstart)
FLOAT_FIELD(YStart, i_ystart)
GETTER(HSpeed, i->i_hspeed)
SETTER(HSpeed, CInstance::SetHSpeed(i, Single(v)))
GETTER(VSpeed, i->i_vspeed)
SETTER(VSpeed, CInstance::SetVSpeed(i, Single(v)))
GETTER(Direction, i->i_direction)
SETTER(Direction, CInstance::SetDirection(i, Single(v)))
GETTER(Speed, i->i_speed)
SETTER(Speed, CInstance::SetSpeed(i, Single(v)))
GETTER(Friction, i->i_friction)
SETTER(Friction, i->i_friction = Single(v); g_InstanceMotionPending = true)
GETTER(Gravity, i->i_gravity)
SETTER(Gravity, i->i_gravity = Single(v); g_InstanceMotionPending = true)
FLOAT_FIELD(GravityDirection, i_gravitydir)
GETTER(ObjectIndex, i->i_objindex)
GETTER(Id, i->i_id)
GETTER(Solid, i->i_solid ? 1 : 0)
SETTER(Solid, i->i_solid = SingleRounded(v) != 0)
GETTER(Visible, i->i_visible ? 1 : 0)
SETTER(Visible, i->i_visible = SingleRounded(v) != 0)
GETTER(Persistent, i->i_persistent ? 1 : 0)
SETTER(Persistent, i->i_persistent = SingleRounded(v) != 0)
GETTER(Depth, i->i_depth)
GETTER(SpriteIndex, i->i_spriteindex)
SETTER(SpriteIndex, CInstance::SetSprite(i, rvalue_int32(v)))  // truncating, as legacy code expects
FLOAT_FIELD(ImageIndex, i_imageindex)
GETTER(ImageNumber, CInstance::GetImageNumber(i))
GETTER(ImageXScale, i->i_imagescalex)
SETTER(ImageXScale, CInstance::SetImageXScale(i, Single(v)))
GETTER(ImageYScale, i->i_imagescaley)
SETTER(ImageYScale, CInstance::SetImageYScale(i, Single(v)))
GETTER(ImageAngle, i->i_imageangle)
SETTER(ImageAngle, CInstance::SetImageAngle(i, Single(v)))
FLOAT_FIELD(ImageAlpha, i_imagealpha)
FLOAT_FIELD(ImageSpeed, i_imagespeed)
GETTER(ImageBlend, i->i_imageblend)
SETTER(ImageBlend, i->i_imageblend = uint32_t(Value_DoubleToInt64(rvalue_real(v))))
GETTER(MaskIndex, i->i_maskindex)
SETTER(MaskIndex, CInstance::SetMaskIndex(i, SingleRounded(v)))
GETTER(PathIndex, i->i_pathindex)
GETTER(PathPosition, i->i_pathposition)
SETTER(PathPosition, CInstance::SetPathPosition(i, Single(v)))
GETTER(PathPositionPrevious, i->i_pathpositionprevious)
SETTER(PathPositionPrevious, CInstance::SetPathPositionPrevious(i, Single(v)))
GETTER(PathSpeed, i->i_pathspeed)
SETTER(PathSpeed, CInstance::SetPathSpeed(i, Single(v)))
FLOAT_FIELD(PathScale, i_pathscale)
FLOAT_FIELD(PathOrientation, i_pathorientation)
GETTER(PathEndAction, i->i_pathend)
SETTER(PathEndAction, i->i_pathend = SingleRounded(v))
GETTER(TimelineIndex, i->i_timelineindex)
SETTER(TimelineIndex, i->i_timelineindex = SingleRounded(v))
FLOAT_FIELD(TimelinePosition, i_timelineposition)
FLOAT_FIELD(TimelineSpeed, i_timelinespeed)
GETTER(TimelineRunning, i->i_timelinerunning ? 1 : 0)
SETTER(TimelineRunning, i->i_timelinerunning = BuiltinVar_Int(v) > 0)
GETTER(TimelineLoop, i->i_timelineloop ? 1 : 0)
SETTER(TimelineLoop, i->i_timelineloop = BuiltinVar_Int(v) > 0)

// alarm[n]: element numbers outside 0..11 mean alarm 0.
bool Get_Alarm(QXObjectBase* o, int32_t index, RValue* r)
{
    CInstance* i = Inst(o);
    // The instance test comes first, so GetAlarm is not reached with a null pointer. With 12 as
    // the limit, alarm[12] and alarm[-1] both read alarm 0 instead of failing.
    return i && Num(r, CInstance::GetAlarm(i, BuiltinVar_Element(index, 12)));
}

// Sets alarm[n].
bool SV_Alarm(QXObjectBase* o, int32_t index, RValue* v)
{
    CInstance* i = Inst(o);
    if (!i)
        return false;
    // The element number is mapped exactly as in the getter, so a write to alarm[20] lands in
    // alarm 0 and is read back through the same index. The time is rounded, not truncated: 1.6
    // sets 2.
    CInstance::SetAlarm(i, BuiltinVar_Element(index, 12), SingleRounded(v));
    return true;
}

// depth: a changed value queues the instance for re-filing in the active list.
bool SV_Depth(QXObjectBase* o, int32_t, RValue* v)
{
    CInstance* i = Inst(o);
    if (!i)
        return false;
    // Narrowing before the comparison matters: the double 0.1 differs from its stored float, so
    // comparing the raw value would treat a repeated write of 0.1 as a change every time.
    const float d = Single(v);
    // An unchanged depth still counts as a successful write, but it skips both the hook and the
    // queue. Scripts that assign the same depth every step therefore cause no re-filing.
    if (d == i->i_depth)
        return true;
    // The field is stored before the hook and the queue receive the instance, since both are
    // handed only the pointer and can learn the new depth only from the field.
    i->i_depth = d;
    if (g_ObjectRoomHooks.depth_changed)
        g_ObjectRoomHooks.depth_changed(i);
    // Queuing does not depend on the hook: with no depth_changed installed, the instance is still
    // added.
    InstanceQueue_Add(Frame_DepthChangeQueue(), i);
    return true;
}

// layer: the instance's layer when it is on one that was not made for its depth, else -1.
bool Get_Layer(QXObjectBase* o, int32_t, RValue* r)
{
    CInstance* i = Inst(o);
    if (!i)
        return false;
    // Without a layer_id hook the answer is -1, the same as for an instance that has no layer to
    // report.
    return Num(r, g_ObjectRoomHooks.layer_id ? g_ObjectRoomHooks.layer_id(i) : -1);
}

// layer: off the current layer, onto the layer of that id when the room has it.
bool SV_Layer(QXObjectBase* o, int32_t, RValue* v)
{
    CInstance* i = Inst(o);
    if (!i)
        return false;
    // Leaving must come before i_layer is overwritten. The hook receives no layer id, so the old
    // one has to be still in the instance while it runs.
    if (g_ObjectRoomHooks.leave_layer)
        g_ObjectRoomHooks.leave_layer(i);
    // The id is stored even when no hooks are installed, and it is not checked here against the
    // room's layers.
    i->i_layer = Value_DoubleToInt32(rvalue_real(v));
    // Joining comes last because this hook, too, gets only the instance and needs the new id to be
    // in place.
    if (g_ObjectRoomHooks.join_layer)
        g_ObjectRoomHooks.join_layer(i);
    return true;
}

// delta_time: microseconds between the starts of this frame and the previous one.
bool Get_DeltaTime(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_ObjectRoomHooks.delta_time ? double(g_ObjectRoomHooks.delta_time()) : 0.0); }

// bbox edges, recomputed first when dirty.
bool BBoxEdge(QXObjectBase* o, int32_t edge, RValue* r)
{
    CInstance* i = Inst(o);
    if (!i)
        return false;
    // The box is brought up to date on reading, so several changes between two reads cost one
    // computation. Code that reads i_bbox directly without this test could get old edges.
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, true);
    // The array order is left, top, right, bottom, and edge must be 0 to 3 since it is not checked
    // here.
    return Num(r, i->i_bbox[edge]);
}
// The order of these getters is not the array order: right is element 2 and top is element 1.
bool Get_BBoxLeft(QXObjectBase* o, int32_t, RValue* r) { return BBoxEdge(o, 0, r); }
bool Get_BBoxRight(QXObjectBase* o, int32_t, RValue* r) { return BBoxEdge(o, 2, r); }
bool Get_BBoxTop(QXObjectBase* o, int32_t, RValue* r) { return BBoxEdge(o, 1, r); }
bool Get_BBoxBottom(QXObjectBase* o, int32_t, RValue* r) { return BBoxEdge(o, 3, r); }

// image_single: -1 while animating, else the frame.
bool Get_ImageSingle(QXObjectBase* o, int32_t, RValue* r)
{
    CInstance* i = Inst(o);
    // The speed alone decides: any nonzero speed, a negative one included, reads as -1. At speed 0
    // the frame is returned with its fraction.
    return i && Num(r, i->i_imagespeed != 0 ? -1.0 : double(i->i_imageindex));
}

// image_single: a frame stops the animation; a negative value restarts it.
bool SV_ImageSingle(QXObjectBase* o, int32_t, RValue* v)
{
    CInstance* i = Inst(o);
    if (!i)
        return false;
    const double d = rvalue_real(v);
    // Zero is a valid frame, so writing 0 shows the first frame and stops. Writing 2.5 stores 2.5
    // and reads back as 2.5.
    if (d >= 0) {
        i->i_imageindex = float(d);
        i->i_imagespeed = 0;
    } else {
        // Restarting sets the speed to 1 whatever it was before, and the frame stays where it is,
        // so the animation goes on from there.
        i->i_imagespeed = 1;
    }
    return true;
}

// Sprite size and origin scaled by the image scale (0 without a sprite).
bool SpriteMeasure(QXObjectBase* o, int32_t which, RValue* r)
{
    CInstance* i = Inst(o);
    if (!i)
        return false;
    const CSprite* s = Sprite_Get(i->i_spriteindex);
    // A missing sprite is an ordinary case: the read succeeds with 0, whereas a missing instance
    // makes it fail.
    if (!s)
        return Num(r, 0);
    // The scale keeps its sign, so a mirrored sprite has a negative size: a width of 32 at x scale
    // -2 gives -64. The position in this array is the "which" number passed by the getters below.
    const float values[4] = {float(s->width) * i->i_imagescalex, float(s->height) * i->i_imagescaley,
                             float(s->xOrigin) * i->i_imagescalex, float(s->yOrigin) * i->i_imagescaley};
    return Num(r, values[which]);
}
// The numbers 0 to 3 must match the order of the values array in SpriteMeasure.
bool Get_SpriteWidth(QXObjectBase* o, int32_t, RValue* r) { return SpriteMeasure(o, 0, r); }
bool Get_SpriteHeight(QXObjectBase* o, int32_t, RValue* r) { return SpriteMeasure(o, 1, r); }
bool Get_SpriteXOffset(QXObjectBase* o, int32_t, RValue* r) { return SpriteMeasure(o, 2, r); }
bool Get_SpriteYOffset(QXObjectBase* o, int32_t, RValue* r) { return SpriteMeasure(o, 3, r); }

// async_load and event_data: the map of the event being performed, -1 outside one.
bool Get_AsyncLoad(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_AsyncLoadMap); }
// The object is ignored, so this read succeeds for any object base, unlike the field getters.
bool Get_EventData(QXObjectBase*, int32_t, RValue* r) { return Num(r, g_EventDataMap); }
// Constants of this platform.
bool Get_Zero(QXObjectBase*, int32_t, RValue* r) { return Num(r, 0); }
// Used for webgl_enabled, while Get_Zero serves display_aa.
bool Get_One(QXObjectBase*, int32_t, RValue* r) { return Num(r, 1); }

#undef FLOAT_FIELD
#undef GETTER
#undef SETTER
}  // namespace

// Registers the instance list in id order.
void RegisterInstanceBuiltins()
{
    // A null set stands for a variable that has no setter, such as id or the bbox edges.
    struct Entry {
        const char* name;
        BuiltinVarGetter get;
        BuiltinVarSetter set;
    };
    // Position in this table is significant: these 53 entries take ids 0 to 52. Inserting,
    // removing or moving a row shifts the id of every later variable, including those registered
    // after the loop.
    static const Entry kList[] = {
        {"x", Get_X, SV_X},
        {"y", Get_Y, SV_Y},
        {"xprevious", Get_XPrevious, SV_XPrevious},
        {"yprevious", Get_YPrevious, SV_YPrevious},
        {"xstart", Get_XStart, SV_XStart},
        {"ystart", Get_YStart, SV_YStart},
        {"hspeed", Get_HSpeed, SV_HSpeed},
        {"vspeed", Get_VSpeed, SV_VSpeed},
        {"direction", Get_Direction, SV_Direction},
        {"speed", Get_Speed, SV_Speed},
        {"friction", Get_Friction, SV_Friction},
        {"gravity", Get_Gravity, SV_Gravity},
        {"gravity_direction", Get_GravityDirection, SV_GravityDirection},
        {"object_index", Get_ObjectIndex, nullptr},
        {"id", Get_Id, nullptr},
        {"alarm", Get_Alarm, SV_Alarm},
        {"solid", Get_Solid, SV_Solid},
        {"visible", Get_Visible, SV_Visible},
        {"persistent", Get_Persistent, SV_Persistent},
        {"depth", Get_Depth, SV_Depth},
        {"bbox_left", Get_BBoxLeft, nullptr},
        {"bbox_right", Get_BBoxRight, nullptr},
        {"bbox_top", Get_BBoxTop, nullptr},
        {"bbox_bottom", Get_BBoxBottom, nullptr},
        {"sprite_index", Get_SpriteIndex, SV_SpriteIndex},
        {"image_index", Get_ImageIndex, SV_ImageIndex},
        {"image_single", Get_ImageSingle, SV_ImageSingle},
        {"image_number", Get_ImageNumber, nullptr},
        {"sprite_width", Get_SpriteWidth, nullptr},
        {"sprite_height", Get_SpriteHeight, nullptr},
        {"sprite_xoffset", Get_SpriteXOffset, nullptr},
        {"sprite_yoffset", Get_SpriteYOffset, nullptr},
        {"image_xscale", Get_ImageXScale, SV_ImageXScale},
        {"image_yscale", Get_ImageYScale, SV_ImageYScale},
        {"image_angle", Get_ImageAngle, SV_ImageAngle},
        {"image_alpha", Get_ImageAlpha, SV_ImageAlpha},
        {"image_blend", Get_ImageBlend, SV_ImageBlend},
        {"image_speed", Get_ImageSpeed, SV_ImageSpeed},
        {"mask_index", Get_MaskIndex, SV_MaskIndex},
        {"path_index", Get_PathIndex, nullptr},
        {"path_position", Get_PathPosition, SV_PathPosition},
        {"path_positionprevious", Get_PathPositionPrevious, SV_PathPositionPrevious},
        {"path_speed", Get_PathSpeed, SV_PathSpeed},
        {"path_scale", Get_PathScale, SV_PathScale},
        {"path_orientation", Get_PathOrientation, SV_PathOrientation},
        {"path_endaction", Get_PathEndAction, SV_PathEndAction},
        {"timeline_index", Get_TimelineIndex, SV_TimelineIndex},
        {"timeline_position", Get_TimelinePosition, SV_TimelinePosition},
        {"timeline_speed", Get_TimelineSpeed, SV_TimelineSpeed},
        {"timeline_running", Get_TimelineRunning, SV_TimelineRunning},
        {"timeline_loop", Get_TimelineLoop, SV_TimelineLoop},
        {"async_load", Get_AsyncLoad, nullptr},
        {"event_data", Get_EventData, nullptr},
    };
    for (const Entry& e : kList)
        Variable_RegisterBuiltin(e.name, e.get, e.set);
    // This call has to stay between the table and the four variables below. It registers 28 names,
    // ids 53 to 80, which leaves 81 to 84 for the rest.
    RegisterPhysicsVariables();
    Variable_RegisterBuiltin("display_aa", Get_Zero, nullptr);
    Variable_RegisterBuiltin("delta_time", Get_DeltaTime, nullptr);
    Variable_RegisterBuiltin("webgl_enabled", Get_One, nullptr);
    // Registered last, as id 84, although it is an instance variable like those in the table.
    Variable_RegisterBuiltin("layer", Get_Layer, SV_Layer);
}
