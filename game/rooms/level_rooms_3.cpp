// game/rooms/level_rooms_3.cpp: the level rooms of world 3 (summer night): each room's creation
// code starts the level's music, sets the cameras' start pose and, in five rooms, dresses one
// kind of decor at random.
#include "rooms/level_code.h"

#include "framework/game_assets.h"

namespace {
constexpr double kMusic3_1 = 21, kMusic3_2 = 22, kMusic3_Rain = 26;
}  // namespace

// Level 3-1: the black branches scattered after the camera start.
void cll_Room_rm_level_3_1_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_1_Create", 0);
    LevelCode_Start(self, other, kMusic3_1, "snd_music_3_1", 403, 522, 145, 45);
    LevelCode_ScatterBlackBranches(self, other, 3);
}

// Level 3-2.
void cll_Room_rm_level_3_2_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_2_Create", 0);
    LevelCode_Start(self, other, kMusic3_2, "snd_music_3_2", 997, 436, 265, 119);
}

// Level 3-3 (rain; its HUD's code raised the rain flag).
void cll_Room_rm_level_3_3_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_3_Create", 0);
    LevelCode_Start(self, other, kMusic3_Rain, "snd_music_3_rain", 258, 506, 185, 14);
}

// Level 3-4: the black branches, smaller, scattered after the camera start.
void cll_Room_rm_level_3_4_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_4_Create", 0);
    LevelCode_Start(self, other, kMusic3_2, "snd_music_3_2", 617, 813, 150, 45);
    LevelCode_ScatterBlackBranches(self, other, 2);
}

// Level 3-5: the tree branches scattered after the camera start.
void cll_Room_rm_level_3_5_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_5_Create", 0);
    LevelCode_Start(self, other, kMusic3_1, "snd_music_3_1", 474, 551, 95, -168);
    LevelCode_ScatterTreeBranches(self, other);
}

// Level 3-6 (rain; its HUD's code raised the rain flag).
void cll_Room_rm_level_3_6_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_6_Create", 0);
    LevelCode_Start(self, other, kMusic3_Rain, "snd_music_3_rain", 829, 357, 150, -168);
}

// Level 3-7: the black branches, smaller, scattered after the camera start.
void cll_Room_rm_level_3_7_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_7_Create", 0);
    LevelCode_Start(self, other, kMusic3_1, "snd_music_3_1", 569, 478, 75, 105);
    LevelCode_ScatterBlackBranches(self, other, 2);
}

// Level 3-8: each vine hung at its own height (one draw per vine, nothing else changed), before
// the camera start.
void cll_Room_rm_level_3_8_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_3_8_Create", 0);
    LevelCode_Music(self, other, kMusic3_2, "snd_music_3_2");
    Game_With(kObjVine, self, other, [](QXObjectBase* vine, QXObjectBase* o) {
        LevelCode_Set(vine, iv::z, 130 + Game_NativeReal(bn::random, vine, o, {40}));
    });
    LevelCode_CameraStart(self, other, 372, 539, 155, 31);
}
