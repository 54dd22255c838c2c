// game/rooms/level_code.h: what the level rooms' code uses: the stores of the generated instance
// codes (game/rooms/levels tables), the second-hero rule, and the room codes' music rule, camera
// start, winter dressing and random scatter.
#pragma once
#include "framework/game_code.h"

// Instance slot of self = v.
void LevelCode_Set(QXObjectBase* self, int32_t slot, double v);
// Builtin variable of self = v, through the engine's setter.
void LevelCode_SetBuiltin(QXObjectBase* self, int32_t bv, double v);
// Global slot = v.
void LevelCode_SetGlobal(int32_t slot, double v);
// The second hero: player 2; in a one-player game the hero is destroyed, then its camera.
void LevelCode_SecondHero(QXObjectBase* self, QXObjectBase* other);
// The music rule: with music on and the room's track not playing, every music track stops and
// the track starts looping; a track already playing plays on.
void LevelCode_Music(QXObjectBase* self, QXObjectBase* other, double sound, const char* name);
// Every camera's start pose (shown behind the level's dialogs).
void LevelCode_CameraStart(QXObjectBase* self, QXObjectBase* other, double x, double y, double z, double dir);
// The music rule, then the camera start: the whole room code of most levels.
void LevelCode_Start(QXObjectBase* self, QXObjectBase* other, double sound, const char* name, double x, double y,
                     double z, double dir);
// Every instance of object: its instance slot = v.
void LevelCode_SetEach(QXObjectBase* self, QXObjectBase* other, int32_t object, int32_t slot, double v);
// Snow on every platform, then every mushroom, then every tall grass tuft.
void LevelCode_SnowScenery(QXObjectBase* self, QXObjectBase* other);
// Every snow wall's image_zscale = its builtin scale (bv::image_xscale or image_yscale) x k; with
// onlyDefault, only the walls whose image_zscale is still the default 10.
void LevelCode_SnowWalls(QXObjectBase* self, QXObjectBase* other, int32_t scaleBv, double k, bool onlyDefault);
// Each blue berry at its own height base + random(70).
void LevelCode_ScatterBerries(QXObjectBase* self, QXObjectBase* other, double base);
// Each vine at height base + random(range), scaled 1 + random(3) alike on x and y, turned random(360).
void LevelCode_ScatterVines(QXObjectBase* self, QXObjectBase* other, double base, double range);
// Each black branch scaled base + random(3) alike on x and y, turned random(360), tilted random(10) - 5.
void LevelCode_ScatterBlackBranches(QXObjectBase* self, QXObjectBase* other, double base);
// Each tree branch scaled 3 + random(3) alike on x and y, tilted -50 - random(10), turned random(360).
void LevelCode_ScatterTreeBranches(QXObjectBase* self, QXObjectBase* other);
