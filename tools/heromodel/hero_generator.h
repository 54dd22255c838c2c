// tools/heromodel/hero_generator.h: the generator of the heroes' base model: the stem (a tube of
// sixteen sectors narrowing upward, reshaped in front around the chin and cheeks, on a domed
// foot), the cap (twenty wedges of eight triangles from the underside's centre over the rim to
// the apex, with two V-shaped notches), the eyes (from game/models/hero/hero_layout.h) and five
// raised spots, in the second hero's colours. Its output is frozen as the table the game builds
// the heroes from (game/models/hero/hero_vertices.inc); a test generates it again and compares.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct HeroGenVertex {
    double x, y, z;
    uint32_t colour;  // 0xBBGGRR
};

// The base model's 1107 vertices in stream order (every coordinate on 4 decimals).
std::vector<HeroGenVertex> HeroGen_Base();
// The table text of the vertices: one `{x, y, z, 0xBBGGRR},` row each, under a header comment.
std::string HeroGen_Table(const std::vector<HeroGenVertex>& vertices);
