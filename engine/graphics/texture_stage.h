// graphics/texture_stage.h: the eight texture stages the draws sample from, their sampler
// values, and the default white texture that untextured and texture-less draws bind.
#pragma once
#include <cstdint>

// A GL texture as the stages bind it.
struct GRTexture {
    uint32_t glName = 0;
    int32_t width = 0, height = 0;
};

// The sampler values of each stage as last applied (numbers 0..8 of the render-state record).
extern int32_t g_TextureSamplers[8][9];

// Binds a texture (null: the white texture) on a stage 0..7 and applies the stage's sampler
// values to it; other stages are ignored. Quiet while the device is not ready.
void Texture_SetStage(int stage, const GRTexture* texture);
// The texture bound on a stage, null for none or the white texture.
const GRTexture* Texture_GetStage(int stage);
// Makes a stage active and re-applies its sampler values to what is bound there.
void Texture_ActivateStage(int stage);
// The 1 x 1 white texture (made on first use while the device is ready).
const GRTexture* Texture_White();
// Texture blending is not a GL 2 notion: kept only.
void Texture_SetBlending(bool on);
// The texture-id table: a texture gets the next id (ids are never reused); Texture_Get answers
// null for an id outside the table or freed.
int32_t Texture_Register(GRTexture* texture);
GRTexture* Texture_Get(int32_t id);
void Texture_Unregister(int32_t id);
int32_t Texture_Count();
// Forgets the GL names (the context went away).
void Texture_ResetStages();
