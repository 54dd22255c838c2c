// game/scripts/fog/d3d_fog_enabled.cpp: d3d_fog_enabled: fog on or off with one of the eleven
// presets of colour, range and flag.
#include "scripts/fog/fog_shared.h"

namespace {
// One preset row.
struct FogPreset {
    double colour, start, end, flag;
};

// Presets 0 to 10; preset 5 is chosen at call time from the three rows below.
constexpr FogPreset kPresets[11] = {
    {0, 180, 350, 0},        {14536646, 300, 1200, 0}, {14536646, 400, 2000, 0}, {0, 230, 500, 0},
    {0, 230, 400, 0},        {858654, 400, 2000, 1},   {4535592, 50, 1000, 0},   {4535592, 170, 1200, 0},
    {4535592, 400, 1500, 0}, {15393243, 110, 900, 0},  {4535592, 400, 1500, 0},
};
constexpr FogPreset kOrangeRoom = {884978, 400, 2000, 0};
constexpr FogPreset kNoShaderFog = {4352, 400, 1500, 0};
}  // namespace

// (enable, preset) -> 0.
RValue* cll_Script_d3d_fog_enabled(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_d3d_fog_enabled", 0);
    Game_ResultZero(result);
    const double preset = rvalue_real(Game_Arg(argc, args, 1));
    for (int32_t i = 0; i <= 10; ++i) {
        if (!Game_Equal(preset, i))
            continue;
        FogPreset p = kPresets[i];
        if (i == 5)
            p = Fog_OrangeRoom(self) ? kOrangeRoom : Fog_ShaderAvailable(self, other) ? kPresets[5] : kNoShaderFog;
        GameValue colour(p.colour), start(p.start), end(p.end), flag(p.flag);
        Game_Script(cll_Script_d3d_set_fog_2, self, other, {Game_Arg(argc, args, 0), colour.p(), start.p(), end.p(), flag.p()});
        break;
    }
    return result;
}
