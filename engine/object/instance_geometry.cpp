// object/instance_geometry.cpp: bounding boxes, oriented boxes and the point, rectangle,
// ellipse, line and instance collision tests of instances (instances with skeleton sprites
// collide by their skeleton's bounding polygons and take their box from the skeleton's
// bounds); physics bodies from objects.
#include "object/instance.h"
#include "core/value_convert.h"

#include "core/error.h"
#include "io/profiler.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/physics_services.h"
#include "assets/skeleton_sprite.h"
#include "assets/sprite.h"
#include "object/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
enum { L = 0, T = 1, R = 2, B = 3 };

// A box edge as an integer: a position beyond the int32 range stops at its end (NaN gives 0),
// so a box never wraps round to span the room.
int32_t Edge(double v)
{
    if (std::isnan(v))
        return 0;
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

// Nearest integer, ties to even, saturated like a box edge (positions and shapes may be huge or
// NaN: a shape's far edge never wraps round to the other side of the room).
int32_t N(double v) { return Edge(std::nearbyint(v)); }

// Box rounding: truncation with fast collisions and without nearest-integer boxes, else the
// nearest integer; saturated at the ends of the range.
int32_t Q(double v)
{
    if (g_ObjectSettings.fastCollisions && !g_ObjectSettings.nearestBBox)
        return Edge(v);
    return Edge(std::nearbyint(v));
}

// The last pixel of a box whose end (one past it) is given, kept within the range.
int32_t LastBefore(int32_t end) { return end == INT32_MIN ? INT32_MIN : end - 1; }

// The sprite whose mask the instance uses, or null.
CSprite* MaskSprite(const CInstance* i)
{
    return Sprite_Get(i->i_maskindex >= 0 ? i->i_maskindex : i->i_spriteindex);
}

// Mask rectangle relative to the origin, scaled: l, r, t, b.
void MaskEdges(const CInstance* i, const CSprite* s, double e[4])
{
    e[0] = (double(std::min(s->bbox.left, s->bbox.right)) - s->xOrigin) * i->i_imagescalex;
    e[1] = (double(std::max(s->bbox.left, s->bbox.right)) - s->xOrigin + 1) * i->i_imagescalex;
    e[2] = (double(std::min(s->bbox.top, s->bbox.bottom)) - s->yOrigin) * i->i_imagescaley;
    e[3] = (double(std::max(s->bbox.top, s->bbox.bottom)) - s->yOrigin + 1) * i->i_imagescaley;
}

// The instance's skeleton state (made for a skeleton sprite), or null.
CSkeletonInstance* Skeleton(CInstance* i) { return static_cast<CSkeletonInstance*>(CInstance::GetSkeleton(i)); }

// Takes the box of an instance with a skeleton from its skeleton posed for its frame,
// position, scale and angle (the skeleton's events go to the instance meanwhile); false (box
// untouched) when it has no skeleton or its bounds hold no polygon.
bool SkeletonBox(CInstance* i)
{
    CSkeletonInstance* state = Skeleton(i);
    if (!state)
        return false;
    CInstance* previous = g_CollisionInstance;
    g_CollisionInstance = i;
    int32_t box[4];
    const bool boxed = state->GetBoundingBox(box, Value_DoubleToInt32(i->i_imageindex), i->i_x, i->i_y,
                                             i->i_imagescalex, i->i_imagescaley, i->i_imageangle);
    g_CollisionInstance = previous;
    if (!boxed)
        return false;
    std::copy(box, box + 4, i->i_bbox);
    i->i_bboxdirty = 0;
    i->i_precise = 1;
    return true;
}

// Before a test: a skeleton instance takes its box from its posed skeleton; then a dirty box is
// recomputed. The skeleton state, or null.
CSkeletonInstance* Prepare(CInstance* i)
{
    SkeletonBox(i);
    if (i->i_bboxdirty)
        CInstance::ComputeBoundingBox(i, true);
    return Skeleton(i);
}

// Whether the boxes of two instances overlap (touching boxes do).
bool BoxesOverlap(const CInstance* a, const CInstance* b)
{
    return !(a->i_bbox[R] < b->i_bbox[L] || b->i_bbox[R] < a->i_bbox[L] || a->i_bbox[B] < b->i_bbox[T] ||
             b->i_bbox[B] < a->i_bbox[T]);
}

// Projects four corners on an axis (single precision).
void Project(const double c[4][2], double ax, double ay, float* lo, float* hi)
{
    *lo = *hi = float(c[0][0] * ax + c[0][1] * ay);
    for (int k = 1; k < 4; k++) {
        const float p = float(c[k][0] * ax + c[k][1] * ay);
        *lo = std::min(*lo, p);
        *hi = std::max(*hi, p);
    }
}

// Unit normal of the edge from p to q.
bool Normal(const double* p, const double* q, double* ax, double* ay)
{
    const double dx = q[0] - p[0], dy = q[1] - p[1];
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        return false;
    *ax = -dy / len;
    *ay = dx / len;
    return true;
}

// Whether the box stage rejects a rectangle.
bool BoxRejects(const CInstance* i, double x1, double y1, double x2, double y2)
{
    return std::min(x1, x2) >= double(i->i_bbox[R]) + 1 || std::max(x1, x2) < i->i_bbox[L] ||
           std::min(y1, y2) >= double(i->i_bbox[B]) + 1 || std::max(y1, y2) < i->i_bbox[T];
}

// The box from the mask sprite, scale, angle and position.
void SpriteBox(CInstance* i)
{
    const CSprite* s = MaskSprite(i);
    const double x = i->i_x, y = i->i_y;
    if (!s) {
        i->i_bbox[L] = i->i_bbox[R] = Edge(x);
        i->i_bbox[T] = i->i_bbox[B] = Edge(y);
        i->i_precise = 0;
    } else if (i->i_imageangle != 0) {
        double e[4];
        MaskEdges(i, s, e);
        const double l = e[0], r = e[1], t = e[2], b = e[3];
        const double th = double(i->i_imageangle) * 0.017453292519943295;
        const double c = std::cos(th), sn = std::sin(th);
        i->i_bbox[L] = Q(x + std::min(c * l, c * r) + std::min(sn * t, sn * b));
        i->i_bbox[R] = LastBefore(Q(x + std::max(c * l, c * r) + std::max(sn * t, sn * b)));
        i->i_bbox[T] = Q(y + std::min(c * t, c * b) - std::max(sn * l, sn * r));
        i->i_bbox[B] = LastBefore(Q(y + std::max(c * t, c * b) - std::min(sn * l, sn * r)));
        i->i_precise = s->Precise();
    } else {
        // The sprite's box and origin are subtracted as doubles: either may be at an end of
        // the int32 range.
        int32_t left = Q((double(s->bbox.left) - s->xOrigin) * i->i_imagescalex + x);
        int32_t rightEnd = Q((double(s->bbox.right) - s->bbox.left + 1) * i->i_imagescalex + left);
        if (rightEnd < left)
            std::swap(left, rightEnd);
        int32_t top = Q((double(s->bbox.top) - s->yOrigin) * i->i_imagescaley + y);
        int32_t bottomEnd = Q((double(s->bbox.bottom) - s->bbox.top + 1) * i->i_imagescaley + top);
        if (bottomEnd < top)
            std::swap(top, bottomEnd);
        i->i_bbox[L] = left;
        i->i_bbox[R] = LastBefore(rightEnd);
        i->i_bbox[T] = top;
        i->i_bbox[B] = LastBefore(bottomEnd);
        i->i_precise = s->Precise();
    }
}
}  // namespace

CInstance* g_CollisionInstance = nullptr;

// Recomputes i_bbox from the skeleton's bounds, else from the mask sprite, scale, angle and
// position.
void CInstance::ComputeBoundingBox(CInstance* i, bool updateSpatial)
{
    ProfileSection mark(PROF_COMPUTE_BOUNDING_BOX);
    if (!SkeletonBox(i))
        SpriteBox(i);
    i->i_bboxdirty = 0;
    if (updateSpatial)
        Spatial_UpdateInstance(i);
}

// Corners of the rotated mask rectangle (the mask sprite must exist).
void CInstance::GetOrientedBox(CInstance* i, double corners[4][2])
{
    const CSprite* s = MaskSprite(i);
    double e[4] = {0, 0, 0, 0};
    if (s)
        MaskEdges(i, s, e);
    const double phi = -double(i->i_imageangle) * 0.017453292519943295;
    const double c = std::cos(phi), sn = std::sin(phi);
    const double xy[4][2] = {{e[0], e[2]}, {e[1], e[2]}, {e[1], e[3]}, {e[0], e[3]}};
    for (int k = 0; k < 4; k++) {
        corners[k][0] = N(i->i_x + c * xy[k][0] - sn * xy[k][1]);
        corners[k][1] = N(i->i_y + sn * xy[k][0] + c * xy[k][1]);
    }
}

// Separating-axis test of two oriented boxes.
bool OrientedBox_Overlap(const double a[4][2], const double b[4][2])
{
    const double(*boxes[2])[2] = {a, b};
    for (const auto* box : boxes) {
        for (int e = 0; e < 2; e++) {
            double ax, ay;
            if (!Normal(box[e], box[e + 1], &ax, &ay))
                continue;
            float alo, ahi, blo, bhi;
            Project(a, ax, ay, &alo, &ahi);
            Project(b, ax, ay, &blo, &bhi);
            if (!(ahi > blo && alo < bhi))
                return false;
        }
    }
    return true;
}

// Separating-axis test of an oriented box and a segment.
bool OrientedBox_OverlapRect(const double a[4][2], double px, double py, double qx, double qy)
{
    const double seg[2][2] = {{px, py}, {qx, qy}};
    double axes[3][2];
    int n = 0;
    for (int e = 0; e < 2; e++)
        if (Normal(a[e], a[e + 1], &axes[n][0], &axes[n][1]))
            n++;
    if (Normal(seg[0], seg[1], &axes[n][0], &axes[n][1]))
        n++;
    for (int k = 0; k < n; k++) {
        float alo, ahi;
        Project(a, axes[k][0], axes[k][1], &alo, &ahi);
        const float s0 = float(px * axes[k][0] + py * axes[k][1]);
        const float s1 = float(qx * axes[k][0] + qy * axes[k][1]);
        if (!(ahi > std::min(s0, s1) && alo < std::max(s0, s1)))
            return false;
    }
    return true;
}

// Point test.
bool CInstance::CollisionPoint(CInstance* i, bool precise, float px, float py)
{
    CSkeletonInstance* skeleton = Prepare(i);
    if (px >= double(i->i_bbox[R]) + 1 || px < i->i_bbox[L] || py >= double(i->i_bbox[B]) + 1 || py < i->i_bbox[T] ||
        i->i_marked)
        return false;
    CSprite* s = MaskSprite(i);
    if (!s || s->numFrames <= 0)
        return false;
    if (!precise || !s->Precise())
        return true;
    if (skeleton)
        return skeleton->PointCollision(Value_DoubleToInt32(i->i_imageindex), i->i_x, i->i_y, i->i_imagescalex,
                                        i->i_imagescaley, i->i_imageangle, px, py);
    return Sprite_PointCollision(s, Value_DoubleToInt32(i->i_imageindex), i->i_bbox, N(i->i_x), N(i->i_y), N(px), N(py),
                                 i->i_imagescalex, i->i_imagescaley, i->i_imageangle);
}

// Rectangle test.
bool CInstance::CollisionRectangle(CInstance* i, bool precise, float x1, float y1, float x2, float y2)
{
    CSkeletonInstance* skeleton = Prepare(i);
    if (BoxRejects(i, x1, y1, x2, y2) || i->i_marked)
        return false;
    if (!precise || !i->i_precise)
        return true;
    CSprite* s = MaskSprite(i);
    if (!s || s->numFrames <= 0)
        return false;
    if (skeleton)
        return skeleton->RectangleCollision(Value_DoubleToInt32(i->i_imageindex), i->i_x, i->i_y, i->i_imagescalex,
                                            i->i_imagescaley, i->i_imageangle, float(N(std::min(x1, x2))),
                                            float(N(std::min(y1, y2))), float(N(std::max(x1, x2))),
                                            float(N(std::max(y1, y2))));
    return Sprite_RectangleCollision(s, Value_DoubleToInt32(i->i_imageindex), i->i_bbox, N(i->i_x), N(i->i_y),
                                     N(std::min(x1, x2)), N(std::min(y1, y2)), N(std::max(x1, x2)),
                                     N(std::max(y1, y2)), i->i_imagescalex, i->i_imagescaley, i->i_imageangle);
}

// Ellipse (inscribed in the rectangle) test.
bool CInstance::CollisionEllipse(CInstance* i, bool precise, float x1, float y1, float x2, float y2)
{
    CSkeletonInstance* skeleton = Prepare(i);
    if (BoxRejects(i, x1, y1, x2, y2) || i->i_marked)
        return false;
    if (N(x1) == N(x2) || N(y1) == N(y2))
        return CollisionRectangle(i, precise, x1, y1, x2, y2);
    const int32_t rl = N(std::min(x1, x2)), rt = N(std::min(y1, y2));
    const int32_t rr = N(std::max(x1, x2)), rb = N(std::max(y1, y2));
    const double cx = (double(x1) + x2) * 0.5, cy = (double(y1) + y2) * 0.5;
    bool overlap = (cx >= i->i_bbox[L] && cx <= i->i_bbox[R]) || (cy >= i->i_bbox[T] && cy <= i->i_bbox[B]);
    if (!overlap) {
        // Whole halves as the integer forms give them, computed in 64 bits (edges at both ends
        // of the int32 range span more than it).
        const double C = double((int64_t(rl) + rr) / 2), H = double((int64_t(rr) - rl) / 2);
        const double D = double((int64_t(rt) + rb) / 2), V = double((int64_t(rb) - rt) / 2);
        const int32_t xs[2] = {i->i_bbox[L], i->i_bbox[R]}, ys[2] = {i->i_bbox[T], i->i_bbox[B]};
        for (int a = 0; a < 2 && !overlap; a++)
            for (int b = 0; b < 2 && !overlap; b++) {
                const double u = (xs[a] - C) / H, v = (ys[b] - D) / V;
                overlap = u * u + v * v <= 1;
            }
    }
    if (!overlap)
        return false;
    if (!precise || !i->i_precise)
        return true;
    if (skeleton) {
        const int32_t ellipse[4] = {rl, rt, rr, rb};
        return skeleton->EllipseCollision(Value_DoubleToInt32(i->i_imageindex), ellipse, i->i_x, i->i_y,
                                          i->i_imagescalex, i->i_imagescaley, i->i_imageangle);
    }
    CSprite* s = MaskSprite(i);
    if (!s || s->numFrames <= 0)
        return false;
    return Sprite_EllipseCollision(s, Value_DoubleToInt32(i->i_imageindex), i->i_bbox, N(i->i_x), N(i->i_y), rl, rt, rr, rb,
                                   i->i_imagescalex, i->i_imagescaley, i->i_imageangle);
}

// Line test: clipped to the box's x range, then the vertical test.
bool CInstance::CollisionLine(CInstance* i, bool precise, float x1, float y1, float x2, float y2)
{
    CSkeletonInstance* skeleton = Prepare(i);
    if (BoxRejects(i, x1, y1, x2, y2) || i->i_marked)
        return false;
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (x2 <= x1) {  // A is the endpoint with the smaller x (the second when equal)
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    double slope = (by + 1 - ay) / (bx + 1 - ax);
    const double left = i->i_bbox[L], right = i->i_bbox[R];
    if (ax < left) {
        ay += (left - ax) * slope;
        ax = left;
    }
    if (bx > right + 1) {
        slope = (by + 1 - ay) / (bx + 1 - ax);
        by += (right + 1 - bx) * slope;
        bx = right + 1;
    }
    if ((ay < i->i_bbox[T] && by < i->i_bbox[T]) || (ay >= double(i->i_bbox[B]) + 1 && by >= double(i->i_bbox[B]) + 1))
        return false;
    CSprite* s = MaskSprite(i);
    if (!s || s->numFrames <= 0)
        return false;
    // A skeleton's shape is its polygons: the sprite's own rectangle says nothing about it.
    if (!skeleton && (s->Precise() || s->RotatedRect())) {
        double box[4][2];
        GetOrientedBox(i, box);
        if (!OrientedBox_OverlapRect(box, ax, ay, bx, by))
            return false;
    }
    if (!precise || !i->i_precise)
        return true;
    if (skeleton)
        return skeleton->LineCollision(Value_DoubleToInt32(i->i_imageindex), i->i_x, i->i_y, i->i_imagescalex,
                                       i->i_imagescaley, i->i_imageangle, float(N(ax)), float(N(ay)), float(N(bx)),
                                       float(N(by)));
    return Sprite_LineCollision(s, Value_DoubleToInt32(i->i_imageindex), i->i_bbox, N(i->i_x), N(i->i_y), N(ax), N(ay), N(bx),
                                N(by), i->i_imagescalex, i->i_imagescaley, i->i_imageangle);
}

// Instance against instance.
bool CInstance::CollisionInstance(CInstance* a, CInstance* b, bool precise)
{
    ProfileSection mark(PROF_COLLISION_INSTANCE);
    if (a == b || a->i_marked || b->i_marked)
        return false;
    if (Skeleton(a))
        return CollisionSkeleton(a, b, precise);
    if (Skeleton(b))
        return CollisionSkeleton(b, a, precise);
    Prepare(a);
    Prepare(b);
    if (!BoxesOverlap(a, b))
        return false;
    CSprite* sa = MaskSprite(a);
    CSprite* sb = MaskSprite(b);
    if (!sa || !sb || sa->numFrames <= 0 || sb->numFrames <= 0)
        return false;
    const bool shapedA = sa->Precise() || sa->RotatedRect();
    const bool shapedB = sb->Precise() || sb->RotatedRect();
    if (!shapedA && !shapedB)
        return true;
    double boxA[4][2], boxB[4][2];
    GetOrientedBox(a, boxA);
    GetOrientedBox(b, boxB);
    if (!OrientedBox_Overlap(boxA, boxB))
        return false;
    if (!precise || (!sa->Precise() && !sb->Precise()))
        return true;
    return Sprite_PreciseCollision(sa, Value_DoubleToInt32(a->i_imageindex), a->i_bbox, Q(a->i_x), Q(a->i_y), sb,
                                   a->i_imagescalex, a->i_imagescaley, a->i_imageangle, b->i_imagescalex,
                                   b->i_imagescaley, b->i_imageangle, Value_DoubleToInt32(b->i_imageindex), b->i_bbox,
                                   Q(b->i_x), Q(b->i_y));
}

// Instance a (with a skeleton) against instance b: b's skeleton or b's sprite mask.
bool CInstance::CollisionSkeleton(CInstance* a, CInstance* b, bool precise)
{
    CSkeletonInstance* sa = Prepare(a);
    CSkeletonInstance* sb = Prepare(b);
    if (!BoxesOverlap(a, b))
        return false;
    CSprite* mb = MaskSprite(b);
    if (!mb)
        return false;
    if (mb->numFrames == 0 || !precise)
        return mb->numFrames != 0;
    const CSprite* own = Sprite_Get(a->i_spriteindex);
    if (!(own && own->Precise()) && !mb->Precise())
        return true;
    if (!sa)
        return false;
    const int32_t frame = Value_DoubleToInt32(a->i_imageindex), otherFrame = Value_DoubleToInt32(b->i_imageindex);
    if (sb)
        return sa->SkeletonCollision(frame, sb, otherFrame, a->i_x, a->i_y, a->i_imagescalex, a->i_imagescaley,
                                     a->i_imageangle, b->i_x, b->i_y, b->i_imagescalex, b->i_imagescaley,
                                     b->i_imageangle);
    return sa->SpriteCollision(frame, mb, b->i_bbox, otherFrame, a->i_x, a->i_y, a->i_imagescalex, a->i_imagescaley,
                               a->i_imageangle, b->i_x, b->i_y, b->i_imagescalex, b->i_imagescaley, b->i_imageangle);
}

// Builds the instance's body from its object's physics properties.
void CInstance::CreatePhysicsBody(CInstance* i, void* room)
{
    CGameObject* o = i->i_object;
    void* world = Physics_RoomWorld(room);
    if (!o || !o->usesPhysics || !Sprite_Exists(i->i_spriteindex) || !world)
        return;
    const float k = Physics_WorldScale(world);
    PhysicsFixture* f = PhysicsFixture_Create();
    float offsetX = 0, offsetY = 0;
    if (o->collisionShape == 1 || o->collisionShape == 2) {
        PhysicsFixture_SetPolygonShape(f);
        const bool forward = i->i_imagescalex * i->i_imagescaley >= 0;
        for (int32_t n = 0; n < o->pointCount; n++) {
            const ObjectPoint& p = o->points[forward ? n : o->pointCount - 1 - n];
            PhysicsFixture_AddPoint(f, p.x * k * i->i_imagescalex, p.y * k * i->i_imagescaley);
        }
    } else if (o->collisionShape == 0) {
        char text[1024];
        if (o->pointCount < 2) {
            std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", o->name ? o->name : "");
            Error_Show(text, false);
        } else {
            float scale = i->i_imagescalex;
            if (std::fabs(i->i_imagescalex - i->i_imagescaley) >= 0.0001f) {
                std::snprintf(text, sizeof text,
                              "Image scale for physics object using circle collision should not vary across axes: %s\n",
                              o->name ? o->name : "");
                Error_Show(text, false);
                scale = 1;
            }
            PhysicsFixture_SetCircleShape(f, k * scale * o->points[1].x);
            offsetX = -o->points[0].x * scale;
            offsetY = -o->points[0].y * scale;
        }
    }
    f->linearDamping = o->linearDamping;
    f->angularDamping = o->angularDamping;
    f->sensor = o->sensor;
    f->group = int16_t(o->group);
    f->density = o->density;
    f->restitution = o->restitution;
    f->friction = o->friction;
    f->awake = o->awake;
    f->kinematic = o->kinematic;
    PhysicsWorld_BindFixture(world, f, i, offsetX, offsetY);
    PhysicsFixture_Delete(f->id);
}

// Rebinds a persistent instance's body in a new room.
void CInstance::BindPhysics(CInstance* i, void* room)
{
    if (i->i_physics) {
        PhysicsWorld_DestroyBody(Physics_RoomWorld(room), i->i_physics);
        i->i_physics = nullptr;
    }
    if (i->i_object && i->i_object->usesPhysics)
        CreatePhysicsBody(i, room);
}
