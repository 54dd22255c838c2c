// game/rooms/level_code.h: what the level rooms' code uses: the stores of the generated instance
// codes (game/rooms/levels tables), the second-hero rule, and the room codes' music rule, camera
// start and random scatter.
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
// Each blue berry at its own height base + random(70).
void LevelCode_ScatterBerries(QXObjectBase* self, QXObjectBase* other, double base);
// Each vine at height 110 + random(60), scaled 1 + random(3) alike on x and y, turned random(360).
void LevelCode_ScatterVines(QXObjectBase* self, QXObjectBase* other);
