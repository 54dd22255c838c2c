// physics/physics_particles.h: the world's own particle layer (Box2D 2.4 has none): liquid
// particles in one array, groups made from shapes by filling them on a lattice, stepped after
// each of the world's sub-steps with gravity, contact damping, a simple pressure term and
// collision with fixtures. A particle's index is its place in the array; a group's particles
// are contiguous. Only the wall (never moves) and zombie (removed at the next step) flags act;
// every other flag is kept and reported but the particle behaves as water.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

struct CPhysicsWorld;
class IBuffer;

enum : uint32_t { PHYP_WATER = 0, PHYP_ZOMBIE = 1u << 1, PHYP_WALL = 1u << 2 };

struct PhysicsParticleGroup;

struct PhysicsParticle {
    b2Vec2 position, velocity;  // metres, metres per second
    uint32_t flags;
    uint8_t colour[4];          // red, green, blue, alpha
    int32_t category;           // the script's category (user data)
    PhysicsParticleGroup* group;
};

struct PhysicsParticleGroup {
    int32_t first, count;       // the group's particles in the array
    uint32_t groupFlags;
    float strength;
    int32_t category;
    bool destroyAutomatically;
    b2Vec2 position;            // the transform the group was made with
    float angle;
};

// The definition the group builtins fill (kept from one group to the next).
struct PhysicsParticleGroupDef {
    uint32_t flags = 0, groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    uint8_t colour[4] = {0, 0, 0, 0};
    float strength = 1;
    b2Shape* shape = nullptr;   // owned
    int32_t polygonCount = 0;   // points added to a polygon shape
    b2Vec2 polygon[b2_maxPolygonVertices];
    bool destroyAutomatically = true;
    int32_t category = 0;
};

struct PhysicsParticles {
    CPhysicsWorld* world;
    std::vector<PhysicsParticle> particles;
    std::vector<PhysicsParticleGroup*> groups;  // the group table: a group's number is its slot
    PhysicsParticleGroupDef def;
    int32_t maxCount = 0;  // 0: no limit
    float radius = 1, density = 1, damping = 1, gravityScale = 1;
};

PhysicsParticles* PhysicsParticles_Create(CPhysicsWorld* world);
// Frees the layer with its groups and the definition's shape.
void PhysicsParticles_Destroy(PhysicsParticles* p);
// One sub-step of dt seconds: zombies leave, then forces, moves and collisions.
void PhysicsParticles_Step(PhysicsParticles* p, float dt);
// Removes zombie particles, keeping groups contiguous; emptied automatic groups leave the table.
void PhysicsParticles_Compact(PhysicsParticles* p);

// A particle at (x, y) metres; its index, or -1 when the maximum count is reached.
int32_t PhysicsParticles_Add(PhysicsParticles* p, uint32_t flags, b2Vec2 position, b2Vec2 velocity,
                             const uint8_t colour[4], int32_t category);
// Marks every particle inside a shape (placed by the transform) for removal.
void PhysicsParticles_DeleteInShape(PhysicsParticles* p, const b2Shape& shape, const b2Transform& xf);
// Ends the definition into a group; its slot, or -1.
int32_t PhysicsParticles_EndGroup(PhysicsParticles* p);
// The group in a slot, or null.
PhysicsParticleGroup* PhysicsParticles_Group(PhysicsParticles* p, int32_t slot);
// Joins group b into group a (b's slot empties).
void PhysicsParticles_JoinGroups(PhysicsParticles* p, int32_t a, int32_t b);
// Marks a group's particles for removal and empties its slot.
void PhysicsParticles_DeleteGroup(PhysicsParticles* p, int32_t slot);
// A particle's mass in the library's units (density × stride²).
float PhysicsParticles_Mass(const PhysicsParticles* p);
// Mass-weighted centre, average velocity and angular velocity of a group.
b2Vec2 PhysicsParticles_GroupCentre(const PhysicsParticles* p, const PhysicsParticleGroup* g);
b2Vec2 PhysicsParticles_GroupVelocity(const PhysicsParticles* p, const PhysicsParticleGroup* g);
float PhysicsParticles_GroupInertia(const PhysicsParticles* p, const PhysicsParticleGroup* g);
float PhysicsParticles_GroupAngularVelocity(const PhysicsParticles* p, const PhysicsParticleGroup* g);

// Draws the selected particles with a sprite frame: own colours, natural size.
void PhysicsParticles_Draw(PhysicsParticles* p, uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame);
// The same scaled, turned (radians) and in one colour.
void PhysicsParticles_DrawExt(PhysicsParticles* p, uint32_t typeMask, int32_t category, int32_t sprite,
                              int32_t frame, float xscale, float yscale, float angle, uint32_t colour, float alpha);
// Writes the records of particles first..end-1 into a buffer; its position stays.
void PhysicsParticles_WriteData(PhysicsParticles* p, IBuffer* buffer, uint32_t flags, int32_t first, int32_t end);
