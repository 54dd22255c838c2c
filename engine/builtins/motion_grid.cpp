// builtins/motion_grid.cpp: motion-planning grids, their table and the breadth-first route
// search with its shared queue.
#include "builtins/motion_grid.h"

#include "core/error.h"
#include "core/mem.h"
#include "object/instance.h"
#include "object/path.h"
#include "object/with_iteration.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Grids larger than this many cells are refused (a gibibyte of cells).
constexpr int64_t kMaxCells = int64_t(1) << 28;

std::vector<CGrid*> s_grids;

// The search queue: a ring of cell numbers whose capacity is a power of two; it holds at most
// capacity - 1 entries and doubles when a push finds it full. It lives for the whole run.
struct CellQueue {
    int32_t* items = nullptr;
    int32_t capacity = 0;
    int32_t read = 0, write = 0, count = 0;
} s_queue;

// Empties the queue (its storage stays).
void Queue_Reset() { s_queue.read = s_queue.write = s_queue.count = 0; }

// Appends a cell number, making or doubling the storage (entries kept in order at its front).
void Queue_Push(int32_t cell)
{
    CellQueue& q = s_queue;
    if (q.count >= q.capacity - 1) {
        const int32_t capacity = q.capacity ? q.capacity * 2 : 4096;
        int32_t* items = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(capacity)));
        for (int32_t k = 0; k < q.count; k++)
            items[k] = q.items[(q.read + k) & (q.capacity - 1)];
        MemFree(q.items);
        q.items = items;
        q.capacity = capacity;
        q.read = 0;
        q.write = q.count;
    }
    q.items[q.write] = cell;
    q.write = (q.write + 1) & (q.capacity - 1);
    q.count++;
}

// Takes the oldest cell number.
int32_t Queue_Pop()
{
    CellQueue& q = s_queue;
    const int32_t cell = q.items[q.read];
    q.read = (q.read + 1) & (q.capacity - 1);
    q.count--;
    return cell;
}

// Division rounding toward minus infinity, so a span wholly before the grid stays before it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The cells [first, last] a span of room units covers along one axis; false when none.
bool CellSpan(int64_t a, int64_t b, int32_t origin, int32_t size, int32_t count, int32_t* first, int32_t* last)
{
    const int64_t lo = std::max<int64_t>(FloorDiv(std::min(a, b) - origin, size), 0);
    const int64_t hi = std::min<int64_t>(FloorDiv(std::max(a, b) - origin, size), int64_t(count) - 1);
    if (lo > hi)
        return false;
    *first = int32_t(lo);
    *last = int32_t(hi);
    return true;
}

// Whether (x, y) lies inside the grid, and its cell.
bool CellOf(const CGrid* g, int32_t x, int32_t y, int32_t* h, int32_t* v)
{
    const int64_t dx = int64_t(x) - g->left, dy = int64_t(y) - g->top;
    if (dx < 0 || dy < 0 || dx >= int64_t(g->cellWidth) * g->hcells || dy >= int64_t(g->cellHeight) * g->vcells)
        return false;
    *h = int32_t(dx / g->cellWidth);
    *v = int32_t(dy / g->cellHeight);
    return true;
}
}  // namespace

// Every cell free.
CGrid::CGrid(int32_t l, int32_t t, int32_t h, int32_t v, int32_t cw, int32_t ch)
    : left(l), top(t), cellWidth(cw), cellHeight(ch), hcells(h), vcells(v), cells(nullptr), cellCount(h * v)
{
    cells = static_cast<int32_t*>(MEM_CALLOC(sizeof(int32_t) * size_t(cellCount > 0 ? cellCount : 1)));
}

// Frees the cells.
CGrid::~CGrid() { MemFree(cells); }

// A cell, -1 outside.
int32_t CGrid::Get(int32_t h, int32_t v) const
{
    return h >= 0 && h < hcells && v >= 0 && v < vcells ? cells[h * vcells + v] : -1;
}

// Sets a cell inside the grid.
void CGrid::Set(int32_t h, int32_t v, int32_t value)
{
    if (h >= 0 && h < hcells && v >= 0 && v < vcells)
        cells[h * vcells + v] = value;
}

// Every cell one value.
void CGrid::Fill(int32_t value) { std::fill(cells, cells + cellCount, value); }

// The cells of a rectangle.
void CGrid::FillRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value)
{
    int32_t h0, h1, v0, v1;
    if (!CellSpan(x1, x2, left, cellWidth, hcells, &h0, &h1) || !CellSpan(y1, y2, top, cellHeight, vcells, &v0, &v1))
        return;
    for (int32_t h = h0; h <= h1; h++)
        std::fill(cells + h * vcells + v0, cells + h * vcells + v1 + 1, value);
}

// Blocks the cells of a target's instances.
void CGrid::AddInstances(int32_t target, CInstance* self, CInstance* other, bool precise)
{
    InstanceIterator it;
    Object_InstanceIteratorInit(&it, target, self, other, true);
    for (CInstance* i; (i = Object_InstanceIteratorCurrent(&it)); Object_InstanceIteratorNext(&it)) {
        if (i->i_marked || i->i_deactivated)
            continue;
        if (i->i_bboxdirty)
            CInstance::ComputeBoundingBox(i, true);
        int32_t h0, h1, v0, v1;
        if (!CellSpan(i->i_bbox[0], i->i_bbox[2], left, cellWidth, hcells, &h0, &h1) ||
            !CellSpan(i->i_bbox[1], i->i_bbox[3], top, cellHeight, vcells, &v0, &v1))
            continue;
        for (int32_t h = h0; h <= h1; h++) {
            for (int32_t v = v0; v <= v1; v++) {
                int32_t& cell = cells[h * vcells + v];
                if (!precise) {
                    cell = -1;
                    continue;
                }
                if (cell == -1)
                    continue;
                const float x = float(int64_t(left) + int64_t(h) * cellWidth);
                const float y = float(int64_t(top) + int64_t(v) * cellHeight);
                if (CInstance::CollisionRectangle(i, true, x, y, x + float(cellWidth - 1), y + float(cellHeight - 1)))
                    cell = -1;
            }
        }
    }
}

// Breadth-first search from the start cell; the route traced back from the goal.
bool CGrid::FindPath(CPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal)
{
    Queue_Reset();
    int32_t hs, vs, hg, vg;
    if (!CellOf(this, xs, ys, &hs, &vs) || cells[hs * vcells + vs] == -1 || !CellOf(this, xg, yg, &hg, &vg) ||
        cells[hg * vcells + vg] == -1)
        return false;
    const int32_t V = vcells, start = hs * V + vs, goal = hg * V + vg;
    // Whether a neighbour lies inside and holds value.
    auto holds = [&](int32_t h, int32_t v, int32_t value) {
        return h >= 0 && h < hcells && v >= 0 && v < V && cells[h * V + v] == value;
    };
    cells[start] = 1;
    Queue_Push(start);
    bool found = false;
    while (s_queue.count > 0) {
        const int32_t c = Queue_Pop();
        if (c == goal) {
            found = true;
            break;
        }
        const int32_t h = c / V, v = c % V, n = cells[c] + 1;
        // Every neighbour is judged before any of them changes.
        const bool l = holds(h - 1, v, 0), r = holds(h + 1, v, 0), u = holds(h, v - 1, 0), d = holds(h, v + 1, 0);
        const bool dl = diagonal && l && d && holds(h - 1, v + 1, 0), ul = diagonal && u && l && holds(h - 1, v - 1, 0);
        const bool dr = diagonal && d && r && holds(h + 1, v + 1, 0), ur = diagonal && u && r && holds(h + 1, v - 1, 0);
        auto reach = [&](int32_t cell) {
            cells[cell] = n;
            Queue_Push(cell);
        };
        if (l)
            reach(c - V);
        if (r)
            reach(c + V);
        if (u)
            reach(c - 1);
        if (d) {
            reach(c + 1);
            if (dl)
                reach(c - V + 1);
        }
        if (ul)
            reach(c - V - 1);
        if (dr)
            reach(c + V + 1);
        if (ur)
            reach(c + V - 1);
    }
    if (found) {
        std::vector<PathPoint> route{{float(xg), float(yg), 100}};
        int32_t h = hg, v = vg;
        while (h * V + v != start) {
            // The first neighbour one step nearer the start: left, right, up, down, then the
            // diagonals, which never cut a blocked corner.
            const int32_t e = cells[h * V + v] - 1;
            const int32_t steps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
            int32_t k = 0;
            for (; k < (diagonal ? 8 : 4); k++) {
                const int32_t nh = h + steps[k][0], nv = v + steps[k][1];
                if (holds(nh, nv, e) && (k < 4 || (!holds(nh, v, -1) && !holds(h, nv, -1))))
                    break;
            }
            if (k == (diagonal ? 8 : 4))
                break;  // cannot happen: every reached cell has a neighbour one step nearer
            h += steps[k][0];
            v += steps[k][1];
            if (h * V + v == start)
                break;
            const float cx = float(int64_t(cellWidth / 2) + int64_t(h) * cellWidth + left);
            const float cy = float(int64_t(cellHeight / 2) + int64_t(v) * cellHeight + top);
            route.push_back({cx, cy, 100});
        }
        route.push_back({float(xs), float(ys), 100});
        std::reverse(route.begin(), route.end());
        path->Clear();
        path->SetKind(0);
        path->SetClosed(false);
        path->SetPoints(route.data(), int32_t(route.size()));
    }
    for (int32_t k = 0; k < cellCount; k++)
        if (cells[k] > 0)
            cells[k] = 0;
    return found;
}

// A new grid.
int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight)
{
    if (hcells < 0 || vcells < 0 || cellWidth <= 0 || cellHeight <= 0) {
        runtime_error("mp_grid_create: cell counts must not be negative and cell sizes must be positive.", false);
        return -1;
    }
    if (int64_t(hcells) * vcells > kMaxCells) {
        char text[128];
        std::snprintf(text, sizeof text, "mp_grid_create: no memory for a grid of %d x %d cells.", hcells, vcells);
        runtime_error(text, false);
        return -1;
    }
    CGrid* g = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
    const auto slot = std::find(s_grids.begin(), s_grids.end(), nullptr);
    if (slot != s_grids.end()) {
        *slot = g;
        return int32_t(slot - s_grids.begin());
    }
    s_grids.push_back(g);
    return int32_t(s_grids.size()) - 1;
}

// The grid of an index.
CGrid* MotionGrid_Get(int32_t index)
{
    return index >= 0 && index < int32_t(s_grids.size()) ? s_grids[size_t(index)] : nullptr;
}

// The number of slots.
int32_t MotionGrid_Count() { return int32_t(s_grids.size()); }

// Destroys a grid.
void MotionGrid_Destroy(int32_t index)
{
    if (CGrid* g = MotionGrid_Get(index)) {
        delete g;
        s_grids[size_t(index)] = nullptr;
    }
}

// Destroys every grid.
void MotionGrid_FreeAll()
{
    for (CGrid* g : s_grids)
        delete g;
    s_grids.clear();
    s_grids.shrink_to_fit();
}
