// tests/support/mesh_check.h: the mesh checker: reads a built model back and checks it against
// an expectation row, so that a model's test is a row of numbers, not code.
//
// Reading a model back:
//   - a vertex buffer: Mesh_ReadVertexBuffer(handle, drawKind, &mesh) decodes its bytes by the
//     buffer's format (position, colour word, texture coordinates), before freezing from its
//     memory, after freezing from the bytes the frozen copy keeps. A vertex buffer keeps no
//     primitive kind: the row names the kind its drawers pass.
//   - a legacy model: Mesh_ReadLegacyModel(index, &mesh) reads its recorded commands (each
//     begin starts a primitive of its recorded kind; positions, colours and alphas as recorded).
//   - MeshDevice: a recording vertex device (the seam between vertex buffers and the graphics
//     device) for tests without a graphics context: it lets buffers freeze as they would on a
//     real device, keeps their bytes, and records every draw of a frozen buffer (kind, count).
//
// Adding an expectation row (a model issue adds rows, not code): fill a MeshExpect with the
// numbers the model's Part gives and hand the mesh and the row to Mesh_Check (or
// EXPECT_MESH_OK). Fields left at their defaults are not checked, except that a row by default
// wants no degenerate triangle and every coordinate on 4 decimals. For example:
//
//     const MeshExpect kPlatformTop = {
//         .name = "scr_mod_platform_top", .kind = 6, .vertices = 6, .triangles = 4,
//         .distinct = 6, .bounds = {{-8, -8, 0}, {8, 8, 0}},
//         .palette = {{0x3F9B4C, 255, 6}},                   // colour 0xBBGGRR, alpha byte, count
//         .named = {{"first", 0, {0, 0, 0}}},                 // vertex 0 at the centre
//         .winding = MeshWinding::Facing, .facing = {0, 0, 1},
//     };
//     EXPECT_MESH_OK(mesh, kPlatformTop);
//
// A closed model sets .closed = true: every edge must then be used by exactly two triangles,
// in opposite directions, except the edges listed in .openEdges (by their end positions, in
// either order). .winding Outward wants every triangle to face away from .centre (the bounds'
// centre when .centre is not set); Facing wants every triangle to face along .facing.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct MeshPoint {
    float x = 0, y = 0, z = 0;
};

struct MeshVertex {
    MeshPoint p;
    uint32_t colour = 0xFFFFFFFFu;  // the stored word: 0xBBGGRR and the alpha byte on top
    bool hasColour = false;
    float u = 0, v = 0;
    bool hasUV = false;
};

// One primitive: a kind and a run of vertices.
struct MeshPrimitive {
    int kind = 4;
    int first = 0;
    int count = 0;
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<MeshPrimitive> primitives;
    std::string error;  // why the model could not be read ("" when it was)
};

// A triangle: three vertex indices in drawing order.
struct MeshTriangle {
    int a, b, c;
};

// Reads vertex buffer handle as primitives of drawKind; false (with mesh->error) when the
// handle names no buffer or its format is unknown.
bool Mesh_ReadVertexBuffer(int handle, int drawKind, Mesh* mesh);
// Reads legacy model index; false (with mesh->error) for no model or a command that is no
// vertex or primitive (a solid shape).
bool Mesh_ReadLegacyModel(int index, Mesh* mesh);
// The triangles of every primitive (list: consecutive triples; strip: (i, i + 1, i + 2), the
// first two exchanged for odd i; fan: (0, i + 1, i + 2)); other kinds give none.
std::vector<MeshTriangle> Mesh_Triangles(const Mesh& mesh);

struct MeshBox {
    MeshPoint min, max;
};
struct MeshColourCount {
    uint32_t colour;  // 0xBBGGRR
    int alpha;        // the alpha byte
    int count;        // vertices with it
};
struct MeshNamedVertex {
    const char* name;
    int index;
    MeshPoint p;
    int64_t colour = -1;  // 0xBBGGRR, -1 unchecked
};
struct MeshEdge {
    MeshPoint a, b;
};
enum class MeshWinding { Unchecked, Outward, Facing };

// What a model must be. Counts of -1 are not checked.
struct MeshExpect {
    const char* name = "";
    int kind = 4;                   // the kind the drawers pass (vertex buffers)
    int vertices = -1;
    int triangles = -1;
    int distinct = -1;              // distinct positions
    std::optional<MeshBox> bounds{};  // within 1e-4
    std::vector<MeshColourCount> palette{};  // the exact palette when not empty
    std::vector<MeshNamedVertex> named{};
    int degenerate = 0;             // triangles without area
    MeshWinding winding = MeshWinding::Unchecked;
    MeshPoint facing{};             // Facing: the direction every triangle faces
    std::optional<MeshPoint> centre{};  // Outward: the point triangles face away from
    bool closed = false;
    std::vector<MeshEdge> openEdges{};  // edges a closed model may leave open
    bool fourDecimals = true;       // every coordinate is a 4-decimal number stored as a float
};

// Every way the mesh differs from the row, one sentence each (none: it passes).
std::vector<std::string> Mesh_Check(const Mesh& mesh, const MeshExpect& row);
// The problems as one text, for failure output.
std::string Mesh_Problems(const Mesh& mesh, const MeshExpect& row);

// Checks a mesh against a row inside a test.
#define EXPECT_MESH_OK(mesh, row) EXPECT_EQ(Mesh_Problems((mesh), (row)), "") << (row).name

// The recording vertex device (see above), installed for its lifetime over the previous one.
class MeshDevice {
public:
    struct Draw {
        int kind, count;
    };
    MeshDevice();
    ~MeshDevice();
    MeshDevice(const MeshDevice&) = delete;
    MeshDevice& operator=(const MeshDevice&) = delete;
    // The draws of frozen buffers so far.
    static std::vector<Draw>& Draws();
};
