// assets/skeleton_collision.cpp: the bounds of an instance's skeleton (its box, the polygons of
// its bounding-box attachments) and the collision tests the instance code asks of skeletons:
// point, line, rectangle, ellipse, another instance's sprite mask and another skeleton. Every
// test first poses the skeleton for the instance's frame, position, scale and angle (without
// the instance, so no other event 58).
#include "assets/skeleton_sprite.h"

#include "assets/sprite.h"
#include "core/value_convert.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegToRad = 0.017453292f;

// The whole pixels from max(a, b) to min(c, d), both ends included (an empty range for NaN).
bool PixelRange(float a, float b, float c, float d, int32_t* from, int32_t* to)
{
    const float lo = std::max(a, b), hi = std::min(c, d);
    // Ranges that only touch still overlap: 5 to 9 against 9 to 12 gives the single pixel 9.
    if (!(lo <= hi))
        return false;
    *from = Value_DoubleToInt32(lo), *to = Value_DoubleToInt32(hi);
    return true;
}
}  // namespace

// Gives the box of the current pose without posing anew. It needs polygons from an earlier bounds
// update and leaves the outputs alone when it returns false.
bool CSkeletonInstance::GetMinMax(float* minX, float* minY, float* maxX, float* maxY)
{
    if (!skeleton_ || bounds_.polygons.empty())
        return false;
    // The bone matrices come first, because the polygon points are worked out from them.
    skeleton_->UpdateWorldTransform();
    bounds_.Update(*skeleton_, true);
    *minX = bounds_.minX, *minY = bounds_.minY, *maxX = bounds_.maxX, *maxY = bounds_.maxY;
    return true;
}

int32_t CSkeletonInstance::GetNumBounds()
{
    if (!skeleton_)
        return 0;
    // The count depends on which attachments the slots hold and not on where the bones are, so the
    // world transform need not be refreshed here.
    bounds_.Update(*skeleton_, true);
    return int32_t(bounds_.polygons.size());
}

// Copies out one polygon's name and points; either output may be null. The index refers to the
// polygon list, which follows the order of the slots.
bool CSkeletonInstance::GetBounds(int32_t index, std::string* name, std::vector<float>* points)
{
    if (!skeleton_ || index < 0 || size_t(index) >= bounds_.polygons.size())
        return false;
    if (name)
        *name = bounds_.polygons[size_t(index)].box->name;
    skeleton_->UpdateWorldTransform();
    bounds_.Update(*skeleton_, true);
    // Checked again because the update has rebuilt the list, and the slots may hold fewer bounding
    // boxes than when it was last built.
    if (size_t(index) >= bounds_.polygons.size())
        return false;
    if (points)
        *points = bounds_.polygons[size_t(index)].vertices;
    return true;
}

bool CSkeletonInstance::GetBoundingBox(int32_t out[4], int32_t frame, float x, float y, float xs, float ys, float angle)
{
    if (!skeleton_ || bounds_.polygons.empty())
        return false;
    // The box is read only after this call, so that it belongs to the frame, place, scale and
    // angle passed in.
    Update(frame, nullptr, x, y, xs, ys, angle);
    out[0] = Value_DoubleToInt32(bounds_.minX + 0.5f), out[1] = Value_DoubleToInt32(bounds_.minY + 0.5f);
    out[2] = Value_DoubleToInt32(bounds_.maxX + 0.5f), out[3] = Value_DoubleToInt32(bounds_.maxY + 0.5f);
    return true;
}

// Tests the point against the polygons themselves. ContainsPoint returns the attachment that was
// hit, and only whether there is one matters here.
bool CSkeletonInstance::PointCollision(int32_t frame, float x, float y, float xs, float ys, float angle, float px,
                                       float py)
{
    Update(frame, nullptr, x, y, xs, ys, angle);
    return bounds_.ContainsPoint(px, py) != nullptr;
}

// A hit means that the segment meets a side of some polygon. A segment lying wholly inside a
// polygon meets none and gives false.
bool CSkeletonInstance::LineCollision(int32_t frame, float x, float y, float xs, float ys, float angle, float x1,
                                      float y1, float x2, float y2)
{
    Update(frame, nullptr, x, y, xs, ys, angle);
    return bounds_.IntersectsSegment(x1, y1, x2, y2) != nullptr;
}

bool CSkeletonInstance::RectangleCollision(int32_t frame, float x, float y, float xs, float ys, float angle, float x1,
                                           float y1, float x2, float y2)
{
    Update(frame, nullptr, x, y, xs, ys, angle);
    // The diagonal, then the four sides; then a rectangle wholly inside a polygon, or a polygon
    // wholly inside the rectangle, which no segment crosses.
    const float segments[5][4] = {
        {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
    for (const auto& s : segments)
        if (bounds_.IntersectsSegment(s[0], s[1], s[2], s[3]))
            return true;
    // One corner is enough: when no side of the rectangle meets a polygon's side, its corners are
    // all inside that polygon or all outside it.
    if (bounds_.ContainsPoint(x1, y1))
        return true;
    // The corners may come in either order, so they are sorted before the range test.
    const float l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
    // The first point stands for the whole polygon, again because no sides cross. It exists, as
    // SkelBounds::Update keeps no polygon without points.
    for (const SkelBounds::Polygon& p : bounds_.polygons)
        if (p.vertices[0] >= l && p.vertices[0] <= r && p.vertices[1] >= t && p.vertices[1] <= b)
            return true;
    return false;
}

// Scans the whole pixels shared by the ellipse's box and the skeleton's box. A pixel counts when
// it lies in the ellipse, falls within the skeleton's box once turned back and is inside a
// polygon; the first such pixel ends the scan.
bool CSkeletonInstance::EllipseCollision(int32_t frame, const int32_t box[4], float x, float y, float xs, float ys,
                                         float angle)
{
    Update(frame, nullptr, x, y, xs, ys, angle);
    if (bounds_.polygons.empty())
        return false;
    // In 64 bits: a box reaching both ends of the int32 range has a width beyond it.
    const int64_t l = box[0], t = box[1], r = box[2], b = box[3];
    // Integer centre and radii: the box 10, 20, 30, 40 gives the centre (20, 30) and radii of 10.
    // Odd widths round down, so 0 to 5 has centre 2 and radius 2.
    const int64_t cx = (l + r) / 2, rx = (r - l) / 2, cy = (t + b) / 2, ry = (b - t) / 2;
    const float mnx = bounds_.minX, mny = bounds_.minY, mxx = bounds_.maxX, mxy = bounds_.maxY;
    const float dx = x - mnx, dy = y - mny;
    int32_t i0, i1, j0, j1;
    if (!PixelRange(float(l), mnx, float(r), mxx, &i0, &i1) || !PixelRange(float(t), mny, float(b), mxy, &j0, &j1))
        return false;
    const bool plain = xs == 1 && ys == 1 && std::fabs(angle) < 0.0001f;
    // The angle is negated to undo the instance's rotation when a pixel is mapped back.
    const float a = -angle * kDegToRad, sn = std::sin(a), cs = std::cos(a);
    // x - dx is the left edge of the bounds, so ox and oy stand for their top-left corner less
    // half a pixel.
    const int32_t ox = Value_DoubleToInt32(x - 0.5f - dx), oy = Value_DoubleToInt32(y - 0.5f - dy);
    // A squared axis term; a radius of 0 keeps only the centre line on that axis.
    auto term = [](int64_t d, int64_t radius) {
        // Off the centre line the value 2 is enough to exceed the limit of 1 by itself, and a zero
        // radius is never divided by.
        return radius != 0 ? double(d) * double(d) / (double(radius) * double(radius)) : (d == 0 ? 0.0 : 2.0);
    };
    // The counters are 64-bit so that a range ending at the largest int32_t can still be stepped
    // past; a 32-bit counter would overflow there.
    for (int64_t j = j0; j <= j1; ++j)
        for (int64_t i = i0; i <= i1; ++i) {
            // With centre (20, 30) and radii of 10, pixel (26, 37) gives 0.36 + 0.49 = 0.85 and
            // stays, while (26, 39) gives 0.36 + 0.81 = 1.17 and is skipped.
            if (term(i - cx, rx) + term(j - cy, ry) > 1)
                continue;
            float u, v;
            if (plain) {
                u = float(i - ox), v = float(j - oy);
            } else {
                // Turns the pixel back about (x, y), divides out the scale and measures from the
                // corner of the bounds.
                u = std::floor(((float(j) - y) * sn + (float(i) - x) * cs) / xs + dx);
                v = std::floor(((float(j) - y) * cs - (float(i) - x) * sn) / ys + dy);
            }
            // Written as a negated test so that the infinities and NaN from a scale of 0 are
            // skipped as well.
            if (!(u >= 0 && u < mxx - mnx && v >= 0 && v < mxy - mny))
                continue;
            if (bounds_.ContainsPoint(float(i), float(j)))
                return true;
        }
    return false;
}

// Maps each pixel of the overlap back into the other sprite's image, looks it up in the mask and
// tests the polygons only for solid pixels.
bool CSkeletonInstance::SpriteCollision(int32_t frame, CSprite* sprite, const int32_t box[4], int32_t otherFrame,
                                        float x, float y, float xs, float ys, float angle, float ox, float oy,
                                        float oxs, float oys, float oangle)
{
    Update(frame, nullptr, x, y, xs, ys, angle);
    if (!sprite || sprite->numFrames <= 0 || bounds_.polygons.empty())
        return false;
    // This must come before the masks are counted and read below.
    CSprite_UnpackMasks(sprite);
    const int32_t masks = int32_t(sprite->masks.size());
    const uint8_t* mask = nullptr;
    if (sprite->masksBuilt && masks > 0) {
        // Frames wrap in both directions: with 4 masks, frame 5 uses mask 1, and frame -1 gives
        // the remainder -1 and so mask 3.
        int32_t f = otherFrame % masks;
        if (f < 0)
            f += masks;
        mask = sprite->masks[size_t(f)].data();
    }
    int32_t i0, i1, j0, j1;
    if (!PixelRange(float(box[0]), bounds_.minX, float(box[2]), bounds_.maxX, &i0, &i1) ||
        !PixelRange(float(box[1]), bounds_.minY, float(box[3]), bounds_.maxY, &j0, &j1))
        return false;
    // The other instance's angle is negated, as the loop goes from room pixels back to its image.
    const float a = -oangle * kDegToRad, sn = std::sin(a), cs = std::cos(a);
    for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i) {
            // With no rotation, an origin of 8, a scale of 2 and the instance at 100, pixel 110
            // maps to 8 + 10 / 2 = 13.
            const float fx = float(sprite->xOrigin) + ((float(j) - oy) * sn + (float(i) - ox) * cs) / oxs;
            const float fy = float(sprite->yOrigin) + ((float(j) - oy) * cs - (float(i) - ox) * sn) / oys;
            // Tested as floats first, so NaN and huge values never reach the integer conversion.
            // The lower limit is -1 because truncation takes -0.5 to 0.
            if (!(fx > -1 && fx < float(sprite->width) && fy > -1 && fy < float(sprite->height)))
                continue;
            const int32_t sx = int32_t(fx), sy = int32_t(fy);  // truncated, as the mask rows are
            if (sx < 0 || sy < 0 || sx >= sprite->width || sy >= sprite->height)
                continue;
            // Without a mask the sprite's whole rectangle counts as solid.
            if (mask && !mask[size_t(sy) * size_t(sprite->width) + size_t(sx)])
                continue;
            if (bounds_.ContainsPoint(float(i), float(j)))
                return true;
        }
    return false;
}

// Poses both skeletons and compares their polygons directly, with no pixel scan.
bool CSkeletonInstance::SkeletonCollision(int32_t frame, CSkeletonInstance* other, int32_t otherFrame, float x,
                                          float y, float xs, float ys, float angle, float ox, float oy, float oxs,
                                          float oys, float oangle)
{
    Update(frame, nullptr, x, y, xs, ys, angle);
    if (!other)
        return false;
    other->Update(otherFrame, nullptr, ox, oy, oxs, oys, oangle);
    // Every edge of the other's polygons against these polygons; then a polygon of either
    // wholly inside one of the other's, which no edge crosses.
    for (const SkelBounds::Polygon& p : other->bounds_.polygons) {
        const size_t n = p.vertices.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            // The last point joins back to the first: with 4 points, k = 3 pairs with m = 0.
            const size_t m = (k + 1) % n;
            if (bounds_.IntersectsSegment(p.vertices[k * 2], p.vertices[k * 2 + 1], p.vertices[m * 2],
                                          p.vertices[m * 2 + 1]))
                return true;
        }
        // None of this polygon's edges crossed, so its first point tells whether it lies wholly
        // inside.
        if (n > 0 && bounds_.ContainsPoint(p.vertices[0], p.vertices[1]))
            return true;
    }
    for (const SkelBounds::Polygon& p : bounds_.polygons)
        if (other->bounds_.ContainsPoint(p.vertices[0], p.vertices[1]))
            return true;
    return false;
}
