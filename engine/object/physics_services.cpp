// object/physics_services.cpp: physics stand-ins: no world, no bodies.
#include "object/physics_services.h"

#include <map>

namespace {
std::map<int32_t, PhysicsFixture> g_Fixtures;
int32_t g_NextFixture = 0;
}  // namespace

// No room has a world yet.
void* Physics_RoomWorld(void*) { return nullptr; }

// Scale of a world (none exists).
float Physics_WorldScale(void*) { return 0.1f; }

// A fixture record with the library's defaults.
PhysicsFixture* PhysicsFixture_Create()
{
    const int32_t id = g_NextFixture++;
    PhysicsFixture& f = g_Fixtures[id];
    f = PhysicsFixture{id, 0, 0, false, false, false, 0, 0, 0, 0.2f, 0, 0, 0};
    return &f;
}

// Removes a fixture record.
void PhysicsFixture_Delete(int32_t id) { g_Fixtures.erase(id); }

// Polygon shape.
void PhysicsFixture_SetPolygonShape(PhysicsFixture* fixture) { fixture->shape = 2; }

// One polygon point.
void PhysicsFixture_AddPoint(PhysicsFixture* fixture, float, float) { fixture->pointCount++; }

// Circle shape.
void PhysicsFixture_SetCircleShape(PhysicsFixture* fixture, float radius)
{
    fixture->shape = 1;
    fixture->radius = radius;
}

// No world to bind into.
void PhysicsWorld_BindFixture(void*, PhysicsFixture*, CInstance*, float, float) {}

// No bodies exist.
void PhysicsWorld_DestroyBody(void*, void*) {}
