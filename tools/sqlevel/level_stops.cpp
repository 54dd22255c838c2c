// sqlevel/level_stops.cpp: where walls and big trees stop a hero above or outside their drawing, or
// let it into their drawing, tried place by place around each as the hero's collisions meet their
// masks.
#include "sqlevel/level_stops.h"

#include "sqlevel/level_drawn.h"
#include "sqlevel/level_reach.h"

#include "assets/sprite.h"
#include "framework/game_assets.h"
#include "object/instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace levelkinds;
using namespace levelreach;

namespace {
// How far across the room's plane from what is drawn a hero may be stopped unnoticed (its cap
// reaches about its mask's edge).
constexpr double kStopGap = 4;
// How far above a drawn top a hero's feet may be stopped unnoticed: at the top of a jump, its lower
// half level with the top, it looks caught by the top's edge.
constexpr double kTopGap = kHeroHeight / 2;
// The places tried around a blocker, this far apart.
constexpr double kGrid = 2;
constexpr double kHeroHalf = kHeroWidth / 2;

// Whether a box (left, top, right, bottom) meets a thing's collision mask as the game's collisions
// test it: a precise mask by its pixels, a turned rectangle by its corners, else its box.
bool Meets(const LevelThing& t, double l, double tp, double r, double b)
{
    if (r < t.box[0] || l > t.box[2] + 1 || b < t.box[1] || tp > t.box[3] + 1)
        return false;
    CInstance* i = t.inst;
    const CSprite* s = Sprite_Get(i->i_maskindex >= 0 ? i->i_maskindex : i->i_spriteindex);
    if (s && s->RotatedRect() && !s->Precise()) {
        double theirs[4][2];
        const double mine[4][2] = {{l, tp}, {r, tp}, {r, b}, {l, b}};
        CInstance::GetOrientedBox(i, theirs);
        return OrientedBox_Overlap(theirs, mine);
    }
    return CInstance::CollisionRectangle(i, true, float(l), float(tp), float(r), float(b));
}

// Whether the hero's mask centred at (x, y) meets the thing.
bool MeetsHero(const LevelThing& t, double x, double y)
{
    return Meets(t, x - kHeroHalf, y - kHeroHalf, x + kHeroHalf - 1, y + kHeroHalf - 1);
}

// Where a hero at (x, y) moving a place along (dx, dy) meets the mask: of the points just inside its
// leading edge (which runs from 6 before its middle to 6 after it, the last pixel's end), the one in
// the mask nearest its middle; false when none tests inside.
bool Contact(const LevelThing& t, double x, double y, int dx, int dy, double& cx, double& cy)
{
    const double ahead = kHeroHalf + kGrid / 2;
    const double mx = x + dx * ahead, my = y + dy * ahead;
    for (double along = 0; along <= kHeroHalf; along += 0.5)
        for (const double side : {along, -along}) {
            if (side >= kHeroHalf)
                continue;
            const double px = mx + dy * side, py = my + dx * side;
            if (Meets(t, px, py, px, py)) {
                cx = px;
                cy = py;
                return true;
            }
        }
    return false;
}

// What the places of one kind of fault share: its worst place and its measure (how far outside, how
// high the hero's feet over the drawing's top, or how deep into the drawing), and their extent.
enum class Stop { Above, Outside, Held, Into };
struct Stops {
    int count = 0;
    double worst = -1, x = 0, y = 0, feet = 0, drawnTop = 0;
    const LevelThing* from = nullptr;   // the top the worst hero jumped from (null: the ground)
    const LevelThing* model = nullptr;  // the wall model drawn there (invisible walls)
    double lo[2] = {1e18, 1e18}, hi[2] = {-1e18, -1e18};
    // One more place, the worst kept.
    void Add(double px, double py, double measure, double h, double top, const LevelThing* jump, const LevelThing* drawn)
    {
        ++count;
        lo[0] = std::min(lo[0], px), lo[1] = std::min(lo[1], py);
        hi[0] = std::max(hi[0], px), hi[1] = std::max(hi[1], py);
        if (measure <= worst)
            return;
        worst = measure, x = px, y = py, feet = h, drawnTop = top, from = jump, model = drawn;
    }
};

// A number rounded to a tenth, as the faults write it.
std::string Tenth(double v) { return Level_Number(std::round(v * 10) / 10); }

// The fault of a blocker's stops of one kind.
std::string StopFault(const LevelThing& t, Stop kind, const Stops& s)
{
    const char* drawing = t.object == kObjBigTree ? "trunk" : t.object == kObjWall ? "wall model" : "heap";
    std::string what;
    if (kind == Stop::Above)
        what = "stops a hero whose feet are at " + Tenth(s.feet) +
               (s.from && s.from->object == kObjBouncyFlower ? " (thrown from " : " (jumping from ") +
               (s.from ? LevelThing_Name(*s.from) : std::string("the ground")) + "), above its " + drawing +
               (s.model ? " (" + LevelThing_Name(*s.model) + ")" : std::string()) + ", drawn up to " + Tenth(s.drawnTop);
    else if (kind == Stop::Outside)
        what = "stops a hero outside its drawn " + std::string(drawing) + ", up to " + Tenth(s.worst) + " from it (its feet at " +
               Tenth(s.feet) + ")";
    else if (kind == Stop::Held)
        what = "holds a hero up on its top at " + Tenth(s.feet) + " outside its drawn " + drawing + ", up to " + Tenth(s.worst) +
               " from it";
    else
        what = "lets a hero into its drawn " + std::string(drawing) + ", its mask up to " + Tenth(s.worst) + " inside it (its feet at " +
               Tenth(s.feet) + ")";
    char where[160];
    std::snprintf(where, sizeof where, ", at %d place%s (x %.0f-%.0f, y %.0f-%.0f), the worst at (%.0f, %.0f)", s.count,
                  s.count == 1 ? "" : "s", s.lo[0], s.hi[0], s.lo[1], s.hi[1], s.x, s.y);
    return LevelThing_Name(t) + ": " + what + where;
}

// The wall model drawn within reach of a point standing tallest, its top in *top (null: none near).
const LevelThing* TallestModelNear(const std::vector<const LevelThing*>& models, double px, double py, double& top)
{
    const LevelThing* tallest = nullptr;
    for (const LevelThing* m : models) {
        double bottom = 0, t = 0;
        const WallModel& kind = *WallModelOf(m->object);
        if (LevelThing_WallModelDistance(*m, kind, px, py) <= kWallModelReach && LevelThing_WallModelBand(*m, kind, bottom, t) &&
            (!tallest || t > top)) {
            tallest = m;
            top = t;
        }
    }
    return tallest;
}

// The parts of a drawing a hero's body meets with its feet at a height: those drawn from below its
// head to no lower than its feet (each within the tolerances).
std::vector<const LevelDrawnPart*> PartsAt(const std::vector<LevelDrawnPart>& parts, double feet)
{
    std::vector<const LevelDrawnPart*> at;
    for (const LevelDrawnPart& p : parts)
        if (p.top >= feet - kTopGap && p.bottom <= feet + kHeroHeight + kStopGap)
            at.push_back(&p);
    return at;
}

// The nearest across the room's plane of the parts' footprints to a box (infinity: none).
double NearestFootprint(const std::vector<const LevelDrawnPart*>& parts, const double box[4])
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const LevelDrawnPart* p : parts)
        nearest = std::min(nearest, LevelDrawn_Distance(p->footprint, box));
    return nearest;
}

// One blocker, place by place: around its mask (and over its drawing, where that reaches farther).
void CheckBlocker(const std::vector<LevelThing>& things, const std::vector<LevelReachStand>& stands, size_t index,
                  double roomW, double roomH, std::vector<std::string>& faults)
{
    const LevelThing& t = things[index];
    const bool own = LevelDrawn_Kind(t.object), column = t.object == kObjBigTree;
    const std::vector<LevelDrawnPart> parts = own ? LevelDrawn_Parts(t) : std::vector<LevelDrawnPart>{};
    if (own && parts.empty())
        return;  // its model is not built here: the model rule's
    // The places tried cover its mask's box, widened by whole steps over a drawing reaching farther.
    double columnTop = 0, drawnTop = -std::numeric_limits<double>::infinity(), area[4] = {t.box[0], t.box[1], t.box[2] + 1, t.box[3] + 1};
    for (const LevelDrawnPart& p : parts) {
        drawnTop = std::max(drawnTop, p.top);
        for (const auto& [px, py] : p.footprint) {
            const double at[2] = {px, py};
            for (int axis = 0; axis < 2; ++axis) {
                area[axis] -= kGrid * std::ceil(std::max(area[axis] - at[axis], 0.0) / kGrid);
                area[axis + 2] += kGrid * std::ceil(std::max(at[axis] - area[axis + 2], 0.0) / kGrid);
            }
        }
    }
    const bool holds = column && LevelThing_Top(t, columnTop) && stands[index].reached;
    // The walls a hero's mask may meet about it (no hero stands there), and the wall models near it.
    const double reach = kHeroHalf + kGrid + kWallModelReach;
    std::vector<const LevelThing*> walls, solids, models;
    for (const LevelThing& o : things) {
        const bool near = o.box[0] <= area[2] + reach && o.box[2] >= area[0] - reach && o.box[1] <= area[3] + reach &&
                          o.box[3] >= area[1] - reach;
        const SolidKind* k = SolidOf(o.object);
        if (near && &o != &t && k)
            (k->collides == Collides::Wall ? walls : solids).push_back(&o);
        if (near && !own && WallModelOf(o.object))
            models.push_back(&o);
    }
    if (!own && models.empty())
        return;  // no wall model anywhere near: the inner-wall and side rules'
    const double lowest = own ? std::max(0.0, t.z) : 0;
    Stops stops[4];
    const int kDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (double y = area[1] - kHeroHalf - kGrid; y <= area[3] + kHeroHalf + kGrid; y += kGrid)
        for (double x = area[0] - kHeroHalf - kGrid; x <= area[2] + kHeroHalf + kGrid; x += kGrid) {
            if (x < 0 || y < 0 || x > roomW || y > roomH ||
                std::any_of(walls.begin(), walls.end(), [x, y](const LevelThing* w) { return MeetsHero(*w, x, y); }))
                continue;
            // The highest the hero's feet get here, found once it is asked for.
            const LevelThing* from = nullptr;
            double high = -2;
            auto highest = [&] {
                if (high == -2)
                    high = LevelReach_HighestAt(things, stands, x, y, -1, &from);
                return high;
            };
            // Whether another solid holds the hero's body there at a height (no hero is there then).
            auto filled = [&](double feet) {
                return std::any_of(solids.begin(), solids.end(), [&](const LevelThing* o) {
                    double top = 0;
                    return LevelThing_Top(*o, top) && o->z < feet + kHeroHeight && top > feet && MeetsHero(*o, x, y);
                });
            };
            const double mask[4] = {x - kHeroHalf, y - kHeroHalf, x + kHeroHalf - 1, y + kHeroHalf - 1};
            if (MeetsHero(t, x, y)) {
                // On a tree's top: held up where its drawn top lies beside the hero's mask.
                if (!holds)
                    continue;
                const double gap = NearestFootprint(PartsAt(parts, columnTop), mask);
                if (gap > kStopGap && !filled(columnTop))
                    stops[int(Stop::Held)].Add(x, y, gap, columnTop, columnTop, nullptr, nullptr);
                continue;
            }
            // Clear of its mask: a part drawn where the hero's mask reaches well into it, at a height
            // the hero walks or jumps at there, lets it in (a flare at its foot lets the feet over).
            for (const LevelDrawnPart& p : parts) {
                const double depth = p.flare ? 0 : LevelDrawn_Depth(p.footprint, mask);
                if (depth <= kStopGap)
                    continue;
                const LevelThing* under = nullptr;
                const double feet = std::max(LevelReach_Support(things, x, y, p.top, &under), p.bottom + kStopGap - kHeroHeight);
                if (feet < p.top - kStopGap && feet <= highest() && !filled(feet))
                    stops[int(Stop::Into)].Add(x, y, depth, feet, p.top, nullptr, nullptr);
            }
            for (const auto& d : kDirs) {
                if (!MeetsHero(t, x + d[0] * kGrid, y + d[1] * kGrid))
                    continue;
                double cx = 0, cy = 0;
                if (!Contact(t, x, y, d[0], d[1], cx, cy))
                    continue;
                if (!own) {
                    // An invisible wall: stopping a hero's feet over its tallest wall model there.
                    double top = 0;
                    const LevelThing* model = TallestModelNear(models, cx, cy, top);
                    if (model && highest() > top + kTopGap && !filled(high))
                        stops[int(Stop::Above)].Add(x, y, high - top, high, top, from, model);
                    continue;
                }
                // A drawn blocker: the hero's feet as high as they get there (within a column's
                // height), met by the parts drawn that high, within their footprints.
                if (column && highest() + kHeroHeight <= t.z)
                    continue;  // no hero reaches the column from here
                const double feet = column ? std::min(std::max(highest(), lowest), columnTop - kUnit) : std::max(highest(), lowest);
                if (filled(feet))
                    continue;
                const double point[4] = {cx, cy, cx, cy};
                const std::vector<const LevelDrawnPart*> at = PartsAt(parts, feet);
                if (at.empty())
                    stops[int(Stop::Above)].Add(x, y, feet - drawnTop, feet, drawnTop, from, nullptr);
                else if (const double gap = NearestFootprint(at, point); gap > kStopGap)
                    stops[int(Stop::Outside)].Add(x, y, gap, feet, 0, from, nullptr);
            }
        }
    for (int k = 0; k < 4; ++k)
        if (stops[k].count > 0)
            faults.push_back(StopFault(t, Stop(k), stops[k]));
}
}  // namespace

// Every wall and big tree.
void LevelStops_Check(const std::vector<LevelThing>& things, double roomW, double roomH, std::vector<std::string>& faults)
{
    const std::vector<LevelReachStand> stands = LevelReach_Stands(things);
    for (size_t k = 0; k < things.size(); ++k) {
        const SolidKind* kind = SolidOf(things[k].object);
        if (kind && (kind->collides == Collides::Wall || things[k].object == kObjBigTree))
            CheckBlocker(things, stands, k, roomW, roomH, faults);
    }
}
