// graphics/batch_vertex.h: the two vertex layouts 2D drawing writes into the batch: position
// and colour (16 bytes), and position, colour and texture coordinates (24 bytes).
#pragma once
#include <cstdint>

struct BatchVertex {
    float x, y, z;
    uint32_t colour;
};
struct BatchVertexUV {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(BatchVertex) == 16 && sizeof(BatchVertexUV) == 24);
