// assets/text.h: text layout and drawing: the current font and alignment, the splitting of a
// UTF-8 text into lines (line breaks and word wrapping), measuring, and drawing each line's
// glyphs as quads of the vertex batch, as sprite frames for sprite fonts, or as general
// texture-page draws for the colour-gradient variants. Colours are engine colours 0xBBGGRR,
// alphas 0..1, angles in degrees; a negative separation takes the font's line height and a
// negative width turns wrapping off.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct CFontCL;

// The lines of a text: one decoded UTF-16 buffer, each line a zero-terminated run inside it.
struct TextLines {
    std::vector<uint16_t> buffer;
    std::vector<int32_t> starts;
    const uint16_t* Line(size_t i) const { return buffer.data() + starts[i]; }
    size_t Count() const { return starts.size(); }
};

// ---- State ----
void GR_Text_SetFont(int32_t index);
int32_t GR_Text_GetFontIndex();
// The current font, else the debug font (made on first need).
CFontCL* GR_Text_GetFont();
void GR_Text_SetHAlign(int32_t a);
void GR_Text_SetVAlign(int32_t a);
int32_t GR_Text_GetHAlign();
int32_t GR_Text_GetVAlign();
// Font -1, alignments 0, opaque black, alpha 1 (game restart).
void GR_Text_Reset();
// The debug font deleted, then as GR_Text_Reset (game end).
void GR_Text_End();

// ---- Layout ----
// Splits a text (rewritten in place by the legacy '#' rule) with the current font.
void GR_Text_SplitLines(char* text, int32_t width, TextLines& lines);
int32_t GR_Text_Width(char* text, int32_t width);
int32_t GR_Text_Height(char* text, int32_t separation, int32_t width);
// The number of 16-bit units before the terminating 0.
int32_t WideString_Length(const uint16_t* text);

// ---- Drawing ----
void GR_Text_Draw(char* text, int32_t separation, int32_t width, float x, float y);
void GR_Text_DrawTransformed(char* text, int32_t separation, int32_t width, float x, float y, float xscale,
                             float yscale, float angle);
void GR_Text_DrawColour(char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float x, float y, float alpha);
void GR_Text_DrawTransformedColour(char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                                   uint32_t c3, uint32_t c4, float x, float y, float xscale, float yscale, float angle,
                                   float alpha);

// ---- One line on a font (pen at x, y the line's top) ----
void CFontCL_DrawLine(CFontCL* f, const uint16_t* text, uint32_t colour, float x, float y, float alpha);
void CFontCL_DrawLineTransformed(CFontCL* f, const uint16_t* text, uint32_t colour, float x, float y, float xscale,
                                 float yscale, float angle, float alpha);
void CFontCL_DrawLineColour(CFontCL* f, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                            float x, float y, float alpha);
void CFontCL_DrawLineTransformedColour(CFontCL* f, const uint16_t* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                       uint32_t c4, float x, float y, float xscale, float yscale, float angle,
                                       float alpha);
// The vertex alpha byte: trunc(alpha x 255) clamped to 0..255.
uint32_t Text_AlphaByte(float alpha);
