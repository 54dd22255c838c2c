// game/scripts/player_input/touch_claim.h: the claiming and following of one touch device (0-3)
// by the touch stick (left half of the screen) or the touch camera (right half), on obj_hud's
// variables.
#pragma once
#include "framework/game_code.h"

struct TouchHalf {
    int32_t own, start, startX, startY;  // obj_hud's own device, start flag and start position
    int32_t other;                        // the device the other half holds
    bool left;                            // the left half (claims x < width / 2)
};

// Claims, follows or releases the half's touch; while its touch is down and on its side, calls
// update(self, other, tx) with the touch's GUI x.
void Touch_Follow(const TouchHalf& half, QXObjectBase* self, QXObjectBase* other,
                  void (*update)(QXObjectBase* self, QXObjectBase* other, double tx));
// A touch device's GUI position.
double Touch_X(QXObjectBase* self, QXObjectBase* other, double device);
double Touch_Y(QXObjectBase* self, QXObjectBase* other, double device);
