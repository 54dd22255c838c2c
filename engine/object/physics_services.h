// object/physics_services.h: what instances need of the physics layer (engine/physics provides
// it): the room's world, fixture records and binding, and the body hooks of the phy_ variables.
#pragma once
#include <cstdint>

struct CInstance;

// Shape kinds of a fixture record.
enum PhysicsShapeKind : int32_t { PHYS_NONE = 0, PHYS_CIRCLE, PHYS_BOX, PHYS_EDGE, PHYS_POLYGON, PHYS_CHAIN };

// A fixture record: a reusable description of a shape (in metres) and its material; binding it
// to an instance makes a Box2D fixture from it, building the shape fresh each time.
struct PhysicsFixture {
    int32_t id;
    float linearDamping, angularDamping;
    bool awake, kinematic, loop, sensor;
    int16_t group;
    float density, restitution, friction;
    int32_t shape;             // PhysicsShapeKind
    float radius;              // circle
    float halfWidth, halfHeight;  // box
    float* points;             // x, y pairs (edge, polygon, chain)
    int32_t pointCount, pointCapacity;
};

// The physics world of a room (null: the current room), or null.
void* Physics_RoomWorld(void* room);
// Pixel-to-metre scale of a world.
float Physics_WorldScale(void* world);
// A new record (ids count from 1, never reused) with the library's defaults.
PhysicsFixture* PhysicsFixture_Create();
PhysicsFixture* PhysicsFixture_Find(int32_t id);
// False when no record has the id.
bool PhysicsFixture_Delete(int32_t id);
void PhysicsFixture_SetPolygonShape(PhysicsFixture* fixture);
// Whether the point (metres) was taken; a polygon point breaking convexity or the clockwise
// order is reported and refused.
bool PhysicsFixture_AddPoint(PhysicsFixture* fixture, float x, float y);
void PhysicsFixture_SetCircleShape(PhysicsFixture* fixture, float radius);
// Binds the record to an instance (creating its body); the fixture's number, or -1.
int32_t PhysicsWorld_BindFixture(void* world, PhysicsFixture* fixture, CInstance* instance, float xoffset,
                                 float yoffset);
// Destroys an instance's body (in the world it lives in) and frees its physics object.
void PhysicsWorld_DestroyBody(void* world, void* physicsObject);

// The body fields the physics variables read and write, in the world's units (metres, radians,
// metres per second); the angle and angular velocity are written in degrees through the
// physics object's degree-taking setters.
enum PhysicsBodyField : int32_t {
    PHYB_ANGLE, PHYB_X, PHYB_Y, PHYB_ANGULAR_VELOCITY, PHYB_VX, PHYB_VY, PHYB_ANGULAR_DAMPING,
    PHYB_LINEAR_DAMPING, PHYB_BULLET, PHYB_FIXED_ROTATION, PHYB_ACTIVE, PHYB_MASS, PHYB_INERTIA,
    PHYB_COM_X, PHYB_COM_Y, PHYB_DYNAMIC, PHYB_KINEMATIC, PHYB_AWAKE, PHYB_PREVIOUS_X, PHYB_PREVIOUS_Y,
};

// What the physics variables need of the physics layer and of the current room, installed by
// those areas. A null entry means: no world in the current room, no body access, no contacts,
// a game speed of 30.
struct PhysicsBodyHooks {
    // The current room's physics world, or null.
    void* (*currentWorld)();
    // Frames per second the velocities are measured against (the game speed).
    double (*gameSpeed)();
    double (*get)(void* physicsObject, int32_t field);
    void (*set)(void* physicsObject, int32_t field, double value);
    // Contact points of the collision being handled between self and the other instance.
    int32_t (*contactCount)(void* world, CInstance* self);
    // Point n (pixels) or its normal; false when there is no such point.
    bool (*contact)(void* world, CInstance* self, int32_t n, bool normal, double* x, double* y);
};
extern PhysicsBodyHooks g_PhysicsBodyHooks;

// Registers the phy_ variables (in the instance list's order).
void RegisterPhysicsVariables();
