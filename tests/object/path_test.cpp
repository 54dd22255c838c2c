// tests/object/path_test.cpp: paths: the computed polyline of straight and smooth, open and
// closed paths with their length and time, the position look-up at and beyond the ends, point
// editing, the transformations about the centre, and the path table's slots and names.
#include "object/path.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
class PathTest : public ::testing::Test {
protected:
    void TearDown() override { Path_FreeAll(); }
    // A new path holding the points (speed 100) with the given kind and closed flag.
    CPath* Make(std::vector<std::pair<float, float>> points, int32_t kind = 0, bool closed = true)
    {
        CPath* p = Path_Get(Path_Add());
        p->SetKind(kind);
        p->SetClosed(closed);
        for (auto [x, y] : points)
            p->AddPoint(x, y, 100);
        return p;
    }
    // The control points as (x, y) pairs.
    static std::vector<std::pair<float, float>> Points(const CPath* p)
    {
        std::vector<std::pair<float, float>> out;
        for (int32_t k = 0; k < p->pointCount; k++)
            out.push_back({p->points[k].x, p->points[k].y});
        return out;
    }
};
}  // namespace

TEST_F(PathTest, NewPathIsAnEmptyClosedStraightPathAtPrecisionFour)
{
    const CPath* p = Make({});
    EXPECT_EQ(p->kind, 0);
    EXPECT_TRUE(p->closed);
    EXPECT_EQ(p->precision, 4);
    EXPECT_EQ(p->pointCount, 0);
    EXPECT_EQ(p->Length(), 0);
    float x, y, speed;
    for (float t : {-1.f, 0.f, 0.5f, 2.f}) {
        p->GetPosition(t, &x, &y, &speed);
        EXPECT_EQ(std::vector<float>({x, y, speed}), std::vector<float>({0, 0, 100})) << t;
    }
}

TEST_F(PathTest, StraightPathsLengthAndTime)
{
    CPath* p = Make({{0, 0}, {100, 0}});
    EXPECT_EQ(p->computedCount, 3);  // closed: back to the first point
    EXPECT_FLOAT_EQ(p->Length(), 200);
    p->SetClosed(false);
    EXPECT_EQ(p->computedCount, 2);
    EXPECT_FLOAT_EQ(p->Length(), 100);
    EXPECT_FLOAT_EQ(p->time, 100);
    p->ChangePoint(0, 0, 0, 50);
    p->ChangePoint(1, 100, 0, 50);
    EXPECT_FLOAT_EQ(p->time, 200);
}

TEST_F(PathTest, SmoothPointCountsFollowThePrecision)
{
    struct Case {
        bool closed;
        std::vector<std::pair<float, float>> points;
        int32_t precision, computed;
    } cases[] = {
        {false, {{0, 0}, {100, 0}, {100, 100}}, 4, 17},  // start, 15 interior points, end
        {false, {{0, 0}, {100, 0}, {100, 100}}, 0, 2},   // just the two ends
        {false, {{0, 0}, {4, 0}, {4, 4}}, 4, 3},         // legs of at most 4 units: the middle point only
        {true, {{50, 50}}, 4, 2},                        // one point: there and back
    };
    for (const Case& c : cases) {
        CPath* p = Make(c.points, 1, c.closed);
        p->SetPrecision(c.precision);
        EXPECT_EQ(p->computedCount, c.computed) << c.precision << " " << c.points.size();
        if (!c.closed) {
            EXPECT_EQ(p->computed[0].x, c.points.front().first);
            EXPECT_EQ(p->computed[p->computedCount - 1].y, c.points.back().second);
        }
    }
    EXPECT_EQ(Path_Get(3)->Length(), 0);
}

TEST_F(PathTest, PositionIsClampedToTheEnds)
{
    const CPath* p = Make({{10, 20}, {110, 20}, {110, 70}}, 0, false);
    struct Case {
        float t, x, y;
    } cases[] = {{-0.5f, 10, 20}, {0, 10, 20}, {0.5f, 85, 20}, {1, 110, 70}, {1.5f, 110, 70}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(p->GetX(c.t), c.x) << c.t;
        EXPECT_FLOAT_EQ(p->GetY(c.t), c.y) << c.t;
    }
}

TEST_F(PathTest, SettersClampAndPointsOutsideGiveTheDefault)
{
    CPath* p = Make({{1, 2}});
    for (auto [set, stored] : {std::pair{12, 8}, {-1, 0}, {3, 3}}) {
        p->SetPrecision(set);
        EXPECT_EQ(p->precision, stored);
    }
    for (auto [set, stored] : {std::pair{2, 0}, {-1, 0}, {1, 1}}) {
        p->SetKind(set);
        EXPECT_EQ(p->kind, stored);
    }
    for (int32_t i : {-1, 1, 99}) {
        const PathPoint d = p->GetPoint(i);
        EXPECT_EQ(std::vector<float>({d.x, d.y, d.speed}), std::vector<float>({0, 0, 1})) << i;
    }
}

TEST_F(PathTest, PointEditingKeepsTheOrderAndIgnoresBadIndices)
{
    CPath* p = Make({{0, 0}, {10, 0}});
    p->InsertPoint(1, 5, 5, 100);
    p->InsertPoint(3, 20, 0, 100);  // at the count: appends
    p->InsertPoint(9, 99, 99, 100);
    p->InsertPoint(-1, 99, 99, 100);
    p->DeletePoint(0);
    p->DeletePoint(7);
    p->ChangePoint(2, 30, 0, 100);
    p->ChangePoint(3, 99, 99, 100);
    using P = std::vector<std::pair<float, float>>;
    EXPECT_EQ(Points(p), (P{{5, 5}, {10, 0}, {30, 0}}));
    p->Reverse();
    EXPECT_EQ(Points(p), (P{{30, 0}, {10, 0}, {5, 5}}));
    p->Append(p);  // onto itself: doubled
    EXPECT_EQ(p->pointCount, 6);
    p->Append(Make({}));
    p->Append(nullptr);
    EXPECT_EQ(p->pointCount, 6);
    p->Clear();
    EXPECT_EQ(p->pointCount, 0);
    EXPECT_EQ(p->Length(), 0);
    EXPECT_EQ(p->precision, 4);  // kind, closed flag and precision stay
}

TEST_F(PathTest, TransformationsWorkAboutTheCentreOfTheBox)
{
    using P = std::vector<std::pair<float, float>>;
    CPath* p = Make({{0, 0}, {10, 0}});
    p->Rotate(90);
    ASSERT_EQ(p->pointCount, 2);
    EXPECT_NEAR(p->points[0].x, 5, 1e-5);
    EXPECT_NEAR(p->points[0].y, 5, 1e-5);
    EXPECT_NEAR(p->points[1].x, 5, 1e-5);
    EXPECT_NEAR(p->points[1].y, -5, 1e-5);
    CPath* q = Make({{0, 0}, {10, 4}, {2, 8}});
    q->Mirror();
    EXPECT_EQ(Points(q), (P{{10, 0}, {0, 4}, {8, 8}}));
    q->Flip();
    EXPECT_EQ(Points(q), (P{{10, 8}, {0, 4}, {8, 0}}));
    q->Rescale(2, 0.5f);
    EXPECT_EQ(Points(q), (P{{15, 6}, {-5, 4}, {11, 2}}));
    q->Shift(1, -2);
    EXPECT_EQ(Points(q), (P{{16, 4}, {-4, 2}, {12, 0}}));
    EXPECT_FLOAT_EQ(q->Length(), q->computed[q->computedCount - 1].length);  // rebuilt after each change
}

TEST_F(PathTest, TableSlotsAreNeverReusedAndAssignRecreatesADeletedPath)
{
    ErrorCapture errors;
    const int32_t a = Path_Add(), b = Path_Add();
    Path_Get(a)->AddPoint(1, 2, 100);
    EXPECT_TRUE(Path_Delete(b));
    EXPECT_FALSE(Path_Delete(b));
    EXPECT_STREQ(Path_GetName(b), "<undefined>");
    EXPECT_EQ(Path_Add(), b + 1);  // the deleted slot stays empty
    EXPECT_EQ(Path_FindByName("__newpath2"), b + 1);
    EXPECT_EQ(Path_Duplicate(b), -1);
    const int32_t copy = Path_Duplicate(a);
    EXPECT_STREQ(Path_GetName(copy), "__newpath3");
    EXPECT_EQ(Path_Get(copy)->pointCount, 1);
    EXPECT_TRUE(Path_Assign(b, a));  // a new path in the emptied slot, without a name
    ASSERT_TRUE(Path_Exists(b));
    EXPECT_EQ(Path_GetName(b), nullptr);
    EXPECT_EQ(Path_Get(b)->pointCount, 1);
    EXPECT_EQ(errors.count(), 0u);
    EXPECT_FALSE(Path_Assign(a, a));
    EXPECT_TRUE(errors.Contains("ERROR: Can not assign a path to itself!"));
    EXPECT_FALSE(Path_Assign(Path_Count(), a));
    EXPECT_FALSE(Path_Assign(a, 99));
}
