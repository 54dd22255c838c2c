// builtins/motion_grid.h: motion-planning grids: a rectangle of equal cells laid over the room,
// each free (0) or blocked (-1), blocked by hand, by rectangle or by instances, and the
// breadth-first search for a shortest route between two points, written into a path. The grid
// table holds them by index (a destroyed slot is reused). One search queue serves every grid,
// so searches are not re-entrant (main thread only).
#pragma once
#include <cstdint>

struct CInstance;
struct CPath;

class CGrid {
public:
    // A grid with every cell free (the sizes are checked by MotionGrid_Create).
    CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    // Cell (h, v), or -1 outside the grid.
    int32_t Get(int32_t h, int32_t v) const;
    // Sets cell (h, v) inside the grid; nothing outside.
    void Set(int32_t h, int32_t v, int32_t value);
    // Every cell the value.
    void Fill(int32_t value);
    // Every cell the rectangle (corners in any order, room units) touches gets the value.
    void FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
    // Blocks the cells an instance target (an object with its children, all, an instance id)
    // covers: its box's cells, or with precise only those its mask touches.
    void AddInstances(int32_t target, CInstance* self, CInstance* other, bool precise);
    // The shortest route from start to goal through free cells (diagonal steps only where both
    // cells beside them are free); true with the path holding it, false with the path unchanged.
    bool FindPath(CPath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal, bool diagonal);

    int32_t left, top;
    int32_t cellWidth, cellHeight;
    int32_t hcells, vcells;
    int32_t* cells;  // cell (h, v) at h * vcells + v
    int32_t cellCount;
};

// A new grid in the first empty slot (or a new one); its index. Negative cell counts, cell
// sizes that are not positive and grids too large for memory are refused (reported, -1).
int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight);
// The grid of an index, or null.
CGrid* MotionGrid_Get(int32_t index);
// The number of slots (empty ones included).
int32_t MotionGrid_Count();
// Destroys a grid and empties its slot.
void MotionGrid_Destroy(int32_t index);
// Destroys every grid and frees the table (game end).
void MotionGrid_FreeAll();

// Registers the mp_grid builtins.
void RegisterMotionGridBuiltins();
