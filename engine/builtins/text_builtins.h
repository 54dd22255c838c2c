// builtins/text_builtins.h: the text drawing builtins (font, alignment, measuring, draw_text
// family, the debug overlay switch) and the font asset builtins.
#pragma once

void RegisterTextBuiltins();
void RegisterFontBuiltins();
