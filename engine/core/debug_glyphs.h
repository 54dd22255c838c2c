// core/debug_glyphs.h: the debug text's own small font: a 5 x 7 one-bit bitmap for each
// printable ASCII character, from which the built-in glyph sheet is drawn.
#pragma once

inline constexpr int kDebugGlyphColumns = 5, kDebugGlyphRows = 7;

// True when texel (column, row) of character code's bitmap is set (row 0 at the top); false
// outside the bitmap and for codes without one (the blank, controls, codes above 126).
bool DebugGlyphs_Texel(int code, int column, int row);
