// game/objects/obj_crystal/decor_fog.h: the night fog of level pieces that draw under a fog
// preset of their own (the crystal, the hidden model): the night-fog test, the switch to the
// piece's preset and the level's own fog again afterwards.
#pragma once
#include "scripts/fog/fog_shared.h"
#include "scripts/level/level_draw.h"

// Night fog: level_fog whole at least 1 and no snow (level_snow not above 0.5).
inline bool Decor_NightFog()
{
    return Level_Whole(Game_GlobalReal(gv::level_fog)) && !Game_Greater(Game_GlobalReal(gv::level_snow), 0.5);
}

// d3d_fog_enabled(enable, preset).
inline void Decor_FogEnabled(QXObjectBase* self, QXObjectBase* other, double enable, double preset)
{
    GameValue e(enable), p(preset);
    Game_Script(cll_Script_d3d_fog_enabled, self, other, {e.p(), p.p()});
}

// Fog preset 4; with the fog shader switched off first, so that the shader takes its range.
inline void Decor_FogPreset4(QXObjectBase* self, QXObjectBase* other)
{
    if (Fog_ShaderAvailable(self, other))
        Decor_FogEnabled(self, other, 0, 0);
    Decor_FogEnabled(self, other, 1, 4);
}

// draw_allow_alpha(on).
inline void Decor_AllowAlpha(QXObjectBase* self, QXObjectBase* other, bool on)
{
    GameValue v(on ? 1.0 : 0.0);
    Game_Script(cll_Script_draw_allow_alpha, self, other, {v.p()});
}

// d3d_set_culling(on).
inline void Decor_Culling(QXObjectBase* self, QXObjectBase* other, bool on)
{
    Game_CallNumbers(bf::d3d_set_culling, self, other, {on ? 1.0 : 0.0});
}
