// assets/text_draw.cpp: one line of glyphs on a font: six batch vertices per glyph of a texture
// font (reserved in runs, so a line longer than the batch is drawn in pieces), frames of the
// sprite for sprite fonts, and general texture-page draws for the colour-gradient variants.
#include "assets/font.h"
#include "assets/sprite.h"
#include "assets/sprite_draw.h"
#include "assets/text.h"

#include "core/colour.h"
#include "graphics/draw_colour.h"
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

// The texture a font's glyphs sample, with its texel size and the image's place on it.
struct FontTexture {
    Texture* texture = nullptr;
    float tw = 1, th = 1;
    float ex = 0, ey = 0;
};

bool TextureOf(const CFontCL* f, FontTexture* out)
{
    const int32_t id = f->pageEntry ? f->pageEntry->texture : f->textureId;
    if (!f->pageEntry && f->textureId < 0)
        return false;
    const TextureEntry* e = GR_Texture_GetEntry(id);
    if (!e)
        return false;
    out->texture = e->texture;
    out->tw = e->texelWidth;
    out->th = e->texelHeight;
    if (f->pageEntry) {
        out->ex = f->pageEntry->x;
        out->ey = f->pageEntry->y;
    }
    return true;
}

// Quads of a texture-font line; the glyph's corners from the pen, scales and angle.
void DrawTextureLine(CFontCL* f, const uint16_t* text, uint32_t colour, float x, float y, float xs, float ys,
                     float angle, float alpha)
{
    FontTexture t;
    if (!TextureOf(f, &t))
        return;
    const uint32_t c = Text_AlphaByte(alpha) << 24 | (colour & 0xFFFFFFu);
    uint32_t corner[4] = {c, c, c, c};
    if (g_CornerIds) {
        corner[0] = c & ~0x10001u;
        corner[1] = corner[0] + 1;
        corner[2] = corner[0] + 0x10000;
        corner[3] = c | 0x10001u;
    }
    const bool turned = std::fabs(angle) >= 0.001f;
    const float r = angle * 0.017453292f, sn = turned ? std::sin(r) : 0.0f, cs = turned ? std::cos(r) : 1.0f;
    const int32_t len = WideString_Length(text);
    constexpr int32_t kRunMax = kVertexBatchMaxVertices / 6;
    // A glyph-cache font places glyphs as they are looked up: each glyph's quad is queued
    // before the next look-up may reuse a cell.
    const int32_t runMax = f->cacheCells ? 1 : kRunMax;
    for (int32_t at = 0; at < len;) {
        const int32_t run = std::min(len - at, runMax);
        // The run's glyphs first: looking them up may render cache cells and flush the batch.
        FontGlyph* glyphs[kRunMax];
        int32_t count = 0;
        for (int32_t i = 0; i < run; ++i)
            if (FontGlyph* g = CFontCL_GetGlyph(f, text[at + i]))
                glyphs[count++] = g;
        auto* v = count > 0 ? static_cast<V24*>(VertexBatch_Alloc(4, t.texture, 24, 6 * count)) : nullptr;
        if (count > 0 && !v)
            return;
        for (int32_t i = 0; i < count; ++i) {
            const FontGlyph* g = glyphs[i];
            float px[4], py[4];
            if (!turned) {
                const float left = x + float(g->offset) * xs, right = left + float(g->w) * xs;
                px[0] = px[3] = left;
                px[1] = px[2] = right;
                py[0] = py[1] = y;
                py[2] = py[3] = y + float(g->h) * ys;
            } else {
                px[0] = x + float(g->offset) * xs * cs;
                py[0] = y - float(g->offset) * xs * sn;
                px[1] = px[0] + float(g->w) * xs * cs;
                py[1] = py[0] - float(g->w) * xs * sn;
                px[3] = px[0] + float(g->h) * ys * sn;
                py[3] = py[0] + float(g->h) * ys * cs;
                px[2] = px[1] + float(g->h) * ys * sn;
                py[2] = py[1] + float(g->h) * ys * cs;
            }
            const float u0 = (t.ex + float(g->x)) * t.tw, v0 = (t.ey + float(g->y)) * t.th;
            const float u1 = (t.ex + float(g->x + g->w)) * t.tw, v1 = (t.ey + float(g->y + g->h)) * t.th;
            const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
            static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
            for (int k = 0; k < 6; ++k) {
                const int q = kOrder[k];
                v[6 * i + k] = V24{px[q], py[q], GR_Depth, corner[q], us[q], vs[q]};
            }
            x += float(g->shift) * xs * cs;
            y -= float(g->shift) * xs * sn;
        }
        at += run;
    }
}

// The line's total advance for the gradient (0 for missing glyphs).
float TotalShift(CFontCL* f, const uint16_t* text)
{
    float total = 0;
    for (; *text; ++text)
        if (const FontGlyph* g = CFontCL_GetGlyph(f, *text))
            total += float(g->shift);
    return total;
}

// The sprite of a sprite font when it still exists.
CSprite* FontSprite(const CFontCL* f) { return Sprite_Exists(f->spriteIndex) ? Sprite_Get(f->spriteIndex) : nullptr; }
}  // namespace

uint32_t Text_AlphaByte(float alpha)
{
    const float a = alpha * 255.0f;
    if (!(a > 0))
        return 0;
    return a >= 255.0f ? 255u : uint32_t(int32_t(a));
}

// The transformed line at the font's own scale, unturned.
void CFontCL_DrawLine(CFontCL* f, const uint16_t* text, uint32_t colour, float x, float y, float alpha)
{
    if (f)
        CFontCL_DrawLineTransformed(f, text, colour, x, y, f->scaleX, f->scaleY, 0, alpha);
}

void CFontCL_DrawLineTransformed(CFontCL* f, const uint16_t* text, uint32_t colour, float x, float y, float xs,
                                 float ys, float angle, float alpha)
{
    if (!f || !text)
        return;
    if (f->spriteIndex < 0) {
        DrawTextureLine(f, text, colour, x, y, xs, ys, angle, alpha);
        return;
    }
    CSprite* s = FontSprite(f);
    if (!s)
        return;
    const bool turned = std::fabs(angle) >= 0.001f;
    const float r = angle * 0.017453292f, sn = turned ? std::sin(r) : 0.0f, cs = turned ? std::cos(r) : 1.0f;
    for (; *text; ++text)
        if (const FontGlyph* g = CFontCL_GetGlyph(f, *text)) {
            if (*text != 32)
                CSprite_DrawExt(s, g->w, colour, x + float(g->offset) * xs * cs, y - float(g->offset) * xs * sn, xs,
                                ys, angle, alpha);
            x += float(g->shift) * xs * cs;
            y -= float(g->shift) * xs * sn;
        }
}

namespace {
// The gradient variants; flat: scale from the font and no angle, else (xs, ys, angle).
void DrawColourLine(CFontCL* f, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x,
                    float y, bool flat, float xs, float ys, float angle, float alpha)
{
    if (!f || !text)
        return;
    CSprite* sprite = nullptr;
    if (f->spriteIndex >= 0 && !(sprite = FontSprite(f)))
        return;
    const float k = 1.0f / TotalShift(f, text);
    const float r = flat ? 0.0f : angle * 0.017453292f;
    const float sx = flat ? f->scaleX : xs, sy = flat ? f->scaleY : ys;
    // The pen step per unit of advance: flat lines keep the font's own scale on the pen only for
    // sprite fonts; texture fonts advance unscaled.
    const float cs = flat ? 1.0f : std::cos(r) * xs, sn = flat ? 0.0f : std::sin(r) * xs;
    float p = 0;
    for (; *text; ++text) {
        const FontGlyph* g = CFontCL_GetGlyph(f, *text);
        if (!g)
            continue;
        const float shift = float(g->shift);
        const float p0 = p * k, p1 = (p + shift) * k;
        const uint32_t tl = uint32_t(Colour_Merge(int32_t(c1), int32_t(c2), p0));
        const uint32_t tr = uint32_t(Colour_Merge(int32_t(c1), int32_t(c2), p1));
        const uint32_t br = uint32_t(Colour_Merge(int32_t(c4), int32_t(c3), p1));
        const uint32_t bl = uint32_t(Colour_Merge(int32_t(c4), int32_t(c3), p0));
        if (sprite) {
            const float step = flat ? shift * f->scaleX : shift;
            if (*text == 32) {
                if (flat) {
                    x += step;
                    p += step;
                } else {
                    x += shift * cs;
                    y -= shift * sn;
                }
                continue;
            }
            const float gx = flat ? x + float(g->offset) * f->scaleX : x + float(g->offset) * cs;
            const float gy = flat ? y : y - float(g->offset) * sn;
            CSprite_DrawGeneral(sprite, g->w, tl, tr, br, bl, 0, 0, float(sprite->width), float(sprite->height), gx,
                                gy, sx, sy, flat ? 0.0f : angle, alpha);
            if (flat)
                x += step;
            else {
                x += shift * cs;
                y -= shift * sn;
            }
            p += shift;
            continue;
        }
        const float gx = flat ? x + float(g->offset) : x + float(g->offset) * cs;
        const float gy = flat ? y : y - float(g->offset) * sn;
        if (f->pageEntry)
            GR_TPE_DrawGeneral(f->pageEntry, tl, tr, br, bl, g->x, g->y, g->w, g->h, gx, gy, sx, sy, r, alpha);
        else
            GR_Texture_DrawGeneral(f->textureId, tl, tr, br, bl, g->x, g->y, g->w, g->h, gx, gy, flat ? 1.0f : sx,
                                   flat ? 1.0f : sy, r, alpha);
        x += shift * cs;
        y -= shift * sn;
        p += shift;
    }
}
}  // namespace

void CFontCL_DrawLineColour(CFontCL* f, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float x, float y, float alpha)
{
    DrawColourLine(f, text, c1, c2, c3, c4, x, y, true, 1, 1, 0, alpha);
}

void CFontCL_DrawLineTransformedColour(CFontCL* f, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                       uint32_t c4, float x, float y, float xs, float ys, float angle, float alpha)
{
    DrawColourLine(f, text, c1, c2, c3, c4, x, y, false, xs, ys, angle, alpha);
}
