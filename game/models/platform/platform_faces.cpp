// game/models/platform/platform_faces.cpp: the bottom and the four walls of a platform block, in
// the summer and winter colours: one face template (a 16 x 16 rim and a raised, irregular
// quadrilateral one unit outside it, joined by four bevels) placed on each face, 30 vertices.
// The right and north walls emit the template's triangles in one order, the left and south
// walls with every triangle's first two corners exchanged (they are mirror placements), the
// bottoms in their own order; every triangle faces out of the block.
#include "models/model_form.h"

#include <array>

namespace {
// Template points: the rim corners A to D, then the raised corners a to d, in face coordinates
// (u, v in the face plane, w outward).
enum Point { A, B, C, D, a, b, c, d };
constexpr double kTemplate[8][3] = {{0, 0, 0},    {16, 0, 0},     {16, 16, 0},   {0, 16, 0},
                                    {1.35, 1.2, 1}, {14.95, 0.95, 1}, {15.4, 14.95, 1}, {0.85, 14.7, 1}};

using Triangle = std::array<Point, 3>;
// The walls' order (right and north walls as they stand; left and south walls reversed).
constexpr Triangle kWallOrder[10] = {{b, a, c}, {d, c, a}, {b, B, a}, {A, a, B}, {a, A, d},
                                     {D, d, A}, {c, C, b}, {B, b, C}, {C, c, d}, {d, D, C}};
// The bottoms' order: the raised face, the c-d bevel split along D-c, then the other bevels.
constexpr Triangle kBottomOrder[10] = {{b, a, c}, {d, c, a}, {d, D, c}, {C, c, D}, {b, B, a},
                                       {A, a, B}, {a, A, d}, {D, d, A}, {c, C, b}, {B, b, C}};

enum class Face { Bottom, Left, Right, North, South };

// Where template point (u, v, w) lands on a face.
constexpr std::array<double, 3> Place(Face face, const double* p)
{
    const double u = p[0], v = p[1], w = p[2];
    switch (face) {
    case Face::Bottom: return {u, v, -w};
    case Face::Left: return {-w, v, u};
    case Face::Right: return {w, v, u};
    case Face::North: return {v, -w, u};
    case Face::South: return {v, w, u};
    }
    return {};
}

// A piece's colours by point: rim, lower raised (a, d), upper raised (b, c), upper rim (B, C);
// a bottom gives its rim colour to A to D and its face colour to a to d.
struct Shades {
    double lowerRim, lowerRaised, upperRaised, upperRim;
};
constexpr double Shade(const Shades& s, Point p)
{
    switch (p) {
    case A:
    case D: return s.lowerRim;
    case a:
    case d: return s.lowerRaised;
    case b:
    case c: return s.upperRaised;
    default: return s.upperRim;
    }
}

// The 30 vertices of one piece.
constexpr std::array<ModelVertex, 30> Piece(Face face, const Shades& s)
{
    const bool bottom = face == Face::Bottom, reversed = face == Face::Left || face == Face::South;
    std::array<ModelVertex, 30> out{};
    for (int t = 0; t < 10; ++t) {
        Triangle tri = bottom ? kBottomOrder[t] : kWallOrder[t];
        if (reversed) {
            const Point first = tri[0];
            tri[0] = tri[1];
            tri[1] = first;
        }
        for (int k = 0; k < 3; ++k) {
            const auto pos = Place(face, kTemplate[tri[k]]);
            out[3 * t + k] = {pos[0], pos[1], pos[2], Shade(s, tri[k]), 1};
        }
    }
    return out;
}

// Bottoms: the rim colour on A to D, the face colour on a to d.
constexpr Shades BottomShades(double rim, double face) { return {rim, face, face, rim}; }
constexpr Shades kSummerBottom = BottomShades(2314335, 1587267);
constexpr Shades kWinterBottom = BottomShades(3298145, 2572878);
constexpr Shades kSummerSide = {2314335, 2314335, 3636629, 3834778};    // left and right walls
constexpr Shades kSummerEnd = {2314335, 2842995, 3636629, 3834778};     // north and south walls
constexpr Shades kWinterSide = {3298145, 3298145, 4814731, 4814731};
constexpr Shades kWinterEnd = {3298145, 4023156, 4814731, 4814731};

constexpr auto kBottom = Piece(Face::Bottom, kSummerBottom);
constexpr auto kLeft = Piece(Face::Left, kSummerSide);
constexpr auto kRight = Piece(Face::Right, kSummerSide);
constexpr auto kNorth = Piece(Face::North, kSummerEnd);
constexpr auto kSouth = Piece(Face::South, kSummerEnd);
constexpr auto kBottomSnow = Piece(Face::Bottom, kWinterBottom);
constexpr auto kLeftSnow = Piece(Face::Left, kWinterSide);
constexpr auto kRightSnow = Piece(Face::Right, kWinterSide);
constexpr auto kNorthSnow = Piece(Face::North, kWinterEnd);
constexpr auto kSouthSnow = Piece(Face::South, kWinterEnd);

// The summer scripts stand on line 0 throughout; the winter ones begin on 0, emit on 1, end on 2.
constexpr ModelLines kSummerLines = {};
constexpr ModelLines kWinterLines = {.create = 0, .format = 0, .begin = 0, .vertex = 1, .end = 2};
}  // namespace

#define PLATFORM_FACE(name, data, lines)                                                                        \
    namespace {                                                                                                \
    std::span<const ModelVertex> Vertices_##name() { return data; }                                            \
    ModelScratch s_##name;                                                                                     \
    const ModelScript k_##name = {"cll_Script_scr_" #name, ModelVariant::Global, gv::name, 4, false, -1, lines, \
                                  Vertices_##name, nullptr, &s_##name};                                        \
    }                                                                                                          \
    MODEL_SCRIPT(cll_Script_scr_##name, k_##name)

PLATFORM_FACE(mod_platform_bottom, kBottom, kSummerLines)
PLATFORM_FACE(mod_platform_side_left, kLeft, kSummerLines)
PLATFORM_FACE(mod_platform_side_right, kRight, kSummerLines)
PLATFORM_FACE(mod_platform_side_north, kNorth, kSummerLines)
PLATFORM_FACE(mod_platform_side_south, kSouth, kSummerLines)
PLATFORM_FACE(mod_platform_bottom_snow, kBottomSnow, kWinterLines)
PLATFORM_FACE(mod_platform_left_snow, kLeftSnow, kWinterLines)
PLATFORM_FACE(mod_platform_right_snow, kRightSnow, kWinterLines)
PLATFORM_FACE(mod_platform_side_north_snow, kNorthSnow, kWinterLines)
PLATFORM_FACE(mod_platform_side_south_snow, kSouthSnow, kWinterLines)
