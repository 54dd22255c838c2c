// sqlevel/level_drawn.cpp: a solid's own drawing read back from the built models and its matrices,
// and its outline across the room's plane.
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
// A model a kind draws: the global holding it, its primitive kind as drawn (4 list, 5 strip, 6 fan)
// and the instance variable holding its matrix.
struct DrawnModel {
    int32_t model, kind, matrix;
};

// The models the thing draws, as its Draw picks them: a snow wall's big heap where either scale is
// over 2, else its plain one; a big tree's foot and trunk, plain or gray. Its cut top, drawn only
// under a camera above it, is the trunk's top ring.
std::vector<DrawnModel> ModelsOf(const LevelThing& t)
{
    if (t.object == kObjSnowWall || t.object == kObjSnowWallShort) {
        const bool big = Game_BuiltinReal(t.inst, bv::image_xscale) > 2 || Game_BuiltinReal(t.inst, bv::image_yscale) > 2;
        return {{big ? gv::mod_snow_wall_big : gv::mod_snow_wall, 4, iv::my_matrix}};
    }
    if (t.object == kObjBigTree) {
        const bool gray = LevelThing_Var(t.inst, iv::gray) > 0.5;
        return {{gray ? gv::mod_tree_bottom_gray : gv::mod_tree_bottom, 5, iv::my_matrix_bottom},
                {gray ? gv::mod_tree_trunk_gray : gv::mod_tree_trunk, 5, iv::my_matrix_trunk}};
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
}  // namespace

bool LevelDrawn_Kind(int32_t object)
{
    return object == kObjSnowWall || object == kObjSnowWallShort || object == kObjBigTree;
}

// Each model's vertex positions, made triangles by its kind and carried by the matrix (rows: the
// model's x, y and z axes, then the translation).
std::vector<LevelDrawnTriangle> LevelDrawn_Of(const LevelThing& t)
{
    std::vector<LevelDrawnTriangle> out;
    for (const DrawnModel& d : ModelsOf(t)) {
        double m[16];
        RValue* handle = Game_Global(d.model);
        const VertexBufferEntry* e =
            rvalue_kind(handle) == VALUE_NUMBER ? vertex_buffer_get(int(rvalue_real(handle))) : nullptr;
        std::vector<float> xyz;
        if (!e || !LevelThing_Matrix(t, d.matrix, -1, m) || !VertexBufferEntry_Positions(e, xyz))
            return {};
        const size_t n = xyz.size() / 3;
        auto corner = [&](size_t v, LevelDrawnTriangle& tri, int c) {
            const double p[3] = {xyz[v * 3], xyz[v * 3 + 1], xyz[v * 3 + 2]};
            tri.x[c] = p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12];
            tri.y[c] = p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13];
            tri.z[c] = p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14];
        };
        for (size_t k = 0; k + 2 < n; k += d.kind == 4 ? 3 : 1) {
            const size_t a = d.kind == 6 ? 0 : k, b = k + 1, c = k + 2;
            LevelDrawnTriangle tri;
            corner(a, tri, 0);
            corner(b, tri, 1);
            corner(c, tri, 2);
            out.push_back(tri);
        }
    }
    return out;
}

// The corners of every triangle that reaches the height, then their hull.
LevelDrawnOutline LevelDrawn_Outline(const std::vector<LevelDrawnTriangle>& drawn, double from)
{
    LevelDrawnOutline points;
    for (const LevelDrawnTriangle& t : drawn)
        if (std::max({t.z[0], t.z[1], t.z[2]}) >= from)
            for (int a = 0; a < 3; ++a)
                points.push_back({t.x[a], t.y[a]});
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    // The monotone chain: the lower hull, then the upper.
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

double LevelDrawn_Top(const std::vector<LevelDrawnTriangle>& drawn)
{
    double top = -1;
    for (const LevelDrawnTriangle& t : drawn)
        top = std::max({top, t.z[0], t.z[1], t.z[2]});
    return top;
}
