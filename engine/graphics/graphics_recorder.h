// graphics/graphics_recorder.h: the recorded geometry of one legacy 3D model for one texture:
// three lists of 36-byte vertices (triangles, lines, points), strips and fans unrolled on the
// way in, triangles drawn from static GL buffers of at most 999,999 vertices, and the drawing
// colour stamped into the vertices that took it, re-stamped when the colour changes.
#pragma once
#include <cstdint>
#include <vector>

struct Texture;

// The 36-byte built-in vertex; bit 0 of the colour marks a vertex with its own colour.
struct GRVertex36 {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(GRVertex36) == 36, "36-byte vertex");

struct RecorderList {
    GRVertex36* vertices = nullptr;
    int32_t count = 0, capacity = 0;
};

struct RecorderGLBuffer {
    uint32_t name;
    int32_t count;
};

inline constexpr int32_t kRecorderBufferVertices = 999999;

struct GraphicsRecorder {
    GraphicsRecorder* next = nullptr;
    GraphicsRecorder* prev = nullptr;
    uint32_t stamp = 0;            // drawing colour written into uncoloured vertices; 1: none there
    int64_t key = -1;              // the texture value the model was drawn with
    Texture* texture = nullptr;    // what the key stood for when built
    RecorderList triangles, lines, points;
    bool hasBuffers = false;
    std::vector<RecorderGLBuffer> buffers;
    int32_t uploads = 0;           // GL buffer sets made so far
    // The triangles' box in the model's space (known: worked out since the last primitive came;
    // bounded: every position finite).
    bool boxKnown = false, bounded = false;
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
};

// Grows a list by n vertices (doubling), or with -1 shrinks it to its exact size.
void GraphicsRecorder_Grow(RecorderList* list, int32_t n);
// Appends one primitive of n vertices of a kind (1 point list .. 6 triangle fan).
void GraphicsRecorder_AddPrimitive(GraphicsRecorder* r, int kind, int32_t n, const GRVertex36* v);
// Re-stamps the vertices that took the drawing colour.
void GraphicsRecorder_SetColour(GraphicsRecorder* r, uint32_t colour);
// Draws the geometry moved by (x, y, z) in its own space under the current world matrix.
void GraphicsRecorder_Draw(GraphicsRecorder* r, float x, float y, float z);
// The vertex counts of the GL buffers a triangle list of n vertices is split into.
std::vector<int32_t> GraphicsRecorder_BufferPieces(int32_t n);
// Deletes the GL buffer set.
void GraphicsRecorder_FreeBuffers(GraphicsRecorder* r);
// Frees the buffers and the three lists (the record is deleted by its owner).
void GraphicsRecorder_Free(GraphicsRecorder* r);
