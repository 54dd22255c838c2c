// graphics/gpu_state.cpp: the render-state record, its stack, its application to GL and the
// drawing builtins' back ends.
#include "graphics/gpu_state.h"

#include "graphics/graphics_device.h"
#include "graphics/render_target.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"

#include "core/console.h"
#include "platform/gl_functions.h"

#include <cstring>

// Keeps wanted and applied copies of the render states and sampler values, so drawing code can
// change state freely and only the differences reach GL. The set functions write the wanted copy
// and mark a dirty bit; GPUState_Apply walks the dirty bits, sends each value through
// SetRenderState or SetSamplerState and copies it to the applied side. Push and Pop save and
// restore wanted values only, so a restored state also waits for the next apply. The GR_ functions
// turn engine settings into these numbered states, and some keep their arguments in g_GPUSide so
// that GR_D3D_ResetStates can set them again.
GPUState g_GPUState;
GPUAppliedMirror g_GPUApplied;
GPUSideState g_GPUSide;

namespace {
// Indexed by render state number. Float states are held as their bits: 0x3F800000 is 1.0f.
constexpr int32_t kRenderDefaults[kGPURenderStates] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, 0, 0x3F800000, 0, 0, 0, 0, 3, 15, 0, 1, 1, 1, 8, 0, -1, -1, 0, 5, 6};
// One stage's values, which GPUState_Reset copies to every stage; 0x41800000 is the bits of 16.0f.
constexpr int32_t kSamplerDefaults[kGPUSamplerValues] = {1, 1, 0, 0, 1, 0, 0x41800000, 0, 16, 2};

// Recomputes the pending word.
void UpdatePending(GPUState* s) { s->pending = s->renderDirty | s->samplerDirty[0] | s->samplerDirty[1]; }

// Sets or clears bit i of the 80-bit sampler mask.
void SamplerBit(GPUState* s, int i, bool on)
{
    // The mask is split over two 64-bit words: value 70 is bit 6 of word 1.
    const uint64_t bit = uint64_t(1) << (i & 63);
    if (on)
        s->samplerDirty[i >> 6] |= bit;
    else
        s->samplerDirty[i >> 6] &= ~bit;
}

// GL blend factor of a value.
uint32_t BlendFactor(int32_t v)
{
    // Values 3 to 10 follow the order of GL's consecutive enums, so 5 gives GL_SRC_COLOR + 2,
    // which is GL_SRC_ALPHA. Value 1 and anything outside the table give GL_ZERO.
    switch (v) {
    case 2: return gl::kOne;
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        return gl::kSrcColor + uint32_t(v - 3);  // GL_SRC_COLOR .. GL_ONE_MINUS_DST_COLOR
    case 11: return gl::kSrcAlphaSaturate;
    default: return gl::kZero;
    }
}

// GL compare function of a value.
uint32_t CompareFunc(int32_t v) { return v >= 1 && v <= 7 ? gl::kNever + uint32_t(v - 1) : gl::kAlways; }

// GL stencil operation of a value.
uint32_t StencilOp(int32_t v)
{
    // Values 4 and 7 share GL_INCR, and 5 and 8 share GL_DECR; both GL operations clamp at the
    // ends of the range. Value 1 and unknown values keep the stencil.
    switch (v) {
    case 2: return gl::kZero;
    case 3: return gl::kReplace;
    case 4: case 7: return gl::kIncr;
    case 5: case 8: return gl::kDecr;
    case 6: return gl::kInvert;
    default: return gl::kKeep;
    }
}
}  // namespace

// Bits of a float.
int32_t GPUState_FloatBits(float f)
{
    // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules; 1.0f
    // becomes 0x3F800000.
    int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Float of bits.
float GPUState_BitsFloat(int32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Defaults everywhere.
void GPUState_Reset(GPUState* s)
{
    // State 0 survives a reset: its applied value is put back after the defaults are copied, and
    // the wanted copy made next takes it too.
    const int32_t keep0 = s->appliedRender[0];
    std::memcpy(s->appliedRender, kRenderDefaults, sizeof kRenderDefaults);
    s->appliedRender[0] = keep0;
    std::memcpy(s->wantedRender, s->appliedRender, sizeof s->wantedRender);
    for (int st = 0; st < kGPUStages; st++)
        std::memcpy(s->appliedSampler + st * kGPUSamplerValues, kSamplerDefaults, sizeof kSamplerDefaults);
    std::memcpy(s->wantedSampler, s->appliedSampler, sizeof s->wantedSampler);
    // Wanted and applied are equal here, but GL may hold something else, so every bit is set and
    // the next apply sends the full set. The second sampler word only gets the bits above 63 that
    // stand for real values: 16 of them for 80 values.
    s->renderDirty = (uint64_t(1) << kGPURenderStates) - 1;
    s->samplerDirty[0] = ~uint64_t(0);
    s->samplerDirty[1] = (uint64_t(1) << (kGPUSamplers - 64)) - 1;
    UpdatePending(s);
    s->stackCount = 0;
    // The side state belongs to the global record alone; resetting another record must leave it
    // untouched.
    if (s == &g_GPUState) {
        for (int i = 0; i < kGPUStages; i++) {
            g_GPUSide.interpolate[i] = true;
            g_GPUSide.repeat[i] = false;
        }
        g_GPUSide.hidden = g_GPUSide.perspective = true;
        g_GPUSide.fogOn = false;
        g_GPUSide.fogColour = 0;
        g_GPUSide.fogStart = 0;
        g_GPUSide.fogEnd = 1;
    }
}

namespace {
// The record holds its defaults before graphics start-up.
const bool s_initialised = (GPUState_Reset(&g_GPUState), true);
}  // namespace

// The set rule.
void GPUState_SetState(int number, int32_t value, GPUState* s)
{
    // A repeat of the wanted value returns before the dirty bit is looked at, so a state marked by
    // GPUState_Disturb stays marked.
    if (number < 0 || number >= kGPURenderStates || s->wantedRender[number] == value)
        return;
    s->wantedRender[number] = value;
    // The bit tells whether wanted differs from applied. With 5 applied, setting 2 marks the state
    // and setting 5 again before an apply clears it, so no GL call is made.
    const uint64_t bit = uint64_t(1) << number;
    if (value == s->appliedRender[number])
        s->renderDirty &= ~bit;
    else
        s->renderDirty |= bit;
    UpdatePending(s);
}

// The set rule on one sampler value.
void GPUState_SetStageState(int stage, int number, int32_t value, GPUState* s)
{
    if (stage < 0 || stage >= kGPUStages || number < 0 || number >= kGPUSamplerValues)
        return;
    // Stages lie one after another: with ten values a stage, value 3 of stage 2 is index 23.
    const int i = stage * kGPUSamplerValues + number;
    if (s->wantedSampler[i] == value)
        return;
    s->wantedSampler[i] = value;
    SamplerBit(s, i, value != s->appliedSampler[i]);
    UpdatePending(s);
}

// Wanted render state.
int32_t GPUState_GetState(int number, const GPUState* s)
{
    return number >= 0 && number < kGPURenderStates ? s->wantedRender[number] : 0;
}

// Wanted sampler value.
int32_t GPUState_GetStageState(int stage, int number, const GPUState* s)
{
    if (stage < 0 || stage >= kGPUStages || number < 0 || number >= kGPUSamplerValues)
        return 0;
    return s->wantedSampler[stage * kGPUSamplerValues + number];
}

// Saves the wanted values.
void GPUState_Push(GPUState* s)
{
    // A full stack reports and saves nothing; the count stays as it was.
    if (s->stackCount >= kGPUStackSize) {
        g_OutputConsole->Output("GPU state stack has run out of space\n");
        return;
    }
    GPUState::Entry& e = s->stack[s->stackCount++];
    // Wanted values are saved rather than applied ones, so changes still waiting for an apply are
    // kept. The flags in g_GPUSide are not part of an entry.
    std::memcpy(e.render, s->wantedRender, sizeof e.render);
    std::memcpy(e.sampler, s->wantedSampler, sizeof e.sampler);
}

// Restores the wanted values through the set rule.
void GPUState_Pop(GPUState* s)
{
    if (s->stackCount == 0)
        g_OutputConsole->Output("Attempting to drop below bottom of GPU state stack\n");
    else
        s->stackCount--;
    const GPUState::Entry e = s->stack[s->stackCount];
    // Going through the set functions marks just the values that differ from the applied ones; GL
    // is not touched until the next apply.
    for (int i = 0; i < kGPURenderStates; i++)
        GPUState_SetState(i, e.render[i], s);
    for (int i = 0; i < kGPUSamplers; i++)
        GPUState_SetStageState(i / kGPUSamplerValues, i % kGPUSamplerValues, e.sampler[i], s);
}

// Applies what is dirty.
void GPUState_Apply(GPUState* s)
{
    if (s->renderDirty) {
        for (int i = 0; i < kGPURenderStates; i++)
            if (s->renderDirty & (uint64_t(1) << i)) {
                SetRenderState(i, s->wantedRender[i]);
                // The applied value must be updated before the next state is sent, because
                // SetRenderState reads the partner blend factor from it. When both factors change,
                // the first call pairs the new one with the old partner and the second call sends
                // the right pair.
                s->appliedRender[i] = s->wantedRender[i];
            }
        s->renderDirty = 0;
    }
    if (s->samplerDirty[0] | s->samplerDirty[1]) {
        for (int i = 0; i < kGPUSamplers; i++)
            if (s->samplerDirty[i >> 6] & (uint64_t(1) << (i & 63))) {
                // Sampler index 23 goes out as stage 2, value 3.
                SetSamplerState(i / kGPUSamplerValues, i % kGPUSamplerValues, s->wantedSampler[i]);
                s->appliedSampler[i] = s->wantedSampler[i];
            }
        s->samplerDirty[0] = s->samplerDirty[1] = 0;
    }
    // Both dirty sets are empty by now, so the combined word can be cleared without recomputing
    // it.
    s->pending = 0;
}

// Everything dirty, then applied.
void GPUState_ForceApply(GPUState* s)
{
    s->renderDirty = (uint64_t(1) << kGPURenderStates) - 1;
    // Only the values of stage 0 are forced. Those of the other stages are sent if they were
    // already dirty.
    s->samplerDirty[0] |= (uint64_t(1) << kGPUSamplerValues) - 1;
    GPUState_Apply(s);
}

// Applied again at the next application.
void GPUState_Disturb(int number, GPUState* s)
{
    if (number < 0 || number >= kGPURenderStates)
        return;
    // Wanted and applied stay as they are; the bit alone makes the next apply send the value
    // again, for when GL was changed behind the record.
    s->renderDirty |= uint64_t(1) << number;
    UpdatePending(s);
}

// Something waits.
bool GPUState_Pending(const GPUState* s) { return s->pending != 0; }

// The debugger's copy of the render states.
int GPUState_WriteToBuffer(void (*write)(void*, const void*, int), void* buffer, const GPUState* s)
{
    // State 0 is left out. Each value is written low byte first whatever the host's byte order,
    // and the result 35 is the number of values written.
    for (int i = 1; i < kGPURenderStates; i++) {
        const uint32_t v = uint32_t(s->wantedRender[i]);
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        write(buffer, b, 4);
    }
    return 35;
}

// One render state to GL.
void SetRenderState(int number, int32_t value)
{
    // The mirror is updated even without a ready device, while GL calls are skipped since the
    // table may not be usable yet. GPUState_Apply still counts such values as applied, so it takes
    // a forced apply to send them once the device is up.
    GPUAppliedMirror& m = g_GPUApplied;
    const GPUState& s = g_GPUState;
    const bool ready = g_GRDevice.ready;
    const PlatformGL* gl = g_GRDevice.gl;
    switch (number) {
    case kRSZTest:
        m.zTest = value != 0;
        if (ready)
            value ? gl->Enable(gl::kDepthTest) : gl->Disable(gl::kDepthTest);
        break;
    case kRSZWrite:
        if (ready)
            gl->DepthMask(value != 0);
        break;
    case kRSAlphaTest: m.alphaTest = value != 0; break;
    case kRSSrcBlend:
        // glBlendFunc sets both factors at once, so the one not being changed comes from the
        // applied values of the global record.
        if (ready)
            gl->BlendFunc(BlendFactor(value), BlendFactor(s.appliedRender[kRSDestBlend]));
        break;
    case kRSDestBlend:
        if (ready)
            gl->BlendFunc(BlendFactor(s.appliedRender[kRSSrcBlend]), BlendFactor(value));
        break;
    case kRSCullMode:
        if (!ready)
            break;
        if (value == 0) {
            gl->Disable(gl::kCullFace);
        } else {
            gl->Enable(gl::kCullFace);
            // Culling is switched by changing which winding is the front. Value 1 with a positive
            // Y direction gives counter-clockwise; either value 2 or the opposite direction flips
            // it, and both together flip it back. The direction is read only here, so a change of
            // it takes effect when this state is sent again.
            const bool ccw = (value == 1) == (RenderTarget_YDirection() > 0);
            gl->FrontFace(ccw ? gl::kCcw : gl::kCw);
        }
        break;
    case kRSZFunc:
        if (ready)
            gl->DepthFunc(CompareFunc(value));
        break;
    case kRSAlphaRef: m.alphaRef = value; break;
    case kRSBlendEnable:
        if (ready)
            value ? gl->Enable(gl::kBlend) : gl->Disable(gl::kBlend);
        break;
    case kRSFogEnable: m.fog = value != 0; break;
    case kRSFogColour:
        // Red is the low byte, as in the engine's colour words: 0xFF8000 gives red 0, green about
        // 0.502 and blue 1. The word's own alpha is ignored.
        m.fogColour[0] = float(value & 0xFF) / 255.f;
        m.fogColour[1] = float((value >> 8) & 0xFF) / 255.f;
        m.fogColour[2] = float((value >> 16) & 0xFF) / 255.f;
        m.fogColour[3] = 1.0f;
        break;
    case kRSFogStart: m.fogStart = GPUState_BitsFloat(value); break;
    case kRSFogEnd: m.fogEnd = GPUState_BitsFloat(value); break;
    case kRSLighting: m.lighting = value != 0; break;
    case kRSColourWrite:
        if (ready)
            gl->ColorMask(value & 1, (value >> 1) & 1, (value >> 2) & 1, (value >> 3) & 1);
        break;
    case kRSStencilEnable:
        if (ready)
            value ? gl->Enable(gl::kStencilTest) : gl->Disable(gl::kStencilTest);
        break;
    case kRSStencilFail: case kRSStencilZFail: case kRSStencilPass:
        // The slot is the distance from kRSStencilFail, so the stencil state numbers must stay
        // consecutive. glStencilOp takes all three operations together, and the mirror supplies
        // the two that did not change.
        m.stencil[number - kRSStencilFail] = value;
        if (ready)
            gl->StencilOp(StencilOp(m.stencil[0]), StencilOp(m.stencil[1]), StencilOp(m.stencil[2]));
        break;
    case kRSStencilFunc: case kRSStencilRef: case kRSStencilReadMask:
        // Slots 3, 4 and 5 hold the function, reference and read mask, which glStencilFunc also
        // takes as one set.
        m.stencil[number - kRSStencilFail] = value;
        if (ready)
            gl->StencilFunc(CompareFunc(m.stencil[3]), m.stencil[4], uint32_t(m.stencil[5]));
        break;
    case kRSStencilWriteMask:
        if (ready)
            gl->StencilMask(uint32_t(value));
        break;
    default: break;  // reserved, or no GL effect
    }
}

// One sampler value to the stages.
void SetSamplerState(int stage, int number, int32_t value)
{
    if (stage < 0 || stage >= kGPUStages)
        return;
    // Only values 0 to 8 have a place in the sampler table; value 9 is kept in the record alone,
    // though the stage is still activated.
    if (number >= 0 && number < 9)
        g_TextureSamplers[stage][number] = value;
    Texture_ActivateStage(stage);
}

// Blend modes as factor pairs.
void GR_SetBlendMode(int mode)
{
    // The default pair is source alpha and one minus source alpha. Mode 1 adds (destination factor
    // one), mode 2 uses one minus source colour as destination, and mode 3 also drops the source,
    // which leaves the target darkened by the source colour.
    int src = 5, dst = 6;
    switch (mode) {
    case 1: dst = 2; break;
    case 2: dst = 4; break;
    case 3: src = 1; dst = 4; break;
    default: break;
    }
    GPUState_SetState(kRSSrcBlend, src);
    GPUState_SetState(kRSDestBlend, dst);
    // The alpha pair is recorded alongside, but SetRenderState has no case for it; glBlendFunc
    // applies the main pair to alpha as well.
    GPUState_SetState(kRSSrcBlendAlpha, src);
    GPUState_SetState(kRSDestBlendAlpha, dst);
}

// Explicit factors.
void GR_SetBlendModeExt(int source, int destination)
{
    GPUState_SetState(kRSSrcBlend, source);
    GPUState_SetState(kRSSrcBlendAlpha, source);
    GPUState_SetState(kRSDestBlend, destination);
    GPUState_SetState(kRSDestBlendAlpha, destination);
}

// The colour write mask.
void GR_SetColourWriteEnable(int r, int g, int b, int a)
{
    // Only the low byte of an argument counts, so 256 is off. Red and alpha alone give 1 + 8 = 9.
    auto bit = [](int v) { return (v & 0xFF) != 0 ? 1 : 0; };
    GPUState_SetState(kRSColourWrite, bit(r) + bit(g) * 2 + bit(b) * 4 + bit(a) * 8);
}

// Culling on or off.
void GR_D3D_SetCulling(bool on) { GPUState_SetState(kRSCullMode, on ? 2 : 0); }

// Hidden-surface removal (only while 3D is on).
void GR_D3D_SetHidden(bool on)
{
    // The wish is kept even while 3D is off and the depth test stays disabled, so a later call
    // with this flag can bring it back.
    g_GPUSide.hidden = on;
    GPUState_SetState(kRSZTest, on && g_GPUSide.mode3d ? 1 : 0);
}

// Lighting flag.
void GR_D3D_SetLighting(bool on) { GPUState_SetState(kRSLighting, on ? 1 : 0); }

// Shade mode.
void GR_D3D_SetShading(bool smooth) { GPUState_SetState(kRSShade, smooth ? 2 : 1); }

// Fog.
void GR_D3D_SetFog(bool enable, uint32_t colour, float start, float end)
{
    // The arguments are kept even when fog is being turned off; in that case only the enable state
    // changes and the other fog states keep their wanted values.
    g_GPUSide.fogOn = enable;
    g_GPUSide.fogColour = colour | 0xFF000000u;
    g_GPUSide.fogStart = start;
    g_GPUSide.fogEnd = end;
    if (!enable) {
        GPUState_SetState(kRSFogEnable, 0);
        return;
    }
    GPUState_SetState(kRSFogEnable, 1);
    GPUState_SetState(kRSFogVertexMode, 3);
    GPUState_SetState(kRSFogColour, int32_t(g_GPUSide.fogColour));
    // Render states are integers, so the distances travel as float bits and SetRenderState turns
    // them back.
    GPUState_SetState(kRSFogStart, GPUState_FloatBits(start));
    GPUState_SetState(kRSFogEnd, GPUState_FloatBits(end));
}

// Depth write.
void GR_D3D_SetZWriteEnable(bool on) { GPUState_SetState(kRSZWrite, on ? 1 : 0); }

// Alpha test (only with a device).
void GR_SetAlphaTestEnable(bool on)
{
    // Without a ready device the call is dropped and not even recorded, unlike the other setters
    // here.
    if (g_GRDevice.ready)
        GPUState_SetState(kRSAlphaTest, on ? 1 : 0);
}

// Alpha test flag.
bool GR_GetAlphaTestEnable() { return GPUState_GetState(kRSAlphaTest) != 0; }
// Alpha reference.
void GR_SetAlphaTestRef(int32_t value) { GPUState_SetState(kRSAlphaRef, value); }
// Alpha reference.
int32_t GR_GetAlphaTestRef() { return GPUState_GetState(kRSAlphaRef); }
// Perspective flag of the 2D view.
void GR_D3D_SetPerspective(bool on) { g_GPUSide.perspective = on; }

// Filtering of one stage.
void GR_Texture_SetInterpolationExt(int stage, bool on)
{
    if (stage < 0 || stage > 7)
        return;
    g_GPUSide.interpolate[stage] = on;
    GPUState_SetStageState(stage, kSSMagFilter, on ? 1 : 0);
    GPUState_SetStageState(stage, kSSMinFilter, on ? 1 : 0);
}

// Filtering of every stage.
void GR_Texture_SetInterpolation(bool on)
{
    for (int i = 0; i < kGPUStages; i++)
        GR_Texture_SetInterpolationExt(i, on);
}

// Repeat of one stage.
void GR_Texture_SetRepeatExt(int stage, bool on)
{
    if (stage < 0 || stage > 7)
        return;
    g_GPUSide.repeat[stage] = on;
    // The address value is inverted: 0 repeats and 1 does not.
    GPUState_SetStageState(stage, kSSAddressU, on ? 0 : 1);
    GPUState_SetStageState(stage, kSSAddressV, on ? 0 : 1);
}

// Repeat of every stage.
void GR_Texture_SetRepeat(bool on)
{
    for (int i = 0; i < kGPUStages; i++)
        GR_Texture_SetRepeatExt(i, on);
}

// Stage 0's repeat flag.
bool GR_Texture_GetRepeat() { return g_GPUSide.repeat[0]; }
// Stage 0's filter flag.
bool GR_Texture_GetInterpolation() { return g_GPUSide.interpolate[0]; }

// Texture blending.
void GR_Texture_SetBlending(bool on)
{
    // Texture blending is not part of the record, so vertices already batched must be drawn before
    // it changes.
    VertexBatch_Flush();
    Texture_SetBlending(on);
}

// The device state again after it was disturbed.
void GR_D3D_ResetStates()
{
    if (!g_GRDevice.ready)
        return;
    // These setters do nothing for values already wanted; the forced apply at the end is what
    // sends them to GL again.
    GPUState_SetState(kRSBlendEnable, 1);
    GR_D3D_SetHidden(g_GPUSide.hidden);
    GR_D3D_SetFog(g_GPUSide.fogOn, g_GPUSide.fogColour, g_GPUSide.fogStart, g_GPUSide.fogEnd);
    Texture_SetStage(0, nullptr);
    // The device's own setting goes to every stage and replaces filtering chosen for single
    // stages.
    GR_Texture_SetInterpolation(g_GRDevice.interpolate);
    VertexBatch_Flush();
    Texture_SetBlending(true);
    // Stage 0's flag is spread over all stages, so separate repeat settings of the others are
    // lost.
    GR_Texture_SetRepeat(g_GPUSide.repeat[0]);
    // Must come last, so that it sends the values set above along with every other render state.
    GPUState_ForceApply();
}
