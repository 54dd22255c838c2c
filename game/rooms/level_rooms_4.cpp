// game/rooms/level_rooms_4.cpp: the room creation codes of world 4, the winter-night levels: the
// level's music, snow walls as high as three times their y scale (in 4-1, 4-2, 4-5 and 4-8, whose
// courses climb higher, a multiple of their larger scale), the snow look of platforms,
// mushrooms and tall grass, and the cameras' start pose; 4-1 also rounds every dirt patch.
// The instance codes (game/rooms/levels/rm_level_4_*.table) store the moving platforms' ranges as
// min_x/max_x and min_y/max_y, which the platform does not read (it turns at obstacles): the
// layouts put walls where those ranges end. 4-4's wall 2336 is a snow wall, so its own height 6
// gives way to three times its y scale here.
#include "rooms/level_code.h"

#include "framework/game_assets.h"

#include <algorithm>

namespace {
constexpr double kMusic4_1 = 23, kMusic4_2 = 24;

// One winter-night room: the music rule, its snow walls (in 4-3 only those still at their default
// height), the snowy scenery, then the cameras' start pose.
void WinterNight_Start(QXObjectBase* self, QXObjectBase* other, bool oddLevel, bool onlyDefaultWalls, double x, double y,
                       double z, double dir)
{
    LevelCode_Music(self, other, oddLevel ? kMusic4_1 : kMusic4_2, oddLevel ? "snd_music_4_1" : "snd_music_4_2");
    LevelCode_SnowWalls(self, other, bv::image_yscale, 3, onlyDefaultWalls);
    LevelCode_SnowScenery(self, other);
    LevelCode_CameraStart(self, other, x, y, z, dir);
}
// The snow walls of a room whose course climbs above three times their y scale: each as high as
// k times its larger scale, so no hero on the course's tops meets a wall above its drawn heap.
void WinterNight_TallWalls(QXObjectBase* self, QXObjectBase* other, double k)
{
    Game_With(kObjSnowWall, self, other, [k](QXObjectBase* wall, QXObjectBase*) {
        const double scale = std::max(Game_BuiltinReal(wall, bv::image_xscale), Game_BuiltinReal(wall, bv::image_yscale));
        LevelCode_Set(wall, iv::image_zscale, scale * k);
    });
}
}  // namespace

// Level 4-1: every dirt patch round after the camera start.
void cll_Room_rm_level_4_1_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_1_Create", 0);
    WinterNight_Start(self, other, true, false, 338, 121, 365, -49);
    WinterNight_TallWalls(self, other, 4);
    LevelCode_SetEach(self, other, kObjDirt, iv::is_round, 1);
}

// Level 4-2.
void cll_Room_rm_level_4_2_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_2_Create", 0);
    WinterNight_Start(self, other, false, false, 232, 594, 305, -38);
    WinterNight_TallWalls(self, other, 7.5);
}

// Level 4-3: a snow wall whose own code chose its height keeps it.
void cll_Room_rm_level_4_3_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_3_Create", 0);
    WinterNight_Start(self, other, true, true, 1620, 1371, 360, 136);
}

// Level 4-4.
void cll_Room_rm_level_4_4_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_4_Create", 0);
    WinterNight_Start(self, other, false, false, 622, 1045, 225, 129.5);
}

// Level 4-5.
void cll_Room_rm_level_4_5_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_5_Create", 0);
    WinterNight_Start(self, other, true, false, 115, 461, 435, 10.5);
    WinterNight_TallWalls(self, other, 5.5);
}

// Level 4-6.
void cll_Room_rm_level_4_6_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_6_Create", 0);
    WinterNight_Start(self, other, false, false, 1086, 1423, 385, 140);
}

// Level 4-7.
void cll_Room_rm_level_4_7_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_7_Create", 0);
    WinterNight_Start(self, other, true, false, 265, 1144, 505, 21);
}

// Level 4-8.
void cll_Room_rm_level_4_8_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_4_8_Create", 0);
    WinterNight_Start(self, other, false, false, 640, 1276, 335, 80.5);
    WinterNight_TallWalls(self, other, 4);
}
