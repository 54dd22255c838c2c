// object/path.cpp: path control points, the computed polyline, position look-up, point editing,
// transformations and the path table with its PATH chunk reader.
#include "object/path.h"

#include "core/error.h"
#include "core/mem.h"
#include "object/data_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
CPath** s_paths = nullptr;
char** s_names = nullptr;
int32_t s_count = 0;

// Appends a computed point, growing to 10 free entries beyond the new count.
void AppendComputed(CPath* p, float x, float y, float speed)
{
    if (p->computedCount >= p->computedCapacity) {
        p->computedCapacity = p->computedCount + 1 + 10;
        p->computed = static_cast<PathComputedPoint*>(
            MEM_REALLOC(p->computed, sizeof(PathComputedPoint) * size_t(p->computedCapacity)));
    }
    p->computed[p->computedCount++] = PathComputedPoint{x, y, speed, 0};
}

// Makes room for at least capacity control points.
void ReservePoints(CPath* p, int32_t capacity)
{
    if (capacity <= p->pointCapacity)
        return;
    p->pointCapacity = capacity;
    p->points = static_cast<PathPoint*>(MEM_REALLOC(p->points, sizeof(PathPoint) * size_t(capacity)));
}

// The centre of the control points' box (the box starts at 1e8 / -1e8, so an empty path's
// centre is the origin).
void Centre(const CPath* p, float* cx, float* cy)
{
    float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
    for (int32_t k = 0; k < p->pointCount; k++) {
        minX = std::min(minX, p->points[k].x);
        maxX = std::max(maxX, p->points[k].x);
        minY = std::min(minY, p->points[k].y);
        maxY = std::max(maxY, p->points[k].y);
    }
    *cx = (minX + maxX) / 2;
    *cy = (minY + maxY) / 2;
}

// Midpoint of two points (x, y and speed alike).
PathPoint Mid(const PathPoint& a, const PathPoint& b)
{
    return PathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

// Squared distance of two points.
float Dist2(const PathPoint& a, const PathPoint& b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Quadratic subdivision of one piece (start p1, control p2, end p3).
void Subdivide(CPath* p, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3, int32_t depth)
{
    if (depth == 0)
        return;
    const PathPoint m{(p1.x + 2 * p2.x + p3.x) / 4, (p1.y + 2 * p2.y + p3.y) / 4,
                      (p1.speed + 2 * p2.speed + p3.speed) / 4};
    if (Dist2(p1, p2) > 16)
        Subdivide(p, p1, Mid(p1, p2), m, depth - 1);
    AppendComputed(p, m.x, m.y, m.speed);
    if (Dist2(p2, p3) > 16)
        Subdivide(p, m, Mid(p2, p3), p3, depth - 1);
}

// An owned copy of a text.
char* CopyText(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n));
    std::memcpy(copy, text, n);
    return copy;
}

// Appends an empty slot; its index.
int32_t AppendSlot()
{
    s_paths = static_cast<CPath**>(MEM_REALLOC(s_paths, sizeof(CPath*) * size_t(s_count + 1)));
    s_names = static_cast<char**>(MEM_REALLOC(s_names, sizeof(char*) * size_t(s_count + 1)));
    s_paths[s_count] = nullptr;
    s_names[s_count] = nullptr;
    return s_count++;
}
}  // namespace

// Frees both arrays.
CPath::~CPath()
{
    MemFree(points);
    MemFree(computed);
}

// Appends a control point.
int32_t CPath::AddPoint(float x, float y, float speed)
{
    InsertPoint(pointCount, x, y, speed);
    return pointCount - 1;
}

// Control point i, or the default point.
PathPoint CPath::GetPoint(int32_t i) const
{
    return i >= 0 && i < pointCount ? points[i] : PathPoint{0, 0, 1};
}

// Inserts a control point, growing to 5 free entries beyond the new count.
void CPath::InsertPoint(int32_t i, float x, float y, float speed)
{
    if (i < 0 || i > pointCount)
        return;
    if (pointCount >= pointCapacity)
        ReservePoints(this, pointCount + 1 + 5);
    std::memmove(points + i + 1, points + i, sizeof(PathPoint) * size_t(pointCount - i));
    points[i] = PathPoint{x, y, speed};
    pointCount++;
    Rebuild();
}

// Replaces a control point.
void CPath::ChangePoint(int32_t i, float x, float y, float speed)
{
    if (i < 0 || i >= pointCount)
        return;
    points[i] = PathPoint{x, y, speed};
    Rebuild();
}

// Removes a control point.
void CPath::DeletePoint(int32_t i)
{
    if (i < 0 || i >= pointCount)
        return;
    std::memmove(points + i, points + i + 1, sizeof(PathPoint) * size_t(pointCount - i - 1));
    pointCount--;
    Rebuild();
}

// Replaces every control point.
void CPath::SetPoints(const PathPoint* source, int32_t n)
{
    ReservePoints(this, n);
    if (n > 0)
        std::memmove(points, source, sizeof(PathPoint) * size_t(n));
    pointCount = n > 0 ? n : 0;
    Rebuild();
}

// Frees both arrays.
void CPath::Clear()
{
    MemFree(points);
    MemFree(computed);
    points = nullptr;
    computed = nullptr;
    pointCount = pointCapacity = computedCount = computedCapacity = 0;
    Rebuild();
}

// Copies another path.
void CPath::Assign(const CPath* other)
{
    if (other == this)
        return;
    kind = other->kind;
    closed = other->closed;
    precision = other->precision;
    MemFree(points);
    points = nullptr;
    pointCapacity = pointCount = 0;
    SetPoints(other->points, other->pointCount);
}

// Appends another path's control points.
void CPath::Append(const CPath* other)
{
    if (!other || other->pointCount == 0)
        return;
    const int32_t n = other->pointCount;  // read first: other may be this path
    ReservePoints(this, pointCount + n);
    std::memmove(points + pointCount, other->points, sizeof(PathPoint) * size_t(n));
    pointCount += n;
    Rebuild();
}

// Reverses the control points.
void CPath::Reverse()
{
    if (pointCount < 2)
        return;
    std::reverse(points, points + pointCount);
    Rebuild();
}

// Moves every control point.
void CPath::Shift(float dx, float dy)
{
    for (int32_t k = 0; k < pointCount; k++) {
        points[k].x += dx;
        points[k].y += dy;
    }
    Rebuild();
}

// x about the centre.
void CPath::Mirror()
{
    float cx, cy;
    Centre(this, &cx, &cy);
    for (int32_t k = 0; k < pointCount; k++)
        points[k].x = cx - (points[k].x - cx);
    Rebuild();
}

// y about the centre.
void CPath::Flip()
{
    float cx, cy;
    Centre(this, &cx, &cy);
    for (int32_t k = 0; k < pointCount; k++)
        points[k].y = cy - (points[k].y - cy);
    Rebuild();
}

// Rotates about the centre.
void CPath::Rotate(float degrees)
{
    float cx, cy;
    Centre(this, &cx, &cy);
    const float a = degrees * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    for (int32_t k = 0; k < pointCount; k++) {
        const float dx = points[k].x - cx, dy = points[k].y - cy;
        points[k].x = cx + dx * c + dy * s;
        points[k].y = cy + dy * c - dx * s;
    }
    Rebuild();
}

// Scales about the centre.
void CPath::Rescale(float sx, float sy)
{
    float cx, cy;
    Centre(this, &cx, &cy);
    for (int32_t k = 0; k < pointCount; k++) {
        points[k].x = cx + (points[k].x - cx) * sx;
        points[k].y = cy + (points[k].y - cy) * sy;
    }
    Rebuild();
}

// Stores the kind.
void CPath::SetKind(int32_t k)
{
    kind = k == 1 ? 1 : 0;
    Rebuild();
}

// Stores the closed flag.
void CPath::SetClosed(bool c)
{
    closed = c;
    Rebuild();
}

// Stores the precision, clamped to 0..8.
void CPath::SetPrecision(int32_t p)
{
    precision = p < 0 ? 0 : p > 8 ? 8 : p;
    Rebuild();
}

// The computed polyline, its lengths and time.
void CPath::Rebuild()
{
    computedCount = 0;
    const int32_t n = pointCount;
    if (kind != 1) {
        for (int32_t k = 0; k < n; k++)
            AppendComputed(this, points[k].x, points[k].y, points[k].speed);
        if (closed && n > 0)
            AppendComputed(this, points[0].x, points[0].y, points[0].speed);
    } else if (n > 0) {
        if (!closed)
            AppendComputed(this, points[0].x, points[0].y, points[0].speed);
        const int32_t c = closed ? 1 : 0;
        for (int32_t k = 0; k <= n + 2 * c - 3; k++) {
            const PathPoint& a = points[k % n];
            const PathPoint& b = points[(k + 1) % n];
            const PathPoint& cc = points[(k + 2) % n];
            Subdivide(this, Mid(a, b), b, Mid(b, cc), precision);
        }
        if (closed && computedCount > 0) {
            const PathComputedPoint first = computed[0];
            AppendComputed(this, first.x, first.y, first.speed);
        } else if (!closed) {
            AppendComputed(this, points[n - 1].x, points[n - 1].y, points[n - 1].speed);
        }
    }
    length = 0;
    time = 0;
    for (int32_t k = 0; k < computedCount; k++) {
        if (k > 0) {
            const PathComputedPoint& a = computed[k - 1];
            const float d = std::sqrt((computed[k].x - a.x) * (computed[k].x - a.x) +
                                      (computed[k].y - a.y) * (computed[k].y - a.y));
            length += d;
            time += d / ((a.speed + computed[k].speed) * 0.005f);
        }
        computed[k].length = length;
    }
    if (computedCount < 2)
        length = 0;
}

// Position at a fraction of the length.
void CPath::GetPosition(float t, float* x, float* y, float* speed) const
{
    if (computedCount == 0) {
        *x = *y = 0;
        *speed = 100;
        return;
    }
    const PathComputedPoint* c = computed;
    if (computedCount == 1 || length == 0 || !(t > 0)) {
        *x = c[0].x, *y = c[0].y, *speed = c[0].speed;
        return;
    }
    if (t >= 1) {
        const PathComputedPoint& e = c[computedCount - 1];
        *x = e.x, *y = e.y, *speed = e.speed;
        return;
    }
    const float d = length * t;
    int32_t i = 0;
    while (i < computedCount - 2 && !(d < c[i + 1].length))
        i++;
    const float span = c[i + 1].length - c[i].length;
    if (span == 0) {
        *x = c[i].x, *y = c[i].y, *speed = c[i].speed;
        return;
    }
    const float f = (d - c[i].length) / span;
    *x = c[i].x + (c[i + 1].x - c[i].x) * f;
    *y = c[i].y + (c[i + 1].y - c[i].y) * f;
    *speed = c[i].speed + (c[i + 1].speed - c[i].speed) * f;
}

// x at a fraction.
float CPath::GetX(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return x;
}

// y at a fraction.
float CPath::GetY(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return y;
}

// Speed at a fraction.
float CPath::GetSpeed(float t) const
{
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return s;
}

// Empty table.
void InitPaths() { Path_FreeAll(); }

// PATH: {count, record offsets}; record {name, kind, closed, precision, n, n points}.
bool Path_Load(DataImage* img, uint32_t at)
{
    Path_FreeAll();
    const uint32_t n = DataImage_U32(img, at);
    if (img->failure || n > (1u << 24) || !DataImage_Has(img, size_t(at) + 4, size_t(n) * 4)) {
        DataImage_Fail(img, "the path list runs beyond the end of the file");
        return false;
    }
    for (uint32_t k = 0; k < n; k++) {
        const int32_t slot = AppendSlot();
        const uint32_t r = DataImage_U32(img, size_t(at) + 4 + size_t(k) * 4);
        if (!r)
            continue;
        const char* name = DataImage_Text(img, DataImage_U32(img, r));
        const uint32_t points = DataImage_U32(img, size_t(r) + 16);
        if (img->failure || points > (1u << 24) || !DataImage_Has(img, size_t(r) + 20, size_t(points) * 12)) {
            DataImage_Fail(img, "a path record lies beyond the end of the file");
            return false;
        }
        CPath* p = new CPath();
        p->kind = DataImage_I32(img, size_t(r) + 4);
        p->closed = DataImage_U32(img, size_t(r) + 8) != 0;
        p->precision = DataImage_I32(img, size_t(r) + 12);
        if (p->precision > 8 || p->precision < 0)
            p->precision = p->precision < 0 ? 0 : 8;  // deeper subdivision than 8 would explode in size
        for (uint32_t q = 0; q < points; q++) {
            const size_t o = size_t(r) + 20 + size_t(q) * 12;
            if (p->pointCount >= p->pointCapacity) {
                p->pointCapacity = int32_t(points);
                p->points = static_cast<PathPoint*>(MEM_REALLOC(p->points, sizeof(PathPoint) * points));
            }
            p->points[p->pointCount++] =
                PathPoint{DataImage_F32(img, o), DataImage_F32(img, o + 4), DataImage_F32(img, o + 8)};
        }
        p->Rebuild();
        s_paths[slot] = p;
        s_names[slot] = name ? CopyText(name) : nullptr;
    }
    return true;
}

// Frees the table.
void Path_FreeAll()
{
    for (int32_t k = 0; k < s_count; k++) {
        delete s_paths[k];
        MemFree(s_names[k]);
    }
    MemFree(s_paths);
    MemFree(s_names);
    s_paths = nullptr;
    s_names = nullptr;
    s_count = 0;
}

// Number of slots.
int32_t Path_Count() { return s_count; }

// Whether a slot holds a path.
bool Path_Exists(int32_t index) { return index >= 0 && index < s_count && s_paths[index]; }

// The path of a slot.
CPath* Path_Get(int32_t index) { return Path_Exists(index) ? s_paths[index] : nullptr; }

// The name of a slot.
const char* Path_GetName(int32_t index) { return Path_Exists(index) ? s_names[index] : "<undefined>"; }

// The first slot of a name.
int32_t Path_FindByName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t k = 0; k < s_count; k++)
        if (s_paths[k] && s_names[k] && std::strcmp(s_names[k], name) == 0)
            return k;
    return -1;
}

// A new empty path.
int32_t Path_Add()
{
    const int32_t slot = AppendSlot();
    char name[32];
    std::snprintf(name, sizeof name, "__newpath%d", slot);
    s_paths[slot] = new CPath();
    s_names[slot] = CopyText(name);
    return slot;
}

// A copy of a path in a new slot.
int32_t Path_Duplicate(int32_t index)
{
    if (!Path_Exists(index))
        return -1;
    const int32_t slot = Path_Add();
    s_paths[slot]->Assign(s_paths[index]);
    return slot;
}

// Copies one path over another.
bool Path_Assign(int32_t destination, int32_t source)
{
    if (!Path_Exists(source) || destination < 0 || destination >= s_count)
        return false;
    if (destination == source) {
        runtime_error("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    if (!s_paths[destination])
        s_paths[destination] = new CPath();
    s_paths[destination]->Assign(s_paths[source]);
    return true;
}

// Empties a slot for good.
bool Path_Delete(int32_t index)
{
    if (!Path_Exists(index))
        return false;
    delete s_paths[index];
    MemFree(s_names[index]);
    s_paths[index] = nullptr;
    s_names[index] = nullptr;
    return true;
}
