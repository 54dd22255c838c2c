// graphics/batch_quad.h: one textured quad written into the vertex batch as two triangles
// (top-left, top-right, bottom-right; bottom-right, bottom-left, top-left), its corners given
// as offsets from a point and optionally turned about it: the form in which the particle
// systems draw their built-in shapes.
//
//     BatchQuadTurn turn = BatchQuad_Turn(0.5f);               // radians
//     auto* v = static_cast<BatchVertexUV*>(VertexBatch_Alloc(4, texture, 24, 6));
//     BatchQuad_Write(v, 100, 80, GR_Depth, {-32, -32, 32, 32, 0, 0, 1, 1}, turn, 0xFF0000FFu);
#pragma once
#include "graphics/batch_vertex.h"

#include <cmath>
#include <cstdint>

// Corner offsets from the point, and the texture rectangle of the top-left and bottom-right.
struct BatchQuadRect {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
};

// The rotation of the corner offsets: (dx, dy) becomes (dx c + dy s, -dx s + dy c), counter-
// clockwise on the y-down screen; none when off.
struct BatchQuadTurn {
    bool on;
    float c, s;
};

// A turn by an angle in radians (on for any angle, even 0).
inline BatchQuadTurn BatchQuad_Turn(float radians) { return {true, std::cos(radians), std::sin(radians)}; }

// Writes the six vertices at v around (x, y), every one of depth z and colour (0xAABBGGRR).
inline void BatchQuad_Write(BatchVertexUV* v, float x, float y, float z, const BatchQuadRect& q,
                            const BatchQuadTurn& turn, uint32_t colour)
{
    const float dx[4] = {q.left, q.right, q.right, q.left}, dy[4] = {q.top, q.top, q.bottom, q.bottom};
    const float u[4] = {q.u0, q.u1, q.u1, q.u0}, w[4] = {q.v0, q.v0, q.v1, q.v1};
    BatchVertexUV corner[4];
    for (int k = 0; k < 4; ++k) {
        const float ox = turn.on ? dx[k] * turn.c + dy[k] * turn.s : dx[k];
        const float oy = turn.on ? -dx[k] * turn.s + dy[k] * turn.c : dy[k];
        corner[k] = {x + ox, y + oy, z, colour, u[k], w[k]};
    }
    v[0] = corner[0];
    v[1] = corner[1];
    v[2] = corner[2];
    v[3] = corner[2];
    v[4] = corner[3];
    v[5] = corner[0];
}
