// sqlevel/level_course.cpp: the course rules of the level inspector's check: teleporter arrivals,
// carriers meeting platforms end-on or leaving their riders behind, and flowers roofing the hero's way.
#include "sqlevel/level_course.h"

#include "sqlevel/level_reach.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "runner/main_tick.h"
#include "runner/room.h"
#include "runner/room_switch.h"
#include "runner/run_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

using namespace levelkinds;
using namespace levelreach;

namespace {
// A solid meets the hero when its box comes within half the hero's mask of the hero's place.
constexpr double kHeroHalf = kHeroWidth / 2;

// A hero arrives this far under the partner teleporter.
constexpr double kArrivalDrop = 8;
// A teleporter takes a hero whose head reaches 16 under its base: feet up to 32 under it.
constexpr double kTeleportBelow = 32;

// A hero standing at the very edge of a solid reaches half its mask past it: a gap that narrow it
// steps across from where it stands.
constexpr double kStepGap = kHeroHalf;
// The least time a carrier must stay within a step of a platform for a person to step across.
constexpr double kStepWindow = 0.25;
// The longest a carrier's journey there and back is watched for, in seconds.
constexpr double kLongestJourney = 40;

// Whether a box meets the hero's mask at (x, y).
bool MeetsHero(const double box[4], double x, double y)
{
    return box[0] < x + kHeroHalf && box[2] + 1 > x - kHeroHalf && box[1] < y + kHeroHalf && box[3] + 1 > y - kHeroHalf;
}

// The top a hero at (x, y) stands on at height z or falls to from there: the highest its mask meets
// not above z (+ a unit); 0 and null for the ground.
double Floor(const std::vector<LevelThing>& things, double x, double y, double z, const LevelThing** under)
{
    double best = 0;
    *under = nullptr;
    for (const LevelThing& t : things) {
        double top = 0;
        if (LevelThing_Top(t, top) && top <= z + kUnit && top > best && MeetsHero(t.box, x, y)) {
            best = top;
            *under = &t;
        }
    }
    return best;
}

// Whether a hero standing at (x, y) on a floor at height h meets a wall or a solid across its height
// (the stem given among them).
bool Blocked(const std::vector<LevelThing>& things, double x, double y, double h, const LevelThing* stem)
{
    for (const LevelThing& t : things) {
        double top = 0;
        const bool solid = SolidOf(t.object) || &t == stem;
        if (!solid || !MeetsHero(t.box, x, y))
            continue;
        if (&t == stem)
            top = t.z2;
        else if (!LevelThing_Top(t, top))
            return true;  // a wall
        if (t.z < h + kHeroHeight && top > h)
            return true;
    }
    return false;
}

// How far a hero standing at (x, y) on a floor at height h walks straight along (ux, uy) before its
// mask leaves every top at that height (an edge); limit when a wall or a solid across its height
// stops it first, or when it walks that far.
double WalkToEdge(const std::vector<LevelThing>& things, double x, double y, double h, double ux, double uy, double limit)
{
    for (double s = 0; s < limit; s += 1) {
        const double px = x + ux * s, py = y + uy * s;
        bool held = h <= kUnit;  // the ground holds everywhere
        for (const LevelThing& t : things) {
            const SolidKind* k = SolidOf(t.object);
            if (!k || !MeetsHero(t.box, px, py))
                continue;
            double top = 0;
            if (!LevelThing_Top(t, top))
                return limit;  // a wall
            if (std::fabs(top - h) <= kUnit)
                held = true;
            else if (t.z < h + kHeroHeight && top > h)
                return limit;  // a solid across the hero's height
        }
        if (!held)
            return s;
    }
    return limit;
}

// A carrier's journey: its box and top frame by frame, the times its travel turned back, and the
// extent its boxes cover (lo to hi along x and y).
struct Journey {
    const LevelThing* carrier;
    std::vector<std::array<double, 4>> boxes;
    std::vector<double> tops;
    int turns = 0;
    double last[2] = {0, 0};  // its last move along x and y
    double lo[2] = {1e18, 1e18}, hi[2] = {-1e18, -1e18};
};

// The carrier named by the place the room gives it, where it starts its journey.
std::string CarrierName(const LevelThing& carrier)
{
    LevelThing start = carrier;
    start.x = start.inst->i_xstart;
    start.y = start.inst->i_ystart;
    return LevelThing_Name(start);
}

// The places along one axis that riders stand at: from start to end, 4 apart, only those from lo
// to hi; a hero's width apart (or more, so that there are never more than 256 of them) where that
// range is long.
std::vector<double> RiderPlaces(double start, double end, double lo, double hi)
{
    constexpr double kSpacing = 4;
    constexpr int64_t kMostPlaces = 256;
    std::vector<double> places;
    lo = std::max(lo, start);
    hi = std::min(hi, end);
    if (!(lo <= hi))
        return places;
    double step = kSpacing;
    double from = start + std::ceil((lo - start) / kSpacing) * kSpacing;  // on the grid from start
    if ((hi - lo) / kSpacing > double(kMostPlaces)) {
        step = std::max(kHeroWidth, (hi - lo) / double(kMostPlaces));
        from = lo;
    }
    // Counted, never stepped by adding: at 1e17, 1e17 + 4 is 1e17.
    const int64_t n = from <= hi ? int64_t((hi - from) / step) + 1 : 0;
    for (int64_t i = 0; i < n; ++i)
        places.push_back(from + double(i) * step);
    return places;
}

// Riders left behind: a hero standing still anywhere on the carrier's top when its journey starts
// rides it there and back. The game moves a rider with its carrier along each axis only while the
// rider's mask, moved along that axis, stays clear of every platform and big tree across the
// rider's height (and of the walls, for a carrier stopped by walls); so such a solid beside or
// across the carrier's way holds the rider while the carrier moves on. A fault for each solid that
// holds a rider until the rider's mask has left the carrier's top (it falls), with the first second.
void CheckRidersKept(const std::vector<LevelThing>& things, const Journey& j, double fps, std::vector<std::string>& faults)
{
    const std::vector<std::array<double, 4>>& boxes = j.boxes;
    const std::vector<double>& tops = j.tops;
    if (boxes.empty())
        return;
    const double *lo = j.lo, *hi = j.hi;
    // The solids that hold a rider, within reach of the carrier's way.
    const bool walls = LevelThing_Var(j.carrier->inst, iv::collides_with_walls) != 0;
    std::vector<const LevelThing*> holders;
    for (const LevelThing& t : things)
        if ((t.object == kObjPlatform || t.object == kObjBigTree || (walls && t.object == kObjWall)) &&
            t.box[0] < hi[0] + kHeroWidth && t.box[2] + 1 > lo[0] - kHeroWidth && t.box[1] < hi[1] + kHeroWidth &&
            t.box[3] + 1 > lo[1] - kHeroWidth)
            holders.push_back(&t);
    // The solid a rider's mask at (x, y) on a top at h meets, if any.
    auto holder = [&](double x, double y, double h) -> const LevelThing* {
        for (const LevelThing* t : holders) {
            double top = 0;
            if (MeetsHero(t->box, x, y) && (!LevelThing_Top(*t, top) || (top > h && t->z < h + kHeroHeight)))
                return t;
        }
        return nullptr;
    };
    if (holders.empty())
        return;
    // A rider moves with the carrier until a holder first holds it, so only riders whose place
    // plus some displacement of the carrier along its journey comes within half a hero of a
    // holder are ever held: the riders are placed over that part of the carrier's top only.
    const std::array<double, 4>& first = boxes.front();
    double moved[2][2] = {{0, 0}, {0, 0}}, reach[2][2] = {{1e300, 1e300}, {-1e300, -1e300}};
    for (const std::array<double, 4>& b : boxes)
        for (size_t axis = 0; axis < 2; ++axis) {
            moved[0][axis] = std::min(moved[0][axis], b[axis] - first[axis]);
            moved[1][axis] = std::max(moved[1][axis], b[axis] - first[axis]);
        }
    for (const LevelThing* t : holders)
        for (size_t axis = 0; axis < 2; ++axis) {
            reach[0][axis] = std::min(reach[0][axis], t->box[axis]);
            reach[1][axis] = std::max(reach[1][axis], t->box[axis + 2] + 1);
        }
    std::vector<double> places[2];
    for (size_t axis = 0; axis < 2; ++axis)
        places[axis] = RiderPlaces(first[axis], first[axis + 2] + 1, reach[0][axis] - kHeroHalf - moved[1][axis] - 1,
                                   reach[1][axis] + kHeroHalf - moved[0][axis] + 1);
    std::set<const LevelThing*> told;
    for (const double ox : places[0])
        for (const double oy : places[1]) {
            double x = ox, y = oy;
            if (holder(x, y, tops.front()))
                continue;  // no hero stands there
            const LevelThing* held = nullptr;
            for (size_t f = 1; f < boxes.size(); ++f) {
                const double dx = boxes[f][0] - boxes[f - 1][0], dy = boxes[f][1] - boxes[f - 1][1];
                const LevelThing* byX = dx != 0 ? holder(x + dx, y, tops[f]) : nullptr;
                const LevelThing* byY = dy != 0 ? holder(x, y + dy, tops[f]) : nullptr;
                if (!byX)
                    x += dx;
                if (!byY)
                    y += dy;
                if (byX || byY)
                    held = byX ? byX : byY;
                if (!MeetsHero(boxes[f].data(), x, y)) {
                    if (held && told.insert(held).second) {
                        char when[32];
                        std::snprintf(when, sizeof when, "%.1f", f / fps);
                        faults.push_back(CarrierName(*j.carrier) + ": " + LevelThing_Name(*held) +
                                         " holds a hero riding it while the carrier moves on from under it (" + when +
                                         " s into its journey, a rider standing at (" + Level_Number(std::round(ox)) +
                                         ", " + Level_Number(std::round(oy)) + ") as it starts): the rider falls");
                    }
                    break;
                }
            }
        }
}
}  // namespace

// Each teleporter, each partner, each way in: the shortest walk on the arrival's top.
void LevelCourse_CheckTeleporters(const std::vector<LevelThing>& things, std::vector<std::string>& faults)
{
    const std::vector<bool> reachable = LevelReach_Tops(things);
    for (const LevelThing& from : things) {
        if (from.object != kObjTeleporter)
            continue;
        const double key = LevelThing_Var(from.inst, iv::teleport_id);
        const LevelThing* under = nullptr;
        Floor(things, from.x, from.y, from.z, &under);
        for (const LevelThing& to : things) {
            if (to.object != kObjTeleporter || &to == &from || LevelThing_Var(to.inst, iv::teleport_id) != key)
                continue;
            // The arrival: 8 under the partner, rising as from a jump, then down onto the top below.
            const LevelThing* land = nullptr;
            const double floor = Floor(things, to.x, to.y, to.z - kArrivalDrop, &land);
            if (!land || to.z - kArrivalDrop - floor > kJumpRise)
                continue;  // the open ground, or a fall long enough to steer
            // The ways a hero comes into the teleporter: from each top it is jumped or dropped into
            // from (the one under it is walked across from one of those).
            const LevelThing* worstFrom = nullptr;
            double worstWalk = kWalkSecond, worstWay = 0;
            for (size_t n = 0; n < things.size(); ++n) {
                const LevelThing& side = things[n];
                double top = 0;
                if (&side == under || !reachable[n] || !LevelThing_Top(side, top) ||
                    top < from.z - kTeleportBelow - kJumpRise || LevelReach_BoxGap(side.box, from.box) > kJumpAcross)
                    continue;
                const double nx = std::clamp(from.x, side.box[0], side.box[2] + 1), ny = std::clamp(from.y, side.box[1], side.box[3] + 1);
                if (nx == from.x && ny == from.y)
                    continue;  // under the teleporter: no way in from it
                const double way = std::atan2(-(from.y - ny), from.x - nx);
                const double walk = WalkToEdge(things, to.x, to.y, floor, std::cos(way), -std::sin(way), kWalkSecond);
                const bool nearer = worstFrom && LevelReach_BoxGap(side.box, from.box) < LevelReach_BoxGap(worstFrom->box, from.box);
                if (walk < worstWalk || (worstFrom && walk == worstWalk && nearer)) {
                    worstWalk = walk;
                    worstFrom = &side;
                    worstWay = way;
                }
            }
            if (!worstFrom)
                continue;
            const double degrees = std::fmod(std::round(worstWay * 180 / M_PI) + 360, 360);
            faults.push_back(LevelThing_Name(from) + ": drops its rider: a hero coming from " + LevelThing_Name(*worstFrom) +
                             " arrives at " + LevelThing_Name(to) + " facing " + Level_Number(degrees) +
                             " degrees (90 north) and walks off " + LevelThing_Name(*land) + " after " +
                             Level_Number(std::round(worstWalk)) + " (a second of walking is " + Level_Number(kWalkSecond) + ")");
        }
    }
}

// Each bouncy flower: the places under its head a hero stands on.
void LevelCourse_CheckFlowers(const std::vector<LevelThing>& things, std::vector<std::string>& faults)
{
    const std::vector<bool> reachable = LevelReach_Tops(things);
    for (const LevelThing& flower : things) {
        if (flower.object != kObjBouncyFlower)
            continue;
        const double head = flower.z + flower.height;
        const LevelThing* stem = nullptr;
        for (const LevelThing& t : things)
            if (t.object == kObjFlowerStem && t.x == flower.x && t.y == flower.y)
                stem = &t;
        // The places about the head where a hero's mask meets it from below, clear of the stem and
        // every solid, with its head under the flower's and within a jump's reach of it; of those,
        // the nearest the stem (where a hero walking up against it stops).
        bool found = false;
        double px = 0, py = 0, floor = 0;
        const LevelThing* under = nullptr;
        for (double dy = -2 * kHeroHalf; dy <= 2 * kHeroHalf; dy += 1)
            for (double dx = -2 * kHeroHalf; dx <= 2 * kHeroHalf; dx += 1) {
                const double x = flower.x + dx, y = flower.y + dy;
                const LevelThing* on = nullptr;
                const double h = Floor(things, x, y, head - kHeroHeight, &on);
                if (!MeetsHero(flower.box, x, y) || head - h >= kHeroHeight + kJumpLift ||
                    (on && !reachable[size_t(on - things.data())]) || Blocked(things, x, y, h, stem) ||
                    (found && std::hypot(dx, dy) >= std::hypot(px - flower.x, py - flower.y)))
                    continue;
                found = true;
                px = x;
                py = y;
                floor = h;
                under = on;
            }
        if (!found)
            continue;
        char where[64];
        std::snprintf(where, sizeof where, " at (%.0f, %.0f)", px, py);
        faults.push_back(LevelThing_Name(flower) + ": its head at " + Level_Number(head) + " is a ceiling " +
                         Level_Number(head - floor - kHeroHeight) + " over the head of a hero standing on " +
                         (under ? LevelThing_Name(*under) : std::string("the ground")) + " against its stem" + where +
                         ", whose jump there is counted and cut short");
    }
}

// The carriers' journeys recorded frame by frame, then each end-on meeting timed.
void LevelCourse_CheckCarriers(std::vector<std::string>& faults)
{
    const CRoom* room = Run_Room();
    const double fps = room && room->speed > 0 ? room->speed : kStepsPerSecond;
    const std::vector<LevelThing> things = LevelThings();
    std::vector<Journey> journeys;
    for (const LevelThing& t : things)
        if (t.object == kObjMovingPlatform)
            journeys.push_back({&t, {}, {}});
    if (journeys.empty())
        return;
    const bool drawing = g_RunState.drawEventsEnabled;
    g_RunState.drawEventsEnabled = false;
    const long frames = std::lround(kLongestJourney * fps);
    for (long f = 0; f < frames; ++f) {
        Run_Loop(1);
        bool done = true;
        for (Journey& j : journeys) {
            CInstance* inst = j.carrier->inst;
            CInstance::ComputeBoundingBox(inst, false);
            const std::array<double, 4> box = {double(inst->i_bbox[0]), double(inst->i_bbox[1]), double(inst->i_bbox[2]),
                                               double(inst->i_bbox[3])};
            if (!j.boxes.empty())
                for (int axis = 0; axis < 2; ++axis) {
                    const double move = box[axis] - j.boxes.back()[axis];
                    if (move != 0) {
                        j.turns += move * j.last[axis] < 0;
                        j.last[axis] = move;
                    }
                }
            j.boxes.push_back(box);
            j.tops.push_back(LevelThing_Var(inst, iv::z2));
            // A journey there and back is two turns; a carrier that has not moved in a while stands.
            done = done && (j.turns >= 2 || (f > fps * 2 && j.last[0] == 0 && j.last[1] == 0));
        }
        if (done)
            break;
    }
    g_RunState.drawEventsEnabled = drawing;
    for (Journey& j : journeys) {
        for (const auto& b : j.boxes)
            for (int axis = 0; axis < 2; ++axis) {
                j.lo[axis] = std::min(j.lo[axis], b[axis]);
                j.hi[axis] = std::max(j.hi[axis], b[axis + 2] + 1);
            }
        CheckRidersKept(things, j, fps, faults);
    }
    const std::vector<bool> reachable = LevelReach_Tops(things);
    for (const Journey& j : journeys) {
        const double *lo = j.lo, *hi = j.hi;
        const int along = hi[0] - lo[0] >= hi[1] - lo[1] ? 0 : 1, across = 1 - along;
        double carrierTop = 0;
        LevelThing_Top(*j.carrier, carrierTop);
        if (j.boxes.empty() || hi[along] - lo[along] <= j.boxes.front()[along + 2] + 1 - j.boxes.front()[along])
            continue;  // it does not travel
        for (size_t n = 0; n < things.size(); ++n) {
            const LevelThing& p = things[n];
            double top = 0;
            if (p.object == kObjMovingPlatform || !reachable[n] || !LevelThing_Top(p, top) ||
                std::fabs(top - carrierTop) > kJumpRise)
                continue;
            // End-on: ahead of the carrier's travel, across from its end by at least a hero's width.
            const double facing = std::min(p.box[across + 2] + 1, hi[across]) - std::max(p.box[across], lo[across]);
            const bool ahead = p.box[along] >= hi[along] - kUnit, behind = p.box[along + 2] + 1 <= lo[along] + kUnit;
            if (facing < kHeroWidth || !(ahead || behind))
                continue;
            // The longest run of frames the carrier's end stays within a step of the platform.
            long run = 0, longest = 0;
            for (const auto& b : j.boxes) {
                const double gap = ahead ? p.box[along] - (b[along + 2] + 1) : b[along] - (p.box[along + 2] + 1);
                run = gap <= kStepGap ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest == 0 || longest / fps >= kStepWindow)
                continue;
            char window[32];
            std::snprintf(window, sizeof window, "%.2f", longest / fps);
            faults.push_back(CarrierName(*j.carrier) + ": meets " + LevelThing_Name(p) + " end-on, within a step of it for only " +
                             window + " s at a time (a person needs a quarter second to step across)");
        }
    }
}
