// game/objects/obj_ice/ice.h: the ice batch's distance bucket, shared with its tests and benchmark.
#pragma once
#include "framework/game_code.h"

// The drawing bucket of a block whose box centre lies dist from the eye: round(dist / 8 - 150)
// kept within -149 (nearest) and -25 (everything beyond 996 units).
double Ice_Bucket(QXObjectBase* self, QXObjectBase* other, double dist);
