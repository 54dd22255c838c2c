// graphics/texture_page_draw.cpp: textures from pixels and the textured-quad drawing of whole
// textures and texture-page entries.
#include "graphics/texture_page_draw.h"

#include "graphics/draw_2d.h"
#include "graphics/graphics_device.h"
#include "graphics/page_entry.h"
#include "graphics/texture_stage.h"
#include "graphics/vertex_batch.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <cmath>
#include <set>

// Makes textures from pixels in memory and turns whole textures or page entries into textured
// quads in the vertex batch. A draw resolves its id or entry to a GRTexture, works out corners as
// offsets from a pivot and texture coordinates from texel sizes, and hands both to Box, which
// turns the corners and lets Quad write them. GR_TPE_Draw has its corners already and goes
// straight to Quad, while GR_Texture_DrawTiled writes its own four-vertex tiles. Vertices take
// their depth from GR_Depth as they are written.
bool (*g_TPE_TilingOff)() = nullptr;

namespace {
// Three floats, a packed colour and two floats make 24 bytes, the vertex size passed to
// VertexBatch_Alloc. A field added here must change that number in both Quad and
// GR_Texture_DrawTiled.
struct V24 {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// GR_Texture_Free acts only on ids in this set, so textures registered by other code stay
// untouched.
std::set<int32_t> s_owned;  // ids made here

// colour & 0xFFFFFF with the alpha as a truncated byte.
uint32_t Col(uint32_t colour, float alpha)
{
    const float a = alpha * 255.0f;
    // Alpha 0.5 gives 127.5 and so 127. The negated test also sends NaN to 0, and the upper checks
    // come before the cast so that a large alpha ends at 255 instead of spilling out of the byte.
    const uint32_t b = !(a > 0) ? 0 : (a >= 256.0f ? 255 : (a > 255 ? 255 : uint32_t(a)));
    return (colour & 0xFFFFFFu) | b << 24;
}

// The same with the alpha rounded.
uint32_t ColRounded(uint32_t colour, float alpha)
{
    // The clamp keeps the rounded value within one byte. Under the default rounding mode alpha 0.5
    // gives 128, one more than Col.
    const float a = std::clamp(alpha * 255.0f, 0.0f, 255.0f);
    return (colour & 0xFFFFFFu) | uint32_t(std::lrint(a)) << 24;
}

// Texel sizes of a texture.
float TexelW(const GRTexture* t) { return t && t->width > 0 ? 1.0f / float(t->width) : 1.0f; }
float TexelH(const GRTexture* t) { return t && t->height > 0 ? 1.0f / float(t->height) : 1.0f; }

// Corner (dx, dy) of a quad pivoting on (px, py) turned by angle a (radians).
void Turn(float px, float py, float dx, float dy, float c, float s, bool rotate, float* x, float* y)
{
    // The unturned path adds the offsets alone, so upright quads pick up no rounding error from
    // sine and cosine. With y growing downwards a positive angle turns counter-clockwise: at a
    // quarter turn the offset (1, 0) becomes (0, -1).
    if (!rotate) {
        *x = px + dx;
        *y = py + dy;
        return;
    }
    *x = px + c * dx + s * dy;
    *y = py - s * dx + c * dy;
}

// One quad of six vertices: corners top-left, top-right, bottom-right, bottom-left.
bool Quad(GRTexture* t, const float* xs, const float* ys, const uint32_t* colours, float u0, float v0, float u1,
          float v1)
{
    // Six vertices form two triangles, top-left, top-right, bottom-right and bottom-right,
    // bottom-left, top-left, sharing the diagonal. The arrays xs, ys and colours must follow the
    // corner order given above, since texture coordinates are paired with corners by index.
    V24* v = static_cast<V24*>(VertexBatch_Alloc(4, t, 24, 6));
    if (!v)
        return false;
    const float z = GR_Depth;
    const V24 tl{xs[0], ys[0], z, colours[0], u0, v0}, tr{xs[1], ys[1], z, colours[1], u1, v0};
    const V24 br{xs[2], ys[2], z, colours[2], u1, v1}, bl{xs[3], ys[3], z, colours[3], u0, v1};
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
    return true;
}

// An axis-aligned box from (l, t) to (r, b) around a pivot, turned by angle.
bool Box(GRTexture* t, float px, float py, float l, float top, float r, float b, float angle, float threshold,
         const uint32_t* colours, float u0, float v0, float u1, float v1)
{
    // An angle below the threshold counts as none. Callers that never rotate pass angle 0 with
    // threshold 1.
    const bool rotate = std::fabs(angle) >= threshold;
    const float c = std::cos(angle), s = std::sin(angle);
    float xs[4], ys[4];
    Turn(px, py, l, top, c, s, rotate, &xs[0], &ys[0]);
    Turn(px, py, r, top, c, s, rotate, &xs[1], &ys[1]);
    Turn(px, py, r, b, c, s, rotate, &xs[2], &ys[2]);
    Turn(px, py, l, b, c, s, rotate, &xs[3], &ys[3]);
    return Quad(t, xs, ys, colours, u0, v0, u1, v1);
}

// The page texture of an entry; fixes a zero target size to 1.
GRTexture* EntryTexture(const QXTPageEntry* e) { return e ? Texture_Get(e->texture) : nullptr; }
// Writes to the entry itself, so the change outlasts the draw. It reads through e unchecked, so
// callers run it after EntryTexture, which yields null for a null entry.
void FixTarget(QXTPageEntry* e)
{
    if (e->targetWidth == 0)
        e->targetWidth = 1;
    if (e->targetHeight == 0)
        e->targetHeight = 1;
}
}  // namespace

// Uploads pixels as a new texture.
int32_t GR_Texture_CreateFromPixels(int32_t width, int32_t height, const uint32_t* pixels)
{
    auto* t = new GRTexture;
    t->width = width;
    t->height = height;
    // Without a ready device the record is still registered under an id, but its glName stays 0
    // and nothing here uploads the pixels later.
    if (g_GRDevice.ready && width > 0 && height > 0) {
        const PlatformGL& gl = *g_GRDevice.gl;
        gl.GenTextures(1, &t->glName);
        gl.BindTexture(gl::kTexture2D, t->glName);
        // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so a filter
        // without them is needed for the texture to be complete.
        gl.TexParameteri(gl::kTexture2D, gl::kTextureMinFilter, int32_t(gl::kNearest));
        gl.TexParameteri(gl::kTexture2D, gl::kTextureMagFilter, int32_t(gl::kNearest));
        gl.TexImage2D(gl::kTexture2D, 0, int32_t(gl::kRgba), width, height, gl::kRgba, gl::kUnsignedByte, pixels);
        // Unit 0 goes back to what the stage cache says it holds.
        const GRTexture* bound = Texture_GetStage(0);
        // Texture_SetStage skips the bind when its cache already shows the wanted name. Leaving
        // the new texture bound would make later draws sample it while the cache says otherwise.
        gl.BindTexture(gl::kTexture2D, bound ? bound->glName : Texture_White()->glName);
    }
    const int32_t id = Texture_Register(t);
    s_owned.insert(id);
    return id;
}

// Frees a texture made here.
void GR_Texture_Free(int32_t id)
{
    // Erasing doubles as the ownership test: an unknown id, or one freed before, removes nothing
    // and ends here.
    if (!s_owned.erase(id))
        return;
    GRTexture* t = Texture_Get(id);
    if (t && t->glName && g_GRDevice.ready)
        g_GRDevice.gl->DeleteTextures(1, &t->glName);
    // The table slot is cleared before the record is deleted, so Texture_Get answers null for this
    // id instead of a dangling pointer.
    Texture_Unregister(id);
    delete t;
}

bool GR_Texture_Exists(int32_t id) { return Texture_Get(id) != nullptr; }

// The whole texture at (x, y), white with the draw alpha.
bool GR_Texture_Draw(int32_t id, float x, float y)
{
    GRTexture* t = Texture_Get(id);
    if (!t)
        return false;
    const uint32_t c = Col(0xFFFFFF, GR_GetAlpha()), cs[4] = {c, c, c, c};
    return Box(t, x, y, 0, 0, float(t->width), float(t->height), 0, 1, cs, 0, 0, 1, 1);
}

bool GR_Texture_DrawExt(int32_t id, uint32_t colour, float xo, float yo, float x, float y, float xscale, float yscale,
                        float angle, float alpha)
{
    GRTexture* t = Texture_Get(id);
    if (!t)
        return false;
    const float w = t->width > 0 ? float(t->width) : 8, h = t->height > 0 ? float(t->height) : 8;
    const uint32_t c = Col(colour, alpha), cs[4] = {c, c, c, c};
    // The edges are measured from the origin, so the texel (xo, yo) lands on (x, y) and the turn
    // pivots there. With width 64, xo 16 and xscale 2 the quad runs from -32 to 96 around x.
    return Box(t, x, y, -xo * xscale, -yo * yscale, (w - xo) * xscale, (h - yo) * yscale, angle, 0.001f, cs, 0, 0,
               w * TexelW(t), h * TexelH(t));
}

bool GR_Texture_DrawPart(int32_t id, uint32_t colour, float left, float top, float w, float h, float x, float y,
                         float xscale, float yscale, float angle, float alpha)
{
    GRTexture* t = Texture_Get(id);
    if (!t)
        return false;
    const uint32_t c = Col(colour, alpha), cs[4] = {c, c, c, c};
    // The part's top-left corner is the pivot. On a texture 128 wide, left 32 and w 16 give u from
    // 0.25 to 0.375.
    return Box(t, x, y, 0, 0, w * xscale, h * yscale, angle, 0.001f, cs, left * TexelW(t), top * TexelH(t),
               (left + w) * TexelW(t), (top + h) * TexelH(t));
}

bool GR_Texture_DrawGeneral(int32_t id, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left, float top,
                            float w, float h, float x, float y, float xscale, float yscale, float angle, float alpha)
{
    GRTexture* t = Texture_Get(id);
    if (!t)
        return false;
    // The colours go to the corners clockwise from the top-left: c1 top-left, c2 top-right, c3
    // bottom-right, c4 bottom-left.
    const uint32_t cs[4] = {Col(c1, alpha), Col(c2, alpha), Col(c3, alpha), Col(c4, alpha)};
    return Box(t, x, y, 0, 0, w * xscale, h * yscale, angle, 0.0001f, cs, left * TexelW(t), top * TexelH(t),
               (left + w) * TexelW(t), (top + h) * TexelH(t));
}

// One fan per tile over the area.
bool GR_Texture_DrawTiled(int32_t id, bool tileX, bool tileY, uint32_t colour, float xo, float yo, float x, float y,
                          float xscale, float yscale, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                          float alpha)
{
    GRTexture* t = Texture_Get(id);
    if (!t)
        return false;
    const float uw = float(t->width), uh = float(t->height);
    // The step is cut to whole pixels while each quad keeps its exact size, so a width of 10 at
    // scale 1.25 steps by 12 but draws 12.5, overlapping its neighbour by half a pixel.
    const int32_t tw = int32_t(uw * xscale), th = int32_t(uh * yscale);
    // A step of 0 would divide by zero in the remainder below, and a negative one would keep the
    // loops from reaching the area's end.
    if (tw <= 0 || th <= 0)
        return false;
    auto start = [](float pos, int32_t step, bool tile, float areaStart) {
        int32_t c = int32_t(std::lrint(pos));
        if (!tile)
            return c;
        // Position 10 with step 32 and an area from 0 becomes 10, then -22, is raised to 10 by the
        // loop, and returns -22: the tile that straddles the area's start.
        c %= step;
        if (c > 0)
            c -= step;
        while (float(c) < areaStart)
            c += step;
        return c - step;
    };
    const int32_t col0 = start(x, tw, tileX, areaLeft), row0 = start(y, th, tileY, areaTop);
    const uint32_t c = ColRounded(colour, alpha);
    const float u1 = uw * TexelW(t), v1 = uh * TexelH(t);
    // An untiled axis leaves its loop after one pass, but the condition is still tested first, so
    // a single tile starting at or past the area's far edge is not drawn.
    for (int32_t col = col0; float(col) < areaLeft + areaWidth; col += tw) {
        for (int32_t row = row0; float(row) < areaTop + areaHeight; row += th) {
            V24* v = static_cast<V24*>(VertexBatch_Alloc(6, t, 24, 4));
            if (!v)
                return false;
            const float l = float(col) - xo * xscale, r = float(col) + (uw - xo) * xscale;
            const float tp = float(row) - yo * yscale, b = float(row) + (uh - yo) * yscale, z = GR_Depth;
            v[0] = V24{l, tp, z, c, 0, 0};
            v[1] = V24{r, tp, z, c, u1, 0};
            v[2] = V24{r, b, z, c, u1, v1};
            v[3] = V24{l, b, z, c, 0, v1};
            if (!tileY)
                break;
        }
        if (!tileX)
            break;
    }
    return true;
}

// An entry unscaled at (x, y) plus its offsets, white with the draw alpha.
bool GR_TPE_DrawAt(float x, float y, QXTPageEntry* e)
{
    GRTexture* t = EntryTexture(e);
    if (!t)
        return false;
    FixTarget(e);
    const uint32_t c = Col(0xFFFFFF, GR_GetAlpha()), cs[4] = {c, c, c, c};
    const float l = x + float(e->xOffset), top = y + float(e->yOffset);
    // The corners are absolute here, hence the pivot (0, 0). The quad has the target size while
    // the texture coordinates span the stored size, so an image stored smaller is stretched to its
    // target.
    return Box(t, 0, 0, l, top, l + float(e->targetWidth), top + float(e->targetHeight), 0, 1, cs,
               float(e->x) * TexelW(t), float(e->y) * TexelH(t), float(e->x + e->width) * TexelW(t),
               float(e->y + e->height) * TexelH(t));
}

// An entry on four free corners.
bool GR_TPE_Draw(const QXTPageEntry* e, uint32_t colour, float x1, float y1, float x2, float y2, float x3, float y3,
                 float x4, float y4, float alpha)
{
    GRTexture* t = EntryTexture(e);
    if (!t)
        return false;
    const uint32_t c = Col(colour, alpha), cs[4] = {c, c, c, c};
    // The points are taken as top-left, top-right, bottom-right, bottom-left; another order twists
    // or mirrors the image.
    const float xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
    return Quad(t, xs, ys, cs, float(e->x) * TexelW(t), float(e->y) * TexelH(t), float(e->x + e->width) * TexelW(t),
                float(e->y + e->height) * TexelH(t));
}

// An entry scaled and rotated about its origin.
bool GR_TPE_DrawExt(QXTPageEntry* e, uint32_t colour, float xo, float yo, float x, float y, float xscale,
                    float yscale, float angle, float alpha)
{
    GRTexture* t = EntryTexture(e);
    if (!t)
        return false;
    FixTarget(e);
    // The origin is given in the untrimmed frame, so the trimmed margin is taken off to measure it
    // from the image. With xo 16, xOffset 4 and xscale 2 the left edge lies 24 left of x.
    const float ox = xo - float(e->xOffset), oy = yo - float(e->yOffset);
    const uint32_t c = Col(colour, alpha), cs[4] = {c, c, c, c};
    return Box(t, x, y, -ox * xscale, -oy * yscale, (float(e->targetWidth) - ox) * xscale,
               (float(e->targetHeight) - oy) * yscale, angle, 0.001f, cs, float(e->x) * TexelW(t),
               float(e->y) * TexelH(t), float(e->x + e->width) * TexelW(t), float(e->y + e->height) * TexelH(t));
}

namespace {
// The visible rectangle of a part of a trimmed entry: start inside the stored image, the
// moved position and the shrunk size.
void CropPart(const QXTPageEntry* e, float angle, float xscale, float yscale, float* left, float* top, float* w,
              float* h, float* x, float* y, float* startX, float* startY)
{
    // Changes w, h, x and y in place but leaves left and top alone; callers must go on with startX
    // and startY, which both branches set.
    const float s = std::sin(angle), c = std::cos(angle);
    // The part begins in the trimmed margin. With left 0, xOffset 5 and w 20, the width drops to
    // 15 and the position moves 5 scaled pixels along the turned x axis, cut to whole pixels, so
    // the visible rest stays in place.
    if (*left < float(e->xOffset)) {
        const float d = float(e->xOffset) - *left;
        *x += std::trunc(c * xscale * d);
        *y -= std::trunc(s * yscale * d);
        *w -= d;
        *startX = 0;
    } else {
        *startX = *left - float(e->xOffset);
    }
    if (*top < float(e->yOffset)) {
        const float d = float(e->yOffset) - *top;
        *x += std::trunc(s * xscale * d);
        *y += std::trunc(c * yscale * d);
        *h -= d;
        *startY = 0;
    } else {
        *startY = *top - float(e->yOffset);
    }
}
}  // namespace

// A part of an entry given in frame coordinates.
bool GR_TPE_DrawPart(const QXTPageEntry* e, uint32_t colour, float left, float top, float w, float h, float x, float y,
                     float xscale, float yscale, float angle, float alpha)
{
    GRTexture* t = EntryTexture(e);
    if (!t)
        return false;
    float sx, sy;
    CropPart(e, angle, xscale, yscale, &left, &top, &w, &h, &x, &y, &sx, &sy);
    const float vw = std::min(w, float(e->targetWidth) - sx), vh = std::min(h, float(e->targetHeight) - sy);
    // A part lying wholly in the margin or beyond the image has nothing to show. That counts as
    // success, not as an invalid entry.
    if (vw <= 0 || vh <= 0)
        return true;
    // Stored texels per target pixel. An image stored 32 wide for a target of 64 gives 0.5, so a
    // start of 16 reads from texel 8 of the entry.
    const float rx = e->targetWidth ? float(e->width) / float(e->targetWidth) : 1;
    const float ry = e->targetHeight ? float(e->height) / float(e->targetHeight) : 1;
    const uint32_t c = Col(colour, alpha), cs[4] = {c, c, c, c};
    return Box(t, x, y, 0, 0, vw * xscale, vh * yscale, angle, 0.001f, cs, (float(e->x) + sx * rx) * TexelW(t),
               (float(e->y) + sy * ry) * TexelH(t), (float(e->x) + (sx + vw) * rx) * TexelW(t),
               (float(e->y) + (sy + vh) * ry) * TexelH(t));
}

// A part of an entry with four corner colours.
bool GR_TPE_DrawGeneral(const QXTPageEntry* e, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                        float top, float w, float h, float x, float y, float xscale, float yscale, float angle,
                        float alpha)
{
    GRTexture* t = EntryTexture(e);
    if (!t)
        return false;
    float sx, sy;
    CropPart(e, angle, xscale, yscale, &left, &top, &w, &h, &x, &y, &sx, &sy);
    const float vw = std::min(w, float(e->targetWidth)), vh = std::min(h, float(e->targetHeight));
    // The corner alphas are rounded here, whereas GR_TPE_DrawPart truncates its alpha, so the two
    // can differ by one step.
    const uint32_t cs[4] = {ColRounded(c1, alpha), ColRounded(c2, alpha), ColRounded(c3, alpha), ColRounded(c4, alpha)};
    return Box(t, x, y, 0, 0, vw * xscale, vh * yscale, angle, 0.0001f, cs, (float(e->x) + sx) * TexelW(t),
               (float(e->y) + sy) * TexelH(t), (float(e->x) + sx + vw) * TexelW(t), (float(e->y) + sy + vh) * TexelH(t));
}

// An entry repeated over the visible room rectangle.
bool GR_TPE_DrawTiled(const QXTPageEntry* e, bool tileX, bool tileY, uint32_t colour, float xo, float yo, float x,
                      float y, float xscale, float yscale, float alpha)
{
    GRTexture* t = EntryTexture(e);
    if (!t || xscale < 0.0001f || yscale < 0.0001f)
        return false;
    // The hook is asked on each call, and a null pointer leaves tiling on.
    if (g_TPE_TilingOff && g_TPE_TilingOff())
        tileX = tileY = false;
    // The cast is needed because GR_TPE_DrawExt may correct a zero target size in the entry.
    if (!tileX && !tileY)
        return GR_TPE_DrawExt(const_cast<QXTPageEntry*>(e), colour, xo, yo, x, y, xscale, yscale, 0, alpha);
    // Tiles are spaced by the untrimmed frame size, which keeps the trimmed margins as gaps
    // between the images.
    const float stepW = float(e->frameWidth) * xscale, stepH = float(e->frameHeight) * yscale;
    if (stepW <= 0 || stepH <= 0)
        return true;
    const float left = float(g_GRDevice.boundsLeft), right = float(g_GRDevice.boundsRight);
    const float top = float(g_GRDevice.boundsTop), bottom = float(g_GRDevice.boundsBottom);
    // With left 0, step 64 and x 100 the first tile starts at -28. The remainder keeps the sign of
    // x - left, so for x -10 it starts at -74, up to two steps before the edge.
    const float x0 = tileX ? left - stepW + std::fmod(x - left, stepW) : x;
    // The division rounds up to whole tiles, and the two extra ones make up for the early start.
    // Bounds 320 wide with step 64 give 5 + 2 = 7 columns, reaching 420 from -28.
    const float w = tileX ? (std::trunc((stepW - 1 + right - left) / stepW) + 2) * stepW : stepW;
    const float y0 = tileY ? top - stepH + std::fmod(y - top, stepH) : y;
    const float h = tileY ? (std::trunc((stepH - 1 + bottom - top) / stepH) + 2) * stepH : stepH;
    const int32_t rows = int32_t(h / stepH), cols = int32_t(w / stepW);
    const uint32_t c = Col(colour, alpha), cs[4] = {c, c, c, c};
    const float u0 = float(e->x) * TexelW(t), v0 = float(e->y) * TexelH(t);
    const float u1 = float(e->x + e->width) * TexelW(t), v1 = float(e->y + e->height) * TexelH(t);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t k = 0; k < cols; ++k) {
            const float l = x0 + float(k) * stepW + float(e->xOffset) * xscale;
            const float tp = y0 + float(r) * stepH + float(e->yOffset) * yscale;
            if (!Box(t, 0, 0, l, tp, l + float(e->targetWidth) * xscale, tp + float(e->targetHeight) * yscale, 0, 1, cs,
                     u0, v0, u1, v1))
                return false;
        }
    return true;
}
