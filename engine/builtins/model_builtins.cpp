// builtins/model_builtins.cpp: the legacy 3D model builtins: create, destroy, clear, load and
// save (files and buffers), draw, and the recording calls that append one command each.
#include "builtins/d3d_builtins.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "graphics/model3d.h"
#include "io/buffer_table.h"
#include "io/save_area.h"
#include "io/whole_file.h"

#include <cstring>

// The same signature as in the other builtin files; F_Record spells it out because it is a
// template.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
// Recording builtin: command Kind from Count float arguments after the model index (integer
// parameters are read as int32).
template <int Kind, int Count>
void F_Record(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    ModelCommand c;
    c.kind = Kind;
    // Argument 0 is the model index, so parameter k comes from argument k + 1. That is why each
    // recording call is registered with Count + 1 arguments.
    for (int k = 0; k < Count; k++) {
        // Model3D_IsIntParam decides whether a parameter is stored in i or f, so whatever reads
        // the command has to follow the same rule. For the cylinder and cone (kinds 11 and 12),
        // integer parameter 8, script argument 9, is a flag read as a bool and stored as 1 or 0.
        if (Model3D_IsIntParam(Kind, k))
            c.p[k].i = (Kind == 11 || Kind == 12) && k == 8 ? (arg_bool(args, k + 1) ? 1 : 0) : arg_int32(args, k + 1);
        else
            c.p[k].f = arg_float(args, k + 1);
    }
    Model3D_AppendCommand(arg_int32(args, 0), c);
}

BUILTIN(F_ModelCreate) { (void)argc, (void)args, rvalue_set_real(result, Model3D_Create()); }
BUILTIN(F_ModelDestroy) { (void)result, (void)argc, Model3D_Destroy(arg_int32(args, 0)); }
BUILTIN(F_ModelClear) { (void)result, (void)argc, Model3D_Clear(arg_int32(args, 0)); }

// (model, name): the save area first, then the packaged files; 1 when loaded.
BUILTIN(F_ModelLoad)
{
    (void)argc;
    const char* name = arg_string(args, 1);
    char path[1024] = "";
    bool found = false;
    // A file in the save area hides a packaged one of the same name. If it exists but its path
    // cannot be mapped, the packaged file is not tried and the load fails.
    if (SaveFileExists(name))
        found = MapSavePath(path, name);
    else if (BundleFileExists(name))
        found = MapReadPath(path, name);
    if (!found) {
        g_OutputConsole->Output("d3d_model_load - unable to find file %s\n", name);
        rvalue_set_real(result, 0);
        return;
    }
    // The script gets 0 both here and for a missing file; only the console text tells the two
    // apart.
    if (!Model3D_Load(arg_int32(args, 0), path)) {
        g_OutputConsole->Output("d3d_model_load - not a model file %s\n", name);
        rvalue_set_real(result, 0);
        return;
    }
    rvalue_set_real(result, 1);
}

// (model, name): written into the save area.
BUILTIN(F_ModelSave)
{
    (void)result, (void)argc;
    char path[1024] = "";
    // A name that cannot be mapped ends the call quietly, with no file written and no message.
    if (!SaveArea_MapForWrite(path, arg_string(args, 1)))
        return;
    // The directory has to exist before the file in it can be opened for writing.
    CreateParentDirectory(path);
    Model3D_Save(arg_int32(args, 0), path);
}

// (model, buffer).
BUILTIN(F_ModelLoadBuffer)
{
    (void)result, (void)argc;
    g_OutputConsole->Output("Calling d3d_model_load_buffer");
    // Unlike d3d_model_load, nothing is returned, so the script does not learn from this call
    // whether the buffer held a model.
    Model3D_LoadBuffer(arg_int32(args, 0), buffer_get(arg_int32(args, 1)));
}

BUILTIN(F_ModelSaveBuffer)
{
    (void)result, (void)argc;
    Model3D_SaveBuffer(arg_int32(args, 0), buffer_get(arg_int32(args, 1)));
}

// (model, x, y, z, texture).
BUILTIN(F_ModelDraw)
{
    (void)result, (void)argc;
    int64_t t;
    // The texture is the script's last argument but the second one of Model3D_Draw. It is resolved
    // first, and nothing is drawn when that fails.
    if (D3D_TextureArg(args, 4, &t))
        Model3D_Draw(arg_int32(args, 0), t, arg_float(args, 1), arg_float(args, 2), arg_float(args, 3));
}
}  // namespace

// The legacy model names.
void RegisterModelBuiltins()
{
    register_builtin("d3d_model_create", F_ModelCreate, 0);
    register_builtin("d3d_model_destroy", F_ModelDestroy, 1);
    register_builtin("d3d_model_clear", F_ModelClear, 1);
    register_builtin("d3d_model_load", F_ModelLoad, 2);
    register_builtin("d3d_model_save", F_ModelSave, 2);
    register_builtin("d3d_model_load_buffer", F_ModelLoadBuffer, 2);
    register_builtin("d3d_model_save_buffer", F_ModelSaveBuffer, 2);
    register_builtin("d3d_model_draw", F_ModelDraw, 5);
    // The template numbers are the command kind and its parameter count. The kinds must match
    // those Model3D_IsIntParam and the model code expect.
    register_builtin("d3d_model_primitive_begin", F_Record<0, 1>, 2);
    register_builtin("d3d_model_primitive_end", F_Record<1, 0>, 1);
    // Vertex counts add up from their parts: 3 for the position, 3 for a normal, 2 for texture
    // coordinates and 2 for colour and alpha. Kind 9 has them all, 10 parameters, and so takes 11
    // arguments.
    register_builtin("d3d_model_vertex", F_Record<2, 3>, 4);
    register_builtin("d3d_model_vertex_color", F_Record<3, 5>, 6);
    // Both spellings use the same instantiation, so they record identical commands.
    register_builtin("d3d_model_vertex_colour", F_Record<3, 5>, 6);
    register_builtin("d3d_model_vertex_texture", F_Record<4, 5>, 6);
    register_builtin("d3d_model_vertex_texture_color", F_Record<5, 7>, 8);
    register_builtin("d3d_model_vertex_texture_colour", F_Record<5, 7>, 8);
    register_builtin("d3d_model_vertex_normal", F_Record<6, 6>, 7);
    register_builtin("d3d_model_vertex_normal_color", F_Record<7, 8>, 9);
    register_builtin("d3d_model_vertex_normal_colour", F_Record<7, 8>, 9);
    register_builtin("d3d_model_vertex_normal_texture", F_Record<8, 8>, 9);
    register_builtin("d3d_model_vertex_normal_texture_color", F_Record<9, 10>, 11);
    register_builtin("d3d_model_vertex_normal_texture_colour", F_Record<9, 10>, 11);
    register_builtin("d3d_model_block", F_Record<10, 8>, 9);
    register_builtin("d3d_model_cylinder", F_Record<11, 10>, 11);
    register_builtin("d3d_model_cone", F_Record<12, 10>, 11);
    register_builtin("d3d_model_ellipsoid", F_Record<13, 9>, 10);
    register_builtin("d3d_model_wall", F_Record<14, 8>, 9);
    register_builtin("d3d_model_floor", F_Record<15, 8>, 9);
}
