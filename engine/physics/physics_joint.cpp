// physics/physics_joint.cpp: the joint table (ids from 1, never reused, across rooms), joint
// deletion, motors and the value kinds scripts read and change. A rope is a distance joint
// whose minimum is 0 and maximum its length; distance, wheel and weld springs keep the
// script's frequency and damping ratio and give the library the stiffness they mean.
#include "core/error.h"
#include "physics/physics_world.h"

#include <cfloat>
#include <cmath>
#include <map>

namespace {
std::map<int32_t, PhysicsJoint*> g_Joints;
int32_t g_LastJointId = 0;

constexpr float kDegrees = 57.2958f;
constexpr float kRadians = 0.0174533f;

// Wakes both bodies of a joint.
void Wake(b2Joint* j)
{
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

// Both limits of a distance joint at one length.
void Rigid(b2DistanceJoint* d, float length)
{
    if (length > d->GetMaxLength()) {
        d->SetMaxLength(length);
        d->SetMinLength(length);
    } else {
        d->SetMinLength(length);
        d->SetMaxLength(length);
    }
}
}  // namespace

// A spring's stiffness and damping from the script's frequency and damping ratio: a distance
// joint with frequency 0 is rigid (its limits at its length), with a frequency a free spring.
void PhysicsJoint_ApplySpring(PhysicsJoint* e)
{
    b2Joint* j = e->joint;
    float stiffness = 0, damping = 0;
    if (e->frequency > 0) {
        if (e->kind == PHYJ_WELD)
            b2AngularStiffness(stiffness, damping, e->frequency, e->dampingRatio, j->GetBodyA(), j->GetBodyB());
        else
            b2LinearStiffness(stiffness, damping, e->frequency, e->dampingRatio, j->GetBodyA(), j->GetBodyB());
    }
    switch (e->kind) {
    case PHYJ_DISTANCE: {
        auto* d = static_cast<b2DistanceJoint*>(j);
        d->SetStiffness(stiffness);
        d->SetDamping(damping);
        if (e->frequency > 0) {
            d->SetMaxLength(FLT_MAX);
            d->SetMinLength(0);
        } else {
            Rigid(d, d->GetLength());
        }
        break;
    }
    case PHYJ_WHEEL:
        static_cast<b2WheelJoint*>(j)->SetStiffness(stiffness);
        static_cast<b2WheelJoint*>(j)->SetDamping(damping);
        break;
    case PHYJ_WELD:
        static_cast<b2WeldJoint*>(j)->SetStiffness(stiffness);
        static_cast<b2WeldJoint*>(j)->SetDamping(damping);
        break;
    default: break;
    }
}

// The entry of an id, or null.
PhysicsJoint* PhysicsJoint_Find(int32_t id)
{
    auto it = g_Joints.find(id);
    return it == g_Joints.end() ? nullptr : it->second;
}

// The entry holding a library joint, or null.
PhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint)
{
    for (auto& [id, e] : g_Joints)
        if (e->joint == joint)
            return e;
    return nullptr;
}

// Makes the joint and enters it under the next id.
PhysicsJoint* PhysicsJoint_Create(CPhysicsWorld* w, const b2JointDef& def, int32_t kind)
{
    if (PhysicsWorld_Locked(w, "physics joint"))
        return nullptr;
    auto* e = new PhysicsJoint{w, w->world->CreateJoint(&def), ++g_LastJointId, kind, 0, 0};
    g_Joints[e->id] = e;
    return e;
}

// Deletes a joint; gear joints built on it go first (the library would keep using it).
bool PhysicsWorld_DeleteJoint(CPhysicsWorld* w, int32_t id)
{
    PhysicsJoint* e = PhysicsJoint_Find(id);
    if (!e || e->world != w || PhysicsWorld_Locked(w, "physics_joint_delete"))
        return false;
    if (e->kind == PHYJ_REVOLUTE || e->kind == PHYJ_PRISMATIC)
        for (bool again = true; again;) {
            again = false;
            for (auto& [gid, g] : g_Joints)
                if (g->kind == PHYJ_GEAR) {
                    auto* gear = static_cast<b2GearJoint*>(g->joint);
                    if (gear->GetJoint1() == e->joint || gear->GetJoint2() == e->joint) {
                        PhysicsWorld_DeleteJoint(w, gid);
                        again = true;
                        break;
                    }
                }
        }
    g_Joints.erase(id);
    w->world->DestroyJoint(e->joint);
    delete e;
    return true;
}

// Forgets every joint of a world that is going away (the world destroys them).
void PhysicsJoint_ForgetWorld(CPhysicsWorld* w)
{
    for (auto it = g_Joints.begin(); it != g_Joints.end();) {
        if (it->second->world == w) {
            delete it->second;
            it = g_Joints.erase(it);
        } else {
            ++it;
        }
    }
}

// Motor on or off for revolute, prismatic and wheel joints.
void PhysicsJoint_EnableMotor(PhysicsJoint* e, bool on)
{
    b2Joint* j = e->joint;
    switch (e->kind) {
    case PHYJ_REVOLUTE: Wake(j), static_cast<b2RevoluteJoint*>(j)->EnableMotor(on); break;
    case PHYJ_PRISMATIC: Wake(j), static_cast<b2PrismaticJoint*>(j)->EnableMotor(on); break;
    case PHYJ_WHEEL: Wake(j), static_cast<b2WheelJoint*>(j)->EnableMotor(on); break;
    default: break;
    }
}

// One value kind of a joint (0 for pairs that do not apply).
double PhysicsJoint_GetValue(PhysicsJoint* e, int32_t kind)
{
    b2Joint* j = e->joint;
    const float s = e->world->scale;
    const float invDt = e->world->updateSpeed > 0 ? float(e->world->updateSpeed) : 0;
    auto* rev = e->kind == PHYJ_REVOLUTE ? static_cast<b2RevoluteJoint*>(j) : nullptr;
    auto* pri = e->kind == PHYJ_PRISMATIC ? static_cast<b2PrismaticJoint*>(j) : nullptr;
    auto* whe = e->kind == PHYJ_WHEEL ? static_cast<b2WheelJoint*>(j) : nullptr;
    auto* dis = e->kind == PHYJ_DISTANCE || e->kind == PHYJ_ROPE ? static_cast<b2DistanceJoint*>(j) : nullptr;
    const bool spring = e->kind == PHYJ_DISTANCE || e->kind == PHYJ_WHEEL || e->kind == PHYJ_WELD;
    switch (kind) {
    case 0: return j->GetAnchorA().x / s;
    case 1: return j->GetAnchorA().y / s;
    case 2: return j->GetAnchorB().x / s;
    case 3: return j->GetAnchorB().y / s;
    case 4: return j->GetReactionForce(invDt).x;
    case 5: return j->GetReactionForce(invDt).y;
    case 6: return j->GetReactionTorque(invDt);
    case 7: return rev ? rev->GetMotorSpeed() : pri ? pri->GetMotorSpeed() : whe ? whe->GetMotorSpeed() : 0;
    case 8:
        if (rev)
            return rev->GetJointAngle();
        return e->kind == PHYJ_WELD ? static_cast<b2WeldJoint*>(j)->GetReferenceAngle() : 0;
    case 9: return rev ? rev->GetMotorTorque(invDt) : whe ? whe->GetMotorTorque(invDt) : 0;
    case 10: return rev ? rev->GetMaxMotorTorque() : whe ? whe->GetMaxMotorTorque() : 0;
    case 11: return pri ? pri->GetJointTranslation() / s : whe ? whe->GetJointTranslation() / s : 0;
    case 12: return pri ? pri->GetJointSpeed() : whe ? whe->GetJointLinearSpeed() : 0;
    case 13: return pri ? pri->GetMotorForce(invDt) : 0;
    case 14: return pri ? pri->GetMaxMotorForce() : 0;
    case 15:
        if (e->kind == PHYJ_DISTANCE)
            return dis->GetLength() / s;
        return e->kind == PHYJ_PULLEY ? static_cast<b2PulleyJoint*>(j)->GetLengthA() / s : 0;
    case 16: return e->kind == PHYJ_PULLEY ? static_cast<b2PulleyJoint*>(j)->GetLengthB() / s : 0;
    case 17: return spring ? e->dampingRatio : 0;
    case 18: return spring ? e->frequency : 0;
    case 19: return rev ? rev->GetLowerLimit() * kDegrees : 0;
    case 20: return rev ? rev->GetUpperLimit() * kDegrees : 0;
    case 21: return rev && rev->IsLimitEnabled() ? 1 : 0;
    case 22: return e->kind == PHYJ_ROPE ? dis->GetMaxLength() / s : 0;
    case 23: return e->kind == PHYJ_FRICTION ? static_cast<b2FrictionJoint*>(j)->GetMaxTorque() : 0;
    case 24: return e->kind == PHYJ_FRICTION ? static_cast<b2FrictionJoint*>(j)->GetMaxForce() : 0;
    default: return 0;
    }
}

// Changes one value kind (pairs that do not apply do nothing); values the library would stop
// on (non-finite, limits crossed, negative friction forces) are refused with a runtime error.
void PhysicsJoint_SetValue(PhysicsJoint* e, int32_t kind, float value)
{
    if (!std::isfinite(value)) {
        runtime_error("physics_joint_set_value: the value must be a finite number", false);
        return;
    }
    b2Joint* j = e->joint;
    auto* rev = e->kind == PHYJ_REVOLUTE ? static_cast<b2RevoluteJoint*>(j) : nullptr;
    const bool spring = e->kind == PHYJ_DISTANCE || e->kind == PHYJ_WHEEL || e->kind == PHYJ_WELD;
    switch (kind) {
    case 7:
        if (rev)
            Wake(j), rev->SetMotorSpeed(value);
        else if (e->kind == PHYJ_PRISMATIC)
            Wake(j), static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(value);
        else if (e->kind == PHYJ_WHEEL)
            Wake(j), static_cast<b2WheelJoint*>(j)->SetMotorSpeed(value);
        break;
    case 10:
        if (rev)
            rev->SetMaxMotorTorque(value);
        else if (e->kind == PHYJ_WHEEL)
            static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(value);
        break;
    case 14:
        if (e->kind == PHYJ_PRISMATIC)
            static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(value);
        break;
    case 15:
        if (e->kind == PHYJ_DISTANCE) {
            auto* d = static_cast<b2DistanceJoint*>(j);
            d->SetLength(value);
            if (e->frequency <= 0)
                Rigid(d, d->GetLength());
        }
        break;
    case 17:
    case 18:
        if (!spring)
            break;
        if (value < 0) {
            runtime_error("physics_joint_set_value: frequency and damping ratio cannot be negative", false);
            return;
        }
        (kind == 17 ? e->dampingRatio : e->frequency) = value;
        PhysicsJoint_ApplySpring(e);
        break;
    case 19:
    case 20:
        if (rev) {
            const float lower = kind == 19 ? value * kRadians : rev->GetLowerLimit();
            const float upper = kind == 20 ? value * kRadians : rev->GetUpperLimit();
            if (lower > upper) {
                runtime_error("physics_joint_set_value: the lower angle limit is above the upper one", false);
                return;
            }
            rev->SetLimits(lower, upper);
        }
        break;
    case 21:
        if (rev)
            rev->EnableLimit(value > 0.5f);
        break;
    case 22:
        if (e->kind == PHYJ_ROPE) {
            auto* d = static_cast<b2DistanceJoint*>(j);
            d->SetMaxLength(value);
            d->SetLength(d->GetMaxLength());
        }
        break;
    case 23:
    case 24:
        if (e->kind != PHYJ_FRICTION)
            break;
        if (value < 0) {
            runtime_error("physics_joint_set_value: a friction joint's maximum force or torque cannot be negative",
                          false);
            return;
        }
        if (kind == 23)
            static_cast<b2FrictionJoint*>(j)->SetMaxTorque(value);
        else
            static_cast<b2FrictionJoint*>(j)->SetMaxForce(value);
        break;
    default: break;
    }
}
