// graphics/d3d_prim.cpp: gathering legacy 3D vertices and the solid shapes.
#include "graphics/d3d_prim.h"

#include "graphics/draw_colour.h"
#include "graphics/gpu_state.h"
#include "graphics/graphics_recorder.h"
#include "graphics/texture.h"
#include "graphics/texture_table.h"
#include "graphics/texture_value.h"
#include "graphics/vertex_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Collects legacy 3D vertices one by one in a shared buffer, hands them on in pieces, and builds
// the solid shapes on the same path. Begin sets the kind and texture, the vertex calls all end in
// Put, Put sends a full piece through FlushPiece, and End emits the rest. Emit then chooses the
// destination: the recorder when one is set, otherwise the vertex batch. Everything works on the
// single static s_g, so primitives cannot be nested and a new one must start with Begin. The
// shapes hold a ShapeScope, which keeps texture repeat on while they draw.
struct Gather {
    int32_t kind = 0;
    int32_t textureId = -1;
    const QXTPageEntry* entry = nullptr;
    float pageWidth = 1, pageHeight = 1;
    int32_t count = 0;
    int32_t capacity = 1000;
    GRVertex36 buffer[1001];
    GraphicsRecorder* target = nullptr;
};
Gather s_g;
void (*s_observer)(int, int32_t, const GRVertex36*) = nullptr;

// Piece size of a kind (0: never drawn).
int32_t PieceSize(int32_t kind)
{
    // Three vertices make a triangle here, and 999 is the largest multiple of 3 within 1000, so no
    // triangle is split between two pieces.
    if (kind == 4)
        return 999;
    return kind >= 1 && kind <= 6 ? 1000 : 0;
}

// Hands on n gathered vertices.
void Emit(int32_t n)
{
    if (s_g.kind < 1 || s_g.kind > 6 || n <= 0)
        return;
    // The observer gets the piece before either destination does, so it also sees what goes to a
    // recorder.
    if (s_observer)
        s_observer(s_g.kind, n, s_g.buffer);
    // A recorder receives the kind and the vertices but not the texture id, and the batch gets
    // nothing while a recorder is set.
    if (s_g.target) {
        GraphicsRecorder_AddPrimitive(s_g.target, s_g.kind, n, s_g.buffer);
        return;
    }
    void* room = VertexBatch_Alloc(s_g.kind, GR_Texture_GetTexture(s_g.textureId), 36, n);
    std::memcpy(room, s_g.buffer, size_t(n) * 36);
}

// Hands on a full piece and keeps what the next one continues from.
void FlushPiece()
{
    const int32_t n = s_g.count;
    // The copies are taken first because the carried vertices are written over the start of the
    // same buffer. The index checks keep pieces of 0 or 1 vertices inside the array.
    GRVertex36 first = s_g.buffer[0], last = s_g.buffer[n > 0 ? n - 1 : 0], before = s_g.buffer[n > 1 ? n - 2 : 0];
    Emit(n);
    s_g.count = 0;
    switch (s_g.kind) {
    case 3:
        s_g.buffer[s_g.count++] = last;
        break;
    // A fan needs its centre again as well as the last rim point, otherwise the next piece would
    // turn around the wrong vertex.
    case 6:
        s_g.buffer[s_g.count++] = first;
        s_g.buffer[s_g.count++] = last;
        break;
    case 5:
        s_g.buffer[s_g.count++] = before;
        // Triangles in a strip alternate their winding. After an odd count the next triangle is an
        // odd one, so the repeated vertex adds an empty triangle that keeps the alternation in
        // step; after an even count, such as a full 1000, two vertices are enough.
        if (n % 2 == 1)
            s_g.buffer[s_g.count++] = before;
        s_g.buffer[s_g.count++] = last;
        break;
    default:
        break;
    }
}

// Writes one vertex (texture coordinates mapped into a page entry's image).
void Put(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v)
{
    // A kind outside 1 to 6 has capacity 0, so its vertices are dropped here and nothing is ever
    // gathered for it.
    if (s_g.capacity <= 0)
        return;
    // The flush waits for the vertex that no longer fits. Exactly 1000 strip vertices therefore
    // leave as one piece from End, and vertices carried into a new piece are followed by at least
    // one more.
    if (s_g.count >= s_g.capacity)
        FlushPiece();
    if (s_g.entry) {
        // Coordinates 0..1 of the entry become coordinates of the whole page: with x 64,
        // targetWidth 32 and a page 256 wide, u 0.5 gives (64 + 16) / 256 = 0.3125.
        u = (float(s_g.entry->x) + float(s_g.entry->targetWidth) * u) / s_g.pageWidth;
        v = (float(s_g.entry->y) + float(s_g.entry->targetHeight) * v) / s_g.pageHeight;
    }
    s_g.buffer[s_g.count++] = GRVertex36{x, y, z, nx, ny, nz, colour, u, v};
}

// The drawing colour, unmarked.
uint32_t DrawColour() { return GR_GetColour() & ~1u; }
// An own colour, marked.
uint32_t OwnColour(int32_t colour, float alpha) { return Colour_WithAlpha(uint32_t(colour) | 1u, Colour_AlphaToByte(alpha)); }

// A shape's frame: flush and repeat on; then flush and the repeat flag back.
struct ShapeScope {
    bool repeat;
    ShapeScope() : repeat(GR_Texture_GetRepeat())
    {
        // Vertices already queued must go out under the old repeat setting, so the flush comes
        // before the change. The destructor flushes for the same reason before it restores the
        // flag, and it also runs on the early returns of the wall and floor.
        VertexBatch_Flush();
        GR_Texture_SetRepeat(true);
    }
    ~ShapeScope()
    {
        VertexBatch_Flush();
        GR_Texture_SetRepeat(repeat);
    }
};

// A shape vertex in the drawing colour.
void SV(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Put(x, y, z, nx, ny, nz, DrawColour(), u, v);
}

// Ring tables of a round shape.
struct Ring {
    int32_t steps;
    // The tables hold steps + 1 entries, 129 at the limit of 128 steps. The last entry is the full
    // turn, which closes the shape on its first point.
    float c[129], s[129];
    explicit Ring(int32_t n) : steps(std::clamp(n, 3, 128))
    {
        for (int32_t i = 0; i <= steps; i++) {
            const float a = 6.2831855f * float(i) / float(steps);
            c[i] = std::cos(a);
            s[i] = std::sin(a);
        }
    }
};

// The bottom cap of a cylinder or cone: centre, then ring points from steps down to 0.
void BottomCap(int64_t t, const Ring& r, float cx, float cy, float rx, float ry, float z1)
{
    D3DPrim_Begin(6, t);
    SV(cx, cy, z1, 0, 0, -1, 0, 0);
    // Running backwards gives this cap the opposite winding to the cylinder's top cap, which
    // matches its normal pointing down z.
    for (int32_t i = r.steps; i >= 0; i--)
        SV(cx + rx * r.c[i], cy + ry * r.s[i], z1, 0, 0, -1, 0, 0);
    D3DPrim_End();
}
}  // namespace

// Starts a primitive: a texture id, a page entry, or none.
void D3DPrim_Begin(int32_t kind, int64_t t)
{
    s_g.count = 0;
    s_g.kind = kind;
    // The texture is cleared first, so a value that does not resolve leaves the primitive with id
    // -1 and no page mapping instead of the previous primitive's.
    s_g.textureId = -1;
    s_g.entry = nullptr;
    GRTextureRef ref;
    if (TextureValue_Resolve(t, &ref)) {
        s_g.textureId = ref.id;
        if (ref.entry) {
            s_g.entry = ref.entry;
            // Put divides by the page size, so a missing or zero-sized texture counts as 1.
            s_g.pageWidth = ref.texture && ref.texture->width > 0 ? float(ref.texture->width) : 1.0f;
            s_g.pageHeight = ref.texture && ref.texture->height > 0 ? float(ref.texture->height) : 1.0f;
        }
    }
    s_g.capacity = PieceSize(kind);
}

// Variants without a colour use the drawing colour with its lowest bit cleared, and those with one
// set that bit, so a receiver can tell the two apart. Normals and texture coordinates that are not
// given are 0; with a page entry, 0, 0 lands on the entry's top left corner.
void D3DPrim_Vertex(float x, float y, float z) { Put(x, y, z, 0, 0, 0, DrawColour(), 0, 0); }
void D3DPrim_VertexColour(int32_t c, float x, float y, float z, float a) { Put(x, y, z, 0, 0, 0, OwnColour(c, a), 0, 0); }
void D3DPrim_VertexTexture(float x, float y, float z, float u, float v) { Put(x, y, z, 0, 0, 0, DrawColour(), u, v); }
void D3DPrim_VertexTextureColour(int32_t c, float x, float y, float z, float u, float v, float a)
{
    Put(x, y, z, 0, 0, 0, OwnColour(c, a), u, v);
}
void D3DPrim_VertexNormal(float x, float y, float z, float nx, float ny, float nz)
{
    Put(x, y, z, nx, ny, nz, DrawColour(), 0, 0);
}
void D3DPrim_VertexNormalColour(int32_t c, float x, float y, float z, float nx, float ny, float nz, float a)
{
    Put(x, y, z, nx, ny, nz, OwnColour(c, a), 0, 0);
}
void D3DPrim_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Put(x, y, z, nx, ny, nz, DrawColour(), u, v);
}
void D3DPrim_VertexNormalTextureColour(int32_t c, float x, float y, float z, float nx, float ny, float nz, float u,
                                       float v, float a)
{
    Put(x, y, z, nx, ny, nz, OwnColour(c, a), u, v);
}

// Hands on what was gathered.
void D3DPrim_End()
{
    // The kind and texture stay set after this, so vertices added without a new Begin gather for
    // the same kind again.
    Emit(s_g.count);
    s_g.count = 0;
}

// Six faces of two triangles each, A B C C D A.
void D3D_DrawBlock(int64_t t, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v)
{
    ShapeScope scope;
    struct Corner {
        float x, y, z;
    };
    struct Face {
        float n[3];
        Corner a, b, c, d;
        bool bIsV;  // B carries (0, v) and D (h, 0)
    };
    // With x1 < x2, y1 < y2 and z1 < z2, the corners A, B, C of each face turn so that the cross
    // product of AB and AC points along the listed normal. Keep corner order and normal together
    // when changing a face.
    const Face faces[6] = {
        {{0, 0, -1}, {x1, y1, z1}, {x1, y2, z1}, {x2, y2, z1}, {x2, y1, z1}, true},
        {{0, 0, 1}, {x1, y1, z2}, {x2, y1, z2}, {x2, y2, z2}, {x1, y2, z2}, false},
        {{0, 1, 0}, {x1, y2, z1}, {x1, y2, z2}, {x2, y2, z2}, {x2, y2, z1}, true},
        {{1, 0, 0}, {x2, y2, z1}, {x2, y2, z2}, {x2, y1, z2}, {x2, y1, z1}, true},
        {{0, -1, 0}, {x2, y1, z1}, {x2, y1, z2}, {x1, y1, z2}, {x1, y1, z1}, true},
        {{-1, 0, 0}, {x1, y1, z1}, {x1, y1, z2}, {x1, y2, z2}, {x1, y2, z1}, true},
    };
    D3DPrim_Begin(4, t);
    for (const Face& f : faces) {
        const float bu = f.bIsV ? 0 : h, bv = f.bIsV ? v : 0, du = f.bIsV ? h : 0, dv = f.bIsV ? 0 : v;
        auto P = [&](const Corner& p, float u, float w) { SV(p.x, p.y, p.z, f.n[0], f.n[1], f.n[2], u, w); };
        P(f.a, 0, 0);
        P(f.b, bu, bv);
        P(f.c, h, v);
        P(f.c, h, v);
        P(f.d, du, dv);
        P(f.a, 0, 0);
    }
    D3DPrim_End();
}

// Caps and side of a cylinder.
void D3D_DrawCylinder(int64_t t, bool closed, int32_t steps, float x1, float y1, float z1, float x2, float y2, float z2,
                      float h, float v)
{
    ShapeScope scope;
    const Ring r(steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    if (closed) {
        D3DPrim_Begin(6, t);
        SV(cx, cy, z2, 0, 0, 1, 0, v);
        for (int32_t i = 0; i <= r.steps; i++)
            SV(cx + rx * r.c[i], cy + ry * r.s[i], z2, 0, 0, 1, 0, v);
        D3DPrim_End();
    }
    D3DPrim_Begin(5, t);
    // Running to steps inclusive repeats the first ring point with u equal to h. Sharing the
    // vertices with u 0 instead would squeeze the whole texture backwards into the last segment.
    for (int32_t i = 0; i <= r.steps; i++) {
        const float px = cx + rx * r.c[i], py = cy + ry * r.s[i], u = h * float(i) / float(r.steps);
        SV(px, py, z2, r.c[i], r.s[i], 0, u, v);
        SV(px, py, z1, r.c[i], r.s[i], 0, u, 0);
    }
    D3DPrim_End();
    if (closed)
        BottomCap(t, r, cx, cy, rx, ry, z1);
}

// Side to the apex and the bottom cap.
void D3D_DrawCone(int64_t t, bool closed, int32_t steps, float x1, float y1, float z1, float x2, float y2, float z2,
                  float h, float v)
{
    ShapeScope scope;
    const Ring r(steps);
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
    D3DPrim_Begin(5, t);
    for (int32_t i = 0; i <= r.steps; i++) {
        const float u = h * float(i) / float(r.steps);
        // The apex is repeated at each step so that it can carry its own u. Every second triangle
        // of the strip is empty as a result.
        SV(cx, cy, z2, 0, 0, 1, u, v);
        SV(cx + rx * r.c[i], cy + ry * r.s[i], z1, r.c[i], r.s[i], 0, u, 0);
    }
    D3DPrim_End();
    if (closed)
        BottomCap(t, r, cx, cy, rx, ry, z1);
}

// One strip per ring of latitude.
void D3D_DrawEllipsoid(int64_t t, int32_t steps, float x1, float y1, float z1, float x2, float y2, float z2, float h,
                       float v)
{
    ShapeScope scope;
    const Ring r(steps);
    // Half as many latitude bands as steps, rounded up: 24 steps give 12 bands and 5 give 3. Band
    // k spans the angles k and k + 1, so neighbouring bands compute the same edge and meet without
    // a gap.
    const int32_t rings = (r.steps + 1) / 2;
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, cz = (z1 + z2) / 2;
    const float rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, rz = (z2 - z1) / 2;
    for (int32_t k = 0; k < rings; k++) {
        D3DPrim_Begin(5, t);
        for (int32_t i = 0; i <= r.steps; i++)
            for (int32_t j = k; j <= k + 1; j++) {
                const float p = 3.1415927f * float(j) / float(rings), sp = std::sin(p), cp = std::cos(p);
                SV(cx + rx * sp * r.c[i], cy + ry * sp * r.s[i], cz + rz * cp, sp * r.c[i], sp * r.s[i], cp,
                   h * float(i) / float(r.steps), v * float(j) / float(rings));
            }
        D3DPrim_End();
    }
}

// A vertical quad between two corners.
void D3D_DrawWall(int64_t t, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v)
{
    ShapeScope scope;
    const float dx = x2 - x1, dy = y2 - y1, l = std::sqrt(dx * dx + dy * dy);
    // Only the horizontal length counts; at 0 there is no direction to take a normal from and the
    // division below would fail.
    if (l == 0)
        return;
    const float nx = dy / l, ny = -dx / l;
    D3DPrim_Begin(6, t);
    SV(x1, y1, z1, nx, ny, 0, 0, 0);
    SV(x2, y2, z1, nx, ny, 0, h, 0);
    SV(x2, y2, z2, nx, ny, 0, h, v);
    SV(x1, y1, z2, nx, ny, 0, 0, v);
    D3DPrim_End();
}

// A quad sloping from z1 at x1 to z2 at x2.
void D3D_DrawFloor(int64_t t, float x1, float y1, float z1, float x2, float y2, float z2, float h, float v)
{
    ShapeScope scope;
    const float dx = x2 - x1, dz = z2 - z1, l = std::sqrt(dx * dx + dz * dz);
    if (l == 0)
        return;
    // The slope turned by a quarter: dx 3 and dz 4 give the normal (-0.8, 0, 0.6), and a flat
    // floor with x2 above x1 gives (0, 0, 1).
    const float nx = -dz / l, nz = dx / l;
    D3DPrim_Begin(6, t);
    SV(x1, y1, z1, nx, 0, nz, 0, 0);
    SV(x1, y2, z1, nx, 0, nz, 0, v);
    SV(x2, y2, z2, nx, 0, nz, h, v);
    SV(x2, y1, z2, nx, 0, nz, h, 0);
    D3DPrim_End();
}

// The recording target.
void D3DPrim_SetTarget(GraphicsRecorder* target) { s_g.target = target; }

// The piece observer.
void D3DPrim_SetPieceObserver(void (*observer)(int, int32_t, const GRVertex36*)) { s_observer = observer; }
