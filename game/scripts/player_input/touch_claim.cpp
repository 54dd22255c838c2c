// game/scripts/player_input/touch_claim.cpp: the touch halves' shared claim and follow.
#include "scripts/player_input/touch_claim.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"

namespace {
// Whether the left button of touch device d is down.
bool Down(QXObjectBase* self, QXObjectBase* other, double d)
{
    return Game_CallNumbers(bf::device_mouse_check_button, self, other, {d, 1}) > 0.5;
}

// Strictly inside the half (claiming), or up to the middle line (keeping).
bool OnSide(const TouchHalf& h, double x, bool inclusive)
{
    const double middle = Game_GlobalReal(gv::width) / 2;
    // With a width of 800 the middle is 400: neither half can claim a touch at exactly 400, but a
    // half that already holds one keeps it there.
    if (h.left)
        return inclusive ? !Game_Greater(x, middle) : Game_Less(x, middle);
    return inclusive ? !Game_Less(x, middle) : Game_Greater(x, middle);
}

// Whether device i is held by a pressed on-screen button, or is the other half's while any is.
bool Taken(const TouchHalf& h, QXObjectBase* self, QXObjectBase* other, double i)
{
    const double others = Game_InstanceReal(self, h.other);
    bool taken = false;
    Game_With(kObjInGameInput, self, other, [&](QXObjectBase* button, QXObjectBase*) {
        // The other half's device is refused only while some button is pressed; with none pressed,
        // nothing counts as taken.
        if (Game_InstanceReal(button, iv::pressed) > 0.5 && (Game_Equal(Game_InstanceReal(button, iv::what_mouse), i) || Game_Equal(others, i)))
            taken = true;
    });
    return taken;
}
}  // namespace

double Touch_X(QXObjectBase* self, QXObjectBase* other, double device)
{
    GameValue d(device);
    return Game_ScriptReal(cll_Script_device_mouse_x_to_gui_2, self, other, {d.p()});
}

double Touch_Y(QXObjectBase* self, QXObjectBase* other, double device)
{
    GameValue d(device);
    return Game_ScriptReal(cll_Script_device_mouse_y_to_gui_2, self, other, {d.p()});
}

// Claim, follow, release.
void Touch_Follow(const TouchHalf& h, QXObjectBase* self, QXObjectBase* other,
                  void (*update)(QXObjectBase* self, QXObjectBase* other, double tx))
{
    const double own = Game_InstanceReal(self, h.own);
    // Worked out once from the device owned on entry, so claims made in the loop don't change it.
    // The -1 test comes first so that Down is not asked about device -1.
    const bool held = !Game_Equal(own, -1) && Down(self, other, own) && OnSide(h, Touch_X(self, other, own), false);
    for (double i = 0; i < 4; i += 1) {
        const double x = Touch_X(self, other, i);
        if (!OnSide(h, x, false))
            continue;
        const bool taken = Taken(h, self, other, i);
        const double y = Touch_Y(self, other, i);
        // Down reads the held state, not the moment of pressing, so a finger sliding into the half
        // is claimed where it is found. With nothing held on entry, if devices 0 and 2 both
        // qualify, 2 overwrites the claim of 0.
        if (!taken && (Game_Equal(Game_InstanceReal(self, h.own), -1) || !held) && Down(self, other, i) &&
            (Game_Greater(x, 1) || Game_Greater(y, 1))) {
            Game_SetInstanceReal(self, h.startX, x);
            Game_SetInstanceReal(self, h.startY, y);
            Game_SetInstanceReal(self, h.start, 1);
            Game_SetInstanceReal(self, h.own, i);
        }
    }
    // Read again because the loop may have changed it: a new claim is followed in this same call.
    const double device = Game_InstanceReal(self, h.own);
    if (Game_Equal(device, -1))
        return;
    const double tx = Touch_X(self, other, device);
    const bool down = Down(self, other, device);
    if (down && OnSide(h, tx, true)) {
        if (Game_InstanceReal(self, h.start) > 0.5)
            update(self, other, tx);
    } else {
        // The touch was lifted or crossed the middle. The start position is left as it is, since
        // the next claim overwrites it.
        Game_SetInstanceReal(self, h.start, 0);
        Game_SetInstanceReal(self, h.own, -1);
    }
}
