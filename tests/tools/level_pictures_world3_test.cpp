// tests/tools/level_pictures_world3_test.cpp: the level pictures of world 3 (backgrounds 50-57)
// drawn from the summer-night rooms as laid out: each room read with its nine orbs, one start and
// its solids, and each picture showing its own layout instead of the empty room's number.
#include <gtest/gtest.h>

#include "sqgen/level_pictures.h"

#include <vector>

using namespace sqgen;

TEST(LevelPicturesWorldThree, EachPictureShowsItsLayout)
{
    std::map<std::string, LevelLayout> rooms;
    std::string error;
    ASSERT_TRUE(LevelLayout_LoadAll(SQ_CONTENT_DIR, rooms, error)) << error;
    const auto draw = [](const LevelLayout& layout, int shown) {
        Image img(64, 64);
        EXPECT_TRUE(LevelPicture_Draw(img, layout, SEASON_SUMMER_NIGHT, shown, SQ_FONT_DIR "/DejaVuSans-Bold.ttf", 0, 0));
        return img.Bytes();
    };
    std::vector<std::vector<uint8_t>> pictures;
    for (int n = 1; n <= 8; ++n) {
        const int background = 49 + n;
        const std::string name = "rm_level_3_" + std::to_string(n);
        SCOPED_TRACE(name);
        EXPECT_EQ(LevelPicture_Room(background), name);
        EXPECT_EQ(LevelPicture_Season(background), SEASON_SUMMER_NIGHT);
        ASSERT_TRUE(rooms.count(name));
        const LevelLayout& layout = rooms[name];
        size_t orbs = 0, starts = 0, solids = 0;
        for (const LevelShape& s : layout.shapes) {
            orbs += s.kind == LEVEL_ORB;
            starts += s.kind == LEVEL_START;
            solids += s.kind == LEVEL_PLATFORM || s.kind == LEVEL_WALL;
        }
        EXPECT_EQ(orbs, 9u);
        EXPECT_EQ(starts, 1u);
        EXPECT_GE(solids, 5u);  // the four boundary walls and the low platform at least
        pictures.push_back(draw(layout, 16 + n));
        EXPECT_NE(pictures.back(), draw(LevelLayout{}, 16 + n)) << "drawn as an empty room";
        for (size_t k = 0; k + 1 < pictures.size(); ++k)
            EXPECT_NE(pictures[k], pictures.back()) << "the same as 3-" << k + 1;
    }
}
