// sqlevel/level_drawn.cpp: a solid's own drawing read back from the built models and its matrices:
// each model's footprint across the room's plane and its heights.
#include "sqlevel/level_drawn.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "graphics/vertex_builder.h"
#include "object/instance.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace levelkinds;

namespace {
// A model a kind draws: the global holding it, the instance variable holding its matrix and whether
// it is a flare at the foot of the rest.
struct DrawnModel {
    int32_t model, matrix;
    bool flare;
};

// The models the thing draws, as its Draw picks them: a snow wall's big heap where either scale is
// over 2, else its plain one; a big tree's foot and trunk, plain or gray. Its cut top, drawn only
// under a camera above it, is the trunk's top ring.
std::vector<DrawnModel> ModelsOf(const LevelThing& t)
{
    if (t.object == kObjSnowWall || t.object == kObjSnowWallShort) {
        const bool big = Game_BuiltinReal(t.inst, bv::image_xscale) > 2 || Game_BuiltinReal(t.inst, bv::image_yscale) > 2;
        return {{big ? gv::mod_snow_wall_big : gv::mod_snow_wall, iv::my_matrix, false}};
    }
    if (t.object == kObjBigTree) {
        const bool gray = LevelThing_Var(t.inst, iv::gray) > 0.5;
        return {{gray ? gv::mod_tree_bottom_gray : gv::mod_tree_bottom, iv::my_matrix_bottom, true},
                {gray ? gv::mod_tree_trunk_gray : gv::mod_tree_trunk, iv::my_matrix_trunk, false}};
    }
    return {};
}

// The cross product of (b - a) and (c - a).
double Cross(std::pair<double, double> a, std::pair<double, double> b, std::pair<double, double> c)
{
    return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
}

// The distance from a point to a segment.
double PointSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    const double u = len > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(px - (ax + u * dx), py - (ay + u * dy));
}

// The distance between two segments (0 where they cross).
double SegmentSegment(const double a[4], const double b[4])
{
    auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const double d1 = side(a[0], a[1], a[2], a[3], b[0], b[1]), d2 = side(a[0], a[1], a[2], a[3], b[2], b[3]);
    const double d3 = side(b[0], b[1], b[2], b[3], a[0], a[1]), d4 = side(b[0], b[1], b[2], b[3], a[2], a[3]);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0;
    return std::min({PointSegment(a[0], a[1], b[0], b[1], b[2], b[3]), PointSegment(a[2], a[3], b[0], b[1], b[2], b[3]),
                     PointSegment(b[0], b[1], a[0], a[1], a[2], a[3]), PointSegment(b[2], b[3], a[0], a[1], a[2], a[3])});
}
// The convex hull of points by the monotone chain (the lower hull, then the upper), its corners
// counter-clockwise as Cross reads them.
LevelDrawnOutline Hull(LevelDrawnOutline points)
{
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    LevelDrawnOutline hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}
}  // namespace

// Snow walls and big trees.
bool LevelDrawn_Kind(int32_t object)
{
    return object == kObjSnowWall || object == kObjSnowWallShort || object == kObjBigTree;
}

// Each model's vertex positions carried by its matrix (rows: the model's x, y and z axes, then the
// translation): their hull seen from above, their lowest and highest.
std::vector<LevelDrawnPart> LevelDrawn_Parts(const LevelThing& t)
{
    std::vector<LevelDrawnPart> parts;
    for (const DrawnModel& d : ModelsOf(t)) {
        double m[16];
        RValue* handle = Game_Global(d.model);
        const VertexBufferEntry* e =
            rvalue_kind(handle) == VALUE_NUMBER ? vertex_buffer_get(int(rvalue_real(handle))) : nullptr;
        std::vector<float> xyz;
        if (!e || !LevelThing_Matrix(t, d.matrix, -1, m) || !VertexBufferEntry_Positions(e, xyz) || xyz.empty())
            return {};
        LevelDrawnPart part;
        part.flare = d.flare;
        part.bottom = std::numeric_limits<double>::infinity();
        part.top = -part.bottom;
        LevelDrawnOutline points;
        for (size_t v = 0; v + 2 < xyz.size(); v += 3) {
            const double p[3] = {xyz[v], xyz[v + 1], xyz[v + 2]};
            points.push_back({p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12], p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13]});
            const double z = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
            part.bottom = std::min(part.bottom, z);
            part.top = std::max(part.top, z);
        }
        part.footprint = Hull(std::move(points));
        parts.push_back(std::move(part));
    }
    return parts;
}

// Met when a corner of either lies in the other or an edge of the outline crosses the box; else the
// nearest of the outline's edges to the box's.
double LevelDrawn_Distance(const LevelDrawnOutline& outline, const double box[4])
{
    if (outline.empty())
        return std::numeric_limits<double>::infinity();
    for (const auto& [x, y] : outline)
        if (x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3])
            return 0;
    const double corners[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    if (outline.size() >= 3)
        for (const auto& c : corners) {
            bool inside = true;
            for (size_t i = 0; i < outline.size() && inside; ++i)
                inside = Cross(outline[i], outline[(i + 1) % outline.size()], {c[0], c[1]}) >= 0;
            if (inside)
                return 0;
        }
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % outline.size()];
        const double edge[4] = {a.first, a.second, b.first, b.second};
        for (int k = 0; k < 4; ++k) {
            const double side[4] = {corners[k][0], corners[k][1], corners[(k + 1) % 4][0], corners[(k + 1) % 4][1]};
            nearest = std::min(nearest, SegmentSegment(edge, side));
        }
    }
    return nearest;
}

// Bisected over the shrink while the middle lies outside; from the middle to the nearest edge when
// it lies inside.
double LevelDrawn_Depth(const LevelDrawnOutline& outline, const double box[4])
{
    if (LevelDrawn_Distance(outline, box) > 0)
        return 0;
    const double half = std::min(box[2] - box[0], box[3] - box[1]) / 2;
    const double mx = (box[0] + box[2]) / 2, my = (box[1] + box[3]) / 2;
    const double middle[4] = {mx, my, mx, my};
    if (outline.size() >= 3 && LevelDrawn_Distance(outline, middle) == 0) {
        double edge = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < outline.size(); ++i) {
            const auto& a = outline[i];
            const auto& b = outline[(i + 1) % outline.size()];
            edge = std::min(edge, PointSegment(mx, my, a.first, a.second, b.first, b.second));
        }
        return half + edge;
    }
    double met = 0, apart = half;
    for (int step = 0; step < 16; ++step) {
        const double s = (met + apart) / 2, shrunk[4] = {box[0] + s, box[1] + s, box[2] - s, box[3] - s};
        (LevelDrawn_Distance(outline, shrunk) > 0 ? apart : met) = s;
    }
    return met;
}
