// builtins/text_builtins.cpp: the text builtins (font and alignment, measuring, the draw_text
// family) and the font asset builtins (queries, font_add and the sprite fonts, replacing and
// deleting, the anti-alias and cache-texture settings), with the debug-overlay switch.
#include "builtins/text_builtins.h"

#include "assets/font.h"
#include "assets/sprite.h"
#include "assets/text.h"
#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "core/value_text.h"
#include "graphics/gpu_state.h"
#include "graphics/perf.h"

#include <cstring>
#include <string>

#define BUILTIN(name) static void name(RValue* result, QXObjectBase*, QXObjectBase*, int argc, RValue* args)

namespace {
int32_t I(RValue* a, int i) { return arg_int32(a, i); }
float F(RValue* a, int i) { return arg_float(a, i); }
uint32_t C(RValue* a, int i) { return uint32_t(arg_int32(a, i)); }

// The drawing builtins' copy of a value's text (the layout rewrites it in place): one buffer
// kept from call to call, so drawing text every frame allocates nothing once it is large
// enough. Valid until the next call.
char* DrawnText(const RValue* v)
{
    static char* s_buffer = nullptr;
    static int32_t s_capacity = 0;
    char* cursor = s_buffer;
    if (s_buffer)
        *s_buffer = '\0';
    rvalue_to_text(&cursor, &s_buffer, &s_capacity, v);
    return s_buffer;
}
// The measuring builtins' copy of a text argument.
std::string TextArg(RValue* args, int i)
{
    const char* s = arg_string(args, i);
    return s ? s : "";
}

// ---- text

BUILTIN(F_DrawSetFont) { (void)result, (void)argc, draw_set_font_native(I(args, 0)); }
BUILTIN(F_DrawSetHAlign) { (void)result, (void)argc, draw_set_halign_native(I(args, 0)); }
BUILTIN(F_DrawSetVAlign) { (void)result, (void)argc, draw_set_valign_native(I(args, 0)); }

// string_width and its _ext form.
BUILTIN(F_StringWidth)
{
    std::string t = TextArg(args, 0);
    rvalue_set_real(result, GR_Text_Width(t.data(), argc >= 3 ? I(args, 2) : -1));
}
// string_height and its _ext form.
BUILTIN(F_StringHeight)
{
    std::string t = TextArg(args, 0);
    rvalue_set_real(result, GR_Text_Height(t.data(), argc >= 3 ? I(args, 1) : -1, argc >= 3 ? I(args, 2) : -1));
}

// draw_text (x, y, text) and draw_text_ext (x, y, text, sep, width).
BUILTIN(F_DrawText)
{
    (void)result;
    char* t = DrawnText(&args[2]);
    GR_Text_Draw(t, argc >= 5 ? I(args, 3) : -1, argc >= 5 ? I(args, 4) : -1, F(args, 0), F(args, 1));
}
// draw_text_transformed (x, y, text, xs, ys, angle) and the _ext form (sep, width before the scales).
BUILTIN(F_DrawTextTransformed)
{
    (void)result;
    const int k = argc >= 8 ? 5 : 3;
    char* t = DrawnText(&args[2]);
    GR_Text_DrawTransformed(t, k == 5 ? I(args, 3) : -1, k == 5 ? I(args, 4) : -1, F(args, 0), F(args, 1),
                            F(args, k), F(args, k + 1), F(args, k + 2));
}
// draw_text_colour (x, y, text, c1..c4, alpha) and the _ext form (sep, width before the colours).
BUILTIN(F_DrawTextColour)
{
    (void)result;
    const int k = argc >= 10 ? 5 : 3;
    char* t = DrawnText(&args[2]);
    GR_Text_DrawColour(t, k == 5 ? I(args, 3) : -1, k == 5 ? I(args, 4) : -1, C(args, k), C(args, k + 1),
                       C(args, k + 2), C(args, k + 3), F(args, 0), F(args, 1), F(args, k + 4));
}
// draw_text_transformed_colour (x, y, text, xs, ys, angle, c1..c4, alpha) and the _ext form.
BUILTIN(F_DrawTextTransformedColour)
{
    (void)result;
    const int k = argc >= 13 ? 5 : 3;
    char* t = DrawnText(&args[2]);
    GR_Text_DrawTransformedColour(t, k == 5 ? I(args, 3) : -1, k == 5 ? I(args, 4) : -1, C(args, k + 3),
                                  C(args, k + 4), C(args, k + 5), C(args, k + 6), F(args, 0), F(args, 1), F(args, k),
                                  F(args, k + 1), F(args, k + 2), F(args, k + 7));
}

// show_debug_overlay (enable): the timing bar and fps line.
BUILTIN(F_ShowDebugOverlay)
{
    (void)result, (void)argc;
    if (arg_bool(args, 0))
        g_PerfOverlayFlags |= kPerfTiming;
    else
        g_PerfOverlayFlags &= ~uint32_t(kPerfTiming);
}

// draw_enable_alphablend (value): render state 12.
BUILTIN(F_EnableAlphaBlend) { (void)result, (void)argc, GPUState_SetState(kRSBlendEnable, I(args, 0)); }

// ---- fonts

CFontCL* FontArg(RValue* args) { return Font_Exists(I(args, 0)) ? Font_Get(I(args, 0)) : nullptr; }

BUILTIN(F_FontExists) { (void)argc, rvalue_set_real(result, Font_Exists(I(args, 0)) ? 1 : 0); }
BUILTIN(F_FontGetName) { (void)argc, RValue_SetString(result, Font_GetName(I(args, 0))); }
BUILTIN(F_FontGetFontname)
{
    (void)argc;
    const CFontCL* f = FontArg(args);
    RValue_SetString(result, f && f->name ? f->name : "");
}
BUILTIN(F_FontGetSize) { (void)argc, rvalue_set_real(result, FontArg(args) ? FontArg(args)->size : 0); }
BUILTIN(F_FontGetBold) { (void)argc, rvalue_set_real(result, FontArg(args) && FontArg(args)->bold ? 1 : 0); }
BUILTIN(F_FontGetItalic) { (void)argc, rvalue_set_real(result, FontArg(args) && FontArg(args)->italic ? 1 : 0); }
BUILTIN(F_FontGetFirst) { (void)argc, rvalue_set_real(result, FontArg(args) ? FontArg(args)->first : -1); }
BUILTIN(F_FontGetLast) { (void)argc, rvalue_set_real(result, FontArg(args) ? FontArg(args)->last : -1); }
BUILTIN(F_FontAddEnableAA) { (void)result, (void)argc, g_FontAddAntiAlias = arg_bool(args, 0); }
BUILTIN(F_FontAddGetEnableAA) { (void)args, (void)argc, rvalue_set_real(result, g_FontAddAntiAlias ? 1 : 0); }
BUILTIN(F_FontSetDynamicTextureSize) { (void)result, (void)argc, g_FontDynamicTextureSize = I(args, 0); }
BUILTIN(F_FontGetDynamicTextureSize) { (void)args, (void)argc, rvalue_set_real(result, g_FontDynamicTextureSize); }

// font_add (name, size, bold, italic, first, last).
BUILTIN(F_FontAdd)
{
    (void)argc;
    const std::string name = TextArg(args, 0);
    rvalue_set_real(result, Font_Add(name.c_str(), I(args, 1), arg_bool(args, 2), arg_bool(args, 3), I(args, 4),
                                     I(args, 5)));
}
// font_add_sprite (spr, first, prop, sep) and the _ext form (string_map for first).
void AddSprite(RValue* result, RValue* args, bool ext)
{
    if (!Sprite_Exists(I(args, 0))) {
        runtime_error("Trying to create font from non-existing sprite.", false);
        rvalue_set_real(result, -1);
        return;
    }
    if (ext) {
        const std::string map = TextArg(args, 1);
        rvalue_set_real(result, Font_AddSpriteExt(I(args, 0), map.c_str(), arg_bool(args, 2), I(args, 3)));
    } else {
        rvalue_set_real(result, Font_AddSprite(I(args, 0), I(args, 1), arg_bool(args, 2), I(args, 3)));
    }
}
BUILTIN(F_FontAddSprite) { (void)argc, AddSprite(result, args, false); }
BUILTIN(F_FontAddSpriteExt) { (void)argc, AddSprite(result, args, true); }
// font_replace_sprite (ind, spr, first, prop, sep) and the _ext form (string_map for first).
void ReplaceSprite(RValue* result, RValue* args, bool ext)
{
    if (!Font_Exists(I(args, 0)))
        runtime_error("Trying to replace non-existing font.", false);
    if (!Sprite_Exists(I(args, 1))) {
        runtime_error("Trying to replace font from non-existing sprite.", false);
        rvalue_set_real(result, 0);
        return;
    }
    bool ok;
    if (ext) {
        const std::string map = TextArg(args, 2);
        ok = Font_ReplaceSpriteExt(I(args, 0), I(args, 1), map.c_str(), arg_bool(args, 3), I(args, 4));
    } else {
        ok = Font_ReplaceSprite(I(args, 0), I(args, 1), I(args, 2), arg_bool(args, 3), I(args, 4));
    }
    rvalue_set_real(result, ok ? 1 : 0);
}
BUILTIN(F_FontReplaceSprite) { (void)argc, ReplaceSprite(result, args, false); }
BUILTIN(F_FontReplaceSpriteExt) { (void)argc, ReplaceSprite(result, args, true); }
// font_delete (ind).
BUILTIN(F_FontDelete)
{
    (void)argc;
    if (!Font_Exists(I(args, 0))) {
        runtime_error("Trying to delete non-existing font.", false);
        rvalue_set_real(result, 0);
        return;
    }
    rvalue_set_real(result, Font_Delete(I(args, 0)) ? 1 : 0);
}
// font_set_cache_size (font, max): no effect.
BUILTIN(F_FontSetCacheSize) { (void)args, (void)argc, rvalue_set_real(result, 0); }
}  // namespace

void RegisterTextBuiltins()
{
    register_builtin("draw_set_font", F_DrawSetFont, 1);
    register_builtin("draw_set_halign", F_DrawSetHAlign, 1);
    register_builtin("draw_set_valign", F_DrawSetVAlign, 1);
    register_builtin("string_width", F_StringWidth, 1);
    register_builtin("string_height", F_StringHeight, 1);
    register_builtin("string_width_ext", F_StringWidth, 3);
    register_builtin("string_height_ext", F_StringHeight, 3);
    register_builtin("draw_text", F_DrawText, 3);
    register_builtin("draw_text_ext", F_DrawText, 5);
    register_builtin("draw_text_transformed", F_DrawTextTransformed, 6);
    register_builtin("draw_text_ext_transformed", F_DrawTextTransformed, 8);
    for (const char* name : {"draw_text_colour", "draw_text_color"})
        register_builtin(name, F_DrawTextColour, 8);
    for (const char* name : {"draw_text_ext_colour", "draw_text_ext_color"})
        register_builtin(name, F_DrawTextColour, 10);
    for (const char* name : {"draw_text_transformed_colour", "draw_text_transformed_color"})
        register_builtin(name, F_DrawTextTransformedColour, 11);
    for (const char* name : {"draw_text_ext_transformed_colour", "draw_text_ext_transformed_color"})
        register_builtin(name, F_DrawTextTransformedColour, 13);
    register_builtin("show_debug_overlay", F_ShowDebugOverlay, 1);
    for (const char* name : {"Tavo_EnableAlphaBlend", "draw_enable_alphablend"})
        register_builtin(name, F_EnableAlphaBlend, 1);
}

void RegisterFontBuiltins()
{
    register_builtin("font_exists", F_FontExists, 1);
    register_builtin("font_get_name", F_FontGetName, 1);
    register_builtin("font_name", F_FontGetName, 1);
    register_builtin("font_get_fontname", F_FontGetFontname, 1);
    register_builtin("font_get_size", F_FontGetSize, 1);
    register_builtin("font_get_bold", F_FontGetBold, 1);
    register_builtin("font_get_italic", F_FontGetItalic, 1);
    register_builtin("font_get_first", F_FontGetFirst, 1);
    register_builtin("font_get_last", F_FontGetLast, 1);
    register_builtin("font_add_enable_aa", F_FontAddEnableAA, 1);
    register_builtin("font_add_get_enable_aa", F_FontAddGetEnableAA, 0);
    register_builtin("font_set_dynamic_texture_size", F_FontSetDynamicTextureSize, 1);
    register_builtin("font_get_dynamic_texture_size", F_FontGetDynamicTextureSize, 0);
    register_builtin("font_add", F_FontAdd, 6);
    register_builtin("font_add_sprite", F_FontAddSprite, 4);
    register_builtin("font_add_sprite_ext", F_FontAddSpriteExt, 4);
    register_builtin("font_replace_sprite", F_FontReplaceSprite, 5);
    register_builtin("font_replace_sprite_ext", F_FontReplaceSpriteExt, 5);
    register_builtin("font_delete", F_FontDelete, 1);
    register_builtin("font_set_cache_size", F_FontSetCacheSize, 2);
}

// The typed entries of the font and alignment setters.
void draw_set_font_native(int32_t font) { GR_Text_SetFont(font); }
void draw_set_halign_native(int32_t halign) { GR_Text_SetHAlign(halign); }
void draw_set_valign_native(int32_t valign) { GR_Text_SetVAlign(valign); }
