// builtins/path_draw.cpp: drawing a path.
#include "builtins/path_draw.h"

#include "graphics/draw_2d.h"
#include "object/path.h"

#include <cmath>
#include <vector>

// n = length / 4 rounded; n + 1 points of a closed path, n of an open one, at fractions k / m.
void DrawPath(const CPath* path, bool absolute, float x, float y)
{
    if (!path)
        return;
    float sx, sy, speed;
    path->GetPosition(0, &sx, &sy, &speed);
    const float dx = absolute ? x : x - sx, dy = absolute ? y : y - sy;
    const int32_t n = int32_t(std::lround(double(path->Length()) * 0.25));
    if (n <= 0)
        return;
    const int32_t m = path->closed ? n + 1 : n;
    std::vector<float> points(size_t(m) * 2);
    for (int32_t k = 0; k < m; ++k) {
        float px, py;
        path->GetPosition(float(k) / float(m), &px, &py, &speed);
        points[size_t(k) * 2] = px + dx;
        points[size_t(k) * 2 + 1] = py + dy;
    }
    GR_Draw_LineStrip(points.data(), m);
}
