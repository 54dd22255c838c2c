// bench/builtins/motion_grid_bench.cpp: grid route search (mp_grid_path's breadth-first search
// with its trace-back into a path) on a 256 x 256 grid with 30% of the cells blocked, corner to
// corner, against a plain A* over the same cells written here (binary heap, Manhattan or octile
// distance, the route as a vector of cell centres), in the same run, without and with diagonal
// steps.
#include "builtins/motion_grid.h"
#include "object/path.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <vector>

namespace {
constexpr int32_t kSide = 256;
constexpr int32_t kCell = 16;
constexpr int32_t kStart = kCell / 2, kGoal = kSide * kCell - kCell / 2;

// The shared grid: 30% blocked by a fixed seed (the corners kept free); the first seed whose
// corners are joined both ways is taken.
int32_t TheGrid()
{
    static int32_t grid = -1;
    if (grid >= 0)
        return grid;
    grid = MotionGrid_Create(0, 0, kSide, kSide, kCell, kCell);
    CGrid* g = MotionGrid_Get(grid);
    const int32_t path = Path_Add();
    for (uint32_t seed = 1;; seed++) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0, 1);
        for (int32_t h = 0; h < kSide; h++)
            for (int32_t v = 0; v < kSide; v++)
                g->Set(h, v, unit(random) < 0.3f ? -1 : 0);
        g->Set(0, 0, 0);
        g->Set(kSide - 1, kSide - 1, 0);
        if (g->FindPath(Path_Get(path), kStart, kStart, kGoal, kGoal, false))
            break;
    }
    return grid;
}

// A plain A* over the grid's cells from corner to corner: the route's cell centres, goal first.
std::vector<std::pair<float, float>> AStar(const CGrid* g, bool diagonal)
{
    const int32_t n = kSide * kSide;
    std::vector<float> cost(size_t(n), INFINITY);
    std::vector<int32_t> from(size_t(n), -1);
    std::vector<uint8_t> closed(size_t(n), 0);
    auto free = [&](int32_t h, int32_t v) { return h >= 0 && h < kSide && v >= 0 && v < kSide && g->Get(h, v) == 0; };
    auto guess = [&](int32_t h, int32_t v) {
        const float dh = float(kSide - 1 - h), dv = float(kSide - 1 - v);
        return diagonal ? std::max(dh, dv) + 0.41421356f * std::min(dh, dv) : dh + dv;
    };
    using Entry = std::pair<float, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[0] = 0;
    open.push({guess(0, 0), 0});
    const int32_t goal = n - 1;
    while (!open.empty()) {
        const int32_t c = open.top().second;
        open.pop();
        if (closed[size_t(c)])
            continue;
        closed[size_t(c)] = 1;
        if (c == goal)
            break;
        const int32_t h = c / kSide, v = c % kSide;
        for (int32_t dh = -1; dh <= 1; dh++) {
            for (int32_t dv = -1; dv <= 1; dv++) {
                const bool slanted = dh != 0 && dv != 0;
                if ((dh == 0 && dv == 0) || (slanted && !diagonal) || !free(h + dh, v + dv))
                    continue;
                if (slanted && (!free(h + dh, v) || !free(h, v + dv)))
                    continue;  // no corner cutting
                const int32_t next = (h + dh) * kSide + v + dv;
                const float step = cost[size_t(c)] + (slanted ? 1.41421356f : 1.f);
                if (step < cost[size_t(next)]) {
                    cost[size_t(next)] = step;
                    from[size_t(next)] = c;
                    open.push({step + guess(h + dh, v + dv), next});
                }
            }
        }
    }
    std::vector<std::pair<float, float>> route;
    for (int32_t c = goal; c >= 0; c = from[size_t(c)])
        route.push_back({float((c / kSide) * kCell + kCell / 2), float((c % kSide) * kCell + kCell / 2)});
    return route;
}

// mp_grid_path's search, corner to corner, into a path.
void BM_GridPath(benchmark::State& state)
{
    CGrid* g = MotionGrid_Get(TheGrid());
    CPath* path = Path_Get(Path_Add());
    const bool diagonal = state.range(0) != 0;
    for (auto _ : state) {
        const bool found = g->FindPath(path, kStart, kStart, kGoal, kGoal, diagonal);
        benchmark::DoNotOptimize(found);
    }
    state.counters["points"] = path->pointCount;
}
BENCHMARK(BM_GridPath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The plain A* baseline over the same cells.
void BM_PlainAStar(benchmark::State& state)
{
    const CGrid* g = MotionGrid_Get(TheGrid());
    const bool diagonal = state.range(0) != 0;
    size_t points = 0;
    for (auto _ : state) {
        const auto route = AStar(g, diagonal);
        points = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_PlainAStar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
}  // namespace
