// object/builtin_vars_physics.cpp: the phy_ builtin variables over an instance's physics body:
// pixels, degrees and pixels per step in scripts, metres, radians and metres per second in the
// world. An instance without a body reads undefined; writes need the body (and, for positions
// and velocities, the room's world) or end in a fatal error.
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "object/builtin_vars.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "object/physics_services.h"

#include <cmath>

// Gives scripts access to an instance's physics body through a table of function pointers, so this
// code needs no knowledge of the body's type. The table starts with all pointers null, and the
// helpers Body, World and Speed turn a missing pointer into a missing body, a missing world or a
// default speed. Reads go through Get, which collects body and world and lets Answer choose
// between a number and undefined. Writes go through Set, which must pass CanSet before it touches
// the body. Each variable is one instantiation of these templates, chosen by a Kind value at
// registration.
PhysicsBodyHooks g_PhysicsBodyHooks{};

namespace {
constexpr double kDegrees = 57.295776;

// The instance of an access, or null.
CInstance* Inst(QXObjectBase* o) { return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr; }

// The current room's world, or null.
void* World() { return g_PhysicsBodyHooks.currentWorld ? g_PhysicsBodyHooks.currentWorld() : nullptr; }

// The body of an instance when the physics layer can reach it, else null.
void* Body(QXObjectBase* o)
{
    CInstance* i = Inst(o);
    // Both get and set must be installed for a body to count as reachable. Field and the setter
    // lambda rely on this and call the pointers without testing them.
    return i && i->i_physics && g_PhysicsBodyHooks.get && g_PhysicsBodyHooks.set ? i->i_physics : nullptr;
}

// Metres per pixel of the current world.
double Scale(void* world) { return double(Physics_WorldScale(world)); }

// The game speed the per-step speeds use.
double Speed()
{
    const double s = g_PhysicsBodyHooks.gameSpeed ? g_PhysicsBodyHooks.gameSpeed() : 30.0;
    // Speeds are divided by this result, so it must stay above zero. A reported speed of 0 or less
    // falls back to 30, as does a missing hook.
    return s > 0 ? s : 30.0;
}

// A body field.
double Field(void* body, int32_t f) { return g_PhysicsBodyHooks.get(body, f); }

// A getter's answer: the value, or undefined when what it needs is missing.
bool Answer(RValue* r, bool available, double value)
{
    // The return value is true in both cases: a missing body is a successful read of undefined,
    // not a failed access. This holds for a base that is not an instance as well.
    if (available)
        rvalue_set_real(r, value);
    else
        rvalue_set_undefined(r);
    return true;
}

// The setter checks in order: the world (when needed), then the body.
bool CanSet(QXObjectBase* o, bool needsWorld)
{
    // When both world and body are missing, only the world is reported, because this test returns
    // first.
    if (needsWorld && !World()) {
        Error_Formatted("%s", "Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    if (!Body(o)) {
        // Body also returns null when the object is not an instance, so the instance is tested
        // again before its object index is used for the name.
        CInstance* i = Inst(o);
        Error_Formatted("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
                        i ? Object_GetName(i->i_objindex) : "<unknown_object>");
        return false;
    }
    return true;
}

// Which getter a variable is.
enum Kind : int32_t {
    // These values only select a case in Get and Set. They are not variable ids, which depend on
    // the order of registration.
    K_ROTATION, K_POS_X, K_POS_Y, K_ANG_VEL, K_LIN_X, K_LIN_Y, K_SPEED_X, K_SPEED_Y, K_ANG_DAMP, K_LIN_DAMP,
    K_BULLET, K_FIXED, K_ACTIVE, K_MASS, K_INERTIA, K_COM_X, K_COM_Y, K_SPEED, K_DYNAMIC, K_KINEMATIC,
    K_SLEEPING, K_PREV_X, K_PREV_Y,
};

// Reads one variable.
template <int K>
bool Get(QXObjectBase* o, int32_t, RValue* r)
{
    void* body = Body(o);
    void* world = World();
    const bool both = body && world;
    // The 1 only keeps k defined when there is no world; the cases that divide by k first require
    // both body and world.
    const double k = world ? Scale(world) : 1;
    switch (K) {
    // Arguments are evaluated before Answer runs, so its availability flag cannot prevent the
    // read. The conditional in each case does that, and dropping it would pass a null body to the
    // hook. One radian reads as about 57.2958 degrees.
    case K_ROTATION: return Answer(r, body, body ? float(Field(body, PHYB_ANGLE) * kDegrees) : 0);
    // Dividing by metres per pixel gives pixels: at 0.1 metres per pixel, a body at 5 metres reads
    // 50.
    case K_POS_X: return Answer(r, both, both ? Field(body, PHYB_X) / k : 0);
    case K_POS_Y: return Answer(r, both, both ? Field(body, PHYB_Y) / k : 0);
    case K_ANG_VEL: return Answer(r, body, body ? float(Field(body, PHYB_ANGULAR_VELOCITY) * kDegrees) : 0);
    case K_LIN_X: return Answer(r, both, both ? Field(body, PHYB_VX) / k : 0);
    case K_LIN_Y: return Answer(r, both, both ? Field(body, PHYB_VY) / k : 0);
    // Dividing by the game speed turns pixels per second into pixels per step. At 0.1 metres per
    // pixel and 30 steps per second, 6 metres per second is 60 pixels per second, or 2 per step.
    case K_SPEED_X: return Answer(r, both, both ? Field(body, PHYB_VX) / k / Speed() : 0);
    case K_SPEED_Y: return Answer(r, both, both ? Field(body, PHYB_VY) / k / Speed() : 0);
    case K_ANG_DAMP: return Answer(r, body, body ? Field(body, PHYB_ANGULAR_DAMPING) : 0);
    case K_LIN_DAMP: return Answer(r, body, body ? Field(body, PHYB_LINEAR_DAMPING) : 0);
    case K_BULLET: return Answer(r, body, body ? Field(body, PHYB_BULLET) : 0);
    case K_FIXED: return Answer(r, body, body ? Field(body, PHYB_FIXED_ROTATION) : 0);
    case K_ACTIVE: return Answer(r, body, body ? Field(body, PHYB_ACTIVE) : 0);
    case K_MASS: return Answer(r, body, body ? Field(body, PHYB_MASS) : 0);
    case K_INERTIA: return Answer(r, body, body ? Field(body, PHYB_INERTIA) : 0);
    case K_COM_X: return Answer(r, both, both ? Field(body, PHYB_COM_X) / k : 0);
    case K_COM_Y: return Answer(r, both, both ? Field(body, PHYB_COM_Y) / k : 0);
    case K_SPEED: {
        const double sx = both ? Field(body, PHYB_VX) / k / Speed() : 0;
        const double sy = both ? Field(body, PHYB_VY) / k / Speed() : 0;
        // The length of the per-step velocity, so components of 3 and -4 read as 5. The sign is
        // lost, and the variable is registered without a setter.
        return Answer(r, both, std::sqrt(sx * sx + sy * sy));
    }
    case K_DYNAMIC: return Answer(r, body, body && Field(body, PHYB_DYNAMIC) != 0 ? 1 : 0);
    case K_KINEMATIC: return Answer(r, body, body && Field(body, PHYB_KINEMATIC) != 0 ? 1 : 0);
    // The hook reports whether the body is awake, so the test is inverted: an awake value of 0
    // reads as 1.
    case K_SLEEPING: return Answer(r, body, body && Field(body, PHYB_AWAKE) == 0 ? 1 : 0);
    case K_PREV_X: return Answer(r, both, both ? Field(body, PHYB_PREVIOUS_X) / k : 0);
    case K_PREV_Y: return Answer(r, both, both ? Field(body, PHYB_PREVIOUS_Y) / k : 0);
    default: return Answer(r, false, 0);
    }
}

// Writes one variable.
template <int K>
bool Set(QXObjectBase* o, int32_t, RValue* v)
{
    // Only conversions that use the world scale need a world. Damping and the on/off flags can be
    // written with just a body.
    const bool needsWorld = K == K_POS_X || K == K_POS_Y || K == K_LIN_X || K == K_LIN_Y || K == K_SPEED_X ||
                            K == K_SPEED_Y;
    // Everything below depends on this check: after it the body is not null, and the world is
    // present whenever its scale is read.
    if (!CanSet(o, needsWorld))
        return false;
    void* body = Body(o);
    const double value = double(float(rvalue_real(v)));
    const double k = needsWorld ? Scale(World()) : 1;
    auto set = [body](int32_t f, double x) { g_PhysicsBodyHooks.set(body, f, x); };
    switch (K) {
    case K_ROTATION: set(PHYB_ANGLE, value); break;
    case K_POS_X: set(PHYB_X, value * k); break;
    case K_POS_Y: set(PHYB_Y, value * k); break;
    case K_ANG_VEL: set(PHYB_ANGULAR_VELOCITY, value); break;
    case K_LIN_X: set(PHYB_VX, value * k); break;
    case K_LIN_Y: set(PHYB_VY, value * k); break;
    // The inverse of the getter: 2 pixels per step at 0.1 metres per pixel and 30 steps per second
    // stores 6 metres per second.
    case K_SPEED_X: set(PHYB_VX, value * k * Speed()); break;
    case K_SPEED_Y: set(PHYB_VY, value * k * Speed()); break;
    case K_ANG_DAMP: set(PHYB_ANGULAR_DAMPING, value); break;
    case K_LIN_DAMP: set(PHYB_LINEAR_DAMPING, value); break;
    // The comparison is strict, so exactly 0.5 switches the flag off, as does any negative number.
    // It uses the value before narrowing to float.
    case K_BULLET: set(PHYB_BULLET, rvalue_real(v) > 0.5 ? 1 : 0); break;
    case K_FIXED: set(PHYB_FIXED_ROTATION, rvalue_real(v) > 0.5 ? 1 : 0); break;
    case K_ACTIVE: set(PHYB_ACTIVE, rvalue_real(v) > 0.5 ? 1 : 0); break;
    // Reached only by kinds without a write case, such as K_MASS, which are registered with a null
    // setter.
    default: return false;
    }
    return true;
}

// The contacts of the collision being handled (they need the world only).
bool Get_CollisionPoints(QXObjectBase* o, int32_t, RValue* r)
{
    void* world = World();
    // A world without a contactCount hook reads 0, while no world at all reads undefined.
    if (!world || !g_PhysicsBodyHooks.contactCount)
        return Answer(r, world != nullptr, 0);
    return Answer(r, true, g_PhysicsBodyHooks.contactCount(world, Inst(o)));
}
// The two flags are fixed at compile time: Normal is passed on to the hook to choose what is
// fetched, and Y picks the coordinate to return.
template <bool Normal, bool Y>
bool Get_Contact(QXObjectBase* o, int32_t n, RValue* r)
{
    void* world = World();
    if (!world)
        return Answer(r, false, 0);
    double x = 0, y = 0;
    // The element number n goes to the hook unchanged. One call fills both coordinates, so reading
    // x and y of the same contact from a script makes two calls.
    if (g_PhysicsBodyHooks.contact && g_PhysicsBodyHooks.contact(world, Inst(o), n, Normal, &x, &y))
        rvalue_set_real(r, Y ? y : x);
    return true;
}
}  // namespace

// Registers the phy_ variables.
void RegisterPhysicsVariables()
{
    // The order of these calls is part of the id numbering, because they run in the middle of the
    // instance list. A new name added here moves the ids of the variables registered afterwards.
    Variable_RegisterBuiltin("phy_rotation", Get<K_ROTATION>, Set<K_ROTATION>);
    Variable_RegisterBuiltin("phy_position_x", Get<K_POS_X>, Set<K_POS_X>);
    Variable_RegisterBuiltin("phy_position_y", Get<K_POS_Y>, Set<K_POS_Y>);
    Variable_RegisterBuiltin("phy_angular_velocity", Get<K_ANG_VEL>, Set<K_ANG_VEL>);
    Variable_RegisterBuiltin("phy_linear_velocity_x", Get<K_LIN_X>, Set<K_LIN_X>);
    Variable_RegisterBuiltin("phy_linear_velocity_y", Get<K_LIN_Y>, Set<K_LIN_Y>);
    Variable_RegisterBuiltin("phy_speed_x", Get<K_SPEED_X>, Set<K_SPEED_X>);
    Variable_RegisterBuiltin("phy_speed_y", Get<K_SPEED_Y>, Set<K_SPEED_Y>);
    Variable_RegisterBuiltin("phy_angular_damping", Get<K_ANG_DAMP>, Set<K_ANG_DAMP>);
    Variable_RegisterBuiltin("phy_linear_damping", Get<K_LIN_DAMP>, Set<K_LIN_DAMP>);
    Variable_RegisterBuiltin("phy_bullet", Get<K_BULLET>, Set<K_BULLET>);
    Variable_RegisterBuiltin("phy_fixed_rotation", Get<K_FIXED>, Set<K_FIXED>);
    Variable_RegisterBuiltin("phy_active", Get<K_ACTIVE>, Set<K_ACTIVE>);
    // From here on the setter is null; the variables above this line can be written.
    Variable_RegisterBuiltin("phy_mass", Get<K_MASS>, nullptr);
    Variable_RegisterBuiltin("phy_inertia", Get<K_INERTIA>, nullptr);
    Variable_RegisterBuiltin("phy_com_x", Get<K_COM_X>, nullptr);
    Variable_RegisterBuiltin("phy_com_y", Get<K_COM_Y>, nullptr);
    Variable_RegisterBuiltin("phy_speed", Get<K_SPEED>, nullptr);
    Variable_RegisterBuiltin("phy_dynamic", Get<K_DYNAMIC>, nullptr);
    Variable_RegisterBuiltin("phy_kinematic", Get<K_KINEMATIC>, nullptr);
    Variable_RegisterBuiltin("phy_sleeping", Get<K_SLEEPING>, nullptr);
    Variable_RegisterBuiltin("phy_position_xprevious", Get<K_PREV_X>, nullptr);
    Variable_RegisterBuiltin("phy_position_yprevious", Get<K_PREV_Y>, nullptr);
    Variable_RegisterBuiltin("phy_collision_points", Get_CollisionPoints, nullptr);
    Variable_RegisterBuiltin("phy_collision_x", Get_Contact<false, false>, nullptr);
    Variable_RegisterBuiltin("phy_collision_y", Get_Contact<false, true>, nullptr);
    Variable_RegisterBuiltin("phy_col_normal_x", Get_Contact<true, false>, nullptr);
    Variable_RegisterBuiltin("phy_col_normal_y", Get_Contact<true, true>, nullptr);
}
