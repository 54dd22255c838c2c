// game/scripts/level/settle.h: settling a level object on the supports under it, as the scenery
// that rests on platforms does in its alarm 0: each support whose top lies above the height
// reached so far and that overlaps the object raises it to that top.
#pragma once
#include "framework/game_code.h"

// Whether support s at its own place overlaps instance o (place_meeting performed by s).
bool Level_Overlaps(QXObjectBase* s, QXObjectBase* o);
// The top of a solid block (z2), and of a column (z + height: a big tree, a stick).
double Level_BlockTop(QXObjectBase* s);
double Level_ColumnTop(QXObjectBase* s);
// Every instance of object, in with order, whose top is above self's z and that overlaps self
// sets self's z to its top, followed by self's user event 0 when eachRaise is set.
void Level_RaiseOn(QXObjectBase* self, int32_t object, double (*top)(QXObjectBase*), bool eachRaise);
