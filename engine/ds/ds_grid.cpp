// ds/ds_grid.cpp: the ds_grid container.
#include "ds/ds_grid.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "core/mem.h"
#include "core/random.h"
#include "core/rvalue.h"
#include "ds/ds_compare.h"
#include "ds/ds_handles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Holds a two-dimensional table of values in one row-major block and runs bulk work on it.
// Rectangle and disk operations clip their bounds to a DsGridRange and walk it column by column;
// disk ones also test each cell with InDisk. Range writes go through DsGridCombine, while
// searches, extremes and sorting use RValue_Compare with the shared g_DsPrecision. Cells own their
// values, so code either copies them with the rvalue functions or moves raw bytes without
// releasing them. The sides and the cell block must change together, as Free counts the cells from
// the sides.
bool g_DsGridChecked = true;

namespace {

// Most cells a grid may have (the cell array stays below 2 GiB).
constexpr int64_t kMaxCells = INT32_MAX / static_cast<int64_t>(sizeof(RValue));
// The longest side a grid text without cells may give.
constexpr int32_t kMaxEmptySide = 1 << 20;

// A cell or value read as a number: a number directly, any other kind by the value getters.
double NumberOf(const RValue* v)
{
    return v->kind == VALUE_NUMBER ? v->val : Ds_ValueReal(v);
}

// A value's text for joining (a string without text is empty).
const char* TextOf(const RValue* v)
{
    return (v->pStr && v->pStr->m_text) ? v->pStr->m_text : "";
}

// A double bound clamped into [lo, hi] (NaN gives lo for a lower bound, hi for an upper one).
int32_t ClampLow(double d, int32_t lo)
{
    // The test against lo is false for NaN. Large values are capped before the cast, since
    // converting an out-of-range double to int32_t is undefined; 1e12 gives INT32_MAX, which makes
    // the range empty.
    return d >= lo ? (d > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d)) : lo;
}
int32_t ClampHigh(double d, int32_t hi)
{
    return d <= hi ? (d < INT32_MIN ? INT32_MIN : static_cast<int32_t>(d)) : hi;
}

// Whether cell (x, y) lies in the disk; the boundary and a NaN distance count as inside.
bool InDisk(int32_t x, int32_t y, double xm, double ym, double r)
{
    double dx = x - xm, dy = y - ym;
    double d = dx * dx + dy * dy;
    // Comparing squares avoids a square root. With centre (2, 2) and r 1.5, cell (3, 3) has d 2
    // and is inside, as 2 <= 2.25; cell (4, 2) has d 4 and is not.
    return std::isnan(d) || d <= r * r;
}

// A new block of n cells, every one the number 0; null for none or without memory.
RValue* NewCells(int64_t n)
{
    // Zeroed bytes are already a valid number 0, so a fresh cell holds no reference and may be
    // overwritten without a release.
    return n > 0 ? static_cast<RValue*>(MEM_CALLOC(static_cast<size_t>(n) * sizeof(RValue))) : nullptr;
}

} // namespace

void DsGridCombine(RValue* cell, int mode, const RValue* value)
{
    if (mode == DsGrid_Set) {
        rvalue_assign(cell, value);
        return;
    }
    bool cellText = cell->kind == VALUE_STRING, valueText = value->kind == VALUE_STRING;
    if (mode == DsGrid_Add) {
        if (cellText && valueText) {
            // The joined text is complete in its own buffer before RValue_SetString touches the
            // cell, whose old text is one of the inputs.
            std::string joined = std::string(TextOf(cell)) + TextOf(value);
            RValue_SetString(cell, joined.c_str());
        } else if (!cellText && !valueText) {
            // The result is stored as a real whatever the kinds were: an int32 3 plus 2.5 leaves
            // 5.5.
            rvalue_set_real(cell, NumberOf(cell) + NumberOf(value));
        } else {
            // Text and non-text cannot be added, so the value replaces the cell. Multiply has no
            // such fallback and leaves the cell alone when either side is a string.
            rvalue_assign(cell, value);
        }
    } else if (mode == DsGrid_Multiply && !cellText && !valueText) {
        rvalue_set_real(cell, NumberOf(cell) * NumberOf(value));
    }
}

CDS_Grid::CDS_Grid(int32_t width, int32_t height)
{
    SetSize(width, height);
}

CDS_Grid::~CDS_Grid()
{
    Free();
}

void CDS_Grid::Free()
{
    // The count comes from the current sides, so Free must run before they change, and the values
    // must be released while their block still exists. SetSize and Resize set the new sides
    // afterwards.
    Ds_ReleaseValues(m_cells, static_cast<int64_t>(m_width) * m_height);
    MemFree(m_cells);
    m_cells = nullptr;
}

bool CDS_Grid::SetSize(int32_t width, int32_t height)
{
    Free();
    m_width = width < 0 ? 0 : width;
    m_height = height < 0 ? 0 : height;
    int64_t n = static_cast<int64_t>(m_width) * m_height;
    // The cap is tested on the 64-bit product, so sides such as 65536 x 65536 cannot wrap to a
    // small count.
    m_cells = n <= kMaxCells ? NewCells(n) : nullptr;
    if (n > 0 && !m_cells) {
        g_OutputConsole->Output("ds_grid: no memory for a grid of %d x %d cells\n", m_width, m_height);
        // Zero sides match the missing block, so later loops and bounds tests see an empty grid.
        m_width = m_height = 0;
        return false;
    }
    return true;
}

void CDS_Grid::Resize(int32_t width, int32_t height)
{
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    int64_t n = static_cast<int64_t>(width) * height;
    RValue* cells = n <= kMaxCells ? NewCells(n) : nullptr;
    if (n > 0 && !cells) {
        g_OutputConsole->Output("ds_grid: no memory for a grid of %d x %d cells\n", width, height);
        return;  // the grid stays as it was
    }
    // Row starts depend on the width, so cells are placed one by one: going from 3 to 2 columns,
    // cell (1, 1) moves from index 4 to index 3. These are copies, not moved bytes, because Free
    // below releases the old cells.
    for (int32_t y = 0; y < height && y < m_height; ++y)
        for (int32_t x = 0; x < width && x < m_width; ++x)
            rvalue_init_copy(&cells[x + static_cast<int64_t>(y) * width], &m_cells[x + static_cast<int64_t>(y) * m_width]);
    Free();
    m_cells = cells;
    m_width = width;
    m_height = height;
}

void CDS_Grid::CopyFrom(const CDS_Grid* other)
{
    // The self test must come first: SetSize releases the cells, which would destroy the source
    // too.
    if (other == this || !SetSize(other->m_width, other->m_height))
        return;
    int64_t n = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < n; ++i)
        rvalue_init_copy(&m_cells[i], &other->m_cells[i]);
}

void CDS_Grid::Clear(const RValue* value)
{
    int64_t n = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < n; ++i)
        rvalue_assign(&m_cells[i], value);
}

RValue* CDS_Grid::Cell(int32_t x, int32_t y)
{
    // Without the test on x, an x equal to m_width would land on the first cell of the next row.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return &m_cells[x + static_cast<int64_t>(y) * m_width];
}

void DSGrid_SetValue(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value)
{
    rvalue_assign(&grid->m_cells[x + static_cast<int64_t>(y) * grid->m_width], value);
}

// Sorts the corners, then clips them. A rectangle wholly outside comes out reversed: with width 5,
// corners 9 and 7 give x0 7 and x1 4, which Empty() reports.
DsGridRange CDS_Grid::RegionRange(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    DsGridRange r;
    r.x0 = (x1 < x2 ? x1 : x2) < 0 ? 0 : (x1 < x2 ? x1 : x2);
    r.x1 = (x1 > x2 ? x1 : x2) > m_width - 1 ? m_width - 1 : (x1 > x2 ? x1 : x2);
    r.y0 = (y1 < y2 ? y1 : y2) < 0 ? 0 : (y1 < y2 ? y1 : y2);
    r.y1 = (y1 > y2 ? y1 : y2) > m_height - 1 ? m_height - 1 : (y1 > y2 ? y1 : y2);
    return r;
}

// Gives the box around the disk, rounded outwards, so callers must still test each cell with
// InDisk. Centre 2.5 with r 1 gives columns 1 to 4 in a wide enough grid. A NaN centre coordinate
// gives the full axis, and InDisk then accepts those cells.
DsGridRange CDS_Grid::DiskRange(double xm, double ym, double r) const
{
    DsGridRange g;
    g.x0 = ClampLow(std::floor(xm - r), 0);
    g.x1 = ClampHigh(std::ceil(xm + r), m_width - 1);
    g.y0 = ClampLow(std::floor(ym - r), 0);
    g.y1 = ClampHigh(std::ceil(ym + r), m_height - 1);
    return g;
}

// The range must already be clipped to the grid, as both range functions do; the pointer from Cell
// is used without a null test.
template <class Inside>
void CDS_Grid::CombineRange(int mode, const RValue* value, const DsGridRange& range, Inside inside)
{
    if (range.Empty())
        return;
    for (int32_t x = range.x0; x <= range.x1; ++x)
        for (int32_t y = range.y0; y <= range.y1; ++y)
            if (inside(x, y))
                DsGridCombine(Cell(x, y), mode, value);
}

void CDS_Grid::CombineRegion(int mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value)
{
    CombineRange(mode, value, RegionRange(x1, y1, x2, y2), [](int32_t, int32_t) { return true; });
}

void CDS_Grid::CombineDisk(int mode, const RValue* value, double xm, double ym, double r)
{
    CombineRange(mode, value, DiskRange(xm, ym, r), [&](int32_t x, int32_t y) { return InDisk(x, y, xm, ym, r); });
}

void CDS_Grid::CombineGridRegion(int mode, CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                 int32_t xpos, int32_t ypos)
{
    DsGridRange s = source->RegionRange(x1, y1, x2, y2);
    // 64-bit copies keep the position sums below from overflowing at extreme arguments.
    int64_t sx0 = s.x0, sx1 = s.x1, sy0 = s.y0, sy1 = s.y1, px = xpos, py = ypos;
    // A negative target drops the source columns that would fall off the left edge: xpos -2 with
    // sx0 0 reads from column 2 and writes from column 0.
    if (px < 0) {
        sx0 -= px;
        px = 0;
    }
    if (py < 0) {
        sy0 -= py;
        py = 0;
    }
    // Trims to what fits on the right: with width 10, px 7 and sx0 2, the last source column is at
    // most 4, so columns 2 to 4 land on 7 to 9.
    if (sx1 > m_width - 1 - px + sx0)
        sx1 = m_width - 1 - px + sx0;
    if (sy1 > m_height - 1 - py + sy0)
        sy1 = m_height - 1 - py + sy0;
    if (sx0 > sx1 || sy0 > sy1)
        return;
    // The direction of each axis reads every source cell before a write can reach it.
    bool xUp = px <= sx0, yUp = py <= sy0;
    // Within one grid, moving columns 0 to 2 to position 1 makes xUp false: 2 is written to 3,
    // then 1 to 2, then 0 to 1. When the columns coincide, the row direction gives the same
    // protection.
    for (int64_t i = 0; i <= sx1 - sx0; ++i) {
        int64_t sx = xUp ? sx0 + i : sx1 - i;
        for (int64_t j = 0; j <= sy1 - sy0; ++j) {
            int64_t sy = yUp ? sy0 + j : sy1 - j;
            RValue* from = source->Cell(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            RValue* to = Cell(static_cast<int32_t>(px + sx - sx0), static_cast<int32_t>(py + sy - sy0));
            if (from && to)
                DsGridCombine(to, mode, from);
        }
    }
}

// Reads each cell through arg_real, so other kinds take part as well, whereas RegionMean and the
// disk scans use only cells whose kind is VALUE_NUMBER.
double CDS_Grid::RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    DsGridRange r = RegionRange(x1, y1, x2, y2);
    double sum = 0;
    for (int32_t x = r.x0; x <= r.x1 && !r.Empty(); ++x)
        for (int32_t y = r.y0; y <= r.y1; ++y)
            sum += arg_real(Cell(x, y), 0);
    return sum;
}

double CDS_Grid::RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    DsGridRange r = RegionRange(x1, y1, x2, y2);
    double sum = 0;
    int64_t n = 0;
    for (int32_t x = r.x0; x <= r.x1 && !r.Empty(); ++x) {
        for (int32_t y = r.y0; y <= r.y1; ++y) {
            const RValue* c = Cell(x, y);
            // Other kinds enter neither the sum nor the count: 2, a string and 4 give 6 / 2 = 3.
            if (c->kind == VALUE_NUMBER) {
                sum += c->val;
                ++n;
            }
        }
    }
    return n ? sum / static_cast<double>(n) : 0.0;
}

double CDS_Grid::DiskSum(double xm, double ym, double r)
{
    DsGridRange g = DiskRange(xm, ym, r);
    double sum = 0;
    for (int32_t x = g.x0; x <= g.x1 && !g.Empty(); ++x)
        for (int32_t y = g.y0; y <= g.y1; ++y)
            if (InDisk(x, y, xm, ym, r) && Cell(x, y)->kind == VALUE_NUMBER)
                sum += Cell(x, y)->val;
    return sum;
}

double CDS_Grid::DiskMean(double xm, double ym, double r)
{
    DsGridRange g = DiskRange(xm, ym, r);
    double sum = 0;
    int64_t n = 0;
    for (int32_t x = g.x0; x <= g.x1 && !g.Empty(); ++x) {
        for (int32_t y = g.y0; y <= g.y1; ++y) {
            const RValue* c = Cell(x, y);
            if (InDisk(x, y, xm, ym, r) && c->kind == VALUE_NUMBER) {
                sum += c->val;
                ++n;
            }
        }
    }
    return n ? sum / static_cast<double>(n) : 0.0;
}

// Keeps a pointer to the best cell so far and copies it once at the end. The sign turns one test
// round: best 3 against 7 compares as -1, so with sign 1 the 7 takes over, and with sign -1 the
// product is 1 and 3 stays. Among equal cells the earliest is kept.
template <class Inside>
void CDS_Grid::Extreme(RValue* result, const DsGridRange& range, Inside inside, int sign, const char* warnName)
{
    const RValue* best = nullptr;
    bool mixed = false;
    for (int32_t x = range.x0; x <= range.x1 && !range.Empty(); ++x) {
        for (int32_t y = range.y0; y <= range.y1; ++y) {
            if (!inside(x, y))
                continue;
            const RValue* c = Cell(x, y);
            if (!best) {
                best = c;
                continue;
            }
            // Checking against best alone is enough: the first cell of the other sort meets a best
            // of the first sort, and the flag then stays set.
            mixed = mixed || ((best->kind == VALUE_STRING) != (c->kind == VALUE_STRING));
            if (RValue_Compare(best, c, g_DsPrecision) * sign < 0)
                best = c;
        }
    }
    // With no accepted cell, result stays as the caller set it.
    if (best)
        rvalue_assign(result, best);
    if (mixed && g_DsGridChecked && warnName)
        g_ErrorConsole->Output("Warning:: %s called on grid with mix of strings and numerical values\n", warnName);
}

void CDS_Grid::RegionMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName)
{
    Extreme(result, RegionRange(x1, y1, x2, y2), [](int32_t, int32_t) { return true; }, 1, warnName);
}

void CDS_Grid::RegionMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName)
{
    Extreme(result, RegionRange(x1, y1, x2, y2), [](int32_t, int32_t) { return true; }, -1, warnName);
}

void CDS_Grid::DiskMax(RValue* result, double xm, double ym, double r, const char* warnName)
{
    Extreme(result, DiskRange(xm, ym, r), [&](int32_t x, int32_t y) { return InDisk(x, y, xm, ym, r); }, 1, warnName);
}

void CDS_Grid::DiskMin(RValue* result, double xm, double ym, double r, const char* warnName)
{
    Extreme(result, DiskRange(xm, ym, r), [&](int32_t x, int32_t y) { return InDisk(x, y, xm, ym, r); }, -1, warnName);
}

// Numbers within g_DsPrecision count as equal. The position is written only on success.
bool CDS_Grid::ValueFind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value, int32_t* fx, int32_t* fy)
{
    DsGridRange r = RegionRange(x1, y1, x2, y2);
    for (int32_t x = r.x0; x <= r.x1 && !r.Empty(); ++x) {
        for (int32_t y = r.y0; y <= r.y1; ++y) {
            if (RValue_Compare(Cell(x, y), value, g_DsPrecision) == 0) {
                *fx = x;
                *fy = y;
                return true;
            }
        }
    }
    return false;
}

bool CDS_Grid::DiskValueFind(double xm, double ym, double r, const RValue* value, int32_t* fx, int32_t* fy)
{
    DsGridRange g = DiskRange(xm, ym, r);
    for (int32_t x = g.x0; x <= g.x1 && !g.Empty(); ++x) {
        for (int32_t y = g.y0; y <= g.y1; ++y) {
            if (InDisk(x, y, xm, ym, r) && RValue_Compare(Cell(x, y), value, g_DsPrecision) == 0) {
                *fx = x;
                *fy = y;
                return true;
            }
        }
    }
    return false;
}

void CDS_Grid::Shuffle()
{
    // A 3 x 2 grid takes 48 steps; a grid without cells takes none, so Random_Int is not called
    // with a zero side.
    int64_t steps = static_cast<int64_t>(m_width) * m_height * 8;
    for (int64_t s = 0; s < steps; ++s) {
        int32_t x1 = Random_Int(m_width), x2 = Random_Int(m_width);
        int32_t y1 = Random_Int(m_height), y2 = Random_Int(m_height);
        // The draws are already made, so a skipped step still uses four random numbers. Skipping
        // also keeps memcpy from getting one cell as both source and target.
        if (x1 == x2 && y1 == y2)
            continue;
        RValue* a = Cell(x1, y1);
        RValue* b = Cell(x2, y2);
        RValue t;
        // Swapping raw bytes hands each value over whole, so nothing needs copying or releasing.
        std::memcpy(static_cast<void*>(&t), a, sizeof(RValue));
        std::memcpy(static_cast<void*>(a), b, sizeof(RValue));
        std::memcpy(static_cast<void*>(b), &t, sizeof(RValue));
    }
}

void CDS_Grid::Sort(int32_t column, int direction)
{
    // Past this test key() always points at a real cell, and the cell count is above zero, so a
    // null from NewCells means there was no memory.
    if (column < 0 || column >= m_width || m_height < 2)
        return;
    // A merge sort of the row numbers: never out of bounds, whatever the comparison answers.
    std::vector<int32_t> rows(static_cast<size_t>(m_height)), tmp(rows.size());
    for (int32_t y = 0; y < m_height; ++y)
        rows[static_cast<size_t>(y)] = y;
    auto key = [&](int32_t row) { return Cell(column, row); };
    // Merges sorted runs of 1, 2, 4 and more rows. For column cells 3, 1, 2 ascending, rows goes
    // from 0, 1, 2 to 1, 0, 2 and then 1, 2, 0. The right run is taken only on a strict result, so
    // equal rows keep their order in both directions.
    for (size_t width = 1; width < rows.size(); width *= 2) {
        for (size_t lo = 0; lo < rows.size(); lo += 2 * width) {
            size_t mid = std::min(lo + width, rows.size()), hi = std::min(lo + 2 * width, rows.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                tmp[k++] = RValue_Compare(key(rows[i]), key(rows[j]), g_DsPrecision) * direction > 0 ? rows[j++] : rows[i++];
            while (i < mid)
                tmp[k++] = rows[i++];
            while (j < hi)
                tmp[k++] = rows[j++];
        }
        rows.swap(tmp);
    }
    int64_t n = static_cast<int64_t>(m_width) * m_height;
    RValue* sorted = NewCells(n);
    // Nothing has been moved yet, so the grid keeps its old row order.
    if (!sorted)
        return;
    for (int32_t y = 0; y < m_height; ++y)
        std::memcpy(static_cast<void*>(&sorted[static_cast<int64_t>(y) * m_width]),
                    &m_cells[static_cast<int64_t>(rows[static_cast<size_t>(y)]) * m_width],
                    static_cast<size_t>(m_width) * sizeof(RValue));
    // Only the block is freed; its values now live in sorted, and releasing them here would
    // destroy them.
    MemFree(m_cells);
    m_cells = sorted;
}

std::string CDS_Grid::WriteToString() const
{
    DsWriter w;
    w.Int32(602);
    w.Int32(m_width);
    w.Int32(m_height);
    // Column-first order differs from the memory layout, and ReadFromString relies on it: a grid 2
    // wide and 3 high writes the three cells of column 0 before those of column 1.
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; y < m_height; ++y)
            DsStream_WriteValue(w, m_cells[x + static_cast<int64_t>(y) * m_width]);
    return w.ToHex();
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy)
{
    DsReader r = DsReader::FromHex(text);
    int32_t tag = r.Int32();
    if (tag != 601 && tag != 602)
        return false;
    int32_t width = r.Int32(), height = r.Int32();
    // Each side is bounded by the grid's cell cap; a grid without cells holds nothing that bounds
    // its other side, which is then held to kMaxEmptySide (walks over it stay short).
    if (r.shortRead || width < 0 || height < 0 || width > kMaxCells || height > kMaxCells)
        return false;
    if ((width == 0 || height == 0) && (width > kMaxEmptySide || height > kMaxEmptySide))
        return false;
    int64_t n = static_cast<int64_t>(width) * height;
    RValue* columnOrder = nullptr;
    // The values are read into a separate block before this grid is touched, so a text that is too
    // short leaves the old contents in place.
    if (!DsStream_ReadValues(r, DsStream_Layout(legacy, tag == 601), n, &columnOrder))
        return false;
    if (!SetSize(width, height)) {
        // The values just read are still owned here, so they must be released before their block
        // is freed.
        Ds_ReleaseValues(columnOrder, n);
        MemFree(columnOrder);
        return false;
    }
    // Turns column order into row order: in a grid 2 wide and 3 high, cell (1, 0) is at index 3 in
    // the text but index 1 here. The bytes move over fresh zero cells, so afterwards only the
    // emptied block is freed.
    for (int32_t x = 0; n > 0 && x < width; ++x)
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(static_cast<void*>(&m_cells[x + static_cast<int64_t>(y) * width]),
                        &columnOrder[static_cast<int64_t>(x) * height + y], sizeof(RValue));
    MemFree(columnOrder);
    return true;
}

void CDS_Grid::VisitValues(DsValueVisitor visit, void* context)
{
    int64_t n = static_cast<int64_t>(m_width) * m_height;
    for (int64_t i = 0; i < n; ++i)
        visit(&m_cells[i], context);
}

int32_t CreateDsGrid(int32_t width, int32_t height)
{
    int32_t h = g_DsGrids.Alloc();
    // The constructor does not pass on a failure of SetSize, so a size without memory still goes
    // into the table, as a 0 x 0 grid.
    return h < 0 ? -1 : g_DsGrids.Put(h, new CDS_Grid(width, height));
}
