// graphics/texture_draw.cpp: whole textures and texture-page entries drawn as textured quads
// into the vertex batch.
#include "graphics/draw_colour.h"
#include "graphics/graphics_device.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"

#include <algorithm>
#include <cmath>

namespace {
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(V24) == 24, "format 24");

// Colour with the alpha truncated to 0..255.
uint32_t Col(uint32_t colour, float alpha)
{
    int a = int(alpha * 255.0f);
    if (a >= 256)
        a = 255;
    if (a < 0)
        a = 0;
    return (colour & 0xFFFFFFu) | uint32_t(a) << 24;
}
// Colour with the alpha clamped and rounded.
uint32_t ColRounded(uint32_t colour, float alpha)
{
    const float a = std::clamp(alpha * 255.0f, 0.0f, 255.0f);
    return (colour & 0xFFFFFFu) | uint32_t(std::lround(a)) << 24;
}
// The most tiles one tiled draw makes (a grid of 1024 x 1024): a tile far smaller than a pixel
// would otherwise make billions.
constexpr double kMostTiles = 1 << 20;

// Corner ids in the low bits of red and blue: k & 1 red, k >> 1 blue.
uint32_t WithId(uint32_t c, int k)
{
    if (!g_CornerIds)
        return c;
    return (c & ~0x010001u) | uint32_t(k & 1) | uint32_t(k >> 1) << 16;
}

// Corner offsets turned about a pivot (none below the threshold).
struct Turn {
    float c = 1, s = 0;
    bool on = false;
    Turn(float angle, float threshold)
    {
        if (std::fabs(angle) >= threshold) {
            on = true;
            c = std::cos(angle);
            s = std::sin(angle);
        }
    }
    void At(float px, float py, float dx, float dy, float* ox, float* oy) const
    {
        if (!on) {
            *ox = px + dx;
            *oy = py + dy;
            return;
        }
        *ox = px + c * dx + s * dy;
        *oy = py - s * dx + c * dy;
    }
};

// One quad of corners tl, tr, br, bl (x, y pairs) with their colours and the texture rectangle.
bool Quad(Texture* t, const float* xy, const uint32_t* col, float u1, float v1, float u2, float v2)
{
    auto* v = static_cast<V24*>(VertexBatch_Alloc(4, t, 24, 6));
    if (!v)
        return false;
    const float us[4] = {u1, u2, u2, u1}, vs[4] = {v1, v1, v2, v2};
    static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; i++) {
        const int k = kOrder[i];
        v[i] = V24{xy[2 * k], xy[2 * k + 1], GR_Depth, col[k], us[k], vs[k]};
    }
    return true;
}

// A rectangle quad of width w, height h with its top-left at the pivot offset (dx, dy).
void RectCorners(const Turn& turn, float px, float py, float dx, float dy, float w, float h, float* xy)
{
    turn.At(px, py, dx, dy, &xy[0], &xy[1]);
    turn.At(px, py, dx + w, dy, &xy[2], &xy[3]);
    turn.At(px, py, dx + w, dy + h, &xy[4], &xy[5]);
    turn.At(px, py, dx, dy + h, &xy[6], &xy[7]);
}

// Four colours (top-left, top-right, bottom-right, bottom-left), with corner ids 0..3 when asked.
void Colours(uint32_t* out, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool ids)
{
    out[0] = ids ? WithId(c1, 0) : c1;
    out[1] = ids ? WithId(c2, 1) : c2;
    out[2] = ids ? WithId(c3, 2) : c3;
    out[3] = ids ? WithId(c4, 3) : c4;
}

// The table slot of an id (with its record), or null.
TextureEntry* Slot(int32_t id)
{
    return const_cast<TextureEntry*>(GR_Texture_GetEntry(id));
}

// A page entry's slot; null for a null entry or an invalid page.
TextureEntry* PageSlot(const QXTPageEntry* e) { return e ? Slot(e->texture) : nullptr; }

// A zero target size becomes 1 (the entry is changed).
void FixTarget(QXTPageEntry* e)
{
    if (e->targetWidth == 0)
        e->targetWidth = 1;
    if (e->targetHeight == 0)
        e->targetHeight = 1;
}
}  // namespace

// Whole texture at its used size, white with the draw alpha.
bool GR_Texture_Draw(int32_t id, float x, float y)
{
    TextureEntry* s = Slot(id);
    if (!s)
        return false;
    const uint32_t c = Col(0xFFFFFF, GR_GetAlpha());
    uint32_t cols[4];
    Colours(cols, c, c, c, c, true);
    float xy[8];
    RectCorners(Turn(0, 1), x, y, 0, 0, s->usedWidth, s->usedHeight, xy);
    return Quad(s->texture, xy, cols, 0, 0, s->usedWidth * s->texelWidth, s->usedHeight * s->texelHeight);
}

// Stretched over a rectangle.
bool GR_Texture_DrawStretched(int32_t id, uint32_t colour, float x, float y, float w, float h, float alpha)
{
    TextureEntry* s = Slot(id);
    if (!s)
        return false;
    const uint32_t c = Col(colour, alpha);
    const uint32_t cols[4] = {c, c, c, c};
    float xy[8];
    RectCorners(Turn(0, 1), x, y, 0, 0, w, h, xy);
    return Quad(s->texture, xy, cols, 0, 0, s->usedWidth * s->texelWidth, s->usedHeight * s->texelHeight);
}

// Origin, scale and angle.
bool GR_Texture_DrawExt(int32_t id, uint32_t colour, float ox, float oy, float x, float y, float sx, float sy,
                        float angle, float alpha)
{
    TextureEntry* s = Slot(id);
    if (!s)
        return false;
    if (s->usedWidth == 0 || s->usedHeight == 0) {
        s->usedWidth = s->usedHeight = 8;
        s->texelWidth = s->texelHeight = 0.125f;
    }
    const uint32_t c = Col(colour, alpha);
    const uint32_t cols[4] = {c, c, c, c};
    float xy[8];
    RectCorners(Turn(angle, 0.001f), x, y, -ox * sx, -oy * sy, s->usedWidth * sx, s->usedHeight * sy, xy);
    return Quad(s->texture, xy, cols, 0, 0, s->usedWidth * s->texelWidth, s->usedHeight * s->texelHeight);
}

// A part of the texture.
bool GR_Texture_DrawPart(int32_t id, uint32_t colour, float left, float top, float w, float h, float x, float y,
                         float sx, float sy, float angle, float alpha)
{
    TextureEntry* s = Slot(id);
    if (!s)
        return false;
    const uint32_t c = Col(colour, alpha);
    const uint32_t cols[4] = {c, c, c, c};
    float xy[8];
    RectCorners(Turn(angle, 0.001f), x, y, 0, 0, w * sx, h * sy, xy);
    return Quad(s->texture, xy, cols, left * s->texelWidth, top * s->texelHeight, (left + w) * s->texelWidth,
                (top + h) * s->texelHeight);
}

// A part with four corner colours.
bool GR_Texture_DrawGeneral(int32_t id, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float w, float h, float x, float y, float sx, float sy, float angle, float alpha)
{
    TextureEntry* s = Slot(id);
    if (!s)
        return false;
    const uint32_t cols[4] = {Col(c1, alpha), Col(c2, alpha), Col(c3, alpha), Col(c4, alpha)};
    float xy[8];
    RectCorners(Turn(angle, 0.0001f), x, y, 0, 0, w * sx, h * sy, xy);
    return Quad(s->texture, xy, cols, left * s->texelWidth, top * s->texelHeight, (left + w) * s->texelWidth,
                (top + h) * s->texelHeight);
}

// Tiles over an area, one fan per tile. The tile's size, its start and the count of tiles are
// worked out in doubles and checked before they become integers: a scale that is not finite or
// gives a tile outside 1 .. 2^31 - 1 pixels, or a grid of more than kMostTiles, draws nothing.
bool GR_Texture_DrawTiled(int32_t id, bool tilex, bool tiley, uint32_t colour, float ox, float oy, float x, float y,
                          float sx, float sy, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          float alpha)
{
    TextureEntry* s = Slot(id);
    if (!s)
        return false;
    const double tileW = double(s->usedWidth) * sx, tileH = double(s->usedHeight) * sy;
    if (!(tileW >= 1 && tileW <= INT32_MAX && tileH >= 1 && tileH <= INT32_MAX) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    const double tw = std::trunc(tileW), th = std::trunc(tileH);
    // The first tile's corner: the rounded position, stepped back by whole tiles to the last
    // corner before the area's start when tiling.
    auto startOf = [](double pos, double step, bool tile, double areaStart) {
        double start = std::round(pos);
        if (!tile)
            return start;
        double c = std::fmod(start, step);
        if (c > 0)
            c -= step;
        if (c < areaStart)
            c += std::ceil((areaStart - c) / step) * step;
        return c - step;
    };
    const double col0 = startOf(x, tw, tilex, areaLeft), row0 = startOf(y, th, tiley, areaTop);
    const double areaRight = double(areaLeft) + areaWidth, areaBottom = double(areaTop) + areaHeight;
    // The tiles that start before the area's end (one at most on an axis not tiled).
    const double cols = std::clamp(std::ceil((areaRight - col0) / tw), 0.0, tilex ? kMostTiles + 1 : 1.0);
    const double rows = std::clamp(std::ceil((areaBottom - row0) / th), 0.0, tiley ? kMostTiles + 1 : 1.0);
    if (!(cols * rows <= kMostTiles))
        return false;
    const uint32_t c = ColRounded(colour, alpha);
    const float u2 = s->usedWidth * s->texelWidth, v2 = s->usedHeight * s->texelHeight;
    for (int32_t i = 0; i < int32_t(cols); ++i) {
        const double col = col0 + i * tw;
        for (int32_t j = 0; j < int32_t(rows); ++j) {
            const double row = row0 + j * th;
            auto* v = static_cast<V24*>(VertexBatch_Alloc(6, s->texture, 24, 4));
            const float l = float(col) - ox * sx, r = float(col) + (s->usedWidth - ox) * sx;
            const float t = float(row) - oy * sy, b = float(row) + (s->usedHeight - oy) * sy;
            v[0] = V24{l, t, GR_Depth, c, 0, 0};
            v[1] = V24{r, t, GR_Depth, c, u2, 0};
            v[2] = V24{r, b, GR_Depth, c, u2, v2};
            v[3] = V24{l, b, GR_Depth, c, 0, v2};
        }
    }
    return true;
}

// A quad with free corners and texture coordinates.
bool GR_Texture_DrawQuad(Texture* t, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x1, float y1, float x2,
                         float y2, float x3, float y3, float x4, float y4, float u1, float v1, float u2, float v2)
{
    const float xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    const uint32_t cols[4] = {c1, c2, c3, c4};
    return Quad(t, xy, cols, u1, v1, u2, v2);
}

// ---- Page entries ----

// The entry's page rectangle in texture coordinates.
static void PageUV(const QXTPageEntry* e, const TextureEntry* s, float* uv)
{
    uv[0] = e->x * s->texelWidth;
    uv[1] = e->y * s->texelHeight;
    uv[2] = (e->x + e->width) * s->texelWidth;
    uv[3] = (e->y + e->height) * s->texelHeight;
}

// As stored, at its offsets, white with the draw alpha.
bool GR_TPE_DrawAt(float x, float y, QXTPageEntry* e)
{
    TextureEntry* s = PageSlot(e);
    if (!s)
        return false;
    FixTarget(e);
    const uint32_t c = Col(0xFFFFFF, GR_GetAlpha());
    uint32_t cols[4];
    Colours(cols, c, c, c, c, true);
    float xy[8], uv[4];
    RectCorners(Turn(0, 1), x + e->xOffset, y + e->yOffset, 0, 0, e->targetWidth, e->targetHeight, xy);
    PageUV(e, s, uv);
    return Quad(s->texture, xy, cols, uv[0], uv[1], uv[2], uv[3]);
}

// At four free corners.
bool GR_TPE_Draw(const QXTPageEntry* e, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3,
                 float x4, float y4, float alpha)
{
    TextureEntry* s = PageSlot(e);
    if (!s)
        return false;
    const uint32_t c = Col(colour, alpha);
    uint32_t cols[4];
    Colours(cols, c, c, c, c, true);
    const float xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    float uv[4];
    PageUV(e, s, uv);
    return Quad(s->texture, xy, cols, uv[0], uv[1], uv[2], uv[3]);
}

// Origin, scale and angle.
bool GR_TPE_DrawExt(QXTPageEntry* e, uint32_t colour, float ox, float oy, float x, float y, float sx, float sy,
                    float angle, float alpha)
{
    TextureEntry* s = PageSlot(e);
    if (!s)
        return false;
    FixTarget(e);
    const uint32_t c = Col(colour, alpha);
    uint32_t cols[4];
    Colours(cols, c, c, c, c, true);
    float xy[8], uv[4];
    const float ex = ox - e->xOffset, ey = oy - e->yOffset;
    RectCorners(Turn(angle, 0.001f), x, y, -ex * sx, -ey * sy, e->targetWidth * sx, e->targetHeight * sy, xy);
    PageUV(e, s, uv);
    return Quad(s->texture, xy, cols, uv[0], uv[1], uv[2], uv[3]);
}

namespace {
// The crop of a part given in full-frame coordinates against the entry's offsets.
struct Crop {
    float x, y, w, h, startX, startY;
};
Crop CropPart(const QXTPageEntry* e, float left, float top, float w, float h, float x, float y, float sx, float sy,
              float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    Crop r{x, y, w, h, 0, 0};
    if (left < e->xOffset) {
        const float d = e->xOffset - left;
        r.x += std::trunc(c * sx * d);
        r.y -= std::trunc(s * sy * d);
        r.w -= d;
    } else {
        r.startX = left - e->xOffset;
    }
    if (top < e->yOffset) {
        const float d = e->yOffset - top;
        r.x += std::trunc(s * sx * d);
        r.y += std::trunc(c * sy * d);
        r.h -= d;
    } else {
        r.startY = top - e->yOffset;
    }
    return r;
}
}  // namespace

// A cropped part, the page rectangle scaled to the target size.
bool GR_TPE_DrawPart(const QXTPageEntry* e, uint32_t colour, float left, float top, float w, float h, float x, float y,
                     float sx, float sy, float angle, float alpha)
{
    TextureEntry* s = PageSlot(e);
    if (!s)
        return false;
    const Crop r = CropPart(e, left, top, w, h, x, y, sx, sy, angle);
    const float tw = e->targetWidth ? e->targetWidth : 1, th = e->targetHeight ? e->targetHeight : 1;
    const float visW = std::min(r.w, tw - r.startX), visH = std::min(r.h, th - r.startY);
    if (visW <= 0 || visH <= 0)
        return true;
    const float rx = e->width / tw, ry = e->height / th;
    const uint32_t c = Col(colour, alpha);
    uint32_t cols[4];
    Colours(cols, c, c, c, c, true);
    float xy[8];
    RectCorners(Turn(angle, 0.001f), r.x, r.y, 0, 0, visW * sx, visH * sy, xy);
    const float u1 = (e->x + r.startX * rx) * s->texelWidth, u2 = (e->x + (r.startX + visW) * rx) * s->texelWidth;
    const float v1 = (e->y + r.startY * ry) * s->texelHeight, v2 = (e->y + (r.startY + visH) * ry) * s->texelHeight;
    // Vertex order top-left, top-right, bottom-left, top-right, bottom-right, bottom-left.
    auto* v = static_cast<V24*>(VertexBatch_Alloc(4, s->texture, 24, 6));
    const float us[4] = {u1, u2, u2, u1}, vs[4] = {v1, v1, v2, v2};
    static const int kOrder[6] = {0, 1, 3, 1, 2, 3};
    for (int i = 0; i < 6; i++) {
        const int k = kOrder[i];
        v[i] = V24{xy[2 * k], xy[2 * k + 1], GR_Depth, cols[k], us[k], vs[k]};
    }
    return true;
}

// A cropped part with four colours, the page rectangle unscaled.
bool GR_TPE_DrawGeneral(const QXTPageEntry* e, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                        float top, float w, float h, float x, float y, float sx, float sy, float angle, float alpha)
{
    TextureEntry* s = PageSlot(e);
    if (!s)
        return false;
    const Crop r = CropPart(e, left, top, w, h, x, y, sx, sy, angle);
    const float visW = std::min(r.w, float(e->targetWidth)), visH = std::min(r.h, float(e->targetHeight));
    uint32_t cols[4];
    Colours(cols, ColRounded(c1, alpha), ColRounded(c2, alpha), ColRounded(c3, alpha), ColRounded(c4, alpha), true);
    float xy[8];
    RectCorners(Turn(angle, 0.0001f), r.x, r.y, 0, 0, visW * sx, visH * sy, xy);
    return Quad(s->texture, xy, cols, (e->x + r.startX) * s->texelWidth, (e->y + r.startY) * s->texelHeight,
                (e->x + r.startX + visW) * s->texelWidth, (e->y + r.startY + visH) * s->texelHeight);
}

bool (*g_TPE_TilingOff)() = nullptr;

// Tiles over the visible room rectangle.
bool GR_TPE_DrawTiled(QXTPageEntry* e, bool tilex, bool tiley, uint32_t colour, float ox, float oy, float x, float y,
                      float sx, float sy, float alpha)
{
    TextureEntry* s = PageSlot(e);
    if (!s || !(sx >= 0.0001f && sy >= 0.0001f) || !std::isfinite(sx) || !std::isfinite(sy))
        return false;
    if (g_TPE_TilingOff && g_TPE_TilingOff())
        tilex = tiley = false;
    if (!tilex && !tiley)
        return GR_TPE_DrawExt(e, colour, ox, oy, x, y, sx, sy, 0, alpha), true;
    const GRDeviceState& d = g_GRDevice;
    const float stepW = e->frameWidth * sx, stepH = e->frameHeight * sy;
    if (!(stepW > 0 && stepH > 0) || !std::isfinite(stepW) || !std::isfinite(stepH) || !std::isfinite(x) ||
        !std::isfinite(y))
        return true;
    const float left = float(d.boundsLeft), top = float(d.boundsTop), right = float(d.boundsRight),
                bottom = float(d.boundsBottom);
    float col0 = x, coverW = stepW, row0 = y, coverH = stepH;
    if (tilex) {
        col0 = left - stepW + std::fmod(x - left, stepW);
        coverW = (std::trunc((stepW - 1 + right - left) / stepW) + 2) * stepW;
    }
    if (tiley) {
        row0 = top - stepH + std::fmod(y - top, stepH);
        coverH = (std::trunc((stepH - 1 + bottom - top) / stepH) + 2) * stepH;
    }
    // The counts as doubles first: a step far below a pixel gives more than an int holds.
    const double rowCount = double(coverH) / stepH, colCount = double(coverW) / stepW;
    if (!(rowCount >= 1 && colCount >= 1 && rowCount * colCount <= kMostTiles))
        return true;
    const int32_t rows = int32_t(rowCount), cols = int32_t(colCount);
    const uint32_t c = Col(colour, alpha);
    // Bottom-left 0, top-left red bit, top-right blue bit, bottom-right both.
    const uint32_t cBL = WithId(c, 0), cTL = WithId(c, 1), cTR = WithId(c, 2), cBR = WithId(c, 3);
    float uv[4];
    PageUV(e, s, uv);
    const float qw = e->targetWidth * sx, qh = e->targetHeight * sy;
    int64_t left6 = int64_t(rows) * cols * 6;
    int32_t r = 0, k = 0;
    while (left6 > 0) {
        int64_t n = std::min<int64_t>(left6, VertexBatch_MaxVertices());
        if (n > 6)
            n -= n % 6;
        auto* v = static_cast<V24*>(VertexBatch_Alloc(4, s->texture, 24, int(n)));
        for (int64_t i = 0; i < n; i += 6) {
            const float qx = col0 + float(k) * stepW + e->xOffset * sx, qy = row0 + float(r) * stepH + e->yOffset * sy;
            v[i + 0] = V24{qx, qy + qh, GR_Depth, cBL, uv[0], uv[3]};
            v[i + 1] = V24{qx, qy, GR_Depth, cTL, uv[0], uv[1]};
            v[i + 2] = V24{qx + qw, qy, GR_Depth, cTR, uv[2], uv[1]};
            v[i + 3] = V24{qx + qw, qy, GR_Depth, cTR, uv[2], uv[1]};
            v[i + 4] = V24{qx + qw, qy + qh, GR_Depth, cBR, uv[2], uv[3]};
            v[i + 5] = V24{qx, qy + qh, GR_Depth, cBL, uv[0], uv[3]};
            if (++k == cols) {
                k = 0;
                r++;
            }
        }
        left6 -= n;
    }
    return true;
}
