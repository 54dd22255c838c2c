// physics/physics_body.cpp: the physics object of an instance (its Box2D body and numbered
// fixtures), the body operations scripts reach through the phy_ variables, and the overlap test.
#include "core/error.h"
#include "object/instance.h"
#include "object/physics_services.h"
#include "physics/physics_world.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr float kRadians = 0.017453292f;

// Whether every value is a finite number; reports the first that is not.
bool FiniteValue(double v, const char* what)
{
    if (std::isfinite(v))
        return true;
    char text[160];
    std::snprintf(text, sizeof text, "%s: the value must be a finite number", what);
    runtime_error(text, false);
    return false;
}
}  // namespace

// The instance's physics object, or null.
CPhysicsObject* PhysicsObject_Of(CInstance* i) { return i ? static_cast<CPhysicsObject*>(i->i_physics) : nullptr; }

// Numbers the fixture; entered only when it is the object's body's.
int32_t PhysicsObject_AddFixture(CPhysicsObject* o, b2Fixture* f)
{
    const int32_t n = o->nextFixture++;
    if (f && f->GetBody() == o->body)
        o->fixtures[n] = f;
    return n;
}

// Destroys a numbered fixture (forgotten by the contact stack first).
bool PhysicsObject_RemoveFixture(CPhysicsObject* o, int32_t number)
{
    auto it = o->fixtures.find(number);
    if (it == o->fixtures.end())
        return false;
    if (PhysicsWorld_Locked(o->world, "physics_remove_fixture"))
        return false;
    PhysicsContactStack_ForgetFixture(o->world, it->second);
    o->body->DestroyFixture(it->second);
    o->fixtures.erase(it);
    return true;
}

// The body's joints leave the table, the body its world; the object is freed.
void PhysicsObject_Destroy(CInstance* i)
{
    CPhysicsObject* o = PhysicsObject_Of(i);
    if (!o)
        return;
    CPhysicsWorld* w = o->world;
    while (b2JointEdge* e = o->body->GetJointList()) {
        PhysicsJoint* j = PhysicsJoint_FindByJoint(e->joint);
        if (!j || !PhysicsWorld_DeleteJoint(w, j->id))
            w->world->DestroyJoint(e->joint);
    }
    for (b2Fixture* f = o->body->GetFixtureList(); f; f = f->GetNext())
        PhysicsContactStack_ForgetFixture(w, f);
    w->world->DestroyBody(o->body);
    delete o;
    i->i_physics = nullptr;
}

// The object area's way to end a body (the instance is the body's user data).
void PhysicsWorld_DestroyBody(void*, void* physicsObject)
{
    auto* o = static_cast<CPhysicsObject*>(physicsObject);
    if (!o)
        return;
    if (o->world->world->IsLocked()) {
        runtime_error("The physics world is locked: a body cannot be destroyed while it steps", false);
        return;
    }
    PhysicsObject_Destroy(reinterpret_cast<CInstance*>(o->body->GetUserData().pointer));
}

// New position (metres), the angle kept; the body wakes.
void PhysicsObject_SetPosition(CPhysicsObject* o, float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || o->world->world->IsLocked())
        return;
    o->body->SetTransform(b2Vec2(x, y), o->body->GetAngle());
    o->body->SetAwake(true);
}

namespace {
// Reads one body field in the world's units.
double BodyGet(void* p, int32_t field)
{
    const auto* o = static_cast<CPhysicsObject*>(p);
    const b2Body* b = o->body;
    switch (field) {
    case PHYB_ANGLE: return b->GetAngle();
    case PHYB_X: return b->GetPosition().x;
    case PHYB_Y: return b->GetPosition().y;
    case PHYB_ANGULAR_VELOCITY: return b->GetAngularVelocity();
    case PHYB_VX: return b->GetLinearVelocity().x;
    case PHYB_VY: return b->GetLinearVelocity().y;
    case PHYB_ANGULAR_DAMPING: return b->GetAngularDamping();
    case PHYB_LINEAR_DAMPING: return b->GetLinearDamping();
    case PHYB_BULLET: return b->IsBullet() ? 1 : 0;
    case PHYB_FIXED_ROTATION: return b->IsFixedRotation() ? 1 : 0;
    case PHYB_ACTIVE: return b->IsEnabled() ? 1 : 0;
    case PHYB_MASS: return b->GetMass();
    case PHYB_INERTIA: return b->GetInertia();
    case PHYB_COM_X: return b->GetWorldCenter().x;
    case PHYB_COM_Y: return b->GetWorldCenter().y;
    case PHYB_DYNAMIC: return b->GetType() == b2_dynamicBody ? 1 : 0;
    case PHYB_KINEMATIC: return b->GetType() == b2_kinematicBody ? 1 : 0;
    case PHYB_AWAKE: return b->IsAwake() ? 1 : 0;
    case PHYB_PREVIOUS_X: return o->previousX;
    case PHYB_PREVIOUS_Y: return o->previousY;
    default: return 0;
    }
}

// Writes one body field; non-finite values, negative damping and a locked world are refused.
void BodySet(void* p, int32_t field, double value)
{
    auto* o = static_cast<CPhysicsObject*>(p);
    b2Body* b = o->body;
    if (!FiniteValue(value, "physics property") || PhysicsWorld_Locked(o->world, "physics property"))
        return;
    const float v = float(value);
    switch (field) {
    case PHYB_ANGLE:
        b->SetTransform(b->GetPosition(), v * kRadians);
        b->SetAwake(true);
        break;
    case PHYB_X: PhysicsObject_SetPosition(o, v, b->GetPosition().y); break;
    case PHYB_Y: PhysicsObject_SetPosition(o, b->GetPosition().x, v); break;
    case PHYB_VX:
    case PHYB_VY: {
        b2Vec2 vel = b->GetLinearVelocity();
        (field == PHYB_VX ? vel.x : vel.y) = v;
        if ((vel.x != 0 || vel.y != 0) && b->GetType() == b2_staticBody)
            b->SetType(b2_kinematicBody);
        if (b->GetType() != b2_staticBody) {
            if (vel.x != 0 || vel.y != 0)
                b->SetAwake(true);
            b->SetLinearVelocity(vel);
        }
        b->SetAwake(true);
        break;
    }
    case PHYB_ANGULAR_VELOCITY:
        if (b->GetType() != b2_staticBody) {
            if (v != 0)
                b->SetAwake(true);
            b->SetAngularVelocity(v * kRadians);
        }
        b->SetAwake(true);
        break;
    case PHYB_ANGULAR_DAMPING:
    case PHYB_LINEAR_DAMPING:
        if (v < 0) {
            runtime_error("physics property: damping cannot be negative", false);
            return;
        }
        if (field == PHYB_ANGULAR_DAMPING)
            b->SetAngularDamping(v);
        else
            b->SetLinearDamping(v);
        break;
    case PHYB_BULLET: b->SetBullet(v != 0); break;
    case PHYB_FIXED_ROTATION: b->SetFixedRotation(v != 0); break;
    case PHYB_ACTIVE: b->SetEnabled(v != 0); break;
    default: break;
    }
}

// Contacts of the collision being handled.
int32_t ContactCount(void* world, CInstance* self)
{
    return PhysicsWorld_GetCollisionPointCount(static_cast<CPhysicsWorld*>(world), self);
}
bool Contact(void* world, CInstance* self, int32_t n, bool normal, double* x, double* y)
{
    return PhysicsWorld_GetCollisionPoint(static_cast<CPhysicsWorld*>(world), self, n, normal, x, y);
}
}  // namespace

// Installs the hooks the phy_ variables read and write bodies through.
void PhysicsObject_InstallHooks()
{
    g_PhysicsBodyHooks.get = BodyGet;
    g_PhysicsBodyHooks.set = BodySet;
    g_PhysicsBodyHooks.contactCount = ContactCount;
    g_PhysicsBodyHooks.contact = Contact;
}

// Whether a's fixtures placed at (x, y, angle) overlap b's fixtures where they are.
bool PhysicsWorld_TestOverlap(CPhysicsWorld*, CInstance* a, CInstance* b, float x, float y, float angle)
{
    CPhysicsObject* oa = PhysicsObject_Of(a);
    CPhysicsObject* ob = PhysicsObject_Of(b);
    if (!oa || !ob || !oa->body->GetFixtureList())
        return false;
    const b2Transform xa(b2Vec2(x, y), b2Rot(angle));
    const b2Transform& xb = ob->body->GetTransform();
    for (b2Fixture* fa = oa->body->GetFixtureList(); fa; fa = fa->GetNext())
        for (b2Fixture* fb = ob->body->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xa, xb))
                return true;
    return false;
}
