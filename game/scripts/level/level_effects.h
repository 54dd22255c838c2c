// game/scripts/level/level_effects.h: the drawing state the level's translucent scenery switches
// around its models (alpha blending, the fog presets) and the night-fog case in which rain and
// puddles draw under the nearer black fog.
#pragma once
#include "scripts/fog/fog_shared.h"
#include "scripts/level/level_draw.h"

#include <initializer_list>

// my_matrix = matrix_build(x, y, z + lift, 0, 0, image_angle, image_xscale, image_yscale, 1): a
// flat decal laid lift above its surface, turned and stretched as placed.
inline void Level_BuildFlat(QXObjectBase* self, QXObjectBase* other, double lift)
{
    Level_MatrixBuild(self, other, Game_Instance(self, iv::my_matrix),
                      {Game_BuiltinReal(self, bv::x), Game_BuiltinReal(self, bv::y), Game_InstanceReal(self, iv::z) + lift, 0, 0,
                       Game_BuiltinReal(self, bv::image_angle), Game_BuiltinReal(self, bv::image_xscale),
                       Game_BuiltinReal(self, bv::image_yscale), 1});
}
// Calls a compiled script with up to two number arguments.
inline void Level_ScriptNumbers(CompiledScriptFn script, QXObjectBase* self, QXObjectBase* other,
                                std::initializer_list<double> numbers)
{
    GameValue a[2];
    RValue* p[2] = {};
    int32_t n = 0;
    for (double d : numbers) {
        if (n == 2)
            break;
        rvalue_set_real(a[n].p(), d);
        p[n] = a[n].p();
        ++n;
    }
    Game_Script(script, self, other, GameArgs(p, n));
}
// draw_allow_alpha(on).
inline void Level_AllowAlpha(QXObjectBase* self, QXObjectBase* other, double on)
{
    Level_ScriptNumbers(cll_Script_draw_allow_alpha, self, other, {on});
}
// d3d_fog_enabled(on, preset).
inline void Level_Fog(QXObjectBase* self, QXObjectBase* other, double on, double preset)
{
    Level_ScriptNumbers(cll_Script_d3d_fog_enabled, self, other, {on, preset});
}
// The night-fog case: the level's fog on (its whole part at least 1) and no snow.
inline bool Level_NightFog()
{
    return Level_Whole(Game_GlobalReal(gv::level_fog)) && !(Game_GlobalReal(gv::level_snow) > 0.5);
}
// The nearer black fog (preset 4), the fog shader switched off first where it is in use.
inline void Level_NearFogOn(QXObjectBase* self, QXObjectBase* other)
{
    if (Fog_ShaderAvailable(self, other))
        Level_Fog(self, other, 0, 0);
    Level_Fog(self, other, 1, 4);
}
