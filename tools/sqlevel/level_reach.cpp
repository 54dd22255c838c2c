// sqlevel/level_reach.cpp: the support under a point, the gap between boxes and the tops a hero
// reaches, over a settled level room's things.
#include "sqlevel/level_reach.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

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

// The tops and boxes, then the reach spreading from the ground and the heroes' tops by walks, drops
// and jumps, and from the flowers' heads it lands on by throws.
std::vector<LevelReachStand> LevelReach_Stands(const std::vector<LevelThing>& things)
{
    std::vector<LevelReachStand> tops(things.size());
    for (size_t k = 0; k < things.size(); ++k) {
        const LevelThing& t = things[k];
        LevelReachStand& p = tops[k];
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
    std::vector<size_t> work;
    auto reach = [&](size_t k) {
        if (tops[k].top >= 0 && !tops[k].reached) {
            tops[k].reached = true;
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
        const LevelReachStand from = tops[work.back()];
        work.pop_back();
        const double rise = from.throws ? kThrowRise : kJumpRise, across = from.throws ? kThrowAcross : kJumpAcross;
        for (size_t k = 0; k < things.size(); ++k)
            if (tops[k].top >= 0 && tops[k].top - from.top <= rise && LevelReach_BoxGap(from.box, tops[k].box) <= across)
                reach(k);
    }
    return tops;
}

// The stands reached, but a flower's head: no place to stand.
std::vector<bool> LevelReach_Tops(const std::vector<LevelThing>& things)
{
    const std::vector<LevelReachStand> tops = LevelReach_Stands(things);
    std::vector<bool> reached(things.size(), false);
    for (size_t k = 0; k < things.size(); ++k)
        reached[k] = tops[k].reached && !tops[k].throws;
    return reached;
}

namespace {
// A jump's heights over its take-off step by step: its rise eases a fifth of the way to its target
// a step until it is within 6 of it, then it falls under a gravity growing by 0.35 a step up to 5
// (the hero's own jump and fall at the frame factor 1).
struct JumpArc {
    std::vector<double> z;  // after n steps
    size_t peak = 0;        // the step of its highest point
};
JumpArc Arc(double target)
{
    JumpArc arc;
    double z = 0, gravity = 0;
    arc.z.push_back(0);
    while (z < target - 6) {
        z += (target - z) / 5;
        arc.z.push_back(z);
    }
    arc.peak = arc.z.size() - 1;
    while (arc.z.size() < 200) {
        gravity = std::min(gravity + 0.35, 5.0);
        z -= gravity;
        arc.z.push_back(z);
    }
    return arc;
}

// The highest the arc lifts the feet once it has carried the hero `across` at a walk.
double Lift(const JumpArc& arc, double across)
{
    const size_t steps = std::max(arc.peak, size_t(std::ceil(std::max(across, 0.0) / kWalkStep)));
    return arc.z[std::min(steps, arc.z.size() - 1)];
}

// Whether a wall's mask crosses the segment between two points.
bool WallBetween(const std::vector<LevelThing>& things, double x1, double y1, double x2, double y2)
{
    for (const LevelThing& t : things) {
        const SolidKind* k = SolidOf(t.object);
        if (!k || k->collides != Collides::Wall || std::max(x1, x2) < t.box[0] || std::min(x1, x2) > t.box[2] + 1 ||
            std::max(y1, y2) < t.box[1] || std::min(y1, y2) > t.box[3] + 1)
            continue;
        if (CInstance::CollisionLine(t.inst, true, float(x1), float(y1), float(x2), float(y2)))
            return true;
    }
    return false;
}
}  // namespace

// The candidates above `over` (the ground's under every place), highest first, the first with no
// wall in its way.
double LevelReach_HighestAt(const std::vector<LevelThing>& things, const std::vector<LevelReachStand>& stands, double x,
                            double y, double over, const LevelThing** from)
{
    static const JumpArc jump = Arc(48), thrown = Arc(80);
    constexpr size_t kGround = ~size_t(0);
    const double mask[4] = {x - kHeroWidth / 2, y - kHeroWidth / 2, x + kHeroWidth / 2 - 1, y + kHeroWidth / 2 - 1};
    std::vector<std::pair<double, size_t>> candidates = {{Lift(jump, 0), kGround}};
    for (size_t k = 0; k < stands.size(); ++k) {
        const LevelReachStand& s = stands[k];
        if (s.reached)
            candidates.push_back({s.top + Lift(s.throws ? thrown : jump, LevelReach_BoxGap(s.box, mask)), k});
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    *from = nullptr;
    for (const auto& [h, k] : candidates) {
        if (h <= over)
            break;
        if (k != kGround) {
            const LevelReachStand& s = stands[k];
            if (WallBetween(things, std::clamp(x, s.box[0], s.box[2] + 1), std::clamp(y, s.box[1], s.box[3] + 1), x, y))
                continue;
        }
        *from = k == kGround ? nullptr : &things[k];
        return h;
    }
    return -1;
}
