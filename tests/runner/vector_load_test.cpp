// tests/runner/vector_load_test.cpp: vector sprites read from the game data: a payload is
// loaded into the sprite's records, and one whose counts run past the end of the file stops
// the load instead of being read beyond it.
#include "game_support.h"

#include "assets/sprite.h"
#include "assets/vector_sprite.h"

#include <vector>

namespace {
// A type-1 sprite's bytes: version word 1, then a version-4 payload with `items` dictionary
// items (none are written) and a timeline of no frames, 100 x 50 pixels.
std::vector<uint8_t> VectorBytes(uint32_t items)
{
    std::vector<uint8_t> b;
    auto word = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b.push_back(uint8_t(v >> (8 * k)));
    };
    word(1);
    word(0);  // no JPEG tables, version 4
    word(items);
    for (uint32_t w : {0u, 0u, 0u, 0x44FA0000u /* 2000.0f */, 0u, 0x447A0000u /* 1000.0f */, 0u, 0u, 0u})
        word(w);
    return b;
}
}  // namespace

class VectorLoadTest : public GameTest {
protected:
    // Adds the vector sprite and a room.
    void AddVector(uint32_t items)
    {
        datafile::Sprite s;
        s.name = "spr_vector";
        s.form = datafile::SpriteForm::Extended;
        s.type = 1;
        s.payload = VectorBytes(items);
        w.AddSprite(s);
        datafile::Room r;
        r.name = "rm";
        w.AddRoom(r);
    }
};

TEST_F(VectorLoadTest, PayloadIsReadIntoTheSprite)
{
    AddVector(0);
    ASSERT_TRUE(StartGame());
    const CSprite* sprite = Sprite_Get(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->type, SPRITE_VECTOR);
    ASSERT_NE(sprite->vector, nullptr);
    EXPECT_EQ(sprite->width, 100);
    EXPECT_EQ(sprite->height, 50);
}

TEST_F(VectorLoadTest, CountsPastTheFileStopTheLoad)
{
    AddVector(0x10000000u);
    EXPECT_FALSE(StartGame());
}
