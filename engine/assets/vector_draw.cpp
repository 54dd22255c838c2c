// assets/vector_draw.cpp: drawing vector sprite frames through the vertex batch: fill and
// line triangles, the anti-aliasing fringe that fades out over about one pixel, clipping
// masks in the stencil buffer, tiling, the draw_shape display list and collision_shape.
#include "assets/vector_sprite.h"
#include "graphics/batch_vertex.h"

#include "assets/sprite.h"
#include "core/console.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_device.h"
#include "graphics/matrices.h"
#include "graphics/shader_table.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Triangle and edge indices are 16-bit, so 65536 points is as many as one subshape can address.
constexpr size_t kMaxPoints = 65536;
constexpr int kTriangleList = 4;
constexpr float kDegToRad = 0.017453292f;
// Render states saved around a frame: stencil reference, enable, function, pass, colour write
// and depth write.
constexpr int kSaved[6] = {kRSStencilRef, kRSStencilEnable, kRSStencilFunc, kRSStencilPass, kRSColourWrite, kRSZWrite};
// Two separate sets of values: kAlways and kEqual go to kRSStencilFunc, the other three to
// kRSStencilPass, so the two 8s have nothing to do with each other.
constexpr int kAlways = 8, kEqual = 3, kKeep = 1, kIncrement = 7, kDecrement = 8;

// Read at each draw of a visible shape; mask shapes ignore it and are drawn without a fringe.
bool s_aa = false;
// Kept within 0..1 by its setter and multiplied into the fringe width, so 0 gives a fringe without
// extent.
float s_aaLevel = 1.0f;
// Scratch point buffers (pairs), reused by every subshape.
std::vector<float> s_points, s_fringe;

using V16 = BatchVertex;
using V24 = BatchVertexUV;

// What one shape item is drawn with.
struct ShapeDraw {
    bool aa = false;
    // When set, solid fills carry texture coordinates, and each vertex uses the same pair (su, sv)
    // on page.
    bool texturedSolid = false;
    float width = 1;      // fringe width
    float su = 0, sv = 0; // solid texture coordinates
    Texture* page = nullptr;
    // Borrowed, not copied: the caller's matrix must outlive this struct.
    const float* m = nullptr;  // shape transform
    // Multipliers are fixed-point over 256, addends are plain channel steps. Index 0 is the lowest
    // colour byte and 3 is alpha.
    int32_t fillMul[4], fringeMul[4], objMul[4], objAdd[4], fringeAdd[4];
};

// The gradient square of -16384..16384 shape units onto 0..1.
const float kGradientBase[16] = {1 / 32768.f, 0, 0, 0, 0, 1 / 32768.f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};

void Identity(float m[16])
{
    std::fill(m, m + 16, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1;
}
void Translation(float m[16], float x, float y)
{
    // Points are row vectors, so the offset sits in elements 12 and 13, where TransformPoints
    // reads it.
    Identity(m);
    m[12] = x, m[13] = y;
}
void Scaling(float m[16], float x, float y)
{
    Identity(m);
    m[0] = x, m[5] = y;
}
// a x b into a.
void Times(float a[16], const float b[16])
{
    // The product goes through a temporary because a is both an operand and the destination.
    float out[16];
    Matrix_Multiply(out, a, b);
    std::memcpy(a, out, sizeof out);
}
// S(sx, sy) x Rz(angle) x T(x, y), optionally after T(-ox, -oy).
void ShapeTransform(float m[16], float ox, float oy, float x, float y, float sx, float sy, float angle)
{
    float t[16];
    // Each Times appends a step, so points are first moved to put the origin at zero, then scaled,
    // turned and placed. Another order would turn or scale the shape about the wrong point.
    Translation(m, -ox, -oy);
    Scaling(t, sx, sy);
    Times(m, t);
    Matrix_BuildRotationZ(t, angle);
    Times(m, t);
    Translation(t, x, y);
    Times(m, t);
}

// Sums of multiplied colour and addend may leave the byte range in either direction, so they
// saturate here instead of spilling into the next channel.
uint8_t Clamp(int32_t v) { return uint8_t(std::clamp(v, 0, 255)); }
uint32_t Pack(const int32_t c[4])
{
    return uint32_t(Clamp(c[0])) | uint32_t(Clamp(c[1])) << 8 | uint32_t(Clamp(c[2])) << 16 | uint32_t(Clamp(c[3])) << 24;
}
int32_t Channel(uint32_t colour, int k) { return int32_t((colour >> (8 * k)) & 0xFF); }
// ((C.c x multiplier >> 8) x object multiplier >> 8) + addend, per channel.
uint32_t SolidColour(uint32_t c, const int32_t mul[4], const int32_t objMul[4], const int32_t add[4])
{
    // Shifting by 8 divides by 256, so multipliers of 255 lose a little: 200 x 255 >> 8 is 199,
    // and a second 255 gives 198. Range is enforced only by Pack, after the addend.
    int32_t out[4];
    for (int k = 0; k < 4; ++k)
        out[k] = (((Channel(c, k) * mul[k]) >> 8) * objMul[k] >> 8) + add[k];
    return Pack(out);
}
// object multiplier x multiplier / 256 + addend, per channel.
uint32_t TexturedColour(const int32_t mul[4], const int32_t objMul[4], const int32_t add[4])
{
    // The fill's own colour is missing here because the texture supplies it. With both multipliers
    // 255 and no addend a channel becomes 65025 / 256 = 254.
    int32_t out[4];
    for (int k = 0; k < 4; ++k)
        out[k] = objMul[k] * mul[k] / 256 + add[k];
    return Pack(out);
}

// The saved render states and stage-0 address modes.
struct SavedStates {
    // In the order of kSaved; TestStates relies on index 4 being colour write and 5 being depth
    // write.
    int32_t render[6];
    int32_t sampler[2];
    void Save()
    {
        for (int k = 0; k < 6; ++k)
            render[k] = GPUState_GetState(kSaved[k]);
        sampler[0] = GPUState_GetStageState(0, kSSAddressU);
        sampler[1] = GPUState_GetStageState(0, kSSAddressV);
    }
    void Restore() const
    {
        for (int k = 0; k < 6; ++k)
            GPUState_SetState(kSaved[k], render[k]);
        GPUState_SetStageState(0, kSSAddressU, sampler[0]);
        GPUState_SetStageState(0, kSSAddressV, sampler[1]);
    }
};
void Address(int32_t mode)
{
    // Nothing here puts the old modes back: the public draw functions save them first and restore
    // them at the end.
    GPUState_SetStageState(0, kSSAddressU, mode);
    GPUState_SetStageState(0, kSSAddressV, mode);
}

// Transforms up to limit points into out; the number transformed.
size_t TransformPoints(const std::vector<float>& in, std::vector<float>& out, const float* m, size_t limit)
{
    // Coordinates come in pairs. Points past the limit are dropped, so callers must check indices
    // against the returned count rather than the input size.
    const size_t n = std::min(in.size() / 2, limit);
    out.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const float x = in[i * 2], y = in[i * 2 + 1];
        out[i * 2] = m[0] * x + m[4] * y + m[12];
        out[i * 2 + 1] = m[1] * x + m[5] * y + m[13];
    }
    return n;
}
// Fringe points: p'[k] + M (vector k x w).
void FringePoints(const std::vector<float>& pts, const std::vector<float>& vectors, std::vector<float>& out,
                  const float* m, float w)
{
    // The shorter list decides, so each index below the result's point count is valid in both the
    // inner and the fringe points. Emit depends on that.
    const size_t n = std::min(pts.size(), vectors.size()) / 2;
    out.resize(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // The vector is a direction, so it goes through the matrix without the translation; pts
        // are already transformed and hold it.
        const float vx = vectors[i * 2] * w, vy = vectors[i * 2 + 1] * w;
        out[i * 2] = pts[i * 2] + m[0] * vx + m[4] * vy;
        out[i * 2 + 1] = pts[i * 2 + 1] + m[1] * vx + m[5] * vy;
    }
}

// Emits triangles (and fringe quads first) in batch-sized runs. Vertex maker f(point buffer,
// index, colour, is fringe) writes one vertex.
template <class V, class Make>
void Emit(Texture* tex, const std::vector<uint16_t>& fringeEdges, size_t fringeLimit,
          const std::vector<uint16_t>& tris, size_t pointLimit, uint32_t fill, uint32_t fringe, Make make)
{
    const int maxV = VertexBatch_MaxVertices();
    // A fringe limit of 0 means no anti-aliasing, and the edge list is then ignored.
    const size_t edges = fringeLimit ? fringeEdges.size() / 2 : 0;
    for (size_t e = 0; e < edges;) {
        // At least one edge is taken per run, otherwise a batch smaller than six vertices would
        // keep the loop from advancing.
        const size_t n = std::min(edges - e, size_t(std::max(1, maxV / 6)));
        V* v = static_cast<V*>(VertexBatch_Alloc(kTriangleList, tex, int(sizeof(V)), int(n * 6)));
        // A failed reservation abandons the rest of this shape; runs already written stay in the
        // batch.
        if (!v)
            return;
        for (size_t k = 0; k < n; ++k, ++e) {
            size_t i0 = fringeEdges[e * 2], i1 = fringeEdges[e * 2 + 1];
            if (i0 >= fringeLimit || i1 >= fringeLimit)
                i0 = i1 = 0;  // an edge past the points it may use draws nothing
            // Two triangles span the strip between the edge and its pushed-out copy. The inner
            // corners have the fill colour and the outer ones the fringe colour, so interpolation
            // does the fading.
            make(v++, i0, fill, false), make(v++, i1, fill, false), make(v++, i0, fringe, true);
            make(v++, i0, fringe, true), make(v++, i1, fill, false), make(v++, i1, fringe, true);
        }
    }
    const size_t count = tris.size() / 3;
    for (size_t t = 0; t < count;) {
        const size_t n = std::min(count - t, size_t(std::max(1, maxV / 3)));
        V* v = static_cast<V*>(VertexBatch_Alloc(kTriangleList, tex, int(sizeof(V)), int(n * 3)));
        if (!v)
            return;
        for (size_t k = 0; k < n; ++k, ++t) {
            size_t i[3] = {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]};
            // A bad triangle collapses onto point 0 and covers no area. It can't simply be
            // skipped, because all of the n x 3 reserved vertices have to be written.
            if (i[0] >= pointLimit || i[1] >= pointLimit || i[2] >= pointLimit)
                i[0] = i[1] = i[2] = 0;
            for (size_t j : i)
                make(v++, j, fill, false);
        }
    }
}

// Solid (or textured-solid) triangles of a point set.
void EmitSolid(const ShapeDraw& d, const std::vector<uint16_t>& fringeEdges, size_t fringeCount,
               const std::vector<uint16_t>& tris, size_t pointCount, uint32_t fill, uint32_t fringe)
{
    // The vertex makers below read s_points and s_fringe, so both must already hold this
    // subshape's points when this is called.
    const float z = GR_Depth;
    if (d.texturedSolid) {
        Emit<V24>(d.page, fringeEdges, fringeCount, tris, pointCount, fill, fringe,
                  [&](V24* v, size_t i, uint32_t c, bool edge) {
                      const std::vector<float>& p = edge ? s_fringe : s_points;
                      *v = V24{p[i * 2], p[i * 2 + 1], z, c, d.su, d.sv};
                  });
    } else {
        Emit<V16>(nullptr, fringeEdges, fringeCount, tris, pointCount, fill, fringe,
                  [&](V16* v, size_t i, uint32_t c, bool edge) {
                      const std::vector<float>& p = edge ? s_fringe : s_points;
                      *v = V16{p[i * 2], p[i * 2 + 1], z, c};
                  });
    }
}

// Makes the textures of a sprite's gradients and bitmaps on first use.
void MakeTextures(VectorData& v)
{
    if (v.texturesMade)
        return;
    // Set before the work starts, so a texture that couldn't be made isn't tried again on each
    // draw.
    v.texturesMade = true;
    for (SWF_DictionaryItem& item : v.dictionary) {
        if (item.kind == SWF_ITEM_BITMAP && !item.pixels.empty()) {
            item.textureId = GR_Texture_CreateFromPixels(item.width, item.height, item.pixels.data(),
                                                         int32_t(item.pixels.size()));
            // The pixel data is only needed for creating the texture, and from here on the item is
            // drawn through textureId.
            item.pixels.clear();
        }
        for (SWF_StyleGroup& g : item.groups)
            for (auto& f : g.fills)
                if (f && f->kind == 2 && f->textureId < 0) {
                    int32_t w = 0, h = 0;
                    // Texels are 32-bit, hence the size of w x h x 4 bytes. An empty result leaves
                    // textureId negative.
                    const std::vector<uint32_t> texels = SWF_GradientTexels(*f, &w, &h);
                    if (!texels.empty())
                        f->textureId = GR_Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(texels.data()),
                                                                   w * h * 4);
                }
    }
}

// A gradient or bitmap fill's texture and coordinate matrix; false when nothing is drawn.
bool FillTexture(const CSprite* s, const VectorData& v, const SWF_FillStyle& f, Texture** tex, float cm[16])
{
    // cm is built up step by step from the fill's matrix until it maps untransformed shape
    // coordinates straight to texture coordinates.
    std::memcpy(cm, f.matrix, sizeof f.matrix);
    if (f.kind == 2) {
        // After this step the gradient runs over 0..1; for example 8192 becomes 8192 / 32768 + 0.5
        // = 0.75.
        Times(cm, kGradientBase);
        int32_t id = f.textureId;
        if (f.pageEntry >= 0) {
            const QXTPageEntry* e = size_t(f.pageEntry) < s->pageEntries.size() ? s->pageEntries[size_t(f.pageEntry)] : nullptr;
            const TextureEntry* te = e ? GR_Texture_GetEntry(e->texture) : nullptr;
            if (!te || !te->texture)
                return false;
            float t[16];
            // Using width - 1 keeps coordinate 1 inside the entry: with x = 100 and width = 64, 0
            // maps to texel 100 and 1 to texel 163, not to 164, which belongs to whatever lies
            // beside it on the page.
            Scaling(t, float(e->width - 1) * te->texelWidth, float(e->height - 1) * te->texelHeight);
            Times(cm, t);
            Translation(t, float(e->x) * te->texelWidth, float(e->y) * te->texelHeight);
            Times(cm, t);
            id = e->texture;
        }
        *tex = GR_Texture_GetTexture(id);
        Address(1);
        return *tex != nullptr;
    }
    // A bitmap fill names its dictionary item by position, not by id, so an index out of range
    // draws nothing.
    if (f.dictionaryIndex < 0 || size_t(f.dictionaryIndex) >= v.dictionary.size())
        return false;
    const SWF_DictionaryItem& b = v.dictionary[size_t(f.dictionaryIndex)];
    float t[16];
    if (b.pageEntry < 0) {
        const TextureEntry* te = GR_Texture_GetEntry(b.textureId);
        if (!te || !te->texture)
            return false;
        // The bitmap has a texture of its own, so its pixel coordinates only need scaling by the
        // texel size.
        Scaling(t, te->texelWidth, te->texelHeight);
        Times(cm, t);
        *tex = te->texture;
    } else {
        const QXTPageEntry* e = size_t(b.pageEntry) < s->pageEntries.size() ? s->pageEntries[size_t(b.pageEntry)] : nullptr;
        const TextureEntry* te = e ? GR_Texture_GetEntry(e->texture) : nullptr;
        // Frame sizes are divisors just below, so zero or negative ones are refused.
        if (!te || !te->texture || e->frameWidth <= 0 || e->frameHeight <= 0)
            return false;
        // k and j are the ratio of the size stored on the page to the full frame size. The offset
        // is divided by them because the scaling that follows multiplies it back: with width 32,
        // frame width 64 and x = 100, k is 0.5 and bitmap pixel 10 gives (10 + 200) x 0.5 = texel
        // 105.
        const float k = float(e->width) / float(e->frameWidth), j = float(e->height) / float(e->frameHeight);
        Translation(t, float(e->x) / k, float(e->y) / j);
        Times(cm, t);
        Scaling(t, k * te->texelWidth, j * te->texelHeight);
        Times(cm, t);
        *tex = te->texture;
    }
    Address(f.bitmapKind == 1 || f.bitmapKind == 3 ? 1 : 0);
    return true;
}

// Draws one shape item.
void DrawShapeItem(const CSprite* s, const SWF_DictionaryItem& item, const ShapeDraw& d)
{
    if (item.kind != SWF_ITEM_SHAPE)
        return;
    const VectorData& v = *s->vector;
    const float* m = d.m;
    const float z = GR_Depth;
    for (const SWF_StyleGroup& g : item.groups)
        for (const SWF_SubShape& sub : g.subshapes) {
            if (sub.fillStyle >= 0 && !sub.triangles.empty()) {
                // Skipping with continue drops the subshape's lines as well as its fill.
                if (sub.points.size() / 2 > kMaxPoints) {
                    g_OutputConsole->Output("SWF subshape has too many verts!!\n");
                    continue;
                }
                // The scratch buffers are overwritten for the next subshape. That works because
                // Emit copies the points into batch vertices before it returns.
                const size_t n = TransformPoints(sub.points, s_points, m, kMaxPoints);
                size_t fringe = 0;
                if (d.aa && !sub.aaVectors.empty()) {
                    if (sub.aaVectors.size() / 2 > kMaxPoints) {
                        g_OutputConsole->Output("SWF subshape has too many aa verts!!\n");
                        continue;
                    }
                    // Must follow TransformPoints, since the fringe is built on the points already
                    // transformed in s_points.
                    FringePoints(s_points, sub.aaVectors, s_fringe, m, d.width);
                    fringe = s_fringe.size() / 2;
                }
                // A style index past the group's list gives null, and the fill is left out while
                // the lines below are still drawn.
                const SWF_FillStyle* f = size_t(sub.fillStyle) < g.fills.size() ? g.fills[size_t(sub.fillStyle)].get() : nullptr;
                if (f && f->kind == 1) {
                    EmitSolid(d, sub.aaEdges, fringe, sub.triangles, n,
                              SolidColour(f->colour, d.fillMul, d.objMul, d.objAdd),
                              SolidColour(f->colour, d.fringeMul, d.objMul, d.fringeAdd));
                } else if (f && (f->kind == 2 || f->kind == 3)) {
                    Texture* tex = nullptr;
                    float cm[16];
                    // On false only this fill is dropped. Texture coordinates are worked out per
                    // vertex in the shape's own units, so they don't change with the position,
                    // scale or angle of the drawing.
                    if (FillTexture(s, v, *f, &tex, cm)) {
                        const uint32_t fill = TexturedColour(d.fillMul, d.objMul, d.objAdd);
                        const uint32_t edge = TexturedColour(d.fringeMul, d.objMul, d.fringeAdd);
                        Emit<V24>(tex, sub.aaEdges, fringe, sub.triangles, n, fill, edge,
                                  [&](V24* out, size_t i, uint32_t c, bool isFringe) {
                                      float x = sub.points[i * 2], y = sub.points[i * 2 + 1];
                                      // The fringe corner is moved by the same offset as its
                                      // position, so the texture runs on into the fringe instead
                                      // of being stretched.
                                      if (isFringe)
                                          x += sub.aaVectors[i * 2] * d.width, y += sub.aaVectors[i * 2 + 1] * d.width;
                                      const std::vector<float>& p = isFringe ? s_fringe : s_points;
                                      *out = V24{p[i * 2], p[i * 2 + 1], z, c, cm[0] * x + cm[4] * y + cm[12],
                                                 cm[1] * x + cm[5] * y + cm[13]};
                                  });
                    }
                }
            }
            // Lines come after the fill of the same subshape and so lie over it. Unlike fills,
            // point lists that are too long are cut here, and Emit collapses triangles that use
            // the missing points.
            if (sub.lineStyle >= 0 && !sub.lineTriangles.empty() && !sub.linePoints.empty()) {
                const size_t n = TransformPoints(sub.linePoints, s_points, m, kMaxPoints);
                size_t fringe = 0;
                if (d.aa && !sub.lineAAVectors.empty()) {
                    FringePoints(s_points, sub.lineAAVectors, s_fringe, m, d.width);
                    fringe = std::min(s_fringe.size() / 2, kMaxPoints);
                }
                // An unknown line style counts as colour 0, which leaves only the addends after
                // the multiplications.
                const uint32_t c = size_t(sub.lineStyle) < g.lineColours.size() ? g.lineColours[size_t(sub.lineStyle)] : 0;
                EmitSolid(d, sub.lineAAEdges, fringe, sub.lineTriangles, n, SolidColour(c, d.fillMul, d.objMul, d.objAdd),
                          SolidColour(c, d.fringeMul, d.objMul, d.fringeAdd));
            }
        }
}

// The fringe width of about one pixel under transform o.
float FringeWidth(const float o[16])
{
    // Works on a copy, because Times overwrites its first argument and the caller still draws with
    // o.
    float t[16];
    std::memcpy(t, o, sizeof t);
    Times(t, g_Matrices[kMatrixWorld]);
    Times(t, g_Matrices[kMatrixView]);
    Times(t, g_Matrices[kMatrixProjection]);
    // The origin and one step along each axis are projected; their distances on screen tell how
    // large a shape unit is.
    const float in[3][3] = {{0, 0, GR_Depth}, {1, 0, GR_Depth}, {0, 1, GR_Depth}};
    float p[3][2];
    for (int k = 0; k < 3; ++k) {
        float out[4];
        Matrix_TransformPoint(t, in[k], out);
        const float w = out[3] != 0 ? out[3] : 1;
        p[k][0] = out[0] / w, p[k][1] = out[1] / w;
    }
    // The visible range is 2 units wide after projection, so a difference times the view size is
    // twice the distance in pixels.
    const float vw = float(g_GRDevice.viewW), vh = float(g_GRDevice.viewH);
    const float ax = (p[1][0] - p[0][0]) * vw, ay = (p[1][1] - p[0][1]) * vh;
    const float bx = (p[2][0] - p[0][0]) * vw, by = (p[2][1] - p[0][1]) * vh;
    const float l = std::max(std::sqrt(ax * ax + ay * ay), std::sqrt(bx * bx + by * by));
    // l / 2 is pixels per shape unit, so 2 / l is shape units per pixel: at 0.05 pixels per unit l
    // is 0.1 and the width is 20 units. The longer axis decides, and a shape squashed to nothing
    // falls back to 1 instead of dividing by zero.
    return (l / 2 > 0 ? 2 / l : 1) * s_aaLevel;
}

// The textured-solid set-up from the sprite's first page entry.
void SolidTexture(const CSprite* s, ShapeDraw& d)
{
    d.texturedSolid = false;
    const QXTPageEntry* e = s->pageEntries.empty() ? nullptr : s->pageEntries[0];
    const TextureEntry* te = e ? GR_Texture_GetEntry(e->texture) : nullptr;
    // Without a usable page or a current shader, solid fills go out as untextured vertices.
    if (!te || !te->texture || !Shader_Current())
        return;
    d.texturedSolid = true;
    d.page = te->texture;
    d.su = float(e->x) * te->texelWidth;
    d.sv = float(e->y) * te->texelHeight;
}

// The drawing set-up shared by display objects and draw_shape: transform, fringe width,
// solid texture and the call's multipliers; object multiplier 255 and no addends.
ShapeDraw Setup(const CSprite* s, const float* m, bool aa, const int32_t fillMul[4], const int32_t fringeMul[4])
{
    // The colour arrays have no initial values, so each of them must be filled before d is
    // returned.
    ShapeDraw d;
    d.aa = aa;
    // Measuring the fringe takes several matrix products, so it is done only when anti-aliasing
    // wants it.
    d.width = aa ? FringeWidth(m) : 1;
    d.m = m;
    SolidTexture(s, d);
    std::copy(fillMul, fillMul + 4, d.fillMul);
    std::copy(fringeMul, fringeMul + 4, d.fringeMul);
    std::fill(d.objMul, d.objMul + 4, 255);
    std::fill(d.objAdd, d.objAdd + 4, 0);
    std::fill(d.fringeAdd, d.fringeAdd + 4, 0);
    return d;
}

// Draws one display object under a parent transform.
void DrawObject(const CSprite* s, const SWF_FrameObject& o, const float parent[16], const int32_t fillMul[4],
                const int32_t fringeMul[4], bool aa)
{
    if (o.kind == 0 || o.dictionaryIndex < 0 || size_t(o.dictionaryIndex) >= s->vector->dictionary.size())
        return;
    float m[16];
    std::memcpy(m, o.matrix, sizeof m);
    // The object's own matrix applies first and the parent's after it.
    Times(m, parent);
    ShapeDraw d = Setup(s, m, aa, fillMul, fringeMul);
    // These replace the neutral values from Setup, so they have to come after that call.
    std::copy(o.multiplier, o.multiplier + 4, d.objMul);
    std::copy(o.addend, o.addend + 4, d.objAdd);
    std::copy(o.fringeAddend, o.fringeAddend + 4, d.fringeAdd);
    DrawShapeItem(s, s->vector->dictionary[size_t(o.dictionaryIndex)], d);
}

// Stencil states while a mask is written (increment) or taken out again (decrement).
void MaskStates(bool stencilOn, int32_t op)
{
    // Needed only when a mask is added; while one is being removed the test is still on from when
    // it was added.
    if (stencilOn)
        GPUState_SetState(kRSStencilEnable, 1);
    // Each covered pixel has to be counted whatever its present value, while colour and depth stay
    // untouched, so drawing a mask leaves a trace only in the stencil buffer.
    GPUState_SetState(kRSStencilFunc, kAlways);
    GPUState_SetState(kRSStencilPass, op);
    GPUState_SetState(kRSColourWrite, 0);
    GPUState_SetState(kRSZWrite, 0);
}
// Back to testing against `depth` masks, colour and depth writes as saved.
void TestStates(size_t depth, const SavedStates& saved)
{
    // Each mask adds one to the pixels it covers. If the buffer starts at zero and no mask covers
    // a pixel twice, only pixels inside all of the open masks hold exactly this depth and pass.
    GPUState_SetState(kRSStencilRef, int32_t(depth));
    GPUState_SetState(kRSStencilFunc, kEqual);
    GPUState_SetState(kRSStencilPass, kKeep);
    GPUState_SetState(kRSColourWrite, saved.render[4]);
    GPUState_SetState(kRSZWrite, saved.render[5]);
}

// The draw_shape display list between its begin and end calls.
struct MaskEntry {
    // Points into the sprite's dictionary, so that dictionary must stay in place until the entry
    // is removed.
    const SWF_DictionaryItem* item;
    int32_t depth, clipDepth;
    float m[16];
    int32_t fillMul[4], fringeMul[4];
};
// Lives across calls: a mask added by one draw_shape call clips the later ones until its clip
// depth is passed or the list ends.
MaskEntry s_maskStack[256];
size_t s_maskCount = 0;
// Filled when the list begins. TestStates takes the colour and depth writes from it between masks,
// and the end of the list restores it.
SavedStates s_listSaved;
const CSprite* s_listSprite = nullptr;

// Draws a stacked draw_shape mask without anti-aliasing.
void DrawMaskEntry(const CSprite* s, const MaskEntry& e)
{
    // The fringe is left out because the stencil counts covered pixels regardless of alpha, so it
    // would widen the mask.
    DrawShapeItem(s, *e.item, Setup(s, e.m, false, e.fillMul, e.fringeMul));
}

// The multipliers of a call's colour and alpha.
void Multipliers(uint32_t colour, float alpha, int32_t fill[4], int32_t fringe[4])
{
    for (int k = 0; k < 3; ++k)
        fill[k] = fringe[k] = Channel(colour, k);
    // Truncated, so an alpha of 0.5 gives 127. The fringe multiplier for alpha is 0, which is what
    // makes the outer edge transparent while its colour stays the same.
    fill[3] = std::clamp(int32_t(alpha * 255), 0, 255);
    fringe[3] = 0;
}
}  // namespace

void SWF_SetAntiAlias(bool on) { s_aa = on; }
bool SWF_GetAntiAlias() { return s_aa; }
void SWF_SetAntiAliasLevel(float level) { s_aaLevel = std::clamp(level, 0.0f, 1.0f); }
float SWF_GetAntiAliasLevel() { return s_aaLevel; }

// Draws one frame of a vector sprite.
void CSprite_DrawSWF(CSprite* s, int32_t frame, uint32_t colour, float xo, float yo, float x, float y, float xscale,
                     float yscale, float angle, float alpha)
{
    if (!s->vector || s->vector->timeline.frames.empty())
        return;
    MakeTextures(*s->vector);
    SavedStates saved;
    saved.Save();
    const int32_t count = int32_t(s->vector->timeline.frames.size());
    // The remainder keeps the sign of frame, so negative ones are lifted: with 10 frames, 12 gives
    // 2 and -1 gives 9.
    int32_t f = frame % count;
    if (f < 0)
        f += count;
    int32_t fillMul[4], fringeMul[4];
    Multipliers(colour, alpha, fillMul, fringeMul);
    float m[16];
    // Shapes are stored at 20 units per pixel, so the origin is multiplied by 20 to match them and
    // the scale by 0.05 to come back to pixels.
    ShapeTransform(m, xo * 20, yo * 20, x, y, xscale * 0.05f, yscale * 0.05f, angle);
    const SWF_Frame& fr = s->vector->timeline.frames[size_t(f)];
    std::vector<const SWF_FrameObject*> stack;
    for (const SWF_FrameObject& o : fr.objects) {
        // A mask clips objects up to and including its clipDepth: with clipDepth 5, the object at
        // depth 6 removes it. Removed masks don't return, so this relies on objects being listed
        // by rising depth. Walking backwards keeps the remaining indices valid while erasing.
        for (size_t k = stack.size(); k-- > 0;)
            if (stack[k]->clipDepth < o.depth) {
                const SWF_FrameObject* mask = stack[k];
                stack.erase(stack.begin() + ptrdiff_t(k));
                // Drawing the same mask with the same transform, this time decrementing, takes
                // back exactly what it added. The erase comes first so that stack.size() is
                // already the new depth.
                MaskStates(false, kDecrement);
                DrawObject(s, *mask, m, fillMul, fringeMul, false);
                TestStates(stack.size(), saved);
            }
        if (o.clipDepth > 0) {
            // Pushed before TestStates so that the new depth includes this mask. The mask itself
            // never shows; it only marks the stencil.
            stack.push_back(&o);
            MaskStates(true, kIncrement);
            DrawObject(s, o, m, fillMul, fringeMul, false);
            TestStates(stack.size(), saved);
            continue;
        }
        if (stack.empty())
            GPUState_SetState(kRSStencilEnable, 0);
        DrawObject(s, o, m, fillMul, fringeMul, s_aa);
    }
    // Masks reaching past the last object are still counted in the stencil buffer and must be
    // taken out, or they would upset the next masked drawing.
    for (const SWF_FrameObject* mask : stack) {
        MaskStates(false, kDecrement);
        DrawObject(s, *mask, m, fillMul, fringeMul, false);
    }
    saved.Restore();
}

// Covers a view with copies of a frame.
void CSprite_DrawTiledSWF(CSprite* s, int32_t frame, bool tileX, bool tileY, uint32_t colour, float x, float y,
                          float xscale, float yscale, float vx, float vy, float vw, float vh, float alpha)
{
    if (xscale == 0 || yscale == 0)
        return;
    // First position and count along one axis; an axis not tiled draws one copy at its coordinate.
    auto axis = [](bool tiled, float pos, float scale, int32_t size, int32_t origin, float viewPos, float viewSize,
                   float* first, int32_t* count) {
        if (!tiled) {
            *first = pos;
            *count = 1;
            return;
        }
        const float c = std::fabs(scale) * float(size);
        // b is the distance from the copy's left or top edge to its origin. A negative scale
        // mirrors the image, so the full size is added: origin 8, size 32 and scale -1 give -8 +
        // 32 = 24.
        float b = float(origin) * scale;
        if (scale < 0)
            b += c;
        // The phase is reduced to 0..c and the first copy starts at or before the view's edge.
        // With pos 100, size 32, origin 0 and a view of 0..640, f is 4, so copies start at -28; 20
        // + 1 of them reach 644. The extra copy makes up for the one that begins outside.
        float f = pos - viewPos - b;
        if (c > 0)
            f -= std::floor(f / c) * c;
        *first = b + viewPos + (f > 0 ? f - c : f);
        *count = c > 0 ? int32_t(std::ceil(viewSize / c)) + 1 : 1;
    };
    float fx, fy;
    int32_t nx, ny;
    axis(tileX, x, xscale, s->width, s->xOrigin, vx, vw, &fx, &nx);
    axis(tileY, y, yscale, s->height, s->yOrigin, vy, vh, &fy, &ny);
    // The step between copies uses the absolute scale, because mirrored copies are still laid out
    // from left to right and top to bottom.
    const float cx = std::fabs(xscale) * float(s->width), cy = std::fabs(yscale) * float(s->height);
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i)
            CSprite_DrawSWF(s, frame, colour, float(s->xOrigin), float(s->yOrigin), fx + float(i) * cx,
                            fy + float(j) * cy, xscale, yscale, 0, alpha);
}

// draw_shape.
void CSprite_DrawShape(CSprite* s, int32_t shape, int32_t depth, int32_t clipDepth, uint32_t fill, uint32_t second,
                       float x, float y, float xscale, float yscale, float angle, float alpha)
{
    if (!s->vector || s->vector->timeline.frames.empty())
        return;
    MakeTextures(*s->vector);
    // Shape -1 isn't drawn: it opens the list by keeping the states that hold outside it.
    if (shape == -1) {
        s_listSaved.Save();
        s_listSprite = s;
        return;
    }
    // Shape -2 closes the list: the remaining masks are taken out of the stencil buffer and the
    // kept states return. It needs an earlier -1, since that is where those states were saved.
    if (shape == -2) {
        if (s_maskCount > 0) {
            MaskStates(false, kDecrement);
            for (size_t k = 0; k < s_maskCount; ++k)
                DrawMaskEntry(s_listSprite ? s_listSprite : s, s_maskStack[k]);
        }
        s_maskCount = 0;
        s_listSaved.Restore();
        return;
    }
    // Only the address modes are put back at the end of this call. The stencil states must survive
    // it, because open masks go on clipping the following calls.
    SavedStates samplers;
    samplers.Save();
    int32_t fillMul[4], fringeMul[4];
    Multipliers(fill, alpha, fillMul, fringeMul);
    float m[16];
    ShapeTransform(m, 0, 0, x, y, xscale * 0.05f, yscale * 0.05f, angle);
    // The same expiry rule as in CSprite_DrawSWF, applied to masks left by earlier calls, so
    // callers need to draw by rising depth.
    for (size_t k = s_maskCount; k-- > 0;)
        if (s_maskStack[k].clipDepth < depth) {
            // Copied out first, because closing the gap in the array overwrites its slot while the
            // mask still has to be drawn once more.
            const MaskEntry e = s_maskStack[k];
            std::copy(s_maskStack + k + 1, s_maskStack + s_maskCount, s_maskStack + k);
            --s_maskCount;
            MaskStates(false, kDecrement);
            DrawMaskEntry(s, e);
            TestStates(s_maskCount, s_listSaved);
        }
    const SWF_DictionaryItem* item = nullptr;
    // Here shape is an item's id, not its position in the dictionary; the first match wins and an
    // unknown id draws nothing.
    for (const SWF_DictionaryItem& i : s->vector->dictionary)
        if (i.id == shape) {
            item = &i;
            break;
        }
    if (item) {
        // With all 256 places taken a further mask is ignored: it is neither stored nor drawn as a
        // visible shape.
        if (clipDepth > 0 && s_maskCount < 256) {
            MaskEntry& e = s_maskStack[s_maskCount++];
            e.item = item;
            e.depth = depth;
            e.clipDepth = clipDepth;
            std::memcpy(e.m, m, sizeof m);
            std::copy(fillMul, fillMul + 4, e.fillMul);
            std::copy(fringeMul, fringeMul + 4, e.fringeMul);
            MaskStates(true, kIncrement);
            DrawMaskEntry(s, e);
            TestStates(s_maskCount, s_listSaved);
        } else if (clipDepth <= 0) {
            ShapeDraw d = Setup(s, m, s_aa, fillMul, fringeMul);
            // The second colour is the addend, with the call's alpha byte.
            const int32_t a = std::clamp(int32_t(alpha * 255), 0, 255);
            const int32_t add[4] = {Channel(second, 0), Channel(second, 1), Channel(second, 2), a};
            std::copy(add, add + 4, d.objAdd);
            const int32_t fringeAdd[4] = {add[0], add[1], a, 0};
            std::copy(fringeAdd, fringeAdd + 4, d.fringeAdd);
            // With no mask open the stencil test is switched off; otherwise it is still set from
            // the last TestStates.
            if (s_maskCount == 0)
                GPUState_SetState(kRSStencilEnable, 0);
            DrawShapeItem(s, *item, d);
        }
    }
    GPUState_SetStageState(0, kSSAddressU, samplers.sampler[0]);
    GPUState_SetStageState(0, kSSAddressV, samplers.sampler[1]);
}

// collision_shape.
bool CSprite_CollisionShape(CSprite* s, int32_t shape, float x, float y, float angle, float xscale, float yscale,
                            float px, float py)
{
    if (!s->vector)
        return false;
    float m[16];
    // Built exactly as in CSprite_DrawShape, so the same arguments test the shape where it is
    // drawn.
    ShapeTransform(m, 0, 0, x, y, xscale * 0.05f, yscale * 0.05f, angle);
    for (const SWF_DictionaryItem& item : s->vector->dictionary) {
        if (item.id != shape)
            continue;
        // The first item with this id settles the answer, even if it isn't a shape.
        if (item.kind != SWF_ITEM_SHAPE)
            return false;
        std::vector<float> pts;
        for (const SWF_StyleGroup& g : item.groups)
            for (const SWF_SubShape& sub : g.subshapes) {
                // Only filled areas can be hit; outlines don't count.
                if (sub.fillStyle < 0 || sub.triangles.empty())
                    continue;
                const size_t n = TransformPoints(sub.points, pts, m, kMaxPoints);
                // Written as t + 2 < size so that an incomplete triangle at the end is left out
                // and an empty list doesn't underflow.
                for (size_t t = 0; t + 2 < sub.triangles.size(); t += 3) {
                    const size_t a = sub.triangles[t], b = sub.triangles[t + 1], c = sub.triangles[t + 2];
                    if (a >= n || b >= n || c >= n)
                        continue;
                    // The point lies on the same side of all three edges.
                    auto side = [&](size_t i, size_t j) {
                        return (pts[j * 2] - pts[i * 2]) * (py - pts[i * 2 + 1]) -
                               (pts[j * 2 + 1] - pts[i * 2 + 1]) * (px - pts[i * 2]);
                    };
                    // The sign of each value tells the side. For corners (0,0), (10,0), (0,10),
                    // the point (2,2) gives 20, 60 and 20, a hit; (20,2) gives 20 and -120, a
                    // miss.
                    const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
                    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
                    // Only mixed signs reject, so either winding works, mirrored scales included,
                    // and a point exactly on an edge counts as inside.
                    if (!(neg && pos))
                        return true;
                }
            }
        return false;
    }
    return false;
}
