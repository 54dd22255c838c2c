// game/rooms/level_rooms_2.cpp: the level rooms of world 2 (winter): each room's creation code
// dresses the snow scenery (snow-wall heights from their scales, the snow forms of platforms,
// mushrooms and tall grass, and in some rooms ice heights, platform tops and round dirt) between
// the level's music and the cameras' start pose.
#include "rooms/level_code.h"

#include "framework/game_assets.h"

namespace {
constexpr double kMusic2_1 = 19, kMusic2_2 = 20;

// Every ice block between heights 48 and 64 (z, then z2, per block).
void W2_IceBand(QXObjectBase* self, QXObjectBase* other)
{
    Game_With(kObjIce, self, other, [](QXObjectBase* ice, QXObjectBase*) {
        LevelCode_Set(ice, iv::z, 48);
        LevelCode_Set(ice, iv::z2, 64);
    });
}

// Every platform snowy; each then passes its own top test (raise(platform) true: z2 = top).
template <typename Raise>
void W2_SnowPlatforms(QXObjectBase* self, QXObjectBase* other, double top, Raise raise)
{
    Game_With(kObjPlatform, self, other, [top, &raise](QXObjectBase* p, QXObjectBase*) {
        LevelCode_Set(p, iv::snow, 1);
        if (raise(p))
            LevelCode_Set(p, iv::z2, top);
    });
    LevelCode_SetEach(self, other, kObjMushroom, iv::snow, 1);
    LevelCode_SetEach(self, other, kObjTallGrass, iv::snow, 1);
}

// Whether a wall is unscaled: its y scale 1 and then its x scale 1 (the x scale read only then).
bool W2_Unscaled(QXObjectBase* wall)
{
    return Game_Equal(Game_BuiltinReal(wall, bv::image_yscale), 1) && Game_Equal(Game_BuiltinReal(wall, bv::image_xscale), 1);
}

// An unscaled wall's random height, 4 + random(2.5), drawn per wall.
void W2_RandomHeight(QXObjectBase* wall, QXObjectBase* other)
{
    if (W2_Unscaled(wall))
        LevelCode_Set(wall, iv::image_zscale, 4 + Game_NativeReal(bn::random, wall, other, {2.5}));
}
}  // namespace

// Level 2-1.
void cll_Room_rm_level_2_1_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_1_Create", 0);
    LevelCode_Music(self, other, kMusic2_2, "snd_music_2_2");
    LevelCode_SnowWalls(self, other, bv::image_yscale, 3, false);
    LevelCode_SnowScenery(self, other);
    LevelCode_CameraStart(self, other, 945, 799, 260, 115);
}

// Level 2-2: platforms scaled past 2 on either axis topped at 64; ice blocks between 48 and 64.
void cll_Room_rm_level_2_2_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_2_Create", 0);
    LevelCode_Music(self, other, kMusic2_1, "snd_music_2_1");
    LevelCode_SnowWalls(self, other, bv::image_yscale, 3, false);
    W2_SnowPlatforms(self, other, 64, [](QXObjectBase* p) {
        return Game_Greater(Game_BuiltinReal(p, bv::image_xscale) - 2, 0) ||
               Game_Greater(Game_BuiltinReal(p, bv::image_yscale) - 2, 0);
    });
    W2_IceBand(self, other);
    LevelCode_CameraStart(self, other, 1508, 638, 135, 147);
}

// Level 2-3: the snow walls' height from their x scale.
void cll_Room_rm_level_2_3_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_3_Create", 0);
    LevelCode_Music(self, other, kMusic2_2, "snd_music_2_2");
    LevelCode_SnowWalls(self, other, bv::image_xscale, 3, false);
    LevelCode_SnowScenery(self, other);
    LevelCode_CameraStart(self, other, 75, -27, 295, 315);
}

// Level 2-4: no camera start, so the cameras keep the pose of their create event.
void cll_Room_rm_level_2_4_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_4_Create", 0);
    LevelCode_Music(self, other, kMusic2_1, "snd_music_2_1");
    LevelCode_SnowWalls(self, other, bv::image_yscale, 3, false);
    LevelCode_SnowScenery(self, other);
}

// Level 2-5: unscaled snow walls and short snow walls of random height.
void cll_Room_rm_level_2_5_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_5_Create", 0);
    LevelCode_Music(self, other, kMusic2_2, "snd_music_2_2");
    Game_With(kObjSnowWall, self, other, [](QXObjectBase* wall, QXObjectBase* o) {
        LevelCode_Set(wall, iv::image_zscale, Game_BuiltinReal(wall, bv::image_yscale) * 3);
        W2_RandomHeight(wall, o);
    });
    Game_With(kObjSnowWallShort, self, other, W2_RandomHeight);
    LevelCode_SnowScenery(self, other);
    LevelCode_CameraStart(self, other, 1343, 93, 170, -150);
}

// Level 2-6: walls and platforms still at their create values take the room's; ice blocks between
// 48 and 64; round dirt.
void cll_Room_rm_level_2_6_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_6_Create", 0);
    LevelCode_Music(self, other, kMusic2_1, "snd_music_2_1");
    LevelCode_SnowWalls(self, other, bv::image_yscale, 3, true);
    W2_SnowPlatforms(self, other, 75, [](QXObjectBase* p) { return Game_Equal(rvalue_real(Game_Instance(p, iv::z2)), 16); });
    W2_IceBand(self, other);
    LevelCode_SetEach(self, other, kObjDirt, iv::is_round, 1);
    LevelCode_CameraStart(self, other, 1187, 538, 155, 147);
}

// Level 2-7: walls still at their create height take it from their x scale; round dirt.
void cll_Room_rm_level_2_7_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_7_Create", 0);
    LevelCode_Music(self, other, kMusic2_1, "snd_music_2_1");
    LevelCode_SnowWalls(self, other, bv::image_xscale, 3, true);
    LevelCode_SnowScenery(self, other);
    LevelCode_SetEach(self, other, kObjDirt, iv::is_round, 1);
    LevelCode_CameraStart(self, other, 753, 681, 315, 42);
}

// Level 2-8: snow walls and short snow walls as high as their y scale; round dirt.
void cll_Room_rm_level_2_8_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_2_8_Create", 0);
    LevelCode_Music(self, other, kMusic2_1, "snd_music_2_1");
    LevelCode_SnowWalls(self, other, bv::image_yscale, 1, false);
    Game_With(kObjSnowWallShort, self, other, [](QXObjectBase* wall, QXObjectBase*) {
        LevelCode_Set(wall, iv::image_zscale, Game_BuiltinReal(wall, bv::image_yscale));
    });
    LevelCode_SnowScenery(self, other);
    LevelCode_SetEach(self, other, kObjDirt, iv::is_round, 1);
    LevelCode_CameraStart(self, other, 1439, 1002, 310, 150);
}
