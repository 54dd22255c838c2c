// game/scripts/fog/fog_shared.h: what the fog scripts share: whether the game's fog shaders can be
// used, the platforms that run the first builds of the shaders, and the packed picture settings.
#pragma once
#include "framework/game_assets.h"
#include "scripts/device/device_query.h"

// True on the platforms whose shader builds are 0 and 2 (macOS, Windows Phone, UWP, Windows 8).
inline bool Fog_FirstBuilds(QXObjectBase* self)
{
    return Device_Os(self, kOsMacOs) || Device_Os(self, kOsWindowsPhone) || Device_Os(self, kOsUwp) ||
           Device_Os(self, kOsWin8Native);
}

// Shaders run, the main shader compiled, and on macOS a system after 10.6.8.
inline bool Fog_ShaderAvailable(QXObjectBase* self, QXObjectBase* other)
{
    if (Game_CallReal(bf::shaders_are_supported, self, other) <= 0.5)
        return false;
    GameValue shader(Fog_FirstBuilds(self) ? kShaderFog : kShaderFogOther);
    if (Game_CallReal(bf::shader_is_compiled, self, other, {shader.p()}) <= 0.5)
        return false;
    return !Device_Os(self, kOsMacOs) || Device_AfterMac1068(self);
}

// brightness × 100 + saturation × 10 + contrast.
inline double Fog_PictureParams()
{
    return rvalue_real(Game_Global(gv::brightness)) * 100 + rvalue_real(Game_Global(gv::saturation)) * 10 +
           rvalue_real(Game_Global(gv::contrast));
}

// The picture settings adjust nothing: all three at their middle (5), or none set (0, when the
// adjustment is never applied).
inline bool Fog_PictureNeutral()
{
    const double b = rvalue_real(Game_Global(gv::brightness)), s = rvalue_real(Game_Global(gv::saturation)),
                 c = rvalue_real(Game_Global(gv::contrast));
    return (Game_Equal(b, 5) && Game_Equal(s, 5) && Game_Equal(c, 5)) || (Game_Equal(b, 0) && Game_Equal(s, 0) && Game_Equal(c, 0));
}

// The rooms whose plain-level fog is orange: rm_level_1_8, rm_level_b_7, rm_level_b_3 (tested in
// that order).
inline bool Fog_OrangeRoom(QXObjectBase* self)
{
    const double room = Game_BuiltinReal(self, bv::room);
    return Game_Equal(room, 32) || Game_Equal(room, 63) || Game_Equal(room, 59);
}
