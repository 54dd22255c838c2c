// builtins/sprite_draw_builtins.cpp: draw_self, the draw_sprite family and the
// draw_background family (which draws sprites in version-2 data).
#include "builtins/sprite_draw_builtins.h"

#include "assets/background.h"
#include "assets/sprite.h"
#include "assets/sprite_draw.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "graphics/draw_colour.h"
#include "object/instance.h"

#include <cmath>

// Turns script calls into sprite and background draws. A sprite builtin typically picks the frame
// with FrameArg, resolves the sprite with SpriteArg, lets KindRefused turn away unsupported kinds,
// and then passes the arguments on in the order the CSprite function expects. Background builtins
// go through BackgroundArg, which yields a sprite or a background depending on s_version2, so
// RegisterSpriteDrawBuiltins has to set that flag before they run. The native entries at the end
// pack plain numbers into script values and call the same builtins, so both ways in share one set
// of checks.
void (*g_DrawRoomSize)(int32_t* width, int32_t* height) = nullptr;
// Non-null only while F_DrawSelf is inside its draw call. It is a plain global with no locking.
CInstance* g_DrawCurrentInstance = nullptr;

#define BUILTIN(name) static void name(RValue* result, QXObjectBase* self, QXObjectBase*, int argc, RValue* args)

namespace {
// Written at registration but read on every background call, so registering again with another
// value changes how the existing background builtins resolve their index.
bool s_version2 = false;

CInstance* Inst(QXObjectBase* o) { return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr; }
float F(RValue* a, int i) { return arg_float(a, i); }
uint32_t C(RValue* a, int i) { return uint32_t(arg_int32(a, i)); }

// Argument 1 as a frame; negative: the floor of the caller's image_index.
int32_t FrameArg(RValue* args, QXObjectBase* self)
{
    const int32_t f = arg_int32(args, 1);
    if (f >= 0)
        return f;
    const CInstance* i = Inst(self);
    // floor rounds down where a bare cast would cut toward zero: 2.7 gives 2, and -0.5 gives -1
    // instead of 0. If the caller is not an instance, the negative frame is passed on unchanged.
    return i ? int32_t(std::floor(i->i_imageindex)) : f;
}

// The sprite of argument 0, or null after the message.
CSprite* SpriteArg(RValue* args)
{
    CSprite* s = Sprite_Get(arg_int32(args, 0));
    // The message does not replace the null check: callers still receive null and must skip the
    // draw.
    if (!s)
        runtime_error("Trying to draw non-existing sprite.", false);
    return s;
}

// The refusal of vector and skeleton sprites by the part, general and four-corner builtins.
bool KindRefused(const CSprite* s, const char* builtin)
{
    // True means refused, so callers draw on false. Any type that is neither bitmap nor vector
    // gets the skeleton wording.
    if (s->type == SPRITE_BITMAP)
        return false;
    std::string text = builtin;
    // The builtin's name leads the message, for example "draw_sprite_part: not supported for
    // vector sprites".
    text += s->type == SPRITE_VECTOR ? ": not supported for vector sprites" : ": not supported for skeleton based sprites";
    runtime_error(text.c_str(), false);
    return true;
}

void RoomSize(float* w, float* h)
{
    // The zeros stand when no hook is installed, so the tiled forms then get an area of 0 by 0.
    int32_t rw = 0, rh = 0;
    if (g_DrawRoomSize)
        g_DrawRoomSize(&rw, &rh);
    *w = float(rw);
    *h = float(rh);
}

// Draws the caller with its own image variables. It must not touch result or args, because
// draw_self_native passes null for both.
BUILTIN(F_DrawSelf)
{
    (void)result, (void)argc, (void)args;
    CInstance* i = Inst(self);
    if (!i)
        return;
    CSprite* s = Sprite_Get(i->i_spriteindex);
    if (!s) {
        runtime_error("Trying to draw non-existing sprite.", false);
        return;
    }
    // Set only after both early returns, so each path that sets the pointer also clears it. Left
    // set, it would make later draws of other sprites look like part of this draw_self.
    g_DrawCurrentInstance = i;
    CSprite_DrawExt(s, int32_t(std::floor(i->i_imageindex)), i->i_imageblend, i->i_x, i->i_y, i->i_imagescalex,
                    i->i_imagescaley, i->i_imageangle, i->i_imagealpha);
    g_DrawCurrentInstance = nullptr;
}
BUILTIN(F_DrawSprite)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    if (CSprite* s = SpriteArg(args))
        CSprite_Draw(s, f, F(args, 2), F(args, 3));
}
BUILTIN(F_DrawSpriteExt)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    // The script order is x, y, scales, angle, colour, alpha, but CSprite_DrawExt wants the colour
    // right after the frame, which is why argument 7 comes before argument 2.
    if (CSprite* s = SpriteArg(args))
        CSprite_DrawExt(s, f, C(args, 7), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 8));
}
BUILTIN(F_DrawSpriteStretched)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    // The plain form fills in what the _ext form takes from the script: white for the colour and
    // the current draw alpha.
    if (CSprite* s = SpriteArg(args))
        CSprite_DrawStretched(s, f, 0xFFFFFF, F(args, 2), F(args, 3), F(args, 4), F(args, 5), GR_GetAlpha());
}
BUILTIN(F_DrawSpriteStretchedExt)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    if (CSprite* s = SpriteArg(args))
        CSprite_DrawStretched(s, f, C(args, 6), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 7));
}
BUILTIN(F_DrawSpriteTiled)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    if (CSprite* s = SpriteArg(args)) {
        float w, h;
        RoomSize(&w, &h);
        // The tiled area runs from (0, 0) to the room size. The two 1s are the scales that
        // draw_sprite_tiled_ext reads from arguments 4 and 5.
        CSprite_DrawTiled(s, f, true, true, 0xFFFFFF, F(args, 2), F(args, 3), 1, 1, 0, 0, w, h, GR_GetAlpha());
    }
}
BUILTIN(F_DrawSpriteTiledExt)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    if (CSprite* s = SpriteArg(args)) {
        float w, h;
        RoomSize(&w, &h);
        CSprite_DrawTiled(s, f, true, true, C(args, 6), F(args, 2), F(args, 3), F(args, 4), F(args, 5), 0, 0, w, h,
                          F(args, 7));
    }
}
BUILTIN(F_DrawSpritePart)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    CSprite* s = SpriteArg(args);
    // The null test must stay first, since KindRefused reads the sprite's type. Arguments 2 to 7
    // are left, top, width, height, x and y; the 1s are the scales.
    if (s && !KindRefused(s, "draw_sprite_part"))
        CSprite_DrawPart(s, f, 0xFFFFFF, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), 1, 1,
                         GR_GetAlpha());
}
BUILTIN(F_DrawSpritePartExt)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    CSprite* s = SpriteArg(args);
    if (s && !KindRefused(s, "draw_sprite_part_ext"))
        CSprite_DrawPart(s, f, C(args, 10), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                         F(args, 8), F(args, 9), F(args, 11));
}
BUILTIN(F_DrawSpriteGeneral)
{
    (void)result, (void)argc;
    const int32_t f = FrameArg(args, self);
    CSprite* s = SpriteArg(args);
    // Four colours, arguments 11 to 14, are moved ahead of the geometry in 2 to 10; the alpha
    // comes last, in 15.
    if (s && !KindRefused(s, "draw_sprite_general"))
        CSprite_DrawGeneral(s, f, C(args, 11), C(args, 12), C(args, 13), C(args, 14), F(args, 2), F(args, 3),
                            F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9), F(args, 10),
                            F(args, 15));
}
BUILTIN(F_DrawSpritePos)
{
    (void)result, (void)argc, (void)self;
    // The frame is read directly and not through FrameArg, so a negative value is not replaced by
    // the caller's image_index.
    const int32_t f = arg_int32(args, 1);
    CSprite* s = SpriteArg(args);
    if (s && !KindRefused(s, "draw_sprite_pos"))
        CSprite_DrawPos(s, f, 0xFFFFFF, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                        F(args, 8), F(args, 9), F(args, 10));
}

// A background argument: the sprite of that index in version-2 data, else the background.
struct BackArg {
    // At most one of the two pointers is set. Callers test sprite first and take back as non-null
    // in the else branch, which holds only after BackgroundArg has returned true.
    CSprite* sprite = nullptr;
    CBackground* back = nullptr;
};
bool BackgroundArg(RValue* args, BackArg* out)
{
    const int32_t index = arg_int32(args, 0);
    // Only one member is written, so out must arrive with both null; a reused BackArg could keep a
    // stale pointer from an earlier lookup.
    if (s_version2)
        out->sprite = Sprite_Get(index);
    else
        out->back = Background_Get(index);
    if (out->sprite || out->back)
        return true;
    runtime_error("Trying to draw non-existing background.", false);
    return false;
}

BUILTIN(F_DrawBackground)
{
    (void)result, (void)argc, (void)self;
    BackArg b;
    if (!BackgroundArg(args, &b))
        return;
    // Background calls have no frame argument. Sprites are therefore drawn with frame 0, and
    // positions start at argument 1 where the sprite builtins start at 2.
    if (b.sprite)
        CSprite_Draw(b.sprite, 0, F(args, 1), F(args, 2));
    else
        CBackground_Draw(b.back, F(args, 1), F(args, 2));
}
BUILTIN(F_DrawBackgroundExt)
{
    (void)result, (void)argc, (void)self;
    BackArg b;
    if (!BackgroundArg(args, &b))
        return;
    if (b.sprite)
        CSprite_DrawExt(b.sprite, 0, C(args, 6), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 7));
    else
        CBackground_DrawExt(b.back, C(args, 6), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 7));
}
// Stretched: white with the draw alpha, or the given colour and alpha.
void BackgroundStretched(RValue* args, uint32_t colour, float alpha)
{
    BackArg b;
    if (!BackgroundArg(args, &b))
        return;
    if (b.sprite)
        CSprite_DrawStretched(b.sprite, 0, colour, F(args, 1), F(args, 2), F(args, 3), F(args, 4), alpha);
    else
        CBackground_DrawStretched(b.back, colour, F(args, 1), F(args, 2), F(args, 3), F(args, 4), alpha);
}
BUILTIN(F_DrawBackgroundStretched)
{
    (void)result, (void)argc, (void)self;
    BackgroundStretched(args, 0xFFFFFF, GR_GetAlpha());
}
BUILTIN(F_DrawBackgroundStretchedExt)
{
    (void)result, (void)argc, (void)self;
    // Colour and alpha are read here because their positions differ between the forms; the shared
    // helper reads only the asset, position and size in arguments 0 to 4.
    BackgroundStretched(args, C(args, 5), F(args, 6));
}
// Tiled over the room.
void BackgroundTiled(RValue* args, float xs, float ys, uint32_t colour, float alpha)
{
    BackArg b;
    if (!BackgroundArg(args, &b))
        return;
    float w, h;
    // The room size is asked for on each call, so a change of room shows in the next tiled draw.
    RoomSize(&w, &h);
    if (b.sprite)
        CSprite_DrawTiled(b.sprite, 0, true, true, colour, F(args, 1), F(args, 2), xs, ys, 0, 0, w, h, alpha);
    else
        CBackground_DrawTiled(b.back, true, true, colour, F(args, 1), F(args, 2), xs, ys, 0, 0, w, h, alpha);
}
BUILTIN(F_DrawBackgroundTiled)
{
    (void)result, (void)argc, (void)self;
    BackgroundTiled(args, 1, 1, 0xFFFFFF, GR_GetAlpha());
}
BUILTIN(F_DrawBackgroundTiledExt)
{
    (void)result, (void)argc, (void)self;
    BackgroundTiled(args, F(args, 3), F(args, 4), C(args, 5), F(args, 6));
}
// A part: (left, top, width, height, x, y) then scales, colour and alpha.
void BackgroundPart(RValue* args, float xs, float ys, uint32_t colour, float alpha)
{
    BackArg b;
    if (!BackgroundArg(args, &b))
        return;
    if (b.sprite)
        CSprite_DrawPart(b.sprite, 0, colour, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                         xs, ys, alpha);
    else
        CBackground_DrawPart(b.back, colour, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), xs,
                             ys, alpha);
}
BUILTIN(F_DrawBackgroundPart)
{
    (void)result, (void)argc, (void)self;
    BackgroundPart(args, 1, 1, 0xFFFFFF, GR_GetAlpha());
}
BUILTIN(F_DrawBackgroundPartExt)
{
    (void)result, (void)argc, (void)self;
    // Arguments 7 to 10 carry the scales, colour and alpha, one place lower than in
    // draw_sprite_part_ext because there is no frame.
    BackgroundPart(args, F(args, 7), F(args, 8), C(args, 9), F(args, 10));
}
BUILTIN(F_DrawBackgroundGeneral)
{
    (void)result, (void)argc, (void)self;
    BackArg b;
    if (!BackgroundArg(args, &b))
        return;
    // Both branches must pass the same argument positions, so that a script draws the same layout
    // whichever kind of asset the index names.
    if (b.sprite)
        CSprite_DrawGeneral(b.sprite, 0, C(args, 10), C(args, 11), C(args, 12), C(args, 13), F(args, 1), F(args, 2),
                            F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9),
                            F(args, 14));
    else
        CBackground_DrawGeneral(b.back, C(args, 10), C(args, 11), C(args, 12), C(args, 13), F(args, 1), F(args, 2),
                                F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8), F(args, 9),
                                F(args, 14));
}
}  // namespace

namespace {
// Calls a builtin with numbers as its arguments, the instance as self.
template <size_t N>
void CallWithNumbers(void (*builtin)(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*), CInstance* self,
                     const double (&numbers)[N])
{
    // N is deduced from the braced list at the call, so the array and the argc passed on always
    // agree. The result is a local that is dropped, which suits the drawing builtins used here
    // because they ignore theirs.
    RValue args[N] = {}, result = {};
    for (size_t i = 0; i < N; ++i)
        rvalue_set_real(&args[i], numbers[i]);
    // The instance is passed as both objects. It has to be a real self, since FrameArg reads its
    // image_index for a negative frame.
    builtin(&result, self, self, int(N), args);
}
}  // namespace

// The typed entries.
void draw_self_native(CInstance* self) { F_DrawSelf(nullptr, self, self, 0, nullptr); }
void draw_sprite_native(CInstance* self, double sprite, double frame, double x, double y)
{
    // With the numbers {5, -1, 10, 20}, N is 4 and the builtin draws sprite 5 at (10, 20), using
    // the instance's image_index as the frame.
    CallWithNumbers(F_DrawSprite, self, {sprite, frame, x, y});
}
void draw_sprite_ext_native(CInstance* self, double sprite, double frame, double x, double y, double xscale,
                            double yscale, double angle, double colour, double alpha)
{
    CallWithNumbers(F_DrawSpriteExt, self, {sprite, frame, x, y, xscale, yscale, angle, colour, alpha});
}
void draw_sprite_part_native(CInstance* self, double sprite, double frame, double left, double top, double width,
                             double height, double x, double y)
{
    CallWithNumbers(F_DrawSpritePart, self, {sprite, frame, left, top, width, height, x, y});
}

// The sprite and background drawing builtins.
void RegisterSpriteDrawBuiltins(bool version2)
{
    // Stored for BackgroundArg; the sprite builtins do not look at it.
    s_version2 = version2;
    // Each count below is one more than the highest index its function reads, as in
    // draw_sprite_general, which reads up to args[15] and has 16. Raise the count with any new
    // argument, because the functions never check argc.
    register_builtin("draw_self", F_DrawSelf, 0);
    register_builtin("draw_sprite", F_DrawSprite, 4);
    register_builtin("draw_sprite_ext", F_DrawSpriteExt, 9);
    register_builtin("draw_sprite_stretched", F_DrawSpriteStretched, 6);
    register_builtin("draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8);
    register_builtin("draw_sprite_tiled", F_DrawSpriteTiled, 4);
    register_builtin("draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8);
    register_builtin("draw_sprite_part", F_DrawSpritePart, 8);
    register_builtin("draw_sprite_part_ext", F_DrawSpritePartExt, 12);
    register_builtin("draw_sprite_general", F_DrawSpriteGeneral, 16);
    register_builtin("draw_sprite_pos", F_DrawSpritePos, 11);
    register_builtin("draw_background", F_DrawBackground, 3);
    register_builtin("draw_background_ext", F_DrawBackgroundExt, 8);
    register_builtin("draw_background_stretched", F_DrawBackgroundStretched, 5);
    register_builtin("draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7);
    register_builtin("draw_background_tiled", F_DrawBackgroundTiled, 3);
    register_builtin("draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7);
    register_builtin("draw_background_part", F_DrawBackgroundPart, 7);
    register_builtin("draw_background_part_ext", F_DrawBackgroundPartExt, 11);
    register_builtin("draw_background_general", F_DrawBackgroundGeneral, 15);
}
