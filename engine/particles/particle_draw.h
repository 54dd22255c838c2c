// particles/particle_draw.h: drawing particle systems and the shapes they draw with. A particle
// is drawn with its type's sprite, else with the game data's embedded image for its shape
// (named pt_shape_pixel ... pt_shape_snow), else with the built-in shape texture: one quad of
// the vertex batch, 64 x 64 pixels at size 1. The room drawing reaches systems by depth
// (MaxDepth, NextDepth, DrawAtDepth) or, in the layer mode, one system per layer element.
#pragma once
#include <cstdint>

struct ParticleSystem;

// A depth at or below this: no system.
inline constexpr float kParticleNoDepth = -1000000000.0f;

// The embedded shape images: found after the EMBI chunk is read; forgotten.
void Particle_InitShapes();
void Particle_ResetShapes();
// The fourteen built-in shape textures from the engine's built-in resources (the ones missing
// are made); freed.
void Particle_CreateShapeTextures();
void Particle_FreeShapeTextures();

// A system with automatic drawing, in its draw order (a layer element's drawing).
void ParticleSystem_Draw(int32_t index);
// A system in its draw order, automatic drawing or not (part_system_drawit).
void ParticleSystem_DrawIt(int32_t index);
// Particles first, first + step, ... up to but not including stop.
void ParticleSystem_DrawRange(const ParticleSystem* system, int32_t first, int32_t stop, int32_t step);
// The greatest depth among systems with automatic drawing, and the greatest below a depth;
// kParticleNoDepth when there is none.
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepth(float depth);
// Every system with automatic drawing within 0.01 of the depth, in slot order.
void ParticleSystem_DrawAtDepth(float depth);
