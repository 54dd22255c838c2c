// physics/physics_particle_builtins.cpp: the physics_particle_* builtins over the current
// room's particle layer: pixels, degrees and engine colours in, metres, radians and colour bytes
// in the layer. Each first needs the room's world (else a runtime error naming the builtin and
// the default result); bad indexes and group numbers are ignored or give 0.
#include "physics/physics_particle_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "ds/ds_handles.h"
#include "ds/ds_list.h"
#include "io/buffer_table.h"
#include "physics/physics_particles.h"
#include "physics/physics_world.h"

#include <cmath>
#include <cstdio>
#include <string>

// Script-facing functions over the particle layer of the current physics world. Each fetches that
// layer first, converts its arguments with the world's scale, then edits the layer directly or
// hands over to a PhysicsParticles_ function. Building a group spans several calls that share one
// definition stored in the layer: begin fills in the settings, a circle, box or polygon call picks
// the shape, add_point gathers polygon corners, and end turns the result into a group. Queries and
// settings are templates, so one body serves several builtins. The registration function at the
// bottom ties script names to these functions.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)

namespace {
// The two factors are used with a minus sign for a group's angle and with a plus sign for angular
// velocity, on the way in and on the way out. A change of sign in one direction needs the same
// change in the other.
constexpr float kIn = 0.017453292f;   // degrees to radians
constexpr float kOut = 57.295776f;    // radians to degrees
constexpr char kNoWorld[] = "The current room does not have a physics world representation";

int32_t I(RValue* a, int k) { return arg_int32(a, k); }
uint32_t U(RValue* a, int k) { return arg_uint32(a, k); }
float F(RValue* a, int k) { return arg_float(a, k); }

// The current world's layer, or null after the no-world report ("name() ..." when named).
PhysicsParticles* Layer(const char* name)
{
    CPhysicsWorld* w = PhysicsWorld_Current();
    if (w)
        return w->particles;
    if (name) {
        // With a name the text reads, for example, "physics_particle_count() The current room does
        // not have a physics world representation". The string must outlive the call that takes
        // its c_str(), hence the local variable.
        const std::string text = std::string(name) + "() " + kNoWorld;
        runtime_error(text.c_str(), false);
    } else {
        runtime_error(kNoWorld, false);
    }
    return nullptr;
}

// The same for a builtin with a number result (-1 without a world).
PhysicsParticles* LayerOr(RValue* result, const char* name)
{
    // The result is set before the lookup, so a caller can simply return on a null layer, or on a
    // later refused argument, and the script still gets -1. Callers overwrite it once they have a
    // value.
    rvalue_set_real(result, -1);
    return Layer(name);
}

// Whether the float arguments from..to-1 are finite; reports the first that is not.
bool Finite(RValue* a, int from, int to, const char* name)
{
    // The range is half open: Finite(args, 1, 5, ...) tests arguments 1, 2, 3 and 4. The number in
    // the message counts from 0, so "argument 1" is the script's second argument.
    for (int k = from; k < to; k++)
        if (!std::isfinite(arg_real(a, k))) {
            char text[200];
            std::snprintf(text, sizeof text, "%s: argument %d must be a finite number", name, k);
            runtime_error(text, false);
            return false;
        }
    return true;
}

// Colour bytes of an engine colour and an alpha in 0..1 (alpha clamped).
void Colour(uint8_t out[4], int32_t colour, float alpha)
{
    // Red sits in the lowest byte of the engine colour. For 0x0080FF the bytes come out as 255,
    // 128, 0.
    out[0] = uint8_t(colour & 0xFF);
    out[1] = uint8_t((colour >> 8) & 0xFF);
    out[2] = uint8_t((colour >> 16) & 0xFF);
    // The clamp comes before the cast because converting a float outside the byte's range is
    // undefined. An alpha of 0.5 gives 127.5, cut to 127; 2 gives 255, -1 gives 0, and NaN or
    // either infinity gives 0.
    const float a = std::isfinite(alpha) ? std::fmin(std::fmax(alpha * 255, 0.0f), 255.0f) : 0;
    out[3] = uint8_t(a);
}

// Metres per pixel: positions, sizes and linear velocities are multiplied by it on the way in and
// divided by it on the way out.
float Scale(const PhysicsParticles* p) { return p->world->scale; }

// The group argument's group, or null.
PhysicsParticleGroup* GroupArg(PhysicsParticles* p, RValue* a, int k) { return PhysicsParticles_Group(p, I(a, k)); }
}  // namespace

// Adds one particle and returns what PhysicsParticles_Add gives. Position and velocity (arguments
// 1 to 4) must be finite, otherwise nothing is added and the result stays -1. The alpha in
// argument 6 is left out of that check because Colour copes with any value.
BUILTIN(F_Create)
{
    PhysicsParticles* p = LayerOr(result, "physics_particle_create");
    if (!p || !Finite(args, 1, 5, "physics_particle_create"))
        return;
    const float s = Scale(p);
    uint8_t c[4];
    Colour(c, I(args, 5), F(args, 6));
    rvalue_set_real(result, PhysicsParticles_Add(p, U(args, 0), b2Vec2(F(args, 1) * s, F(args, 2) * s),
                                                 b2Vec2(F(args, 3) * s, F(args, 4) * s), c, I(args, 7)));
}
BUILTIN(F_Delete)
{
    PhysicsParticles* p = Layer("physics_particle_delete");
    const int32_t k = I(args, 0);
    // The particle is only marked here and keeps its place in the vector, so this call does not
    // shift the indexes of the others.
    if (p && k >= 0 && k < int32_t(p->particles.size()))
        p->particles[size_t(k)].flags |= PHYP_ZOMBIE;
}
BUILTIN(F_DeleteCircle)
{
    PhysicsParticles* p = Layer("physics_particle_delete_region_circle");
    if (!p || !Finite(args, 0, 3, "physics_particle_delete_region_circle"))
        return;
    b2CircleShape c;
    // A negative radius counts as its absolute value. The shape's own centre stays at the origin;
    // the transform carries the position.
    c.m_radius = std::fabs(F(args, 2) * Scale(p));
    PhysicsParticles_DeleteInShape(p, c, b2Transform(b2Vec2(F(args, 0) * Scale(p), F(args, 1) * Scale(p)), b2Rot(0)));
}
BUILTIN(F_DeleteBox)
{
    PhysicsParticles* p = Layer("physics_particle_delete_region_box");
    if (!p || !Finite(args, 0, 4, "physics_particle_delete_region_box"))
        return;
    b2PolygonShape box;
    // SetAsBox takes half extents, so arguments 2 and 3 are half the width and height: with 10 and
    // 5 the region is 20 by 10 pixels, centred on the given point.
    box.SetAsBox(std::fabs(F(args, 2) * Scale(p)), std::fabs(F(args, 3) * Scale(p)));
    PhysicsParticles_DeleteInShape(p, box, b2Transform(b2Vec2(F(args, 0) * Scale(p), F(args, 1) * Scale(p)), b2Rot(0)));
}
// Deletes the particles inside a polygon whose corners come from a ds_list as x, y, x, y and so
// on. A missing or empty list, a non-finite coordinate or a degenerate outline makes the call do
// nothing, without an error message.
BUILTIN(F_DeletePoly)
{
    PhysicsParticles* p = Layer("physics_particle_delete_region_poly");
    if (!p)
        return;
    CDS_List* list = GetDsList(I(args, 0));
    if (!list || list->Size() < 1)
        return;
    b2Vec2 v[b2_maxPolygonVertices];
    int32_t n = 0;
    // The k + 1 test drops an unpaired last value: a list of 7 values gives 3 corners. Corners
    // beyond b2_maxPolygonVertices are ignored, which keeps the writes inside v.
    for (int32_t k = 0; k + 1 < list->Size() && n < b2_maxPolygonVertices; k += 2) {
        const double x = rvalue_real(list->Get(k)), y = rvalue_real(list->Get(k + 1));
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        v[n++].Set(float(x) * Scale(p), float(y) * Scale(p));
    }
    float area = 0;
    // Shoelace sum, which is twice the signed area; the modulo joins the last corner back to the
    // first. A square of 1 by 1 metre gives 2 or -2 depending on its winding. With no corners the
    // body never runs, so there is no modulo by zero.
    for (int32_t k = 0; k < n; k++)
        area += v[k].x * v[(k + 1) % n].y - v[(k + 1) % n].x * v[k].y;
    // The absolute value accepts either winding. The comparison is written as a negated "greater
    // than" so that a NaN sum is refused as well, which a plain "less than or equal" would let
    // through.
    if (n < 3 || !(std::fabs(area) > 100 * b2_epsilon))
        return;  // no region (the library would stop on such a polygon)
    b2PolygonShape poly;
    poly.Set(v, n);
    PhysicsParticles_DeleteInShape(p, poly, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}
BUILTIN(F_SetFlags)
{
    PhysicsParticles* p = Layer(nullptr);
    const int32_t k = I(args, 0);
    if (p && k >= 0 && k < int32_t(p->particles.size()))
        p->particles[size_t(k)].flags = U(args, 1);
}
BUILTIN(F_SetCategoryFlags)
{
    PhysicsParticles* p = Layer(nullptr);
    if (!p)
        return;
    const int32_t category = I(args, 0);
    // Category 0 is a wildcard that matches every particle, so particles stored with category 0
    // cannot be addressed on their own.
    for (PhysicsParticle& q : p->particles)
        if (category == 0 || q.category == category)
            q.flags = U(args, 1);
}
BUILTIN(F_SetGroupFlags)
{
    if (PhysicsParticles* p = Layer(nullptr))
        if (PhysicsParticleGroup* g = GroupArg(p, args, 0))
            g->groupFlags = U(args, 1);
}
BUILTIN(F_GetGroupFlags)
{
    PhysicsParticles* p = LayerOr(result, nullptr);
    if (!p)
        return;
    PhysicsParticleGroup* g = GroupArg(p, args, 0);
    // An empty group slot gives 0, the same answer as a group with no flags set; -1 is left for a
    // missing world.
    rvalue_set_real(result, g ? g->groupFlags : 0);
}
// Starts a group by overwriting the settings in the layer's shared definition. No particles are
// made yet, and the shape and gathered corners are left as they are; the shape builtins replace
// those.
BUILTIN(F_GroupBegin)
{
    PhysicsParticles* p = Layer("physics_particle_group_begin");
    // Arguments 2 to 7 and 10 are the floats that go into the definition unchanged in kind.
    // Argument 9, the alpha, is skipped because Colour handles a non-finite one. The check runs
    // before the first write, so a refused call leaves the definition as it was.
    if (!p || !Finite(args, 2, 8, "physics_particle_group_begin") || !Finite(args, 10, 11, "physics_particle_group_begin"))
        return;
    PhysicsParticleGroupDef& d = p->def;
    const float s = Scale(p);
    d.flags = U(args, 0);
    d.groupFlags = U(args, 1);
    d.position.Set(F(args, 2) * s, F(args, 3) * s);
    // The angle changes sign, so 90 degrees is stored as about -1.5708 radians; GQ_ANGLE negates
    // it again when read. The angular velocity below keeps its sign, as it does in GQ_AV.
    d.angle = F(args, 4) * -kIn;
    d.linearVelocity.Set(F(args, 5) * s, F(args, 6) * s);
    d.angularVelocity = F(args, 7) * kIn;
    Colour(d.colour, I(args, 8), F(args, 9));
    d.strength = F(args, 10);
    d.destroyAutomatically = true;
    d.category = I(args, 11);
}
BUILTIN(F_GroupCircle)
{
    PhysicsParticles* p = Layer("physics_particle_group_circle");
    if (!p || !Finite(args, 0, 1, "physics_particle_group_circle"))
        return;
    auto* c = new b2CircleShape();
    c->m_radius = std::fabs(F(args, 0) * Scale(p));
    // The definition owns its shape through a raw pointer, so the previous one is freed before the
    // new one is stored. Each shape builtin must do this, or repeated calls would leak.
    delete p->def.shape;
    p->def.shape = c;
    // Corners gathered for an earlier polygon are discarded, so they cannot be mixed with this
    // shape.
    p->def.polygonCount = 0;
}
BUILTIN(F_GroupBox)
{
    PhysicsParticles* p = Layer("physics_particle_group_box");
    if (!p || !Finite(args, 0, 2, "physics_particle_group_box"))
        return;
    // A zero size is taken as 1 pixel before scaling, so a zero argument does not give a flat box.
    // As with the region delete, these are half extents: 8 and 0 make a box 16 pixels wide and 2
    // high.
    const float w = F(args, 0) == 0 ? 1 : F(args, 0), h = F(args, 1) == 0 ? 1 : F(args, 1);
    auto* box = new b2PolygonShape();
    box->SetAsBox(std::fabs(w * Scale(p)), std::fabs(h * Scale(p)));
    delete p->def.shape;
    p->def.shape = box;
    p->def.polygonCount = 0;
}
BUILTIN(F_GroupPolygon)
{
    PhysicsParticles* p = Layer("physics_particle_group_polygon");
    if (!p)
        return;
    delete p->def.shape;
    // The new polygon is empty (m_count 0), which is how F_GroupAddPoint recognises that it may
    // take corners. The corners go to the definition's own array, not into this shape.
    p->def.shape = new b2PolygonShape();
    p->def.polygonCount = 0;
}
BUILTIN(F_GroupAddPoint)
{
    PhysicsParticles* p = Layer("physics_particle_group_add_point");
    if (!p || !Finite(args, 0, 2, "physics_particle_group_add_point"))
        return;
    PhysicsParticleGroupDef& d = p->def;
    // A box is also of type e_polygon, so the type alone is not enough: after F_GroupBox the shape
    // has 4 vertices and polygonCount is 0, and the last condition refuses the point. After
    // F_GroupPolygon m_count is 0 and the point is taken. Points beyond b2_maxPolygonVertices, or
    // without a polygon shape, are dropped silently.
    if (d.shape && d.shape->GetType() == b2Shape::e_polygon && d.polygonCount < b2_maxPolygonVertices &&
        (d.polygonCount > 0 || static_cast<b2PolygonShape*>(d.shape)->m_count == 0))
        d.polygon[d.polygonCount++].Set(F(args, 0) * Scale(p), F(args, 1) * Scale(p));
}
BUILTIN(F_GroupEnd)
{
    PhysicsParticles* p = LayerOr(result, "physics_particle_group_end");
    // Takes no arguments of its own: what to build is whatever the begin, shape and point calls
    // left in the layer's definition.
    if (p)
        rvalue_set_real(result, PhysicsParticles_EndGroup(p));
}
BUILTIN(F_GroupJoin)
{
    if (PhysicsParticles* p = Layer("physics_particle_group_join"))
        PhysicsParticles_JoinGroups(p, I(args, 0), I(args, 1));
}
BUILTIN(F_GroupDelete)
{
    if (PhysicsParticles* p = Layer("physics_particle_group_delete"))
        PhysicsParticles_DeleteGroup(p, I(args, 0));
}
BUILTIN(F_Count)
{
    if (PhysicsParticles* p = LayerOr(result, "physics_particle_count"))
        rvalue_set_real(result, double(p->particles.size()));
}
BUILTIN(F_GroupCount)
{
    PhysicsParticles* p = LayerOr(result, "physics_particle_group_count");
    if (!p)
        return;
    PhysicsParticleGroup* g = GroupArg(p, args, 0);
    rvalue_set_real(result, g ? g->count : 0);
}

// The group queries: the value of a group, 0 for an empty slot, -1 without a world.
enum GroupQuery { GQ_MASS, GQ_INERTIA, GQ_CX, GQ_CY, GQ_VX, GQ_VY, GQ_AV, GQ_X, GQ_Y, GQ_ANGLE };
// One body for all the group queries; the query is a template argument because a registered
// function has a fixed signature with no place for extra data. Each instance is a separate
// function to register.
template <int Q>
static void F_GroupQuery(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    // Indexed by GroupQuery, so the order must match the enum. The null entry belongs to GQ_AV,
    // whose report without a world therefore carries no builtin name.
    static const char* const kNames[] = {
        "physics_particle_group_get_mass", "physics_particle_group_get_inertia", "physics_particle_group_get_centre_x",
        "physics_particle_group_get_centre_y", "physics_particle_group_get_vel_x", "physics_particle_group_get_vel_y",
        nullptr, "physics_particle_group_get_x", "physics_particle_group_get_y", "physics_particle_group_get_angle"};
    PhysicsParticles* p = LayerOr(result, kNames[Q]);
    if (!p)
        return;
    // From here a world exists, so the default changes from -1 to 0, the answer for an empty slot.
    rvalue_set_real(result, 0);
    const PhysicsParticleGroup* g = GroupArg(p, args, 0);
    if (!g)
        return;
    const float s = Scale(p);
    double v = 0;
    switch (Q) {
    // The layer gives a single mass figure for its particles, so the group's mass is that figure
    // times its count.
    case GQ_MASS: v = PhysicsParticles_Mass(p) * float(g->count); break;
    case GQ_INERTIA: v = PhysicsParticles_GroupInertia(p, g); break;
    // Centres, velocities and positions are divided by the scale to return to pixels: with a scale
    // of 0.1, 3.2 metres is reported as 32.
    case GQ_CX: v = PhysicsParticles_GroupCentre(p, g).x / s; break;
    case GQ_CY: v = PhysicsParticles_GroupCentre(p, g).y / s; break;
    case GQ_VX: v = PhysicsParticles_GroupVelocity(p, g).x / s; break;
    case GQ_VY: v = PhysicsParticles_GroupVelocity(p, g).y / s; break;
    case GQ_AV: v = PhysicsParticles_GroupAngularVelocity(p, g) * kOut; break;
    case GQ_X: v = g->position.x / s; break;
    case GQ_Y: v = g->position.y / s; break;
    case GQ_ANGLE: v = g->angle * -kOut; break;
    default: break;
    }
    rvalue_set_real(result, v);
}

// The layer settings.
enum Setting { PS_MAX, PS_RADIUS, PS_DENSITY, PS_DAMPING, PS_GRAVITY };
// Reads one layer setting, chosen at compile time. Both the name table and the value table are
// indexed by Setting, so a new setting needs an entry at the same place in each.
template <int S>
static void F_GetSetting(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue*)
{
    static const char* const kNames[] = {"physics_particle_max_count", "physics_particle_radius",
                                         "physics_particle_density", "physics_particle_damping",
                                         "physics_particle_gravity_scale"};
    PhysicsParticles* p = LayerOr(result, kNames[S]);
    if (!p)
        return;
    // Only the radius is a length and is converted back to pixels; the others are returned as
    // stored.
    const double v[] = {double(p->maxCount), p->radius / Scale(p), p->density, p->damping, p->gravityScale};
    rvalue_set_real(result, v[S]);
}
// Changes one layer setting. The maximum count is an integer and is handled on its own first; the
// others share the float check below it.
template <int S>
static void F_SetSetting(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    static const char* const kNames[] = {"physics_particle_set_max_count", "physics_particle_set_radius", nullptr,
                                         "physics_particle_set_damping", "physics_particle_set_gravity_scale"};
    PhysicsParticles* p = Layer(kNames[S]);
    if (!p)
        return;
    if (S == PS_MAX) {
        // Zero and negative counts are both stored as 0. Particles already in the layer are not
        // touched here, even if there are more than the new maximum.
        p->maxCount = I(args, 0) > 0 ? I(args, 0) : 0;
        return;
    }
    const float v = F(args, 0);
    // Gravity scale may be negative or 0, density and damping may be 0 but not negative, and a
    // radius must be above 0. A refused value leaves the old setting in place.
    if (!std::isfinite(v) || (S != PS_GRAVITY && v < 0) || (S == PS_RADIUS && v == 0)) {
        runtime_error("physics particle setting: the value must be a finite number (above 0 for a radius, not "
                      "negative for density and damping)",
                      false);
        return;
    }
    switch (S) {
    case PS_RADIUS: p->radius = v * Scale(p); break;
    case PS_DENSITY: p->density = v; break;
    case PS_DAMPING: p->damping = v; break;
    case PS_GRAVITY: p->gravityScale = v; break;
    default: break;
    }
}

BUILTIN(F_Draw)
{
    if (PhysicsParticles* p = Layer("physics_particles_draw"))
        PhysicsParticles_Draw(p, U(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
BUILTIN(F_DrawExt)
{
    PhysicsParticles* p = Layer(nullptr);
    // The range covers arguments 4, 5 and 6, the last being an angle in degrees. It is converted
    // without the change of sign that group angles get. The alpha in argument 8 is passed on
    // unchecked.
    if (!p || !Finite(args, 4, 7, "physics_particle_draw_ext"))
        return;
    PhysicsParticles_DrawExt(p, U(args, 0), I(args, 1), I(args, 2), I(args, 3), F(args, 4), F(args, 5),
                             F(args, 6) * kIn, uint32_t(I(args, 7)), F(args, 8));
}

// The buffer of an argument, or null after "Illegal Buffer Index".
static IBuffer* BufferArg(RValue* args, int k)
{
    IBuffer* b = buffer_get(I(args, k));
    if (!b)
        runtime_error("Illegal Buffer Index", false);
    return b;
}
BUILTIN(F_GetData)
{
    PhysicsParticles* p = LayerOr(result, "physics_particle_data");
    if (!p)
        return;
    // The last two arguments of PhysicsParticles_WriteData are a range of particle indexes, first
    // included and last excluded; here it spans the whole layer.
    if (IBuffer* b = BufferArg(args, 0))
        PhysicsParticles_WriteData(p, b, U(args, 1), 0, int32_t(p->particles.size()));
}
BUILTIN(F_GetDataParticle)
{
    PhysicsParticles* p = LayerOr(result, "physics_particle_get_data_particle");
    if (!p)
        return;
    const int32_t k = I(args, 0);
    // The buffer is looked up first, so a bad one is reported even when the index is bad too.
    // Excluding INT32_MAX keeps k + 1 from overflowing.
    if (IBuffer* b = BufferArg(args, 1); b && k >= 0 && k < INT32_MAX)
        PhysicsParticles_WriteData(p, b, U(args, 2), k, k + 1);
}
BUILTIN(F_GroupGetData)
{
    PhysicsParticles* p = LayerOr(result, "physics_particle_group_get_data");
    if (!p)
        return;
    IBuffer* b = BufferArg(args, 1);
    const PhysicsParticleGroup* g = GroupArg(p, args, 0);
    // A group's particles are addressed as one run of the layer's vector: first 10 and count 5
    // writes indexes 10 to 14. An empty slot or a group without particles writes nothing.
    if (b && g && g->count > 0)
        PhysicsParticles_WriteData(p, b, U(args, 2), g->first, g->first + g->count);
}

// Registers the particle builtins in their order (flag 0 for the region deletes, the flag
// setters, the group queries from mass to angle, the group flags and the settings).
void RegisterPhysicsParticleBuiltins()
{
    register_builtin("physics_particle_create", F_Create, 8, 1);
    register_builtin("physics_particle_delete", F_Delete, 1, 1);
    register_builtin("physics_particle_delete_region_circle", F_DeleteCircle, 3, 0);
    register_builtin("physics_particle_delete_region_box", F_DeleteBox, 4, 0);
    register_builtin("physics_particle_delete_region_poly", F_DeletePoly, 1, 0);
    register_builtin("physics_particle_set_flags", F_SetFlags, 2, 0);
    register_builtin("physics_particle_set_category_flags", F_SetCategoryFlags, 2, 0);
    register_builtin("physics_particle_draw", F_Draw, 4, 1);
    register_builtin("physics_particle_draw_ext", F_DrawExt, 9, 1);
    register_builtin("physics_particle_count", F_Count, 0, 1);
    register_builtin("physics_particle_get_data", F_GetData, 2, 1);
    register_builtin("physics_particle_get_data_particle", F_GetDataParticle, 2, 1);
    register_builtin("physics_particle_group_begin", F_GroupBegin, 12, 1);
    register_builtin("physics_particle_group_circle", F_GroupCircle, 2, 1);
    register_builtin("physics_particle_group_box", F_GroupBox, 3, 1);
    register_builtin("physics_particle_group_polygon", F_GroupPolygon, 1, 1);
    register_builtin("physics_particle_group_add_point", F_GroupAddPoint, 3, 1);
    register_builtin("physics_particle_group_end", F_GroupEnd, 0, 1);
    register_builtin("physics_particle_group_join", F_GroupJoin, 2, 1);
    register_builtin("physics_particle_group_delete", F_GroupDelete, 1, 1);
    register_builtin("physics_particle_group_count", F_GroupCount, 1, 1);
    register_builtin("physics_particle_group_get_data", F_GroupGetData, 3, 1);
    // The ten query instances differ only in the template argument, so the script name and the GQ_
    // value on each line must agree; the compiler cannot notice a mismatch.
    register_builtin("physics_particle_group_get_mass", F_GroupQuery<GQ_MASS>, 1, 0);
    register_builtin("physics_particle_group_get_inertia", F_GroupQuery<GQ_INERTIA>, 1, 0);
    register_builtin("physics_particle_group_get_centre_x", F_GroupQuery<GQ_CX>, 1, 0);
    register_builtin("physics_particle_group_get_centre_y", F_GroupQuery<GQ_CY>, 1, 0);
    register_builtin("physics_particle_group_get_vel_x", F_GroupQuery<GQ_VX>, 1, 0);
    register_builtin("physics_particle_group_get_vel_y", F_GroupQuery<GQ_VY>, 1, 0);
    register_builtin("physics_particle_group_get_ang_vel", F_GroupQuery<GQ_AV>, 1, 0);
    register_builtin("physics_particle_group_get_x", F_GroupQuery<GQ_X>, 1, 0);
    register_builtin("physics_particle_group_get_y", F_GroupQuery<GQ_Y>, 1, 0);
    register_builtin("physics_particle_group_get_angle", F_GroupQuery<GQ_ANGLE>, 1, 0);
    register_builtin("physics_particle_set_group_flags", F_SetGroupFlags, 2, 0);
    register_builtin("physics_particle_get_group_flags", F_GetGroupFlags, 1, 0);
    register_builtin("physics_particle_get_max_count", F_GetSetting<PS_MAX>, 0, 0);
    register_builtin("physics_particle_get_radius", F_GetSetting<PS_RADIUS>, 0, 0);
    register_builtin("physics_particle_get_density", F_GetSetting<PS_DENSITY>, 0, 0);
    register_builtin("physics_particle_get_damping", F_GetSetting<PS_DAMPING>, 0, 0);
    register_builtin("physics_particle_get_gravity_scale", F_GetSetting<PS_GRAVITY>, 0, 0);
    register_builtin("physics_particle_set_max_count", F_SetSetting<PS_MAX>, 1, 0);
    register_builtin("physics_particle_set_radius", F_SetSetting<PS_RADIUS>, 1, 0);
    register_builtin("physics_particle_set_density", F_SetSetting<PS_DENSITY>, 1, 0);
    register_builtin("physics_particle_set_damping", F_SetSetting<PS_DAMPING>, 1, 0);
    register_builtin("physics_particle_set_gravity_scale", F_SetSetting<PS_GRAVITY>, 1, 0);
}
