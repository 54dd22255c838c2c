// physics/physics_fixture.cpp: fixture records (shape descriptions in metres with their
// material) and binding them to instances. Each binding builds its shape fresh from the record,
// so one record serves any number of bodies; shapes the library would stop the program on
// (degenerate polygons, short chains, empty boxes) are refused with a runtime error instead.
#include "core/error.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/physics_services.h"
#include "physics/physics_world.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {
// Drops the record's points.
void FreePoints(PhysicsFixture* f)
{
    std::free(f->points);
    f->points = nullptr;
    f->pointCount = f->pointCapacity = 0;
}

// The records by id; what is left is freed at exit.
struct FixtureTable : std::map<int32_t, PhysicsFixture*> {
    ~FixtureTable()
    {
        for (auto& [id, f] : *this) {
            FreePoints(f);
            delete f;
        }
    }
};
FixtureTable g_Fixtures;
int32_t g_LastFixtureId = 0;

// A new shape kind with an empty point list of the given capacity.
void NewShape(PhysicsFixture* f, int32_t kind, int32_t capacity)
{
    FreePoints(f);
    f->shape = kind;
    if (capacity > 0) {
        f->points = static_cast<float*>(std::calloc(size_t(capacity) * 2, sizeof(float)));
        f->pointCapacity = f->points ? capacity : 0;
    }
}

// Appends a point, growing the list by half when full.
bool Append(PhysicsFixture* f, float x, float y)
{
    if (f->pointCount == f->pointCapacity) {
        const int32_t grown = f->pointCapacity < 2 ? 8 : f->pointCapacity * 3 / 2;
        auto* bigger = static_cast<float*>(std::realloc(f->points, sizeof(float) * 2 * size_t(grown)));
        if (!bigger)
            return false;
        f->points = bigger;
        f->pointCapacity = grown;
    }
    f->points[2 * f->pointCount] = x;
    f->points[2 * f->pointCount + 1] = y;
    f->pointCount++;
    return true;
}

// Whether the outline runs clockwise on screen and is convex (collinear points pass).
bool Convex(const PhysicsFixture* f)
{
    const int32_t n = f->pointCount;
    const float* p = f->points;
    for (int32_t i = 0; i < n; i++) {
        const int32_t nx = (i + 1) % n;
        for (int32_t j = 0; j < n; j++) {
            if (j == i || j == nx)
                continue;
            const float cross = (p[2 * nx] - p[2 * i]) * (p[2 * j + 1] - p[2 * i + 1]) -
                                (p[2 * nx + 1] - p[2 * i + 1]) * (p[2 * j] - p[2 * i]);
            if (cross <= -0.00001f)
                return false;
        }
    }
    return true;
}

// Reports a refused shape (non-fatal) and gives null.
b2Shape* Refuse(const char* format, const char* name)
{
    char text[512];
    std::snprintf(text, sizeof text, format, name);
    runtime_error(text, false);
    return nullptr;
}

// The points as library vertices.
void Vertices(const PhysicsFixture* f, b2Vec2* out)
{
    for (int32_t k = 0; k < f->pointCount; k++)
        out[k].Set(f->points[2 * k], f->points[2 * k + 1]);
}

// Twice the signed area of a closed outline.
float Area2(const b2Vec2* v, int32_t n)
{
    float a = 0;
    for (int32_t k = 0; k < n; k++) {
        const b2Vec2& p = v[k];
        const b2Vec2& q = v[(k + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// The shape a binding gets, built fresh from the record; null when it cannot be built.
b2Shape* BuildShape(const PhysicsFixture* f, CInstance* instance)
{
    const char* name = Object_GetName(instance->i_objindex);
    switch (f->shape) {
    case PHYS_CIRCLE: {
        if (!std::isfinite(f->radius))
            return Refuse("The circle shape fixture for %s has no finite radius", name);
        auto* s = new b2CircleShape();
        s->m_radius = std::fabs(f->radius);
        return s;
    }
    case PHYS_BOX: {
        const float w = std::fabs(f->halfWidth), h = std::fabs(f->halfHeight);
        if (!(w * h > 10 * b2_epsilon) || !std::isfinite(w * h))
            return Refuse("The box shape fixture for %s is degenerate", name);
        auto* s = new b2PolygonShape();
        s->SetAsBox(w, h);
        return s;
    }
    case PHYS_EDGE: {
        auto* s = new b2EdgeShape();
        s->SetTwoSided(b2Vec2(f->points[0], f->points[1]), b2Vec2(f->points[2], f->points[3]));
        return s;
    }
    case PHYS_POLYGON: {
        if (f->pointCount < 3) {
            char text[512];
            std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", name);
            runtime_error(text, true);
            return nullptr;
        }
        b2Vec2 v[b2_maxPolygonVertices];
        Vertices(f, v);
        // The library welds points closer than half the linear slop and stops on what is left
        // with no area: both are refused here.
        for (int32_t i = 0; i < f->pointCount; i++)
            for (int32_t j = i + 1; j < f->pointCount; j++)
                if (b2DistanceSquared(v[i], v[j]) < 0.25f * b2_linearSlop * b2_linearSlop)
                    return Refuse("The polygon shape fixture for %s has points that coincide", name);
        if (!(std::fabs(Area2(v, f->pointCount)) > 100 * b2_epsilon))
            return Refuse("The polygon shape fixture for %s is degenerate (its points lie on one line)", name);
        auto* s = new b2PolygonShape();
        s->Set(v, f->pointCount);
        return s;
    }
    case PHYS_CHAIN: {
        const int32_t n = f->pointCount;
        if (n < (f->loop ? 3 : 2))
            return Refuse("Too few vertices in chain shape fixture for %s", name);
        auto* v = new b2Vec2[size_t(n)];
        Vertices(f, v);
        for (int32_t k = 1; k < n; k++)
            if (b2DistanceSquared(v[k - 1], v[k]) <= b2_linearSlop * b2_linearSlop) {
                delete[] v;
                return Refuse("The chain shape fixture for %s has points that coincide", name);
            }
        if (f->loop && b2DistanceSquared(v[n - 1], v[0]) <= b2_linearSlop * b2_linearSlop) {
            delete[] v;
            return Refuse("The chain shape fixture for %s has points that coincide", name);
        }
        auto* s = new b2ChainShape();
        if (f->loop) {
            s->CreateLoop(v, n);
        } else {
            // Ghost vertices continue the first and last edges straight on.
            const b2Vec2 prev = v[0] + (v[0] - v[1]);
            const b2Vec2 next = v[n - 1] + (v[n - 1] - v[n - 2]);
            s->CreateChain(v, n, prev, next);
        }
        delete[] v;
        return s;
    }
    default: return nullptr;
    }
}
}  // namespace

// A new record with the library's defaults; ids count from 1.
PhysicsFixture* PhysicsFixture_Create()
{
    auto* f = new PhysicsFixture{};
    f->id = ++g_LastFixtureId;
    f->awake = true;
    f->friction = 0.2f;
    g_Fixtures[f->id] = f;
    return f;
}

// The record of an id, or null.
PhysicsFixture* PhysicsFixture_Find(int32_t id)
{
    auto it = g_Fixtures.find(id);
    return it == g_Fixtures.end() ? nullptr : it->second;
}

// Removes and frees a record.
bool PhysicsFixture_Delete(int32_t id)
{
    auto it = g_Fixtures.find(id);
    if (it == g_Fixtures.end())
        return false;
    FreePoints(it->second);
    delete it->second;
    g_Fixtures.erase(it);
    return true;
}

// Shapes: each replaces the previous one and its points.
void PhysicsFixture_SetCircleShape(PhysicsFixture* f, float radius)
{
    NewShape(f, PHYS_CIRCLE, 0);
    f->radius = radius;
}
void PhysicsFixture_SetBoxShape(PhysicsFixture* f, float halfWidth, float halfHeight)
{
    NewShape(f, PHYS_BOX, 0);
    f->halfWidth = halfWidth;
    f->halfHeight = halfHeight;
}
void PhysicsFixture_SetEdgeShape(PhysicsFixture* f, float x1, float y1, float x2, float y2)
{
    NewShape(f, PHYS_EDGE, 2);
    Append(f, x1, y1);
    Append(f, x2, y2);
}
void PhysicsFixture_SetPolygonShape(PhysicsFixture* f) { NewShape(f, PHYS_POLYGON, 8); }
void PhysicsFixture_SetChainShape(PhysicsFixture* f, bool loop)
{
    NewShape(f, PHYS_CHAIN, 8);
    f->loop = loop;
}

// Chains take any point; polygons up to 8 that keep the outline clockwise and convex.
bool PhysicsFixture_AddPoint(PhysicsFixture* f, float x, float y)
{
    if (f->shape == PHYS_CHAIN)
        return Append(f, x, y);
    if (f->shape != PHYS_POLYGON || f->pointCount >= b2_maxPolygonVertices)
        return false;
    if (!Append(f, x, y))
        return false;
    if (f->pointCount >= 3 && !Convex(f)) {
        Error_Formatted("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", f->id);
        f->pointCount--;  // a refused point is not kept
        return false;
    }
    return true;
}

// Binds a record to an instance: a fixture on its body, the body made with the first fixture.
int32_t PhysicsWorld_BindFixture(void* world, PhysicsFixture* f, CInstance* i, float ox, float oy)
{
    auto* w = static_cast<CPhysicsWorld*>(world);
    if (!w || !f || !i || PhysicsWorld_Locked(w, "physics_fixture_bind"))
        return -1;
    const char* name = Object_GetName(i->i_objindex);
    if (f->shape == PHYS_NONE) {
        char text[512];
        std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", name);
        Error_Show(text, true);
        return -1;
    }
    if (!std::isfinite(f->density) || !std::isfinite(f->friction) || !std::isfinite(f->restitution) ||
        !std::isfinite(f->linearDamping) || !std::isfinite(f->angularDamping) || f->linearDamping < 0 ||
        f->angularDamping < 0 || !std::isfinite(ox) || !std::isfinite(oy)) {
        Refuse("The fixture bound to %s has a non-finite value or a negative damping", name);
        return -1;
    }
    b2Shape* shape = BuildShape(f, i);
    if (!shape)
        return -1;
    const int32_t slot = PhysicsWorld_AssignCategory(w, i->i_objindex);
    b2FixtureDef def;
    def.shape = shape;
    def.friction = f->friction;
    def.restitution = f->restitution;
    def.density = f->density;
    def.isSensor = f->sensor;
    def.filter.groupIndex = f->group;
    if (slot >= 0)
        def.userData.pointer = uintptr_t((w->categories[slot].mask & 0xFFFFFFFFu) << 32 |
                                         (w->categories[slot].category & 0xFFFFFFFFu));
    const b2BodyType type = f->density > 0 ? b2_dynamicBody : f->kinematic ? b2_kinematicBody : b2_staticBody;
    int32_t result;
    if (CPhysicsObject* o = PhysicsObject_Of(i)) {
        if (!o->body->GetFixtureList())
            o->body->SetType(type);
        result = PhysicsObject_AddFixture(o, o->body->CreateFixture(&def));
    } else {
        const float t = i->i_imageangle * -0.017453292f;
        float rx = ox, ry = oy;
        if (ox != 0 || oy != 0) {
            rx = ox * std::cos(t) - oy * std::sin(t);
            ry = ox * std::sin(t) + oy * std::cos(t);
        }
        b2BodyDef bd;
        bd.type = type;
        bd.position.Set((i->i_x - rx) * w->scale, (i->i_y - ry) * w->scale);
        bd.angle = t;
        bd.linearDamping = f->linearDamping;
        bd.angularDamping = f->angularDamping;
        bd.allowSleep = true;
        bd.awake = f->awake;
        bd.userData.pointer = reinterpret_cast<uintptr_t>(i);
        if (!bd.position.IsValid() || !std::isfinite(bd.angle)) {
            delete shape;
            Refuse("The instance of %s has no finite position or angle for a physics body", name);
            return -1;
        }
        auto* made = new CPhysicsObject{};
        made->world = w;
        made->body = w->world->CreateBody(&bd);
        made->offsetX = ox;
        made->offsetY = oy;
        made->previousX = bd.position.x;
        made->previousY = bd.position.y;
        made->category = slot;
        i->i_physics = made;
        result = PhysicsObject_AddFixture(made, made->body->CreateFixture(&def));
        PhysicsWorld_RefreshFilters(w);
    }
    delete shape;
    return result;
}
