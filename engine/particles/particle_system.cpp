// particles/particle_system.cpp: the system table, the system and emitter operations, the
// making of particles (directly and by bursts over an emitter's region), the layer elements of
// the layer mode, and start-up and game end.
#include "particles/particle_system.h"

#include "core/console.h"
#include "core/random.h"
#include "core/value_convert.h"
#include "object/game_settings.h"
#include "particles/particle_draw.h"
#include "particles/particle_effects.h"
#include "particles/particle_type.h"

#include <algorithm>
#include <cmath>

ParticleRoomHooks g_ParticleRoomHooks = {};

namespace {
std::vector<ParticleSystem*> s_systems;

// The emitter of a system, or null for a bad system or an index outside its list.
ParticleEmitter* Emitter(int32_t system, int32_t emitter)
{
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s || emitter < 0 || size_t(emitter) >= s->emitters.size())
        return nullptr;
    return &s->emitters[size_t(emitter)];
}

// A whole depth for the layer look-ups.
int32_t WholeDepth(float depth) { return Value_DoubleToInt32(double(depth)); }

// The layer hooks, each doing nothing while none is installed.
int32_t AddAtDepth(int32_t system, int32_t depth)
{
    return g_ParticleRoomHooks.addAtDepth ? g_ParticleRoomHooks.addAtDepth(system, depth) : -1;
}
int32_t AddToLayer(int32_t system, int32_t layerId)
{
    return g_ParticleRoomHooks.addToLayer ? g_ParticleRoomHooks.addToLayer(system, layerId) : -1;
}
void RemoveElement(int32_t elementId)
{
    if (elementId != -1 && g_ParticleRoomHooks.removeElement)
        g_ParticleRoomHooks.removeElement(elementId);
}
bool FindTargetLayer(int32_t layerId, int32_t* depth, bool* inCurrentRoom)
{
    return g_ParticleRoomHooks.findTargetLayer && g_ParticleRoomHooks.findTargetLayer(layerId, depth, inCurrentRoom);
}

// Empties a system: particles, emitters, settings, and its layer element.
void ClearSystem(ParticleSystem* s)
{
    s->particles.clear();
    s->particles.shrink_to_fit();
    s->emitters.clear();
    s->emitters.shrink_to_fit();
    s->oldToNew = true;
    s->depth = 0;
    s->xoffset = s->yoffset = 0;
    s->autoUpdate = s->autoDraw = true;
    if (Particle_UsesLayers()) {
        RemoveElement(s->elementId);
        s->elementId = -1;
        s->layerId = -1;
        s->destroyAtRoomEnd = false;
    }
}

// Frees the system of a slot and empties the slot.
void FreeSlot(size_t k)
{
    ClearSystem(s_systems[k]);
    delete s_systems[k];
    s_systems[k] = nullptr;
    Effect_SystemDestroyed(int32_t(k));
}

// Room for n more particles: the capacity grows by 100 whenever it is reached.
void Reserve(ParticleSystem* s, size_t n)
{
    std::vector<Particle>& p = s->particles;
    if (p.size() + n > p.capacity())
        p.reserve(std::min(p.capacity() + std::max<size_t>(100, p.size() + n - p.capacity()),
                           size_t(kParticleSystemMaxParticles)));
}

// Makes count particles; the colour, when given, replaces each one's own. A system that would
// hold more than it can is filled up and reported once.
void MakeParticles(int32_t index, int32_t type, int32_t count, float x, float y, const int32_t* colour)
{
    ParticleSystem* s = ParticleSystem_Get(index);
    if (!s) {
        g_OutputConsole->Output("part_particles_create :: particle system does not exist!\n");
        return;
    }
    if (!ParticleType_Exists(type)) {
        g_OutputConsole->Output("part_particles_create :: particle type does not exist!\n");
        return;
    }
    if (count <= 0)
        return;
    const int32_t room = kParticleSystemMaxParticles - int32_t(s->particles.size());
    if (count > room) {
        g_OutputConsole->Output("part_particles_create :: particle system is full (%d particles)\n",
                                kParticleSystemMaxParticles);
        count = room;
    }
    Reserve(s, size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        s->particles.emplace_back();
        Particle& p = s->particles.back();
        Particle_InitFromType(&p, type, x, y);
        if (colour)
            p.colour = *colour;
    }
}

// The value g of the Gaussian rejection draw, in (-3, 3).
double GaussianDraw()
{
    for (;;) {
        const double g = (Random_Real(1) - 0.5) * 6;
        if (std::exp(-g * g / 2) > Random_Real(1))
            return g;
    }
}
}  // namespace

// The game's rooms are built from layers.
bool Particle_UsesLayers() { return g_ObjectSettings.usesLayers; }

// ---- systems

// The first empty slot (or a new one), with its layer element in the layer mode.
int32_t ParticleSystem_Create(int32_t layerId, bool keep)
{
    size_t index = 0;
    while (index < s_systems.size() && s_systems[index])
        ++index;
    const int32_t slot = int32_t(index);
    int32_t elementId = -1, depth = 0;
    const bool layers = Particle_UsesLayers();
    if (layers) {
        if (layerId == -1) {
            elementId = AddAtDepth(slot, 0);
        } else {
            bool current = false;
            if (!FindTargetLayer(layerId, &depth, &current))
                return -1;
            if (!current) {
                elementId = AddAtDepth(slot, 0);
            } else {
                elementId = AddToLayer(slot, layerId);
                if (elementId == -1)
                    return -1;
            }
        }
    }
    auto* s = new ParticleSystem();
    if (layers) {
        s->elementId = elementId;
        s->layerId = layerId;
        s->depth = float(depth);
    }
    s->destroyAtRoomEnd = !keep;
    if (index == s_systems.size())
        s_systems.push_back(s);
    else
        s_systems[index] = s;
    return slot;
}

// Inside the table and holding a system.
bool ParticleSystem_Exists(int32_t index) { return ParticleSystem_Get(index) != nullptr; }

// The record or null.
ParticleSystem* ParticleSystem_Get(int32_t index)
{
    return index >= 0 && size_t(index) < s_systems.size() ? s_systems[size_t(index)] : nullptr;
}

// Slots.
int32_t ParticleSystem_Count() { return int32_t(s_systems.size()); }

// Back to the start.
void ParticleSystem_Clear(int32_t index)
{
    if (ParticleSystem* s = ParticleSystem_Get(index))
        ClearSystem(s);
}

// Cleared, freed, its slot empty.
void ParticleSystem_Destroy(int32_t index)
{
    if (ParticleSystem_Get(index))
        FreeSlot(size_t(index));
}

// Every system and the table.
void ParticleSystem_DestroyAll()
{
    for (size_t k = 0; k < s_systems.size(); ++k)
        if (s_systems[k])
            FreeSlot(k);
    s_systems.clear();
    s_systems.shrink_to_fit();
}

// Oldest or newest first.
void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew)
{
    if (ParticleSystem* s = ParticleSystem_Get(index))
        s->oldToNew = oldToNew;
}

// The drawing offset.
void ParticleSystem_SetPosition(int32_t index, float x, float y)
{
    if (ParticleSystem* s = ParticleSystem_Get(index)) {
        s->xoffset = x;
        s->yoffset = y;
    }
}

// Stepped by the frame or not.
void ParticleSystem_SetAutoUpdate(int32_t index, bool automatic)
{
    if (ParticleSystem* s = ParticleSystem_Get(index))
        s->autoUpdate = automatic;
}

// Drawn by the room or not.
void ParticleSystem_SetAutoDraw(int32_t index, bool automatic)
{
    if (ParticleSystem* s = ParticleSystem_Get(index))
        s->autoDraw = automatic;
}

// The depth; in the layer mode a new element on the layer of that depth.
void ParticleSystem_SetDepth(int32_t index, float depth)
{
    ParticleSystem* s = ParticleSystem_Get(index);
    if (!s)
        return;
    s->depth = depth;
    if (Particle_UsesLayers()) {
        RemoveElement(s->elementId);
        s->layerId = -1;
        s->elementId = AddAtDepth(index, WholeDepth(depth));
    }
}

// The layer id.
int32_t ParticleSystem_GetLayer(int32_t index)
{
    const ParticleSystem* s = ParticleSystem_Get(index);
    return s ? s->layerId : -1;
}

// Off its element, onto the layer when it is in the current room. A system that had an element
// and names a missing layer (or one of another room) stays without one until the next room.
void ParticleSystem_SetLayer(int32_t index, int32_t layerId)
{
    ParticleSystem* s = ParticleSystem_Get(index);
    if (!s || !Particle_UsesLayers())
        return;
    RemoveElement(s->elementId);
    s->layerId = layerId;
    int32_t depth = 0;
    bool current = false;
    if (FindTargetLayer(layerId, &depth, &current) && current)
        s->elementId = AddToLayer(index, layerId);
    else if (s->elementId == -1)
        s->elementId = AddAtDepth(index, WholeDepth(s->depth));
}

// count particles of a type.
void ParticleSystem_CreateParticles(int32_t index, int32_t type, int32_t count, float x, float y)
{
    MakeParticles(index, type, count, x, y, nullptr);
}

// count particles of a type in one colour.
void ParticleSystem_CreateParticlesColour(int32_t index, int32_t type, int32_t colour, int32_t count, float x,
                                          float y)
{
    MakeParticles(index, type, count, x, y, &colour);
}

// No particles left.
void ParticleSystem_ClearParticles(int32_t index)
{
    if (ParticleSystem* s = ParticleSystem_Get(index)) {
        s->particles.clear();
        s->particles.shrink_to_fit();
    }
}

// Live particles.
int32_t ParticleSystem_CountParticles(int32_t index)
{
    const ParticleSystem* s = ParticleSystem_Get(index);
    return s ? int32_t(s->particles.size()) : 0;
}

// Every system without an element gets one: on its layer when the current room has it, else
// at its depth.
void ParticleSystem_AttachToRoom()
{
    if (!Particle_UsesLayers())
        return;
    for (size_t k = 0; k < s_systems.size(); ++k) {
        ParticleSystem* s = s_systems[k];
        if (!s || s->elementId != -1)
            continue;
        if (s->layerId != -1)
            s->elementId = AddToLayer(int32_t(k), s->layerId);
        if (s->elementId == -1)
            s->elementId = AddAtDepth(int32_t(k), WholeDepth(s->depth));
    }
}

// Every element off the room; the systems made for the room go.
void ParticleSystem_DetachFromRoom()
{
    if (!Particle_UsesLayers())
        return;
    for (size_t k = 0; k < s_systems.size(); ++k) {
        ParticleSystem* s = s_systems[k];
        if (!s)
            continue;
        RemoveElement(s->elementId);
        s->elementId = -1;
        if (s->destroyAtRoomEnd)
            FreeSlot(k);
    }
}

// Start-up: nothing of an earlier game is left.
void Particle_Init()
{
    ParticleSystem_DestroyAll();
    ParticleType_FreeAll();
    Effect_Reset();
    Particle_ResetShapes();
}

// Game end: systems, types, effects and the shape textures.
void Particle_FreeAll()
{
    ParticleSystem_DestroyAll();
    ParticleType_FreeAll();
    Effect_Reset();
    Particle_FreeShapeTextures();
    Particle_ResetShapes();
}

// Position, then speed, direction, angle, life, colour, alpha, size, frame and seed drawn in
// that order.
void Particle_InitFromType(Particle* p, int32_t typeIndex, float x, float y)
{
    *p = Particle();
    p->type = typeIndex;
    p->x = p->xprevious = x;
    p->y = p->yprevious = y;
    const ParticleType* t = ParticleType_Get(typeIndex);
    if (!t)
        return;
    p->speed = Particle_RandomRange(t->speedMin, t->speedMax);
    p->direction = Particle_RandomRange(t->directionMin, t->directionMax);
    p->angle = Particle_RandomRange(t->orientationMin, t->orientationMax);
    p->life = Particle_RandomRangeInt(t->lifeMin, t->lifeMax);
    p->age = 0;
    ParticleType_UpdateColour(t, p);
    p->alpha = t->alpha1;
    p->size = Particle_RandomRange(t->sizeMin, t->sizeMax);
    p->frameOffset = t->randomFrame ? Random_Int(10000) : 0;
    p->seed = Random_Int(100000);
}

// ---- emitters

// The first emitter not in use (else a new one), fresh.
int32_t ParticleEmitter_Create(int32_t system)
{
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s)
        return -1;
    ParticleEmitter fresh;
    fresh.inUse = true;
    for (size_t k = 0; k < s->emitters.size(); ++k)
        if (!s->emitters[k].inUse) {
            s->emitters[k] = fresh;
            return int32_t(k);
        }
    s->emitters.push_back(fresh);
    return int32_t(s->emitters.size() - 1);
}

// No longer in use (its slot is reused by the next create).
void ParticleEmitter_Destroy(int32_t system, int32_t emitter)
{
    if (ParticleEmitter* e = Emitter(system, emitter))
        e->inUse = false;
}

// No emitters.
void ParticleEmitter_DestroyAll(int32_t system)
{
    if (ParticleSystem* s = ParticleSystem_Get(system)) {
        s->emitters.clear();
        s->emitters.shrink_to_fit();
    }
}

// In use.
bool ParticleEmitter_Exists(int32_t system, int32_t emitter)
{
    const ParticleEmitter* e = Emitter(system, emitter);
    return e && e->inUse;
}

// Stream, region, distribution, shape and type back to 0.
void ParticleEmitter_Clear(int32_t system, int32_t emitter)
{
    ParticleEmitter* e = Emitter(system, emitter);
    if (e && e->inUse)
        *e = ParticleEmitter{true};
}

// The region.
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, int32_t shape, int32_t distribution, float xmin,
                               float xmax, float ymin, float ymax)
{
    ParticleEmitter* e = Emitter(system, emitter);
    if (!e || !e->inUse)
        return;
    e->shape = shape;
    e->distribution = distribution;
    e->xmin = xmin;
    e->xmax = xmax;
    e->ymin = ymin;
    e->ymax = ymax;
}

// Points drawn by the distribution; the diamond and the ellipse reject those outside them; a
// line uses one draw for both coordinates.
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number)
{
    const ParticleEmitter* found = Emitter(system, emitter);
    if (!found || !found->inUse)
        return;
    const ParticleEmitter e = *found;
    if (number < 0) {
        if (Random_Int(number) != 0)
            return;
        number = 1;
    }
    number = std::min(number, kParticleSystemMaxParticles);
    if (ParticleSystem* s = ParticleSystem_Get(system))
        if (s->particles.size() + size_t(number) >= s->particles.capacity())
            s->particles.reserve(std::min(s->particles.size() + size_t(number), size_t(kParticleSystemMaxParticles)));
    for (int32_t made = 0; made < number;) {
        float a = Particle_RandomByDistribution(0, 1, e.distribution);
        float b = Particle_RandomByDistribution(0, 1, e.distribution);
        if (e.distribution == PS_DISTR_INVGAUSSIAN && e.shape != PS_SHAPE_LINE) {
            const double h = Random_Real(1), g = Random_Real(1);
            if (h >= 0.5)
                b = float(g);
            else
                a = float(g);
        }
        if (e.shape == PS_SHAPE_DIAMOND && std::fabs(a - 0.5f) + std::fabs(b - 0.5f) > 0.5f)
            continue;
        if (e.shape == PS_SHAPE_ELLIPSE && (a - 0.5f) * (a - 0.5f) + (b - 0.5f) * (b - 0.5f) > 0.25f)
            continue;
        const float x = e.xmin + (e.xmax - e.xmin) * a;
        const float y = e.ymin + (e.ymax - e.ymin) * (e.shape == PS_SHAPE_LINE ? a : b);
        ParticleSystem_CreateParticles(system, type, 1, x, y);
        ++made;
        if (ParticleSystem_CountParticles(system) >= kParticleSystemMaxParticles)
            break;  // full: reported once
    }
}

// The stream's type and number, stored even on an emitter not in use.
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number)
{
    if (!ParticleSystem_Get(system)) {
        g_OutputConsole->Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    ParticleEmitter* e = Emitter(system, emitter);
    if (!e) {
        g_OutputConsole->Output("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    e->streamNumber = number;
    e->type = type;
}

// Linear, Gaussian (crowding to the middle) or inverse Gaussian (crowding to both ends).
float Particle_RandomByDistribution(float a, float b, int32_t distribution)
{
    const double range = double(b) - double(a);
    if (!(range > 0))
        return a;
    if (distribution != PS_DISTR_GAUSSIAN && distribution != PS_DISTR_INVGAUSSIAN)
        return float(a + range * Random_Real(1));
    const double g = GaussianDraw();
    if (distribution == PS_DISTR_GAUSSIAN)
        return float(a + range * (g + 3) / 6);
    return float(a + range * (g < 0 ? g + 6 : g) / 6);
}
