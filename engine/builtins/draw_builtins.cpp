// builtins/draw_builtins.cpp: the colour and draw-state builtins (draw colour and alpha, colour
// packing, components, HSV, blending of colours, blend modes, colour write mask, alpha test,
// clears) and the 2D primitive builtins (points, lines, rectangles, rounded
// rectangles, triangles, circles, ellipses, arrows, buttons, health bars, paths, free-form
// primitives).
#include "builtins/draw_builtins.h"

#include "builtins/path_draw.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/colour.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "graphics/draw_2d.h"
#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/texture_value.h"
#include "object/path.h"

#include <string>
#include <vector>

// Gives scripts their colour, draw-state and 2D drawing functions by unpacking script arguments
// and handing them to the graphics layer. Each builtin has the one signature this macro writes,
// ignores the calling instances, and reads its arguments by position through the short readers
// below. No state is kept here: the current colour, alpha, blend mode and the primitive being
// built live behind the GR_ calls. RegisterDrawBuiltins ties script names to the functions, and a
// few typed entries serve both the builtins and direct callers. Free-form primitives need the
// order begin, vertices, end.
#define BUILTIN(name)                                                                                       \
    static void name([[maybe_unused]] RValue* result, QXObjectBase*, QXObjectBase*, [[maybe_unused]] int argc, \
                     RValue* args)

namespace {
void SetReal(RValue* r, double v) { rvalue_set_real(r, v); }

int32_t I(RValue* a, int i) { return arg_int32(a, i); }
float F(RValue* a, int i) { return arg_float(a, i); }
bool B(RValue* a, int i) { return arg_bool(a, i); }
// Colours are read as a signed 32-bit integer and reinterpreted as unsigned, so the bit pattern is
// kept and masks and shifts work on all 32 bits.
uint32_t C(RValue* a, int i) { return uint32_t(arg_int32(a, i)); }

// ---- colour and draw state

BUILTIN(F_DrawSetColour) { GR_SetColour(C(args, 0) & 0xFFFFFFu); }
// Only the low 24 bits go in and come out, so the top byte of the stored colour word never reaches
// a script as part of the colour.
BUILTIN(F_DrawGetColour) { SetReal(result, double(GR_GetColour() & 0xFFFFFFu)); }
BUILTIN(F_DrawSetAlpha) { GR_SetAlpha(F(args, 0)); }
BUILTIN(F_DrawGetAlpha) { SetReal(result, double(GR_GetAlpha())); }
// r + g * 256 + b * 65536 in wrapping 32-bit arithmetic.
BUILTIN(F_MakeColourRGB)
{
    // Components are neither clamped nor masked, so an oversized one carries into the next: red
    // 256 gives the same number as green 1. (255, 128, 0) gives 255 + 32768 = 33023. Unsigned
    // operands keep overflow well defined.
    const uint32_t c = uint32_t(I(args, 0)) + uint32_t(I(args, 1)) * 256u + uint32_t(I(args, 2)) * 65536u;
    // The sum goes back through a signed integer, so a result with the top bit set reaches the
    // script as a negative number: (-1, 0, 0) gives -1.
    SetReal(result, double(int32_t(c)));
}
BUILTIN(F_MakeColourHSV)
{
    // Unlike the RGB form, each component is cut to its low byte first, so 300 becomes 44 and
    // nothing spills into a neighbour.
    const uint8_t hsv[3] = {uint8_t(I(args, 0)), uint8_t(I(args, 1)), uint8_t(I(args, 2))};
    SetReal(result, double(Colour_HSVToRGB(hsv)));
}
BUILTIN(F_ColourGetRed) { SetReal(result, double(colour_get_red(I(args, 0)))); }
BUILTIN(F_ColourGetGreen) { SetReal(result, double(colour_get_green(I(args, 0)))); }
BUILTIN(F_ColourGetBlue) { SetReal(result, double(colour_get_blue(I(args, 0)))); }
// The packed HSV word holds hue in its low byte, saturation in the next and value in the third;
// this getter and the two after it convert the whole colour and pick out one byte.
BUILTIN(F_ColourGetHue) { SetReal(result, double(Colour_RGBToHSV(I(args, 0)) & 255)); }
BUILTIN(F_ColourGetSaturation) { SetReal(result, double((Colour_RGBToHSV(I(args, 0)) >> 8) & 255)); }
BUILTIN(F_ColourGetValue) { SetReal(result, double((Colour_RGBToHSV(I(args, 0)) >> 16) & 255)); }
// The unsigned step makes a merged word with the top bit set a large positive number, where
// make_colour would give a negative one.
BUILTIN(F_MergeColour) { SetReal(result, double(uint32_t(Colour_Merge(I(args, 0), I(args, 1), F(args, 2))))); }
// Goes through the typed entry, so interpreted and direct calls set the blend mode by one path.
BUILTIN(F_DrawSetBlendMode) { draw_set_blend_mode_native(I(args, 0)); }
BUILTIN(F_DrawSetBlendModeExt) { GR_SetBlendModeExt(I(args, 0), I(args, 1)); }
BUILTIN(F_DrawSetColourWriteEnable) { GR_SetColourWriteEnable(B(args, 0), B(args, 1), B(args, 2), B(args, 3)); }
BUILTIN(F_DrawSetAlphaTest) { GR_SetAlphaTestEnable(B(args, 0)); }
BUILTIN(F_DrawGetAlphaTest) { SetReal(result, GR_GetAlphaTestEnable() ? 1 : 0); }
BUILTIN(F_DrawSetAlphaTestRef) { GR_SetAlphaTestRef(I(args, 0)); }
BUILTIN(F_DrawGetAlphaTestRef) { SetReal(result, double(uint32_t(GR_GetAlphaTestRef()))); }
// The top byte is forced to 255, so whatever a script leaves there is dropped: 0x0000FF clears
// with 0xFF0000FF. The alpha form below passes its colour unmasked and the alpha as a separate
// value.
BUILTIN(F_DrawClear) { GR_Draw_Clear((C(args, 0) & 0xFFFFFFu) | 0xFF000000u); }
BUILTIN(F_DrawClearAlpha) { GR_Draw_ClearAlpha(C(args, 0), F(args, 1)); }

// ---- primitives

BUILTIN(F_DrawPoint) { GR_Draw_Point(F(args, 0), F(args, 1)); }
// Scripts give coordinates first and colours after them, while the GR_ colour variants take
// colours first. The indices are therefore out of order here and in the colour functions below;
// check both orders before changing one.
BUILTIN(F_DrawPointColour) { GR_Draw_PointColour(C(args, 2), F(args, 0), F(args, 1)); }
BUILTIN(F_DrawLine) { GR_Draw_Line(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_DrawLineColour)
{
    GR_Draw_LineColour(C(args, 4), C(args, 5), F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_DrawLineWidth) { GR_Draw_LineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
BUILTIN(F_DrawLineWidthColour)
{
    GR_Draw_LineWidthColour(C(args, 5), C(args, 6), F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
BUILTIN(F_DrawRectangle) { GR_Draw_Rectangle(B(args, 4), F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_DrawRectangleColour)
{
    GR_Draw_RectangleColour(C(args, 4), C(args, 5), C(args, 6), C(args, 7), B(args, 8), F(args, 0), F(args, 1),
                            F(args, 2), F(args, 3));
}
// The two 10s fill the places where the _ext form passes its arguments 4 and 5, so the plain form
// has fixed corners.
BUILTIN(F_DrawRoundRect) { GR_Draw_RoundRect(B(args, 4), F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10); }
// The outline flag of the _ext forms: the seventh (ninth) argument above 0; absent: filled.
bool OutlineArg(RValue* args, int argc, int i) { return argc > i && arg_real(args, i) > 0; }
BUILTIN(F_DrawRoundRectExt)
{
    // The two corner arguments sit before the flag, which moves it from index 4 to index 6; in the
    // colour _ext form they also push the colours to 6 and 7 and the flag to 8.
    GR_Draw_RoundRect(OutlineArg(args, argc, 6), F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                      F(args, 5));
}
BUILTIN(F_DrawRoundRectColour)
{
    GR_Draw_RoundRectColour(C(args, 4), C(args, 5), B(args, 6), F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10,
                            10);
}
BUILTIN(F_DrawRoundRectColourExt)
{
    GR_Draw_RoundRectColour(C(args, 6), C(args, 7), OutlineArg(args, argc, 8), F(args, 0), F(args, 1), F(args, 2),
                            F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_DrawTriangle)
{
    // The flag is compared as a real number, so a small fraction such as 0.1 already counts as set
    // and a negative value does not. The colour variant below reads its flag through B instead.
    GR_Draw_Triangle(arg_real(args, 6) > 0, F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_DrawTriangleColour)
{
    GR_Draw_TriangleColour(C(args, 6), C(args, 7), C(args, 8), B(args, 9), F(args, 0), F(args, 1), F(args, 2),
                           F(args, 3), F(args, 4), F(args, 5));
}
BUILTIN(F_DrawCircle) { GR_Draw_Circle(B(args, 3), F(args, 0), F(args, 1), F(args, 2)); }
BUILTIN(F_DrawCircleColour)
{
    GR_Draw_CircleColour(C(args, 3), C(args, 4), B(args, 5), F(args, 0), F(args, 1), F(args, 2));
}
BUILTIN(F_DrawEllipse) { GR_Draw_Ellipse(B(args, 4), F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_DrawEllipseColour)
{
    GR_Draw_EllipseColour(C(args, 4), C(args, 5), B(args, 6), F(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
BUILTIN(F_DrawArrow) { GR_Draw_Arrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
BUILTIN(F_DrawButton) { GR_Draw_Button(B(args, 4), F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_DrawHealthbar)
{
    const uint32_t minC = C(args, 6), maxC = C(args, 7);
    // The script gives only the two end colours; the middle one is their half-and-half merge. The
    // casts change the type for Colour_Merge and back, not the bits.
    const uint32_t mid = uint32_t(Colour_Merge(int32_t(minC), int32_t(maxC), 0.5f));
    GR_Draw_Healthbar(C(args, 5), minC, mid, maxC, I(args, 8), B(args, 9), F(args, 0), F(args, 1), F(args, 2),
                      F(args, 3), F(args, 4), B(args, 10));
}
// draw_path (path, x, y, absolute): an absolute path is drawn where it lies.
BUILTIN(F_DrawPath)
{
    const CPath* path = Path_Get(I(args, 0));
    if (!path) {
        // An unknown path index is reported and nothing is drawn; the remaining arguments are not
        // read.
        runtime_error("Trying to drawn non-existing path.", false);
        return;
    }
    // With the flag set, x and y are ignored and zeros are passed, so a script may give anything
    // there.
    const bool absolute = B(args, 3);
    DrawPath(path, absolute, absolute ? 0 : F(args, 1), absolute ? 0 : F(args, 2));
}
BUILTIN(F_DrawSetCirclePrecision) { GR_Draw_SetCirclePrecision(I(args, 0)); }
// Both null pointers mean that the primitive has no texture.
BUILTIN(F_DrawPrimitiveBegin) { GR_Draw_PrimitiveBegin(I(args, 0), nullptr, nullptr); }
// A texture value: a texture id of the table, -1, or a page entry an asset handed out; anything
// else is refused (never taken for an address).
BUILTIN(F_DrawPrimitiveBeginTexture)
{
    GRTextureRef ref;
    if (TextureValue_Resolve(arg_number_or_pointer(args, 1), &ref)) {
        // A resolved value yields either a page entry or a bare texture. The entry takes
        // precedence, and the texture is passed only when there is none, so the two are never
        // handed over together.
        GR_Draw_PrimitiveBegin(I(args, 0), ref.entry ? nullptr : ref.texture, ref.entry);
        return;
    }
    // A refused texture still begins an untextured primitive before the error is reported, so the
    // vertex and end calls that follow in the script have a primitive to work on.
    GR_Draw_PrimitiveBegin(I(args, 0), nullptr, nullptr);
    runtime_error("Illegal texture supplied.", false);
}
BUILTIN(F_DrawPrimitiveEnd) { GR_Draw_PrimitiveEnd(); }
BUILTIN(F_DrawVertex) { GR_Draw_Vertex(F(args, 0), F(args, 1)); }
BUILTIN(F_DrawVertexColour) { GR_Draw_VertexColour(F(args, 0), F(args, 1), C(args, 2), F(args, 3)); }
BUILTIN(F_DrawVertexTexture) { GR_Draw_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
BUILTIN(F_DrawVertexTextureColour)
{
    GR_Draw_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), F(args, 5));
}

// Registers a function under both spellings ("color" and "colour") of a name.
void RegisterBoth(const char* colourName, void (*fn)(RValue*, QXObjectBase*, QXObjectBase*, int, RValue*), int argc)
{
    // Works on a copy, since the spelling is changed in place. The name must be given with
    // "colour": only the first occurrence is replaced, and a name without it is registered just
    // once.
    std::string name = colourName;
    register_builtin(name.c_str(), fn, argc);
    const size_t at = name.find("colour");
    if (at != std::string::npos) {
        name.replace(at, 6, "color");
        register_builtin(name.c_str(), fn, argc);
    }
}
}  // namespace

// The typed entries.
int32_t colour_get_red(int32_t c) { return c % 256; }
int32_t colour_get_green(int32_t c) { return (c / 256) % 256; }
int32_t colour_get_blue(int32_t c) { return (c / 65536) % 256; }
void draw_set_blend_mode_native(int32_t mode) { GR_SetBlendMode(mode); }

// The colour, draw-state and primitive builtins.
void RegisterDrawBuiltins(bool version2)
{
    // For older data the draw colour is left as it stands; registering the builtins does not reset
    // it.
    if (version2)
        GR_SetColourWord(0xFFFFFFFFu);
    RegisterBoth("draw_set_colour", F_DrawSetColour, 1);
    RegisterBoth("draw_get_colour", F_DrawGetColour, 0);
    register_builtin("draw_set_alpha", F_DrawSetAlpha, 1);
    register_builtin("draw_get_alpha", F_DrawGetAlpha, 0);
    // make_colour and make_colour_rgb are two names for one function, which with both spellings
    // makes four table entries.
    RegisterBoth("make_colour", F_MakeColourRGB, 3);
    RegisterBoth("make_colour_rgb", F_MakeColourRGB, 3);
    RegisterBoth("make_colour_hsv", F_MakeColourHSV, 3);
    RegisterBoth("colour_get_red", F_ColourGetRed, 1);
    RegisterBoth("colour_get_green", F_ColourGetGreen, 1);
    RegisterBoth("colour_get_blue", F_ColourGetBlue, 1);
    RegisterBoth("colour_get_hue", F_ColourGetHue, 1);
    RegisterBoth("colour_get_saturation", F_ColourGetSaturation, 1);
    RegisterBoth("colour_get_value", F_ColourGetValue, 1);
    RegisterBoth("merge_colour", F_MergeColour, 3);
    register_builtin("draw_set_blend_mode", F_DrawSetBlendMode, 1);
    register_builtin("draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2);
    RegisterBoth("draw_set_colour_write_enable", F_DrawSetColourWriteEnable, 4);
    register_builtin("draw_set_alpha_test", F_DrawSetAlphaTest, 1);
    register_builtin("draw_get_alpha_test", F_DrawGetAlphaTest, 0);
    register_builtin("draw_set_alpha_test_ref_value", F_DrawSetAlphaTestRef, 1);
    register_builtin("draw_get_alpha_test_ref_value", F_DrawGetAlphaTestRef, 0);
    register_builtin("draw_clear", F_DrawClear, 1);
    register_builtin("draw_clear_alpha", F_DrawClearAlpha, 2);

    register_builtin("draw_point", F_DrawPoint, 2);
    RegisterBoth("draw_point_colour", F_DrawPointColour, 3);
    register_builtin("draw_line", F_DrawLine, 4);
    RegisterBoth("draw_line_colour", F_DrawLineColour, 6);
    register_builtin("draw_line_width", F_DrawLineWidth, 5);
    RegisterBoth("draw_line_width_colour", F_DrawLineWidthColour, 7);
    register_builtin("draw_rectangle", F_DrawRectangle, 5);
    RegisterBoth("draw_rectangle_colour", F_DrawRectangleColour, 9);
    register_builtin("draw_roundrect", F_DrawRoundRect, 5);
    register_builtin("draw_roundrect_ext", F_DrawRoundRectExt, 7);
    RegisterBoth("draw_roundrect_colour", F_DrawRoundRectColour, 7);
    RegisterBoth("draw_roundrect_colour_ext", F_DrawRoundRectColourExt, 9);
    register_builtin("draw_triangle", F_DrawTriangle, 7);
    RegisterBoth("draw_triangle_colour", F_DrawTriangleColour, 10);
    register_builtin("draw_circle", F_DrawCircle, 4);
    RegisterBoth("draw_circle_colour", F_DrawCircleColour, 6);
    register_builtin("draw_ellipse", F_DrawEllipse, 5);
    RegisterBoth("draw_ellipse_colour", F_DrawEllipseColour, 7);
    register_builtin("draw_arrow", F_DrawArrow, 5);
    register_builtin("draw_button", F_DrawButton, 5);
    register_builtin("draw_healthbar", F_DrawHealthbar, 11);
    register_builtin("draw_path", F_DrawPath, 4);
    register_builtin("draw_set_circle_precision", F_DrawSetCirclePrecision, 1);
    // The begin, vertex and end names share the one primitive in the graphics layer, so begin with
    // and without a texture can be followed by the same vertex builtins.
    register_builtin("draw_primitive_begin", F_DrawPrimitiveBegin, 1);
    register_builtin("draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2);
    register_builtin("draw_primitive_end", F_DrawPrimitiveEnd, 0);
    register_builtin("draw_vertex", F_DrawVertex, 2);
    RegisterBoth("draw_vertex_colour", F_DrawVertexColour, 4);
    register_builtin("draw_vertex_texture", F_DrawVertexTexture, 4);
    RegisterBoth("draw_vertex_texture_colour", F_DrawVertexTextureColour, 6);
}
