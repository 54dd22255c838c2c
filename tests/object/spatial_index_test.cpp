// tests/object/spatial_index_test.cpp: the R-tree of instance boxes against a brute-force scan
// of random boxes (insertion, removal, search, line search), its shape after splits, and
// removal of an entry whose box changed without re-indexing.
#include "object/spatial_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace {
// Stand-in instances: the tree only stores and compares their addresses.
struct Entries {
    std::vector<CInstance*> items;
    std::vector<std::array<int32_t, 4>> boxes;
    std::vector<char> storage;
    explicit Entries(size_t n) : storage(n)
    {
        for (size_t k = 0; k < n; k++)
            items.push_back(reinterpret_cast<CInstance*>(&storage[k]));
        boxes.resize(n);
    }
};

// Collects every visited entry.
bool Collect(CInstance* i, void* context)
{
    static_cast<std::set<CInstance*>*>(context)->insert(i);
    return true;
}

// A random box of up to 64 pixels a side in a 2000 x 2000 room.
std::array<int32_t, 4> RandomBox(std::mt19937& rng)
{
    std::uniform_int_distribution<int32_t> pos(-100, 2000), size(0, 64);
    const int32_t x = pos(rng), y = pos(rng);
    return {x, y, x + size(rng), y + size(rng)};
}

bool Meets(const std::array<int32_t, 4>& a, const int32_t b[4])
{
    return a[2] >= b[0] && b[2] >= a[0] && a[3] >= b[1] && b[3] >= a[1];
}
}  // namespace

TEST(RTreeTest, MatchesBruteForceThroughInsertRemoveAndSearch)
{
    std::mt19937 rng(1234);
    Entries e(3000);
    RTree tree;
    std::vector<bool> present(e.items.size(), false);
    for (size_t k = 0; k < e.items.size(); k++) {
        e.boxes[k] = RandomBox(rng);
        tree.Insert(e.boxes[k].data(), e.items[k]);
        present[k] = true;
    }
    ASSERT_TRUE(tree.Validate());
    EXPECT_GT(tree.Height(), 2);
    // Remove every third entry, and move every fifth to a new box.
    for (size_t k = 0; k < e.items.size(); k += 3) {
        ASSERT_TRUE(tree.Remove(e.boxes[k].data(), e.items[k]));
        present[k] = false;
    }
    for (size_t k = 1; k < e.items.size(); k += 5) {
        if (!present[k])
            continue;
        ASSERT_TRUE(tree.Remove(e.boxes[k].data(), e.items[k]));
        e.boxes[k] = RandomBox(rng);
        tree.Insert(e.boxes[k].data(), e.items[k]);
    }
    ASSERT_TRUE(tree.Validate());
    for (int q = 0; q < 200; q++) {
        const std::array<int32_t, 4> query = RandomBox(rng);
        std::set<CInstance*> found, expected;
        int32_t counter = 0;
        EXPECT_TRUE(tree.Search(query.data(), &counter, Collect, &found));
        for (size_t k = 0; k < e.items.size(); k++)
            if (present[k] && Meets(e.boxes[k], query.data()))
                expected.insert(e.items[k]);
        ASSERT_EQ(found, expected) << "query " << q;
        EXPECT_EQ(counter, int32_t(found.size()));
    }
    // Emptied again, the tree is one empty leaf and its nodes went back to the pool.
    for (size_t k = 0; k < e.items.size(); k++)
        if (present[k]) {
            ASSERT_TRUE(tree.Remove(e.boxes[k].data(), e.items[k]));
        }
    int32_t cover[4];
    EXPECT_FALSE(tree.Cover(cover));
    EXPECT_EQ(tree.Height(), 0);
    EXPECT_EQ(tree.NodesInUse(), 1);
}

TEST(RTreeTest, LineSearchPassesEveryBoxTheSegmentCrosses)
{
    std::mt19937 rng(99);
    Entries e(500);
    RTree tree;
    for (size_t k = 0; k < e.items.size(); k++) {
        e.boxes[k] = RandomBox(rng);
        tree.Insert(e.boxes[k].data(), e.items[k]);
    }
    std::uniform_int_distribution<int32_t> pos(0, 1900);
    for (int q = 0; q < 100; q++) {
        int32_t x0 = pos(rng), y0 = pos(rng), x1 = pos(rng), y1 = pos(rng);
        if (q % 3 == 1)
            x1 = x0;  // vertical
        else if (q % 3 == 2)
            y1 = y0;  // horizontal
        if (x1 < x0) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        std::set<CInstance*> found;
        int32_t counter = 0;
        tree.SearchLine(float(x0), float(y0), float(x1 - x0), float(y1 - y0), &counter, Collect, &found);
        // Every box holding a point of the segment (sampled every quarter pixel) was passed.
        const int steps = 4 * std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (size_t k = 0; k < e.items.size(); k++) {
            const auto& r = e.boxes[k];
            if (std::max(x0, r[0]) > std::min(x1, r[2]) + 1 ||
                std::max(std::min(y0, y1), r[1]) > std::min(std::max(y0, y1), r[3]) + 1)
                continue;  // the segment's box does not reach it
            bool crossed = false;
            for (int st = 0; st <= steps && !crossed; st++) {
                const double t = double(st) / steps;
                const double px = x0 + (x1 - x0) * t, py = y0 + (y1 - y0) * t;
                crossed = px >= r[0] && px < r[2] + 1 && py >= r[1] && py < r[3] + 1;
            }
            if (crossed) {
                ASSERT_TRUE(found.count(e.items[k])) << "query " << q << " entry " << k;
            }
        }
    }
}

TEST(RTreeTest, SplitsKeepTwoBranchesAtLeastAndAStoppedSearchAnswersFalse)
{
    Entries e(7);
    RTree tree;
    for (int k = 0; k < 7; k++) {
        const int32_t box[4] = {k * 100, 0, k * 100 + 10, 10};
        tree.Insert(box, e.items[size_t(k)]);
    }
    EXPECT_EQ(tree.Height(), 1);  // the seventh entry split the root leaf
    EXPECT_TRUE(tree.Validate());
    const int32_t all[4] = {-1000, -1000, 10000, 10000};
    int32_t counter = 0;
    EXPECT_FALSE(tree.Search(all, &counter, [](CInstance*, void*) { return false; }, nullptr));
    EXPECT_EQ(counter, 1);
}

TEST(RTreeTest, AStaleBoxIsFoundAgainThroughTheWholeTree)
{
    Entries e(40);
    RTree tree;
    for (int k = 0; k < 40; k++) {
        const int32_t box[4] = {k * 20, k * 7, k * 20 + 8, k * 7 + 8};
        tree.Insert(box, e.items[size_t(k)]);
    }
    const int32_t stale[4] = {5000, 5000, 5008, 5008};  // never the entry's box
    EXPECT_FALSE(tree.Remove(stale, e.items[12]));
    int32_t cover[4];
    ASSERT_TRUE(tree.Cover(cover));
    EXPECT_TRUE(tree.Remove(cover, e.items[12]));
    EXPECT_TRUE(tree.Validate());
    std::set<CInstance*> found;
    int32_t counter = 0;
    tree.Search(cover, &counter, Collect, &found);
    EXPECT_EQ(found.size(), 39u);
    EXPECT_FALSE(found.count(e.items[12]));
}

// Boxes at the very ends of the int32 range, one spanning all of it: choosing branches and
// splitting compare their areas without overflowing, and every box is found again.
TEST(RTreeTest, BoxesAcrossTheWholeInt32RangeAreFiledAndFound)
{
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    const std::vector<std::array<int32_t, 4>> boxes = {
        {kMin, kMin, kMax, kMax}, {kMax - 16, 0, kMax, 16},     {kMin, 0, kMin + 16, 16}, {0, kMax - 16, 16, kMax},
        {0, kMin, 16, kMin + 16}, {-5, -5, 5, 5},               {kMin, kMin, kMin, kMin}, {kMax, kMax, kMax, kMax},
        {kMin, -1, kMax, 1},      {-1, kMin, 1, kMax},          {100, 100, 200, 200},     {kMax - 1, kMin, kMax, kMax},
    };
    Entries e(boxes.size());
    RTree tree;
    for (size_t k = 0; k < boxes.size(); k++)
        tree.Insert(boxes[k].data(), e.items[k]);
    ASSERT_TRUE(tree.Validate());
    for (size_t k = 0; k < boxes.size(); k++) {
        std::set<CInstance*> found;
        int32_t counter = 0;
        tree.Search(boxes[k].data(), &counter, Collect, &found);
        EXPECT_TRUE(found.count(e.items[k])) << "box " << k;
        for (size_t j = 0; j < boxes.size(); j++)
            EXPECT_EQ(found.count(e.items[j]) == 1, Meets(boxes[j], boxes[k].data())) << k << " against " << j;
    }
    for (size_t k = 0; k < boxes.size(); k++)
        EXPECT_TRUE(tree.Remove(boxes[k].data(), e.items[k])) << "box " << k;
}
