// game/scripts/settings/settings_read.h: a number of the "Settings" section of the open save
// file, clamped the way the settings scripts load it.
#pragma once
#include "framework/game_code.h"
#include "io/ini_builtins.h"

// The field-of-view slider's range (the display settings), which a loaded "FOV" keeps to.
constexpr double kFovLowest = -2, kFovHighest = 2;

// scr_load_settings on the save document already open: the bundle-identifier marker and the
// full-screen state written into it, every setting it holds applied to the game.
void Settings_ApplyOpen(QXObjectBase* self, QXObjectBase* other);
// scr_load_settings's last step: while a player's save is current, slot becomes the last used.
void Settings_RememberSlot(QXObjectBase* self, QXObjectBase* other, RValue* slot);
// The camera settings the game starts with, before a save's load: both players' turn speeds (manual
// and auto) and inversion 1, in that order, player 2's before player 1's; mouse look off.
void Settings_StartCamera();

// ini_read_real of "Settings" key (def when missing), clamped to lo..hi through the clamp builtin.
inline double Settings_ReadClamped(QXObjectBase* self, QXObjectBase* other, const char* key, double def, double lo,
                                   double hi)
{
    GameValue v(ini_read_real_native("Settings", key, def)), l(lo), h(hi);
    return Game_CallReal(bf::clamp, self, other, {v.p(), l.p(), h.p()});
}
