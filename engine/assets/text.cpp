// assets/text.cpp: the text state, line splitting with word wrap, measuring, and the block
// drawing that places each line by the alignment before the font draws it.
#include "assets/text.h"

#include "assets/font.h"
#include "core/string_util.h"
#include "core/utf8.h"
#include "graphics/draw_colour.h"
#include "graphics/perf.h"

#include <cmath>

namespace {
// Keeps the current font and alignment, breaks text into lines, and measures or draws them.
// Measuring and drawing run in the same order: GR_Text_GetFont resolves the font,
// GR_Text_SplitLines fills the shared s_lines using that font's widths, and the lines are then
// measured or placed one by one. The block templates do the placing, and the function passed in
// does the actual font call. Since s_lines is one shared set, each call replaces the lines of the
// one before.
struct TextState {
    // An index rather than a pointer, looked up again at each use; -1 selects the debug font.
    int32_t font = -1;
    // 0 is left or top, 1 centred, 2 right or bottom.
    int32_t halign = 0, valign = 0;
    // Made by DebugFont and deleted in GR_Text_End.
    CFontCL* debug = nullptr;
    // The font last resolved by GR_Text_GetFont, which line splitting measures with.
    CFontCL* current = nullptr;
};
TextState s_text;
// The lines of the text being measured or drawn: one set kept from call to call, so text drawn
// every frame reuses its buffers instead of allocating them again.
TextLines s_lines;

bool IsBreak(uint16_t c) { return c == 13 || c == 10; }

// The debug font, made on first need.
CFontCL* DebugFont()
{
    if (!s_text.debug)
        s_text.debug = CFontCL_NewDebug(GR_Debug_GlyphTable(), kDebugFirstChar, kDebugLastChar, GR_Debug_FontTexture());
    return s_text.debug;
}

// Horizontal offset of a line in integer arithmetic.
int32_t LineOffset(int32_t w)
{
    return s_text.halign == 1 ? -(w / 2) : s_text.halign == 2 ? -w : 0;
}
}  // namespace

// ---- State ----

void GR_Text_SetFont(int32_t index)
{
    // An unknown index is stored as -1, so a font created later under that index is not picked up
    // by itself.
    if (!Font_Exists(index)) {
        DebugFont();
        s_text.font = -1;
        return;
    }
    s_text.font = index;
}

int32_t GR_Text_GetFontIndex() { return s_text.font; }

CFontCL* GR_Text_GetFont()
{
    // Existence is checked again here because the font may have gone since it was set.
    s_text.current = Font_Exists(s_text.font) ? Font_Get(s_text.font) : DebugFont();
    return s_text.current;
}

// Values other than 1 and 2 fall back to 0, so the layout code has just three cases to handle.
void GR_Text_SetHAlign(int32_t a) { s_text.halign = (a == 1 || a == 2) ? a : 0; }
void GR_Text_SetVAlign(int32_t a) { s_text.valign = (a == 1 || a == 2) ? a : 0; }
int32_t GR_Text_GetHAlign() { return s_text.halign; }
int32_t GR_Text_GetVAlign() { return s_text.valign; }

void GR_Text_Reset()
{
    s_text.font = -1;
    s_text.halign = s_text.valign = 0;
    GR_SetColour(0);
    GR_SetAlpha(1.0f);
}

void GR_Text_End()
{
    GR_Debug_FreeFont();
    CFontCL_Delete(s_text.debug);
    // Cleared so that the next need makes a new debug font, and current with it, as it may point
    // to the one just deleted.
    s_text.debug = nullptr;
    s_text.current = nullptr;
    GR_Text_Reset();
}

// ---- Layout ----

int32_t WideString_Length(const uint16_t* text)
{
    int32_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

// Splits by CR, LF and their two-character pairs, and, with a width, by word wrapping.
void GR_Text_SplitLines(char* text, int32_t width, TextLines& lines)
{
    // Clearing first means that null text yields no lines rather than those of the last call.
    lines.buffer.clear();
    lines.starts.clear();
    if (!text)
        return;
    const int32_t bytes = Text_HashToNewline(text);
    const char* p = text;
    // A character takes at least one byte, so the byte count is an upper limit, and with longer
    // characters the zero byte ends the loop.
    for (int32_t i = 0; i < bytes && *p; ++i)
        lines.buffer.push_back(UTF8_Decode(&p));
    const int32_t n = int32_t(lines.buffer.size());
    // The extra zero gives the last line a place to end, at b[n]. It is added before the pointer
    // is taken, since growing the buffer later could move it.
    lines.buffer.push_back(0);
    uint16_t* b = lines.buffer.data();
    CFontCL* f = s_text.current ? s_text.current : GR_Text_GetFont();
    // A negative width or 10000000 means no wrapping; a width of 0 still wraps.
    const bool wrap = !(width < 0 || width == 10000000);
    const int32_t limit = width;
    // The start after a line ending at k (a two-character break is passed over whole).
    auto next = [&](int32_t k) {
        // CR LF and LF CR count as one break, but LF LF as two, which gives an empty line between
        // them.
        return (k + 1 < n && IsBreak(b[k]) && IsBreak(b[k + 1]) && b[k] != b[k + 1]) ? k + 2 : k + 1;
    };
    auto add = [&](int32_t s, int32_t k) {
        // The next start must be found before the zero is written, because next looks at the break
        // character that the zero replaces.
        const int32_t ns = next(k);
        b[k] = 0;
        lines.starts.push_back(s);
        return ns;
    };
    int32_t s = 0;
    while (s < n) {
        if (!wrap) {
            int32_t k = s;
            while (k < n && !IsBreak(b[k]))
                ++k;
            s = add(s, k);
            continue;
        }
        // Leading spaces stay in the line but are not counted against the width.
        int32_t e = s;
        while (e < n && b[e] == 32)
            ++e;
        if (e < n && limit > 0) {
            int32_t sum = 0;
            // Adds glyphs until the width is reached, then gives back the one that went over: with
            // width 100 and glyphs of 30 the sum stops at 120, leaving 3 glyphs. A sum equal to
            // the width keeps them all.
            while (!IsBreak(b[e])) {
                sum += CFontCL_GetCharShift(f, b[e]);
                ++e;
                if (e >= n || sum >= limit)
                    break;
            }
            if (sum > limit)
                --e;
        }
        if (e < n && IsBreak(b[e])) {
            s = add(s, e);
            continue;
        }
        // Nothing fits: with no width the text ends here; a first glyph wider than the width
        // takes its whole word, as a word longer than the width does.
        if (e == s && limit <= 0)
            break;
        // Stays -1 while no place to break is found.
        int32_t k = -1;
        if (e > s) {
            // The part that fits ends at the text's end or right before a space, so no word is
            // cut. Otherwise the last space inside it is the break: "ab cd" with glyphs of 10 and
            // width 30 fits up to the c, goes back to the space and gives "ab", then "cd".
            if (e == n || b[e] == 32) {
                k = e;
            } else {
                for (int32_t i = e - 1; i > s; --i)
                    if (b[i] == 32) {
                        k = i;
                        break;
                    }
            }
        }
        if (k >= 0) {
            // Spaces before the break are dropped, so they do not widen the line for right or
            // centred alignment.
            while (k > s && b[k - 1] == 32)
                --k;
        } else {
            // No space to break at: the word is kept whole, even though it goes past the width.
            k = s;
            while (k < n && b[k] != 32 && !IsBreak(b[k]))
                ++k;
            if (k < n && IsBreak(b[k])) {
                s = add(s, k);
                continue;
            }
        }
        // Only spaces were left, so no line is added. One character is still passed over, which
        // keeps the loop moving forward.
        if (k == s)
            s = next(k);
        else
            s = add(s, k);
    }
}

// The widest line.
int32_t GR_Text_Width(char* text, int32_t width)
{
    // Fetched before the split so that wrapping and measuring use the same font.
    CFontCL* f = GR_Text_GetFont();
    TextLines& lines = s_lines;
    GR_Text_SplitLines(text, width, lines);
    int32_t w = 0;
    for (size_t i = 0; i < lines.Count(); ++i) {
        const int32_t lw = CFontCL_GetLineWidth(f, lines.Line(i));
        if (lw > w)
            w = lw;
    }
    return w;
}

// Line height plus the separation for every further line; 0 without lines.
int32_t GR_Text_Height(char* text, int32_t separation, int32_t width)
{
    CFontCL* f = GR_Text_GetFont();
    TextLines& lines = s_lines;
    GR_Text_SplitLines(text, width, lines);
    const int32_t count = int32_t(lines.Count());
    if (count == 0)
        return 0;
    // A negative separation means the font's own line height. With height 20, separation 24 and 3
    // lines the result is 20 + 2 * 24 = 68.
    const int32_t sep = separation < 0 ? f->lineHeight : separation;
    return f->lineHeight + (count - 1) * sep;
}

// ---- Drawing ----

namespace {
// The flat variants: integer placement of every line.
template <typename DrawFn>
void DrawBlock(char* text, int32_t separation, int32_t width, float x, float y, DrawFn draw)
{
    CFontCL* f = GR_Text_GetFont();
    TextLines& lines = s_lines;
    GR_Text_SplitLines(text, width, lines);
    const int32_t sep = separation < 0 ? f->lineHeight : separation;
    const int32_t count = int32_t(lines.Count());
    // The alignment counts a full separation for each line, the last included: 3 lines at 24 move
    // the block up by 72, or by 36 when centred.
    if (s_text.valign == 2)
        y -= float(sep * count);
    else if (s_text.valign == 1)
        y -= float((sep * count) / 2);
    for (size_t i = 0; i < lines.Count(); ++i) {
        const uint16_t* line = lines.Line(i);
        // An empty line draws nothing but still moves y down.
        if (*line)
            draw(f, line, x + float(LineOffset(CFontCL_GetLineWidth(f, line))), y);
        y += float(sep);
    }
}

// The transformed variants: lines stepped along the turned down direction.
template <typename DrawFn>
void DrawBlockTransformed(char* text, int32_t separation, int32_t width, float x, float y, float xs, float ys,
                          float angle, DrawFn draw)
{
    CFontCL* f = GR_Text_GetFont();
    TextLines& lines = s_lines;
    GR_Text_SplitLines(text, width, lines);
    const float r = angle * 0.017453292f, s = std::sin(r), c = std::cos(r);
    const int32_t sep = separation < 0 ? f->lineHeight : separation;
    // Room y grows downwards: at angle 0 the step is straight down, and at 90 degrees, where text
    // reads upwards, the next line lies to the right.
    const float stepX = float(sep) * ys * s, stepY = float(sep) * ys * c;
    const float count = float(lines.Count());
    float ox = x, oy = y;
    if (s_text.valign == 2) {
        ox -= count * stepX;
        oy -= count * stepY;
    } else if (s_text.valign == 1) {
        ox -= count * (0.5f * stepX);
        oy -= count * (0.5f * stepY);
    }
    for (size_t i = 0; i < lines.Count(); ++i) {
        const uint16_t* line = lines.Line(i);
        if (*line) {
            const float w = float(CFontCL_GetLineWidth(f, line));
            const float offset = s_text.halign == 1 ? w * (-0.5f * xs) : s_text.halign == 2 ? -(w * xs) : 0.0f;
            draw(f, line, ox + offset * c, oy - offset * s);
        }
        ox += stepX;
        oy += stepY;
    }
}
}  // namespace

void GR_Text_Draw(char* text, int32_t separation, int32_t width, float x, float y)
{
    GR_Perf_Push(0xFFFF00u, "Text");
    // The top byte is cut off because alpha is passed on its own.
    const uint32_t colour = GR_GetColour() & 0xFFFFFFu;
    const float alpha = GR_GetAlpha();
    DrawBlock(text, separation, width, x, y, [&](CFontCL* f, const uint16_t* line, float lx, float ly) {
        CFontCL_DrawLine(f, line, colour, lx, ly, alpha);
    });
    GR_Perf_Pop();
}

void GR_Text_DrawColour(char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float x, float y, float alpha)
{
    // Colours and alpha come from the caller; the current draw colour and alpha are not read.
    DrawBlock(text, separation, width, x, y, [&](CFontCL* f, const uint16_t* line, float lx, float ly) {
        CFontCL_DrawLineColour(f, line, c1, c2, c3, c4, lx, ly, alpha);
    });
}

void GR_Text_DrawTransformed(char* text, int32_t separation, int32_t width, float x, float y, float xs, float ys,
                             float angle)
{
    GR_Perf_Push(0xFFFF00u, "Text");
    const uint32_t colour = GR_GetColour() & 0xFFFFFFu;
    const float alpha = GR_GetAlpha();
    DrawBlockTransformed(text, separation, width, x, y, xs, ys, angle,
                         [&](CFontCL* f, const uint16_t* line, float lx, float ly) {
                             CFontCL_DrawLineTransformed(f, line, colour, lx, ly, xs, ys, angle, alpha);
                         });
    GR_Perf_Pop();
}

void GR_Text_DrawTransformedColour(char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                                   uint32_t c3, uint32_t c4, float x, float y, float xs, float ys, float angle,
                                   float alpha)
{
    DrawBlockTransformed(text, separation, width, x, y, xs, ys, angle,
                         [&](CFontCL* f, const uint16_t* line, float lx, float ly) {
                             CFontCL_DrawLineTransformedColour(f, line, c1, c2, c3, c4, lx, ly, xs, ys, angle, alpha);
                         });
}
