// physics/physics_particles.cpp: the world's particle layer: particles and groups, their step
// after each world sub-step, drawing with a sprite frame and export into buffers.
#include "physics/physics_particles.h"

#include "assets/sprite.h"
#include "core/rvalue.h"
#include "graphics/batch_quad.h"
#include "graphics/draw_colour.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "io/buffer.h"
#include "physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
// Puts every group's range back from its particles (groups stay contiguous).
void Rerange(PhysicsParticles* p)
{
    for (PhysicsParticleGroup* g : p->groups)
        if (g)
            g->first = 0, g->count = 0;
    for (int32_t k = 0; k < int32_t(p->particles.size()); k++)
        if (PhysicsParticleGroup* g = p->particles[size_t(k)].group) {
            if (g->count == 0)
                g->first = k;
            g->count++;
        }
}

// The lowest empty slot of the group table, growing it when none is empty.
int32_t TakeSlot(PhysicsParticles* p, PhysicsParticleGroup* g)
{
    for (size_t k = 0; k < p->groups.size(); k++)
        if (!p->groups[k]) {
            p->groups[k] = g;
            return int32_t(k);
        }
    const size_t n = p->groups.size();
    p->groups.resize((n * 3 + 3) / 2);
    p->groups[n] = g;
    return int32_t(n);
}

// Collects the fixtures a box touches.
class FixtureQuery : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* f) override
    {
        if (!f->IsSensor())
            found.push_back(f);
        return true;
    }
    std::vector<b2Fixture*> found;
};

// A grid coordinate: floor(v / size) kept within int32 (NaN: 0), so a particle however far
// away shares an edge cell instead of overflowing the conversion.
int64_t GridCoord(float v, float size)
{
    const float c = std::floor(v / size);
    if (std::isnan(c))
        return 0;
    return int64_t(std::clamp(double(c), double(INT32_MIN), double(INT32_MAX)));
}

// The key of the grid cell (x, y).
int64_t CellKey(int64_t x, int64_t y) { return int64_t((uint64_t(x) << 32) ^ (uint64_t(y) & 0xFFFFFFFFu)); }

// A grid cell key of a position.
int64_t Cell(b2Vec2 v, float size) { return CellKey(GridCoord(v.x, size), GridCoord(v.y, size)); }
}  // namespace

// An empty layer with the library's defaults.
PhysicsParticles* PhysicsParticles_Create(CPhysicsWorld* world)
{
    auto* p = new PhysicsParticles();
    p->world = world;
    return p;
}

// Frees groups, particles and the definition's shape.
void PhysicsParticles_Destroy(PhysicsParticles* p)
{
    if (!p)
        return;
    for (PhysicsParticleGroup* g : p->groups)
        delete g;
    delete p->def.shape;
    delete p;
}

// Zombies leave; emptied groups made to be destroyed automatically leave the table too.
void PhysicsParticles_Compact(PhysicsParticles* p)
{
    auto dead = [](const PhysicsParticle& q) { return (q.flags & PHYP_ZOMBIE) != 0; };
    p->particles.erase(std::remove_if(p->particles.begin(), p->particles.end(), dead), p->particles.end());
    Rerange(p);
    for (PhysicsParticleGroup*& g : p->groups)
        if (g && g->count == 0 && g->destroyAutomatically) {
            delete g;
            g = nullptr;
        }
}

// A particle's mass: density times the lattice stride squared.
float PhysicsParticles_Mass(const PhysicsParticles* p)
{
    const float stride = 0.75f * 2 * p->radius;
    return p->density * stride * stride;
}

// One sub-step.
void PhysicsParticles_Step(PhysicsParticles* p, float dt)
{
    if (!p || dt <= 0)
        return;
    PhysicsParticles_Compact(p);
    const size_t n = p->particles.size();
    if (n == 0)
        return;
    const b2Vec2 gravity = p->gravityScale * p->world->world->GetGravity();
    for (PhysicsParticle& q : p->particles)
        if (!(q.flags & PHYP_WALL))
            q.velocity += dt * gravity;
    // Neighbours closer than a diameter: each particle's weight is the sum of (1 - distance /
    // diameter) over them (about 1 on the lattice a group is filled on); a particle packed
    // tighter than that pushes its neighbours away (pressure), and closing neighbours lose part
    // of their closing speed (damping).
    const float diameter = 2 * p->radius;
    std::unordered_map<int64_t, std::vector<int32_t>> grid;
    grid.reserve(n);
    for (size_t k = 0; k < n; k++)
        grid[Cell(p->particles[k].position, diameter)].push_back(int32_t(k));
    struct Pair {
        int32_t a, b;
        float weight;
        b2Vec2 normal;
    };
    std::vector<Pair> pairs;
    std::vector<float> weight(n, 0);
    for (size_t a = 0; a < n; a++) {
        const b2Vec2 pa = p->particles[a].position;
        const int64_t cx = GridCoord(pa.x, diameter), cy = GridCoord(pa.y, diameter);
        for (int64_t dx = -1; dx <= 1; dx++)
            for (int64_t dy = -1; dy <= 1; dy++) {
                auto it = grid.find(CellKey(cx + dx, cy + dy));
                if (it == grid.end())
                    continue;
                for (int32_t b : it->second) {
                    if (size_t(b) <= a)
                        continue;
                    const b2Vec2 d = p->particles[size_t(b)].position - pa;
                    const float dist = d.Length();
                    if (dist >= diameter)
                        continue;
                    const float w = 1 - dist / diameter;
                    pairs.push_back({int32_t(a), b, w, dist > b2_epsilon ? (1 / dist) * d : b2Vec2(0, 1)});
                    weight[a] += w;
                    weight[size_t(b)] += w;
                }
            }
    }
    const float pressurePerWeight = 0.005f * diameter / dt;
    for (const Pair& q : pairs) {
        PhysicsParticle& pa = p->particles[size_t(q.a)];
        PhysicsParticle& pb = p->particles[size_t(q.b)];
        const float pressure = pressurePerWeight * (std::max(0.0f, weight[size_t(q.a)] - 1) +
                                                    std::max(0.0f, weight[size_t(q.b)] - 1));
        float dv = 0.5f * pressure * q.weight;
        const float closing = b2Dot(pb.velocity - pa.velocity, q.normal);
        if (closing < 0)
            dv -= 0.5f * std::min(0.5f, p->damping * q.weight) * closing;
        const bool wa = pa.flags & PHYP_WALL, wb = pb.flags & PHYP_WALL;
        if (!wa)
            pa.velocity -= (wb ? 2 * dv : dv) * q.normal;
        if (!wb)
            pb.velocity += (wa ? 2 * dv : dv) * q.normal;
    }
    // Moves, stopped by fixtures on the way (a ray from the old position to the new one).
    const float mass = PhysicsParticles_Mass(p);
    for (PhysicsParticle& q : p->particles) {
        if (q.flags & PHYP_WALL) {
            q.velocity.SetZero();
            continue;
        }
        const b2Vec2 from = q.position, to = q.position + dt * q.velocity;
        if (!to.IsValid()) {
            q.velocity.SetZero();
            continue;
        }
        FixtureQuery query;
        b2AABB box;
        box.lowerBound = b2Min(from, to) - b2Vec2(b2_linearSlop, b2_linearSlop);
        box.upperBound = b2Max(from, to) + b2Vec2(b2_linearSlop, b2_linearSlop);
        p->world->world->QueryAABB(&query, box);
        float best = 2;  // a ray ending exactly on a surface hits it at fraction 1
        b2Vec2 normal(0, 0);
        b2Fixture* hit = nullptr;
        if ((to - from).LengthSquared() > 0) {
            b2RayCastInput in{from, to, 1};
            for (b2Fixture* f : query.found)
                for (int32 c = 0; c < f->GetShape()->GetChildCount(); c++) {
                    b2RayCastOutput out;
                    if (f->RayCast(&out, in, c) && out.fraction < best)
                        best = out.fraction, normal = out.normal, hit = f;
                }
        }
        if (!hit) {
            q.position = to;
            continue;
        }
        q.position = from + best * (to - from) + b2_linearSlop * normal;
        // The closing speed is lost; the fixture's friction takes its share of the sliding.
        const float vn = b2Dot(q.velocity, normal);
        if (vn < 0) {
            const b2Vec2 sliding = q.velocity - vn * normal;
            const b2Vec2 before = q.velocity;
            q.velocity = std::max(0.0f, 1 - hit->GetFriction()) * sliding;
            const b2Vec2 lost = before - q.velocity;
            b2Body* body = hit->GetBody();
            if (body->GetType() == b2_dynamicBody)
                body->ApplyLinearImpulse(mass * lost, q.position, true);
        }
    }
}

// Appends one particle; -1 at the maximum count.
int32_t PhysicsParticles_Add(PhysicsParticles* p, uint32_t flags, b2Vec2 position, b2Vec2 velocity,
                             const uint8_t colour[4], int32_t category)
{
    if (p->maxCount > 0 && int32_t(p->particles.size()) >= p->maxCount)
        return -1;
    if (!position.IsValid() || !velocity.IsValid())
        return -1;
    PhysicsParticle q{position, velocity, flags, {colour[0], colour[1], colour[2], colour[3]}, category, nullptr};
    p->particles.push_back(q);
    return int32_t(p->particles.size()) - 1;
}

// Marks the particles inside a shape.
void PhysicsParticles_DeleteInShape(PhysicsParticles* p, const b2Shape& shape, const b2Transform& xf)
{
    for (PhysicsParticle& q : p->particles)
        if (shape.TestPoint(xf, q.position))
            q.flags |= PHYP_ZOMBIE;
}

// Fills the definition's shape on the lattice into a new group; its slot.
int32_t PhysicsParticles_EndGroup(PhysicsParticles* p)
{
    PhysicsParticleGroupDef& d = p->def;
    if (!d.shape)
        return -1;
    if (d.shape->GetType() == b2Shape::e_polygon && d.polygonCount > 0) {
        // The polygon of the added points; the library's polygon set would stop on fewer than
        // three or on points on one line.
        float area = 0;
        for (int32_t k = 0; k < d.polygonCount; k++) {
            const b2Vec2& a = d.polygon[k];
            const b2Vec2& b = d.polygon[(k + 1) % d.polygonCount];
            area += a.x * b.y - b.x * a.y;
        }
        if (d.polygonCount < 3 || !(std::fabs(area) > 100 * b2_epsilon))
            return -1;
        static_cast<b2PolygonShape*>(d.shape)->Set(d.polygon, d.polygonCount);
    }
    auto* g = new PhysicsParticleGroup{int32_t(p->particles.size()), 0, d.groupFlags, d.strength, d.category,
                                       d.destroyAutomatically, d.position, d.angle};
    const b2Transform xf(d.position, b2Rot(d.angle));
    b2AABB box;
    d.shape->ComputeAABB(&box, xf, 0);
    const float stride = 0.75f * 2 * p->radius;
    for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride)
        for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
            const b2Vec2 at(x, y);
            if (!d.shape->TestPoint(xf, at))
                continue;
            const b2Vec2 v = d.linearVelocity + b2Cross(d.angularVelocity, at - d.position);
            if (PhysicsParticles_Add(p, d.flags, at, v, d.colour, d.category) < 0)
                break;
            p->particles.back().group = g;
            g->count++;
        }
    return TakeSlot(p, g);
}

// The group of a slot, or null.
PhysicsParticleGroup* PhysicsParticles_Group(PhysicsParticles* p, int32_t slot)
{
    return slot >= 0 && slot < int32_t(p->groups.size()) ? p->groups[size_t(slot)] : nullptr;
}

// Moves b's particles right after a's, into a; b's slot empties.
void PhysicsParticles_JoinGroups(PhysicsParticles* p, int32_t a, int32_t b)
{
    PhysicsParticleGroup* ga = PhysicsParticles_Group(p, a);
    PhysicsParticleGroup* gb = PhysicsParticles_Group(p, b);
    if (!ga || !gb || ga == gb)
        return;
    std::vector<PhysicsParticle> moved(p->particles.begin() + gb->first, p->particles.begin() + gb->first + gb->count);
    std::vector<PhysicsParticle> order;
    order.reserve(p->particles.size());
    for (size_t k = 0; k < p->particles.size(); k++) {
        if (p->particles[k].group == gb)
            continue;
        order.push_back(p->particles[k]);
        if (ga->count > 0 && int32_t(k) == ga->first + ga->count - 1)
            for (PhysicsParticle& q : moved)
                q.group = ga, order.push_back(q);
    }
    if (ga->count == 0)
        for (PhysicsParticle& q : moved)
            q.group = ga, order.push_back(q);
    p->particles.swap(order);
    delete gb;
    p->groups[size_t(b)] = nullptr;
    Rerange(p);
}

// Marks a group's particles and empties its slot.
void PhysicsParticles_DeleteGroup(PhysicsParticles* p, int32_t slot)
{
    PhysicsParticleGroup* g = PhysicsParticles_Group(p, slot);
    if (!g)
        return;
    for (PhysicsParticle& q : p->particles)
        if (q.group == g)
            q.flags |= PHYP_ZOMBIE, q.group = nullptr;
    delete g;
    p->groups[size_t(slot)] = nullptr;
}

// Centre of mass of a group (its position when empty).
b2Vec2 PhysicsParticles_GroupCentre(const PhysicsParticles* p, const PhysicsParticleGroup* g)
{
    if (g->count == 0)
        return g->position;
    b2Vec2 c(0, 0);
    for (int32_t k = g->first; k < g->first + g->count; k++)
        c += p->particles[size_t(k)].position;
    return (1.0f / float(g->count)) * c;
}

// Average velocity of a group.
b2Vec2 PhysicsParticles_GroupVelocity(const PhysicsParticles* p, const PhysicsParticleGroup* g)
{
    if (g->count == 0)
        return b2Vec2(0, 0);
    b2Vec2 v(0, 0);
    for (int32_t k = g->first; k < g->first + g->count; k++)
        v += p->particles[size_t(k)].velocity;
    return (1.0f / float(g->count)) * v;
}

// Rotational inertia about the centre of mass.
float PhysicsParticles_GroupInertia(const PhysicsParticles* p, const PhysicsParticleGroup* g)
{
    const b2Vec2 c = PhysicsParticles_GroupCentre(p, g);
    float sum = 0;
    for (int32_t k = g->first; k < g->first + g->count; k++)
        sum += (p->particles[size_t(k)].position - c).LengthSquared();
    return PhysicsParticles_Mass(p) * sum;
}

// Angular velocity: angular momentum over inertia.
float PhysicsParticles_GroupAngularVelocity(const PhysicsParticles* p, const PhysicsParticleGroup* g)
{
    const b2Vec2 c = PhysicsParticles_GroupCentre(p, g), v = PhysicsParticles_GroupVelocity(p, g);
    float momentum = 0, inertia = 0;
    for (int32_t k = g->first; k < g->first + g->count; k++) {
        const PhysicsParticle& q = p->particles[size_t(k)];
        const b2Vec2 r = q.position - c;
        momentum += b2Cross(r, q.velocity - v);
        inertia += r.LengthSquared();
    }
    return inertia > 0 ? momentum / inertia : 0;
}

namespace {
// Whether a particle is drawn: flags 0 or sharing a bit with the mask, and of the category.
bool Selected(const PhysicsParticle& q, uint32_t mask, int32_t category)
{
    return (q.flags == 0 || (q.flags & mask) != 0) && (category == 0 || q.category == category);
}

// The texture and quad (natural size, relative to the particle) of a sprite frame; false when
// the sprite, frame or texture is missing. A crop size of 0 counts as 1 without changing the
// shared page entry.
bool DrawFrame(int32_t sprite, int32_t frame, Texture** texture, BatchQuadRect* rect)
{
    CSprite* s = Sprite_Get(sprite);
    if (!s || s->pageEntries.empty())
        return false;
    const int32_t n = int32_t(s->pageEntries.size());
    const QXTPageEntry* e = s->pageEntries[size_t(((frame % n) + n) % n)];
    if (!e || !GR_Texture_Exists(e->texture))
        return false;
    *texture = GR_Texture_GetTexture(e->texture);
    const TextureEntry* t = GR_Texture_GetEntry(e->texture);
    const float tw = t ? t->texelWidth : 1, th = t ? t->texelHeight : 1;
    const float cw = e->targetWidth ? e->targetWidth : 1, ch = e->targetHeight ? e->targetHeight : 1;
    const float left = float(e->xOffset - s->xOrigin), top = float(e->yOffset - s->yOrigin);
    *rect = BatchQuadRect{left, top, left + cw, top + ch, e->x * tw, e->y * th, (e->x + e->width) * tw,
                          (e->y + e->height) * th};
    return true;
}

// Writes the selected particles' quads in chunks of whole quads the batch can take.
template <typename Quad>
void DrawQuads(PhysicsParticles* p, uint32_t mask, int32_t category, Texture* texture, Quad quad)
{
    int32_t remaining = 0;
    for (const PhysicsParticle& q : p->particles)
        remaining += Selected(q, mask, category);
    constexpr int32_t kChunk = kVertexBatchMaxVertices / 6;
    size_t next = 0;
    while (remaining > 0) {
        const int32_t n = std::min(remaining, kChunk);
        auto* v = static_cast<BatchVertexUV*>(VertexBatch_Alloc(4, texture, 24, n * 6));
        for (int32_t k = 0; k < n; next++) {
            const PhysicsParticle& q = p->particles[next];
            if (!Selected(q, mask, category))
                continue;
            quad(v + 6 * k, q);
            k++;
        }
        remaining -= n;
    }
}
}  // namespace

// Each selected particle as the frame at its natural size, in its own colour.
void PhysicsParticles_Draw(PhysicsParticles* p, uint32_t mask, int32_t category, int32_t sprite, int32_t frame)
{
    Texture* texture = nullptr;
    BatchQuadRect rect;
    if (!DrawFrame(sprite, frame, &texture, &rect))
        return;
    const float scale = p->world->scale;
    DrawQuads(p, mask, category, texture, [&](BatchVertexUV* v, const PhysicsParticle& q) {
        const uint32_t c = q.colour[0] | q.colour[1] << 8 | q.colour[2] << 16 | uint32_t(q.colour[3]) << 24;
        BatchQuad_Write(v, q.position.x / scale, q.position.y / scale, GR_Depth, rect, BatchQuadTurn{}, c);
    });
}

// Scaled, turned and in one colour (alpha clamped to 0..255).
void PhysicsParticles_DrawExt(PhysicsParticles* p, uint32_t mask, int32_t category, int32_t sprite, int32_t frame,
                              float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    Texture* texture = nullptr;
    BatchQuadRect rect;
    if (!DrawFrame(sprite, frame, &texture, &rect))
        return;
    rect.left *= xscale, rect.right *= xscale, rect.top *= yscale, rect.bottom *= yscale;
    const BatchQuadTurn turn = std::fabs(angle) >= 0.001f ? BatchQuad_Turn(angle) : BatchQuadTurn{};
    const float a = std::clamp(std::trunc(alpha * 255), 0.0f, 255.0f);
    const uint32_t c = (colour & 0xFFFFFF) | uint32_t(a) << 24;
    const float scale = p->world->scale;
    DrawQuads(p, mask, category, texture, [&](BatchVertexUV* v, const PhysicsParticle& q) {
        BatchQuad_Write(v, q.position.x / scale, q.position.y / scale, GR_Depth, rect, turn, c);
    });
}

// The selected parts of each particle's record; the buffer's position is put back.
void PhysicsParticles_WriteData(PhysicsParticles* p, IBuffer* buffer, uint32_t flags, int32_t first, int32_t end)
{
    const int32_t n = int32_t(p->particles.size());
    if (!(first >= 0 && first <= end && end <= n && first < n))
        return;
    const int32_t position = buffer->m_Position;
    const float scale = p->world->scale;
    auto put = [buffer](int type, double value) {
        RValue v{};
        rvalue_set_real(&v, value);
        buffer->Write(type, &v);
    };
    for (int32_t k = first; k < end; k++) {
        const PhysicsParticle& q = p->particles[size_t(k)];
        if (flags & 1)
            put(buffer_u32, q.flags);
        if (flags & 2)
            put(buffer_f32, q.position.x / scale), put(buffer_f32, q.position.y / scale);
        if (flags & 4)
            put(buffer_f32, q.velocity.x / scale), put(buffer_f32, q.velocity.y / scale);
        if (flags & 8)
            put(buffer_u32, double(q.colour[3]) * 16777216.0 + q.colour[0] * 65536.0 + q.colour[1] * 256.0 + q.colour[2]);
        if (flags & 16)
            put(buffer_s32, q.category);
    }
    buffer->Seek(buffer_seek_start, position);
}
