// tests/game/level_map_test.cpp: the level inspector's overview picture of 1-1 from the game's own
// data file: orbs, a platform, the heroes' starts and the way each faces, and the ground where the
// room file places them; the gliding test level's leaf parachute and top-down area.
#include "level_rooms_support.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "sqlevel/level_map.h"
#include "sqlevel/level_run.h"

#include <cmath>
#include <cstdlib>

namespace {
class LevelMapPicture : public LevelRoomTest {
protected:
    std::vector<uint8_t> rgba;
    LevelMapView view;

    // Starts a data file, enters its first level room (with one or two heroes), lets it settle and
    // draws it 512 wide; "" when drawn, else why it could not be.
    std::string Draw(const std::string& dataFile, bool twoPlayer)
    {
        Start(dataFile);
        Frames(2);
        LevelRun_Enter(kRoomFirstLevel, twoPlayer);
        LevelRun_Settle();
        std::string error;
        return LevelMap_Draw(512, rgba, view, error) ? "" : error;
    }
};

// The picture's colour at a room point, as 0xRRGGBB.
uint32_t MapColourAt(const std::vector<uint8_t>& rgba, const LevelMapView& view, double x, double y, double z)
{
    double px = 0, py = 0;
    LevelMap_Project(view, x, y, z, px, py);
    const int col = int(px), row = int(py);
    if (col < 0 || row < 0 || col >= view.width || row >= view.height)
        return 0xFFFFFFFF;
    const uint8_t* p = &rgba[(size_t(row) * size_t(view.width) + size_t(col)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// Whether two colours agree within a step of rounding in each channel.
bool MapColourNear(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
            return false;
    return true;
}
}  // namespace

// 1-1 drawn from above: orbs of the room file on the ground and on its platforms' tops, platform
// 851's top (88 high at 352-400, 204-252), player 2's start at (472, 172), 80 up, and the open
// grass, each in its colour where the camera puts it.
TEST_F(LevelMapPicture, DrawsOneOneWhereItsRoomFilePlacesThings)
{
    if (const std::string error = Draw(SQ_GAME_DATA, true); !error.empty())
        GTEST_SKIP() << error;
    ASSERT_EQ(view.width, 512);
    ASSERT_EQ(rgba.size(), size_t(view.width) * size_t(view.height) * 4);
    const struct {
        double x, y;
    } kOrbs[] = {{168, 228}, {256, 228}, {320, 228}, {536, 172}, {824, 172}};
    for (const auto& o : kOrbs) {
        double z = -1;
        Game_With(kObjOrb, self, self, [&](QXObjectBase* orb, QXObjectBase*) {
            if (Game_BuiltinReal(orb, bv::x) == o.x && Game_BuiltinReal(orb, bv::y) == o.y)
                z = rvalue_real(Game_Instance(orb, iv::z));
        });
        ASSERT_GE(z, 0) << o.x << ", " << o.y;
        EXPECT_TRUE(MapColourNear(MapColourAt(rgba, view, o.x, o.y, z + 8), levelmap::kOrb))
            << o.x << ", " << o.y << ": " << std::hex << MapColourAt(rgba, view, o.x, o.y, z + 8);
    }
    const struct {
        double x, y, z;
        uint32_t colour;
    } kPlaces[] = {{360, 244, 88, levelmap::kPlatform}, {472, 172, 104, levelmap::kHero2}, {900, 650, 0, levelmap::kGrass}};
    for (const auto& p : kPlaces)
        EXPECT_TRUE(MapColourNear(MapColourAt(rgba, view, p.x, p.y, p.z), p.colour))
            << p.x << ", " << p.y << ": " << std::hex << MapColourAt(rgba, view, p.x, p.y, p.z);
    // Each hero's arrow points the way it faces: its colour ahead of the start, not behind it.
    int heroes = 0;
    Game_With(kObjPlayer, self, self, [&](QXObjectBase* hero, QXObjectBase*) {
        ++heroes;
        const uint32_t colour = rvalue_real(Game_Instance(hero, iv::player)) > 1.5 ? levelmap::kHero2 : levelmap::kHero1;
        const double a = Game_BuiltinReal(hero, bv::direction) * M_PI / 180, x = Game_BuiltinReal(hero, bv::x),
                     y = Game_BuiltinReal(hero, bv::y), z = rvalue_real(Game_Instance(hero, iv::z)) + levelmap::kFacingArrowZ + 2;
        for (const double along : {14.0, 26.0, -20.0}) {
            const uint32_t seen = MapColourAt(rgba, view, x + along * std::cos(a), y - along * std::sin(a), z);
            EXPECT_EQ(MapColourNear(seen, colour), along > 0) << "hero at " << x << ", " << y << ", " << along << " along: " << std::hex << seen;
        }
    });
    EXPECT_EQ(heroes, 2);
}

// The gliding test level (tests/content/level_glide.json) drawn from above: its leaf parachute
// floating over the gap's ledge and its top-down area on the ground round the hero's start, each
// in its colour; the open ground beside them grass.
TEST_F(LevelMapPicture, DrawsLeavesAndTopDownAreas)
{
    if (const std::string error = Draw(SQ_LEVEL_GLIDE, false); !error.empty())
        GTEST_SKIP() << error;
    double leafZ = -1;
    Game_With(kObjLeafParachute, self, self, [&](QXObjectBase* leaf, QXObjectBase*) { leafZ = rvalue_real(Game_Instance(leaf, iv::z)); });
    ASSERT_GE(leafZ, 0);
    const struct {
        double x, y, z;
        uint32_t colour;
    } kPlaces[] = {{556, 240, leafZ + 12, levelmap::kLeaf},
                   {60, 260, 0.5, levelmap::kTopDownArea},
                   {60, 300, 0, levelmap::kGrass},
                   {556, 320, 0, levelmap::kGrass}};
    for (const auto& p : kPlaces)
        EXPECT_TRUE(MapColourNear(MapColourAt(rgba, view, p.x, p.y, p.z), p.colour))
            << p.x << ", " << p.y << ": " << std::hex << MapColourAt(rgba, view, p.x, p.y, p.z);
}
