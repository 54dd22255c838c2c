// builtins/d3d_builtins.cpp: legacy 3D mode, primitives, shapes, projections, transforms and
// lights, and the registration of the 3D builtin file in its two sets.
#include "builtins/d3d_builtins.h"

#include "builtins/gpu_builtins.h"
#include "builtins/result_array.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/debug_tags.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "graphics/d3d_mode.h"
#include "graphics/d3d_prim.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/lights.h"
#include "graphics/matrices.h"
#include "graphics/texture_table.h"
#include "graphics/texture_value.h"
#include "graphics/vertex_batch.h"

#include <cmath>

// Exposes legacy 3D drawing to scripts, along with lighting and flushing for both data versions.
// Most handlers only convert arguments by position and pass them to the graphics layer. Lights
// also keep a copy in g_ScriptLights, written when a light is defined or enabled and read back by
// the getters, so copy and device must be updated together. Textures from scripts go through
// D3D_TextureArg before use. Register3DBuiltins picks the set of names, and for version-2 data it
// also resets the drawing colour, alpha and matrix stack.
#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
// The argument as a float.
float F(RValue* args, int i) { return arg_float(args, i); }

// A light index 0..7, or the report.
bool LightIndex(RValue* args, int* out)
{
    // The unsigned conversion lets one comparison reject both ends: -1 becomes 4294967295 and
    // fails like 8 does. The output is not written on refusal, so callers return at once.
    const uint32_t i = uint32_t(arg_int32(args, 0));
    if (i > 7) {
        runtime_error("Light index out of range - must be between 0 and 7 (inclusive)", false);
        return false;
    }
    *out = int(i);
    return true;
}

// The colour a light keeps.
void StoreColour(int i, int32_t colour)
{
    // The lowest byte goes to c[0], the next to c[1] and the third to c[2], each scaled to 0..1.
    // 0x0080FF gives 1.0, about 0.502 and 0. The top byte of the input is ignored and c[3] is
    // fixed at 1.
    float* c = g_ScriptLights.colour[i];
    c[0] = float(colour & 255) * (1.0f / 255.0f);
    c[1] = float((colour >> 8) & 255) * (1.0f / 255.0f);
    c[2] = float((colour >> 16) & 255) * (1.0f / 255.0f);
    c[3] = 1.0f;
}

// Start and end are the same call with opposite values, and the script gets its outcome as 1 or 0.
BUILTIN(F_D3D_Start) { (void)argc, (void)args, rvalue_set_real(result, GR_D3D_SetEnabled(true) ? 1 : 0); }
BUILTIN(F_D3D_End) { (void)argc, (void)args, rvalue_set_real(result, GR_D3D_SetEnabled(false) ? 1 : 0); }
BUILTIN(F_D3D_SetPerspective) { (void)result, (void)argc, GR_D3D_SetPerspective(arg_bool(args, 0)); }
BUILTIN(F_D3D_SetHidden) { (void)result, (void)argc, GR_D3D_SetHidden(arg_bool(args, 0)); }
BUILTIN(F_D3D_SetDepth) { (void)result, (void)argc, GR_D3D_SetDepth(F(args, 0)); }
BUILTIN(F_D3D_SetShading) { (void)result, (void)argc, GR_D3D_SetShading(arg_bool(args, 0)); }
BUILTIN(F_D3D_SetCulling) { (void)result, (void)argc, GR_D3D_SetCulling(arg_bool(args, 0)); }
BUILTIN(F_D3D_SetZWriteEnable) { (void)result, (void)argc, GR_D3D_SetZWriteEnable(arg_bool(args, 0)); }

// (enable, colour, start, end): start and end cut to 16-bit signed integers.
BUILTIN(F_D3D_SetFog)
{
    (void)result, (void)argc;
    const bool on = arg_bool(args, 0);
    // The colour passes through a wider integer before the low 32 bits are taken, so -1 becomes
    // 0xFFFFFFFF instead of being clamped.
    const uint32_t colour = uint32_t(int64_t(std::lround(arg_real(args, 1))));
    // Values beyond 16 bits wrap around: a distance of 40000 becomes -25536 before it is turned
    // into a float.
    const int16_t start = int16_t(arg_int32(args, 2)), end = int16_t(arg_int32(args, 3));
    GR_D3D_SetFog(on, colour, float(start), float(end));
}

// The lighting flag and render state 21.
BUILTIN(F_D3D_SetLighting)
{
    (void)result, (void)argc;
    // The flag is stored before being passed on, because draw_get_lighting answers from this copy
    // and does not ask the device.
    g_ScriptLights.lighting = arg_bool(args, 0);
    GR_D3D_SetLighting(g_ScriptLights.lighting);
}

// Render state 12.
BUILTIN(F_EnableAlphaBlend) { (void)result, (void)argc, GPUState_SetState(kRSBlendEnable, arg_int32(args, 0)); }

// The -1 stands for no texture, the same value D3D_TextureArg accepts from a script.
BUILTIN(F_D3D_PrimitiveBegin) { (void)result, (void)argc, D3DPrim_Begin(arg_int32(args, 0), -1); }
// (kind, texture).
BUILTIN(F_D3D_PrimitiveBeginTexture)
{
    (void)result, (void)argc;
    int64_t t;
    // With an illegal texture the error has been reported already and no primitive is begun.
    if (D3D_TextureArg(args, 1, &t))
        D3DPrim_Begin(arg_int32(args, 0), t);
}
BUILTIN(F_D3D_PrimitiveEnd) { (void)result, (void)argc, (void)args, D3DPrim_End(); }
BUILTIN(F_D3D_Vertex) { (void)result, (void)argc, D3DPrim_Vertex(F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_D3D_VertexColour)
{
    (void)result, (void)argc;
    // Scripts give the colour after the position, while the graphics call takes it first; the
    // colour variants below reorder in the same way. Here it is argument 3, followed by one last
    // float.
    D3DPrim_VertexColour(arg_int32(args, 3), F(args, 0), F(args, 1), F(args, 2), F(args, 4));
}
BUILTIN(F_D3D_VertexTexture)
{
    (void)result, (void)argc;
    D3DPrim_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_D3D_VertexTextureColour)
{
    (void)result, (void)argc;
    // The two texture values at 3 and 4 push the colour to argument 5 and the trailing float to 6.
    D3DPrim_VertexTextureColour(arg_int32(args, 5), F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                F(args, 6));
}
BUILTIN(F_D3D_VertexNormal)
{
    (void)result, (void)argc;
    D3DPrim_VertexNormal(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_D3D_VertexNormalColour)
{
    (void)result, (void)argc;
    D3DPrim_VertexNormalColour(arg_int32(args, 6), F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                               F(args, 5), F(args, 7));
}
BUILTIN(F_D3D_VertexNormalTexture)
{
    (void)result, (void)argc;
    D3DPrim_VertexNormalTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                                F(args, 7));
}
BUILTIN(F_D3D_VertexNormalTextureColour)
{
    (void)result, (void)argc;
    // The fullest form: position at 0 to 2, normal at 3 to 5, texture at 6 and 7, then the colour
    // at 8 and the trailing float at 9.
    D3DPrim_VertexNormalTextureColour(arg_int32(args, 8), F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                      F(args, 5), F(args, 6), F(args, 7), F(args, 9));
}

// Shapes: corners, texture, repeats [, closed, steps].
template <int Shape>
void F_D3D_Shape(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    // The texture sits at position 6, after the two corners, and is checked first so that an
    // illegal one draws nothing.
    int64_t t;
    if (!D3D_TextureArg(args, 6, &t))
        return;
    const float x1 = F(args, 0), y1 = F(args, 1), z1 = F(args, 2), x2 = F(args, 3), y2 = F(args, 4), z2 = F(args, 5);
    const float h = F(args, 7), v = F(args, 8);
    // Shape is a template constant, so each registered builtin has one fixed branch. Arguments
    // past 8 are read only inside the branches that have them, since block, wall and floor are
    // registered with nine arguments and have no args[9].
    switch (Shape) {
    case 0: D3D_DrawBlock(t, x1, y1, z1, x2, y2, z2, h, v); break;
    case 1: D3D_DrawCylinder(t, arg_bool(args, 9), arg_int32(args, 10), x1, y1, z1, x2, y2, z2, h, v); break;
    case 2: D3D_DrawCone(t, arg_bool(args, 9), arg_int32(args, 10), x1, y1, z1, x2, y2, z2, h, v); break;
    // The ellipsoid has no closed flag, so its step count is argument 9, where cylinder and cone
    // have that flag and keep steps at 10.
    case 3: D3D_DrawEllipsoid(t, arg_int32(args, 9), x1, y1, z1, x2, y2, z2, h, v); break;
    case 4: D3D_DrawWall(t, x1, y1, z1, x2, y2, z2, h, v); break;
    default: D3D_DrawFloor(t, x1, y1, z1, x2, y2, z2, h, v); break;
    }
}

BUILTIN(F_D3D_SetProjection)
{
    (void)result, (void)argc;
    GR_D3D_SetProjection(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                         F(args, 7), F(args, 8));
}
BUILTIN(F_D3D_SetProjectionExt)
{
    (void)result, (void)argc;
    // Takes the nine values of the plain form and four more, all passed on in script order.
    GR_D3D_SetProjectionExt(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), F(args, 8), F(args, 9), F(args, 10), F(args, 11), F(args, 12));
}
BUILTIN(F_D3D_SetProjectionOrtho)
{
    (void)result, (void)argc;
    GR_D3D_SetProjectionOrtho(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_D3D_SetProjectionPerspective)
{
    (void)result, (void)argc;
    GR_D3D_SetProjectionPerspective(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}

BUILTIN(F_D3D_TransformSetIdentity) { (void)result, (void)argc, (void)args, GR_D3D_TransformSetIdentity(); }
// Translation, scaling and rotations, set (Add false) or add.
template <bool Add>
void F_Translation(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    // Add is fixed at compile time, so the set and add builtins are two instances of one body and
    // cannot drift apart.
    GR_D3D_TransformTranslation(Add, F(args, 0), F(args, 1), F(args, 2));
}
template <bool Add>
void F_Scaling(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    GR_D3D_TransformScaling(Add, F(args, 0), F(args, 1), F(args, 2));
}
template <bool Add>
void F_RotationX(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    GR_D3D_TransformRotationX(Add, F(args, 0));
}
template <bool Add>
void F_RotationY(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    GR_D3D_TransformRotationY(Add, F(args, 0));
}
template <bool Add>
void F_RotationZ(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    GR_D3D_TransformRotationZ(Add, F(args, 0));
}
template <bool Add>
void F_RotationAxis(RValue*, QXObjectBase*, QXObjectBase*, int, RValue* args)
{
    // Takes four floats, where the rotations about a fixed axis take only one.
    GR_D3D_TransformRotationAxis(Add, F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_D3D_StackClear) { (void)result, (void)argc, (void)args, GR_D3D_TransformStackClear(); }
BUILTIN(F_D3D_StackEmpty) { (void)argc, (void)args, rvalue_set_real(result, GR_D3D_TransformStackEmpty() ? 1 : 0); }
BUILTIN(F_D3D_StackPush) { (void)argc, (void)args, rvalue_set_real(result, GR_D3D_TransformStackPush() ? 1 : 0); }
// As with the other stack operations returning a value, the outcome of the graphics call reaches
// the script as 1 or 0.
BUILTIN(F_D3D_StackPop) { (void)argc, (void)args, rvalue_set_real(result, GR_D3D_TransformStackPop() ? 1 : 0); }
BUILTIN(F_D3D_StackTop) { (void)argc, (void)args, rvalue_set_real(result, GR_D3D_TransformStackTop() ? 1 : 0); }
BUILTIN(F_D3D_StackDiscard)
{
    (void)argc, (void)args;
    rvalue_set_real(result, GR_D3D_TransformStackDiscard() ? 1 : 0);
}
// (x, y, z): the point by the world matrix.
BUILTIN(F_D3D_TransformVertex)
{
    (void)argc;
    float x = F(args, 0), y = F(args, 1), z = F(args, 2);
    // The three locals are overwritten in place, so the array built next holds the transformed
    // point and the script's own arguments stay as they were.
    GR_D3D_TransformVertex(&x, &y, &z);
    // The 3 is the number of values that follow and has to match them.
    ResultArrayFromReals(result, 3, double(x), double(y), double(z));
}

// (colour): kept as given and passed on.
BUILTIN(F_LightDefineAmbient)
{
    (void)result, (void)argc;
    const int32_t c = arg_int32(args, 0);
    // Stored unsigned, so draw_light_get_ambient returns a non-negative number: a colour given as
    // -1 reads back as 4294967295.
    g_ScriptLights.ambient = uint32_t(c);
    GR_D3D_LightDefineAmbient(c);
}

// (index, dx, dy, dz, colour): the direction normalised.
BUILTIN(F_LightDefineDirection)
{
    (void)result, (void)argc;
    int i;
    // A bad index leaves before anything is stored, so neither the copy nor the device changes.
    if (!LightIndex(args, &i))
        return;
    const float dx = F(args, 1), dy = F(args, 2), dz = F(args, 3);
    // Multiplying by the reciprocal length gives a unit vector: for (3, 0, 4) the factor is about
    // 0.2 and the result about (0.6, 0, 0.8).
    const float r = Matrix_RcpSqrt(dx * dx + dy * dy + dz * dz);
    const float nx = dx * r, ny = dy * r, nz = dz * r;
    const int32_t colour = arg_int32(args, 4);
    // Type 0 marks a directional light and 1 a point light. It decides how the four stored values
    // are to be read.
    g_ScriptLights.type[i] = 0;
    float* v = g_ScriptLights.vector[i];
    // The copy keeps the direction negated, while the device call below gets it as it is. For
    // (0.6, 0, 0.8) the copy holds (-0.6, 0, -0.8, 1), and this negated vector is what
    // draw_light_get returns.
    v[0] = -nx, v[1] = -ny, v[2] = -nz, v[3] = 1.0f;
    StoreColour(i, colour);
    // The top byte is forced to 255 for the device, in line with the 1.0 that StoreColour keeps;
    // 0x0000FF goes out as 0xFF0000FF.
    GR_D3D_LightDefineDirection(i, int32_t(uint32_t(colour) | 0xFF000000u), nx, ny, nz);
}

// (index, x, y, z, range, colour).
BUILTIN(F_LightDefinePoint)
{
    (void)result, (void)argc;
    int i;
    if (!LightIndex(args, &i))
        return;
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3), range = F(args, 4);
    const int32_t colour = arg_int32(args, 5);
    g_ScriptLights.type[i] = 1;
    float* v = g_ScriptLights.vector[i];
    // A point light stores its position unchanged and its range in the fourth place, where a
    // directional light has 1.
    v[0] = x, v[1] = y, v[2] = z, v[3] = range;
    StoreColour(i, colour);
    GR_D3D_LightDefinePoint(i, int32_t(uint32_t(colour) | 0xFF000000u), x, y, z, range);
}

// (index, on).
BUILTIN(F_LightEnable)
{
    (void)result, (void)argc;
    int i;
    if (!LightIndex(args, &i))
        return;
    const bool on = arg_bool(args, 1);
    // Kept as a float, 1 or 0. Defining a light does not touch this, so a light has to be enabled
    // separately.
    g_ScriptLights.enabled[i] = on ? 1.0f : 0.0f;
    GR_D3D_LightEnable(i, on);
}

BUILTIN(F_LightGetAmbient) { (void)argc, (void)args, rvalue_set_real(result, double(g_ScriptLights.ambient)); }

// (index): enabled, type, the vector and the colour rebuilt.
BUILTIN(F_LightGet)
{
    // This handler looks at its argument count itself, before it reads args[0]. On either error
    // below the result is left unwritten.
    if (argc != 1) {
        runtime_error("draw_light_get() - wrong number of arguments - should take light index", false);
        return;
    }
    const uint32_t i = uint32_t(arg_int32(args, 0));
    // The same unsigned test as in LightIndex, repeated so that the message can name this builtin.
    if (i > 7) {
        runtime_error("draw_light_get() - light index out of range", false);
        return;
    }
    const float* c = g_ScriptLights.colour[i];
    // The four parts are weighted by 1, 256, 65536 and 16777216, in doubles because the sum can
    // exceed a signed 32-bit integer. A defined light has 1.0 in its fourth part, so the top byte
    // comes back as 255: a light defined with colour 0 reads as 4278190080, not 0.
    const double colour = double(uint32_t(c[0] * 255.0f)) + double(uint32_t(c[1] * 255.0f)) * 256.0 +
                          double(uint32_t(c[2] * 255.0f)) * 65536.0 + double(uint32_t(c[3] * 255.0f)) * 16777216.0;
    const float* v = g_ScriptLights.vector[i];
    // Seven values in a fixed order: enabled, type, the four vector values and the colour. Scripts
    // index into this, so the order must not change.
    ResultArrayFromReals(result, 7, double(g_ScriptLights.enabled[i]), double(g_ScriptLights.type[i]), double(v[0]),
                         double(v[1]), double(v[2]), double(v[3]), colour);
}

BUILTIN(F_GetLighting) { (void)argc, (void)args, rvalue_set_real(result, g_ScriptLights.lighting ? 1 : 0); }

// Draws the pending batch.
BUILTIN(F_DrawFlush)
{
    (void)argc, (void)args;
    VertexBatch_Flush();
    rvalue_set_real(result, 0);
}

// Flushes the batch, then releases the textures' graphics-device objects (made again on use).
BUILTIN(F_DrawTextureFlush)
{
    (void)argc, (void)args;
    // Pending vertices may still need the textures, so they have to be drawn before the textures
    // are released.
    VertexBatch_Flush();
    GR_Texture_FlushAll(false);
    // The tag is added only while event tags are on, and after the flush it records.
    if (Debug_EventTagsOn())
        Debug_AddEventTag(4, "Flushed all textures");
    rvalue_set_real(result, 0);
}
}  // namespace

// -1, a live texture id or a page entry the engine handed out.
bool D3D_TextureArg(const RValue* args, int pos, int64_t* out)
{
    // Read wide enough for either a number or a pointer, since a script can hold a texture id or a
    // page entry.
    const int64_t value = arg_number_or_pointer(args, pos);
    GRTextureRef ref;
    // Resolving serves only as a test here; the reference is dropped and the caller gets the raw
    // value. On refusal the output is not written, so callers must check the result before using
    // it.
    if (!TextureValue_Resolve(value, &ref)) {
        runtime_error("Illegal texture supplied.", false);
        return false;
    }
    *out = value;
    return true;
}

// The light builtins that both sets have, under the legacy or the version-2 names.
static void RegisterLightBuiltins(bool version2)
{
    // One row ties both names to a single handler and argument count, so the two sets cannot
    // differ in behaviour.
    struct Row {
        const char* legacy;
        const char* current;
        TBuiltinFunction function;
        int32_t argc;
    };
    static const Row kRows[] = {
        {"d3d_light_define_ambient", "draw_light_define_ambient", F_LightDefineAmbient, 1},
        {"d3d_light_define_direction", "draw_light_define_direction", F_LightDefineDirection, 5},
        {"d3d_light_define_point", "draw_light_define_point", F_LightDefinePoint, 6},
        {"d3d_light_enable", "draw_light_enable", F_LightEnable, 2},
        {"d3d_set_lighting", "draw_set_lighting", F_D3D_SetLighting, 1},
    };
    // Only one of the two names in a row is registered per call, chosen by the flag.
    for (const Row& r : kRows)
        register_builtin(version2 ? r.current : r.legacy, r.function, r.argc);
}

// The legacy names, or the version-2 names, around the matrix builtins.
void Register3DBuiltins(bool version2)
{
    // Set before anything is registered, and on each call, so the mode follows the most recent
    // one.
    g_Version2Mode = version2;
    if (!version2) {
        register_builtin("d3d_start", F_D3D_Start, 0);
        register_builtin("d3d_end", F_D3D_End, 0);
        register_builtin("d3d_set_perspective", F_D3D_SetPerspective, 1);
        register_builtin("d3d_set_hidden", F_D3D_SetHidden, 1);
        register_builtin("d3d_set_depth", F_D3D_SetDepth, 1);
        register_builtin("d3d_set_shading", F_D3D_SetShading, 1);
        register_builtin("d3d_set_fog", F_D3D_SetFog, 4);
        register_builtin("d3d_set_culling", F_D3D_SetCulling, 1);
        register_builtin("d3d_set_zwriteenable", F_D3D_SetZWriteEnable, 1);
        register_builtin("d3d_primitive_begin", F_D3D_PrimitiveBegin, 1);
        register_builtin("d3d_primitive_begin_texture", F_D3D_PrimitiveBeginTexture, 2);
        register_builtin("d3d_primitive_end", F_D3D_PrimitiveEnd, 0);
        register_builtin("d3d_vertex", F_D3D_Vertex, 3);
        // Both spellings lead to the same handler, here and for the other colour variants below.
        register_builtin("d3d_vertex_color", F_D3D_VertexColour, 5);
        register_builtin("d3d_vertex_colour", F_D3D_VertexColour, 5);
        register_builtin("d3d_vertex_texture", F_D3D_VertexTexture, 5);
        register_builtin("d3d_vertex_texture_color", F_D3D_VertexTextureColour, 7);
        register_builtin("d3d_vertex_texture_colour", F_D3D_VertexTextureColour, 7);
        register_builtin("d3d_vertex_normal", F_D3D_VertexNormal, 6);
        register_builtin("d3d_vertex_normal_color", F_D3D_VertexNormalColour, 8);
        register_builtin("d3d_vertex_normal_colour", F_D3D_VertexNormalColour, 8);
        register_builtin("d3d_vertex_normal_texture", F_D3D_VertexNormalTexture, 8);
        register_builtin("d3d_vertex_normal_texture_color", F_D3D_VertexNormalTextureColour, 10);
        register_builtin("d3d_vertex_normal_texture_colour", F_D3D_VertexNormalTextureColour, 10);
        // The template number picks the shape, so it must agree with the switch in F_D3D_Shape,
        // and the count with what that branch reads: 9 for block, wall and floor, 10 for the
        // ellipsoid, 11 for cylinder and cone.
        register_builtin("d3d_draw_block", F_D3D_Shape<0>, 9);
        register_builtin("d3d_draw_cylinder", F_D3D_Shape<1>, 11);
        register_builtin("d3d_draw_cone", F_D3D_Shape<2>, 11);
        register_builtin("d3d_draw_ellipsoid", F_D3D_Shape<3>, 10);
        register_builtin("d3d_draw_wall", F_D3D_Shape<4>, 9);
        register_builtin("d3d_draw_floor", F_D3D_Shape<5>, 9);
        register_builtin("d3d_set_projection", F_D3D_SetProjection, 9);
        register_builtin("d3d_set_projection_ext", F_D3D_SetProjectionExt, 13);
        register_builtin("d3d_set_projection_ortho", F_D3D_SetProjectionOrtho, 5);
        register_builtin("d3d_set_projection_perspective", F_D3D_SetProjectionPerspective, 5);
        register_builtin("d3d_transform_set_identity", F_D3D_TransformSetIdentity, 0);
        // False replaces the transform and true, further down, adds to it; the name and the
        // template value have to be changed together.
        register_builtin("d3d_transform_set_translation", F_Translation<false>, 3);
        register_builtin("d3d_transform_set_scaling", F_Scaling<false>, 3);
        register_builtin("d3d_transform_set_rotation_x", F_RotationX<false>, 1);
        register_builtin("d3d_transform_set_rotation_y", F_RotationY<false>, 1);
        register_builtin("d3d_transform_set_rotation_z", F_RotationZ<false>, 1);
        register_builtin("d3d_transform_set_rotation_axis", F_RotationAxis<false>, 4);
        register_builtin("d3d_transform_add_translation", F_Translation<true>, 3);
        register_builtin("d3d_transform_add_scaling", F_Scaling<true>, 3);
        register_builtin("d3d_transform_add_rotation_x", F_RotationX<true>, 1);
        register_builtin("d3d_transform_add_rotation_y", F_RotationY<true>, 1);
        register_builtin("d3d_transform_add_rotation_z", F_RotationZ<true>, 1);
        register_builtin("d3d_transform_add_rotation_axis", F_RotationAxis<true>, 4);
        register_builtin("d3d_transform_stack_clear", F_D3D_StackClear, 0);
        register_builtin("d3d_transform_stack_empty", F_D3D_StackEmpty, 0);
        register_builtin("d3d_transform_stack_push", F_D3D_StackPush, 0);
        register_builtin("d3d_transform_stack_pop", F_D3D_StackPop, 0);
        register_builtin("d3d_transform_stack_top", F_D3D_StackTop, 0);
        register_builtin("d3d_transform_stack_discard", F_D3D_StackDiscard, 0);
        register_builtin("d3d_transform_vertex", F_D3D_TransformVertex, 3);
        RegisterModelBuiltins();
        // False selects the d3d_ names. The version-2 branch below calls the same function with
        // true, so the light handlers are bound once in either mode.
        RegisterLightBuiltins(false);
        register_builtin("Tavo_EnableAlphaBlend", F_EnableAlphaBlend, 1);
        register_builtin("draw_enable_alphablend", F_EnableAlphaBlend, 1);
    }
    // These and the two flush builtins are registered for both versions.
    RegisterMatrixBuiltins();
    register_builtin("draw_texture_flush", F_DrawTextureFlush, 0);
    register_builtin("draw_flush", F_DrawFlush, 0);
    if (version2) {
        // Version-2 registration also changes drawing state: the colour goes to 0xFFFFFF and alpha
        // to 1. Calling it later than startup would therefore override what a script has set.
        GR_SetColour(0xFFFFFF);
        GR_SetAlpha(1);
        RegisterMatrixStackBuiltins();
        RegisterLightBuiltins(true);
        register_builtin("draw_light_get_ambient", F_LightGetAmbient, 0);
        register_builtin("draw_light_get", F_LightGet, 1);
        register_builtin("draw_get_lighting", F_GetLighting, 0);
        // Puts the matrix stack in its starting state along with registering its builtins, so this
        // too affects more than the name table.
        MatrixStack_Reset();
    }
}
