// tests/support/mesh_check.cpp: reading vertex buffers and legacy models back into meshes,
// the checks of an expectation row, and the recording vertex device.
#include "support/mesh_check.h"

#include "graphics/model3d.h"
#include "graphics/vertex_buffer.h"
#include "graphics/vertex_builder.h"
#include "graphics/vertex_device.h"
#include "graphics/vertex_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {
// Positions compare by their float bits (negative zero as zero).
using PointKey = std::tuple<uint32_t, uint32_t, uint32_t>;

uint32_t Bits(float f)
{
    // Negative zero equals zero but has another sign bit; storing plain zero gives both the same
    // key.
    if (f == 0.0f)
        f = 0.0f;
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Keys match only on exactly equal coordinates, with no tolerance, so corners that should meet
// must have been stored with the same floats. The order of keys follows the bit patterns, not the
// numeric values, and serves only for lookup and for picking one of two directions.
PointKey Key(const MeshPoint& p) { return {Bits(p.x), Bits(p.y), Bits(p.z)}; }

// The text of a point.
std::string Text(const MeshPoint& p)
{
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// (b - a) x (c - a), in double precision.
void Normal(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c, double n[3])
{
    // Widened before subtracting, so close corners do not lose digits to float rounding.
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
}

// A triangle without area: two corners at one position, or a cross product near zero.
bool Degenerate(const MeshPoint& a, const MeshPoint& b, const MeshPoint& c)
{
    if (Key(a) == Key(b) || Key(b) == Key(c) || Key(a) == Key(c))
        return true;
    double n[3];
    Normal(a, b, c, n);
    // The length of the cross product is twice the area. This catches corners that differ but lie
    // on one line, such as (0, 0, 0), (1, 0, 0) and (2, 0, 0).
    return std::sqrt(Dot(n, n)) < 1e-9;
}

// A coordinate the scripts store: a number of at most 4 decimals, rounded to a float.
bool FourDecimals(float f)
{
    // Rounding is done in double and compared as float, because most decimals have no exact float.
    // 0.1f scales to about 1000.00001, rounds to 1000 and returns as 0.1f, so it passes; a third
    // comes back as 0.3333 and fails.
    const double r = std::round(double(f) * 10000.0) / 10000.0;
    return float(r) == f;
}

// The tolerance absorbs float rounding in the expected values. A NaN on either side compares as
// not near.
bool Near(float a, float b) { return std::fabs(double(a) - double(b)) <= 1e-4; }
bool Near(const MeshPoint& a, const MeshPoint& b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

// The stored colour word of a colour and an alpha, as the vertex builder makes it.
uint32_t ColourWord(int32_t colour, float alpha) { return VertexBuilder_Colour(uint32_t(colour), alpha); }

// Decodes count vertices of the format from bytes.
void Decode(const VertexFormat& f, const unsigned char* bytes, size_t size, int count, Mesh* mesh)
{
    // Stops at the first vertex that does not fit whole in size: with a stride of 24 and 50 bytes,
    // two vertices are read whatever count says. The loss then shows as a wrong vertex count
    // rather than a read past the end.
    for (int i = 0; i < count && size_t(i + 1) * size_t(f.stride) <= size; ++i) {
        const unsigned char* v = bytes + size_t(i) * size_t(f.stride);
        MeshVertex out;
        bool position = false;
        for (const VertexElement& e : f.elements) {
            const unsigned char* p = v + e.offset;
            // The first matching element of each usage wins; later ones, and types not handled
            // here, are passed over. A two-float position leaves z at its initial value.
            if (e.usage == kUsagePosition && !position && (e.type == kVertexFloat3 || e.type == kVertexFloat2)) {
                std::memcpy(&out.p.x, p, 4);
                std::memcpy(&out.p.y, p + 4, 4);
                if (e.type == kVertexFloat3)
                    std::memcpy(&out.p.z, p + 8, 4);
                position = true;
            } else if (e.usage == kUsageColour && !out.hasColour && e.type == kVertexColour) {
                // The word is kept packed; Mesh_Check takes the alpha from its top byte and the
                // colour from the lower 24 bits.
                std::memcpy(&out.colour, p, 4);
                out.hasColour = true;
            } else if (e.usage == kUsageTexcoord && !out.hasUV && e.type == kVertexFloat2) {
                std::memcpy(&out.u, p, 4);
                std::memcpy(&out.v, p + 4, 4);
                out.hasUV = true;
            }
        }
        mesh->vertices.push_back(out);
    }
}

// The edge counts of a mesh's triangles: directed edges by their end positions.
using EdgeKey = std::pair<PointKey, PointKey>;

// The vertices named by the triangles of the mesh: (a, b, c) with a range check.
bool InRange(const Mesh& mesh, const MeshTriangle& t)
{
    // Mesh_Check drops triangles that fail this, so the checks after it index the vertices without
    // testing again.
    const int n = int(mesh.vertices.size());
    return t.a >= 0 && t.b >= 0 && t.c >= 0 && t.a < n && t.b < n && t.c < n;
}

// The closed-surface check: each undirected edge used twice, once each way, open edges excepted.
void CheckClosed(const Mesh& mesh, const std::vector<MeshTriangle>& tris, const MeshExpect& row,
                 std::vector<std::string>& problems)
{
    // Two neighbouring triangles wound the same way run along their shared edge in opposite
    // directions, so a closed surface has each directed edge once and its reverse once. Edges are
    // matched by position, not by vertex index, because a mesh may repeat a corner for each face.
    std::map<EdgeKey, int> directed;
    // Keeps the real end points for the message, since the keys hold only float bits.
    std::map<EdgeKey, MeshEdge> shown;
    for (const MeshTriangle& t : tris) {
        const MeshPoint* c[3] = {&mesh.vertices[size_t(t.a)].p, &mesh.vertices[size_t(t.b)].p, &mesh.vertices[size_t(t.c)].p};
        // A triangle without area covers nothing, and its edges would upset the counts of the real
        // ones around it. Strips often contain such triangles as joins.
        if (Degenerate(*c[0], *c[1], *c[2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            const EdgeKey e{Key(*c[k]), Key(*c[(k + 1) % 3])};
            ++directed[e];
            shown[e] = MeshEdge{*c[k], *c[(k + 1) % 3]};
        }
    }
    // Stored both ways round, so a row may name an open edge from either end.
    std::set<std::pair<PointKey, PointKey>> excepted;
    for (const MeshEdge& e : row.openEdges) {
        excepted.insert({Key(e.a), Key(e.b)});
        excepted.insert({Key(e.b), Key(e.a)});
    }
    int reported = 0;
    for (const auto& [e, n] : directed) {
        const EdgeKey back{e.second, e.first};
        const auto other = directed.find(back);
        const int m = other == directed.end() ? 0 : other->second;
        // When both directions exist, the pair is judged from its smaller key. An edge with no
        // reverse has only this one entry and must not be skipped.
        if (e > back && other != directed.end())
            continue;  // each undirected edge once
        if (n == 1 && m == 1)
            continue;
        // An exception excuses an edge used exactly once; the same edge used twice in one
        // direction is still reported.
        if (n + m == 1 && excepted.count(e))
            continue;
        // One missing face can open many edges, so eight are spelled out and the rest are only
        // counted.
        if (reported++ < 8) {
            const MeshEdge& s = shown[e];
            std::ostringstream text;
            text << "edge " << Text(s.a) << "-" << Text(s.b);
            if (n + m == 1)
                text << " is open";
            else if (m == 0 || n == 0)
                text << " is used " << n + m << " times in one direction (a flipped triangle)";
            else
                text << " is used " << n << " times one way and " << m << " the other";
            problems.push_back(text.str());
        }
    }
    if (reported > 8)
        problems.push_back(std::to_string(reported - 8) + " more edges are not closed");
}

// The winding check: every non-degenerate triangle faces away from the centre or along a direction.
void CheckWinding(const Mesh& mesh, const std::vector<MeshTriangle>& tris, const MeshExpect& row, const MeshPoint& centre,
                  std::vector<std::string>& problems)
{
    int wrong = 0;
    std::string first;
    for (size_t i = 0; i < tris.size(); ++i) {
        // The index i in the message counts within the filtered list from Mesh_Check, not the
        // mesh's raw triangles.
        const MeshPoint& a = mesh.vertices[size_t(tris[i].a)].p;
        const MeshPoint& b = mesh.vertices[size_t(tris[i].b)].p;
        const MeshPoint& c = mesh.vertices[size_t(tris[i].c)].p;
        if (Degenerate(a, b, c))
            continue;
        double n[3];
        Normal(a, b, c, n);
        double d[3];
        // A flat mesh has no inside, so its row gives one direction for all triangles. Otherwise
        // the direction runs from the centre to the triangle's own middle, which suits shapes
        // whose faces can all be seen from that centre.
        if (row.winding == MeshWinding::Facing) {
            d[0] = row.facing.x, d[1] = row.facing.y, d[2] = row.facing.z;
        } else {
            d[0] = (double(a.x) + b.x + c.x) / 3 - centre.x;
            d[1] = (double(a.y) + b.y + c.y) / 3 - centre.y;
            d[2] = (double(a.z) + b.z + c.z) / 3 - centre.z;
        }
        // Only the sign matters, so neither vector is normalised. With the centre at the origin,
        // (0, 0, 1), (1, 0, 1), (0, 1, 1) has normal (0, 0, 1) and a product of 1; swapping two
        // corners gives -1. A triangle seen edge-on gives 0 and counts as wrong.
        if (Dot(n, d) <= 0 && wrong++ == 0)
            first = "triangle " + std::to_string(i) + " " + Text(a) + " " + Text(b) + " " + Text(c);
    }
    if (wrong)
        problems.push_back(std::to_string(wrong) + (row.winding == MeshWinding::Facing ? " triangles do not face " + Text(row.facing)
                                                                                        : " triangles face inward") +
                           ", the first: " + first);
}
}  // namespace

// Resets the mesh, finds the buffer's format and decodes its bytes into one primitive of drawKind,
// since the kind is given at drawing time and not taken from the buffer. On failure the reason is
// left in mesh->error, which Mesh_Check passes on.
bool Mesh_ReadVertexBuffer(int handle, int drawKind, Mesh* mesh)
{
    *mesh = Mesh{};
    const VertexBufferEntry* e = vertex_buffer_get(handle);
    if (!e) {
        mesh->error = "no vertex buffer " + std::to_string(handle);
        return false;
    }
    // A negative contentsFormat means none is set, so the format the buffer is being built with is
    // used.
    const int code = e->contentsFormat >= 0 ? e->contentsFormat : e->buildingFormat;
    const VertexFormat* f = VertexFormat_Find(code);
    // Decode multiplies by the stride to bound its reads, so a stride of zero or less is refused
    // here.
    if (!f || f->stride <= 0) {
        mesh->error = "vertex buffer " + std::to_string(handle) + " has no known format";
        return false;
    }
    // A frozen buffer is read from its frozen copy, an unfrozen one from the part of its data
    // written so far. If neither has bytes, the result is an empty mesh and still a success.
    if (e->frozen && e->gpu)
        Decode(*f, e->gpu->bytes, e->gpu->byteCount, e->vertexCount, mesh);
    else if (e->data)
        Decode(*f, e->data, e->writeOffset, e->vertexCount, mesh);
    // Counts the vertices really decoded, which can be fewer than the entry's vertexCount, so the
    // triangles stay within the mesh.
    mesh->primitives.push_back({drawKind, 0, int(mesh->vertices.size())});
    return true;
}

// Replays the model's command list: 0 opens a primitive, 1 closes it, and 2 to 9 each add a vertex
// to the open one. A failure midway leaves the vertices read so far in the mesh, with error set.
bool Mesh_ReadLegacyModel(int index, Mesh* mesh)
{
    *mesh = Mesh{};
    const Model3D* model = Model3D_Get(index);
    if (!model) {
        mesh->error = "no legacy model " + std::to_string(index);
        return false;
    }
    // Where the vertex commands 2 to 9 keep their texture coordinates and their colour (the
    // alpha follows it), -1 for none.
    static constexpr int kUV[8] = {-1, -1, 3, 3, -1, -1, 6, 6}, kColour[8] = {-1, 3, -1, 5, -1, 6, -1, 8};
    bool open = false;
    for (const ModelCommand& c : model->commands) {
        // The primitive starts with a count of 0 and grows with each vertex command.
        if (c.kind == 0) {
            mesh->primitives.push_back({int(c.p[0].f), int(mesh->vertices.size()), 0});  // the kind is stored as a float
            open = true;
            continue;
        }
        if (c.kind == 1) {
            open = false;
            continue;
        }
        // Also guards the table lookups below, which index by kind - 2 into eight entries.
        if (c.kind < 2 || c.kind > 9) {
            mesh->error = "legacy model " + std::to_string(index) + " holds a solid shape (command " +
                          std::to_string(c.kind) + ")";
            return false;
        }
        if (!open) {
            mesh->error = "legacy model " + std::to_string(index) + " has a vertex outside a primitive";
            return false;
        }
        MeshVertex v;
        v.p = {c.p[0].f, c.p[1].f, c.p[2].f};
        // For example, command 5 uses entry 3: texture coordinates in p[3] and p[4], colour in
        // p[5] and alpha in p[6].
        if (const int uv = kUV[c.kind - 2]; uv >= 0)
            v.u = c.p[uv].f, v.v = c.p[uv + 1].f, v.hasUV = true;
        // Packed through the vertex builder, so one palette row can check a legacy model and a
        // vertex buffer alike.
        if (const int colour = kColour[c.kind - 2]; colour >= 0)
            v.colour = ColourWord(c.p[colour].i, c.p[colour + 1].f), v.hasColour = true;
        mesh->vertices.push_back(v);
        // The open check above guarantees that there is a last primitive to count into.
        ++mesh->primitives.back().count;
    }
    return true;
}

// Turns each primitive into index triples that keep its winding. Kinds other than 4, 5 and 6 give
// no triangles.
std::vector<MeshTriangle> Mesh_Triangles(const Mesh& mesh)
{
    std::vector<MeshTriangle> tris;
    for (const MeshPrimitive& p : mesh.primitives) {
        const int f = p.first;
        // Kind 4 takes separate triples and drops an incomplete last one. Kind 5 is a strip, where
        // every second triangle swaps its first two corners to face the same way: four vertices
        // from 10 give (10, 11, 12) and (12, 11, 13). Kind 6 is a fan around the first vertex.
        if (p.kind == 4)
            for (int i = 0; i + 2 < p.count; i += 3)
                tris.push_back({f + i, f + i + 1, f + i + 2});
        else if (p.kind == 5)
            for (int i = 0; i + 2 < p.count; ++i)
                tris.push_back(i % 2 ? MeshTriangle{f + i + 1, f + i, f + i + 2} : MeshTriangle{f + i, f + i + 1, f + i + 2});
        else if (p.kind == 6)
            for (int i = 0; i + 2 < p.count; ++i)
                tris.push_back({f, f + i + 1, f + i + 2});
    }
    return tris;
}

// Gathers every mismatch instead of stopping at the first, so one run shows all that differs.
// Negative counts, an absent bounds and an empty palette in the row mean that the item is not
// checked.
std::vector<std::string> Mesh_Check(const Mesh& mesh, const MeshExpect& row)
{
    std::vector<std::string> problems;
    // After a failed read the contents mean nothing, so the read error is the only problem
    // returned.
    if (!mesh.error.empty())
        return {mesh.error};
    const int n = int(mesh.vertices.size());
    if (row.vertices >= 0 && n != row.vertices)
        problems.push_back(std::to_string(n) + " vertices, expected " + std::to_string(row.vertices));
    for (const MeshPrimitive& p : mesh.primitives)
        if (p.kind != row.kind)
            problems.push_back("a primitive of kind " + std::to_string(p.kind) + ", expected " + std::to_string(row.kind));
    std::vector<MeshTriangle> tris = Mesh_Triangles(mesh);
    // Must come before the checks below, which index vertices without a range test. Dropped
    // triangles show up as a lower triangle count.
    tris.erase(std::remove_if(tris.begin(), tris.end(), [&mesh](const MeshTriangle& t) { return !InRange(mesh, t); }),
               tris.end());
    if (row.triangles >= 0 && int(tris.size()) != row.triangles)
        problems.push_back(std::to_string(tris.size()) + " triangles, expected " + std::to_string(row.triangles));

    std::set<PointKey> distinct;
    // Starts inside out, so the first vertex sets both corners.
    MeshBox box{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    std::map<std::pair<uint32_t, int>, int> palette;
    int offGrid = 0;
    std::string firstOffGrid;
    for (int i = 0; i < n; ++i) {
        const MeshVertex& v = mesh.vertices[size_t(i)];
        distinct.insert(Key(v.p));
        box.min = {std::min(box.min.x, v.p.x), std::min(box.min.y, v.p.y), std::min(box.min.z, v.p.z)};
        box.max = {std::max(box.max.x, v.p.x), std::max(box.max.y, v.p.y), std::max(box.max.z, v.p.z)};
        // The word is split into colour and alpha: 0xFF3366CC counts under 0x3366CC and 255.
        ++palette[{v.colour & 0xFFFFFFu, int(v.colour >> 24)}];
        if (!(FourDecimals(v.p.x) && FourDecimals(v.p.y) && FourDecimals(v.p.z)) && offGrid++ == 0)
            firstOffGrid = "vertex " + std::to_string(i) + " " + Text(v.p);
    }
    if (row.distinct >= 0 && int(distinct.size()) != row.distinct)
        problems.push_back(std::to_string(distinct.size()) + " distinct positions, expected " + std::to_string(row.distinct));
    // Without vertices the box is still infinite, so it is not compared.
    if (row.bounds && n > 0 && !(Near(box.min, row.bounds->min) && Near(box.max, row.bounds->max)))
        problems.push_back("bounds " + Text(box.min) + " to " + Text(box.max) + ", expected " + Text(row.bounds->min) + " to " +
                           Text(row.bounds->max));
    if (!row.palette.empty()) {
        std::map<std::pair<uint32_t, int>, int> expected;
        // Rows that repeat a colour and alpha add up.
        for (const MeshColourCount& c : row.palette)
            expected[{c.colour & 0xFFFFFFu, c.alpha}] += c.count;
        // The whole maps are compared, so a colour the row does not list is a mismatch as much as
        // a wrong count.
        if (expected != palette) {
            std::ostringstream text;
            text << "palette (colour/alpha: count)";
            for (const auto& [k, count] : palette)
                text << " " << std::hex << "0x" << k.first << std::dec << "/" << k.second << ": " << count;
            text << "; expected";
            for (const auto& [k, count] : expected)
                text << " " << std::hex << "0x" << k.first << std::dec << "/" << k.second << ": " << count;
            problems.push_back(text.str());
        }
    }
    for (const MeshNamedVertex& v : row.named) {
        if (v.index < 0 || v.index >= n) {
            problems.push_back(std::string("named vertex ") + v.name + " (" + std::to_string(v.index) + ") is missing");
            continue;
        }
        const MeshVertex& got = mesh.vertices[size_t(v.index)];
        if (!Near(got.p, v.p))
            problems.push_back(std::string("named vertex ") + v.name + " at " + Text(got.p) + ", expected " + Text(v.p));
        // A negative colour leaves it unchecked; alpha is not compared here.
        if (v.colour >= 0 && (got.colour & 0xFFFFFFu) != uint32_t(v.colour))
            problems.push_back(std::string("named vertex ") + v.name + " has another colour");
    }
    if (row.degenerate >= 0) {
        int degenerate = 0;
        for (const MeshTriangle& t : tris)
            degenerate += Degenerate(mesh.vertices[size_t(t.a)].p, mesh.vertices[size_t(t.b)].p, mesh.vertices[size_t(t.c)].p);
        if (degenerate != row.degenerate)
            problems.push_back(std::to_string(degenerate) + " degenerate triangles, expected " + std::to_string(row.degenerate));
    }
    if (row.winding != MeshWinding::Unchecked) {
        // The middle of the bounds is only a default; a shape whose faces do not all look away
        // from it needs its own centre in the row.
        const MeshPoint centre = row.centre ? *row.centre
                                            : MeshPoint{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2,
                                                        (box.min.z + box.max.z) / 2};
        CheckWinding(mesh, tris, row, centre, problems);
    }
    if (row.closed)
        CheckClosed(mesh, tris, row, problems);
    if (row.fourDecimals && offGrid)
        problems.push_back(std::to_string(offGrid) + " vertices off the 4-decimal grid, the first: " + firstOffGrid);
    return problems;
}

// An empty result means the mesh passed, so a test can compare it with an empty string and print
// every problem on failure.
std::string Mesh_Problems(const Mesh& mesh, const MeshExpect& row)
{
    std::string text;
    for (const std::string& p : Mesh_Check(mesh, row))
        text += p + "\n";
    return text;
}

namespace {
// A single slot for the whole program, so only one MeshDevice may be alive at a time: a second
// would overwrite the device saved by the first.
VertexDevice s_saved;
// Starts at 1, so no buffer is named 0, and is never reset, so names do not repeat from one
// MeshDevice to the next.
int s_nextName = 1;

// Every buffer gets a name; the bytes stay with the frozen copy.
bool Device_Create(VertexBuffer* vb)
{
    vb->device = uintptr_t(s_nextName++);
    return true;
}
void Device_Upload(VertexBuffer*, const void*, size_t) {}
// Keeps only the kind and count; a test that needs the vertices reads them with
// Mesh_ReadVertexBuffer.
void Device_Draw(VertexBuffer*, int kind, int, int count, void*) { MeshDevice::Draws().push_back({kind, count}); }
void Device_Delete(VertexBuffer*) {}
}  // namespace

MeshDevice::MeshDevice()
{
    s_saved = VertexDevice_Get();
    // Starts as a copy, so entries not replaced below keep working as before.
    VertexDevice device = s_saved;
    device.bufferCreate = Device_Create;
    device.bufferUpload = Device_Upload;
    device.bufferDraw = Device_Draw;
    device.bufferDelete = Device_Delete;
    VertexDevice_Install(&device);
    // The list outlives each device, so draws left by an earlier test are dropped here.
    Draws().clear();
}

// Leaves the recorded draws in place; they can be read until the next MeshDevice is made.
MeshDevice::~MeshDevice() { VertexDevice_Install(&s_saved); }

// A static inside the function, because Device_Draw is a plain function with no object to reach.
// It is not locked, so drawing and reading belong on one thread.
std::vector<MeshDevice::Draw>& MeshDevice::Draws()
{
    static std::vector<Draw> draws;
    return draws;
}
