// runner/room_particles.h: what room drawing needs of the particle systems, as a table the
// particle area's wiring fills: the depths that hold drawn systems (from the highest down) and
// drawing the systems of one depth or one system. The default table has no particle systems.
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

// The table in force, and its replacement (null: no particle systems).
const RoomParticles& Room_Particles();
void Room_SetParticles(const RoomParticles* particles);
