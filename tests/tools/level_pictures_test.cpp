// tests/tools/level_pictures_test.cpp: the level pictures: a room description read into its solids,
// orbs and start; the picture following the layout, drawn the same every time and only inside its
// cell; and every level picture of the game finding its room in the content folder.
#include <gtest/gtest.h>

#include "sqgen/level_pictures.h"

using namespace sqgen;

namespace {

const std::set<std::string> kLevelPicSolids = {"obj_platform", "obj_wall"};

// A room description of one room holding the given instances (JSON array text).
std::string LevelPicRoom(const std::string& instances)
{
    return R"({"rooms": [{"name": "rm_test", "width": 640, "height": 320, "instances": )" + instances + "}]}";
}

// The bytes of a 128 x 64 picture with the layout drawn into its right-hand cell.
std::vector<uint8_t> LevelPicBytes(const LevelLayout& layout, int season)
{
    Image img(128, 64);
    EXPECT_TRUE(LevelPicture_Draw(img, layout, season, 7, SQ_FONT_DIR "/DejaVuSans-Bold.ttf", 64, 0));
    return img.Bytes();
}

}  // namespace

TEST(LevelPictures, RoomReadIntoShapes) {
    LevelLayout layout;
    std::string error;
    ASSERT_TRUE(LevelLayout_Read(LevelPicRoom(R"([
        {"object": "obj_platform", "x": 32, "y": 48, "xscale": 2, "yscale": 3},
        {"object": "obj_wall", "x": 100, "y": 200, "xscale": 4, "angle": 90},
        {"object": "obj_orb", "x": 40, "y": 56},
        {"object": "obj_player", "x": 60, "y": 70},
        {"object": "obj_player", "x": 60, "y": 90},
        {"object": "obj_hud"}])"),
                                 kLevelPicSolids, layout, error))
        << error;
    EXPECT_EQ(layout.name, "rm_test");
    EXPECT_EQ(layout.width, 640);
    EXPECT_EQ(layout.height, 320);
    ASSERT_EQ(layout.shapes.size(), 4u);  // the second hero and the HUD are not drawn
    EXPECT_EQ(layout.shapes[0].kind, LEVEL_PLATFORM);
    EXPECT_EQ(layout.shapes[0].outline, (ImagePoints{{32, 48}, {64, 48}, {64, 96}, {32, 96}}));
    // A wall turned 90 degrees anticlockwise runs up the screen from its origin.
    EXPECT_EQ(layout.shapes[1].kind, LEVEL_WALL);
    const ImagePoints turned = {{100, 200}, {100, 136}, {116, 136}, {116, 200}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(layout.shapes[1].outline[k].first, turned[k].first, 1e-9) << k;
        EXPECT_NEAR(layout.shapes[1].outline[k].second, turned[k].second, 1e-9) << k;
    }
    EXPECT_EQ(layout.shapes[2].kind, LEVEL_ORB);
    EXPECT_EQ(layout.shapes[3].kind, LEVEL_START);
    EXPECT_EQ(layout.shapes[3].outline, (ImagePoints{{60, 70}}));

    for (const char* bad : {"{", R"({"rooms": []})", R"({"rooms": [3]})"}) {
        error.clear();
        EXPECT_FALSE(LevelLayout_Read(bad, kLevelPicSolids, layout, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(LevelPictures, PictureFollowsLayoutOnlyInItsCell) {
    std::string error;
    LevelLayout left, right, empty;
    ASSERT_TRUE(LevelLayout_Read(LevelPicRoom(R"([{"object": "obj_platform", "x": 0, "y": 0, "xscale": 8, "yscale": 8}])"),
                                 kLevelPicSolids, left, error));
    ASSERT_TRUE(LevelLayout_Read(LevelPicRoom(R"([{"object": "obj_platform", "x": 480, "y": 160, "xscale": 8, "yscale": 8}])"),
                                 kLevelPicSolids, right, error));
    const std::vector<uint8_t> a = LevelPicBytes(left, SEASON_SUMMER);
    EXPECT_EQ(a, LevelPicBytes(left, SEASON_SUMMER));
    EXPECT_NE(a, LevelPicBytes(right, SEASON_SUMMER));
    EXPECT_NE(a, LevelPicBytes(left, SEASON_WINTER));
    EXPECT_NE(a, LevelPicBytes(empty, SEASON_SUMMER));
    // The platform's top sits in the map's top-left corner (the 640 x 320 room fills 54 x 27
    // pixels from (5, 18.5) of the cell), in the summer grass.
    const size_t corner = (size_t(22) * 128 + 64 + 9) * 4;
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + long(corner), a.begin() + long(corner) + 4),
              (std::vector<uint8_t>{96, 178, 62, 255}));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(a[(size_t(y) * 128 + size_t(x)) * 4 + 3], 0) << x << "," << y;
}

TEST(LevelPictures, EveryLevelPictureHasItsRoom) {
    std::map<std::string, LevelLayout> rooms;
    std::string error;
    ASSERT_TRUE(LevelLayout_LoadAll(SQ_CONTENT_DIR, rooms, error)) << error;
    for (int b = 34; b <= 74; ++b) {
        if (b == 66) {
            EXPECT_EQ(LevelPicture_Room(b), "");
            continue;
        }
        EXPECT_TRUE(rooms.count(LevelPicture_Room(b))) << b;
        EXPECT_GE(LevelPicture_Season(b), SEASON_SUMMER) << b;
    }
    EXPECT_EQ(LevelPicture_Room(41), "rm_level_1_8");
    EXPECT_EQ(LevelPicture_Room(42), "rm_level_2_1");
    EXPECT_EQ(LevelPicture_Room(74), "rm_level_b_8");
    EXPECT_EQ(LevelPicture_Season(65), SEASON_WINTER_NIGHT);
    const LevelLayout& first = rooms["rm_level_1_1"];
    size_t orbs = 0, starts = 0, solids = 0;
    for (const LevelShape& s : first.shapes) {
        orbs += s.kind == LEVEL_ORB;
        starts += s.kind == LEVEL_START;
        solids += s.kind == LEVEL_PLATFORM || s.kind == LEVEL_WALL;
    }
    EXPECT_EQ(orbs, 10u);
    EXPECT_EQ(starts, 1u);
    EXPECT_GE(solids, 15u);  // its eleven platforms and its four boundary walls
}

// The pictures of worlds 2-4 and of the bonus levels each show their own room's layout (its orbs,
// one start, its solids), not the numbered stand-in of a room with nothing placed, and no two of a
// world alike.
TEST(LevelPictures, EachWorldsPicturesShowTheirLayouts) {
    std::map<std::string, LevelLayout> rooms;
    std::string error;
    ASSERT_TRUE(LevelLayout_LoadAll(SQ_CONTENT_DIR, rooms, error)) << error;
    const struct {
        int first;                 // the background of the world's first level
        const char* room;          // its rooms' names but for the number
        int season;                // 0: each room's own
        size_t orbs;               // the fewest orbs a level of the world has
    } kWorlds[] = {{42, "rm_level_2_", SEASON_WINTER, 8}, {50, "rm_level_3_", SEASON_SUMMER_NIGHT, 9},
                   {58, "rm_level_4_", SEASON_WINTER_NIGHT, 8}, {67, "rm_level_b_", 0, 9}};
    for (const auto& w : kWorlds) {
        std::set<std::string> pictures;  // each picture's bytes
        for (int n = 1; n <= 8; ++n) {
            const int b = w.first + n - 1;
            SCOPED_TRACE(b);
            EXPECT_EQ(LevelPicture_Room(b), w.room + std::to_string(n));
            if (w.season) {
                EXPECT_EQ(LevelPicture_Season(b), w.season);
            }
            const LevelLayout& layout = rooms[LevelPicture_Room(b)];
            size_t orbs = 0, starts = 0, solids = 0;
            for (const LevelShape& s : layout.shapes) {
                orbs += s.kind == LEVEL_ORB;
                starts += s.kind == LEVEL_START;
                solids += s.kind == LEVEL_PLATFORM || s.kind == LEVEL_WALL;
            }
            EXPECT_GE(orbs, w.orbs);
            EXPECT_EQ(starts, 1u);
            EXPECT_GE(solids, 5u);  // the boundary walls and the low platform at least
            const std::vector<uint8_t> picture = LevelPicBytes(layout, LevelPicture_Season(b));
            EXPECT_NE(picture, LevelPicBytes(LevelLayout{}, LevelPicture_Season(b))) << "drawn as an empty room";
            pictures.insert(std::string(picture.begin(), picture.end()));
        }
        EXPECT_EQ(pictures.size(), 8u) << w.room;
    }
}
