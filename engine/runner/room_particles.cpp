// runner/room_particles.cpp: the particle table of room drawing; by default there are no
// particle systems to draw.
#include "runner/room_particles.h"

namespace {
float NoDepth() { return 2 * kNoParticleDepth; }
float NoNextDepth(float) { return 2 * kNoParticleDepth; }
void DrawNothingAt(float) {}
void DrawNothing(int32_t) {}

const RoomParticles kNone = {NoDepth, NoNextDepth, DrawNothingAt, DrawNothing};
RoomParticles s_particles = kNone;
}  // namespace

// The table in force.
const RoomParticles& Room_Particles() { return s_particles; }

// A whole table, or none.
void Room_SetParticles(const RoomParticles* particles) { s_particles = particles ? *particles : kNone; }
