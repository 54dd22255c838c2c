// game/scripts/level/count_caps.h: how many pieces the level objects make from a scale, a size
// or a speed (a stick's stubs, a wall's segments, a platform's fringe pieces along an edge, a
// snowy platform's sparkle markers, the snow floor's glints, the weather spawner's first fill),
// each held to its kind's cap and counted in integers. The caps lie far above anything the
// game's own rooms make, which keep their pictures exactly; a scale of 1e17 made loops whose
// double counter never moved, and sizes far beyond the rooms made millions of instances.
#pragma once
#include "core/epsilon.h"

#include <cmath>
#include <cstdint>

inline constexpr int32_t kMostStickStubs = 256;    // a stick 4096 long
inline constexpr int32_t kMostWallSegments = 256;  // a grass wall 11264 long, a tree wall 16384
inline constexpr int32_t kMostEdgePieces = 256;    // along a platform edge 4096 long
inline constexpr int32_t kMostSparkles = 4096;     // on a snowy top of about 6100 cells
inline constexpr int32_t kMostGlints = 4096;       // in each glint set: a room of 21 million square units
inline constexpr int32_t kMostWeatherFill = 1000;  // the spawner's room-start fill (rain every step: 400)

// n pieces as an integer within 0 .. most (NaN and counts below 0 give none).
inline int32_t Level_PieceCount(double n, int32_t most)
{
    if (!(n > 0))
        return 0;
    return n < most ? int32_t(n) : most;
}

// The passes of the game's countdown loops, "for i from first down by 1 while i is not below 0
// (by the comparison rule)", within 0 .. most: pass k has i = first - k and array slot
// passes - 1 - k (the truncation of that i).
inline int32_t Level_CountDown(double first, int32_t most)
{
    if (!(first >= -g_MathEpsilon))
        return 0;
    return Level_PieceCount(std::floor(first + g_MathEpsilon) + 1, most);
}
