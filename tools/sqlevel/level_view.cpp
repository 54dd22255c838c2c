// sqlevel/level_view.cpp: a chase camera's view measured from its variables: the picture's angles,
// the places across it and the columns solids fill.
#include "sqlevel/level_view.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "object/instance.h"
#include "objects/obj_player/hero.h"
#include "runner/header.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace levelkinds;

namespace {
// The game draws at least 4:3 (a narrower window loses height) and at most 1.9:1 in one-player
// play (a wider one loses width).
constexpr double kNarrowest = 1.333, kWidest = 1.9;
// The columns of the picture the fill is measured along.
constexpr int kColumns = 17;

// Degrees as radians.
double Radians(double degrees) { return degrees * M_PI / 180; }
// Radians as degrees.
double Degrees(double radians) { return radians * 180 / M_PI; }

// Where a ray from the eye crosses a box across the room's plane: the distances it enters and leaves
// it at (from 0 when it starts inside it); false when it misses it.
bool Crossing(double ox, double oy, double dx, double dy, const double box[4], double& from, double& to)
{
    from = 0;
    to = 1e12;
    const double o[2] = {ox, oy}, d[2] = {dx, dy};
    for (int axis = 0; axis < 2; ++axis) {
        const double lo = box[axis], hi = box[axis + 2] + 1;
        if (std::fabs(d[axis]) < 1e-12) {
            if (o[axis] < lo || o[axis] > hi)
                return false;
            continue;
        }
        double a = (lo - o[axis]) / d[axis], b = (hi - o[axis]) / d[axis];
        if (a > b)
            std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    }
    return to > from;
}

// Where a ray from the eye enters a box (distance across the room's plane), -1 when it misses it or
// starts inside it.
double Entry(double ox, double oy, double dx, double dy, const double box[4])
{
    double from = 0, to = 0;
    return Crossing(ox, oy, dx, dy, box, from, to) && from > 0 && to > from + 1 ? from : -1;
}

// The heights a solid is seen over where a ray meets it, false when nothing is drawn there.
bool SeenBand(const LevelThing& t, const std::vector<LevelThing>& things, double px, double py, double& bottom, double& top)
{
    if (LevelThing_Top(t, top)) {
        bottom = t.z;
        return true;
    }
    const LevelThing* model = WallModelOf(t.object) ? &t : Level_WallModelNear(things, px, py, kWallModelReach);
    return model && LevelThing_WallModelBand(*model, *WallModelOf(model->object), bottom, top);
}
}  // namespace

// The eye, the line of sight to the hero, the fields of view.
LevelView LevelView_Of(const LevelThing& hero)
{
    LevelView v;
    v.ex = Hero_CameraGet(hero.inst, iv::cam_x);
    v.ey = Hero_CameraGet(hero.inst, iv::cam_y);
    v.ez = Hero_CameraGet(hero.inst, iv::cam_z);
    // The camera's Draw looks from the eye at the point 16 over the hero's feet, a unit north.
    const double tx = hero.x - v.ex, ty = hero.y - 1 - v.ey;
    v.look = Degrees(std::atan2(-ty, tx));
    v.flat = std::hypot(tx, ty);
    v.pitch = Degrees(std::atan2(v.ez - (hero.z + 16), v.flat));
    v.halfHigh = (45 + 3.5 * Game_GlobalReal(gv::fov)) / 2;
    const bool two = Game_GlobalReal(gv::two_player) > 0.5;
    const double window = double(g_GameHeader.windowWidth) / std::max(1, g_GameHeader.windowHeight);
    const double aspect = std::clamp(window, kNarrowest, kWidest) / (two ? 2 : 1);
    v.halfWide = Degrees(std::atan(std::tan(Radians(v.halfHigh)) * aspect));
    return v;
}

// The point turned into the camera's frame and held against both fields.
bool LevelView_ShowsPoint(const LevelView& v, double x, double y, double z)
{
    // The point in the camera's frame: ahead along the line of sight, to the left, and up.
    const double yaw = Radians(v.look), pitch = Radians(v.pitch);
    const double px = x - v.ex, py = -(y - v.ey), pz = z - v.ez;  // y turned to run north
    const double level = px * std::cos(yaw) + py * std::sin(yaw);
    const double left = -px * std::sin(yaw) + py * std::cos(yaw);
    const double ahead = level * std::cos(pitch) - pz * std::sin(pitch);
    const double up = level * std::sin(pitch) + pz * std::cos(pitch);
    return ahead > 0 && std::fabs(left) <= ahead * std::tan(Radians(v.halfWide)) &&
           std::fabs(up) <= ahead * std::tan(Radians(v.halfHigh));
}

// Any point of a lattice through the box.
bool LevelView_ShowsBox(const LevelView& v, const double box[4], double bottom, double top)
{
    constexpr int kAcross = 8, kUp = 4;  // a lattice of points through the box
    for (int i = 0; i <= kAcross; ++i)
        for (int j = 0; j <= kAcross; ++j)
            for (int k = 0; k <= kUp; ++k)
                if (LevelView_ShowsPoint(v, box[0] + (box[2] + 1 - box[0]) * i / kAcross,
                                         box[1] + (box[3] + 1 - box[1]) * j / kAcross, bottom + (top - bottom) * k / kUp))
                    return true;
    return false;
}

// Each point, then each solid between it and the eye: where the line crosses the solid's box across
// the room's plane, whether it lies within the heights the solid is seen over there.
LevelViewHero LevelView_Hero(const LevelView& v, const LevelThing& hero, const std::vector<LevelThing>& things)
{
    constexpr double kHalf = 5;  // the mask's corners, a unit inside its edge
    const double points[][3] = {{0, 0, 1},           {0, 0, 8},           {0, 0, 15},          {-kHalf, -kHalf, 8},
                                {kHalf, -kHalf, 8}, {kHalf, kHalf, 8},   {-kHalf, kHalf, 8}};
    LevelViewHero out;
    std::map<const LevelThing*, int> hid;
    for (const auto& p : points) {
        ++out.points;
        const double px = hero.x + p[0], py = hero.y + p[1], pz = hero.z + p[2];
        if (!LevelView_ShowsPoint(v, px, py, pz))
            continue;
        const double dx = px - v.ex, dy = py - v.ey, dz = pz - v.ez, across = std::hypot(dx, dy);
        const LevelThing* hider = nullptr;
        for (const LevelThing& t : things) {
            // Ice is drawn see-through: a hero under it shows.
            const bool opaque = SolidOf(t.object) && t.object != kObjIce;
            double d = 0, exit = 0, bottom = 0, top = 0;
            if (!opaque || across <= 0 || !Crossing(v.ex, v.ey, dx / across, dy / across, t.box, d, exit) || d <= 0 ||
                d >= across - 1 || !SeenBand(t, things, v.ex + dx / across * d, v.ey + dy / across * d, bottom, top))
                continue;
            // The line's heights over the part of the box it crosses before the point.
            const double z1 = v.ez + dz * d / across, z2 = v.ez + dz * std::min(exit, across) / across;
            if (std::min(z1, z2) < top && std::max(z1, z2) > bottom) {
                hider = &t;
                break;
            }
        }
        if (hider)
            ++hid[hider];
        else
            ++out.shown;
    }
    for (const auto& [t, n] : hid)
        if (!out.hider || n > hid[out.hider])
            out.hider = t;
    return out;
}

// A ray across the room's plane for each column, against every solid in reach.
LevelViewFill LevelView_Filled(const LevelView& v, const std::vector<LevelThing>& things, double reach, double below)
{
    LevelViewFill fill;
    fill.columns = kColumns;
    const double upper = std::tan(Radians(v.pitch - v.halfHigh));
    for (int c = 0; c < kColumns; ++c) {
        const double a = Radians(v.look - v.halfWide + 2 * v.halfWide * c / (kColumns - 1));
        const double dx = std::cos(a), dy = -std::sin(a);
        bool filled = false;
        for (const LevelThing& t : things) {
            const double d = SolidOf(t.object) ? Entry(v.ex, v.ey, dx, dy, t.box) : -1;
            double bottom = 0, top = 0;
            if (d < 0 || d > reach || !SeenBand(t, things, v.ex + dx * d, v.ey + dy * d, bottom, top))
                continue;
            if (top < v.ez - d * upper || bottom > below)
                continue;
            filled = true;
            if (!fill.nearest || d < fill.distance) {
                fill.nearest = &t;
                fill.distance = d;
            }
        }
        fill.filled += filled;
    }
    return fill;
}
