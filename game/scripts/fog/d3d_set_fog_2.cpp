// game/scripts/fog/d3d_set_fog_2.cpp: d3d_set_fog_2: applies a fog setting through the game's fog
// shaders (which also carry the picture settings) when they can be used, else through the
// built-in fog.
#include "scripts/fog/fog_shared.h"

#include <cstdint>

namespace {
// shader_set of a shader index.
void Bind(QXObjectBase* self, QXObjectBase* other, int32_t shader)
{
    Game_NativeReal(bn::shader_set, self, other, {double(shader)});
}

// Fog off through the shaders: the passthrough shader with only the picture settings.
void PassThrough(QXObjectBase* self, QXObjectBase* other)
{
    // The shader must be bound before the upload below, since uniforms go to the current shader.
    Bind(self, other, kShaderPassthrough);
    GameValue params;
    // Writing index 15 first grows the array to sixteen entries, the size of one 4x4 matrix
    // uniform.
    rvalue_set_real(array_lvalue(params.p(), 15), 0);
    rvalue_set_real(array_lvalue(params.p(), 0), Fog_PictureParams());
    Game_CallDiscard(bf::shader_set_uniform_matrix_array, self, other,
                     {Game_Global(gv::uni_shader_params_passthrough), params.p()});
    // Clearing the flag makes the next enabling call bind a fog shader and reload its colour and
    // range.
    rvalue_set_real(Game_Global(gv::fog_set), 0);
}

// Sets shader_params[i].
void Param(int32_t i, double value) { rvalue_set_real(array_lvalue(Game_Global(gv::shader_params), i), value); }
}  // namespace

// (enable, colour, start, end, flag) -> 0.
RValue* cll_Script_d3d_set_fog_2(QXObjectBase* self, QXObjectBase* other, RValue* result, int32_t argc, RValue** args)
{
    ScopedStackFrame frame("cll_Script_d3d_set_fog_2", 0);
    Game_ResultZero(result);
    RValue* enable = Game_Arg(argc, args, 0);
    // The built-in fog takes no flag argument, and the picture settings are not applied on this
    // path.
    if (!Fog_ShaderAvailable(self, other)) {
        Game_CallDiscard(bf::d3d_set_fog, self, other,
                         {enable, Game_Arg(argc, args, 1), Game_Arg(argc, args, 2), Game_Arg(argc, args, 3)});
        return result;
    }
    if (!Game_True(enable)) {
        PassThrough(self, other);
        return result;
    }
    // Without a live cur_proj instance nothing is bound or uploaded, and fog_set keeps its value.
    if (Game_NativeReal(bn::instance_exists, self, other, {rvalue_real(Game_Global(gv::cur_proj))}) <= 0.5)
        return result;
    // Colour, range and flag are read only on the first enabling call. While fog_set stays true,
    // later calls refresh just the picture settings, so changing preset needs a disabling call in
    // between.
    if (!Game_True(Game_Global(gv::fog_set))) {
        rvalue_set_real(Game_Global(gv::fog_set), 1);
        RValue* snow = Game_Global(gv::level_snow);
        const bool fogLevel = rvalue_int64(Game_Global(gv::level_fog)) > 0 && (rvalue_int64(snow) > 0 || !Game_True(snow));
        const bool first = Fog_FirstBuilds(self);
        if (fogLevel && !Fog_OrangeRoom(self))
            Bind(self, other, first ? kShaderFog : kShaderFogOther);
        else
            Bind(self, other, first ? kShaderPlainFog : kShaderPlainFogOther);
        // Red sits in the lowest byte: 858654 is 0x0D1A1E, so slots 0 to 2 get 30/255, 26/255 and
        // 13/255.
        const int64_t colour = rvalue_int64(Game_Arg(argc, args, 1));
        // The flag is stored inverted: 1 becomes 0 in slot 6.
        Param(6, Game_True(Game_Arg(argc, args, 4)) ? 0 : 1);
        Param(5, rvalue_real(Game_Arg(argc, args, 3)));
        Param(4, rvalue_real(Game_Arg(argc, args, 2)));
        Param(3, 1);
        Param(2, double((colour >> 16) & 0xFF) / 255);
        Param(1, double((colour >> 8) & 0xFF) / 255);
        Param(0, double(colour & 0xFF) / 255);
    }
    // Kept outside the block above so that a changed picture setting shows while fog is already
    // on. Settings of 5, 5 and 5 pack to 555.
    Param(7, Fog_PictureParams());
    Game_CallDiscard(bf::shader_set_uniform_matrix_array, self, other,
                     {Game_Global(gv::uni_shader_params), Game_Global(gv::shader_params)});
    return result;
}
