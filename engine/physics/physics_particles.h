// physics/physics_particles.h: the world's own particle layer (Box2D 2.4 has none): particles
// in one array, groups made from shapes by filling them on a lattice, stepped after each of the
// world's sub-steps. Neighbours come from a sorted cell grid (cell = one diameter), so a step
// costs about n log n for the sort and linear work after it. Each particle behaves as its flags
// say (water by default; flags combine), groups as their group flags say (rigid: one moving,
// turning body; solid: other groups' particles kept out), and particles and fixtures push each
// other both ways. A particle's index is its place in the array; a group's particles are
// contiguous.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

struct CPhysicsWorld;
class IBuffer;

// Particle flags as scripts give them.
enum : uint32_t {
    PHYP_WATER = 0,
    PHYP_ZOMBIE = 1u << 1,          // removed at the next step
    PHYP_WALL = 1u << 2,            // never moves
    PHYP_SPRING = 1u << 3,          // pairs of a group keep their rest distance
    PHYP_ELASTIC = 1u << 4,         // triangles of a group keep their shape
    PHYP_VISCOUS = 1u << 5,         // neighbours share velocity
    PHYP_POWDER = 1u << 6,          // no pressure: pushed apart only when packed, grains rub
    PHYP_TENSILE = 1u << 7,         // surface tension: neighbours hold together
    PHYP_COLOUR_MIXING = 1u << 8,   // touching colours blend
    PHYP_DESTRUCTION_LISTENER = 1u << 9,
    PHYP_BARRIER = 1u << 10,        // touching barrier particles make lines nothing passes
    PHYP_STATIC_PRESSURE = 1u << 11,  // pressure held in resting piles
    PHYP_REACTIVE = 1u << 12,       // binds to particles of other groups it touches
    PHYP_REPULSIVE = 1u << 13,      // pushes particles of other groups away
};
// Group flags.
enum : uint32_t { PHYG_SOLID = 1u << 0, PHYG_RIGID = 1u << 1 };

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
    b2Vec2 position;            // the group's transform (a rigid group's moves with it)
    float angle;
    b2Vec2 localCentre;         // the centre of mass in the group's own frame
    uint32_t builtFlags;        // the spring and elastic flags whose pairs and triangles exist
};

// Two particles held at a rest distance (a spring of a group, or a reactive bond).
struct PhysicsParticlePair {
    int32_t a, b;
    uint32_t flags;  // PHYP_SPRING or PHYP_REACTIVE: which flag keeps it acting
    float strength, distance;
};

// Three particles of an elastic group held in their rest shape (offsets from their centre).
struct PhysicsParticleTriad {
    int32_t a, b, c;
    float strength;
    b2Vec2 rest[3];
};

// A touching particle pair of this step: weight 1 - distance / diameter, unit normal a to b.
struct PhysicsParticleContact {
    int32_t a, b;
    float weight;
    b2Vec2 normal;
};

// A particle near a fixture: distance from its centre to the surface (negative inside) and the
// surface normal pointing out towards the particle.
struct PhysicsParticleBodyContact {
    int32_t index;
    b2Fixture* fixture;
    int32_t child;
    float distance;
    b2Vec2 normal;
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
    std::vector<PhysicsParticlePair> pairs;
    std::vector<PhysicsParticleTriad> triads;
    int32_t maxCount = 0;  // 0: no limit but the layer's own
    float radius = 1, density = 1, damping = 1, gravityScale = 1;
    // Scratch of the step, kept to save allocations.
    std::vector<PhysicsParticleContact> contacts;
    std::vector<PhysicsParticleBodyContact> bodyContacts;
    std::vector<int32_t> bodyContactStart;  // per particle: its first body contact (n + 1 entries)
    std::vector<std::pair<uint64_t, int32_t>> proxies;  // (cell key, particle), sorted
    std::vector<float> weight, pressure, staticPressure;
    std::vector<b2Vec2> push;
};

// Most particles a layer holds (a game's own maximum may be lower).
constexpr int32_t kPhysicsParticlesLimit = 1 << 20;

PhysicsParticles* PhysicsParticles_Create(CPhysicsWorld* world);
// Frees the layer with its groups and the definition's shape.
void PhysicsParticles_Destroy(PhysicsParticles* p);
// One sub-step of dt seconds: zombies leave, then forces, moves and collisions.
void PhysicsParticles_Step(PhysicsParticles* p, float dt);
// Removes zombie particles (and their pairs and triangles), keeping groups contiguous; emptied
// automatic groups leave the table.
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
