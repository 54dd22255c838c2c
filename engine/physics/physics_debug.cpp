// physics/physics_debug.cpp: debug drawing of a world through the 2D primitives (the library
// hands metres; everything is drawn in pixels), and of one instance's fixtures and joints.
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "physics/physics_world.h"

#include <cmath>

namespace {
// Metres to pixels of the renderer's world.
b2Vec2 Px(const CPhysicsWorld* w, const b2Vec2& v) { return b2Vec2(v.x / w->scale, v.y / w->scale); }

// A line between two points given in metres.
void Line(const CPhysicsWorld* w, const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 p = Px(w, a), q = Px(w, b);
    GR_Draw_Line(p.x, p.y, q.x, q.y);
}

// A line between two points scaled by f.
void LineF(const b2Vec2& a, const b2Vec2& b, float f) { GR_Draw_Line(a.x * f, a.y * f, b.x * f, b.y * f); }
}  // namespace

// Each channel (int)(c × 256) keeping its low 8 bits, red in the low byte.
uint32_t PhysicsDebug_Colour(const b2Color& c)
{
    const uint32_t r = uint32_t(int32_t(c.r * 256)) & 0xFF;
    const uint32_t g = uint32_t(int32_t(c.g * 256)) & 0xFF;
    const uint32_t b = uint32_t(int32_t(c.b * 256)) & 0xFF;
    return r | g << 8 | b << 16;
}

// Closed outline.
void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c)
{
    GR_SetColour(PhysicsDebug_Colour(c));
    for (int32 k = 0; k < n; k++)
        Line(world, v[k], v[(k + 1) % n]);
}

// Triangles fanned from the first vertex.
void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c)
{
    GR_SetColour(PhysicsDebug_Colour(c));
    for (int32 k = 2; k < n; k++) {
        const b2Vec2 a = Px(world, v[0]), b = Px(world, v[k - 1]), d = Px(world, v[k]);
        GR_Draw_Triangle(false, a.x, a.y, b.x, b.y, d.x, d.y);
    }
}

// Ellipse outline over the circle's box.
void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& c)
{
    GR_SetColour(PhysicsDebug_Colour(c));
    const b2Vec2 lo = Px(world, centre - b2Vec2(radius, radius)), hi = Px(world, centre + b2Vec2(radius, radius));
    GR_Draw_Ellipse(true, lo.x, lo.y, hi.x, hi.y);
}

// The same box filled; the axis is not drawn.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& c)
{
    GR_SetColour(PhysicsDebug_Colour(c));
    const b2Vec2 lo = Px(world, centre - b2Vec2(radius, radius)), hi = Px(world, centre + b2Vec2(radius, radius));
    GR_Draw_Ellipse(false, lo.x, lo.y, hi.x, hi.y);
}

// One line.
void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& c)
{
    GR_SetColour(PhysicsDebug_Colour(c));
    Line(world, p1, p2);
}

// The body axes: x in red, y in blue, 0.4 metres long.
void CPhysicsDebugRender::DrawTransform(const b2Transform& xf)
{
    GR_SetColour(0xFF);
    Line(world, xf.p, xf.p + 0.4f * xf.q.GetXAxis());
    GR_SetColour(0xFF0000);
    Line(world, xf.p, xf.p + 0.4f * xf.q.GetYAxis());
}

// A point (the library's centre-of-mass and pair marks).
void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float, const b2Color& c)
{
    GR_SetColour(PhysicsDebug_Colour(c));
    const b2Vec2 q = Px(world, p);
    GR_Draw_Point(q.x, q.y);
}

// The whole world with the library flags the script's bits select, then no flags.
void PhysicsWorld_DrawDebug(CPhysicsWorld* w, uint32_t flags)
{
    uint32 lib = 0;
    if (flags & 1)
        lib |= b2Draw::e_shapeBit;
    if (flags & 2)
        lib |= b2Draw::e_jointBit;
    if (flags & 4)
        lib |= b2Draw::e_centerOfMassBit;
    if (flags & 8)
        lib |= b2Draw::e_aabbBit;
    if (flags & 64)
        lib |= b2Draw::e_pairBit;
    w->debug->SetFlags(lib);
    w->world->DebugDraw();
    w->debug->SetFlags(0);
}

// Polygon outlines and circles (around the body's position) in the current colour.
void PhysicsObject_DrawFixtures(CPhysicsObject* o, float f)
{
    const b2Transform& xf = o->body->GetTransform();
    for (b2Fixture* fx = o->body->GetFixtureList(); fx; fx = fx->GetNext()) {
        const b2Shape* s = fx->GetShape();
        if (s->GetType() == b2Shape::e_polygon) {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            for (int32 k = 0; k < p->m_count; k++)
                LineF(b2Mul(xf, p->m_vertices[k]), b2Mul(xf, p->m_vertices[(k + 1) % p->m_count]), f);
        } else if (s->GetType() == b2Shape::e_circle) {
            const float r = s->m_radius;
            const b2Vec2 c = xf.p;
            GR_Draw_Ellipse(true, (c.x - r) * f, (c.y - r) * f, (c.x + r) * f, (c.y + r) * f);
        }
    }
}

// Revolute crosses, prismatic and distance lines, pulley ropes in the current colour.
void PhysicsObject_DrawJoints(CPhysicsObject* o, float f)
{
    for (b2JointEdge* e = o->body->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        const PhysicsJoint* entry = PhysicsJoint_FindByJoint(j);
        const int32_t kind = entry ? entry->kind : int32_t(j->GetType());
        const b2Vec2 a = j->GetAnchorA();
        switch (kind) {
        case PHYJ_REVOLUTE: {
            const float x = a.x * f, y = a.y * f;
            GR_Draw_Line(x - 2, y - 2, x + 2, y + 2);
            GR_Draw_Line(x - 2, y + 2, x + 2, y - 2);
            break;
        }
        case PHYJ_PRISMATIC: LineF(a, o->body->GetPosition(), f); break;
        case PHYJ_DISTANCE: LineF(a, j->GetAnchorB(), f); break;
        case PHYJ_PULLEY: {
            auto* p = static_cast<b2PulleyJoint*>(j);
            if (j->GetBodyA() == o->body)
                LineF(a, p->GetGroundAnchorA(), f);
            else
                LineF(j->GetAnchorB(), p->GetGroundAnchorB(), f);
            LineF(p->GetGroundAnchorA(), p->GetGroundAnchorB(), f);
            break;
        }
        default: break;
        }
    }
}
