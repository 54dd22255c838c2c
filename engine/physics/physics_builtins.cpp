// physics/physics_builtins.cpp: the physics_* builtins of worlds, fixtures, bodies and joints,
// and their registration (the particle builtins are in physics_particle_builtins.cpp). Each
// reads its arguments, checks room, world, instance and values in a fixed order, reports misuse
// as a non-fatal runtime error and then does nothing more. Values the physics library would
// stop the program on (non-finite numbers, a joint of one body with itself, crossed limits,
// negative maximum forces, zero ratios) are refused the same way.
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/object_base.h"
#include "object/physics_services.h"
#include "object/with_iteration.h"
#include "physics/physics_particle_builtins.h"
#include "physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns script arguments into calls on the room's physics world, its fixture records, its bodies
// and its joints. Each function looks its world, record, body or joint up afresh, so nothing is
// cached between calls. Most pixel lengths are multiplied by the world's scale to become metres,
// and degrees become radians, before Box2D sees them. Work on a target runs through EachTarget,
// and joint creation runs through StartJoint, a filled definition and then Finish.
// RegisterPhysicsBuiltins makes the functions reachable by name.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase* selfObj, QXObjectBase* otherObj, int argc, RValue* args)

namespace {
constexpr char kNoWorld[] = "The current room does not have a physics world representation";
constexpr char kNoBody[] = "The instance does not have an associated physics representation";
constexpr char kNoFixture[] = "The physics fixture does not exist";
constexpr char kNoBindWorld[] = "Cannot bind a fixture if no physics world exists for the current room";
constexpr char kNoJoint[] = "A joint does not exist";
// Degrees to radians, so 90 becomes about 1.5708.
constexpr float kRadians = 0.017453292f;

// Short argument readers; k counts from 0, so the first script argument is k = 0.
int32_t I(RValue* a, int k) { return arg_int32(a, k); }
float F(RValue* a, int k) { return arg_float(a, k); }
bool B(RValue* a, int k) { return arg_bool(a, k); }

// The instance behind a builtin's self or other, or null.
CInstance* Inst(QXObjectBase* o) { return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr; }

// A non-fatal report.
void Report(const char* text) { runtime_error(text, false); }

// The current room, or null.
void* Room() { return g_PhysicsRoomHooks.currentRoom ? g_PhysicsRoomHooks.currentRoom() : nullptr; }

// The current world, or null after reporting the text.
CPhysicsWorld* WorldOr(const char* text)
{
    // Looked up on every call, so a builtin acts on whichever world is current at that moment.
    CPhysicsWorld* w = PhysicsWorld_Current();
    if (!w)
        Report(text);
    return w;
}

// Whether arguments from..to-1 are finite numbers; reports the first that is not.
bool Finite(RValue* a, int from, int to, const char* name)
{
    // The range is half open: from 2 to 4 checks arguments 2 and 3, and an empty range passes. The
    // number in the report counts from 0 as well.
    for (int k = from; k < to; k++)
        if (!std::isfinite(arg_real(a, k))) {
            char text[200];
            std::snprintf(text, sizeof text, "%s: argument %d must be a finite number", name, k);
            Report(text);
            return false;
        }
    return true;
}

// The frames per second a new world steps against.
int32_t FrameRate()
{
    // The cap is applied before the conversion, so a huge or infinite rate still fits an integer.
    // A rate of 60.5 becomes 60, and a rate of 0, below 0 or not a number gives 0.
    const double rate = PhysicsWorld_FrameRate();
    return rate > 0 ? int32_t(std::min(rate, double(kPhysicsMaxUpdateSpeed))) : 0;
}

// Calls fn on every live instance a target names.
template <typename Fn>
void EachTarget(int32_t target, QXObjectBase* self, QXObjectBase* other, Fn fn)
{
    // Marked and deactivated instances are passed over without calling fn. When fn answers false
    // the walk ends at once; callers that must reach every instance therefore return true each
    // time.
    InstanceIterator it;
    Object_InstanceIteratorInit(&it, target, Inst(self), Inst(other), true);
    for (CInstance* i; (i = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it))
        if (!i->i_marked && !i->i_deactivated && !fn(i))
            break;
}
}  // namespace

// ---- World

// physics_world_create (scale): a world for the room, or a new scale and update speed.
BUILTIN(F_WorldCreate)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    void* room = Room();
    if (!room)
        return Report("No room is available to create a physics world for");
    const float scale = F(args, 0);
    // The scale is later used as a divisor by the debug drawing and as a factor for lengths, so 0
    // must never be stored. With a scale of 0.1, 50 pixels are 5 metres.
    if (!std::isfinite(scale) || scale <= 0)
        return Report("physics_world_create: the scale must be a finite number above 0");
    // A room that already has a world keeps it with everything in it. Only the two settings change
    // here; lengths converted under the old scale stay as the metres they were turned into.
    if (CPhysicsWorld* w = g_PhysicsRoomHooks.worldOf(room)) {
        w->scale = scale;
        w->updateSpeed = FrameRate();
        return;
    }
    // The new world is handed straight to the hook, which is its only holder. Without the hook no
    // world is created at all, since the creation is part of the call.
    if (g_PhysicsRoomHooks.attachWorld)
        g_PhysicsRoomHooks.attachWorld(room, PhysicsWorld_Create(FrameRate(), scale));
}

// The world of a world-setting builtin, after its two room checks.
static CPhysicsWorld* SettingWorld()
{
    // Separates two failures for the script: no room at all, and a room that has no world.
    if (!Room()) {
        Report("No room is available to create a physics world for");
        return nullptr;
    }
    return WorldOr(kNoWorld);
}

BUILTIN(F_WorldGravity)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // When the world is missing, the arguments are not examined, so only one report is given. The
    // two components are passed on without multiplying by the scale here.
    CPhysicsWorld* w = SettingWorld();
    if (w && Finite(args, 0, 2, "physics_world_gravity"))
        PhysicsWorld_SetGravity(w, F(args, 0), F(args, 1));
}
// Sets a whole-number setting of the current world within 0 .. most; a value beyond is taken as
// the nearer end and said on the output console (what: the unit of the console line).
static void SetBoundedSetting(RValue* args, int32_t CPhysicsWorld::*field, int32_t most, const char* builtin,
                              const char* what)
{
    CPhysicsWorld* w = SettingWorld();
    if (!w)
        return;
    // The member pointer lets the update speed and the iterations share this code. A wanted -5 is
    // stored as 0 and announced on the console, while a value already within the range is stored
    // silently because the stored and wanted numbers agree.
    const int32_t wanted = I(args, 0);
    w->*field = std::clamp(wanted, 0, most);
    if (w->*field != wanted)
        g_OutputConsole->Output("%s: %d %s taken as %d (0 to %d are kept)\n", builtin, wanted, what, w->*field, most);
}
BUILTIN(F_WorldUpdateSpeed)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    SetBoundedSetting(args, &CPhysicsWorld::updateSpeed, kPhysicsMaxUpdateSpeed, "physics_world_update_speed",
                      "steps a second");
}
BUILTIN(F_WorldUpdateIterations)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    SetBoundedSetting(args, &CPhysicsWorld::iterations, kPhysicsMaxIterations, "physics_world_update_iterations",
                      "iterations");
}
BUILTIN(F_WorldDrawDebug)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // Argument 0 is read as unsigned, so it reaches the drawing as a plain set of bits rather than
    // a signed number.
    if (CPhysicsWorld* w = WorldOr(kNoWorld))
        PhysicsWorld_DrawDebug(w, arg_uint32(args, 0));
}
BUILTIN(F_PauseEnable)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // Only the flag changes here; bodies, velocities and joints are not touched. The text names
    // the builtin, unlike the shared message.
    if (CPhysicsWorld* w = WorldOr("physics_pause_enable() The current room does not have a physics world representation"))
        w->paused = B(args, 0);
}

// ---- Fixtures

// The record of argument 0, or null after the report.
static PhysicsFixture* FixtureArg(RValue* args)
{
    // These ids name fixture records, the descriptions a script fills in before binding. They are
    // a different number space from the fixture numbers of a single body, which NumberedFixture
    // looks up.
    PhysicsFixture* f = PhysicsFixture_Find(I(args, 0));
    if (!f)
        Report(kNoFixture);
    return f;
}

BUILTIN(F_FixtureCreate)
{
    (void)selfObj, (void)otherObj, (void)argc, (void)args;
    // Needs no room or world: a record stands by itself until it is bound.
    rvalue_set_real(result, PhysicsFixture_Create()->id);
}
BUILTIN(F_FixtureDelete)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // The id is passed on unchecked, and this builtin gives no report of its own when it names
    // nothing.
    PhysicsFixture_Delete(I(args, 0));
}
BUILTIN(F_FixtureSetKinematic)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // Takes no value and only ever switches the flag on; no builtin here switches it off again.
    if (PhysicsFixture* f = FixtureArg(args))
        f->kinematic = true;
}
BUILTIN(F_FixtureSetAwake)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    if (PhysicsFixture* f = FixtureArg(args))
        f->awake = B(args, 1);
}
// The float properties of a record; the library needs them finite (and damping not negative).
template <float PhysicsFixture::*Field, bool NotNegative>
static void FixtureFloat(RValue* result, QXObjectBase* selfObj, QXObjectBase* otherObj, int argc, RValue* args)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // The record is looked up before the value is examined, so an unknown id is what gets reported
    // when both are wrong.
    PhysicsFixture* f = FixtureArg(args);
    if (!f || !Finite(args, 1, 2, "physics fixture property"))
        return;
    const float v = F(args, 1);
    // NotNegative is fixed at registration, and the two damping setters pass true. For them -0.5
    // is reported and the field keeps its earlier value.
    if (NotNegative && v < 0)
        return Report("physics fixture property: the value cannot be negative");
    f->*Field = v;
}
BUILTIN(F_FixtureSetCollisionGroup)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // Only 16 bits are kept, so groups from -32768 to 32767 come through unchanged.
    if (PhysicsFixture* f = FixtureArg(args))
        f->group = int16_t(I(args, 1));
}
BUILTIN(F_FixtureSetSensor)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    if (PhysicsFixture* f = FixtureArg(args))
        f->sensor = B(args, 1);
}

// The record and world of a shape builtin with n float arguments after the id.
static CPhysicsWorld* ShapeArgs(RValue* args, int n, PhysicsFixture** f, const char* name)
{
    *f = FixtureArg(args);
    // The record has been written through f before any return, so the caller's pointer is set on
    // every path. It may still be a real record when this function answers null, so callers must
    // test the returned world and not the record.
    if (!*f)
        return nullptr;
    CPhysicsWorld* w = WorldOr(kNoWorld);
    // The id is argument 0, so n floats sit in arguments 1 to n. For a box n is 2 and arguments 1
    // and 2 are checked.
    return w && Finite(args, 1, 1 + n, name) ? w : nullptr;
}
BUILTIN(F_FixtureSetCircle)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    PhysicsFixture* f;
    // The scale is applied now, not at binding: a radius of 32 at a scale of 0.1 is stored as 3.2,
    // and changing the world's scale afterwards does not alter the value passed here.
    if (CPhysicsWorld* w = ShapeArgs(args, 1, &f, "physics_fixture_set_circle_shape"))
        PhysicsFixture_SetCircleShape(f, F(args, 1) * w->scale);
}
BUILTIN(F_FixtureSetBox)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    PhysicsFixture* f;
    // Both sizes are scaled by the same factor, so the proportions the script gave are kept.
    if (CPhysicsWorld* w = ShapeArgs(args, 2, &f, "physics_fixture_set_box_shape"))
        PhysicsFixture_SetBoxShape(f, F(args, 1) * w->scale, F(args, 2) * w->scale);
}
BUILTIN(F_FixtureSetEdge)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    PhysicsFixture* f;
    // Four scaled values, two for each coordinate pair; ShapeArgs has checked all four before any
    // reaches the record.
    if (CPhysicsWorld* w = ShapeArgs(args, 4, &f, "physics_fixture_set_edge_shape"))
        PhysicsFixture_SetEdgeShape(f, F(args, 1) * w->scale, F(args, 2) * w->scale, F(args, 3) * w->scale,
                                    F(args, 4) * w->scale);
}
BUILTIN(F_FixtureSetPolygon)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // Needs no world because no length is converted here; the points come later, already scaled,
    // through physics_fixture_add_point.
    if (PhysicsFixture* f = FixtureArg(args))
        PhysicsFixture_SetPolygonShape(f);
}
BUILTIN(F_FixtureSetChain)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // As with the polygon, only the record is needed: argument 1 is a flag and not a length.
    if (PhysicsFixture* f = FixtureArg(args))
        PhysicsFixture_SetChainShape(f, B(args, 1));
}
BUILTIN(F_FixtureAddPoint)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    PhysicsFixture* f;
    CPhysicsWorld* w = ShapeArgs(args, 2, &f, "physics_fixture_add_point");
    // The world is tested first because the record may only be used when ShapeArgs succeeded. A
    // false answer means the point was refused, and the report lists the conditions for a point to
    // be taken.
    if (w && !PhysicsFixture_AddPoint(f, F(args, 1) * w->scale, F(args, 2) * w->scale))
        Report("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// Binds argument 0's record to every instance of the target with an offset.
static void Bind(RValue* result, QXObjectBase* self, QXObjectBase* other, RValue* args, float ox, float oy)
{
    // Set before any check, so every early return leaves -1 as the answer.
    rvalue_set_real(result, -1);
    PhysicsFixture* f = PhysicsFixture_Find(I(args, 0));
    if (!f)
        return Report(kNoFixture);
    CPhysicsWorld* w = WorldOr(kNoBindWorld);
    if (!w)
        return;
    // Only one number can be returned, so with three matching instances the script gets the third
    // one's fixture number. It stays -1 when the target names no live instance.
    int32_t last = -1;
    EachTarget(I(args, 1), self, other, [&](CInstance* i) {
        last = PhysicsWorld_BindFixture(w, f, i, ox, oy);
        return true;
    });
    rvalue_set_real(result, last);
}
BUILTIN(F_FixtureBind)
{
    (void)argc;
    // A plain bind is the extended one with a zero offset, so both share the same checks and
    // answer.
    Bind(result, selfObj, otherObj, args, 0, 0);
}
BUILTIN(F_FixtureBindExt)
{
    (void)argc;
    // Checked before the record and the world. Bind has not run at this point, so the -1 has to be
    // written here.
    if (!Finite(args, 2, 4, "physics_fixture_bind_ext"))
        return rvalue_set_real(result, -1);
    Bind(result, selfObj, otherObj, args, F(args, 2), F(args, 3));
}

// ---- Bodies

// The calling instance's physics object, checked body first and then world.
static CPhysicsObject* BodyThenWorld(QXObjectBase* self, bool needsWorld, CPhysicsWorld** world = nullptr)
{
    // A caller that is not an instance becomes null in Inst and then has no physics object, so it
    // gets the same report as an instance without a body.
    CPhysicsObject* o = PhysicsObject_Of(Inst(self));
    if (!o) {
        Report(kNoBody);
        return nullptr;
    }
    CPhysicsWorld* w = PhysicsWorld_Current();
    // Builtins that convert no pixel length can pass false and work without a current world. The
    // world handed out may then be null, so a caller that asks for it should also require it, as
    // all the callers here do.
    if (needsWorld && !w) {
        Report(kNoWorld);
        return nullptr;
    }
    if (world)
        *world = w;
    return o;
}

// Forces and impulses at a point given in pixels (world or body coordinates).
template <bool Local, bool Impulse>
static void ApplyAt(RValue* result, QXObjectBase* selfObj, QXObjectBase* otherObj, int argc, RValue* args)
{
    (void)result, (void)otherObj, (void)argc;
    // Filled only when BodyThenWorld succeeds; the null test on the object must come before any
    // use of it.
    CPhysicsWorld* w;
    CPhysicsObject* o = BodyThenWorld(selfObj, true, &w);
    if (!o || !Finite(args, 0, 4, Impulse ? "physics impulse" : "physics force"))
        return;
    b2Body* b = o->body;
    // Only the point is a length and gets scaled: pixel (100, 50) at a scale of 0.1 is (10, 5)
    // metres. The force or impulse is used as given.
    b2Vec2 p(F(args, 0) * w->scale, F(args, 1) * w->scale), v(F(args, 2), F(args, 3));
    // The point is turned and moved with the body, but the vector is only turned, since a
    // direction has no position. For a body at (5, 5) turned by 90 degrees, local point (1, 0)
    // becomes (5, 6) and local vector (1, 0) becomes (0, 1).
    if (Local) {
        p = b->GetWorldPoint(p);
        v = b->GetWorldVector(v);
    }
    // An impulse changes the velocity at once, while a force is gathered and acts during the next
    // step, so a lasting push has to be applied again for each step. The final true wakes a
    // sleeping body, which would otherwise ignore the call.
    if (Impulse)
        b->ApplyLinearImpulse(v, p, true);
    else
        b->ApplyForce(v, p, true);
}
BUILTIN(F_ApplyAngularImpulse)
{
    (void)result, (void)otherObj, (void)argc;
    // Demands a current world although the value is not scaled, so without one the script gets a
    // report and no impulse.
    CPhysicsObject* o = BodyThenWorld(selfObj, true);
    if (o && Finite(args, 0, 1, "physics_apply_angular_impulse"))
        o->body->ApplyAngularImpulse(F(args, 0), true);
}
BUILTIN(F_ApplyTorque)
{
    (void)result, (void)otherObj, (void)argc;
    // Needs only the body, so it still works when there is no current world. Torque acts over the
    // next step, unlike the angular impulse.
    CPhysicsObject* o = BodyThenWorld(selfObj, false);
    if (o && Finite(args, 0, 1, "physics_apply_torque"))
        o->body->ApplyTorque(F(args, 0), true);
}
BUILTIN(F_MassProperties)
{
    (void)result, (void)otherObj, (void)argc;
    CPhysicsWorld* w;
    CPhysicsObject* o = BodyThenWorld(selfObj, true, &w);
    if (!o || !Finite(args, 0, 4, "physics_mass_properties"))
        return;
    // The centre is an offset in the body's own coordinates and is the only part scaled; mass and
    // inertia are taken as given.
    b2MassData m;
    m.mass = F(args, 0);
    m.center.Set(F(args, 1) * w->scale, F(args, 2) * w->scale);
    m.I = F(args, 3);
    // The library keeps a mass of 1 for a mass of 0 or less and needs a positive inertia
    // about the centre of mass.
    const float mass = m.mass > 0 ? m.mass : 1;
    // The inertia is given about the body's origin, and Box2D subtracts mass times squared
    // distance to get it about the centre. With mass 2 and a centre 3 metres away that is 18, so
    // 18 is refused and 19 leaves 1. An inertia of 0 or a body with fixed rotation skips the test,
    // because Box2D then does not use the value.
    if (m.I > 0 && !o->body->IsFixedRotation() && !(m.I - mass * b2Dot(m.center, m.center) > 0))
        return Report("physics_mass_properties: the inertia must exceed mass times the centre's squared distance");
    // Box2D does not allow mass data to change during a step, for example from a contact callback,
    // so the lock is asked just before the write.
    if (!PhysicsWorld_Locked(w, "physics_mass_properties"))
        o->body->SetMassData(&m);
}
BUILTIN(F_DrawDebug)
{
    (void)result, (void)otherObj, (void)argc, (void)args;
    // A missing world is reported, but an instance without a body simply draws nothing.
    CPhysicsWorld* w = WorldOr(kNoWorld);
    CPhysicsObject* o = PhysicsObject_Of(Inst(selfObj));
    if (!w || !o)
        return;
    // The inverse scale takes metres back to pixels: a scale of 0.1 gives a factor of 10.
    PhysicsObject_DrawFixtures(o, 1 / w->scale);
    PhysicsObject_DrawJoints(o, 1 / w->scale);
}
BUILTIN(F_TestOverlap)
{
    (void)argc;
    // The answer is 0 from the start, so a missing body, missing world or bad number reads as no
    // overlap.
    rvalue_set_real(result, 0);
    CPhysicsWorld* w;
    if (!BodyThenWorld(selfObj, true, &w) || !Finite(args, 0, 3, "physics_test_overlap"))
        return;
    CInstance* self = Inst(selfObj);
    // The position and angle are hypothetical: they are passed to the test as a transform and the
    // calling body is never moved. The angle is converted from degrees, so 180 becomes about
    // 3.1416.
    const float x = F(args, 0) * w->scale, y = F(args, 1) * w->scale, angle = F(args, 2) * kRadians;
    bool hit = false;
    EachTarget(I(args, 3), selfObj, otherObj, [&](CInstance* i) {
        // Returning the opposite of hit ends the walk at the first overlap, which also keeps a
        // later miss from overwriting it. A target without a physics object counts as no overlap.
        hit = PhysicsWorld_TestOverlap(w, self, i, x, y, angle);
        return !hit;
    });
    rvalue_set_real(result, hit ? 1 : 0);
}
BUILTIN(F_RemoveFixture)
{
    (void)argc;
    rvalue_set_real(result, -1);
    if (!WorldOr(kNoBindWorld))
        return;
    // Fixture numbers are counted separately for each body, so one number is tried on every target
    // and may name a different fixture on each.
    const int32_t number = I(args, 1);
    int32_t last = -1;
    EachTarget(I(args, 0), selfObj, otherObj, [&](CInstance* i) {
        // 1 means removed; 0 means the number was unknown or the world was locked. An instance
        // without a physics object leaves the previous answer standing, and -1 remains when no
        // target had one.
        if (CPhysicsObject* o = PhysicsObject_Of(i))
            last = PhysicsObject_RemoveFixture(o, number) ? 1 : 0;
        return true;
    });
    rvalue_set_real(result, last);
}

// The fixture a numbered property builtin names, or null.
static b2Fixture* NumberedFixture(CPhysicsObject* o, int32_t n)
{
    // Uses find rather than the index operator, which would enter a null fixture under an unknown
    // number.
    auto it = o->fixtures.find(n);
    return it == o->fixtures.end() ? nullptr : it->second;
}
// physics_get_friction / density / restitution (fixture number).
template <int Which>
static void GetFixtureValue(RValue* result, QXObjectBase* selfObj, QXObjectBase* otherObj, int argc, RValue* args)
{
    (void)otherObj, (void)argc;
    rvalue_set_real(result, -1);
    CPhysicsObject* o = BodyThenWorld(selfObj, false);
    if (!o)
        return;
    const b2Fixture* f = NumberedFixture(o, I(args, 0));
    // An unknown number answers 0, while a calling instance without a body answers -1, so the
    // script can tell those two apart.
    const float v = !f ? 0 : Which == 0 ? f->GetFriction() : Which == 1 ? f->GetDensity() : f->GetRestitution();
    rvalue_set_real(result, v);
}
// physics_set_friction / density / restitution (fixture number, value).
template <int Which>
static void SetFixtureValue(RValue* result, QXObjectBase* selfObj, QXObjectBase* otherObj, int argc, RValue* args)
{
    (void)otherObj, (void)argc;
    // The answer stays 0 on every path, success included, so it says nothing about whether the
    // value was set.
    rvalue_set_real(result, 0);
    CPhysicsObject* o = BodyThenWorld(selfObj, false);
    if (!o || !Finite(args, 1, 2, "physics fixture property"))
        return;
    b2Fixture* f = NumberedFixture(o, I(args, 0));
    if (!f)
        return;
    const float v = F(args, 1);
    if (Which == 0) {
        f->SetFriction(v);
    } else if (Which == 1) {
        // Box2D stops on a negative density, so the value is refused before it gets there.
        if (v < 0)
            return Report("physics_set_density: the density cannot be negative");
        if (PhysicsWorld_Locked(o->world, "physics_set_density"))
            return;
        f->SetDensity(v);
        // SetDensity alone leaves the body's mass as it was; this call works it out again from all
        // the fixtures. It also replaces any mass, centre and inertia set earlier through
        // physics_mass_properties.
        o->body->ResetMassData();
    } else {
        f->SetRestitution(v);
    }
}

// ---- Joints

// An instance argument: -1 self, -2 other, an id, else the first instance of the object.
static CInstance* JointInstance(RValue* args, int k, QXObjectBase* self, QXObjectBase* other)
{
    // The order of the tests matters: the two negative markers are taken first, then instance ids,
    // and only smaller numbers are tried as object indexes. For an object with many instances just
    // the first in its list is used.
    const int32_t v = I(args, k);
    CInstance* i = nullptr;
    if (v == -1)
        i = Inst(self);
    else if (v == -2)
        i = Inst(other);
    else if (v >= kFirstInstanceId)
        i = InstanceIdMap_Find(v);
    else if (CGameObject* o = Object_Get(v); o && o->allInstances.head)
        i = o->allInstances.head->instance;
    if (!i) {
        char text[64];
        std::snprintf(text, sizeof text, "Unable to find instance: %d", v);
        Report(text);
    }
    return i;
}

// The shared checks of a joint-creation builtin: both instances, their bodies, the world, the
// values and that the two bodies differ.
struct JointStart {
    // All three are valid only after StartJoint has answered true; after false some may be unset.
    CPhysicsWorld* w;
    CPhysicsObject* a;
    CPhysicsObject* b;
};
// Arguments 0 and 1 name the instances in every joint builtin. The name goes into the reports, and
// argc is the end of the range of numbers to check.
static bool StartJoint(JointStart* s, RValue* result, QXObjectBase* self, QXObjectBase* other, RValue* args,
                       int argc, const char* name, bool gear = false)
{
    // Written first so that any refusal, here or later in the calling builtin, leaves -1; only
    // Finish replaces it.
    rvalue_set_real(result, -1);
    CInstance* ia = JointInstance(args, 0, self, other);
    if (!ia)
        return false;
    CInstance* ib = JointInstance(args, 1, self, other);
    if (!ib)
        return false;
    s->a = PhysicsObject_Of(ia);
    s->b = PhysicsObject_Of(ib);
    if (!s->a || !s->b) {
        char text[200];
        std::snprintf(text, sizeof text, "%s: An instance does not have an associated physics representation", name);
        // Without a world no instance could be expected to have a body, so the missing world is
        // reported as the cause.
        Report(PhysicsWorld_Current() ? text : kNoWorld);
        return false;
    }
    // For a gear, arguments 2 and 3 are joint ids. Both are confirmed here, which lets the gear
    // builtin look them up again without a null test.
    if (gear && (!PhysicsJoint_Find(I(args, 2)) || !PhysicsJoint_Find(I(args, 3)))) {
        Report(kNoJoint);
        return false;
    }
    s->w = WorldOr(kNoWorld);
    // Checking starts after the ids: at 4 for a gear, at 2 otherwise. With 7 arguments a distance
    // joint has 2 to 6 checked, so its collision flag must be finite too.
    if (!s->w || !Finite(args, gear ? 4 : 2, argc, name))
        return false;
    // Compares bodies rather than instances, so naming one instance in two ways, such as by -1 and
    // by its own id, is caught. Box2D cannot join a body to itself or join bodies of different
    // worlds.
    if (s->a->body == s->b->body || s->a->world != s->w || s->b->world != s->w) {
        char text[200];
        std::snprintf(text, sizeof text, "%s: a joint needs two different bodies of the current room's world", name);
        Report(text);
        return false;
    }
    // Sleeping bodies would not respond to the new constraint. Both are woken before the calling
    // builtin's own checks of limits and ratios run.
    s->a->body->SetAwake(true);
    s->b->body->SetAwake(true);
    return true;
}
// A pixel argument in metres.
static b2Vec2 Metres(RValue* args, int k, float scale) { return b2Vec2(F(args, k) * scale, F(args, k + 1) * scale); }
// Enters a joint and answers its id.
static PhysicsJoint* Finish(RValue* result, JointStart& s, const b2JointDef& def, int32_t kind)
{
    // A null entry means no joint was made, and the -1 from StartJoint stands. The entry is
    // returned so that the wheel and weld builtins can add their spring values.
    PhysicsJoint* e = PhysicsJoint_Create(s.w, def, kind);
    if (e)
        rvalue_set_real(result, e->id);
    return e;
}

BUILTIN(F_JointDistance)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_distance_create"))
        return;
    b2DistanceJointDef d;
    // Both anchors are room positions, and Initialize takes their present distance as the length
    // to hold. Anchors 100 pixels apart at a scale of 0.1 give 10 metres.
    d.Initialize(s.a->body, s.b->body, Metres(args, 2, s.w->scale), Metres(args, 4, s.w->scale));
    d.collideConnected = B(args, 6);
    Finish(result, s, d, PHYJ_DISTANCE);
}
BUILTIN(F_JointRope)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_rope_create"))
        return;
    const float length = F(args, 6) * s.w->scale;
    if (length < 0)
        return Report("physics_joint_rope_create: the maximum length cannot be negative");
    // A rope is a distance joint free to be anything between 0 and the maximum: 200 pixels at 0.1
    // lets the ends drift up to 20 metres apart. The fields are filled by hand because Initialize
    // would fix the length at the current distance, so the room anchors must be turned into body
    // coordinates here.
    b2DistanceJointDef d;
    d.bodyA = s.a->body;
    d.bodyB = s.b->body;
    d.localAnchorA = s.a->body->GetLocalPoint(Metres(args, 2, s.w->scale));
    d.localAnchorB = s.b->body->GetLocalPoint(Metres(args, 4, s.w->scale));
    d.length = length;
    d.minLength = 0;
    d.maxLength = length;
    d.collideConnected = B(args, 7);
    Finish(result, s, d, PHYJ_ROPE);
}
BUILTIN(F_JointRevolute)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_revolute_create"))
        return;
    b2RevoluteJointDef d;
    d.Initialize(s.a->body, s.b->body, Metres(args, 2, s.w->scale));
    // Limits arrive in degrees: -45 and 45 become about -0.785 and 0.785. The order is checked
    // even when the limit flag is off, because Box2D requires lower not to exceed upper.
    d.lowerAngle = F(args, 4) * 0.0174533f;
    d.upperAngle = F(args, 5) * 0.0174533f;
    if (d.lowerAngle > d.upperAngle)
        return Report("physics_joint_revolute_create: the lower angle limit is above the upper one");
    d.enableLimit = B(args, 6);
    // Torque and motor speed are passed on as given, without the conversion the two angles get.
    d.maxMotorTorque = F(args, 7);
    d.motorSpeed = F(args, 8);
    d.enableMotor = B(args, 9);
    d.collideConnected = B(args, 10);
    Finish(result, s, d, PHYJ_REVOLUTE);
}
BUILTIN(F_JointPrismatic)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_prismatic_create"))
        return;
    // Only the direction counts, so the axis is not scaled: (3, 4) has length 5 and becomes (0.6,
    // 0.8). One with almost no length has no direction to normalise and is refused first.
    b2Vec2 axis(F(args, 4), F(args, 5));
    if (axis.Length() < b2_epsilon)
        return Report("physics_joint_prismatic_create: the axis has no length");
    axis.Normalize();
    b2PrismaticJointDef d;
    d.Initialize(s.a->body, s.b->body, Metres(args, 2, s.w->scale), axis);
    // The limits here are distances along the axis, so they take the pixel scale instead of the
    // degree factor: -50 and 50 at 0.1 become -5 and 5 metres.
    d.lowerTranslation = F(args, 6) * s.w->scale;
    d.upperTranslation = F(args, 7) * s.w->scale;
    if (d.lowerTranslation > d.upperTranslation)
        return Report("physics_joint_prismatic_create: the lower translation limit is above the upper one");
    d.enableLimit = B(args, 8);
    d.maxMotorForce = F(args, 9);
    d.motorSpeed = F(args, 10);
    d.enableMotor = B(args, 11);
    d.collideConnected = B(args, 12);
    Finish(result, s, d, PHYJ_PRISMATIC);
}
BUILTIN(F_JointPulley)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_pulley_create"))
        return;
    // The ground points are the fixed ends in the room, from which the two bodies hang.
    const b2Vec2 groundA = Metres(args, 2, s.w->scale), groundB = Metres(args, 4, s.w->scale);
    const b2Vec2 anchorA = s.a->body->GetWorldPoint(b2Vec2(F(args, 6), F(args, 7)));
    const b2Vec2 anchorB = s.b->body->GetWorldPoint(b2Vec2(F(args, 8), F(args, 9)));
    const float ratio = F(args, 10);
    // Must come before Initialize, which stops on a ratio this small. A pulley holds length A plus
    // ratio times length B constant, so with a ratio of 2 letting B out by 1 metre draws A in by
    // 2.
    if (!(ratio > b2_epsilon))
        return Report("physics_joint_pulley_create: the ratio must be above 0");
    b2PulleyJointDef d;
    d.Initialize(s.a->body, s.b->body, groundA, groundB, anchorA, anchorB, ratio);
    d.collideConnected = B(args, 11);
    Finish(result, s, d, PHYJ_PULLEY);
}
BUILTIN(F_JointWheel)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_wheel_create"))
        return;
    // The axis is the line the wheel's suspension moves along; as in the prismatic joint it is
    // made a unit vector and its length is dropped.
    b2Vec2 axis(F(args, 4), F(args, 5));
    if (axis.Length() < b2_epsilon)
        return Report("physics_joint_wheel_create: the axis has no length");
    axis.Normalize();
    // Read and checked before the joint exists, so a refusal leaves nothing behind to undo.
    const float frequency = F(args, 9), ratio = F(args, 10);
    if (frequency < 0 || ratio < 0)
        return Report("physics_joint_wheel_create: frequency and damping ratio cannot be negative");
    b2WheelJointDef d;
    d.Initialize(s.a->body, s.b->body, Metres(args, 2, s.w->scale), axis);
    d.enableMotor = B(args, 6);
    d.maxMotorTorque = F(args, 7);
    d.motorSpeed = F(args, 8);
    d.collideConnected = B(args, 11);
    // The spring values are not in the definition but on the table's entry. They must be stored
    // before PhysicsJoint_ApplySpring, which is given nothing but that entry.
    if (PhysicsJoint* e = Finish(result, s, d, PHYJ_WHEEL)) {
        e->frequency = frequency;
        e->dampingRatio = ratio;
        PhysicsJoint_ApplySpring(e);
    }
}
BUILTIN(F_JointGear)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_gear_create", true))
        return;
    PhysicsJoint* j1 = PhysicsJoint_Find(I(args, 2));
    PhysicsJoint* j2 = PhysicsJoint_Find(I(args, 3));
    // Box2D gears can only couple revolute and prismatic joints.
    auto turns = [](const PhysicsJoint* j) { return j->kind == PHYJ_REVOLUTE || j->kind == PHYJ_PRISMATIC; };
    // Each of these cases ends without a report; the script sees only the -1 already in the
    // result. The same joint twice is refused, and so is a joint from another world.
    if (!turns(j1) || !turns(j2) || j1 == j2 || j1->world != s.w || j2->world != s.w)
        return;
    // A negative ratio is accepted and reverses the sense of the coupling; only 0, which couples
    // nothing, is refused.
    const float ratio = F(args, 4);
    if (ratio == 0)
        return Report("physics_joint_gear_create: the ratio cannot be 0");
    b2GearJointDef d;
    // The gear keeps referring to both joints, so in Box2D it has to be destroyed before either of
    // them.
    d.joint1 = j1->joint;
    d.joint2 = j2->joint;
    d.bodyA = s.a->body;
    d.bodyB = s.b->body;
    d.ratio = ratio;
    Finish(result, s, d, PHYJ_GEAR);
}
BUILTIN(F_JointWeld)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_weld_create"))
        return;
    const float frequency = F(args, 5), ratio = F(args, 6);
    if (frequency < 0 || ratio < 0)
        return Report("physics_joint_weld_create: frequency and damping ratio cannot be negative");
    b2WeldJointDef d;
    // Initialize sets the reference angle from how the bodies lie now, and the next statement
    // replaces it with the script's. Swapping the two would lose argument 4; 90 there holds the
    // bodies about 1.5708 radians apart.
    d.Initialize(s.a->body, s.b->body, Metres(args, 2, s.w->scale));
    d.referenceAngle = F(args, 4) * 0.0174533f;
    d.collideConnected = B(args, 7);
    // As for the wheel, the entry must carry the spring values before they are applied, and a
    // joint that was not created is skipped.
    if (PhysicsJoint* e = Finish(result, s, d, PHYJ_WELD)) {
        e->frequency = frequency;
        e->dampingRatio = ratio;
        PhysicsJoint_ApplySpring(e);
    }
}
BUILTIN(F_JointFriction)
{
    JointStart s;
    if (!StartJoint(&s, result, selfObj, otherObj, args, argc, "physics_joint_friction_create"))
        return;
    b2FrictionJointDef d;
    d.Initialize(s.a->body, s.b->body, Metres(args, 2, s.w->scale));
    // Both limits are used as given, without the scale. They are checked before Finish, so a
    // refused joint never enters the table.
    d.maxForce = F(args, 4);
    d.maxTorque = F(args, 5);
    if (d.maxForce < 0 || d.maxTorque < 0)
        return Report("physics_joint_friction_create: the maximum force and torque cannot be negative");
    d.collideConnected = B(args, 6);
    Finish(result, s, d, PHYJ_FRICTION);
}
BUILTIN(F_JointEnableMotor)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // Ids are looked up without asking for the current world, so only an unknown id is refused
    // here.
    PhysicsJoint* e = PhysicsJoint_Find(I(args, 0));
    if (!e)
        return Report(kNoJoint);
    PhysicsJoint_EnableMotor(e, B(args, 1));
}
BUILTIN(F_JointGetValue)
{
    (void)selfObj, (void)otherObj, (void)argc;
    PhysicsJoint* e = PhysicsJoint_Find(I(args, 0));
    if (!e)
        return Report(kNoJoint);
    // Argument 1 selects which value is read; physics_joint_set_value takes its selector in the
    // same place.
    rvalue_set_real(result, PhysicsJoint_GetValue(e, I(args, 1)));
}
BUILTIN(F_JointSetValue)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    PhysicsJoint* e = PhysicsJoint_Find(I(args, 0));
    if (!e)
        return Report(kNoJoint);
    // Argument 1 selects the value and argument 2 is the new number, handed on without any scale
    // or degree conversion here.
    PhysicsJoint_SetValue(e, I(args, 1), F(args, 2));
}
BUILTIN(F_JointDelete)
{
    (void)result, (void)selfObj, (void)otherObj, (void)argc;
    // The answer of the deletion is dropped, so an id that names nothing gives no report here.
    // That can easily happen, since destroying a body removes its joints as well.
    if (CPhysicsWorld* w = WorldOr(kNoWorld))
        PhysicsWorld_DeleteJoint(w, I(args, 0));
}

// Registers every physics builtin in its order (flag 1 but for the friction joint).
void RegisterPhysicsBuiltins()
{
    // Besides the builtins, the phy_ variables need these hooks to reach bodies, so they are
    // installed in the same start-up call.
    PhysicsObject_InstallHooks();
    // The third value is the argument count and has to cover the highest index the function reads:
    // the wheel joint reads up to argument 11 and is registered with 12.
    register_builtin("physics_world_create", F_WorldCreate, 1, 1);
    register_builtin("physics_world_gravity", F_WorldGravity, 2, 1);
    register_builtin("physics_world_update_speed", F_WorldUpdateSpeed, 1, 1);
    register_builtin("physics_world_update_iterations", F_WorldUpdateIterations, 1, 1);
    register_builtin("physics_world_draw_debug", F_WorldDrawDebug, 1, 1);
    register_builtin("physics_pause_enable", F_PauseEnable, 1, 1);
    register_builtin("physics_fixture_create", F_FixtureCreate, 0, 1);
    register_builtin("physics_fixture_set_kinematic", F_FixtureSetKinematic, 1, 1);
    register_builtin("physics_fixture_set_awake", F_FixtureSetAwake, 2, 1);
    // One template serves the five float properties; the second parameter turns on the refusal of
    // negative values.
    register_builtin("physics_fixture_set_density", FixtureFloat<&PhysicsFixture::density, false>, 2, 1);
    register_builtin("physics_fixture_set_restitution", FixtureFloat<&PhysicsFixture::restitution, false>, 2, 1);
    register_builtin("physics_fixture_set_friction", FixtureFloat<&PhysicsFixture::friction, false>, 2, 1);
    register_builtin("physics_fixture_set_collision_group", F_FixtureSetCollisionGroup, 2, 1);
    register_builtin("physics_fixture_set_sensor", F_FixtureSetSensor, 2, 1);
    register_builtin("physics_fixture_set_linear_damping", FixtureFloat<&PhysicsFixture::linearDamping, true>, 2, 1);
    register_builtin("physics_fixture_set_angular_damping", FixtureFloat<&PhysicsFixture::angularDamping, true>, 2, 1);
    register_builtin("physics_fixture_set_circle_shape", F_FixtureSetCircle, 2, 1);
    register_builtin("physics_fixture_set_box_shape", F_FixtureSetBox, 3, 1);
    register_builtin("physics_fixture_set_edge_shape", F_FixtureSetEdge, 5, 1);
    register_builtin("physics_fixture_set_polygon_shape", F_FixtureSetPolygon, 1, 1);
    register_builtin("physics_fixture_set_chain_shape", F_FixtureSetChain, 2, 1);
    register_builtin("physics_fixture_add_point", F_FixtureAddPoint, 3, 1);
    register_builtin("physics_fixture_bind", F_FixtureBind, 2, 1);
    register_builtin("physics_fixture_bind_ext", F_FixtureBindExt, 4, 1);
    register_builtin("physics_fixture_delete", F_FixtureDelete, 1, 1);
    // The template flags are Local and then Impulse, so true, false is the local force. Swapping
    // them would still compile and quietly exchange two builtins.
    register_builtin("physics_apply_force", ApplyAt<false, false>, 4, 1);
    register_builtin("physics_apply_impulse", ApplyAt<false, true>, 4, 1);
    register_builtin("physics_apply_angular_impulse", F_ApplyAngularImpulse, 1, 1);
    register_builtin("physics_apply_local_force", ApplyAt<true, false>, 4, 1);
    register_builtin("physics_apply_local_impulse", ApplyAt<true, true>, 4, 1);
    register_builtin("physics_apply_torque", F_ApplyTorque, 1, 1);
    register_builtin("physics_mass_properties", F_MassProperties, 4, 1);
    register_builtin("physics_draw_debug", F_DrawDebug, 0, 1);
    register_builtin("physics_test_overlap", F_TestOverlap, 4, 1);
    register_builtin("physics_remove_fixture", F_RemoveFixture, 2, 1);
    // The numbers 0, 1 and 2 stand for friction, density and restitution in both the getters and
    // the setters, so the two groups must stay in step.
    register_builtin("physics_get_friction", GetFixtureValue<0>, 1, 1);
    register_builtin("physics_get_density", GetFixtureValue<1>, 1, 1);
    register_builtin("physics_get_restitution", GetFixtureValue<2>, 1, 1);
    register_builtin("physics_set_friction", SetFixtureValue<0>, 2, 1);
    register_builtin("physics_set_density", SetFixtureValue<1>, 2, 1);
    register_builtin("physics_set_restitution", SetFixtureValue<2>, 2, 1);
    register_builtin("physics_joint_distance_create", F_JointDistance, 7, 1);
    register_builtin("physics_joint_rope_create", F_JointRope, 8, 1);
    register_builtin("physics_joint_revolute_create", F_JointRevolute, 11, 1);
    register_builtin("physics_joint_prismatic_create", F_JointPrismatic, 13, 1);
    register_builtin("physics_joint_pulley_create", F_JointPulley, 12, 1);
    register_builtin("physics_joint_wheel_create", F_JointWheel, 12, 1);
    register_builtin("physics_joint_gear_create", F_JointGear, 5, 1);
    register_builtin("physics_joint_weld_create", F_JointWeld, 8, 1);
    register_builtin("physics_joint_friction_create", F_JointFriction, 7, 0);
    register_builtin("physics_joint_enable_motor", F_JointEnableMotor, 2, 1);
    register_builtin("physics_joint_get_value", F_JointGetValue, 2, 1);
    register_builtin("physics_joint_set_value", F_JointSetValue, 3, 1);
    register_builtin("physics_joint_delete", F_JointDelete, 1, 1);
    RegisterPhysicsParticleBuiltins();
}
