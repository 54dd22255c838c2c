// graphics/opaque_draws.cpp: the held run of opaque draws, each with the state it was made in,
// and its drawing nearest first with the state put back after.
#include "graphics/opaque_draws.h"

#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_program.h"
#include "graphics/shader_table.h"
#include "graphics/texture.h"
#include "graphics/vertex_batch.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_builder.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numeric>
#include <queue>
#include <vector>

namespace {
// The render state's compare functions a held draw may test depth with (less, less or equal).
constexpr int32_t kLess = 2, kLessEqual = 4;

// A held draw: the buffer and what it draws, its box in the world and its place in the drawing
// order, who made it, and the state it was made in.
struct HeldDraw {
    VertexBuffer* gpu = nullptr;
    int kind = 0, count = 0;
    void* texture = nullptr;
    bool opaqueColours = false;
    float low[3], high[3];
    float margin[3];  // half the room given on each axis for the rounding of positions near its box
    double depth = 0;
    void* tag = nullptr;
    float matrices[kMatricesMax][16];
    int32_t render[kGPURenderStates];
    int32_t sampler[kGPUSamplers];
    Shader* shader = nullptr;
    size_t values = 0;  // the program's uniform values it was made with (in s_values)
};
std::vector<HeldDraw> s_held;
// The uniform values the held draws were made with, and the program and change count of the last.
std::vector<std::vector<ShaderKeptValue>> s_values;
const ShaderProgram* s_valuesOf = nullptr;
uint64_t s_valuesAt = 0;
bool s_on = true, s_drawing = false;
void* (*s_currentTag)() = nullptr;
void (*s_setTag)(void*) = nullptr;

// Whether the wanted state lets a draw's pixels replace what lies behind them whatever the order:
// depth tested (less, or less or equal) and written, nothing blended, every colour written, no
// stencil.
bool Replaces(const int32_t* render)
{
    return render[kRSZTest] != 0 && render[kRSZWrite] != 0 && (render[kRSZFunc] == kLess || render[kRSZFunc] == kLessEqual) &&
           render[kRSBlendEnable] == 0 && (render[kRSColourWrite] & 0xF) == 0xF && render[kRSStencilEnable] == 0;
}

// The game program of the shader in use when it may draw a held draw: the shader applied, its
// program placing vertices by the matrices, no texture on another stage than the base one.
const ShaderProgram* HoldingProgram()
{
    Shader* s = Shader_Current();
    if (!s || Shader_Changed() || s->programId < 0 || Shader_RequestedProgram() != s->programId)
        return nullptr;
    const ShaderProgram* p = Shader_GetProgram(s->programId);
    if (!p || p->program < 0 || !p->placesByMatrices)
        return nullptr;
    for (int stage = 1; stage < kGPUStages; stage++)
        if (Texture_GetStage(stage))
            return nullptr;
    return p;
}

// The farthest depth along the view's axis of a box's corners: a draw's place in the drawing
// order (a ground under everything reaches farther than what stands on it, a wall at the room's
// edge farther than what stands before it).
double FarthestDepth(const float low[3], const float high[3], const float* view)
{
    double farthest = -1e300;
    for (int k = 0; k < 8; k++) {
        const double x = (k & 1) ? high[0] : low[0], y = (k & 2) ? high[1] : low[1], z = (k & 4) ? high[2] : low[2];
        farthest = std::max(farthest, x * view[2] + y * view[6] + z * view[10] + view[14]);
    }
    return farthest;
}

// The wanted render and sampler states set to those given.
void SetWanted(const int32_t* render, const int32_t* sampler)
{
    if (std::memcmp(render, g_GPUState.wantedRender, sizeof g_GPUState.wantedRender) != 0)
        for (int i = 0; i < kGPURenderStates; i++)
            GPUState_SetState(i, render[i]);
    if (std::memcmp(sampler, g_GPUState.wantedSampler, sizeof g_GPUState.wantedSampler) != 0)
        for (int i = 0; i < kGPUSamplers; i++)
            GPUState_SetStageState(i / kGPUSamplerValues, i % kGPUSamplerValues, sampler[i]);
}

// The game shader s applied (the shader wanted too), unless it is already.
void ApplyShader(Shader* s)
{
    if (Shader_Current() == s && !Shader_Changed())
        return;
    Shader_SetWanted(s);
    Shader_ApplyCurrent();
}

// Whether two held draws may give a pixel the same depth, where the later of them wins a
// less-or-equal test: their boxes share some volume, or they touch and one box is flat (a surface
// with nothing behind it in the box: a ground, a decal) or one stands on the other (a trunk on a
// platform, where their surfaces meet along the foot). Boxes side by side (walls in a row) show no
// shared surface: what lies in the plane they share is inside the other.
bool Meet(const HeldDraw& a, const HeldDraw& b)
{
    bool sharesVolume = true, flat = false, stacked = false;
    for (int axis = 0; axis < 3; axis++) {
        const float margin = a.margin[axis] + b.margin[axis];
        const float overlap = std::min(a.high[axis], b.high[axis]) - std::max(a.low[axis], b.low[axis]);
        if (overlap < -margin)
            return false;
        sharesVolume = sharesVolume && overlap > margin;
        flat = flat || a.high[axis] - a.low[axis] <= margin || b.high[axis] - b.low[axis] <= margin;
        stacked = stacked || (axis == 2 && overlap <= margin);
    }
    return sharesVolume || flat || stacked;
}

// The order to draw the held draws in: nearest first (by the farthest corner of each box, so a
// ground under everything comes after what stands on it), but never a draw before an earlier one
// whose box it meets: those keep their order.
std::vector<size_t> DrawingOrder()
{
    const size_t n = s_held.size();
    static std::vector<std::vector<uint32_t>> later;  // the later draws each one's box meets
    static std::vector<uint32_t> waiting;             // how many earlier draws each one waits for
    later.resize(std::max(later.size(), n));
    for (size_t i = 0; i < n; i++)
        later[i].clear();
    waiting.assign(n, 0);
    // The pairs whose boxes meet, found along x: each box against those starting before its end.
    static std::vector<uint32_t> byLow;
    byLow.resize(n);
    std::iota(byLow.begin(), byLow.end(), 0u);
    std::sort(byLow.begin(), byLow.end(), [](uint32_t a, uint32_t b) { return s_held[a].low[0] < s_held[b].low[0]; });
    for (size_t k = 0; k < n; k++) {
        const HeldDraw& a = s_held[byLow[k]];
        for (size_t m = k + 1; m < n; m++) {
            const HeldDraw& b = s_held[byLow[m]];
            if (b.low[0] - b.margin[0] > a.high[0] + a.margin[0])
                break;
            if (!Meet(a, b))
                continue;
            const uint32_t first = std::min(byLow[k], byLow[m]), second = std::max(byLow[k], byLow[m]);
            later[first].push_back(second);
            ++waiting[second];
        }
    }
    using Ready = std::pair<double, size_t>;
    std::priority_queue<Ready, std::vector<Ready>, std::greater<Ready>> ready;
    for (size_t i = 0; i < n; i++)
        if (waiting[i] == 0)
            ready.emplace(s_held[i].depth, i);
    std::vector<size_t> order;
    order.reserve(n);
    while (!ready.empty()) {
        const size_t i = ready.top().second;
        ready.pop();
        order.push_back(i);
        for (uint32_t k : later[i])
            if (--waiting[k] == 0)
                ready.emplace(s_held[k].depth, k);
    }
    return order;
}

// Window rectangles as GL's x, y, width, height.
int64_t Area(const int32_t* r) { return int64_t(r[2]) * r[3]; }
void Intersect(int32_t* r, const int32_t* with)
{
    const int32_t x0 = std::max(r[0], with[0]), y0 = std::max(r[1], with[1]);
    const int32_t x1 = std::min(r[0] + r[2], with[0] + with[2]), y1 = std::min(r[1] + r[3], with[1] + with[3]);
    r[0] = x0, r[1] = y0, r[2] = std::max(0, x1 - x0), r[3] = std::max(0, y1 - y0);
}

// The window pixels a held draw's box can fall on within the viewport (all of it when a corner
// lies at or behind the eye's plane).
void DrawRect(const HeldDraw& d, const float* viewProjection, const int32_t* viewport, int32_t* rect)
{
    double corners[8][3];
    for (int k = 0; k < 8; k++)
        for (int axis = 0; axis < 3; axis++)
            corners[k][axis] = (k >> axis) & 1 ? d.high[axis] : d.low[axis];
    if (!Matrix_WindowPixels(viewProjection, corners, 8, viewport, rect))
        std::memcpy(rect, viewport, 4 * sizeof *rect);
}

// A held draw (its program in use, its box set), large in the view, in parts where its program's
// region switches fail only in part of it, each part with the variant its pixels allow: the rows
// above and below those where the draw can reach past a nearer switch's depth without what lies
// past it, and a box region's small rectangle drawn again over the rest with what it needs (the
// same pixels at the same depth pass a less-or-equal test, and nothing is blended). Parts too
// small to spare more shading than a draw costs are not made; false when none is.
bool DrawInParts(const HeldDraw& d)
{
    const PlatformGL& gl = *g_GRDevice.gl;
    int32_t viewport[4];
    gl.GetIntegerv(gl::kViewport, viewport);
    float viewProjection[16];
    Matrix_Multiply(viewProjection, d.matrices[kMatrixView], d.matrices[kMatrixProjection]);
    ShaderRegionPixels regions[4];
    const int count = Shader_RegionPixels(viewProjection, viewport, regions);
    if (count == 0)
        return false;
    int32_t own[4];
    DrawRect(d, viewProjection, viewport, own);
    const int64_t least = Area(viewport) / 32;  // the pixels a part must spare
    if (Area(own) < least)
        return false;
    // The rows where a nearer switch may fail; the rest hold it.
    uint32_t nearer = 0;
    int32_t farBottom = own[1] + own[3], farTop = own[1];
    for (int i = 0; i < count; i++)
        if (regions[i].nearer) {
            nearer |= regions[i].bit;
            farBottom = std::min(farBottom, std::max(own[1], regions[i].rect[1]));
            farTop = std::max(farTop, std::min(own[1] + own[3], regions[i].rect[1] + regions[i].rect[3]));
        }
    if (nearer && (int64_t(own[3]) - std::max(0, farTop - farBottom)) * own[2] < least)
        nearer = 0;
    if (!nearer)
        farBottom = own[1], farTop = own[1] + own[3];
    // Box regions small within the draw, drawn again over it.
    uint32_t boxes = 0;
    int32_t again[4][4];
    int agains = 0;
    for (int i = 0; i < count && d.render[kRSZFunc] == kLessEqual; i++) {
        int32_t* r = again[agains];
        std::memcpy(r, regions[i].rect, sizeof again[0]);
        Intersect(r, own);
        if (regions[i].nearer || Area(own) - Area(r) < least + 4 * Area(r))
            continue;
        boxes |= regions[i].bit;
        ++agains;
    }
    if (!nearer && !boxes)
        return false;
    const auto part = [&](uint32_t holding, int32_t x, int32_t y, int32_t w, int32_t h) {
        if (w <= 0 || h <= 0)
            return;
        Shader_ForceRegions(holding);
        gl.Scissor(x, y, w, h);
        VertexBuffer_Draw(d.kind, d.count, 0, d.texture, d.gpu);
    };
    part(nearer | boxes, own[0], own[1], own[2], farBottom - own[1]);
    part(boxes, own[0], farBottom, own[2], farTop - farBottom);
    part(nearer | boxes, own[0], farTop, own[2], own[1] + own[3] - farTop);
    for (int i = 0; i < agains; i++) {
        const int32_t* r = again[i];
        const bool near = r[1] + r[3] <= farBottom || r[1] >= farTop;
        part(near ? nearer : 0, r[0], r[1], r[2], r[3]);
    }
    Shader_ForceRegions(0);
    gl.Scissor(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

// One held draw with the state it was made in.
void DrawHeld(const HeldDraw& d, size_t* valuesGiven)
{
    SetWanted(d.render, d.sampler);
    std::memcpy(g_Matrices, d.matrices, sizeof g_Matrices);
    Shader_UploadMatricesToCurrent();
    ApplyShader(d.shader);
    if (*valuesGiven != d.values) {
        Shader_GiveBackValues(*Shader_GetProgram(d.shader->programId), s_values[d.values]);
        *valuesGiven = d.values;
    }
    if (s_setTag)
        s_setTag(d.tag);
    VertexBatch_Flush();
    Shader_SetDrawOpaque(d.opaqueColours);
    Shader_SetDrawBox(d.low, d.high);
    if (!DrawInParts(d))
        VertexBuffer_Draw(d.kind, d.count, 0, d.texture, d.gpu);
    Shader_ClearDrawBox();
    Shader_SetDrawOpaque(false);
}
}  // namespace

bool OpaqueDraws_Hold(const VertexBufferEntry* e, int kind, void* texture)
{
    const ShaderProgram* p = nullptr;
    if (!s_on || s_drawing || !g_GRDevice.ready || !e->bounded || kind < 4 || kind > 6 || !e->gpu ||
        !Replaces(g_GPUState.wantedRender) || !(p = HoldingProgram())) {
        OpaqueDraws_Flush();
        return false;
    }
    if (s_values.empty() || p != s_valuesOf || Shader_ValueChanges() != s_valuesAt) {
        s_values.push_back(Shader_KeepValues(*p));
        s_valuesOf = p;
        s_valuesAt = Shader_ValueChanges();
    }
    HeldDraw& d = s_held.emplace_back();
    d.gpu = e->gpu;
    d.kind = kind;
    d.count = e->vertexCount;
    d.texture = texture;
    d.opaqueColours = e->opaqueColours;
    Matrix_TransformBox(g_Matrices[kMatrixWorld], e->low, e->high, d.low, d.high);
    for (int axis = 0; axis < 3; axis++)
        d.margin[axis] = 0.005f + 1e-5f * std::max(std::fabs(d.low[axis]), std::fabs(d.high[axis]));
    d.depth = FarthestDepth(d.low, d.high, g_Matrices[kMatrixView]);
    d.tag = s_currentTag ? s_currentTag() : nullptr;
    std::memcpy(d.matrices, g_Matrices, sizeof d.matrices);
    std::memcpy(d.render, g_GPUState.wantedRender, sizeof d.render);
    std::memcpy(d.sampler, g_GPUState.wantedSampler, sizeof d.sampler);
    d.shader = Shader_Current();
    d.values = s_values.size() - 1;
    return true;
}

void OpaqueDraws_Flush()
{
    if (s_held.empty() || s_drawing)
        return;
    s_drawing = true;
    // The state now, to be put back.
    static float matrices[kMatricesMax][16];
    static int32_t render[kGPURenderStates], sampler[kGPUSamplers];
    std::memcpy(matrices, g_Matrices, sizeof matrices);
    std::memcpy(render, g_GPUState.wantedRender, sizeof render);
    std::memcpy(sampler, g_GPUState.wantedSampler, sizeof sampler);
    Shader* const current = Shader_Current();
    Shader* const wanted = Shader_Wanted();
    const int32_t requested = Shader_RequestedProgram();
    const ShaderProgram* program = current && current->programId >= 0 ? Shader_GetProgram(current->programId) : nullptr;
    const std::vector<ShaderKeptValue> values = program ? Shader_KeepValues(*program) : std::vector<ShaderKeptValue>{};
    Texture* const base = Texture_GetStage(0);
    void* const tag = s_currentTag ? s_currentTag() : nullptr;

    size_t valuesGiven = s_values.size();
    for (size_t i : DrawingOrder())
        DrawHeld(s_held[i], &valuesGiven);
    s_held.clear();
    s_values.clear();
    s_valuesOf = nullptr;

    std::memcpy(g_Matrices, matrices, sizeof matrices);
    Shader_UploadMatricesToCurrent();
    ApplyShader(current);
    if (program)
        Shader_GiveBackValues(*program, values);
    Shader_SetWanted(wanted);
    Shader_RequestProgram(requested);
    SetWanted(render, sampler);
    Texture_SetStage(0, base);
    if (s_setTag)
        s_setTag(tag);
    s_drawing = false;
}

void OpaqueDraws_Drop()
{
    s_held.clear();
    s_values.clear();
    s_valuesOf = nullptr;
}

void OpaqueDraws_SetOn(bool on)
{
    if (!on)
        OpaqueDraws_Flush();
    s_on = on;
}

void OpaqueDraws_SetTagHooks(void* (*current)(), void (*set)(void* tag))
{
    s_currentTag = current;
    s_setTag = set;
}
