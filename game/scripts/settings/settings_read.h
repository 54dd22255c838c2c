// game/scripts/settings/settings_read.h: a number of the "Settings" section of the open save
// file, clamped the way the settings scripts load it.
#pragma once
#include "framework/game_code.h"
#include "io/ini_builtins.h"

// ini_read_real of "Settings" key (def when missing), clamped to lo..hi through the clamp builtin.
inline double Settings_ReadClamped(QXObjectBase* self, QXObjectBase* other, const char* key, double def, double lo,
                                   double hi)
{
    GameValue v(ini_read_real_native("Settings", key, def)), l(lo), h(hi);
    return Game_CallReal(bf::clamp, self, other, {v.p(), l.p(), h.p()});
}
