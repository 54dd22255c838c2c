// sqlevel/level_reach.cpp: the support under a point, the gap between boxes and the tops a hero
// reaches, over a settled level room's things.
#include "sqlevel/level_reach.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"

#include <algorithm>
#include <cmath>

using namespace levelkinds;
using namespace levelreach;

// A point on a box: its right and bottom edges count.
bool LevelReach_Inside(const LevelThing& t, double x, double y)
{
    return x >= t.box[0] && x <= t.box[2] + 1 && y >= t.box[1] && y <= t.box[3] + 1;
}

// The highest top under a point that is not above z.
double LevelReach_Support(const std::vector<LevelThing>& things, double x, double y, double z, const LevelThing** under)
{
    double best = 0;
    *under = nullptr;
    for (const LevelThing& s : things) {
        double top = 0;
        if (LevelThing_Top(s, top) && LevelReach_Inside(s, x, y) && top <= z + kUnit && top > best) {
            best = top;
            *under = &s;
        }
    }
    return best;
}

// The gap across the room's plane between two boxes (0 where they overlap).
double LevelReach_BoxGap(const double a[4], const double b[4])
{
    return std::hypot(std::max({a[0] - b[2], b[0] - a[2], 0.0}), std::max({a[1] - b[3], b[1] - a[3], 0.0}));
}

// The reach spreads from the ground and the heroes' tops by walks, drops and jumps, and from the
// flowers' heads it lands on by throws.
std::vector<bool> LevelReach_Tops(const std::vector<LevelThing>& things)
{
    struct Top {
        double top, box[4];
        bool throws;  // a flower's head: the hero lands on it only to be thrown
    };
    std::vector<Top> tops(things.size(), Top{-1, {}, false});
    for (size_t k = 0; k < things.size(); ++k) {
        const LevelThing& t = things[k];
        Top& p = tops[k];
        p.throws = t.object == kObjBouncyFlower;
        if (p.throws) {
            p.top = t.z + t.height;
        } else if (!LevelThing_Top(t, p.top)) {
            p.top = -1;
            continue;
        }
        std::copy(t.box, t.box + 4, p.box);
        if (t.object != kObjMovingPlatform)
            continue;
        const int32_t range[2][2] = {{iv::x_min, iv::x_max}, {iv::y_min, iv::y_max}};
        for (int axis = 0; axis < 2; ++axis) {
            const double lo = LevelThing_Var(t.inst, range[axis][0]), hi = LevelThing_Var(t.inst, range[axis][1]);
            if (lo == -1 || hi == -1)
                continue;
            p.box[axis] = std::min(p.box[axis], lo);
            p.box[axis + 2] = std::max(p.box[axis + 2], hi);
        }
    }
    std::vector<bool> reached(things.size(), false);
    std::vector<size_t> work;
    auto reach = [&](size_t k) {
        if (tops[k].top >= 0 && !reached[k]) {
            reached[k] = true;
            work.push_back(k);
        }
    };
    for (size_t k = 0; k < things.size(); ++k) {
        // From the ground every top of at most a jump's rise; the tops under the heroes' feet.
        if (tops[k].top >= 0 && tops[k].top <= kJumpRise)
            reach(k);
        for (const LevelThing& hero : things)
            if (hero.object == kObjPlayer && tops[k].top >= 0 && std::fabs(hero.z - tops[k].top) <= kUnit &&
                LevelReach_Inside(things[k], hero.x, hero.y))
                reach(k);
    }
    while (!work.empty()) {
        const Top from = tops[work.back()];
        work.pop_back();
        const double rise = from.throws ? kThrowRise : kJumpRise, across = from.throws ? kThrowAcross : kJumpAcross;
        for (size_t k = 0; k < things.size(); ++k)
            if (tops[k].top >= 0 && tops[k].top - from.top <= rise && LevelReach_BoxGap(from.box, tops[k].box) <= across)
                reach(k);
    }
    // A flower's head is no place to stand.
    for (size_t k = 0; k < things.size(); ++k)
        reached[k] = reached[k] && !tops[k].throws;
    return reached;
}

