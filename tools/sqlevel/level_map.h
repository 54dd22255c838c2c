// sqlevel/level_map.h: the overview picture of a settled level room: drawn by the engine on an
// offscreen OpenGL context from above the room's south side at a slant (parallel projection, the
// whole room in the picture), each instance as a box of its kind's colour: the ground, top-down
// areas as patches on it, solids from their base to their top (invisible walls red), scenery,
// orbs, leaf parachutes, the hidden model and the heroes' starts, each with an arrow the way it
// faces.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Where the picture's camera puts the room: the view and projection matrices and the size.
struct LevelMapView {
    float view[16], projection[16];
    int width = 0, height = 0;
};

// The colours of the picture (0xRRGGBB), by what they show.
namespace levelmap {
constexpr uint32_t kBackground = 0x202028, kGrass = 0x3C7A32, kSnow = 0xD8DCE4, kPlatform = 0xB07838,
                   kIce = 0x90C8F0, kBlock = 0xE0A050, kMovingPlatform = 0xC89060, kCrumblingRock = 0x8C7C70,
                   kWallModel = 0x1E5A28, kSnowWall = 0xF4F4F8, kInvisibleWall = 0xE02020, kTree = 0x6A4424,
                   kStick = 0xA0522D, kScenery = 0x8AA040, kMushroom = 0xC040C0, kRock = 0x9A9A9A,
                   kCrystal = 0x40E0E0, kOrb = 0x20FF40, kHiddenModel = 0xFF40FF, kHero1 = 0xFF8000,
                   kHero2 = 0xFFE000, kTeleporter = 0x3060FF, kLeaf = 0xC8F078, kTopDownArea = 0x7050C0,
                   kOther = 0x808080;
// The height of a hero's facing arrow above its start (its boxes 2 high), and the arrow's length.
constexpr double kFacingArrowZ = 26, kFacingArrowLength = 36;
}  // namespace levelmap

// Draws the current room (entered and settled) into an RGBA picture (rows top first), width
// pixels wide; false with a message when no OpenGL context can be had.
bool LevelMap_Draw(int width, std::vector<uint8_t>& rgba, LevelMapView& view, std::string& error);
// Where a room point lands in the picture (pixel column and row, top left 0, 0).
void LevelMap_Project(const LevelMapView& view, double x, double y, double z, double& px, double& py);
