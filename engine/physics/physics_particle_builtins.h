// physics/physics_particle_builtins.h: the physics_particle_* builtins over the world's
// particle layer.
#pragma once

void RegisterPhysicsParticleBuiltins();
