// particles/particle_builtins.h: the part_type_*, part_system_*, part_particles_*,
// part_emitter_* and effect_* builtins, thin front ends over the particle operations.
#pragma once

// Registers them (the three layer builtins only in the layer mode).
void RegisterParticleBuiltins();
