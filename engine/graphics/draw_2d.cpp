// graphics/draw_2d.cpp: the draw colour and alpha, the circle table and the 2D primitives.
#include "graphics/draw_2d.h"
#include "graphics/batch_vertex.h"

#include "core/colour.h"
#include "graphics/draw_colour.h"
#include "graphics/graphics_device.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/vertex_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Turns 2D shapes into vertices written straight into the vertex batch, at the depth held in
// GR_Depth. The plain forms mostly pass the drawing colour on to the coloured forms, which share a
// few cores for rectangles, ellipses and rounded rectangles. Round shapes read one cosine and sine
// table, rebuilt when the precision changes. User-built primitives take another path: Begin resets
// a static buffer, the vertex calls fill it, and End copies it to the batch. The small offset
// below is added to many coordinates to move them off whole numbers.
constexpr float kOffset = 0.01f;
// Room for one user-built primitive; PrimVertex drops whatever comes after it.
constexpr int kMaxPrimitiveVertices = 1001;

using V16 = BatchVertex;
using V24 = BatchVertexUV;

// The arrays have 65 entries because 64 segments, the highest precision, need a closing entry as
// well. The count starts at 24 with the tables still zero, which BuildCircleTable recognises as
// not yet built.
struct CircleTable {
    int32_t circleN = 24;
    float cosT[65] = {};
    float sinT[65] = {};
};
CircleTable g_Draw;

// The user-built primitive.
struct Primitive {
    // Each vertex keeps the depth and colour in force when it was added, not those at the end of
    // the primitive.
    V24 vertices[kMaxPrimitiveVertices];
    int32_t count = 0;
    int32_t kind = 0;
    Texture* texture = nullptr;
    QXTPageEntry entry{};
    bool hasEntry = false;
    float pageWidth = 1, pageHeight = 1;
};
Primitive g_Prim;

// A colour with the draw alpha on top.
uint32_t WithAlpha(uint32_t colour) { return Colour_WithAlpha(colour, GR_GetAlphaByte()); }
// The draw colour word.
uint32_t DrawColour() { return GR_GetColour(); }

// Both helpers reserve untextured room that the caller fills in place, so the number of vertices
// written must match the count asked for. The sizes 16 and 24 are the bytes of V16 and V24 and
// must change with those types. Callers treat null as nothing to draw.
V16* Alloc16(int kind, int count) { return static_cast<V16*>(VertexBatch_Alloc(kind, nullptr, 16, count)); }
V24* Alloc24(int kind, int count) { return static_cast<V24*>(VertexBatch_Alloc(kind, nullptr, 24, count)); }

// 0.01 more when the edge is a whole number.
float NudgeWhole(float v) { return std::floor(v) == v ? v + kOffset : v; }

// Rebuilds the circle tables for n segments.
void BuildCircleTable(int32_t n)
{
    // A built table has the cosine of 0, which is 1, in its first entry, so a 0 there means the
    // tables were never filled even though the count matches.
    if (n == g_Draw.circleN && g_Draw.cosT[0] != 0)
        return;
    g_Draw.circleN = n;
    // The loop includes n, so that shapes can read entry i + 1 of the last segment without
    // wrapping the index.
    for (int32_t i = 0; i <= n; ++i) {
        const float a = float(i) * 2.0f * 3.1415927f / float(n);
        g_Draw.cosT[i] = std::cos(a);
        g_Draw.sinT[i] = std::sin(a);
    }
}

// The coloured rectangle geometry (filled fan or outline strip) of five vertices.
void RectColour(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool outline, float x1, float y1, float x2,
                float y2)
{
    // A fill reaches one pixel past x2 and y2, while an outline stays on the given edges: x1 2 and
    // x2 10 give 2 to 11.01 filled and 2.01 to 10.01 outlined.
    const float a = outline ? x1 + kOffset : x1, c = outline ? x2 + kOffset : x2 + 1;
    const float b = outline ? y1 + kOffset : y1, d = outline ? y2 + kOffset : y2 + 1;
    const float l = std::min(a, c), t = std::min(b, d);
    const float r = NudgeWhole(std::max(a, c)), bt = NudgeWhole(std::max(b, d));
    V24* v = Alloc24(outline ? 3 : 6, 5);
    if (!v)
        return;
    const float z = GR_Depth;
    v[0] = V24{l, t, z, WithAlpha(c1), 0, 0};
    v[1] = V24{r, t, z, WithAlpha(c2), 0, 0};
    v[2] = V24{r, bt, z, WithAlpha(c3), 0, 0};
    v[3] = V24{l, bt, z, WithAlpha(c4), 0, 0};
    // The repeated corner closes the outline strip. In the filled fan it only adds an empty
    // triangle.
    v[4] = v[0];
}

// The filled plain rectangle: six vertices reaching one pixel right and down.
void FilledRect(uint32_t colour, float x1, float y1, float x2, float y2)
{
    // The corners are sorted before the extra pixel is added, so they may come in either order: 2
    // and 5 span 2 to 6, four pixels. The colour is used as passed, without applying the draw
    // alpha here.
    const float l = std::min(x1, x2), r = std::max(x1, x2) + 1, t = std::min(y1, y2), b = std::max(y1, y2) + 1;
    V24* v = Alloc24(4, 6);
    if (!v)
        return;
    const float z = GR_Depth;
    const float xs[6] = {l, r, r, r, l, l}, ys[6] = {t, t, b, b, b, t};
    for (int i = 0; i < 6; ++i)
        v[i] = V24{xs[i], ys[i], z, colour, 0, 0};
}

// The shared ellipse of the circle and ellipse forms.
void EllipseCore(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2)
{
    // The absolute values let the corners come in either order, and a negative circle radius gives
    // the same circle.
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
    // Asking for the current count changes nothing once the tables exist; it fills them on first
    // use.
    BuildCircleTable(g_Draw.circleN);
    const int32_t n = g_Draw.circleN;
    const float z = GR_Depth;
    const uint32_t ce = WithAlpha(centre), ee = WithAlpha(edge);
    auto px = [&](int i) { return cx + g_Draw.cosT[i] * rx; };
    auto py = [&](int i) { return cy + g_Draw.sinT[i] * ry; };
    if (outline) {
        // An outline needs n + 1 points to return to its start, and it uses the edge colour alone.
        V16* v = Alloc16(3, n + 1);
        if (!v)
            return;
        for (int i = 0; i <= n; ++i)
            v[i] = V16{px(i), py(i), z, ee};
        return;
    }
    // The fill is a list of separate triangles, 72 vertices at 24 segments, each with its own copy
    // of the centre so that the colour blends outwards.
    V16* v = Alloc16(4, 3 * n);
    if (!v)
        return;
    for (int i = 0; i < n; ++i) {
        v[3 * i] = V16{cx, cy, z, ce};
        v[3 * i + 1] = V16{px(i), py(i), z, ee};
        v[3 * i + 2] = V16{px(i + 1), py(i + 1), z, ee};
    }
}

// The rounded rectangle of ordered, nudged corners.
void RoundRectCore(uint32_t centre, uint32_t edge, bool outline, float l, float t, float r, float b, float cornerW,
                   float cornerH)
{
    const float W = std::fabs(r - l), H = std::fabs(b - t);
    // The corner sizes are full widths and heights of the corner ellipse, limited to the
    // rectangle. At the limit dw and dh become 0 and the shape is a plain ellipse.
    const float cw = std::min(cornerW, W), ch = std::min(cornerH, H);
    const float sx = l + r, sy = t + b, dw = W - cw, dh = H - ch;
    BuildCircleTable(g_Draw.circleN);
    // The quarter indices are exact because the precision is a multiple of 4.
    const int32_t n = g_Draw.circleN, q = n / 4, h = n / 2, q3 = 3 * n / 4;
    // One centre, four arcs of n / 4 + 1 points and one closing point make n + 6: with 24
    // segments, 1 + 28 + 1 = 30.
    V24* v = Alloc24(outline ? 3 : 6, n + 6);
    if (!v)
        return;
    const float z = GR_Depth;
    const uint32_t ee = WithAlpha(edge);
    int k = 0;
    v[k++] = V24{sx / 2, sy / 2, z, WithAlpha(centre), 0, 0};
    // Everything is summed at double size and halved once. For l 0, r 100 and a corner width of
    // 20, sx is 100 and dw is 80, so the right corners are centred at x 90 and reach x 100 where
    // the cosine is 1.
    auto arc = [&](int from, int to, float ex, float ey) {
        for (int i = from; i <= to; ++i)
            v[k++] = V24{(sx + ex + g_Draw.cosT[i] * cw) / 2, (sy + ey + g_Draw.sinT[i] * ch) / 2, z, ee, 0, 0};
    };
    // With y growing downwards the arcs run bottom right, bottom left, top left, top right.
    // Neighbouring arcs use the same table entry at their joint, so the step between them is a
    // straight side.
    arc(0, q, dw, dh);
    arc(q, h, -dw, dh);
    arc(h, q3, -dw, -dh);
    arc(q3, n, dw, -dh);
    v[k] = v[1];
    // An outline is a strip and must not start at the centre, so the centre is replaced by the
    // first arc point, which gives a first segment of no length.
    if (outline)
        v[0] = v[1];
}

// Stores one vertex of the user-built primitive.
void PrimVertex(float x, float y, float u, float v, uint32_t colour, bool textured)
{
    if (g_Prim.count >= kMaxPrimitiveVertices)
        return;
    // Vertices added without texture coordinates keep 0, 0 unmapped, even when the primitive has a
    // page entry.
    if (textured && g_Prim.hasEntry) {
        u = (float(g_Prim.entry.x) + float(g_Prim.entry.targetWidth) * u) / g_Prim.pageWidth;
        v = (float(g_Prim.entry.y) + float(g_Prim.entry.targetHeight) * v) / g_Prim.pageHeight;
    }
    g_Prim.vertices[g_Prim.count++] = V24{x, y, GR_Depth, colour, u, v};
}
}  // namespace

void GR_Draw_InitCircleTable() { BuildCircleTable(24); }

// 4..64, rounded down to a multiple of 4.
void GR_Draw_SetCirclePrecision(int32_t p)
{
    // The table size sets the upper limit and the quarter arcs of the rounded rectangle need the
    // multiple of 4. A request of 30 gives 28, and 3 gives 4.
    BuildCircleTable(p < 4 ? 4 : (p > 64 ? 64 : p & ~3));
}

int32_t GR_Draw_GetCirclePrecision() { return g_Draw.circleN; }

// Clears colour, depth and stencil of the current target.
void GR_Draw_Clear(uint32_t colour)
{
    // Shapes queued before the clear must be drawn before it, or they would appear on top of the
    // cleared target.
    VertexBatch_Flush();
    // A surface whose texture is larger than asked for: its filtering border (one more row and
    // column of the texture) is cleared with it.
    const GRDeviceState& d = g_GRDevice;
    const Surface* s = GR_Surface_Find(GR_Surface_Bound(0));
    const Texture* t = s ? GR_Texture_GetTexture(s->texture) : nullptr;
    // The wider clear applies only while the viewport covers exactly the whole surface; with a
    // smaller or moved viewport the plain clear below keeps to that area.
    if (t && d.appliedX == 0 && d.appliedY == 0 && d.appliedW == s->width && d.appliedH == s->height &&
        (t->width != s->width || t->height != s->height)) {
        // A 100 x 60 surface in a 128 x 64 texture is cleared as 101 x 61. The minimum keeps the
        // viewport inside a texture that is larger in one direction only, and the surface's own
        // viewport is put back afterwards.
        GR_D3D_ApplyViewPort(0, 0, std::min(s->width + 1, t->width), std::min(s->height + 1, t->height));
        GR_Clear(colour, 0, 3, 1.0f);
        GR_D3D_ApplyViewPort(0, 0, s->width, s->height);
        return;
    }
    GR_Clear(colour, 0, 3, 1.0f);
}

// The alpha byte is combined by OR, so the colour must come with its top byte empty: 0x0000FF with
// alpha byte 0x80 gives 0x800000FF.
void GR_Draw_ClearAlpha(uint32_t colour, float alpha) { GR_Draw_Clear(colour | Colour_AlphaToByte(alpha) << 24); }

// A strip of the points as they stand; a strip longer than the batch takes goes in pieces that
// share their end points.
void GR_Draw_LineStrip(const float* points, int32_t count)
{
    const uint32_t c = WithAlpha(DrawColour());
    const int32_t most = VertexBatch_MaxVertices();
    // Stepping by one less than the limit repeats the last point of a piece as the first of the
    // next. With a limit of 100, 250 points go as pieces of 100, 100 and 52 starting at 0, 99 and
    // 198.
    for (int32_t start = 0; start < count; start += most - 1) {
        const int32_t n = std::min(most, count - start);
        V16* v = Alloc16(3, n);
        if (!v)
            return;
        for (int32_t i = 0; i < n; ++i)
            v[i] = V16{points[2 * (start + i)], points[2 * (start + i) + 1], GR_Depth, c};
        // Without this check a strip that exactly fills its last piece would be followed by a
        // piece holding just the shared end point.
        if (start + n >= count)
            return;
    }
}

void GR_Draw_Point(float x, float y) { GR_Draw_PointColour(DrawColour(), x, y); }

void GR_Draw_PointColour(uint32_t colour, float x, float y)
{
    if (V16* v = Alloc16(1, 1))
        v[0] = V16{x + kOffset, y + kOffset, GR_Depth, WithAlpha(colour)};
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) { GR_Draw_LineColour(DrawColour(), DrawColour(), x1, y1, x2, y2); }

void GR_Draw_LineColour(uint32_t c1, uint32_t c2, float x1, float y1, float x2, float y2)
{
    V16* v = Alloc16(2, 2);
    if (!v)
        return;
    v[0] = V16{x1 + kOffset, y1 + kOffset, GR_Depth, WithAlpha(c1)};
    v[1] = V16{x2 + kOffset, y2 + kOffset, GR_Depth, WithAlpha(c2)};
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width)
{
    GR_Draw_LineWidthColour(DrawColour(), DrawColour(), x1, y1, x2, y2, width);
}

// A quad around the segment, as a fan.
void GR_Draw_LineWidthColour(uint32_t c1, uint32_t c2, float x1, float y1, float x2, float y2, float width)
{
    const float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no direction to widen, and the divisions below need a length
    // above 0.
    if (len == 0)
        return;
    // These are half the width along the perpendicular of the segment. From (0, 0) to (10, 0) with
    // width 4, px is 0 and py is 2, so the quad spans 2 units on either side of the line.
    const float h = width / 2, px = h * dy / len, py = h * dx / len, o = kOffset, z = GR_Depth;
    V16* v = Alloc16(6, 4);
    if (!v)
        return;
    const uint32_t a = WithAlpha(c1), b = WithAlpha(c2);
    v[0] = V16{x1 + o - px, y1 + o + py, z, a};
    v[1] = V16{x2 + o - px, y2 + o + py, z, b};
    v[2] = V16{x2 + o + px, y2 + o - py, z, b};
    v[3] = V16{x1 + o + px, y1 + o - py, z, a};
}

void GR_Draw_Triangle(bool outline, float x1, float y1, float x2, float y2, float x3, float y3)
{
    GR_Draw_TriangleColour(DrawColour(), DrawColour(), DrawColour(), outline, x1, y1, x2, y2, x3, y3);
}

void GR_Draw_TriangleColour(uint32_t c1, uint32_t c2, uint32_t c3, bool outline, float x1, float y1, float x2,
                            float y2, float x3, float y3)
{
    // The outline takes a fourth vertex to close its strip; the fill is a single triangle of a
    // list.
    V24* v = Alloc24(outline ? 3 : 4, outline ? 4 : 3);
    if (!v)
        return;
    const float o = kOffset, z = GR_Depth;
    v[0] = V24{x1 + o, y1 + o, z, WithAlpha(c1), 0, 0};
    v[1] = V24{x2 + o, y2 + o, z, WithAlpha(c2), 0, 0};
    v[2] = V24{x3 + o, y3 + o, z, WithAlpha(c3), 0, 0};
    if (outline)
        v[3] = v[0];
}

// The plain rectangle: filled one pixel further right and down, or an outline with its corners lit.
void GR_Draw_Rectangle(bool outline, float x1, float y1, float x2, float y2)
{
    if (!outline) {
        FilledRect(DrawColour(), x1, y1, x2, y2);
        return;
    }
    const float o = kOffset, z = GR_Depth;
    const float l = std::min(x1, x2) + o, r = std::max(x1, x2) + o, t = std::min(y1, y2) + o, b = std::max(y1, y2) + o;
    const uint32_t c = DrawColour();
    if (V24* v = Alloc24(3, 5)) {
        v[0] = V24{l, t, z, c, 0, 0};
        v[1] = V24{r, t, z, c, 0, 0};
        v[2] = V24{r, b, z, c, 0, 0};
        v[3] = V24{l, b, z, c, 0, 0};
        v[4] = v[0];
    }
    // Four separate points cover the corner pixels, which line drawing may leave out at the ends
    // of its segments.
    if (V24* p = Alloc24(1, 4)) {
        p[0] = V24{l, t, z, c, 0, 0};
        p[1] = V24{r, t, z, c, 0, 0};
        p[2] = V24{r, b, z, c, 0, 0};
        p[3] = V24{l, b, z, c, 0, 0};
    }
}

void GR_Draw_RectangleColour(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool outline, float x1, float y1,
                             float x2, float y2)
{
    RectColour(c1, c2, c3, c4, outline, x1, y1, x2, y2);
}

void GR_Draw_Circle(bool outline, float x, float y, float r)
{
    EllipseCore(DrawColour(), DrawColour(), outline, x - r, y - r, x + r, y + r);
}

void GR_Draw_CircleColour(uint32_t centre, uint32_t edge, bool outline, float x, float y, float r)
{
    EllipseCore(centre, edge, outline, x - r, y - r, x + r, y + r);
}

void GR_Draw_Ellipse(bool outline, float x1, float y1, float x2, float y2)
{
    EllipseCore(DrawColour(), DrawColour(), outline, x1, y1, x2, y2);
}

void GR_Draw_EllipseColour(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2)
{
    EllipseCore(centre, edge, outline, x1, y1, x2, y2);
}

void GR_Draw_RoundRect(bool outline, float x1, float y1, float x2, float y2, float cornerW, float cornerH)
{
    GR_Draw_RoundRectColour(DrawColour(), DrawColour(), outline, x1, y1, x2, y2, cornerW, cornerH);
}

void GR_Draw_RoundRectColour(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2,
                             float cornerW, float cornerH)
{
    RoundRectCore(centre, edge, outline, std::min(x1, x2), std::min(y1, y2), NudgeWhole(std::max(x1, x2)),
                  NudgeWhole(std::max(y1, y2)), cornerW, cornerH);
}

// A shaft and a head as long as the size (or the whole arrow) and two thirds as wide.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size)
{
    const float dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    if (len == 0)
        return;
    GR_Draw_Line(x1, y1, x2, y2);
    // The vector (ax, ay) runs along the shaft with the length of the head, and (bx, by) is the
    // middle of the head's base. From (0, 0) to (30, 0) with size 9 the base is at x 21 and the
    // head reaches 3 to each side.
    const float s = std::min(size, len), ax = dx * s / len, ay = dy * s / len, bx = x2 - ax, by = y2 - ay;
    const float third = 0.33333334f, o = kOffset, z = GR_Depth;
    V24* v = Alloc24(4, 3);
    if (!v)
        return;
    const uint32_t c = DrawColour();
    v[0] = V24{bx - ay * third + o, by + ax * third + o, z, c, 0, 0};
    v[1] = V24{x2 + o, y2 + o, z, c, 0, 0};
    v[2] = V24{bx + ay * third + o, by - ax * third + o, z, c, 0, 0};
}

// Two bevel triangles and the face.
void GR_Draw_Button(bool up, float x1, float y1, float x2, float y2)
{
    // The upper left triangle takes the first shade and the lower right one the second, so
    // swapping them makes the button look pressed.
    const uint32_t light = WithAlpha(up ? 0xFFFFFFu : 0x808080u), dark = WithAlpha(up ? 0x808080u : 0xFFFFFFu);
    V24* v = Alloc24(4, 6);
    if (v) {
        const float o = kOffset, z = GR_Depth;
        v[0] = V24{x1 + o, y1 + o, z, light, 0, 0};
        v[1] = V24{x2 + o, y1 + o, z, light, 0, 0};
        v[2] = V24{x1 + o, y2 + o, z, light, 0, 0};
        v[3] = V24{x1 + o, y2 + o, z, dark, 0, 0};
        v[4] = V24{x2 + o, y1 + o, z, dark, 0, 0};
        v[5] = V24{x2 + o, y2 + o, z, dark, 0, 0};
    }
    // The face is drawn after the bevel and covers its middle, leaving a rim visible around it.
    FilledRect(DrawColour(), x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

// Back, bar shrunk by the amount in the direction, and black frames.
void GR_Draw_Healthbar(uint32_t back, uint32_t minC, uint32_t midC, uint32_t maxC, int32_t direction, bool showBack,
                       float x1, float y1, float x2, float y2, float amount, bool showBorder)
{
    if (showBack) {
        RectColour(back, back, back, back, false, x1, y1, x2, y2);
        if (showBorder)
            RectColour(0, 0, 0, 0, true, x1, y1, x2, y2);
    }
    // An amount outside 0..100 would push the bar past its box. At 0 the function stops after the
    // background, so no bar frame is drawn.
    amount = std::clamp(amount, 0.0f, 100.0f);
    if (amount == 0)
        return;
    const float f = amount / 100;
    switch (direction) {
    // Each direction moves one edge and keeps the opposite one: 1 holds the right edge, 2 the top,
    // 3 the bottom, and other values the left. Direction 1 over x 0 to 100 with amount 30 leaves
    // 70 to 100.
    case 1: x1 = x2 + (x1 - x2) * f; break;
    case 2: y2 = y1 + (y2 - y1) * f; break;
    case 3: y1 = y2 + (y1 - y2) * f; break;
    default: x2 = x1 + (x2 - x1) * f; break;
    }
    // The two halves meet at midC when the amount is 50. An amount of 75 is halfway from midC to
    // maxC, and 25 halfway from minC to midC.
    const uint32_t bar = amount > 50 ? Colour_Lerp(midC, maxC, (amount - 50) * 0.02f) : Colour_Lerp(minC, midC, amount * 0.02f);
    RectColour(bar, bar, bar, bar, false, x1, y1, x2, y2);
    if (showBorder)
        RectColour(0, 0, 0, 0, true, x1, y1, x2, y2);
}

// Starts a user-built primitive.
void GR_Draw_PrimitiveBegin(int32_t kind, Texture* texture, const QXTPageEntry* entry)
{
    g_Prim.count = 0;
    g_Prim.kind = kind;
    g_Prim.hasEntry = false;
    g_Prim.texture = texture;
    if (entry) {
        // The entry is copied, so later vertices do not depend on the caller's pointer, and its
        // own texture replaces the one passed in.
        g_Prim.entry = *entry;
        g_Prim.hasEntry = true;
        g_Prim.texture = GR_Texture_GetTexture(entry->texture);
        g_Prim.pageWidth = g_Prim.texture && g_Prim.texture->width > 0 ? float(g_Prim.texture->width) : 1.0f;
        g_Prim.pageHeight = g_Prim.texture && g_Prim.texture->height > 0 ? float(g_Prim.texture->height) : 1.0f;
    }
}

void GR_Draw_Vertex(float x, float y) { PrimVertex(x, y, 0, 0, DrawColour(), false); }

void GR_Draw_VertexColour(float x, float y, uint32_t colour, float alpha)
{
    // The alpha given here takes the place of the draw alpha for this vertex.
    PrimVertex(x, y, 0, 0, Colour_WithAlpha(colour, Colour_AlphaToByte(alpha)), false);
}

void GR_Draw_VertexTexture(float x, float y, float u, float v) { PrimVertex(x, y, u, v, DrawColour(), true); }

void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha)
{
    PrimVertex(x, y, u, v, Colour_WithAlpha(colour, Colour_AlphaToByte(alpha)), true);
}

// Queues the gathered vertices when they make at least one primitive (the count is kept).
void GR_Draw_PrimitiveEnd()
{
    // As the count is not reset, a second End without a new Begin queues the same vertices again.
    const int32_t n = g_Prim.count;
    int32_t primitives = 0;
    switch (g_Prim.kind) {
    case 1: primitives = n; break;
    case 2: primitives = n / 2; break;
    // A strip of lines uses one vertex more than it has lines, and triangle strips and fans two
    // more than they have triangles, so two vertices of kind 5 give 0 and nothing is queued.
    case 3: primitives = n - 1; break;
    case 4: primitives = n / 3; break;
    case 5:
    case 6: primitives = n - 2; break;
    default: return;
    }
    if (primitives <= 0)
        return;
    // The primitive count above only decides whether to draw; all n vertices are handed over,
    // including any left over after the last whole line or triangle.
    void* v = VertexBatch_Alloc(g_Prim.kind, g_Prim.texture, 24, n);
    if (v)
        std::memcpy(v, g_Prim.vertices, size_t(n) * sizeof(V24));
}
