// assets/sprite_mask.cpp: bounding boxes and collision masks of sprites, and the precise tests
// of an instance's sprite against another instance, a point, a rectangle, an ellipse or a line.
#include "assets/sprite.h"
#include "io/profiler.h"

#include <algorithm>
#include <cmath>

namespace {
// Works out where a sprite is solid: its bounding box, its masks of one byte per pixel, and the
// pixel tests against other shapes. Masks come from the alpha of the frame images, from packed
// bits in the game data, or from a shape laid over the box, and masksBuilt tells whether the set
// may be read. The tests unpack stored masks on first need, then map room pixels back into sprite
// pixels by undoing position, rotation and scale. Box edges are inclusive, so a box from 0 to 31
// covers 32 pixels.
constexpr float kDegToRad = 0.017453292f;

// The mask of a frame, or null when the sprite has none built.
const uint8_t* FrameMask(const CSprite* s, int32_t frame)
{
    // The frame number wraps over the masks, not over numFrames, so a single shared mask serves
    // every frame.
    const int32_t n = int32_t(s->masks.size());
    if (!s->masksBuilt || n < 1)
        return nullptr;
    // The remainder keeps the sign of frame: with 4 masks, frame -1 gives -1 and becomes 3 below.
    int32_t i = frame % n;
    if (i < 0)
        i += n;
    return s->masks[size_t(i)].data();
}

// Solid at whole sprite pixel (u, v): inside the frame and, with a mask, set there.
bool Solid(const CSprite* s, const uint8_t* mask, int64_t u, int64_t v)
{
    // The bounds come before the lookup because a column past the width would otherwise read a
    // pixel of the next row.
    if (u < 0 || v < 0 || u >= s->width || v >= s->height)
        return false;
    return !mask || mask[size_t(v) * size_t(s->width) + size_t(u)] != 0;
}

// Same at a float position (bounds on the floats, the mask at the truncated values).
bool SolidF(const CSprite* s, const uint8_t* mask, float u, float v)
{
    // The comparisons are negated so that a NaN position fails as well. Testing the floats before
    // the cast matters too: -0.5 would truncate to 0 and count as inside.
    if (!(u >= 0) || !(v >= 0) || !(u < float(s->width)) || !(v < float(s->height)))
        return false;
    return !mask || mask[size_t(v) * size_t(s->width) + size_t(u)] != 0;
}

// The pixel's alpha as a solid-mask test against the tolerance.
bool AlphaAbove(uint32_t pixel, uint32_t tolerance) { return (pixel & 0xFF000000u) > tolerance; }

// Fills one mask of the given kind over the box.
void BuildMaskOfKind(const CSprite* s, const std::vector<uint8_t>* source, std::vector<uint8_t>* target,
                     const FrameImage* bitmap, int32_t kind, uint32_t tolerance)
{
    // The box in s->bbox must be final before this runs, since kinds 1 to 3 are drawn from it.
    const int32_t w = s->width;
    const tagQXRECT& b = s->bbox;
    std::fill(target->begin(), target->end(), 0);
    // Drops pixels outside the frame, so a box larger than the sprite cannot write past the mask.
    auto set = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < w && y < s->height)
            (*target)[size_t(y) * size_t(w) + size_t(x)] = 1;
    };
    // Kind 0 follows the image alpha over the area the sprite and the image share; without an
    // image nothing is set here.
    if (kind == 0) {
        if (bitmap)
            for (int32_t y = 0; y < std::min(s->height, bitmap->height); ++y)
                for (int32_t x = 0; x < std::min(w, bitmap->width); ++x)
                    if (AlphaAbove(bitmap->pixels[size_t(y) * size_t(bitmap->width) + size_t(x)], tolerance))
                        set(x, y);
    } else if (kind == 1) {
        for (int32_t y = b.top; y <= b.bottom; ++y)
            for (int32_t x = b.left; x <= b.right; ++x)
                set(x, y);
    } else if (kind == 2 || kind == 3) {
        // Kind 2 is an ellipse and kind 3 a diamond. The extra half pixel in the radii keeps the
        // edge pixels: a box from 0 to 4 has centre 2 and radius 2.5, so column 0 lies at -0.8 and
        // passes on the middle row, while the corner fails with 0.64 + 0.64 in the ellipse and 0.8
        // + 0.8 in the diamond.
        const float cx = float((b.left + b.right) / 2), cy = float((b.top + b.bottom) / 2);
        const float rx = cx - float(b.left) + 0.5f, ry = cy - float(b.top) + 0.5f;
        if (rx > 0 && ry > 0)
            for (int32_t y = b.top; y <= b.bottom; ++y)
                for (int32_t x = b.left; x <= b.right; ++x) {
                    const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
                    if (kind == 2 ? dx * dx + dy * dy < 1 : std::fabs(dx) + std::fabs(dy) < 1)
                        set(x, y);
                }
    }
    // Adds the solid pixels of the source to those just drawn; nothing is removed.
    if (source)
        for (size_t i = 0; i < target->size() && i < source->size(); ++i)
            if ((*source)[i])
                (*target)[i] = 1;
}

// Maps a room pixel into a sprite for the rotated and scaled cases of the shape tests.
void MapRotated(const CSprite* s, float X, float Y, float xscale, float yscale, float angle, int64_t* u, int64_t* v)
{
    // X and Y are offsets from the instance position, not room coordinates. The turn is undone
    // before the scale, the reverse of drawing. At 90 degrees a point 10 above the position maps
    // to about 10 right of the origin. Flooring sends -0.3 to -1, outside the frame, where a plain
    // cast would give column 0.
    const float a = -angle * kDegToRad, c = std::cos(a), sn = std::sin(a);
    *u = int64_t(std::floor((Y * sn + X * c) / xscale + float(s->xOrigin)));
    *v = int64_t(std::floor((Y * c - X * sn) / yscale + float(s->yOrigin)));
}

// Common start of the shape tests: unpacks, then true (no masks) or false (no frames) decided
// in *answer; returns whether the test must go on.
bool ShapeTestStart(CSprite* s, bool* answer)
{
    // The sprite pointer is read straight away, so callers must pass a sprite.
    if (s->numFrames <= 0) {
        *answer = false;
        return false;
    }
    // Has to come before masksBuilt is read: masks stored in the game data stay packed until a
    // test first needs them.
    CSprite_UnpackMasks(s);
    if (!s->masksBuilt) {
        *answer = true;
        return false;
    }
    return true;
}
}  // namespace

// Manual box.
void CSprite_SetBBox(CSprite* s, const tagQXRECT& box)
{
    // Outside mode 2 the box belongs to CSprite_ComputeBBox, so a box given by hand is ignored.
    if (s->bboxMode == 2)
        s->bbox = box;
}

// Box mode 0, 1 or 2.
void CSprite_SetBBoxMode(CSprite* s, int32_t mode)
{
    // An unchanged mode returns early, which also spares the pixel scan of the automatic box.
    if (mode < 0 || mode > 2 || mode == s->bboxMode)
        return;
    s->bboxMode = mode;
    // On a switch to mode 2 this refreshes only the radius, so the manual box starts out as the
    // last computed one.
    CSprite_ComputeBBox(s);
}

// Recomputes the bounding radius and the box.
void CSprite_ComputeBBox(CSprite* s)
{
    // The radius depends only on size and origin, so it is refreshed in manual mode too, ahead of
    // the return.
    s->boundingRadius = CSprite_BoundingRadius(s->width, s->height, s->xOrigin, s->yOrigin);
    if (s->bboxMode == 2)
        return;
    if (s->numFrames <= 0) {
        s->bbox = tagQXRECT{};
        return;
    }
    // Without transparency, or for a type that is not a bitmap, there are no clear borders to
    // trim. The edges are inclusive: a 64 by 32 sprite gets 0, 0, 63, 31.
    if (s->bboxMode == 1 || !s->transparent || s->type != SPRITE_BITMAP) {
        s->bbox = tagQXRECT{0, 0, s->width - 1, s->height - 1};
        return;
    }
    // Automatic: the opaque pixels of every frame image, or (frames packed in the data) the
    // solid pixels of the stored masks; the whole frame when neither is there.
    tagQXRECT box{s->width - 1, s->height - 1, 0, 0};
    bool any = false;
    // Grows the box, which starts inside out so that the first rectangle sets every edge. In a 32
    // by 32 sprite, pixel (5, 7) turns left 31 into 5 and right 0 into 5.
    auto take = [&](const tagQXRECT& r) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
        any = true;
    };
    if (!s->bitmaps.empty()) {
        // One box is the union over all frames, so it does not change while the sprite animates. A
        // frame with no opaque pixels adds nothing.
        for (const FrameImage& b : s->bitmaps) {
            tagQXRECT r;
            if (FrameImage_OpaqueBounds(b, &r))
                take(r);
        }
    } else {
        CSprite_UnpackMasks(s);
        if (!s->masksBuilt) {
            s->bbox = tagQXRECT{0, 0, s->width - 1, s->height - 1};
            return;
        }
        for (const auto& m : s->masks)
            for (int32_t y = 0; y < s->height; ++y)
                for (int32_t x = 0; x < s->width; ++x)
                    if (m[size_t(y) * size_t(s->width) + size_t(x)])
                        take(tagQXRECT{x, y, x, y});
    }
    // The any flag is needed because the inside-out starting box would otherwise be stored for a
    // sprite with no solid pixel.
    s->bbox = any ? box : tagQXRECT{};
}

// Precise collision on or off.
void CSprite_SetPrecise(CSprite* s, bool precise)
{
    if (precise == s->precise)
        return;
    // Set before the rebuild, which reads it: switching precision off thus ends with the masks
    // cleared.
    s->precise = precise;
    if (s->type == SPRITE_BITMAP)
        CSprite_BuildMasks(s);
}

// Masks from the frame images' alpha.
void CSprite_BuildMasks(CSprite* s)
{
    // Cleared ahead of the checks, so each early return leaves the sprite without masks. As
    // masksBuilt is then false, CSprite_UnpackMasks can still bring back stored ones later.
    s->masks.clear();
    s->masksBuilt = false;
    if (!s->precise || !s->transparent || s->numFrames <= 0 || s->type != SPRITE_BITMAP || s->Packed())
        return;
    for (const FrameImage& b : s->bitmaps) {
        // The mask has the sprite's size, whatever the image's; pixels that a smaller image does
        // not cover stay clear. A value above 0x00FFFFFF means the alpha byte is not zero.
        std::vector<uint8_t> m(size_t(s->width) * size_t(s->height), 0);
        for (int32_t y = 0; y < std::min(s->height, b.height); ++y)
            for (int32_t x = 0; x < std::min(s->width, b.width); ++x)
                m[size_t(y) * size_t(s->width) + size_t(x)] = b.pixels[size_t(y) * size_t(b.width) + size_t(x)] > 0x00FFFFFFu;
        s->masks.push_back(std::move(m));
    }
    s->masksBuilt = true;
}

// The packed masks of the game data, one byte per pixel.
void CSprite_UnpackMasks(CSprite* s)
{
    // Returning when masks exist makes repeated calls cheap, which is why the tests can call this
    // each time. It also keeps masks built by other means from being overwritten.
    if (s->masksBuilt || s->storedMaskCount == 0 || !s->storedMasks || s->width <= 0 || s->height <= 0)
        return;
    s->separateMasks = s->storedMaskCount == s->numFrames;
    // Each row starts on a whole byte: a width of 20 takes (20 + 7) / 8 = 3 bytes, the last 4 bits
    // unused.
    const size_t row = (size_t(s->width) + 7) / 8;
    const uint8_t* p = s->storedMasks;
    s->masks.assign(size_t(s->storedMaskCount), std::vector<uint8_t>(size_t(s->width) * size_t(s->height), 0));
    for (auto& m : s->masks) {
        // The leftmost pixel is the highest bit: x = 10 is read from byte 1 with a shift of 7 - 2
        // = 5.
        for (int32_t y = 0; y < s->height; ++y)
            for (int32_t x = 0; x < s->width; ++x)
                m[size_t(y) * size_t(s->width) + size_t(x)] = (p[size_t(y) * row + size_t(x) / 8] >> (7 - x % 8)) & 1;
        p += row * size_t(s->height);
    }
    s->masksBuilt = true;
}

// sprite_collision_mask: a new box and masks of a kind.
void CSprite_CollisionMask(CSprite* s, bool separate, int32_t mode, const tagQXRECT& rect, int32_t kind,
                           uint32_t tolerance)
{
    if (s->type == SPRITE_VECTOR || s->type == SPRITE_SKELETON)
        return;
    // The old masks go before the packed check, so a packed sprite leaves here with none built and
    // its stored masks are unpacked again at the next test.
    s->masks.clear();
    s->masksBuilt = false;
    if (s->Packed())
        return;
    const int32_t w = s->width, h = s->height;
    switch (mode) {
    case 0: {
        // Starts inside out with right at -1, which still being there after the scan means that no
        // pixel passed.
        tagQXRECT box{w, h, -1, -1};
        for (size_t f = 0; f < s->bitmaps.size(); ++f) {
            const FrameImage& b = s->bitmaps[f];
            // Kept apart from box because the page entry is trimmed to every pixel that is not
            // fully clear, regardless of the tolerance.
            tagQXRECT any{b.width, b.height, -1, -1};
            for (int32_t y = 0; y < b.height; ++y)
                for (int32_t x = 0; x < b.width; ++x) {
                    const uint32_t p = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
                    if (AlphaAbove(p, tolerance))
                        box = tagQXRECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                                        std::max(box.bottom, y)};
                    if (p >> 24)
                        any = tagQXRECT{std::min(any.left, x), std::min(any.top, y), std::max(any.right, x),
                                        std::max(any.bottom, y)};
                }
            // Only entries the sprite owns are changed.
            if (s->ownsPageEntries && f < s->pageEntries.size() && s->pageEntries[f]) {
                QXTPageEntry* e = s->pageEntries[f];
                // Offset and page position move by the same amount: visible columns 4 to 20 give
                // xOffset 4, width 17 and an x 4 further on.
                if (any.right >= 0) {
                    e->xOffset = int16_t(any.left);
                    e->yOffset = int16_t(any.top);
                    e->targetWidth = e->width = int16_t(any.right - any.left + 1);
                    e->targetHeight = e->height = int16_t(any.bottom - any.top + 1);
                    e->x = int16_t(e->x + any.left);
                    e->y = int16_t(e->y + any.top);
                } else {
                    // A fully clear frame keeps a 1 by 1 entry rather than an empty one.
                    e->xOffset = e->yOffset = 0;
                    e->targetWidth = e->targetHeight = 1;
                }
            }
        }
        s->bbox = box.right >= 0 ? box : tagQXRECT{};
        break;
    }
    case 1:
        s->bbox = tagQXRECT{0, 0, w - 1, h - 1};
        break;
    case 2: {
        // Pulls each edge of the requested rectangle into the frame: left -5 becomes 0, and right
        // 40 in a 32 wide sprite becomes 31.
        auto clampTo = [](int32_t v, int32_t max) { return v < 0 ? 0 : (v > max ? max : v); };
        s->bbox = tagQXRECT{clampTo(rect.left, w - 1), clampTo(rect.top, h - 1), clampTo(rect.right, w - 1),
                            clampTo(rect.bottom, h - 1)};
        break;
    }
    // Any other mode keeps the present box and still rebuilds the masks over it.
    default:
        break;
    }
    // A negative count would turn into a huge size in the cast below.
    const int32_t frames = std::max(s->numFrames, 0);
    s->masks.assign(size_t(frames), std::vector<uint8_t>(size_t(w) * size_t(h), 0));
    for (int32_t i = 0; i < frames; ++i) {
        // A frame without an image gets a null bitmap: kind 0 leaves its mask clear apart from the
        // source, while the shape kinds fill it as usual.
        const FrameImage* b = size_t(i) < s->bitmaps.size() ? &s->bitmaps[size_t(i)] : nullptr;
        // Without separate masks, later frames also take the solid pixels of mask 0, which the
        // first pass has filled. The pointer stays valid because the vector got its full size
        // before the loop.
        const std::vector<uint8_t>* source = (!separate && i > 0) ? &s->masks[0] : nullptr;
        BuildMaskOfKind(s, source, &s->masks[size_t(i)], b, kind, tolerance);
    }
    s->masksBuilt = true;
}

// Instance against instance: a solid pixel of each frame on the same room pixel.
bool Sprite_PreciseCollision(CSprite* s1, int32_t frame1, const int32_t box1[4], int32_t x1, int32_t y1, CSprite* s2,
                             float xscale1, float yscale1, float angle1, float xscale2, float yscale2, float angle2,
                             int32_t frame2, const int32_t box2[4], int32_t x2, int32_t y2)
{
    ProfileSection mark(PROF_PRECISE_COLLISION);
    if (!s1 || !s2 || s1->numFrames <= 0 || s2->numFrames <= 0)
        return false;
    // Both must be unpacked before FrameMask, which returns null for masks that are not built.
    CSprite_UnpackMasks(s1);
    CSprite_UnpackMasks(s2);
    const uint8_t* m1 = FrameMask(s1, frame1);
    const uint8_t* m2 = FrameMask(s2, frame2);
    // The boxes are left, top, right, bottom in room pixels. Only their overlap is walked, since a
    // shared pixel has to lie in both.
    const int32_t left = std::max(box1[0], box2[0]), right = std::min(box1[2], box2[2]);
    const int32_t top = std::max(box1[1], box2[1]), bottom = std::min(box1[3], box2[3]);
    if (left > right || top > bottom)
        return false;
    const bool unrotated = angle1 == 0 && angle2 == 0;
    // The common case needs whole-number shifts only: with x1 = 100 and an origin of 8, room
    // column 95 is sprite column 3.
    if (unrotated && xscale1 == 1 && yscale1 == 1 && xscale2 == 1 && yscale2 == 1) {
        for (int64_t x = left; x <= right; ++x) {
            const int64_t u1 = x - x1 + s1->xOrigin, u2 = x - x2 + s2->xOrigin;
            // Drops a whole column before its rows are walked. Sprite 2 is checked only if it has
            // a mask; without one it counts as solid over its entire box, while sprite 1 is always
            // held to its frame.
            if (u1 < 0 || u1 >= s1->width || (m2 && (u2 < 0 || u2 >= s2->width)))
                continue;
            for (int64_t y = top; y <= bottom; ++y)
                if (Solid(s1, m1, u1, y - y1 + s1->yOrigin) && (!m2 || Solid(s2, m2, u2, y - y2 + s2->yOrigin)))
                    return true;
        }
        return false;
    }
    const float qx1 = 1.0f / xscale1, qy1 = 1.0f / yscale1, qx2 = 1.0f / xscale2, qy2 = 1.0f / yscale2;
    // A mirrored axis needs one pixel of shift. At scale -1 the room pixel at -1 gives (-1 + 1) *
    // -1 = 0, the origin column; without the shift it would give 1.
    const float nx1 = qx1 < 0 ? 1.0f : 0.0f, ny1 = qy1 < 0 ? 1.0f : 0.0f;
    const float nx2 = qx2 < 0 ? 1.0f : 0.0f, ny2 = qy2 < 0 ? 1.0f : 0.0f;
    // Without rotation a sprite column depends only on x, so it is worked out once per room
    // column.
    if (unrotated) {
        for (int64_t x = left; x <= right; ++x) {
            const int64_t u1 = int64_t((float(x - x1) + nx1) * qx1 + float(s1->xOrigin));
            const int64_t u2 = int64_t((float(x - x2) + nx2) * qx2 + float(s2->xOrigin));
            if (u1 < 0 || u1 >= s1->width || (m2 && (u2 < 0 || u2 >= s2->width)))
                continue;
            for (int64_t y = top; y <= bottom; ++y) {
                const int64_t v1 = int64_t((float(y - y1) + ny1) * qy1 + float(s1->yOrigin));
                const int64_t v2 = int64_t((float(y - y2) + ny2) * qy2 + float(s2->yOrigin));
                if (Solid(s1, m1, u1, v1) && (!m2 || Solid(s2, m2, u2, v2)))
                    return true;
            }
        }
        return false;
    }
    // The same inverse turn as in MapRotated, with the sines taken once outside the loops because
    // every pixel of the overlap passes through it.
    const float a1 = -angle1 * kDegToRad, a2 = -angle2 * kDegToRad;
    const float c1 = std::cos(a1), sn1 = std::sin(a1), c2 = std::cos(a2), sn2 = std::sin(a2);
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y) {
            const float X1 = float(x - x1) + nx1, Y1 = float(y - y1) + ny1;
            const float u1 = (X1 * c1 + Y1 * sn1) * qx1 + float(s1->xOrigin);
            const float v1 = (Y1 * c1 - X1 * sn1) * qy1 + float(s1->yOrigin);
            // The first sprite decides first, so the second mapping is done only for pixels solid
            // there.
            if (!SolidF(s1, m1, u1, v1))
                continue;
            // Sprite 2 is solid over its box, and this pixel lies inside the overlap, so nothing
            // more needs testing.
            if (!m2)
                return true;
            const float X2 = float(x - x2) + nx2, Y2 = float(y - y2) + ny2;
            const float u2 = (X2 * c2 + Y2 * sn2) * qx2 + float(s2->xOrigin);
            const float v2 = (Y2 * c2 - X2 * sn2) * qy2 + float(s2->yOrigin);
            if (SolidF(s2, m2, u2, v2))
                return true;
        }
    return false;
}

// A point against the instance's frame.
bool Sprite_PointCollision(CSprite* s, int32_t frame, const int32_t*, int32_t ix, int32_t iy, int32_t px, int32_t py,
                           float xscale, float yscale, float angle)
{
    bool answer = false;
    if (!ShapeTestStart(s, &answer))
        return answer;
    // Moving the position back by half a pixel samples pixel centres, which handles mirroring too:
    // at scale -1 the pixel left of the position gives -0.5 / -1 = 0.5 and floors to the origin
    // column.
    const float ox = float(double(ix) - 0.5), oy = float(double(iy) - 0.5);
    int64_t u, v;
    if (std::fabs(angle) < 0.0001f) {
        u = int64_t(std::floor(float(s->xOrigin) + (float(px) - ox) / xscale));
        v = int64_t(std::floor(float(s->yOrigin) + (float(py) - oy) / yscale));
    } else {
        MapRotated(s, float(px) - ox, float(py) - oy, xscale, yscale, angle, &u, &v);
    }
    return Solid(s, FrameMask(s, frame), u, v);
}

namespace {
// The rectangle and ellipse tests over the overlap of the instance box and q.
bool AreaCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, const int32_t q[4],
                   float xscale, float yscale, float angle, bool ellipse)
{
    bool answer = false;
    if (!ShapeTestStart(s, &answer))
        return answer;
    // The area must come with its edges in order; a reversed one has an empty overlap and never
    // hits.
    const int32_t left = std::max(box[0], q[0]), right = std::min(box[2], q[2]);
    const int32_t top = std::max(box[1], q[1]), bottom = std::min(box[3], q[3]);
    if (left > right || top > bottom)
        return false;
    const uint8_t* mask = FrameMask(s, frame);
    // Centre and radii in 64 bits: a rectangle from one end of the int32 range to the other is
    // wider than the range.
    const float cx = float((int64_t(q[0]) + q[2]) / 2), rx = float((int64_t(q[2]) - q[0]) / 2);
    const float cy = float((int64_t(q[1]) + q[3]) / 2), ry = float((int64_t(q[3]) - q[1]) / 2);
    // Squared distance from the centre in units of the radii, 1 on the outline. A radius of 0
    // gives NaN or infinity, which the negated tests below reject, so such an ellipse hits
    // nothing.
    auto distance = [&](int64_t x, int64_t y) {
        const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
        return dx * dx + dy * dy;
    };
    const bool plain = xscale == 1 && yscale == 1 && std::fabs(angle) < 0.0001f;
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y) {
            int64_t u, v;
            if (plain && ellipse) {
                // The rounded distance decides here, so 1.4 still counts as inside; the scaled and
                // rotated case compares the exact value with 1.
                if (!(std::nearbyint(distance(x, y)) <= 1))
                    continue;
                u = x - ix + s->xOrigin;
                v = y - iy + s->yOrigin;
            } else if (plain) {
                // The half pixel falls away in the cast: x = 105 with ix = 100 and origin 0 gives
                // 5.5, then column 5.
                u = int64_t(double(x) - (double(ix) - 0.5) + s->xOrigin);
                v = int64_t(double(y) - (double(iy) - 0.5) + s->yOrigin);
            } else {
                if (ellipse && !(distance(x, y) <= 1))
                    continue;
                MapRotated(s, float(double(x) - (double(ix) - 0.5)), float(double(y) - (double(iy) - 0.5)), xscale,
                           yscale, angle, &u, &v);
            }
            if (Solid(s, mask, u, v))
                return true;
        }
    return false;
}
}  // namespace

// A rectangle against the instance's frame.
bool Sprite_RectangleCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, int32_t l,
                               int32_t t, int32_t r, int32_t b, float xscale, float yscale, float angle)
{
    // Packed in the same order as the instance box, so both can be overlapped index by index.
    const int32_t q[4] = {l, t, r, b};
    return AreaCollision(s, frame, box, ix, iy, q, xscale, yscale, angle, false);
}

// The ellipse inscribed in a rectangle against the instance's frame.
bool Sprite_EllipseCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, int32_t l,
                             int32_t t, int32_t r, int32_t b, float xscale, float yscale, float angle)
{
    const int32_t q[4] = {l, t, r, b};
    return AreaCollision(s, frame, box, ix, iy, q, xscale, yscale, angle, true);
}

// A segment against the instance's frame.
bool Sprite_LineCollision(CSprite* s, int32_t frame, const int32_t box[4], int32_t ix, int32_t iy, int32_t x1,
                          int32_t y1, int32_t x2, int32_t y2, float xscale, float yscale, float angle)
{
    bool answer = false;
    if (!ShapeTestStart(s, &answer))
        return answer;
    // A level or upright segment is a rectangle one pixel thick. The ends are sorted because that
    // test needs ordered edges, and taking this case out first keeps both divisors below from
    // being zero.
    if (x1 == x2 || y1 == y2)
        return Sprite_RectangleCollision(s, frame, box, ix, iy, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                         std::max(y1, y2), xscale, yscale, angle);
    const uint8_t* mask = FrameMask(s, frame);
    const double ox = double(ix) - 0.5, oy = double(iy) - 0.5;
    auto hit = [&](double X, double Y) {
        int64_t u, v;
        MapRotated(s, float(X), float(Y), xscale, yscale, angle, &u, &v);
        return Solid(s, mask, u, v);
    };
    // Steps along the longer axis so that no row or column is skipped: from (0, 0) to (3, 10) it
    // visits rows, and row 5 samples x = 1.5. The differences are taken in 64 bits since they can
    // exceed the int32 range.
    if (std::abs(int64_t(x2) - x1) < std::abs(int64_t(y2) - y1)) {
        int32_t xa = x1, ya = y1, xb = x2, yb = y2;
        // The loop counts upwards, so the ends are swapped as pairs, which leaves the slope
        // unchanged.
        if (ya > yb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        // Only the stepped axis is clipped to the box; positions off the frame on the other axis
        // are turned down by Solid.
        for (int64_t y = std::max(box[1], ya); y <= std::min(box[3], yb); ++y)
            if (hit(double(y - ya) * (double(xb) - xa) / (double(yb) - ya) + xa - ox, double(y) - oy))
                return true;
    } else {
        int32_t xa = x1, ya = y1, xb = x2, yb = y2;
        if (xa > xb) {
            std::swap(xa, xb);
            std::swap(ya, yb);
        }
        // The same walk with the axes exchanged; it also takes segments at exactly 45 degrees.
        for (int64_t x = std::max(box[0], xa); x <= std::min(box[2], xb); ++x)
            if (hit(double(x) - ox, double(x - xa) * (double(yb) - ya) / (double(xb) - xa) + ya - oy))
                return true;
    }
    return false;
}
