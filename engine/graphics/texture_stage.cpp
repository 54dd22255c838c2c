// graphics/texture_stage.cpp: texture stages, their sampler values and the white texture.
#include "graphics/texture_stage.h"

#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "platform/gl_functions.h"

#include <cstddef>
#include <vector>

int32_t g_TextureSamplers[8][9];

namespace {
GRTexture s_white;
const GRTexture* s_bound[8] = {};
uint32_t s_boundName[8] = {};  // GL name bound on each unit (0: unknown)
bool s_blending = true;
std::vector<GRTexture*> s_table;

// Applies a stage's sampler values to the texture bound on the active unit.
void ApplySampler(int stage)
{
    const PlatformGL& gl = *g_GRDevice.gl;
    const int32_t* v = g_TextureSamplers[stage];
    const bool mip = false;  // pages carry no mipmaps yet
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, int32_t(v[kSSMagFilter] ? gl::kLinear : gl::kNearest));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter,
                     int32_t(v[kSSMinFilter] || mip ? gl::kLinear : gl::kNearest));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapS, int32_t(v[kSSAddressU] == 1 ? gl::kClampToEdge : gl::kRepeat));
    gl.TexParameteri(gl::kTexture2D, gl::kTextureWrapT, int32_t(v[kSSAddressV] == 1 ? gl::kClampToEdge : gl::kRepeat));
}
}  // namespace

// The white texture, made on first use.
const GRTexture* Texture_White()
{
    if (s_white.glName == 0 && g_GRDevice.ready) {
        const PlatformGL& gl = *g_GRDevice.gl;
        const uint8_t white[4] = {255, 255, 255, 255};
        gl.GenTextures(1, &s_white.glName);
        gl.BindTexture(gl::kTexture2D, s_white.glName);
        gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), 1, 1, gl::kRgba, gl::kUnsignedByte, white);
        s_white.width = s_white.height = 1;
    }
    return &s_white;
}

// Binds on a stage.
void Texture_SetStage(int stage, const GRTexture* texture)
{
    if (stage < 0 || stage > 7)
        return;
    s_bound[stage] = texture;
    if (!g_GRDevice.ready)
        return;
    const GRTexture* t = texture ? texture : Texture_White();
    if (t->glName != 0 && s_boundName[stage] == t->glName)
        return;  // already there, with the stage's sampler applied
    s_boundName[stage] = t->glName;
    const PlatformGL& gl = *g_GRDevice.gl;
    gl.ActiveTexture(gl::kTexture0 + uint32_t(stage));
    gl.BindTexture(gl::kTexture2D, t->glName);
    ApplySampler(stage);
    if (stage != 0)
        gl.ActiveTexture(gl::kTexture0);
}

// The texture on a stage.
const GRTexture* Texture_GetStage(int stage) { return stage >= 0 && stage < 8 ? s_bound[stage] : nullptr; }

// Re-applies a stage's sampler.
void Texture_ActivateStage(int stage)
{
    if (stage < 0 || stage > 7 || !g_GRDevice.ready)
        return;
    const PlatformGL& gl = *g_GRDevice.gl;
    gl.ActiveTexture(gl::kTexture0 + uint32_t(stage));
    ApplySampler(stage);
    if (stage != 0)
        gl.ActiveTexture(gl::kTexture0);
}

// Kept only.
void Texture_SetBlending(bool on) { s_blending = on; }

// The context's names are gone.
void Texture_ResetStages()
{
    s_white = GRTexture{};
    for (int i = 0; i < 8; i++) {
        s_bound[i] = nullptr;
        s_boundName[i] = 0;
    }
}

// The next id.
int32_t Texture_Register(GRTexture* texture)
{
    s_table.push_back(texture);
    return int32_t(s_table.size() - 1);
}

// The texture of an id.
GRTexture* Texture_Get(int32_t id) { return id >= 0 && size_t(id) < s_table.size() ? s_table[size_t(id)] : nullptr; }

// The id names nothing any more.
void Texture_Unregister(int32_t id)
{
    if (id >= 0 && size_t(id) < s_table.size())
        s_table[size_t(id)] = nullptr;
}

// Ids handed out.
int32_t Texture_Count() { return int32_t(s_table.size()); }
