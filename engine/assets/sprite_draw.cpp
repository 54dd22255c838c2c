// assets/sprite_draw.cpp: sprite and background drawing over the texture-page and
// whole-texture drawing of the back end; vector and skeleton sprites go to their own drawing.
#include "assets/sprite_draw.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "assets/skeleton_sprite.h"
#include "assets/vector_sprite.h"
#include "core/console.h"
#include "graphics/camera.h"
#include "graphics/camera_manager.h"
#include "graphics/d3d_mode.h"
#include "graphics/draw_colour.h"
#include "graphics/graphics_device.h"
#include "graphics/texture_table.h"
#include "io/profiler.h"

#include <algorithm>
#include <cmath>

// Draws sprites and backgrounds by picking a back-end call for each image. A sprite call first
// sorts out the sprite's type where it handles vector or skeleton sprites, then wraps the frame
// number, in some calls skips frames outside the visible room, and at last draws from the frame's
// page entry or, without one, from its own texture. Sprite failures are reported on the output
// console, while the background functions hand the back end's result to their caller and do no
// culling. Culling shares the device's visible bounds, the projection state and this flag, which
// turns off the test in Culled.
bool g_SpriteCullingOff = false;

namespace {
// Pi / 180: 90 degrees become about 1.5708. The page-entry and texture calls are given radians,
// while the skeleton and vector drawing is passed the angle unchanged.
constexpr float kDegToRad = 0.017453292f;

// A 2D projection is set: nothing is culled.
bool Projection2D() { return g_GRProjection.projection2D; }
// Frames outside the rectangle are still drawn in newer data through a camera that is not 2D.
bool KeepOutside()
{
    // Without g_Version2Mode the pointer stays null and the answer is false, so frames outside the
    // rectangle are culled; the same happens when there is no active camera.
    const CCamera* c = g_Version2Mode ? CameraManager_GetActiveCamera() : nullptr;
    return c && !c->Is2D();
}

// The frame's page entry or texture id; false when nothing can be drawn for it.
bool Frame(CSprite* s, int32_t frame, int32_t* f)
{
    // The count is tested before the wrap, so CSprite_WrapFrame is not asked to wrap into an empty
    // range. Vector and skeleton sprites stop here too, so callers that have no branch for them
    // draw nothing. On false *f is left unset and must not be read.
    if (s->numFrames <= 0 || s->type != SPRITE_BITMAP)
        return false;
    *f = CSprite_WrapFrame(s, frame);
    return true;
}
QXTPageEntry* Entry(CSprite* s, int32_t f)
{
    // The cast turns a negative index into a huge one, so a single comparison guards both ends. A
    // null result is what sends the callers to the whole-texture path.
    return size_t(f) < s->pageEntries.size() ? s->pageEntries[size_t(f)] : nullptr;
}
int32_t FrameTexture(CSprite* s, int32_t f) { return size_t(f) < s->textures.size() ? s->textures[size_t(f)] : -1; }

// Reports a failed back-end draw.
void Failed(const CSprite* s, bool ok)
{
    // A sprite without a name prints as empty text, since a null pointer for %s is undefined.
    if (!ok)
        g_OutputConsole->Output("Error attempting to draw sprite %s\n", s->name ? s->name : "");
}

// True when a frame at (x, y) with radius r lies wholly outside the visible room rectangle
// (recomputed first when the world matrix or the view changed).
bool Outside(float x, float y, float r)
{
    // Must come before the four reads below, which would otherwise use the bounds of an earlier
    // view or world matrix.
    GR_D3D_UpdateViewBounds();
    const float left = float(g_GRDevice.visibleLeft), top = float(g_GRDevice.visibleTop);
    const float right = float(g_GRDevice.visibleRight), bottom = float(g_GRDevice.visibleBottom);
    // The comparisons are strict, so a frame that just touches the edge is kept: with left = 0 and
    // r = 16, x = -16 gives 16 > 16 and is drawn, x = -17 gives 17 > 16 and is outside.
    return top - y > r || y - bottom > r || left - x > r || x - right > r;
}

// Whether a radius-culled frame is skipped.
bool Culled(float x, float y, float r, bool ext)
{
    // ext marks the scaled and rotated draws, which also go unculled while g_GRProjection.enabled
    // is set.
    if (g_SpriteCullingOff || Projection2D() || (ext && g_GRProjection.enabled))
        return false;
    // The camera is looked up only for frames already found outside.
    return Outside(x, y, r) && !KeepOutside();
}
}  // namespace

// draw_sprite: unscaled at (x, y) less the origin.
void CSprite_Draw(CSprite* s, int32_t frame, float x, float y)
{
    ProfileSection mark(PROF_SPRITE_DRAW_SIMPLE);
    if (s->type == SPRITE_SKELETON) {
        // Skeletons are handed over without a culling test.
        if (s->skeleton && s->skeleton->IsValid())
            s->skeleton->Draw(frame, 0xFFFFFF, x, y, 1, 1, 0, GR_GetAlpha());
        return;
    }
    if (s->type == SPRITE_VECTOR) {
        // The radius goes in unscaled because this call draws at scale 1.
        if (!Culled(x, y, float(s->boundingRadius), false))
            CSprite_DrawSWF(s, frame, 0xFFFFFF, float(s->xOrigin), float(s->yOrigin), x, y, 1, 1, 0, GR_GetAlpha());
        return;
    }
    int32_t f;
    if (!Frame(s, frame, &f) || Culled(x, y, float(s->boundingRadius), false))
        return;
    // The origin is subtracted here because these calls take just a position; CSprite_DrawExt
    // passes it on instead, as scaling and rotation have to pivot on it.
    if (QXTPageEntry* e = Entry(s, f))
        Failed(s, GR_TPE_DrawAt(x - float(s->xOrigin), y - float(s->yOrigin), e));
    else
        Failed(s, GR_Texture_Draw(FrameTexture(s, f), x - float(s->xOrigin), y - float(s->yOrigin)));
}

// Scaled, rotated about the origin, blended.
void CSprite_DrawExt(CSprite* s, int32_t frame, uint32_t colour, float x, float y, float xscale, float yscale,
                     float angle, float alpha)
{
    ProfileSection mark(PROF_SPRITE_DRAW);
    // The larger axis gives a radius that covers the frame at any angle. fabs is needed for
    // mirrored sprites: radius 20 with scales -3 and 1 gives max(60, 20) = 60, where signed values
    // would give 20 and cull too early.
    const float r = std::max(std::fabs(float(s->boundingRadius) * xscale), std::fabs(float(s->boundingRadius) * yscale));
    if (s->type == SPRITE_SKELETON) {
        if (s->skeleton && s->skeleton->IsValid())
            s->skeleton->Draw(frame, colour, x, y, xscale, yscale, angle, alpha);
        return;
    }
    if (s->type == SPRITE_VECTOR) {
        if (!Culled(x, y, r, true))
            CSprite_DrawSWF(s, frame, colour, float(s->xOrigin), float(s->yOrigin), x, y, xscale, yscale, angle, alpha);
        return;
    }
    int32_t f;
    if (!Frame(s, frame, &f))
        return;
    if (Culled(x, y, r, true))
        return;
    const float xo = float(s->xOrigin), yo = float(s->yOrigin), a = angle * kDegToRad;
    if (QXTPageEntry* e = Entry(s, f))
        Failed(s, GR_TPE_DrawExt(e, colour, xo, yo, x, y, xscale, yscale, a, alpha));
    else
        Failed(s, GR_Texture_DrawExt(FrameTexture(s, f), colour, xo, yo, x, y, xscale, yscale, a, alpha));
}

// On four free corners (frames with page entries only).
void CSprite_DrawPos(CSprite* s, int32_t frame, uint32_t colour, float x1, float y1, float x2, float y2, float x3,
                     float y3, float x4, float y4, float alpha)
{
    int32_t f;
    if (!Frame(s, frame, &f))
        return;
    // The mask keeps the low 24 bits of the colour; opacity travels separately in alpha.
    if (const QXTPageEntry* e = Entry(s, f))
        Failed(s, GR_TPE_Draw(e, colour & 0xFFFFFFu, x1, y1, x2, y2, x3, y3, x4, y4, alpha));
}

// Scaled to width x height with its top-left corner at (x, y).
void CSprite_DrawStretched(CSprite* s, int32_t frame, uint32_t colour, float x, float y, float width, float height,
                           float alpha)
{
    int32_t f;
    // Written as !(width > 0) so that NaN is refused along with zero and negative sizes. The
    // sprite's own size is checked before it is used as a divisor below.
    if (!(width > 0) || !(height > 0) || s->width < 1 || s->height < 1 || !Frame(s, frame, &f))
        return;
    // A sprite 64 wide drawn at width 160 gets xs = 2.5. The origin is passed as 0, 0, so the
    // sprite's own origin does not shift the result.
    const float xs = width / float(s->width), ys = height / float(s->height);
    if (QXTPageEntry* e = Entry(s, f))
        Failed(s, GR_TPE_DrawExt(e, colour, 0, 0, x, y, xs, ys, 0, alpha));
    else
        Failed(s, GR_Texture_DrawExt(FrameTexture(s, f), colour, 0, 0, x, y, xs, ys, 0, alpha));
}

// A rectangle of the frame.
void CSprite_DrawPart(CSprite* s, int32_t frame, uint32_t colour, float left, float top, float width, float height,
                      float x, float y, float xscale, float yscale, float alpha)
{
    int32_t f;
    if (!Frame(s, frame, &f))
        return;
    // The sprite's origin is not applied: x and y go to the back end as given.
    if (const QXTPageEntry* e = Entry(s, f))
        Failed(s, GR_TPE_DrawPart(e, colour, left, top, width, height, x, y, xscale, yscale, 0, alpha));
    else
        Failed(s, GR_Texture_DrawPart(FrameTexture(s, f), colour, left, top, width, height, x, y, xscale, yscale, 0, alpha));
}

// A rectangle of the frame, scaled, rotated, with four corner colours; culled by its centre.
void CSprite_DrawGeneral(CSprite* s, int32_t frame, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                         float top, float width, float height, float x, float y, float xscale, float yscale,
                         float angle, float alpha)
{
    int32_t f;
    if (!Frame(s, frame, &f))
        return;
    // Culled does not fit here, since (x, y) is a corner of the part and not its middle. The
    // centre is found by turning half the scaled size about that corner, and r is half the
    // diagonal. For a 40 x 20 part at scale 1, angle 0 gives the centre (x + 20, y + 10) and angle
    // 90 gives (x + 10, y - 20), with r about 22.4 in both cases.
    if (!Projection2D()) {
        const float sc = 0.5f * std::max(xscale, yscale);
        const float a = float(double(angle) * 0.017453293005625408), c = std::cos(a), sn = std::sin(a);
        const float cx = x + sc * (width * c + height * sn), cy = y + sc * (height * c - width * sn);
        const float r = sc * std::sqrt(width * width + height * height);
        if (Outside(cx, cy, r) && !KeepOutside())
            return;
    }
    const float a = angle * kDegToRad;
    if (const QXTPageEntry* e = Entry(s, f))
        Failed(s, GR_TPE_DrawGeneral(e, c1, c2, c3, c4, left, top, width, height, x, y, xscale, yscale, a, alpha));
    else
        Failed(s, GR_Texture_DrawGeneral(FrameTexture(s, f), c1, c2, c3, c4, left, top, width, height, x, y, xscale, yscale,
                                         a, alpha));
}

// Repeated over the view.
void CSprite_DrawTiled(CSprite* s, int32_t frame, bool tileX, bool tileY, uint32_t colour, float x, float y,
                       float xscale, float yscale, float viewX, float viewY, float viewW, float viewH, float alpha)
{
    // Vector sprites must branch off before Frame, which would refuse them.
    if (s->type == SPRITE_VECTOR) {
        CSprite_DrawTiledSWF(s, frame, tileX, tileY, colour, x, y, xscale, yscale, viewX, viewY, viewW, viewH, alpha);
        return;
    }
    int32_t f;
    if (!Frame(s, frame, &f))
        return;
    const float xo = float(s->xOrigin), yo = float(s->yOrigin);
    // The view rectangle is passed only to the whole-texture call; the page-entry call does
    // without it.
    if (QXTPageEntry* e = Entry(s, f))
        Failed(s, GR_TPE_DrawTiled(e, tileX, tileY, colour, xo, yo, x, y, xscale, yscale, alpha));
    else
        Failed(s, GR_Texture_DrawTiled(FrameTexture(s, f), tileX, tileY, colour, xo, yo, x, y, xscale, yscale, viewX, viewY,
                                       viewW, viewH, alpha));
}

// A background has a single image, so there is no frame to wrap, and no origin is subtracted. A
// null pageEntry selects the background's own texture, as in the functions below.
bool CBackground_Draw(CBackground* b, float x, float y)
{
    return b->pageEntry ? GR_TPE_DrawAt(x, y, b->pageEntry) : GR_Texture_Draw(b->texture, x, y);
}

// The origin is given as 0, 0, so scaling and rotation pivot on the image's top-left corner.
bool CBackground_DrawExt(CBackground* b, uint32_t colour, float x, float y, float xscale, float yscale, float angle,
                         float alpha)
{
    const float a = angle * kDegToRad;
    return b->pageEntry ? GR_TPE_DrawExt(b->pageEntry, colour, 0, 0, x, y, xscale, yscale, a, alpha)
                        : GR_Texture_DrawExt(b->texture, colour, 0, 0, x, y, xscale, yscale, a, alpha);
}

// Returns false without calling the back end when either the wanted or the stored size is not
// positive, which also keeps the divisions below from dividing by zero.
bool CBackground_DrawStretched(CBackground* b, uint32_t colour, float x, float y, float width, float height,
                               float alpha)
{
    if (!(width > 0) || !(height > 0) || b->width <= 0 || b->height <= 0)
        return false;
    const float xs = width / float(b->width), ys = height / float(b->height);
    return b->pageEntry ? GR_TPE_DrawExt(b->pageEntry, colour, 0, 0, x, y, xs, ys, 0, alpha)
                        : GR_Texture_DrawExt(b->texture, colour, 0, 0, x, y, xs, ys, 0, alpha);
}

bool CBackground_DrawPart(CBackground* b, uint32_t colour, float left, float top, float width, float height, float x,
                          float y, float xscale, float yscale, float alpha)
{
    return b->pageEntry ? GR_TPE_DrawPart(b->pageEntry, colour, left, top, width, height, x, y, xscale, yscale, 0, alpha)
                        : GR_Texture_DrawPart(b->texture, colour, left, top, width, height, x, y, xscale, yscale, 0,
                                              alpha);
}

// Unlike CSprite_DrawGeneral, this goes to the back end without testing whether the part is in
// view.
bool CBackground_DrawGeneral(CBackground* b, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float left,
                             float top, float width, float height, float x, float y, float xscale, float yscale,
                             float angle, float alpha)
{
    const float a = angle * kDegToRad;
    return b->pageEntry ? GR_TPE_DrawGeneral(b->pageEntry, c1, c2, c3, c4, left, top, width, height, x, y, xscale,
                                             yscale, a, alpha)
                        : GR_Texture_DrawGeneral(b->texture, c1, c2, c3, c4, left, top, width, height, x, y, xscale,
                                                 yscale, a, alpha);
}

bool CBackground_DrawTiled(CBackground* b, bool tileX, bool tileY, uint32_t colour, float x, float y, float xscale,
                           float yscale, float viewX, float viewY, float viewW, float viewH, float alpha)
{
    return b->pageEntry ? GR_TPE_DrawTiled(b->pageEntry, tileX, tileY, colour, 0, 0, x, y, xscale, yscale, alpha)
                        : GR_Texture_DrawTiled(b->texture, tileX, tileY, colour, 0, 0, x, y, xscale, yscale, viewX,
                                               viewY, viewW, viewH, alpha);
}
