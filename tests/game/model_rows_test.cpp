// tests/game/model_rows_test.cpp: every model the game builds, checked by the mesh checker
// against its expectation row. A model issue adds its rows to kRows (see
// support/mesh_check.h for the fields): the script, its arguments, where its handle lands, and
// what the model must be.
#include "model_fixture.h"

#include "core/refarray.h"
#include "framework/game_code.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {
// Where a script leaves its model.
enum class Lands {
    Global,  // the handle in a global (slot)
    Result,  // the handle as the script's result
    Legacy,  // a legacy model's handle in a global (slot): its recorded commands are read
    Baked,   // vertices baked into self's baked_model (opened and closed by the test, identity matrix)
};

struct ModelRow {
    CompiledScriptFn script;
    std::vector<double> args;
    Lands lands;
    int32_t slot;  // the global of Global and Legacy
    MeshExpect expect;
};

// A side of the ice block: its kind, vertices, triangles, colour (alpha 0.5), bounds and facing.
#define ICE_SIDE(side, k, n, t, colour, box, face)                                                         \
    ModelRow{cll_Script_scr_mod_ice_##side,                                                                \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::mod_ice_##side,                                                                           \
             {.name = "mod_ice_" #side,                                                                    \
              .kind = k,                                                                                   \
              .vertices = n,                                                                               \
              .triangles = t,                                                                              \
              .distinct = n,                                                                               \
              .bounds = MeshBox box,                                                                       \
              .palette = {{colour, 127, n}},                                                               \
              .winding = MeshWinding::Facing,                                                              \
              .facing = MeshPoint face}}

constexpr double kSkyTop = 0x8B4513, kSkyBottom = 0xF0E0D0;

// A floor square of half side h: a fan of four white corners facing up.
#define FLOOR(side, h)                                                                                     \
    ModelRow{cll_Script_scr_mod_floor_##side,                                                              \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::mod_floor_##side,                                                                         \
             {.name = "mod_floor_" #side,                                                                  \
              .kind = 6,                                                                                   \
              .vertices = 4,                                                                               \
              .triangles = 2,                                                                              \
              .distinct = 4,                                                                               \
              .bounds = MeshBox{{-h, -h, 0}, {h, h, 0}},                                                   \
              .palette = {{0xFFFFFF, 255, 4}},                                                             \
              .named = {{"first", 0, {-h, -h, 0}}, {"third", 2, {h, h, 0}}},                               \
              .winding = MeshWinding::Facing,                                                              \
              .facing = {0, 0, 1}}}
// A platform face piece with its bounds, outward direction and palette.
#define FACE(model, box, out, colours)                                                                      \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::model,                                                                                    \
             {.name = #model,                                                                              \
              .kind = 4,                                                                                   \
              .vertices = 30,                                                                              \
              .triangles = 10,                                                                             \
              .distinct = 8,                                                                               \
              .bounds = MeshBox box,                                                                       \
              .palette = colours,                                                                                                       \
              .winding = MeshWinding::Facing,                                                              \
              .facing = MeshPoint out}}
// A grass rim piece: band and flaps in their two greens.
#define RIM(model, box, wind)                                                                               \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {},                                                                                           \
             Lands::Baked,                                                                                 \
             -1,                                                                                           \
             {.name = #model,                                                                              \
              .kind = 4,                                                                                   \
              .vertices = 39,                                                                              \
              .triangles = 13,                                                                             \
              .distinct = 15,                                                                              \
              .bounds = MeshBox box,                                                                       \
              .palette = {{2851901, 255, 27}, {2321714, 255, 12}},                                         \
              .winding = wind,                                                                             \
              .facing = {0, 0, 1}}}
// An orb: 360 vertices over 62 positions, closed, every face away from the centre, its poles
// in the given colours.
#define ORB(model, colours, low, high)                                                                     \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::model,                                                                                    \
             {.name = #model,                                                                              \
              .vertices = 360,                                                                             \
              .triangles = 120,                                                                            \
              .distinct = 62,                                                                              \
              .bounds = MeshBox{{-3, -3, -3}, {3, 3, 3}},                                                  \
              .palette = colours,                                                                          \
              .named = {{"first", 0, {1.5f, 0, -2.5981f}},                                                 \
                        {"second", 1, {1.299f, 0.75f, -2.5981f}},                                          \
                        {"third", 2, {2.25f, 1.299f, -1.5f}},                                              \
                        {"low pole", 5, {0, 0, -3}, low},                                                  \
                        {"high pole", 26, {0, 0, 3}, high},                                                \
                        {"last", 359, {2.25f, -1.299f, 1.5f}}},                                            \
              .winding = MeshWinding::Outward,                                                             \
              .centre = MeshPoint{0, 0, 0},                                                                \
              .closed = true}}
const std::vector<MeshColourCount> kOrbPalette = {{831326, 255, 12},   {835173, 255, 60},   {903274, 255, 72},
                                                 {905840, 255, 72},   {1042042, 255, 72},  {1437827, 255, 60},
                                                 {2355594, 255, 12}};
const std::vector<MeshColourCount> kOrb2Palette = {
    {2464886, 255, 72}, {2598781, 255, 72}, {2864520, 255, 72}, {3065236, 255, 72}, {3526814, 255, 72}};
const std::vector<MeshColourCount> kOrb3Palette = {
    {1217668, 255, 72}, {1420441, 255, 72}, {1555367, 255, 72}, {1757883, 255, 72}, {2221260, 255, 72}};
const std::vector<MeshColourCount> kSummerSide = {{2314335, 255, 15}, {3636629, 255, 8}, {3834778, 255, 7}};
const std::vector<MeshColourCount> kSummerEnd = {{2314335, 255, 5}, {2842995, 255, 10}, {3636629, 255, 8},
                                                 {3834778, 255, 7}};
const std::vector<MeshColourCount> kWinterSide = {{3298145, 255, 15}, {4814731, 255, 15}};
const std::vector<MeshColourCount> kWinterEnd = {{3298145, 255, 5}, {4023156, 255, 10}, {4814731, 255, 15}};

// A snow heap: 69 vertices over 17 positions in its four colours, the apex (vertex 50) at
// (0, -1, 19), closed but for its base ring's edges, every face away from a point above its centre.
#define SNOW_WALL(model, box, base, r1)                                                                     \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::model,                                                                                    \
             {.name = #model,                                                                              \
              .vertices = 69,                                                                              \
              .triangles = 23,                                                                             \
              .distinct = 17,                                                                              \
              .bounds = MeshBox box,                                                                       \
              .palette = {{14672086, 255, 37}, {13356476, 255, 14}, {15198178, 255, 11}, {16119283, 255, 7}}, \
              .named = {{"R1", 0, MeshPoint r1, 14672086}, {"apex", 50, {0, -1, 19}, 16119283}},           \
              .winding = MeshWinding::Outward,                                                             \
              .centre = MeshPoint{0, -1, 7},                                                               \
              .closed = true,                                                                              \
              .openEdges = std::vector<MeshEdge> base}}
// A tree tube: a strip of 13 pairs over 24 positions in its set's two bark shades, facing out.
#define TREE_TUBE(model, box, bark, first, firstColour)                                                     \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::model,                                                                                    \
             {.name = #model,                                                                              \
              .kind = 5,                                                                                   \
              .vertices = 26,                                                                              \
              .triangles = 24,                                                                             \
              .distinct = 24,                                                                              \
              .bounds = MeshBox box,                                                                       \
              .palette = bark,                                                                             \
              .named = {{"first", 0, MeshPoint first, firstColour}},                                       \
              .winding = MeshWinding::Outward,                                                             \
              .centre = MeshPoint{0, 0, 4}}}
// A tree disc: a fan of the centre and 13 rim vertices at radius 8, facing up.
#define TREE_DISC(model, centreColour, rimColour)                                                           \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::model,                                                                                    \
             {.name = #model,                                                                              \
              .kind = 6,                                                                                   \
              .vertices = 14,                                                                              \
              .triangles = 12,                                                                             \
              .distinct = 13,                                                                              \
              .bounds = MeshBox{{-8, -8, 0}, {8, 8, 0}},                                                   \
              .palette = {{centreColour, 255, 1}, {rimColour, 255, 13}},                                   \
              .named = {{"centre", 0, {0, 0, 0}, centreColour}, {"rim", 1, {8, 0, 0}}, {"closing", 13, {8, 0, 0}}}, \
              .winding = MeshWinding::Facing,                                                              \
              .facing = {0, 0, 1}}}
const std::vector<MeshColourCount> kBrownBark = {{861244, 255, 14}, {1325148, 255, 12}};
const std::vector<MeshColourCount> kGrayBark = {{5528165, 255, 14}, {2962233, 255, 12}};

// The heroes' palettes: the stem, underside and notch colours every frame has, the eye colours of
// a frame (whites, off-whites, lids, the pupils or none) and the hero's cap colours.
std::vector<MeshColourCount> HeroPalette(bool sporra, int whites, int greys, int lids, bool pupils)
{
    std::vector<MeshColourCount> p = {{0x9DBED0, 255, 86}, {0xB1D6E0, 255, 44}, {0xA6CFDD, 255, 48}, {0xACD2DF, 255, 18},
                                      {0xBFDCE6, 255, 22}, {0xB7D9E3, 255, 22}, {0x3F6B83, 255, 20}, {0x81AAC0, 255, 100},
                                      {0x86AEC4, 255, 60}, {0x6C9DB7, 255, 12}, {0x4E829E, 255, 12}};
    for (const MeshColourCount c : {MeshColourCount{0xFFFFFF, 255, whites}, MeshColourCount{0xF0F0F0, 255, greys},
                                    MeshColourCount{0x9ECBDA, 255, lids}, MeshColourCount{0x484848, 255, pupils ? 32 : 0},
                                    MeshColourCount{0x000000, 255, pupils ? 16 : 0}})
        if (c.count > 0)
            p.push_back(c);
    const std::vector<MeshColourCount> cap =
        sporra ? std::vector<MeshColourCount>{{0x146FB1, 255, 60}, {0x1888DA, 255, 120}, {0x329BE9, 255, 112},
                                              {0x53ACED, 255, 20}, {0x74D8F1, 255, 122}, {0x44CAEC, 255, 73}}
               : std::vector<MeshColourCount>{{0xA92352, 255, 60}, {0xD32C66, 255, 120}, {0xD9487B, 255, 112},
                                              {0xDC5A88, 255, 20}, {0xDC804E, 255, 120}, {0xCA6127, 255, 75}};
    p.insert(p.end(), cap.begin(), cap.end());
    return p;
}
// A hero model: one frozen list, the hero's bounds, a palette and its telling vertices.
#define HERO(model, n, distinct_, palette_, ...)                                                           \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {},                                                                                           \
             Lands::Global,                                                                                \
             gv::model,                                                                                    \
             {.name = #model,                                                                              \
              .vertices = n,                                                                               \
              .triangles = n / 3,                                                                          \
              .distinct = distinct_,                                                                       \
              .bounds = MeshBox{{-6.6563f, -6.5754f, -1}, {6.5755f, 6.5755f, 12}},                         \
              .palette = palette_,                                                                         \
              .named = {{"first", 0, {3.14f, 1.25f, 2.86f}, 0xA6CFDD}, __VA_ARGS__}}}
// The base model's telling vertices (from 0): where a part starts, the notches, the split.
#define HERO_BASE_NAMED(rim, top, apex, spot)                                                              \
    {"bottom fan", 42, {2.8284f, 0, -0.7071f}, 0x9DBED0}, {"pole", 44, {0, 0, -1}, 0x9DBED0},              \
        {"front notch rim", 114, {5.0999f, -4.2793f, 7.632f}, rim}, {"top ring", 126, {2.9094f, -2.9094f, 11.118f}, top}, \
        {"apex", 128, {0, 0, 12}, apex}, {"pupil", 283, {3.4092f, 1.2819f, 4.9574f}, 0},                     \
        {"notch wall", 386, {-4.8138f, 0.6437f, 7.132f}, 0x4E829E}, {"before split", 899, {4.048f, -2.1039f, 7.25f}, 0x81AAC0}, \
        {"after split", 902, {4.0638f, -0.6437f, 11.118f}, top}, {"first spot", 913, {-0.8738f, 2.1399f, 11.6632f}, spot}, \
        {"last", 1106, {-2.7837f, -0.4786f, 11.5633f}, spot}

// The butterfly wings' shades from the root out, and the fire fly poses' colours (the wing tips
// clear).
const std::vector<MeshColourCount> kWingPalette = {{12615935, 255, 17}, {6357185, 255, 10}, {10832639, 255, 6}, {9181951, 255, 3}};
const std::vector<MeshColourCount> kFireFlyPalette = {{4221534, 255, 42}, {3297865, 255, 20}, {2506808, 255, 10},
                                                      {0, 255, 72},       {4685443, 255, 4},  {4685443, 0, 8}};

// A flower head at the alpha of its argument: 456 vertices over 98 positions, the shared centre
// and eight petals, the first and last vertices and, for the red one, the telling turned copies.
#define FLOWER_HEAD(model, alpha, byte, petalMiddle, petalEdge, ...)                                      \
    ModelRow{cll_Script_scr_##model,                                                                       \
             {alpha},                                                                                      \
             Lands::Result,                                                                                \
             -1,                                                                                           \
             {.name = #model,                                                                              \
              .vertices = 456,                                                                             \
              .triangles = 152,                                                                            \
              .distinct = 98,                                                                              \
              .bounds = MeshBox{{-19.0919f, -19.0919f, -5}, {19.0919f, 19.0919f, 2}},                      \
              .palette = {{petalMiddle, byte, 168}, {petalEdge, byte, 144}, {3962624, byte, 48},           \
                          {5151488, byte, 24}, {961993, byte, 32}, {1100009, byte, 40}},                   \
              .named = {{"first", 0, {2.8284f, 0, -2.7071f}, 3962624},                                     \
                        {"last", 455, {-2.8284f, -2.8284f, 0}, petalEdge}, __VA_ARGS__}}}
#define RED_FLOWER_NAMED                                                                                   \
    {"last of the centre", 143, {2.8284f, -2.8284f, 0}, 961993}, {"first petal", 144, {-10, 9, 2}, 185},    \
        {"petal 1's R1", 183, {-0.7071f, 13.435f, 2}}, {"petal 2's L0", 223, {0, 4, 0}, 151},              \
        {"petal 1's l2", 211, {-9.8995f, 15.5563f, 0}, 151}

const ModelRow kRows[] = {
    // The sky background's quad at its caller's depth (0 here), drawn as a fan.
    {cll_Script_rectangle_colour_create,
     {-2, -2, 1282, 722, kSkyTop, kSkyTop, kSkyBottom, kSkyBottom, 0},
     Lands::Result,
     -1,
     {.name = "rectangle_colour_create",
      .kind = 6,
      .vertices = 4,
      .triangles = 2,
      .distinct = 4,
      .bounds = MeshBox{{-2, -2, 0}, {1282, 722, 0}},
      .palette = {{uint32_t(kSkyTop), 255, 2}, {uint32_t(kSkyBottom), 255, 2}},
      .named = {{"top left", 0, {-2, -2, 0}}, {"bottom left", 3, {-2, 722, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    FLOOR(1000, 500),
    FLOOR(1500, 750),
    FLOOR(2500, 1250),
    // The platform's bottom and walls: one template, 30 vertices, every triangle out of the block;
    // the walls shade their lower raised corners apart (north and south) or with the rim.
    FACE(mod_platform_bottom, ({{0, 0, -1}, {16, 16, 0}}), ({0, 0, -1}), (std::vector<MeshColourCount>{{1587267, 255, 18}, {2314335, 255, 12}})),
    FACE(mod_platform_side_left, ({{-1, 0, 0}, {0, 16, 16}}), ({-1, 0, 0}), kSummerSide),
    FACE(mod_platform_side_right, ({{0, 0, 0}, {1, 16, 16}}), ({1, 0, 0}), kSummerSide),
    FACE(mod_platform_side_north, ({{0, -1, 0}, {16, 0, 16}}), ({0, -1, 0}), kSummerEnd),
    FACE(mod_platform_side_south, ({{0, 0, 0}, {16, 1, 16}}), ({0, 1, 0}), kSummerEnd),
    FACE(mod_platform_bottom_snow, ({{0, 0, -1}, {16, 16, 0}}), ({0, 0, -1}), (std::vector<MeshColourCount>{{2572878, 255, 18}, {3298145, 255, 12}})),
    FACE(mod_platform_left_snow, ({{-1, 0, 0}, {0, 16, 16}}), ({-1, 0, 0}), kWinterSide),
    FACE(mod_platform_right_snow, ({{0, 0, 0}, {1, 16, 16}}), ({1, 0, 0}), kWinterSide),
    FACE(mod_platform_side_north_snow, ({{0, -1, 0}, {16, 0, 16}}), ({0, -1, 0}), kWinterEnd),
    FACE(mod_platform_side_south_snow, ({{0, 0, 0}, {16, 1, 16}}), ({0, 1, 0}), kWinterEnd),
    // The grass face: a fan about its darker centre, closed on its second vertex.
    {cll_Script_scr_mod_platform_top,
     {},
     Lands::Global,
     gv::mod_platform_top,
     {.name = "mod_platform_top",
      .kind = 6,
      .vertices = 6,
      .triangles = 4,
      .distinct = 5,
      .bounds = MeshBox{{0, 0, 0}, {1, 1, 0}},
      .palette = {{2387763, 255, 1}, {2851901, 255, 5}},
      .named = {{"centre", 0, {0.5, 0.5, 0}}, {"second", 1, {0, 1, 0}}, {"closing", 5, {0, 1, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The earth band: a strip closed on its first pair, open inside.
    {cll_Script_scr_mod_platform_top_dirt,
     {},
     Lands::Global,
     gv::mod_platform_top_dirt,
     {.name = "mod_platform_top_dirt",
      .kind = 5,
      .vertices = 10,
      .triangles = 8,
      .distinct = 8,
      .bounds = MeshBox{{0, 0, 0}, {16, 16, 0.8f}},
      .palette = {{3834778, 255, 5}, {3239298, 255, 5}},
      .named = {{"first outer", 0, {0, 16, 0}}, {"last inner", 9, {0.85f, 14.7f, 0.8f}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The winter top: earth, cap and four drifts over 40 points.
    {cll_Script_scr_mod_platform_top_snow,
     {},
     Lands::Global,
     gv::mod_platform_top_snow,
     {.name = "mod_platform_top_snow",
      .kind = 4,
      .vertices = 120,
      .triangles = 40,
      .distinct = 40,
      .bounds = MeshBox{{0, 0, 0}, {16, 16, 1}},
      .palette = {{14342850, 255, 44}, {3298145, 255, 18}, {13684673, 255, 16}, {12105869, 255, 16},
                  {14605777, 255, 14}, {4814731, 255, 12}},
      .named = {{"cap", 0, {1.35f, 1.2f, 1}}, {"last", 119, {4, 0.5f, 0.75f}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The grass rim's pieces, baked under the identity: 39 vertices over 15 points each.
    RIM(mod_platform_top_left, ({{-1, 0, 0.4738f}, {1, 15.75f, 1}}), MeshWinding::Facing),
    RIM(mod_platform_top_right, ({{15, -0.5f, 0.5f}, {17.75f, 15.875f, 1}}), MeshWinding::Facing),
    RIM(mod_platform_top_top, ({{-0.65f, -1, 0.5f}, {16.25f, 1, 1}}), MeshWinding::Facing),
    // The bottom piece's second triangle, a sliver, faces down.
    RIM(mod_platform_top_bottom, ({{-0.65f, 15, 0.4738f}, {16.9f, 16.4579f, 1}}), MeshWinding::Unchecked),
    // The big rock: five rings and a pole, open below its lowest ring, every face out.
    {cll_Script_scr_mod_big_rock,
     {},
     Lands::Global,
     gv::mod_big_rock,
     {.name = "mod_big_rock",
      .vertices = 432,
      .triangles = 144,
      .distinct = 81,
      .bounds = MeshBox{{-19.5091f, -13.4f, -1.6105f}, {18.9f, 17, 14.1989f}},
      .palette = {{4210752, 255, 48}, {5723991, 255, 96}, {6776679, 255, 96}, {8421504, 255, 96}, {10066329, 255, 80},
                  {11316396, 255, 16}},
      .named = {{"first", 0, {17.4537f, 2.5f, -1.2268f}, 4210752},
                {"second", 1, {16.1175f, 7.6265f, -1.2268f}, 4210752},
                {"third", 2, {17.4537f, 8.0489f, 2.6f}, 5723991},
                {"last", 431, {11.3123f, -2.1237f, 9.1711f}, 8421504}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{-0.1f, 2.5f, 2.6f}}},
    // The two low stones, fanned up to their tips.
    {cll_Script_scr_mod_rock,
     {},
     Lands::Global,
     gv::mod_rock,
     {.name = "mod_rock",
      .vertices = 66,
      .triangles = 22,
      .distinct = 24,
      .bounds = MeshBox{{-8.4f, -9, 0}, {11.9f, 10, 3}},
      .palette = {{8421504, 255, 44}, {10658466, 255, 22}},
      .named = {{"first", 0, {5.6f, -7, 0}}, {"last", 65, {4.5f, 8.5f, 1.5f}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The rock chunk: closed, 26 positions.
    {cll_Script_scr_mod_rock_chunk,
     {},
     Lands::Global,
     gv::mod_rock_chunk,
     {.name = "mod_rock_chunk",
      .vertices = 144,
      .triangles = 48,
      .distinct = 26,
      .bounds = MeshBox{{-5, -6, -6}, {5, 5, 6}},
      .palette = {{3813164, 255, 22}, {4076079, 255, 8}, {4667958, 255, 30}, {5193788, 255, 36}, {5851716, 255, 40},
                  {6968913, 255, 8}},
      .named = {{"first", 0, {4, 0, -4}}, {"third", 2, {5, 4, 1}}, {"last", 143, {3, -5, 0}}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 0},
      .closed = true}},
    // The ice block's body: two streaks, the top less the chip, the bottom and the chip's walls.
    {cll_Script_scr_mod_ice,
     {},
     Lands::Global,
     gv::mod_ice,
     {.name = "mod_ice",
      .vertices = 33,
      .triangles = 11,
      .distinct = 18,
      .bounds = MeshBox{{0, 0, 0}, {16, 16, 16}},
      .palette = {{8682022, 127, 25}, {5196311, 127, 1}, {6709022, 127, 1}, {16777215, 51, 6}},
      .named = {{"first streak", 0, {9, 7, 6}, 16777215},
                {"chip's lowest, larger-y wall", 28, {16, 6, 14}, 5196311},
                {"chip's lowest, smaller-y wall", 32, {16, 6, 14}, 6709022}}}},
    // Its four sides: the east one a strip with the chip's opening, the others fans.
    ICE_SIDE(east, 5, 7, 5, 7498017, ({{16, 0, 0}, {16, 16, 16}}), ({1, 0, 0})),
    ICE_SIDE(north, 6, 4, 2, 6248475, ({{0, 0, 0}, {16, 0, 16}}), ({0, -1, 0})),
    ICE_SIDE(south, 6, 4, 2, 6248475, ({{0, 16, 0}, {16, 16, 16}}), ({0, 1, 0})),
    ICE_SIDE(west, 6, 4, 2, 7498017, ({{0, 0, 0}, {0, 16, 16}}), ({-1, 0, 0})),
    // The moving platform: a closed block with a sloping rim and three chips, every face out.
    {cll_Script_scr_mod_moving_platform,
     {},
     Lands::Global,
     gv::mod_moving_platform,
     {.name = "mod_moving_platform",
      .vertices = 150,
      .triangles = 50,
      .distinct = 27,
      .bounds = MeshBox{{0, 0, 0}, {16, 16, 17}},
      .palette = {{1925223, 255, 6}, {2190192, 255, 12}, {2589575, 255, 48}, {4025707, 255, 72}, {3299928, 255, 12}},
      .named = {{"first", 0, {0, 0, 0}, 1925223}, {"first wall", 6, {0, 16, 0}, 2190192}, {"last", 149, {7, 2, 17}, 4025707}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{8, 8, 8},
      .closed = true}},
    // The pushable block: walls, bevel and a sunken top over an open bottom, every face out.
    {cll_Script_scr_mod_pushable_block,
     {},
     Lands::Global,
     gv::mod_pushable_block,
     {.name = "mod_pushable_block",
      .vertices = 138,
      .triangles = 46,
      .distinct = 28,
      .bounds = MeshBox{{-7.9846f, -8.009f, 0}, {7.9424f, 7.9777f, 16}},
      .palette = {{3366525, 255, 24}, {3828623, 255, 48}, {4686509, 255, 24}, {4687798, 255, 28}, {4159392, 255, 14}},
      .named = {{"first", 0, {7.7366f, -5.2872f, 0}, 3366525},
                {"T1 in the bevel", 50, {6.7484f, 3.7811f, 16}, 4686509},
                {"T1 on the top", 115, {6.7484f, 3.7811f, 16}, 4687798},
                {"last", 137, {-2.05f, -3.55f, 15.8f}, 4159392}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 8},
      .closed = true,
      .openEdges = {{{7.7366f, -5.2872f, 0}, {7.9424f, 3.905f, 0}},
                    {{7.9424f, 3.905f, 0}, {4.8655f, 7.9777f, 0}},
                    {{4.8655f, 7.9777f, 0}, {-5.2066f, 7.9489f, 0}},
                    {{-5.2066f, 7.9489f, 0}, {-7.7074f, 4.5677f, 0}},
                    {{-7.7074f, 4.5677f, 0}, {-7.9846f, -4.4168f, 0}},
                    {{-7.9846f, -4.4168f, 0}, {-5.0067f, -7.9494f, 0}},
                    {{-5.0067f, -7.9494f, 0}, {4.7835f, -8.009f, 0}},
                    {{4.7835f, -8.009f, 0}, {7.7366f, -5.2872f, 0}}}}},
    // The crumbling rock: six patches and twelve closing triangles, closed, overhanging its
    // footprint by one unit; (24, 3, 23) is shaded by the top patch and by the +x side.
    {cll_Script_scr_mod_crumbling_rock,
     {},
     Lands::Global,
     gv::mod_crumbling_rock,
     {.name = "mod_crumbling_rock",
      .vertices = 828,
      .triangles = 276,
      .distinct = 140,
      .bounds = MeshBox{{-1, -1, 0}, {25, 25, 24}},
      .palette = {{5194301, 255, 276}, {5851716, 255, 204}, {4602678, 255, 177}, {3485224, 255, 73},
                  {6115145, 255, 69}, {6969425, 255, 20}, {7298133, 255, 9}},
      .named = {{"first", 0, {20.4f, 10, 24}, 5851716},
                {"top's corner point", 2, {24, 3, 23}, 5851716},
                {"+x side's corner point", 290, {24, 3, 23}, 5194301},
                {"last", 827, {0, 1.0909f, 4.75f}, 5851716}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{12, 12, 12},
      .closed = true}},
    // The two heroes' base models and their blink frames (eyes half closed, closed).
    HERO(mod_spory, 1107, 232, HeroPalette(false, 64, 44, 0, true), HERO_BASE_NAMED(0xA92352, 0xD9487B, 0xDC5A88, 0xDC804E)),
    HERO(mod_sporra, 1107, 232, HeroPalette(true, 64, 44, 0, true), HERO_BASE_NAMED(0x146FB1, 0x329BE9, 0x53ACED, 0x74D8F1)),
    HERO(mod_spory_blink_1, 1107, 232, HeroPalette(false, 48, 24, 36, true),
         {"notch", 228, {-6.5754f, 1.0414f, 8.618f}, 0x6C9DB7}, {"eye", 756, {3.4068f, 0.4376f, 3.5318f}, 0xF0F0F0},
         {"lid", 760, {3.4068f, 0.4376f, 3.5318f}, 0x9ECBDA}, {"first spot", 913, {-0.8738f, 2.1399f, 11.6632f}, 0xDC804E}),
    HERO(mod_spory_blink_2, 1059, 214, HeroPalette(false, 0, 0, 108, false),
         {"notch", 228, {-6.5754f, 1.0414f, 8.618f}, 0x6C9DB7}, {"lid", 756, {3.4068f, 0.4376f, 3.7818f}, 0x9ECBDA},
         {"upper lid", 768, {3.0588f, 0.437f, 6.0888f}, 0x9ECBDA}, {"first spot", 865, {-0.8738f, 2.1399f, 11.6632f}, 0xDC804E},
         {"last", 1058, {-2.7837f, -0.4786f, 11.5633f}, 0xDC804E}),
    HERO(mod_sporra_blink_1, 1107, 232, HeroPalette(true, 48, 24, 36, true), {"eye", 756, {3.4068f, 0.4376f, 3.5318f}, 0xF0F0F0}),
    HERO(mod_sporra_blink_2, 1059, 214, HeroPalette(true, 0, 0, 108, false), {"lid", 756, {3.4068f, 0.4376f, 3.7818f}, 0x9ECBDA},
         {"last", 1058, {-2.7837f, -0.4786f, 11.5633f}, 0x74D8F1}),
    // The drop shadow: a disc at alpha 0.5 with a rim fading to 0, flat and facing up.
    {cll_Script_scr_mod_shadow,
     {},
     Lands::Global,
     gv::mod_shadow,
     {.name = "mod_shadow",
      .vertices = 102,
      .triangles = 34,
      .distinct = 24,
      .bounds = MeshBox{{-8.8889f, -8.8889f, 0}, {8.8889f, 8.8889f, 0}},
      .palette = {{0, 127, 66}, {0, 0, 36}},
      .named = {{"fan", 1, {0, 8, 0}}, {"rim", 30, {-8, 0, 0}}, {"last", 101, {-8, 0, 0}}, {"outer", 100, {-8.8889f, 0, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The three orbs: one closed sphere of radius 3 in three sets of ring colours.
    ORB(mod_orb, kOrbPalette, 831326, 2355594),
    ORB(mod_orb_2, kOrb2Palette, 2464886, 3526814),
    ORB(mod_orb_3, kOrb3Palette, 1217668, 2221260),
    // The outlined orb: the first orb, then a black shell of radius 3.3; both closed.
    {cll_Script_scr_mod_orb_outline,
     {},
     Lands::Global,
     gv::mod_orb_outline,
     {.name = "mod_orb_outline",
      .vertices = 720,
      .triangles = 240,
      .distinct = 124,
      .bounds = MeshBox{{-3.3f, -3.3f, -3.3f}, {3.3f, 3.3f, 3.3f}},
      .palette = {{831326, 255, 12}, {835173, 255, 60}, {903274, 255, 72}, {905840, 255, 72}, {1042042, 255, 72},
                  {1437827, 255, 60}, {2355594, 255, 12}, {0, 255, 360}},
      .named = {{"first", 0, {1.5f, 0, -2.5981f}, 835173},
                {"low pole", 5, {0, 0, -3}, 831326},
                {"first shell", 360, {2.475f, 1.4289f, -1.65f}, 0},
                {"shell pole", 363, {0, 0, -3.3f}, 0},
                {"last", 719, {1.65f, 0, 2.8579f}, 0}},
      .closed = true}},
    // The stopwatch: case, dial, plate, recess, hands, glass, two stems and two pushers.
    {cll_Script_scr_mod_stop_watch_shaded,
     {},
     Lands::Global,
     gv::mod_stop_watch_shaded,
     {.name = "mod_stop_watch_shaded",
      .vertices = 582,
      .triangles = 194,
      .bounds = MeshBox{{-34.7733f, -46.8047f, -9}, {34.7733f, 34.7733f, 13.5f}},
      .palette = {{12632256, 255, 162}, {4210752, 255, 156}, {11447982, 255, 84}, {65535, 255, 72}, {50372, 255, 72},
                  {16776960, 127, 24}, {13553152, 127, 8}, {16777107, 127, 4}},
      .named = {{"first", 0, {8.0692f, -30.1146f, -9}, 65535},
                {"band equator", 2, {25.4558f, -25.4558f, 0}, 50372},
                {"dial", 144, {-22.0454f, -22.0454f, 4.5f}, 4210752},
                {"plate", 180, {-8.0692f, -30.1146f, -9}, 12632256},
                {"plate centre", 182, {0, 0, -9}, 11447982},
                {"recess", 218, {30.1146f, -8.0692f, 4.5f}, 4210752},
                {"glass", 294, {-22.0454f, -22.0454f, 9}, 16777107},
                {"apex", 296, {0, 0, 13.5f}, 16776960},
                {"large stem", 331, {11.9667f, -36.3929f, 0.6953f}, 11447982},
                {"large pusher", 362, {12.9734f, -36.1231f, 3.1819f}, 4210752},
                {"small pusher", 488, {-7.449f, -37.0209f, 2.3864f}, 4210752}}}},
    // Its outline: the case shell (closed) and two pusher shells open at their inner rings, all
    // facing inward.
    {cll_Script_scr_mod_stop_watch_outline,
     {},
     Lands::Global,
     gv::mod_stop_watch_outline,
     {.name = "mod_stop_watch_outline",
      .vertices = 360,
      .triangles = 120,
      .bounds = MeshBox{{-38.155f, -50.1142f, -10.6549f}, {38.155f, 38.155f, 15.9823f}},
      .palette = {{0, 255, 360}},
      .named = {{"first", 0, {27.9314f, -27.9314f, 0}},
                {"second", 1, {24.1893f, -24.1893f, -10.6549f}},
                {"back cap", 145, {-24.1893f, -24.1893f, -10.6549f}},
                {"dome", 180, {0, 0, 15.9823f}},
                {"large shell", 218, {13.1774f, -48.5678f, 6.4462f}},
                {"small shell", 288, {-5.1068f, -34.2062f, 3.7603f}}}}},
    // The grass wall section: five open blades, each tip used four times and each base corner twice.
    {cll_Script_scr_mod_grass_wall,
     {},
     Lands::Global,
     gv::mod_grass_wall,
     {.name = "mod_grass_wall",
      .vertices = 60,
      .triangles = 20,
      .distinct = 25,
      .bounds = MeshBox{{-22.0568f, -4.2467f, 0}, {21.697f, 3.3093f, 74}},
      .palette = {{2320683, 255, 24}, {2586674, 255, 16}, {2917172, 255, 12}, {3514176, 255, 8}},
      .named = {{"first", 0, {-5.1324f, 1.5133f, 0}, 2586674},
                {"second", 1, {-12.0261f, 0.2978f, 0}, 2586674},
                {"first tip", 2, {-6.4645f, 3.3093f, 68}, 3514176},
                {"highest", 11, {8.0837f, 3.2969f, 74}, 3514176},
                {"highest back", 24, {8.0837f, 3.2969f, 74}},
                {"highest right", 48, {8.0837f, 3.2969f, 74}},
                {"highest left", 53, {8.0837f, 3.2969f, 74}},
                {"last", 59, {21.6476f, -0.4416f, 68}, 2917172}}}},
    // The snow heaps: closed but for the nine base edges, every face out of the heap.
    SNOW_WALL(mod_snow_wall, ({{-16, -16, 0}, {16, 16, 19}}),
              ({{{16, -1, 0}, {14.5622f, -14.8923f, 0}},   {{14.5622f, -14.8923f, 0}, {4.7679f, -15.9282f, 0}},
                {{4.7679f, -15.9282f, 0}, {-10, -16, 0}},  {{-10, -16, 0}, {-16, -12, 0}},
                {{-16, -12, 0}, {-16, 12, 0}},             {{-16, 12, 0}, {-10, 16, 0}},
                {{-10, 16, 0}, {12, 16, 0}},               {{12, 16, 0}, {15.5f, 12, 0}},
                {{15.5f, 12, 0}, {16, -1, 0}}}),
              ({10.4641f, -12.9282f, 14})),
    SNOW_WALL(mod_snow_wall_big, ({{-16, -16, 0}, {16, 16, 19}}),
              ({{{16, -13, 0}, {15.0622f, -14.8923f, 0}},   {{15.0622f, -14.8923f, 0}, {13.2679f, -15.9282f, 0}},
                {{13.2679f, -15.9282f, 0}, {-14.5f, -16, 0}}, {{-14.5f, -16, 0}, {-16, -14.5f, 0}},
                {{-16, -14.5f, 0}, {-16, 14.5f, 0}},          {{-16, 14.5f, 0}, {-14.5f, 16, 0}},
                {{-14.5f, 16, 0}, {14.5f, 16, 0}},            {{14.5f, 16, 0}, {16, 14.5f, 0}},
                {{16, 14.5f, 0}, {16, -13, 0}}}),
              ({10.9641f, -12.9282f, 14})),
    // The tree pieces: open twelve-sided tubes facing out, flat discs facing up.
    TREE_TUBE(mod_tree_trunk, ({{-8, -8, 0}, {8, 8, 8}}), kBrownBark, ({0, 8, 0}), 861244),
    TREE_TUBE(mod_tree_trunk_gray, ({{-8, -8, 0}, {8, 8, 8}}), kGrayBark, ({0, 8, 0}), 5528165),
    TREE_TUBE(mod_tree_bottom, ({{-11, -10.6603f, 0}, {12, 11.6603f, 8}}), kBrownBark, ({6.9282f, -4, 8}), 861244),
    TREE_TUBE(mod_tree_bottom_gray, ({{-11, -12, 0}, {12, 12, 8}}), kGrayBark, ({6.9282f, -4, 8}), 5528165),
    TREE_DISC(mod_tree_stump, 4630205, 6599880),
    TREE_DISC(mod_tree_stump_gray, 6787484, 7904679),
    // The teleporter's body: three closed spheres (radius 8, 12, 16), positions only, every face
    // away from the centre.
    {cll_Script_scr_mod_teleporter,
     {},
     Lands::Legacy,
     gv::mod_teleporter,
     {.name = "mod_teleporter",
      .vertices = 744,
      .triangles = 248,
      .distinct = 130,
      .bounds = MeshBox{{-16, -16, -16}, {16, 16, 16}},
      .named = {{"first", 0, {5.6569f, 0, -5.6569f}},
                {"middle shell", 144, {7.0534f, 0, -9.7082f}},
                {"outer shell", 384, {8, 0, -13.8564f}},
                {"last", 743, {12, -6.9282f, 8}}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 0},
      .closed = true}},
    // Its burst: five closed white spikes at alpha 0.7.
    {cll_Script_scr_mod_teleporter_effect,
     {},
     Lands::Global,
     gv::mod_teleporter_effect,
     {.name = "mod_teleporter_effect",
      .vertices = 60,
      .triangles = 20,
      .distinct = 20,
      .bounds = MeshBox{{-11.4039f, -19.4856f, -11.75f}, {17.3723f, 18.7018f, 22}},
      .palette = {{16777215, 178, 60}},
      .named = {{"first apex", 2, {0, 0, 10}},
                {"last apex", 44, {0, -8.6603f, -5}},
                {"first end", 51, {-0.5f, 0.866f, 22}},
                {"first end 2", 52, {-0.5f, -0.866f, 22}},
                {"first end 3", 53, {1, 0, 22}}},
      .closed = true}},
    // The floating leaf and the parachute: one leaf in the same seven colours, the parachute with
    // the bridge across its cut.
    {cll_Script_scr_mod_leaf_floating,
     {},
     Lands::Global,
     gv::mod_leaf_floating,
     {.name = "mod_leaf_floating",
      .vertices = 138,
      .triangles = 46,
      .distinct = 25,
      .bounds = MeshBox{{-12, -7, -13}, {11, 7, -6}},
      .palette = {{3182439, 255, 30}, {3239781, 255, 48}, {2387022, 255, 30}, {4154226, 255, 8}, {3032914, 255, 12},
                  {3692389, 255, 4}, {2505796, 255, 6}},
      .named = {{"first", 0, {-3, -6, -7}, 3182439}, {"mirror", 66, {2, 7, -7}, 3182439}, {"last", 137, {-11, -3, -12}, 2505796}}}},
    {cll_Script_scr_mod_leaf_parachute,
     {},
     Lands::Global,
     gv::mod_leaf_parachute,
     {.name = "mod_leaf_parachute",
      .vertices = 186,
      .triangles = 62,
      .distinct = 33,
      .bounds = MeshBox{{-14.7601f, -10.3004f, -0.0864f}, {2.4771f, 12.1447f, 23.3068f}},
      .palette = {{3182439, 255, 42}, {3239781, 255, 72}, {2387022, 255, 42}, {4154226, 255, 8}, {3032914, 255, 12},
                  {3692389, 255, 4}, {2505796, 255, 6}},
      .named = {{"first", 0, {-10.9561f, 11.3669f, 10.8044f}, 3182439}, {"last", 185, {-7.5244f, 0, 20.6732f}, 3239781}}}},
    // The stick: a closed six-ridged log with a cut end on each side, facing out from its axis.
    {cll_Script_scr_mod_stick,
     {},
     Lands::Global,
     gv::mod_stick,
     {.name = "mod_stick",
      .vertices = 72,
      .triangles = 24,
      .distinct = 14,
      .bounds = MeshBox{{-0.27f, 0.0011f, -1.5f}, {16.24f, 2.9989f, 1.51f}},
      .palette = {{2504360, 255, 6}, {2306712, 255, 12}, {2043015, 255, 12}, {1910906, 255, 6}, {4690394, 255, 24},
                  {6201055, 255, 12}},
      .named = {{"N0", 0, {0, 2.7846f, 0.83f}, 2306712}, {"near tip", 6, {-0.27f, 1.4786f, -0.1f}, 6201055},
                {"far tip", 9, {16.24f, 1.5f, 0.15f}, 6201055}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{8, 1.5f, 0},
      .closed = true}},
    // The stick's stub: six sides and a cut top, open at its base ring.
    {cll_Script_scr_mod_stick_stub,
     {},
     Lands::Global,
     gv::mod_stick_stub,
     {.name = "mod_stick_stub",
      .vertices = 54,
      .triangles = 18,
      .distinct = 13,
      .bounds = MeshBox{{-0.626f, -0.654f, 1.06f}, {0.8166f, 0.496f, 2.3823f}},
      .palette = {{2174866, 255, 18}, {1977222, 255, 18}, {4690394, 255, 12}, {6201055, 255, 6}},
      .named = {{"L0", 0, {0.684f, -0.149f, 1.28f}, 1977222}, {"top tip", 7, {0.3291f, -0.08f, 2.025f}, 6201055}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0.1f, -0.08f, 1.6f},
      .closed = true,
      .openEdges = {{{0.684f, -0.149f, 1.28f}, {0.299f, 0.496f, 1.06f}},
                    {{0.299f, 0.496f, 1.06f}, {-0.351f, 0.451f, 1.06f}},
                    {{-0.351f, 0.451f, 1.06f}, {-0.626f, 0.001f, 1.28f}},
                    {{-0.626f, 0.001f, 1.28f}, {-0.261f, -0.654f, 1.06f}},
                    {{-0.261f, -0.654f, 1.06f}, {0.409f, -0.644f, 1.06f}},
                    {{0.409f, -0.644f, 1.06f}, {0.684f, -0.149f, 1.28f}}}}},
    // The mushroom: a hexagonal stem under an octagonal cap, every face out and up.
    {cll_Script_scr_mod_mushroom,
     {},
     Lands::Global,
     gv::mod_mushroom,
     {.name = "mod_mushroom",
      .vertices = 108,
      .triangles = 36,
      .distinct = 29,
      .bounds = MeshBox{{-3, -3, 0}, {3, 3, 5}},
      .palette = {{8298415, 255, 18}, {10993353, 255, 18}, {339363, 255, 24}, {275910, 255, 40}, {409315, 255, 8}},
      .named = {{"stem base", 0, {2, 0, 0}, 8298415},
                {"stem top", 2, {0.8f, 1.3856f, 2}, 10993353},
                {"rim", 36, {3, 0, 2}, 339363},
                {"apex", 43, {0, 0, 5}, 409315},
                {"last", 107, {1.6971f, -1.6971f, 4}, 275910}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 0}}},
    // Under snow: the apex a little higher and a fan of snow over the cap.
    {cll_Script_scr_mod_mushroom_snow,
     {},
     Lands::Global,
     gv::mod_mushroom_snow,
     {.name = "mod_mushroom_snow",
      .vertices = 132,
      .triangles = 44,
      .distinct = 38,
      .bounds = MeshBox{{-3, -3, 0}, {3, 3, 5.3f}},
      .palette = {{8298415, 255, 18}, {10993353, 255, 18}, {339363, 255, 24}, {275910, 255, 40}, {409315, 255, 8},
                  {15132379, 255, 16}, {16053488, 255, 8}},
      .named = {{"stem base", 0, {2, 0, 0}, 8298415},
                {"apex", 43, {0, 0, 5.03f}, 409315},
                {"last apex", 106, {0, 0, 5.03f}, 409315},
                {"last cap", 107, {1.6971f, -1.6971f, 4}, 275910},
                {"snow", 108, {1.08f, 1.44f, 4.4f}, 15132379},
                {"peak", 109, {0, 0, 5.3f}, 16053488},
                {"last", 131, {1.3747f, -1.5547f, 4.22f}, 15132379}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 0}}},
    // The blue flower: eight petals about a purple cone, every face up; the centre point in the
    // upper and in the lower petals' colour.
    {cll_Script_scr_mod_blue_flower,
     {},
     Lands::Global,
     gv::mod_blue_flower,
     {.name = "mod_blue_flower",
      .vertices = 117,
      .triangles = 39,
      .distinct = 49,
      .bounds = MeshBox{{-6.55f, -6.5306f, 0}, {6.5375f, 6.5306f, 1.8f}},
      .palette = {{8404992, 255, 20}, {10309376, 255, 20}, {7945472, 255, 20}, {8667648, 255, 20}, {8986981, 255, 14},
                  {5975552, 255, 12}, {10888385, 255, 7}, {5581568, 255, 4}},
      .named = {{"first", 0, {-1.95f, 2, 1.3f}, 8404992},
                {"upper centre", 2, {0, 0, 0}, 5975552},
                {"cone", 48, {-1.2f, 0.14f, 0.86f}, 8986981},
                {"apex", 50, {0.1f, 0.02f, 1.28f}, 10888385},
                {"lower centre", 71, {0, 0, 0}, 5581568},
                {"last", 116, {-2.2382f, -4.1319f, 0.9f}, 8667648}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The tall grass: five blades turned by -70 degrees each, x and y turned in double precision.
    {cll_Script_scr_mod_tall_grass,
     {},
     Lands::Global,
     gv::mod_tall_grass,
     {.name = "mod_tall_grass",
      .vertices = 525,
      .triangles = 175,
      .distinct = 130,
      .bounds = MeshBox{{-11.6026f, -11.5664f, -0.4f}, {10.1351f, 10.2393f, 6.3f}},
      .palette = {{4754009, 255, 285}, {4225872, 255, 180}, {3697478, 255, 45}, {4556119, 255, 15}},
      .named = {{"first", 0, {-1, 1.2f, 0}, 3697478},
                {"third", 2, {1.9963f, 3.7567f, 4.5f}, 4754009},
                {"blade 1", 105, {0.7856f, 1.3501f, 0}, 3697478},
                {"blade 2", 210, {1.5374f, -0.2765f, 0}, 3697478},
                {"blade 3", 315, {0.266f, -1.5392f, 0}, 3697478},
                {"blade 3 L5", 323, {-10.0016f, -2.8026f, 5}, 4754009},
                {"blade 4", 420, {-1.3554f, -0.7764f, 0}, 3697478},
                {"last", 524, {-5.7913f, 10.2393f, 3}, 4225872}}}},
    // Under snow: the top faces narrowed and their crests white and pale.
    {cll_Script_scr_mod_tall_grass_snow,
     {},
     Lands::Global,
     gv::mod_tall_grass_snow,
     {.name = "mod_tall_grass_snow",
      .vertices = 525,
      .triangles = 175,
      .distinct = 130,
      .bounds = MeshBox{{-11.6026f, -11.5664f, -0.4f}, {10.1351f, 10.2393f, 6.3f}},
      .palette = {{4754009, 255, 270}, {11851965, 255, 115}, {16054511, 255, 60}, {3697478, 255, 45}, {4225872, 255, 35}},
      .named = {{"first", 0, {-1, 1.2f, 0}, 3697478},
                {"third", 2, {2.0963f, 3.6567f, 4.5f}, 4754009},
                {"L4", 6, {5.9963f, 6.5567f, 5.8f}, 11851965},
                {"R4", 7, {7.4246f, 4.8586f, 5.8f}, 11851965},
                {"L5", 8, {7.3604f, 7.3279f, 5}, 4754009},
                {"R3", 15, {6.4f, 4, 6.3f}, 16054511},
                {"blade 1 L1", 107, {4.1532f, -0.7192f, 4.5f}, 4754009},
                {"blade 3 L5", 323, {-10.0382f, -2.6659f, 5}, 4754009},
                {"blade 3 l5", 350, {-10.0016f, -2.8026f, 4.6f}, 4754009},
                {"blade 4 R5", 430, {-4.3655f, 9.3895f, 5}, 4754009},
                {"last", 524, {-5.7913f, 10.2393f, 3}, 4225872}}}},
    // The tree wall segment: a wavy panel along x facing +y, olive below and green above.
    {cll_Script_scr_mod_tree_wall,
     {},
     Lands::Global,
     gv::mod_tree_wall,
     {.name = "mod_tree_wall",
      .kind = 5,
      .vertices = 26,
      .triangles = 24,
      .distinct = 26,
      .bounds = MeshBox{{-32, -2, 0}, {32, 2, 70}},
      .palette = {{2179901, 255, 13}, {2646062, 255, 13}},
      .named = {{"first", 0, {-32, 0, 0}, 2179901}, {"second", 1, {-32, 0, 67}, 2646062}, {"last", 25, {32, 0, 67}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 1, 0}}},
    // The fallen leaf: a cupped fan of 20 triangles about its centre, every one facing up.
    {cll_Script_scr_mod_fallen_leaf,
     {},
     Lands::Global,
     gv::mod_fallen_leaf,
     {.name = "mod_fallen_leaf",
      .vertices = 60,
      .triangles = 20,
      .distinct = 21,
      .bounds = MeshBox{{-12.7f, -5, 0}, {5.55f, 5, 3.05f}},
      .palette = {{79450, 255, 6}, {84860, 255, 24}, {160959, 255, 20}, {165855, 255, 10}},
      .named = {{"first", 0, {4.95f, -0.95f, 1.9f}, 79450},
                {"centre", 2, {0, 0, 0}, 84860},
                {"centre of the other side", 31, {0, 0, 0}, 84860},
                {"last", 59, {-11.55f, 0.85f, 0.65f}, 160959}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The crystal: a closed spindle of 14 positions at alpha 0.6, every face out.
    {cll_Script_scr_mod_crystal,
     {},
     Lands::Global,
     gv::mod_crystal,
     {.name = "mod_crystal",
      .vertices = 72,
      .triangles = 24,
      .distinct = 14,
      .bounds = MeshBox{{-3.4641f, -3, 0}, {3.4641f, 3, 16}},
      .palette = {{14757821, 153, 37}, {15497173, 153, 11}, {15093191, 153, 7}, {15295950, 153, 5}, {15229132, 153, 3},
                  {15364561, 153, 3}, {15565784, 153, 2}, {14825152, 153, 2}, {15969252, 153, 1}, {15632602, 153, 1}},
      .named = {{"first", 0, {2.5981f, 0, 7}, 14757821}, {"third", 2, {1.7321f, 3, 12}, 15565784},
                {"lower point", 5, {0, 0, 0}, 14757821}, {"last", 71, {1.299f, -2.25f, 7}, 14757821}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 8},
      .closed = true}},
    // The dirt patches: fans about (16, 16) closed on their first ring point, facing up; the
    // square one reaches 32.1 at two points, the round one has its one darker centre.
    {cll_Script_scr_mod_dirt,
     {},
     Lands::Global,
     gv::mod_dirt,
     {.name = "mod_dirt",
      .kind = 6,
      .vertices = 100,
      .triangles = 98,
      .distinct = 99,
      .bounds = MeshBox{{0, 0, 0}, {32.1f, 32.1f, 0}},
      .palette = {{2309206, 255, 100}},
      .named = {{"centre", 0, {16, 16, 0}}, {"first", 1, {0, 0, 0}}, {"x reach", 26, {32.1f, 6.3f, 0}},
                {"y reach", 51, {28.5f, 32.1f, 0}}, {"closing", 99, {0, 0, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    {cll_Script_scr_mod_dirt_round,
     {},
     Lands::Global,
     gv::mod_dirt_round,
     {.name = "mod_dirt_round",
      .kind = 6,
      .vertices = 34,
      .triangles = 32,
      .distinct = 33,
      .bounds = MeshBox{{0, 0, 0}, {32, 32, 0}},
      .palette = {{1979208, 255, 1}, {2309206, 255, 33}},
      .named = {{"centre", 0, {16, 16, 0}, 1979208}, {"first", 1, {16, 0, 0}}, {"closing", 33, {16, 0, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The butterfly: the body's ellipsoids shaded by height, its antennae and legs; the wings
    // facing up on either side of the hinge line.
    {cll_Script_scr_mod_butterfly,
     {},
     Lands::Global,
     gv::mod_butterfly,
     {.name = "mod_butterfly",
      .vertices = 456,
      .triangles = 152,
      .bounds = MeshBox{{-15.6f, -9, -4.274f}, {17, 9, 3}},
      .palette = {{0, 255, 162}, {2105376, 255, 150}, {4210752, 255, 144}},
      .named = {{"first", 0, {-13.6669f, -1.6971f, 0}, 2105376},
                {"abdomen rear pole", 5, {-15.6f, 0, 0}, 2105376},
                {"abdomen front pole", 14, {-2.4f, 0, 0}, 2105376},
                {"thorax", 144, {-3.182f, -2.1213f, 0}, 2105376},
                {"antenna", 288, {6, 2, 0}, 2105376},
                {"head", 292, {3.5858f, -1.5f, -1}, 0},
                {"mirrored antenna", 435, {17, -9, 3}, 2105376},
                {"front leg", 438, {3.9f, 3, -3.7f}, 0},
                {"last", 455, {-1.4264f, -1.9f, -1.4936f}, 0}}}},
    {cll_Script_scr_mod_butterfly_wing_left,
     {},
     Lands::Global,
     gv::mod_butterfly_wing_left,
     {.name = "mod_butterfly_wing_left",
      .vertices = 36,
      .triangles = 12,
      .bounds = MeshBox{{-29, -39, -4.3412f}, {19, -0.9848f, 0}},
      .palette = kWingPalette,
      .named = {{"first", 0, {2, -1, 0}, 6357185}, {"hind root", 21, {-1, -1.9696f, -0.3473f}, 6357185}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    {cll_Script_scr_mod_butterfly_wing_right,
     {},
     Lands::Global,
     gv::mod_butterfly_wing_right,
     {.name = "mod_butterfly_wing_right",
      .vertices = 36,
      .triangles = 12,
      .bounds = MeshBox{{-29, 0.9848f, -4.3412f}, {19, 39, 0}},
      .palette = kWingPalette,
      .named = {{"first", 0, {-2, 2, 0}, 6357185}, {"hind root", 21, {-3, 0.9848f, -0.1736f}, 6357185}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The fire fly: two wing poses over one body and head, the butt, the glow fading to its rim.
    {cll_Script_scr_mod_fire_fly_1,
     {},
     Lands::Global,
     gv::mod_fire_fly_1,
     {.name = "mod_fire_fly_1",
      .vertices = 156,
      .triangles = 52,
      .bounds = MeshBox{{-3.1363f, -4.5f, -1.5589f}, {6.6f, 4.5f, 5.55f}},
      .palette = kFireFlyPalette,
      .named = {{"first", 0, {1.935f, 1.0125f, 0.5846f}, 4221534},
                {"second segment", 12, {1.935f, 1.0125f, -0.5846f}, 3297865},
                {"head", 72, {4.95f, 0.9f, 0.9897f}, 0},
                {"last", 155, {-0.0187f, 4.5f, 3.75f}, 4685443}}}},
    {cll_Script_scr_mod_fire_fly_2,
     {},
     Lands::Global,
     gv::mod_fire_fly_2,
     {.name = "mod_fire_fly_2",
      .vertices = 156,
      .triangles = 52,
      .bounds = MeshBox{{0.1637f, -4.5f, -1.5589f}, {6.6f, 4.5f, 7.95f}},
      .palette = kFireFlyPalette,
      .named = {{"first", 0, {1.935f, 1.0125f, 0.5846f}, 4221534}, {"last", 155, {3.2813f, 4.5f, 6.15f}, 4685443}}}},
    {cll_Script_scr_mod_fire_fly_butt,
     {},
     Lands::Global,
     gv::mod_fire_fly_butt,
     {.name = "mod_fire_fly_butt",
      .vertices = 72,
      .triangles = 24,
      .distinct = 14,
      .bounds = MeshBox{{-1.8f, -1.35f, -1.5589f}, {2.1f, 1.35f, 1.5589f}},
      .palette = {{65535, 255, 72}},
      .named = {{"first", 0, {-0.6f, 1.35f, 0.7794f}}, {"last", 71, {-0.6f, -1.35f, 0.7794f}}},
      .closed = true}},
    {cll_Script_scr_mod_fire_fly_glow,
     {},
     Lands::Global,
     gv::mod_fire_fly_glow,
     {.name = "mod_fire_fly_glow",
      .vertices = 36,
      .triangles = 12,
      .distinct = 13,
      .bounds = MeshBox{{-4.5f, -4.5f, 0}, {4.5f, 4.5f, 0}},
      .palette = {{65535, 255, 12}, {65535, 0, 24}},
      .named = {{"first", 0, {3.8971f, 2.25f, 0}}, {"centre", 1, {0, 0, 0}}, {"third", 2, {4.5f, 0, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The rain: the drop a strip of four triangles facing +y, the splash three open pyramids, the
    // puddle a closed fan facing up.
    {cll_Script_scr_mod_rain_drop,
     {},
     Lands::Global,
     gv::mod_rain_drop,
     {.name = "mod_rain_drop",
      .kind = 5,
      .vertices = 6,
      .triangles = 4,
      .distinct = 6,
      .bounds = MeshBox{{-2.56f, 0, -3}, {2.6f, 0, 6}},
      .palette = {{9934592, 76, 1}, {9934592, 153, 2}, {9934592, 204, 3}},
      .named = {{"point", 0, {0, 0, 6}}, {"lower end", 5, {0, 0, -3}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 1, 0}}},
    {cll_Script_scr_mod_rain_drop_splat,
     {},
     Lands::Global,
     gv::mod_rain_drop_splat,
     {.name = "mod_rain_drop_splat",
      .vertices = 36,
      .triangles = 12,
      .distinct = 15,
      .bounds = MeshBox{{-5, -4, 1.5f}, {5, 6, 6}},
      .palette = {{9934592, 127, 36}},
      .named = {{"first", 0, {-2, -1.5f, 1.5f}}, {"apex", 2, {-3.5f, -1.5f, 4}}, {"last", 35, {1.5f, 4.5f, 5}}}}},
    {cll_Script_scr_mod_rain_puddle,
     {},
     Lands::Global,
     gv::mod_rain_puddle,
     {.name = "mod_rain_puddle",
      .kind = 6,
      .vertices = 15,
      .triangles = 13,
      .distinct = 14,
      .bounds = MeshBox{{-19, -14, 0}, {20, 20, 0}},
      .palette = {{5855488, 204, 1}, {8421376, 127, 14}},
      .named = {{"centre", 0, {0, 0, 0}, 5855488}, {"first", 1, {0, -14, 0}}, {"closing", 14, {0, -14, 0}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
    // The snow flake: the eight listed vertices, a fan facing +y; the footprint: a legacy fan of
    // the twelve-sided disc closed on its first vertex (one zero-area triangle), positions only.
    {cll_Script_scr_mod_snow_flake,
     {},
     Lands::Global,
     gv::mod_snow_flake,
     {.name = "mod_snow_flake",
      .kind = 6,
      .vertices = 8,
      .triangles = 6,
      .distinct = 8,
      .bounds = MeshBox{{-0.693f, 0, -0.7f}, {0.7f, 0, 0.686f}},
      .palette = {{15330017, 255, 8}},
      .named = {{"0", 0, {0, 0, -0.7f}}, {"1", 1, {-0.476f, 0, -0.476f}}, {"2", 2, {-0.693f, 0, 0}},
                {"3", 3, {-0.476f, 0, 0.413f}}, {"4", 4, {0, 0, 0.686f}}, {"5", 5, {0.455f, 0, 0.434f}},
                {"6", 6, {0.7f, 0, -0.007f}}, {"7", 7, {0.476f, 0, -0.462f}}},
      .winding = MeshWinding::Facing,
      .facing = {0, 1, 0}}},
    {cll_Script_scr_mod_snow_track,
     {},
     Lands::Legacy,
     gv::mod_snow_track,
     {.name = "mod_snow_track",
      .kind = 6,
      .vertices = 13,
      .triangles = 11,
      .distinct = 12,
      .bounds = MeshBox{{-8, -8, 0}, {8, 8, 0}},
      .named = {{"first", 0, {0, 8, 0}}, {"second", 1, {-4, 6.9282f, 0}}, {"last", 12, {0, 8, 0}}},
      .degenerate = 1}},
    // The flower heads, opaque and see-through (0.25 x 255 = 63.75 makes the byte 63).
    FLOWER_HEAD(mod_red_flower, 1, 255, 185, 151, RED_FLOWER_NAMED),
    FLOWER_HEAD(mod_red_flower, 0.25, 63, 185, 151, RED_FLOWER_NAMED),
    FLOWER_HEAD(mod_daisy, 1, 255, 15724527, 14540253, {"first petal", 144, {-11, 8, 2}, 15724527}),
    FLOWER_HEAD(mod_daisy, 0.25, 63, 15724527, 14540253, {"petal 1's Q7", 195, {-6.364f, 19.0919f, -1}}),
    // The flower stem: a closed six-sided strip, 13 and 14 repeating 1 and 2, every side facing out.
    {cll_Script_scr_mod_flower_stem,
     {},
     Lands::Global,
     gv::mod_flower_stem,
     {.name = "mod_flower_stem",
      .kind = 5,
      .vertices = 14,
      .triangles = 12,
      .distinct = 12,
      .bounds = MeshBox{{-2.5f, -2.1651f, 0}, {2.5f, 2.1651f, 16}},
      .palette = {{0x3C7700, 255, 7}, {0x2F7113, 255, 7}},
      .named = {{"first", 0, {-0.75f, -1.299f, 16}, 0x3C7700},
                {"second", 1, {-1.25f, -2.1651f, 0}, 0x2F7113},
                {"13th", 12, {-0.75f, -1.299f, 16}, 0x3C7700},
                {"14th", 13, {-1.25f, -2.1651f, 0}, 0x2F7113}},
      .winding = MeshWinding::Outward,
      .centre = MeshPoint{0, 0, 8}}},
    // The flower leaf: one layer of 17 triangles facing up.
    {cll_Script_scr_mod_leaf,
     {},
     Lands::Global,
     gv::mod_leaf,
     {.name = "mod_leaf",
      .vertices = 51,
      .triangles = 17,
      .distinct = 16,
      .bounds = MeshBox{{-5, 0, -2}, {5, 18, 2}},
      .palette = {{2842911, 255, 29}, {3371557, 255, 22}},
      .named = {{"first", 0, {1, 3, 0}, 2842911}, {"tip", 22, {0, 18, -2}, 3371557}, {"last", 50, {3.5f, 15, -1}, 3371557}},
      .winding = MeshWinding::Facing,
      .facing = {0, 0, 1}}},
};

class ModelRows : public ModelTest {
protected:
    MeshDevice device_;
    // Builds the row's model and reads it back.
    Mesh Build(const ModelRow& row)
    {
        if (row.lands == Lands::Baked) {
            RValue* m = Game_Global(gv::cur_matrix);
            for (int32_t i = 0; i < 16; ++i)
                rvalue_set_real(array_lvalue(m, i), i % 5 == 0 ? 1 : 0);
            const double model = RunReal(cll_Script_d3d_model_create_2);
            RunReal(cll_Script_d3d_model_primitive_begin_2,
                    {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), double(row.expect.kind)});
            rvalue_set_real(Game_Instance(self, iv::baked_model), model);
            RunReal(row.script, row.args);
            RunReal(cll_Script_d3d_model_primitive_end_2, {model});
            return BufferMesh(model, row.expect.kind);
        }
        const double result = RunReal(row.script, row.args);
        if (row.lands == Lands::Result)
            return BufferMesh(result, row.expect.kind);
        const double handle = rvalue_real(Game_Global(row.slot));
        return row.lands == Lands::Legacy ? LegacyMesh(handle) : BufferMesh(handle, row.expect.kind);
    }
};
}  // namespace

TEST_F(ModelRows, EveryModelMatchesItsRow)
{
    for (const ModelRow& row : kRows)
        EXPECT_MESH_OK(Build(row), row.expect);
}

// Each winter face piece has its summer piece's positions in the same order; only colours differ.
TEST_F(ModelRows, WinterFacesRepeatTheSummerGeometry)
{
    const std::pair<CompiledScriptFn, CompiledScriptFn> pairs[] = {
        {cll_Script_scr_mod_platform_bottom, cll_Script_scr_mod_platform_bottom_snow},
        {cll_Script_scr_mod_platform_side_left, cll_Script_scr_mod_platform_left_snow},
        {cll_Script_scr_mod_platform_side_right, cll_Script_scr_mod_platform_right_snow},
        {cll_Script_scr_mod_platform_side_north, cll_Script_scr_mod_platform_side_north_snow},
        {cll_Script_scr_mod_platform_side_south, cll_Script_scr_mod_platform_side_south_snow}};
    const int32_t slots[][2] = {{gv::mod_platform_bottom, gv::mod_platform_bottom_snow},
                                {gv::mod_platform_side_left, gv::mod_platform_left_snow},
                                {gv::mod_platform_side_right, gv::mod_platform_right_snow},
                                {gv::mod_platform_side_north, gv::mod_platform_side_north_snow},
                                {gv::mod_platform_side_south, gv::mod_platform_side_south_snow}};
    for (size_t i = 0; i < std::size(pairs); ++i) {
        RunReal(pairs[i].first);
        RunReal(pairs[i].second);
        const Mesh summer = BufferMesh(rvalue_real(Game_Global(slots[i][0])));
        const Mesh winter = BufferMesh(rvalue_real(Game_Global(slots[i][1])));
        ASSERT_EQ(summer.vertices.size(), 30u);
        ASSERT_EQ(winter.vertices.size(), 30u);
        for (size_t k = 0; k < 30; ++k) {
            EXPECT_EQ(summer.vertices[k].p.x, winter.vertices[k].p.x) << i << " " << k;
            EXPECT_EQ(summer.vertices[k].p.y, winter.vertices[k].p.y) << i << " " << k;
            EXPECT_EQ(summer.vertices[k].p.z, winter.vertices[k].p.z) << i << " " << k;
        }
    }
}

// The four rim pieces baked in one model under the identity: top, bottom, left, right.
TEST_F(ModelRows, RimOfOneTile)
{
    RValue* m = Game_Global(gv::cur_matrix);
    for (int32_t i = 0; i < 16; ++i)
        rvalue_set_real(array_lvalue(m, i), i % 5 == 0 ? 1 : 0);
    const double model = RunReal(cll_Script_d3d_model_create_2);
    RunReal(cll_Script_d3d_model_primitive_begin_2, {model, RunReal(cll_Script_d3d_model_create_format_2, {0, 1, 0}), 4});
    rvalue_set_real(Game_Instance(self, iv::baked_model), model);
    for (CompiledScriptFn piece : {cll_Script_scr_mod_platform_top_top, cll_Script_scr_mod_platform_top_bottom,
                                   cll_Script_scr_mod_platform_top_left, cll_Script_scr_mod_platform_top_right})
        RunReal(piece);
    RunReal(cll_Script_d3d_model_primitive_end_2, {model});
    const MeshExpect rim = {.name = "rim of one tile",
                            .vertices = 156,
                            .triangles = 52,
                            .bounds = MeshBox{{-1, -1, 0.4738f}, {17.75f, 16.4579f, 1}},
                            .palette = {{2851901, 255, 108}, {2321714, 255, 48}},
                            .named = {{"first", 0, {16.25f, 0, 1}, 2851901}}};
    EXPECT_MESH_OK(BufferMesh(model), rim);
}

// The floor squares' texture repeats once every 1000 / 60 units: 60, 90 and 150 across.
TEST_F(ModelRows, FloorTextureRepeats)
{
    const std::tuple<CompiledScriptFn, int32_t, float> floors[] = {{cll_Script_scr_mod_floor_1000, gv::mod_floor_1000, 60},
                                                                   {cll_Script_scr_mod_floor_1500, gv::mod_floor_1500, 90},
                                                                   {cll_Script_scr_mod_floor_2500, gv::mod_floor_2500, 150}};
    for (const auto& [script, slot, n] : floors) {
        RunReal(script);
        const Mesh mesh = BufferMesh(rvalue_real(Game_Global(slot)), 6);
        ASSERT_EQ(mesh.vertices.size(), 4u);
        const float uv[4][2] = {{0, 0}, {n, 0}, {n, n}, {0, n}};
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(mesh.vertices[k].hasUV);
            EXPECT_EQ(mesh.vertices[k].u, uv[k][0]) << n << " " << k;
            EXPECT_EQ(mesh.vertices[k].v, uv[k][1]) << n << " " << k;
        }
    }
}

namespace {
// The unit normal (b - a) x (c - a) of a mesh triangle; dot product and difference.
MeshPoint Cross(const Mesh& m, const MeshTriangle& t)
{
    const MeshPoint a = m.vertices[size_t(t.a)].p, b = m.vertices[size_t(t.b)].p, c = m.vertices[size_t(t.c)].p;
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const MeshPoint n = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return length > 0 ? MeshPoint{n.x / length, n.y / length, n.z / length} : n;
}
float Dot(MeshPoint a, MeshPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
MeshPoint Minus(MeshPoint a, MeshPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
}  // namespace

// The three orbs share every position; the longitudes 0, 90, 180 and 270 hold exact zeros.
TEST_F(ModelRows, OrbsShareOneSphereWithExactZeros)
{
    RunReal(cll_Script_scr_mod_orb);
    RunReal(cll_Script_scr_mod_orb_2);
    RunReal(cll_Script_scr_mod_orb_3);
    const Mesh orb = BufferMesh(rvalue_real(Game_Global(gv::mod_orb)));
    ASSERT_EQ(orb.vertices.size(), 360u);
    for (int32_t slot : {gv::mod_orb_2, gv::mod_orb_3}) {
        const Mesh other = BufferMesh(rvalue_real(Game_Global(slot)));
        ASSERT_EQ(other.vertices.size(), 360u);
        for (size_t k = 0; k < 360; ++k) {
            EXPECT_EQ(orb.vertices[k].p.x, other.vertices[k].p.x) << k;
            EXPECT_EQ(orb.vertices[k].p.y, other.vertices[k].p.y) << k;
            EXPECT_EQ(orb.vertices[k].p.z, other.vertices[k].p.z) << k;
        }
    }
    int zeros = 0;
    for (const MeshVertex& v : orb.vertices)
        for (float c : {v.p.x, v.p.y})
            if (std::fabs(c) < 1e-3f) {
                EXPECT_EQ(c, 0.0f);
                EXPECT_FALSE(std::signbit(c)) << "negative zero";
                ++zeros;
            }
    EXPECT_GT(zeros, 0);
}

// The outline's first half is mod_orb one for one; its vertex 360 + 3t + k is the shell image of
// sphere vertex 3t + 2 - k, on the listed magnitudes, and every shell triangle faces the centre.
TEST_F(ModelRows, OrbOutlineShellMirrorsTheSphere)
{
    RunReal(cll_Script_scr_mod_orb);
    RunReal(cll_Script_scr_mod_orb_outline);
    const Mesh orb = BufferMesh(rvalue_real(Game_Global(gv::mod_orb)));
    const Mesh outline = BufferMesh(rvalue_real(Game_Global(gv::mod_orb_outline)));
    ASSERT_EQ(orb.vertices.size(), 360u);
    ASSERT_EQ(outline.vertices.size(), 720u);
    const float kMagnitudes[] = {0, 0.825f, 1.4289f, 1.65f, 2.475f, 2.8579f, 3.3f};
    for (size_t k = 0; k < 360; ++k) {
        EXPECT_EQ(outline.vertices[k].colour, orb.vertices[k].colour) << k;
        const MeshPoint d = Minus(outline.vertices[k].p, orb.vertices[k].p);
        EXPECT_EQ(Dot(d, d), 0) << k;
        const MeshVertex& shell = outline.vertices[360 + k];
        const MeshPoint image = orb.vertices[k / 3 * 3 + 2 - k % 3].p;
        EXPECT_EQ(shell.colour, 0xFF000000u) << k;
        for (auto [s, p] : {std::pair{shell.p.x, image.x}, {shell.p.y, image.y}, {shell.p.z, image.z}}) {
            EXPECT_NEAR(s, 1.1f * p, 1e-4f) << k;
            EXPECT_TRUE(std::find(std::begin(kMagnitudes), std::end(kMagnitudes), std::fabs(s)) != std::end(kMagnitudes))
                << k << " " << s;
        }
    }
    const std::vector<MeshTriangle> tris = Mesh_Triangles(outline);
    ASSERT_EQ(tris.size(), 240u);
    for (size_t t = 0; t < 240; ++t) {
        const float d = Dot(Cross(outline, tris[t]), outline.vertices[size_t(tris[t].a)].p);
        EXPECT_TRUE(t < 120 ? d > 0 : d < 0) << t;
    }
}

// The outline faces inward everywhere and holds every vertex of the coloured stopwatch: each lies
// inside the case shell or inside one of the pusher shells.
TEST_F(ModelRows, StopwatchOutlineEnclosesTheStopwatch)
{
    RunReal(cll_Script_scr_mod_stop_watch_shaded);
    RunReal(cll_Script_scr_mod_stop_watch_outline);
    const Mesh watch = BufferMesh(rvalue_real(Game_Global(gv::mod_stop_watch_shaded)));
    const Mesh outline = BufferMesh(rvalue_real(Game_Global(gv::mod_stop_watch_outline)));
    const std::vector<MeshTriangle> tris = Mesh_Triangles(outline);
    ASSERT_EQ(tris.size(), 120u);
    // Inside the convex part made of triangles [first, last): on the inner side of every plane.
    auto inside = [&](MeshPoint p, size_t first, size_t last) {
        for (size_t t = first; t < last; ++t)
            if (Dot(Cross(outline, tris[t]), Minus(p, outline.vertices[size_t(tris[t].a)].p)) < -1e-2f)
                return false;
        return true;
    };
    // Every triangle faces the inside of its own shell: its far corners lie on its inner side.
    for (auto [first, last] : {std::pair<size_t, size_t>{0, 72}, {72, 96}, {96, 120}})
        for (size_t t = first; t < last; ++t)
            for (size_t u = first; u < last; ++u)
                EXPECT_GE(Dot(Cross(outline, tris[t]),
                              Minus(outline.vertices[size_t(tris[u].b)].p, outline.vertices[size_t(tris[t].a)].p)),
                          -1e-2f)
                    << t << " " << u;
    ASSERT_EQ(watch.vertices.size(), 582u);
    for (size_t k = 0; k < watch.vertices.size(); ++k) {
        const MeshPoint p = watch.vertices[k].p;
        EXPECT_TRUE(inside(p, 0, 72) || inside(p, 72, 96) || inside(p, 96, 120)) << k;
    }
    // The glass is the only half-transparent part: triangles 98 to 109.
    for (size_t k = 0; k < watch.vertices.size(); ++k)
        EXPECT_EQ(watch.vertices[k].colour >> 24, (k >= 294 && k < 330) ? 127u : 255u) << k;
}

// Every grass-wall face points out of its blade: away from the mean of the blade's corners (each
// triangle holds its blade's tip, which tells the blades apart).
TEST_F(ModelRows, GrassWallBladesFaceOut)
{
    RunReal(cll_Script_scr_mod_grass_wall);
    const Mesh mesh = BufferMesh(rvalue_real(Game_Global(gv::mod_grass_wall)));
    const std::vector<MeshTriangle> tris = Mesh_Triangles(mesh);
    ASSERT_EQ(tris.size(), 20u);
    auto tipOf = [&](const MeshTriangle& t) {
        for (int k : {t.a, t.b, t.c})
            if (mesh.vertices[size_t(k)].p.z > 1)
                return mesh.vertices[size_t(k)].p;
        return MeshPoint{};
    };
    for (const MeshTriangle& t : tris) {
        const MeshPoint tip = tipOf(t);
        MeshPoint sum{};
        int n = 0;
        for (const MeshTriangle& u : tris)
            if (Dot(Minus(tipOf(u), tip), Minus(tipOf(u), tip)) == 0)
                for (int k : {u.a, u.b, u.c}) {
                    const MeshPoint p = mesh.vertices[size_t(k)].p;
                    sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
                    ++n;
                }
        ASSERT_EQ(n, 12);  // four faces a blade
        const MeshPoint mean = {sum.x / n, sum.y / n, sum.z / n};
        const MeshPoint a = mesh.vertices[size_t(t.a)].p, b = mesh.vertices[size_t(t.b)].p, c = mesh.vertices[size_t(t.c)].p;
        const MeshPoint centroid = {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        EXPECT_GT(Dot(Cross(mesh, t), Minus(centroid, mean)), 0) << t.a;
    }
}

// The foot's upper ring, both trunk rings and the disc rim are the same twelve points of radius 8,
// and the foot and trunk agree in shade at every rim position, in both sets.
TEST_F(ModelRows, TreeRingsMeetAtRadiusEight)
{
    struct Set {
        CompiledScriptFn foot, trunk, disc;
        int32_t footSlot, trunkSlot, discSlot;
    };
    const Set sets[] = {{cll_Script_scr_mod_tree_bottom, cll_Script_scr_mod_tree_trunk, cll_Script_scr_mod_tree_stump,
                         gv::mod_tree_bottom, gv::mod_tree_trunk, gv::mod_tree_stump},
                        {cll_Script_scr_mod_tree_bottom_gray, cll_Script_scr_mod_tree_trunk_gray,
                         cll_Script_scr_mod_tree_stump_gray, gv::mod_tree_bottom_gray, gv::mod_tree_trunk_gray,
                         gv::mod_tree_stump_gray}};
    for (const Set& s : sets) {
        RunReal(s.foot);
        RunReal(s.trunk);
        RunReal(s.disc);
        const Mesh foot = BufferMesh(rvalue_real(Game_Global(s.footSlot)), 5);
        const Mesh trunk = BufferMesh(rvalue_real(Game_Global(s.trunkSlot)), 5);
        const Mesh disc = BufferMesh(rvalue_real(Game_Global(s.discSlot)), 6);
        ASSERT_EQ(foot.vertices.size(), 26u);
        ASSERT_EQ(trunk.vertices.size(), 26u);
        ASSERT_EQ(disc.vertices.size(), 14u);
        // Rim points by their (x, y), with the shade each piece gives them.
        std::vector<std::tuple<float, float, uint32_t>> footTop, trunkLow, trunkHigh, rim;
        for (size_t k = 0; k < 26; k += 2) {
            footTop.emplace_back(foot.vertices[k].p.x, foot.vertices[k].p.y, foot.vertices[k].colour);
            EXPECT_EQ(foot.vertices[k].p.z, 8);
            trunkLow.emplace_back(trunk.vertices[k].p.x, trunk.vertices[k].p.y, trunk.vertices[k].colour);
            trunkHigh.emplace_back(trunk.vertices[k + 1].p.x, trunk.vertices[k + 1].p.y, trunk.vertices[k + 1].colour);
            EXPECT_EQ(trunk.vertices[k].p.z, 0);
            EXPECT_EQ(trunk.vertices[k + 1].p.z, 8);
        }
        for (size_t k = 1; k < 14; ++k)
            rim.emplace_back(disc.vertices[k].p.x, disc.vertices[k].p.y, 0);
        for (auto* ring : {&footTop, &trunkLow, &trunkHigh, &rim}) {
            EXPECT_EQ(ring->front(), ring->back());  // the ring closes on its first point
            for (const auto& [x, y, c] : *ring)
                EXPECT_NEAR(std::sqrt(x * x + y * y), 8, 1e-4);
            ring->pop_back();
            std::sort(ring->begin(), ring->end());
        }
        EXPECT_EQ(footTop, trunkLow);  // same points and shades
        EXPECT_EQ(trunkLow, trunkHigh);
        for (size_t k = 0; k < 12; ++k) {
            EXPECT_EQ(std::get<0>(rim[k]), std::get<0>(footTop[k]));
            EXPECT_EQ(std::get<1>(rim[k]), std::get<1>(footTop[k]));
        }
    }
}

// Two wall segments 64 apart meet edge to edge: the last pair is the first moved 64 along x
// (x -32 and 32, y 0, z 0 to 67).
TEST_F(ModelRows, TreeWallSegmentsShareTheirEdge)
{
    RunReal(cll_Script_scr_mod_tree_wall);
    const Mesh wall = BufferMesh(rvalue_real(Game_Global(gv::mod_tree_wall)), 5);
    ASSERT_EQ(wall.vertices.size(), 26u);
    for (size_t k : {0u, 1u}) {
        const MeshPoint first = wall.vertices[k].p, last = wall.vertices[24 + k].p;
        EXPECT_EQ(first.x, -32);
        EXPECT_EQ(last.x, 32);
        EXPECT_EQ(first.y, 0);
        EXPECT_EQ(last.y, 0);
        EXPECT_EQ(first.z, k == 0 ? 0 : 67);
        EXPECT_EQ(last.z, first.z);
        EXPECT_EQ(wall.vertices[k].colour, wall.vertices[24 + k].colour);
    }
}

// The ice block's five models together, without the streaks, close the block: 20 triangles over
// 12 corners, 30 edges each run once each way, every triangle facing out; the top has area 255.1
// and the east side 255.4, and the east side is whole only as the strip it was built as.
TEST_F(ModelRows, IceBlockCloses)
{
    const std::pair<CompiledScriptFn, int> parts[] = {{cll_Script_scr_mod_ice, 4},
                                                      {cll_Script_scr_mod_ice_east, 5},
                                                      {cll_Script_scr_mod_ice_north, 6},
                                                      {cll_Script_scr_mod_ice_south, 6},
                                                      {cll_Script_scr_mod_ice_west, 6}};
    const int32_t slots[] = {gv::mod_ice, gv::mod_ice_east, gv::mod_ice_north, gv::mod_ice_south, gv::mod_ice_west};
    Mesh block;  // every triangle of the five, as a list
    double topArea = 0, eastArea = 0;
    auto area = [](MeshPoint a, MeshPoint b, MeshPoint c) {
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        return std::sqrt(nx * nx + ny * ny + nz * nz) / 2;
    };
    for (size_t i = 0; i < std::size(parts); ++i) {
        RunReal(parts[i].first);
        const Mesh m = BufferMesh(rvalue_real(Game_Global(slots[i])), parts[i].second);
        ASSERT_EQ(m.error, "");
        for (const MeshTriangle& t : Mesh_Triangles(m)) {
            if (i == 0 && t.a < 6)
                continue;  // the streaks float inside
            const MeshPoint a = m.vertices[size_t(t.a)].p, b = m.vertices[size_t(t.b)].p, c = m.vertices[size_t(t.c)].p;
            for (int k : {t.a, t.b, t.c})
                block.vertices.push_back(m.vertices[size_t(k)]);
            if (i == 0 && a.z == 16 && b.z == 16 && c.z == 16)
                topArea += area(a, b, c);
            if (i == 1)
                eastArea += area(a, b, c);
        }
    }
    block.primitives.push_back({4, 0, int(block.vertices.size())});
    EXPECT_MESH_OK(block, (MeshExpect{.name = "the closed ice block",
                                      .triangles = 20,
                                      .distinct = 12,
                                      .bounds = MeshBox{{0, 0, 0}, {16, 16, 16}},
                                      .closed = true}));
    EXPECT_NEAR(topArea, 255.1, 1e-3);
    EXPECT_NEAR(eastArea, 255.4, 1e-3);
    // Read as a list, the east side's seven vertices make two triangles, not all facing out.
    const Mesh asList = BufferMesh(rvalue_real(Game_Global(gv::mod_ice_east)), 4);
    EXPECT_NE(Mesh_Problems(asList, MeshExpect{.name = "east as a list",
                                               .triangles = 5,
                                               .winding = MeshWinding::Facing,
                                               .facing = {1, 0, 0}}),
              "");
}

// The fire fly's two wing poses differ in the eight wing-tip slots alone, each tip moved +3.3 in x
// and +2.4 in z, with its colour and clear alpha kept.
TEST_F(ModelRows, FireFlyPosesDifferInTheWingTips)
{
    RunReal(cll_Script_scr_mod_fire_fly_1);
    RunReal(cll_Script_scr_mod_fire_fly_2);
    const Mesh one = BufferMesh(rvalue_real(Game_Global(gv::mod_fire_fly_1)));
    const Mesh two = BufferMesh(rvalue_real(Game_Global(gv::mod_fire_fly_2)));
    ASSERT_EQ(one.vertices.size(), 156u);
    ASSERT_EQ(two.vertices.size(), 156u);
    constexpr int kTips[] = {144, 146, 148, 149, 150, 151, 154, 155};
    for (int k = 0; k < 156; ++k) {
        const bool tip = std::find(std::begin(kTips), std::end(kTips), k) != std::end(kTips);
        const MeshVertex &a = one.vertices[size_t(k)], &b = two.vertices[size_t(k)];
        EXPECT_NEAR(b.p.x - a.p.x, tip ? 3.3 : 0, 1e-4) << k;
        EXPECT_EQ(b.p.y, a.p.y) << k;
        EXPECT_NEAR(b.p.z - a.p.z, tip ? 2.4 : 0, 1e-4) << k;
        EXPECT_EQ(b.colour, a.colour) << k;
        EXPECT_EQ(a.colour >> 24, tip ? 0u : 255u) << k;
    }
}

// The right butterfly wing is the left one mirrored across y = 0: per triangle its first two
// corners are the left one's exchanged, y negated, colours kept, so both face up.
TEST_F(ModelRows, ButterflyWingsMirrorEachOther)
{
    RunReal(cll_Script_scr_mod_butterfly_wing_left);
    RunReal(cll_Script_scr_mod_butterfly_wing_right);
    const Mesh left = BufferMesh(rvalue_real(Game_Global(gv::mod_butterfly_wing_left)));
    const Mesh right = BufferMesh(rvalue_real(Game_Global(gv::mod_butterfly_wing_right)));
    ASSERT_EQ(left.vertices.size(), 36u);
    ASSERT_EQ(right.vertices.size(), 36u);
    for (size_t t = 0; t < 36; t += 3)
        for (const auto& [r, l] : {std::pair{t, t + 1}, {t + 1, t}, {t + 2, t + 2}}) {
            const MeshVertex &a = right.vertices[r], &b = left.vertices[l];
            EXPECT_EQ(a.p.x, b.p.x) << r;
            EXPECT_EQ(a.p.y, -b.p.y) << r;
            EXPECT_EQ(a.p.z, b.p.z) << r;
            EXPECT_EQ(a.colour, b.colour) << r;
        }
}

// The teleporter's shells: 26, 42 and 62 positions; the inner one spans 8 every way, the middle
// one 11.4127 along x and 10.8541 along y.
TEST_F(ModelRows, TeleporterShells)
{
    RunReal(cll_Script_scr_mod_teleporter);
    const Mesh m = LegacyMesh(rvalue_real(Game_Global(gv::mod_teleporter)));
    ASSERT_EQ(m.vertices.size(), 744u);
    const struct {
        int first, count, distinct;
        MeshBox box;
    } kShells[] = {{0, 144, 26, {{-8, -8, -8}, {8, 8, 8}}},
                   {144, 240, 42, {{-11.4127f, -10.8541f, -12}, {11.4127f, 10.8541f, 12}}},
                   {384, 360, 62, {{-16, -16, -16}, {16, 16, 16}}}};
    for (const auto& s : kShells) {
        Mesh shell;
        shell.vertices.assign(m.vertices.begin() + s.first, m.vertices.begin() + s.first + s.count);
        shell.primitives.push_back({4, 0, s.count});
        EXPECT_MESH_OK(shell, (MeshExpect{.name = "shell", .distinct = s.distinct, .bounds = s.box, .closed = true}));
    }
}

// The floating leaf's vertices 67 to 132 are 1 to 66 mirrored across y = 0 with each triangle's
// first two corners exchanged (colours going with their corners); the parachute's first 138
// vertices carry the floating leaf's colours in the same order.
TEST_F(ModelRows, LeafMirrorAndParachuteColours)
{
    RunReal(cll_Script_scr_mod_leaf_floating);
    RunReal(cll_Script_scr_mod_leaf_parachute);
    const Mesh leaf = BufferMesh(rvalue_real(Game_Global(gv::mod_leaf_floating)));
    const Mesh chute = BufferMesh(rvalue_real(Game_Global(gv::mod_leaf_parachute)));
    ASSERT_EQ(leaf.vertices.size(), 138u);
    ASSERT_EQ(chute.vertices.size(), 186u);
    for (size_t k = 0; k < 66; ++k) {
        const size_t swapped = k % 3 == 0 ? k + 1 : k % 3 == 1 ? k - 1 : k;
        const MeshVertex& a = leaf.vertices[k];
        const MeshVertex& b = leaf.vertices[66 + swapped];
        EXPECT_EQ(a.p.x, b.p.x) << k;
        EXPECT_EQ(a.p.y, -b.p.y) << k;
        EXPECT_EQ(a.p.z, b.p.z) << k;
        EXPECT_EQ(a.colour, b.colour) << k;
    }
    for (size_t k = 0; k < 138; ++k)
        EXPECT_EQ(leaf.vertices[k].colour, chute.vertices[k].colour) << k;
}

// The flower heads: the centre is a closed body facing out (from a point inside it), the petals
// face up; the two variants of one script differ in their alpha bytes only; and turning the whole
// list by 45 degrees maps the centre's points and the petals' points onto themselves.
TEST_F(ModelRows, FlowerHeadsFaceOutAndTurnOntoThemselves)
{
    for (CompiledScriptFn script : {cll_Script_scr_mod_red_flower, cll_Script_scr_mod_daisy}) {
        for (int32_t slot : {gv::mod_red_flower, gv::mod_red_flower_transparent, gv::mod_daisy, gv::mod_daisy_transparent})
            rvalue_set_real(Game_Global(slot), -7);
        const Mesh opaque = BufferMesh(RunReal(script, {1}));
        const Mesh seeThrough = BufferMesh(RunReal(script, {0.25}));
        for (int32_t slot : {gv::mod_red_flower, gv::mod_red_flower_transparent, gv::mod_daisy, gv::mod_daisy_transparent})
            EXPECT_EQ(rvalue_real(Game_Global(slot)), -7);  // the callers store the handles
        ASSERT_EQ(opaque.vertices.size(), 456u);
        ASSERT_EQ(seeThrough.vertices.size(), 456u);
        for (size_t k = 0; k < 456; ++k) {
            EXPECT_EQ(Dot(Minus(opaque.vertices[k].p, seeThrough.vertices[k].p), Minus(opaque.vertices[k].p, seeThrough.vertices[k].p)), 0) << k;
            EXPECT_EQ(opaque.vertices[k].colour & 0xFFFFFFu, seeThrough.vertices[k].colour & 0xFFFFFFu) << k;
            EXPECT_EQ(opaque.vertices[k].colour >> 24, 255u) << k;
            EXPECT_EQ(seeThrough.vertices[k].colour >> 24, 63u) << k;
        }
        const std::vector<MeshTriangle> tris = Mesh_Triangles(opaque);
        ASSERT_EQ(tris.size(), 152u);
        for (size_t t = 0; t < tris.size(); ++t) {
            const MeshPoint n = Cross(opaque, tris[t]);
            if (t < 48)
                EXPECT_GT(Dot(n, Minus(opaque.vertices[size_t(tris[t].a)].p, MeshPoint{0, 0, -1.5f})), 0) << t;
            else
                EXPECT_GT(n.z, 0) << t;
        }
        for (auto [first, last] : {std::pair<size_t, size_t>{0, 144}, {144, 456}}) {
            std::set<std::tuple<long, long, long>> points;
            auto key = [](double x, double y, double z) {
                return std::tuple<long, long, long>{std::lround(x * 1e4), std::lround(y * 1e4), std::lround(z * 1e4)};
            };
            for (size_t k = first; k < last; ++k)
                points.insert(key(opaque.vertices[k].p.x, opaque.vertices[k].p.y, opaque.vertices[k].p.z));
            const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
            for (const auto& [x, y, z] : points) {
                const double px = x / 1e4, py = y / 1e4;
                // To four decimals, one unit of the last place either way.
                bool found = false;
                for (long dx = -1; dx <= 1 && !found; ++dx)
                    for (long dy = -1; dy <= 1 && !found; ++dy) {
                        auto k2 = key(px * c - py * s, px * s + py * c, z / 1e4);
                        std::get<0>(k2) += dx;
                        std::get<1>(k2) += dy;
                        found = points.count(k2) > 0;
                    }
                EXPECT_TRUE(found) << px << " " << py << " " << z / 1e4 << " in [" << first << ", " << last << ")";
            }
        }
    }
}
