// physics/physics_world.cpp: the world's life, its frame step in sub-steps, gravity, the
// collision categories and the engine's contact filter, and the contact stack whose records
// become collision events after the step.
#include "physics/physics_world.h"

#include "core/console.h"
#include "core/error.h"
#include "io/profiler.h"
#include "object/active_list.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_lists.h"
#include "object/physics_services.h"
#include "physics/physics_particles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PhysicsRoomHooks g_PhysicsRoomHooks = {};

namespace {
constexpr float kToDegrees = -57.295776f;

// The instance a body belongs to, or null.
CInstance* BodyInstance(b2Body* body)
{
    return body ? reinterpret_cast<CInstance*>(body->GetUserData().pointer) : nullptr;
}

// A world with everything but the Box2D settings at its start.
CPhysicsWorld* NewWorld(int32_t updateSpeed, float scale, b2Vec2 gravity)
{
    auto* w = new CPhysicsWorld{};
    w->contactCapacity = 10;
    w->contacts = static_cast<PhysicsContact*>(std::calloc(size_t(w->contactCapacity), sizeof(PhysicsContact)));
    w->world = new b2World(gravity);
    w->listener = new PhysicsContactListener(w);
    w->filter = new PhysicsContactFilter();
    w->debug = new CPhysicsDebugRender(w);
    w->world->SetContactListener(w->listener);
    w->world->SetContactFilter(w->filter);
    w->world->SetDebugDraw(w->debug);
    w->particles = PhysicsParticles_Create(w);
    w->updateSpeed = updateSpeed;
    w->iterations = 10;
    w->scale = scale;
    for (int k = 0; k < 32; k++)
        w->categories[k] = PhysicsCategory{-1, uint64_t(1) << k, 0};
    return w;
}
}  // namespace

// A new world: iterations 10, gravity (0, 10) metres per second squared.
CPhysicsWorld* PhysicsWorld_Create(int32_t updateSpeed, float scale)
{
    return NewWorld(updateSpeed, scale, b2Vec2(0, 10));
}

// A world with the source's settings and nothing else.
CPhysicsWorld* PhysicsWorld_CreateForRoom(const CPhysicsWorld* source)
{
    CPhysicsWorld* w = NewWorld(source->updateSpeed, source->scale, source->world->GetGravity());
    w->iterations = source->iterations;
    return w;
}

// Ends a world: groups, instances' physics objects, joints, then the Box2D world.
void PhysicsWorld_Destroy(CPhysicsWorld* w)
{
    if (!w)
        return;
    PhysicsParticles_Destroy(w->particles);
    w->world->SetContactListener(nullptr);
    delete w->listener;
    PhysicsJoint_ForgetWorld(w);
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext())
        if (CInstance* i = BodyInstance(b)) {
            delete static_cast<CPhysicsObject*>(i->i_physics);
            i->i_physics = nullptr;
        }
    delete w->world;
    delete w->debug;
    delete w->filter;
    std::free(w->contacts);
    delete w;
}

// The current room's world, or null.
CPhysicsWorld* PhysicsWorld_Current()
{
    const PhysicsRoomHooks& h = g_PhysicsRoomHooks;
    void* room = h.currentRoom ? h.currentRoom() : nullptr;
    return room && h.worldOf ? h.worldOf(room) : nullptr;
}

// The game speed of the physics variables' hook (30 without one).
double PhysicsWorld_FrameRate() { return g_PhysicsBodyHooks.gameSpeed ? g_PhysicsBodyHooks.gameSpeed() : 30.0; }

// A world inside its step refuses changes (the library would stop the program).
bool PhysicsWorld_Locked(CPhysicsWorld* w, const char* what)
{
    if (!w || !w->world->IsLocked())
        return false;
    char text[256];
    std::snprintf(text, sizeof text, "%s: the physics world is locked while it steps", what);
    runtime_error(text, false);
    return true;
}

// The room's world for the object area.
void* Physics_RoomWorld(void* room)
{
    if (!room)
        return PhysicsWorld_Current();
    return g_PhysicsRoomHooks.worldOf ? g_PhysicsRoomHooks.worldOf(room) : nullptr;
}

// Metres per pixel of a world.
float Physics_WorldScale(void* world) { return world ? static_cast<CPhysicsWorld*>(world)->scale : 0.1f; }

// One frame of the world.
void PhysicsWorld_Update(CPhysicsWorld* w, double frameRate, bool anyPath)
{
    ProfileSection mark(PROF_PHYSICS_WORLD_UPDATE);
    if (!w || !(frameRate > 0))  // NaN too
        return;
    if (anyPath) {
        const int64_t stamp = g_EventDispatchCounter++;
        for (CInstance* i = ActiveList_First(); i;) {
            CInstance* next = i->i_next;
            if (i->i_pathindex >= 0) {
                if (CInstance::AdvancePath(i) && i->i_createstamp <= stamp)
                    PerformEventOnInstance(i, i, EV_OTHER, 8);
                CPhysicsObject* o = PhysicsObject_Of(i);
                if (o && o->body->GetType() != b2_dynamicBody)
                    PhysicsObject_SetPosition(o, i->i_x * w->scale, i->i_y * w->scale);
            }
            i = next;
        }
    }
    if (w->paused)
        return;
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext())
        if (CPhysicsObject* o = PhysicsObject_Of(BodyInstance(b))) {
            o->previousX = b->GetPosition().x;
            o->previousY = b->GetPosition().y;
        }
    if (w->updateSpeed > 0) {
        // ceil(d) steps of 1/speed, the last covering the fraction left; counted whole, so a
        // huge quotient can't stall the count, and never more than the bound.
        const double d = std::min(double(w->updateSpeed) / frameRate, double(kPhysicsMaxUpdateSpeed));
        const int32_t steps = int32_t(std::ceil(d));
        for (int32_t k = 0; k < steps; ++k) {
            const float dt = float(std::min(1.0, d - k) / w->updateSpeed);
            w->world->Step(dt, w->iterations, w->iterations);
            PhysicsParticles_Step(w->particles, dt);
        }
    }
    w->world->ClearForces();
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* i = BodyInstance(b);
        CPhysicsObject* o = PhysicsObject_Of(i);
        if (!o)
            continue;
        const float t = b->GetAngle();
        float ox = o->offsetX, oy = o->offsetY;
        if (ox != 0 || oy != 0) {
            const float c = std::cos(t), s = std::sin(t);
            const float rx = ox * c - oy * s, ry = ox * s + oy * c;
            ox = rx, oy = ry;
        }
        CInstance::SetPosition(i, b->GetPosition().x / w->scale + ox, b->GetPosition().y / w->scale + oy);
        CInstance::SetImageAngle(i, t * kToDegrees);
        i->i_bboxdirty = 1;
        CInstance::UpdateSpatialIndex(i);
    }
    PhysicsWorld_RaiseCollisionEvents(w);
}

// New gravity; sleeping dynamic bodies wake unless it is (0, 0).
void PhysicsWorld_SetGravity(CPhysicsWorld* w, float gx, float gy)
{
    w->world->SetGravity(b2Vec2(gx, gy));
    if (gx == 0 && gy == 0)
        return;
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody && !b->IsAwake())
            b->SetAwake(true);
}

// ---- Collision categories

// The slot an object holds, or -1.
int32_t PhysicsWorld_FindCategory(CPhysicsWorld* w, int32_t object)
{
    for (int32_t k = 0; k < 32; k++)
        if (w->categories[k].object == object)
            return k;
    return -1;
}

// The object's slot, taking the first free one; -1 when all are taken.
int32_t PhysicsWorld_AddCategory(CPhysicsWorld* w, int32_t object)
{
    const int32_t found = PhysicsWorld_FindCategory(w, object);
    if (found >= 0)
        return found;
    for (int32_t k = 0; k < 32; k++)
        if (w->categories[k].object < 0) {
            w->categories[k] = PhysicsCategory{object, uint64_t(1) << k, 0};
            return k;
        }
    return -1;
}

namespace {
// How many collision-pair records name the object.
int32_t PairsNaming(const CollisionPair* pairs, int32_t count, int32_t object)
{
    int32_t n = 0;
    for (int32_t k = 0; k < count; k++)
        if (pairs[k].first == object || pairs[k].second == object)
            n++;
    return n;
}
}  // namespace

// The category slot of an object with collision events (shared up the parent chain while the
// parents have as many pairs), masks grown toward every partner's slot.
int32_t PhysicsWorld_AssignCategory(CPhysicsWorld* w, int32_t object)
{
    int32_t count = 0;
    const CollisionPair* pairs = Object_Lists_Pairs(&count);
    const int32_t partners = PairsNaming(pairs, count, object);
    if (partners == 0)
        return -1;
    int32_t owner = object;
    for (int guard = 0; guard < 10000; guard++) {
        CGameObject* o = Object_Get(owner);
        if (!o || !o->parent || o->parentIndex < 0 || !Object_Get(o->parentIndex))
            break;
        if (PairsNaming(pairs, count, o->parentIndex) != partners)
            break;
        owner = o->parentIndex;
    }
    const int32_t slot = PhysicsWorld_AddCategory(w, owner);
    if (slot < 0) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                      "collision overheads where possible.",
                      Object_GetName(owner));
        runtime_error(text, false);
        return -1;
    }
    for (int32_t k = 0; k < count; k++) {
        if (pairs[k].first != object && pairs[k].second != object)
            continue;
        const int32_t partner = pairs[k].first == object ? pairs[k].second : pairs[k].first;
        for (PhysicsCategory& s : w->categories)
            if (s.object == partner && s.object >= 0) {
                w->categories[slot].mask |= s.category;
                s.mask |= w->categories[slot].category;
            }
    }
    return slot;
}

// The 32-bit category and mask of a fixture, kept in its user data.
void PhysicsFilter_Set(b2Fixture* f, uint32_t category, uint32_t mask)
{
    f->GetUserData().pointer = uintptr_t((uint64_t(mask) << 32) | category);
}

// Every fixture of every body whose instance's object holds a slot gets the slot's bits.
void PhysicsWorld_RefreshFilters(CPhysicsWorld* w)
{
    for (b2Body* b = w->world->GetBodyList(); b; b = b->GetNext()) {
        CPhysicsObject* o = PhysicsObject_Of(BodyInstance(b));
        if (!o || o->category < 0)
            continue;
        const PhysicsCategory& s = w->categories[o->category];
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            PhysicsFilter_Set(f, uint32_t(s.category), uint32_t(s.mask));
            f->Refilter();
        }
    }
}

// Equal non-zero groups decide alone (positive touch, negative never); else each mask must
// hold a bit of the other's category.
bool PhysicsContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    const int16 ga = a->GetFilterData().groupIndex, gb = b->GetFilterData().groupIndex;
    if (ga == gb && ga != 0)
        return ga > 0;
    const uint64_t ua = a->GetUserData().pointer, ub = b->GetUserData().pointer;
    const uint32_t catA = uint32_t(ua), maskA = uint32_t(ua >> 32);
    const uint32_t catB = uint32_t(ub), maskB = uint32_t(ub >> 32);
    return (maskA & catB) != 0 && (maskB & catA) != 0;
}

// ---- Contacts

// Sensors are recorded when they begin to overlap.
void PhysicsContactListener::BeginContact(b2Contact* c)
{
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
        PhysicsContactStack_Add(world, c);
}

// Every solved contact is recorded.
void PhysicsContactListener::PostSolve(b2Contact* c, const b2ContactImpulse*) { PhysicsContactStack_Add(world, c); }

// Appends the contact's manifold to its pair's record (a new record for a new pair).
void PhysicsContactStack_Add(CPhysicsWorld* w, b2Contact* c)
{
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    b2WorldManifold wm;
    wm.Initialize(c->GetManifold(), fa->GetBody()->GetTransform(), fa->GetShape()->m_radius,
                  fb->GetBody()->GetTransform(), fb->GetShape()->m_radius);
    PhysicsContact* r = nullptr;
    for (int32_t k = 0; k < w->contactCount && !r; k++) {
        PhysicsContact& e = w->contacts[k];
        if ((e.fixtureA == fa && e.fixtureB == fb) || (e.fixtureA == fb && e.fixtureB == fa))
            r = &e;
    }
    if (r && r->manifoldCount >= kPhysicsMaxManifolds) {
        g_OutputConsole->Output("WARNING: Too many manifolds in collision\n");
        return;
    }
    if (!r) {
        if (w->contactCount == w->contactCapacity) {
            const int32_t grown = w->contactCapacity + 10;
            auto* bigger = static_cast<PhysicsContact*>(std::realloc(w->contacts, sizeof(PhysicsContact) * size_t(grown)));
            if (!bigger)
                return;
            w->contacts = bigger;
            w->contactCapacity = grown;
        }
        r = &w->contacts[w->contactCount++];
        std::memset(static_cast<void*>(r), 0, sizeof *r);
        r->fixtureA = fa;
        r->fixtureB = fb;
    }
    const int32_t m = r->manifoldCount++;
    r->manifolds[m] = *c->GetManifold();
    r->normals[m] = wm.normal;
    r->points[m][0] = wm.points[0];
    r->points[m][1] = wm.points[1];
}

// The top record, or null.
PhysicsContact* PhysicsContactStack_Pop(CPhysicsWorld* w)
{
    return w->contactCount > 0 ? &w->contacts[--w->contactCount] : nullptr;
}

// Records naming a fixture about to be destroyed forget it.
void PhysicsContactStack_ForgetFixture(CPhysicsWorld* w, b2Fixture* f)
{
    if (w->current && w->current->fixtureA == f)
        w->current->fixtureA = nullptr;
    if (w->current && w->current->fixtureB == f)
        w->current->fixtureB = nullptr;
    for (int32_t k = 0; k < w->contactCount; k++) {
        if (w->contacts[k].fixtureA == f)
            w->contacts[k].fixtureA = nullptr;
        if (w->contacts[k].fixtureB == f)
            w->contacts[k].fixtureB = nullptr;
    }
}

// Each recorded pair, latest first: A's collision event with B, then B's with A.
void PhysicsWorld_RaiseCollisionEvents(CPhysicsWorld* w)
{
    while (PhysicsContact* r = PhysicsContactStack_Pop(w)) {
        if (!r->fixtureA || !r->fixtureB || !r->fixtureA->GetBody() || !r->fixtureB->GetBody())
            continue;
        CInstance* a = BodyInstance(r->fixtureA->GetBody());
        CInstance* b = BodyInstance(r->fixtureB->GetBody());
        if (!a || !b)
            continue;
        // The popped record stays valid: records are only added during the steps. A fixture
        // destroyed by A's event clears its side, and B's event is then skipped.
        w->current = r;
        PerformEventOnInstance(a, b, EV_COLLISION, b->i_objindex);
        if (r->fixtureA && r->fixtureB)
            PerformEventOnInstance(b, a, EV_COLLISION, a->i_objindex);
        w->current = nullptr;
    }
}

namespace {
// Whether the instance owns one of the current contact's bodies.
bool InContact(const PhysicsContact* c, CInstance* i)
{
    if (!c || !i)
        return false;
    return (c->fixtureA && BodyInstance(c->fixtureA->GetBody()) == i) ||
           (c->fixtureB && BodyInstance(c->fixtureB->GetBody()) == i);
}
}  // namespace

// Points of the current contact, summed over its manifolds.
int32_t PhysicsWorld_GetCollisionPointCount(CPhysicsWorld* w, CInstance* i)
{
    if (!w || !InContact(w->current, i))
        return 0;
    int32_t n = 0;
    for (int32_t m = 0; m < w->current->manifoldCount; m++)
        n += w->current->manifolds[m].pointCount;
    return n;
}

// Point n counted across the manifolds (pixels), or its manifold's normal.
bool PhysicsWorld_GetCollisionPoint(CPhysicsWorld* w, CInstance* i, int32_t n, bool normal, double* x, double* y)
{
    if (!w || n < 0 || !InContact(w->current, i))
        return false;
    const PhysicsContact* c = w->current;
    for (int32_t m = 0, s = 0; m < c->manifoldCount; s += c->manifolds[m].pointCount, m++) {
        if (n >= s + c->manifolds[m].pointCount)
            continue;
        if (normal) {
            *x = c->normals[m].x;
            *y = c->normals[m].y;
        } else {
            *x = c->points[m][n - s].x / w->scale;
            *y = c->points[m][n - s].y / w->scale;
        }
        return true;
    }
    return false;
}
