// tests/ds/ds_grid_test.cpp: grid cells, rectangles with swapped and clipped corners, disks,
// grid-region copies (overlapping ones included), scans, searches, resizing, sorting,
// shuffling and the checked and unchecked cell builtins.
#include "ds_fixture.h"

#include "core/random.h"
#include "core/refarray.h"
#include "ds/ds_grid.h"

namespace {

using DsGrid = DsTest;

// The grid's cells row by row, each row on its own line, cells as text separated by spaces.
std::string Picture(int g)
{
    // Reads the cells directly, so the picture does not depend on which set of cell builtins is
    // registered. A grid that does not exist gives an empty text, since both uses of the pointer
    // come after the loop's null test.
    CDS_Grid* grid = g_DsGrids.Get(g);
    std::string out;
    for (int y = 0; grid && y < grid->m_height; ++y) {
        for (int x = 0; x < grid->m_width; ++x) {
            if (x)
                out += ' ';
            out += TextOf(grid->Cell(x, y));
        }
        out += "\n";
    }
    return out;
}

// A w x h grid whose cell (x, y) holds 10 * y + x.
int Numbered(int w, int h)
{
    // The digits of a value name its place: 21 sits in row 2, column 1.
    int g = static_cast<int>(DsTest::Num("ds_grid_create", w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            DsTest::Call("ds_grid_set", g, x, y, 10 * y + x);
    return g;
}

TEST_F(DsGrid, NewGridHoldsZeros)
{
    int g = static_cast<int>(Num("ds_grid_create", 3, 2));
    EXPECT_EQ(Num("ds_grid_width", g), 3);
    EXPECT_EQ(Num("ds_grid_height", g), 2);
    EXPECT_EQ(Picture(g), "0 0 0\n0 0 0\n");
    // A negative width makes an empty grid, which is still a valid handle.
    int none = static_cast<int>(Num("ds_grid_create", -4, 2));
    EXPECT_EQ(Num("ds_grid_width", none), 0);
}

TEST_F(DsGrid, RegionsTakeCornersInAnyOrderAndClip)
{
    int g = static_cast<int>(Num("ds_grid_create", 4, 4));
    // The corners sort to x -3..5 and y 1..5, and clipping leaves x 0..3 and y 1..3, which is 12
    // cells.
    Call("ds_grid_set_region", g, 5, 5, -3, 1, 1);
    EXPECT_EQ(Picture(g), "0 0 0 0\n1 1 1 1\n1 1 1 1\n1 1 1 1\n");
    // Covers x 0..1 and y 2..3, so four cells gain 5 each, which is the 20 in the sum.
    Call("ds_grid_add_region", g, 1, 3, 0, 2, 5);
    EXPECT_EQ(Num("ds_grid_get_sum", g, 0, 0, 3, 3), 12 + 20);
    // A rectangle outside the grid has to be dropped, not clamped to the edge: clamping would zero
    // cell (3, 3) and bring the sum down to 31.
    Call("ds_grid_multiply_region", g, 9, 9, 8, 8, 0);  // wholly outside: nothing
    EXPECT_EQ(Num("ds_grid_get_sum", g, 0, 0, 3, 3), 32);
}

TEST_F(DsGrid, DisksOfRadiusZeroOneAndOneAndAHalf)
{
    // A cell belongs to the disk when dx * dx + dy * dy is at most r * r. The diagonal neighbours
    // have 2, which is outside for radius 1 but inside for 1.5, where the limit is 2.25.
    struct Case {
        double r;
        const char* want;
    } cases[] = {
        {0, "0 0 0 0 0\n0 0 0 0 0\n0 0 1 0 0\n0 0 0 0 0\n0 0 0 0 0\n"},
        {1, "0 0 0 0 0\n0 0 1 0 0\n0 1 1 1 0\n0 0 1 0 0\n0 0 0 0 0\n"},
        {1.5, "0 0 0 0 0\n0 1 1 1 0\n0 1 1 1 0\n0 1 1 1 0\n0 0 0 0 0\n"},
    };
    for (const Case& c : cases) {
        int g = static_cast<int>(Num("ds_grid_create", 5, 5));
        Call("ds_grid_set_disk", g, 2, 2, c.r, 1);
        EXPECT_EQ(Picture(g), c.want) << c.r;
        Call("ds_grid_destroy", g);
    }
    int g = Numbered(5, 5);
    // Centred on a corner, the disk is clipped to the three cells that lie in the grid.
    EXPECT_EQ(Num("ds_grid_get_disk_sum", g, 0, 0, 1), 0 + 1 + 10);
    // 21 is at (1, 2), one step left of the centre, so its column 1 is returned. 44 is at (4, 4),
    // beyond the radius.
    EXPECT_EQ(Num("ds_grid_value_disk_x", g, 2, 2, 1, 21), 1);
    EXPECT_EQ(Num("ds_grid_value_disk_exists", g, 2, 2, 1, 44), 0);
}

TEST_F(DsGrid, RegionCopiesOntoThemselvesDoNotSmear)
{
    // The source is the whole grid, so each shift overlaps it and part of the copy falls off an
    // edge; cells that receive nothing keep their values. The copy has to read each cell before
    // overwriting it: going left to right in the "right" case would spread the first column and
    // give "0 0 0 0".
    struct Case {
        const char* name;
        int xpos, ypos;
        const char* want;
    } cases[] = {
        {"right", 1, 0, "0 0 1 2\n10 10 11 12\n20 20 21 22\n"},
        {"down", 0, 1, "0 1 2 3\n0 1 2 3\n10 11 12 13\n"},
        {"left and down", -1, 1, "0 1 2 3\n1 2 3 13\n11 12 13 23\n"},
        {"up", 0, -1, "10 11 12 13\n20 21 22 23\n20 21 22 23\n"},
    };
    for (const Case& c : cases) {
        int g = Numbered(4, 3);
        Call("ds_grid_set_grid_region", g, g, 0, 0, 3, 2, c.xpos, c.ypos);
        EXPECT_EQ(Picture(g), c.want) << c.name;
        Call("ds_grid_destroy", g);
    }
    int big = static_cast<int>(Num("ds_grid_create", 10, 10));
    int src = Numbered(2, 2);
    // Only the source's first column fits at x = 9. The sum of 10 shows that the clipped column,
    // holding 1 and 11, did not spill into other cells.
    Call("ds_grid_set_grid_region", big, src, 0, 0, 1, 1, 9, 0);
    EXPECT_EQ(Num("ds_grid_get", big, 9, 0), 0);
    EXPECT_EQ(Num("ds_grid_get", big, 9, 1), 10);
    EXPECT_EQ(Num("ds_grid_get_sum", big, 0, 0, 9, 9), 10);
}

TEST_F(DsGrid, CellArithmeticByKind)
{
    int g = static_cast<int>(Num("ds_grid_create", 2, 2));
    Call("ds_grid_set", g, 0, 0, "ab");
    // Two strings are joined, while multiplying a string by a number leaves it as it is.
    Call("ds_grid_add", g, 0, 0, "cd");
    EXPECT_EQ(Str("ds_grid_get", g, 0, 0), "abcd");
    Call("ds_grid_multiply", g, 0, 0, 3);
    EXPECT_EQ(Str("ds_grid_get", g, 0, 0), "abcd");
    // Adding a number to a string cell replaces the string with the number.
    Call("ds_grid_add", g, 0, 0, 5);
    EXPECT_EQ(Num("ds_grid_get", g, 0, 0), 5);
    Val three = Val::I32(3);
    Call("ds_grid_set", g, 1, 0, three);
    // An int32 cell becomes an ordinary number once a number is added, so the kind is checked as
    // well as the value.
    Call("ds_grid_add", g, 1, 0, 2);
    Val five = Call("ds_grid_get", g, 1, 0);
    EXPECT_EQ(five.v.kind, VALUE_NUMBER);
    EXPECT_EQ(five.v.val, 5);
}

TEST_F(DsGrid, ScansAndSearches)
{
    int g = static_cast<int>(Num("ds_grid_create", 3, 1));
    Call("ds_grid_set", g, 0, 0, 1);
    Call("ds_grid_set", g, 1, 0, "x");
    Call("ds_grid_set", g, 2, 0, 3);
    // The text "x" counts neither in the sum nor in the divisor: (1 + 3) / 2 is 2, where dividing
    // by three cells would give 4/3.
    EXPECT_EQ(Num("ds_grid_get_mean", g, 0, 0, 2, 0), 2);
    // Text that reads as a number does count: 1 + 4 + 3.
    Call("ds_grid_set", g, 1, 0, "4");
    EXPECT_EQ(Num("ds_grid_get_sum", g, 0, 0, 2, 0), 8);

    int m = static_cast<int>(Num("ds_grid_create", 3, 1));
    Call("ds_grid_set", m, 0, 0, 1);
    Call("ds_grid_set", m, 1, 0, 3);
    // Greater than the cell before it by only 1e-12, which is within the precision, so it does not
    // displace the maximum already found.
    Call("ds_grid_set", m, 2, 0, 3.000000000001);
    Val best = Call("ds_grid_get_max", m, 0, 0, 2, 0);
    EXPECT_EQ(best.v.val, 3);  // the first of equal cells
    // Strings order after numbers, so "a" is the maximum of the mixed row, and the mix is
    // reported.
    Call("ds_grid_set", m, 1, 0, "a");
    ErrorCapture errors;
    EXPECT_EQ(Str("ds_grid_get_max", m, 0, 0, 2, 0), "a");
    EXPECT_TRUE(errors.Contains("Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n"));
    // Switches to the variants that do not report, so the same call now stays silent. The
    // fixture's SetUp registers the reporting ones again for the next test.
    RegisterDsGridFastPaths(false);
    errors.Clear();
    Call("ds_grid_get_max", m, 0, 0, 2, 0);
    EXPECT_EQ(errors.count(), 0u);

    int f = static_cast<int>(Num("ds_grid_create", 3, 2));
    Call("ds_grid_set", f, 2, 0, 7);
    Call("ds_grid_set", f, 0, 1, 7);
    // Both (2, 0) and (0, 1) hold 7. The search goes down each column before moving to the next,
    // so it finds (0, 1) first; a search by rows would return (2, 0).
    EXPECT_EQ(Num("ds_grid_value_x", f, 0, 0, 2, 1, 7), 0);
    EXPECT_EQ(Num("ds_grid_value_y", f, 0, 0, 2, 1, 7), 1);
    EXPECT_EQ(Num("ds_grid_value_x", f, 0, 0, 2, 1, 8), -1);
}

TEST_F(DsGrid, ResizeSortAndShuffle)
{
    int g = Numbered(3, 3);
    // Cells keep their coordinates: column 2 is cut off and the new fourth row is filled with
    // zeros.
    Call("ds_grid_resize", g, 2, 4);
    EXPECT_EQ(Picture(g), "0 1\n10 11\n20 21\n0 0\n");

    int s = static_cast<int>(Num("ds_grid_create", 2, 3));
    const int keys[] = {3, 1, 2};
    for (int y = 0; y < 3; ++y) {
        // Column 0 is the sort key, and the letter beside it shows that whole rows move together,
        // not just the key cells.
        Call("ds_grid_set", s, 0, y, keys[y]);
        Call("ds_grid_set", s, 1, y, std::string(1, static_cast<char>('a' + y)));
    }
    Call("ds_grid_sort", s, 0, 1);
    EXPECT_EQ(Picture(s), "1 b\n2 c\n3 a\n");
    Call("ds_grid_sort", s, 0, 0);
    EXPECT_EQ(Picture(s), "3 a\n2 c\n1 b\n");
    // Column 5 does not exist, so the order stays as the descending sort left it.
    Call("ds_grid_sort", s, 5, 1);
    EXPECT_EQ(Picture(s), "3 a\n2 c\n1 b\n");

    std::string shuffled[2];
    for (std::string& p : shuffled) {
        int h = Numbered(4, 4);
        // Seeding before each shuffle makes both runs draw the same sequence, so equal grids must
        // end up in equal order.
        Random_SetSeed(5);
        Call("ds_grid_shuffle", h);
        p = Picture(h);
    }
    EXPECT_EQ(shuffled[0], shuffled[1]);
    EXPECT_NE(shuffled[0], Picture(Numbered(4, 4)));
}

TEST_F(DsGrid, CheckedAndUncheckedCells)
{
    int g = static_cast<int>(Num("ds_grid_create", 2, 2));
    ErrorCapture errors;
    Val outside = Call("ds_grid_get", g, -1, 0);
    EXPECT_EQ(outside.v.kind, VALUE_UNDEFINED);
    // The message names the grid by its handle. It is 0 because the fixture frees the containers
    // before each test and this is the first grid created.
    EXPECT_TRUE(errors.Contains("Grid 0, index out of bounds reading [-1,0] - size is [2,2]\n"));
    Call("ds_grid_set", g, 2, 0, 1);
    EXPECT_TRUE(errors.Contains("Grid 0, index out of bounds writing [2,0] - size is [2,2]\n"));
    RegisterDsGridFastPaths(false);
    errors.Clear();
    Call("ds_grid_set", g, 5, 5, 1);
    // No grid has handle 9; without reporting, the write is ignored just like the one out of
    // bounds above.
    Call("ds_grid_set", 9, 0, 0, 1);
    Val fast = Call("ds_grid_get", g, 5, 5);
    EXPECT_EQ(fast.v.kind, VALUE_UNDEFINED);
    EXPECT_EQ(errors.count(), 0u);
    // A write within bounds still takes effect on this path.
    Call("ds_grid_set", g, 1, 1, "in");
    EXPECT_EQ(Str("ds_grid_get", g, 1, 1), "in");
}

TEST_F(DsGrid, ReadChecksTheTagAndResizes)
{
    int g = Numbered(2, 3);
    std::string text = Str("ds_grid_write", g);
    int t = static_cast<int>(Num("ds_grid_create", 5, 5));
    // The text does not carry the grid tag, so it is refused and the target keeps its size.
    Call("ds_grid_read", t, "9201000000000000");
    EXPECT_EQ(Num("ds_grid_width", t), 5);
    // A valid text replaces the size as well as the cells: the 5 x 5 target becomes 2 x 3.
    Call("ds_grid_read", t, text);
    EXPECT_EQ(Picture(t), Picture(g));
}

} // namespace

// Storing the array a cell already holds releases and takes one reference again; storing a
// string over an array releases the cell's reference.
TEST_F(DsGrid, SetValueOfTheHeldArrayKeepsItsCount)
{
    // Calls DSGrid_SetValue directly on a local grid, so the counts below involve just the local
    // values and the cell.
    CDS_Grid grid(2, 1);
    Val array;
    array->kind = VALUE_ARRAY;
    array->pArr = RefArray_Create(&array.v);
    DSGrid_SetValue(&grid, 1, 0, &array.v);
    // One reference is held by array and one by the cell.
    ASSERT_EQ(array->pArr->refcount, 2);
    EXPECT_EQ(grid.Cell(1, 0)->pArr, array->pArr);
    // The local value's own reference keeps the array alive even if the cell releases it before
    // taking it again.
    DSGrid_SetValue(&grid, 1, 0, &array.v);
    EXPECT_EQ(array->pArr->refcount, 2);
    Val text("t");
    // The cell lets go of the array, leaving the local reference, and takes a second reference to
    // the string.
    DSGrid_SetValue(&grid, 1, 0, &text.v);
    EXPECT_EQ(array->pArr->refcount, 1);
    EXPECT_EQ(text->pStr->m_refcount, 2);
}
