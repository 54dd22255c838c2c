// game/rooms/level_rooms_b.cpp: the bonus levels' room codes. Each borrows a world's music track,
// gives the cameras their start pose and dresses its decor: random vines, branches and berries,
// fixed heights for fallen leaves, blue flowers and ice, snow on the platforms of the two
// winter-night rooms, and in b-7 new heights for the platforms and rocks left at their defaults.
#include "rooms/level_code.h"

#include "framework/game_assets.h"

namespace {
constexpr double kMusic1_1 = 17, kMusic1_2 = 18, kMusic3_2 = 22, kMusic4_1 = 23, kMusic4_2 = 24, kMusic1_Rain = 25,
                 kMusic3_Rain = 26;

// Whether an instance slot holds a number equal to v (within the comparison epsilon).
bool BonusRoom_Holds(QXObjectBase* inst, int32_t slot, double v)
{
    RValue* value = Game_Instance(inst, slot);
    return rvalue_kind(value) == VALUE_NUMBER && Game_Equal(rvalue_real(value), v);
}

// The snowy bonus rooms' dressing, after the music: snow walls as high as their y scale, snowy
// platforms, the cameras, round dirt patches, fallen leaves and blue flowers just above the ground.
void BonusRoom_Winter(QXObjectBase* self, QXObjectBase* other, double x, double y, double z, double dir)
{
    LevelCode_SnowWalls(self, other, bv::image_yscale, 1, false);
    LevelCode_SetEach(self, other, kObjPlatform, iv::snow, 1);
    LevelCode_CameraStart(self, other, x, y, z, dir);
    LevelCode_SetEach(self, other, kObjDirt, iv::is_round, 1);
    LevelCode_SetEach(self, other, kObjFallenLeaf, iv::z, 0.3);
    LevelCode_SetEach(self, other, kObjBlueFlower, iv::z, 0.3);
}
}  // namespace

// Bonus level 1: vines high up, large black branches, every ice block 56 high.
void cll_Room_rm_level_b_1_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_1_Create", 0);
    LevelCode_Start(self, other, kMusic1_2, "snd_music_1_2", 1089.5, 1207.5, 175, 133);
    LevelCode_ScatterVines(self, other, 250, 40);
    LevelCode_ScatterBlackBranches(self, other, 3);
    LevelCode_SetEach(self, other, kObjIce, iv::z2, 56);
}

// Bonus level 2 (rain).
void cll_Room_rm_level_b_2_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_2_Create", 0);
    LevelCode_Start(self, other, kMusic1_Rain, "snd_music_1_rain", 765, 1208, 255, 91);
}

// Bonus level 3: the blue berries lifted after the camera start.
void cll_Room_rm_level_b_3_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_3_Create", 0);
    LevelCode_Start(self, other, kMusic1_1, "snd_music_1_1", 291, 1234, 255, 49);
    LevelCode_ScatterBerries(self, other, 10);
}

// Bonus level 4 (snow).
void cll_Room_rm_level_b_4_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_4_Create", 0);
    LevelCode_Music(self, other, kMusic4_1, "snd_music_4_1");
    BonusRoom_Winter(self, other, 269, 62, 110, 297);
}

// Bonus level 5 (snow): small black branches last.
void cll_Room_rm_level_b_5_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_5_Create", 0);
    LevelCode_Music(self, other, kMusic4_2, "snd_music_4_2");
    BonusRoom_Winter(self, other, 230, 456, 215, 0);
    LevelCode_ScatterBlackBranches(self, other, 1);
}

// Bonus level 6 (rainy night): vines high up, large black branches.
void cll_Room_rm_level_b_6_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_6_Create", 0);
    LevelCode_Start(self, other, kMusic3_Rain, "snd_music_3_rain", 990, 685, 305, 122.5);
    LevelCode_ScatterVines(self, other, 250, 40);
    LevelCode_ScatterBlackBranches(self, other, 3);
}

// Bonus level 7: the crumbling rocks and platforms still at their create heights lifted (the
// rocks to 8..32, the platforms' tops to 28..36, each its own), then the camera start.
void cll_Room_rm_level_b_7_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_7_Create", 0);
    LevelCode_Music(self, other, kMusic1_1, "snd_music_1_1");
    Game_With(kObjCrumblingRock, self, other, [](QXObjectBase* rock, QXObjectBase*) {
        if (BonusRoom_Holds(rock, iv::z, 0) && BonusRoom_Holds(rock, iv::z2, 24)) {
            LevelCode_Set(rock, iv::z, 8);
            LevelCode_Set(rock, iv::z2, 32);
        }
    });
    Game_With(kObjPlatform, self, other, [](QXObjectBase* platform, QXObjectBase* o) {
        if (BonusRoom_Holds(platform, iv::z2, 16) && BonusRoom_Holds(platform, iv::z, 0))
            LevelCode_Set(platform, iv::z2, 28 + Game_NativeReal(bn::random, platform, o, {8}));
    });
    LevelCode_CameraStart(self, other, 384, 270, 150, 304);
}

// Bonus level 8 (night): steeply tilted tree branches.
void cll_Room_rm_level_b_8_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_b_8_Create", 0);
    LevelCode_Start(self, other, kMusic3_2, "snd_music_3_2", 992, 631, 340, 207);
    LevelCode_ScatterTreeBranches(self, other);
}
