// object/physics_services.h: what instances need of the physics layer until the particles and
// physics area provides it. Without that area no room has a physics world, so every body
// operation does nothing.
#pragma once
#include <cstdint>

struct CInstance;

struct PhysicsFixture {
    int32_t id;
    float linearDamping, angularDamping;
    bool awake, kinematic;
    bool sensor;
    int16_t group;
    float density, restitution, friction;
    int32_t shape;  // 0 none, 1 circle, 2 polygon
    float radius;
    int32_t pointCount;
};

// The physics world of a room, or null (always null until the physics area lands).
void* Physics_RoomWorld(void* room);
// Pixel-to-metre scale of a world.
float Physics_WorldScale(void* world);
PhysicsFixture* PhysicsFixture_Create();
void PhysicsFixture_Delete(int32_t id);
void PhysicsFixture_SetPolygonShape(PhysicsFixture* fixture);
void PhysicsFixture_AddPoint(PhysicsFixture* fixture, float x, float y);
void PhysicsFixture_SetCircleShape(PhysicsFixture* fixture, float radius);
// Creates the instance's body with the fixture at an offset.
void PhysicsWorld_BindFixture(void* world, PhysicsFixture* fixture, CInstance* instance, float xoffset, float yoffset);
// Destroys an instance's body.
void PhysicsWorld_DestroyBody(void* world, void* physicsObject);
