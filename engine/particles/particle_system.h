// particles/particle_system.h: particle systems and their emitters. A system owns its live
// particles (oldest first) and its emitters, a depth and a drawing offset, flags for automatic
// update and drawing, and a draw order. Systems live in one global table addressed by index;
// emitters in their system's list. In the layer mode every system has a particle element on a
// layer of the current room; the room side reaches those layers through g_ParticleRoomHooks.
// Stepping is particles/particle_step.cpp, drawing particles/particle_draw.h.
//
//     const int32_t ps = ParticleSystem_Create(-1, true);
//     const int32_t pt = ParticleType_Create();
//     ParticleType_SetShape(pt, PT_SHAPE_DISK);
//     const int32_t em = ParticleEmitter_Create(ps);
//     ParticleEmitter_SetRegion(ps, em, PS_SHAPE_ELLIPSE, PS_DISTR_LINEAR, 0, 100, 0, 50);
//     ParticleEmitter_Burst(ps, em, pt, 30);   // 30 discs inside the ellipse
//     ParticleSystem_Update(ps);               // one step
#pragma once
#include <cstdint>
#include <vector>

// One live particle.
struct Particle {
    bool alive = true;
    int32_t type = 0;
    int32_t age = 0, life = 0;  // in steps
    float x = 0, y = 0;
    float xprevious = 0, yprevious = 0;
    float speed = 0;
    float direction = 0;  // degrees, counter-clockwise
    float angle = 0;      // drawing orientation, degrees
    int32_t colour = 0;   // red in the low byte
    float alpha = 1;
    float size = 1;
    int32_t frameOffset = 0;
    int32_t seed = 0;  // phases the wiggles
};

// The most particles one system holds; making more is reported and the rest not made.
inline constexpr int32_t kParticleSystemMaxParticles = 1 << 20;

// Emitter region shapes and distributions (the ps_shape_* and ps_distr_* constants).
enum : int32_t { PS_SHAPE_RECTANGLE, PS_SHAPE_ELLIPSE, PS_SHAPE_DIAMOND, PS_SHAPE_LINE };
enum : int32_t { PS_DISTR_LINEAR, PS_DISTR_GAUSSIAN, PS_DISTR_INVGAUSSIAN };

struct ParticleEmitter {
    bool inUse = false;
    int32_t streamNumber = 0;  // a step; -n: one with chance 1 in n; 0: no stream
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t distribution = PS_DISTR_LINEAR;
    int32_t shape = PS_SHAPE_RECTANGLE;
    int32_t type = 0;  // the type streamed
};

struct ParticleSystem {
    std::vector<Particle> particles;  // live, in creation order
    std::vector<ParticleEmitter> emitters;
    bool oldToNew = true;  // draw the oldest first
    float depth = 0;
    float xoffset = 0, yoffset = 0;
    bool autoUpdate = true, autoDraw = true;
    int32_t elementId = -1;  // layer mode: its element in the current room
    int32_t layerId = -1;    // layer mode: the layer it was put on
    bool destroyAtRoomEnd = false;
};

// What the particle systems need of the room side, installed by it. A null entry means: no
// current room, no measured frame rate, no layers.
struct ParticleRoomHooks {
    // The current room's speed, width and height; false without a room.
    bool (*currentRoom)(int32_t* speed, int32_t* width, int32_t* height);
    // The frames completed in the last whole second.
    int32_t (*measuredFrameRate)();
    // A new particle element of the system in the current room on the layer of that depth (made
    // when there is none); its element id, or -1.
    int32_t (*addAtDepth)(int32_t system, int32_t depth);
    // A new particle element of the system on that layer of the current room; its element id,
    // or -1 (no such layer, or the layer refused it and the element went again).
    int32_t (*addToLayer)(int32_t system, int32_t layerId);
    // Removes an element from the current room (an id no element has does nothing).
    void (*removeElement)(int32_t elementId);
    // The target room's layer of that id: false when there is none (or no target room), else
    // its depth and whether the target room is the current room.
    bool (*findTargetLayer)(int32_t layerId, int32_t* depth, bool* inCurrentRoom);
    // The id of the target room's layer of that name, or -1.
    int32_t (*findTargetLayerByName)(const char* name);
};
extern ParticleRoomHooks g_ParticleRoomHooks;

// The layer mode: systems have layer elements.
bool Particle_UsesLayers();

// ---- systems

// A new system in the first empty slot (else appended); -1 when a layer is named that the
// target room lacks or that refuses the system. keep false: destroyed when the room ends.
int32_t ParticleSystem_Create(int32_t layerId, bool keep);
bool ParticleSystem_Exists(int32_t index);
// The system of an index, or null.
ParticleSystem* ParticleSystem_Get(int32_t index);
// Slots (indices are below it).
int32_t ParticleSystem_Count();
// Particles and emitters gone, the settings back to their start (taken off its layer).
void ParticleSystem_Clear(int32_t index);
void ParticleSystem_Destroy(int32_t index);
void ParticleSystem_DestroyAll();
void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew);
void ParticleSystem_SetPosition(int32_t index, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t index, bool automatic);
void ParticleSystem_SetAutoDraw(int32_t index, bool automatic);
// Stores the depth; in the layer mode the system moves to the layer of that (whole) depth.
void ParticleSystem_SetDepth(int32_t index, float depth);
// The layer id, -1 for none.
int32_t ParticleSystem_GetLayer(int32_t index);
// Layer mode: moves the system to a layer of the target room.
void ParticleSystem_SetLayer(int32_t index, int32_t layerId);
// count particles of a type at (x, y) (the two console messages for a bad system or type).
void ParticleSystem_CreateParticles(int32_t index, int32_t type, int32_t count, float x, float y);
// The same, each particle then taking the colour.
void ParticleSystem_CreateParticlesColour(int32_t index, int32_t type, int32_t colour, int32_t count, float x,
                                          float y);
void ParticleSystem_ClearParticles(int32_t index);
int32_t ParticleSystem_CountParticles(int32_t index);
// Room start and end in the layer mode: systems back on layers; systems off them (and the
// ones made for that room destroyed).
void ParticleSystem_AttachToRoom();
void ParticleSystem_DetachFromRoom();

// Start-up and game end: every type, system and effect gone (and the shape textures at end).
void Particle_Init();
void Particle_FreeAll();

// Sets up a particle from its type at (x, y) (the random draws in their fixed order).
void Particle_InitFromType(Particle* particle, int32_t typeIndex, float x, float y);

// ---- emitters (system index first; a bad index does nothing and answers false or -1)

int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, int32_t shape, int32_t distribution, float xmin,
                               float xmax, float ymin, float ymax);
// Makes number particles over the region (-n: one with chance 1 in n).
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);
// Stores the stream, in use or not; reports a bad system or emitter on the output console.
void ParticleEmitter_Stream(int32_t system, int32_t emitter, int32_t type, int32_t number);

// A value between a and b by a distribution (a when b - a is not positive).
float Particle_RandomByDistribution(float a, float b, int32_t distribution);

// ---- stepping (particles/particle_step.cpp)

// One step of a system: ageing, dying and spawning, motion, appearance, then the streams.
void ParticleSystem_Update(int32_t index);
// Every system with automatic update (systems made meanwhile are visited too).
void ParticleSystem_UpdateAll();
