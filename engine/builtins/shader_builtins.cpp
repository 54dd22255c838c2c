// builtins/shader_builtins.cpp: scripts select shaders, read uniform handles and set uniforms
// and texture stages. Every uniform setter flushes the batch and makes a pending shader change
// current first, so uniforms go to the program that draws next.
#include "builtins/shader_builtins.h"

#include "builtins/result_array.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "graphics/matrices.h"
#include "graphics/shader_table.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"

#include <vector>

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
// The shader of an argument, or null after "Illegal shader handle".
Shader* ShaderArg(RValue* args, int i)
{
    Shader* s = Shader_Get(arg_int32(args, i));
    if (!s)
        runtime_error("Illegal shader handle", false);
    return s;
}

// Flush, and the wanted shader made current when it changed.
void Prepare()
{
    VertexBatch_Flush();
    if (Shader_Changed())
        Shader_ApplyCurrent();
}

// The record a texture argument names (ids and registered page entries; null otherwise).
Texture* TextureArg(RValue* args, int pos) { return GR_Texture_GetTexture(TextureValue_Resolve(args, pos, nullptr)); }

// The first row of an array argument, or null after the report.
const ArrayRow* RowArg(RValue* v, int least)
{
    if (rvalue_kind(v) != VALUE_ARRAY || !v->pArr || v->pArr->row_count < 1) {
        runtime_error("Illegal argument type", false);
        return nullptr;
    }
    const ArrayRow* row = &v->pArr->rows[0];
    if (row->length < least || row->length == 0) {
        runtime_error("Illegal array count", false);
        return nullptr;
    }
    return row;
}
}  // namespace

// shader_set (index).
BUILTIN(F_ShaderSet)
{
    (void)argc, (void)result;
    const int32_t i = arg_int32(args, 0);
    if (i != -1 && !Shader_Exists(i)) {
        runtime_error("Illegal shader handle", false);
        return;
    }
    Shader_Set(i);
}

// shader_get_name (index).
BUILTIN(F_ShaderGetName)
{
    (void)argc;
    const int32_t i = arg_int32(args, 0);
    const Shader* s = Shader_Get(i);
    if (!s) {
        Error_Formatted("Illegal shader index %d", i);
        return;
    }
    RValue_InitString(result, s->name.c_str());
}

// shader_reset ().
BUILTIN(F_ShaderReset)
{
    (void)argc, (void)args, (void)result;
    Shader_Reset();
}

// shader_current ().
BUILTIN(F_ShaderCurrent)
{
    (void)argc, (void)args;
    rvalue_set_real(result, Shader_Wanted() ? Shader_Wanted()->id : -1);
}

// shader_get_uniform (shader, name).
BUILTIN(F_ShaderGetUniform)
{
    (void)argc;
    rvalue_set_real(result, -1);
    if (const Shader* s = ShaderArg(args, 0))
        rvalue_set_real(result, Shader_GetUniform(s, arg_string(args, 1)));
}

// shader_get_sampler_index (shader, name).
BUILTIN(F_ShaderGetSamplerIndex)
{
    (void)argc;
    rvalue_set_real(result, -1);
    if (const Shader* s = ShaderArg(args, 0))
        rvalue_set_real(result, Shader_GetSamplerIndex(s, arg_string(args, 1)));
}

// shader_set_uniform_i (handle, up to four numbers).
BUILTIN(F_ShaderSetUniformI)
{
    (void)result;
    if (argc < 1)
        return;
    Prepare();
    int32_t v[4] = {0, 0, 0, 0};
    for (int i = 1; i < argc && i <= 4; i++)
        v[i - 1] = arg_int32(args, i);
    Shader_SetUniformI(arg_int32(args, 0), argc - 1, v);
}

// shader_set_uniform_f (handle, up to four numbers).
BUILTIN(F_ShaderSetUniformF)
{
    (void)result;
    if (argc < 1)
        return;
    Prepare();
    float v[4] = {0, 0, 0, 0};
    for (int i = 1; i < argc && i <= 4; i++)
        v[i - 1] = float(arg_real(args, i));
    Shader_SetUniformF(arg_int32(args, 0), argc - 1, v);
}

// shader_set_uniform_i_array (handle, array).
BUILTIN(F_ShaderSetUniformIArray)
{
    (void)result, (void)argc;
    Prepare();
    const ArrayRow* row = RowArg(&args[1], 1);
    if (!row)
        return;
    std::vector<int32_t> v(size_t(row->length));
    for (int i = 0; i < row->length; i++)
        v[size_t(i)] = rvalue_int32(&row->cells[i]);
    Shader_SetUniformIArray(arg_int32(args, 0), row->length, v.data());
}

// shader_set_uniform_f_array (handle, array).
BUILTIN(F_ShaderSetUniformFArray)
{
    (void)result, (void)argc;
    Prepare();
    const ArrayRow* row = RowArg(&args[1], 1);
    if (!row)
        return;
    std::vector<float> v(size_t(row->length));
    for (int i = 0; i < row->length; i++)
        v[size_t(i)] = float(rvalue_real(&row->cells[i]));
    Shader_SetUniformFArray(arg_int32(args, 0), row->length, v.data());
}

// shader_set_uniform_matrix (handle): the world matrix.
BUILTIN(F_ShaderSetUniformMatrix)
{
    (void)result, (void)argc;
    Prepare();
    Shader_SetUniformMatrix(arg_int32(args, 0), 1, g_Matrices[kMatrixWorld]);
}

// shader_set_uniform_matrix_array (handle, array of 16 x n).
BUILTIN(F_ShaderSetUniformMatrixArray)
{
    (void)result, (void)argc;
    Prepare();
    const ArrayRow* row = RowArg(&args[1], 16);
    if (!row)
        return;
    const int n = row->length / 16;
    std::vector<float> v(size_t(n) * 16);
    for (size_t i = 0; i < v.size(); i++)
        v[i] = float(rvalue_real(&row->cells[i]));
    Shader_SetUniformMatrix(arg_int32(args, 0), n, v.data());
}

// shader_is_compiled (shader).
BUILTIN(F_ShaderIsCompiled)
{
    (void)argc;
    rvalue_set_real(result, 0);
    if (const Shader* s = ShaderArg(args, 0))
        rvalue_set_real(result, s->error.empty() ? 1 : 0);
}

// shaders_are_supported ().
BUILTIN(F_ShadersAreSupported)
{
    (void)argc, (void)args;
    rvalue_set_real(result, 1);
}

// texture_set_stage (stage, texture).
BUILTIN(F_TextureSetStage)
{
    (void)argc, (void)result;
    VertexBatch_Flush();
    Texture_SetStage(arg_int32(args, 0), TextureArg(args, 1));
}

// texture_get_texel_width (texture).
BUILTIN(F_TextureGetTexelWidth)
{
    (void)argc;
    const TextureEntry* e = GR_Texture_GetEntry(TextureValue_Resolve(args, 0, nullptr));
    rvalue_set_real(result, e ? e->texelWidth : 1.0);
}

// texture_get_texel_height (texture).
BUILTIN(F_TextureGetTexelHeight)
{
    (void)argc;
    const TextureEntry* e = GR_Texture_GetEntry(TextureValue_Resolve(args, 0, nullptr));
    rvalue_set_real(result, e ? e->texelHeight : 1.0);
}

// Registers them in order.
void RegisterShaderBuiltins()
{
    register_builtin("shader_set", F_ShaderSet, 1);
    register_builtin("shader_get_name", F_ShaderGetName, 1);
    register_builtin("shader_reset", F_ShaderReset, 1);
    register_builtin("shader_current", F_ShaderCurrent, 0);
    register_builtin("shader_get_uniform", F_ShaderGetUniform, 2);
    register_builtin("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2);
    register_builtin("shader_set_uniform_i", F_ShaderSetUniformI, -1);
    register_builtin("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2);
    register_builtin("shader_set_uniform_f", F_ShaderSetUniformF, -1);
    register_builtin("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2);
    register_builtin("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1);
    register_builtin("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2);
    register_builtin("shader_is_compiled", F_ShaderIsCompiled, 1);
    register_builtin("shaders_are_supported", F_ShadersAreSupported, 0);
    register_builtin("texture_set_stage", F_TextureSetStage, 2);
    register_builtin("texture_get_texel_width", F_TextureGetTexelWidth, 1);
    register_builtin("texture_get_texel_height", F_TextureGetTexelHeight, 1);
}
