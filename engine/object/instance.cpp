// object/instance.cpp: CInstance construction, binding, object changes, deactivation, sprite
// and image state, motion setters, copying and the id.
#include "object/instance.h"
#include "core/value_convert.h"
#include "core/script_hooks.h"

#include "object/active_list.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/physics_services.h"
#include "object/room_hooks.h"
#include "assets/skeleton_sprite.h"
#include "assets/sprite.h"
#include "object/spatial_index.h"

#include <cmath>
#include <cstddef>

// The first cache line holds what every frame reads and writes of each instance.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CInstance, i_createstamp) % 64 == 0 &&
                  offsetof(CInstance, i_timelineindex) + sizeof(int32_t) <= offsetof(CInstance, i_createstamp) + 64,
              "the frame's fields of an instance left its first cache line");
#pragma GCC diagnostic pop

int64_t g_EventDispatchCounter = 0;
bool g_InstanceMotionPending = true;
bool g_InstanceSpritePending = true;

namespace {
// Snaps a value within 0.0001 of an integer to it.
float Snap(float v)
{
    const float n = std::nearbyint(v);
    return std::fabs(v - n) < 0.0001f ? n : v;
}

// Dirty box and the spatial index.
void Moved(CInstance* i)
{
    i->i_bboxdirty = 1;
    CInstance::UpdateSpatialIndex(i);
}
}  // namespace

// Construction: defaults, binding, registration.
CInstance::CInstance(int32_t id, int32_t objectIndex, bool addToLists, float x, float y)
    : QXObjectBase(uint32_t(g_ObjectSettings.instanceVarCount > 0 ? g_ObjectSettings.instanceVarCount : 0),
                   0xFFFFFF)
{
    for (InstanceLink& l : i_spatiallinks)
        l = InstanceLink{&l, &l, nullptr};
    i_withlink = InstanceLink{&i_withlink, &i_withlink, nullptr};
    i_createstamp = g_EventDispatchCounter;
    for (int32_t& t : i_timer)
        t = -1;
    SetObject(objectIndex, addToLists);
    i_x = i_xstart = i_xprevious = x;
    i_y = i_ystart = i_yprevious = y;
    i_id = id;
    ObjectBase_Register(this);
    kind = OBJKIND_INSTANCE;
    allocTag = nullptr;
    traceText = nullptr;
    if (g_ScriptObjectHooks.instance_created)
        g_ScriptObjectHooks.instance_created(this);
}

// Destruction: queues, physics, lists, table.
CInstance::~CInstance()
{
    Room_ForgetInstance(this);
    if (i_physics) {
        PhysicsWorld_DestroyBody(Physics_RoomWorld(nullptr), i_physics);
        i_physics = nullptr;
    }
    if (i_listsleft) {
    } else if (i_oldobject) {
        i_oldobject->RemoveInstance(this);
    } else if (i_object) {
        i_object->RemoveInstance(this);
    }
    SkeletonInstance_Free(static_cast<CSkeletonInstance*>(i_skeleton));
    i_skeleton = nullptr;
    ObjectBase_Unregister(this);
    Spatial_RemoveInstance(this);
}

// Wrapper of the constructor.
CInstance* CInstance::Create(int32_t id, int32_t objectIndex, bool addToLists, float x, float y)
{
    return new CInstance(id, objectIndex, addToLists, x, y);
}

// Binds to an object.
void CInstance::SetObject(int32_t objectIndex, bool addToLists)
{
    i_objindex = objectIndex == -1 ? 0 : objectIndex;
    if (i_object) {
        i_object->RemoveInstance(this);
        i_object = nullptr;
    }
    CGameObject* o = Object_Get(objectIndex);
    if (!o)
        return;
    i_object = o;
    if (addToLists)
        o->AddInstance(this);
    i_maskindex = o->maskIndex;
    i_depth = float(o->depth);
    i_solid = (o->flags & OBJFLAG_SOLID) != 0;
    i_visible = (o->flags & OBJFLAG_VISIBLE) != 0;
    i_persistent = (o->flags & OBJFLAG_PERSISTENT) != 0;
    SetSprite(this, o->spriteIndex);
    Moved(this);
}

// Queues a change of object.
void CInstance::QueueObjectChange(int32_t objectIndex)
{
    InstanceQueue_Add(Frame_ObjectChangeQueue(), this);
    const bool pending = i_oldobject != nullptr;
    i_objindex = objectIndex;
    if (!pending)
        i_oldobject = i_object;
    CGameObject* o = Object_Get(objectIndex);
    if (!o) {
        i_object = nullptr;
        return;
    }
    i_object = o;
    i_maskindex = o->maskIndex;
    if (!g_ObjectSettings.usesLayers)
        i_depth = float(o->depth);
    i_solid = (o->flags & OBJFLAG_SOLID) != 0;
    i_visible = (o->flags & OBJFLAG_VISIBLE) != 0;
    i_persistent = (o->flags & OBJFLAG_PERSISTENT) != 0;
    SetSprite(this, o->spriteIndex);
    if (!g_ObjectSettings.usesLayers)
        InstanceQueue_Add(Frame_DepthChangeQueue(), this);
    if (i_physics) {
        PhysicsWorld_DestroyBody(Physics_RoomWorld(nullptr), i_physics);
        i_physics = nullptr;
    }
    if (o->usesPhysics)
        CreatePhysicsBody(this, nullptr);
    Moved(this);
}

// Moves a changed instance between object lists and re-files it by depth.
void CInstance::ApplyObjectChange(CInstance* i)
{
    // The old object's lists are left (an instance whose object was missing is in none), then
    // the new object's joined.
    if (i->i_oldobject) {
        i->i_oldobject->RemoveInstance(i);
        i->i_oldobject = nullptr;
    }
    if (i->i_object)
        i->i_object->AddInstance(i);
    if (!i->i_deactivated)
        ActiveList_Insert(i);
}

// Stores the deactivation flag.
void CInstance::SetDeactivated(CInstance* i, bool flag)
{
    if (g_ObjectSettings.fastCollisions && !flag && i->i_deactivated)
        UpdateSpatialIndex(i);
    i->i_deactivated = flag;
    if (g_ObjectSettings.usesLayers)
        if (g_ObjectRoomHooks.activation_changed)
            g_ObjectRoomHooks.activation_changed(i);
}

// Sets the sprite; an image index past the frames restarts at 0.
void CInstance::SetSprite(CInstance* i, int32_t sprite)
{
    if (sprite != i->i_spriteindex) {
        SkeletonInstance_Free(static_cast<CSkeletonInstance*>(i->i_skeleton));
        i->i_skeleton = nullptr;
    }
    i->i_spriteindex = sprite;
    g_InstanceSpritePending = g_InstanceSpritePending || sprite >= 0;
    const CSprite* s = Sprite_Get(sprite);
    const int32_t frames = s ? s->numFrames : 0;
    if (Value_DoubleToInt32(i->i_imageindex) >= frames)
        i->i_imageindex = 0;
    Moved(i);
}

// Mask setter.
void CInstance::SetMaskIndex(CInstance* i, int32_t mask)
{
    if (i->i_maskindex == mask)
        return;
    i->i_maskindex = mask;
    Moved(i);
}

// X scale setter.
void CInstance::SetImageXScale(CInstance* i, float v)
{
    if (i->i_imagescalex == v)
        return;
    i->i_imagescalex = v;
    Moved(i);
}

// Y scale setter.
void CInstance::SetImageYScale(CInstance* i, float v)
{
    if (i->i_imagescaley == v)
        return;
    i->i_imagescaley = v;
    Moved(i);
}

// Angle setter.
void CInstance::SetImageAngle(CInstance* i, float v)
{
    if (i->i_imageangle == v)
        return;
    i->i_imageangle = v;
    Moved(i);
}

// Frame count of the sprite.
int32_t CInstance::GetImageNumber(CInstance* i) { return GetImageNumber(i, Sprite_Get(i->i_spriteindex)); }

// Frame count of the instance's sprite, already looked up by the caller.
int32_t CInstance::GetImageNumber(CInstance* i, const CSprite* s)
{
    if (s && s->type == SPRITE_SKELETON)
        if (auto* state = static_cast<CSkeletonInstance*>(GetSkeleton(i)))
            return state->GetFrame(0);
    return s ? s->numFrames : 0;
}

// Skeleton state, made on first use for a valid skeleton sprite.
void* CInstance::GetSkeleton(CInstance* i)
{
    if (!i->i_skeleton) {
        const CSprite* s = Sprite_Get(i->i_spriteindex);
        if (s && s->type == SPRITE_SKELETON && s->skeleton && s->skeleton->IsValid()) {
            i->i_skeleton = new CSkeletonInstance(s->skeleton.get());
            g_InstanceMotionPending = true;
        }
    }
    return i->i_skeleton;
}

// Position setter.
void CInstance::SetPosition(CInstance* i, float x, float y)
{
    if (!GetSkeleton(i) && i->i_x == x && i->i_y == y)
        return;
    i->i_x = x;
    i->i_y = y;
    if (std::isnan(x) || std::isnan(y))
        g_InstanceMotionPending = true;  // the motion phase sets such a position again every step
    Moved(i);
}

// Alarm n, or -1 outside 0..11.
int32_t CInstance::GetAlarm(CInstance* i, int32_t n) { return n >= 0 && n < 12 ? i->i_timer[n] : -1; }

// Sets alarm n (ignored outside 0..11).
void CInstance::SetAlarm(CInstance* i, int32_t n, int32_t value)
{
    if (n >= 0 && n < 12)
        i->i_timer[n] = value;
}

// hspeed/vspeed from direction and speed.
void CInstance::UpdateVelocityFromDirection(CInstance* i)
{
    const float r = i->i_direction * 0.017453292f;
    i->i_hspeed = Snap(std::cos(r) * i->i_speed);
    i->i_vspeed = Snap(-(std::sin(r) * i->i_speed));
    g_InstanceMotionPending = true;
    Moved(i);
}

// direction and speed from hspeed/vspeed.
void CInstance::UpdateDirectionFromVelocity(CInstance* i)
{
    float d;
    if (i->i_hspeed != 0) {
        const float a = std::atan2(i->i_vspeed, i->i_hspeed) * 57.295776f;
        d = a > 0 ? 360 - a : -a;
    } else {
        d = i->i_vspeed > 0 ? 270.f : i->i_vspeed < 0 ? 90.f : 0.f;
    }
    i->i_direction = float(std::fmod(double(Snap(d)), 360.0));
    i->i_speed = Snap(std::sqrt(i->i_hspeed * i->i_hspeed + i->i_vspeed * i->i_vspeed));
    g_InstanceMotionPending = true;
    Moved(i);
}

// Direction setter, wrapped into 0..360 (360 becomes 0) with one fmod, so a huge value costs
// no more than a small one.
void CInstance::SetDirection(CInstance* i, float x)
{
    if (std::isnan(x) || std::isinf(x))
        x = 0;  // a direction that is not a number cannot be wrapped: it becomes 0
    double d = std::fmod(double(x), 360.0);
    if (d < 0)
        d += 360.0;
    i->i_direction = float(d) >= 360.f ? 0.f : float(d);
    UpdateVelocityFromDirection(i);
}

// Speed setter.
void CInstance::SetSpeed(CInstance* i, float x)
{
    if (x == i->i_speed)
        return;
    i->i_speed = x;
    UpdateVelocityFromDirection(i);
}

// hspeed setter.
void CInstance::SetHSpeed(CInstance* i, float x)
{
    if (x == i->i_hspeed)
        return;
    i->i_hspeed = x;
    UpdateDirectionFromVelocity(i);
}

// vspeed setter.
void CInstance::SetVSpeed(CInstance* i, float x)
{
    if (x == i->i_vspeed)
        return;
    i->i_vspeed = x;
    UpdateDirectionFromVelocity(i);
}

// Clamps a path position.
static float ClampPath(float t) { return std::isnan(t) ? 1.f : t < 0 ? 0.f : t > 1 ? 1.f : t; }

// Path position setter.
void CInstance::SetPathPosition(CInstance* i, float t) { i->i_pathposition = ClampPath(t); }

// Previous path position setter.
void CInstance::SetPathPositionPrevious(CInstance* i, float t) { i->i_pathpositionprevious = ClampPath(t); }

// Path speed setter.
void CInstance::SetPathSpeed(CInstance* i, float speed) { i->i_pathspeed = speed; }

// Copies another instance's state.
void CInstance::Copy(CInstance* d, const CInstance* s, bool addToLists)
{
    SkeletonInstance_Free(static_cast<CSkeletonInstance*>(d->i_skeleton));
    d->i_skeleton = nullptr;
    g_InstanceMotionPending = true;  // the copy takes the speeds, forces and path
    if (d->i_object)
        d->i_object->RemoveInstance(d);
    d->i_object = nullptr;
    d->i_carriedover = 0;
    d->i_id = s->i_id;
    d->i_spriteindex = s->i_spriteindex;
    g_InstanceSpritePending = g_InstanceSpritePending || d->i_spriteindex >= 0;
    d->i_imageindex = s->i_imageindex;
    d->i_imagespeed = s->i_imagespeed;
    d->i_imagescalex = s->i_imagescalex;
    d->i_imagescaley = s->i_imagescaley;
    d->i_imageangle = s->i_imageangle;
    d->i_imagealpha = s->i_imagealpha;
    d->i_imageblend = s->i_imageblend;
    d->i_maskindex = s->i_maskindex;
    d->i_depth = s->i_depth;
    d->i_precise = s->i_precise;
    d->i_x = s->i_x;
    d->i_y = s->i_y;
    d->i_xstart = s->i_xstart;
    d->i_ystart = s->i_ystart;
    d->i_xprevious = s->i_xprevious;
    d->i_yprevious = s->i_yprevious;
    d->i_direction = s->i_direction;
    d->i_speed = s->i_speed;
    d->i_friction = s->i_friction;
    d->i_gravitydir = s->i_gravitydir;
    d->i_gravity = s->i_gravity;
    d->i_hspeed = s->i_hspeed;
    d->i_vspeed = s->i_vspeed;
    d->i_bboxdirty = s->i_bboxdirty;
    if (d->i_bboxdirty)
        UpdateSpatialIndex(d);
    for (int k = 0; k < 4; k++)
        d->i_bbox[k] = s->i_bbox[k];
    d->i_visible = s->i_visible;
    d->i_solid = s->i_solid;
    d->i_persistent = s->i_persistent;
    d->i_objindex = s->i_objindex;
    d->i_object = s->i_object;
    if (d->i_object && addToLists)
        d->i_object->AddInstance(d);
    for (int k = 0; k < 12; k++)
        d->i_timer[k] = s->i_timer[k];
    d->i_marked = s->i_marked;
    d->i_deactivated = s->i_deactivated;
    d->i_pathindex = s->i_pathindex;
    d->i_pathposition = s->i_pathposition;
    d->i_pathpositionprevious = s->i_pathpositionprevious;
    d->i_pathspeed = s->i_pathspeed;
    d->i_pathscale = s->i_pathscale;
    d->i_pathorientation = s->i_pathorientation;
    d->i_pathend = s->i_pathend;
    d->i_timelineindex = s->i_timelineindex;
    d->i_timelineprevposition = s->i_timelineprevposition;
    d->i_timelineposition = s->i_timelineposition;
    d->i_timelinespeed = s->i_timelinespeed;
    d->i_timelinerunning = s->i_timelinerunning;
    d->i_timelineloop = s->i_timelineloop;
    d->i_outsideroom = s->i_outsideroom;
    d->i_creationcode = s->i_creationcode;
    d->i_precreationcode = s->i_precreationcode;
    d->i_layer = s->i_layer;
    if (s->map)
        CopyProperties(d, s);
}

// Stores the id, re-keying the id map when asked.
void CInstance::SetId(CInstance* i, int32_t id, bool rekey)
{
    if (rekey) {
        InstanceIdMap_Remove(i->i_id, i);
        InstanceIdMap_Insert(id, i);
    }
    i->i_id = id;
}

// Puts the instance on the spatial index's moved and pending lists.
void CInstance::UpdateSpatialIndex(CInstance* i) { Spatial_MarkMoved(i); }

// Deletes every instance of the id map.
void Instance_FreeIdMap()
{
    InstanceIdMap_ForEach([](CInstance* i, void*) { delete i; }, nullptr);
    InstanceIdMap_Clear();
}
