// runner/room_particles.cpp: the particle table of room drawing, and the particle area's view
// of the current room: its speed and size, the measured frame rate, and the particle elements
// that put systems on the current room's layers (on the dynamic layer of a depth, made when
// there is none) and the target room's layers they are looked up in.
#include "runner/room_particles.h"

#include "particles/particle_draw.h"
#include "particles/particle_system.h"
#include "runner/layer.h"
#include "runner/layer_target.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"

namespace {
const RoomParticles kSystems = {ParticleSystem_MaxDepth, ParticleSystem_NextDepth, ParticleSystem_DrawAtDepth,
                                ParticleSystem_Draw};
RoomParticles s_particles = kSystems;

// The current room's speed and size.
bool CurrentRoom(int32_t* speed, int32_t* width, int32_t* height)
{
    const CRoom* room = Run_Room();
    if (!room)
        return false;
    *speed = room->speed;
    *width = room->width;
    *height = room->height;
    return true;
}

// The frames completed in the last whole second (fps).
int32_t MeasuredFrameRate() { return g_MainLoop.fps; }

// A new element of the system added by add (its id), or -1 with the element given back.
template <typename Add>
int32_t NewElement(int32_t system, Add add)
{
    CRoom* room = Run_Room();
    if (!room)
        return -1;
    CLayerParticleElement* e = Layer_NewParticleElement();
    e->systemIndex = system;
    const int32_t id = add(&room->layers, e);
    if (id == -1 && e->layer)  // taken in, then refused
        Layer_RemoveElement(&room->layers, e->id, true, false);
    else if (id == -1)
        Layer_FreeElement(e);
    return id;
}

// On the dynamic layer of the depth.
int32_t AddAtDepth(int32_t system, int32_t depth)
{
    return NewElement(system, [depth](RoomLayers* layers, CLayerElement* e) {
        return Layer_AddElementAtDepth(layers, depth, e, true, true);
    });
}

// On a layer of the current room.
int32_t AddToLayer(int32_t system, int32_t layerId)
{
    return NewElement(system, [layerId](RoomLayers* layers, CLayerElement* e) {
        CLayer* layer = Layer_FindById(layers, layerId);
        return layer ? Layer_AddElement(layers, layer, e, true) : -1;
    });
}

// Off the current room.
void RemoveElement(int32_t elementId)
{
    if (CRoom* room = Run_Room())
        Layer_RemoveElement(&room->layers, elementId, true, false);
}

// A layer of the target room by id.
bool FindTargetLayer(int32_t layerId, int32_t* depth, bool* inCurrentRoom)
{
    CRoom* target = Room_GetTargetRoom();
    const CLayer* layer = target ? Layer_FindById(&target->layers, layerId) : nullptr;
    if (!layer)
        return false;
    *depth = layer->depth;
    *inCurrentRoom = target == Run_Room();
    return true;
}

// A layer of the target room by name.
int32_t FindTargetLayerByName(const char* name)
{
    CRoom* target = Room_GetTargetRoom();
    const CLayer* layer = target ? Layer_FindByName(&target->layers, name) : nullptr;
    return layer ? layer->id : -1;
}
}  // namespace

// The table in force.
const RoomParticles& Room_Particles() { return s_particles; }

// A whole table, or the particle systems.
void Room_SetParticles(const RoomParticles* particles) { s_particles = particles ? *particles : kSystems; }

// The particle area's hooks.
void RoomParticles_InstallHooks()
{
    g_ParticleRoomHooks = {CurrentRoom,        MeasuredFrameRate,     AddAtDepth, AddToLayer, RemoveElement,
                           FindTargetLayer, FindTargetLayerByName};
}
