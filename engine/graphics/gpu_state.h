// graphics/gpu_state.h: the one render-state record. Setters record a wanted value and a dirty
// bit; the batch flush and the clears apply what is dirty to GL. 36 render states numbered as
// in a Direct3D render-state list, ten sampler values for each of eight texture stages, and a
// push/pop stack of 32 wanted sets. The drawing builtins' back ends (blend modes, fog, culling,
// texture filtering and repeat) turn script calls into these numbers.
#pragma once
#include <cstdint>

inline constexpr int kGPURenderStates = 36;
inline constexpr int kGPUStages = 8;
inline constexpr int kGPUSamplerValues = 10;
inline constexpr int kGPUSamplers = kGPUStages * kGPUSamplerValues;
inline constexpr int kGPUStackSize = 32;

// Render-state numbers the engine names.
enum GPURenderState {
    kRSZTest = 1, kRSShade = 3, kRSZWrite = 4, kRSAlphaTest = 5, kRSSrcBlend = 6, kRSDestBlend = 7,
    kRSCullMode = 8, kRSZFunc = 9, kRSAlphaRef = 10, kRSAlphaFunc = 11, kRSBlendEnable = 12,
    kRSFogEnable = 13, kRSFogColour = 15, kRSFogVertexMode = 16, kRSFogStart = 17, kRSFogEnd = 18,
    kRSRangeFog = 20, kRSLighting = 21, kRSFogTableMode = 23, kRSColourWrite = 24, kRSStencilEnable = 25,
    kRSStencilFail = 26, kRSStencilZFail = 27, kRSStencilPass = 28, kRSStencilFunc = 29, kRSStencilRef = 30,
    kRSStencilReadMask = 31, kRSStencilWriteMask = 32, kRSSepAlpha = 33, kRSSrcBlendAlpha = 34,
    kRSDestBlendAlpha = 35,
};
// Sampler value numbers within a stage.
enum GPUSamplerValue {
    kSSMagFilter = 0, kSSMinFilter = 1, kSSAddressU = 2, kSSAddressV = 3, kSSMipFilter = 4, kSSMinMip = 5,
    kSSMaxMip = 6, kSSMipBias = 7, kSSMaxAniso = 8, kSSMipEnable = 9,
};

struct GPUState {
    uint64_t renderDirty = 0;
    uint64_t samplerDirty[2] = {0, 0};  // 80 bits
    int32_t appliedRender[kGPURenderStates] = {};
    int32_t appliedSampler[kGPUSamplers] = {};
    int32_t wantedRender[kGPURenderStates] = {};
    int32_t wantedSampler[kGPUSamplers] = {};
    uint64_t pending = 0;
    struct Entry {
        int32_t render[kGPURenderStates];
        int32_t sampler[kGPUSamplers];
    } stack[kGPUStackSize] = {};
    int32_t stackCount = 0;
};
extern GPUState g_GPUState;

// The values applied last, as the shaders read them.
struct GPUAppliedMirror {
    bool zTest = false, alphaTest = false, fog = false, lighting = false;
    int32_t alphaRef = 0;
    float fogColour[4] = {0, 0, 0, 1};
    float fogStart = 0, fogEnd = 1;
    int32_t stencil[6] = {1, 1, 1, 8, 0, -1};  // states 26..31
};
extern GPUAppliedMirror g_GPUApplied;

// Values kept beside the record.
struct GPUSideState {
    bool interpolate[kGPUStages];
    bool repeat[kGPUStages];
    bool perspective = true, hidden = true, mode3d = false;
    bool fogOn = false;
    uint32_t fogColour = 0;
    float fogStart = 0, fogEnd = 1;
};
extern GPUSideState g_GPUSide;

// Every default written, everything dirty, the stack empty, the side values reset.
void GPUState_Reset(GPUState* s = &g_GPUState);
// Records a wanted value (dirty exactly when it differs from the applied one).
void GPUState_SetState(int number, int32_t value, GPUState* s = &g_GPUState);
void GPUState_SetStageState(int stage, int number, int32_t value, GPUState* s = &g_GPUState);
// Wanted values; 0 outside the tables.
int32_t GPUState_GetState(int number, const GPUState* s = &g_GPUState);
int32_t GPUState_GetStageState(int stage, int number, const GPUState* s = &g_GPUState);
// The stack of wanted sets (32 entries, with the two console messages at its ends).
void GPUState_Push(GPUState* s = &g_GPUState);
void GPUState_Pop(GPUState* s = &g_GPUState);
// Applies what is dirty; ForceApply marks every render state and stage 0's samplers dirty first.
void GPUState_Apply(GPUState* s = &g_GPUState);
void GPUState_ForceApply(GPUState* s = &g_GPUState);
// GL's value of a render state was changed outside the record: the wanted value is applied again
// by the next application, whatever the record last applied.
void GPUState_Disturb(int number, GPUState* s = &g_GPUState);
// True while some value waits to be applied.
bool GPUState_Pending(const GPUState* s = &g_GPUState);
// Writes the wanted render states 1..35 as 35 little-endian int32 through write; returns 35.
int GPUState_WriteToBuffer(void (*write)(void* buffer, const void* bytes, int size), void* buffer,
                           const GPUState* s = &g_GPUState);
// The GL effect of one render state (updates the applied mirror).
void SetRenderState(int number, int32_t value);
// One sampler value of a stage to the texture stages.
void SetSamplerState(int stage, int number, int32_t value);

// Float states hold the bits of a float.
int32_t GPUState_FloatBits(float f);
float GPUState_BitsFloat(int32_t bits);

// Back ends of the drawing builtins.
void GR_SetBlendMode(int mode);
void GR_SetBlendModeExt(int source, int destination);
void GR_SetColourWriteEnable(int red, int green, int blue, int alpha);
void GR_D3D_SetCulling(bool on);
void GR_D3D_SetHidden(bool on);
void GR_D3D_SetLighting(bool on);
void GR_D3D_SetShading(bool smooth);
// Fog: start and end are kept whole (never cut to 16 bits).
void GR_D3D_SetFog(bool enable, uint32_t colour, float start, float end);
void GR_D3D_SetZWriteEnable(bool on);
void GR_SetAlphaTestEnable(bool on);
bool GR_GetAlphaTestEnable();
void GR_SetAlphaTestRef(int32_t value);
int32_t GR_GetAlphaTestRef();
void GR_D3D_SetPerspective(bool on);
void GR_Texture_SetInterpolation(bool on);
void GR_Texture_SetInterpolationExt(int stage, bool on);
void GR_Texture_SetRepeat(bool on);
void GR_Texture_SetRepeatExt(int stage, bool on);
bool GR_Texture_GetRepeat();
bool GR_Texture_GetInterpolation();
void GR_Texture_SetBlending(bool on);
// Re-establishes the device state after it was disturbed.
void GR_D3D_ResetStates();
