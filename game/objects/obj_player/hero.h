// game/objects/obj_player/hero.h: what the hero's event units share: its solid rule, its camera's
// variables, its sounds, its snow track and the stages of its End Step, each defined in the unit of
// its concern.
#pragma once
#include "framework/game_code.h"

// The collision rule for a solid from bottom to top: a ceiling lowers hit_above, a floor raises
// fall_to (true when it did), and, unless paused, a solid across the hero's heights is a wall.
bool Hero_SolidRule(QXObjectBase* self, QXObjectBase* other, double bottom, double top);

// A variable of the hero's camera (my_projection) as a number; one it does not hold reads as 0.
double Hero_CameraGet(QXObjectBase* hero, int32_t slot);
// Writes a variable of the hero's camera.
void Hero_CameraSet(QXObjectBase* hero, int32_t slot, double v);
// Plays a sound through the game's audio wrapper (priority 1), returning its voice.
double Hero_Play(QXObjectBase* self, QXObjectBase* other, int32_t sound, bool loop);
// Sends the hero off its floor (the crumble hop, the flower bounce): airborne without a glide, at
// least 0.1 above the floor, with the boost given, and the sound while effects sound.
void Hero_LeaveFloor(QXObjectBase* self, QXObjectBase* other, double boost, int32_t sound);
// Whether a voice still plays.
bool Hero_Playing(QXObjectBase* self, QXObjectBase* other, double voice);
// The stride or landing touchdown sound: ice hop, rain puddle or land, while effects sound and no
// touchdown sound plays.
void Hero_TouchdownSound(QXObjectBase* self, QXObjectBase* other, bool ice);
// Leaves a snow track where the level has snow.
void Hero_SnowTrack(QXObjectBase* self, QXObjectBase* other);

// End Step stages 1 to 3: the scenery culling trigger; the pause hold (true while paused: the End
// Step ends there); this player's analogue sticks and the right-stick camera turn.
void Hero_CullingTrigger(QXObjectBase* self, QXObjectBase* other);
bool Hero_PauseHold(QXObjectBase* self);
void Hero_Sticks(QXObjectBase* self, QXObjectBase* other);
// Stages 4 and 5: ground speed (friction, ice slide, glide) and steering relative to the camera.
void Hero_GroundSpeed(QXObjectBase* self);
void Hero_Steering(QXObjectBase* self, QXObjectBase* other);
// Stages 6 to 9: the walking hop, jump and fall, landing, squash and the top z2.
void Hero_Vertical(QXObjectBase* self, QXObjectBase* other);
// Stages 10 to 17: skating sound, facing, camera update, jump release, parachute sound and tilt,
// previous_direction, the glide onto a leaf parachute.
void Hero_Finish(QXObjectBase* self, QXObjectBase* other);
