// builtins/vector_builtins.cpp: draw_shape (a display list of a vector sprite's shapes driven
// by the script, with clipping masks), draw_shape_string (draws nothing) and collision_shape.
#include "builtins/vector_builtins.h"

#include "assets/sprite.h"
#include "assets/vector_sprite.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int, RValue* args)

namespace {
// The sprite of argument 0, or null after the message.
CSprite* SpriteArg(RValue* args)
{
    CSprite* s = Sprite_Get(arg_int32(args, 0));
    if (!s)
        runtime_error("Trying to draw non-existing sprite.", false);
    return s;
}
float F(RValue* a, int i) { return arg_float(a, i); }

// draw_shape(sprite, shape, depth, clip depth, x, y, xscale, yscale, angle, colour 1, colour 2, alpha).
BUILTIN(F_DrawShape)
{
    (void)result;
    if (CSprite* s = SpriteArg(args))
        CSprite_DrawShape(s, arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), uint32_t(arg_int32(args, 9)),
                          uint32_t(arg_int32(args, 10)), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                          F(args, 11));
}
// draw_shape_string: checks the sprite; draws nothing.
BUILTIN(F_DrawShapeString)
{
    (void)result;
    SpriteArg(args);
}
// collision_shape(sprite, shape, x, y, angle, xscale, yscale, px, py): a bool.
BUILTIN(F_CollisionShape)
{
    if (CSprite* s = SpriteArg(args))
        rvalue_set_bool(result, CSprite_CollisionShape(s, arg_int32(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                        F(args, 5), F(args, 6), F(args, 7), F(args, 8)));
}
}  // namespace

// Registers the builtins.
void RegisterVectorShapeBuiltins()
{
    register_builtin("collision_shape", F_CollisionShape, 9);
    register_builtin("draw_shape", F_DrawShape, 12);
    register_builtin("draw_shape_string", F_DrawShapeString, 11);
}
