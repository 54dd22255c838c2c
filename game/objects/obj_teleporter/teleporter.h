// game/objects/obj_teleporter/teleporter.h: the teleporter batch's distance bucket, shared with
// its tests.
#pragma once
#include "framework/game_code.h"

// The drawing bucket of a teleporter dist from the eye: round(dist / 16 - 73) kept within -73
// (nearest) and -25 (everything 768 or more away).
double Teleporter_Bucket(QXObjectBase* self, QXObjectBase* other, double dist);
