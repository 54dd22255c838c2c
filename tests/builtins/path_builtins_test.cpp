// tests/builtins/path_builtins_test.cpp: the path builtins called by name (queries of live and
// deleted paths, the reported failures, point editing) and the motion-planning grid builtins
// (cells, rectangles, the breadth-first routes with and without diagonals, copies into a
// ds_grid, refused sizes).
#include "builtins/motion_grid.h"
#include "builtins/path_builtins.h"
#include "ds/ds_grid.h"
#include "ds/ds_handles.h"
#include "graphics/draw_colour.h"
#include "graphics/vertex_device.h"
#include "object/path.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {
using Points = std::vector<std::pair<float, float>>;

class PathBuiltins : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override
    {
        static const bool registered = (RegisterPathBuiltins(), RegisterMotionGridBuiltins(), true);
        (void)registered;
    }
    void TearDown() override
    {
        Path_FreeAll();
        MotionGrid_FreeAll();
        DsFreeAll();
    }
    // The control points of a path.
    static Points PointsOf(int32_t path)
    {
        Points out;
        const CPath* p = Path_Get(path);
        for (int32_t k = 0; p && k < p->pointCount; k++)
            out.push_back({p->points[k].x, p->points[k].y});
        return out;
    }
    ErrorCapture errors_;
};
}  // namespace

TEST_F(PathBuiltins, QueriesOfALiveAndADeletedPath)
{
    const double p = Num("path_add");
    Call("path_set_closed", p, 0);
    Call("path_add_point", p, 0, 0, 100);
    Call("path_add_point", p, 100, 0, 50);
    EXPECT_EQ(Num("path_exists", p), 1);
    EXPECT_EQ(Str("path_get_name", p), "__newpath0");
    EXPECT_EQ(Num("path_get_length", p), 100);
    EXPECT_EQ(Num("path_get_time", p, 2), 2 * Num("path_get_time", p, 1));
    EXPECT_EQ(Num("path_get_number", p), 2);
    EXPECT_EQ(Num("path_get_closed", p), 0);
    EXPECT_EQ(Num("path_get_point_speed", p, 1), 50);
    EXPECT_EQ(Num("path_get_point_speed", p, 5), 1);  // outside the points: the default point
    EXPECT_EQ(Num("path_get_x", p, 0.25), 25);
    EXPECT_EQ(Num("path_get_speed", p, 2), 50);  // clamped to the end
    EXPECT_EQ(Num("path_delete", p), 1);
    for (const char* query : {"path_get_length", "path_get_kind", "path_get_precision", "path_get_number"})
        EXPECT_EQ(Num(query, p), -1) << query;
    EXPECT_EQ(Num("path_get_x", p, 0.5), -1);
    EXPECT_EQ(Num("path_get_closed", p), 0);
    EXPECT_EQ(Num("path_exists", p), 0);
    EXPECT_EQ(Str("path_name", p), "<undefined>");
    Call("path_add_point", p, 1, 1, 100);  // a change of a bad path: nothing, no report
    EXPECT_EQ(errors_.count(), 0u);
}

TEST_F(PathBuiltins, BadIndicesOfTheTableOperationsAreReported)
{
    const double a = Num("path_add"), gone = Num("path_add");
    Call("path_add_point", a, 5, 5, 100);
    Call("path_delete", gone);
    struct Case {
        double result;
        const char* message;
    } cases[] = {
        {Num("path_duplicate", gone), "Trying to duplicate non-existing path."},
        {Num("path_delete", gone), "Trying to delete non-existing path."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, 0) << c.message;
        EXPECT_TRUE(errors_.Contains(c.message)) << c.message;
    }
    errors_.Clear();
    Call("path_assign", a, a);
    ASSERT_EQ(errors_.count(), 2u);
    EXPECT_NE(errors_.messages()[0].find("ERROR: Can not assign a path to itself!"), std::string::npos);
    EXPECT_NE(errors_.messages()[1].find("Error assigning a path."), std::string::npos);
    Call("path_append", a, gone);
    EXPECT_TRUE(errors_.Contains("Appending a non-existing path."));
    Call("path_append", gone, a);
    EXPECT_TRUE(errors_.Contains("Appending to non-existing path."));
    EXPECT_EQ(PointsOf(int32_t(a)), (Points{{5, 5}}));
    Call("path_assign", gone, a);  // recreates the deleted path, unnamed
    EXPECT_EQ(Num("path_exists", gone), 1);
    Val name = Call("path_get_name", gone);
    EXPECT_EQ(rvalue_kind(&name.v), VALUE_STRING);
    EXPECT_EQ(StringOf(&name.v), "");
    EXPECT_EQ(Num("path_duplicate", a), 2);
}

TEST_F(PathBuiltins, PointEditingAndTransformations)
{
    const double p = Num("path_add");
    for (int k = 0; k < 3; k++)
        Call("path_add_point", p, 10 * k, 0, 100);
    Call("path_insert_point", p, 1, 5, 5, 100);
    Call("path_change_point", p, 0, -10, 0, 100);
    Call("path_delete_point", p, 3);
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{-10, 0}, {5, 5}, {10, 0}}));
    Call("path_reverse", p);
    Call("path_shift", p, 10, 0);
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{20, 0}, {15, 5}, {0, 0}}));
    Call("path_mirror", p);  // about x = 10
    Call("path_flip", p);    // about y = 2.5
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{0, 5}, {5, 0}, {20, 5}}));
    Call("path_rescale", p, 0.5, 2);
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{5, 7.5f}, {7.5f, -2.5f}, {15, 7.5f}}));
    Call("path_set_kind", p, 1);
    Call("path_set_precision", p, 20);
    EXPECT_EQ(Num("path_get_kind", p), 1);
    EXPECT_EQ(Num("path_get_precision", p), 8);
    Call("path_clear_points", p);
    EXPECT_EQ(Num("path_get_number", p), 0);
}

TEST_F(PathBuiltins, GridRoutesWithAndWithoutDiagonals)
{
    const double g = Num("mp_grid_create", 0, 0, 3, 3, 32, 32), p = Num("path_add");
    EXPECT_EQ(Num("mp_grid_path", g, p, 16, 16, 80, 80, 0), 1);
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{16, 16}, {16, 48}, {16, 80}, {48, 80}, {80, 80}}));
    EXPECT_EQ(Num("path_get_closed", p), 0);
    EXPECT_EQ(Num("mp_grid_path", g, p, 16, 16, 80, 80, 1), 1);
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{16, 16}, {48, 48}, {80, 80}}));
    EXPECT_EQ(Num("mp_grid_path", g, p, 20, 10, 5, 30, 1), 1);  // one cell: the exact ends
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{20, 10}, {5, 30}}));
    for (int h = 0; h < 3; h++)
        for (int v = 0; v < 3; v++)
            EXPECT_EQ(Num("mp_grid_get_cell", g, h, v), 0) << h << v;  // no search values leak
    // Blocked ends and ends outside (the right edge itself included) leave the path alone.
    Call("mp_grid_add_cell", g, 1, 1);
    for (auto [x, y] : {std::pair{48, 48}, {96, 16}, {16, 96}, {-1, 16}})
        EXPECT_EQ(Num("mp_grid_path", g, p, 16, 16, x, y, 1), 0) << x << " " << y;
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{20, 10}, {5, 30}}));
    // The corner is never cut: with both cells beside the diagonal blocked there is no way.
    Call("mp_grid_clear_all", g);
    Call("mp_grid_add_cell", g, 1, 0);
    Call("mp_grid_add_cell", g, 0, 1);
    EXPECT_EQ(Num("mp_grid_path", g, p, 16, 16, 80, 80, 1), 0);
    Call("mp_grid_clear_cell", g, 0, 1);
    EXPECT_EQ(Num("mp_grid_path", g, p, 16, 16, 48, 48, 1), 1);
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{16, 16}, {16, 48}, {48, 48}}));
    Val none = Call("mp_grid_path", g, p + 1, 16, 16, 48, 48, 1);  // no such path: reported, no result
    EXPECT_EQ(rvalue_kind(&none.v), VALUE_UNDEFINED);
    EXPECT_TRUE(errors_.Contains("Trying to assign to a non-existing path."));
}

// The trace-back from the goal takes a diagonal only where neither cell beside it is blocked,
// even where a corner-cutting neighbour comes first in its order.
TEST_F(PathBuiltins, TraceBackNeverCutsACorner)
{
    const double g = Num("mp_grid_create", 0, 0, 4, 4, 32, 32), p = Num("path_add");
    Call("mp_grid_add_cell", g, 0, 2);
    Call("mp_grid_add_cell", g, 2, 1);
    EXPECT_EQ(Num("mp_grid_path", g, p, 112, 48, 16, 48, 1), 1);
    EXPECT_EQ(PointsOf(int32_t(p)), (Points{{112, 48}, {112, 16}, {80, 16}, {48, 16}, {16, 48}}));
    // Random grids: every step of every route joins neighbouring free cells without a cut.
    std::srand(7);
    const double big = Num("mp_grid_create", 0, 0, 9, 9, 10, 10);
    for (int trial = 0; trial < 150; trial++) {
        Call("mp_grid_clear_all", big);
        for (int k = 0; k < 25; k++)
            Call("mp_grid_add_cell", big, std::rand() % 9, std::rand() % 9);
        const int sx = std::rand() % 90, sy = std::rand() % 90, gx = std::rand() % 90, gy = std::rand() % 90;
        if (Num("mp_grid_path", big, p, sx, sy, gx, gy, trial % 2) != 1)
            continue;
        const Points route = PointsOf(int32_t(p));
        for (size_t k = 1; k < route.size(); k++) {
            const int h0 = int(route[k - 1].first) / 10, v0 = int(route[k - 1].second) / 10;
            const int h1 = int(route[k].first) / 10, v1 = int(route[k].second) / 10;
            EXPECT_LE(std::abs(h1 - h0) + std::abs(v1 - v0), trial % 2 ? 2 : 1) << trial;
            EXPECT_EQ(Num("mp_grid_get_cell", big, h1, v0) + Num("mp_grid_get_cell", big, h0, v1), 0) << trial;
        }
    }
}

TEST_F(PathBuiltins, RectanglesCoverTheCellsTheyTouch)
{
    const double g = Num("mp_grid_create", 0, 0, 4, 2, 32, 32);
    auto blocked = [&] {
        std::vector<int> cells;
        for (int v = 0; v < 2; v++)
            for (int h = 0; h < 4; h++)
                cells.push_back(Num("mp_grid_get_cell", g, h, v) == -1);
        return cells;
    };
    struct Case {
        int x1, y1, x2, y2;
        std::vector<int> cells;  // row by row
    } cases[] = {
        {40, 10, 70, 20, {0, 1, 1, 0, 0, 0, 0, 0}},
        {70, 20, 40, 10, {0, 1, 1, 0, 0, 0, 0, 0}},  // corners swapped
        {-50, 40, 10, 1000, {0, 0, 0, 0, 1, 0, 0, 0}},  // partly outside: clipped to the grid
        {-10, 0, -5, 63, {0, 0, 0, 0, 0, 0, 0, 0}},  // wholly left of the grid: nothing
        {128, 0, 200, 63, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Call("mp_grid_add_rectangle", g, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(blocked(), c.cells) << c.x1 << " " << c.x2;
        Call("mp_grid_clear_rectangle", g, -1000, -1000, 1000, 1000);
    }
    EXPECT_EQ(Num("mp_grid_get_cell", g, 4, 0), -1);
    EXPECT_EQ(Num("mp_grid_get_cell", g + 1, 0, 0), -1);
}

TEST_F(PathBuiltins, GridTableReusesSlotsRefusesBadSizesAndCopiesIntoADsGrid)
{
    const double a = Num("mp_grid_create", 0, 0, 2, 3, 8, 8);
    const double b = Num("mp_grid_create", 0, 0, 1, 1, 8, 8);
    Call("mp_grid_destroy", a);
    EXPECT_EQ(Num("mp_grid_create", 0, 0, 2, 3, 8, 8), a);
    EXPECT_EQ(errors_.count(), 0u);
    for (auto size : {std::vector<int>{-1, 3, 8, 8}, {2, -3, 8, 8}, {2, 3, -8, 8}, {2, 3, 8, 0}, {65536, 65536, 1, 1}}) {
        EXPECT_EQ(Num("mp_grid_create", 0, 0, size[0], size[1], size[2], size[3]), -1) << size[0] << " " << size[2];
        EXPECT_EQ(errors_.count(), 1u);
        errors_.Clear();
    }
    EXPECT_EQ(Num("mp_grid_create", 0, 0, 0, 0, 8, 8), b + 1);  // an empty grid is fine
    Call("mp_grid_add_cell", a, 1, 2);
    const int32_t ds = CreateDsGrid(2, 3), wrong = CreateDsGrid(3, 2);
    Call("mp_grid_to_ds_grid", a, ds);
    int32_t count = 0;
    CDS_Grid* copy = GetDsGridTable(&count)[ds];
    EXPECT_EQ(copy->Cell(1, 2)->val, -1);
    EXPECT_EQ(copy->Cell(0, 2)->val, 0);
    EXPECT_EQ(errors_.count(), 0u);
    Call("mp_grid_to_ds_grid", a, wrong);
    EXPECT_TRUE(errors_.Contains("Error, grid sizes do not match (mp_grid_to_ds_grid) "));
    Call("mp_grid_to_ds_grid", a, 99);
    Call("mp_grid_to_ds_grid", -1, ds);
    EXPECT_EQ(errors_.count(), 3u);
    EXPECT_TRUE(errors_.Contains("Invalid source or destination grid"));
}

namespace {
// The first vertex (x, y, colour) of every rectangle queued while recording.
struct Corner {
    float x, y;
    uint32_t colour;
    bool operator==(const Corner&) const = default;
};
std::vector<Corner> s_corners;
std::vector<uint8_t> s_scratch;
// Records the first vertex of the previous allocation and hands out scratch room.
void* RecordCorner(int, void*, int format, int count)
{
    s_scratch.assign(size_t(format * count), 0);
    s_corners.push_back({0, 0, 0});
    return s_scratch.data();
}
// Reads back the last allocation's first vertex.
void ReadCorner()
{
    if (s_corners.empty() || s_scratch.size() < 16)
        return;
    std::memcpy(&s_corners.back().x, &s_scratch[0], 4);
    std::memcpy(&s_corners.back().y, &s_scratch[4], 4);
    std::memcpy(&s_corners.back().colour, &s_scratch[12], 4);
}
}  // namespace

// Every cell one filled rectangle, column by column: blocked red, free green, in the draw alpha.
TEST_F(PathBuiltins, GridDrawingColoursEveryCell)
{
    const double g = Num("mp_grid_create", 10, 20, 2, 2, 8, 4);
    Call("mp_grid_add_cell", g, 0, 1);
    VertexDevice d = VertexDevice_Get();
    d.batchAlloc = [](int kind, void* texture, int format, int count) {
        ReadCorner();
        return RecordCorner(kind, texture, format, count);
    };
    d.batchFlush = [] {};
    VertexDevice_Install(&d);
    s_corners.clear();
    GR_SetAlpha(0.5f);
    Call("mp_grid_draw", g);
    ReadCorner();
    VertexDevice_Install(nullptr);
    GR_SetAlpha(1);
    EXPECT_EQ(s_corners, (std::vector<Corner>{{10, 20, 0x7F008000u}, {10, 24, 0x7F0000FFu}, {18, 20, 0x7F008000u},
                                              {18, 24, 0x7F008000u}}));
}
