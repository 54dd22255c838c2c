// game/rooms/level_rooms.cpp: the level rooms of world 1: each room's creation code (the music of
// the level, scatter of berries or vines, the cameras' start pose), and the helpers that every
// level room's code and the instance codes generated from game/rooms/levels/*.table call.
#include "rooms/level_code.h"

#include "framework/game_assets.h"

namespace {
constexpr double kMusic1_1 = 17, kMusic1_2 = 18, kMusic1_Rain = 25;
}  // namespace

// Instance slot of self = v.
void LevelCode_Set(QXObjectBase* self, int32_t slot, double v) { rvalue_set_real(Game_Instance(self, slot), v); }

// Builtin variable of self = v.
void LevelCode_SetBuiltin(QXObjectBase* self, int32_t bv, double v)
{
    GameValue value(v);
    Game_SetBuiltinVar(self, bv, value.p());
}

// Global slot = v.
void LevelCode_SetGlobal(int32_t slot, double v) { rvalue_set_real(Game_Global(slot), v); }

// Player 2, or (one player) the hero and then its camera destroyed; the camera is read after.
void LevelCode_SecondHero(QXObjectBase* self, QXObjectBase* other)
{
    LevelCode_Set(self, iv::player, 2);
    if (Game_True(Game_Global(gv::two_player)))
        return;
    Game_NativeReal(bn::instance_destroy, self, other);
    Game_NativeReal(bn::instance_destroy, self, other, {rvalue_real(Game_Instance(self, iv::my_projection))});
}

// The music rule.
void LevelCode_Music(QXObjectBase* self, QXObjectBase* other, double sound, const char* name)
{
    if (!Game_Greater(rvalue_real(Game_Global(gv::music_vol)), 0))
        return;
    GameValue index(sound), text(name);
    if (Game_ScriptReal(cll_Script_audio_is_playing_2, self, other, {index.p(), text.p()}) > 0.5)
        return;
    Game_Script(cll_Script_audio_stop_all_music, self, other);
    GameValue priority(1.0), loop(1.0);
    Game_Script(cll_Script_audio_play_sound_2, self, other, {index.p(), priority.p(), loop.p(), text.p()});
}

// The music rule, then every camera's start pose.
void LevelCode_Start(QXObjectBase* self, QXObjectBase* other, double sound, const char* name, double x, double y,
                     double z, double dir)
{
    LevelCode_Music(self, other, sound, name);
    LevelCode_CameraStart(self, other, x, y, z, dir);
}

// Every camera's start pose.
void LevelCode_CameraStart(QXObjectBase* self, QXObjectBase* other, double x, double y, double z, double dir)
{
    Game_With(kObjProjection, self, other, [=](QXObjectBase* cam, QXObjectBase*) {
        LevelCode_Set(cam, iv::cam_start_x, x);
        LevelCode_Set(cam, iv::cam_start_y, y);
        LevelCode_Set(cam, iv::cam_start_z, z);
        LevelCode_Set(cam, iv::cam_start_dir, dir);
    });
}

// Each blue berry's own height.
void LevelCode_ScatterBerries(QXObjectBase* self, QXObjectBase* other, double base)
{
    Game_With(kObjBlueBerry, self, other, [base](QXObjectBase* berry, QXObjectBase* o) {
        LevelCode_Set(berry, iv::z, base + Game_NativeReal(bn::random, berry, o, {70}));
    });
}

// Every instance of object: slot = v.
void LevelCode_SetEach(QXObjectBase* self, QXObjectBase* other, int32_t object, int32_t slot, double v)
{
    Game_With(object, self, other, [slot, v](QXObjectBase* inst, QXObjectBase*) { LevelCode_Set(inst, slot, v); });
}

// The snow look of a winter room's platforms, mushrooms and tall grass.
void LevelCode_SnowScenery(QXObjectBase* self, QXObjectBase* other)
{
    for (const int32_t object : {kObjPlatform, kObjMushroom, kObjTallGrass})
        LevelCode_SetEach(self, other, object, iv::snow, 1);
}

// Every snow wall's height from one of its scales.
void LevelCode_SnowWalls(QXObjectBase* self, QXObjectBase* other, int32_t scaleBv, double k, bool onlyDefault)
{
    Game_With(kObjSnowWall, self, other, [=](QXObjectBase* wall, QXObjectBase*) {
        if (onlyDefault && !Game_Equal(rvalue_real(Game_Instance(wall, iv::image_zscale)), 10))
            return;
        LevelCode_Set(wall, iv::image_zscale, Game_BuiltinReal(wall, scaleBv) * k);
    });
}

// Each black branch's own size, turn and tilt (four draws per branch, in this order).
void LevelCode_ScatterBlackBranches(QXObjectBase* self, QXObjectBase* other, double base)
{
    Game_With(kObjBlackBranch, self, other, [base](QXObjectBase* branch, QXObjectBase* o) {
        LevelCode_SetBuiltin(branch, bv::image_xscale, base + Game_NativeReal(bn::random, branch, o, {3}));
        LevelCode_SetBuiltin(branch, bv::image_yscale, Game_BuiltinReal(branch, bv::image_xscale));
        LevelCode_SetBuiltin(branch, bv::image_angle, Game_NativeReal(bn::random, branch, o, {360}));
        LevelCode_Set(branch, iv::tilt, Game_NativeReal(bn::random, branch, o, {10}) - 5);
    });
}

// Each tree branch's own size, tilt and turn (the tilt drawn before the turn).
void LevelCode_ScatterTreeBranches(QXObjectBase* self, QXObjectBase* other)
{
    Game_With(kObjTreeBranch, self, other, [](QXObjectBase* branch, QXObjectBase* o) {
        LevelCode_SetBuiltin(branch, bv::image_xscale, 3 + Game_NativeReal(bn::random, branch, o, {3}));
        LevelCode_SetBuiltin(branch, bv::image_yscale, Game_BuiltinReal(branch, bv::image_xscale));
        LevelCode_Set(branch, iv::tilt, -50 - Game_NativeReal(bn::random, branch, o, {10}));
        LevelCode_SetBuiltin(branch, bv::image_angle, Game_NativeReal(bn::random, branch, o, {360}));
    });
}

// Each vine's own height, size and turn (three draws per vine, in this order).
void LevelCode_ScatterVines(QXObjectBase* self, QXObjectBase* other, double base, double range)
{
    Game_With(kObjVine, self, other, [base, range](QXObjectBase* vine, QXObjectBase* o) {
        LevelCode_Set(vine, iv::z, base + Game_NativeReal(bn::random, vine, o, {range}));
        LevelCode_SetBuiltin(vine, bv::image_xscale, 1 + Game_NativeReal(bn::random, vine, o, {3}));
        LevelCode_SetBuiltin(vine, bv::image_yscale, Game_BuiltinReal(vine, bv::image_xscale));
        LevelCode_SetBuiltin(vine, bv::image_angle, Game_NativeReal(bn::random, vine, o, {360}));
    });
}

// Level 1-1.
void cll_Room_rm_level_1_1_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_1_Create", 0);
    LevelCode_Start(self, other, kMusic1_1, "snd_music_1_1", 715, 627, 150, 136);
}

// Level 1-2.
void cll_Room_rm_level_1_2_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_2_Create", 0);
    LevelCode_Start(self, other, kMusic1_2, "snd_music_1_2", 813, 187, 150, 217);
}

// Level 1-3.
void cll_Room_rm_level_1_3_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_3_Create", 0);
    LevelCode_Start(self, other, kMusic1_1, "snd_music_1_1", 1038, 269, 260, -150);
}

// Level 1-4: the blue berries lifted before the camera start.
void cll_Room_rm_level_1_4_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_4_Create", 0);
    LevelCode_Music(self, other, kMusic1_2, "snd_music_1_2");
    LevelCode_ScatterBerries(self, other, 60);
    LevelCode_CameraStart(self, other, 1827, 256, 165, 203);
}

// Level 1-5 (rain): the vines scattered after the camera start.
void cll_Room_rm_level_1_5_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_5_Create", 0);
    LevelCode_Start(self, other, kMusic1_Rain, "snd_music_1_rain", 281, 1385, 175, 28);
    LevelCode_ScatterVines(self, other, 110, 60);
}

// Level 1-6.
void cll_Room_rm_level_1_6_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_6_Create", 0);
    LevelCode_Start(self, other, kMusic1_2, "snd_music_1_2", 514, 266, 145, 290);
}

// Level 1-7 (rain): the blue berries lifted after the camera start.
void cll_Room_rm_level_1_7_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_7_Create", 0);
    LevelCode_Start(self, other, kMusic1_Rain, "snd_music_1_rain", 1147, 935, 150, 154);
    LevelCode_ScatterBerries(self, other, 10);
}

// Level 1-8.
void cll_Room_rm_level_1_8_Create(QXObjectBase* self, QXObjectBase* other)
{
    ScopedStackFrame frame("cll_Room_rm_level_1_8_Create", 0);
    LevelCode_Start(self, other, kMusic1_2, "snd_music_1_2", 109, 708, 230, 0);
}
