// game/objects/obj_snow_fall/weather.h: what the weather spawner and its pieces share: the pieces'
// object indices and the surface finding of flakes and drops.
#pragma once
#include "framework/game_assets.h"
#include "framework/game_code.h"

constexpr int32_t kObjSnowSparkle = 23, kObjSnowFlake = 24, kObjRainDrop = 25,
                  kObjSnowFall = 26, kObjSnowTrack = 27;

// The Create values flakes and drops share: the first spawner's height, the surface search in two
// steps, a random turn, a size of base + random(0.4) on both axes, fall_to 0, shown in player 1's
// view (and player 2's).
void Weather_CreatePiece(QXObjectBase* self, QXObjectBase* other, double base);
// fall_to = the highest top among the platforms, then ice blocks, whose masks meet the piece
// where it is (0 when none does; the piece's own height plays no part).
void Weather_FindSurface(QXObjectBase* piece, QXObjectBase* other);
