// runner/room_particles.h: the meeting of the room with the particle systems: what room drawing
// needs of them, as a table (the depths that hold drawn systems from the highest down, drawing
// the systems of one depth or one system) whose default is the particle area itself and that
// tests replace with a recording one; and the room side of the particle area (the current room,
// the measured frame rate, the layer elements of the layer mode), installed at start-up.
#pragma once
#include <cstdint>

// A depth at or below this means there is no further particle system.
inline constexpr float kNoParticleDepth = -1e9f;

struct RoomParticles {
    // The highest depth holding a drawn system, and the next lower one after a depth.
    float (*highestDepth)();
    float (*nextDepth)(float depth);
    // Draws every system of a depth; draws one system (a layer's particle element).
    void (*drawAtDepth)(float depth);
    void (*drawSystem)(int32_t system);
};

// The table in force, and its replacement (null: the particle systems themselves).
const RoomParticles& Room_Particles();
void Room_SetParticles(const RoomParticles* particles);

// Installs the room side of the particle area (g_ParticleRoomHooks).
void RoomParticles_InstallHooks();
