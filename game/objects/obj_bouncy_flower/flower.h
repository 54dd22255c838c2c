// game/objects/obj_bouncy_flower/flower.h: what the bouncy flower and the daisy share: their
// Create defaults, the leaf angles of their room start, the settling of their first step with the
// stem obstacle it leaves, the ride on a moving platform, the stem's matrix and the drawing of
// head, stem and leaves.
#pragma once
#include "framework/game_assets.h"
#include "framework/game_code.h"

// The flower's head top, z + height.
inline double Flower_Top(QXObjectBase* flower) { return Game_InstanceReal(flower, iv::z) + Game_InstanceReal(flower, gv::height); }
// Create's common part: z 0, a random turn, no override, height 32, settling in one step, no
// moving platform looked at yet, shown in each player's view and opaque.
void Flower_Create(QXObjectBase* self, QXObjectBase* other);
// Room Start: a random angle per leaf (the highest cell first), then User Event 0.
void Flower_RoomStart(QXObjectBase* self, QXObjectBase* other);
// Alarm 0: unless z_override, z rises to the highest top of the platforms (and, with moving, the
// moving platforms) whose mask meets the flower; true when it rose. The stem obstacle is made
// either way, from z to z + height - 5.
bool Flower_Settle(QXObjectBase* self, QXObjectBase* other, bool moving);
// The look for a moving platform of a flower's or a stem's End Step: unless on_moving_platform is
// 0, at the first moving platform whose mask meets self, on_moving_platform = 1 and
// ride(platform, self); one found at no first look leaves it 0 for good.
void Flower_FirstMovingPlatform(QXObjectBase* self, QXObjectBase* other, void (*ride)(QXObjectBase* platform, QXObjectBase* self));
// End Step: the ride on the first moving platform that meets the flower, lifted to its top unless
// z_override, carried by its displacement while standing on its top (with User Event 0).
void Flower_Ride(QXObjectBase* self, QXObjectBase* other);
// my_matrix_stem (the 16-unit stem stretched to height - 4), then the leaves' matrices.
void Flower_BuildStem(QXObjectBase* self, QXObjectBase* other);
// The head: the opaque model while alpha[view] is 1, else the see-through one with alpha on.
void Flower_DrawHead(QXObjectBase* self, QXObjectBase* other, int32_t opaque, int32_t seeThrough);
// The stem (a strip) at my_matrix_stem, then the leaves.
void Flower_DrawStem(QXObjectBase* self, QXObjectBase* other);
