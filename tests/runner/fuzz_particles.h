// tests/runner/fuzz_particles.h: the fuzz entry over the physics particle builtins in a world
// of its own: particle and group creation with hostile counts, radii, sizes and flags, joins,
// deletes and flag changes, with steps between them.
#pragma once
#include <cstddef>
#include <cstdint>

// Runs the operations data spells out against a new world (the builtins must be registered);
// always 0.
int FuzzParticles_Run(const uint8_t* data, size_t size);
