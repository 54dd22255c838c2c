// object/instance.h: CInstance, one live game instance: an object base of kind 1 bound to an
// object definition, with its sprite, image, position, motion, bounding box, alarms, path and
// timeline state, creation code, layer and depth; binding, deferred object changes,
// deactivation, copying and the game-save record.
#pragma once
#include "object/object_base.h"

#include <cstdint>

struct CCode;
struct CGameObject;
struct CSprite;
class IBuffer;

// A membership link of an intrusive list (spatial index lists, with-lists being built).
struct InstanceLink {
    InstanceLink* next;
    InstanceLink* prev;
    void* owner;
};

// The event-dispatch counter: every dispatch pass reads and increments it.
extern int64_t g_EventDispatchCounter;

// Set whenever an instance may have been given motion: speeds, friction, gravity, a path, a
// position that is not a number, a skeleton, or its arrival in an active list. The motion phase
// walks the instances only while it is set and clears it when a walk found nothing to move.
extern bool g_InstanceMotionPending;

// Set whenever an instance may have a sprite: a sprite index of 0 or more set, copied or loaded,
// or an instance's arrival in an active list. The frame's walk of the active list clears it when
// no instance there has one; while it is clear, instances draw nothing but their draw events.
extern bool g_InstanceSpritePending;

struct CInstance : QXObjectBase {
    // What a dispatch pass tests of every instance, and all the walk before the step reads and
    // writes, fill the first cache line (checked in instance.cpp): one line per instance in a
    // frame of instances without sprites.
    alignas(64) int64_t i_createstamp = 0;
    int32_t i_id = 0;
    int32_t i_objindex = 0;
    uint8_t i_marked = 0;
    uint8_t i_deactivated = 0;
    uint8_t i_visible = 0;
    uint8_t i_timelinerunning = 0;
    int32_t i_spriteindex = -1;
    float i_imageindex = 0;
    float i_imagespeed = 1;
    float i_x = 0, i_y = 0;
    float i_xprevious = 0, i_yprevious = 0;
    int32_t i_pathindex = -1;
    float i_pathposition = 0;
    float i_pathpositionprevious = 0;
    int32_t i_timelineindex = -1;
    uint8_t i_persistent = 0;
    uint8_t i_bboxdirty = 0;
    uint8_t i_solid = 0;
    uint8_t i_destroydone = 0;
    uint8_t i_carriedover = 0;
    uint8_t i_createdone = 0;
    CGameObject* i_object = nullptr;
    void* i_physics = nullptr;
    void* i_skeleton = nullptr;
    float i_imagescalex = 1;
    float i_imagescaley = 1;
    float i_imageangle = 0;
    float i_imagealpha = 1;
    uint32_t i_imageblend = 0xFFFFFF;
    int32_t i_maskindex = -1;
    uint8_t i_precise = 0;
    float i_xstart = 0, i_ystart = 0;
    float i_direction = 0;
    float i_speed = 0;
    float i_friction = 0;
    float i_gravitydir = 270;
    float i_gravity = 0;
    float i_hspeed = 0, i_vspeed = 0;
    int32_t i_bbox[4] = {0, 0, 0, 0};  // left, top, right, bottom (inclusive)
    int32_t i_timer[12];
    float i_pathspeed = 0;
    float i_pathscale = 1;
    float i_pathorientation = 0;
    int32_t i_pathend = 0;
    float i_pathxstart = 0, i_pathystart = 0;
    float i_timelineprevposition = 0;
    float i_timelineposition = 0;
    float i_timelinespeed = 1;
    uint8_t i_timelineloop = 0;
    uint8_t i_outsideroom = 0;
    CCode* i_creationcode = nullptr;
    CCode* i_precreationcode = nullptr;
    CGameObject* i_oldobject = nullptr;
    int32_t i_mousestamp = 2;
    int32_t i_mouseover = 0;  // bits 0-1 last pointer test (1 over, 2 not), bits 2-3 previous XOR last
    int32_t i_layer = -1;
    uint8_t i_onlayer = 0;
    CInstance* i_next = nullptr;
    CInstance* i_prev = nullptr;
    struct InstanceLists* i_lists = nullptr;  // the room lists that hold the instance
    uint8_t i_listkind = 0;                   // LIST_NONE, LIST_ACTIVE or LIST_DEACTIVATED
    uint8_t i_listsleft = 0;                  // already out of its object's lists (Object_RemoveInstances)
    float i_depth = 0;
    float i_sortdepth = 0;
    int32_t i_collisionstamp = -1;
    InstanceLink i_spatiallinks[2];
    int32_t i_spatialbox[4] = {0, 0, 0, 0};  // the box its entry in the spatial index is filed under
    uint32_t i_spatialtree = 0;               // the serial of the index holding that entry (0: none)
    InstanceLink i_withlink;

    CInstance(int32_t id, int32_t objectIndex, bool addToLists, float x, float y);
    ~CInstance() override;

    // A new instance (the constructor's wrapper).
    static CInstance* Create(int32_t id, int32_t objectIndex, bool addToLists, float x, float y);
    // Binds to an object (-1 becomes 0; a missing object leaves the instance unbound).
    void SetObject(int32_t objectIndex, bool addToLists);
    // Queues a change of object for the end of the event phase.
    void QueueObjectChange(int32_t objectIndex);
    // Applies a queued change: list membership and depth order.
    static void ApplyObjectChange(CInstance* instance);
    static void SetDeactivated(CInstance* instance, bool flag);
    static void SetSprite(CInstance* instance, int32_t sprite);
    static void SetMaskIndex(CInstance* instance, int32_t mask);
    static void SetImageXScale(CInstance* instance, float value);
    static void SetImageYScale(CInstance* instance, float value);
    static void SetImageAngle(CInstance* instance, float value);
    static int32_t GetImageNumber(CInstance* instance);
    static int32_t GetImageNumber(CInstance* instance, const CSprite* sprite);
    static void* GetSkeleton(CInstance* instance);
    static void SetPosition(CInstance* instance, float x, float y);
    static int32_t GetAlarm(CInstance* instance, int32_t n);
    static void SetAlarm(CInstance* instance, int32_t n, int32_t value);
    // Motion setters keeping direction/speed and hspeed/vspeed in step.
    static void SetDirection(CInstance* instance, float degrees);
    static void SetSpeed(CInstance* instance, float speed);
    static void SetHSpeed(CInstance* instance, float value);
    static void SetVSpeed(CInstance* instance, float value);
    static void UpdateDirectionFromVelocity(CInstance* instance);
    static void UpdateVelocityFromDirection(CInstance* instance);
    // motion_add: adds a motion vector.
    static void AddMotion(CInstance* instance, float direction, float speed);
    // One step of friction and gravity.
    static void ApplyFrictionGravity(CInstance* instance);
    // Starts a path (relative: anchored at the current position; else moved to its start).
    static void StartPath(CInstance* instance, int32_t path, bool relative, int32_t endAction, float speed,
                          float scale, float orientation);
    // One step along the path; true when its end was reached with a non-zero path speed.
    static bool AdvancePath(CInstance* instance);
    // Path position setters (clamped to 0..1, NaN becomes 1) and the path speed.
    static void SetPathPosition(CInstance* instance, float t);
    static void SetPathPositionPrevious(CInstance* instance, float t);
    static void SetPathSpeed(CInstance* instance, float speed);
    // Copies the state of src (keeping what the copy rules exclude).
    static void Copy(CInstance* dst, const CInstance* src, bool addToLists);
    // The instance's game-save record.
    static void SaveState(CInstance* instance, IBuffer* buffer);
    static void LoadState(CInstance* instance, IBuffer* buffer, bool addToLists);
    // Stores the id; re-keys the instance id map when asked.
    static void SetId(CInstance* instance, int32_t id, bool rekey);
    // Tells the spatial index the instance moved (nothing while there is none).
    static void UpdateSpatialIndex(CInstance* instance);

    // Geometry.
    static void ComputeBoundingBox(CInstance* instance, bool updateSpatial);
    static void GetOrientedBox(CInstance* instance, double corners[4][2]);
    static bool CollisionPoint(CInstance* instance, bool precise, float x, float y);
    static bool CollisionRectangle(CInstance* instance, bool precise, float x1, float y1, float x2, float y2);
    static bool CollisionEllipse(CInstance* instance, bool precise, float x1, float y1, float x2, float y2);
    static bool CollisionLine(CInstance* instance, bool precise, float x1, float y1, float x2, float y2);
    static bool CollisionInstance(CInstance* a, CInstance* b, bool precise);
    // Instance a, which has a skeleton, against b (b's skeleton or b's sprite mask).
    static bool CollisionSkeleton(CInstance* a, CInstance* b, bool precise);
    static void CreatePhysicsBody(CInstance* instance, void* room);
    static void BindPhysics(CInstance* instance, void* room);
};

// The instance behind an object base (a builtin's self or other), or null for another kind.
inline CInstance* Instance_FromBase(QXObjectBase* o)
{
    return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr;
}

// The instance whose skeleton is being posed for a collision test or the spatial index (its
// skeleton events go to it), or null.
extern CInstance* g_CollisionInstance;

// Oriented-box overlap tests (separating axes).
bool OrientedBox_Overlap(const double a[4][2], const double b[4][2]);
bool OrientedBox_OverlapRect(const double a[4][2], double px, double py, double qx, double qy);

// Deletes every instance of the id map and frees the nodes (shut-down).
void Instance_FreeIdMap();
