// physics/physics_particles.cpp: the world's particle layer: particles and groups, their step
// after each world sub-step (neighbours from a sorted cell grid, then the behaviours their flags
// switch on, contact with fixtures both ways, rigid groups moved as one), drawing with a sprite
// frame and export into buffers.
#include "physics/physics_particles.h"

#include "assets/sprite.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "graphics/batch_quad.h"
#include "graphics/draw_colour.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"
#include "io/buffer.h"
#include "physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {
// Strengths of the behaviours. Pushes are fractions of the critical speed (one diameter per
// step) times the pair's weight; the rest are fractions of a velocity or distance per step.
constexpr float kPressure = 0.005f;          // per unit of weight above the rest weight
constexpr float kRestWeight = 1.0f;          // a particle's weight inside a group's lattice
constexpr float kViscous = 0.25f;            // share of the relative velocity
constexpr float kPowderRepulsion = 0.5f;     // push when packed closer than the lattice
constexpr float kPowderMinWeight = 0.25f;    // a pair's weight at lattice spacing
constexpr float kPowderFriction = 1.0f;      // share of the sliding speed lost per unit weight
constexpr float kTensile = 0.05f;            // pull between particles short of neighbours
constexpr float kSpring = 0.25f;             // share of the stretch undone per step
constexpr float kElastic = 0.25f;            // share of the way back to the rest shape
constexpr float kRepulsive = 0.1f;           // push between other groups' particles
constexpr float kEjection = 0.1f;            // push out of a solid group
constexpr float kStaticPressure = 0.2f;      // load per unit of weight above the rest weight
constexpr float kStaticRelaxation = 0.2f;
constexpr int kStaticIterations = 8;
constexpr float kColourMixing = 0.5f;
constexpr float kBondRange = 1.5f * 0.75f;   // pair and triangle range of a group, in diameters

// A step's shared quantities.
struct StepFrame {
    float dt, diameter, critical, mass;
};

// The cell grid: keys sort row by row (y, then x), cells one range wide.
constexpr int64_t kCellBias = int64_t(1) << 30;
int64_t CellCoord(float v, float inverse)
{
    float c = std::floor(v * inverse);
    if (!(c > -1e9f))
        c = -1e9f;
    if (!(c < 1e9f))
        c = 1e9f;
    return int64_t(c);
}
uint64_t CellKey(int64_t cx, int64_t cy) { return uint64_t(cy + kCellBias) << 32 | uint64_t(cx + kCellBias); }

// Sorts the particles first..end-1 into the proxies by cell.
void BuildProxies(PhysicsParticles* p, int32_t first, int32_t end, float inverse)
{
    p->proxies.clear();
    for (int32_t k = first; k < end; k++) {
        const b2Vec2 v = p->particles[size_t(k)].position;
        p->proxies.push_back({CellKey(CellCoord(v.x, inverse), CellCoord(v.y, inverse)), k});
    }
    std::sort(p->proxies.begin(), p->proxies.end());
}

// Calls fn(a, b, distance) once for every pair of proxied particles closer than range (the cell
// size): each particle looks at the rest of its cell, the cell to its right and the three
// cells below, found by a pointer that only moves forward.
template <typename Fn>
void SweepPairs(const PhysicsParticles* p, float range, Fn fn)
{
    const auto& proxies = p->proxies;
    const size_t n = proxies.size();
    const float range2 = range * range;
    size_t below = 0;
    auto test = [&](int32_t a, int32_t b) {
        const b2Vec2 d = p->particles[size_t(b)].position - p->particles[size_t(a)].position;
        const float d2 = d.LengthSquared();
        if (d2 < range2)
            fn(a, b, std::sqrt(d2));
    };
    for (size_t i = 0; i < n; i++) {
        const uint64_t key = proxies[i].first;
        const uint64_t right = key + 1;
        for (size_t j = i + 1; j < n && proxies[j].first <= right; j++)
            test(proxies[i].second, proxies[j].second);
        const uint64_t lowLeft = key + (uint64_t(1) << 32) - 1, lowRight = key + (uint64_t(1) << 32) + 1;
        while (below < n && proxies[below].first < lowLeft)
            below++;
        for (size_t j = below; j < n && proxies[j].first <= lowRight; j++)
            test(proxies[i].second, proxies[j].second);
    }
}

// Calls fn(index) for the proxied particles whose cells meet a box.
template <typename Fn>
void ForEachInBox(const PhysicsParticles* p, b2Vec2 lower, b2Vec2 upper, float inverse, Fn fn)
{
    const auto& proxies = p->proxies;
    if (proxies.empty())
        return;
    const int64_t x0 = CellCoord(lower.x, inverse), x1 = CellCoord(upper.x, inverse);
    int64_t y0 = CellCoord(lower.y, inverse), y1 = CellCoord(upper.y, inverse);
    y0 = std::max<int64_t>(y0, int64_t(proxies.front().first >> 32) - kCellBias);
    y1 = std::min<int64_t>(y1, int64_t(proxies.back().first >> 32) - kCellBias);
    if (y1 < y0 || x1 < x0)
        return;
    if (uint64_t(y1 - y0) > proxies.size()) {  // taller than there are particles: look at each
        for (const auto& [key, index] : proxies) {
            const int64_t cx = int64_t(key & 0xFFFFFFFF) - kCellBias, cy = int64_t(key >> 32) - kCellBias;
            if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1)
                fn(index);
        }
        return;
    }
    for (int64_t y = y0; y <= y1; y++) {
        const uint64_t from = CellKey(x0, y), to = CellKey(x1, y);
        auto it = std::lower_bound(proxies.begin(), proxies.end(), std::pair<uint64_t, int32_t>(from, INT32_MIN));
        for (; it != proxies.end() && it->first <= to; ++it)
            fn(it->second);
    }
}

// The closest point of a segment to a point.
b2Vec2 ClosestOnSegment(b2Vec2 a, b2Vec2 b, b2Vec2 q)
{
    const b2Vec2 e = b - a;
    const float l2 = e.LengthSquared();
    const float t = l2 > 0 ? std::clamp(b2Dot(q - a, e) / l2, 0.0f, 1.0f) : 0;
    return a + t * e;
}

// The distance from a point to a fixture child's surface (negative inside a circle or polygon)
// and the surface normal pointing towards the point; false for shapes it cannot measure.
bool SurfaceDistance(const b2Fixture* f, int32_t child, b2Vec2 point, float* distance, b2Vec2* normal)
{
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Vec2 local = b2MulT(xf, point);
    b2Vec2 n(0, -1);
    float d = 0;
    switch (f->GetType()) {
    case b2Shape::e_circle: {
        const auto* c = static_cast<const b2CircleShape*>(f->GetShape());
        const b2Vec2 r = local - c->m_p;
        const float l = r.Length();
        if (l > b2_epsilon)
            n = (1 / l) * r;
        d = l - c->m_radius;
        break;
    }
    case b2Shape::e_polygon: {
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        if (poly->m_count < 3)
            return false;
        float separation = -FLT_MAX;
        int32_t face = 0;
        for (int32_t k = 0; k < poly->m_count; k++) {
            const float s = b2Dot(poly->m_normals[k], local - poly->m_vertices[k]);
            if (s > separation)
                separation = s, face = k;
        }
        if (separation <= 0) {
            d = separation;
            n = poly->m_normals[face];
        } else {
            float best = FLT_MAX;
            for (int32_t k = 0; k < poly->m_count; k++) {
                const b2Vec2 c = ClosestOnSegment(poly->m_vertices[k], poly->m_vertices[(k + 1) % poly->m_count], local);
                const float l = b2Distance(c, local);
                if (l < best) {
                    best = l;
                    n = l > b2_epsilon ? (1 / l) * (local - c) : poly->m_normals[k];
                }
            }
            d = best;
        }
        d -= poly->m_radius;
        break;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
        b2EdgeShape edge;
        if (f->GetType() == b2Shape::e_chain)
            static_cast<const b2ChainShape*>(f->GetShape())->GetChildEdge(&edge, child);
        else
            edge = *static_cast<const b2EdgeShape*>(f->GetShape());
        const b2Vec2 c = ClosestOnSegment(edge.m_vertex1, edge.m_vertex2, local);
        d = b2Distance(c, local);
        if (d > b2_epsilon) {
            n = (1 / d) * (local - c);
        } else {
            const b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
            n = b2Vec2(e.y, -e.x);
            if (n.Normalize() == 0)
                n.Set(0, -1);
        }
        break;
    }
    default: return false;
    }
    *distance = d;
    *normal = b2Mul(xf.q, n);
    return std::isfinite(d) && normal->IsValid();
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

bool IsRigid(const PhysicsParticle& q) { return q.group && (q.group->groupFlags & PHYG_RIGID); }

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

// Gives pairs and triangles their particles' new indexes (-1: removed, and so are they).
void Renumber(PhysicsParticles* p, const std::vector<int32_t>& to)
{
    auto gone = [&](int32_t& k) { return (k = to[size_t(k)]) < 0; };
    std::erase_if(p->pairs, [&](PhysicsParticlePair& q) { return gone(q.a) | gone(q.b); });
    std::erase_if(p->triads, [&](PhysicsParticleTriad& t) { return gone(t.a) | gone(t.b) | gone(t.c); });
}

// The centre of mass in a group's own frame, from where its particles are now.
void RefreshLocalCentre(const PhysicsParticles* p, PhysicsParticleGroup* g)
{
    g->localCentre = b2MulT(b2Rot(g->angle), PhysicsParticles_GroupCentre(p, g) - g->position);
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

// Strength of a group's bonds, kept to what a step can take.
float BondStrength(const PhysicsParticleGroup* g) { return std::clamp(g ? g->strength : 1.0f, 0.0f, 2.0f); }

// Makes the springs and triangles a group's flags ask for that it does not have yet; existing
// ones of the group are made again, at the distances and shape the group has now.
void BuildBonds(PhysicsParticles* p, PhysicsParticleGroup* g, uint32_t wanted, float diameter)
{
    const int32_t first = g->first, end = g->first + g->count;
    auto inGroup = [&](int32_t k) { return k >= first && k < end; };
    const float range = kBondRange * diameter;
    BuildProxies(p, first, end, 1 / range);
    std::vector<std::vector<int32_t>> near(size_t(g->count));
    SweepPairs(p, range, [&](int32_t a, int32_t b, float) {
        near[size_t(a - first)].push_back(b);
        near[size_t(b - first)].push_back(a);
    });
    const float strength = BondStrength(g);
    if (wanted & PHYP_SPRING) {
        std::erase_if(p->pairs, [&](const PhysicsParticlePair& q) {
            return q.flags == PHYP_SPRING && inGroup(q.a) && inGroup(q.b);
        });
        for (int32_t a = first; a < end; a++)
            for (int32_t b : near[size_t(a - first)])
                if (a < b && (p->particles[size_t(a)].flags & p->particles[size_t(b)].flags & PHYP_SPRING))
                    p->pairs.push_back({a, b, PHYP_SPRING, strength,
                                        b2Distance(p->particles[size_t(a)].position, p->particles[size_t(b)].position)});
    }
    if (wanted & PHYP_ELASTIC) {
        std::erase_if(p->triads, [&](const PhysicsParticleTriad& t) { return inGroup(t.a); });
        for (auto& list : near)
            std::sort(list.begin(), list.end());
        for (int32_t a = first; a < end; a++) {
            if (!(p->particles[size_t(a)].flags & PHYP_ELASTIC))
                continue;
            const auto& na = near[size_t(a - first)];
            for (size_t i = 0; i < na.size(); i++)
                for (size_t j = i + 1; j < na.size(); j++) {
                    const int32_t b = na[i], c = na[j];
                    if (b < a || !(p->particles[size_t(b)].flags & p->particles[size_t(c)].flags & PHYP_ELASTIC))
                        continue;
                    const auto& nb = near[size_t(b - first)];
                    if (!std::binary_search(nb.begin(), nb.end(), c))
                        continue;
                    const b2Vec2 pa = p->particles[size_t(a)].position, pb = p->particles[size_t(b)].position,
                                 pc = p->particles[size_t(c)].position;
                    if (std::fabs(b2Cross(pb - pa, pc - pa)) < 0.01f * range * range)
                        continue;  // too thin to hold a shape
                    const b2Vec2 m = (1.0f / 3) * (pa + pb + pc);
                    p->triads.push_back({a, b, c, strength, {pa - m, pb - m, pc - m}});
                }
        }
    }
    g->builtFlags |= wanted;
}

// Velocity change dv for b and -dv for a; a wall particle's share goes to the other one.
void Exchange(PhysicsParticle& a, PhysicsParticle& b, b2Vec2 dv)
{
    const bool wa = a.flags & PHYP_WALL, wb = b.flags & PHYP_WALL;
    if (wa && wb)
        return;
    if (!wa)
        a.velocity -= (wb ? 2.0f : 1.0f) * dv;
    if (!wb)
        b.velocity += (wa ? 2.0f : 1.0f) * dv;
}

bool OtherGroups(const PhysicsParticle& a, const PhysicsParticle& b) { return a.group != b.group || !a.group; }

// Particle pairs closer than a diameter.
void FindContacts(PhysicsParticles* p, const StepFrame& s)
{
    p->contacts.clear();
    BuildProxies(p, 0, int32_t(p->particles.size()), 1 / s.diameter);
    SweepPairs(p, s.diameter, [&](int32_t a, int32_t b, float d) {
        const PhysicsParticle& pa = p->particles[size_t(a)];
        const PhysicsParticle& pb = p->particles[size_t(b)];
        if ((pa.flags & pb.flags & PHYP_WALL) && !(pa.flags & pb.flags & PHYP_BARRIER))
            return;  // nothing acts between walls but the lines of barriers
        const b2Vec2 n = d > b2_epsilon ? (1 / d) * (pb.position - pa.position) : b2Vec2(0, 1);
        p->contacts.push_back({a, b, 1 - d / s.diameter, n});
    });
}

// Particles within a diameter of a fixture, ordered by particle, with where each one's start.
void FindBodyContacts(PhysicsParticles* p, const StepFrame& s)
{
    p->bodyContacts.clear();
    const size_t n = p->particles.size();
    b2AABB all{p->particles[0].position, p->particles[0].position};
    for (const PhysicsParticle& q : p->particles) {
        all.lowerBound = b2Min(all.lowerBound, q.position);
        all.upperBound = b2Max(all.upperBound, q.position);
    }
    const b2Vec2 margin(s.diameter, s.diameter);
    all.lowerBound -= margin;
    all.upperBound += margin;
    FixtureQuery query;
    p->world->world->QueryAABB(&query, all);
    const float inverse = 1 / s.diameter;
    for (b2Fixture* f : query.found)
        for (int32_t child = 0; child < f->GetShape()->GetChildCount(); child++) {
            const b2AABB& box = f->GetAABB(child);
            ForEachInBox(p, box.lowerBound - margin, box.upperBound + margin, inverse, [&](int32_t k) {
                const PhysicsParticle& q = p->particles[size_t(k)];
                float d;
                b2Vec2 normal;
                if (!(q.flags & PHYP_WALL) && SurfaceDistance(f, child, q.position, &d, &normal) && d < s.diameter)
                    p->bodyContacts.push_back({k, f, child, d, normal});
            });
        }
    std::sort(p->bodyContacts.begin(), p->bodyContacts.end(),
              [](const PhysicsParticleBodyContact& a, const PhysicsParticleBodyContact& b) { return a.index < b.index; });
    p->bodyContactStart.assign(n + 1, 0);
    for (const PhysicsParticleBodyContact& c : p->bodyContacts)
        p->bodyContactStart[size_t(c.index) + 1]++;
    for (size_t k = 0; k < n; k++)
        p->bodyContactStart[k + 1] += p->bodyContactStart[k];
}

// Reactive particles bind to the particles of other groups they touch.
void BindReactive(PhysicsParticles* p, const StepFrame& s)
{
    std::unordered_set<uint64_t> bonded;
    for (const PhysicsParticlePair& q : p->pairs)
        bonded.insert(uint64_t(uint32_t(std::min(q.a, q.b))) << 32 | uint32_t(std::max(q.a, q.b)));
    for (const PhysicsParticleContact& c : p->contacts) {
        const PhysicsParticle& a = p->particles[size_t(c.a)];
        const PhysicsParticle& b = p->particles[size_t(c.b)];
        if (!((a.flags | b.flags) & PHYP_REACTIVE) || !OtherGroups(a, b))
            continue;
        const uint64_t key = uint64_t(uint32_t(std::min(c.a, c.b))) << 32 | uint32_t(std::max(c.a, c.b));
        if (bonded.insert(key).second)
            p->pairs.push_back({c.a, c.b, PHYP_REACTIVE, 1, (1 - c.weight) * s.diameter});
    }
}

// Each particle's weight (the sum of its contacts' weights) and the pressure it pushes with.
void ComputePressure(PhysicsParticles* p, const StepFrame& s, uint32_t allFlags)
{
    const size_t n = p->particles.size();
    p->weight.assign(n, 0);
    for (const PhysicsParticleContact& c : p->contacts) {
        p->weight[size_t(c.a)] += c.weight;
        p->weight[size_t(c.b)] += c.weight;
    }
    p->staticPressure.assign(n, 0);
    if (allFlags & PHYP_STATIC_PRESSURE) {
        // Relaxation over the resting pile: each particle carries its neighbours' load and its own.
        std::vector<float> sum(n);
        for (int it = 0; it < kStaticIterations; it++) {
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (const PhysicsParticleContact& c : p->contacts) {
                const uint32_t both = p->particles[size_t(c.a)].flags & p->particles[size_t(c.b)].flags;
                if (both & PHYP_STATIC_PRESSURE) {
                    sum[size_t(c.a)] += c.weight * p->staticPressure[size_t(c.b)];
                    sum[size_t(c.b)] += c.weight * p->staticPressure[size_t(c.a)];
                }
            }
            for (size_t k = 0; k < n; k++)
                if (p->particles[k].flags & PHYP_STATIC_PRESSURE) {
                    const float w = p->weight[k];
                    p->staticPressure[k] =
                        std::max(0.0f, (sum[k] + kStaticPressure * (w - kRestWeight)) / (w + kStaticRelaxation));
                }
        }
    }
    p->pressure.assign(n, 0);
    const float perWeight = kPressure * s.critical;
    for (size_t k = 0; k < n; k++)
        if (!(p->particles[k].flags & PHYP_POWDER))
            p->pressure[k] = perWeight * (std::max(0.0f, p->weight[k] - kRestWeight) + p->staticPressure[k]);
}

// Every pair rule over this step's contacts.
void SolveContacts(PhysicsParticles* p, const StepFrame& s)
{
    const float c = s.critical;
    for (const PhysicsParticleContact& ct : p->contacts) {
        PhysicsParticle& a = p->particles[size_t(ct.a)];
        PhysicsParticle& b = p->particles[size_t(ct.b)];
        const uint32_t any = a.flags | b.flags, both = a.flags & b.flags;
        const float w = ct.weight;
        const b2Vec2 n = ct.normal;
        const b2Vec2 rel = b.velocity - a.velocity;
        const float closing = b2Dot(rel, n);
        // Pushes along the normal (positive apart).
        float push = 0.5f * (p->pressure[size_t(ct.a)] + p->pressure[size_t(ct.b)]) * w;
        if (closing < 0)
            push -= 0.5f * std::min(0.5f, p->damping * w) * closing;
        if (any & PHYP_POWDER)
            push += 0.5f * kPowderRepulsion * c * std::max(0.0f, w - kPowderMinWeight);
        if (any & PHYP_TENSILE)
            push -= 0.5f * kTensile * c * w *
                    std::max(0.0f, 2 * kRestWeight - p->weight[size_t(ct.a)] - p->weight[size_t(ct.b)]);
        if (OtherGroups(a, b)) {
            if ((a.group && (a.group->groupFlags & PHYG_SOLID)) || (b.group && (b.group->groupFlags & PHYG_SOLID))) {
                push += 0.5f * kEjection * c * w;
                if (closing < 0)
                    push -= 0.5f * closing;
            }
            if (any & PHYP_REPULSIVE)
                push += 0.5f * kRepulsive * c * w;
        }
        b2Vec2 dv = push * n;
        if (any & PHYP_VISCOUS)
            dv -= 0.5f * kViscous * w * rel;
        if (any & PHYP_POWDER) {
            const b2Vec2 sliding = rel - closing * n;
            dv += 0.5f * std::min(1.0f, kPowderFriction * w) * -1.0f * sliding;
        }
        Exchange(a, b, dv);
        if (both & PHYP_COLOUR_MIXING) {
            const float m = 0.5f * kColourMixing * w;
            for (int k = 0; k < 4; k++) {
                const int delta = int(float(int(b.colour[k]) - int(a.colour[k])) * m);
                a.colour[k] = uint8_t(a.colour[k] + delta);
                b.colour[k] = uint8_t(b.colour[k] - delta);
            }
        }
    }
}

// Springs pull their pairs back to their rest distance; triangles their rest shape.
void SolveBonds(PhysicsParticles* p, const StepFrame& s)
{
    for (const PhysicsParticlePair& q : p->pairs) {
        PhysicsParticle& a = p->particles[size_t(q.a)];
        PhysicsParticle& b = p->particles[size_t(q.b)];
        const bool acting = q.flags == PHYP_SPRING ? (a.flags & b.flags & PHYP_SPRING) != 0
                                                   : ((a.flags | b.flags) & PHYP_REACTIVE) != 0;
        if (!acting)
            continue;
        b2Vec2 d = b.position - a.position;
        const float l = d.Normalize();
        if (l <= b2_epsilon)
            continue;
        Exchange(a, b, (0.5f * kSpring * q.strength * (q.distance - l) / s.dt) * d);
    }
    for (const PhysicsParticleTriad& t : p->triads) {
        PhysicsParticle* q[3] = {&p->particles[size_t(t.a)], &p->particles[size_t(t.b)], &p->particles[size_t(t.c)]};
        if (!(q[0]->flags & q[1]->flags & q[2]->flags & PHYP_ELASTIC))
            continue;
        const b2Vec2 m = (1.0f / 3) * (q[0]->position + q[1]->position + q[2]->position);
        float sine = 0, cosine = 0;
        for (int k = 0; k < 3; k++) {
            const b2Vec2 r = q[k]->position - m;
            sine += b2Cross(t.rest[k], r);
            cosine += b2Dot(t.rest[k], r);
        }
        const float l = std::sqrt(sine * sine + cosine * cosine);
        if (!(l > 0))
            continue;
        b2Rot turn;
        turn.s = sine / l, turn.c = cosine / l;
        const float k = kElastic * t.strength / s.dt;
        for (int j = 0; j < 3; j++)
            if (!(q[j]->flags & PHYP_WALL))
                q[j]->velocity += k * (m + b2Mul(turn, t.rest[j]) - q[j]->position);
    }
}

// Fixtures and particles push each other: no particle closes on a surface faster than the gap
// left to its radius allows, one inside is pushed out, a touching one's sliding loses the
// fixture's friction share,
// and a dynamic body takes the opposite impulse.
void SolveBodyContacts(PhysicsParticles* p, const StepFrame& s)
{
    const float r = 0.5f * s.diameter;
    for (PhysicsParticleBodyContact& bc : p->bodyContacts) {
        PhysicsParticle& q = p->particles[size_t(bc.index)];
        if (bc.distance < 0 && !IsRigid(q)) {  // inside: out to the surface at once
            q.position += -bc.distance * bc.normal;
            bc.distance = 0;
        }
        b2Body* body = bc.fixture->GetBody();
        const b2Vec2 bodyVelocity = body->GetLinearVelocityFromWorldPoint(q.position);
        const b2Vec2 rel = q.velocity - bodyVelocity;
        const float vn = b2Dot(rel, bc.normal);
        const float gap = bc.distance - r;
        const float least = gap >= 0 ? -gap / s.dt : std::min(-0.5f * gap / s.dt, s.critical);
        if (vn >= least)
            continue;
        const float dn = least - vn;
        b2Vec2 change = dn * bc.normal;
        b2Vec2 sliding = rel - vn * bc.normal;
        const float slide = sliding.Normalize();
        const float lost = std::min(1.0f, std::max(0.0f, bc.fixture->GetFriction())) * slide;
        change -= lost * sliding;
        q.velocity += change;
        if (body->GetType() == b2_dynamicBody)
            body->ApplyLinearImpulse(-s.mass * change, q.position, true);
    }
}

// Whether a particle moving from its place over dt crosses the line of two barrier particles;
// when it does it takes the line's velocity where it meets it.
bool StopAtBarrier(const PhysicsParticle& a, const PhysicsParticle& b, PhysicsParticle& q, float dt)
{
    const b2Vec2 p0 = q.position - a.position, pv = q.velocity - a.velocity;
    const b2Vec2 e0 = b.position - a.position, ev = b.velocity - a.velocity;
    const float qa = b2Cross(ev, pv), qb = b2Cross(e0, pv) + b2Cross(ev, p0), qc = b2Cross(e0, p0);
    float roots[2];
    int count = 0;
    if (std::fabs(qa) < 1e-12f) {
        if (std::fabs(qb) > 1e-12f)
            roots[count++] = -qc / qb;
    } else {
        const float disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
            const float root = std::sqrt(disc);
            roots[count++] = (-qb - root) / (2 * qa);
            roots[count++] = (-qb + root) / (2 * qa);
            if (roots[0] > roots[1])
                std::swap(roots[0], roots[1]);
        }
    }
    for (int k = 0; k < count; k++) {
        const float t = roots[k];
        if (!(t >= 0 && t <= dt))
            continue;
        const b2Vec2 e = e0 + t * ev, at = p0 + t * pv;
        const float l2 = e.LengthSquared();
        if (l2 <= 0)
            continue;
        const float u = b2Dot(at, e) / l2;
        if (u < 0 || u > 1)
            continue;
        q.velocity = a.velocity + u * (b.velocity - a.velocity);
        return true;
    }
    return false;
}

// Barrier lines (touching barrier particles) stop the particles about to cross them; true when
// a rigid group's particle was stopped.
bool SolveBarriers(PhysicsParticles* p, const StepFrame& s)
{
    bool rigidStopped = false;
    const float inverse = 1 / s.diameter;
    const b2Vec2 margin(s.diameter, s.diameter);
    for (const PhysicsParticleContact& ct : p->contacts) {
        const PhysicsParticle& a = p->particles[size_t(ct.a)];
        const PhysicsParticle& b = p->particles[size_t(ct.b)];
        if (!(a.flags & b.flags & PHYP_BARRIER))
            continue;
        const b2Vec2 lower = b2Min(a.position, b.position) - margin, upper = b2Max(a.position, b.position) + margin;
        ForEachInBox(p, lower, upper, inverse, [&](int32_t k) {
            PhysicsParticle& q = p->particles[size_t(k)];
            if (k == ct.a || k == ct.b || (q.flags & (PHYP_BARRIER | PHYP_WALL)))
                return;
            if (StopAtBarrier(a, b, q, s.dt) && IsRigid(q))
                rigidStopped = true;
        });
    }
    return rigidStopped;
}

// A rigid group's particles share one linear and one angular velocity (momentum kept).
void ProjectRigid(PhysicsParticles* p)
{
    for (PhysicsParticleGroup* g : p->groups) {
        if (!g || !(g->groupFlags & PHYG_RIGID) || g->count == 0)
            continue;
        const b2Vec2 c = PhysicsParticles_GroupCentre(p, g), v = PhysicsParticles_GroupVelocity(p, g);
        const float w = PhysicsParticles_GroupAngularVelocity(p, g);
        bool fixed = false;
        for (int32_t k = g->first; k < g->first + g->count; k++)
            fixed |= (p->particles[size_t(k)].flags & PHYP_WALL) != 0;
        for (int32_t k = g->first; k < g->first + g->count; k++) {
            PhysicsParticle& q = p->particles[size_t(k)];
            q.velocity = fixed ? b2Vec2(0, 0) : v + b2Cross(w, q.position - c);
        }
    }
}

// Moves a rigid group as one body over dt and carries its transform along.
void MoveRigid(PhysicsParticles* p, PhysicsParticleGroup* g, float dt)
{
    const b2Vec2 c = PhysicsParticles_GroupCentre(p, g), v = PhysicsParticles_GroupVelocity(p, g);
    const float w = PhysicsParticles_GroupAngularVelocity(p, g);
    const b2Vec2 centre = c + dt * v;
    if (!centre.IsValid() || !std::isfinite(w))
        return;
    const b2Rot turn(w * dt);
    for (int32_t k = g->first; k < g->first + g->count; k++) {
        PhysicsParticle& q = p->particles[size_t(k)];
        const b2Vec2 r = b2Mul(turn, q.position - c);
        q.position = centre + r;
        q.velocity = v + b2Cross(w, r);
    }
    g->angle += w * dt;
    g->position = centre - b2Mul(b2Rot(g->angle), g->localCentre);
}

// Moves the other particles, stopped by the fixtures near them on the way (a ray from the old
// position to the new one).
void MoveParticles(PhysicsParticles* p, const StepFrame& s)
{
    for (int32_t k = 0; k < int32_t(p->particles.size()); k++) {
        PhysicsParticle& q = p->particles[size_t(k)];
        if (q.flags & PHYP_WALL) {
            q.velocity.SetZero();
            continue;
        }
        if (IsRigid(q))
            continue;
        const b2Vec2 from = q.position, to = q.position + s.dt * q.velocity;
        if (!to.IsValid()) {
            q.velocity.SetZero();
            continue;
        }
        float best = 2;  // a ray ending exactly on a surface hits it at fraction 1
        b2Vec2 normal(0, 0);
        b2Fixture* hit = nullptr;
        if ((to - from).LengthSquared() > 0 && !p->bodyContactStart.empty()) {
            const b2RayCastInput in{from, to, 1};
            for (int32_t j = p->bodyContactStart[size_t(k)]; j < p->bodyContactStart[size_t(k) + 1]; j++) {
                const PhysicsParticleBodyContact& bc = p->bodyContacts[size_t(j)];
                b2RayCastOutput out;
                if (bc.fixture->RayCast(&out, in, bc.child) && out.fraction < best)
                    best = out.fraction, normal = out.normal, hit = bc.fixture;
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
            b2Body* body = hit->GetBody();
            if (body->GetType() == b2_dynamicBody)
                body->ApplyLinearImpulse(s.mass * (before - q.velocity), q.position, true);
        }
    }
}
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

// Zombies leave with their pairs and triangles; emptied groups made to be destroyed
// automatically leave the table too.
void PhysicsParticles_Compact(PhysicsParticles* p)
{
    const size_t n = p->particles.size();
    std::vector<int32_t> to(n);
    size_t kept = 0;
    for (size_t k = 0; k < n; k++) {
        if (p->particles[k].flags & PHYP_ZOMBIE) {
            to[k] = -1;
            continue;
        }
        to[k] = int32_t(kept);
        if (kept != k)
            p->particles[kept] = p->particles[k];
        kept++;
    }
    const bool removed = kept != n;
    if (removed) {
        p->particles.resize(kept);
        Renumber(p, to);
    }
    Rerange(p);
    for (PhysicsParticleGroup*& g : p->groups) {
        if (g && g->count == 0 && g->destroyAutomatically) {
            delete g;
            g = nullptr;
        } else if (g && removed && g->count > 0) {
            RefreshLocalCentre(p, g);
        }
    }
}

// A particle's mass: density times the lattice stride squared.
float PhysicsParticles_Mass(const PhysicsParticles* p)
{
    const float stride = 0.75f * 2 * p->radius;
    return p->density * stride * stride;
}

// One sub-step: zombies leave; gravity; contacts found; pressure and every pair, bond, fixture
// and barrier rule; rigid groups made one; then everything moves.
void PhysicsParticles_Step(PhysicsParticles* p, float dt)
{
    if (!p || !(dt > 0))
        return;
    PhysicsParticles_Compact(p);
    if (p->particles.empty())
        return;
    StepFrame s{dt, 2 * p->radius, 0, PhysicsParticles_Mass(p)};
    s.critical = s.diameter / dt;
    const b2Vec2 gravity = p->gravityScale * p->world->world->GetGravity();
    uint32_t allFlags = 0;
    for (PhysicsParticle& q : p->particles) {
        allFlags |= q.flags;
        if (!(q.flags & PHYP_WALL))
            q.velocity += dt * gravity;
    }
    const bool interact = s.diameter > 1e-6f && s.diameter < 1e6f && std::isfinite(s.critical);
    p->bodyContacts.clear();
    p->bodyContactStart.clear();
    if (interact) {
        if (allFlags & (PHYP_SPRING | PHYP_ELASTIC)) {
            std::vector<uint32_t> wanted(p->groups.size(), 0);
            for (size_t k = 0; k < p->groups.size(); k++)
                if (PhysicsParticleGroup* g = p->groups[k])
                    for (int32_t j = g->first; j < g->first + g->count; j++)
                        wanted[k] |= p->particles[size_t(j)].flags & (PHYP_SPRING | PHYP_ELASTIC) & ~g->builtFlags;
            for (size_t k = 0; k < p->groups.size(); k++)
                if (wanted[k])
                    BuildBonds(p, p->groups[k], wanted[k], s.diameter);
        }
        FindContacts(p, s);
        FindBodyContacts(p, s);
        if (allFlags & PHYP_REACTIVE)
            BindReactive(p, s);
        ComputePressure(p, s, allFlags);
        SolveContacts(p, s);
        SolveBonds(p, s);
        SolveBodyContacts(p, s);
        // No particle goes further than a diameter in a step (nor past what it can see).
        const float limit2 = s.critical * s.critical;
        for (PhysicsParticle& q : p->particles)
            if (q.velocity.LengthSquared() > limit2)
                q.velocity *= s.critical / q.velocity.Length();
        // A rigid group stopped at a barrier is made one again and looked at once more.
        if ((allFlags & PHYP_BARRIER) && SolveBarriers(p, s)) {
            ProjectRigid(p);
            SolveBarriers(p, s);
        }
    }
    for (PhysicsParticle& q : p->particles)
        if (q.flags & PHYP_WALL)
            q.velocity.SetZero();
    ProjectRigid(p);
    for (PhysicsParticleGroup* g : p->groups)
        if (g && (g->groupFlags & PHYG_RIGID) && g->count > 0)
            MoveRigid(p, g, dt);
    MoveParticles(p, s);
}

// Appends one particle; -1 at the maximum count.
int32_t PhysicsParticles_Add(PhysicsParticles* p, uint32_t flags, b2Vec2 position, b2Vec2 velocity,
                             const uint8_t colour[4], int32_t category)
{
    const int32_t n = int32_t(p->particles.size());
    if ((p->maxCount > 0 && n >= p->maxCount) || n >= kPhysicsParticlesLimit)
        return -1;
    if (!position.IsValid() || !velocity.IsValid())
        return -1;
    PhysicsParticle q{position, velocity, flags, {colour[0], colour[1], colour[2], colour[3]}, category, nullptr};
    p->particles.push_back(q);
    return n;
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
    const b2Transform xf(d.position, b2Rot(d.angle));
    b2AABB box;
    d.shape->ComputeAABB(&box, xf, 0);
    const float stride = 0.75f * 2 * p->radius;
    const double across = (double(box.upperBound.x) - box.lowerBound.x) / stride + 1,
                 down = (double(box.upperBound.y) - box.lowerBound.y) / stride + 1;
    if (!(across * down <= double(kPhysicsParticlesLimit))) {
        runtime_error("physics_particle_group_end: the shape holds too many particles of this radius", false);
        return -1;
    }
    auto* g = new PhysicsParticleGroup{int32_t(p->particles.size()), 0, d.groupFlags, d.strength, d.category,
                                       d.destroyAutomatically, d.position, d.angle, b2Vec2(0, 0), 0};
    const float x0 = std::floor(box.lowerBound.x / stride) * stride, y0 = std::floor(box.lowerBound.y / stride) * stride;
    for (int64_t j = 0; j < int64_t(down); j++)
        for (int64_t i = 0; i < int64_t(across); i++) {
            const b2Vec2 at(x0 + float(i) * stride, y0 + float(j) * stride);
            if (!d.shape->TestPoint(xf, at))
                continue;
            const b2Vec2 v = d.linearVelocity + b2Cross(d.angularVelocity, at - d.position);
            if (PhysicsParticles_Add(p, d.flags, at, v, d.colour, d.category) < 0)
                break;
            p->particles.back().group = g;
            g->count++;
        }
    RefreshLocalCentre(p, g);
    return TakeSlot(p, g);
}

// The group of a slot, or null.
PhysicsParticleGroup* PhysicsParticles_Group(PhysicsParticles* p, int32_t slot)
{
    return slot >= 0 && slot < int32_t(p->groups.size()) ? p->groups[size_t(slot)] : nullptr;
}

// Moves b's particles right after a's, into a; b's slot empties. Bonds follow their particles;
// springs and triangles the joined group lacks are made at its next step.
void PhysicsParticles_JoinGroups(PhysicsParticles* p, int32_t a, int32_t b)
{
    PhysicsParticleGroup* ga = PhysicsParticles_Group(p, a);
    PhysicsParticleGroup* gb = PhysicsParticles_Group(p, b);
    if (!ga || !gb || ga == gb)
        return;
    const size_t n = p->particles.size();
    std::vector<int32_t> order;  // old indexes in their new order
    order.reserve(n);
    auto appendB = [&] {
        for (size_t k = 0; k < n; k++)
            if (p->particles[k].group == gb)
                order.push_back(int32_t(k));
    };
    for (size_t k = 0; k < n; k++) {
        if (p->particles[k].group == gb)
            continue;
        order.push_back(int32_t(k));
        if (ga->count > 0 && int32_t(k) == ga->first + ga->count - 1)
            appendB();
    }
    if (ga->count == 0)
        appendB();
    std::vector<PhysicsParticle> moved(n);
    std::vector<int32_t> to(n);
    for (size_t k = 0; k < n; k++) {
        moved[k] = p->particles[size_t(order[k])];
        if (moved[k].group == gb)
            moved[k].group = ga;
        to[size_t(order[k])] = int32_t(k);
    }
    p->particles.swap(moved);
    Renumber(p, to);
    ga->builtFlags &= gb->builtFlags;
    delete gb;
    p->groups[size_t(b)] = nullptr;
    Rerange(p);
    RefreshLocalCentre(p, ga);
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
