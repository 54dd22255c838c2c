// tests/object/geometry_test.cpp: bounding boxes and the point, rectangle, ellipse, line and
// instance collision tests.
#include "object/active_list.h"
#include "object/instance.h"
#include "assets/sprite.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// A 16 x 16 one-frame sprite with its origin at the top left and box collisions.
int32_t Square16()
{
    const int32_t index = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(index);
    s->width = s->height = 16;
    s->numFrames = 1;
    s->precise = false;
    s->bbox = tagQXRECT{0, 0, 15, 15};
    return index;
}

// An instance of object 0 with the 16 x 16 sprite at (x, y).
CInstance* Box(float x, float y)
{
    CInstance* i = Instance_Create(0, x, y);
    CInstance::SetSprite(i, 0);
    return i;
}

struct GeometryWorld : ObjectWorld {
    GeometryWorld()
    {
        Sprite_Free();
        Square16();
        EXPECT_TRUE(Load({TestObject("box")}));
    }
    ~GeometryWorld() { Sprite_Free(); }
};
}  // namespace

// Inclusive box edges: 0..15 and 16..31 do not touch, 0..15 and 15..30 do.
TEST(Geometry, BoxEdges)
{
    GeometryWorld w;
    CInstance* a = Box(0, 0);
    CInstance::ComputeBoundingBox(a, false);
    EXPECT_EQ(a->i_bbox[0], 0);
    EXPECT_EQ(a->i_bbox[2], 15);
    EXPECT_FALSE(CInstance::CollisionInstance(a, Box(16, 0), true));
    EXPECT_TRUE(CInstance::CollisionInstance(a, Box(15, 0), true));
    EXPECT_FALSE(CInstance::CollisionInstance(a, a, true));
}

// Point, rectangle, ellipse and line tests against one box at (0, 0)..(15, 15).
TEST(Geometry, ShapeTests)
{
    GeometryWorld w;
    CInstance* a = Box(0, 0);
    struct PointCase {
        float x, y;
        bool hit;
    };
    for (const PointCase& c : {PointCase{15.5f, 3, true}, PointCase{16, 3, false}, PointCase{0, 0, true},
                               PointCase{-0.5f, 0, false}})
        EXPECT_EQ(CInstance::CollisionPoint(a, true, c.x, c.y), c.hit) << c.x;
    EXPECT_TRUE(CInstance::CollisionRectangle(a, true, 10, 10, 40, 40));
    EXPECT_FALSE(CInstance::CollisionRectangle(a, true, 16, 0, 40, 40));
    // A zero-width ellipse is the rectangle test.
    EXPECT_TRUE(CInstance::CollisionEllipse(a, true, 5, -10, 5, 30));
    EXPECT_FALSE(CInstance::CollisionEllipse(a, true, 20, -10, 20, 30));
    // An ellipse whose inscribed shape misses the corner of the box.
    EXPECT_FALSE(CInstance::CollisionEllipse(a, true, 14, 14, 40, 40));
    EXPECT_TRUE(CInstance::CollisionEllipse(a, true, 10, 10, 40, 40));
    // Lines are clipped to the box's x range before the vertical test: this one starts level
    // with the top edge far to the left but has risen above the box when it reaches it.
    EXPECT_FALSE(CInstance::CollisionLine(a, true, -100, 0, 100, -100));
    EXPECT_TRUE(CInstance::CollisionLine(a, true, -100, -100, 5, 5));
    EXPECT_TRUE(CInstance::CollisionLine(a, true, -100, 5, 5, 5));
    a->i_marked = 1;
    EXPECT_FALSE(CInstance::CollisionPoint(a, true, 5, 5));
}

// Without a sprite the box is the truncated position and the point test is false even there.
TEST(Geometry, NoSprite)
{
    ObjectWorld w;
    ASSERT_TRUE(w.Load({TestObject("o")}));
    CInstance* i = Instance_Create(0, 3.7f, -2.2f);
    CInstance::ComputeBoundingBox(i, false);
    EXPECT_EQ(i->i_bbox[0], 3);
    EXPECT_EQ(i->i_bbox[1], -2);
    EXPECT_EQ(i->i_bbox[2], 3);
    EXPECT_FALSE(CInstance::CollisionPoint(i, false, 3, -2));
}

// Scaled, mirrored and rotated boxes.
TEST(Geometry, ScaledAndRotatedBoxes)
{
    GeometryWorld w;
    CInstance* a = Box(100, 100);
    CInstance::SetImageXScale(a, -2);
    CInstance::ComputeBoundingBox(a, false);
    EXPECT_EQ(a->i_bbox[0], 68);
    EXPECT_EQ(a->i_bbox[2], 99);
    CInstance::SetImageXScale(a, 1);
    CInstance::SetImageAngle(a, 90);
    CInstance::ComputeBoundingBox(a, false);
    EXPECT_EQ(a->i_bbox[0], 100);
    EXPECT_EQ(a->i_bbox[1], 84);
    EXPECT_EQ(a->i_bbox[2], 115);
    EXPECT_EQ(a->i_bbox[3], 99);
}

// Positions and image indices no integer holds (far out, infinite, NaN) still give boxes and
// collision answers, with no undefined conversion on the way.
TEST(Geometry, PositionsBeyondTheIntegerRange)
{
    GeometryWorld w;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const float v : {3e9f, -3e9f, inf, -inf, nan}) {
        CInstance* shaped = Box(v, v);
        shaped->i_imageindex = v;
        CInstance::ComputeBoundingBox(shaped, false);
        CInstance::CollisionPoint(shaped, true, v, 0);
        CInstance::CollisionRectangle(shaped, true, 0, 0, v, v);
        CInstance* bare = Instance_Create(1, v, v);
        CInstance::ComputeBoundingBox(bare, false);
        CInstance::CollisionInstance(shaped, bare, true);
    }
}
