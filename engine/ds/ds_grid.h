// ds/ds_grid.h: the ds_grid container: a width x height table of values (cell (x, y) at
// x + y * width) with cell arithmetic, rectangle and disk operations, searches, shuffling,
// row sorting and a text form.
#pragma once
#include "ds/ds_stack_queue.h"

#include <cstdint>
#include <string>

struct RValue;

// How a value combines into a cell: set, add (numbers add, strings join) or multiply.
enum DsGridMode { DsGrid_Set = 1, DsGrid_Add = 2, DsGrid_Multiply = 3 };

// Combines value into cell by mode.
void DsGridCombine(RValue* cell, int mode, const RValue* value);

// The cells a rectangle or disk covers, clipped to the grid; empty when x0 > x1 or y0 > y1.
struct DsGridRange {
    int32_t x0, x1, y0, y1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
};

class CDS_Grid {
public:
    // A grid of that size, every cell the number 0 (negative sizes count as 0).
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    // Releases every cell, then makes the grid that size with every cell 0; false (grid left
    // without cells) when there is no memory for so many cells.
    bool SetSize(int32_t width, int32_t height);
    // New size keeping the overlapping cells at the top left.
    void Resize(int32_t width, int32_t height);
    // Becomes the size of other with a copy of each cell (nothing for itself).
    void CopyFrom(const CDS_Grid* other);
    // Every cell a copy of value.
    void Clear(const RValue* value);
    // The cell (x, y), or null outside the grid.
    RValue* Cell(int32_t x, int32_t y);
    // Combines value into every cell of the rectangle or disk.
    void CombineRegion(int mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void CombineDisk(int mode, const RValue* value, double xm, double ym, double r);
    // Combines source's rectangle (x1, y1)-(x2, y2) into this grid at (xpos, ypos); source may
    // be this grid, and overlapping copies read every cell before it is overwritten.
    void CombineGridRegion(int mode, CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           int32_t xpos, int32_t ypos);
    // Scans of a rectangle: the sum of every cell read as a number; the mean of the number cells;
    // a copy of the largest or smallest cell into result (undefined when empty).
    double RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    double RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void RegionMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName);
    void RegionMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* warnName);
    // Scans of a disk: the sum and mean of the number cells; the largest or smallest cell.
    double DiskSum(double xm, double ym, double r);
    double DiskMean(double xm, double ym, double r);
    void DiskMax(RValue* result, double xm, double ym, double r, const char* warnName);
    void DiskMin(RValue* result, double xm, double ym, double r, const char* warnName);
    // The first cell equal to value in the rectangle or disk (x outer, y inner): true and its
    // position, else false.
    bool ValueFind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value, int32_t* x, int32_t* y);
    bool DiskValueFind(double xm, double ym, double r, const RValue* value, int32_t* x, int32_t* y);
    // 8 x cells random swaps of two cells, four draws a step.
    void Shuffle();
    // Reorders whole rows by the cells of one column (direction 1 ascending, -1 descending).
    void Sort(int32_t column, int direction);
    // The text form (tag 602): width, height, cells column by column.
    std::string WriteToString() const;
    // Rebuilds from text (tags 601 and 602); false with nothing changed for a wrong tag, a
    // negative size or a text too short for what it states.
    bool ReadFromString(const char* text, bool legacy);
    // Releases every cell and the cell array.
    void Free();
    // Visits every cell.
    void VisitValues(DsValueVisitor visit, void* context);

    // The clipped cells of a rectangle (corners in any order) and of a disk.
    DsGridRange RegionRange(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    DsGridRange DiskRange(double xm, double ym, double r) const;

    RValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;

private:
    // Combines value into every cell the visitor accepts, for regions and disks.
    template <class Inside>
    void CombineRange(int mode, const RValue* value, const DsGridRange& range, Inside inside);
    // The largest (sign 1) or smallest (sign -1) cell the visitor accepts.
    template <class Inside>
    void Extreme(RValue* result, const DsGridRange& range, Inside inside, int sign, const char* warnName);
};

// The cell setter: releases cell (x, y) and stores a copy of value (no bounds test).
void DSGrid_SetValue(CDS_Grid* grid, int32_t x, int32_t y, const RValue* value);
// Creates a grid in the first free slot of the grid table; its handle (-1 without memory).
int32_t CreateDsGrid(int32_t width, int32_t height);
// Whether the grid builtins run in checked mode (bounds messages and mixed-kind warnings).
extern bool g_DsGridChecked;
