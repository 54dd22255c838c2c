// builtins/text_builtins.h: the text drawing builtins (font, alignment, measuring, draw_text
// family, the debug overlay switch) and the font asset builtins.
#pragma once
#include <cstdint>

// Typed entries for compiled code, doing what draw_set_font, draw_set_halign and draw_set_valign
// do: a font that is not loaded selects the debug font; an alignment outside 0..2 is 0.
void draw_set_font_native(int32_t font);
void draw_set_halign_native(int32_t halign);
void draw_set_valign_native(int32_t valign);

void RegisterTextBuiltins();
void RegisterFontBuiltins();
