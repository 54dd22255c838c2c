// physics/physics_world.h: a room's physics world over Box2D: the pixel-to-metre scale, the
// steps per second, the 32 collision-category slots and the engine's contact filter over them,
// the contact stack that becomes collision events, the debug renderer, the bodies of instances
// (CPhysicsObject) and the joint table. Scripts reach it through the physics_* builtins and the
// phy_ variables; the runner steps it in the motion phase of a room that has one.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <map>

struct CInstance;
struct CPhysicsWorld;
struct PhysicsFixture;

// Most manifolds one touching pair keeps in one frame.
constexpr int32_t kPhysicsMaxManifolds = 8;

// One touching fixture pair of this frame: the manifolds of each solver pass that saw it.
struct PhysicsContact {
    int32_t manifoldCount;
    b2Fixture* fixtureA;  // null once the fixture is removed
    b2Fixture* fixtureB;
    b2Manifold manifolds[kPhysicsMaxManifolds];
    b2Vec2 normals[kPhysicsMaxManifolds];
    b2Vec2 points[kPhysicsMaxManifolds][2];
};

// A collision-category slot: the object that owns it (-1 free), its category and mask bits.
struct PhysicsCategory {
    int32_t object;
    uint64_t category, mask;
};

// Records touching pairs: every solved contact, and sensor contacts when they begin.
class PhysicsContactListener : public b2ContactListener {
public:
    explicit PhysicsContactListener(CPhysicsWorld* w) : world(w) {}
    void BeginContact(b2Contact* contact) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    CPhysicsWorld* world;
};

// The group rule, then the 32-bit category and mask kept in each fixture's user data.
class PhysicsContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

// Draws what the library hands it with the 2D primitives, in pixels.
class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* w) : world(w) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;
    CPhysicsWorld* world;
};

struct PhysicsParticles;

struct CPhysicsWorld {
    PhysicsContact* contacts;
    int32_t contactCount, contactCapacity;
    PhysicsContact* current;  // the record whose collision events are running, or null
    b2World* world;
    PhysicsParticles* particles;  // the world's particle layer (physics_particles.cpp)
    CPhysicsDebugRender* debug;
    PhysicsContactListener* listener;
    PhysicsContactFilter* filter;
    int32_t updateSpeed;  // simulation steps a second, 0 .. kPhysicsMaxUpdateSpeed from the builtins
    int32_t iterations;  // velocity and position iterations a step, 0 .. kPhysicsMaxIterations
    float scale;  // metres per pixel
    bool paused;
    PhysicsCategory categories[32];
};

// An instance's body: the offset between instance and body (pixels, unrotated), the body's
// position before the last simulation (metres), the object's category slot and the numbered
// fixtures.
struct CPhysicsObject {
    CPhysicsWorld* world;
    b2Body* body;
    float offsetX, offsetY;
    float previousX, previousY;
    int32_t category;
    int32_t nextFixture;
    std::map<int32_t, b2Fixture*> fixtures;
};

// What the physics layer needs of the room side, installed by the runner.
struct PhysicsRoomHooks {
    // The current room, or null.
    void* (*currentRoom)();
    // A room's world (null: none).
    CPhysicsWorld* (*worldOf)(void* room);
    // Gives a room its world (it then owns it).
    void (*attachWorld)(void* room, CPhysicsWorld* world);
};
extern PhysicsRoomHooks g_PhysicsRoomHooks;

// ---- World
// The most iterations a world solves with per step (physics_world_update_iterations keeps to
// 0 .. this): each iteration costs a pass over every contact and joint, and far fewer settle
// any stack of bodies, so a larger count only stalls every frame.
inline constexpr int32_t kPhysicsMaxIterations = 1000;
// The most simulation steps a second (physics_world_update_speed keeps to 0 .. this), which is
// also the most steps one frame runs (a frame slower than a second runs that many, no more):
// every step passes over every body and contact, so a frame's work stays bounded.
inline constexpr int32_t kPhysicsMaxUpdateSpeed = 1000;
// A new world: iterations 10, gravity (0, 10), nothing in it.
CPhysicsWorld* PhysicsWorld_Create(int32_t updateSpeed, float scale);
// A world with the source's update speed, iterations, scale and gravity (nothing else).
CPhysicsWorld* PhysicsWorld_CreateForRoom(const CPhysicsWorld* source);
// Ends a world: bodies' instances lose their physics objects, its joints leave the table.
void PhysicsWorld_Destroy(CPhysicsWorld* world);
// One frame: path moves of non-dynamic bodies, then (unless paused) the simulation sub-steps,
// instance placement and the collision events.
void PhysicsWorld_Update(CPhysicsWorld* world, double frameRate, bool anyPath);
// The world's gravity; a non-zero gravity wakes every sleeping dynamic body.
void PhysicsWorld_SetGravity(CPhysicsWorld* world, float gx, float gy);
// The current room's world, or null.
CPhysicsWorld* PhysicsWorld_Current();
// The frames per second of the game (the game speed), which worlds step against.
double PhysicsWorld_FrameRate();
// True (after a runtime error naming what) when the world is inside its step.
bool PhysicsWorld_Locked(CPhysicsWorld* world, const char* what);

// ---- Collision categories
int32_t PhysicsWorld_FindCategory(CPhysicsWorld* world, int32_t object);
int32_t PhysicsWorld_AddCategory(CPhysicsWorld* world, int32_t object);
// The slot for an object with collision events (owner found up the parent chain), or -1.
int32_t PhysicsWorld_AssignCategory(CPhysicsWorld* world, int32_t object);
// Re-files every fixture of every body whose object holds a slot.
void PhysicsWorld_RefreshFilters(CPhysicsWorld* world);
// The category and mask a fixture carries in its user data.
void PhysicsFilter_Set(b2Fixture* fixture, uint32_t category, uint32_t mask);

// ---- Contacts
void PhysicsContactStack_Add(CPhysicsWorld* world, b2Contact* contact);
PhysicsContact* PhysicsContactStack_Pop(CPhysicsWorld* world);
void PhysicsContactStack_ForgetFixture(CPhysicsWorld* world, b2Fixture* fixture);
// Collision events of the recorded contacts, the latest pair first.
void PhysicsWorld_RaiseCollisionEvents(CPhysicsWorld* world);
int32_t PhysicsWorld_GetCollisionPointCount(CPhysicsWorld* world, CInstance* instance);
// Point n of the current contact in pixels, or the normal of its manifold.
bool PhysicsWorld_GetCollisionPoint(CPhysicsWorld* world, CInstance* instance, int32_t n, bool normal, double* x,
                                    double* y);

// ---- Fixture shapes (physics_fixture.cpp; the rest are in object/physics_services.h)
void PhysicsFixture_SetBoxShape(PhysicsFixture* fixture, float halfWidth, float halfHeight);
void PhysicsFixture_SetEdgeShape(PhysicsFixture* fixture, float x1, float y1, float x2, float y2);
void PhysicsFixture_SetChainShape(PhysicsFixture* fixture, bool loop);

// ---- Bodies (physics_body.cpp)
// The instance's physics object, or null.
CPhysicsObject* PhysicsObject_Of(CInstance* instance);
// Takes the next fixture number; entered in the map when the fixture is the body's.
int32_t PhysicsObject_AddFixture(CPhysicsObject* object, b2Fixture* fixture);
bool PhysicsObject_RemoveFixture(CPhysicsObject* object, int32_t number);
// Deletes the body's joints and the body, frees the object and clears the instance's pointer.
void PhysicsObject_Destroy(CInstance* instance);
void PhysicsObject_SetPosition(CPhysicsObject* object, float x, float y);
// Installs the body hooks the phy_ variables use.
void PhysicsObject_InstallHooks();
bool PhysicsWorld_TestOverlap(CPhysicsWorld* world, CInstance* a, CInstance* b, float x, float y, float angle);

// ---- Joints (physics_joint.cpp)
enum PhysicsJointKind : int32_t {
    PHYJ_REVOLUTE = 1, PHYJ_PRISMATIC = 2, PHYJ_DISTANCE = 3, PHYJ_PULLEY = 4, PHYJ_GEAR = 6, PHYJ_WHEEL = 7,
    PHYJ_WELD = 8, PHYJ_FRICTION = 9, PHYJ_ROPE = 10,
};
struct PhysicsJoint {
    CPhysicsWorld* world;
    b2Joint* joint;
    int32_t id;
    int32_t kind;  // the script's kind (a rope is a distance joint here)
    float frequency, dampingRatio;  // distance, wheel and weld springs as scripts give them
};
PhysicsJoint* PhysicsJoint_Find(int32_t id);
PhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint);
// Enters a joint made from the definition; null (after a runtime error) when the world is locked.
PhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* world, const b2JointDef& def, int32_t kind);
// Deletes a joint (and first every gear joint built on it); false when the id is unknown.
bool PhysicsWorld_DeleteJoint(CPhysicsWorld* world, int32_t id);
// Deletes every joint of a world from the table (the world destroys them).
void PhysicsJoint_ForgetWorld(CPhysicsWorld* world);
void PhysicsJoint_EnableMotor(PhysicsJoint* joint, bool on);
// Gives a distance, wheel or weld joint the stiffness of its frequency and damping ratio.
void PhysicsJoint_ApplySpring(PhysicsJoint* joint);
double PhysicsJoint_GetValue(PhysicsJoint* joint, int32_t kind);
void PhysicsJoint_SetValue(PhysicsJoint* joint, int32_t kind, float value);

// ---- Debug drawing (physics_debug.cpp)
void PhysicsWorld_DrawDebug(CPhysicsWorld* world, uint32_t flags);
void PhysicsObject_DrawFixtures(CPhysicsObject* object, float factor);
void PhysicsObject_DrawJoints(CPhysicsObject* object, float factor);
// A library colour as the engine's colour word: each channel (int)(c × 256), low 8 bits.
uint32_t PhysicsDebug_Colour(const b2Color& colour);

// ---- Registration (physics_builtins.cpp)
void RegisterPhysicsBuiltins();
